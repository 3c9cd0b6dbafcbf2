// Opening a file the program wrote in the program the desktop opens it with (a report in
// the default browser), for a user who started the program by dropping a file on it.
#pragma once

#include <string>

namespace TopconView {

// Asks the desktop to open `path` (UTF-8); answers whether it took the request. Only
// Windows has such a desktop here: elsewhere it does nothing and answers false.
bool OpenDocument(const std::string& path);

}  // namespace TopconView
