// What an adjustment of a leveling network answers: its points with their heights and
// standard deviations, its sections with their residuals and tests, the global test and
// the checks beside it (the pairs leveled forward and back, the control heights on trial
// or, in a free adjustment, against their listed heights); or why there is none to tell
// (AdjustmentFailure). How it is worked out is Adjustment.h's; the forms that show it and
// the parts of the algorithm that fill it in need only this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "view/adjustment/ForwardBack.h"
#include "view/adjustment/Network.h"
#include "view/base/Boxed.h"

namespace TopconView {

// How a point's height was found: held; adjusted and checked by other leveling; adjusted
// but on a spur that nothing checks (every section at it has no redundancy); or not at
// all (its component of the network reaches no fixed point).
enum class Determination { kFixed, kAdjusted, kSpur, kNotDetermined };

// In a free adjustment, a control point against its listed height. Its standard deviation
// is that of its adjusted height on the datum of the mean, with the a-priori sigma (as the
// standardised residual of a section has it), so that the test is the difference over it.
struct ControlDifference {
  double listed = 0;                   // metres
  double difference = 0;               // millimetres: adjusted minus listed
  std::optional<double> sigma;         // millimetres; none where it is not determined
  std::optional<double> standardised;  // difference / sigma
  bool suspect = false;                // |standardised| beyond the critical value
};

// A control height on trial: the network held on the other control heights gives it a
// height, and its listed one is tested against that, with the a-priori sigma (the
// listed heights of the others taken as without error). Found without a factor of its
// own: freeing one held height borders the normal equations by one row and column, so
// that the held network's factor gives the new height's weight (the Schur complement
// n_ii - n_i' N^-1 n_i, one solve) and the move from the listed height is -g / that
// weight, g the weighted sum of the residuals of the sections at it.
struct ControlTrial {
  double listed = 0;        // metres
  double fromOthers = 0;    // metres: its height held on the others
  double difference = 0;    // millimetres: from the others minus listed, as a free adjustment has it
  double sigma = 0;         // millimetres, a priori
  double standardised = 0;  // difference / sigma
  bool suspect = false;     // |standardised| beyond the critical value
};

// A network has as many points as sections: what is rare (a control point's test, a
// height on trial) is held apart (Boxed), so that a point is some 110 bytes.
struct NetworkPoint {
  SharedText name;  // the sections' own text
  Determination how = Determination::kNotDetermined;
  std::optional<double> height;  // metres; none when not determined
  std::optional<double> sigma;   // millimetres, for adjusted points and spurs
  std::string source;            // fixed points and control points: where their height comes from
  // A control point of a free adjustment whose part of the network has another to compare
  // with.
  Boxed<ControlDifference> control;
  // A fixed point of an adjustment held on two or more, which the others determine: on
  // trial.
  Boxed<ControlTrial> trial;
};

struct AdjustedSection {
  Section observed;
  std::size_t from = 0, to = 0;        // indices into Adjustment::points
  double residual = 0;                 // millimetres, the correction to the observed difference
  double redundancy = 0;               // its share of the degrees of freedom, 0 to 1
  std::optional<double> standardised;  // none where the section has no redundancy
  bool adjusted = false;               // false: in a component of the network that reaches no fixed point
  bool suspect = false;                // |standardised| beyond the critical value
};

// A point given two different fixed heights: the first is held, the other reported.
struct FixedConflict {
  std::string point;
  double held = 0, other = 0;  // metres
  std::string heldSource, otherSource;
};

struct GlobalTest {
  std::int64_t degreesOfFreedom = 0;
  double weightedSquares = 0;                 // v'Pv, mm² per unit of weight
  double aPriori = 0;                         // mm per square root of a km (or station)
  std::string aPrioriFrom;                    // "the default", "--sigma", "--tolerance 12 / 3"
  std::optional<double> sigma;                // a-posteriori, with degrees of freedom
  std::optional<double> statistic, quantile;  // v'Pv / aPriori², chi-square(95 %, dof)
  bool passed = true;                         // also when there is nothing to test
};

struct Adjustment {
  Weighting weighting = Weighting::kLength;
  std::vector<NetworkPoint> points;  // the fixed points first, then in order of first use
  std::vector<AdjustedSection> sections;
  std::vector<FixedConflict> conflicts;
  GlobalTest test;
  std::vector<LeftOut> leftOut;                          // leveling not in the network, and why
  std::vector<ForwardBack> pairs;                        // sections leveled forward and back
  TolerancePer tolerancePer = TolerancePer::kKilometre;  // what their tolerance is given per
  double critical = kCriticalStandardised;
  std::int64_t suspects = 0;           // sections beyond the critical value
  std::optional<std::size_t> largest;  // the section of the largest standardised residual
  std::int64_t undetermined = 0;       // points of components that reach no fixed point
  // A free adjustment (AdjustmentSettings::free): each part of the network held by the mean
  // of its fixed heights. A fixed point that stays Determination::kFixed in it is the only
  // one of its part: it is held, compared with nothing.
  bool free = false;
  std::int64_t compared = 0;                  // control points compared with their listed heights
  std::int64_t controlSuspects = 0;           // of them, beyond the critical value
  std::optional<std::size_t> largestControl;  // the point of the largest |difference / s.d.|
  std::int64_t trials = 0;                    // control heights on trial (ControlTrial)
  std::int64_t trialSuspects = 0;             // of them, beyond the critical value
  std::optional<std::size_t> largestTrial;    // the point of the largest |test| on trial
  // The normal equations could not be factorised: no unknown height is determined. Only the
  // adjustment that AdjustmentSingular carries says so, for the forms that show it.
  bool singular = false;
  std::uint64_t factorBytes = 0;  // what the factor and its selected inverse take

