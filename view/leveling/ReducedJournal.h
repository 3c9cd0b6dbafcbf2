// The journal of one file's import, reduced on its way to a leveling sink (an output
// form): the wiring that the program, the tests and the fuzzer share.
#pragma once

#include <csignal>
#include <optional>

#include "view/journal/JournalTarget.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducingSink.h"

namespace TopconView {

class ReducedJournal {
 public:
  // `tolerance`: millimetres per square root of a run's length in kilometres. `stop`, when
  // given, ends the import once a signal handler sets it.
  explicit ReducedJournal(LevelingSink& out, std::optional<double> tolerance = std::nullopt,
                          const volatile std::sig_atomic_t* stop = nullptr)
      : reducing_(out, tolerance), journal_(reducing_, stop) {}

  // The target that keeps the journal, for the plug-in to call.
  JournalTarget& Target() { return journal_; }
  // Ends the last run and the file. Called once, after the import.
  void Finish() { journal_.Finish(); }
  const FileTotals& Totals() const { return journal_.Totals(); }
  // A closure was outside the tolerance.
  bool ToleranceExceeded() const { return reducing_.ToleranceExceeded(); }

 private:
  ReducingSink reducing_;
  JournalTarget journal_;
};

}  // namespace TopconView
