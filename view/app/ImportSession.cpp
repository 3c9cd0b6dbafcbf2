#include "view/app/ImportSession.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/interface/IQuorBasedMIP.h"
#include "view/adjustment/Adjustment.h"
#include "view/app/AdjustmentProgress.h"
#include "view/app/ControlFile.h"
#include "view/app/FileClash.h"
#include "view/app/Interrupts.h"
#include "view/app/ReportFile.h"
#include "view/leveling/ReducedJournal.h"
#include "view/leveling/Survey.h"
#include "view/network/SectionCollector.h"
#include "view/output/FanOutSink.h"
#include "view/output/Forms.h"
#include "view/system/Input.h"
#include "view/system/PluginLibrary.h"
#include "view/system/Terminal.h"
#include "view/targets/BoundaryTarget.h"
#include "view/targets/ProgressTarget.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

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
  // How far the program came, for a message: "after line 120 of day1.txt".
  const std::string& Where() const { return where_; }
  // Says what went wrong, on a line of its own.
  void Say(const std::string& message) {
    out_.Flush();
    errorSink_.Write("topcon-view: " + message + "\n");
    errorSink_.Flush();
  }

 private:
  // Reads the control list into the known heights; false when it cannot be read or has a
  // bad line, said on standard error.
  bool ReadControl();
  // Imports file `index`; answers what came of it.
  ExitStatus ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index);
  // With --adjust: adjusts the sections of every file and tells the writer; answers whether
  // a check of the adjustment failed, and whether it adjusted nothing (no section reaches a
  // point of known height), whether a free adjustment compared no control height (it
  // has fewer than two in any part of the network), or whether it was refused as too large.
  // Ctrl-C ends it, and nothing is told then.
  struct AdjustOutcome {
    bool failed = false, nothing = false, comparedNothing = false, refused = false;
  };
  AdjustOutcome AdjustNetwork(OutputSink& writer);
  // With --report: opens the report's file and spool and makes its writer; false when
  // either cannot be made, said on standard error (or Ctrl-C ended the wait for a FIFO's
  // reader).
  bool OpenReport();
  // The report could not be written.
  bool ReportFailed() const { return report_ && report_->Failed(); }
  // The status of the end of the program, when Ctrl-C came after `status`.
  ExitStatus Interrupted(ExitStatus status, const std::string& during) {
    if (interrupted_ == 0 || status == ExitStatus::kInterrupted) return status;
    Say("interrupted " + during);
    return ExitStatus::kInterrupted;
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
  // With --report: the page, written to its file only when it is complete.
  std::unique_ptr<ReportFile> report_;
  std::string where_ = "before the first file";  // how far the program came
};

bool Session::OpenReport() {
  report_ = std::make_unique<ReportFile>();
  std::optional<std::string> problem;
  {
    const InterruptScope scope(interrupted_, true);
    problem = report_->Open(options_, CheckDate(), &interrupted_);
  }
  if (interrupted_ != 0) {
    Say("interrupted while opening the report " + ShownName(options_.report));
    return false;
  }
  if (problem) Say("cannot write the report " + ShownName(options_.report) + ": " + *problem);
  return !problem;
}

bool Session::ReadControl() {
  if (options_.control.empty()) return true;
  if (options_.checks.ignoreCase) survey_.known.IgnoreCase();
  std::optional<std::string> problem;
  {
    const InterruptScope scope(interrupted_, true);
    problem =
        ReadControlFile(options_.control, options_.encoding.value_or(Encoding::kLatin1), survey_.known, &interrupted_);
  }
  if (problem && interrupted_ == 0) Say(*problem);
  return !problem;
}

