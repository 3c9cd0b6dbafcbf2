#include "view/output/JsonLinesWriter.h"

#include "view/output/JsonStation.h"
#include "view/output/JsonText.h"
#include "view/output/NetworkText.h"
#include "view/text/TextBuffer.h"

namespace TopconView {

void JsonLinesWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  file_.clear();
  Members(file_).Plain("file", NameAsData(info.file));
}

void JsonLinesWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  prefix_ = file_.view();
  prefix_ += ", ";
  Members(prefix_).Integer("run", run.number).Text("runName", run.name, encoding_);
}

void JsonLinesWriter::OnPoint(const Point& point) {
  TextBuffer& line = out_.Buffer();
  line += "{\"type\": \"point\", ";
  line += prefix_;
  out_.Written();  // a long run name goes on before the point's members follow it
  line += ", ";
  Members members(line, &out_);
  AppendJsonPoint(members, point, *run_, encoding_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnStation(const Station& station) {
  TextBuffer& line = out_.Buffer();
  line += "{\"type\": \"station\", ";
  line += prefix_;
  out_.Written();
  line += ", ";
  Members members(line, &out_);
  AppendJsonStation(members, station, encoding_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnRunEnd(const ReducedRun& run) {
  TextBuffer& line = out_.Buffer();
  line += "{\"type\": \"run\", ";
  line += prefix_;
  out_.Written();
  line += ", ";
  Members members(line, &out_);
  members.Integer("line", run.header.line)
      .Text("title", run.header.Title(), encoding_)
      .Integer("mode", run.header.mode)
      .Integer("option", run.header.option)
      .Text("startPoint", run.header.startPoint, encoding_);
  AppendRunCounts(members, run);
  AppendJsonChecks(line, run.checks, encoding_, &out_);
  line += "}\n";
  out_.Written();
}

void JsonLinesWriter::OnFileEnd(const ReducedFile& totals) {
  for (const Closure& closure : totals.closures) {  // each line as it is made, not all of them at once
    TextBuffer& line = out_.Buffer();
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

void JsonLinesWriter::OnAdjustment(const Adjustment& adjustment) {
  line_.clear();
  AppendJsonLinesAdjustment(line_, adjustment, encoding_);
  out_ << line_;
}

}  // namespace TopconView
