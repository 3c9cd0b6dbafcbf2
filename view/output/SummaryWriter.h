// The summary: per run its name, mode, counts and warnings, and its checks; the totals of
// each file at its end. Nothing per point.
#pragma once

#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class SummaryWriter final : public OutputSink {
 public:
  SummaryWriter(TextOutput& out, std::optional<Encoding> encoding) : out_(out), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader&) override {}
  void OnPoint(const ReducedPoint&) override {}
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnSettlement(const Settlement& settlement) override;
  void OnLoops(const LoopCheck& check) override;
  void OnTwoPeg(const TwoPegTest& test) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  std::optional<Encoding> encoding_;
  OutputBuffer line_;
  bool begun_ = false;  // a file was written
  std::string file_;    // the current file's name, as shown
};

}  // namespace TopconView
