#include "view/app/Options.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <set>

#include "view/app/OptionTable.h"
#include "view/network/SectionCollector.h"
#include "view/text/Escape.h"

namespace TopconView {
namespace {

// Without --sigma, a tolerance given for the runs' checks sets the a-priori sigma of the
// adjustment, so that the two checks agree: the tolerance is taken as three standard
// deviations of a section's misclosure (tolerance = 3 sigma), in the same unit when the
// weights are by the same measure (per km with --weight length, per station with --weight
// stations).
void SigmaFromTolerance(Options& options) {
  if (options.sigmaGiven || !options.checks.tolerance) return;
  const bool perStation = options.checks.per == CheckSettings::Per::kStation;
  const char* option = perStation ? "--tolerance-stations" : "--tolerance";
  if (perStation != (options.adjustment.weighting == Weighting::kStations)) {
    options.adjustment.sigmaFrom = std::string("the default; ") + option + " is not per the weights' unit";
    return;
  }
  char text[40];
  std::snprintf(text, sizeof text, "%g", *options.checks.tolerance);
  options.adjustment.sigma = *options.checks.tolerance / kToleranceSigmas;
  options.adjustment.sigmaFrom = std::string(option) + ' ' + text + " / 3";
}

Command WrongUsage(const std::string& problem) {
  Command command;
  command.status = ExitStatus::kWrongUsage;
  command.error = std::string(kProgramName) + ": " + ShownName(problem) + " (try --help)\n";
  return command;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& arguments) {
  Options options;
  std::optional<Form> form;
  std::set<std::string_view> given;  // the options given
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
    if (option != nullptr) {
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (takesValue) {
        if (i + 1 == arguments.size()) return WrongUsage("option " + name + " needs a value");
        value = arguments[++i];
      }
      if (const Status applied = option->apply(options, value); !applied) return WrongUsage(applied.Reason());
      given.insert(option->name);
      continue;
    }
    const std::optional<Form> asked = FormOfOption(name);
    if (!asked) return WrongUsage("unknown option " + argument);
    if (form && *form != *asked) {
      return WrongUsage(std::string(OptionOfForm(*form)) + " and " + name + " cannot be used together");
    }
    form = asked;
  }
  if (options.files.empty()) return WrongUsage("no file given");
  SigmaFromTolerance(options);
  options.adjustment.tolerance = options.checks.tolerance;
  options.adjustment.tolerancePerStation = options.checks.per == CheckSettings::Per::kStation;
  options.form = form.value_or(Form::kListing);
  // Options that act only with another say so rather than doing nothing.
  for (const char* name : {"--free", "--sigma", "--weight", "--critical", "--exclude"}) {
    if (given.contains(name) && !options.adjust) return WrongUsage(std::string(name) + " needs --adjust");
  }
  if (given.contains("--decimals") && options.form != Form::kPoints) return WrongUsage("--decimals needs --points");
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
