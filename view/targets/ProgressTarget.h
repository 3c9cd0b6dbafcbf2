// A progress bar on standard error while an import runs, drawn from BeginImport's total
// and SetProgress's offsets. It redraws only when the shown percentage changes and clears
// its line at the end, or earlier with Clear(), before anything else is said there.
#pragma once

#include <cstdio>

#include "view/targets/ForwardingTarget.h"

namespace TopconView {

class ProgressTarget : public ForwardingTarget {
 public:
  ProgressTarget(Plugin::IImportTarget& inner, std::FILE* out) : ForwardingTarget(inner), out_(out) {}

  void PLUGIN_CALL BeginImport(std::int32_t length) override;
  void PLUGIN_CALL SetProgress(std::int32_t offset) override;
  void PLUGIN_CALL EndImport() override;

  // Takes the bar off its line, if it is drawn.
  void Clear();

 private:
  void Draw(int percent);

  std::FILE* out_;
  std::int32_t total_ = 0;
  int shown_ = -1;
};

}  // namespace TopconView
