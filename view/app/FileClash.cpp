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

std::optional<std::string> ReportClash(const Options& options, const std::string& library) {
  if (options.report.empty()) return std::nullopt;
  const std::optional<FileIdentity> report = IdentifyFile(options.report);
  if (!report || report->device) return std::nullopt;  // a new file clashes with nothing
  const std::string said = "--report " + ShownName(options.report) + " would overwrite ";
  for (const std::string& file : options.files) {
    if (Named(file) == report) return said + "the data file " + ShownName(file);
  }
  if (!options.control.empty() && Named(options.control) == report) {
    return said + "the control list " + ShownName(options.control);
  }
  if (IdentifyFile(library) == report) return said + "the plug-in library " + ShownName(library);
  if (IdentifyStream(1) == report) return said + "the output, which standard output writes to it";
  return std::nullopt;
}

}  // namespace TopconView
