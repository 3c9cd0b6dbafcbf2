// The output forms of the stand-in host, declared once: the option that asks for each,
// what it writes, and its writer. Option parsing, the usage text, the fuzzer, the
// benchmark and the scripts that run every form all take the list from here.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "view/leveling/KnownHeights.h"
#include "view/output/OutputSink.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

enum class Form { kListing, kSummary, kJson, kJsonLines, kCsv, kTrace, kPoints, kBook };

struct FormInfo {
  Form form;
  std::string_view option;  // "--json"; empty for the form written when none is asked for
  std::string_view help;    // what it writes, for the usage text
};

// Every form, the default first.
std::span<const FormInfo> Forms();

// The form that `option` asks for ("--csv"), if any.
std::optional<Form> FormOfOption(std::string_view option);
// The option that asks for `form`; "(default)" for the default form.
std::string_view OptionOfForm(Form form);

// A new writer of `form` to `out`. Texts of the file are read in `encoding` (or shown as
// bytes when none is given); `notes` takes what is said about the output rather than of
// the file (the listing's hint to name an encoding). `csvGuard`: CSV text cells that a
// spreadsheet would take as a formula get an apostrophe in front (CsvWriter, the point
// list); `decimals`: of the heights in the point list; `known`: the control list's
// heights, which the point list gives its points (it must outlive the writer).
std::unique_ptr<OutputSink> MakeWriter(Form form, TextOutput& out, std::optional<Encoding> encoding, std::FILE* notes,
                                       bool csvGuard = true, int decimals = 4, const KnownHeights* known = nullptr);

}  // namespace TopconView
