// The import target that keeps the leveling journal, answering the plug-in's questions as
// the host application would.
//
// The journal streams: each point goes to a JournalSink as soon as its record is read,
// each run's header when its start record is done, and each run's counts when the next
// run begins. The target itself keeps only what its answers need (the current run's
// name, its committed points' count, the kind of its last committed sight) and counts,
// so its memory stays the same whatever the size of the file or of one run.
#pragma once

#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "view/journal/JournalSink.h"
#include "view/journal/Records.h"
#include "view/targets/QuietTarget.h"

namespace TopconView {

// The host's side of an import: streams the journal to a sink and answers
//   GetRunName     the current run's name;
//   GetPointIndex  the index the point being read will take in its run;
//   GetSightKind   (asked with -1) the kind of the run's last committed sight, 0 if none;
//   ContinueImport true until the stop flag, when given, is set (by a signal handler), or
//                  the sink fails.
class JournalTarget : public QuietTarget {
 public:
  explicit JournalTarget(JournalSink& sink, const volatile std::sig_atomic_t* stop = nullptr)
      : sink_(sink), stop_(stop) {}

  // Ends the last run and tells the sink the totals. Called once, after the import.
  void Finish();
  const FileTotals& Totals() const { return totals_; }

  void PLUGIN_CALL BeginImport(std::int32_t length) override;
  void PLUGIN_CALL EndImport() override;
  bool PLUGIN_CALL ContinueImport() override;
  void PLUGIN_CALL BeginRun(const char* text) override;
  void PLUGIN_CALL OnRecordV(std::int32_t) override { ++totals_.signals; }
  void PLUGIN_CALL OnRecordTUW() override { ++totals_.signals; }
  void PLUGIN_CALL SetRunName(const char* name) override;
  const char* PLUGIN_CALL GetRunName() override;
  void PLUGIN_CALL SetRunMode(std::int32_t mode) override;
  void PLUGIN_CALL SetRunOption(std::int32_t option) override;
  void PLUGIN_CALL BeginPoint() override;
  void PLUGIN_CALL CommitPoint() override;
  void PLUGIN_CALL CommitPointAt(std::int32_t index) override;
  std::int32_t PLUGIN_CALL GetPointIndex() override;
  void PLUGIN_CALL SetPointName(const char* name) override;
  void PLUGIN_CALL SetPointHeight(double height) override;
  void PLUGIN_CALL SetReading(double reading) override;
  void PLUGIN_CALL SetDistance(double distance) override;
  void PLUGIN_CALL SetRecordCode(const char* code) override;
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override;
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) override;
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override;
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override;

 private:
  // The current run, opened for sights before any run start record.
  RunEnd& CurrentRun();
  // Tells the sink the current run's header, once, before its first point or its end.
  void Announce();
  // Ends the current run, if any.
  void EndRun();
  // The point being read; opened by BeginPoint.
  Point& Pending();
  // The name GetRunName last answered in this run.
  std::string_view NameAsked() const;
  // Passes the pending point on, committed or not, if there is one: asked at every line's
  // end and every point's beginning, so the answer of no point costs no call.
  void FilePending(bool committed, std::optional<std::int32_t> at) {
    if (hasPending_) PassPending(committed, at);
  }
  void PassPending(bool committed, std::optional<std::int32_t> at);

  JournalSink& sink_;
  const volatile std::sig_atomic_t* stop_;
  FileTotals totals_;
  std::optional<RunEnd> run_;
  bool announced_ = false;
  // Where the name GetRunName last answered in this run is: the name, the title (where
  // it moved once renamed), kept apart (nameAsked_), or not asked.
  enum class Asked { kNot, kName, kTitle, kKept };
  Asked asked_ = Asked::kNot;
  std::string nameAsked_;
  Point pending_;
  bool hasPending_ = false;
  // Of the current run: committed points, and the kind of the last committed sight.
  std::int32_t committedInRun_ = 0;
  std::int32_t lastCommittedKind_ = 0;
};

}  // namespace TopconView
