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
    {Form::kListing, "",
     "a listing per run: name, start record, a table of points with their reduced heights, warnings, the run's "
     "checks; counts at the end"},
    {Form::kSummary, "--summary", "per run its counts, warnings and checks; totals"},
    {Form::kJson, "--json", "one JSON document per file"},
    {Form::kJsonLines, "--jsonl", "JSON lines: an object per point, per run, per file"},
    {Form::kCsv, "--csv",
     "one row per point (RFC 4180, UTF-8), for spreadsheets, and the checks as rows of their own (the type column), "
     "misclosures and allowed values as numbers; a text cell that a spreadsheet would take as a formula (beginning "
     "with = + - @, a tab or a carriage return) gets an apostrophe in front"},
    {Form::kTrace, "--trace", "every call the import makes on its target, one per line"},
    {Form::kPoints, "--points",
     "one row per point (CSV), for CAD and GIS: network points and intermediate sights by name, change points of "
     "each run only with --change-points; its height (with --adjust from the adjustment, a point inside a section "
     "with its share of the section's correction; else the control list's, the keyed or the mean of its "
     "arrivals), standard deviation, what it is, how it was determined, its determinations and their spread"},
    {Form::kBook, "--book",
     "the level book: per run its sights station by station with backsight, intermediate and foresight readings, "
     "distances, rises and falls, heights of collimation and reduced levels, each station's difference and "
     "imbalance, and the full arithmetic check; then the run's checks"},
};

}  // namespace

std::span<const FormInfo> Forms() { return kForms; }

std::optional<Form> FormOfOption(std::string_view option) {
  for (const FormInfo& info : kForms) {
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
  const std::optional<Encoding>& encoding = settings.encoding;
  switch (form) {
    case Form::kListing:
      return std::make_unique<ListingWriter>(out, settings.notes, encoding);
    case Form::kSummary:
      return std::make_unique<SummaryWriter>(out, encoding);
    case Form::kJson:
      return std::make_unique<JsonWriter>(out, encoding);
    case Form::kJsonLines:
      return std::make_unique<JsonLinesWriter>(out, encoding);
    case Form::kCsv:
      return std::make_unique<CsvWriter>(out, encoding, settings.csvGuard, settings.decimals);
    case Form::kTrace:
      return std::make_unique<TraceWriter>(out);
    case Form::kBook:
      return std::make_unique<BookWriter>(out, encoding);
    case Form::kPoints:
      return std::make_unique<PointListWriter>(
          out, encoding,
          PointListSettings{settings.decimals, settings.csvGuard, settings.known, settings.network,
                            settings.changePoints, settings.pointBoundMm, settings.notes, settings.epochDate});
  }
  return nullptr;
}

}  // namespace TopconView
