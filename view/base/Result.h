// The one way every layer of the stand-in host reports what went wrong: a value, or the
// reason it could not be had, in words for a person ("No such file or directory"); for
// what gives no value, done or the reason it was not.
//
//   Result<Input> input = Input::Open("day1.txt", nullptr);
//   if (!input) Say("day1.txt: " + input.Reason());
//
//   Status read = reader.Feed(bytes);
//   if (!read) Say(read.Reason());
//
// A failure that its caller tells apart by its kind and data, not only in words, is a type
// of its own in place of Error (the adjustment's: refused, interrupted, singular):
//
//   Result<Adjustment, AdjustmentFailure> adjusted = Adjust(network, settings);
//   if (!adjusted) Tell(adjusted.Failure());
//
// A value taken from a failure, or a failure from a value, is a fault of the caller: a
// checked build (without NDEBUG) stops there with an assertion instead of reading an empty
// one.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace TopconView {

struct Error {
  std::string reason;
};

template <typename T, typename E = Error>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value converts
  Result(E error) : error_(std::move(error)) {}  // NOLINT: so does an error

  explicit operator bool() const { return value_.has_value(); }
  T& operator*() & {
    assert(value_.has_value() && "a value taken from a failed Result");
    return *value_;
  }
  const T& operator*() const& {
    assert(value_.has_value() && "a value taken from a failed Result");
    return *value_;
  }
  T&& operator*() && {
    assert(value_.has_value() && "a value taken from a failed Result");
    return std::move(*value_);
  }
  T* operator->() {
    assert(value_.has_value() && "a value taken from a failed Result");
    return &*value_;
  }
  const T* operator->() const {
    assert(value_.has_value() && "a value taken from a failed Result");
    return &*value_;
  }
  // Why there is no value; empty when there is one.
  const std::string& Reason() const requires std::is_same_v<E, Error> { return error_.reason; }
  // The failure, of a Result that has no value.
  const E& Failure() const {
    assert(!value_.has_value() && "a failure taken from a Result that has a value");
    return error_;
  }

 private:
  std::optional<T> value_;
  E error_{};
};

// What an operation that gives no value came to: done (true), or an Error and its reason.
class [[nodiscard]] Status {
 public:
  Status() = default;                                               // done
  Status(Error error) : failed_(true), error_(std::move(error)) {}  // NOLINT: an error converts

  explicit operator bool() const { return !failed_; }
  // Why it was not done; empty when it was.
  const std::string& Reason() const { return error_.reason; }

 private:
  bool failed_ = false;
  Error error_;
};

}  // namespace TopconView
