#include "view/text/Escape.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "view/text/OutputBuffer.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

EscapeRules ForFileTexts(std::optional<Encoding> encoding) {
  EscapeRules rules;
  if (encoding) {
    rules.high = EscapeRules::High::kCodePage;
    rules.encoding = *encoding;
  }
  return rules;
}

// A character a terminal would act on rather than show: a C1 control (U+0080 to U+009F,
// CSI, OSC, ST among them) or a bidirectional formatting character, which reorders what
// follows it on the line.
bool Acts(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// A character XML does not allow even as a reference: a noncharacter of the Basic
// Multilingual Plane's U+FDD0 to U+FDEF, or U+xFFFE and U+xFFFF of any plane.
bool NotForXml(char32_t c) { return (c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE; }

// The character reference of a markup character; null for any other.
const char* Reference(char c) {
  switch (c) {
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    case '&':
      return "&amp;";
    case '"':
      return "&quot;";
    case '\'':
      return "&#39;";
    default:
      return nullptr;
  }
}

template <typename Out>
void AppendHexBytes(Out& out, std::string_view bytes) {
  for (const char c : bytes) {
    out += "\\x";
    AppendHexDigits(out, static_cast<unsigned char>(c));
  }
}

}  // namespace

template <typename Out>
void AppendHexDigits(Out& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

namespace {

// True when the character at the front of `bytes` shows as \xHH by `rules`, or is an 'x'
// that would read as the start of one after a backslash.
bool ReadsAsEscape(std::string_view bytes, const EscapeRules& rules) {
  if (bytes.empty()) return false;
  const auto byte = static_cast<unsigned char>(bytes[0]);
  if (byte == 'x') return true;
  if (byte < 0x20 || byte == 0x7F) return true;
  if (byte < 0x80) return false;
  switch (rules.high) {
    case EscapeRules::High::kHex:
      return true;
    case EscapeRules::High::kCodePage:
      return rules.terminal && Acts(CodePoint(byte, rules.encoding));
    case EscapeRules::High::kUtf8:
      break;
  }
  char32_t decoded = 0;
  return DecodeUtf8(bytes, decoded) == 0 || (rules.terminal && Acts(decoded)) || (rules.markup && NotForXml(decoded));
}

}  // namespace

template <typename Out>
void AppendEscaped(Out& out, std::string_view bytes, const EscapeRules& rules) {
  while (!bytes.empty()) {
    const char c = bytes[0];
    const auto byte = static_cast<unsigned char>(c);
    std::size_t length = 1;
    if (c == '\\' && rules.doubleBackslash && rules.backslashAsWritten) {
      length = std::min(bytes.find_first_not_of('\\'), bytes.size());
      const bool doubled = ReadsAsEscape(bytes.substr(length), rules);
      for (std::size_t i = 0; i < length; ++i) out += doubled ? "\\\\" : "\\";
    } else if (const char* reference = rules.markup ? Reference(c) : nullptr) {
      out += reference;
    } else if ((c == '\\' && rules.doubleBackslash) || (c == rules.quote && c != '\0')) {
      out += '\\';
      out += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (const char32_t code = CodePoint(byte, rules.encoding);
               byte >= 0x80 && rules.high == EscapeRules::High::kCodePage && !(rules.terminal && Acts(code))) {
      AppendUtf8(out, code);
    } else if (char32_t decoded = 0;
               byte >= 0x80 && rules.high == EscapeRules::High::kUtf8 && (length = DecodeUtf8(bytes, decoded)) > 0) {
      if ((rules.terminal && Acts(decoded)) || (rules.markup && NotForXml(decoded))) {
        AppendHexBytes(out, bytes.substr(0, length));
      } else {
        out += bytes.substr(0, length);
      }
    } else {
      length = 1;
      out += "\\x";
      AppendHexDigits(out, byte);
    }
    bytes.remove_prefix(length);
  }
}

namespace {

bool IsPlainByte(char c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '"'; }

// True when one of the eight bytes of `word` is not plain: below 0x20, above 0x7E, '"' or
// '\\'. Each test is exact for whether any byte meets it (the usual tests of a word for a
// byte below, above or equal to a value, which may mark a wrong byte only after a right one).
bool HasOtherThanPlain(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
  const auto zero = [&](std::uint64_t w) { return (w - kOnes) & ~w & kHigh; };
  const std::uint64_t below = (word - kOnes * 0x20) & ~word & kHigh;
  const std::uint64_t above = ((word + kOnes * (0x7F - 0x7E)) | word) & kHigh;
  return (below | above | zero(word ^ (kOnes * '"')) | zero(word ^ (kOnes * '\\'))) != 0;
}

}  // namespace

bool IsPlainText(std::string_view bytes) {
  // Eight bytes a step; a text of eight or more ends with the eight before its end, which
  // may overlap the step before.
  const std::size_t size = bytes.size();
  if (size < 8) return std::all_of(bytes.begin(), bytes.end(), IsPlainByte);
  std::uint64_t word;
  for (std::size_t i = 0; i + 8 <= size; i += 8) {
    std::memcpy(&word, bytes.data() + i, 8);
    if (HasOtherThanPlain(word)) return false;
  }
  std::memcpy(&word, bytes.data() + size - 8, 8);
  return !HasOtherThanPlain(word);
}

std::string ForDisplay(std::string_view bytes, std::optional<Encoding> encoding) {
  std::string out;
  AppendForDisplay(out, bytes, encoding);
  return out;
}

template <typename Out>
void AppendForDisplay(Out& out, std::string_view bytes, std::optional<Encoding> encoding) {
  AppendEscaped(out, bytes, ForFileTexts(encoding));
}

template <typename Out>
void AppendQuoted(Out& out, std::string_view bytes, std::optional<Encoding> encoding) {
  out += '"';
  AppendQuotedPiece(out, bytes, encoding);
  out += '"';
}

template <typename Out>
void AppendQuotedPiece(Out& out, std::string_view bytes, std::optional<Encoding> encoding) {
  EscapeRules rules = ForFileTexts(encoding);
  rules.quote = '"';
  AppendEscaped(out, bytes, rules);
}

std::string ShownName(std::string_view name) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.backslashAsWritten = true;
  std::string out;
  AppendEscaped(out, name, rules);
  return out;
}

std::string NameAsData(std::string_view name) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.doubleBackslash = false;
  rules.terminal = false;
  std::string out;
  AppendEscaped(out, name, rules);
  return out;
}

std::string HtmlText(std::string_view bytes, std::optional<Encoding> encoding) {
  std::string out;
  AppendHtmlText(out, bytes, encoding);
  return out;
}

template <typename Out>
void AppendHtmlText(Out& out, std::string_view bytes, std::optional<Encoding> encoding) {
  EscapeRules rules = ForFileTexts(encoding);
  rules.markup = true;
  AppendEscaped(out, bytes, rules);
}

template <typename Out>
void AppendHtmlName(Out& out, std::string_view name) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.backslashAsWritten = true;
  rules.markup = true;
  AppendEscaped(out, name, rules);
}

