// An import target that passes every call on to another target unchanged. Targets that
// add one concern (tracing, progress, interruption) derive from it and override only the
// calls they care about, calling the base to pass the call on. BoundaryTarget, the
// outermost, also keeps every exception of the targets beneath it from the plug-in.
#pragma once

#include <type_traits>

#include "../plugin/IImportTarget.h"

namespace Trace {

class ForwardingTarget : public Plugin::IImportTarget {
 public:
  explicit ForwardingTarget(Plugin::IImportTarget& inner) : inner_(inner) {}
  virtual ~ForwardingTarget() = default;

  // clang-format off
  void PLUGIN_CALL Unused1() override { Pass([&] { inner_.Unused1(); }); }
  void PLUGIN_CALL BeginImport(std::int32_t length) override { Pass([&] { inner_.BeginImport(length); }); }
  void PLUGIN_CALL SetProgress(std::int32_t offset) override { Pass([&] { inner_.SetProgress(offset); }); }
  void PLUGIN_CALL EndImport() override { Pass([&] { inner_.EndImport(); }); }
  bool PLUGIN_CALL ContinueImport() override { return Ask([&] { return inner_.ContinueImport(); }, false); }
  void PLUGIN_CALL BeginRun(const char* text) override { Pass([&] { inner_.BeginRun(text); }); }
  void PLUGIN_CALL OnRecordV(std::int32_t value) override { Pass([&] { inner_.OnRecordV(value); }); }
  void PLUGIN_CALL Unused8() override { Pass([&] { inner_.Unused8(); }); }
  void PLUGIN_CALL Unused9() override { Pass([&] { inner_.Unused9(); }); }
  void PLUGIN_CALL OnRecordTUW() override { Pass([&] { inner_.OnRecordTUW(); }); }
  void PLUGIN_CALL SetRunName(const char* name) override { Pass([&] { inner_.SetRunName(name); }); }
  const char* PLUGIN_CALL GetRunName() override { return Ask([&] { return inner_.GetRunName(); }, ""); }
  void PLUGIN_CALL SetRunMode(std::int32_t mode) override { Pass([&] { inner_.SetRunMode(mode); }); }
  void PLUGIN_CALL SetRunOption(std::int32_t option) override { Pass([&] { inner_.SetRunOption(option); }); }
  void PLUGIN_CALL BeginPoint() override { Pass([&] { inner_.BeginPoint(); }); }
  void PLUGIN_CALL CommitPoint() override { Pass([&] { inner_.CommitPoint(); }); }
  void PLUGIN_CALL CommitPointAt(std::int32_t index) override { Pass([&] { inner_.CommitPointAt(index); }); }
  std::int32_t PLUGIN_CALL GetPointIndex() override { return Ask([&] { return inner_.GetPointIndex(); }, 0); }
  void PLUGIN_CALL SetPointName(const char* name) override { Pass([&] { inner_.SetPointName(name); }); }
  void PLUGIN_CALL SetPointHeight(double height) override { Pass([&] { inner_.SetPointHeight(height); }); }
  void PLUGIN_CALL SetReading(double reading) override { Pass([&] { inner_.SetReading(reading); }); }
  void PLUGIN_CALL Unused22() override { Pass([&] { inner_.Unused22(); }); }
  void PLUGIN_CALL SetDistance(double distance) override { Pass([&] { inner_.SetDistance(distance); }); }
  void PLUGIN_CALL SetRecordCode(const char* code) override { Pass([&] { inner_.SetRecordCode(code); }); }
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override { Pass([&] { inner_.SetSightKind(kind); }); }
  std::int32_t PLUGIN_CALL GetSightKind(std::int32_t which) override { return Ask([&] { return inner_.GetSightKind(which); }, 0); }
  void PLUGIN_CALL Unused27() override { Pass([&] { inner_.Unused27(); }); }
  void PLUGIN_CALL Unused28() override { Pass([&] { inner_.Unused28(); }); }
  void PLUGIN_CALL Unused29() override { Pass([&] { inner_.Unused29(); }); }
  void PLUGIN_CALL Unused30() override { Pass([&] { inner_.Unused30(); }); }
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override { Pass([&] { inner_.ReportRepeatedKind1(line); }); }
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override { Pass([&] { inner_.ReportRepeatedKind2(line); }); }
  // clang-format on

 protected:
  enum class Guard { kNone, kExceptions };
  ForwardingTarget(Plugin::IImportTarget& inner, Guard guard) : inner_(inner), guard_(guard) {}

  // Passes a call on, or, once a guarded call failed, drops it.
  template <typename Call>
  void Pass(Call call) {
    Ask([&] { return (call(), 0); }, 0);
  }
  // Passes a call on and returns its answer; once a guarded call failed, `fallback`.
  template <typename Call, typename Answer = std::invoke_result_t<Call>>
  Answer Ask(Call call, Answer fallback) {
    if (guard_ == Guard::kNone) return call();
    if (failed_) return fallback;
    try {
      return call();
    } catch (...) {
      failed_ = true;
      return fallback;
    }
  }

  Plugin::IImportTarget& inner_;
  const Guard guard_ = Guard::kNone;
  bool failed_ = false;
};

// The outermost target that the plug-in calls. An exception of the host's own (its memory
// running out while it keeps its journal or writes its output) must not pass into the
// plug-in, as the plug-in's own must not pass into a host: the first one ends the
// forwarding, ContinueImport then answers false, so that the import ends through the
// plug-in, and Failed() tells the host afterwards.
class BoundaryTarget final : public ForwardingTarget {
 public:
  explicit BoundaryTarget(Plugin::IImportTarget& inner) : ForwardingTarget(inner, Guard::kExceptions) {}
  bool Failed() const { return failed_; }
};

}  // namespace Trace
