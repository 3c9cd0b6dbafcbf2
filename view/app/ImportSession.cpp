#include "view/app/ImportSession.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/interface/IQuorBasedMIP.h"
#include "view/adjustment/Adjustment.h"
#include "view/app/AdjustmentProgress.h"
#include "view/leveling/ControlList.h"
#include "view/leveling/ReducedJournal.h"
#include "view/leveling/Survey.h"
#include "view/network/SectionCollector.h"
#include "view/output/FanOutSink.h"
#include "view/output/Forms.h"
#include "view/report/HtmlReportWriter.h"
#include "view/report/ReportSpool.h"
#include "view/system/Input.h"
#include "view/system/OutputFile.h"
#include "view/system/PluginLibrary.h"
#include "view/system/Terminal.h"
#include "view/targets/BoundaryTarget.h"
#include "view/targets/ProgressTarget.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

volatile std::sig_atomic_t* stopFlag = nullptr;
extern "C" void OnInterrupt(int) {
  if (stopFlag != nullptr) *stopFlag = 1;
}

// Ctrl-C sets the stop flag while this object lives. With `interrupting`, it also ends a
// wait in a system call (for a FIFO's writer, or on a pipe), which then fails with EINTR
// instead of going on.
class InterruptScope {
 public:
  InterruptScope(volatile std::sig_atomic_t& flag, bool interrupting) {
    stopFlag = &flag;
#if defined(_WIN32)
    (void)interrupting;
    previous_ = std::signal(SIGINT, OnInterrupt);
#else
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = interrupting ? 0 : SA_RESTART;
    sigaction(SIGINT, &action, &previous_);
#endif
  }
  ~InterruptScope() {
#if defined(_WIN32)
    std::signal(SIGINT, previous_);
#else
    sigaction(SIGINT, &previous_, nullptr);
#endif
  }
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
#if defined(_WIN32)
  void (*previous_)(int);
#else
  struct sigaction previous_;
#endif
};

