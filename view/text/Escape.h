// Texts made safe to show: every way the stand-in host escapes bytes, in one routine.
//
// Texts from a data file are bytes in a code page the file does not name; names the user
// gives (file names, paths) are UTF-8 or not. Shown to a person, printable ASCII stays as
// it is and everything else reads \xHH, unless a code page is given for a file's texts
// (then bytes from 0x80 up show as their characters) or a name is well-formed UTF-8 (then
// it stays).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// How AppendEscaped shows what is not printable ASCII.
struct EscapeRules {
  enum class High {
    kHex,       // every byte from 0x80 up as \xHH
    kCodePage,  // bytes from 0x80 up as the UTF-8 of their character in `encoding`
    kUtf8,      // well-formed UTF-8 sequences stay; other bytes from 0x80 up as \xHH
  };
  High high = High::kHex;
  Encoding encoding = Encoding::kLatin1;  // for kCodePage
  bool doubleBackslash = true;            // a backslash as "\\"
  // With doubleBackslash, a backslash shows as written (a path as Windows writes it) and is
  // doubled only where it could be read as the start of an escape: a run of backslashes
  // before an 'x' or before a byte that shows as \xHH is doubled, every other stays one.
  bool backslashAsWritten = false;
  char quote = '\0';  // this character too gets a backslash in front
  // For a terminal: C1 controls and bidirectional formatting characters (U+061C, U+200E,
  // U+200F, U+202A to U+202E, U+2066 to U+2069) as \xHH of their bytes too, since a
  // terminal acts on them (CSI, OSC, a right-to-left override) instead of showing them.
  bool terminal = true;
  // For HTML and XML: '<', '>', '&', '"' and '\'' as character references, and the
  // characters XML does not allow (the noncharacters U+FDD0 to U+FDEF and U+xFFFE,
  // U+xFFFF) as \xHH of their bytes.
  bool markup = false;
};

// Appends `bytes` by `rules`: control bytes (below 0x20, and 0x7F) always as \xHH, and
// for a terminal, characters it acts on as \xHH of their bytes.
//
//   AppendEscaped(out, "P\t1\\", {}) appends "P\\x091\\\\"
template <typename Out>
void AppendEscaped(Out& out, std::string_view bytes, const EscapeRules& rules);

// Appends the two upper-case hexadecimal digits of `byte` ("1B").
template <typename Out>
void AppendHexDigits(Out& out, unsigned char byte);

// True when every byte of `bytes` is printable ASCII other than '\' and '"': a text that
// every escaping leaves as it is.
bool IsPlainText(std::string_view bytes);

// Texts of a data file for a terminal: printable ASCII as it is, a backslash doubled,
// control bytes as \xHH, and bytes from 0x80 up as \xHH too unless an encoding is given,
// then as UTF-8.
//
//   ForDisplay("P\t1", {}) == "P\\x091";  ForDisplay("\xCF", {}) == "\\xCF"
std::string ForDisplay(std::string_view bytes, std::optional<Encoding> encoding);
// ForDisplay, appended to `out`.
template <typename Out>
void AppendForDisplay(Out& out, std::string_view bytes, std::optional<Encoding> encoding);
// AppendForDisplay a piece of kTextPiece bytes at a time, `passed()` called after each, so
// that a long text (a name of megabytes) is passed on as it is made and never held whole.
// A byte is a character in the code pages read here, so a piece may end anywhere.
//
//   AppendForDisplayInPieces(out.Buffer(), name, encoding, [&] { out.Written(); });
template <typename Out, typename Passed>
void AppendForDisplayInPieces(Out& out, std::string_view bytes, std::optional<Encoding> encoding, Passed passed) {
  for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
    AppendForDisplay(out, bytes.substr(at, kTextPiece), encoding);
    passed();
  }
}

// A text argument of a call in a trace, appended to `out`: in double quotes, readable and
// reversible: as ForDisplay, with '"' escaped by a backslash too.
//
//   "P 1" -> "\"P 1\"";  "\xC0\"" -> "\"\\xC0\\\"\"";  "\xCF1" in windows-1251 -> "\"П1\""
template <typename Out>
void AppendQuoted(Out& out, std::string_view bytes, std::optional<Encoding> encoding);
// AppendQuoted without the quotes: for a long text written between them a piece at a
// time (a byte is a character in the code pages read here, so a piece may end anywhere).
template <typename Out>
void AppendQuotedPiece(Out& out, std::string_view bytes, std::optional<Encoding> encoding);

// A name the user gave (a file name, a path, UTF-8 or not) for a terminal: control
// characters (C0, C1), bidirectional formatting characters and bytes that are not part of
// well-formed UTF-8 as \xHH; a backslash as written (a Windows path reads as Windows shows
// it), doubled only before an 'x' or an escaped byte, so that a name holding the text
// "\x1B" and one holding the byte 0x1B read differently.
//
//   ShownName("a\nb.txt") == "a\\x0Ab.txt";  ShownName("C:\\a.txt") == "C:\\a.txt"
//   ShownName("C:\\x1B") == "C:\\\\x1B"
std::string ShownName(std::string_view name);

// A name the user gave, as a text of JSON or CSV, which are data and keep every
// character: well-formed UTF-8 as it is (C1 controls and bidirectional formatting
// characters too); control bytes below 0x20 and 0x7F, and bytes that are not part of
// well-formed UTF-8, as \xHH.
//
//   NameAsData("C:\\a.txt") == "C:\\a.txt";  NameAsData("a\x1B") == "a\\x1B"
std::string NameAsData(std::string_view name);

// A file's texts in an HTML page: as ForDisplay (so the page shows what the listing
// shows), with the markup characters as character references.
//
//   HtmlText("<b>&\"", {}) == "&lt;b&gt;&amp;&quot;";  HtmlText("\xCF", {}) == "\\xCF"
std::string HtmlText(std::string_view bytes, std::optional<Encoding> encoding);
// HtmlText, appended to `out`.
template <typename Out>
void AppendHtmlText(Out& out, std::string_view bytes, std::optional<Encoding> encoding);

// A name the user gave (a file name, a path) in an HTML page: as ShownName, with the
// markup characters as character references.
template <typename Out>
void AppendHtmlName(Out& out, std::string_view name);

// A text already made for showing (by ForDisplay, ShownName or the check texts built on
// them: printable ASCII and well-formed UTF-8) in an HTML page: the markup characters as
// character references, anything a terminal or XML would not take as \xHH.
//
//   AppendHtmlOfShown(out, "misclosure -0.7 mm <b>") appends "misclosure -0.7 mm &lt;b&gt;"
template <typename Out>
void AppendHtmlOfShown(Out& out, std::string_view shown);

}  // namespace TopconView
