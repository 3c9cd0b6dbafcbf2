/*
 * Turns the text of a settings file into command-line arguments, each kept with its option and
 * line number. ReadSettings gathers the whole file in memory and hands it to ParseSettings, which
 * takes one line at a time, checks its name against the option table and the forms, and stops at
 * the first bad line with an error naming file and line. Relative file names are joined to the
 * settings file's folder on the way, so the arguments no longer depend on where the settings
 * stood.
 */
#include "view/app/SettingsFile.h"

#include <array>
#include <cctype>

#include "view/app/OptionTable.h"
#include "view/output/Forms.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// The result is a view into the caller's text, not a copy. A carriage return is dropped at the end
// only, which lets CRLF lines parse like LF ones.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast matters: std::tolower is undefined for a negative char, which a byte above 127 can
  // be.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Yes or no for a flag; empty when the value is neither.
std::optional<bool> FlagValue(std::string_view value) {
  const std::string word = Lower(value);
  for (const char* yes : {"yes", "true", "on", "1"}) {
    if (word == yes) return true;
  }
  for (const char* no : {"no", "false", "off", "0"}) {
    if (word == no) return false;
  }
  return std::nullopt;
}

// Both slashes and a drive letter count on every platform, so "C:\bm.txt" is never put behind a
// folder.
bool IsAbsolute(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

// Options that a settings file cannot hold: they end the program or choose the file.
constexpr std::array<std::string_view, 5> kNotSettings = {"--settings", "--no-settings", "--help", "--version",
                                                          "--list-forms"};

}  // namespace

std::string FolderOf(const std::string& path) {
#if defined(_WIN32)
  const std::size_t slash = path.find_last_of("/\\");
#else
  const std::size_t slash = path.rfind('/');
#endif
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

Result<std::vector<Setting>> ParseSettings(std::string_view bytes, const std::string& path) {
  const std::string shown = ShownName(path);
  const std::string folder = FolderOf(path);
  // A file that ends at Ctrl-Z, as old DOS editors write it, ends there.
  if (const std::size_t end = bytes.find('\x1A'); end != std::string_view::npos) bytes = bytes.substr(0, end);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);  // Notepad's byte order mark
  std::vector<Setting> settings;
  int number = 0;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view line = Trimmed(bytes.substr(0, end));
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    // Counted before blank lines and comments are skipped, so errors give the line an editor
    // shows.
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const auto bad = [&](const std::string& problem) {
      return Error{shown + ":" + std::to_string(number) + ": " + problem};
    };
    // The first equals sign splits the line, so a value may hold more of them, as a dated epoch
    // does.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return bad("a setting is NAME = VALUE, not " + ShownName(line));
    std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (name.starts_with("--")) name.remove_prefix(2);
    const std::string option = "--" + Lower(name);
    if (option == "--form") {
      const std::string form = "--" + Lower(value);
      // The listing adds no argument.
      if (form == "--listing") continue;
      if (!FormOfOption(form)) return bad("unknown output form " + ShownName(value));
      settings.push_back({form, form, number});
      continue;
    }
    const OptionInfo* info = FindOption(option);
    for (std::string_view excluded : kNotSettings) {
      // Forgetting the entry makes an excluded option fail below as an unknown setting.
      if (option == excluded) info = nullptr;
    }
    if (info == nullptr) return bad("unknown setting " + ShownName(name));
    if (info->value.empty()) {
      const std::optional<bool> given = FlagValue(value);
      if (!given) return bad(option.substr(2) + " is yes or no, not " + ShownName(value));
      // A flag set to no is checked but adds nothing, the same as leaving it out.
      if (*given) settings.push_back({option, option, number});
      continue;
    }
    if (value.empty()) return bad(option.substr(2) + " needs a value");
    std::string taken(value);
    // A lone dash is kept as it is, not taken for a file in the folder.
    if ((info->value == "FILE" || info->value == "PATH") && taken != "-" && !IsAbsolute(taken)) {
      taken = folder + taken;
    } else if (info->value == "[DATE=]FILE") {  // an earlier epoch: its file, after a date if one is given
      // Only the shape is tested: ten digits or dashes, then an equals sign and at least one more
      // character. With the folder "job/", "2024-05-01=may.txt" splits after 11 characters and
      // becomes "2024-05-01=job/may.txt".
      const bool dated = taken.size() > 11 && taken[10] == '=' && taken.find_first_not_of("0123456789-") == 10;
      const std::string file = taken.substr(dated ? 11 : 0);
      if (file != "-" && !IsAbsolute(file)) taken = taken.substr(0, dated ? 11 : 0) + folder + file;
    }
    settings.push_back({option + "=" + taken, option, number});
  }
  return settings;
}

Result<std::vector<Setting>> ReadSettings(const std::string& path) {
  Result<ReadFile> file = ReadFile::Open(path);
  if (!file) return Error{ShownName(path) + ": cannot read the settings: " + file.Reason()};
  std::string bytes;
  for (;;) {
    Result<std::string_view> piece = file->Read();
    if (!piece) return Error{ShownName(path) + ": cannot read the settings: " + piece.Reason()};
    if (piece->empty()) break;
    bytes += *piece;
    // Tested after each piece, so an endless input cannot fill memory; exactly 1 MiB still passes.
    if (bytes.size() > (1u << 20)) return Error{ShownName(path) + ": a settings file of more than 1 MiB"};
  }
  return ParseSettings(bytes, path);
}

}  // namespace TopconView
