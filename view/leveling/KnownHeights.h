// The points of known height of one invocation: from the control list and from the run
// start records of every file, kept across files. A point has one height in one
// invocation: the control list's, else the first keyed by the file whose name sorts first.
// Only names and heights are kept, never the sights.
//
// Which heights check a run: with a control list, only the list's (a height keyed in the
// field is where the crew started, not a check of what it levelled); without one, every
// known height.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TopconView {

// A name as near misses compare it: letters in upper case, blanks left out ("BM 103" and
// "bm103" are both "BM103").
std::string FoldedName(std::string_view name);
// FoldedName(a) == FoldedName(b), without a copy of either.
bool SameFolded(std::string_view a, std::string_view b);
// `name` with the letters a to z in upper case, in place: how names are matched without
// regard to case. Other bytes (a code page's letters among them) stay as they are.
void UpperCase(std::string& name);

struct KnownHeight {
  double height = 0;      // metres
  std::int64_t run = 0;   // the run whose start record gives it; 0 for the control list
  std::int64_t line = 0;  // its line in the control list or the file
  std::size_t file = 0;   // index of the file that gives it
  bool control = false;
};

class KnownHeights {
 public:
  // Two heights of one point further apart than this (metres) are a conflict.
  static constexpr double kConflict = 0.0001;

  KnownHeights() = default;
  KnownHeights(const KnownHeights& other);  // the copy's folded names refer to its own
  KnownHeights& operator=(const KnownHeights& other) = delete;
  KnownHeights(KnownHeights&&) = default;  // a map's names stay where they are when it moves
  KnownHeights& operator=(KnownHeights&&) = default;

  // The file whose run start records come next; `shown` is its name as shown.
  void BeginFile(std::size_t index, std::string shown);
  // Control list names taken in upper case (a to z), as the files' names are then.
  void IgnoreCase() { ignoreCase_ = true; }
  // A height from the control list. A point already in it keeps its first height; answers
  // false then if the two differ.
  bool AddControl(const std::string& point, double height, std::int64_t line);
  // A run start record's height of `point`. Answers the height known already when it
  // differs by more than kConflict (the one the run is reduced from), else null.
  const KnownHeight* AddStart(const std::string& point, double height, std::int64_t run, std::int64_t line);
  // A height a file keys, read before any run is reduced (KeyedHeights). Where files key
  // two heights for one point, the one known is the first keyed by the file whose name
  // sorts first (Before), whatever the order the files are named in; the control list's
  // wins over every file's.
  void AddKeyed(std::string point, double height, std::int64_t run, std::int64_t line);
  // File `a` ranks before file `b` for their keyed heights: its name as given sorts first
  // (the earlier day of files named by date), else it is named first (the same file named
  // twice), as the network picks the height it holds fixed without a control list.
  bool Before(std::size_t a, std::size_t b) const;
  const KnownHeight* Find(const std::string& point) const;
  // The height of a control list's `point`, named as the list names it: in upper case
  // first, as AddControl keeps it, when names are matched without regard to case.
  const KnownHeight* FindListed(const std::string& point) const;
  // The point's height checks a run that closes on it (see above).
  bool Checks(const KnownHeight& known) const { return known.control || controls_ == 0; }
  // A point of known height named like `point` but for case and blanks, or null:
  // "BM103" for "bm103" or "BM 103". Only asked for a name that is not known as it is.
  const std::string* NearMiss(std::string_view point) const;
  // A control list gives the check heights.
  bool HasControl() const { return controls_ > 0; }
  // Where `known` comes from, as seen from the current file: "control list line 4",
  // "run 3", "run 3 of day1.txt".
  std::string Source(const KnownHeight& known) const;
  std::size_t Size() const { return points_.size(); }
  // Calls `visit(point, known)` for every height of the control list, in the order of names.
  template <typename Visit>
  void ForEachControl(Visit visit) const {
    for (const auto& [point, known] : points_) {
      if (known.control) visit(point, known);
    }
  }
  // The current file's index, and its name as shown.
  std::size_t FileIndex() const { return file_; }
  const std::string& FileName() const { return FileName(file_); }
  // The name, as shown, of the file of `index`; empty for a file not begun.
  const std::string& FileName(std::size_t index) const;

 private:
  void Folded(const std::string& point);  // keeps `point` under its folded name

  std::map<std::string, KnownHeight, std::less<>> points_;
  std::map<std::string, const std::string*, std::less<>> folded_;  // upper case, no blanks -> the name
  std::size_t controls_ = 0;
  bool ignoreCase_ = false;
  std::size_t file_ = 0;
  std::vector<std::string> fileNames_;  // by index, each kept once
};

}  // namespace TopconView
