// topcon-view: shows what a Topcon data file imports. It loads the plug-in library as the
// leveling application does, asks the plug-in to describe itself, imports the file into a
// leveling journal of its own, reduces each run, and writes the journal as it goes in the
// form asked for, or every call the import made.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugin/interface/IImportTarget.h"
#include "tools/CsvWriter.h"
#include "tools/Encoding.h"
#include "tools/Journal.h"
#include "tools/JsonWriter.h"
#include "tools/ListingWriter.h"
#include "tools/Paths.h"
#include "tools/PluginLibrary.h"
#include "tools/Progress.h"
#include "tools/ReducingSink.h"
#include "tools/SummaryWriter.h"
#include "tools/TextOutput.h"
#include "tools/TracingTarget.h"
#include "topcon/Version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr const char* kVersion = "topcon-view " TOPCON_VERSION_TEXT;

constexpr const char* kUsageText =
    "usage: topcon-view [options] [--] FILE...\n"
    "\n"
    "Shows what the Topcon import plug-in makes of data files, loading the plug-in\n"
    "library as the leveling application does, and reduces each run: point heights by\n"
    "the height of collimation, station checks, misclosures. Several files are imported\n"
    "in turn; FILE - reads standard input.\n"
    "\n"
    "Output, one of:\n"
    "  (default)          a listing per run: name, start record, a table of points\n"
    "                     with their reduced heights, warnings, the run's checks;\n"
    "                     counts at the end\n"
    "  --summary          per run its counts, warnings and checks; totals\n"
    "  --json             one JSON document per file\n"
    "  --jsonl            JSON lines: an object per point, per run, per file\n"
    "  --csv              one row per point (RFC 4180, UTF-8), for spreadsheets\n"
    "  --trace            every call the import makes on its target, one per line\n"
    "\n"
    "Options:\n"
    "  --encoding NAME    code page of the texts in the file: latin1 (the default),\n"
    "                     windows-1251 (cp1251) or cp866 (ibm866), in any case. The\n"
    "                     listing, summary and trace show bytes from 0x80 up as \\xHH\n"
    "                     unless an encoding is given; JSON and CSV read them as\n"
    "                     Latin-1 then\n"
    "  --tolerance MM     allowed misclosure in millimetres per square root of the\n"
    "                     run's length in kilometres; a run outside it gives status 7\n"
    "  --library PATH     the plug-in library (default: the one beside this program)\n"
    "  --no-progress      no progress bar on standard error (drawn only when the\n"
    "                     output goes to a file or a pipe, and standard error is\n"
    "                     a terminal)\n"
    "  --help, --version\n"
    "An option's value follows it (--encoding cp866) or an equals sign\n"
    "(--encoding=cp866); -- ends the options.\n"
    "\n"
    "Exit status: 0 imported; 1 a file cannot be opened, or the plug-in imported\n"
    "nothing from it; 2 wrong usage; 3 the plug-in library cannot be loaded;\n"
    "4 an import began but did not end; 5 the output cannot be written;\n"
    "6 this program ran out of memory; 7 a misclosure is outside the tolerance;\n"
    "130 interrupted with Ctrl-C.\n";

enum ExitCode {
  kImported = 0,
  kCannotOpen = 1,  // also: the plug-in imported nothing from it
  kWrongUsage = 2,
  kNoPlugin = 3,
  kIncomplete = 4,
  kCannotWrite = 5,
  kOutOfMemory = 6,
  kOutsideTolerance = 7,
  kInterrupted = 130
};
enum class Output { kListing, kSummary, kJson, kJsonLines, kCsv, kTrace };

volatile std::sig_atomic_t interrupted = 0;
extern "C" void OnInterrupt(int) { interrupted = 1; }

// The command line as UTF-8, whatever the platform passes.
#if defined(_WIN32)
std::vector<std::string> Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), bytes, nullptr, nullptr);
    arguments.push_back(std::move(utf8));
  }
  return arguments;
}
#else
std::vector<std::string> Arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }
#endif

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

// Wrong usage: one line on what is wrong, and where to read more.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "topcon-view: %s (try --help)\n", TopconView::ShownName(problem).c_str());
  return kWrongUsage;
}

