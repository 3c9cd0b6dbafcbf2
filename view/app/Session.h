// The session of one invocation: the plug-in's object, the survey every file adds to, the
// output form and the report, and how far the program came. Its parts are kept apart by
// what they do: the run over every file and the end's status (RunImports.cpp), the
// import of one file (SessionImport.cpp), the adjustment of the network
// (SessionAdjustment.cpp).
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/IQuorBasedMIP.h"
#include "view/app/ExitStatus.h"
#include "view/app/Options.h"
#include "view/app/ReportFile.h"
#include "view/leveling/Survey.h"
#include "view/leveling/TwoPegSink.h"
#include "view/output/ClosingLine.h"
#include "view/output/FanOutSink.h"
#include "view/output/OutputSink.h"
#include "view/output/PointListWriter.h"
#include "view/sections/SectionCollector.h"
#include "view/settlement/Epoch.h"
#include "view/system/Input.h"
#include "view/text/TextOutput.h"
#include "view/text/TextSink.h"

namespace TopconView {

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
  // With `closing`, Run() also keeps the first failed and unchecked runs and makes the
  // line that sums the check up (RunImports).
  void AskClosingLine() { closingAsked_ = true; }
  const std::string& ClosingLine() const { return closing_; }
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
  // Opens every file and reads the heights their run start records key into the known
  // heights, before any run is reduced; answers kImported, or what ended it (Ctrl-C, the
  // host's memory), said on standard error. A file that cannot be opened or imported is
  // said at its turn, by ImportOne.
  ExitStatus KeyHeights(Plugin::IQuorBasedMIP& plugin);
  // Reads the earlier epochs (--compare); false when one cannot be read or has a bad line,
  // said on standard error.
  bool ReadEpochs();
  // Imports file `index`; answers what came of it.
  ExitStatus ImportOne(Plugin::IQuorBasedMIP& plugin, OutputSink& writer, std::size_t index);
  // With --adjust: adjusts the sections of every file and tells the writer; answers whether
  // a check of the adjustment failed, and whether it adjusted nothing (no section reaches a
  // point of known height), whether a free adjustment compared no control height (it
  // has fewer than two in any part of the network), or whether it was refused as too large;
  // with earlier epochs, compares its heights with theirs and tells the writer, and answers
  // whether the alarm sounded.
  // Ctrl-C ends it, and nothing is told then.
  struct AdjustOutcome {
    bool failed = false, nothing = false, comparedNothing = false, refused = false, alarmed = false;
  };
  AdjustOutcome AdjustNetwork(OutputSink& writer, Network&& network);
  // The network of every file's sections: the control list's heights held, or without one
  // the first height given.
  Network MakeNetwork();
  // With a tolerance or --adjust: the loop closures of the network, told to the writer;
  // a run that only they check takes their verdict into the tally. Answers whether a
  // closure is outside the tolerance.
  bool CheckLoops(OutputSink& writer, const Network& network);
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
  Options options_;  // a copy: a control list dropped with the files is taken out of them
  std::FILE* stream_;
  TextSink& errorSink_;
  std::FILE* errors_;  // for the progress bar and the notes of an output form: ASCII
  volatile std::sig_atomic_t& interrupted_;
  TextOutput out_;
  ImportInfo info_;
  Survey survey_;
  std::vector<Epoch> epochs_;  // with --compare: the earlier epochs
  // With --compare, beside the form: the points inside the network's sections (side marks,
  // studs read as intermediate sights), as the point list finds their heights and s.d.,
  // for the comparison. It writes nothing.
  std::string unwritten_;
  StringSink unwrittenSink_{unwritten_};
  TextOutput unwrittenOut_{unwrittenSink_};
  std::unique_ptr<PointListWriter> sideMarks_;
  std::unique_ptr<FanOutSink> withSideMarks_;
  // Every file named, opened by KeyHeights (a pipe copied), each let go of once imported.
  std::vector<std::optional<Result<Input>>> inputs_;
  // With --adjust, between the reduction and the writer: keeps the sections of every file.
  std::unique_ptr<SectionCollector> sections_;
  // With --two-peg, in front of the sections or the writer: keeps the test's stations.
  std::unique_ptr<TwoPegSink> twoPeg_;
  // With --report: the page, written to its file only when it is complete.
  std::unique_ptr<ReportFile> report_;
  std::string where_ = "before the first file";  // how far the program came
  bool closingAsked_ = false;
  std::unique_ptr<ClosingLineSink> watch_;  // with AskClosingLine(): in front of the writer
  std::string closing_;
  // The last file that can be opened, as far as can be told before reading it: the runs
  // still waiting are judged at its end, whatever files that cannot be opened follow it.
  std::size_t lastFile_ = 0;
};

}  // namespace TopconView
