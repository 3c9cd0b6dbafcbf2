// The rows of a station in the level book's order. A level book writes a station's
// foresight last: an intermediate sight read after the foresight (a kerb read once the
// change point is taken) is written before it, so that each row's rise or fall is from the
// row above it in its station and the rises down the column add up to the station's
// difference. The reduction's rises are taken in that order; the book and the report's
// point tables print the rows in it too, and say of such a sight that it was read after
// the foresight (the reduction marks it: PointReduction::afterForesight).
//
//   read: BM1 (back), TP3 (fore), K2 (inter)      written: BM1, K2 (read after the foresight), TP3
//
// Every other row keeps its place: a station's rows after its foresight are held until the
// station closes, its intermediate sights passed on at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "view/leveling/ReducedPoint.h"

namespace TopconView {

class BookOrder {
 public:
  // Passes `point` on to `write(point)` now, or holds it until the station closes.
  template <typename Write>
  void Add(const ReducedPoint& point, Write&& write) {
    using Role = PointReduction::Role;
    const std::int64_t station = point.reduction.station;
    const Role role = point.reduction.role;
    if (!held_.empty() && station != 0 && station != held_.front().reduction.station) Flush(write);
    if (!held_.empty()) {
      if (point.reduction.afterForesight) return write(point);
      held_.emplace_back(point);
      return;
    }
    if (role == Role::kTurning || role == Role::kTurningAgain) {  // a sight of a closed station
      held_.emplace_back(point);
      return;
    }
    write(point);
  }

  // The station closes, or the run ends: the rows held are passed on in their order.
  template <typename Write>
  void Flush(Write&& write) {
    for (const HeldPoint& point : held_) write(point.View());
    held_.clear();
  }

 private:
  std::vector<HeldPoint> held_;  // a station's rows from its foresight on
};

}  // namespace TopconView
