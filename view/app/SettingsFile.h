// The job's settings file: the options a job always uses, written once beside its data
// files (topcon-view.ini in the folder of the first data file, or the file --settings
// names), so that a file dropped on the program gets the job's tolerance, control list and
// encoding as the command line would give them.
//
//   # Riverside estate: the office's benchmarks and the job's tolerance
//   tolerance = 12
//   control = office-benchmarks.txt
//   encoding = cp1251
//   accept-open = yes
//   form = summary
//
// One setting a line, `name = value`: the name of an option without its dashes (or with
// them), the value as the option takes it. A flag takes yes, true, on or 1 (given) and no,
// false, off or 0 (not given); `form = NAME` picks an output form (summary, json, ...).
// Blank lines and lines that begin with '#' or ';' are comments. A value that names a file
// (the options whose value is FILE or PATH) is taken relative to the settings file's
// folder unless it is absolute. Options on the command line win: a setting whose option
// the command line gives (or, for a form or a tolerance, one of its kind) is left out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "view/base/Result.h"

namespace TopconView {

// The name of the settings file looked for in the folder of the first data file.
inline constexpr std::string_view kSettingsFileName = "topcon-view.ini";

// A setting as an argument of the command line: "--tolerance=12", "--accept-open".
struct Setting {
  std::string argument;
  std::string option;  // "--tolerance"; for a form, its option ("--summary")
  int line = 0;
};

// The settings of the text `bytes` of the file `path`, as arguments; or the first bad line:
// "office.ini:3: unknown setting tolerence".
//
//   ParseSettings("tolerance = 12\n", "job/topcon-view.ini")
//       -> {{"--tolerance=12", "--tolerance", 1}}
//   ParseSettings("control = bm.txt\n", "job/topcon-view.ini")
//       -> {{"--control=job/bm.txt", "--control", 1}}
Result<std::vector<Setting>> ParseSettings(std::string_view bytes, const std::string& path);

// Reads and parses the settings file `path`. A file that cannot be read is an error.
Result<std::vector<Setting>> ReadSettings(const std::string& path);

// The folder part of `path` with its last separator ("job/" of "job/day1.txt"; empty for
// "day1.txt"); on Windows a backslash separates too.
std::string FolderOf(const std::string& path);

}  // namespace TopconView
