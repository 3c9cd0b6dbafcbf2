/*
 * Builds the roff source of the man page as one string, section after section. ManPageText mixes
 * fixed roff with paragraphs that AppendItem makes from the tables of forms, options and exit
 * statuses, whose plain text passes through Roff on the way. Requests such as .SH count only at
 * the start of a line, so each piece ends its line before the next one begins.
 */
#include "view/app/ManPage.h"

#include <string_view>

#include "topcon/Version.h"
#include "view/app/ExitStatus.h"
#include "view/app/OptionTable.h"
#include "view/app/Options.h"
#include "view/output/Forms.h"

namespace TopconView {
namespace {

// `text` as roff text: a backslash doubled, a hyphen as \- (so that options copy as they
// read), a line that would begin with a control character guarded by \&.
std::string Roff(std::string_view text) {
  std::string out;
  // Only the first character is guarded, so `text` has to be a single line: after a line break
  // inside it, a full stop would be read as a request.
  if (text.starts_with('.') || text.starts_with('\'')) out += "\\&";
  for (const char c : text) {
    if (c == '\\') {
      // The \xHH in the help of --encoding goes out as \exHH and is printed as \xHH.
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A tagged paragraph: `tag` in bold, its value in italics, then `help`.
void AppendItem(std::string& out, std::string_view tag, std::string_view value, std::string_view help) {
  out += ".TP\n.B " + Roff(tag);
  if (!value.empty()) out += " \\fI" + Roff(value) + "\\fR";
  out += '\n' + Roff(help) + '\n';
}

}  // namespace

std::string ManPageText() {
  std::string out = ".TH TOPCON\\-VIEW 1 \"\" \"" + Roff(VersionText()) + "\" \"User Commands\"\n";
  out += ".SH NAME\n" + Roff(kProgramName) +
         " \\- import Topcon digital level data files and check the leveling runs\n"
         ".SH SYNOPSIS\n.B " +
         Roff(kProgramName) + "\n[\\fIoptions\\fR] [\\fB\\-\\-\\fR] \\fIFILE\\fR...\n";
  // Fixed text is roff already and must not pass through Roff, which would make its font changes
  // print as letters; the hyphens of options are escaped by hand instead.
  out +=
      ".SH DESCRIPTION\n"
      "Shows what the Topcon import plug-in makes of data files, loading the plug-in library as the leveling "
      "application does, and reduces each run: point heights by the height of collimation, station checks, "
      "misclosures.\n"
      "Several files are imported in turn; a \\fIFILE\\fR of \\fB\\-\\fR reads standard input.\n"
      "An option's value follows it (\\fB\\-\\-encoding cp866\\fR) or an equals sign "
      "(\\fB\\-\\-encoding=cp866\\fR); \\fB\\-\\-\\fR ends the options.\n";
  out += ".SH OUTPUT\nOne of:\n";
  for (const FormInfo& form : Forms()) {
    AppendItem(out, form.option.empty() ? "(default)" : form.option, "", form.help);
  }
  out += ".SH OPTIONS\n";
  for (const OptionInfo& option : OptionTable()) AppendItem(out, option.name, option.value, option.help);
  // ParseCommandLine answers these three itself, without a row in OptionTable, so the loop above
  // misses them and they are listed by hand.
  AppendItem(out, "--list-forms", "", "the output forms' options, one a line, (default) for the listing: for scripts");
  AppendItem(out, "--help", "", "this text in short, and the exit statuses");
  AppendItem(out, "--version", "", "the program's name and version");
  out +=
      ".SH DIAGNOSTICS\n"
      "Messages go to standard error, each on a line that begins with the program's name: "
      "\\fBtopcon\\-view: \\fIFILE\\fB:\\fILINE\\fB: \\fImessage\\fR for a fault at a line of a file (the control "
      "list), \\fBtopcon\\-view: \\fIFILE\\fB: \\fImessage\\fR for a file as a whole, "
      "\\fBtopcon\\-view: \\fImessage\\fR otherwise.\n";
  out += ".SH \"EXIT STATUS\"\n";
  for (const ExitStatusInfo& status : ExitStatuses()) {
    AppendItem(out, std::to_string(Code(status.status)), "", status.meaning);
  }
  out +=
      ".SH FILES\n"
      "The plug-in library is loaded from beside the program unless \\fB\\-\\-library\\fR names another.\n"
      ".SH \"SEE ALSO\"\n"
      "The user's manual (docs/manual.md) and the JSON format (docs/json.md, docs/topcon\\-view.schema.json) "
      "that come with the program.\n";
  return out;
}

}  // namespace TopconView
