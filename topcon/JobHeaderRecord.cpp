// Record "a", the job header: field 3 and, when not blank, field 4 form the run title
// that the run start records that follow use in their run names.
//
//   a,<any>,<any>,<title part 1>,<title part 2>,...
#include "topcon/FieldCursor.h"
#include "topcon/RecordHandlers.h"

namespace Topcon {

void HandleJobHeader(ParseState& state) {
  std::string_view& record = state.record;
  if (!SkipField(record) || record.empty()) return;  // field 1: the letter
  if (!SkipField(record) || record.empty()) return;  // field 2: not used

  std::string_view first;
  if (!CutField(record, first)) return;
  TrimBlanks(first);
  state.runTitle.assign(first);

  std::string_view second;
  if (record.empty() || !CutField(record, second)) return;
  TrimBlanks(second);
  if (!second.empty()) state.runTitle.append(1, ' ').append(second);
}

}  // namespace Topcon
