// topcon-view: shows what a Topcon data file imports. It loads the plug-in library as the
// leveling application does, imports each file into a leveling journal of its own,
// reduces each run, and writes the journal as it goes in the form asked for. This file
// only reads the command line, sets up the output (a Windows console gets UTF-16) and
// hands the work to the session; the exit status is the session's. Started in a console
// window of its own (files dropped on it in Explorer), it waits for a key at the end.
#include <csignal>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "view/app/DroppedFiles.h"
#include "view/app/ExitStatus.h"
#include "view/app/Options.h"
#include "view/app/RunImports.h"
#include "view/system/Console.h"
#include "view/system/OpenDocument.h"
#include "view/system/SystemEncoding.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include "view/text/Unicode.h"
#endif

namespace {

volatile std::sig_atomic_t interrupted = 0;

// Shown after the usage when the program is opened without a file from Explorer.
constexpr const char* kDropFiles =
    "\nTo check a data file, drop it (or several) on topcon-view.exe in Explorer:\n"
    "this window then shows the listing of each run and its checks. For the\n"
    "options, run topcon-view from a command prompt, for example:\n"
    "  topcon-view --summary --tolerance 12 --encoding windows-1251 job.txt\n";

int Run(const std::vector<std::string>& arguments, const TopconView::ConsoleUse& use, TopconView::TextSink& out,
        TopconView::TextSink& errors) {
  using namespace TopconView;
  if (use.ownWindow && arguments.empty()) {
    out.Write(UsageText() + kDropFiles);
    return out.Flush() == 0 ? Code(ExitStatus::kImported) : Code(ExitStatus::kCannotWrite);
  }
  Command command = ParseCommandLine(arguments);
  out.Write(command.output);
  errors.Write(command.error);
  errors.Flush();
  if (!command.options) return out.Flush() == 0 ? Code(command.status) : Code(ExitStatus::kCannotWrite);
  Options& options = *command.options;
  if (!options.encoding) options.encoding = SystemEncoding();
  if (!use.ownWindow) return Code(RunImports(options, out, errors, interrupted));
  // Dropped on the program, nobody reads the listing to its end: the report is written
  // beside the first file and opened, and one line at the end says what came of it.
  if (options.report.empty() && options.files.front() != "-") options.report = ReportBeside(options.files.front());
  std::string closing;
  const ExitStatus status = RunImports(options, out, errors, interrupted, &closing);
  out.Write("\n" + closing + "\n");
  const bool written = out.Flush() == 0;
  if (!options.report.empty() && closing.find("\nReport: ") != std::string::npos) OpenDocument(options.report);
  return written ? Code(status) : Code(ExitStatus::kCannotWrite);
}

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
  int status;
  const ConsoleUse use = ChooseConsoleUse(ReportConsole());
  const std::unique_ptr<TextSink> out = OpenSink(stdout, use.output);
  const std::unique_ptr<TextSink> errors = OpenSink(stderr, use.errors);
  try {
    status = Run(arguments, use, *out, *errors);
  } catch (const std::bad_alloc&) {
    std::fputs("topcon-view: out of memory\n", stderr);
    status = Code(ExitStatus::kOutOfMemory);
  }
  if (use.ownWindow) WaitForKey(*errors, "\nPress any key to close this window.");
  return status;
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
