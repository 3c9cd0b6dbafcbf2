// The point list, for CAD and GIS: one row per point name over every file, CSV as the
// CSV form writes it (RFC 4180, UTF-8, CR LF):
//
//   name,height,sd_mm,determined,determinations,spread_mm
//
// A network point takes its height from the adjustment (determined "fixed" or "adjusted",
// with its standard deviation in millimetres). A point inside sections of the adjusted
// network ("distributed") takes, for each of its determinations (its sights, each with its
// station and its distance along the run; the run is the one being read), the adjusted height of
// its section's start, its rise from there, and the share of the section's correction
// that its distance from the start gives it; its height is their mean. Any other point
// takes the mean of the heights the reduction gave it ("reduced"). A point of the control
// list takes the list's height ("control"), with or without the adjustment, which holds
// it fixed there: its arrivals are what its determinations and spread describe, never the
// height given to CAD. The number of
// determinations and their spread (the standard deviation of one reduced determination,
// in millimetres, where there are two or more) follow; a point of no height is listed as
// "none". Heights with a fixed number of decimals.
//
// What is kept is one entry per point name, never a sight: for the distribution, an entry
// sums its determinations per run and station (normally one per run), and the list is
// written at the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "view/leveling/KnownHeights.h"
#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

class PointListWriter final : public OutputSink {
 public:
  // `guard`: names that a spreadsheet would take as a formula get an apostrophe in front.
  // `known`, if given, holds the control list's heights and outlives the writer.
  // `network`: the adjustment follows (OnAdjustment), so the sights' places are kept.
  PointListWriter(TextOutput& out, std::optional<Encoding> encoding, int decimals, bool guard = true,
                  const KnownHeights* known = nullptr, bool network = false)
      : out_(out),
        encoding_(encoding.value_or(Encoding::kLatin1)),
        decimals_(decimals),
        guard_(guard),
        known_(known),
        network_(network) {}

  void OnFileBegin(const ImportInfo&, std::size_t, std::size_t) override {}
  void OnRun(const RunHeader& run) override {
    startPoint_ = run.startPoint;
    last_ = nullptr;
    excluded_ = false;
    ++runs_;
  }
  void OnRunExcluded() override { excluded_ = true; }
  void OnPoint(const Point& point) override;
  void OnRunEnd(const ReducedRun&) override {}
  void OnFileEnd(const ReducedFile&) override {}
  void OnAdjustment(const Adjustment& adjustment) override;
  void OnEnd() override;
  bool Failed() const override { return out_.Failed(); }

 private:
  struct Entry {
    std::string name;
    std::int64_t count = 0;  // heights from the reduction, their mean and sum of squared deviations
    double mean = 0, squares = 0;
    Determination how = Determination::kNotDetermined;
    std::optional<double> height, sigma;  // from the adjustment
    bool adjusted = false;
    bool distributed = false;  // its height is its sections' share of the adjustment
    // The determinations inside runs of the network, summed per run and station (the
    // section they fall in is known once the runs are cut); `placed` counts them all, so
    // that a point with a determination outside any section keeps its reduced height.
    struct Share {
      std::size_t run = 0;
      std::int64_t station = 0, count = 0;
      double height = 0, alongKm = 0;  // sums
    };
    std::vector<Share> shares;
    std::int64_t placed = 0;
  };
  // The height the adjusted network gives a point inside its sections; none when one of
  // them is not adjusted or not in the network. `bySection`: the sections by run and
  // first station.
  static std::optional<double> Distributed(const Entry& entry, const Adjustment& adjustment,
                                           const std::vector<std::size_t>& bySection);
  Entry& Find(const std::string& name);

  TextOutput& out_;
  Encoding encoding_;
  int decimals_;
  bool guard_;
  const KnownHeights* known_;
  bool network_;
  std::vector<Entry> entries_;
  std::unordered_map<std::string, std::size_t> index_;
  std::string startPoint_;       // the run's start point alone, without the run's name a "c" record puts in front
  const Entry* last_ = nullptr;  // the point counted last, and its height: a repeated
  double lastHeight_ = 0;        // foresight of one station is one determination
  std::size_t runs_ = 0;         // told so far: the run being read is runs_ - 1 among the invocation's
  bool excluded_ = false;        // the run being read is left out of the network: its sights determine nothing
};

}  // namespace TopconView
