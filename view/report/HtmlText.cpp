/*
 * Small appenders shared by the parts of the report: texts cut to a limit, numbers, lines of
 * checks and the anchors of runs. Texts are cut before they are escaped, so a limit bounds the
 * bytes taken in, not the length of the HTML. The templates are defined here and instantiated at
 * the end for std::string and OutputBuffer; another output type needs its own lines there.
 */
#include "view/report/HtmlText.h"

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
template <typename Out>
void AppendShortText(Out& out, std::string_view bytes, std::optional<Encoding> encoding, std::size_t limit) {
  AppendShortText(out, bytes, bytes.size(), encoding, limit);
}

// `kept` may be only the start of a text of `size` bytes, so a caller need not build a long text
// whole; it must hold the first `limit` bytes if the text has that many. With a limit of 80 and a
// size of 200, 80 bytes are shown, followed by the ellipsis and "(200 bytes)".
template <typename Out>
void AppendShortText(Out& out, std::string_view kept, std::size_t size, std::optional<Encoding> encoding,
                     std::size_t limit) {
  AppendHtmlText(out, kept.substr(0, limit), encoding);
  if (size > limit) {
    out += "\xE2\x80\xA6 (";  // …
    AppendInteger(out, static_cast<std::int64_t>(size));
    out += " bytes)";
  }
}

template <typename Out>
void AppendShortVerdict(Out& out, const Verdict& verdict, std::optional<Encoding> encoding) {
  const VerdictStart start = VerdictTextStart(verdict, kVerdictBytes);
  // The full size goes along with the start, since it decides whether the ellipsis is written.
  AppendShortText(out, start.text, start.size, encoding, kVerdictBytes);
}

// A missing value leaves its place empty, so that it is not taken for a zero.
void AppendOptional(OutputBuffer& out, const std::optional<double>& value, int decimals) {
  if (value) AppendFixed(out, *value, decimals);
}

void AppendSigned(OutputBuffer& out, double value, int decimals) {
  if (value >= 0) out += '+';
  AppendFixed(out, value, decimals);
}

void AppendCheckLine(OutputBuffer& out, std::string_view line) {
  AppendHtmlOfShown(out, line.substr(0, kCheckLineBytes));
  if (line.size() > kCheckLineBytes) out += "\xE2\x80\xA6";  // …
}

std::string ShownInLine(std::string_view name, std::optional<Encoding> encoding) {
  // The one byte beyond the limit lets a line with a cut name still exceed kCheckLineBytes, so
  // that AppendCheckLine marks it as cut.
  return ForDisplay(name.substr(0, kCheckLineBytes + 1), encoding);
}

// File index 0 and run 3 give "run-1-3". Links and their targets must both be made here, or they
// would not match.
void AppendRunAnchor(OutputBuffer& out, std::size_t file, std::int64_t run) {
  out += "run-";
  AppendInteger(out, static_cast<std::int64_t>(file) + 1);
  out += '-';
  AppendInteger(out, run);
}

// The routines for the two kinds of output text.
template void AppendShortText<std::string>(std::string&, std::string_view, std::optional<Encoding>, std::size_t);
template void AppendShortText<std::string>(std::string&, std::string_view, std::size_t, std::optional<Encoding>,
                                           std::size_t);
template void AppendShortText<OutputBuffer>(OutputBuffer&, std::string_view, std::optional<Encoding>, std::size_t);
template void AppendShortVerdict<std::string>(std::string&, const Verdict&, std::optional<Encoding>);
template void AppendShortVerdict<OutputBuffer>(OutputBuffer&, const Verdict&, std::optional<Encoding>);
template void AppendShortText<OutputBuffer>(OutputBuffer&, std::string_view, std::size_t, std::optional<Encoding>,
                                            std::size_t);

}  // namespace TopconView
