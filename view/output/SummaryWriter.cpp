/*
 * Turns the import's events into a plain-text digest: a heading as a file begins, a line and the
 * checks as a run ends, the totals as the file ends, then the blocks of the wider checks. Short
 * texts are built in line_, which the handlers share and overwrite, and then sent to out_. The
 * long blocks are built straight in out_'s own buffer. OnFileBegin must come before OnFileEnd,
 * which reuses the name kept in file_.
 */
#include "view/output/SummaryWriter.h"

#include "view/output/ChecksText.h"
#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/SettlementText.h"
#include "view/output/TwoPegText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {

void SummaryWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  if (begun_) out_ << '\n';  // between files, not before a first one that follows files that did not open
  begun_ = true;
  if (!info.settings.empty()) out_ << "Settings " << ShownName(info.settings) << '\n';
  file_ = ShownName(info.file);
  out_ << "File " << file_ << '\n';
}

void SummaryWriter::OnRunEnd(const ReducedRun& run) {
  const RunHeader& header = run.header;
  line_ = "Run " + std::to_string(header.number) + " \"" + ForDisplay(header.name, encoding_) + "\": ";
  // A header line of 0 marks sights that no start record opened, so there is no line or mode to
  // tell.
  if (header.line == 0) {
    line_ += "sights before the first run start record";
  } else {
    line_ += "line " + std::to_string(header.line) + ", mode " + std::to_string(header.mode);
  }
  line_ += ", " + Plural(run.sights, "sight", "sights") + " (" + std::to_string(run.committed) + " committed), " +
           Plural(run.warnings, "warning", "warnings") + '\n';
  out_ << line_;
  WriteChecks(out_, run.checks, encoding_);
}

void SummaryWriter::OnFileEnd(const ReducedFile& file) {
  line_ = "Totals: " + Plural(file.lines, "line", "lines") + ", ";
  AppendCounts(line_, file);
  line_ += '\n';
  AppendVerdicts(line_, file);
  out_ << line_;
  WriteFileEnd(out_, file, "Run", file_, encoding_, false);
}

void SummaryWriter::OnTwoPeg(const TwoPegTest& test) {
  // line_ may still hold the last file's totals, and AppendTwoPegBlock only appends: without the
  // clear they would be written again.
  line_.clear();
  AppendTwoPegBlock(line_, test, encoding_);
  out_ << line_;
}

void SummaryWriter::OnLoops(const LoopCheck& check) {
  AppendLoopsBlock(out_.Buffer(), check, encoding_, &out_);  // each line passed on once made
  // The text went into Buffer() and not through <<, so out_ is told of it here.
  out_.Written();
}

void SummaryWriter::OnAdjustment(const Adjustment& adjustment) {
  AppendNetworkBlock(out_.Buffer(), adjustment, encoding_, &out_);  // each line passed on once made
  out_.Written();
}

void SummaryWriter::OnSettlement(const Settlement& settlement) {
  AppendSettlementBlock(out_.Buffer(), settlement, encoding_, &out_);  // each line passed on once made
  out_.Written();
}

}  // namespace TopconView
