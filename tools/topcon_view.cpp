// topcon-view: shows what a Topcon data file imports. It loads the plug-in library as the
// leveling application does, asks the plug-in to describe itself, imports the file into a
// leveling journal of its own and prints that journal, or every call the import made.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "plugin/interface/IImportTarget.h"
#include "tools/Encoding.h"
#include "tools/Journal.h"
#include "tools/Paths.h"
#include "tools/PluginLibrary.h"
#include "tools/Progress.h"
#include "tools/Report.h"
#include "tools/TracingTarget.h"
#include "topcon/Version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

namespace {

constexpr const char* kVersion = "topcon-view " TOPCON_VERSION_TEXT;

constexpr const char* kUsageText =
    "usage: topcon-view [options] FILE...\n"
    "\n"
    "Shows what the Topcon import plug-in makes of data files, loading the plug-in\n"
    "library as the leveling application does. Several files are imported in turn;\n"
    "the listing and the trace then head each file's part with a line \"==> FILE <==\",\n"
    "and JSON gives one document per file.\n"
    "\n"
    "  (default)          a listing per run: name, start point and height, a table of\n"
    "                     sights, warnings; summary counts at the end\n"
    "  --json             the journal as JSON, for other programs\n"
    "  --trace            every call the import makes on its target, one per line\n"
    "  --encoding NAME    code page of the texts in the file: latin1 (the default),\n"
    "                     windows-1251 or cp866. Listings show bytes from 0x80 up as\n"
    "                     \\xHH unless an encoding is given; JSON strings hold one\n"
    "                     character per byte, which encode back to the file's bytes\n"
    "  --library PATH     the plug-in library (default: the one beside this program)\n"
    "  --no-progress      no progress bar on standard error\n"
    "  --help, --version\n"
    "\n"
    "FILE - reads standard input.\n"
    "\n"
    "Exit status: 0 imported; 1 a file cannot be opened, or the plug-in imported\n"
    "nothing from it; 2 wrong usage; 3 the plug-in library cannot be loaded;\n"
    "4 an import began but did not end; 5 the output cannot be written;\n"
    "6 this program ran out of memory; 130 interrupted with Ctrl-C.\n";

enum ExitCode {
  kImported = 0,
  kCannotOpen = 1,  // also: the plug-in imported nothing from it
  kWrongUsage = 2,
  kNoPlugin = 3,
  kIncomplete = 4,
  kCannotWrite = 5,
  kOutOfMemory = 6,
  kInterrupted = 130
};
enum class Output { kListing, kJson, kTrace };

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// The command line as UTF-8, whatever the platform passes.
std::vector<std::string> Arguments(int argc, char** argv) {
#if defined(_WIN32)
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8.data(), bytes, nullptr, nullptr);
    arguments.push_back(std::move(utf8));
  }
  LocalFree(wide);
  return arguments;
#else
  return std::vector<std::string>(argv, argv + argc);
#endif
}

std::string Text(BSTR text) {
  std::string utf8;
  for (std::uint32_t i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    const auto c = static_cast<char32_t>(text[i]);
    utf8 += c < 0x80 ? static_cast<char>(c) : '?';
  }
  SysFreeString(text);
  return utf8;
}

std::string IdText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

int Usage(const std::string& problem) {
  std::fprintf(stderr, "topcon-view: %s\n\n%s", problem.c_str(), kUsageText);
  return kWrongUsage;
}

struct Options {
  Output output = Output::kListing;
  std::optional<TopconView::Encoding> encoding;
  std::string library;  // empty: the one beside the program
  std::vector<std::string> files;
  bool progress = true;
};

// Reads the command line into `options`. Answers an exit status when the program ends
// here (help, version, wrong usage), nothing when it goes on.
std::optional<int> ParseOptions(const std::vector<std::string>& arguments, Options& options) {
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsageText, stdout);
      return kImported;
    } else if (argument == "--version") {
      std::printf("%s\n", kVersion);
      return kImported;
    } else if (argument == "--json") {
      options.output = Output::kJson;
    } else if (argument == "--trace") {
      options.output = Output::kTrace;
    } else if (argument == "--no-progress") {
      options.progress = false;
    } else if (argument == "--encoding" && hasValue) {
      options.encoding = TopconView::ParseEncoding(arguments[++i]);
      if (!options.encoding) return Usage("unknown encoding " + arguments[i]);
    } else if (argument == "--library" && hasValue) {
      options.library = arguments[++i];
    } else if (argument.size() > 1 && argument[0] == '-') {
      return Usage("unknown option " + argument);
    } else {
      options.files.push_back(argument);
    }
  }
  if (options.files.empty()) return Usage("no file given");
  return std::nullopt;
}

