#include "view/text/Escape.h"

#include <algorithm>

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

void AppendHexBytes(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    out += "\\x";
    AppendHexDigits(out, static_cast<unsigned char>(c));
  }
}

}  // namespace

void AppendHexDigits(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void AppendEscaped(std::string& out, std::string_view bytes, const EscapeRules& rules) {
  while (!bytes.empty()) {
    const char c = bytes[0];
    const auto byte = static_cast<unsigned char>(c);
    std::size_t length = 1;
    if (const char* reference = rules.markup ? Reference(c) : nullptr) {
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

bool IsPlainText(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '\\' && c != '"'; });
}

std::string ForDisplay(std::string_view bytes, std::optional<Encoding> encoding) {
  std::string out;
  AppendForDisplay(out, bytes, encoding);
  return out;
}

void AppendForDisplay(std::string& out, std::string_view bytes, std::optional<Encoding> encoding) {
  AppendEscaped(out, bytes, ForFileTexts(encoding));
}

std::string Quote(std::string_view bytes, std::optional<Encoding> encoding) {
  std::string out;
  AppendQuoted(out, bytes, encoding);
  return out;
}

void AppendQuoted(std::string& out, std::string_view bytes, std::optional<Encoding> encoding) {
  EscapeRules rules = ForFileTexts(encoding);
  rules.quote = '"';
  out += '"';
  AppendEscaped(out, bytes, rules);
  out += '"';
}

std::string ShownName(std::string_view name) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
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

void AppendHtmlText(std::string& out, std::string_view bytes, std::optional<Encoding> encoding) {
  EscapeRules rules = ForFileTexts(encoding);
  rules.markup = true;
  AppendEscaped(out, bytes, rules);
}

void AppendHtmlName(std::string& out, std::string_view name) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.markup = true;
  AppendEscaped(out, name, rules);
}

void AppendHtmlOfShown(std::string& out, std::string_view shown) {
  EscapeRules rules;
  rules.high = EscapeRules::High::kUtf8;
  rules.doubleBackslash = false;
  rules.markup = true;
  AppendEscaped(out, shown, rules);
}

}  // namespace TopconView
