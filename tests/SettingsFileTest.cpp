// The job's settings file: its lines read as options, files taken from its folder, the
// command line winning over it, and a bad line refused with its number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/app/Options.h"
#include "view/app/SettingsFile.h"

namespace {

using TopconView::ExitStatus;
using TopconView::ParseCommandLine;
using TopconView::ParseSettings;
using TopconView::Setting;

const std::string kFolder = std::string(TOPCON_FIXTURES) + "/settings/";
const std::string kDay = kFolder + "day.txt";

TEST(SettingsFile, LinesAreOptions) {
  const struct {
    const char* text;
    std::vector<std::string> arguments;  // the settings as arguments
    std::string error;                   // empty when the text is read
  } cases[] = {
      {"tolerance = 12\n", {"--tolerance=12"}, ""},
      {"  --tolerance\t=\t12  \r\n", {"--tolerance=12"}, ""},
      {"# a comment\n; another\n\nencoding = cp1251", {"--encoding=cp1251"}, ""},
      {"\xEF\xBB\xBFmax-sight = 50\n", {"--max-sight=50"}, ""},         // Notepad's byte order mark
      {"tolerance = 12\n\x1Atolerance = 1\n", {"--tolerance=12"}, ""},  // Ctrl-Z ends it
      // A file's name is taken from the settings file's folder; standard input and
      // absolute paths stay.
      {"control = bm.txt\n", {"--control=job/bm.txt"}, ""},
      {"control = /office/bm.txt\n", {"--control=/office/bm.txt"}, ""},
      {"control = -\n", {"--control=-"}, ""},
      {"report = day.html\n", {"--report=job/day.html"}, ""},
      {"compare = october.csv\ncompare = 2026-11-01=november.csv\n",
       {"--compare=job/october.csv", "--compare=2026-11-01=job/november.csv"},
       ""},
      // Flags by yes or no; forms by name.
      {"accept-open = yes\ncurvature = no\nIGNORE-CASE = On\n", {"--accept-open", "--ignore-case"}, ""},
      {"form = Summary\n", {"--summary"}, ""},
      {"form = listing\n", {}, ""},
      {"tolerence = 12\n", {}, "job/topcon-view.ini:1: unknown setting tolerence"},
      {"\n\ntolerance 12\n", {}, "job/topcon-view.ini:3: a setting is NAME = VALUE, not tolerance 12"},
      {"accept-open = maybe\n", {}, "job/topcon-view.ini:1: accept-open is yes or no, not maybe"},
      {"tolerance =\n", {}, "job/topcon-view.ini:1: tolerance needs a value"},
      {"form = html\n", {}, "job/topcon-view.ini:1: unknown output form html"},
      // What ends the program or picks the settings is no setting.
      {"settings = other.ini\n", {}, "job/topcon-view.ini:1: unknown setting settings"},
      {"help = yes\n", {}, "job/topcon-view.ini:1: unknown setting help"},
      {"name\x1B = 1\n", {}, "job/topcon-view.ini:1: unknown setting name\\x1B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto settings = ParseSettings(c.text, "job/topcon-view.ini");
    ASSERT_EQ(static_cast<bool>(settings), c.error.empty()) << settings.Reason();
    if (!c.error.empty()) {
      EXPECT_EQ(settings.Reason(), c.error);
      continue;
    }
    std::vector<std::string> arguments;
    for (const Setting& setting : *settings) arguments.push_back(setting.argument);
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(SettingsFile, FoundBesideTheFirstDataFile) {
  const TopconView::Command command = ParseCommandLine({kDay});
  ASSERT_TRUE(command.options) << command.error;
  EXPECT_EQ(command.options->settings, kFolder + "topcon-view.ini");
  EXPECT_EQ(command.options->control, kFolder + "benchmarks.txt");
  ASSERT_TRUE(command.options->checks.tolerance);
  EXPECT_EQ(*command.options->checks.tolerance, 0.5);
  EXPECT_EQ(command.options->form, TopconView::Form::kSummary);
}

TEST(SettingsFile, TheCommandLineWins) {
  const struct {
    std::vector<std::string> arguments;
    double tolerance;  // 0: none
    TopconView::CheckSettings::Per per;
    TopconView::Form form;
    std::string settings;  // the settings file taken; empty: none
  } cases[] = {
      {{"--tolerance", "12", kDay},
       12,
       TopconView::CheckSettings::Per::kKilometre,
       TopconView::Form::kSummary,
       kFolder + "topcon-view.ini"},
      // A tolerance of the other kind replaces the file's, rather than clashing with it.
      {{"--tolerance-stations=3", kDay},
       3,
       TopconView::CheckSettings::Per::kStation,
       TopconView::Form::kSummary,
       kFolder + "topcon-view.ini"},
      {{"--json", kDay},
       0.5,
       TopconView::CheckSettings::Per::kKilometre,
       TopconView::Form::kJson,
       kFolder + "topcon-view.ini"},
      {{"--no-settings", kDay}, 0, TopconView::CheckSettings::Per::kKilometre, TopconView::Form::kListing, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const TopconView::Command command = ParseCommandLine(c.arguments);
    ASSERT_TRUE(command.options) << command.error;
    EXPECT_EQ(command.options->checks.tolerance.value_or(0), c.tolerance);
    if (c.tolerance > 0) {
      EXPECT_EQ(command.options->checks.per, c.per);
    }
    EXPECT_EQ(command.options->form, c.form);
    EXPECT_EQ(command.options->settings, c.settings);
  }
  // The file's control list is not a second one beside the command line's.
  const TopconView::Command control = ParseCommandLine({"--control", "other.txt", kDay});
  ASSERT_TRUE(control.options) << control.error;
  EXPECT_EQ(control.options->control, "other.txt");
}

TEST(SettingsFile, NamedOrMissingOrBad) {
  // Named, it need not be beside the data; none is looked for beside standard input.
  const TopconView::Command named = ParseCommandLine({"--settings", kFolder + "topcon-view.ini", "-"});
  ASSERT_TRUE(named.options) << named.error;
  EXPECT_EQ(named.options->form, TopconView::Form::kSummary);
  const TopconView::Command fromInput = ParseCommandLine({"-"});
  ASSERT_TRUE(fromInput.options);
  EXPECT_EQ(fromInput.options->settings, "");

  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--settings", "no-such.ini", kDay}, "topcon-view: no-such.ini: cannot read the settings: "},
      {{"--settings=" + kFolder + "bad.ini", kDay},
       "topcon-view: " + kFolder + "bad.ini:2: --max-sight needs a number not below zero, not -5\n"},
      {{"--settings", "a.ini", "--no-settings", kDay},
       "topcon-view: --settings and --no-settings cannot be used together (try --help)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.front());
    const TopconView::Command command = ParseCommandLine(c.arguments);
    EXPECT_FALSE(command.options);
    EXPECT_EQ(command.status, ExitStatus::kWrongUsage);
    EXPECT_EQ(command.error.substr(0, c.error.size()), c.error);
  }
}

}  // namespace
