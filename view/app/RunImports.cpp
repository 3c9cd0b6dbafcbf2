#include "view/app/RunImports.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "view/app/ControlFile.h"
#include "view/app/EpochFile.h"
#include "view/app/FileClash.h"
#include "view/app/FileKinds.h"
#include "view/app/Interrupts.h"
#include "view/app/PluginObject.h"
#include "view/app/Session.h"
#include "view/output/FanOutSink.h"
#include "view/output/Forms.h"
#include "view/system/Input.h"
#include "view/system/PluginLibrary.h"
#include "view/text/Escape.h"
#include "view/text/TextOutput.h"

namespace TopconView {

bool Session::OpenReport() {
  report_ = std::make_unique<ReportFile>();
  Status opened;
  {
    const InterruptScope scope(interrupted_, true);
    opened = report_->Open(options_, ReportDate(), &interrupted_);
  }
  if (interrupted_ != 0) {
    Say("interrupted while opening the report " + ShownName(options_.report));
    return false;
  }
  if (!opened) Say(ShownName(options_.report) + ": cannot write the report: " + opened.Reason());
  return static_cast<bool>(opened);
}

bool Session::ReadControl() {
  if (options_.control.empty()) return true;
  if (options_.checks.ignoreCase) survey_.known.IgnoreCase();
  Status read;
  {
    const InterruptScope scope(interrupted_, true);
    read =
        ReadControlFile(options_.control, options_.encoding.value_or(Encoding::kLatin1), survey_.known, &interrupted_);
  }
  if (!read && interrupted_ == 0) Say(read.Reason());
  return static_cast<bool>(read);
}

bool Session::ReadEpochs() {
  if (options_.compare.empty()) return true;
  Result<std::vector<Epoch>> epochs = [&] {
    const InterruptScope scope(interrupted_, true);
    return ReadEpochFiles(options_, &interrupted_);
  }();
  if (!epochs) {
    if (interrupted_ == 0) Say(epochs.Reason());
    return false;
  }
  epochs_ = std::move(*epochs);
  return true;
}

ExitStatus Session::Run() {
  Input::ReserveStandardStreams();
  survey_.settings = options_.checks;
  const std::string path = options_.library.empty() ? PluginLibrary::DefaultPath() : options_.library;
  if (const Status clash = ReportClash(options_, path); !clash) {
    Say(clash.Reason());
    return ExitStatus::kWrongUsage;
  }
  // Ctrl-C from here on ends every phase in order, with its status.
  const InterruptScope scope(interrupted_, false);
  Result<PluginLibrary> library = PluginLibrary::Load(path);
  if (!library) {
    Say(ShownName(library.Reason()));
    return ExitStatus::kNoPlugin;
  }
  where_ = "before the first file";
  PluginObject plugin(library->Create());
  if (!plugin) {
    Say("the plug-in could not be created");
    return ExitStatus::kNoPlugin;
  }
  info_ = Describe(*plugin);
  // A file that is no level file by the plug-in's probe: a control list dropped with the
  // day's files is taken as one; any other is said.
  SortFiles(
      options_, *plugin, [this](const std::string& note) { Say(note); }, &interrupted_);
  where_ = "while reading the control list";
  if (!ReadControl()) return Interrupted(ExitStatus::kBadControlList, "while reading the control list");
  where_ = "while reading the earlier epochs";
  if (!ReadEpochs()) return Interrupted(ExitStatus::kBadControlList, "while reading the earlier epochs");
  where_ = "before the first file";

  const std::unique_ptr<OutputSink> form =
      MakeWriter(options_.form, out_,
                 {options_.encoding, errors_, options_.csvGuard, options_.decimals, &survey_.known, options_.adjust,
                  options_.changePoints, options_.pointBoundMm, options_.date ? options_.date->text : std::string()});
  // With --report, the reduced journal goes to the form and to the report alike.
  std::unique_ptr<FanOutSink> both;
  if (!options_.report.empty()) {
    if (!OpenReport()) {
      report_.reset();
      return interrupted_ != 0 ? ExitStatus::kInterrupted : ExitStatus::kCannotWrite;
    }
    both = std::make_unique<FanOutSink>(*form, report_->Writer());
  }
  OutputSink* writer = both ? static_cast<OutputSink*>(both.get()) : form.get();
  if (closingAsked_) {
    watch_ = std::make_unique<ClosingLineSink>(*writer, options_.encoding);
    writer = watch_.get();
  }
  // The sections are kept for the loop closures of the network (with a tolerance) and the
  // adjustment.
  if (options_.adjust || options_.checks.tolerance) {
    OutputSink* reduced = writer;
    if (options_.adjust && !options_.compare.empty()) {
      PointListSettings marks;
      marks.guard = false;
      marks.known = &survey_.known;
      marks.network = true;
      sideMarks_ = std::make_unique<PointListWriter>(unwrittenOut_, options_.encoding, marks);
      withSideMarks_ = std::make_unique<FanOutSink>(*writer, *sideMarks_);
      reduced = withSideMarks_.get();
    }
    sections_ = std::make_unique<SectionCollector>(*reduced);
    for (const auto& [file, run] : options_.exclude) sections_->Exclude(file, run);
    for (const Options::SectionExclusion& section : options_.excludeSections) {
      sections_->ExcludeSection(section.file, section.run, section.section);
    }
    survey_.known.ForEachControl(
        [&](const std::string& point, const KnownHeight&) { sections_->AddNetworkPoint(point); });
  }
  if (!options_.twoPegFile.empty()) {
    LevelingSink& next = sections_ ? static_cast<LevelingSink&>(*sections_) : *writer;
    twoPeg_ = std::make_unique<TwoPegSink>(next, options_.twoPegFile, options_.twoPegRun, options_.checks.refraction);
  }
  // Every height the files key is known before any run is judged; every file is opened
  // then, so the last one that opens is known, and the chains are judged at its end.
  ExitStatus status = KeyHeights(*plugin);
  lastFile_ = options_.files.size() - 1;
  while (lastFile_ > 0 && !(inputs_[lastFile_] && *inputs_[lastFile_])) --lastFile_;
  const bool keyed = status == ExitStatus::kImported;
  for (std::size_t i = 0; keyed && i < options_.files.size(); ++i) {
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
  const bool read =
      status == ExitStatus::kImported || status == ExitStatus::kCannotOpen || status == ExitStatus::kIncomplete;
  if (twoPeg_ && read) {
    const TwoPegTest test = twoPeg_->Result();
    if (!test.arcsec) Say("note: no collimation from the two-peg test " + ShownName(test.file) + ": " + test.problem);
    writer->OnTwoPeg(test);
  }
  if (sections_ && read) where_ = (options_.adjust ? "during the adjustment, " : "during the loop closures, ") + where_;
  Network network = sections_ && read ? MakeNetwork() : Network();
  if (sections_ && read) facts.loopsFailed = CheckLoops(*writer, network);
  if (sections_) sections_->Release();  // the network and its loops have what it kept
  if (options_.adjust && read) {
    const AdjustOutcome outcome = AdjustNetwork(*writer, std::move(network));
    facts.adjustmentFailed = outcome.failed || outcome.alarmed;
    facts.adjustedNothing = outcome.nothing;
    facts.comparedNothing = outcome.comparedNothing;
    if (outcome.refused) status = ExitStatus::kOutOfMemory;
    status = Interrupted(status, "during the adjustment");
  }
  if (status != ExitStatus::kCannotWrite) {
    try {
      writer->OnEnd();
    } catch (const OutputStopped&) {  // Ctrl-C while the end of an adjusted network's output is written
    }
    out_.Flush();
  }
  plugin.reset();  // the plug-in's part ends with the output, before the report takes its place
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
    if (!reportProblem.empty()) Say(ShownName(options_.report) + ": cannot write the report: " + reportProblem);
    return status;
  }
  // Runs that waited for a height, or for their chain, when the file taken for the last
  // one (standard input, a FIFO) could not be read after all: not checked.
  for (const WaitingRuns::Told& waiting : survey_.waiting.All()) {
    const std::string point =
        waiting.point->empty() ? std::string("a point of no name") : ForDisplay(*waiting.point, options_.encoding);
    Say(survey_.known.FileName(waiting.run->file) + ": run " + std::to_string(waiting.run->run) + " is not checked: " +
        (survey_.known.Find(*waiting.point) != nullptr
             ? "its chain through " + point + ", keyed in the field, waited for the last file, which could not be read"
             : "no known height at its end (" + point + ")"));
    ++survey_.tally.notChecked;
  }
  if (status != ExitStatus::kImported) {
    if (watch_)
      closing_ = std::string(WordsOf(Verdict::kNotChecked).text) + ": not every file was imported (exit status " +
                 std::to_string(Code(status)) + ")";
    return status;
  }
  // Every file imported: the overall verdict decides, as the report shows it; what could
  // not be checked is said.
  facts.tally = survey_.tally;
  const bool asked = survey_.settings.Asked();
  const Overall overall = OverallOf(facts);
  if (watch_) {
    if (overall == Overall::kFailed) {
      closing_ = std::string(WordsOf(Verdict::kOutside).text) + ": " +
                 (watch_->FirstFailed().empty() ? "the adjustment of the network" : watch_->FirstFailed());
    } else if (overall == Overall::kNotChecked) {
      closing_ = std::string(WordsOf(Verdict::kNotChecked).text) + ": " +
                 (watch_->FirstNotChecked().empty() ? std::string("see above") : watch_->FirstNotChecked());
    } else {
      closing_ = std::string(WordsOf(overall).word);
      if (!asked && overall == Overall::kClosed) closing_ += ": give a tolerance to have the misclosures judged";
    }
  }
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
  // The form's own findings (points whose determinations part) fail the check too.
  if (form->Findings() > 0) {
    if (watch_ && overall != Overall::kFailed) {
      closing_ = std::string(WordsOf(Verdict::kOutside).text) + ": " + std::to_string(form->Findings()) +
                 " point(s) whose determinations part by more than the bound (see the point list's findings)";
    }
    return ExitStatus::kOutsideTolerance;
  }
  return StatusOf(facts, asked);
}

ExitStatus RunImports(const Options& options, TextSink& out, TextSink& errors, volatile std::sig_atomic_t& interrupted,
                      std::string* closing) {
  Session session(options, out, errors, interrupted);
  if (closing != nullptr) session.AskClosingLine();
  try {
    const ExitStatus status = session.Run();
    if (closing != nullptr) {
      *closing = session.ClosingLine();
      if (!options.report.empty() && status != ExitStatus::kCannotWrite && status != ExitStatus::kInterrupted &&
          status != ExitStatus::kOutOfMemory) {
        *closing += "\nReport: " + ShownName(options.report);
      }
    }
    return status;
  } catch (const std::bad_alloc&) {
    // Outside an import (whose target ends it through the plug-in): said with how far the
    // program came; the report's file is left as it was.
    session.Say("out of memory " + session.Where());
    return ExitStatus::kOutOfMemory;
  }
}

}  // namespace TopconView
