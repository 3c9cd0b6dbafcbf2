// The report (--report): the profile thinned with its extremes kept, hostile texts
// escaped for HTML, the profile of a run where its stations are, the spool, and the page
// of a small example and of a long run; the facts of the check tell each setting given.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RecordingSink.h"
#include "tests/support/Written.h"
#include "view/leveling/ControlList.h"
#include "view/leveling/KeyedHeights.h"
#include "view/leveling/ReducedJournal.h"
#include "view/leveling/Survey.h"
#include "view/report/HtmlReportWriter.h"
#include "view/report/HtmlText.h"
#include "view/report/ProfileThinning.h"
#include "view/report/ReportHead.h"
#include "view/report/ReportSpool.h"
#include "view/report/ReportStyle.h"
#include "view/report/RunProfile.h"
#include "view/text/Escape.h"

namespace {

using TopconView::ProfilePoint;
using TopconView::ProfileThinning;

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// Lines of a test: the point number i of each.
ProfilePoint Level(int) { return {0, 100}; }
ProfilePoint Zigzag(int i) { return {70.0 * i, 100 + 0.3 * (i % 2)}; }
ProfilePoint Sine(int i) { return {10.0 * i, std::sin(i)}; }
ProfilePoint Wave(int i) { return {62.5 * i, 100 + 5 * std::sin(i / 300.0) + 0.01 * (i % 7)}; }
ProfilePoint Spikes(int i) { return {50.0 * i, i == 5003 ? 140.0 : i == 7001 ? 60.0 : 100.0}; }
ProfilePoint Scatter(int i) { return {40.0 * i, 100 + std::fmod(i * 0.61803398875, 1.0)}; }
ProfilePoint Vertical(int i) { return {12, i * 0.001}; }
ProfilePoint Backwards(int i) { return {-3.0 * i, std::cos(i)}; }
ProfilePoint Huge(int i) { return {1e300 * (i / 5000.0), static_cast<double>(i % 13)}; }
ProfilePoint Steps(int i) { return {1.0 * i, static_cast<double>((i * 37) % 101)}; }

// The thinned line keeps the first and last point, the lowest and the highest, and no
// more points than the bound, whatever the line's length and shape.
TEST(ProfileThinning, KeepsExtremesAndBoundsPoints) {
  const struct {
    const char* name;
    int count;
    std::size_t buckets;
    ProfilePoint (*point)(int);
    bool whole;  // kept as it is
  } cases[] = {
      {"one point", 1, 300, Level, true},
      {"a short run", 5, 300, Zigzag, true},
      {"as many as twice the buckets", 600, 300, Sine, true},
      {"one more", 601, 300, Sine, false},
      {"10 000 stations, a wave", 10000, 300, Wave, false},
      {"a spike up and one down", 10000, 300, Spikes, false},
      {"a million stations", 1000000, 300, Scatter, false},
      {"all at one distance", 5000, 300, Vertical, false},
      {"distances going back (negative distances)", 5000, 300, Backwards, false},
      {"huge distances", 5000, 300, Huge, false},
      {"few buckets", 1000, 4, Steps, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileThinning thinning(c.buckets);
    double low = 1e300, high = -1e300;
    for (int i = 0; i < c.count; ++i) {
      const ProfilePoint point = c.point(i);
      low = std::min(low, point.y);
      high = std::max(high, point.y);
      thinning.Add(point.x, point.y);
    }
    const std::vector<ProfilePoint> points = thinning.Points();
    EXPECT_EQ(thinning.Count(), c.count);
    EXPECT_EQ(thinning.Thinned(), !c.whole);
    EXPECT_LE(points.size(), 2 * c.buckets + 2);
    if (c.whole) {
      ASSERT_EQ(points.size(), static_cast<std::size_t>(c.count));
      for (int i = 0; i < c.count; ++i) EXPECT_EQ(points[i].y, c.point(i).y);
    }
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front().x, c.point(0).x) << "the first point is kept";
    EXPECT_EQ(points.back().x, c.point(c.count - 1).x) << "the last point is kept";
    const auto [lowest, highest] =
        std::minmax_element(points.begin(), points.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_EQ(lowest->y, low) << "the lowest point is kept";
    EXPECT_EQ(highest->y, high) << "the highest point is kept";
    EXPECT_EQ(thinning.MinY(), low);
    EXPECT_EQ(thinning.MaxY(), high);
  }
}

TEST(ProfileThinning, LeavesOutPointsThatAreNotFinite) {
  ProfileThinning thinning;
  thinning.Add(0, 100);
  thinning.Add(std::nan(""), 101);
  thinning.Add(10, HUGE_VAL);
  thinning.Add(20, 99);
  EXPECT_EQ(thinning.Count(), 2);
  EXPECT_EQ(thinning.Points().size(), 2u);
}

// Names that would be markup, references, controls, C1 controls, bytes that are not
// UTF-8 and a right-to-left override: none reaches the page as it is.
TEST(HtmlEscaping, HostileNamesAreEscaped) {
  using TopconView::Encoding;
  const struct {
    std::string_view bytes;
    std::optional<Encoding> encoding;
    std::string_view text;  // a file's text (HtmlText)
    std::string_view name;  // a name the user gave (AppendHtmlName)
  } cases[] = {
      {"<script>alert(1)</script>", std::nullopt, "&lt;script&gt;alert(1)&lt;/script&gt;",
       "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"BM1 & BM2", std::nullopt, "BM1 &amp; BM2", "BM1 &amp; BM2"},
      {"&amp;", std::nullopt, "&amp;amp;", "&amp;amp;"},
      {"\"quoted\" 'single'", std::nullopt, "&quot;quoted&quot; &#39;single&#39;",
       "&quot;quoted&quot; &#39;single&#39;"},
      {"a\tb\x01\x1B[2J\x7F", std::nullopt, "a\\x09b\\x01\\x1B[2J\\x7F", "a\\x09b\\x01\\x1B[2J\\x7F"},
      {"C1 \x9B\x9D", Encoding::kLatin1, "C1 \\x9B\\x9D", "C1 \\x9B\\x9D"},    // CSI, OSC as bytes
      {"C1 \xC2\x9B", std::nullopt, "C1 \\xC2\\x9B", "C1 \\xC2\\x9B"},         // CSI in UTF-8
      {"lone \xFF\xD0", std::nullopt, "lone \\xFF\\xD0", "lone \\xFF\\xD0"},   // not UTF-8
      {"\xE9t\xE9", Encoding::kLatin1, "\xC3\xA9t\xC3\xA9", "\\xE9t\\xE9"},    // été in Latin-1
      {"\xCF\xF0", Encoding::kWindows1251, "\xD0\x9F\xD1\x80", "\\xCF\\xF0"},  // Пр in windows-1251
      {"a\xE2\x80\xAEtxt.exe", std::nullopt, "a\\xE2\\x80\\xAEtxt.exe", "a\\xE2\\x80\\xAEtxt.exe"},  // U+202E
      {"\xEF\xBF\xBE", std::nullopt, "\\xEF\\xBF\\xBE", "\\xEF\\xBF\\xBE"},            // U+FFFE: not in XML
      {"\xD0\x9F\xD1\x80", std::nullopt, "\\xD0\\x9F\\xD1\\x80", "\xD0\x9F\xD1\x80"},  // Пр: a name keeps UTF-8
      // A data file's text doubles a backslash; a path shows it as Windows writes it, unless
      // it would read as an escape.
      {"back\\slash", std::nullopt, "back\\\\slash", "back\\slash"},
      {"C:\\x\\y", std::nullopt, "C:\\\\x\\\\y", "C:\\\\x\\y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    EXPECT_EQ(TopconView::HtmlText(c.bytes, c.encoding), c.text);
    std::string name;
    TopconView::AppendHtmlName(name, c.bytes);
    EXPECT_EQ(name, c.name);
  }
  // A text made for a terminal (the check texts) keeps its escapes and gets its markup
  // escaped; what is not UTF-8 still cannot pass.
  std::string shown;
  TopconView::AppendHtmlOfShown(shown, "closes on \\x3C <b> & \xD0\x9F \xFF");
  EXPECT_EQ(shown, "closes on \\x3C &lt;b&gt; &amp; \xD0\x9F \\xFF");
}

// The stations of examples/riverside-day1.txt, where the run's checks measure them:
// each station's mean backsight and foresight distances summed.
TEST(RunProfile, StationsWhereTheChecksMeasureThem) {
  const TopconView::RecordingSink recorded = TopconView::Record(
      "b,2,Line D,BM1,100000,\n"
      "g,00,14210,3520,0,0,0,BM1,1\ni,00,18875,3490,0,0,0,TP1,1\n"
      "k,00,15000,1000,0,0,0,S1,1\n"
      "g,00,11020,3210,0,0,0,TP1,1\ni,00,18712,3240,0,0,0,BM4,1\n"
      // double readings, B F F B: one station
      "h,00,16540,3050,0,0,0,BM4,1\nj,00,9875,3080,0,0,0,TP2,1\nj,00,9877,3100,0,0,0,TP2,1\n"
      "h,00,16542,3070,0,0,0,BM4,1\n"
      "g,00,15523,2840,0,0,0,TP2,1\ni,00,8720,2810,0,0,0,BM5,1\n");
  ASSERT_EQ(recorded.runs.size(), 1u);
  TopconView::RunProfile profile;
  profile.Begin();
  for (const TopconView::RecordedPoint& point : recorded.runs[0].points) profile.Add(point.View());
  profile.Finish();
  const std::vector<ProfilePoint> points = profile.Line().Points();
  const double expected[] = {0, 70.1, 134.6, 134.6 + 30.6 + 30.9, 134.6 + 30.6 + 30.9 + 28.4 + 28.1};
  ASSERT_EQ(points.size(), std::size(expected));
  for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i].x, expected[i], 1e-9) << i;
  EXPECT_NEAR(points.back().x, recorded.runs[0].end.checks.Length(), 1e-9) << "where the checks end the run";
  EXPECT_EQ(profile.Stations(), recorded.runs[0].end.checks.stations);
  ASSERT_EQ(profile.Marks().Count(), 1);
  EXPECT_NEAR(profile.Marks().Points()[0].x, 35.2 + 10, 1e-9) << "the instrument's distance plus its own";
}

// Distances the checks do not count (a negative one, one beyond 1 km) count as none in
// the profile too: it takes each sight's place from the reduction. Distances in
// centimetres: station 1 BM1 30 m back, TP1 -30 m fore (none): 30 m; station 2 TP1 30 m
// back, an intermediate S1 at 1 500 m (none: at the instrument, 30 + 30 = 60 m), TP2 30 m
// fore: 30 + 60 = 90 m, as the checks measure the run; station 3 TP2 1 500 m back (none),
// BM2 30 m fore: 120 m. The same with the distance missing.
TEST(RunProfile, DistancesTheChecksDoNotCountCountAsNone) {
  struct Case {
    const char* name;
    const char* beyond;  // the distance beyond what a sight can be, or none
    const char* negative;
  };
  const Case cases[] = {
      {"negative and 1.5 km", "150000", "-3000"},
      {"missing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string beyond = c.beyond, negative = c.negative;
    const TopconView::RecordingSink recorded = TopconView::Record(
        "b,0,L,BM1,100,\n"
        "g,00,15000,3000,,,,BM1,1\ni,00,14000," +
        negative +
        ",,,,TP1,1\n"
        "g,00,15000,3000,,,,TP1,1\nk,00,13000," +
        beyond +
        ",,,,S1,1\ni,00,14000,3000,,,,TP2,1\n"
        "g,00,15000," +
        beyond + ",,,,TP2,1\ni,00,14000,3000,,,,BM2,1\n");
    ASSERT_EQ(recorded.runs.size(), 1u);
    const auto& checks = recorded.runs[0].end.checks;
    EXPECT_NEAR(checks.Length(), 120, 1e-9);
    TopconView::RunProfile profile;
    profile.Begin();
    for (const TopconView::RecordedPoint& point : recorded.runs[0].points) profile.Add(point.View());
    profile.Finish();
    const std::vector<ProfilePoint> points = profile.Line().Points();
    const double expected[] = {0, 30, 90, 120};
    ASSERT_EQ(points.size(), std::size(expected));
    for (std::size_t i = 0; i < points.size(); ++i) EXPECT_NEAR(points[i].x, expected[i], 1e-9) << i;
    EXPECT_NEAR(profile.Length(), checks.Length(), 1e-9);
    EXPECT_EQ(profile.Stations(), 3);
    ASSERT_EQ(profile.Marks().Count(), 1);
    EXPECT_NEAR(profile.Marks().Points()[0].x, 60, 1e-9) << "at the instrument, its own distance none";
    EXPECT_NEAR(profile.Marks().Points()[0].y, 100.1 + 1.5 - 1.3, 1e-9);
  }
}

TEST(ReportSpool, GivesBackEverythingWrittenInOrder) {
  TopconView::Result<TopconView::ReportSpool> spool = TopconView::ReportSpool::Make();
  ASSERT_TRUE(spool) << spool.Reason();
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    const std::string part = "<p>part " + std::to_string(i) + "</p>\n";
    spool->Write(part);
    expected += part;
  }
  std::FILE* file = std::tmpfile();
  {
    TopconView::TextOutput out(file);
    EXPECT_TRUE(spool->CopyTo(out));
  }
  std::rewind(file);
  std::string copied;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) copied += static_cast<char>(c);
  std::fclose(file);
  EXPECT_FALSE(spool->Failed());
  EXPECT_EQ(copied, expected);
}

// Runs `texts` (one per file) through the report writer as the tool does, and answers the page.
std::string Report(const std::vector<std::string>& texts, TopconView::CheckSettings checks = {},
                   const std::string& control = {}) {
  const std::optional<TopconView::Encoding> encoding;
  std::FILE* file = std::tmpfile();
  {
    TopconView::TextOutput out(file);
    TopconView::Result<TopconView::ReportSpool> spool = TopconView::ReportSpool::Make();
    TopconView::ReportSettings settings;
    for (std::size_t i = 0; i < texts.size(); ++i) settings.files.push_back("day" + std::to_string(i + 1) + ".txt");
    settings.checks = checks;
    settings.date = "2026-11-24 07:35 UTC";
    TopconView::HtmlReportWriter writer(out, std::move(*spool), encoding, settings);
    TopconView::Survey survey;
    survey.settings = checks;
    EXPECT_TRUE(TopconView::ReadControlList(control, TopconView::Encoding::kLatin1, survey.known));
    for (std::size_t i = 0; i < texts.size(); ++i) {  // the heights every file keys, first
      survey.known.BeginFile(i, settings.files[i]);
      TopconView::KeyedHeights keyed(checks.ignoreCase);
      Topcon::ParseText(texts[i], keyed.Target());
      keyed.Finish();
      keyed.AddTo(survey.known);
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
      writer.OnFileBegin({"Topcon", "*.txt", "id", settings.files[i]}, i, texts.size());
      survey.known.BeginFile(i, settings.files[i]);
      TopconView::ReducedJournal journal(writer, survey, i + 1 == texts.size());
      Topcon::ParseText(texts[i], journal.Target());
      journal.Finish();
    }
    writer.OnEnd();
    EXPECT_FALSE(writer.Failed()) << writer.Problem();
  }
  std::rewind(file);
  std::string page;
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) page += static_cast<char>(c);
  std::fclose(file);
  return page;
}