struct Options {
  std::optional<Output> output;
  std::optional<TopconView::Encoding> encoding;
  std::optional<double> tolerance;
  std::string library;  // empty: the one beside the program
  std::vector<std::string> files;
  bool progress = true;
};

// The options that choose the output form.
constexpr std::pair<const char*, Output> kForms[] = {{"--summary", Output::kSummary},
                                                     {"--json", Output::kJson},
                                                     {"--jsonl", Output::kJsonLines},
                                                     {"--csv", Output::kCsv},
                                                     {"--trace", Output::kTrace}};

// A tolerance in millimetres: a number not below zero, and nothing else.
std::optional<double> ParseTolerance(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads the command line into `options`. Answers an exit status when the program ends
// here (help, version, wrong usage), nothing when it goes on.
std::optional<int> ParseOptions(const std::vector<std::string>& arguments, Options& options) {
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" or "--name value"
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    std::optional<std::string> attached;
    if (equals != std::string::npos) attached = argument.substr(equals + 1);
    const auto value = [&]() -> std::optional<std::string> {
      if (attached) return attached;
      if (i + 1 < arguments.size()) return arguments[++i];
      return std::nullopt;
    };
    const bool takesValue = name == "--encoding" || name == "--library" || name == "--tolerance";
    if (attached && !takesValue) return Usage("option " + name + " takes no value");

    if (name == "--help" || name == "-h") {
      std::fputs(kUsageText, stdout);
      return kImported;
    } else if (name == "--version") {
      std::printf("%s\n", kVersion);
      return kImported;
    } else if (name == "--no-progress") {
      options.progress = false;
    } else if (takesValue) {
      const std::optional<std::string> given = value();
      if (!given) return Usage("option " + name + " needs a value");
      if (name == "--encoding") {
        options.encoding = TopconView::ParseEncoding(*given);
        if (!options.encoding) return Usage("unknown encoding " + *given);
      } else if (name == "--tolerance") {
        options.tolerance = ParseTolerance(*given);
        if (!options.tolerance) return Usage("--tolerance needs millimetres, not " + *given);
      } else {
        options.library = *given;
      }
    } else {
      const auto form =
          std::find_if(std::begin(kForms), std::end(kForms), [&](const auto& entry) { return name == entry.first; });
      if (form == std::end(kForms)) return Usage("unknown option " + argument);
      if (options.output && *options.output != form->second) {
        const auto other = std::find_if(std::begin(kForms), std::end(kForms),
                                        [&](const auto& entry) { return *options.output == entry.second; });
        return Usage(std::string(other->first) + " and " + name + " cannot be used together");
      }
      options.output = form->second;
    }
  }
  if (options.files.empty()) return Usage("no file given");
  return std::nullopt;
}

// The trace's share of the output: the heading of each file when there are several. The
// trace itself goes straight to standard output.
class TraceHeadings final : public TopconView::OutputSink {
 public:
  explicit TraceHeadings(TopconView::TextOutput& out) : out_(out) {}
  void OnFileBegin(const TopconView::ImportInfo& info, std::size_t, std::size_t count) override {
    if (count > 1) out_ << "==> " << TopconView::ShownName(info.file) << " <==\n";
  }
  void OnRun(const TopconView::RunHeader&) override {}
  void OnPoint(const TopconView::Point&) override {}
  void OnRunEnd(const TopconView::RunEnd&) override {}
  void OnFileEnd(const TopconView::FileTotals&) override {}
  bool Failed() const override { return out_.Failed() || std::ferror(stdout) != 0; }

 private:
  TopconView::TextOutput& out_;
};

std::unique_ptr<TopconView::OutputSink> MakeWriter(const Options& options, TopconView::TextOutput& out) {
  using namespace TopconView;
  switch (options.output.value_or(Output::kListing)) {
    case Output::kListing:
      return std::make_unique<ListingWriter>(out, stderr, options.encoding);
    case Output::kSummary:
      return std::make_unique<SummaryWriter>(out, options.encoding);
    case Output::kJson:
      return std::make_unique<JsonWriter>(out, options.encoding);
    case Output::kJsonLines:
      return std::make_unique<JsonLinesWriter>(out, options.encoding);
    case Output::kCsv:
      return std::make_unique<CsvWriter>(out, options.encoding);
    case Output::kTrace:
      break;
  }
  return std::make_unique<TraceHeadings>(out);
}

