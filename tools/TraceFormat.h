// Text forms for showing what an import passed: quoted byte texts that stay readable and
// reversible, and doubles that read back to the same bits.
#pragma once

#include <string>
#include <string_view>

namespace TopconView {

// `bytes` in double quotes; printable ASCII stays, '"' and '\' are escaped with a
// backslash, every other byte becomes \xHH.
//
//   Quote("P 1") == "\"P 1\"";  Quote("\xC0\"") == "\"\\xC0\\\"\""
std::string Quote(std::string_view bytes);

// The shortest decimal text that reads back as exactly `value` ("0.15", "-0", "1e-09",
// "nan", "inf").
std::string Number(double value);

}  // namespace TopconView
