// What each file named on the command line is, before it is imported: a level file by the
// plug-in's own format probe (CanImport on its first two lines, as the application asks
// it), or, for one that is not, a control list dropped with the day's files.
#pragma once

#include <csignal>
#include <functional>
#include <string>

#include "interface/IQuorBasedMIP.h"
#include "view/app/Options.h"

namespace TopconView {

// The first two lines of a file that are not blank (read from its first 4 KiB; a file of
// one line gives it twice), for the probe.
struct FileStart {
  // false: not to be judged: it cannot be read so (standard input, a FIFO, missing), it is
  // empty or blank, it begins with a byte order mark (which has a note of its own), or its
  // first line is longer than what was read
  bool read = false;
  std::string first, second;
};
FileStart ReadFileStart(const std::string& name);

// Goes through `options.files` with the probe of `plugin`. Without a control list, of two
// or more files, one that the probe refuses and that reads as a control list with at
// least one height becomes the control list (taken out of the files); every other that the
// probe refuses is still imported, as the plug-in would, and `say` tells both.
void SortFiles(Options& options, Plugin::IQuorBasedMIP& plugin, const std::function<void(const std::string&)>& say,
               const volatile std::sig_atomic_t* stop);

}  // namespace TopconView