std::string ReadExample(const std::string& name) {
  std::ifstream file(std::string(TOPCON_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The page of the site check: its head with the verdict and the table of runs, then
// each run's part with its picture, and the closure told at the second file's end.
TEST(HtmlReportWriter, PageOfTheSiteCheck) {
  TopconView::CheckSettings checks;
  checks.tolerance = 12;
  const std::string page = Report({ReadExample("riverside-day1.txt"), ReadExample("riverside-day2.txt")}, checks,
                                  ReadExample("riverside-control.txt"));
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\""));
  EXPECT_TRUE(page.ends_with("</body>\n</html>\n"));
  EXPECT_EQ(Count(page, "<polyline "), 2u) << "one line per run";
  EXPECT_EQ(Count(page, "<section class=\"run\""), 2u);
  EXPECT_NE(page.find("href=\"#run-1-1\""), std::string::npos) << "the table links each run";
  EXPECT_NE(page.find("id=\"run-2-1\""), std::string::npos);
  EXPECT_LT(page.find("id=\"runs\""), page.find("id=\"run-1-1\"")) << "the table of runs comes first";
  EXPECT_NE(page.find("passes BM4 at line 7 (section 1 from BM1: 2 stations, 0.135 km, difference -1.2357 m)"),
            std::string::npos)
      << "the listing's words";
  EXPECT_NE(page.find("Chains between control heights through heights keyed in the field:"), std::string::npos)
      << "the chain told at the last file's end, as the listing shows it";
  EXPECT_NE(page.find("PASSED"), std::string::npos);
  EXPECT_EQ(page.find("nan"), std::string::npos);
}

TEST(HtmlReportWriter, HostileNamesNeverReachThePageAsMarkup) {
  const std::string page =
      Report({"a,1,<script>alert('x')</script>,&amp; \x9B\xFF,,\n"
              "b,2,\"><img src=x onerror=alert(1)>,BM<1>,100000,\n"
              "g,00,14210,3520,0,0,0,BM<1>,1\ni,00,18875,3490,0,0,0,]]>&\x01,1\n"});
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<img"), std::string::npos);
  EXPECT_EQ(page.find("]]>"), std::string::npos);
  EXPECT_EQ(page.find('\x01'), std::string::npos);
  EXPECT_EQ(page.find('\xFF'), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"), std::string::npos);
  EXPECT_NE(page.find("BM&lt;1&gt;"), std::string::npos);
}

// A run of 10 000 stations: its picture thinned to what a page shows, its table cut,
// the page small.
TEST(HtmlReportWriter, LongRunIsThinnedAndCut) {
  std::string text = "b,2,Long line,BM1,100000,\n";
  for (int station = 0; station < 10000; ++station) {
    const int reading = 10000 + (station * 7919) % 9000;
    const std::string from = station == 0 ? "BM1" : "TP" + std::to_string(station);
    text += "g,00," + std::to_string(reading) + ",3000,0,0,0," + from + ",1\n";
    text += "i,00," + std::to_string(19000 - reading / 2) + ",3000,0,0,0,TP" + std::to_string(station + 1) + ",1\n";
  }
  const std::string page = Report({text});
  ASSERT_EQ(Count(page, "<polyline "), 1u);
  const std::size_t begin = page.find("points=\"", page.find("<polyline ")) + 8;
  const std::string points = page.substr(begin, page.find('"', begin) - begin);
  const std::size_t drawn = static_cast<std::size_t>(std::count(points.begin(), points.end(), ' ') + 1);
  EXPECT_LE(drawn, 2 * ProfileThinning::kBuckets + 2);
  EXPECT_GT(drawn, ProfileThinning::kBuckets / 2);
  EXPECT_NE(page.find("Points: 20001 (the first 40 and the last 10 shown)"), std::string::npos);
  EXPECT_NE(page.find("19951 points not shown here"), std::string::npos);
  EXPECT_LT(page.size(), 100000u);
}

// A run that ends on a point whose name is longer than a line the page shows: each line
// that names it (its arithmetic check, its verdict, the file's end telling it) shows the
// line's first bytes and an ellipsis, and the page holds no more of the name than that.
TEST(HtmlReportWriter, ALongPointNameIsCutInTheLinesThatNameIt) {
  const std::string name(200000, 'N');
  const std::string page =
      Report({"b,2,R1,P,100000,\ng,00,15000,3000,0,0,0,P,1\ni,00,14000,3000,0,0,0," + name + ",1\n"});
  const struct {
    const char* line;  // as the listing writes it, up to the name
    const char* html;  // the same on the page
  } lines[] = {
      {"backsights 1.5000 m - foresights 1.4000 m = 0.1000 m = ",
       "backsights 1.5000 m - foresights 1.4000 m = 0.1000 m = "},
      {"verdict: waits for a known height: ", "verdict: waits for a known height: "},
      {"Run 1 \" R1\" ends on ", "Run 1 &quot; R1&quot; ends on "},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.line);
    const std::size_t shown = TopconView::kCheckLineBytes - std::string_view(line.line).size();
    EXPECT_NE(page.find(">" + std::string(line.html) + std::string(shown, 'N') + "\xE2\x80\xA6"), std::string::npos);
  }
  EXPECT_EQ(page.find(std::string(TopconView::kCheckLineBytes, 'N')), std::string::npos);
}

// Past the runs shown in full, only those that failed or were not checked get their part;
// the table lists runs up to its bound and counts the rest.
TEST(HtmlReportWriter, ManyRunsAreBounded) {
  std::string text;
  for (int run = 0; run < 3000; ++run) {
    text += "b,2,Loop " + std::to_string(run) + ",BM1,100000,\ng,00,14210,3520,0,0,0,BM1,1\n";
    text += run % 100 == 7 ? "i,00,14210,3490,0,0,0,XX,1\n" : "i,00,14210,3490,0,0,0,BM1,1\n";
  }
  TopconView::CheckSettings checks;
  checks.tolerance = 12;
  const std::string page = Report({text}, checks);
  // Runs 7, 107, ... 2907 end on no known height: one among the first 50, 29 after them.
  EXPECT_EQ(Count(page, "<section class=\"run\""), static_cast<std::size_t>(50 + 29));
  // Listed: the first 1000, and the 20 after them that were not checked.
  EXPECT_NE(page.find("1980 more runs not listed here, by their verdict at their end: 1980 within the tolerance"),
            std::string::npos);
  EXPECT_LT(page.size(), 2000000u);
}

}  // namespace