// Imports one file with `plugin` and prints what the options ask for.
int ImportOne(Plugin::IQuorBasedMIP& plugin, const TopconView::ImportInfo& plugInfo, const std::string& file,
              const Options& options) {
  if (options.files.size() > 1 && options.output != Output::kJson) std::printf("==> %s <==\n", file.c_str());
  const TopconView::Input input(file);
  if (!input.Error().empty()) {
    std::fflush(stdout);
    std::fprintf(stderr, "topcon-view: cannot open %s: %s\n", file.c_str(), input.Error().c_str());
    return kCannotOpen;
  }
  TopconView::ImportInfo info = plugInfo;
  info.file = file;

  // Target chain: boundary -> trace (when asked, straight to standard output) -> progress
  // bar (on a terminal) -> journal.
  TopconView::JournalTarget journal(&interrupted);
  TopconView::ProgressTarget bar(journal, stderr);
  Plugin::IImportTarget* target =
      options.progress && TopconView::IsTerminal(stderr) ? static_cast<Plugin::IImportTarget*>(&bar) : &journal;
  TopconView::TracingTarget tracing(*target, stdout);
  if (options.output == Output::kTrace) target = &tracing;
  TopconView::BoundaryTarget boundary(*target);

  const std::u16string path = TopconView::Utf8ToUtf16(input.Path());
  const auto previous = std::signal(SIGINT, OnInterrupt);
  plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &boundary);
  std::signal(SIGINT, previous);

  bool outOfMemory = boundary.Failed();
  if (!outOfMemory) {
    try {
      switch (options.output) {
        case Output::kListing:
          std::fputs(TopconView::Listing(journal.Result(), info, options.encoding).c_str(), stdout);
          break;
        case Output::kJson:
          std::fputs(TopconView::Json(journal.Result(), info, options.encoding).c_str(), stdout);
          break;
        case Output::kTrace:
          tracing.Flush();
          break;
      }
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    }
  }
  std::fflush(stdout);
  if (outOfMemory) {
    std::fprintf(stderr, "topcon-view: %s: out of memory after line %lld\n", file.c_str(),
                 static_cast<long long>(journal.Result().lines));
    return kOutOfMemory;
  }
  const TopconView::Journal& result = journal.Result();
  if (result.interrupted) {
    std::fprintf(stderr, "topcon-view: interrupted after line %lld\n", static_cast<long long>(result.lines));
    return kInterrupted;
  }
  if (!result.opened) {
    std::fprintf(stderr, "topcon-view: %s: nothing imported (the plug-in could not open or load it)\n", file.c_str());
    return kCannotOpen;
  }
  if (!result.finished) {
    std::fprintf(stderr, "topcon-view: %s: import incomplete after line %lld\n", file.c_str(),
                 static_cast<long long>(result.lines));
    return kIncomplete;
  }
  return kImported;
}

// Loads the plug-in once, as the application does, and imports every file with it.
int Run(const Options& options) {
  const std::string library = options.library.empty()
                                  ? TopconView::PluginLibrary::DefaultPath(TopconView::ProgramDirectory())
                                  : options.library;
  TopconView::PluginLibrary plugins(library);
  if (!plugins.Loaded()) {
    std::fprintf(stderr, "topcon-view: %s\n", plugins.Error().c_str());
    return kNoPlugin;
  }
  Plugin::IQuorBasedMIP* plugin = plugins.Create();
  if (plugin == nullptr) {
    std::fputs("topcon-view: the plug-in could not be created\n", stderr);
    return kNoPlugin;
  }
  TopconView::ImportInfo info;
  info.pluginName = Text(plugin->GetName());
  info.fileMask = Text(plugin->GetFileMask());
  GUID id;
  info.pluginId = IdText(*plugin->GetId(&id));

  int status = kImported;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    if (i > 0 && options.output == Output::kListing) std::putchar('\n');
    const int fileStatus = ImportOne(*plugin, info, options.files[i], options);
    if (fileStatus == kInterrupted) {
      status = kInterrupted;
      break;
    }
    if (status == kImported) status = fileStatus;
  }
  plugin->Release();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The same bytes as on every other platform: no CR LF translation.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  Options options;
  std::optional<int> status = ParseOptions(Arguments(argc, argv), options);
  if (!status) {
    try {
      status = Run(options);
    } catch (const std::bad_alloc&) {
      std::fputs("topcon-view: out of memory\n", stderr);
      status = kOutOfMemory;
    }
  }
  // What could not be written is a failure, except for a reader that went away (a pipe
  // into "head"), which ends the program quietly as other command-line tools do.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    if (errno == EPIPE) return *status;
    std::fprintf(stderr, "topcon-view: cannot write output: %s\n", std::strerror(errno));
    return kCannotWrite;
  }
  return *status;
}