  // There are degrees of freedom, so that something can be tested.
  bool Redundant() const { return test.degreesOfFreedom > 0; }
  // A check failed: the global test, a point given two fixed heights, or a pair leveled
  // forward and back outside the tolerance.
  bool Failed() const {
    for (const ForwardBack& pair : pairs) {
      if (!pair.within) return true;
    }
    return !test.passed || !conflicts.empty();
  }
  // No section reaches a point of known height: nothing was adjusted.
  bool AdjustedNothing() const {
    for (const AdjustedSection& section : sections) {
      if (section.adjusted) return false;
    }
    return true;
  }
  // A free adjustment that compared no control height with its listed one.
  bool ComparedNothing() const { return free && compared == 0; }
};

// Why an adjustment answers no Adjustment to tell as solved.
//
// The factor of the normal equations and its selected inverse would take `factorBytes`,
// beyond the `bound` that the settings allow: the network was refused before the factor
// was made.
struct AdjustmentRefused {
  std::uint64_t factorBytes = 0, bound = 0;
};
// Stopped on request (Ctrl-C) in any phase: nothing of it holds.
struct AdjustmentInterrupted {};
// The normal equations could not be factorised (each determined part of the network
// reaches a fixed point with positive weights, so this should not happen): `unsolved` is
// the network with none of its unknown heights determined rather than a wrong one, with
// the sections' statistics and the checks that need no solution, told as it stands.
struct AdjustmentSingular {
  Adjustment unsolved;
};
using AdjustmentFailure = std::variant<AdjustmentRefused, AdjustmentInterrupted, AdjustmentSingular>;

// The weight of a section's observation: 1 / length in km (at least kShortestSectionKm), or
// 1 / stations (at least one).
double Weight(const Section& section, Weighting weighting);

// The share of a section's residual that a point inside it takes: in proportion to its
// distance from the section's start, so that the section's end takes all of it. A section
// of no length gives its end all of it and its start nothing.
double DistributedCorrection(double residual, double distance, double length);

// The standard deviation (mm) of a point inside a section, at `share` (0 to 1) of the way
// from its start, whose height is the distributed one above. Taken as a network point that
// splits the section in two (which changes no other height), its cofactor is
//
//   q = (1 - t) q(from) + t q(to) + t (1 - t) r / p
//
// with t the share, r the section's redundancy number and 1 / p its weight's length (km or
// stations); in s.d.: s^2 = (1 - t) s(from)^2 + t s(to)^2 + t (1 - t) r s0^2 / p, s0 the
// network's unit s.d. (`unitSigma`, as its points' have it). Between two fixed points it is
// the classic s0 sqrt(a (L - a) / L); on a spur (r = 0) the s.d. of where it leaves the
// network and the a-priori sigma along its own sections, as a spur's end has it.
double DistributedSigma(const Adjustment& adjustment, const AdjustedSection& section, double share);

// The standard deviation (mm) of an intermediate sight (a side mark) of a station inside a
// section: its height is the station's height of collimation, a point of the line at
// `share` of the way (the stations before and the backsight's distance), less its own
// reading, so that its variance is the collimation height's (DistributedSigma) and its
// own sight's, the a-priori sigma over `sightKm` (half a station with weights by
// stations), as a spur of that length from the station would have it.
double SideSightSigma(const Adjustment& adjustment, const AdjustedSection& section, double share, double sightKm);

}  // namespace TopconView
