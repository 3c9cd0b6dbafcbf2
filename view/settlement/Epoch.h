// An earlier epoch of a survey: the point list (--points) that the survey of that date
// wrote, read back so that this survey's heights can be compared with it.
//
//   # epoch 2026-11-02
//   name,height_m,sd_mm,point,determined,determinations,spread_mm,run
//   BM1,100.0000,,network,fixed,1,,
//   S1,99.8761,0.41,intermediate,distributed,2,0.35,
//
// Lines beginning with '#' before the header are comments; one of the form "# epoch
// YYYY-MM-DD" gives the epoch's date (a remark may follow the date after a blank). The header names the columns: "name"
// and "height_m" (or "height", as older lists have it) must be there, "sd_mm" may be; other columns are read past, so
// that a list with more columns reads too. A row whose "point" column says "change" (a change point of one run, listed
// with --change-points as NAME@N) is no mark and is read past.
// Fields are CSV (RFC 4180: a field in double quotes may hold a comma, a quote doubled); lines end in CR LF, LF or CR.
// A name that the point list guarded against spreadsheets (an apostrophe before "=", "+", "-", "@") is read without it.
// An empty height is a point of no height; an empty s.d. is none (a fixed or control point).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "view/base/Result.h"

namespace TopconView {

// A day of the calendar: the number of days since 1970-01-01 and its text.
struct EpochDate {
  std::int64_t day = 0;
  std::string text;  // "2026-11-02"
};

// "YYYY-MM-DD", a real day from 1900 to 2999; none otherwise.
std::optional<EpochDate> ParseEpochDate(std::string_view text);

struct EpochPoint {
  std::string name;               // UTF-8, as the list holds it
  std::optional<double> height;   // metres; none for a point of no height
  std::optional<double> sigmaMm;  // none for a fixed point
  std::int64_t line = 0;
};

struct Epoch {
  std::string file;  // as named on the command line
  std::optional<EpochDate> date;
  std::vector<EpochPoint> points;  // in the list's order
  // Each point's place in `points`, looked up by a view of the name without copying it.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> index;

  // The point named `name` (UTF-8); null when the epoch has none.
  const EpochPoint* Find(std::string_view name) const;
};

// A height in the list further from zero than this (metres) is a bad line.
inline constexpr double kHighestEpochHeight = 1e7;

// The point list `text` as an epoch. Answers the first bad line in words with its number
// ("line 4: height \"12,5\" is not a number in metres"), or that the header is missing.
Result<Epoch> ReadEpoch(std::string_view text);

}  // namespace TopconView
