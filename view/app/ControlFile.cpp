#include "view/app/ControlFile.h"

#include "view/leveling/ControlList.h"
#include "view/system/Input.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {

std::optional<std::string> ReadControlFile(const std::string& name, Encoding encoding, KnownHeights& known,
                                           const volatile std::sig_atomic_t* stop) {
  const std::string shown = ShownName(name);
  if (name == "-" && Input::StandardInputClosed()) return "cannot read the control list -: standard input is closed";
  Result<ReadFile> file = ReadFile::Open(name, stop);
  if (!file) return "cannot read the control list " + shown + ": " + file.Reason();
  ControlListReader reader(encoding, known);
  for (;;) {
    if (stop != nullptr && *stop != 0) return "cannot read the control list " + shown + ": interrupted";
    Result<std::string_view> bytes = file->Read();
    if (!bytes) return "cannot read the control list " + shown + ": " + bytes.Reason();
    if (bytes->empty()) break;
    if (const std::optional<std::string> problem = reader.Feed(*bytes)) return shown + ", " + *problem;
  }
  if (const std::optional<std::string> problem = reader.End()) return shown + ", " + *problem;
  return std::nullopt;
}

}  // namespace TopconView
