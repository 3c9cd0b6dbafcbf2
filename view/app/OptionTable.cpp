/*
 * Holds the table that turns each option's text into a setting, and the strict number parsers its
 * rows share. ParseCommandLine looks a name up with FindOption and calls the row's apply, first
 * for the settings file's entries and then for the command line's; the man page walks the same
 * rows through OptionTable. Whether an option has the other one it needs is decided in
 * ParseCommandLine after the last option, so the two may come in either order. An apply that fails
 * may leave its field emptied, and ParseCommandLine then drops the whole Options object.
 */
#include "view/app/OptionTable.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "view/leveling/ReadingCorrection.h"

namespace TopconView {
namespace {

// Every number option's one rule: a number in decimal notation (digits, at most one
// decimal point), not below zero and below kLargestAmount; "-0" is zero. Nothing else: no
// exponent, no sign but that of "-0", no "inf".
constexpr double kLargestAmount = 1e9;
// The characters are narrowed first and the arithmetic is left to strtod, which by itself would
// also take leading blanks, exponents, hexadecimal, inf and nan. So 12, 12., .5 and -0.0 pass,
// while +1, 1e3, a lone point and an empty text do not.
std::optional<double> ParseAmount(std::string text) {
  // The minus is dropped only when nothing but zeros and points follows: -0.00 goes on as 0.00,
  // but -0.5 keeps its sign and is refused by the next test. A minus alone becomes empty and is
  // refused too.
  if (text.starts_with('-') && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);  // -0
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
      text.find_first_of("0123456789") == std::string::npos) {
    return std::nullopt;
  }
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // A second decimal point shows here: for 1.2.3 strtod stops after 1.2, so `end` is short of the
  // text's end. The bound itself is refused: 999999999 passes and 1000000000 does not. A number
  // too large for a double comes back infinite and fails as well.
  if (end != text.c_str() + text.size() || !std::isfinite(value) || value >= kLargestAmount) return std::nullopt;
  return value + 0.0;  // never -0
}

// One tolerance is kept together with what it is per, so the same option given again replaces the
// value, while one with another `per` is refused. `per` means nothing until a tolerance is set,
// hence the test for both.
Status Tolerance(Options& options, const std::string& value, CheckSettings::Per per) {
  if (options.checks.tolerance && options.checks.per != per) {
    std::string both;  // "--tolerance and --tolerance-stations"
    for (const ToleranceInfo& other : Tolerances()) both += (both.empty() ? "" : " and ") + std::string(other.option);
    return Error{both + " cannot be used together"};
  }
  options.checks.tolerance = ParseAmount(value);
  options.checks.per = per;
  if (!options.checks.tolerance) return Error{std::string(InfoOf(per).option) + " needs millimetres, not " + value};
  return {};
}

// A station limit: each breach of it is a finding that fails the check.
Status Limit(std::optional<double>& limit, const char* name, const std::string& value) {
  limit = ParseAmount(value);
  if (!limit) return Error{std::string(name) + " needs a number not below zero, not " + value};
  return {};
}

// A number that may be negative (an angle), and nothing else.
std::optional<double> ParseSigned(const std::string& text) {
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    // The sign is taken off because ParseAmount refuses it, and a minus is put back below: -12.5
    // is read as 12.5 and answered as -12.5.
    const std::optional<double> value = ParseAmount(text.substr(1));
    return value && text[0] == '-' ? std::optional(-*value) : value;
  }
  return ParseAmount(text);
}

// A whole number from `low` to `high`, and nothing else.
std::optional<int> ParseCount(const std::string& text, int low, int high) {
  // Three digits at most keep std::stoi within an int, so it cannot throw. Leading zeros count
  // towards the three: 007 is 7, 0007 is refused.
  if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

// A run's number: digits only, from 1, as large as a run number can be.
std::optional<std::int64_t> ParseRunNumber(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
  // from_chars reports a number too large for 64 bits instead of wrapping it. It would take a
  // minus sign, which is why only digits were let through above.
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end || value < 1) return std::nullopt;
  return value;
}

