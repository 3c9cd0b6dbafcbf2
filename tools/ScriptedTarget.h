// An import target that answers from a small script and does nothing else: the target of
// the tests, and the one "whose operations do nothing" of the benchmark.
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

class ScriptedTarget : public Plugin::IImportTarget {
 public:
  explicit ScriptedTarget(Script script) : script_(std::move(script)), nextPointIndex_(script_.firstPointIndex) {}
  virtual ~ScriptedTarget() = default;

  bool PLUGIN_CALL ContinueImport() override { return script_.stopAtPoll == 0 || ++polls_ < script_.stopAtPoll; }
  const char* PLUGIN_CALL GetRunName() override { return script_.runName.c_str(); }
  std::int32_t PLUGIN_CALL GetPointIndex() override { return nextPointIndex_++; }
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t) override { return script_.sightKind; }

  // clang-format off
  void PLUGIN_CALL Unused1() override {}
  void PLUGIN_CALL BeginImport(std::int32_t) override {}
  void PLUGIN_CALL SetProgress(std::int32_t) override {}
  void PLUGIN_CALL EndImport() override {}
  void PLUGIN_CALL BeginRun(const char*) override {}
  void PLUGIN_CALL OnRecordV(std::int32_t) override {}
  void PLUGIN_CALL Unused8() override {}
  void PLUGIN_CALL Unused9() override {}
  void PLUGIN_CALL OnRecordTUW() override {}
  void PLUGIN_CALL SetRunName(const char*) override {}
  void PLUGIN_CALL SetRunMode(std::int32_t) override {}
  void PLUGIN_CALL SetRunOption(std::int32_t) override {}
  void PLUGIN_CALL BeginPoint() override {}
  void PLUGIN_CALL CommitPoint() override {}
  void PLUGIN_CALL CommitPointAt(std::int32_t) override {}
  void PLUGIN_CALL SetPointName(const char*) override {}
  void PLUGIN_CALL SetPointHeight(double) override {}
  void PLUGIN_CALL SetReading(double) override {}
  void PLUGIN_CALL Unused22() override {}
  void PLUGIN_CALL SetDistance(double) override {}
  void PLUGIN_CALL SetRecordCode(const char*) override {}
  void PLUGIN_CALL SetSightKind(std::int32_t) override {}
  void PLUGIN_CALL Unused27() override {}
  void PLUGIN_CALL Unused28() override {}
  void PLUGIN_CALL Unused29() override {}
  void PLUGIN_CALL Unused30() override {}
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t) override {}
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t) override {}
  // clang-format on

 private:
  Script script_;
  std::int64_t polls_ = 0;
  std::int32_t nextPointIndex_;
};

}  // namespace Trace
