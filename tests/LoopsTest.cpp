// The loop closures of small networks worked out by hand: each loop's misclosure is the
// signed sum of its sections' differences, each line's that minus the difference of its
// control heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/NetworkFixtures.h"
#include "view/adjustment/ForwardBack.h"
#include "view/adjustment/Loops.h"
#include "view/base/Shown.h"

namespace TopconView {
namespace {

// The closure walks a closed path (a loop back to its start, a line from `from` to `to`)
// and its figures are its legs' sums.
void ExpectWalked(const Network& network, const Loops& loops, const LoopClosure& closure) {
  std::string at = closure.from;
  double observed = 0;
  for (const LoopLeg* leg = loops.begin(closure); leg != loops.end(closure); ++leg) {
    const Section& section = network.sections[leg->section];
    EXPECT_EQ(at, leg->forward ? section.from : section.to);
    at = leg->forward ? section.to : section.from;
    observed += leg->forward ? section.difference : -section.difference;
  }
  EXPECT_EQ(at, closure.to);
  EXPECT_NEAR(closure.observed, observed, 1e-12);
}

Network Of(std::vector<Section> sections, std::vector<FixedHeight> fixed = {}) {
  Network network;
  network.sections = std::move(sections);
  for (std::size_t s = 0; s < network.sections.size(); ++s) network.sections[s].origin.firstLine = std::int64_t(s);
  network.fixed = std::move(fixed);
  return network;
}

TEST(Loops, HandWorkedNetworks) {
  struct Case {
    const char* name;
    Network network;
    LoopSettings settings;
    std::size_t loops, lines;
    std::vector<double> misclosuresMm;  // by hand, in the order found
    std::vector<LoopVerdict> verdicts;
    std::vector<std::size_t> unchecked;
  };
  const Case cases[] = {
      // A triangle of new points: 1.234 - 0.456 - 0.780 = -0.002 m on 1.2 km, 5 sqrt 1.2 =
      // 5.48 allowed.
      {"triangle",
       Of({S("A", "B", 1.234, 0.5), S("B", "C", -0.456, 0.4), S("C", "A", -0.780, 0.3)}),
       {5.0, TolerancePer::kKilometre},
       1,
       0,
       {-2.0},
       {LoopVerdict::kWithin},
       {}},
      // Two loops sharing A -> C. The forest from A holds A-B, A-C, A-D: B -> C closes
      // 0.5 - 1.502 + 1.0 = -0.002, C -> D -0.8 - 0.703 + 1.502 = -0.001.
      {"two loops sharing a section",
       Of({S("A", "B", 1.000, 0.2), S("B", "C", 0.500, 0.2), S("C", "D", -0.800, 0.2), S("D", "A", -0.703, 0.2),
           S("A", "C", 1.502, 0.3)}),
       {},
       2,
       0,
       {-2.0, -1.0},
       {LoopVerdict::kNoTolerance, LoopVerdict::kNoTolerance},
       {}},
      // A run that closes on its own start is a loop of its own (+0.8 mm); the spur to S1
      // is in none.
      {"a loop of one section and a spur",
       Of({S("BM1", "BM1", 0.0008, 0.23), S("BM1", "S1", 0.1, 0.1)}),
       {2.0, TolerancePer::kKilometre},
       1,
       0,
       {0.8},
       {LoopVerdict::kWithin},
       {1}},
      // BMC settled 4.1 mm below its listed 99.5000 m; J1 new. The loop J1 -> BMC -> BMA ->
      // J1 owes nothing to the list: -0.9039 + 0.5039 + 0.4003 = +0.3 mm of 4 sqrt 1.2 = 4.4
      // allowed. Line BMA -> J1 -> BMB: 0.4003 + 0.5999 - 1.0000 = +0.2 mm of 4 sqrt 0.9 =
      // 3.8; line BMA -> BMC: -0.5039 + 0.5000 = -3.9 mm of 4 sqrt 0.4 = 2.5: outside.
      {"a loop through a disturbed control height",
       Of({S("BMA", "J1", 0.4003, 0.5), S("J1", "BMB", 0.5999, 0.4), S("J1", "BMC", -0.9039, 0.3),
           S("BMC", "BMA", 0.5039, 0.4)},
          {{"BMA", 100.0, "list"}, {"BMB", 101.0, "list"}, {"BMC", 99.5, "list"}}),
       {4.0, TolerancePer::kKilometre},
       1,
       2,
       {0.3, 0.2, -3.9},
       {LoopVerdict::kWithin, LoopVerdict::kWithin, LoopVerdict::kOutside},
       {}},
      // A traverse of benchmarks gives each pair next to each other its line, per station:
      // A -> B 1.0012 - 1.0 = +1.2 mm of 1 sqrt 4 = 2.0; B -> C 0.4979 - 0.5 = -2.1 mm of
      // 1 sqrt 4: outside.
      {"a traverse of three benchmarks",
       Of({S("A", "B", 1.0012, 0.3, 4), S("B", "C", 0.4979, 0.3, 4)},
          {{"A", 10.0, "list"}, {"B", 11.0, "list"}, {"C", 11.5, "list"}}),
       {1.0, TolerancePer::kStation},
       0,
       2,
       {1.2, -2.1},
       {LoopVerdict::kWithin, LoopVerdict::kOutside},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Loops loops = FindLoops(c.network, c.settings);
    EXPECT_EQ(loops.LoopCount(), c.loops);
    EXPECT_EQ(loops.LineCount(), c.lines);
    ASSERT_EQ(loops.closures.size(), c.misclosuresMm.size());
    for (std::size_t i = 0; i < loops.closures.size(); ++i) {
      SCOPED_TRACE(i);
      const LoopClosure& closure = loops.closures[i];
      EXPECT_NEAR(closure.misclosureMm, c.misclosuresMm[i], 1e-6);
      EXPECT_EQ(closure.verdict, c.verdicts[i]);
      ExpectWalked(c.network, loops, closure);
      if (closure.kind == LoopClosure::kLoop) EXPECT_EQ(closure.from, closure.to);
    }
    EXPECT_EQ(loops.unchecked, c.unchecked);
    EXPECT_EQ(loops.Failed(), std::count(c.verdicts.begin(), c.verdicts.end(), LoopVerdict::kOutside) > 0);
  }
}

TEST(Loops, SharedSectionInBothAndTheOutsideLoopDecides) {
  // The square with its diagonal: A -> C lies in both loops; with 1 mm per sqrt km the
  // first loop (-2.0 mm on 0.7 km, 0.8 allowed) fails, the second (-1.0 on 0.7) fails
  // too, B -> C only in the first.
  const Network network = Of({S("A", "B", 1.000, 0.2), S("B", "C", 0.500, 0.2), S("C", "D", -0.800, 0.2),
                              S("D", "A", -0.703, 0.2), S("A", "C", 1.502, 0.3)});
  const Loops loops = FindLoops(network, {1.0, TolerancePer::kKilometre});
  ASSERT_EQ(loops.closures.size(), 2u);
  for (const LoopClosure& closure : loops.closures) {
    EXPECT_NEAR(closure.lengthKm, 0.7, 1e-12);
    EXPECT_EQ(std::count_if(loops.begin(closure), loops.end(closure), [](const LoopLeg& l) { return l.section == 4; }),
              1);
  }
  EXPECT_EQ(loops.closureOf[1], 0u);
  EXPECT_EQ(loops.closureOf[2], 1u);
  EXPECT_EQ(loops.closureOf[4], 0u);
}

TEST(Loops, TheSameWhateverTheOrderOfTheSections) {
  std::vector<Section> sections = GridSections(6, 7);
  const std::vector<FixedHeight> fixed = {{GridPoint(0, 0), 0.0, "list"}, {GridPoint(5, 6), 0.43, "list"}};
  const auto figures = [&](std::vector<Section> in) {
    Network network;
    network.sections = in;
    network.fixed = fixed;
    const Loops loops = FindLoops(network, {});
    std::vector<long> mm;
    for (const LoopClosure& c : loops.closures) mm.push_back(std::lround(std::abs(c.misclosureMm) * 1000));
    std::sort(mm.begin(), mm.end());
    return mm;
  };
  // Loops and lines as many as the degrees of freedom: sections - points + 1, and one line.
  const std::vector<long> forward = figures(sections);
  EXPECT_EQ(forward.size(), sections.size() - 42 + 1 + 1);
  std::reverse(sections.begin(), sections.end());
  EXPECT_EQ(figures(sections), forward);
}

// The network's closures are judged on the figures as printed, as a run's sections are:
// a misclosure of 0.25 mm prints as 0.2 mm (a tie, to even), so against 0.2 mm allowed it
// is within; 0.26 mm prints as 0.3 and is outside. Each loop and pair below is 1 km long,
// so a tolerance of 0.2 mm per square root of a km allows 0.2 mm.
TEST(Loops, VerdictsAgreeWithTheFiguresAsPrinted) {
  const struct {
    const char* what;
    double difference;  // m: A -> B; the loop's other sections and the back pair's run level 0
    bool within;
  } cases[] = {
      {"0.25 mm, printed 0.2", 0.00025, true},
      {"-0.25 mm, printed -0.2", -0.00025, true},
      {"0.26 mm, printed 0.3", 0.00026, false},
      {"0.2 mm", 0.0002, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Loops loops = FindLoops(Of({S("A", "B", c.difference, 0.5), S("B", "C", 0.0, 0.25), S("C", "A", 0.0, 0.25)}),
                                  {0.2, TolerancePer::kKilometre});
    ASSERT_EQ(loops.closures.size(), 1u);
    EXPECT_NEAR(std::abs(loops.closures[0].misclosureMm), std::abs(c.difference) * 1000, 1e-12);
    EXPECT_EQ(loops.closures[0].verdict, c.within ? LoopVerdict::kWithin : LoopVerdict::kOutside);

    Section forward = S("A", "B", c.difference, 1.0), back = S("B", "A", 0.0, 1.0);
    forward.origin.run = 1;
    back.origin.run = 2;
    AdjustmentSettings settings;
    settings.tolerance = 0.2;
    const std::vector<ForwardBack> pairs = FindForwardBack({forward, back}, settings);
    ASSERT_EQ(pairs.size(), 1u);
    ASSERT_TRUE(pairs[0].allowedMm.has_value());
    EXPECT_NEAR(*pairs[0].allowedMm, 0.2, 1e-15);
    EXPECT_EQ(pairs[0].within, c.within);
  }
}

// The one rule: both figures as printed to 0.1 mm, ties to even.
TEST(Loops, WithinAllowedComparesWhatIsPrinted) {
  const struct {
    double misclosureMm;
    std::optional<double> allowedMm;
    bool within;
  } cases[] = {
      {0.25, 0.2, true},  {0.26, 0.2, false}, {0.15, 0.1, true},  // 0.15 is 0.14999... in binary
      {-1.04, 1.0, true}, {1.06, 1.0, false}, {0.96, 0.94, false}, {1e9, std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.misclosureMm);
    EXPECT_EQ(WithinAllowed(c.misclosureMm, c.allowedMm), c.within);
  }
}

}  // namespace
}  // namespace TopconView
