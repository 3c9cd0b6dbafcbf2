// topcon-view: shows what a Topcon data file imports. It loads the plug-in library as the
// leveling application does, imports each file into a leveling journal of its own,
// reduces each run, and writes the journal as it goes in the form asked for. This file
// only reads the command line and hands the work to the session; the exit status is the
// session's.
#include <csignal>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "view/app/ExitStatus.h"
#include "view/app/ImportSession.h"
#include "view/app/Options.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "view/text/Unicode.h"
#endif

namespace {

volatile std::sig_atomic_t interrupted = 0;

int Main(const std::vector<std::string>& arguments) {
  using namespace TopconView;
#if defined(_WIN32)
  // The same bytes as on every other platform: no CR LF translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#else
  // A reader that goes away is a failed write, answered like any other (exit status 5);
  // so is a file size limit (ulimit -f), on the output or on the copy of a pipe.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    const Command command = ParseCommandLine(arguments);
    std::fputs(command.output.c_str(), stdout);
    std::fputs(command.error.c_str(), stderr);
    if (!command.options) return std::fflush(stdout) == 0 ? Code(command.status) : Code(ExitStatus::kCannotWrite);
    return Code(RunImports(*command.options, stdout, stderr, interrupted));
  } catch (const std::bad_alloc&) {
    std::fputs("topcon-view: out of memory\n", stderr);
    return Code(ExitStatus::kOutOfMemory);
  }
}

}  // namespace

#if defined(_WIN32)
// The arguments as the C run time gives them in UTF-16 (-municode), whatever the code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.push_back(TopconView::WideToUtf8(argv[i]));
  return Main(arguments);
}
#else
int main(int argc, char** argv) { return Main(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
