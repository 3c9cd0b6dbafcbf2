/*
 * Keeps one height for each point name and answers lookups, conflicts and near misses from it. The
 * folded index holds pointers to the names inside the map of points, so each newly added point is
 * also entered there. BeginFile sets the file that later heights are stamped with and that Source
 * compares against, so it comes before that file's heights. A control height does not replace one
 * already held, so the control list has to be added before the files' heights to win over them.
 */
#include "view/leveling/KnownHeights.h"

#include <cmath>

#include "view/leveling/Checks.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// Rounding to four decimals keeps binary noise from making a conflict of 0.0001 m: 0.00014 counts
// as 0.0001 and agrees, 0.00016 as 0.0002 and differs. The negated <= also makes a comparison with
// no number come out as differing.
bool Differ(double a, double b) { return !(Shown(std::abs(a - b), 4) <= KnownHeights::kConflict); }

}  // namespace

std::string FoldedName(std::string_view name) {
  std::string folded;
  folded.reserve(name.size());
  for (const char c : name) {
    if (c == ' ' || c == '\t') continue;
    folded += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return folded;
}

bool SameFolded(std::string_view a, std::string_view b) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && blank(a[i])) ++i;
    while (j < b.size() && blank(b[j])) ++j;
    // Blanks are skipped before this test, so trailing ones do not matter: "BM1 " equals "BM1",
    // while "BM1" against "BM10" stops here with a 0 left over.
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (upper(a[i++]) != upper(b[j++])) return false;
  }
}

void UpperCase(std::string& name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// Names longer than this are not compared for near misses: a folded copy of a name of
// megabytes would double what it holds, and no one keys such a name by hand.
constexpr std::size_t kLongestFolded = 256;

KnownHeights::KnownHeights(const KnownHeights& other)
    : points_(other.points_),
      controls_(other.controls_),
      ignoreCase_(other.ignoreCase_),
      file_(other.file_),
      fileNames_(other.fileNames_) {
  // Copied pointers would refer to the other object's names, so the index is built anew, in the
  // order of names; where several names fold alike, the first in that order is kept.
  for (const auto& [point, known] : points_) Folded(point);
}

void KnownHeights::Folded(const std::string& point) {
  // The pointer stays good because map entries do not move and no point is removed. A later name
  // that folds alike does not replace the first.
  if (point.size() <= kLongestFolded) folded_.emplace(FoldedName(point), &point);
}

const std::string* KnownHeights::NearMiss(std::string_view point) const {
  if (point.size() > kLongestFolded) return nullptr;
  const auto it = folded_.find(FoldedName(point));
  // A name that finds itself is no near miss.
  return it == folded_.end() || *it->second == point ? nullptr : it->second;
}

void KnownHeights::BeginFile(std::size_t index, std::string shown) {
  file_ = index;
  // Files may begin at any index; those skipped get empty names.
  if (fileNames_.size() <= index) fileNames_.resize(index + 1);
  fileNames_[index] = std::move(shown);
}

const std::string& KnownHeights::FileName(std::size_t index) const {
  static const std::string kNone;
  return index < fileNames_.size() ? fileNames_[index] : kNone;
}

bool KnownHeights::AddControl(const std::string& name, double height, std::int64_t line) {
  std::string point = name;
  if (ignoreCase_) UpperCase(point);
  KnownHeight known;
  known.height = height;
  known.line = line;
  known.control = true;
  // A point already held keeps its height and is not counted again; the answer only tells whether
  // the two agree.
  const auto [it, added] = points_.emplace(point, known);
  if (added) {
    ++controls_;
    Folded(it->first);
  }
  return added || !Differ(it->second.height, height);
}

const KnownHeight* KnownHeights::AddStart(const std::string& point, double height, std::int64_t run,
                                          std::int64_t line) {
  KnownHeight known;
  known.height = height;
  known.run = run;
  known.line = line;
  known.file = file_;
  const auto [it, added] = points_.emplace(point, known);
  if (added) Folded(it->first);
  // The height held stays even in a conflict, and the caller gets a pointer to it, not a copy.
  if (added || !Differ(it->second.height, height)) return nullptr;
  return &it->second;
}

void KnownHeights::AddKeyed(std::string point, double height, std::int64_t run, std::int64_t line) {
  KnownHeight known;
  known.height = height;
  known.run = run;
  known.line = line;
  known.file = file_;
  const auto [it, added] = points_.try_emplace(std::move(point), known);
  if (added) return Folded(it->first);
  // Of one file, the first record keeps it: its records come in their order.
  if (!it->second.control && Before(file_, it->second.file)) it->second = known;
}

bool KnownHeights::Before(std::size_t a, std::size_t b) const {
  const std::string& nameA = FileName(a);
  const std::string& nameB = FileName(b);
  // Names compare character by character, not by number: "day10.txt" ranks before "day2.txt".
  return nameA != nameB ? nameA < nameB : a < b;
}

const KnownHeight* KnownHeights::Find(const std::string& point) const {
  const auto it = points_.find(point);
  return it == points_.end() ? nullptr : &it->second;
}

const KnownHeight* KnownHeights::FindListed(const std::string& point) const {
  if (!ignoreCase_) return Find(point);
  std::string upper = point;
  UpperCase(upper);
  return Find(upper);
}

std::string KnownHeights::Source(const KnownHeight& known) const {
  if (known.control) return "control list line " + std::to_string(known.line);
  std::string text = "run " + std::to_string(known.run);
  // The file is named only when it is not the current one, so the same height reads differently
  // after the next BeginFile.
  if (known.file != file_) text += " of " + FileName(known.file);
  return text;
}

}  // namespace TopconView
