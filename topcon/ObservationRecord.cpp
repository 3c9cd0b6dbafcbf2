// Records "g" to "k", the observations: one sight each, with its reading, distance and
// point name. "g" and "h" are sights of kind 1, "i" and "j" of kind 2, "k" of kind 3.
//
//   g,<mark><code>,<reading>,<distance>,<any>,<any>,<any>,<point name>,<any>
//
// The code field is exactly two characters: a mark, then the scale code digit. A mark
// whose code has bit 0x04 or 0x08 set flags the point: it is committed at the index the
// target gave for it. The closing commit comes only when text follows field 8's comma.
#include "topcon/FieldCursor.h"
#include "topcon/RecordHandlers.h"
#include "topcon/ScaleTables.h"

namespace Topcon {
namespace {

// The record letters as the texts SetRecordCode passes, for "g" to "k", the letters the
// record loop hands to HandleObservation.
constexpr char kLetterTexts[][2] = {"g", "h", "i", "j", "k"};

bool IsPlainMark(char mark) { return (static_cast<unsigned char>(mark) & 0x0C) == 0; }

// The sight kind of each letter "g" to "k".
constexpr std::int32_t kKinds[] = {1, 1, 2, 2, 3};

// Announces the sight kind and, in a run of mode 0, asks the target for the kind of the
// previous sight so that two kind-1 or two kind-2 sights in a row are reported. The kind
// comes from a table rather than a jump on the letter: "g" and "i" sights alternate.
void SetKind(ParseState& state, char letter) {
  Plugin::IImportTarget& target = state.target;
  const std::int32_t kind = kKinds[letter - 'g'];
  target.SetSightKind(kind);
  if (kind == 3 || state.runMode != 0 || target.GetSightKind(-1) != kind) return;
  if (kind == 1) {
    target.ReportRepeatedKind1(state.recordNumber);
  } else {
    target.ReportRepeatedKind2(state.recordNumber);
  }
}

}  // namespace

void HandleObservation(ParseState& state) {
  Plugin::IImportTarget& target = state.target;
  const char letter = state.record.front();

  target.BeginPoint();
  target.SetRecordCode(kLetterTexts[letter - 'g']);
  SetKind(state, letter);

  const RecordFields fields = state.Fields(8);
  if (fields.count() < 2 || fields[2].size() != 2) return;
  const std::string_view code = fields[2];
  const bool flagged = !IsPlainMark(code[0]);
  const std::int32_t pointIndex = flagged ? target.GetPointIndex() : 0;
  const std::int32_t scaleCode = ScaleCodeOf(code);

  if (fields.count() < 3) return;
  target.SetReading(ScaleReading(scaleCode, state.Decimal(fields[3])));
  if (fields.count() < 4) return;
  target.SetDistance(ScaleDistance(scaleCode, state.Decimal(fields[4])));

  if (fields.count() < 8) return;  // fields 5 to 7 are not read, but must be there
  std::string_view name = fields[8];
  TrimBlanks(name);
  state.PassText(name, [&](const char* text) { target.SetPointName(text); });

  if (!fields.MoreAfter(8)) return;
  if (flagged) {
    target.CommitPointAt(pointIndex);
  } else {
    target.CommitPoint();
  }
}

}  // namespace Topcon
