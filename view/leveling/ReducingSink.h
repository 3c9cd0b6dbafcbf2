// Reduces each run on its way from the journal to an output form: points get their
// reduced heights, run ends their checks, the closures of their sections and their
// verdict. A run that ends on a point whose height becomes known only later (a later run
// start record, or a later file of the invocation) closes where it becomes known: at the
// end of the file that gives it.
//
// Only the known heights by point name and, of a run that waits, what its closure needs
// (WaitingRuns) are kept, never a run's sights.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/journal/JournalSink.h"
#include "view/leveling/Chains.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/RunReduction.h"
#include "view/leveling/Survey.h"

namespace TopconView {

class ReducingSink final : public JournalSink {
 public:
  // `survey` holds what the files of the invocation share; `lastFile`: no file follows, so
  // runs still waiting for a known height are not checked at this file's end.
  ReducingSink(LevelingSink& out, Survey& survey, bool lastFile)
      : out_(out), survey_(survey), reduction_(out, survey.settings, survey.known), lastFile_(lastFile) {}

  void OnRun(const RunHeader& run) override;
  void OnPoint(Point& point) override;  // reduced on its way
  void OnRunEnd(RunEnd& run) override;
  void OnFileEnd(const FileTotals& totals) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  // The closure of the waiting section told_[index], judged on its known height or its
  // chain, with its own verdict.
  Closure Judged(std::size_t index) const;
  // The final verdict of the run of told_[index]: the worst of its verdict at its end and
  // of its waiting sections'.
  Verdict Final(std::size_t index) const;
  // The same, with its run's final verdict.
  Closure Tell(std::size_t index) const;
  // Judges every section told at this file's end, and counts each run's final verdict once.
  void JudgeTold();
  // Numbers the chains in the order their closures are told; the first of each lists it.
  void NumberChains();

  LevelingSink& out_;
  Survey& survey_;
  RunReduction reduction_;
  bool lastFile_;
  RunHeader upper_;                        // with names matched without regard to case: the run's header in upper case
  CheckTally tally_;                       // this file's verdicts
  std::vector<WaitingRuns::Told> told_;    // the waiting sections told at this file's end
  Chains chains_;                          // after the last file, with a control list: their chains
  std::vector<std::int64_t> chainNumber_;  // by chain: its number in the order they are first told, from 1
  std::vector<bool> listsChain_;           // by section told: the first closure of its chain, which lists it
};

}  // namespace TopconView
