// The sections of a leveling network as the reduced journal gives them: between a run's
// start, its end, and benchmarks that earlier runs started or ended on; every point
// passed on unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Adjusted.h"
#include "tests/support/RecordingSink.h"
#include "view/adjustment/Adjustment.h"
#include "view/leveling/Survey.h"
#include "view/output/PointListWriter.h"
#include "view/sections/SectionCollector.h"
#include "view/text/TextOutput.h"

namespace {

using TopconView::Network;
using TopconView::RecordingSink;
using TopconView::Section;
using TopconView::SectionCollector;

struct File {
  std::string name, text;
};

// Imports each file in turn through `collector`, as one invocation does.
void ReadInTurn(SectionCollector& collector, const std::vector<File>& files) {
  TopconView::Survey survey;  // the known heights of every file, as one invocation keeps them
  for (std::size_t i = 0; i < files.size(); ++i) {
    const File& file = files[i];
    survey.known.BeginFile(i, file.name);
    collector.BeginFile(file.name);
    TopconView::ReducedJournal journal(collector, survey, i + 1 == files.size());
    Topcon::ParseText(file.text, journal.Target());
    journal.Finish();
  }
}

// Imports each file in turn through one collector into `recording`; `control` names the
// points of the control list.
Network Collect(const std::vector<File>& files, RecordingSink& recording,
                const std::vector<std::string>& control = {}) {
  SectionCollector collector(recording);
  for (const std::string& point : control) collector.AddNetworkPoint(point);
  ReadInTurn(collector, files);
  return collector.MakeNetwork({});
}

std::string ReadExample(const char* name) {
  std::ifstream in(std::string(TOPCON_SOURCE_DIR "/examples/") + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ExpectedSection {
  const char* from;
  const char* to;
  double difference;  // metres
  double lengthKm;
  std::int64_t stations;
  const char* file;
  std::int64_t run, firstLine, lastLine;
};

void ExpectSections(const Network& network, const std::vector<ExpectedSection>& expected) {
  ASSERT_EQ(network.sections.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("section " + std::to_string(i));
    const Section& section = network.sections[i];
    EXPECT_EQ(section.from, expected[i].from);
    EXPECT_EQ(section.to, expected[i].to);
    EXPECT_NEAR(section.difference, expected[i].difference, 1e-9);
    EXPECT_NEAR(section.lengthKm, expected[i].lengthKm, 1e-12);
    EXPECT_EQ(section.stations, expected[i].stations);
    EXPECT_EQ(section.origin.file, expected[i].file);
    EXPECT_EQ(section.origin.run, expected[i].run);
    EXPECT_EQ(section.origin.firstLine, expected[i].firstLine);
    EXPECT_EQ(section.origin.lastLine, expected[i].lastLine);
    // The sections of one file name it with one text, however many there are.
    if (i > 0 && section.origin.file == network.sections[i - 1].origin.file) {
      EXPECT_EQ(&section.origin.file.str(), &network.sections[i - 1].origin.file.str());
    }
  }
}

TEST(SectionCollector, TwoDaysSharingANewBenchmark) {
  // Day one: BM1 (100) to NB7 and back, the return run without a start height; day two:
  // NB7 to BM9 and back. Differences are the sums of backsights minus foresights:
  //   1.4521 - 0.8734 + 1.6120 - 0.9015 + 1.3344 - 1.1020 = +1.5216 over 210.2 m
  //   1.2050 - 1.6633 + 0.9876 - 1.5210 + 1.1002 - 1.6293 = -1.5208 over 211.5 m
  //   1.5500 - 0.7210 + 1.4433 - 0.9120                   = +1.3603 over 174.1 m
  //   0.8820 - 1.5015 + 0.7402 - 1.4815                   = -1.3608 over 166.4 m
  RecordingSink recording;
  const Network network = Collect(
      {{"day1.txt", ReadExample("network-day1.txt")}, {"day2.txt", ReadExample("network-day2.txt")}}, recording);
  ExpectSections(network, {{"BM1", "NB7", 1.5216, 0.2102, 3, "day1.txt", 1, 3, 9},
                           {"NB7", "BM1", -1.5208, 0.2115, 3, "day1.txt", 2, 12, 18},
                           {"NB7", "BM9", 1.3603, 0.1741, 2, "day2.txt", 1, 3, 7},
                           {"BM9", "NB7", -1.3608, 0.1664, 2, "day2.txt", 2, 9, 13}});
  // No control list: the first height given is held, and said to be.
  ASSERT_EQ(network.fixed.size(), 1u);
  EXPECT_EQ(network.fixed[0].point, "BM1");
  EXPECT_EQ(network.fixed[0].height, 100.0);
  EXPECT_EQ(network.fixed[0].source, SectionCollector::kFirstKnownHeight);
  // Everything went on to the sink: the start point and every sight of each run.
  ASSERT_EQ(recording.runs.size(), 4u);
  EXPECT_EQ(recording.runs[0].points.size(), 7u);
  EXPECT_EQ(recording.runs[1].points.size(), 7u);
  EXPECT_EQ(recording.runs[2].points.size(), 5u);
  EXPECT_EQ(recording.runs[3].points.size(), 5u);
}

TEST(SectionCollector, TheHeightHeldWithoutAControlListWhateverTheOrder) {
  // Day 1 gives BM1 100.000, day 2 gives NB7 101.521: the first height of the file whose
  // name sorts first is held, whichever file comes first on the command line.
  const File day1{"day1.txt", ReadExample("network-day1.txt")}, day2{"day2.txt", ReadExample("network-day2.txt")};
  for (const auto& files : {std::vector<File>{day1, day2}, std::vector<File>{day2, day1}}) {
    SCOPED_TRACE(files[0].name);
    RecordingSink recording;
    const Network network = Collect(files, recording);
    ASSERT_EQ(network.fixed.size(), 1u);
    EXPECT_EQ(network.fixed[0].point, "BM1");
    EXPECT_EQ(network.fixed[0].height, 100.0);
    EXPECT_EQ(network.sections.size(), 4u);
  }
}

TEST(SectionCollector, RunPassingABenchmarkAnEarlierRunEndedOn) {
  // Run 1 ends on NB1; run 2 passes it as a turning point, so its leveling is cut there.
  //   run 1: BM1 -> NB1  1.5 - 1.0 = +0.5 over 60 m, 1 station
  //   run 2: BM1 -> NB1  1.4 - 1.2 + 1.3 - 1.0 = +0.5 over 40 + 50 = 90 m, 2 stations
  //          NB1 -> BM2  1.1 - 1.6 = -0.5 over 80 m, 1 station
  const std::string text =
      "b,2,R1,BM1,100000,\n"
      "g,00,15000,3000,0,0,0,BM1,1\n"
      "i,00,10000,3000,0,0,0,NB1,1\n"
      "b,2,R2,BM1,100000,\n"
      "g,00,14000,2000,0,0,0,BM1,1\n"
      "i,00,12000,2000,0,0,0,TP1,1\n"
      "g,00,13000,2500,0,0,0,TP1,1\n"
      "i,00,10000,2500,0,0,0,NB1,1\n"
      "g,00,11000,4000,0,0,0,NB1,1\n"
      "i,00,16000,4000,0,0,0,BM2,1\n";
  RecordingSink recording;
  const Network network = Collect({{"a.txt", text}}, recording);
  ExpectSections(network, {{"BM1", "NB1", 0.5, 0.06, 1, "a.txt", 1, 1, 3},
                           {"BM1", "NB1", 0.5, 0.09, 2, "a.txt", 2, 4, 8},
                           {"NB1", "BM2", -0.5, 0.08, 1, "a.txt", 2, 9, 10}});
  // The given height of BM1 twice is one fixed point (the first).
  ASSERT_EQ(network.fixed.size(), 1u);
  // And the network adjusts: NB1 is the mean of two equal differences, BM2 hangs on it.
  const TopconView::Adjustment adjustment = TopconView::Adjusted(network, {});
  ASSERT_EQ(adjustment.points.size(), 3u);
  EXPECT_NEAR(*adjustment.points[1].height, 100.5, 1e-9);
  EXPECT_NEAR(*adjustment.points[2].height, 100.0, 1e-9);
}

TEST(SectionCollector, RunPassingABenchmarkOfTheControlList) {
  // BM5 is in the control list, so the run is cut where it passes it:
  //   BM1 -> BM5  1.4 - 1.2 = +0.2 over 40 m, 1 station
  //   BM5 -> BM2  1.3 - 1.0 = +0.3 over 50 m, 1 station
  // Without the control list the run is one section, BM1 -> BM2, +0.5 over 90 m.
  const std::string text =
      "b,2,R1,BM1,100000,\n"
      "g,00,14000,2000,0,0,0,BM1,1\n"
      "i,00,12000,2000,0,0,0,BM5,1\n"
      "g,00,13000,2500,0,0,0,BM5,1\n"
      "i,00,10000,2500,0,0,0,BM2,1\n";
  RecordingSink recording;
  ExpectSections(Collect({{"a.txt", text}}, recording, {"BM5"}),
                 {{"BM1", "BM5", 0.2, 0.04, 1, "a.txt", 1, 1, 3}, {"BM5", "BM2", 0.3, 0.05, 1, "a.txt", 1, 4, 5}});
  RecordingSink alone;
  ExpectSections(Collect({{"a.txt", text}}, alone), {{"BM1", "BM2", 0.5, 0.09, 2, "a.txt", 1, 1, 5}});
}

// The folder of temporary files named by the environment for as long as it lives, as
// `folder`; nullptr leaves it as it was.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const char* folder) {
    if (folder == nullptr) return;
    if (const char* was = std::getenv(kVariable)) was_ = was;
    Set(folder);
  }
  ~TemporaryFolder() {
    if (was_) Set(was_->c_str());
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

 private:
#if defined(_WIN32)
  static constexpr const char* kVariable = "TMP";
  static void Set(const char* folder) { _putenv_s(kVariable, folder); }
#else
  static constexpr const char* kVariable = "TMPDIR";
  static void Set(const char* folder) { setenv(kVariable, folder, 1); }
#endif
  std::optional<std::string> was_;
};

TEST(SectionCollector, ALongRunCutWhereverItsTurningPointsWait) {
  // Run 1 climbs from BM1 (100.000) over TP1 ... TP9999 to BM2 in 10 000 stations, each
  // 1.5 - 1.0 = +0.5 m over 30 + 30 m, station s on lines 2s and 2s + 1: more turning points
  // than are kept in memory, so that most wait in the temporary file. The control list
  // names TP100; runs 2 and 3, read after run 1, end on TP6000 and TP9500, which so become
  // network points only once run 1 has been read. Run 1 is cut at all three:
  //   BM1    -> TP100   100 stations   +50 m    6 km  lines     1 to   201
  //   TP100  -> TP6000  5900           +2950  354     lines   202 to 12001
  //   TP6000 -> TP9500  3500           +1750  210     lines 12002 to 19001
  //   TP9500 -> BM2     500            +250    30     lines 19002 to 20001
  // and runs 2 and 3 are one station each: +0.5 m over 60 m. The same where no temporary
  // file can be made, and the turning points all stay in memory.
  constexpr int kStations = 10000;
  std::string text = "b,2,R1,BM1,100000,\n";
  for (int s = 1; s <= kStations; ++s) {
    const std::string from = s == 1 ? "BM1" : "TP" + std::to_string(s - 1);
    const std::string to = s == kStations ? "BM2" : "TP" + std::to_string(s);
    text += "g,00,15000,3000,0,0,0," + from + ",1\ni,00,10000,3000,0,0,0," + to + ",1\n";
  }
  text +=
      "b,2,R2,BM1,100000,\n"
      "g,00,15000,3000,0,0,0,BM1,1\n"
      "i,00,10000,3000,0,0,0,TP6000,1\n"
      "b,2,R3,BM1,100000,\n"
      "g,00,15000,3000,0,0,0,BM1,1\n"
      "i,00,10000,3000,0,0,0,TP9500,1\n";
  for (const char* folder : {static_cast<const char*>(nullptr), "no such folder/of temporary files"}) {
    SCOPED_TRACE(folder == nullptr ? "in a temporary file" : "in memory");
    const TemporaryFolder temporary(folder);
    RecordingSink recording;
    const Network network = Collect({{"long.txt", text}}, recording, {"TP100"});
    ExpectSections(network, {{"BM1", "TP100", 50, 6, 100, "long.txt", 1, 1, 201},
                             {"TP100", "TP6000", 2950, 354, 5900, "long.txt", 1, 202, 12001},
                             {"TP6000", "TP9500", 1750, 210, 3500, "long.txt", 1, 12002, 19001},
                             {"TP9500", "BM2", 250, 30, 500, "long.txt", 1, 19002, 20001},
                             {"BM1", "TP6000", 0.5, 0.06, 1, "long.txt", 2, 20002, 20004},
                             {"BM1", "TP9500", 0.5, 0.06, 1, "long.txt", 3, 20005, 20007}});
    // Counted before they are made, the cuts at points that became network points later
    // among them: the sections take a vector of their size.
    EXPECT_EQ(network.sections.capacity(), network.sections.size());
  }
}

TEST(SectionCollector, SectionsCountTheDistancesTheReductionCounts) {
  // BM5 of the control list cuts the run. The foresight on TP1 has a distance no sight
  // has (negative, or beyond 1 km): the reduction counts none for it, so its station is
  // 30 m long (the backsight alone), and the network's section is the reduction's:
  //   station 1  BM1 -> TP1  1.4 - 1.2 = +0.2, 30 m + none
  //   station 2  TP1 -> BM5  1.3 - 1.0 = +0.3, 20 m + 20 m
  //   station 3  BM5 -> BM2  1.1 - 1.6 = -0.5, 25 m + 25 m
  //   BM1 -> BM5  +0.5 over 70 m, 2 stations, lines 1 to 5
  //   BM5 -> BM2  -0.5 over 50 m, 1 station, lines 6 to 7
  // Each foresight lies along the run at the stations before it, its backsight and its own
  // distance: TP1 at 30 m, BM5 at 30 + 40 = 70 m, BM2 at 120 m.
  const struct {
    const char* what;
    const char* distance;  // of the foresight on TP1, in the record's hundredths of a metre
  } cases[] = {{"negative", "-2500"}, {"beyond 1 km", "150000"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string text = std::string(
                                 "b,2,R1,BM1,100000,\n"
                                 "g,00,14000,3000,0,0,0,BM1,1\n"
                                 "i,00,12000,") +
                             c.distance +
                             ",0,0,0,TP1,1\n"
                             "g,00,13000,2000,0,0,0,TP1,1\n"
                             "i,00,10000,2000,0,0,0,BM5,1\n"
                             "g,00,11000,2500,0,0,0,BM5,1\n"
                             "i,00,16000,2500,0,0,0,BM2,1\n";
    RecordingSink recording;
    ExpectSections(Collect({{"a.txt", text}}, recording, {"BM5"}),
                   {{"BM1", "BM5", 0.5, 0.07, 2, "a.txt", 1, 1, 5}, {"BM5", "BM2", -0.5, 0.05, 1, "a.txt", 1, 6, 7}});
    ASSERT_EQ(recording.runs.size(), 1u);
    const std::vector<TopconView::Station>& stations = recording.runs[0].stations;
    ASSERT_EQ(stations.size(), 3u);
    const struct {
      double backsight, foresight;  // metres
      std::int64_t firstLine, foresightLine;
    } expected[] = {{30, 0, 2, 3}, {20, 20, 4, 5}, {25, 25, 6, 7}};
    for (std::size_t i = 0; i < stations.size(); ++i) {
      SCOPED_TRACE("station " + std::to_string(i + 1));
      EXPECT_EQ(stations[i].backsightDistance, expected[i].backsight);
      EXPECT_EQ(stations[i].foresightDistance, expected[i].foresight);
      EXPECT_EQ(stations[i].firstLine, expected[i].firstLine);
      EXPECT_EQ(stations[i].foresightLine, expected[i].foresightLine);
    }
    std::map<std::string, double> along;
    for (const TopconView::RecordedPoint& point : recording.runs[0].points) {
      if (point.reduction.alongKm) along[point.name] = *point.reduction.alongKm;
    }
    const std::map<std::string, double> expectedAlong = {{"TP1", 0.03}, {"BM5", 0.07}, {"BM2", 0.12}};
    ASSERT_EQ(along.size(), expectedAlong.size());
    for (const auto& [name, km] : expectedAlong) EXPECT_NEAR(along[name], km, 1e-12) << name;
  }
}

// A junction J that run A passes and run B starts on, in files of their own. Run A, from
// BM1 (100.000) over J and TP1 to BM2; run B, of no start height, from J over another
// TP1 to BM1:
//   A: BM1 -> J    1.5 - 1.0 = +0.5 over 60 m, 1 station
//      J -> BM2    1.2 - 1.1 + 1.1 - 1.0 = +0.2 over 40 + 40 = 80 m, 2 stations
//   B: J -> BM1    1.1 - 1.2 + 1.0 - 1.403 = -0.503 over 50 + 50 = 100 m, 2 stations
// J is a network point whichever file comes first, since a run starts on it; TP1, which
// both runs only pass, is not. Adjusted (BM1 held): J is the weighted mean of +0.5 (weight
// 1 / 0.06) and +0.503 (weight 1 / 0.1): 0.5 + 0.003 * 10 / (16.667 + 10) = 0.501125, so
// J = 100.501125; BM2 = J + 0.2 = 100.701125, a spur. v = +1.125 mm on A's first section,
// 0 on the spur, +1.875 mm on B; dof = 3 - 2 = 1.
constexpr std::string_view kPassesJunction =
    "b,2,A,BM1,100000,\n"
    "g,00,15000,3000,0,0,0,BM1,1\n"
    "i,00,10000,3000,0,0,0,J,1\n"
    "g,00,12000,2000,0,0,0,J,1\n"
    "i,00,11000,2000,0,0,0,TP1,1\n"
    "g,00,11000,2000,0,0,0,TP1,1\n"
    "i,00,10000,2000,0,0,0,BM2,1\n";
constexpr std::string_view kStartsOnJunction =
    "b,2,B,J,,\n"
    "g,00,11000,2500,0,0,0,J,1\n"
    "i,00,12000,2500,0,0,0,TP1,1\n"
    "g,00,10000,2500,0,0,0,TP1,1\n"
    "i,00,14030,2500,0,0,0,BM1,1\n";

TEST(SectionCollector, AJunctionInEitherOrderOfTheFiles) {
  const File a{"a.txt", std::string(kPassesJunction)}, b{"b.txt", std::string(kStartsOnJunction)};
  const ExpectedSection passes[] = {{"BM1", "J", 0.5, 0.06, 1, "a.txt", 1, 1, 3},
                                    {"J", "BM2", 0.2, 0.08, 2, "a.txt", 1, 4, 7}};
  const ExpectedSection starts = {"J", "BM1", -0.503, 0.1, 2, "b.txt", 1, 1, 5};
  const struct {
    const char* order;
    std::vector<File> files;
    std::vector<ExpectedSection> sections;
  } cases[] = {
      {"a, b", {a, b}, {passes[0], passes[1], starts}},
      {"b, a", {b, a}, {starts, passes[0], passes[1]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    RecordingSink recording;
    const Network network = Collect(c.files, recording);
    ExpectSections(network, c.sections);
    ASSERT_EQ(network.fixed.size(), 1u);
    EXPECT_EQ(network.fixed[0].point, "BM1");
    const TopconView::Adjustment adjustment = TopconView::Adjusted(network, {});
    std::map<std::string, const TopconView::NetworkPoint*> points;
    for (const TopconView::NetworkPoint& point : adjustment.points) points[point.name] = &point;
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(*points.at("J")->height, 100.501125, 1e-9);
    EXPECT_EQ(points.at("J")->how, TopconView::Determination::kAdjusted);
    EXPECT_NEAR(*points.at("BM2")->height, 100.701125, 1e-9);
    EXPECT_EQ(points.at("BM2")->how, TopconView::Determination::kSpur);
    EXPECT_EQ(adjustment.test.degreesOfFreedom, 1);
    for (const TopconView::AdjustedSection& section : adjustment.sections) {
      SCOPED_TRACE(section.observed.from.str() + " " + section.observed.to.str());
      const double expected = section.observed.to == "BM2" ? 0 : section.observed.to == "J" ? 1.125 : 1.875;
      EXPECT_NEAR(section.residual, expected, 1e-6);
    }
  }
}

TEST(SectionCollector, OneSectionLeftOutOfTheNetwork) {
  // Run A is cut at J, where run B starts: BM1 -> J (+0.5 m) and J -> BM2 (+0.2 m). Its
  // second section left out, by number or by its ends, takes nothing else with it: BM1 ->
  // J and run B stay; an exclusion of a section the run does not have matches nothing.
  const File a{"jobs/a.txt", std::string(kPassesJunction)}, b{"b.txt", std::string(kStartsOnJunction)};
  for (const char* section : {"2", "J-BM2"}) {
    SCOPED_TRACE(section);
    RecordingSink recording;
    SectionCollector collector(recording);
    collector.ExcludeSection("a.txt", 1, section);
    collector.ExcludeSection("a.txt", 1, "3");
    collector.ExcludeSection("a.txt", 1, "BM2-J");
    ReadInTurn(collector, {a, b});
    const Network network = collector.MakeNetwork({});
    ExpectSections(network,
                   {{"BM1", "J", 0.5, 0.06, 1, "jobs/a.txt", 1, 1, 3}, {"J", "BM1", -0.503, 0.1, 2, "b.txt", 1, 1, 5}});
    ASSERT_EQ(network.leftOut.size(), 1u);
    EXPECT_EQ(network.leftOut[0].from, "J");
    EXPECT_EQ(network.leftOut[0].to, "BM2");
    EXPECT_EQ(network.leftOut[0].origin.firstLine, 4);
    EXPECT_EQ(network.leftOut[0].reason, "excluded on request, section 2 of its run");
    EXPECT_EQ(collector.UnmatchedSectionExclusions(), (std::vector<std::string>{"a.txt:1:3", "a.txt:1:BM2-J"}));
    EXPECT_TRUE(collector.UnmatchedExclusions().empty());
  }
}

TEST(SectionCollector, RunsLeftOutOfTheNetwork) {
  // --exclude b.txt:1 leaves run B out: J is then no network point and run A one section;
  // a run whose reading is no number gives a section that is left out and named.
  const File a{"jobs/a.txt", std::string(kPassesJunction)}, b{"b.txt", std::string(kStartsOnJunction)};
  {
    RecordingSink recording;
    SectionCollector collector(recording);
    collector.Exclude("b.txt", 1);
    collector.Exclude("a.txt", 2);
    ReadInTurn(collector, {a, b});
    const Network network = collector.MakeNetwork({});
    ExpectSections(network, {{"BM1", "BM2", 0.7, 0.14, 3, "jobs/a.txt", 1, 1, 7}});
    ASSERT_EQ(network.leftOut.size(), 1u);
    EXPECT_EQ(network.leftOut[0].from, "J");
    EXPECT_EQ(network.leftOut[0].to, "BM1");
    EXPECT_EQ(network.leftOut[0].origin.file, "b.txt");
    EXPECT_EQ(network.leftOut[0].origin.run, 1);
    EXPECT_EQ(network.leftOut[0].reason, "excluded on request");
    EXPECT_EQ(collector.UnmatchedExclusions(), std::vector<std::string>{"a.txt:2"});
    // Its checks still show: every point went on.
    ASSERT_EQ(recording.runs.size(), 2u);
    EXPECT_EQ(recording.runs[1].points.size(), 5u);
  }
  {
    // Run 1 reads "nan" on its foresight to BM2: its section is left out; run 2 alone
    // gives BM2 = 100 + 1.4 - 1.2 = 100.2.
    const std::string text =
        "b,2,R1,BM1,100000,\n"
        "g,00,14000,2000,0,0,0,BM1,1\n"
        "i,00,nan,2000,0,0,0,BM2,1\n"
        "b,2,R2,BM1,100000,\n"
        "g,00,14000,2000,0,0,0,BM1,1\n"
        "i,00,12000,2000,0,0,0,BM2,1\n";
    RecordingSink recording;
    const Network network = Collect({{"n.txt", text}}, recording);
    ExpectSections(network, {{"BM1", "BM2", 0.2, 0.04, 1, "n.txt", 2, 4, 6}});
    ASSERT_EQ(network.leftOut.size(), 1u);
    EXPECT_EQ(network.leftOut[0].from, "BM1");
    EXPECT_EQ(network.leftOut[0].to, "BM2");
    EXPECT_EQ(network.leftOut[0].origin.run, 1);
    EXPECT_EQ(network.leftOut[0].reason, "its height difference is no number");
    const TopconView::Adjustment adjustment = TopconView::Adjusted(network, {});
    ASSERT_EQ(adjustment.points.size(), 2u);
    EXPECT_NEAR(*adjustment.points[1].height, 100.2, 1e-9);
    EXPECT_EQ(adjustment.leftOut.size(), 1u);
  }
}

// A loop of 200 m from BM1 (100.000) that comes back 4 mm low:
//   TP1  100 + 1.5 - 1.0 = 100.5      at 40 + 40 = 80 m
//   S1   100.5 + 1.2 - 1.3 = 100.4    at 80 + 30 + 10 = 120 m (an intermediate sight)
//   TP2  100.5 + 1.2 - 1.4 = 100.3    at 80 + 30 + 30 = 140 m
//   BM1  100.3 + 1.1 - 1.404 = 99.996 at 200 m
// The loop is one section, BM1 to BM1; its correction is +4 mm, and a point inside takes
// 4 mm times its distance over 200 m.
constexpr std::string_view kLoop =
    "b,2,Loop,BM1,100000,\n"
    "g,00,15000,4000,0,0,0,BM1,1\n"
    "i,00,10000,4000,0,0,0,TP1,1\n"
    "g,00,12000,3000,0,0,0,TP1,1\n"
    "k,00,13000,1000,0,0,0,S1,1\n"
    "i,00,14000,3000,0,0,0,TP2,1\n"
    "g,00,11000,3000,0,0,0,TP2,1\n"
    "i,00,14040,3000,0,0,0,BM1,1\n";

// The point list's rows by name (height, determined), written as --points --adjust does
// for `files`, with `fixed` held and the runs `excluded` (file, run) left out.
std::map<std::string, std::pair<std::string, std::string>> AdjustedPointList(
    const std::vector<File>& files, std::vector<TopconView::FixedHeight> fixed,
    const std::vector<std::pair<std::string, std::int64_t>>& excluded = {}) {
  std::FILE* stream = std::tmpfile();
  {
    TopconView::TextOutput out(stream);
    TopconView::PointListSettings settings;
    settings.network = true;
    settings.changePoints = true;  // each run's own, named NAME@N
    TopconView::PointListWriter writer(out, std::nullopt, settings);
    SectionCollector collector(writer);
    for (const auto& [file, run] : excluded) collector.Exclude(file, run);
    ReadInTurn(collector, files);
    writer.OnAdjustment(TopconView::Adjusted(collector.MakeNetwork(std::move(fixed)), {}));
    writer.OnEnd();
  }
  std::rewind(stream);
  std::map<std::string, std::pair<std::string, std::string>> rows;
  char line[256];
  while (std::fgets(line, sizeof line, stream) != nullptr) {
    std::vector<std::string> cells(1);
    for (const char* c = line; *c != '\0' && *c != '\r'; ++c) {
      if (*c == ',') {
        cells.emplace_back();
      } else {
        cells.back() += *c;
      }
    }
    rows[cells[0]] = {cells[1], cells[4]};
  }
  std::fclose(stream);
  return rows;
}

TEST(SectionCollector, PointsInsideSectionsTakeTheirShareOfTheCorrection) {
  struct Case {
    const char* what;
    std::vector<File> files;
    std::vector<TopconView::FixedHeight> fixed;
    std::map<std::string, std::pair<std::string, std::string>> expected;
    std::vector<std::pair<std::string, std::int64_t>> excluded = {};
  };
  const Case cases[] = {
      {"a loop: its misclosure in proportion to distance",
       {{"loop.txt", std::string(kLoop)}},
       {},
       {{"TP1@1", {"100.5016", "distributed"}},
        {"S1", {"100.4024", "distributed"}},
        {"TP2@1", {"100.3028", "distributed"}},
        {"BM1", {"100.0000", "fixed"}}}},
      {"a line between two fixed benchmarks: BM2 known 0.010 m higher than levelled",
       {{"line.txt",
         // BM1 -> TP1 (+0.5, 60 m) -> BM2 (+0.3, 40 m): 100.8 levelled, 100.81 known, so
         // +10 mm over 100 m; TP1 takes 6 mm.
         "b,2,Line,BM1,100000,\n"
         "g,00,15000,3000,0,0,0,BM1,1\n"
         "i,00,10000,3000,0,0,0,TP1,1\n"
         "g,00,13000,2000,0,0,0,TP1,1\n"
         "i,00,10000,2000,0,0,0,BM2,1\n"}},
       {{"BM1", 100.0, "control"}, {"BM2", 100.81, "control"}},
       {{"TP1@1", {"100.5060", "distributed"}}, {"BM2", {"100.8100", "fixed"}}}},
      {"a run left out (--exclude) that reached TP1 0.010 m lower: TP1 keeps its share, 100.5060, of the line alone",
       {{"line.txt",
         "b,2,Line,BM1,100000,\n"
         "g,00,15000,3000,0,0,0,BM1,1\n"
         "i,00,10000,3000,0,0,0,TP1,1\n"
         "g,00,13000,2000,0,0,0,TP1,1\n"
         "i,00,10000,2000,0,0,0,BM2,1\n"
         "b,2,Other,BM1,100000,\n"
         "g,00,15000,3000,0,0,0,BM1,1\n"
         "i,00,10100,3000,0,0,0,TP1,1\n"}},
       {{"BM1", 100.0, "control"}, {"BM2", 100.81, "control"}},
       {{"TP1", {"100.5060", "distributed"}}, {"BM2", {"100.8100", "fixed"}}},
       {{"line.txt", 2}}},
      {"a run that reaches no fixed point: its points keep their reduced heights",
       {{"loop.txt", std::string(kLoop)}},
       {{"BM9", 50.0, "control"}},
       {{"TP1@1", {"100.5000", "reduced"}}, {"S1", {"100.4000", "reduced"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto rows = AdjustedPointList(c.files, c.fixed, c.excluded);
    for (const auto& [name, row] : c.expected) {
      SCOPED_TRACE(name);
      ASSERT_EQ(rows.count(name), 1u);
      EXPECT_EQ(rows.at(name), row);
    }
  }
}

}  // namespace
