// The adjustment of the network after the last file: the control list's heights held, the
// sections of every file adjusted with Ctrl-C and progress on standard error, and the
// result told to the writer.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "view/adjustment/Adjustment.h"
#include "view/app/AdjustmentProgress.h"
#include "view/app/Session.h"
#include "view/output/SettlementText.h"
#include "view/settlement/Settlement.h"
#include "view/text/CodePages.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"

namespace TopconView {

Network Session::MakeNetwork() {
  // The control list's heights are held fixed; without one, the first height given.
  std::vector<FixedHeight> fixed;
  survey_.known.ForEachControl([&](const std::string& point, const KnownHeight& known) {
    fixed.push_back({point, known.height, "control list line " + std::to_string(known.line)});
  });
  return sections_->MakeNetwork(std::move(fixed), [this] { return interrupted_ != 0; });
}

Session::AdjustOutcome Session::AdjustNetwork(OutputSink& writer, Network&& network) {
  for (const std::string& unmatched : sections_->UnmatchedExclusions()) {
    Say("note: --exclude " + ShownName(unmatched) + " matches no run");
  }
  for (const std::string& unmatched : sections_->UnmatchedSectionExclusions()) {
    Say("note: --exclude " + ShownName(unmatched) + " matches no section");
  }
  out_.Flush();
  // Ctrl-C ends the adjustment between two columns of its factor; a long one tells its
  // progress on standard error once it has taken a second.
  AdjustmentSettings settings = options_.adjustment;
  settings.stopped = [this] { return interrupted_ != 0; };
  const Result<Adjustment, AdjustmentFailure> adjusted = [&] {
    AdjustmentProgress progress(errors_, options_.progress);
    settings.progress = [&progress](std::string_view phase, double done) { progress.Tell(phase, done); };
    Result<Adjustment, AdjustmentFailure> answer = Adjust(std::move(network), settings);
    settings.progress = nullptr;
    return answer;
  }();
  if (interrupted_ != 0) return {};  // not finished: nothing to tell
  const Adjustment* shown = Shown(adjusted);
  if (shown == nullptr) {
    const auto* refused = std::get_if<AdjustmentRefused>(&adjusted.Failure());
    if (refused == nullptr) return {};  // interrupted: nothing to tell
    AdjustOutcome outcome;
    Say("the network is too large to adjust: its factor would take " + std::to_string(refused->factorBytes >> 20) +
        " MiB, beyond the bound of " + std::to_string(refused->bound >> 20) + " MiB");
    outcome.refused = true;
    return outcome;
  }
  // Singular normal equations leave every unknown height not determined: that is told as
  // it stands.
  const Adjustment& adjustment = *shown;
  // Ctrl-C while the network block (or the settlement's) is written ends it at the next
  // block, and nothing more is written (not the end of the output either).
  out_.StopOn(&interrupted_);
  AdjustOutcome outcome;
  try {
    writer.OnAdjustment(adjustment);
    if (!options_.compare.empty()) {
      // The adjusted heights, of the network's points and of the side marks inside its
      // sections, against the earlier epochs, whose lists hold names in UTF-8. A turning
      // point inside a section is a change point, not a mark.
      sideMarks_->OnAdjustment(adjustment);
      std::vector<PresentPoint> present;
      for (const PointListWriter::Adjusted& point : sideMarks_->AdjustedPoints()) {
        present.push_back({*point.name, ToUtf8(*point.name, options_.encoding.value_or(Encoding::kLatin1)),
                           point.height, point.sigma, point.how == Determination::kFixed,
                           point.how == Determination::kNotDetermined || (point.distributed && !point.sideSight)});
      }
      // The earlier epochs are compared once: moved, not copied.
      const Settlement settlement =
          CompareEpochs(std::move(present), std::move(epochs_),
                        {options_.date, options_.level.percent, options_.level.critical, options_.alarmMm});
      writer.OnSettlement(settlement);
      outcome.alarmed = settlement.Alarmed();
      // A script sees the points that sound the alarm whatever the form, as the exit status.
      for (const SettlementPoint& point : settlement.points) {
        if (point.alarm != Alarm::kSounds) continue;
        OutputBuffer line;
        AppendAlarm(line, settlement, point, options_.encoding);
        Say(std::string(line.view()));
      }
    }
  } catch (const OutputStopped&) {
    return {};
  }
  outcome.failed = adjustment.Failed();
  outcome.nothing = adjustment.AdjustedNothing();
  outcome.comparedNothing = adjustment.ComparedNothing();
  return outcome;
}

}  // namespace TopconView
