// The one line a check ends with when nobody reads the listing above it (a file dropped on
// the program opens a window of its own): which run failed first and why, in words a crew
// acts on before it leaves the site.
//
//   run 2 "Line 2 to BM4" of day.txt misses BM4 by +9.2 mm, 7.3 mm allowed
//
// A sink in front of the output form: it passes every call on and keeps the first run
// that FAILED and the first that was NOT CHECKED, from the verdicts the reduction made.
#pragma once

#include <optional>
#include <string>

#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"

namespace TopconView {

class ClosingLineSink final : public OutputSink {
 public:
  ClosingLineSink(OutputSink& form, std::optional<Encoding> encoding) : form_(form), encoding_(encoding) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override;
  void OnRun(const RunHeader& run) override { form_.OnRun(run); }
  void OnPoint(const ReducedPoint& point) override { form_.OnPoint(point); }
  void OnStation(const Station& station) override { form_.OnStation(station); }
  void OnRunEnd(const ReducedRun& run) override;
  void OnFileEnd(const ReducedFile& file) override;
  void OnAdjustment(const Adjustment& adjustment) override { form_.OnAdjustment(adjustment); }
  void OnEnd() override { form_.OnEnd(); }
  bool Failed() const override { return form_.Failed(); }

  // The first run that failed, and why; empty when none did.
  const std::string& FirstFailed() const { return failed_; }
  // The first run that could not be checked, and why; empty when none.
  const std::string& FirstNotChecked() const { return notChecked_; }

 private:
  // Keeps `what` of the run in `slot` if the slot is still empty.
  void Keep(std::string& slot, const std::string& file, std::int64_t run, std::string_view name,
            const std::string& what);

  OutputSink& form_;
  std::optional<Encoding> encoding_;
  std::string file_;  // the file being read, as shown
  std::string failed_, notChecked_;
};

// What the closure `closure` says when it fails: "misses BM4 by +9.2 mm, 7.3 mm allowed".
std::string MissText(const Closure& closure, std::optional<Encoding> encoding);

}  // namespace TopconView
