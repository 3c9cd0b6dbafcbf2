/*
 * Writes a plain-text account of each file as the sink callbacks arrive. The heading goes straight
 * to the output, while the block for a run and the closing totals are each built whole in line_
 * and then handed over in one piece. Both blocks begin by assigning line_, which drops the text of
 * the block before.
 */
#include "tools/SummaryWriter.h"

#include "tools/ChecksText.h"

namespace TopconView {
namespace {}  // namespace

void SummaryWriter::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t) {
  if (index > 0) out_ << '\n';
  out_ << "File " << ShownName(info.file) << '\n';
}

void SummaryWriter::OnRunEnd(const RunEnd& run) {
  const RunHeader& header = run.header;
  line_ = "Run " + std::to_string(header.number) + " \"" + ForDisplay(header.name, encoding_) + "\": ";
  if (header.line == 0) {
    line_ += "sights before the first run start record";
  } else {
    line_ += "line " + std::to_string(header.line) + ", mode " + std::to_string(header.mode);
  }
  line_ += ", " + Plural(run.sights, "sight", "sights") + " (" + std::to_string(run.committed) + " committed), " +
           Plural(run.warnings, "warning", "warnings") + '\n';
  // The counts already end in a newline, so the checks start on a line of their own.
  AppendChecks(line_, run.checks, encoding_);
  out_ << line_;
}

void SummaryWriter::OnFileEnd(const FileTotals& totals) {
  line_ = "Totals: " + Plural(totals.lines, "line", "lines") + ", " + Plural(totals.runs, "run", "runs") + ", " +
          Plural(totals.sights, "sight", "sights") + " (" + std::to_string(totals.committed) + " committed), " +
          Plural(totals.warnings, "warning", "warnings") + ", " +
          Plural(totals.signals, "signal line", "signal lines") + '\n';
  for (const Closure& closure : totals.closures) {
    line_ += "Run " + std::to_string(closure.run) + " \"" + ForDisplay(closure.runName, encoding_) + "\" ";
    AppendClosure(line_, closure, encoding_);
    line_ += '\n';
  }
  if (totals.interrupted) line_ += "The import was interrupted after line " + std::to_string(totals.lines) + ".\n";
  out_ << line_;
}

}  // namespace TopconView
