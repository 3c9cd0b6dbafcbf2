// Small pieces of the report's HTML that its parts share: texts of a file cut to a length
// a page can show, numbers, lines of the check texts that the listing shows, and the
// anchors of the runs' parts.
// Escaping itself is view/text's (AppendHtmlText, AppendHtmlName, AppendHtmlOfShown).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/leveling/Checks.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// The bytes of a verdict's text with its reason, in the table of runs and a run's heading.
inline constexpr std::size_t kVerdictBytes = 300;

// Appends the first `limit` bytes of a file's text as HTML, and when it is longer, an
// ellipsis and its length: "PPPP… (5000000 bytes)".
template <typename Out>
void AppendShortText(Out& out, std::string_view bytes, std::optional<Encoding> encoding, std::size_t limit);
// The same for a text of which only the first bytes were kept: `size` is its whole length.
template <typename Out>
void AppendShortText(Out& out, std::string_view kept, std::size_t size, std::optional<Encoding> encoding,
                     std::size_t limit);

// Appends a verdict's text with its reason as AppendShortText cuts it to kVerdictBytes,
// never made whole (its reason may name a point of megabytes).
template <typename Out>
void AppendShortVerdict(Out& out, const Verdict& verdict, std::optional<Encoding> encoding);

// Appends `value` with `decimals` digits, or nothing when there is none.
void AppendOptional(OutputBuffer& out, const std::optional<double>& value, int decimals);

// Appends a misclosure in millimetres as the listing shows it: "+0.8", "-1.2".
void AppendSigned(OutputBuffer& out, double value, int decimals);

// The bytes a line of the check texts shows.
inline constexpr std::size_t kCheckLineBytes = 4000;

// Appends a line of the check texts (ChecksText), already shown, cut to kCheckLineBytes
// and an ellipsis when it is longer: of a line passed on in parts, its first
// kCheckLineBytes + 1 bytes say the same.
void AppendCheckLine(OutputBuffer& out, std::string_view line);
// A name as a line that AppendCheckLine cuts shows it: its first kCheckLineBytes + 1 bytes
// shown (ForDisplay), so that a name of megabytes is never made whole.
std::string ShownInLine(std::string_view name, std::optional<Encoding> encoding);

// Appends the id of the part of run `run` of file `file` (from 0): "run-1-3".
void AppendRunAnchor(OutputBuffer& out, std::size_t file, std::int64_t run);

// Calls `each(line)` for every line of `text` (without its line end and its leading
// blanks).
template <typename Each>
void ForEachLine(std::string_view text, Each each) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    each(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

}  // namespace TopconView
