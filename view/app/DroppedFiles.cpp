#include "view/app/DroppedFiles.h"

#include "view/app/SettingsFile.h"

namespace TopconView {

std::string ReportBeside(const std::string& file) {
  const std::size_t folder = FolderOf(file).size();
  const std::size_t dot = file.rfind('.');
  const bool extension = dot != std::string::npos && dot > folder;  // not a name that begins with a dot
  return (extension ? file.substr(0, dot) : file) + "-check.html";
}

}  // namespace TopconView
