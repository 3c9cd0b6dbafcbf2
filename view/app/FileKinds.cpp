#include "view/app/FileKinds.h"

#include <algorithm>

#include "view/app/ControlFile.h"
#include "view/leveling/KnownHeights.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

constexpr std::size_t kStart = 4096;

// A line without its end (LF, CR LF or a lone CR).
std::string_view Line(std::string_view& text) {
  const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end);
  if (text.starts_with("\r\n")) {
    text.remove_prefix(2);
  } else if (!text.empty()) {
    text.remove_prefix(1);
  }
  return line;
}

}  // namespace

FileStart ReadFileStart(const std::string& name) {
  FileStart start;
  if (name == "-" || !ReadFile::IsRegular(name)) return start;  // a FIFO is read once, by the import
  Result<ReadFile> file = ReadFile::Open(name);
  if (!file) return start;
  std::string bytes;
  while (bytes.size() < kStart) {
    Result<std::string_view> piece = file->Read();
    if (!piece) return start;
    if (piece->empty()) break;
    bytes += *piece;
  }
  std::string_view text = bytes;
  if (const std::size_t end = text.find('\x1A'); end != std::string_view::npos) text = text.substr(0, end);
  // A byte order mark has a note of its own; an empty file is said to have no runs.
  if (text.starts_with("\xEF\xBB\xBF") || text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) return start;
  // The first two lines that are not blank; a file of one line, that line twice. A line
  // longer than what was read is not judged.
  std::string_view lines[2];
  std::size_t found = 0;
  while (found < 2 && !text.empty()) {
    const bool ends = text.find_first_of("\r\n") != std::string_view::npos || bytes.size() < kStart;
    const std::string_view line = Line(text);
    if (!ends) return start;
    if (line.find_first_not_of(" \t") != std::string_view::npos) lines[found++] = line;
  }
  if (found == 0) return start;
  start.read = true;
  start.first = lines[0];
  start.second = found == 2 ? lines[1] : lines[0];
  return start;
}

void SortFiles(Options& options, Plugin::IQuorBasedMIP& plugin, const std::function<void(const std::string&)>& say,
               const volatile std::sig_atomic_t* stop) {
  const bool mayBeList = options.control.empty() && options.files.size() > 1;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const std::string& file = options.files[i];
    const FileStart start = ReadFileStart(file);
    if (!start.read || plugin.CanImport(start.first.c_str(), start.second.c_str())) continue;
    if (mayBeList && options.control.empty() && std::count(options.files.begin(), options.files.end(), file) == 1) {
      KnownHeights heights;
      if (ReadControlFile(file, options.encoding.value_or(Encoding::kLatin1), heights, stop) && heights.HasControl()) {
        say("note: " + ShownName(file) + " is no level file; it reads as a control list and is taken as one");
        options.control = file;
        options.files.erase(options.files.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
        continue;
      }
    }
    say("note: " + ShownName(file) + " is not a level file by the plug-in's probe (its first line: \"" +
        ForDisplay(start.first.substr(0, 80), options.encoding) + "\"); imported as the plug-in would");
  }
}

}  // namespace TopconView
