// An import target that passes on only what the run start records make: the run calls,
// and the point calls of a run start record's own line (its start point, its height),
// with every line boundary. The points of the other records go nowhere, but for the
// first point before any run start record, which opens the run of the sights before it,
// so that the runs are numbered as the whole journal numbers them. What the plug-in
// asks is still answered by the target beneath: the answers never change what a run
// start record calls.
//
// For a pass that wants the heights the files key and nothing else, at little more than
// the cost of the plug-in's own reading. It is the boundary of that pass too: it keeps
// every exception of the targets beneath it from the plug-in (as BoundaryTarget does).
#pragma once

#include "view/targets/ForwardingTarget.h"

namespace TopconView {

class RunRecordsTarget final : public ForwardingTarget {
 public:
  explicit RunRecordsTarget(Plugin::IImportTarget& inner) : ForwardingTarget(inner, Guard::kExceptions) {}
  // The host's own memory ran out: the import was ended.
  bool Failed() const { return GuardFailed(); }
  // Runs a call of the host's own after the import under the same guard.
  template <typename Call>
  void Guard(Call call) {
    Forward([&] { call(); });
  }

  bool PLUGIN_CALL ContinueImport() override {
    inRunRecord_ = false;
    return ForwardingTarget::ContinueImport();
  }
  void PLUGIN_CALL BeginRun(const char* text) override {
    inRunRecord_ = runs_ = true;
    ForwardingTarget::BeginRun(text);
  }
  void PLUGIN_CALL BeginPoint() override {
    passed_ = inRunRecord_ || !runs_;
    runs_ = true;  // the first point before any run start record opens its run
    if (passed_) ForwardingTarget::BeginPoint();
  }
  void PLUGIN_CALL CommitPoint() override {
    if (passed_) ForwardingTarget::CommitPoint();
  }
  void PLUGIN_CALL CommitPointAt(std::int32_t index) override {
    if (passed_) ForwardingTarget::CommitPointAt(index);
  }
  void PLUGIN_CALL SetPointName(const char* name) override {
    if (passed_) ForwardingTarget::SetPointName(name);
  }
  void PLUGIN_CALL SetPointHeight(double height) override {
    if (passed_) ForwardingTarget::SetPointHeight(height);
  }
  void PLUGIN_CALL SetReading(double reading) override {
    if (passed_) ForwardingTarget::SetReading(reading);
  }
  void PLUGIN_CALL SetDistance(double distance) override {
    if (passed_) ForwardingTarget::SetDistance(distance);
  }
  void PLUGIN_CALL SetRecordCode(const char* code) override {
    if (passed_) ForwardingTarget::SetRecordCode(code);
  }
  void PLUGIN_CALL SetSightKind(std::int32_t kind) override {
    if (passed_) ForwardingTarget::SetSightKind(kind);
  }
  void PLUGIN_CALL ReportRepeatedKind1(std::int32_t line) override {
    if (passed_) ForwardingTarget::ReportRepeatedKind1(line);
  }
  void PLUGIN_CALL ReportRepeatedKind2(std::int32_t line) override {
    if (passed_) ForwardingTarget::ReportRepeatedKind2(line);
  }

 private:
  bool inRunRecord_ = false;  // the calls since the last line boundary are a run start record's
  bool runs_ = false;         // a run is open: a run start record came, or a point before any
  bool passed_ = false;       // the current point's calls are passed on
};

}  // namespace TopconView
