/*
 * Builds the journal in memory from the calls of an import. Setters fill a pending point, which is
 * filed in the current run by a commit or, uncommitted, by whatever comes next: another point,
 * line or run, or the end of the import.
 */
#include "tools/Journal.h"

namespace TopconView {

Run& JournalTarget::CurrentRun() {
  if (journal_.runs.empty()) journal_.runs.emplace_back();  // sights before any run start
  return journal_.runs.back();
}

Point& JournalTarget::Pending() {
  if (!pending_) BeginPoint();
  return *pending_;
}

// With nothing pending this does nothing, so a line's end after a commit does not file the point
// twice.
void JournalTarget::FilePending(bool committed, std::optional<std::int32_t> at) {
  if (!pending_) return;
  pending_->committed = committed;
  pending_->committedAt = at;
  if (committed) {
    ++committedInRun_;
    // A point of kind 0 counts towards the index but leaves the last sight's kind as it was.
    if (pending_->kind != 0) lastCommittedKind_ = pending_->kind;
  }
  CurrentRun().points.push_back(std::move(*pending_));
  // Moving the point out leaves the optional engaged, so without the reset it would be filed
  // again.
  pending_.reset();
}

void JournalTarget::BeginImport(std::int32_t length) {
  journal_.opened = true;
  journal_.total = length;
}

void JournalTarget::EndImport() {
  FilePending(false, std::nullopt);
  journal_.finished = true;
}

bool JournalTarget::ContinueImport() {
  // Checked before counting, so the line at which the import stops is not in the total.
  if (stop_ != nullptr && *stop_ != 0) {
    journal_.interrupted = true;
    return false;
  }
  FilePending(false, std::nullopt);  // a record that ended before its commit
  ++journal_.lines;
  return true;
}

void JournalTarget::BeginRun(const char*) {
  // Must come before the new run is added, or the old run's last point would land in it.
  FilePending(false, std::nullopt);
  Run run;
  run.line = journal_.lines;
  journal_.runs.push_back(std::move(run));
  committedInRun_ = 0;
  lastCommittedKind_ = 0;
}

void JournalTarget::SetRunName(const char* name) {
  Run& run = CurrentRun();
  // The title keeps the first non-empty name, while later calls change only the name.
  if (run.title.empty()) run.title = name;
  run.name = name;
}

const char* JournalTarget::GetRunName() { return CurrentRun().name.c_str(); }
void JournalTarget::SetRunMode(std::int32_t mode) { CurrentRun().mode = mode; }
void JournalTarget::SetRunOption(std::int32_t option) { CurrentRun().option = option; }

void JournalTarget::BeginPoint() {
  FilePending(false, std::nullopt);
  pending_.emplace();
  pending_->line = journal_.lines;
}

void JournalTarget::CommitPoint() { FilePending(true, std::nullopt); }
void JournalTarget::CommitPointAt(std::int32_t index) { FilePending(true, index); }

// The count before the commit is the pending point's index: 0 for the first, 2 after two commits.
std::int32_t JournalTarget::GetPointIndex() { return committedInRun_; }

void JournalTarget::SetPointName(const char* name) { Pending().name = name; }
void JournalTarget::SetPointHeight(double height) { Pending().height = height; }
void JournalTarget::SetReading(double reading) { Pending().reading = reading; }
void JournalTarget::SetDistance(double distance) { Pending().distance = distance; }
void JournalTarget::SetRecordCode(const char* code) { Pending().code = code; }
void JournalTarget::SetSightKind(std::int32_t kind) { Pending().kind = kind; }

std::int32_t JournalTarget::GetSightKind(std::int32_t) { return lastCommittedKind_; }

void JournalTarget::ReportRepeatedKind1(std::int32_t line) {
  CurrentRun().warnings.push_back({line, "two backsights in a row"});
}

void JournalTarget::ReportRepeatedKind2(std::int32_t line) {
  CurrentRun().warnings.push_back({line, "two foresights in a row"});
}

}  // namespace TopconView
