// How far a long adjustment is, on standard error: nothing in its first second; then on a
// terminal one line rewritten as the share done changes ("adjusting the network:
// factorising  40 %"), elsewhere one line a phase. The terminal's line is cleared at the
// end.
#pragma once

#include <chrono>
#include <cstdio>
#include <string_view>

namespace TopconView {

class AdjustmentProgress {
 public:
  // `enabled`: false with --no-progress.
  AdjustmentProgress(std::FILE* errors, bool enabled);
  ~AdjustmentProgress();
  AdjustmentProgress(const AdjustmentProgress&) = delete;
  AdjustmentProgress& operator=(const AdjustmentProgress&) = delete;

  // The adjustment's phase and the share of it done, from 0 to 1.
  void Tell(std::string_view phase, double done);

 private:
  std::FILE* errors_;
  bool enabled_, terminal_;
  std::chrono::steady_clock::time_point begun_;
  std::string_view phase_;
  int percent_ = -1;
  bool shown_ = false;
};

}  // namespace TopconView
