#include "view/journal/JournalTarget.h"

namespace TopconView {

RunEnd& JournalTarget::CurrentRun() {
  if (!run_) {  // sights before any run start record
    run_.emplace();
    run_->header.number = ++totals_.runs;
    committedInRun_ = 0;
    lastCommittedKind_ = 0;
  }
  return *run_;
}

void JournalTarget::Announce() {
  if (announced_) return;
  announced_ = true;
  sink_.OnRun(CurrentRun().header);
}

void JournalTarget::EndRun() {
  if (!run_) return;
  Announce();
  sink_.OnRunEnd(*run_);
  run_.reset();
  announced_ = false;
  nameAsked_.clear();
  asked_ = false;
}

Point& JournalTarget::Pending() {
  if (!hasPending_) BeginPoint();
  return pending_;
}

void JournalTarget::FilePending(bool committed, std::optional<std::int32_t> at) {
  if (!hasPending_) return;
  hasPending_ = false;
  RunEnd& run = CurrentRun();
  pending_.committed = committed;
  pending_.committedAt = at;
  const bool sight = !pending_.code.empty();
  if (committed) {
    ++committedInRun_;
    if (pending_.kind != 0) lastCommittedKind_ = pending_.kind;
  }
  if (!sight && !announced_ && run.header.line != 0 && pending_.line == run.header.line) {
    // The start point. A "c" record names it after the run: what GetRunName answered,
    // a blank, and the point.
    std::string_view point = pending_.name;
    if (asked_ && point.size() > nameAsked_.size() && point.substr(0, nameAsked_.size()) == nameAsked_ &&
        point[nameAsked_.size()] == ' ') {
      point.remove_prefix(nameAsked_.size() + 1);
    }
    run.header.startPoint = point;
    pending_.start = true;
  }
  Announce();
  ++run.points;
  if (sight) {
    ++run.sights;
    ++totals_.sights;
    if (committed) {
      ++run.committed;
      ++totals_.committed;
    }
  }
  if (!pending_.warning.empty()) {
    ++run.warnings;
    ++totals_.warnings;
  }
  sink_.OnPoint(pending_);
}

void JournalTarget::Finish() {
  FilePending(false, std::nullopt);
  EndRun();
  sink_.OnFileEnd(totals_);
}

void JournalTarget::BeginImport(std::int32_t length) {
  totals_.opened = true;
  totals_.total = length;
}

void JournalTarget::EndImport() {
  FilePending(false, std::nullopt);
  totals_.finished = true;
}

bool JournalTarget::ContinueImport() {
  if ((stop_ != nullptr && *stop_ != 0) || sink_.Failed()) {
    totals_.interrupted = stop_ != nullptr && *stop_ != 0;
    return false;
  }
  FilePending(false, std::nullopt);  // a record that ended before its commit
  ++totals_.lines;
  return true;
}

void JournalTarget::BeginRun(const char*) {
  FilePending(false, std::nullopt);
  EndRun();
  run_.emplace();
  run_->header.number = ++totals_.runs;
  run_->header.line = totals_.lines;
  committedInRun_ = 0;
  lastCommittedKind_ = 0;
}

void JournalTarget::SetRunName(const char* name) {
  RunHeader& run = CurrentRun().header;
  if (run.title.empty()) run.title = name;
  run.name = name;
}

const char* JournalTarget::GetRunName() {
  nameAsked_ = CurrentRun().header.name;
  asked_ = true;
  return nameAsked_.c_str();
}

void JournalTarget::SetRunMode(std::int32_t mode) { CurrentRun().header.mode = mode; }
void JournalTarget::SetRunOption(std::int32_t option) { CurrentRun().header.option = option; }

void JournalTarget::BeginPoint() {
  FilePending(false, std::nullopt);
  pending_.line = totals_.lines;
  pending_.code.clear();
  pending_.kind = 0;
  pending_.name.clear();
  pending_.reading.reset();
  pending_.distance.reset();
  pending_.height.reset();
  pending_.committed = false;
  pending_.committedAt.reset();
  pending_.warning.clear();
  pending_.reduced.reset();
  pending_.start = false;
  hasPending_ = true;
}

void JournalTarget::CommitPoint() { FilePending(true, std::nullopt); }
void JournalTarget::CommitPointAt(std::int32_t index) { FilePending(true, index); }

std::int32_t JournalTarget::GetPointIndex() { return committedInRun_; }

void JournalTarget::SetPointName(const char* name) { Pending().name = name; }
void JournalTarget::SetPointHeight(double height) { Pending().height = height; }
void JournalTarget::SetReading(double reading) { Pending().reading = reading; }
void JournalTarget::SetDistance(double distance) { Pending().distance = distance; }
void JournalTarget::SetRecordCode(const char* code) { Pending().code = code; }
void JournalTarget::SetSightKind(std::int32_t kind) { Pending().kind = kind; }

std::int32_t JournalTarget::GetSightKind(std::int32_t) { return lastCommittedKind_; }

void JournalTarget::ReportRepeatedKind1(std::int32_t) { Pending().warning = "two backsights in a row"; }
void JournalTarget::ReportRepeatedKind2(std::int32_t) { Pending().warning = "two foresights in a row"; }

}  // namespace TopconView
