/*
 * Gives the word shown for a point's kind number, or "?" outside 0 to 3.
 */
#include "tools/OutputSink.h"

namespace TopconView {

const char* KindName(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "start";
    case 1:
      return "backsight";
    case 2:
      return "foresight";
    case 3:
      return "intermediate";
    default:
      return "?";
  }
}

}  // namespace TopconView
