/*
 * Turns the journal into CSV, one row per point. The cells are built in layers: the file's cell is
 * made once, OnRun extends it with the run's number and name, and each row starts as a copy of
 * that prefix. OnFileBegin must therefore come before OnRun, and OnRun before the run's points.
 */
#include "tools/CsvWriter.h"

namespace TopconView {
namespace {

// An absent value leaves its cell empty, which keeps it apart from a measured 0.
void AppendOptional(std::string& out, const std::optional<double>& value) {
  if (value) AppendNumber(out, *value);
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    // Inside quotes a quote is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvWriter::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t) {
  // The column header is written for index 0 alone, so several files form one table.
  if (index == 0) {
    out_ << "file,run,run name,line,code,kind,point,reading,distance,height,reduced height,commit\r\n";
  }
  file_.clear();
  AppendCsvField(file_, ShownName(info.file));
}

void CsvWriter::OnRun(const RunHeader& run) {
  prefix_ = file_;
  prefix_ += ',';
  prefix_ += std::to_string(run.number);
  prefix_ += ',';
  AppendCsvField(prefix_, ToUtf8(run.name, encoding_));
}

void CsvWriter::OnPoint(const Point& point) {
  line_ = prefix_;
  line_ += ',';
  line_ += std::to_string(point.line);
  line_ += ',';
  AppendCsvField(line_, ToUtf8(point.code, encoding_));
  line_ += ',';
  line_ += KindName(point.kind);
  line_ += ',';
  AppendCsvField(line_, ToUtf8(point.name, encoding_));
  line_ += ',';
  AppendOptional(line_, point.reading);
  line_ += ',';
  AppendOptional(line_, point.distance);
  line_ += ',';
  AppendOptional(line_, point.height);
  line_ += ',';
  AppendOptional(line_, point.reduced);
  line_ += ',';
  line_ += !point.committed ? "no" : point.committedAt ? "at " + std::to_string(*point.committedAt) : "yes";
  line_ += "\r\n";
  out_ << line_;
}

}  // namespace TopconView
