#include "view/app/Options.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "view/app/OptionTable.h"
#include "view/app/SettingsFile.h"
#include "view/sections/SectionCollector.h"
#include "view/system/ReadFile.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// Without --sigma, a tolerance given for the runs' checks sets the a-priori sigma of the
// adjustment, so that the two checks agree: the tolerance is taken as three standard
// deviations of a section's misclosure (tolerance = 3 sigma), in the same unit when the
// weights are by the same measure (per km with --weight length, per station with --weight
// stations). A tolerance of 0 gives none: the default is used, and says why.
void SigmaFromTolerance(Options& options) {
  if (options.sigmaGiven || !options.checks.tolerance) return;
  const bool perStation = options.checks.per == CheckSettings::Per::kStation;
  const std::string option(InfoOf(options.checks.per).option);
  if (perStation != (options.adjustment.weighting == Weighting::kStations)) {
    options.adjustment.sigmaFrom = std::string("the default; ") + option + " is not per the weights' unit";
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%g", *options.checks.tolerance);
  if (!(*options.checks.tolerance > 0)) {
    // A tolerance of 0 allows no misclosure at all; as a standard deviation it would make
    // every standardised residual infinite (what --sigma 0 refuses).
    options.adjustment.sigmaFrom = std::string("the default; ") + option + ' ' + text + " gives no sigma";
    return;
  }
  options.adjustment.sigma = *options.checks.tolerance / kToleranceSigmas;
  options.adjustment.sigmaFrom = std::string(option) + ' ' + text + " / 3";
}

Command WrongUsage(const std::string& problem) {
  Command command;
  command.status = ExitStatus::kWrongUsage;
  command.error = std::string(kProgramName) + ": " + ShownName(problem) + " (try --help)\n";
  return command;
}

// What the command line says before it is applied: the settings file it names or refuses,
// its first data file, and the options it gives (a form or a tolerance for all of their
// kind), which win over the settings file's.
struct Scan {
  std::optional<std::string> settings;  // --settings FILE
  bool noSettings = false;
  std::optional<std::string> firstFile;
  std::set<std::string> given;
};

Scan ScanCommandLine(const std::vector<std::string>& arguments) {
  Scan scan;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      if (!scan.firstFile) scan.firstFile = argument;
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionInfo* option = FindOption(name);
    std::string value;
    if (option != nullptr && !option->value.empty()) {
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
    }
    if (FormOfOption(name)) {
      scan.given.insert("form");
    } else if (GivesTolerance(name)) {
      scan.given.insert("tolerance");
    }
    scan.given.insert(name);
    if (name == "--settings") scan.settings = value;
    if (name == "--no-settings") scan.noSettings = true;
  }
  return scan;
}

// The settings file the command line asks for: the one --settings names, none with
// --no-settings, else topcon-view.ini in the folder of the first data file when it is there.
std::optional<std::string> SettingsPath(const Scan& scan) {
  if (scan.noSettings) return std::nullopt;
  if (scan.settings) return scan.settings;
  if (!scan.firstFile || *scan.firstFile == "-") return std::nullopt;
  std::string path = FolderOf(*scan.firstFile) + std::string(kSettingsFileName);
  if (!ReadFile::Exists(path)) return std::nullopt;
  return path;
}

