// The text form of a call's text argument in a trace: quoted, readable and reversible.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/Encoding.h"

namespace TopconView {

// `bytes` in double quotes; printable ASCII stays, '"' and '\' are escaped with a
// backslash, every other byte becomes \xHH; with an encoding, bytes from 0x80 up become
// the UTF-8 of their characters in it.
//
//   Quote("P 1") == "\"P 1\"";  Quote("\xC0\"") == "\"\\xC0\\\"\""
//   Quote("\xCF1", Encoding::kWindows1251) == "\"П1\""
std::string Quote(std::string_view bytes, std::optional<Encoding> encoding = std::nullopt);

}  // namespace TopconView
