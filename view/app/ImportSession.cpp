#include "view/app/ImportSession.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "view/app/ControlFile.h"
#include "view/app/FileClash.h"
#include "view/app/Interrupts.h"
#include "view/app/PluginObject.h"
#include "view/app/Session.h"
#include "view/output/FanOutSink.h"
#include "view/output/Forms.h"
#include "view/system/Input.h"
#include "view/system/PluginLibrary.h"
#include "view/text/Escape.h"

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
  if (!opened) Say("cannot write the report " + ShownName(options_.report) + ": " + opened.Reason());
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
  where_ = "while reading the control list";
  if (!ReadControl()) return Interrupted(ExitStatus::kBadControlList, "while reading the control list");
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

  const std::unique_ptr<OutputSink> form =
      MakeWriter(options_.form, out_,
                 {options_.encoding, errors_, options_.csvGuard, options_.decimals, &survey_.known, options_.adjust});
  // With --report, the reduced journal goes to the form and to the report alike.
  std::unique_ptr<FanOutSink> both;
  if (!options_.report.empty()) {
    if (!OpenReport()) {
      report_.reset();
      return interrupted_ != 0 ? ExitStatus::kInterrupted : ExitStatus::kCannotWrite;
    }
    both = std::make_unique<FanOutSink>(*form, report_->Writer());
  }
  OutputSink* const writer = both ? static_cast<OutputSink*>(both.get()) : form.get();
  // The sections are kept for the loop closures of the network (with a tolerance) and the
  // adjustment.
  if (options_.adjust || options_.checks.tolerance) {
    sections_ = std::make_unique<SectionCollector>(*writer);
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
  const bool read =
      status == ExitStatus::kImported || status == ExitStatus::kCannotOpen || status == ExitStatus::kIncomplete;
  if (twoPeg_ && read) {
    const TwoPegTest test = twoPeg_->Result();
    if (!test.arcsec) Say("note: no collimation from the two-peg test " + ShownName(test.file) + ": " + test.problem);
    writer->OnTwoPeg(test);
  }
  if (sections_ && read) where_ = (options_.adjust ? "during the adjustment, " : "during the loop closures, ") + where_;
  const Network network = sections_ && read ? MakeNetwork() : Network();
  if (sections_ && read) facts.loopsFailed = CheckLoops(*writer, network);
  if (options_.adjust && read) {
    const AdjustOutcome outcome = AdjustNetwork(*writer, network);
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