namespace {

// A known point drawn at its known height with the misclosure of its own section, each
// section's strip by its own verdict, the station limits apart, and the misclosures drawn
// against the allowed values: A -> B +4.0 mm, B -> C -6.0 mm, 5 mm allowed each; every
// sight 30 m against a limit of 20 m.
TEST(HtmlReportWriter, EachSectionDrawnByItsOwnVerdictAndLimitsApart) {
  TopconView::CheckSettings checks;
  checks.tolerance = 5;
  checks.per = TopconView::CheckSettings::Per::kStation;
  checks.maxSight = 20;
  const std::string page = Report({"b,0,L,A,10,\n"
                                   "g,00,15000,3000,,,,A,1\ni,00,14960,3000,,,,B,1\n"
                                   "g,00,15000,3000,,,,B,1\ni,00,15060,3000,,,,C,1\n"},
                                  checks, "A 10\nB 10\nC 10\n");
  EXPECT_NE(page.find(">B 10.0000, +4.0 mm<"), std::string::npos);
  EXPECT_NE(page.find(">C 10.0000, -6.0 mm<"), std::string::npos);
  EXPECT_NE(page.find("<path class=\"gap\""), std::string::npos) << "B is drawn at 10.0000, the run puts it at 10.004";
  EXPECT_NE(page.find("<rect class=\"strip within\""), std::string::npos) << "A -> B is within on its own";
  EXPECT_NE(page.find("<rect class=\"strip failed\""), std::string::npos) << "B -> C is not";
  EXPECT_NE(page.find("station limits exceeded: 4 findings"), std::string::npos);
  EXPECT_NE(page.find("<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"misclosures\""), std::string::npos);
  EXPECT_NE(page.find("-6.0 of 5.0 mm"), std::string::npos);
}

// A spur with a limit breached has no closure: its strip waits or is not checked, never
// "OUTSIDE".
TEST(HtmlReportWriter, ASpurWithABreachedLimitIsNoFailedSection) {
  TopconView::CheckSettings checks;
  checks.tolerance = 12;
  checks.maxSight = 20;
  const std::string page = Report({"b,0,L,A,10,\ng,00,15000,3000,,,,A,1\ni,00,14000,3000,,,,NP,1\n"}, checks);
  EXPECT_EQ(page.find("<rect class=\"strip failed\""), std::string::npos);
  EXPECT_NE(page.find("<rect class=\"strip waiting\""), std::string::npos);
  EXPECT_NE(page.find("station limits exceeded: 2 findings"), std::string::npos);
}

}  // namespace

