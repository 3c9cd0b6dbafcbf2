// One row per point, for spreadsheets: a header row, then for every start point and
// sight its file, run number, run name, line, record code, kind, point name, reading,
// distance, the height the record gives, the height the reduction gives, and how it was
// committed ("yes", "no", "at N").
//
// RFC 4180: fields separated by commas, rows ended by CR LF, a field holding a comma, a
// double quote or a line end quoted, its quotes doubled. Texts are UTF-8, read in the
// encoding given (Latin-1 when none is); numbers in their shortest exact form, NaN and
// infinities as "nan", "inf"; a missing value is an empty field.
#pragma once

#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class CsvWriter final : public OutputSink {
 public:
  CsvWriter(TextOutput& out, std::optional<Encoding> encoding)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;
  void OnRunEnd(const ReducedRun&) override {}
  void OnFileEnd(const ReducedFile&) override {}
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  Encoding encoding_;
  std::string file_;    // the file's field
  std::string prefix_;  // the file's, the run number's and the run name's fields
  std::string line_;
};

// Appends `utf8` as one CSV field, quoted when it must be.
//
//   AppendCsvField(out, "a,b") appends "\"a,b\"";  AppendCsvField(out, "P1") appends "P1"
void AppendCsvField(std::string& out, std::string_view utf8);

}  // namespace TopconView
