// The leveling journal as the stand-in host keeps it while a file imports: the runs, their
// points and the counts, as the import's calls make them. Texts are the file's bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TopconView {

// The kinds of sight, as Point::kind holds them.
inline constexpr std::int32_t kBacksight = 1;
inline constexpr std::int32_t kForesight = 2;
inline constexpr std::int32_t kIntermediate = 3;

// One point of a run: the run's starting point or one sight, as the plug-in passed it (what
// the leveling reduction makes of it is its own: view/leveling/ReducedPoint.h). Texts are
// the file's bytes.
struct Point {
  std::int64_t line = 0;  // 1-based line of the record
  std::string code;       // record letter of a sight; empty for a start point
  std::int32_t kind = 0;  // 1 backsight, 2 foresight, 3 intermediate; 0 none
  std::string name;
  std::optional<double> reading;            // metres
  std::optional<double> distance;           // metres
  std::optional<double> height;             // metres, start points: as the record gives it
  bool committed = false;                   // false: the record ended before its commit
  std::optional<std::int32_t> committedAt;  // the index a flagged point was committed at
  std::string warning;                      // the plug-in's report on this sight; empty if none
  bool start = false;                       // the run's starting point, from its run start record
};

// A run as its start record makes it.
struct RunHeader {
  std::int64_t number = 0;  // 1-based within the file
  std::int64_t line = 0;    // line of the run start record; 0 for sights before any run
  std::string title;        // the first name the run was given, once another replaced it: see Title()
  std::string name;         // its name after the start record (a "c" record renames it)
  std::int32_t mode = -1;   // 0 or 1 as the record says; -1 for sights before any run
  std::int32_t option = 0;
  // The start point as the run's sights name it. A "c" record names its start point
  // with the run's name in front ("Line B BM13"); this is the point alone ("BM13").
  std::string startPoint;

  // The first name the run was given: the name itself while nothing renamed it (a long
  // name is held once).
  const std::string& Title() const { return title.empty() ? name : title; }
};

// What a run held, told when it ends.
struct RunEnd {
  RunHeader header;
  std::int64_t points = 0;
  std::int64_t sights = 0;
  std::int64_t committed = 0;  // committed sights
  std::int64_t warnings = 0;
};

// What the whole import did.
struct FileTotals {
  std::int32_t total = 0;    // length of the text the plug-in loaded
  std::int64_t lines = 0;    // lines the import went through
  bool opened = false;       // BeginImport came
  bool finished = false;     // EndImport came
  bool interrupted = false;  // the user stopped the import
  std::int64_t signals = 0;  // "t", "u", "v", "w" lines
  std::int64_t runs = 0;
  std::int64_t sights = 0;
  std::int64_t committed = 0;
  std::int64_t warnings = 0;
};

}  // namespace TopconView