// An empty value name makes a flag: ParseCommandLine then takes no value for it and refuses
// --name=value. The lambdas capture nothing, since apply is a plain function pointer. The
// tolerance and station limit rows are made from their .def files at the place of the #include,
// which so sets their place in the usage text.
constexpr OptionInfo kOptions[] = {
    {"--encoding", "NAME",
     "code page of the texts in the file: latin1 (the default), windows-1251 (cp1251) or cp866 (ibm866), in any "
     "case. The listing, summary and trace show bytes from 0x80 up as \\xHH unless an encoding is given; JSON and "
     "CSV read them as Latin-1 then",
     [](Options& options, const std::string& value) -> Status {
       options.encoding = ParseEncoding(value);
       if (!options.encoding) return Error{"unknown encoding " + value};
       return {};
     }},
// The tolerance, by what it is given per.
#define TOLERANCE(per, option, facts, help) \
  {option, "MM", help,                      \
   [](Options& options, const std::string& value) { return Tolerance(options, value, CheckSettings::Per::per); }},
#include "view/leveling/Tolerances.def"
    {"--control", "FILE",
     "a control list: a point name and its height in metres per line (separated by a semicolon, a tab, a comma or "
     "blanks); its heights are known to every file and win over the files' own. Given once; - reads standard input",
     [](Options& options, const std::string& value) -> Status {
       if (value.empty()) return Error{"--control needs a file"};
       // An entry of the settings file is skipped when the command line gives the same option, so
       // this meets only a repetition within one of the two; it refuses that even when both name
       // the same file.
       if (!options.control.empty()) {
         return Error{"--control is given twice (" + options.control + " and " + value +
                      "); one list holds every height"};
       }
       options.control = value;
       return {};
     }},
    {"--accept-open", "",
     "a run that ends on no known height is an open line (a spur), not a run that could not be checked",
     [](Options& options, const std::string&) -> Status {
       options.checks.acceptOpen = true;
       return {};
     }},
    {"--ignore-case", "",
     "point names are matched without regard to case: the letters a to z of every name (and of the control list's) "
     "are taken in upper case, and shown so",
     [](Options& options, const std::string&) -> Status {
       options.checks.ignoreCase = true;
       return {};
     }},
// The station limits, from their rows.
#define LIMIT(setting, option, value, unit, decimals, least, facts, said, beyond, kind, json, help) \
  {option, value, help,                                                                             \
   [](Options& options, const std::string& text) { return Limit(options.checks.setting, option, text); }},
#include "view/leveling/CheckSettings.def"
    {"--collimation", "ARCSEC",
     "correct each reading for the collimation error of the level, the line of sight's inclination in seconds of "
     "arc from a two-peg test (positive: it rises), at most 600 either way: by -d tan(c), d the sight's distance "
     "(not a reading whose distance the checks reject)",
     [](Options& options, const std::string& value) -> Status {
       options.checks.collimationArcsec = ParseSigned(value);
       if (!options.checks.collimationArcsec) return Error{"--collimation needs seconds of arc, not " + value};
       if (std::fabs(*options.checks.collimationArcsec) > kLargestCollimationArcsec) {
         return Error{"--collimation needs seconds of arc from -600 to 600 (10'), not " + value};
       }
       return {};
     }},
    {"--curvature", "",
     "correct each reading for the earth's curvature and refraction: by -(1 - k) d^2 / 2R, R = 6 371 000 m (not "
     "one whose distance the checks reject)",
     [](Options& options, const std::string&) -> Status {
       options.checks.curvature = true;
       return {};
     }},
    {"--refraction", "K", "the coefficient of refraction k for --curvature, 0 to 1; default 0.13",
     [](Options& options, const std::string& value) -> Status {
       const std::optional<double> k = ParseAmount(value);
       // ParseAmount has already refused what is below zero, so only the upper end is tested; 0
       // and 1 themselves pass.
       if (!k || *k > 1) return Error{"--refraction needs a number from 0 to 1, not " + value};
       options.checks.refraction = *k;
       return {};
     }},
    {"--adjust", "",
     "after the last file, adjust the runs of every file as one network by least squares: sections between the "
     "runs' start and end points and the points of given height, the first height given held fixed; heights with "
     "standard deviations, residuals, the global test at 95 %. A failed test gives status 7",
     [](Options& options, const std::string&) -> Status {
       // --free, --sigma, --weight, --critical, --exclude and --compare only store their values;
       // ParseCommandLine refuses them afterwards unless this flag is set.
       options.adjust = true;
       return {};
     }},
    {"--free", "",
     "--adjust: a free adjustment, the network held by the mean of the control heights instead of each: every "
     "control benchmark's difference from its listed height with its standard deviation and test, so that a "
     "disturbed one is found before it is held fixed. Fewer than two control heights to compare give status 8",
     [](Options& options, const std::string&) -> Status {
       options.adjustment.free = true;
       return {};
     }},
    {"--sigma", "MM",
     "a-priori standard deviation of unit weight for --adjust: millimetres per square root of a kilometre (of a "
     "station with --weight stations); default the tolerance / 3 when one is given, else 1.0",
     [](Options& options, const std::string& value) -> Status {
       const std::optional<double> sigma = ParseAmount(value);
       if (!sigma || !(*sigma > 0)) return Error{"--sigma needs millimetres above 0, not " + value};
       options.adjustment.sigma = *sigma;
       options.adjustment.sigmaFrom = "--sigma";
       // Keeps SigmaFromTolerance from putting a third of the tolerance in its place after the
       // last option: with a tolerance of 12 in the weights' unit and --sigma 2, sigma stays 2 and
       // does not become 4.
       options.sigmaGiven = true;
       return {};
     }},
    {"--critical", "W",
     "--adjust: a section whose standardised residual is beyond W either way is suspect (data snooping); default "
     "3.29, the 0.1 % level",
     [](Options& options, const std::string& value) -> Status {
       const std::optional<double> critical = ParseAmount(value);
       if (!critical || !(*critical > 0)) return Error{"--critical needs a number above 0, not " + value};
       options.adjustment.critical = *critical;
       return {};
     }},
    {"--exclude", "FILE:RUN[:SECTION]",
     "--adjust: leave run RUN (its number in the file, from 1) of FILE (as named, or its name without directories) "
     "out of the network, or only its section SECTION (its number in the run, from 1, or its ends FROM-TO, as the "
     "network block names them); its checks still show. May be given more than once",
     [](Options& options, const std::string& value) -> Status {
       // The value is read from its end, as FILE may hold colons itself. For a.dat:2:3 the last
       // colon is at 7 and the one before it at 5, so 2 is the run, 3 the section and a.dat the
       // file. For C:\a.dat:2 the text between the two colons is \a.dat, no run number, so the
       // value is read below as FILE:RUN with C:\a.dat as the file.
       const std::size_t colon = value.rfind(':');
       // FILE:RUN:SECTION when the part before the last colon ends in ":RUN".
       if (colon != std::string::npos && colon > 0) {
         // `colon` is above 0 here, so colon - 1 cannot wrap round to npos and find the same colon
         // again.
         const std::size_t before = value.rfind(':', colon - 1);
         const std::optional<int> run = before == std::string::npos
                                            ? std::nullopt
                                            : ParseCount(value.substr(before + 1, colon - before - 1), 1, 999);
         if (run && before == 0) return Error{"--exclude needs FILE:RUN:SECTION with a file, not " + value};
         if (run) {
           const std::string section = value.substr(colon + 1);
           const std::size_t dash = section.find('-');
           // Both ends need a text: A-B passes, while -9 and 5- do not, and the dash then makes
           // them fail as numbers too. The first dash decides, so A-B-C is let through.
           const bool ends = dash != std::string::npos && dash > 0 && dash + 1 < section.size();
           if (!ends && !ParseCount(section, 1, 999999999)) {
             return Error{"--exclude needs FILE:RUN or FILE:RUN:SECTION, a section's number or its ends FROM-TO, not " +
                          value};
           }
           options.excludeSections.push_back({value.substr(0, before), *run, section});
           return {};
         }
       }
       // Without a colon `run` is empty, which ParseRunNumber refuses. A number therefore also
       // means that a colon was found and that substr(0, colon) is the file alone.
       const std::string run = colon == std::string::npos ? std::string() : value.substr(colon + 1);
       const std::optional<std::int64_t> number = ParseRunNumber(run);
       if (colon == 0 || !number) return Error{"--exclude needs FILE:RUN, a file and a run's number, not " + value};
       options.exclude.emplace_back(value.substr(0, colon), *number);
       return {};
     }},
    {"--two-peg", "FILE[:RUN]",
     "FILE (as named, or its name without directories), or its run RUN, holds a two-peg test: two stations on the "
     "same two pegs, one midway and one close to a peg; after the last file its collimation angle c in seconds of "
     "arc, without and with curvature and refraction, the value to give --collimation",
     [](Options& options, const std::string& value) -> Status {
       // The run may be left out, so a last part that is no number from 1 to 999 belongs to the
       // name: b.dat:4 is run 4 of b.dat, while C:\b.dat stays whole.
       const std::size_t colon = value.rfind(':');
       const std::optional<int> run =
           colon == std::string::npos ? std::nullopt : ParseCount(value.substr(colon + 1), 1, 999);
       options.twoPegFile = run ? value.substr(0, colon) : value;
       // 0 stands for no run given; ParseCount starts at 1 here, so no real run can be mistaken
       // for it.
       options.twoPegRun = run.value_or(0);
       if (options.twoPegFile.empty()) return Error{"--two-peg needs FILE or FILE:RUN, not " + value};
       return {};
     }},
    {"--weight", "BY",
     "weights of the sections for --adjust: length (1 / length in km, the default) or stations (1 / stations)",
     [](Options& options, const std::string& value) -> Status {
       // Compared as written, case included. The choice also decides whether a tolerance can give
       // the sigma: SigmaFromTolerance uses one per station only with kStations, and one of the
       // other kind only without it.
       if (value == "length") {
         options.adjustment.weighting = Weighting::kLength;
       } else if (value == "stations") {
         options.adjustment.weighting = Weighting::kStations;
       } else {
         return Error{"--weight is length or stations, not " + value};
       }
       return {};
     }},
    {"--decimals", "N", "decimals of the heights in the point list (--points) and the CSV (--csv), 0 to 9; default 4",
     [](Options& options, const std::string& value) -> Status {
       const std::optional<int> decimals = ParseCount(value, 0, 9);
       if (!decimals) return Error{"--decimals needs a whole number from 0 to 9, not " + value};
       options.decimals = *decimals;
       return {};
     }},
    {"--compare", "[DATE=]FILE",
     "--adjust: compare the adjusted heights with an earlier epoch, the point list (--points) of an earlier survey "
     "of the same marks: per point its change in mm, the change's s.d., its test and whether it moved (95 %, "
     "two-sided), with dates the rate. DATE (YYYY-MM-DD) is the epoch's, else the list's own line \"# epoch "
     "DATE\". May be given more than once; a bad line gives status 9",
     [](Options& options, const std::string& value) -> Status {
       Options::Compare compare{value, std::nullopt};
       // A date is looked for only when the value has its shape: ten digits or hyphens, an equals
       // sign at index 10 and at least one character after it. 2020-05-01=old.txt is split, while
       // plan=b.txt, whose first character is already a letter, is a file name as a whole.
       if (value.size() > 11 && value[10] == '=' && value.find_first_not_of("0123456789-") == 10) {
         compare.date = ParseEpochDate(std::string_view(value).substr(0, 10));
         // Once the shape fits, a date that ParseEpochDate refuses is an error, not a reason to
         // try the whole value as a file name.
         if (!compare.date) return Error{"--compare: " + value.substr(0, 10) + " is no day YYYY-MM-DD"};
         compare.file = value.substr(11);
       }
       if (compare.file.empty() || compare.file == "-") return Error{"--compare needs a file, not " + value};
       // Epochs gather in the order given. One --compare on the command line sets aside all of the
       // settings file's, as ParseCommandLine skips every entry whose option it was given.
       options.compare.push_back(std::move(compare));
       return {};
     }},
    {"--date", "DATE",
     "the date of this survey (YYYY-MM-DD), its epoch: --compare gives rates per day and per year from it, and the "
     "point list (--points) writes it as its first line, so that it reads back as a dated epoch",
     [](Options& options, const std::string& value) -> Status {
       options.date = ParseEpochDate(value);
       if (!options.date) return Error{"--date needs a day YYYY-MM-DD, not " + value};
       return {};
     }},
    {"--alarm", "MM",
     "--compare: a point that moved more than MM millimetres since the earliest epoch that has it, significantly, "
     "gives status 7 and is named; one beyond MM that is not significant is named as such and does not fail",
     [](Options& options, const std::string& value) -> Status {
       options.alarmMm = ParseAmount(value);
       if (!options.alarmMm) return Error{"--alarm needs millimetres, not " + value};
       return {};
     }},
    {"--level", "PERCENT",
     "--compare: the level of the movement test, two-sided: 90, 95 (the default, |change / s.d.| beyond 1.96), 99 "
     "or 99.9",
     [](Options& options, const std::string& value) -> Status {
       // Compared as text, not as a number, so another spelling such as 95.0 is refused. A match
       // keeps the whole row, not only the percentage typed.
       for (const MovementLevel& level : kMovementLevels) {
         if (value == level.percent) {
           options.level = level;
           return {};
         }
       }
       return Error{"--level is 90, 95, 99 or 99.9, not " + value};
     }},
    {"--change-points", "",
     "--points: also the change points that are no network points, one row per run, named NAME@N (N the run's "
     "place among the runs read, from 1) with FILE:RUN in the last column",
     [](Options& options, const std::string&) -> Status {
       options.changePoints = true;
       return {};
     }},
    {"--max-point-difference", "MM",
     "--points: the largest difference between two determinations of one point, in millimetres; default 10. A "
     "point beyond it is told on standard error with both heights and their lines, and gives status 7",
     [](Options& options, const std::string& value) -> Status {
       const std::optional<double> bound = ParseAmount(value);
       if (!bound) return Error{"--max-point-difference needs millimetres, not " + value};
       options.pointBoundMm = *bound;
       return {};
     }},
    {"--report", "FILE",
     "also write FILE, a report for a reviewer: one HTML page that needs no other file, with the overall verdict, "
     "a "
     "table of the runs, each run's profile as a picture with its checks and points, and the adjustment; the "
     "output form still goes to standard output. FILE is replaced only once the page is complete, and never when "
     "it is a file the command reads or standard output's file",
     [](Options& options, const std::string& value) -> Status {
       if (value.empty()) return Error{"--report needs a file"};
       if (value == "-") return Error{"--report needs a file: the output form goes to standard output"};
       // A second name is refused rather than replacing the first; as with --control, a report
       // named in the settings file gives way to the command line's and does not count as the
       // first.
       if (!options.report.empty()) return Error{"--report is given twice (" + options.report + " and " + value + ")"};
       options.report = value;
       return {};
     }},
    {"--settings", "FILE",
     "take the job's settings from FILE (default: topcon-view.ini in the folder of the first data file, when it is "
     "there): one option a line, NAME = VALUE, as \"tolerance = 12\" or \"control = benchmarks.txt\"; files "
     "relative to its folder. Options on the command line win",
     [](Options&, const std::string& value) -> Status {
       // Nothing is stored, because ParseCommandLine found the name in a scan of its own and
       // applied the file before it came to this row. The row is still needed: without it
       // FindOption would not know the option, and it would be refused as unknown.
       if (value.empty()) return Error{"--settings needs a file"};
       return {};  // read before every other option
     }},
    {"--no-settings", "", "take no settings file, not even the one beside the first data file",
     [](Options&, const std::string&) -> Status { return {}; }},
    {"--library", "PATH", "the plug-in library (default: the one beside this program)",
     [](Options& options, const std::string& value) -> Status {
       options.library = value;
       return {};
     }},
    {"--csv-formulas", "",
     "CSV: text cells that begin like a formula stay as they are, without the apostrophe, for programs that read "
     "the CSV rather than spreadsheets",
     [](Options& options, const std::string&) -> Status {
       options.csvGuard = false;
       return {};
     }},
    {"--no-progress", "",
     "no progress bar on standard error (drawn only when the output goes to a file or a pipe, and standard error "
     "is "
     "a terminal)",
     [](Options& options, const std::string&) -> Status {
       options.progress = false;
       return {};
     }},
};

}  // namespace

// The span views a constant array that lives as long as the program, so it and the pointers that
// FindOption gives may be kept.
std::span<const OptionInfo> OptionTable() { return kOptions; }

// Matches the whole name; a shortened one is not found. Null does not yet mean an unknown option:
// the output forms, --help, --version and --list-forms have no row, and ParseCommandLine deals
// with them before it refuses a name.
const OptionInfo* FindOption(std::string_view name) {
  for (const OptionInfo& option : kOptions) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

}  // namespace TopconView
