#include "view/app/ControlFile.h"

#include <string_view>

#include "view/leveling/ControlList.h"
#include "view/system/Input.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// The reader's "line N: REASON" of the list `shown` as "SHOWN:N: REASON".
std::string AtLine(const std::string& shown, std::string_view problem) {
  constexpr std::string_view kLine = "line ";
  if (problem.starts_with(kLine)) {
    const std::size_t colon = problem.find(':');
    const std::string_view number = problem.substr(kLine.size(), colon - kLine.size());
    if (colon != std::string_view::npos && !number.empty() &&
        number.find_first_not_of("0123456789") == std::string_view::npos) {
      return shown + ':' + std::string(number) + std::string(problem.substr(colon));
    }
  }
  return shown + ": " + std::string(problem);
}

}  // namespace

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
    if (stop != nullptr && *stop != 0) return Error{shown + ": cannot read the control list: interrupted"};
    Result<std::string_view> bytes = file->Read();
    if (!bytes) return Error{shown + ": cannot read the control list: " + bytes.Reason()};
    if (bytes->empty()) break;
    if (const Status fed = reader.Feed(*bytes); !fed) return Error{AtLine(shown, fed.Reason())};
  }
  if (const Status ended = reader.End(); !ended) return Error{AtLine(shown, ended.Reason())};
  return {};
}

}  // namespace TopconView
