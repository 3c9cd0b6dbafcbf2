// The output forms of the stand-in host, declared once in Forms.def: the option that asks
// for each, what it writes, and its writer. Option parsing, the usage text, the fuzzer,
// the benchmark and the scripts that run every form all take the list from here.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "view/leveling/KnownHeights.h"
#include "view/output/OutputSink.h"
#include "view/output/PointListWriter.h"
#include "view/text/CodePages.h"
#include "view/text/TextOutput.h"

namespace TopconView {

enum class Form {
#define FORM(kind, option, traces, writer, help) kind,
#include "view/output/Forms.def"
};

struct FormInfo {
  Form form;
  std::string_view option;  // "--json"; empty for the form written when none is asked for
  std::string_view help;    // what it writes, for the usage text
};

// The form that writes every call of the import (the trace): its import's chain holds a
// tracing target (ChainSettings::trace) in front of the journal.
constexpr bool TracesCalls(Form form) {
  switch (form) {
#define FORM(kind, option, traces, writer, help) \
  case Form::kind:                               \
    return traces;
#include "view/output/Forms.def"
  }
  return false;
}

// Every form, the default first.
std::span<const FormInfo> Forms();

// The form that `option` asks for ("--csv"), if any.
std::optional<Form> FormOfOption(std::string_view option);
// The option that asks for `form`; "(default)" for the default form.
std::string_view OptionOfForm(Form form);

// What the writers are told beyond their form.
struct WriterSettings {
  // Texts of the file are read in this encoding (or shown as bytes when none is given).
  std::optional<Encoding> encoding;
  // Takes what is said about the output rather than of the file (the listing's hint to
  // name an encoding); none: nothing is said.
  std::FILE* notes = nullptr;
  // CSV text cells that a spreadsheet would take as a formula get an apostrophe in front
  // (CsvWriter, the point list).
  bool csvGuard = true;
  int decimals = 4;  // of the heights in the point list and the CSV
  // The control list's heights, which the point list gives its points; it must outlive
  // the writer.
  const KnownHeights* known = nullptr;
  // The runs are adjusted as a network once read (OnAdjustment follows): the point list
  // keeps where each sight lies in its run, for its share of its section's correction.
  bool network = false;
  // The point list: change points that are no network points get a row per run; the
  // largest difference of two determinations of one point that is no finding (mm).
  bool changePoints = false;
  double pointBoundMm = PointListSettings::kDefaultBoundMm;
  // The survey's date (YYYY-MM-DD, --date), which the point list writes first as "# epoch
  // DATE" so that it reads back as a dated epoch; empty: none.
  std::string epochDate = {};
};

// A new writer of `form` to `out`.
std::unique_ptr<OutputSink> MakeWriter(Form form, TextOutput& out, const WriterSettings& settings);

}  // namespace TopconView
