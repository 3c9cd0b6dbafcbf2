// The form of a message about a file the program reads itself (the control list, an
// earlier epoch), as compilers and GNU tools write it: "FILE:LINE: reason" for a fault at
// a line, "FILE: reason" for the file as a whole.
#pragma once

#include <string>
#include <string_view>

namespace TopconView {

// A reader's "line N: REASON" about the file `shown` as "SHOWN:N: REASON"; any other
// reason as "SHOWN: REASON".
//
//   AtLine("office.txt", "line 3: height is not a number") == "office.txt:3: height is not a number"
//   AtLine("office.txt", "no heights") == "office.txt: no heights"
std::string AtLine(const std::string& shown, std::string_view problem);

}  // namespace TopconView
