// The record handlers, one per kind of record, chosen by a line's first character. Each
// splits `state.record` into its fields once (RecordFields) and stops at the first field
// that no comma follows; calls already made on the target stay made.
#pragma once

#include "topcon/ParseState.h"

namespace Topcon {

// "a": the job header; sets the run title. JobHeaderRecord.cpp.
void HandleJobHeader(ParseState& state);

// "b": a run start that names its first point directly. RunStartRecords.cpp.
void HandleRunStartB(ParseState& state);

// "c": a run start that names its first point after the run. RunStartRecords.cpp.
void HandleRunStartC(ParseState& state);

// "g" to "k": one observation (sight) each. ObservationRecord.cpp.
void HandleObservation(ParseState& state);

}  // namespace Topcon
