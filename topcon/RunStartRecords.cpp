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
bool BeginRunRecord(ParseState& state, const RecordFields& fields, std::uint8_t mode, std::int32_t& scaleCode) {
  Plugin::IImportTarget& target = state.target;
  target.BeginRun("");
  state.runMode = mode;
  target.SetRunMode(mode);

  if (fields.count() < 1 || !fields.MoreAfter(1)) return false;  // field 1: the letter
  if (fields.count() < 2) return false;
  scaleCode = ScaleCodeOf(fields[2]);
  if (!fields.MoreAfter(2) || fields.count() < 3) return false;

  std::string_view runName = fields[3];
  TrimBlanks(runName);
  if (!runName.empty()) target.SetRunName(state.Joined(state.runTitle, runName));
  return fields.MoreAfter(3);
}

// The height field ends every run start: passed on scaled, and the point committed
// unless the height is zero (a NaN height is committed too).
void ReadHeight(ParseState& state, const RecordFields& fields, std::size_t field, std::int32_t scaleCode) {
  if (fields.count() < field) return;
  const double height = ScaleHeight(scaleCode, state.Decimal(fields[field]));
  state.target.SetPointHeight(height);
  if (height != 0.0) state.target.CommitPoint();
}

}  // namespace

void HandleRunStartB(ParseState& state) {
  const RecordFields fields = state.Fields(5);
  std::int32_t scaleCode = 0;
  if (!BeginRunRecord(state, fields, 0, scaleCode)) return;
  Plugin::IImportTarget& target = state.target;

  target.BeginPoint();
  if (fields.count() < 4) return;
  std::string_view pointName = fields[4];
  TrimBlanks(pointName);
  if (!pointName.empty()) state.PassText(pointName, [&](const char* text) { target.SetPointName(text); });
  if (!fields.MoreAfter(4)) return;

  ReadHeight(state, fields, 5, scaleCode);
}

void HandleRunStartC(ParseState& state) {
  const RecordFields fields = state.Fields(7);
  std::int32_t scaleCode = 0;
  if (!BeginRunRecord(state, fields, 1, scaleCode)) return;
  Plugin::IImportTarget& target = state.target;

  if (fields.count() < 4) return;
  const std::string_view flag = fields[4];
  if (!flag.empty() && flag.front() == '2') target.SetRunOption(1);
  if (!fields.MoreAfter(4)) return;

  if (fields.count() < 5 || !fields.MoreAfter(5)) return;  // field 5: not used

  target.BeginPoint();
  if (fields.count() < 6) return;
  std::string_view pointName = fields[6];
  TrimBlanks(pointName);
  if (!pointName.empty()) {
    const char* runName = target.GetRunName();
    const char* joined = state.Joined(runName != nullptr ? runName : "", pointName);
    target.SetRunName(joined);
    target.SetPointName(joined);
  }
  if (!fields.MoreAfter(6)) return;

  ReadHeight(state, fields, 7, scaleCode);
}

}  // namespace Topcon
