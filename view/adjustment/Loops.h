// The loop closures of a leveling network, as an office checks it before adjusting it:
// every closed figure of sections gives a misclosure that owes nothing to any control
// height, and every line between two control heights one that shows whether they agree
// with the leveling.
//
//   BM1 --s1--> NB7 --s2--> BM1         loop: s1 forward, s2 forward; misclosure
//                                       d1 + d2, which should be nothing
//   CA --s3--> P --s4--> CB             line: s3, s4 forward; misclosure
//                                       d3 + d4 - (H(CB) - H(CA))
//
// The loops are a cycle basis grown from a spanning forest: the forest is grown breadth
// first, and each section outside it closes one loop, taken nearest the roots first, with
// the shortest way back between its ends over the forest and the sections of the loops
// before it (a bounded search), or the forest's path (no longer than twice the forest's
// depth) when that is not longer. Each loop holds one section no earlier one holds, so
// they are independent, and every section that lies in any loop lies in one of them. Each
// component of the network that holds control heights is grown from one of them, and
// each other control height gets the line along the forest to the nearest control height
// above it, so that a traverse of benchmarks A, B, C gives A -> B and B -> C. Loops and
// lines together are as many as the adjustment's degrees of freedom. A section in none of
// them (a spur, a line to a single benchmark) is unchecked.
//
// The points are ordered by name and each point's sections by their neighbour's name and
// origin, so that the same sections give the same loops whatever the order of the files.
// Memory: the forest (a parent and a depth per point), the points' sections as one array,
// and each closure's sections listed once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "view/adjustment/Network.h"
#include "view/base/Tolerance.h"

namespace TopconView {

// A section as a closure walks it: forward from its `from` to its `to`, or back.
struct LoopLeg {
  std::size_t section = 0;  // index in the network's sections
  bool forward = true;
};

// How a closure compares with the tolerance, both as printed to 0.1 mm.
// A closure through a section whose length is not known is not judged by a tolerance per
// kilometre.
enum class LoopVerdict { kWithin, kOutside, kNoTolerance, kLengthUnknown };

struct LoopClosure {
  enum Kind { kLoop, kLine };
  Kind kind = kLoop;
  std::size_t firstLeg = 0, legs = 0;  // in Loops::legs, in the order walked
  std::string from, to;                // a loop: where it starts and ends; a line: its control heights
  double observed = 0;                 // metres: the signed sum of the differences walked
  double known = 0;                    // metres: a line's H(to) - H(from); 0 for a loop
  double misclosureMm = 0;             // (observed - known) in millimetres
  double lengthKm = 0;
  std::int64_t stations = 0;
  std::optional<double> allowedMm;  // with a tolerance
  LoopVerdict verdict = LoopVerdict::kNoTolerance;
};

struct LoopSettings {
  std::optional<double> tolerance;  // millimetres per square root of a km, or of a station
  TolerancePer per = TolerancePer::kKilometre;
};

struct Loops {
  std::vector<LoopClosure> closures;  // the loops first, then the lines
  std::vector<LoopLeg> legs;
  std::vector<std::size_t> unchecked;  // sections in no closure, in the network's order
  // By section: the first closure outside the tolerance that holds it, else the first
  // that holds it; kNone for an unchecked section.
  std::vector<std::size_t> closureOf;
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t LoopCount() const;
  std::size_t LineCount() const { return closures.size() - LoopCount(); }
  std::size_t OutsideCount() const;
  bool Failed() const { return OutsideCount() > 0; }
  // The closure's legs.
  const LoopLeg* begin(const LoopClosure& closure) const { return legs.data() + closure.firstLeg; }
  const LoopLeg* end(const LoopClosure& closure) const { return legs.data() + closure.firstLeg + closure.legs; }
};

// A run with no closure of its own (it starts or ends on a point of no check height) whose
// sections all lie in closures: checked by them.
struct RunByLoops {
  std::string file;  // as named
  std::int64_t run = 0;
  std::size_t closure = 0;  // the deciding one: the first outside the tolerance, else the first
  LoopVerdict verdict = LoopVerdict::kNoTolerance;
};

// What the check of the network's loops comes to, after the last file: the network's
// sections it refers to, its closures, and the runs they check.
struct LoopCheck {
  const Network* network = nullptr;
  Loops loops;
  std::vector<RunByLoops> runs;
};

// The loops and lines of `network` (its fixed heights are the control heights).
Loops FindLoops(const Network& network, const LoopSettings& settings);

}  // namespace TopconView
