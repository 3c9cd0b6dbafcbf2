#include "view/output/JsonWriter.h"

#include "view/output/JsonFormat.h"
#include "view/output/JsonStation.h"
#include "view/output/JsonText.h"
#include "view/output/LoopsText.h"
#include "view/output/NetworkText.h"
#include "view/output/SettlementText.h"
#include "view/output/TwoPegText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

void JsonWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  line_ = "{\n  ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += ",\n  \"plugin\": {";
  Members(line_).Plain("name", info.pluginName).Plain("fileMask", info.fileMask).Plain("id", info.pluginId);
  line_ += "},\n  ";
  Members(line_).Plain("file", NameAsData(info.file));
  line_ += ",\n  ";
  Members(line_).Plain("encoding", EncodingName(encoding_));
  if (!info.settings.empty()) {
    line_ += ",\n  ";
    Members(line_).Plain("settings", NameAsData(info.settings));
  }
  line_ += ",\n  \"runs\": [";
  out_ << line_;
  firstRun_ = true;
}

void JsonWriter::OnRun(const RunHeader& run) {
  run_ = &run;
  OutputBuffer& line = out_.Buffer();
  line += firstRun_ ? "\n    {" : ",\n    {";
  firstRun_ = false;
  firstPoint_ = true;
  Members(line, &out_)
      .Integer("number", run.number)
      .Integer("line", run.line)
      .Text("title", run.Title(), encoding_)
      .Text("name", run.name, encoding_)
      .Integer("mode", run.mode)
      .Integer("option", run.option)
      .Text("startPoint", run.startPoint, encoding_)
      .Raw("points", "[");
  out_.Written();
}

void JsonWriter::OnPoint(const Point& point) {
  OutputBuffer& line = out_.Buffer();
  if (pointOpen_) line += '}';
  line += firstPoint_ ? "\n      {" : ",\n      {";
  firstPoint_ = false;
  Members members(line, &out_);
  AppendJsonPoint(members, point, *run_, encoding_);
  pointOpen_ = true;  // closed by what follows, after the station it ends, if any
  out_.Written();
}

// A station is told after its points: its record goes on its last point, as "stationEnd".
void JsonWriter::OnStation(const Station& station) {
  if (!pointOpen_) return;
  OutputBuffer& line = out_.Buffer();
  line += ", \"stationEnd\": {";
  Members members(line, &out_);
  AppendJsonStation(members, station, encoding_);
  line += "}}";
  pointOpen_ = false;
  out_.Written();
}

void JsonWriter::OnRunEnd(const ReducedRun& run) {
  OutputBuffer& line = out_.Buffer();
  if (pointOpen_) line += '}';
  pointOpen_ = false;
  line += firstPoint_ ? "],\n     " : "\n     ],\n     ";
  Members members(line);
  AppendRunCounts(members, run);
  AppendJsonChecks(line, run.checks, encoding_, &out_);
  line += '}';
  out_.Written();
}

void JsonWriter::OnFileEnd(const ReducedFile& totals) {
  out_ << (firstRun_ ? "],\n  \"closures\": [" : "\n  ],\n  \"closures\": [");
  bool first = true;
  for (const Closure& closure : totals.closures) {  // each as it is made, not all at once
    OutputBuffer& line = out_.Buffer();
    line += first ? "\n    " : ",\n    ";
    first = false;
    AppendJsonClosure(line, closure, encoding_, &out_);
    out_.Written();
  }
  line_ = totals.closures.empty() ? "],\n  " : "\n  ],\n  ";
  Members members(line_);
  AppendFileTotals(members, totals);
  AppendFileVerdicts(members, totals);
  line_ += "\n}\n";
  out_ << line_;
}

// The two-peg test: a document of its own after the files' ones.
void JsonWriter::OnTwoPeg(const TwoPegTest& test) {
  line_ = "{\n  ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += ",\n  \"twoPeg\": ";
  AppendJsonTwoPeg(line_, test, encoding_);
  line_ += "\n}\n";
  out_ << line_;
}

// The loop closures of every file's network: a document of its own after the files' ones.
void JsonWriter::OnLoops(const LoopCheck& check) {
  line_ = "{\n  ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += ",\n  \"loops\": ";
  AppendJsonLoops(line_, check, encoding_);
  line_ += "\n}\n";
  out_ << line_;
}

// The adjustment of every file's network: a document of its own after the files' ones.
void JsonWriter::OnAdjustment(const Adjustment& adjustment) {
  line_ = "{\n  ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += ",\n  \"adjustment\": ";
  AppendJsonAdjustment(line_, adjustment, encoding_);
  line_ += "\n}\n";
  out_ << line_;
}

// The adjusted heights against earlier epochs: a document of its own after the adjustment.
void JsonWriter::OnSettlement(const Settlement& settlement) {
  line_ = "{\n  ";
  Members format(line_);
  AppendJsonFormat(format);
  line_ += ",\n  \"settlement\": ";
  AppendJsonSettlement(line_, settlement, encoding_);
  line_ += "\n}\n";
  out_ << line_;
}

}  // namespace TopconView
