// The journal of one file's import, reduced on its way to a leveling sink (an output
// form): the wiring that the program, the tests and the fuzzer share.
#pragma once

#include <csignal>

#include "view/journal/JournalTarget.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducingSink.h"
#include "view/leveling/Survey.h"

namespace TopconView {

class ReducedJournal {
 public:
  // `survey`: the checks asked for and what the invocation's files share (one for all of
  // them); `lastFile`: no file follows. `stop`, when given, ends the import once a signal
  // handler sets it.
  ReducedJournal(LevelingSink& out, Survey& survey, bool lastFile = true,
                 const volatile std::sig_atomic_t* stop = nullptr)
      : reducing_(out, survey, lastFile), journal_(reducing_, stop) {}

  // The target that keeps the journal, for the plug-in to call.
  JournalTarget& Target() { return journal_; }
  // Ends the last run and the file. Called once, after the import.
  void Finish() { journal_.Finish(); }
  const FileTotals& Totals() const { return journal_.Totals(); }

 private:
  ReducingSink reducing_;
  JournalTarget journal_;
};

}  // namespace TopconView
