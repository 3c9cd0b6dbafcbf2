// One reduced journal to two output sinks: the form asked for and a second one (the
// report). Every call goes to both, in that order. It fails once either
// fails, so that the import stops as it does when the output cannot be written.
#pragma once

#include "view/output/OutputSink.h"

namespace TopconView {

class FanOutSink final : public OutputSink {
 public:
  FanOutSink(OutputSink& form, OutputSink& second) : form_(form), second_(second) {}

  void OnFileBegin(const ImportInfo& info, std::size_t index, std::size_t count) override {
    form_.OnFileBegin(info, index, count);
    second_.OnFileBegin(info, index, count);
  }
  void OnRun(const RunHeader& run) override {
    form_.OnRun(run);
    second_.OnRun(run);
  }
  void OnRunExcluded() override {
    form_.OnRunExcluded();
    second_.OnRunExcluded();
  }
  void OnPoint(const ReducedPoint& point) override {
    form_.OnPoint(point);
    second_.OnPoint(point);
  }
  void OnStation(const Station& station) override {
    form_.OnStation(station);
    second_.OnStation(station);
  }
  void OnRunEnd(const ReducedRun& run) override {
    form_.OnRunEnd(run);
    second_.OnRunEnd(run);
  }
  void OnFileEnd(const ReducedFile& file) override {
    form_.OnFileEnd(file);
    second_.OnFileEnd(file);
  }
  void OnAdjustment(const Adjustment& adjustment) override {
    form_.OnAdjustment(adjustment);
    second_.OnAdjustment(adjustment);
  }
  void OnSettlement(const Settlement& settlement) override {
    form_.OnSettlement(settlement);
    second_.OnSettlement(settlement);
  }
  void OnTwoPeg(const TwoPegTest& test) override {
    form_.OnTwoPeg(test);
    second_.OnTwoPeg(test);
  }
  void OnLoops(const LoopCheck& check) override {
    form_.OnLoops(check);
    second_.OnLoops(check);
  }
  void OnEnd() override {
    form_.OnEnd();
    second_.OnEnd();
  }
  bool Failed() const override { return form_.Failed() || second_.Failed(); }

 private:
  OutputSink& form_;
  OutputSink& second_;
};

}  // namespace TopconView
