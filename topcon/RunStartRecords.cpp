// Records "b" and "c", the run starts. Each opens a run, announces its run mode (0 for
// "b", 1 for "c"), names the run after the job title, and passes the run's first point
// with its height, divided as the scale code of field 2 says.
//
//   b,<code>,<run name>,<point name>,<height>,...
//   c,<code>,<run name>,<flag>,<any>,<point name>,<height>,...
//
// A "c" record names its first point after the run: the target's current run name, a
// blank and the point name, which also becomes the run's new name.
#include "topcon/FieldCursor.h"
#include "topcon/RecordHandlers.h"
#include "topcon/ScaleTables.h"

namespace Topcon {
namespace {

// The steps both letters share up to the run name: opens the run, sets the mode, reads the
// scale code and the run name. Answers false when the record ends on the way.
bool BeginRunRecord(ParseState& state, std::uint8_t mode, std::int32_t& scaleCode) {
  Plugin::IImportTarget& target = state.target;
  target.BeginRun("");
  state.runMode = mode;
  target.SetRunMode(mode);

  std::string_view& record = state.record;
  if (!SkipField(record) || record.empty()) return false;  // field 1: the letter

  std::string_view code;
  if (!CutField(record, code)) return false;
  scaleCode = ScaleCodeOf(code);
  if (record.empty()) return false;

  std::string_view runName;
  if (!CutField(record, runName)) return false;
  TrimBlanks(runName);
  if (!runName.empty()) target.SetRunName(state.Joined(state.runTitle, runName));
  return !record.empty();
}

// The height field ends every run start: passed on scaled, and the point committed
// unless the height is zero (a NaN height is committed too).
void ReadHeight(ParseState& state, std::int32_t scaleCode) {
  std::string_view field;
  if (!CutField(state.record, field)) return;
  const double height = ScaleHeight(scaleCode, state.Decimal(field));
  state.target.SetPointHeight(height);
  if (height != 0.0) state.target.CommitPoint();
}

}  // namespace

void HandleRunStartB(ParseState& state) {
  std::int32_t scaleCode = 0;
  if (!BeginRunRecord(state, 0, scaleCode)) return;
  Plugin::IImportTarget& target = state.target;
  std::string_view& record = state.record;

  target.BeginPoint();
  std::string_view pointName;
  if (!CutField(record, pointName)) return;
  TrimBlanks(pointName);
  if (!pointName.empty()) target.SetPointName(state.Text(pointName));
  if (record.empty()) return;

  ReadHeight(state, scaleCode);
}

void HandleRunStartC(ParseState& state) {
  std::int32_t scaleCode = 0;
  if (!BeginRunRecord(state, 1, scaleCode)) return;
  Plugin::IImportTarget& target = state.target;
  std::string_view& record = state.record;

  std::string_view flag;
  if (!CutField(record, flag)) return;
  if (!flag.empty() && flag.front() == '2') target.SetRunOption(1);
  if (record.empty()) return;

  if (!SkipField(record) || record.empty()) return;  // field 5: not used

  target.BeginPoint();
  std::string_view pointName;
  if (!CutField(record, pointName)) return;
  TrimBlanks(pointName);
  if (!pointName.empty()) {
    const char* runName = target.GetRunName();
    const char* joined = state.Joined(runName != nullptr ? runName : "", pointName);
    target.SetRunName(joined);
    target.SetPointName(joined);
  }
  if (record.empty()) return;

  ReadHeight(state, scaleCode);
}

}  // namespace Topcon
