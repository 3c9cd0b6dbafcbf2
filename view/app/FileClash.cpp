/*
 * Finds out whether writing the report would destroy something the command also uses, by comparing
 * file identities rather than names. The first match, in the order data files, control list,
 * earlier epochs, library, standard output, gives the error.
 */
#include "view/app/FileClash.h"

#include "view/system/FileIdentity.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// The file `name` names, standard input for "-".
std::optional<FileIdentity> Named(const std::string& name) {
  return name == "-" ? IdentifyStream(0) : IdentifyFile(name);
}

}  // namespace

Status ReportClash(const Options& options, const std::string& library) {
  if (options.report.empty()) return {};
  const std::optional<FileIdentity> report = IdentifyFile(options.report);
  if (!report || report->device) return {};  // a new file clashes with nothing
  const std::string said = "--report " + ShownName(options.report) + " would overwrite ";
  for (const std::string& file : options.files) {
    // The report's identity is set by now, so a file that yields none never compares equal.
    if (Named(file) == report) return Error{said + "the data file " + ShownName(file)};
  }
  if (!options.control.empty() && Named(options.control) == report) {
    return Error{said + "the control list " + ShownName(options.control)};
  }
  for (const Options::Compare& compare : options.compare) {
    if (Named(compare.file) == report) return Error{said + "the earlier epoch " + ShownName(compare.file)};
  }
  if (IdentifyFile(library) == report) return Error{said + "the plug-in library " + ShownName(library)};
  // Catches a redirect such as --report a.html > a.html.
  if (IdentifyStream(1) == report) return Error{said + "the output, which standard output writes to it"};
  return {};
}

}  // namespace TopconView
