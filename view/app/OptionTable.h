// The options of topcon-view, declared once: each option's name, the name of its value,
// its help and what it does to the Options. The parsing of the command line and the usage
// text are both made from this table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "view/app/Options.h"
#include "view/base/Result.h"

namespace TopconView {

// What an option does.
struct OptionInfo {
  std::string_view name;   // "--encoding"
  std::string_view value;  // the name of its value in the usage text ("NAME"); empty for a flag
  std::string_view help;
  // Takes the option's value into `options`; answers the problem, if there is one.
  Status (*apply)(Options& options, const std::string& value);
};

// Every option, in the order the usage text lists them.
std::span<const OptionInfo> OptionTable();

// The option named `name` ("--encoding"); null when there is none.
const OptionInfo* FindOption(std::string_view name);

}  // namespace TopconView
