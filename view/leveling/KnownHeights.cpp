#include "view/leveling/KnownHeights.h"

#include <cmath>

#include "view/leveling/Checks.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

bool Differ(double a, double b) { return !(Shown(std::abs(a - b), 4) <= KnownHeights::kConflict); }

std::string Metres(double value) {
  std::string text;
  AppendFixed(text, value, 4);
  return text + " m";
}

}  // namespace

void KnownHeights::BeginFile(std::size_t index, std::string shown) {
  file_ = index;
  if (fileNames_.size() <= index) fileNames_.resize(index + 1);
  fileNames_[index] = std::move(shown);
}

const std::string& KnownHeights::FileName(std::size_t index) const {
  static const std::string kNone;
  return index < fileNames_.size() ? fileNames_[index] : kNone;
}

bool KnownHeights::AddControl(const std::string& point, double height, std::int64_t line) {
  KnownHeight known;
  known.height = height;
  known.line = line;
  known.control = true;
  const auto [it, added] = points_.emplace(point, known);
  return added || !Differ(it->second.height, height);
}

std::optional<std::string> KnownHeights::AddStart(const std::string& point, double height, std::int64_t run,
                                                  std::int64_t line) {
  KnownHeight known;
  known.height = height;
  known.run = run;
  known.line = line;
  known.file = file_;
  const auto [it, added] = points_.emplace(point, known);
  if (added || !Differ(it->second.height, height)) return std::nullopt;
  return point + " given " + Metres(height) + " by run " + std::to_string(run) + " and " + Metres(it->second.height) +
         " by " + Source(it->second) + "; " + Metres(it->second.height) + " is used";
}

const KnownHeight* KnownHeights::Find(const std::string& point) const {
  const auto it = points_.find(point);
  return it == points_.end() ? nullptr : &it->second;
}

std::string KnownHeights::Source(const KnownHeight& known) const {
  if (known.control) return "control list line " + std::to_string(known.line);
  std::string text = "run " + std::to_string(known.run);
  if (known.file != file_) text += " of " + FileName(known.file);
  return text;
}

}  // namespace TopconView
