#include "view/output/CsvWriter.h"

#include "view/output/PointText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

void AppendOptional(std::string& out, const std::optional<double>& value) {
  if (value) AppendNumber(out, *value);
}

// `bytes` from the file as one field, read in `encoding`. The characters that call for
// quotes are ASCII, the same as bytes in every code page.
void AppendTextField(std::string& out, std::string_view bytes, Encoding encoding) {
  if (bytes.find_first_of(",\"\r\n") != std::string_view::npos) {
    AppendCsvField(out, ToUtf8(bytes, encoding));
  } else {
    AppendAsUtf8(out, bytes, encoding);
  }
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += utf8;
    return;
  }
  out += '"';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvWriter::OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t) {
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
  std::string& line = out_.Buffer();  // the row is written in place
  line += prefix_;
  line += ',';
  AppendInteger(line, point.line);
  line += ',';
  AppendTextField(line, point.code, encoding_);
  line += ',';
  line += KindName(point.kind);
  line += ',';
  AppendTextField(line, point.name, encoding_);
  line += ',';
  AppendOptional(line, point.reading);
  line += ',';
  AppendOptional(line, point.distance);
  line += ',';
  AppendOptional(line, point.height);
  line += ',';
  AppendOptional(line, point.reduced);
  line += ',';
  AppendCommit(line, point);
  line += "\r\n";
  out_.Written();
}

}  // namespace TopconView
