#include "view/leveling/ReducedJournal.h"

namespace TopconView {

ReducedJournal::ReducedJournal(LevelingSink& out, Survey& survey, const ChainSettings& settings)
    : reducing_(out, survey, settings.lastFile), journal_(reducing_, settings.stop), boundary_(Inner(settings)) {}

Plugin::IImportTarget& ReducedJournal::Inner(const ChainSettings& settings) {
  Plugin::IImportTarget* inner = &journal_;
  if (settings.progress != nullptr) {
    bar_ = std::make_unique<ProgressTarget>(*inner, settings.progress);
    inner = bar_.get();
  }
  if (settings.trace != nullptr) {
    trace_ = std::make_unique<TracingTarget>(*inner, settings.trace, settings.encoding);
    inner = trace_.get();
  }
  return *inner;
}

void ReducedJournal::Finish() {
  if (bar_) bar_->Clear();
  boundary_.Guard([&] { journal_.Finish(); });
}

}  // namespace TopconView
