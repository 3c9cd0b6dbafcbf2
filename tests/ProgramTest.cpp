// The command line of topcon-view: options parsed from their table, and the lists that
// are declared once (output forms, exit statuses) agreeing with the usage text and the
// manual (docs/manual.md).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "view/app/ExitStatus.h"
#include "view/app/Options.h"
#include "view/leveling/CheckSettings.h"
#include "view/output/Forms.h"
#include "view/output/JsonFormat.h"

namespace {

using TopconView::ExitStatus;
using TopconView::Form;

// Reads the whole file as bytes: in binary mode no line end is translated, so a search that ends
// in '\n' matches only where the file has a bare line feed there. A file that cannot be opened
// gives an empty string and no error, which is why several tests assert that the text is not empty
// before they search it.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// One row is one whole command line with its outcome. The error is compared as a full string, so
// the wording, the closing "(try --help)" and the escaping of a control character (\x1B printed as
// \\x1B) are all fixed here: a message reworded in the parser has to be reworded in its row.
TEST(CommandLine, OptionsFromTheTable) {
  const struct {
    std::vector<std::string> arguments;
    ExitStatus status;
    std::string error;  // standard error; empty when the import is to run
    // Rows that leave the form out still check it: an accepted command without a form option must
    // come out as the listing. In a refused row the value is not looked at.
    Form form = Form::kListing;
  } cases[] = {
      {{"a.txt"}, ExitStatus::kImported, ""},
      {{"--csv", "a.txt"}, ExitStatus::kImported, "", Form::kCsv},
      {{"--trace", "--trace", "a.txt"}, ExitStatus::kImported, "", Form::kTrace},
      {{"--encoding=CP866", "--tolerance", "2.5", "-", "--", "--json"}, ExitStatus::kImported, ""},
      {{"--json", "--csv", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --json and --csv cannot be used together (try --help)\n"},
      {{"a.txt", "--encoding"}, ExitStatus::kWrongUsage, "topcon-view: option --encoding needs a value (try --help)\n"},
      {{"--json=yes", "a.txt"}, ExitStatus::kWrongUsage, "topcon-view: option --json takes no value (try --help)\n"},
      {{"--tolerance=-3", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --tolerance needs millimetres, not -3 (try --help)\n"},
      {{"--frob\x1B", "a.txt"}, ExitStatus::kWrongUsage, "topcon-view: unknown option --frob\\x1B (try --help)\n"},
      {{}, ExitStatus::kWrongUsage, "topcon-view: no file given (try --help)\n"},
      // Given twice, one would be dropped in silence.
      {{"--control", "a.csv", "--control=b.csv", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --control is given twice (a.csv and b.csv); one list holds every height (try --help)\n"},
      {{"--report", "a.html", "--report", "b.html", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --report is given twice (a.html and b.html) (try --help)\n"},
      // Standard input is read once, and is no place for the page.
      {{"--control", "-", "a.txt", "-"},
       ExitStatus::kWrongUsage,
       "topcon-view: --control - and the data file - cannot both read standard input (try --help)\n"},
      {{"--control", "-", "a.txt"}, ExitStatus::kImported, ""},
      {{"-", "a.txt", "-"},
       ExitStatus::kWrongUsage,
       "topcon-view: the data file - is given twice: standard input is read once (try --help)\n"},
      // A run left out names one file, by its name as given or without its directories.
      {{"--adjust", "--exclude", "day.txt:1", "a/day.txt", "b/day.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --exclude day.txt:1 names a/day.txt and b/day.txt: give the file with its directories (try "
       "--help)\n"},
      {{"--adjust", "--exclude", "b/day.txt:1", "a/day.txt", "b/day.txt"}, ExitStatus::kImported, ""},
      {{"--adjust", "--exclude", "day.txt:1", "day.txt", "day.txt"}, ExitStatus::kImported, ""},
      {{"--report", "-", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --report needs a file: the output form goes to standard output (try --help)\n"},
      // Options that act only with another.
      {{"--sigma", "2", "a.txt"}, ExitStatus::kWrongUsage, "topcon-view: --sigma needs --adjust (try --help)\n"},
      {{"--weight=stations", "a.txt"}, ExitStatus::kWrongUsage, "topcon-view: --weight needs --adjust (try --help)\n"},
      {{"--critical", "3", "a.txt"}, ExitStatus::kWrongUsage, "topcon-view: --critical needs --adjust (try --help)\n"},
      {{"--exclude", "a.txt:1", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --exclude needs --adjust (try --help)\n"},
      {{"--free", "--control", "c.txt", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --free needs --adjust (try --help)\n"},
      {{"--free=yes", "--adjust", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: option --free takes no value (try --help)\n"},
      {{"--summary", "--free", "--adjust", "a.txt"}, ExitStatus::kImported, "", Form::kSummary},
      {{"--decimals", "2", "--json", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --decimals needs --points or --csv (try --help)\n"},
      {{"--decimals", "2", "--csv", "a.txt"}, ExitStatus::kImported, "", Form::kCsv},
      {{"--points", "--decimals", "2", "--adjust", "--sigma", "2", "--weight", "stations", "a.txt"},
       ExitStatus::kImported,
       "",
       Form::kPoints},
      {{"--change-points", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --change-points needs --points (try --help)\n"},
      {{"--points", "--change-points", "--max-point-difference", "2.5", "a.txt"},
       ExitStatus::kImported,
       "",
       Form::kPoints},
      {{"--summary", "--max-point-difference", "2.5", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --max-point-difference needs --points (try --help)\n"},
      {{"--points", "--max-point-difference", "-1", "a.txt"},
       ExitStatus::kWrongUsage,
       "topcon-view: --max-point-difference needs millimetres, not -1 (try --help)\n"},
  };
  for (const auto& c : cases) {
    // The row without arguments needs a label of its own, since arguments[0] of an empty vector is
    // undefined.
    SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments[0]);
    const TopconView::Command command = TopconView::ParseCommandLine(c.arguments);
    EXPECT_EQ(command.status, c.status);
    EXPECT_EQ(command.error, c.error);
    // A command either carries options or an error, not both and not neither; the caller can take
    // the presence of options as the sign that an import is to run.
    EXPECT_EQ(command.options.has_value(), c.error.empty());
    if (command.options) EXPECT_EQ(command.options->form, c.form);
  }
  // The fourth row once more, for what the table has no columns for: the encoding, the tolerance
  // and the list of files.
  const TopconView::Command command =
      TopconView::ParseCommandLine({"--encoding=CP866", "--tolerance", "2.5", "-", "--", "--json"});
  // ASSERT and not EXPECT: the lines below dereference the options, which a refused command does
  // not have.
  ASSERT_TRUE(command.options);
  EXPECT_EQ(command.options->encoding, TopconView::Encoding::kCp866);
  EXPECT_EQ(command.options->checks.tolerance, 2.5);
  // A lone "-" counts as a file name, and "--json" after "--" is one too, which is also why that
  // row of the table expects the listing and not the JSON form.
  EXPECT_EQ(command.options->files, (std::vector<std::string>{"-", "--json"})) << "-- ends the options";
}

// Every number option reads its value by one rule: decimal notation, not below zero (-0 is
// zero), below a billion; no exponent, no sign, no word.
TEST(CommandLine, NumberOptionsFollowOneRule) {
  const struct {
    const char* value;
    std::optional<double> read;  // none: refused
  } cases[] = {
      {"12", 12.0},
      {"2.5", 2.5},
      {".5", 0.5},
      {"0", 0.0},
      {"-0", 0.0},
      {"-0.00", 0.0},
      {"999999999", 999999999.0},
      {"1000000000", std::nullopt},
      {"99999999999999999999999", std::nullopt},
      {"1e3", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"inf", std::nullopt},
      {".", std::nullopt},
      {"1.2.3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    // The same values go through three options that share the rule, 16 values by 3 options, so a
    // parser that treats one of them differently shows up under its own trace.
    for (const char* option : {"--tolerance", "--max-sight", "--max-spread"}) {
      SCOPED_TRACE(option);
      const TopconView::Command command = TopconView::ParseCommandLine({option, c.value, "a.txt"});
      // Acceptance is settled first and ends the test on a mismatch, because the lines below read
      // the options. For "1e3" both sides are false and the loop goes on to the next option.
      ASSERT_EQ(command.options.has_value(), c.read.has_value()) << command.error;
      if (!c.read) continue;
      const TopconView::CheckSettings& checks = command.options->checks;
      // Picks the setting that belongs to the option. The last branch takes whatever is not named
      // before it, so an option added to the list above needs a branch here, or maxSpreadMm would
      // be read for it.
      const std::optional<double> read = std::string(option) == "--tolerance"   ? checks.tolerance
                                         : std::string(option) == "--max-sight" ? checks.maxSight
                                                                                : checks.maxSpreadMm;
      ASSERT_TRUE(read);
      EXPECT_EQ(*read, *c.read);
      // -0.0 == 0.0 is true, so the comparison above cannot tell them apart; only the sign bit
      // shows that "-0" and "-0.00" lost their minus.
      EXPECT_FALSE(std::signbit(*read)) << "-0 is read as 0";
    }
    // The a-priori sigma by the same rule, above zero.
    const TopconView::Command sigma = TopconView::ParseCommandLine({"--adjust", "--sigma", c.value, "a.txt"});
    // Zero is where sigma parts from the other options: "0", "-0" and "-0.00" are accepted above
    // and refused here, while "12" passes both. The value is read only after has_value(), so the
    // refused rows are not dereferenced. --adjust is on the command line because --sigma is
    // refused without it.
    EXPECT_EQ(sigma.options.has_value(), c.read.has_value() && *c.read > 0) << sigma.error;
  }
}

// The a-priori sigma of the adjustment: --sigma when given; else a tolerance in the
// weights' unit makes it tolerance / 3 (12 mm per sqrt km: 4 mm per sqrt km; 4.5 mm per
// sqrt station: 1.5); else (a tolerance of 0 too) the default 1.0. The output names where it
// came from.
// The collimation error is taken up to 600" (10') either way, its sign as given.
// Each station limit's row makes an option of its own setting: given, that limit alone is
// set, a check is asked for, and a value that is no amount is refused by the option's name;
// the usage text gives its value's name, and the manual's table of limits lists it.
TEST(CommandLine, EachStationLimitIsAnOptionOfItsOwnSetting) {
  const std::string usage = TopconView::UsageText();
  const std::string manual = ReadFile(TOPCON_SOURCE_DIR "/docs/manual.md");
  // Collects the option names seen so far; insert() reports false in its second member when a name
  // comes again, which is how a duplicated row is caught.
  std::set<std::string_view> options;
  for (const TopconView::StationLimitInfo& limit : TopconView::StationLimits()) {
    const std::string option(limit.option);
    SCOPED_TRACE(option);
    EXPECT_TRUE(options.insert(limit.option).second) << "one row per option";
    // Addresses are compared, not contents: InfoOf must hand back the very row of the table. If
    // the rows and the enumerators got out of step, it would return a neighbour and the addresses
    // would differ.
    EXPECT_EQ(&TopconView::InfoOf(limit.limit), &limit) << "the rows in the order of their enumerators";
    const TopconView::Command command = TopconView::ParseCommandLine({option, "0.75", "a.txt"});
    ASSERT_TRUE(command.options) << command.error;
    const TopconView::CheckSettings& checks = command.options->checks;
    EXPECT_TRUE(checks.Asked());
    for (const TopconView::StationLimitInfo& other : TopconView::StationLimits()) {
      // Each row holds a pointer to its member of CheckSettings, and checks.*other.setting reads
      // that member. With one option given, its own row must read 0.75 and the others must be
      // unset, so two rows that point to the same member fail here. 0.75 is exact in binary, so
      // plain equality will do.
      EXPECT_EQ(checks.*other.setting, &other == &limit ? std::optional(0.75) : std::nullopt) << other.option;
    }
    EXPECT_EQ(TopconView::ParseCommandLine({option, "-1", "a.txt"}).error,
              "topcon-view: " + option + " needs a number not below zero, not -1 (try --help)\n");
    // The name of the value follows from the unit: a limit in mm is written with MM, a limit in
    // any other unit with M.
    const std::string value = limit.unit == "mm" ? "MM" : "M";
    EXPECT_NE(usage.find(option + " " + value), std::string::npos);
    // The manual has to show the option and its value as a table cell of its own. The closing
    // backtick makes the match exact, so a cell that says MM does not do for a limit in M.
    EXPECT_NE(manual.find("| `" + option + " " + value + "` |"), std::string::npos);
  }
  // The counterpart of Asked() above: settings nobody has touched ask for no check, so it was the
  // option that turned the check on.
  EXPECT_FALSE(TopconView::CheckSettings().Asked());
}

TEST(CommandLine, CollimationWithinItsBound) {
  const struct {
    const char* value;
    std::optional<double> read;  // none: refused
  } cases[] = {
      {"10", 10.0},   {"-4.5", -4.5}, {"600", 600.0}, {"-600", -600.0},
      {"600.01", {}}, {"-601", {}},   {"324000", {}}, {"648000", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const TopconView::Command command = TopconView::ParseCommandLine({"--collimation", c.value, "a.txt"});
    ASSERT_EQ(command.options.has_value(), c.read.has_value()) << command.error;
    if (c.read) EXPECT_EQ(command.options->checks.collimationArcsec, c.read);
  }
}

// Follows the choice of sigma through its order of precedence. With --tolerance 12 and no --sigma
// it is 12 / 3 = 4; add --sigma 2 and it is 2, wherever --sigma stands on the line, even before
// --adjust. With --weight stations the same --tolerance 12 does not count and sigma stays 1.0,
// since only --tolerance-stations is in that unit.
TEST(CommandLine, SigmaFromTheTolerance) {
  const struct {
    std::vector<std::string> arguments;
    double sigma;
    // The text that tells the reader where sigma came from, compared word for word. It shows the
    // number as read and not as typed: an argument of 0.000 appears as 0. A tolerance that was
    // given but could not be used is named together with the default.
    const char* from;
  } cases[] = {
      {{"--adjust", "a.txt"}, 1.0, "the default"},
      {{"--adjust", "--tolerance", "12", "a.txt"}, 4.0, "--tolerance 12 / 3"},
      {{"--adjust", "--tolerance", "12", "--sigma", "2", "a.txt"}, 2.0, "--sigma"},
      {{"--sigma", "2", "--tolerance=12", "--adjust", "a.txt"}, 2.0, "--sigma"},
      {{"--adjust", "--weight", "stations", "--tolerance-stations", "4.5", "a.txt"},
       1.5,
       "--tolerance-stations 4.5 / 3"},
      {{"--adjust", "--weight", "stations", "--tolerance", "12", "a.txt"},
       1.0,
       "the default; --tolerance is not per the weights' unit"},
      {{"--adjust", "--tolerance-stations", "3", "a.txt"},
       1.0,
       "the default; --tolerance-stations is not per the weights' unit"},
      // A tolerance of 0 is no standard deviation: every w would be infinite.
      {{"--adjust", "--tolerance", "0", "a.txt"}, 1.0, "the default; --tolerance 0 gives no sigma"},
      {{"--adjust", "--weight", "stations", "--tolerance-stations", "0.000", "a.txt"},
       1.0,
       "the default; --tolerance-stations 0 gives no sigma"},
      {{"--adjust", "--tolerance", "0", "--sigma", "2", "a.txt"}, 2.0, "--sigma"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    const TopconView::Command command = TopconView::ParseCommandLine(c.arguments);
    ASSERT_TRUE(command.options);
    // Sigma may be a quotient, so it is compared within a few units in the last place and not bit
    // for bit.
    EXPECT_DOUBLE_EQ(command.options->adjustment.sigma, c.sigma);
    EXPECT_EQ(command.options->adjustment.sigmaFrom, c.from);
  }
}

TEST(CommandLine, ExclusionsAndTheCriticalValue) {
  // The colon of the drive belongs to the file name, and the number after the last colon is the
  // run. The two spellings, with a space and with "=", add to one list, so unlike --control and
  // --report this option may be repeated.
  const TopconView::Command command = TopconView::ParseCommandLine(
      {"--adjust", "--exclude", "C:\\jobs\\day1.txt:2", "--exclude=day2.txt:11", "--critical", "2.5", "a.txt"});
  ASSERT_TRUE(command.options);
  using Exclusion = std::pair<std::string, std::int64_t>;
  // The pairs stand in the order given. Neither file is among the files to import, only a.txt is,
  // and the command is accepted all the same: at this point an exclusion need not match a data
  // file.
  EXPECT_EQ(command.options->exclude, (std::vector<Exclusion>{{"C:\\jobs\\day1.txt", 2}, {"day2.txt", 11}}));
  EXPECT_EQ(command.options->adjustment.critical, 2.5);
  // Without --critical the adjustment carries 3.29, and it does so even when no adjustment is
  // asked for.
  EXPECT_EQ(TopconView::ParseCommandLine({"a.txt"}).options->adjustment.critical, 3.29);
  // One section: FILE:RUN:N or FILE:RUN:FROM-TO, a drive's colon still part of FILE.
  const TopconView::Command sections = TopconView::ParseCommandLine(
      {"--adjust", "--exclude", "C:\\jobs\\day1.txt:2:3", "--exclude=day2.txt:1:BM-4-NB7", "a.txt"});
  ASSERT_TRUE(sections.options);
  // A section goes into a list of its own and leaves this one empty; otherwise the whole run would
  // be left out along with it.
  EXPECT_TRUE(sections.options->exclude.empty());
  // The section stays text, even when it is a number such as "3". In BM-4-NB7 the dashes allow
  // more than one split, BM to 4-NB7 or BM-4 to NB7, and the parser keeps the text whole instead
  // of choosing one.
  EXPECT_EQ(sections.options->excludeSections, (std::vector<TopconView::Options::SectionExclusion>{
                                                   {"C:\\jobs\\day1.txt", 2, "3"}, {"day2.txt", 1, "BM-4-NB7"}}));
  // Each entry spoils one part: the run is missing, empty, 0 or a word; the file is empty; the
  // section is empty, 0, a word without a dash, or a range that lacks its first or its last point.
  // Only the status is checked, so the wording of these messages is free to change.
  for (const char* wrong : {"day1.txt", "day1.txt:", ":2", "day1.txt:0", "day1.txt:x", "day1.txt:1:", "day1.txt:1:0",
                            "day1.txt:1:-BM2", "day1.txt:1:BM1-", "day1.txt:1:x", ":1:2"}) {
    SCOPED_TRACE(wrong);
    EXPECT_EQ(TopconView::ParseCommandLine({"--adjust", "--exclude", wrong, "a.txt"}).status, ExitStatus::kWrongUsage);
  }
  // A run's number is any from 1, as large as a run number can be; nothing else.
  const struct {
    const char* exclusion;
    // No value means the exclusion is refused. The largest 64-bit number is read and the next one
    // up is refused, so a number too large neither wraps nor is cut down. A sign, a space or a
    // trailing letter refuses it as well.
    std::optional<std::int64_t> run;
  } kRuns[] = {{"a.txt:1000", 1000},
               {"a.txt:9223372036854775807", INT64_MAX},
               {"a.txt:9223372036854775808", std::nullopt},
               {"a.txt:0", std::nullopt},
               {"a.txt:-1", std::nullopt},
               {"a.txt:+1", std::nullopt},
               {"a.txt: 1", std::nullopt},
               {"a.txt:1x", std::nullopt},
               {"a.txt:", std::nullopt}};
  for (const auto& c : kRuns) {
    SCOPED_TRACE(c.exclusion);
    const TopconView::Command parsed = TopconView::ParseCommandLine({"--adjust", "--exclude", c.exclusion, "a.txt"});
    // A refused command has no options to look into, so its row ends here.
    if (!c.run) {
      EXPECT_EQ(parsed.status, ExitStatus::kWrongUsage);
      continue;
    }
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->exclude, (std::vector<Exclusion>{{"a.txt", *c.run}}));
  }
  EXPECT_EQ(TopconView::ParseCommandLine({"--critical", "0", "a.txt"}).status, ExitStatus::kWrongUsage);
}

TEST(CommandLine, HelpNamesEveryFormAndEveryExitStatus) {
  // --help counts as success although nothing is imported: the text travels in output, and the
  // missing options tell the caller not to start an import.
  const TopconView::Command help = TopconView::ParseCommandLine({"--help"});
  EXPECT_EQ(help.status, ExitStatus::kImported);
  EXPECT_FALSE(help.options);
  EXPECT_EQ(help.output, TopconView::UsageText());
  for (const TopconView::FormInfo& form : TopconView::Forms()) {
    const std::string option(TopconView::OptionOfForm(form.form));
    // The line break and two spaces in front and the space behind tie the match to the start of an
    // entry in the list of options. A mention inside a sentence does not count, nor does --jsonl
    // pass for --json.
    EXPECT_NE(help.output.find("\n  " + option + " "), std::string::npos) << option;
  }
  // The statuses as one line, whatever the wrapping.
  const std::string flat = std::regex_replace(help.output, std::regex("\\s+"), " ");
  for (const TopconView::ExitStatusInfo& status : TopconView::ExitStatuses()) {
    // The number must stand directly before its meaning, so a text that lists the right meanings
    // under the wrong numbers fails.
    const std::string entry = std::to_string(TopconView::Code(status.status)) + " " + std::string(status.meaning);
    EXPECT_NE(flat.find(entry), std::string::npos) << entry;
  }
}

TEST(CommandLine, ListFormsGivesEachFormsOptionOnALine) {
  const TopconView::Command list = TopconView::ParseCommandLine({"--list-forms"});
  EXPECT_EQ(list.status, ExitStatus::kImported);
  EXPECT_FALSE(list.options);
  // Written out by hand and not built from Forms(): a form added, removed or moved changes the
  // output of --list-forms, and that has to fail here until this list is changed too. The default
  // form has no option and appears as "(default)".
  std::string expected = "(default)\n";
  for (const char* option : {"--summary", "--json", "--jsonl", "--csv", "--trace", "--points", "--book"}) {
    expected += option + std::string("\n");
  }
  EXPECT_EQ(list.output, expected);
  // Asked with a file, it still lists and imports nothing.
  EXPECT_FALSE(TopconView::ParseCommandLine({"a.txt", "--list-forms"}).options);
  EXPECT_NE(TopconView::UsageText().find("\n  --list-forms "), std::string::npos);
}

// --version: the program's name and the version the project declares (CMakeLists.txt,
// "VERSION 1.0.10.0"), its minor number in two digits and its patch in four ("1.00.0010");
// asked with files, it imports nothing.
TEST(CommandLine, VersionGivesTheProjectsVersionPadded) {
  // The match below holds iterators into this string, so it has to stay alive and unchanged for as
  // long as the parts are read.
  const std::string project = ReadFile(TOPCON_SOURCE_DIR "/CMakeLists.txt");
  std::smatch declared;
  // Captures the first three numbers; the fourth has to be there but is not kept. The line break
  // in front binds the match to the start of a line.
  ASSERT_TRUE(std::regex_search(
      project, declared, std::regex("\nproject\\(TopconImport VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.[0-9]+ ")));
  char expected[64];
  std::snprintf(expected, sizeof expected, "topcon-view %d.%02d.%04d\n", std::stoi(declared[1]), std::stoi(declared[2]),
                std::stoi(declared[3]));
  // The second command puts --version between a file and a form option: it overrides both, and the
  // output is the same as when it stands alone.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, std::vector<std::string>{"a.txt", "--version", "--json"}}) {
    SCOPED_TRACE(arguments.front());
    const TopconView::Command version = TopconView::ParseCommandLine(arguments);
    EXPECT_EQ(version.status, ExitStatus::kImported);
    EXPECT_FALSE(version.options);
    EXPECT_EQ(version.output, expected);
  }
}

TEST(CommandLine, TheWindowsGuideNamesEveryOutputForm) {
  const std::string guide = ReadFile(TOPCON_SOURCE_DIR "/packaging/INSTALL.txt.in");
  ASSERT_FALSE(guide.empty());
  for (const TopconView::FormInfo& form : TopconView::Forms()) {
    // The default form has an empty option, and searching for an empty string succeeds in any
    // text, so that form is passed over.
    if (!form.option.empty()) EXPECT_NE(guide.find(std::string(form.option)), std::string::npos) << form.option;
  }
}

// The users' guide in the package: every exit status in its table, every verdict with
// what to do about it, by the words the program prints.
TEST(CommandLine, TheUsersGuideNamesEveryExitStatusAndVerdict) {
  const std::string guide = ReadFile(TOPCON_SOURCE_DIR "/packaging/README.txt.in");
  ASSERT_FALSE(guide.empty());
  // The position of the heading is the starting point of the searches below, so a number at the
  // start of a line earlier in the guide is not taken for a row of the table.
  const std::size_t table = guide.find("\nExit statuses\n");
  ASSERT_NE(table, std::string::npos);
  for (const TopconView::ExitStatusInfo& status : TopconView::ExitStatuses()) {
    // A row begins with four spaces, the number and a space; the space behind it keeps status 1
    // from being found in a row for 10.
    const std::string row = "\n    " + std::to_string(Code(status.status)) + " ";
    EXPECT_NE(guide.find(row, table), std::string::npos) << Code(status.status);
  }
  const std::size_t verdicts = guide.find("\nThe verdicts, and what to do\n");
  ASSERT_NE(verdicts, std::string::npos);
// Verdicts.def holds one VERDICT(...) per verdict, and including it turns each into the
// expectation defined here. The macro has to be defined before the include, with as many
// parameters as the rows have. Only the text is used: it must stand on a line of its own below the
// heading found above.
#define VERDICT(kind, name, text, counted, strip, judged, severity) \
  EXPECT_NE(guide.find("\n" + std::string(text) + "\n", verdicts), std::string::npos) << text;
#include "view/leveling/Verdicts.def"
}

// The string literals of a C++ source, comments left out.
std::vector<std::string> LiteralsOf(const std::string& source) {
  // One pass over the source with i as the cursor. Each branch leaves i on the last character it
  // has consumed, and the ++i of the loop steps past it. The order matters: a quote inside a //
  // comment opens no literal, and // inside a string is swallowed with the string.
  std::vector<std::string> literals;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source.compare(i, 2, "//") == 0) {
      i = source.find('\n', i);
      // A comment that runs to the end of the source has no line break after it. Without the
      // break, ++i would turn npos into 0 and the scan would start over without end.
      if (i == std::string::npos) break;
    } else if (source[i] == '\'' && i + 1 < source.size()) {
      // Skips a character literal so that a double quote in it does not open a string. The search
      // for the closing quote starts after the content: two characters on for a plain one, three
      // for an escaped one, where the character after the backslash may itself be a quote.
      i = source.find('\'', i + (source[i + 1] == '\\' ? 3 : 2));  // '"', '\''
      if (i == std::string::npos) break;
    } else if (source[i] == '"') {
      std::string literal;
      for (++i; i < source.size() && source[i] != '"'; ++i) {
        // Takes the backslash and steps to the character after it, which is then added without
        // being tested. So \" does not end the literal, and escapes stay in the result as they are
        // written in the source.
        if (source[i] == '\\') literal += source[i++];
        literal += source[i];
      }
      literals.push_back(literal);
    }
  }
  return literals;
}

// Each verdict's words in capitals (FAILED, NOT CHECKED, OUTSIDE THE TOLERANCE) stand in
// its table only: every form and message takes them from there, so that none can say
// them otherwise. (The words in small letters, "within" and the like, are common words.)
TEST(CommandLine, EachVerdictsWordsStandInItsTableOnly) {
  std::set<std::string> words;
  // Keeps a cell of the table only when it consists of capitals and spaces; empty cells and small
  // letters drop out. The set merges a word that appears in several columns.
  const auto capitals = [&](const char* word) {
    const std::string text(word);
    if (!text.empty() && std::regex_match(text, std::regex("[A-Z ]+"))) words.insert(text);
  };
// The same list expanded a second time, now to gather words from four of its columns. A macro may
// not be redefined with a different body, so Verdicts.def has to leave VERDICT undefined when it
// ends.
#define VERDICT(kind, name, text, counted, strip, judged, severity) \
  capitals(text);                                                   \
  capitals(counted);                                                \
  capitals(strip);                                                  \
  capitals(judged);
#include "view/leveling/Verdicts.def"
  // Guards against a hollow pass: with no words gathered, the loops below would find nothing to
  // object to.
  ASSERT_GE(words.size(), 3u);
  std::vector<std::pair<std::string, std::regex>> wholeWords;
  // A word counts when no capital letter touches it: FAILED is found in "2 FAILED runs" but not in
  // UNFAILED. The words hold only capitals and spaces, so nothing in them needs escaping, and each
  // expression is built once and not per literal.
  for (const std::string& word : words) wholeWords.emplace_back(word, std::regex("(^|[^A-Z])" + word + "($|[^A-Z])"));
  std::size_t sources = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(TOPCON_SOURCE_DIR "/view")) {
    const std::string extension = entry.path().extension().string();
    // The table itself is a .def file and so is not read, which is what lets the words stand
    // there.
    if (extension != ".cpp" && extension != ".h") continue;
    ++sources;
    for (const std::string& literal : LiteralsOf(ReadFile(entry.path().string()))) {
      for (const auto& [word, whole] : wholeWords) {
        // A plain search first: it rules out most literals cheaply before the much slower regular
        // expression is run.
        if (literal.find(word) == std::string::npos) continue;
        EXPECT_FALSE(std::regex_search(literal, whole))
            << entry.path().filename().string() << ": \"" << literal << "\" says " << word;
      }
    }
  }
  // Shows that the walk reached the source tree; a wrong path or filter that yields few files must
  // not pass as a clean result.
  EXPECT_GT(sources, 100u);
}

TEST(CommandLine, TheManualListsTheSameFormsAndExitStatuses) {
  const std::string readme = ReadFile(TOPCON_SOURCE_DIR "/docs/manual.md");
  ASSERT_FALSE(readme.empty());
  // The status table: rows "| N | cause |" after the line that begins "Exit status".
  const std::size_t table = readme.find("\nExit status");
  ASSERT_NE(table, std::string::npos);
  std::set<int> documented;
  std::istringstream lines(readme.substr(table + 1));
  std::string line;
  // The text was cut to begin at the "Exit status" line itself, which is not a row and would end
  // the loop below at once, so it is read and dropped here.
  std::getline(lines, line);
  const std::regex row("^\\| ([0-9]+) \\|.*");
  // Blank lines and lines that begin with "|" belong to the table; the first other line ends it,
  // so later tables in the manual are not counted. Rows without a number in the first cell are
  // read but add nothing.
  while (std::getline(lines, line) && (line.empty() || line[0] == '|')) {
    std::smatch match;
    if (std::regex_match(line, match, row)) documented.insert(std::stoi(match[1]));
  }
  std::set<int> declared;
  for (const TopconView::ExitStatusInfo& status : TopconView::ExitStatuses()) declared.insert(Code(status.status));
  // Comparing whole sets checks both directions: a status the manual leaves out fails, and so does
  // one it still lists after the program has dropped it.
  EXPECT_EQ(documented, declared);
  for (const TopconView::FormInfo& form : TopconView::Forms()) {
    if (form.option.empty()) continue;
    EXPECT_NE(readme.find("| `" + std::string(form.option) + "` |"), std::string::npos) << form.option;
  }
}

// The changelog has a part for the version the build declares, and names the JSON format
// the program writes: a new version or format without its entry fails here.
TEST(CommandLine, TheChangelogKnowsTheVersionAndTheJsonFormat) {
  const std::string changelog = ReadFile(TOPCON_SOURCE_DIR "/CHANGELOG.md");
  ASSERT_FALSE(changelog.empty());
  // Cuts the program's name and the space after it from the version text, leaving for example
  // 1.00.0010, the padded form that the changelog's headings use.
  const std::string version = TopconView::VersionText().substr(TopconView::kProgramName.size() + 1);
  EXPECT_NE(changelog.find("\n## " + version + '\n'), std::string::npos) << version;
  EXPECT_NE(changelog.find("\n### JSON format " + std::to_string(TopconView::kJsonFormat) + '\n'), std::string::npos);
  const std::string licence = ReadFile(TOPCON_SOURCE_DIR "/LICENSE");
  EXPECT_TRUE(licence.starts_with("MIT License\n")) << "the licence at the root";
}

}  // namespace

namespace {

// The overall verdict of a whole check, the report's heading and the exit status, for
// the facts of each kind: the report and the status cannot tell different stories.
TEST(OverallVerdict, TheReportsHeadingAndTheExitStatusComeFromIt) {
  using TopconView::CheckFacts;
  using TopconView::Overall;
  // Five counts of one type in a row: the compiler cannot notice two that are swapped, so keep to
  // the order within, closed, failed, notChecked, open.
  const auto tally = [](std::int64_t within, std::int64_t closed, std::int64_t failed, std::int64_t notChecked,
                        std::int64_t open) {
    TopconView::CheckTally t;
    t.within = within;
    t.closed = closed;
    t.failed = failed;
    t.notChecked = notChecked;
    t.open = open;
    return t;
  };
  struct Case {
    const char* what;
    CheckFacts facts;
    Overall overall;
    const char* name;  // the report's style class
    // The status when a check was asked for and when it was not, the second argument of StatusOf
    // below.
    ExitStatus asked, notAsked;
  };
  // Each of these starts from runs that are within or closed and changes a single fact, so the
  // verdict in its row can only come from that fact.
  CheckFacts waiting{tally(2, 0, 0, 0, 0)};
  waiting.waiting = 1;
  CheckFacts notImported{tally(2, 0, 0, 0, 0)};
  notImported.notImported = 1;
  CheckFacts networkFailed{tally(2, 0, 0, 0, 0)};
  networkFailed.adjustmentFailed = true;
  CheckFacts loopFailed{tally(2, 0, 0, 0, 0)};
  loopFailed.loopsFailed = true;
  CheckFacts nothingAdjusted{tally(0, 2, 0, 0, 0)};
  nothingAdjusted.adjustedNothing = true;
  CheckFacts nothingCompared{tally(2, 0, 0, 0, 0)};
  nothingCompared.comparedNothing = true;
  // The first row has a failed and an unchecked run together, and failure wins. A failure gives
  // kOutsideTolerance whether or not a check was asked for. Something unchecked changes the status
  // only when one was asked for, except for an adjustment that adjusted or compared nothing, which
  // reports kNotChecked either way. Open lines beside runs within do not spoil kPassed.
  const Case cases[] = {
      {"a failed run beside runs within",
       {tally(3, 0, 1, 1, 0)},
       Overall::kFailed,
       "failed",
       ExitStatus::kOutsideTolerance,
       ExitStatus::kOutsideTolerance},
      {"the network's test failed", networkFailed, Overall::kFailed, "failed", ExitStatus::kOutsideTolerance,
       ExitStatus::kOutsideTolerance},
      {"a loop of the network outside the tolerance", loopFailed, Overall::kFailed, "failed",
       ExitStatus::kOutsideTolerance, ExitStatus::kOutsideTolerance},
      {"a run not checked",
       {tally(3, 0, 0, 1, 0)},
       Overall::kNotChecked,
       "notChecked",
       ExitStatus::kNotChecked,
       ExitStatus::kImported},
      {"a run still waiting", waiting, Overall::kNotChecked, "notChecked", ExitStatus::kNotChecked,
       ExitStatus::kImported},
      {"a file not imported", notImported, Overall::kNotChecked, "notChecked", ExitStatus::kNotChecked,
       ExitStatus::kImported},
      {"an adjustment of nothing", nothingAdjusted, Overall::kNotChecked, "notChecked", ExitStatus::kNotChecked,
       ExitStatus::kNotChecked},
      {"a free adjustment that compared nothing", nothingCompared, Overall::kNotChecked, "notChecked",
       ExitStatus::kNotChecked, ExitStatus::kNotChecked},
      {"no runs", {}, Overall::kNothingChecked, "empty", ExitStatus::kNotChecked, ExitStatus::kImported},
      {"runs within and open lines",
       {tally(2, 0, 0, 0, 1)},
       Overall::kPassed,
       "within",
       ExitStatus::kImported,
       ExitStatus::kImported},
      {"runs closed, no tolerance",
       {tally(0, 2, 0, 0, 0)},
       Overall::kClosed,
       "closed",
       ExitStatus::kImported,
       ExitStatus::kImported},
      {"open lines only", {tally(0, 0, 0, 0, 2)}, Overall::kOpen, "open", ExitStatus::kImported, ExitStatus::kImported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TopconView::OverallOf(c.facts), c.overall);
    EXPECT_EQ(TopconView::WordsOf(c.overall).name, c.name);
    EXPECT_EQ(TopconView::StatusOf(c.facts, true), c.asked);
    EXPECT_EQ(TopconView::StatusOf(c.facts, false), c.notAsked);
  }
}

}  // namespace
