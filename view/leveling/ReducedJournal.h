// The chain one file's import goes through, made in one place for the program, the tests
// and the fuzzer:
//
//   plug-in -> [boundary -> [trace] -> [progress bar]] -> journal -> reduction -> sink
//
// The boundary keeps the host's exceptions from the plug-in (BoundaryTarget, or the
// journal's own guard when nothing stands in front of it: GuardedTarget); the trace
// (--trace) writes every call as it passes; the progress bar is drawn on a terminal; the
// journal keeps the records, reduced on their way to a leveling sink (an output form, or
// the collector of the network's sections in front of one).
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include "view/journal/JournalTarget.h"
#include "view/leveling/LevelingSink.h"
#include "view/leveling/ReducingSink.h"
#include "view/leveling/Survey.h"
#include "view/targets/BoundaryTarget.h"
#include "view/targets/GuardedTarget.h"
#include "view/targets/ProgressTarget.h"
#include "view/targets/TracingTarget.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// What a chain holds beyond the journal and its reduction.
struct ChainSettings {
  bool lastFile = true;                              // no file follows
  const volatile std::sig_atomic_t* stop = nullptr;  // set by a signal handler: the import ends
  // The trace: every call the plug-in makes, written here as it comes, texts in `encoding`
  // (bytes from 0x80 up as \xHH when none is given).
  TextOutput* trace = nullptr;
  std::optional<Encoding> encoding;
  std::FILE* progress = nullptr;  // a progress bar drawn here while the import runs
};

class ReducedJournal {
 public:
  // `survey`: the checks asked for and what the invocation's files share (one for all of
  // them).
  ReducedJournal(LevelingSink& out, Survey& survey, const ChainSettings& settings);
  // A chain of the journal alone: `lastFile`: no file follows; `stop`, when given, ends the
  // import once a signal handler sets it.
  ReducedJournal(LevelingSink& out, Survey& survey, bool lastFile = true,
                 const volatile std::sig_atomic_t* stop = nullptr)
      : ReducedJournal(out, survey, ChainSettings{lastFile, stop, nullptr, std::nullopt, nullptr}) {}

  // The outermost target, for the plug-in to call.
  Plugin::IImportTarget& Target() { return boundary_ ? static_cast<Plugin::IImportTarget&>(*boundary_) : journal_; }
  // Ends the last run and the file, under the boundary's guard (its bar cleared first).
  // Called once, after the import.
  void Finish();
  const FileTotals& Totals() const { return journal_.Totals(); }
  // The host's own memory ran out during the import or its end: the import was ended.
  bool Failed() const { return boundary_ ? boundary_->Failed() : journal_.Failed(); }

 private:
  // The targets in front of the journal: the bar, the trace and the boundary before them,
  // when either is asked for.
  void MakeFront(const ChainSettings& settings);

  ReducingSink reducing_;
  GuardedTarget<JournalTarget> journal_;  // guarding the edge itself when nothing is in front
  std::unique_ptr<ProgressTarget> bar_;
  std::unique_ptr<TracingTarget> trace_;
  std::unique_ptr<BoundaryTarget> boundary_;
};

}  // namespace TopconView
