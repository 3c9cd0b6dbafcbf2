// The texts of --help, --version and --list-forms, made from the tables of options, forms
// and exit statuses.
#include <algorithm>
#include <string>
#include <string_view>

#include "topcon/Version.h"
#include "view/app/OptionTable.h"
#include "view/app/Options.h"

namespace TopconView {
namespace {

constexpr std::size_t kWidth = 80;   // of the usage text
constexpr std::size_t kIndent = 21;  // where the help of an option begins

// Appends `text` wrapped at kWidth, its lines after the first indented by `indent`; the
// first line continues from `column`.
void AppendWrapped(std::string& out, std::string_view text, std::size_t column, std::size_t indent) {
  // Each turn writes one line and drops the space it was cut at. Empty text appends nothing, not
  // even a newline.
  while (!text.empty()) {
    std::size_t room = kWidth > column ? kWidth - column : 1;
    std::size_t cut = text.size();
    if (cut > room) {
      // The search starts at `room` itself, because a space just past the last column still leaves
      // a line that fits: from column 21 that is 59 characters.
      cut = text.rfind(' ', room);
      // A word longer than the room is not split: the line runs over the width up to the next
      // space or the end of the text.
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    out += text.substr(0, cut);
    out += '\n';
    text.remove_prefix(std::min(cut + 1, text.size()));
    if (!text.empty()) out.append(indent, ' ');
    column = indent;
  }
}

void AppendEntry(std::string& out, std::string_view left, std::string_view help) {
  std::string entry = "  ";
  entry += left;
  // Keeps at least two spaces before the help. A left part of 17 characters makes an entry of 19
  // and is padded to 21; one of 18 gets a line of its own, with the help starting on the next line
  // at the same column.
  if (entry.size() + 1 >= kIndent) {
    out += entry + '\n';
    entry.assign(kIndent, ' ');
  } else {
    entry.resize(kIndent, ' ');
  }
  out += entry;
  AppendWrapped(out, help, kIndent, kIndent);
}

}  // namespace

// The version macro has to expand to a string literal, since it is joined to the space before it
// at compile time.
std::string VersionText() { return std::string(kProgramName) + " " TOPCON_VERSION_TEXT; }

std::string FormsText() {
  std::string out;
  for (const FormInfo& form : Forms()) {
    out += OptionOfForm(form.form);
    out += '\n';
  }
  return out;
}

std::string UsageText() {
  std::string out = "usage: " + std::string(kProgramName) + " [options] [--] FILE...\n\n";
  AppendWrapped(out,
                "Shows what the Topcon import plug-in makes of data files, loading the plug-in library as the leveling "
                "application does, and reduces each run: point heights by the height of collimation, station "
                "checks, misclosures. Several files are imported in turn; FILE - reads standard input.",
                0, 0);
  out += "\nOutput, one of:\n";
  for (const FormInfo& form : Forms()) AppendEntry(out, OptionOfForm(form.form), form.help);
  out += "\nOptions:\n";
  // Options appear in the table's order, each with the form of its value after the name if it
  // takes one; the entries after the loop are written by hand.
  for (const OptionInfo& option : OptionTable()) {
    std::string left(option.name);
    if (!option.value.empty()) left += ' ' + std::string(option.value);
    AppendEntry(out, left, option.help);
  }
  AppendEntry(out, "--list-forms", "the output forms' options, one a line, (default) for the listing: for scripts");
  out += "  --help, --version\n";
  AppendWrapped(out,
                "An option's value follows it (--encoding cp866) or an equals sign (--encoding=cp866); -- ends the "
                "options.",
                0, 0);
  std::string statuses = "Exit status:";
  for (const ExitStatusInfo& status : ExitStatuses()) {
    statuses += ' ' + std::to_string(Code(status.status)) + ' ' + std::string(status.meaning) + ';';
  }
  // Each status ends in a semicolon, so the last one is turned into the full stop of the sentence
  // before the text is wrapped.
  statuses.back() = '.';
  out += '\n';
  AppendWrapped(out, statuses, 0, 0);
  return out;
}

}  // namespace TopconView
