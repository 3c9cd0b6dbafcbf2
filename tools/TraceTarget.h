// An import target that writes every call it receives as one line of text, with its
// arguments and, for the calls that ask, its answer:
//
//   BeginImport 42
//   ContinueImport -> true
//   SetPointName "P1"
//   GetSightKind -1 -> 0
//
// Its answers follow a small script, so that one target serves the stand-in host's trace,
// the tests' expected call sequences and the fuzzer.
#pragma once

#include <cstdint>
#include <string>

#include "../plugin/IImportTarget.h"

namespace Trace {

struct Script {
  // ContinueImport answers false from this call on (1-based); 0 never stops.
  std::int64_t stopAtPoll = 0;
  // What GetRunName answers.
  std::string runName = "RUN";
  // GetPointIndex answers this, then one more on every call.
  std::int32_t firstPointIndex = 100;
  // What GetSightKind answers.
  std::int32_t sightKind = 0;
};

class TraceTarget : public Plugin::IImportTarget {
 public:
  explicit TraceTarget(Script script = {});
  virtual ~TraceTarget() = default;

  // Everything written so far, one line per call, each ending in "\n".
  const std::string& Lines() const { return lines_; }

  void PLUGIN_CALL Unused1() override;
  void PLUGIN_CALL BeginImport(std::int32_t length) override;
  void PLUGIN_CALL SetProgress(std::int32_t offset) override;
  void PLUGIN_CALL EndImport() override;
  bool PLUGIN_CALL ContinueImport() override;
  void PLUGIN_CALL BeginRun(const char* text) override;
  void PLUGIN_CALL OnRecordV(std::int32_t value) override;
  void PLUGIN_CALL Unused8() override;
  void PLUGIN_CALL Unused9() override;
  void PLUGIN_CALL OnRecordTUW() override;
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
  void PLUGIN_CALL Unused22() override;
  void PLUGIN_CALL SetDistance(double distance) override;
  void PLUGIN_CALL SetRecordCode(const char* code) override;
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override;
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) override;
  void PLUGIN_CALL Unused27() override;
  void PLUGIN_CALL Unused28() override;
  void PLUGIN_CALL Unused29() override;
  void PLUGIN_CALL Unused30() override;
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override;
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override;

 private:
  void Line(const char* name);
  void Line(const char* name, std::int64_t value);
  void Line(const char* name, double value);
  void Line(const char* name, const char* text);

  Script script_;
  std::string lines_;
  std::int64_t polls_ = 0;
  std::int32_t nextPointIndex_;
};

}  // namespace Trace
