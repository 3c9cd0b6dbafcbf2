/*
 * Replays the text's lines beside an import and aborts the process at the first call that does not
 * fit them. ContinueImport drives it: each poll takes the next line off the remaining text, and
 * the later checks compare their arguments with that line until the next poll. Enter runs ahead of
 * the operation's own Check and rejects calls outside an open line. Finish belongs after the
 * import has returned, since only then can the polls be held against the number of lines.
 */
#include "fuzz/CheckingTarget.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "topcon/Decimal.h"
#include "topcon/ScaleTables.h"

namespace Fuzz {
namespace {

[[noreturn]] void Fail(std::string_view what) {
  std::fprintf(stderr, "import invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

// Field `n` (1-based) of `line`: the text before its n-th comma. The calls that pass a
// field's value come only when that comma is there.
std::string_view FieldOf(std::string_view line, std::size_t n) {
  // For "b,12,7" and n = 2, begin moves past the first comma to 2 and the piece up to the next
  // comma is "12". In a last field no comma follows, and substr cuts the overlong length at the
  // line's end.
  std::size_t begin = 0;
  for (; n > 1; --n) begin = line.find(',', begin) + 1;
  return line.substr(begin, line.find(',', begin) - begin);
}

// A value passed for a number field: the field read by the full conversion and divided as
// its scale code says, to the bit (a NaN of the same sign).
void RequireScaled(double passed, double (*scale)(std::int32_t, double), std::string_view line, std::size_t field,
                   const char* what) {
  const double expected = scale(Topcon::ScaleCodeOf(FieldOf(line, 2)),
                                Topcon::ConvertNumber(FieldOf(line, field), Topcon::CurrentDecimalPoint()));
  // Comparing bytes tells 0.0 from -0.0 and lets two identical NaNs match; == would do neither.
  Require(std::memcmp(&passed, &expected, sizeof passed) == 0, what);
}

}  // namespace

// The text is only viewed, not copied, so the caller's bytes must outlive this target and stay
// unchanged.
CheckingTarget::CheckingTarget(std::string_view text, Answers answers)
    : text_(text), answers_(std::move(answers)), remaining_(text) {
  for (const char c : text) expectedLines_ += c == '\n';
  // A last line without LF still counts: "a\nb" gives 2 lines, "a\n" gives 1, the empty text 0.
  if (!text.empty() && text.back() != '\n') ++expectedLines_;
}

void CheckingTarget::Finish() const {
  Require(begun_ && ended_, "BeginImport and EndImport each once");
  // The poll answered with false opened no line, so it is left out: a stop at poll 3 counts 2
  // lines.
  const std::uint32_t polled = stopped_ ? polls_ - 1 : polls_;
  Require(stopped_ || polled == expectedLines_, "one ContinueImport per line");
  Require(polled <= expectedLines_, "no more polls than lines");
}

void CheckingTarget::Enter(std::string_view name) const {
  if (name.starts_with("Unused")) Fail(std::string(name) + " called: the slot is unused");
  // These three come while no line need be open, so their own checks test the order instead.
  if (name == "BeginImport" || name == "EndImport" || name == "ContinueImport") return;
  InLine();
}

void CheckingTarget::InLine() const {
  Require(begun_ && !ended_, "call outside BeginImport and EndImport");
  Require(lineOpen_, "call outside a line that goes on");
}

void CheckingTarget::CheckName(const char* text) const {
  const std::string_view name(text);  // a NUL ends it within the line's bytes or the check below fails
  // The 1 is for the blank that joins a run name to a piece of the line.
  Require(name.size() <= text_.size() + runName_.size() + 1, "name longer than its sources");
  if (line_.find(name) != std::string_view::npos) return;
  // Either part may hold blanks itself, so each blank is tried as the joint: "RUN AB" passes on a
  // line holding "AB".
  for (std::size_t blank = name.find(' '); blank != std::string_view::npos; blank = name.find(' ', blank + 1)) {
    if (line_.find(name.substr(blank + 1)) != std::string_view::npos) return;
  }
  Fail("name not made of the record's bytes");
}

void CheckingTarget::Check(BeginImportCall, std::int32_t length) {
  Require(!begun_, "BeginImport first and once");
  Require(length == static_cast<std::int32_t>(text_.size()), "BeginImport total is the text length");
  begun_ = true;
  total_ = length;
}

void CheckingTarget::Check(SetProgressCall, std::int32_t offset) {
  // Equal offsets may repeat; a negative one fails, as the last offset starts at 0.
  Require(offset >= lastProgress_, "progress never decreases");
  Require(offset <= total_, "progress never above the total");
  lastProgress_ = offset;
}

void CheckingTarget::Check(EndImportCall) {
  Require(begun_ && !ended_, "EndImport last and once");
  ended_ = true;
  lineOpen_ = false;
}

bool CheckingTarget::Check(ContinueImportCall) {
  Require(begun_ && !ended_ && !stopped_, "ContinueImport inside the import, never after a stop");
  Require(!remaining_.empty(), "a poll for a line that does not exist");
  ++polls_;
  const std::size_t end = remaining_.find('\n');
  line_ = remaining_.substr(0, end);
  remaining_ = end == std::string_view::npos ? std::string_view() : remaining_.substr(end + 1);
  // Each line may ask for a point index once, so the former line's answer must not count here.
  hasPointIndex_ = false;
  // polls_ already includes this poll, so stopAtPoll = 1 refuses the very first line. With the
  // line closed, only EndImport can still pass.
  if (answers_.stopAtPoll != 0 && polls_ >= answers_.stopAtPoll) {
    stopped_ = true;
    lineOpen_ = false;
    return false;
  }
  lineOpen_ = true;
  return true;
}

void CheckingTarget::Check(BeginRunCall, const char* text) {
  Require(*text == '\0', "BeginRun with the empty text");
  Require(line_[0] == 'b' || line_[0] == 'c', "BeginRun from a run start record");
}

void CheckingTarget::Check(OnRecordVCall, std::int32_t value) {
  Require(value == -1 && line_[0] == 'v', "OnRecordV -1 for a v line");
}

void CheckingTarget::Check(OnRecordTUWCall) {
  Require(line_[0] == 't' || line_[0] == 'u' || line_[0] == 'w', "OnRecordTUW for t, u, w lines");
}

void CheckingTarget::Check(SetRunNameCall, const char* name) { CheckName(name); }

const char* CheckingTarget::Check(GetRunNameCall) {
  Require(line_[0] == 'c', "GetRunName only from c records");
  return runName_.c_str();
}

void CheckingTarget::Check(SetRunModeCall, std::int32_t mode) {
  Require(mode == (line_[0] == 'c' ? 1 : 0), "run mode 0 for b, 1 for c");
}

void CheckingTarget::Check(SetRunOptionCall, std::int32_t option) {
  Require(option == 1 && line_[0] == 'c', "SetRunOption 1 from c records");
}

void CheckingTarget::Check(CommitPointAtCall, std::int32_t index) {
  // The flag is needed besides the number, because pointIndex_ keeps its value from an earlier
  // line.
  Require(hasPointIndex_ && index == pointIndex_, "CommitPointAt carries the record's GetPointIndex answer");
}

std::int32_t CheckingTarget::Check(GetPointIndexCall) {
  Require(!hasPointIndex_, "GetPointIndex once per record");
  hasPointIndex_ = true;
  pointIndex_ = answers_.pointIndexSeed + static_cast<std::int32_t>(polls_) * 7919;
  return pointIndex_;
}

void CheckingTarget::Check(SetPointNameCall, const char* name) {
  CheckName(name);
  if (line_[0] >= 'g' && line_[0] <= 'k') {
    std::string_view field = FieldOf(line_, 8);
    while (!field.empty() && field.front() == ' ') field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
    Require(field == name, "a sight's point name is field 8 without its outer blanks");
  }
}

void CheckingTarget::Check(SetPointHeightCall, double height) {
  // A b record has its height in field 5, other records in field 7.
  RequireScaled(height, Topcon::ScaleHeight, line_, line_[0] == 'b' ? 5 : 7, "the height is its field, scaled");
}

void CheckingTarget::Check(SetReadingCall, double reading) {
  RequireScaled(reading, Topcon::ScaleReading, line_, 3, "the reading is field 3, scaled");
}

void CheckingTarget::Check(SetDistanceCall, double distance) {
  RequireScaled(distance, Topcon::ScaleDistance, line_, 4, "the distance is field 4, scaled");
}

void CheckingTarget::Check(SetRecordCodeCall, const char* code) {
  Require(std::strlen(code) == 1 && code[0] == line_[0], "the record code is the line's letter");
}

void CheckingTarget::Check(SetSightKindCall, std::int32_t kind) {
  Require(kind >= 1 && kind <= 3, "sight kinds are 1 to 3");
}

std::int32_t CheckingTarget::Check(GetSightKindCall, std::int32_t which) {
  Require(which == -1, "GetSightKind asked with -1");
  Require(line_[0] >= 'g' && line_[0] <= 'j', "GetSightKind only from g to j");
  if (answers_.kinds.empty()) return 0;
  // The answers go round in turn over the whole import, not per line: kinds {0, 3} give 0, 3, 0
  // and so on.
  return answers_.kinds[nextKind_++ % answers_.kinds.size()];
}

void CheckingTarget::Check(ReportRepeatedKind1Call, std::int32_t line) {
  // One poll is made per line, so the poll count is the current line's number, from 1.
  Require(line == static_cast<std::int32_t>(polls_), "repeat report carries the line number");
}

void CheckingTarget::Check(ReportRepeatedKind2Call, std::int32_t line) {
  Require(line == static_cast<std::int32_t>(polls_), "repeat report carries the line number");
}

}  // namespace Fuzz
