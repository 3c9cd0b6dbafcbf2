// Settlement between epochs in the output forms: the block that the listing and the
// summary end with, and its JSON (full precision) for the JSON document and JSON lines.
//
// Point names are the file's bytes, shown as the forms show them; the epochs' file names
// as named on the command line. Heights are metres; changes, standard deviations and
// rates millimetres.
#pragma once

#include <optional>

#include "view/settlement/Settlement.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// The settlement block: the epochs, then per point its movement since each earlier epoch
// with its s.d., test, verdict and rates, the epochs it is missing from, the points held
// fixed, and the alarm.
// With `spill`, whose buffer `out` is, each line is passed on once made: a network of a
// million points is not held whole.
void AppendSettlementBlock(OutputBuffer& out, const Settlement& settlement, std::optional<Encoding> encoding,
                           TextOutput* spill = nullptr);

// What the alarm says of `point`, without a line end: "ALARM: NB7 -4.0 mm since epoch 1
// (2026-10-02), beyond 3.0 mm (test -8.75): moved", or "beyond the alarm, not
// significant: ...: not a movement".
void AppendAlarm(OutputBuffer& out, const Settlement& settlement, const SettlementPoint& point,
                 std::optional<Encoding> encoding);

// The settlement as one JSON object: its settings and counts, "epochs" and "points".
void AppendJsonSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding);
// The series for a spreadsheet's chart, a table of its own after an empty row:
//
//   point,epoch,date,file,height_m,sd_mm,settlement_mm,change_mm,change_sd_mm,test,verdict
//
// one row per point and epoch of its series, the present last ("present"); an earlier
// epoch's row also holds the movement from it to the present. CSV as the CSV form writes
// it (CR LF, UTF-8, `guard`ed texts), heights to `decimals`, settlements and changes in
// millimetres to the heights' decimals (a tenth at least), standard deviations as the
// point list has them (hundredths of a millimetre) and tests to hundredths.
void AppendCsvSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding, bool guard,
                         int decimals = 4);

// The settlement as JSON lines: one "movement" per point and earlier epoch, then one
// "settlement" with the settings and counts.
void AppendJsonLinesSettlement(OutputBuffer& out, const Settlement& settlement, Encoding encoding);

}  // namespace TopconView
