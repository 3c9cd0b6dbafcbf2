/*
 * Builds the chain from the journal outwards and ends it. AnyFront decides both whether the
 * journal guards itself and whether a boundary is made, so exactly one of them guards.
 */
#include "view/leveling/ReducedJournal.h"

namespace TopconView {
namespace {

bool AnyFront(const ChainSettings& settings) { return settings.progress != nullptr || settings.trace != nullptr; }

}  // namespace

ReducedJournal::ReducedJournal(LevelingSink& out, Survey& survey, const ChainSettings& settings)
    : reducing_(out, survey, settings.lastFile), journal_(!AnyFront(settings), reducing_, settings.stop) {
  MakeFront(settings);
}

void ReducedJournal::MakeFront(const ChainSettings& settings) {
  // Leaves boundary_ null, which Target, Finish and Failed take to mean the journal is outermost.
  if (!AnyFront(settings)) return;
  Plugin::IImportTarget* inner = &journal_;
  if (settings.progress != nullptr) {
    bar_ = std::make_unique<ProgressTarget>(*inner, settings.progress);
    inner = bar_.get();
  }
  if (settings.trace != nullptr) {
    trace_ = std::make_unique<TracingTarget>(*inner, settings.trace, settings.encoding);
    inner = trace_.get();
  }
  boundary_ = std::make_unique<BoundaryTarget>(*inner);
}

void ReducedJournal::Finish() {
  if (bar_) bar_->Clear();
  // Goes straight to the journal, so the trace and the bar don't see this call.
  const auto finish = [&] { journal_.Finish(); };
  if (boundary_) {
    boundary_->Guard(finish);
  } else {
    journal_.Guard(finish);
  }
}

}  // namespace TopconView
