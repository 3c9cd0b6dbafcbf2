/*
 * Turns the import's callbacks into JSON text that goes to the output as it is made, so a file's
 * document is not held whole. OnFileBegin opens the object and its runs array, OnRun, OnPoint and
 * OnStation extend it, OnRunEnd closes a run, and OnFileEnd closes the array and adds closures and
 * totals. The calls must come in that order, because the three flags carry from one to the next
 * which commas and brackets are still owed. The network results go through WriteDocument, each as
 * a separate document.
 */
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
  // A Members separates its own members, so the commas between these groups are written by hand.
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
  // Kept as a pointer for OnPoint, so the header must outlive the run's points.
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
  // The points array is still open here; OnRunEnd writes its bracket.
  out_.Written();
}

void JsonWriter::OnPoint(const ReducedPoint& point) {
  OutputBuffer& line = out_.Buffer();
  // No station ended on the previous point, so its object is closed here.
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
  // Without an open point, as in a run with no points or when a station has already closed the
  // last one, the station is left out.
  if (!pointOpen_) return;
  OutputBuffer& line = out_.Buffer();
  line += ", \"stationEnd\": {";
  Members members(line, &out_);
  AppendJsonStation(members, station, encoding_);
  // Closes the station and then its point, so what follows must not add another brace.
  line += "}}";
  pointOpen_ = false;
  out_.Written();
}

void JsonWriter::OnRunEnd(const ReducedRun& run) {
  OutputBuffer& line = out_.Buffer();
  if (pointOpen_) line += '}';
  pointOpen_ = false;
  // A run without points closes its array at once, as []; otherwise the bracket takes a line of
  // its own.
  line += firstPoint_ ? "],\n     " : "\n     ],\n     ";
  Members members(line);
  AppendRunCounts(members, run);
  AppendJsonChecks(line, run.checks, encoding_, &out_);
  line += '}';
  out_.Written();
}

void JsonWriter::OnFileEnd(const ReducedFile& totals) {
  // firstRun_ is still true if the file had no run, and the empty array then closes on the same
  // line.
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

// What comes after the files' documents, each a document of its own: the format, and one
// member named `key` that `append` writes.
template <typename Append>
void JsonWriter::WriteDocument(std::string_view key, Append append) {
  OutputBuffer& out = out_.Buffer();  // made in place: `append` may pass what it made on
  out += "{\n  ";
  Members format(out);
  AppendJsonFormat(format);
  out += ",\n  \"";
  out += key;
  out += "\": ";
  // Parts of the value may already be passed on while it is made; the closing brace follows in the
  // same buffer.
  append(out);
  out += "\n}\n";
  out_.Written();
}

void JsonWriter::OnTwoPeg(const TwoPegTest& test) {
  WriteDocument("twoPeg", [&](OutputBuffer& out) { AppendJsonTwoPeg(out, test, encoding_); });
}

void JsonWriter::OnLoops(const LoopCheck& check) {
  WriteDocument("loops", [&](OutputBuffer& out) { AppendJsonLoops(out, check, encoding_, &out_); });
}

void JsonWriter::OnAdjustment(const Adjustment& adjustment) {
  WriteDocument("adjustment", [&](OutputBuffer& out) { AppendJsonAdjustment(out, adjustment, encoding_, &out_); });
}

// After the adjustment: the adjusted heights against earlier epochs.
void JsonWriter::OnSettlement(const Settlement& settlement) {
  WriteDocument("settlement", [&](OutputBuffer& out) { AppendJsonSettlement(out, settlement, encoding_); });
}

}  // namespace TopconView
