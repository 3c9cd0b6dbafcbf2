/*
 * Turns leveling events into JSON, one object to a line. OnFileBegin and OnRun keep the members
 * that later lines share as finished text in file_ and prefix_; the point, station and run lines
 * copy prefix_, the closure and file lines copy file_. So OnFileBegin has to come before OnRun,
 * and OnRun before the run's points, stations and end. Some lines are built directly in the
 * output's buffer and passed on with Written(); the others are gathered first in line_, which is
 * reused.
 */
#include "view/output/JsonLinesWriter.h"

#include "view/output/JsonFormat.h"
#include "view/output/JsonStation.h"
#include "view/output/JsonText.h"
#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/SettlementText.h"
#include "view/output/TwoPegText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

// The stream's first line tells what wrote it.
void JsonLinesWriter::WriteFormat() {
  // OnFileBegin comes here again for a second file, and headed_ keeps the line from being repeated
  // in the middle of the stream.
  if (headed_) return;
  line_ = "{\"type\": \"format\", ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += "}\n";
  out_ << line_;
  headed_ = true;
}

void JsonLinesWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  WriteFormat();
  file_.clear();
  Members members(file_);
  members.Plain("file", NameAsData(info.file));
  if (!info.settings.empty()) members.Plain("settings", NameAsData(info.settings));
}

void JsonLinesWriter::OnRun(const RunHeader& run) {
  // Just the address is kept, so the header has to stay in place for as long as OnPoint and
  // OnStation are called for this run.
  run_ = &run;
  prefix_ = file_.view();
  // A new Members puts no comma before its first key, so the one after the file's members is
  // written by hand.
  prefix_ += ", ";
  Members members(prefix_);
  members.Integer("run", run.number);
  named_ = run.name.size() <= kShortText;  // a long name is not held again: each line makes it anew
  if (named_) {
    members.Text("runName", run.name, encoding_);
  } else {
    // The key is left without its value here; WritePrefix adds the name right behind it in each
    // line.
    members.Key("runName");
  }
}

void JsonLinesWriter::WritePrefix(std::string_view type, const RunHeader& run) {
  OutputBuffer& line = out_.Buffer();
  line += "{\"type\": \"";
  line += type;
  line += "\", ";
  line += prefix_;
  if (!named_) AppendJsonText(line, run.name, encoding_, &out_);
  line += ", ";
}

void JsonLinesWriter::OnPoint(const ReducedPoint& point) {
  WritePrefix("point", *run_);
  OutputBuffer& line = out_.Buffer();
  Members members(line, &out_);
  AppendJsonPoint(members, point, *run_, encoding_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnStation(const Station& station) {
  WritePrefix("station", *run_);
  OutputBuffer& line = out_.Buffer();
  Members members(line, &out_);
  AppendJsonStation(members, station, encoding_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnRunEnd(const ReducedRun& run) {
  WritePrefix("run", run.header);  // the header the run began with has moved here
  OutputBuffer& line = out_.Buffer();
  Members members(line, &out_);
  members.Integer("line", run.header.line)
      .Text("title", run.header.Title(), encoding_)
      .Integer("mode", run.header.mode)
      .Integer("option", run.header.option)
      .Text("startPoint", run.header.startPoint, encoding_);
  // This ends with the key "checks" still open, so the checks object has to follow at once.
  AppendRunCounts(members, run);
  AppendJsonChecks(line, run.checks, encoding_, &out_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnFileEnd(const ReducedFile& totals) {
  for (const Closure& closure : totals.closures) {  // each line as it is made, not all of them at once
    OutputBuffer& line = out_.Buffer();
    line += "{\"type\": \"closure\", ";
    line += file_;
    line += ", \"closure\": ";
    AppendJsonClosure(line, closure, encoding_, &out_);
    line += "}\n";
    out_.Written();
  }
  line_ = "{\"type\": \"file\", ";
  line_ += file_;
  line_ += ", ";
  Members members(line_);
  members.Plain("encoding", EncodingName(encoding_));
  AppendFileTotals(members, totals);
  AppendFileVerdicts(members, totals);
  line_ += "}\n";
  out_ << line_;
}

void JsonLinesWriter::OnTwoPeg(const TwoPegTest& test) {
  line_ = "{\"type\": \"twoPeg\", \"test\": ";
  AppendJsonTwoPeg(line_, test, encoding_);
  line_ += "}\n";
  out_ << line_;
}

void JsonLinesWriter::OnLoops(const LoopCheck& check) {
  AppendJsonLinesLoops(out_.Buffer(), check, encoding_, &out_);
  out_.Written();
}

void JsonLinesWriter::OnAdjustment(const Adjustment& adjustment) {
  WriteFormat();
  AppendJsonLinesAdjustment(out_.Buffer(), adjustment, encoding_, &out_);
  out_.Written();
}

void JsonLinesWriter::OnSettlement(const Settlement& settlement) {
  // The settlement is appended, not assigned as in the other methods, so an earlier line would
  // otherwise be written again.
  line_.clear();
  AppendJsonLinesSettlement(line_, settlement, encoding_);
  out_ << line_;
}

}  // namespace TopconView