namespace {

// Every verdict has its words, a name of its own, and a colour in the profile's strip and
// in the table of runs: a verdict added without them fails here.
// The point table follows the level book: a kerb (K2, line 5) read after the foresight
// (TP3, line 4) is shown before it and said to be, and each rise is from the row above:
// BM1 1.4000, INV1 1.9000 (rise -0.5000), K2 0.9000 (+1.0000), TP3 1.1000 (-0.2000).
TEST(HtmlReportWriter, ThePointTableFollowsTheLevelBook) {
  const std::string page =
      Report({"b,0,L,BM1,100,\n"
              "g,00,14000,2000,,,,BM1,1\n"
              "k,00,19000,1500,,,,INV1,1\n"
              "i,00,11000,5000,,,,TP3,1\n"
              "k,00,9000,3500,,,,K2,1\n"});
  const char* rows[] = {
      "<tr><td>2</td><td>g</td><td>backsight</td><td>BM1</td>",
      "<tr><td>3</td><td>k</td><td>intermediate</td><td>INV1</td><td>1.9</td><td>15</td><td></td><td>101.4000</td>"
      "<td>-0.5000</td>",
      "<tr><td>5</td><td>k</td><td>intermediate, read after the foresight</td><td>K2</td><td>0.9</td><td>35</td>"
      "<td></td><td>101.4000</td><td>1.0000</td>",
      "<tr><td>4</td><td>i</td><td>foresight</td><td>TP3</td><td>1.1</td><td>50</td><td></td><td>101.4000</td>"
      "<td>-0.2000</td>",
  };
  std::size_t at = 0;
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const std::size_t found = page.find(row);
    ASSERT_NE(found, std::string::npos) << page.substr(page.find("<table class=\"points\""), 2000);
    EXPECT_GT(found, at) << "in the book's order";
    at = found;
  }
}

