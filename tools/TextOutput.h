// Text written as it is made: a buffer over a C stream that passes on whole blocks, and
// the number and string forms that every output form shares, appended in place without a
// string of their own.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "tools/Encoding.h"

namespace TopconView {

class TextOutput {
 public:
  explicit TextOutput(std::FILE* stream) : stream_(stream) { buffer_.reserve(kBlock + 4096); }
  ~TextOutput() { Flush(); }
  TextOutput(const TextOutput&) = delete;
  TextOutput& operator=(const TextOutput&) = delete;

  TextOutput& operator<<(std::string_view text) {
    buffer_ += text;
    if (buffer_.size() >= kBlock) Flush();
    return *this;
  }
  TextOutput& operator<<(char c) {
    buffer_ += c;
    return *this;
  }

  // Passes the buffer to the stream.
  void Flush();
  // True once the stream refused what it was given.
  bool Failed() const { return failed_; }
  // What is written and not yet passed on; a writer may append to it in place, and then
  // call Written().
  std::string& Buffer() { return buffer_; }
  void Written() {
    if (buffer_.size() >= kBlock) Flush();
  }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::FILE* stream_;
  std::string buffer_;
  bool failed_ = false;
};

// A count with its noun: Plural(1, "run", "runs") == "1 run", Plural(3, "run", "runs") == "3 runs".
std::string Plural(std::int64_t count, const char* one, const char* many);

// Appends `value` in decimal.
void AppendInteger(std::string& out, std::int64_t value);

// Appends the shortest decimal text that reads back as exactly `value` ("0.15", "-0",
// "1e-09"); NaN as "nan" or "-nan", infinities as "inf" or "-inf".
void AppendNumber(std::string& out, double value);

// AppendNumber into `buffer`: answers the text, which lives in the buffer.
std::string_view FormatNumber(char (&buffer)[32], double value);

// Appends `value` with `decimals` digits after the point, rounded to nearest from its
// exact binary value, the same on every platform ("105.2340"); NaN and infinities as in
// AppendNumber.
void AppendFixed(std::string& out, double value, int decimals);

// Appends a JSON string of `utf8`: quoted, with '"', '\' and control characters escaped.
void AppendJsonString(std::string& out, std::string_view utf8);

// Appends `value` as a JSON value: a number in its shortest exact form; a non-finite one,
// which JSON has no number for, as the string "nan", "-nan", "inf" or "-inf".
void AppendJsonNumber(std::string& out, double value);

// A name the user gave (a file name, UTF-8 or not) for a terminal: control characters,
// and bytes that are not part of well-formed UTF-8, as \xHH.
//
//   ShownName("a\nb.txt") == "a\\x0Ab.txt"
std::string ShownName(std::string_view name);

}  // namespace TopconView
