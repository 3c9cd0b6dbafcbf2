/*
 * Writes the section that ends one file in the report: its counts and verdicts, a limited list of
 * closures under headings, a notice if the import was interrupted, and how many closures were left
 * out. It reads PageState and changes nothing there: page.file says which file is ending,
 * page.shown which runs have a part to link to. FileOfClosure finds a closure's file by its shown
 * name, and the table of runs relies on it too.
 */
#include "view/report/FileEnd.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "view/output/ChecksText.h"
#include "view/report/HtmlText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

constexpr std::size_t kFileEndClosures = 200;  // closures listed at a file's end

}  // namespace

std::size_t FileOfClosure(const PageState& page, const Closure& closure) {
  if (closure.file.empty() || closure.file == page.files[page.file].shown) return page.file;
  // Searches backwards so that the latest of several equal names wins: when the file at index 3
  // ends, 2, 1 and 0 are tried. The test comes before the decrement, so the body runs for index 0
  // but not for a wrapped unsigned value.
  for (std::size_t i = page.file; i-- > 0;) {
    if (page.files[i].begun && page.files[i].shown == closure.file) return i;
  }
  return page.file;
}

void AppendFileEnd(OutputBuffer& out, const ReducedFile& file, const PageState& page,
                   std::optional<Encoding> encoding) {
  const PageFile& state = page.files[page.file];
  out += "\n<section class=\"file-end\" id=\"end-";
  AppendInteger(out, static_cast<std::int64_t>(page.file) + 1);
  out += "\"><h3>End of ";
  out += state.html;
  out += "</h3><p>";
  OutputBuffer text;
  text = Plural(file.total, "byte", "bytes") + " of text, " + Plural(file.lines, "line", "lines") + " read; ";
  AppendCounts(text, file);
  text += '.';
  AppendHtmlOfShown(out, text);
  out += "</p><p>";
  text.clear();
  AppendVerdicts(text, file);
  ForEachLine(text, [&](std::string_view line) { AppendHtmlOfShown(out, line); });
  out += "</p>";

  // The closures told here, in the listing's words, under the listing's headings; a long
  // list cut.
  const std::size_t listed = std::min(file.closures.size(), kFileEndClosures);
  const std::string& shownFile = state.shown;
  std::optional<FileEndGroup> group;
  for (std::size_t i = 0; i < listed; ++i) {
    const Closure& closure = file.closures[i];
    // A heading is written where the group differs from the entry before, so closures of one group
    // must lie together or their heading comes twice. The empty group at the start makes the first
    // entry differ and tells that there is no list to close yet.
    if (const FileEndGroup of = GroupOf(closure, shownFile); of != group) {
      out += group ? "</ul><h4>" : "<h4>";
      AppendCheckLine(out, HeadingOf(of));
      out += "</h4><ul class=\"closures\">";
      group = of;
    }
    out += "<li class=\"";
    out += VerdictName(closure.verdict.kind);
    out += "\">";
    text.clear();
    AppendFileEndEntry(text, closure, "Run", shownFile, encoding, nullptr, kCheckLineBytes);
    AppendCheckLine(out, text);
    const std::size_t ofFile = FileOfClosure(page, closure);
    // Only runs shown in full have an anchor; a link to another run would lead nowhere.
    if (page.shown.count({ofFile, closure.run}) > 0) {
      out += " <a class=\"back\" href=\"#";
      AppendRunAnchor(out, ofFile, closure.run);
      out += "\">(the run)</a>";
    }
    out += "</li>";
  }
  if (group) out += "</ul>";
  if (file.interrupted) {
    text.clear();
    AppendInterrupted(text, file);
    out += "<p class=\"verdict notChecked\">";
    AppendCheckLine(out, text);
    out += "</p>";
  }
  // With 250 closures, 200 are listed and 50 are told of here.
  if (file.closures.size() > listed) {
    out += "<p class=\"note\">";
    AppendInteger(out, static_cast<std::int64_t>(file.closures.size() - listed));
    out += " more closures told here are not listed (the listing lists every one); their verdicts are counted.</p>";
  }
  out += "</section>";
}

}  // namespace TopconView
