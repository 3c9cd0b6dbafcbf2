// The man page and the bash completion of topcon-view, made from the tables that make
// --help (options, output forms, exit statuses), so that neither can miss an option. A
// build step writes them (view/topcon_view_docs.cpp); the package installs them.
#pragma once

#include <string>

namespace TopconView {

// The man page, in roff (man macros): name, synopsis, description, the output forms,
// every option, the form of the messages, the exit statuses.
std::string ManPageText();

// A bash completion script: every option after "-", files as the value of an option that
// names a file, the values of an option that has a few.
std::string BashCompletionText();

}  // namespace TopconView