TEST(Verdicts, EveryKindHasItsWordsAndItsStyle) {
  const std::string_view style = TopconView::ReportStyle();
  std::vector<std::string> names;
  for (std::size_t i = 0; i < TopconView::Verdict::kKinds; ++i) {
    const auto kind = static_cast<TopconView::Verdict::Kind>(i);
    const TopconView::VerdictWords& words = TopconView::WordsOf(kind);
    SCOPED_TRACE(words.name);
    EXPECT_NE(std::string_view(words.text), "");
    EXPECT_NE(std::string_view(words.counted), "");
    EXPECT_NE(std::string_view(words.strip), "");
    EXPECT_EQ(std::count(names.begin(), names.end(), words.name), 0) << "a name for one kind only";
    names.emplace_back(words.name);
    EXPECT_NE(style.find(std::string("svg.profile rect.") + words.name), std::string_view::npos);
    EXPECT_NE(style.find(std::string("\n.") + words.name + " { color:"), std::string_view::npos);
  }
}

}  // namespace

namespace {

using TopconView::ReportSettings;

// Each setting given on the command line is told in the facts table at the page's head,
// in its own words, the option named where the words alone would not say which it was;
// one not given adds nothing.
TEST(ReportHead, FactsTellEachSettingGiven) {
  const struct {
    const char* given;  // on the command line
    void (*set)(ReportSettings& settings);
    std::optional<TopconView::Encoding> encoding;
    const char* told;  // in the facts table
  } cases[] = {
      {"--tolerance 12",
       [](ReportSettings& s) { s.checks.tolerance = 12; },
       {},
       "<th>tolerance</th><td>12 mm per square root of a section&#39;s length in km (--tolerance)</td>"},
      {"--tolerance-stations 4.5",
       [](ReportSettings& s) {
         s.checks.tolerance = 4.5;
         s.checks.per = TopconView::CheckSettings::Per::kStation;
       },
       {},
       "<td>4.5 mm per square root of a section&#39;s number of stations (--tolerance-stations)</td>"},
      {"--control c<1>.txt",
       [](ReportSettings& s) { s.control = "c<1>.txt"; },
       {},
       "<th>control list</th><td>c&lt;1&gt;.txt</td>"},
      {"--accept-open",
       [](ReportSettings& s) { s.checks.acceptOpen = true; },
       {},
       "<td>a run that ends on no known height is accepted as an open line (--accept-open)</td>"},
      {"--ignore-case",
       [](ReportSettings& s) { s.checks.ignoreCase = true; },
       {},
       "<tr><th>point names</th><td>matched without regard to case: the letters a to z taken in upper case, and "
       "shown so (--ignore-case)</td></tr>"},
      {"--max-sight 20",
       [](ReportSettings& s) { s.checks.maxSight = 20; },
       {},
       "<th>station limits</th><td>longest sight 20 m</td>"},
      {"--max-imbalance 1.5",
       [](ReportSettings& s) { s.checks.maxImbalance = 1.5; },
       {},
       "<th>station limits</th><td>station imbalance 1.5 m</td>"},
      {"--max-total-imbalance 3",
       [](ReportSettings& s) { s.checks.maxTotalImbalance = 3; },
       {},
       "<th>station limits</th><td>imbalance over a run 3 m</td>"},
      {"--max-spread 0.5",
       [](ReportSettings& s) { s.checks.maxSpreadMm = 0.5; },
       {},
       "<th>station limits</th><td>spread of repeated readings 0.5 mm</td>"},
      {"--min-reading 0.3",
       [](ReportSettings& s) { s.checks.minReading = 0.3; },
       {},
       "<th>station limits</th><td>lowest reading 0.3 m</td>"},
      {"--max-station-difference 0.4",
       [](ReportSettings& s) { s.checks.maxStationDifferenceMm = 0.4; },
       {},
       "<th>station limits</th><td>difference of a station read twice 0.4 mm</td>"},
      {"--max-sight 30 --max-station-difference 0.2",
       [](ReportSettings& s) {
         s.checks.maxSight = 30;
         s.checks.maxStationDifferenceMm = 0.2;
       },
       {},
       "<th>station limits</th><td>longest sight 30 m; difference of a station read twice 0.2 mm</td>"},
      {"--collimation -4.5",
       [](ReportSettings& s) { s.checks.collimationArcsec = -4.5; },
       {},
       "<tr><th>corrections</th><td>readings corrected for collimation -4.5&quot; (-d tan c) (--collimation)</td>"},
      {"--curvature",
       [](ReportSettings& s) { s.checks.curvature = true; },
       {},
       "<tr><th>corrections</th><td>readings corrected for curvature and refraction (k 0.13, -(1 - k) d^2 / 2R) "
       "(--curvature)</td>"},
      {"--collimation 10 --curvature --refraction 0.2",
       [](ReportSettings& s) {
         s.checks.collimationArcsec = 10;
         s.checks.curvature = true;
         s.checks.refraction = 0.2;
       },
       {},
       "<td>readings corrected for collimation +10&quot; (-d tan c), curvature and refraction (k 0.2, -(1 - k) d^2 / "
       "2R) (--collimation, --curvature)</td>"},
      {"--encoding cp1251", [](ReportSettings&) {}, TopconView::Encoding::kWindows1251,
       "<th>code page</th><td>windows-1251</td>"},
      {"--adjust",
       [](ReportSettings& s) { s.adjust = true; },
       {},
       "<th>adjustment</th><td>by least squares, weights 1/length, a-priori sigma 1 mm per sqrt km</td>"},
      {"--adjust --weight stations --sigma 2",
       [](ReportSettings& s) {
         s.adjust = true;
         s.adjustment.weighting = TopconView::Weighting::kStations;
         s.adjustment.sigma = 2;
       },
       {},
       "<td>by least squares, weights 1/stations, a-priori sigma 2 mm per sqrt station</td>"},
      {"--adjust --free",
       [](ReportSettings& s) {
         s.adjust = true;
         s.adjustment.free = true;
       },
       {},
       "a-priori sigma 1 mm per sqrt km, free: held by the mean of the control heights</td>"},
      {"--adjust --critical 2.5",
       [](ReportSettings& s) {
         s.adjust = true;
         s.adjustment.critical = 2.5;
       },
       {},
       "a-priori sigma 1 mm per sqrt km, suspect beyond a standardised residual of 2.5 either way (--critical)</td>"},
      {"--adjust --exclude day1.txt:3",
       [](ReportSettings& s) {
         s.adjust = true;
         s.exclude = {{"day1.txt", 3}};
       },
       {},
       "a-priori sigma 1 mm per sqrt km, run day1.txt:3 left out (--exclude)</td>"},
      {"--adjust --exclude a.txt:1 --exclude b&c.txt:12",
       [](ReportSettings& s) {
         s.adjust = true;
         s.exclude = {{"a.txt", 1}, {"b&c.txt", 12}};
       },
       {},
       "a-priori sigma 1 mm per sqrt km, runs a.txt:1, b&amp;c.txt:12 left out (--exclude)</td>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    ReportSettings settings;
    c.set(settings);
    std::string facts;
    facts = TestSupport::Written([&](TopconView::OutputBuffer& out) {
      TopconView::AppendFacts(out, settings, c.encoding, TopconView::PageState());
    });
    EXPECT_NE(facts.find(c.told), std::string::npos) << facts;
  }

  // Nothing given: no row of a setting that is off unless given, and the others say so.
  ReportSettings settings;
  settings.adjust = true;
  std::string facts;
  facts = TestSupport::Written([&](TopconView::OutputBuffer& out) {
    TopconView::AppendFacts(out, settings, std::nullopt, TopconView::PageState());
  });
  for (const char* absent : {"corrections", "point names", "--critical", "--exclude", "free"}) {
    EXPECT_EQ(facts.find(absent), std::string::npos) << absent;
  }
  EXPECT_NE(facts.find("<th>station limits</th><td>none</td>"), std::string::npos);
  EXPECT_NE(facts.find("<th>tolerance</th><td>none given: misclosures are shown, not judged</td>"), std::string::npos);
}

}  // namespace
