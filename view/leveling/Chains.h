// Chains: with a control list, a height keyed in the field checks nothing, so a run that
// ends on such a point and a run that goes on from it are checked together, as one
// section between the two control heights at the chain's ends.
//
//   day 1:  CA --run 1--> NP          (NP keyed by day 2's run start record)
//   day 2:               NP --run 1--> CB
//   chain:  CA -> CB through NP: the two runs' differences, lengths and stations summed,
//           against H(CB) - H(CA).
//
// The sections that wait for a chain are a run's head (from its keyed start to the first
// control height it reaches, or its end) and its last section (to a point of no check
// height). They join at a point keyed in the field where exactly two of their open ends
// meet, whichever way each was levelled; the chain is walked the same way whatever the
// order of the files, so its closure is the same in either. A chain that stops at a
// point of no height, a keyed point no other run joins, or a keyed point where three or
// more meet, is not checked; a chain that comes back to where it began is a loop that
// checks itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "view/leveling/KnownHeights.h"
#include "view/leveling/WaitingRuns.h"

namespace TopconView {

// What a chain comes to, for each of its sections.
struct Chain {
  enum Ends {
    kChecked,   // between two check heights, or a loop
    kNoHeight,  // stops at a point of no known height
    kKeyed,     // stops at a keyed point no other run joins
    kJunction,  // stops at a keyed point where three or more runs meet
  };
  Ends ends = kNoHeight;
  std::string from, to;              // its ends, in the direction it is walked
  std::string stop;                  // the point where it stops, when it is not checked
  std::int64_t meeting = 0;          // kJunction: the runs' ends that meet at `stop`
  double observed = 0;               // metres: the sum of its sections' differences, from `from` to `to`
  double lengthKm = 0;               // summed
  std::int64_t stations = 0;         // summed
  std::vector<std::string> through;  // the keyed points it joins at, in its order
  std::int64_t runs = 0;             // the runs it joins
  std::string unchecked;             // a section's reason it cannot be judged; empty if it can
};

// The chains of the sections `told` (taken out of `waiting` after the last file), and for
// each section the index of its chain.
struct Chains {
  std::vector<Chain> chains;
  std::vector<std::size_t> of;  // by the sections' index in `told`
};

Chains FindChains(const std::vector<WaitingRuns::Told>& told, const WaitingRuns& waiting, const KnownHeights& known);

}  // namespace TopconView
