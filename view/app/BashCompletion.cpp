/*
 * Builds the text of a bash completion script from the tables of forms and options. One pass
 * gathers the option names, offered for words that begin with a dash, and sorts those that take a
 * value into two case patterns by whether the value is a file. The script looks at the previous
 * word first and falls back to file names.
 */
#include <string_view>

#include "view/app/ManPage.h"
#include "view/app/OptionTable.h"
#include "view/app/Options.h"
#include "view/output/Forms.h"

namespace TopconView {
namespace {

// The value names whose values are files.
bool NamesAFile(std::string_view value) { return value == "FILE" || value == "PATH" || value == "FILE:RUN"; }

}  // namespace

std::string BashCompletionText() {
  std::string options;  // every option, the forms' first
  std::string fileValues, otherValues;
  const auto add = [&options](std::string_view name) {
    if (!options.empty()) options += ' ';
    options += name;
  };
  for (const FormInfo& form : Forms()) {
    if (!form.option.empty()) add(form.option);
  }
  for (const OptionInfo& option : OptionTable()) {
    add(option.name);
    if (option.value.empty()) continue;
    std::string& values = NamesAFile(option.value) ? fileValues : otherValues;
    // Joined with a bar, the names form one case pattern: a and b become a|b.
    values += values.empty() ? "" : "|";
    values += option.name;
  }
  add("--list-forms");
  add("--help");
  add("--version");
  const std::string name(kProgramName);
  std::string function = "_" + name;
  // A name like topcon-view gives the function _topcon_view.
  for (char& c : function) c = c == '-' ? '_' : c;
  std::string out = "# bash completion for " + name + ", made from its table of options.\n";
  out += function + "() {\n";
  // After a bare -- each word completes as a file, even one that begins with a dash.
  out +=
      "  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]} word\n"
      "  COMPREPLY=()\n"
      "  for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n"
      "    [ \"$word\" = -- ] && { COMPREPLY=($(compgen -f -- \"$current\")); return; }\n"
      "  done\n"
      "  case $previous in\n";
  // Without names the branch is left out, since an empty pattern is a syntax error in bash.
  if (!fileValues.empty())
    out += "    " + fileValues + ")\n      COMPREPLY=($(compgen -f -- \"$current\"))\n      return;;\n";
  if (!otherValues.empty()) out += "    " + otherValues + ")\n      return;;\n";
  out += "  esac\n";
  out += "  if [[ $current == -* ]]; then\n";
  out += "    COMPREPLY=($(compgen -W '" + options + "' -- \"$current\"))\n";
  out +=
      "  else\n"
      "    COMPREPLY=($(compgen -f -- \"$current\"))\n"
      "  fi\n"
      "}\n";
  out += "complete -o filenames -F " + function + ' ' + name + '\n';
  return out;
}

}  // namespace TopconView
