/*
 * Records each call as a line of text in lines_ and passes it to the inner target through
 * ForwardingTarget. Calls without an answer are recorded first and forwarded second; calls with an
 * answer are forwarded first, because the line contains the result. With a sink, full blocks leave
 * by themselves, but the owner has to call Flush after the last call, since a shorter tail waits
 * in lines_.
 */
#include "TraceTarget.h"

#include "TraceFormat.h"

namespace Trace {

void TracingTarget::Flush() {
  // Without a sink the lines must stay, as Lines() is then the only way to read them.
  if (sink_ == nullptr) return;
  std::fwrite(lines_.data(), 1, lines_.size(), sink_);
  lines_.clear();
}

void TracingTarget::Written() {
  constexpr std::size_t kBlock = 1 << 16;
  // Checked only after a complete line, so a line is never split between two writes: 65530 bytes
  // plus a line of 17 go out together as 65547.
  if (sink_ != nullptr && lines_.size() >= kBlock) Flush();
}

// The parentheses make each += act on lines_; the operator groups from the right, so without them
// the newline would be added to name.
void TracingTarget::Line(const char* name) {
  (lines_ += name) += '\n';
  Written();
}
void TracingTarget::Line(const char* name, std::int64_t value) {
  (((lines_ += name) += ' ') += std::to_string(value)) += '\n';
  Written();
}
void TracingTarget::Line(const char* name, double value) {
  (((lines_ += name) += ' ') += Number(value)) += '\n';
  Written();
}
void TracingTarget::Line(const char* name, const char* text) {
  (((lines_ += name) += ' ') += Quote(text)) += '\n';
  Written();
}

void TracingTarget::Unused1() {
  Line("Unused1");
  ForwardingTarget::Unused1();
}
void TracingTarget::BeginImport(std::int32_t length) {
  // The widening picks the integer overload of Line; a plain int32_t converts equally well to
  // int64_t and double, and the call would be ambiguous. The other integer arguments are widened
  // for the same reason.
  Line("BeginImport", std::int64_t{length});
  ForwardingTarget::BeginImport(length);
}
void TracingTarget::SetProgress(std::int32_t offset) {
  Line("SetProgress", std::int64_t{offset});
  ForwardingTarget::SetProgress(offset);
}
void TracingTarget::EndImport() {
  Line("EndImport");
  ForwardingTarget::EndImport();
}
bool TracingTarget::ContinueImport() {
  const bool go = ForwardingTarget::ContinueImport();
  // The answer is part of the name passed to Line, which has no overload for a bool.
  Line(go ? "ContinueImport -> true" : "ContinueImport -> false");
  return go;
}
void TracingTarget::BeginRun(const char* text) {
  Line("BeginRun", text);
  ForwardingTarget::BeginRun(text);
}
void TracingTarget::OnRecordV(std::int32_t value) {
  Line("OnRecordV", std::int64_t{value});
  ForwardingTarget::OnRecordV(value);
}
void TracingTarget::Unused8() {
  Line("Unused8");
  ForwardingTarget::Unused8();
}
void TracingTarget::Unused9() {
  Line("Unused9");
  ForwardingTarget::Unused9();
}
void TracingTarget::OnRecordTUW() {
  Line("OnRecordTUW");
  ForwardingTarget::OnRecordTUW();
}
void TracingTarget::SetRunName(const char* name) {
  Line("SetRunName", name);
  ForwardingTarget::SetRunName(name);
}
const char* TracingTarget::GetRunName() {
  const char* name = ForwardingTarget::GetRunName();
  // A null answer is traced like an empty name, but only in the trace.
  lines_ += "GetRunName -> " + Quote(name != nullptr ? name : "") + '\n';
  Written();
  // The caller gets the inner target's own pointer, null included, so tracing does not change what
  // the import sees.
  return name;
}
void TracingTarget::SetRunMode(std::int32_t mode) {
  Line("SetRunMode", std::int64_t{mode});
  ForwardingTarget::SetRunMode(mode);
}
void TracingTarget::SetRunOption(std::int32_t option) {
  Line("SetRunOption", std::int64_t{option});
  ForwardingTarget::SetRunOption(option);
}
void TracingTarget::BeginPoint() {
  Line("BeginPoint");
  ForwardingTarget::BeginPoint();
}
void TracingTarget::CommitPoint() {
  Line("CommitPoint");
  ForwardingTarget::CommitPoint();
}
void TracingTarget::CommitPointAt(std::int32_t index) {
  Line("CommitPointAt", std::int64_t{index});
  ForwardingTarget::CommitPointAt(index);
}
std::int32_t TracingTarget::GetPointIndex() {
  // Asked exactly once and kept: the answer may change with each call, as ScriptedTarget's does,
  // and a second call for the trace would shift the numbering.
  const std::int32_t index = ForwardingTarget::GetPointIndex();
  lines_ += "GetPointIndex -> " + std::to_string(index) + '\n';
  Written();
  return index;
}
void TracingTarget::SetPointName(const char* name) {
  Line("SetPointName", name);
  ForwardingTarget::SetPointName(name);
}
void TracingTarget::SetPointHeight(double height) {
  Line("SetPointHeight", height);
  ForwardingTarget::SetPointHeight(height);
}
void TracingTarget::SetReading(double reading) {
  Line("SetReading", reading);
  ForwardingTarget::SetReading(reading);
}
void TracingTarget::Unused22() {
  Line("Unused22");
  ForwardingTarget::Unused22();
}
void TracingTarget::SetDistance(double distance) {
  Line("SetDistance", distance);
  ForwardingTarget::SetDistance(distance);
}
void TracingTarget::SetRecordCode(const char* code) {
  Line("SetRecordCode", code);
  ForwardingTarget::SetRecordCode(code);
}
void TracingTarget::SetSightKind(std::int32_t kind) {
  Line("SetSightKind", std::int64_t{kind});
  ForwardingTarget::SetSightKind(kind);
}
std::int32_t TracingTarget::GetSightKind(std::int32_t which) {
  const std::int32_t kind = ForwardingTarget::GetSightKind(which);
  // Argument and answer share one line, which no overload of Line can form: which 2 answered with
  // 1 reads "GetSightKind 2 -> 1".
  lines_ += "GetSightKind " + std::to_string(which) + " -> " + std::to_string(kind) + '\n';
  Written();
  return kind;
}
void TracingTarget::Unused27() {
  Line("Unused27");
  ForwardingTarget::Unused27();
}
void TracingTarget::Unused28() {
  Line("Unused28");
  ForwardingTarget::Unused28();
}
void TracingTarget::Unused29() {
  Line("Unused29");
  ForwardingTarget::Unused29();
}
void TracingTarget::Unused30() {
  Line("Unused30");
  ForwardingTarget::Unused30();
}
void TracingTarget::ReportRepeatedKind1(std::int32_t line) {
  Line("ReportRepeatedKind1", std::int64_t{line});
  ForwardingTarget::ReportRepeatedKind1(line);
}
void TracingTarget::ReportRepeatedKind2(std::int32_t line) {
  Line("ReportRepeatedKind2", std::int64_t{line});
  ForwardingTarget::ReportRepeatedKind2(line);
}

}  // namespace Trace
