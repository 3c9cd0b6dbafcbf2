// The point list (--points): which sights are one point, what determines it, and the
// points whose determinations part. Every height below is worked out by hand from the
// readings (metres; a reading of 15000 is 1.5000 m).
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/support/RecordingSink.h"
#include "view/leveling/NameTable.h"
#include "view/leveling/ReducedJournal.h"
#include "view/leveling/Survey.h"
#include "view/output/PointListWriter.h"
#include "view/text/TextOutput.h"

namespace {

struct File {
  std::string name, text;
};

// A row as the list writes it, by column.
using Row = std::map<std::string, std::string>;

struct Listed {
  std::map<std::string, Row> rows;  // by name
  std::vector<std::string> order;   // the names, as listed
  std::int64_t findings = 0;
  std::string notes;
};

std::string ReadAll(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  char buffer[512];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream)) text.append(buffer, n);
  std::fclose(stream);
  return text;
}

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (const char c : line) {
    if (c == ',') {
      cells.emplace_back();
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

// The point list of `files`, read in turn as one invocation reads them, with `control`
// as the control list.
Listed PointList(const std::vector<File>& files, TopconView::PointListSettings settings,
                 const std::map<std::string, double>& control = {}) {
  std::FILE* stream = std::tmpfile();
  std::FILE* notes = std::tmpfile();
  Listed listed;
  {
    TopconView::TextOutput out(stream);
    TopconView::Survey survey;
    std::int64_t line = 0;
    for (const auto& [point, height] : control) survey.known.AddControl(point, height, ++line);
    settings.known = &survey.known;
    settings.notes = notes;
    TopconView::PointListWriter writer(out, std::nullopt, settings);
    for (std::size_t i = 0; i < files.size(); ++i) {
      survey.known.BeginFile(i, files[i].name);
      writer.OnFileBegin({"", "", "", files[i].name}, i, files.size());
      TopconView::ReducedJournal journal(writer, survey, i + 1 == files.size());
      Topcon::ParseText(files[i].text, journal.Target());
      journal.Finish();
    }
    writer.OnEnd();
    listed.findings = writer.Findings();
  }
  const std::string text = ReadAll(stream);
  listed.notes = ReadAll(notes);
  std::vector<std::string> header;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    const std::vector<std::string> cells = Cells(text.substr(at, end - at));
    at = end + 2;
    if (header.empty()) {
      header = cells;
      continue;
    }
    Row row;
    for (std::size_t i = 0; i < cells.size() && i < header.size(); ++i) row[header[i]] = cells[i];
    listed.order.push_back(cells[0]);
    listed.rows[cells[0]] = row;
  }
  return listed;
}

// Two runs from BM1 (100.000) that each turn on a TP1 of their own:
//   run 1: TP1 = 100 + 1.5 - 1.0 = 100.5, BM2 = 100.5 + 1.2 - 1.1 = 100.6
//   run 2: TP1 = 100 + 1.4 - 2.0 = 99.4,  BM3 = 99.4 + 1.3 - 1.2 = 99.5
// The two TP1 are 1.1 m apart: their mean, 99.95, is neither.
const File kTwoTurningPoints{"a.txt",
                             "b,2,R1,BM1,100000,\n"
                             "g,00,15000,3000,0,0,0,BM1,1\n"
                             "i,00,10000,3000,0,0,0,TP1,1\n"
                             "g,00,12000,3000,0,0,0,TP1,1\n"
                             "i,00,11000,3000,0,0,0,BM2,1\n"
                             "b,2,R2,BM1,100000,\n"
                             "g,00,14000,3000,0,0,0,BM1,1\n"
                             "i,00,20000,3000,0,0,0,TP1,1\n"
                             "g,00,13000,3000,0,0,0,TP1,1\n"
                             "i,00,12000,3000,0,0,0,BM3,1\n"};

// Run 1 turns on TP1 (100.5, as above); a run of the next file starts on it, without a
// height: TP1 is a network point.
const std::vector<File> kStartsOnTheChangePoint{
    {"a.txt",
     "b,2,R1,BM1,100000,\n"
     "g,00,15000,3000,0,0,0,BM1,1\n"
     "i,00,10000,3000,0,0,0,TP1,1\n"
     "g,00,12000,3000,0,0,0,TP1,1\n"
     "i,00,11000,3000,0,0,0,BM2,1\n"},
    {"b.txt", "b,2,R2,TP1,,\ng,00,15000,3000,0,0,0,TP1,1\ni,00,10000,3000,0,0,0,BM4,1\n"}};

// A kerb K1 read as an intermediate sight on two days, from BM1 (100.000):
//   day 1: K1 = 100 + 1.5 - 2.0 = 99.5,        BM2 = 100 + 1.5 - 1.4 = 100.1
//   day 2: K1 = 100 + 1.4 - `reading` / 10000, BM2 = 100 + 1.4 - 1.3 = 100.1
std::vector<File> KerbOnTwoDays(const std::string& reading) {
  return {{"d1.txt",
           "b,2,D1,BM1,100000,\n"
           "g,00,15000,3000,0,0,0,BM1,1\n"
           "k,00,20000,1000,0,0,0,K1,1\n"
           "i,00,14000,3000,0,0,0,BM2,1\n"},
          {"d2.txt",
           "b,2,D2,BM1,100000,\n"
           "g,00,14000,3000,0,0,0,BM1,1\n"
           "k,00," +
               reading +
               ",1000,0,0,0,K1,1\n"
               "i,00,13000,3000,0,0,0,BM2,1\n"}};
}

// A loop from BM1 (100.000) that comes back 1.4 mm high:
//   TP1 = 100 + 1.5 - 1.0 = 100.5, BM1 = 100.5 + 1.2 - 1.6986 = 100.0014
const File kLoop{"loop.txt",
                 "b,2,Loop,BM1,100000,\n"
                 "g,00,15000,3000,0,0,0,BM1,1\n"
                 "i,00,10000,3000,0,0,0,TP1,1\n"
                 "g,00,12000,3000,0,0,0,TP1,1\n"
                 "i,00,16986,3000,0,0,0,BM1,1\n"};

// The names the point list and the section collector number: each number once, in the
// order first given, whether a name comes as a text or as the reduction's share; a long
// one that comes as a share is kept as that very share (its text not copied), a short one
// as a text of its own, and the shared text it gives is the share.
TEST(NameTable, NumbersEachNameOnceAndKeepsALongOneAsItsShare) {
  TopconView::NameTable names;
  const TopconView::SharedName longName(std::string(TopconView::kShortText + 1, 'L'));
  const TopconView::SharedName shortName("TP2");
  EXPECT_EQ(names.Number("BM1"), 0u);
  EXPECT_EQ(names.Number(longName), 1u);
  EXPECT_EQ(names.Number(shortName), 2u);
  EXPECT_EQ(names.Number(std::string(TopconView::kShortText + 1, 'L')), 1u);  // the same text
  EXPECT_EQ(names.Number(TopconView::SharedName("BM1")), 0u);
  EXPECT_EQ(names.size(), 3u);
  EXPECT_EQ(&names[1], &longName.str());  // the share itself
  EXPECT_NE(&names[2], &shortName.str());
  EXPECT_EQ(names[2], "TP2");
  EXPECT_EQ(&names.Shared(1).str(), &longName.str());
  EXPECT_EQ(names.Shared(0), "BM1");
  names.clear();
  EXPECT_EQ(names.size(), 0u);
  EXPECT_EQ(names.Number("TP2"), 0u);
}

TEST(PointList, OneRowPerPointNeverAMeanOfTwo) {
  TopconView::PointListSettings changePoints;
  changePoints.changePoints = true;
  struct Case {
    const char* what;
    std::vector<File> files;
    TopconView::PointListSettings settings;
    std::map<std::string, double> control;
    // Per row: height_m, point, determined, determinations, spread_mm, run.
    std::map<std::string, std::vector<std::string>> expected;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {"two runs' change points of one name: not listed",
       {kTwoTurningPoints},
       {},
       {},
       {{"BM1", {"100.0000", "network", "keyed", "0", "", ""}},
        {"BM2", {"100.6000", "network", "reduced", "1", "", ""}},
        {"BM3", {"99.5000", "network", "reduced", "1", "", ""}}},
       {"BM1", "BM2", "BM3"}},
      {"two runs' change points of one name, asked for: a row each, named by their run",
       {kTwoTurningPoints},
       changePoints,
       {},
       {{"TP1@1", {"100.5000", "change", "reduced", "1", "", "a.txt:1"}},
        {"TP1@2", {"99.4000", "change", "reduced", "1", "", "a.txt:2"}}},
       {"BM1", "TP1@1", "BM2", "TP1@2", "BM3"}},
      {"a change point that a later run starts on is a network point: one point",
       kStartsOnTheChangePoint,
       {},
       {},
       {{"TP1", {"100.5000", "network", "reduced", "1", "", ""}}},
       {"BM1", "TP1", "BM2"}},
      {"the same with change points listed: no row of its run",
       kStartsOnTheChangePoint,
       changePoints,
       {},
       {{"TP1", {"100.5000", "network", "reduced", "1", "", ""}}},
       {"BM1", "TP1", "BM2"}},
      {"an intermediate sight read on two days: one row, its spread (0.4 mm / sqrt 2)",
       KerbOnTwoDays("18996"),
       {},
       {},
       {{"K1", {"99.5002", "intermediate", "reduced", "2", "0.28", ""}},
        {"BM2", {"100.1000", "network", "reduced", "2", "0.00", ""}}},
       {"BM1", "K1", "BM2"}},
      {"a name read as an intermediate sight and as another run's change point: two points",
       {KerbOnTwoDays("18996")[0],
        {"d2.txt",
         // Day 2 turns on a K1: 100 + 1.4 - 1.9 = 99.5, then BM2 = 99.5 + 1.6 - 1.0 = 100.1.
         "b,2,D2,BM1,100000,\n"
         "g,00,14000,3000,0,0,0,BM1,1\n"
         "i,00,19000,3000,0,0,0,K1,1\n"
         "g,00,16000,3000,0,0,0,K1,1\n"
         "i,00,10000,3000,0,0,0,BM2,1\n"}},
       changePoints,
       {},
       {{"K1", {"99.5000", "intermediate", "reduced", "1", "", ""}},
        {"K1@2", {"99.5000", "change", "reduced", "1", "", "d2.txt:1"}}},
       {"BM1", "K1", "BM2", "K1@2"}},
      {"a keyed start is no determination: the loop's arrival alone, the keyed height",
       {kLoop},
       {},
       {},
       {{"BM1", {"100.0000", "network", "keyed", "1", "", ""}}},
       {"BM1"}},
      {"a control height: the list's, the arrival determines",
       {kLoop},
       {},
       {{"BM1", 99.999}},
       {{"BM1", {"99.9990", "control", "control", "1", "", ""}}},
       {"BM1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Listed listed = PointList(c.files, c.settings, c.control);
    EXPECT_EQ(listed.order, c.order);
    EXPECT_EQ(listed.findings, 0);
    for (const auto& [name, expected] : c.expected) {
      SCOPED_TRACE(name);
      ASSERT_EQ(listed.rows.count(name), 1u);
      const Row& row = listed.rows.at(name);
      EXPECT_EQ((std::vector<std::string>{row.at("height_m"), row.at("point"), row.at("determined"),
                                          row.at("determinations"), row.at("spread_mm"), row.at("run")}),
                expected);
      EXPECT_EQ(row.at("sd_mm"), "");
    }
  }
}

// Day 2 reads the kerb 1.8880: K1 = 100 + 1.4 - 1.888 = 99.512, 12 mm above day 1's 99.5.
TEST(PointList, DeterminationsThatPartAreAFindingWithBothValuesAndTheirLines) {
  const struct {
    double boundMm;
    std::int64_t findings;
    const char* notes;
  } cases[] = {
      {10, 1,
       "topcon-view: point K1: its determinations part by 12.00 mm, more than 10 mm: 99.5000 m at d1.txt line 3, "
       "99.5120 m at d2.txt line 3\n"},
      {11.99, 1,
       "topcon-view: point K1: its determinations part by 12.00 mm, more than 11.99 mm: 99.5000 m at d1.txt line 3, "
       "99.5120 m at d2.txt line 3\n"},
      {11.999, 1,
       "topcon-view: point K1: its determinations part by 12.000 mm, more than 11.999 mm: 99.5000 m at d1.txt line "
       "3, 99.5120 m at d2.txt line 3\n"},
      // What is shown decides: 99.512 - 99.5 is 12.00000000000045 mm in binary, shown 12.00.
      {12, 0, ""},
      {12.01, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.boundMm);
    TopconView::PointListSettings settings;
    settings.boundMm = c.boundMm;
    const Listed listed = PointList(KerbOnTwoDays("18880"), settings);
    EXPECT_EQ(listed.findings, c.findings);
    EXPECT_EQ(listed.notes, c.notes);
    // The row stays, with its mean and spread: 12 mm / sqrt 2 = 8.49 mm.
    ASSERT_EQ(listed.rows.count("K1"), 1u);
    EXPECT_EQ(listed.rows.at("K1").at("height_m"), "99.5060");
    EXPECT_EQ(listed.rows.at("K1").at("spread_mm"), "8.49");
  }
}

}  // namespace