// True when this program could have `bytes` more memory now.
bool Allocatable(std::size_t bytes) {
  try {
    std::vector<char> probe;
    probe.reserve(bytes);
    static char* volatile kept;  // so that the reservation is not left out
    kept = probe.data();
    return kept != nullptr || bytes == 0;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// What a byte order mark at the start of a file means for its import, which reads the
// file's bytes in a code page.
std::string MarkNote(std::string_view mark) {
  if (mark == "UTF-8") return "the plug-in reads the mark as part of line 1";
  return "the plug-in reads bytes of a code page, not UTF-16: its text ends at the first NUL byte";
}

// A text the plug-in answers, for the headings: ASCII, anything else as '?'.
std::string Text(BSTR text) {
  std::string ascii;
  for (std::uint32_t i = 0; text != nullptr && i < SysStringLen(text); ++i) {
    ascii += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
  }
  SysFreeString(text);
  return ascii;
}

std::string IdText(const GUID& id) {
  char text[40];
  std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                static_cast<unsigned long>(id.Data1), id.Data2, id.Data3, id.Data4[0], id.Data4[1], id.Data4[2],
                id.Data4[3], id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
  return text;
}

// When the check is made, for the report: now, or SOURCE_DATE_EPOCH (seconds since 1970)
// where it is set, so that a report can be made again byte for byte. In UTC, the same
// text on every platform: "2026-11-24 07:35 UTC".
std::string CheckDate() {
  std::time_t now = std::time(nullptr);
  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0' && seconds >= 0) now = static_cast<std::time_t>(seconds);
  }
  std::tm parts{};
#if defined(_WIN32)
  if (gmtime_s(&parts, &now) != 0) return "?";
#else
  if (gmtime_r(&now, &parts) == nullptr) return "?";
#endif
  char text[40];
  if (std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", &parts) == 0) return "?";
  return text;
}

class Session {
 public:
  Session(const Options& options, TextSink& out, TextSink& errors, volatile std::sig_atomic_t& interrupted)
      : options_(options),
        stream_(out.Stream()),
        errorSink_(errors),
        errors_(errors.Stream()),
        interrupted_(interrupted),
        out_(out) {}

  ExitStatus Run();

 private:
  // Reads the control list into the known heights; false when it cannot be read or has a
  // bad line, said on standard error.
  bool ReadControl();
  // Imports file `index`; answers what came of it.
  ExitStatus ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index);
  // With --adjust: adjusts the sections of every file and tells the writer; answers whether
  // a check of the adjustment failed, or that it was interrupted or refused as too large.
  ExitStatus AdjustNetwork(OutputSink& writer);
  // With --report: opens the report's file and spool and makes its writer; false when
  // either cannot be made, said on standard error.
  bool OpenReport();
  // Ends the report's file: what is buffered written, the file closed.
  void CloseReport();
  // The report could not be written; ReportProblem() says why.
  bool ReportFailed() const { return (report_ && report_->Failed()) || !reportProblem_.empty(); }
  std::string ReportProblem() const { return report_ && report_->Failed() ? report_->Problem() : reportProblem_; }
  // Says what went wrong, on a line of its own.
  void Say(const std::string& message) {
    out_.Flush();
    errorSink_.Write("topcon-view: " + message + "\n");
    errorSink_.Flush();
  }

  const Options& options_;
  std::FILE* stream_;
  TextSink& errorSink_;
  std::FILE* errors_;  // for the progress bar and the notes of an output form: ASCII
  volatile std::sig_atomic_t& interrupted_;
  TextOutput out_;
  ImportInfo info_;
  Survey survey_;
  // With --adjust, between the reduction and the writer: keeps the sections of every file.
  std::unique_ptr<SectionCollector> sections_;
  // With --report: its file, the buffer over it, its writer, and why it could not be written.
  std::FILE* reportFile_ = nullptr;
  std::unique_ptr<TextOutput> reportOut_;
  std::unique_ptr<HtmlReportWriter> report_;
  std::string reportProblem_;
};

bool Session::OpenReport() {
  const std::string shown = ShownName(options_.report);
  Result<std::FILE*> file = OpenOutputFile(options_.report);
  if (!file) {
    Say("cannot write the report " + shown + ": " + file.Reason());
    return false;
  }
  reportFile_ = *file;
  Result<ReportSpool> spool = ReportSpool::Make();
  if (!spool) {
    Say("cannot write the report " + shown + ": " + spool.Reason());
    return false;
  }
  reportOut_ = std::make_unique<TextOutput>(reportFile_);
  ReportSettings settings;
  settings.files = options_.files;
  settings.control = options_.control;
  settings.checks = options_.checks;
  settings.adjust = options_.adjust;
  settings.adjustment = options_.adjustment;
  settings.date = CheckDate();
  report_ = std::make_unique<HtmlReportWriter>(*reportOut_, std::move(*spool), options_.encoding, std::move(settings));
  return true;
}

void Session::CloseReport() {
  if (reportFile_ == nullptr) return;
  if (reportOut_) reportOut_->Flush();
  if (report_ && report_->Failed() && reportProblem_.empty()) reportProblem_ = report_->Problem();
  report_.reset();  // before the buffer it writes to, and that before its file
  reportOut_.reset();
  if (std::fclose(reportFile_) != 0 && reportProblem_.empty()) reportProblem_ = std::strerror(errno);
  reportFile_ = nullptr;
}

bool Session::ReadControl() {
  if (options_.control.empty()) return true;
  const std::string shown = ShownName(options_.control);
  std::ifstream file(options_.control, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  if (!file || file.bad()) {
    Say("cannot read the control list " + shown + ": " + std::strerror(errno));
    return false;
  }
  const std::string list = text.str();
  if (const auto problem = ReadControlList(list, options_.encoding.value_or(Encoding::kLatin1), survey_.known)) {
    Say(shown + ", " + *problem);
    return false;
  }
  return true;
}

ExitStatus Session::Run() {
  Input::ReserveStandardStreams();
  survey_.settings = options_.checks;
  if (!ReadControl()) return ExitStatus::kBadControlList;
  const std::string path = options_.library.empty() ? PluginLibrary::DefaultPath() : options_.library;
  Result<PluginLibrary> library = PluginLibrary::Load(path);
  if (!library) {
    Say(ShownName(library.Reason()));
    return ExitStatus::kNoPlugin;
  }
  Plugin::IQuorBasedMIP* plugin = library->Create();
  if (plugin == nullptr) {
    Say("the plug-in could not be created");
    return ExitStatus::kNoPlugin;
  }
  info_.pluginName = Text(plugin->GetName());
  info_.fileMask = Text(plugin->GetFileMask());
  GUID id;
  info_.pluginId = IdText(*plugin->GetId(&id));

  const std::unique_ptr<OutputSink> form =
      MakeWriter(options_.form, out_, options_.encoding, errors_, options_.csvGuard, options_.decimals);
  // With --report, the reduced journal goes to the form and to the report alike.
  std::unique_ptr<FanOutSink> both;
  if (!options_.report.empty()) {
    if (!OpenReport()) {
      CloseReport();
      plugin->Release();
      return ExitStatus::kCannotWrite;
    }
    both = std::make_unique<FanOutSink>(*form, *report_);
  }
  OutputSink* const writer = both ? static_cast<OutputSink*>(both.get()) : form.get();
  if (options_.adjust) {
    sections_ = std::make_unique<SectionCollector>(*writer);
    for (const auto& [file, run] : options_.exclude) sections_->Exclude(file, run);
    survey_.known.ForEachControl(
        [&](const std::string& point, const KnownHeight&) { sections_->AddNetworkPoint(point); });
  }
  ExitStatus status = ExitStatus::kImported;
  for (std::size_t i = 0; i < options_.files.size(); ++i) {
    if (out_.Failed() || ReportFailed()) {  // no more files once the output failed, whatever failed before
      status = ExitStatus::kCannotWrite;
      break;
    }
    const ExitStatus result = ImportOne(*plugin, *writer, i);
    if (result == ExitStatus::kInterrupted || result == ExitStatus::kOutOfMemory ||
        result == ExitStatus::kCannotWrite) {
      status = result;
      break;
    } else if (status == ExitStatus::kImported) {
      status = result;
    }
  }
  if (options_.adjust &&
      (status == ExitStatus::kImported || status == ExitStatus::kCannotOpen || status == ExitStatus::kIncomplete)) {
    const ExitStatus adjusted = AdjustNetwork(*writer);
    if (adjusted == ExitStatus::kOutsideTolerance) ++survey_.tally.failed;
    if (adjusted == ExitStatus::kInterrupted || adjusted == ExitStatus::kOutOfMemory) status = adjusted;
  }
  if (status != ExitStatus::kCannotWrite) {
    writer->OnEnd();
    out_.Flush();
  }
  plugin->Release();
  CloseReport();
  if (status != ExitStatus::kCannotWrite && (out_.Failed() || ReportFailed())) status = ExitStatus::kCannotWrite;
  if (status == ExitStatus::kCannotWrite) {
    // A reader that went away (a pipe into "head") ends the program quietly, as other
    // command-line tools do, with the same status.
    if (out_.Failed() && out_.Error() != EPIPE) Say(std::string("cannot write output: ") + std::strerror(out_.Error()));
    if (ReportFailed()) Say("cannot write the report " + ShownName(options_.report) + ": " + ReportProblem());
    return status;
  }
  // Runs that waited for a height the last file was to give, when that file could not be
  // imported: not checked.
  for (const WaitingRuns::Told& waiting : survey_.waiting.All()) {
    Say(survey_.known.FileName(waiting.run->file) + ": run " + std::to_string(waiting.run->run) +
        " is not checked: no known height at its end (" + ForDisplay(*waiting.point, options_.encoding) + ")");
    ++survey_.tally.notChecked;
  }
  if (status != ExitStatus::kImported) return status;
  if (survey_.tally.failed > 0) return ExitStatus::kOutsideTolerance;
  if (survey_.tally.notChecked > 0 && survey_.settings.Asked()) return ExitStatus::kNotChecked;
  return status;
}

ExitStatus Session::AdjustNetwork(OutputSink& writer) {
  // The control list's heights are held fixed; without one, the first height given.
  std::vector<FixedHeight> fixed;
  survey_.known.ForEachControl([&](const std::string& point, const KnownHeight& known) {
    fixed.push_back({point, known.height, "control list line " + std::to_string(known.line)});
  });
  for (const std::string& unmatched : sections_->UnmatchedExclusions()) {
    Say("note: --exclude " + ShownName(unmatched) + " matches no run");
  }
  out_.Flush();
  // Ctrl-C ends the adjustment between two columns of its factor; a long one tells its
  // progress on standard error once it has taken a second.
  AdjustmentSettings settings = options_.adjustment;
  settings.stopped = [this] { return interrupted_ != 0; };
  const Adjustment adjustment = [&] {
    AdjustmentProgress progress(errors_, options_.progress);
    settings.progress = [&progress](std::string_view phase, double done) { progress.Tell(phase, done); };
    const InterruptScope scope(interrupted_, false);
    Adjustment adjusted = Adjust(sections_->MakeNetwork(std::move(fixed)), settings);
    settings.progress = nullptr;
    return adjusted;
  }();
  if (adjustment.interrupted || interrupted_ != 0) {
    Say("interrupted during the adjustment");
    return ExitStatus::kInterrupted;
  }
  if (adjustment.refusedBytes) {
    Say("the network is too large to adjust: its factor would take " + std::to_string(*adjustment.refusedBytes >> 20) +
        " MiB, beyond the bound of " + std::to_string(settings.memoryBound >> 20) + " MiB");
    return ExitStatus::kOutOfMemory;
  }
  writer.OnAdjustment(adjustment);
  return adjustment.Failed() ? ExitStatus::kOutsideTolerance : ExitStatus::kImported;
}

ExitStatus Session::ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index) {
  const std::string& file = options_.files[index];
  const std::string shown = ShownName(file);
  Result<Input> input = [&] {
    const InterruptScope scope(interrupted_, true);
    return Input::Open(file, &interrupted_);
  }();
  if (interrupted_ != 0) {
    Say("interrupted while reading " + shown);
    return ExitStatus::kInterrupted;
  }
  if (!input) {
    Say("cannot open " + shown + ": " + input.Reason());
    return ExitStatus::kCannotOpen;
  }
  if (const std::string_view mark = input->ByteOrderMark(); !mark.empty()) {
    Say("note: " + shown + " begins with a " + std::string(mark) + " byte order mark; " + MarkNote(mark));
  }
  info_.file = file;
  writer.OnFileBegin(info_, index, options_.files.size());

  // Target chain: boundary -> what the output form observes (the trace) -> progress bar
  // (on a terminal) -> journal -> reduction -> (with --adjust) section collector -> output
  // form.
  survey_.known.BeginFile(index, shown);
  if (sections_) sections_->BeginFile(file);
  ReducedJournal journal(sections_ ? static_cast<LevelingSink&>(*sections_) : writer, survey_,
                         index + 1 == options_.files.size(), &interrupted_);
  ProgressTarget bar(journal.Target(), errors_);
  // The bar only where the output does not stream to the same screen.
  const bool showBar = options_.progress && IsTerminal(errors_) && !IsTerminal(stream_);
  Plugin::IImportTarget& observed = showBar ? static_cast<Plugin::IImportTarget&>(bar) : journal.Target();
  BoundaryTarget boundary(writer.Observe(observed));

  const std::u16string path = Utf8ToUtf16(input->Path());
  {
    const InterruptScope scope(interrupted_, false);
    plugin.ImportFile(reinterpret_cast<const OLECHAR*>(path.c_str()), &boundary);
  }
  bar.Clear();
  boundary.Guard([&] { journal.Finish(); });
  out_.Flush();

  const FileTotals& result = journal.Totals();
  if (boundary.Failed()) {
    Say(shown + ": out of memory after line " + std::to_string(result.lines));
    return ExitStatus::kOutOfMemory;
  }
  if (out_.Failed() || ReportFailed()) return ExitStatus::kCannotWrite;
  if (result.interrupted) {
    Say("interrupted after line " + std::to_string(result.lines));
    return ExitStatus::kInterrupted;
  }
  if (!result.opened) {
    Say(shown + ": nothing imported (the plug-in could not open or load it)");
    return ExitStatus::kCannotOpen;
  }
  if (!result.finished) {
    // The plug-in ends an import early only when something failed inside it, which is
    // memory for a long record when this program cannot have twice the text's size
    // either (the plug-in holds the text and a copy of the record it reads).
    if (!Allocatable(2 * static_cast<std::size_t>(std::max(result.total, 0)))) {
      Say(shown + ": out of memory after line " + std::to_string(result.lines) + " (in the plug-in)");
      return ExitStatus::kOutOfMemory;
    }
    Say(shown + ": import incomplete after line " + std::to_string(result.lines));
    return ExitStatus::kIncomplete;
  }
  return ExitStatus::kImported;
}

}  // namespace

ExitStatus RunImports(const Options& options, TextSink& out, TextSink& errors,
                      volatile std::sig_atomic_t& interrupted) {
  return Session(options, out, errors, interrupted).Run();
}

}  // namespace TopconView
