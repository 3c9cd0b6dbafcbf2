// The trace: every call the import makes on its target, one per line, with its arguments
// and, for the calls that ask, the answer, written by the tracing target in the import's
// chain (ReducedJournal, TracesCalls); this form writes the heading `==> FILE <==` before
// each file's calls when there are several files. The journal is kept all the same, so
// that the import is answered as with every other form.
#pragma once

#include "view/output/OutputSink.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class TraceWriter final : public OutputSink {
 public:
  explicit TraceWriter(TextOutput& out) : out_(out) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader&) override {}
  void OnPoint(const ReducedPoint&) override {}
  void OnRunEnd(const ReducedRun&) override {}
  void OnFileEnd(const ReducedFile&) override {}
  bool Failed() const override { return out_.Failed(); }

 private:
  TextOutput& out_;
};

}  // namespace TopconView
