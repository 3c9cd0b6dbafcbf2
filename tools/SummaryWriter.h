// The summary: per run its name, mode, counts and warnings, and its checks; the totals of
// each file at its end. Nothing per point.
#pragma once

#include <optional>
#include <string>

#include "tools/Encoding.h"
#include "tools/OutputSink.h"
#include "tools/TextOutput.h"

namespace TopconView {

class SummaryWriter final : public OutputSink {
 public:
  SummaryWriter(TextOutput& out, std::optional<Encoding> encoding) : out_(out), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader&) override {}
  void OnPoint(const Point&) override {}
  void OnRunEnd(const RunEnd& run) override;
  void OnFileEnd(const FileTotals& totals) override;
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  std::optional<Encoding> encoding_;
  std::string line_;
};

}  // namespace TopconView
