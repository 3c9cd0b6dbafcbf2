// What the report's page is made of: the settings it reports, and what the writer learns
// of the files and runs as the import streams. The writer (HtmlReportWriter) keeps it;
// the head (ReportHead) and each file's end (FileEnd) are made from it and from nothing
// else of the writer, so that each part of the page can be made, and read, on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/leveling/CheckSettings.h"
#include "view/leveling/Checks.h"
#include "view/report/RunTable.h"

namespace TopconView {

// What the report says of the check itself.
struct ReportSettings {
  std::vector<std::string> files;  // as named on the command line
  std::string control;             // the control list; empty: none
  std::string settings;            // the settings file whose settings were taken; empty: none
  CheckSettings checks;
  bool adjust = false;
  AdjustmentSettings adjustment;
  std::vector<std::pair<std::string, std::int64_t>> exclude;  // runs left out of the network: file, run
  std::string date;                                           // when the check was made, as shown
};

// Runs shown in full: the first kFullRuns, then up to kMoreRuns that failed, were not
// checked or wait for a height.
inline constexpr std::int64_t kFullRuns = 50, kMoreRuns = 50;

// A file as the page tells it.
struct PageFile {
  bool begun = false, opened = false, finished = false, interrupted = false;
  std::int64_t runs = 0, lines = 0;
  std::string shown;  // its name as the listing shows it
  std::string html;   // as HTML
};

// What the page knows so far.
struct PageState {
  std::vector<PageFile> files;
  std::size_t file = 0;  // the file being imported
  std::string plugin;    // what the plug-in says of itself
  RunTable table;
  std::set<std::pair<std::size_t, std::int64_t>> shown;  // runs with their part in the page
  std::int64_t moreShown = 0;                            // of those beyond the first kFullRuns
  std::int64_t runs = 0;
  CheckTally tally;          // the final verdicts of every file so far
  std::int64_t waiting = 0;  // runs still waiting after the last file seen
  bool adjusted = false, adjustmentFailed = false, adjustedNothing = false, comparedNothing = false;
  bool alarmed = false;  // with --alarm: a point moved significantly beyond it
  // The loop closures of the network: whether one is outside the tolerance, the first of
  // those (anchor, name), and how many runs only they check.
  bool loopsFailed = false;
  std::vector<std::pair<std::string, std::string>> failedLoops;
  std::int64_t runsByLoops = 0;
  // What the head names of the adjustment: the suspect sections and the control heights
  // suspect on trial (or in the free network), the largest first, each as shown.
  std::vector<std::string> suspectSections, suspectControls;
  bool suspectTrials = false;  // the control heights are suspect on trial, not in a free network
  // A small network for the head's schematic: its points' names and its sections (ends,
  // |standardised residual|, suspect); none beyond kSchematicPoints points.
  struct SchematicSection {
    std::size_t from = 0, to = 0;
    double w = -1;  // none: not adjusted or no redundancy
    bool suspect = false;
  };
  std::vector<std::string> schematicPoints;
  std::vector<SchematicSection> schematicSections;
};

// The largest network the head draws.
inline constexpr std::size_t kSchematicPoints = 40, kSchematicSections = 120;

}  // namespace TopconView