ExitStatus Session::Run() {
  Input::ReserveStandardStreams();
  survey_.settings = options_.checks;
  const std::string path = options_.library.empty() ? PluginLibrary::DefaultPath() : options_.library;
  if (const std::optional<std::string> clash = ReportClash(options_, path)) {
    Say(*clash);
    return ExitStatus::kWrongUsage;
  }
  // Ctrl-C from here on ends every phase in order, with its status.
  const InterruptScope scope(interrupted_, false);
  where_ = "while reading the control list";
  if (!ReadControl()) return Interrupted(ExitStatus::kBadControlList, "while reading the control list");
  Result<PluginLibrary> library = PluginLibrary::Load(path);
  if (!library) {
    Say(ShownName(library.Reason()));
    return ExitStatus::kNoPlugin;
  }
  where_ = "before the first file";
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
      MakeWriter(options_.form, out_,
                 {options_.encoding, errors_, options_.csvGuard, options_.decimals, &survey_.known, options_.adjust});
  // With --report, the reduced journal goes to the form and to the report alike.
  std::unique_ptr<FanOutSink> both;
  if (!options_.report.empty()) {
    if (!OpenReport()) {
      report_.reset();
      plugin->Release();
      return interrupted_ != 0 ? ExitStatus::kInterrupted : ExitStatus::kCannotWrite;
    }
    both = std::make_unique<FanOutSink>(*form, report_->Writer());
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
  CheckFacts facts;
  if (options_.adjust &&
      (status == ExitStatus::kImported || status == ExitStatus::kCannotOpen || status == ExitStatus::kIncomplete)) {
    where_ = "during the adjustment, " + where_;
    const AdjustOutcome outcome = AdjustNetwork(*writer);
    facts.adjustmentFailed = outcome.failed;
    facts.adjustedNothing = outcome.nothing;
    facts.comparedNothing = outcome.comparedNothing;
    if (outcome.refused) status = ExitStatus::kOutOfMemory;
    status = Interrupted(status, "during the adjustment");
  }
  if (status != ExitStatus::kCannotWrite) {
    writer->OnEnd();
    out_.Flush();
  }
  plugin->Release();
  status = Interrupted(status, "while writing the output");
  // The report takes its file's place only when it and the output are complete.
  const bool complete = status != ExitStatus::kCannotWrite && status != ExitStatus::kInterrupted &&
                        status != ExitStatus::kOutOfMemory && !out_.Failed();
  std::string reportProblem;
  if (report_ && complete && !report_->Commit()) reportProblem = report_->Problem();
  if (report_ && ReportFailed()) reportProblem = report_->Problem();
  report_.reset();
  if (status != ExitStatus::kCannotWrite && (out_.Failed() || !reportProblem.empty())) {
    status = ExitStatus::kCannotWrite;
  }
  if (status == ExitStatus::kCannotWrite) {
    // A reader that went away (a pipe into "head") ends the program quietly, as other
    // command-line tools do, with the same status.
    if (out_.Failed() && out_.Error() != EPIPE) Say(std::string("cannot write output: ") + std::strerror(out_.Error()));
    if (!reportProblem.empty()) Say("cannot write the report " + ShownName(options_.report) + ": " + reportProblem);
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
  // Every file imported: the overall verdict decides, as the report shows it; what could
  // not be checked is said.
  facts.tally = survey_.tally;
  const bool asked = survey_.settings.Asked();
  const Overall overall = OverallOf(facts);
  if (overall == Overall::kNothingChecked && asked) {
    Say("nothing checked: no run of the files could be checked");
  } else if (overall == Overall::kNotChecked && !(asked && facts.tally.notChecked > 0)) {
    if (facts.adjustedNothing) Say("nothing adjusted: no section reaches a point of known height");
    // A free adjustment that compared no control height checked none.
    if (facts.comparedNothing && !facts.adjustedNothing) {
      Say(options_.control.empty()
              ? "nothing compared: --free compares the control list's heights with the network, and no list is given"
              : "nothing compared: --free needs two control heights in one part of the network to compare them");
    }
  }
  return StatusOf(facts, asked);
}

Session::AdjustOutcome Session::AdjustNetwork(OutputSink& writer) {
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
    Adjustment adjusted = Adjust(sections_->MakeNetwork(std::move(fixed)), settings);
    settings.progress = nullptr;
    return adjusted;
  }();
  if (adjustment.interrupted || interrupted_ != 0) return {};  // not finished: nothing to tell
  AdjustOutcome outcome;
  if (adjustment.refusedBytes) {
    Say("the network is too large to adjust: its factor would take " + std::to_string(*adjustment.refusedBytes >> 20) +
        " MiB, beyond the bound of " + std::to_string(settings.memoryBound >> 20) + " MiB");
    outcome.refused = true;
    return outcome;
  }
  writer.OnAdjustment(adjustment);
  outcome.failed = adjustment.Failed();
  outcome.nothing = adjustment.AdjustedNothing();
  outcome.comparedNothing = adjustment.ComparedNothing();
  return outcome;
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
  where_ = "after line " + std::to_string(result.lines) + " of " + shown;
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
  Session session(options, out, errors, interrupted);
  try {
    return session.Run();
  } catch (const std::bad_alloc&) {
    // Outside an import (whose target ends it through the plug-in): said with how far the
    // program came; the report's file is left as it was.
    session.Say("out of memory " + session.Where());
    return ExitStatus::kOutOfMemory;
  }
}

}  // namespace TopconView
