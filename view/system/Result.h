// The one way the stand-in host reports what went wrong: a value, or the reason it could
// not be had, in words for a person ("No such file or directory").
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace TopconView {

struct Error {
  std::string reason;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}      // NOLINT: a value converts
  Result(Error error) : error_(std::move(error)) {}  // NOLINT: so does an error

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() { return *value_; }
  T* operator->() { return &*value_; }
  // Why there is no value; empty when there is one.
  const std::string& Reason() const { return error_.reason; }

 private:
  std::optional<T> value_;
  Error error_;
};

}  // namespace TopconView
