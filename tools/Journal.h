// The leveling journal the stand-in host keeps while a file imports, and the import target
// that fills it, answering the plug-in's questions as the host application would.
#pragma once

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
  std::optional<double> height;             // metres, start points
  bool committed = false;                   // false: the record ended before its commit
  std::optional<std::int32_t> committedAt;  // the index a flagged point was committed at
};

struct Warning {
  std::int64_t line = 0;
  std::string text;
};

struct Run {
  std::int64_t line = 0;   // line of the run start record; 0 for sights before any run
  std::string title;       // the first name the run was given
  std::string name;        // its name at the end (a "c" record renames it)
  std::int32_t mode = -1;  // 0 or 1 as the record says; -1 for sights before any run
  std::int32_t option = 0;
  std::vector<Point> points;
  std::vector<Warning> warnings;
};

struct Journal {
  std::int32_t total = 0;    // length of the text the plug-in loaded
  std::int64_t lines = 0;    // lines the import went through
  bool opened = false;       // BeginImport came
  bool finished = false;     // EndImport came
  bool interrupted = false;  // the user stopped the import
  std::int64_t signals = 0;  // "t", "u", "v", "w" lines
  std::vector<Run> runs;
};

// The host's side of an import: keeps the journal and answers
//   GetRunName     the current run's name;
//   GetPointIndex  the index the point being read will take in its run;
//   GetSightKind   (asked with -1) the kind of the run's last committed sight, 0 if none;
//   ContinueImport true until the stop flag, when given, is set (by a signal handler).
class JournalTarget : public QuietTarget {
 public:
  explicit JournalTarget(const volatile std::sig_atomic_t* stop = nullptr) : stop_(stop) {}
  const Journal& Result() const { return journal_; }

  void PLUGIN_CALL BeginImport(std::int32_t length) override;
  void PLUGIN_CALL EndImport() override;
  bool PLUGIN_CALL ContinueImport() override;
  void PLUGIN_CALL BeginRun(const char* text) override;
  void PLUGIN_CALL OnRecordV(std::int32_t) override { ++journal_.signals; }
  void PLUGIN_CALL OnRecordTUW() override { ++journal_.signals; }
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
  Run& CurrentRun();
  // The point being read; opened by BeginPoint.
  Point& Pending();
  // Files the pending point in its run, committed or not.
  void FilePending(bool committed, std::optional<std::int32_t> at);

  const volatile std::sig_atomic_t* stop_;
  Journal journal_;
  std::optional<Point> pending_;
  // Of the current run: committed points, and the kind of the last committed sight.
  std::int32_t committedInRun_ = 0;
  std::int32_t lastCommittedKind_ = 0;
};

}  // namespace TopconView
