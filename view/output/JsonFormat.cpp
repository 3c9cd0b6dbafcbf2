/*
 * Gives every JSON output the same opening members, appended to the caller's object.
 */
#include "view/output/JsonFormat.h"

#include "topcon/Version.h"

namespace TopconView {

void AppendJsonFormat(Members& members) {
  members.Plain("program", "topcon-view").Plain("version", TOPCON_VERSION_TEXT).Integer("format", kJsonFormat);
}

}  // namespace TopconView
