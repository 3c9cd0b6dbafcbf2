// A run's table of points in the report, bounded whatever the run's length: the first
// kHead points as rows when they come, the last kTail points kept to be made rows at the
// run's end, and between them a row that says how many are not shown. The columns are
// the listing's, with the level book's height of collimation and rise; names longer than
// kNameBytes are cut (with their length said).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "view/journal/Records.h"
#include "view/leveling/ReducedPoint.h"
#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

class PointTable {
 public:
  static constexpr std::size_t kHead = 40, kTail = 10;
  static constexpr std::size_t kNameBytes = 60, kCodeBytes = 8, kWarningBytes = 400;

  explicit PointTable(std::optional<Encoding> encoding) : encoding_(encoding) {}

  // A new run begins; its header names its points (a "c" record's start point shows as
  // the point alone) and stays valid until the run ends.
  void Begin(const RunHeader& run);
  // In the level book's order (BookOrder): an intermediate sight read after its station's
  // foresight (PointReduction::afterForesight) comes before it, and says so.
  void Add(const ReducedPoint& point);

  // Points added.
  std::int64_t Count() const { return count_; }
  // Appends the table, or nothing when the run has no points.
  void AppendTo(OutputBuffer& out) const;

 private:
  // A point as its row shows it: its name (a "c" record's start point already as the
  // point alone), code and warning cut to what the row shows, with their whole lengths, so
  // that a name as long as a record is never kept whole. Rows are made only when the
  // table is written: most runs are never shown in full.
  struct Kept {
    HeldPoint row;
    std::size_t nameSize = 0, codeSize = 0;
  };
  void Keep(Kept& kept, const ReducedPoint& point) const;
  void AppendRow(OutputBuffer& out, const Kept& kept) const;

  std::optional<Encoding> encoding_;
  const RunHeader* run_ = nullptr;
  std::array<Kept, kHead> head_{};  // the first points
  std::array<Kept, kTail> tail_{};  // the last points, a ring
  std::int64_t count_ = 0;
};

}  // namespace TopconView
