#include "view/journal/JournalTarget.h"

#include <utility>

namespace TopconView {
namespace {

// Empties `text`, and lets go of its memory when a long text made it large.
void Release(std::string& text) {
  if (text.capacity() > (1 << 16)) {
    std::string().swap(text);
  } else {
    text.clear();
  }
}

}  // namespace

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
  Release(nameAsked_);
  asked_ = Asked::kNot;
}

Point& JournalTarget::Pending() {
  if (!hasPending_) JournalTarget::BeginPoint();  // this one, not a call across the edge again
  return pending_;
}

void JournalTarget::PassPending(bool committed, std::optional<std::int32_t> at) {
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
    const std::string_view asked = NameAsked();
    if (asked_ != Asked::kNot && point.size() > asked.size() && point.substr(0, asked.size()) == asked &&
        point[asked.size()] == ' ') {
      point.remove_prefix(asked.size() + 1);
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

// A name is held once: the first non-empty one becomes the title only when another
// replaces it, and is moved there, not copied (until then the name is the title); the
// name GetRunName answered is kept only when a new name replaces it, and is moved too.
void JournalTarget::SetRunName(const char* name) {
  RunHeader& run = CurrentRun().header;
  std::string old = std::exchange(run.name, std::string(name));
  if (run.title.empty() && !old.empty()) {
    run.title = std::move(old);
    if (asked_ == Asked::kName) asked_ = Asked::kTitle;
  } else if (asked_ == Asked::kName) {
    nameAsked_ = std::move(old);
    asked_ = Asked::kKept;
  }
}

const char* JournalTarget::GetRunName() {
  Release(nameAsked_);
  asked_ = Asked::kName;
  return CurrentRun().header.name.c_str();  // the plug-in copies it at once
}

std::string_view JournalTarget::NameAsked() const {
  switch (asked_) {
    case Asked::kName:
      return run_->header.name;
    case Asked::kTitle:
      return run_->header.title;
    case Asked::kKept:
      return nameAsked_;
    case Asked::kNot:
      break;
  }
  return {};
}

void JournalTarget::SetRunMode(std::int32_t mode) { CurrentRun().header.mode = mode; }
void JournalTarget::SetRunOption(std::int32_t option) { CurrentRun().header.option = option; }

void JournalTarget::BeginPoint() {
  FilePending(false, std::nullopt);
  pending_.line = totals_.lines;
  pending_.code.clear();
  pending_.kind = 0;
  Release(pending_.name);  // a point named after a long run name does not keep its size for the next
  pending_.reading.reset();
  pending_.distance.reset();
  pending_.height.reset();
  pending_.committed = false;
  pending_.committedAt.reset();
  pending_.warning.clear();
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
void JournalTarget::SetRecordCode(const char* code) {
  std::string& kept = Pending().code;
  kept.clear();
  if (code[0] != '\0' && code[1] == '\0') return kept.push_back(code[0]);  // a record letter: not measured
  kept = code;
}
void JournalTarget::SetSightKind(std::int32_t kind) { Pending().kind = kind; }

std::int32_t JournalTarget::GetSightKind(std::int32_t) { return lastCommittedKind_; }

void JournalTarget::ReportRepeatedKind1(std::int32_t) { Pending().warning = "two backsights in a row"; }
void JournalTarget::ReportRepeatedKind2(std::int32_t) { Pending().warning = "two foresights in a row"; }

}  // namespace TopconView
