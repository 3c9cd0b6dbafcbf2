// The leveling journal the stand-in host keeps while a file imports, and the import target
// that keeps it, answering the plug-in's questions as the host application would.
//
// The journal streams: each point goes to a JournalSink as soon as its record is read,
// each run's header when its start record is done, and each run's counts when the next
// run begins. The target itself keeps only what its answers need (the current run's
// name, its committed points' count, the kind of its last committed sight) and counts,
// so its memory stays the same whatever the size of the file or of one run.
#pragma once

#include <cmath>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/QuietTarget.h"

namespace TopconView {

// One point of a run: the run's starting point or one sight. Texts are the file's bytes.
struct Point {
  std::int64_t line = 0;  // 1-based line of the record
  std::string code;       // record letter of a sight; empty for a start point
  std::int32_t kind = 0;  // 1 backsight, 2 foresight, 3 intermediate; 0 none
  std::string name;
  std::optional<double> reading;            // metres
  std::optional<double> distance;           // metres
  std::optional<double> height;             // metres, start points: as the record gives it
  bool committed = false;                   // false: the record ended before its commit
  std::optional<std::int32_t> committedAt;  // the index a flagged point was committed at
  std::string warning;                      // the plug-in's report on this sight; empty if none
  std::optional<double> reduced;            // metres: the height the leveling reduction gives it
  bool start = false;                       // the run's starting point, from its run start record
};

// A run as its start record makes it.
struct RunHeader {
  std::int64_t number = 0;  // 1-based within the file
  std::int64_t line = 0;    // line of the run start record; 0 for sights before any run
  std::string title;        // the first name the run was given
  std::string name;         // its name after the start record (a "c" record renames it)
  std::int32_t mode = -1;   // 0 or 1 as the record says; -1 for sights before any run
  std::int32_t option = 0;
  // The start point as the run's sights name it. A "c" record names its start point
  // with the run's name in front ("Line B BM13"); this is the point alone ("BM13").
  std::string startPoint;
};

// How a run closes on a point of known height.
struct Closure {
  std::int64_t run = 0;  // the run that closes
  std::string runName;
  std::string point;                // the point it ends on
  double computed = 0;              // metres: the run's height of that point
  double known = 0;                 // metres: the height the file gives it
  std::int64_t knownFrom = 0;       // the run whose start point gives it
  double misclosure = 0;            // millimetres: computed - known
  double lengthKm = 0;              // the run's length
  std::optional<double> tolerance;  // millimetres allowed, when a tolerance is asked for
  bool Within() const { return !tolerance || std::abs(misclosure) <= *tolerance; }
};

// The checks of a run's leveling reduction.
struct RunChecks {
  std::int64_t stations = 0;
  double backsightDistance = 0;  // metres, sum over stations of each mean distance
  double foresightDistance = 0;
  double backsightSum = 0;  // metres, sum over stations of each mean reading
  double foresightSum = 0;
  std::string startPoint, endPoint;  // the first and last point of known relative height
  std::optional<double> startHeight, endHeight;
  std::int64_t notUnderstood = 0;  // line of the first sight the rules do not cover; 0 none
  std::string problem;             // why the reduction ended there: "sequence not understood at line 7"
  std::optional<Closure> closure;  // when the end point's height is known at the run's end

  double Length() const { return backsightDistance + foresightDistance; }
  // The arithmetic check: the sum of backsight means minus foresight means equals the
  // end height minus the start height, up to rounding.
  bool ArithmeticHolds() const;
};

// What a run held, told when it ends.
struct RunEnd {
  RunHeader header;
  std::int64_t points = 0;
  std::int64_t sights = 0;
  std::int64_t committed = 0;  // committed sights
  std::int64_t warnings = 0;
  RunChecks checks;
};

// What the whole import did.
struct FileTotals {
  std::int32_t total = 0;    // length of the text the plug-in loaded
  std::int64_t lines = 0;    // lines the import went through
  bool opened = false;       // BeginImport came
  bool finished = false;     // EndImport came
  bool interrupted = false;  // the user stopped the import
  std::int64_t signals = 0;  // "t", "u", "v", "w" lines
  std::int64_t runs = 0;
  std::int64_t sights = 0;
  std::int64_t committed = 0;
  std::int64_t warnings = 0;
  std::vector<Closure> closures;  // closures that became known only after their run ended
};

// Where the journal goes, in the order of the file: OnRun, then its points, then
// OnRunEnd, for each run; OnFileEnd last. Sights before any run start record make a run
// of number 1 whose line is 0.
class JournalSink {
 public:
  virtual void OnRun(const RunHeader& run) = 0;
  virtual void OnPoint(const Point& point) = 0;
  virtual void OnRunEnd(const RunEnd& run) = 0;
  virtual void OnFileEnd(const FileTotals& totals) = 0;
  // True once the sink cannot take more (its output failed): the import then stops.
  virtual bool Failed() const { return false; }

 protected:
  ~JournalSink() = default;
};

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
  // Passes the pending point on, committed or not.
  void FilePending(bool committed, std::optional<std::int32_t> at);

  JournalSink& sink_;
  const volatile std::sig_atomic_t* stop_;
  FileTotals totals_;
  std::optional<RunEnd> run_;
  bool announced_ = false;
  std::string nameAsked_;  // what GetRunName last answered in this run
  bool asked_ = false;     // GetRunName was asked in this run
  Point pending_;
  bool hasPending_ = false;
  // Of the current run: committed points, and the kind of the last committed sight.
  std::int32_t committedInRun_ = 0;
  std::int32_t lastCommittedKind_ = 0;
};

// A sink that takes everything and keeps nothing, for a target that only answers.
class NullSink final : public JournalSink {
 public:
  void OnRun(const RunHeader&) override {}
  void OnPoint(const Point&) override {}
  void OnRunEnd(const RunEnd&) override {}
  void OnFileEnd(const FileTotals&) override {}
};

}  // namespace TopconView
