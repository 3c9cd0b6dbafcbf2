// The journal as JSON, for programs, written as the import goes.
//
// JsonWriter gives one document per file: the plug-in, the file, its runs, each with its
// points one per line, its counts and its checks, then the closures known only at the
// end and the file's totals. Several files give several documents, one after the other.
//
// JsonLinesWriter gives one object per line: a "point" object per start point and sight,
// with its file, run number and run name; a "run" object with a run's counts and checks
// when it ends; a "closure" object per closure known only at the file's end; a "file"
// object with the totals last.
//
// Texts from the file are strings of one character per byte, read in the encoding given
// (Latin-1 when none is), so encoding a string in that code page gives back the file's
// bytes. A missing value is null; a number JSON cannot write (NaN, infinity) is the
// string "nan", "-nan", "inf" or "-inf".
#pragma once

#include <optional>
#include <string>

#include "tools/Encoding.h"
#include "tools/OutputSink.h"
#include "tools/TextOutput.h"

namespace TopconView {

class JsonWriter final : public OutputSink {
 public:
  JsonWriter(TextOutput& out, std::optional<Encoding> encoding)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;
  void OnRunEnd(const RunEnd& run) override;
  void OnFileEnd(const FileTotals& totals) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  Encoding encoding_;
  std::string line_;
  bool firstRun_ = true;
  bool firstPoint_ = true;
};

class JsonLinesWriter final : public OutputSink {
 public:
  JsonLinesWriter(TextOutput& out, std::optional<Encoding> encoding)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const Point& point) override;
  void OnRunEnd(const RunEnd& run) override;
  void OnFileEnd(const FileTotals& totals) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  Encoding encoding_;
  std::string line_;
  std::string prefix_;  // "file", "run" and "runName" members of the current run, as text
  std::string file_;    // the "file" member, as text
};

// The name of `encoding` as the JSON output states it: "latin1", "windows-1251", "cp866".
const char* EncodingName(Encoding encoding);

}  // namespace TopconView
