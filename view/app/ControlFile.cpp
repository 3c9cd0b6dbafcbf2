/*
 * Reads a control list piece by piece and feeds each piece to a ControlListReader built on the
 * known heights. A failure at any step ends the reading with a message that names the file.
 */
#include "view/app/ControlFile.h"

#include <string_view>

#include "view/app/FileMessages.h"
#include "view/leveling/ControlList.h"
#include "view/system/Input.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {

Status ReadControlFile(const std::string& name, Encoding encoding, KnownHeights& known,
                       const volatile std::sig_atomic_t* stop) {
  const std::string shown = ShownName(name);
  if (name == "-" && Input::StandardInputClosed()) {
    return Error{"-: cannot read the control list: standard input is closed"};
  }
  Result<ReadFile> file = ReadFile::Open(name, stop);
  if (!file) return Error{shown + ": cannot read the control list: " + file.Reason()};
  ControlListReader reader(encoding, known);
  for (;;) {
    // Looked at before each piece, so an interrupt between reads ends even a long list; a null
    // stop turns this off.
    if (stop != nullptr && *stop != 0) return Error{shown + ": cannot read the control list: interrupted"};
    Result<std::string_view> bytes = file->Read();
    if (!bytes) return Error{shown + ": cannot read the control list: " + bytes.Reason()};
    // An empty piece marks the end of the input, not an error.
    if (bytes->empty()) break;
    if (const Status fed = reader.Feed(*bytes); !fed) return Error{AtLine(shown, fed.Reason())};
  }
  if (const Status ended = reader.End(); !ended) return Error{AtLine(shown, ended.Reason())};
  return {};
}

}  // namespace TopconView