// What one file's import came to.
struct FileResult {
  int status = kImported;
  bool outsideTolerance = false;
};

// Imports one file with `plugin` and writes it to `writer` as it goes.
FileResult ImportOne(Plugin::IQuorBasedMIP& plugin, TopconView::ImportInfo info, std::size_t index,
                     const Options& options, TopconView::OutputSink& writer, TopconView::TextOutput& out) {
  const std::string& file = options.files[index];
  const std::string shown = TopconView::ShownName(file);
  const TopconView::Input input(file);
  if (!input.Error().empty()) {
    out.Flush();
    std::fflush(stdout);
    std::fprintf(stderr, "topcon-view: cannot open %s: %s\n", shown.c_str(), input.Error().c_str());
    return {kCannotOpen};
  }
  info.file = file;
  writer.OnFileBegin(info, index, options.files.size());

  // Target chain: boundary -> trace (when asked, straight to standard output) -> progress
  // bar (on a terminal) -> journal -> reduction -> output form.
  TopconView::ReducingSink reducing(writer, options.tolerance);
  TopconView::JournalTarget journal(reducing, &interrupted);
  TopconView::ProgressTarget bar(journal, stderr);
  // The bar only where the output does not stream to the same screen.
  const bool showBar = options.progress && TopconView::IsTerminal(stderr) && !TopconView::IsTerminal(stdout);
  Plugin::IImportTarget* target = showBar ? static_cast<Plugin::IImportTarget*>(&bar) : &journal;
  TopconView::TracingTarget tracing(*target, stdout, options.encoding);
  if (options.output == Output::kTrace) {
    out.Flush();  // the heading before the trace
    target = &tracing;
  }
  TopconView::BoundaryTarget boundary(*target);

  const std::u16string path = TopconView::Utf8ToUtf16(input.Path());
  const auto previous = std::signal(SIGINT, OnInterrupt);
  plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &boundary);
  std::signal(SIGINT, previous);

  bool outOfMemory = boundary.Failed();
  try {
    tracing.Flush();
    journal.Finish();
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  }
  out.Flush();
  std::fflush(stdout);
  const TopconView::FileTotals& result = journal.Totals();
  if (outOfMemory) {
    std::fprintf(stderr, "topcon-view: %s: out of memory after line %lld\n", shown.c_str(),
                 static_cast<long long>(result.lines));
    return {kOutOfMemory};
  }
  if (result.interrupted) {
    std::fprintf(stderr, "topcon-view: interrupted after line %lld\n", static_cast<long long>(result.lines));
    return {kInterrupted};
  }
  if (!result.opened) {
    std::fprintf(stderr, "topcon-view: %s: nothing imported (the plug-in could not open or load it)\n", shown.c_str());
    return {kCannotOpen};
  }
  if (!result.finished) {
    std::fprintf(stderr, "topcon-view: %s: import incomplete after line %lld\n", shown.c_str(),
                 static_cast<long long>(result.lines));
    return {kIncomplete};
  }
  return {kImported, reducing.ToleranceExceeded()};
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

  TopconView::TextOutput out(stdout);
  const std::unique_ptr<TopconView::OutputSink> writer = MakeWriter(options, out);
  int status = kImported;
  bool outsideTolerance = false;
  for (std::size_t i = 0; i < options.files.size(); ++i) {
    const FileResult result = ImportOne(*plugin, info, i, options, *writer, out);
    outsideTolerance = outsideTolerance || result.outsideTolerance;
    if (result.status == kInterrupted || result.status == kOutOfMemory) {
      status = result.status;
      break;
    }
    if (status == kImported) status = result.status;
  }
  writer->OnEnd();
  out.Flush();
  plugin->Release();
  return status == kImported && outsideTolerance ? kOutsideTolerance : status;
}

}  // namespace

#if defined(_WIN32)
// The arguments in UTF-16 from the C run time (linked with -municode), which spares the
// program SHELL32 and the start-up of all that Wine brings up with it.
int wmain(int argc, wchar_t** argv) {
#else
int main(int argc, char** argv) {
#endif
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
