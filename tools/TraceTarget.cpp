#include "TraceTarget.h"

#include "TraceFormat.h"

namespace Trace {

TraceTarget::TraceTarget(Script script) : script_(std::move(script)), nextPointIndex_(script_.firstPointIndex) {}

void TraceTarget::Line(const char* name) { (lines_ += name) += '\n'; }
void TraceTarget::Line(const char* name, std::int64_t value) {
  (((lines_ += name) += ' ') += std::to_string(value)) += '\n';
}
void TraceTarget::Line(const char* name, double value) { (((lines_ += name) += ' ') += Number(value)) += '\n'; }
void TraceTarget::Line(const char* name, const char* text) {
  (((lines_ += name) += ' ') += Quote(text)) += '\n';
}

void TraceTarget::Unused1() { Line("Unused1"); }
void TraceTarget::BeginImport(std::int32_t length) { Line("BeginImport", std::int64_t{length}); }
void TraceTarget::SetProgress(std::int32_t offset) { Line("SetProgress", std::int64_t{offset}); }
void TraceTarget::EndImport() { Line("EndImport"); }

bool TraceTarget::ContinueImport() {
  const bool go = script_.stopAtPoll == 0 || ++polls_ < script_.stopAtPoll;
  Line(go ? "ContinueImport -> true" : "ContinueImport -> false");
  return go;
}

void TraceTarget::BeginRun(const char* text) { Line("BeginRun", text); }
void TraceTarget::OnRecordV(std::int32_t value) { Line("OnRecordV", std::int64_t{value}); }
void TraceTarget::Unused8() { Line("Unused8"); }
void TraceTarget::Unused9() { Line("Unused9"); }
void TraceTarget::OnRecordTUW() { Line("OnRecordTUW"); }
void TraceTarget::SetRunName(const char* name) { Line("SetRunName", name); }

const char* TraceTarget::GetRunName() {
  lines_ += "GetRunName -> " + Quote(script_.runName) + '\n';
  return script_.runName.c_str();
}

void TraceTarget::SetRunMode(std::int32_t mode) { Line("SetRunMode", std::int64_t{mode}); }
void TraceTarget::SetRunOption(std::int32_t option) { Line("SetRunOption", std::int64_t{option}); }
void TraceTarget::BeginPoint() { Line("BeginPoint"); }
void TraceTarget::CommitPoint() { Line("CommitPoint"); }
void TraceTarget::CommitPointAt(std::int32_t index) { Line("CommitPointAt", std::int64_t{index}); }

std::int32_t TraceTarget::GetPointIndex() {
  const std::int32_t index = nextPointIndex_++;
  lines_ += "GetPointIndex -> " + std::to_string(index) + '\n';
  return index;
}

void TraceTarget::SetPointName(const char* name) { Line("SetPointName", name); }
void TraceTarget::SetPointHeight(double height) { Line("SetPointHeight", height); }
void TraceTarget::SetReading(double reading) { Line("SetReading", reading); }
void TraceTarget::Unused22() { Line("Unused22"); }
void TraceTarget::SetDistance(double distance) { Line("SetDistance", distance); }
void TraceTarget::SetRecordCode(const char* code) { Line("SetRecordCode", code); }
void TraceTarget::SetSightKind(std::int32_t kind) { Line("SetSightKind", std::int64_t{kind}); }

std::int32_t TraceTarget::GetSightKind(std::int32_t which) {
  lines_ += "GetSightKind " + std::to_string(which) + " -> " + std::to_string(script_.sightKind) + '\n';
  return script_.sightKind;
}

void TraceTarget::Unused27() { Line("Unused27"); }
void TraceTarget::Unused28() { Line("Unused28"); }
void TraceTarget::Unused29() { Line("Unused29"); }
void TraceTarget::Unused30() { Line("Unused30"); }
void TraceTarget::ReportRepeatedKind1(std::int32_t line) { Line("ReportRepeatedKind1", std::int64_t{line}); }
void TraceTarget::ReportRepeatedKind2(std::int32_t line) { Line("ReportRepeatedKind2", std::int64_t{line}); }

}  // namespace Trace
