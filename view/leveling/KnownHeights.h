// The points of known height of one invocation: from the control list and from the run
// start records of every file, kept across files. The control list wins over a file; of
// the files, the first height given for a point. Only names and heights are kept, never
// the sights.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace TopconView {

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

  // The file whose run start records come next; `shown` is its name as shown.
  void BeginFile(std::size_t index, std::string shown);
  // A height from the control list. A point already in it keeps its first height; answers
  // false then if the two differ.
  bool AddControl(const std::string& point, double height, std::int64_t line);
  // A run start record's height of `point`. Answers the conflict, said in words, when the
  // point is known with a height that differs by more than kConflict.
  std::optional<std::string> AddStart(const std::string& point, double height, std::int64_t run, std::int64_t line);
  const KnownHeight* Find(const std::string& point) const;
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
  std::map<std::string, KnownHeight, std::less<>> points_;
  std::size_t file_ = 0;
  std::vector<std::string> fileNames_;  // by index, each kept once
};

}  // namespace TopconView
