// The trace: every call the import makes on its target, one per line, with its arguments
// and, for the calls that ask, the answer (TracingTarget); a heading `==> FILE <==` before
// each file's calls when there are several files. The journal is kept all the same, so
// that the import is answered as with every other form.
#pragma once

#include <memory>
#include <optional>

#include "view/output/OutputSink.h"
#include "view/targets/TracingTarget.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class TraceWriter final : public OutputSink {
 public:
  TraceWriter(TextOutput& out, std::optional<Encoding> encoding) : out_(out), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  Plugin::IImportTarget& Observe(Plugin::IImportTarget& journal) override;
  void OnRun(const RunHeader&) override {}
  void OnPoint(const Point&) override {}
  void OnRunEnd(const ReducedRun&) override {}
  void OnFileEnd(const ReducedFile&) override {}
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
  std::optional<Encoding> encoding_;
  std::unique_ptr<TracingTarget> tracing_;
};

}  // namespace TopconView