Command BadSettings(const std::string& problem) {
  Command command;
  command.status = ExitStatus::kWrongUsage;
  command.error = std::string(kProgramName) + ": " + problem + "\n";
  return command;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  std::optional<Form> form;
  std::set<std::string_view> given;  // the options given
  // Applies one option, `name` with its `value`; answers the problem, if there is one.
  const auto apply = [&](const std::string& name, const OptionInfo* option, const std::string& value) -> Status {
    if (option != nullptr) {
      if (const Status applied = option->apply(options, value); !applied) return applied;
      given.insert(option->name);
      return {};
    }
    const std::optional<Form> asked = FormOfOption(name);
    if (form && *form != *asked) {
      return Error{std::string(OptionOfForm(*form)) + " and " + name + " cannot be used together"};
    }
    form = asked;
    return {};
  };

  // The settings file first, less what the command line gives itself.
  const Scan scan = ScanCommandLine(arguments);
  if (scan.settings && scan.noSettings) return WrongUsage("--settings and --no-settings cannot be used together");
  if (const std::optional<std::string> path = SettingsPath(scan)) {
    Result<std::vector<Setting>> settings = ReadSettings(*path);
    if (!settings) return BadSettings(settings.Reason());
    for (const Setting& setting : *settings) {
      const bool isForm = FormOfOption(setting.option).has_value();
      const bool isTolerance = GivesTolerance(setting.option);
      if (scan.given.contains(setting.option) || (isForm && scan.given.contains("form")) ||
          (isTolerance && scan.given.contains("tolerance"))) {
        continue;
      }
      const std::size_t equals = setting.argument.find('=');
      const std::string value = equals == std::string::npos ? std::string() : setting.argument.substr(equals + 1);
      if (const Status applied = apply(setting.option, FindOption(setting.option), value); !applied) {
        return BadSettings(ShownName(*path) + ":" + std::to_string(setting.line) + ": " + ShownName(applied.Reason()));
      }
    }
    options.settings = *path;
  }

  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
      options.files.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--name=value" or "--name value"
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const OptionInfo* option = FindOption(name);
    const bool takesValue = option != nullptr && !option->value.empty();
    if (equals != std::string::npos && !takesValue) return WrongUsage("option " + name + " takes no value");

    if (name == "--help" || name == "-h") {
      Command command;
      command.output = UsageText();
      return command;
    }
    if (name == "--version") {
      Command command;
      command.output = VersionText() + '\n';
      return command;
    }
    if (name == "--list-forms") {
      Command command;
      command.output = FormsText();
      return command;
    }
    if (option == nullptr && !FormOfOption(name)) return WrongUsage("unknown option " + argument);
    std::string value;
    if (equals != std::string::npos) {
      value = argument.substr(equals + 1);
    } else if (takesValue) {
      if (i + 1 == arguments.size()) return WrongUsage("option " + name + " needs a value");
      value = arguments[++i];
    }
    if (const Status applied = apply(name, option, value); !applied) return WrongUsage(applied.Reason());
  }
  if (options.files.empty()) return WrongUsage("no file given");
  SigmaFromTolerance(options);
  options.adjustment.tolerance = options.checks.tolerance;
  options.adjustment.tolerancePer = options.checks.per;
  options.form = form.value_or(Form::kListing);
  // Options that act only with another say so rather than doing nothing.
  for (const char* name : {"--free", "--sigma", "--weight", "--critical", "--exclude"}) {
    if (given.contains(name) && !options.adjust) return WrongUsage(std::string(name) + " needs --adjust");
  }
  if (given.contains("--decimals") && options.form != Form::kPoints && options.form != Form::kCsv) {
    return WrongUsage("--decimals needs --points or --csv");
  }
  for (const char* name : {"--change-points", "--max-point-difference"}) {
    if (given.contains(name) && options.form != Form::kPoints) return WrongUsage(std::string(name) + " needs --points");
  }
  if (given.contains("--compare") && !options.adjust) return WrongUsage("--compare needs --adjust");
  for (const char* name : {"--alarm", "--level"}) {
    if (given.contains(name) && options.compare.empty()) return WrongUsage(std::string(name) + " needs --compare");
  }
  if (given.contains("--date") && options.compare.empty() && options.form != Form::kPoints) {
    return WrongUsage("--date needs --compare or --points");
  }
  // Standard input is read once: by a data file or by the control list.
  const auto inputs = std::count(options.files.begin(), options.files.end(), "-");
  if (options.control == "-" && inputs > 0) {
    return WrongUsage("--control - and the data file - cannot both read standard input");
  }
  if (inputs > 1) return WrongUsage("the data file - is given twice: standard input is read once");
  // A run left out names one file: a name without directories that two files have is
  // not taken for both.
  for (const auto& [file, run] : options.exclude) {
    std::set<std::string_view> named;
    for (const std::string& data : options.files) {
      if (SectionCollector::ExclusionNames(file, data)) named.insert(data);
    }
    if (named.size() > 1) {
      return WrongUsage("--exclude " + file + ':' + std::to_string(run) + " names " + std::string(*named.begin()) +
                        " and " + std::string(*std::next(named.begin())) + ": give the file with its directories");
    }
  }
  Command command;
  command.options = std::move(options);
  return command;
}

}  // namespace TopconView
