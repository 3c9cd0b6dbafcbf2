// Record "a", the job header: field 3 and, when not blank, field 4 form the run title
// that the run start records that follow use in their run names.
//
//   a,<any>,<any>,<title part 1>,<title part 2>,...
#include "topcon/FieldCursor.h"
#include "topcon/RecordHandlers.h"

namespace Topcon {

void HandleJobHeader(ParseState& state) {
  const RecordFields fields = state.Fields(4);
  if (fields.count() < 1 || !fields.MoreAfter(1)) return;  // field 1: the letter
  if (fields.count() < 2 || !fields.MoreAfter(2)) return;  // field 2: not used
  if (fields.count() < 3) return;

  std::string_view first = fields[3];
  TrimBlanks(first);
  state.runTitle.assign(first);

  if (!fields.MoreAfter(3) || fields.count() < 4) return;
  std::string_view second = fields[4];
  TrimBlanks(second);
  if (!second.empty()) state.runTitle.append(1, ' ').append(second);
}

}  // namespace Topcon