template <typename Out>
void AppendHtmlOfShown(Out& out, std::string_view shown) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.doubleBackslash = false;
  rules.markup = true;
  AppendEscaped(out, shown, rules);
}

// The routines for the two kinds of output text.
template void AppendEscaped<std::string>(std::string&, std::string_view, const EscapeRules&);
template void AppendHexDigits<std::string>(std::string&, unsigned char);
template void AppendForDisplay<std::string>(std::string&, std::string_view, std::optional<Encoding>);
template void AppendQuoted<std::string>(std::string&, std::string_view, std::optional<Encoding>);
template void AppendQuotedPiece<std::string>(std::string&, std::string_view, std::optional<Encoding>);
template void AppendHtmlText<std::string>(std::string&, std::string_view, std::optional<Encoding>);
template void AppendHtmlName<std::string>(std::string&, std::string_view);
template void AppendHtmlOfShown<std::string>(std::string&, std::string_view);
template void AppendEscaped<OutputBuffer>(OutputBuffer&, std::string_view, const EscapeRules&);
template void AppendHexDigits<OutputBuffer>(OutputBuffer&, unsigned char);
template void AppendForDisplay<OutputBuffer>(OutputBuffer&, std::string_view, std::optional<Encoding>);
template void AppendQuoted<OutputBuffer>(OutputBuffer&, std::string_view, std::optional<Encoding>);
template void AppendQuotedPiece<OutputBuffer>(OutputBuffer&, std::string_view, std::optional<Encoding>);
template void AppendHtmlText<OutputBuffer>(OutputBuffer&, std::string_view, std::optional<Encoding>);
template void AppendHtmlName<OutputBuffer>(OutputBuffer&, std::string_view);
template void AppendHtmlOfShown<OutputBuffer>(OutputBuffer&, std::string_view);

}  // namespace TopconView
