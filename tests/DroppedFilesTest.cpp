// A file dropped on the program: the report written beside it, and the one line the
// window ends with, naming the first run that failed with its figures.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "view/app/DroppedFiles.h"
#include "view/app/Options.h"
#include "view/app/RunImports.h"
#include "view/text/TextSink.h"

namespace {

TEST(DroppedFiles, TheReportGoesBesideTheFirstFile) {
  const struct {
    const char* file;
    const char* report;
  } cases[] = {
      {"day1.txt", "day1-check.html"},           {"job/day1.txt", "job/day1-check.html"},
      {"job.d/day1", "job.d/day1-check.html"},  // a dot in the folder is no extension
      {"job/.hidden", "job/.hidden-check.html"}, {"day.1.txt", "day.1-check.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(TopconView::ReportBeside(c.file), c.report);
  }
}

// The closing line of a check, as the window's last line: its overall verdict, and the
// first run that failed with the misclosure and what was allowed, worked out here by hand.
TEST(DroppedFiles, TheClosingLineNamesTheFirstFailedRun) {
  const std::string folder = std::string(TOPCON_FIXTURES) + "/settings/";
  const std::string day = folder + "day.txt";
  const std::string report = testing::TempDir() + "dropped-check.html";
  // Line D from BM1 passes BM4 (control list: BM1 100.0000, BM4 98.7650) with an observed
  // difference of 1.4210 - 1.8875 + 1.1020 - 1.8712 = -1.2357 m over 35.2 + 34.9 + 32.1 +
  // 32.4 = 134.6 m: misclosure -1.2357 - (98.7650 - 100.0000) = -0.7 mm; allowed at 0.5 mm
  // per square root of a km: 0.5 * sqrt(0.1346) = 0.18, shown 0.2 mm.
  const struct {
    std::vector<std::string> arguments;
    std::string closing;
  } cases[] = {
      {{"--tolerance", "0.5", "--report", report, day},
       "FAILED: run 1 \"Riverside estate 2026 Drainage levels Line D\" of " + day +
           " misses BM4 by -0.7 mm, 0.2 mm allowed\nReport: " + report},
      {{"--no-settings", "--tolerance", "12", day},
       "NOT CHECKED: run 1 \"Riverside estate 2026 Drainage levels Line D\" of " + day +
           " is NOT CHECKED: no known height at its end (BM5)"},
      {{"--no-settings", "--tolerance", "12", "--control", folder + "benchmarks.txt", "--accept-open", day},
       "\xE2\x9C\x94 PASSED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    std::vector<std::string> arguments = {"--library", TOPCON_LIBRARY, "--no-progress"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const TopconView::Command command = TopconView::ParseCommandLine(arguments);
    ASSERT_TRUE(command.options) << command.error;
    std::string out, errors, closing;
    TopconView::StringSink outSink(out), errorSink(errors);
    volatile std::sig_atomic_t interrupted = 0;
    TopconView::RunImports(*command.options, outSink, errorSink, interrupted, &closing);
    EXPECT_EQ(closing, c.closing) << errors;
  }
  std::remove(report.c_str());
}

}  // namespace
