/*
 * Turns numbers, counts and names into text and passes buffered text to a C stream. The Append
 * functions add to the end of the caller's string, so a writer can build a line in one buffer.
 * Finite numbers go through std::to_chars, which ignores the locale; NaN and infinities are
 * spelled out here, as they need their own form in JSON.
 */
#include "tools/TextOutput.h"

#include <charconv>
#include <cmath>

namespace TopconView {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void AppendHex(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Appends the text of a NaN or an infinity; false for a finite value.
bool AppendNonFinite(std::string& out, double value) {
  if (std::isfinite(value)) return false;
  // The sign bit is read directly because a NaN compares false with zero; this is what tells
  // "-nan" from "nan".
  if (std::signbit(value)) out += '-';
  out += std::isnan(value) ? "nan" : "inf";
  return true;
}

// Length of the well-formed UTF-8 sequence at the front of `text`, or 0.
std::size_t Utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const auto continuation = [&](std::size_t i) { return i < text.size() && (byte(i) & 0xC0) == 0x80; };
  // Reads the first byte unchecked, so the text must not be empty.
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // C0 and C1 are left out as leads: they could only encode values below 0x80, which take one
  // byte.
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (!continuation(1) || !continuation(2)) return 0;
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;   // overlong
    if (lead == 0xED && byte(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (!continuation(1) || !continuation(2) || !continuation(3)) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;   // overlong
    if (lead == 0xF4 && byte(1) >= 0x90) return 0;  // beyond U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::string Plural(std::int64_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

void AppendInteger(std::string& out, std::int64_t value) {
  // The longest value, the lowest 64-bit integer, takes 20 characters with its sign.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

void TextOutput::Flush() {
  if (buffer_.empty()) return;
  // After one failed write later text is dropped, but the buffer is still emptied so that it
  // cannot grow without end.
  if (!failed_ && std::fwrite(buffer_.data(), 1, buffer_.size(), stream_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

std::string_view FormatNumber(char (&buffer)[32], double value) {
  if (!std::isfinite(value)) {
    // These views point at literals and leave the buffer untouched.
    return std::isnan(value) ? (std::signbit(value) ? "-nan" : "nan") : (std::signbit(value) ? "-inf" : "inf");
  }
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string_view(buffer, static_cast<std::size_t>(end - buffer));
}

void AppendNumber(std::string& out, double value) {
  char digits[32];
  out += FormatNumber(digits, value);
}

void AppendFixed(std::string& out, double value, int decimals) {
  if (AppendNonFinite(out, value)) return;
  // Sign, 309 digits and point take 311 characters, so up to 89 decimals fit for every double.
  char digits[400];  // the widest double in fixed notation has 309 digits before the point
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals).ptr;
  out.append(digits, end);
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
}

void AppendJsonNumber(std::string& out, double value) {
  if (std::isfinite(value)) return AppendNumber(out, value);
  out += '"';
  AppendNonFinite(out, value);
  out += '"';
}

std::string ShownName(std::string_view name) {
  std::string out;
  while (!name.empty()) {
    const std::size_t length = Utf8Length(name);
    const auto byte = static_cast<unsigned char>(name[0]);
    // A bad sequence costs one byte only, and reading resumes at the next: E0 followed by "A"
    // gives \xE0A.
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
      AppendHex(out, byte);
      name.remove_prefix(1);
    } else {
      out += name.substr(0, length);
      name.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace TopconView
