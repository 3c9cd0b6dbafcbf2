// The command line of topcon-view: each option declared once (OptionTable.h), in a table
// from which both the parsing and the usage text (Usage.cpp) are made; the output forms
// come from their own table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/app/ExitStatus.h"
#include "view/leveling/CheckSettings.h"
#include "view/output/Forms.h"
#include "view/settlement/Epoch.h"
#include "view/settlement/Settlement.h"
#include "view/text/CodePages.h"

namespace TopconView {

// The program's name, in its messages and usage text.
inline constexpr std::string_view kProgramName = "topcon-view";

// A tolerance given for the runs' checks is this many a-priori standard deviations of a
// section's misclosure, for --adjust without --sigma.
inline constexpr double kToleranceSigmas = 3;

struct Options {
  Form form = Form::kListing;
  std::optional<Encoding> encoding;
  CheckSettings checks;
  std::string control;  // the control list; empty: none
  std::string library;  // empty: the one beside the program
  bool progress = true;
  bool csvGuard = true;           // CSV text cells that look like formulas get an apostrophe
  bool adjust = false;            // every file's runs as one network, after the last file
  AdjustmentSettings adjustment;  // its weights, a-priori sigma and critical value
  bool sigmaGiven = false;        // --sigma; else a tolerance sets the a-priori sigma
  std::vector<std::pair<std::string, std::int64_t>> exclude;  // runs left out of the network: file, run
  // Sections left out of the network: file, run, and the section's number in its run or
  // its ends as "FROM-TO".
  struct SectionExclusion {
    std::string file;
    std::int64_t run = 0;
    std::string section;
    bool operator==(const SectionExclusion&) const = default;
  };
  std::vector<SectionExclusion> excludeSections;
  // The file (as named, or its name without directories) and run (0: every run) that hold
  // a two-peg test; empty file: none.
  std::string twoPegFile;
  std::int64_t twoPegRun = 0;
  int decimals = 4;           // of the heights in the point list and the CSV
  bool changePoints = false;  // the point list: a row per run for change points that are no network points
  double pointBoundMm = PointListSettings::kDefaultBoundMm;  // the point list: determinations part by more: a finding
  std::string report;                                        // the HTML report to write as well; empty: none
  std::string settings;                                      // the settings file whose settings were taken; empty: none
  // Earlier epochs to compare the adjusted heights with: a point list each, with the date
  // the option gives it (else its own, if it has one).
  struct Compare {
    std::string file;
    std::optional<EpochDate> date;
  };
  std::vector<Compare> compare;
  std::optional<EpochDate> date;             // this survey's epoch
  std::optional<double> alarmMm;             // a significant movement beyond it since the earliest epoch fails
  MovementLevel level = kMovementLevels[1];  // of the movement test: 95 %
  std::vector<std::string> files;
};

// What the command line asks for: an import with `options`, or to end at once (help,
// version, wrong usage) with `status`, after writing `output` to standard output and
// `error` to standard error.
struct Command {
  std::optional<Options> options;
  ExitStatus status = ExitStatus::kImported;
  std::string output;
  std::string error;
};

// Reads the arguments (without the program's name). "--name value" and "--name=value"
// alike; "--" ends the options; "-" alone is a file (standard input).
//
//   ParseCommandLine({"--csv", "a.txt"}).options->form == Form::kCsv
//   ParseCommandLine({"--json", "--csv", "a.txt"}).error ==
//       "topcon-view: --json and --csv cannot be used together (try --help)\n"
Command ParseCommandLine(const std::vector<std::string>& arguments);

// The text of --list-forms: the option of each output form, one a line, the default
// first as "(default)":
//
//   (default)
//   --summary
//   ...
std::string FormsText();

// The text of --help.
std::string UsageText();

// The text of --version: the program's name and the version the build declares.
std::string VersionText();

}  // namespace TopconView
