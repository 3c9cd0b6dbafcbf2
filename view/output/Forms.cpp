/*
 * Turns the list in Forms.def into code by including it under two definitions of FORM: once as the
 * rows of kForms, which both lookups search from the top, and once as the cases that build a
 * writer. A form added to the list therefore reaches both.
 */
#include "view/output/Forms.h"

#include "view/output/BookWriter.h"
#include "view/output/CsvWriter.h"
#include "view/output/JsonLinesWriter.h"
#include "view/output/JsonWriter.h"
#include "view/output/ListingWriter.h"
#include "view/output/PointListWriter.h"
#include "view/output/SummaryWriter.h"
#include "view/output/TraceWriter.h"

namespace TopconView {
namespace {

constexpr FormInfo kForms[] = {
#define FORM(kind, option, traces, writer, help) {Form::kind, option, help},
#include "view/output/Forms.def"
};

}  // namespace

std::span<const FormInfo> Forms() { return kForms; }

std::optional<Form> FormOfOption(std::string_view option) {
  for (const FormInfo& info : kForms) {
    // The default form's option is empty, so without the first test an empty string would select
    // it.
    if (!info.option.empty() && info.option == option) return info.form;
  }
  return std::nullopt;
}

std::string_view OptionOfForm(Form form) {
  for (const FormInfo& info : kForms) {
    if (info.form == form) return info.option.empty() ? "(default)" : info.option;
  }
  return "?";
}

std::unique_ptr<OutputSink> MakeWriter(Form form, TextOutput& out, const WriterSettings& settings) {
  switch (form) {
// The list's writer expression is pasted into this function, so it can use `out` and `settings`.
#define FORM(kind, option, traces, writer, help) \
  case Form::kind:                               \
    return writer;
#include "view/output/Forms.def"
  }
  return nullptr;
}

}  // namespace TopconView
