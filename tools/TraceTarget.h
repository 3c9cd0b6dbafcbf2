// Targets that show what an import passes.
//
// TracingTarget writes every call it receives as one line of text, with its arguments
// and, for the calls that ask, the answer of the target it passes the call on to:
//
//   BeginImport 42
//   ContinueImport -> true
//   SetPointName "P1"
//   GetSightKind -1 -> 0
//
// TraceTarget is a TracingTarget over a ScriptedTarget, for tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "ForwardingTarget.h"
#include "ScriptedTarget.h"

namespace Trace {

class TracingTarget : public ForwardingTarget {
 public:
  // Without a sink the lines collect in memory (Lines()); with one they go to it as they
  // come, in blocks, so that a trace of a large file needs no memory of its size.
  explicit TracingTarget(Plugin::IImportTarget& inner, std::FILE* sink = nullptr)
      : ForwardingTarget(inner), sink_(sink) {}

  // The lines written and not yet passed to the sink, one per call, each ending in "\n".
  const std::string& Lines() const { return lines_; }
  // Passes what is collected to the sink.
  void Flush();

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
  void Written();

  std::FILE* sink_;
  std::string lines_;
};

// A scripted target with a trace of every call.
class TraceTarget : public TracingTarget {
 public:
  explicit TraceTarget(Script script = {}) : TracingTarget(scripted_), scripted_(std::move(script)) {}

 private:
  ScriptedTarget scripted_;
};

}  // namespace Trace
