// The journal as JSON lines, for programs that read a big file line by line: first a
// "format" object (the program, its version, the format's version), then a "point"
// object per start point and sight, with its file, run number and run name; a "run"
// object with a run's counts and checks when it ends; a "closure" object per closure known
// only at the file's end; a "file" object with the totals last. Texts and numbers as
// JsonText.h says.
#pragma once

#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class JsonLinesWriter final : public OutputSink {
 public:
  JsonLinesWriter(TextOutput& out, std::optional<Encoding> encoding)
      : out_(out), encoding_(encoding.value_or(Encoding::kLatin1)) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override;
  void OnPoint(const ReducedPoint& point) override;
  void OnStation(const Station& station) override;
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& totals) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnSettlement(const Settlement& settlement) override;
  void OnLoops(const LoopCheck& check) override;
  void OnTwoPeg(const TwoPegTest& test) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  Encoding encoding_;
  OutputBuffer line_;
  const RunHeader* run_ = nullptr;  // the current run
  void WriteFormat();               // the "format" line, once
  // Begins a line of `type` of `run`: its "file", "run" and "runName" members.
  void WritePrefix(std::string_view type, const RunHeader& run);

  OutputBuffer prefix_;  // "file", "run" and "runName" members of the current run, as text, but a long name
  bool named_ = false;   // prefix_ holds the name
  OutputBuffer file_;    // the "file" member, as text
  bool headed_ = false;  // the "format" line is written
};

}  // namespace TopconView
