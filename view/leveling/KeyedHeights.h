// The heights the run start records of the command's files key, read before any run is
// reduced, so that every run knows them all, wherever in the files they lie: the closures,
// verdicts, findings and exit status are then the same for every order of the files.
//
// One file's chain, apart from the reduction's and lighter:
//
//   plug-in -> run start records alone (the boundary) -> journal -> the keyed heights
//
// Each file is read so once before the reduction reads it again; nothing is written. The
// sights are left out before the journal (RunRecordsTarget): the pass costs little more
// than the plug-in's own reading of the file. The heights are kept until AddTo gives them
// to the invocation's known heights, so that several files can be read so at once, each
// on its own thread, and their heights still be added in the order of the files.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "view/journal/JournalSink.h"
#include "view/journal/JournalTarget.h"
#include "view/leveling/KnownHeights.h"
#include "view/targets/RunRecordsTarget.h"

namespace TopconView {

class KeyedHeights {
 public:
  // Names in upper case (a to z) with `ignoreCase`, as the reduction takes them then.
  explicit KeyedHeights(bool ignoreCase, const volatile std::sig_atomic_t* stop = nullptr)
      : sink_(ignoreCase), journal_(sink_, stop), records_(journal_) {}

  // The outermost target, for the plug-in to call.
  Plugin::IImportTarget& Target() { return records_; }
  // Ends the last run, under the boundary's guard. Called once, after the import.
  void Finish() {
    records_.Guard([&] { journal_.Finish(); });
  }
  // The host's own memory ran out: the import was ended.
  bool Failed() const { return records_.Failed(); }
  const FileTotals& Totals() const { return journal_.Totals(); }
  // Gives the heights, in the order of their records, to `known`, whose BeginFile named
  // this file last; they are moved there, not copied. Called once, after Finish.
  void AddTo(KnownHeights& known);

 private:
  struct Keyed {
    std::string point;
    double height = 0;
    std::int64_t run = 0;
    std::int64_t line = 0;
  };
  // Takes a run start record's committed, finite height of the run's start point, as the
  // reduction starts the run from it.
  class Sink final : public JournalSink {
   public:
    explicit Sink(bool ignoreCase) : ignoreCase_(ignoreCase) {}
    void OnRun(const RunHeader& run) override;
    void OnPoint(Point& point) override;
    void OnRunEnd(RunEnd&) override {}
    void OnFileEnd(const FileTotals&) override {}

    std::vector<Keyed> keyed;

   private:
    bool ignoreCase_;
    std::string point_;  // the current run's start point; empty for none
    std::int64_t run_ = 0;
  };

  Sink sink_;
  JournalTarget journal_;
  RunRecordsTarget records_;
};

}  // namespace TopconView
