// An import target that passes every call on to another target unchanged. Targets that
// add one concern (tracing, progress, interruption) derive from it and override only the
// calls they care about, calling the base to pass the call on.
#pragma once

#include "../plugin/IImportTarget.h"

namespace Trace {

class ForwardingTarget : public Plugin::IImportTarget {
 public:
  explicit ForwardingTarget(Plugin::IImportTarget& inner) : inner_(inner) {}
  virtual ~ForwardingTarget() = default;

  // clang-format off
  void PLUGIN_CALL Unused1() override { inner_.Unused1(); }
  void PLUGIN_CALL BeginImport(std::int32_t length) override { inner_.BeginImport(length); }
  void PLUGIN_CALL SetProgress(std::int32_t offset) override { inner_.SetProgress(offset); }
  void PLUGIN_CALL EndImport() override { inner_.EndImport(); }
  bool PLUGIN_CALL ContinueImport() override { return inner_.ContinueImport(); }
  void PLUGIN_CALL BeginRun(const char* text) override { inner_.BeginRun(text); }
  void PLUGIN_CALL OnRecordV(std::int32_t value) override { inner_.OnRecordV(value); }
  void PLUGIN_CALL Unused8() override { inner_.Unused8(); }
  void PLUGIN_CALL Unused9() override { inner_.Unused9(); }
  void PLUGIN_CALL OnRecordTUW() override { inner_.OnRecordTUW(); }
  void PLUGIN_CALL SetRunName(const char* name) override { inner_.SetRunName(name); }
  const char* PLUGIN_CALL GetRunName() override { return inner_.GetRunName(); }
  void PLUGIN_CALL SetRunMode(std::int32_t mode) override { inner_.SetRunMode(mode); }
  void PLUGIN_CALL SetRunOption(std::int32_t option) override { inner_.SetRunOption(option); }
  void PLUGIN_CALL BeginPoint() override { inner_.BeginPoint(); }
  void PLUGIN_CALL CommitPoint() override { inner_.CommitPoint(); }
  void PLUGIN_CALL CommitPointAt(std::int32_t index) override { inner_.CommitPointAt(index); }
  std::int32_t PLUGIN_CALL GetPointIndex() override { return inner_.GetPointIndex(); }
  void PLUGIN_CALL SetPointName(const char* name) override { inner_.SetPointName(name); }
  void PLUGIN_CALL SetPointHeight(double height) override { inner_.SetPointHeight(height); }
  void PLUGIN_CALL SetReading(double reading) override { inner_.SetReading(reading); }
  void PLUGIN_CALL Unused22() override { inner_.Unused22(); }
  void PLUGIN_CALL SetDistance(double distance) override { inner_.SetDistance(distance); }
  void PLUGIN_CALL SetRecordCode(const char* code) override { inner_.SetRecordCode(code); }
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override { inner_.SetSightKind(kind); }
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) override { return inner_.GetSightKind(which); }
  void PLUGIN_CALL Unused27() override { inner_.Unused27(); }
  void PLUGIN_CALL Unused28() override { inner_.Unused28(); }
  void PLUGIN_CALL Unused29() override { inner_.Unused29(); }
  void PLUGIN_CALL Unused30() override { inner_.Unused30(); }
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override { inner_.ReportRepeatedKind1(line); }
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override { inner_.ReportRepeatedKind2(line); }
  // clang-format on

 protected:
  Plugin::IImportTarget& inner_;
};

}  // namespace Trace
