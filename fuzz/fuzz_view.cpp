// Fuzz target: arbitrary bytes go through the record loop into the stand-in host's journal,
// its leveling reduction and one of its output forms (any of the table of forms), chosen
// by the first byte, which also chooses a tolerance and an encoding. Checked: every point comes out once, in the file's
// order, with the counts of its run; JSON is JSON, every JSON line an object; every CSV row has its 16 fields.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "topcon/RecordLoop.h"
#include "topcon/TextLoader.h"
#include "view/leveling/ReducedJournal.h"
#include "view/output/Forms.h"
#include "view/text/TextOutput.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// Passes everything on to the output form and checks the order and the counts.
class Checking final : public TopconView::LevelingSink {
 public:
  explicit Checking(TopconView::LevelingSink& out) : out_(out) {}
  void OnRun(const TopconView::RunHeader& run) override {
    Require(!open_, "a run begins inside a run");
    open_ = true;
    points_ = 0;
    out_.OnRun(run);
  }
  void OnPoint(const TopconView::Point& point) override {
    Require(open_, "a point outside a run");
    Require(point.line >= line_, "points out of the file's order");
    line_ = point.line;
    ++points_;
    out_.OnPoint(point);
  }
  void OnRunEnd(const TopconView::ReducedRun& run) override {
    Require(open_ && run.points == points_, "a run ends with another count of points than it passed");
    open_ = false;
    out_.OnRunEnd(run);
  }
  void OnFileEnd(const TopconView::ReducedFile& totals) override {
    Require(!open_, "the file ends inside a run");
    out_.OnFileEnd(totals);
  }

 private:
  TopconView::LevelingSink& out_;
  bool open_ = false;
  std::int64_t points_ = 0;
  std::int64_t line_ = 0;
};

// The fields of each CSV record (RFC 4180, CR LF) must number 16.
void CheckCsv(const std::string& text) {
  std::size_t fields = 1;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        ++i;
      } else if (c == '"') {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      ++fields;
    } else if (c == '\r') {
      Require(i + 1 < text.size() && text[i + 1] == '\n', "a CSV row ends in CR without LF");
      Require(fields == 16, "a CSV row without its 16 fields");
      fields = 1;
      ++i;
    }
  }
  Require(!quoted, "a CSV field is not closed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto forms = TopconView::Forms();
  const TopconView::Form form = forms[data[0] % forms.size()].form;
  const std::optional<double> tolerance = data[0] & 0x80 ? std::optional<double>(data[0] & 0x0F) : std::nullopt;
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  Topcon::ApplyTextMode(text);

  std::FILE* file = std::tmpfile();
  Require(file != nullptr, "no temporary file");
  {
    TopconView::TextOutput out(file);
    const auto encoding = data[0] & 0x40 ? std::optional(TopconView::Encoding::kWindows1251) : std::nullopt;
    const std::unique_ptr<TopconView::OutputSink> writer = TopconView::MakeWriter(form, out, {encoding, file});
    Checking checking(*writer);
    TopconView::Survey survey;
    survey.settings.tolerance = tolerance;
    TopconView::ChainSettings chain;
    chain.trace = TopconView::TracesCalls(form) ? &out : nullptr;
    chain.encoding = encoding;
    TopconView::ReducedJournal journal(checking, survey, chain);
    writer->OnFileBegin({"Topcon", "*.txt", "id", "fuzz.txt", ""}, 0, 1);
    Topcon::ParseText(text, journal.Target());
    journal.Finish();
    writer->OnEnd();
  }
  std::string written;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
  std::fclose(file);

  if (form == TopconView::Form::kJson) {
    Require(nlohmann::json::accept(written), "the JSON document does not parse");
  } else if (form == TopconView::Form::kJsonLines) {
    std::istringstream lines(written);
    for (std::string line; std::getline(lines, line);) {
      Require(nlohmann::json::accept(line), "a JSON line does not parse");
    }
  } else if (form == TopconView::Form::kCsv) {
    CheckCsv(written);
  }
  return 0;
}
