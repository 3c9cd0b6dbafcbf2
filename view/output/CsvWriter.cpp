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
// quotes, and those that begin a formula, are ASCII, the same as bytes in every code page.
void AppendTextField(std::string& out, std::string_view bytes, Encoding encoding, bool guard) {
  if (bytes.find_first_of(",\"\r\n") != std::string_view::npos) {
    AppendCsvField(out, ToUtf8(bytes, encoding), guard);
  } else {
    if (guard && LooksLikeFormula(bytes)) out += '\'';
    AppendAsUtf8(out, bytes, encoding);
  }
}

}  // namespace

bool LooksLikeFormula(std::string_view text) {
  if (text == "-" || text == "+") return false;  // a sign alone is text to a spreadsheet ("-" for standard input)
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void AppendCsvField(std::string& out, std::string_view utf8, bool guard) {
  const bool apostrophe = guard && LooksLikeFormula(utf8);
  if (utf8.find_first_of(",\"\r\n") == std::string_view::npos) {
    if (apostrophe) out += '\'';
    out += utf8;
    return;
  }
  out += '"';
  if (apostrophe) out += '\'';
  for (const char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void CsvWriter::OnFileBegin(const ImportInfo& info, std::size_t, std::size_t) {
  if (!headed_) {  // before the first file that opens, whichever it is
    headed_ = true;
    out_ << "file,run,run name,line,code,kind,point,reading,distance,height,reduced height,commit\r\n";
  }
  file_.clear();
  AppendCsvField(file_, NameAsData(info.file), guard_);
}

void CsvWriter::OnRun(const RunHeader& run) {
  prefix_ = file_;
  prefix_ += ',';
  prefix_ += std::to_string(run.number);
  prefix_ += ',';
  AppendTextField(prefix_, run.name, encoding_, guard_);
}

void CsvWriter::OnPoint(const Point& point) {
  std::string& line = out_.Buffer();  // the row is written in place
  line += prefix_;
  line += ',';
  AppendInteger(line, point.line);
  line += ',';
  AppendTextField(line, point.code, encoding_, guard_);
  line += ',';
  line += KindName(point.kind);
  line += ',';
  AppendTextField(line, point.name, encoding_, guard_);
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
