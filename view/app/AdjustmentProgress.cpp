/*
 * Prints progress to a stream once a second has passed and there is something new to show; the
 * destructor wipes the line left on a terminal.
 */
#include "view/app/AdjustmentProgress.h"

#include "view/system/Terminal.h"

namespace TopconView {

AdjustmentProgress::AdjustmentProgress(std::FILE* errors, bool enabled)
    : errors_(errors), enabled_(enabled), terminal_(IsTerminal(errors)), begun_(std::chrono::steady_clock::now()) {}

AdjustmentProgress::~AdjustmentProgress() {
  if (shown_ && terminal_) {
    std::fputs("\r\x1b[K", errors_);
    std::fflush(errors_);
  }
}

void AdjustmentProgress::Tell(std::string_view phase, double done) {
  const int percent = static_cast<int>(done * 100);
  if (!enabled_ || (phase == phase_ && (!terminal_ || percent == percent_))) return;
  // Nothing is remembered on this return, so a phase told too early still prints on a later call.
  if (std::chrono::steady_clock::now() - begun_ < std::chrono::seconds(1)) return;
  std::fprintf(errors_, "%sadjusting the network: %.*s %3d %%%s",
               terminal_ ? "\r" : "topcon-view: ", static_cast<int>(phase.size()), phase.data(), percent,
               terminal_ ? "" : "\n");
  std::fflush(errors_);
  // Only a view is kept, so the phase's text must outlive later calls.
  phase_ = phase;
  percent_ = percent;
  shown_ = true;
}

}  // namespace TopconView
