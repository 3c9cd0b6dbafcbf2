// Fuzz target: arbitrary bytes go through the record loop into the stand-in host's journal,
// its leveling reduction and one of its output forms (any of the table of forms), chosen
// by the first byte, which also chooses a tolerance and an encoding. Checked: every point
// comes out once, in the file's order, with the counts of its run; JSON is JSON, every
// JSON line an object; every CSV row has its 16 fields.
//
// With bit 0x10 of the first byte, the seams between the parts as well: a second byte
// chooses what the invocation adds, and the rest is its files.
//   0x01  a control list: the bytes before the first NUL (the rest is the data)
//   0x02  the adjustment of the runs as a network (--adjust), told to the form
//   0x04  the report (--report) beside the form
//   0x08  the corrections of the readings: curvature and refraction, and 20" of collimation
//   0x10  open lines accepted (--accept-open)
//   0x20  names matched without regard to case (--ignore-case)
// The data is split into files at each form feed, read in order as one invocation reads
// them, so that chains of runs through heights keyed in the field cross files.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "topcon/RecordLoop.h"
#include "topcon/TextLoader.h"
#include "view/adjustment/Adjustment.h"
#include "view/leveling/ControlList.h"
#include "view/leveling/ReducedJournal.h"
#include "view/output/FanOutSink.h"
#include "view/output/Forms.h"
#include "view/report/HtmlReportWriter.h"
#include "view/sections/SectionCollector.h"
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
  void OnPoint(const TopconView::ReducedPoint& point) override {
    Require(open_, "a point outside a run");
    Require(point.point.line >= line_, "points out of the file's order");
    line_ = point.point.line;
    ++points_;
    out_.OnPoint(point);
  }
  void OnRunEnd(const TopconView::ReducedRun& run) override {
    Require(open_ && run.points == points_, "a run ends with another count of points than it passed");
    open_ = false;
    out_.OnRunEnd(run);
  }
  void OnStation(const TopconView::Station& station) override { out_.OnStation(station); }
  void OnFileEnd(const TopconView::ReducedFile& totals) override {
    Require(!open_, "the file ends inside a run");
    for (const TopconView::Closure& closure : totals.closures) {
      Require(closure.chainRuns == 0 || closure.chain > 0, "a chain's closure without its chain's number");
      Require(closure.listsChain || closure.through.empty(), "a chain listed beyond its first closure");
    }
    line_ = 0;  // the next file's lines count from 1 again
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

// Reads the whole of `file` from its start.
std::string ReadBack(std::FILE* file) {
  std::string written;
  std::rewind(file);
  for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) written += static_cast<char>(c);
  return written;
}

// What the invocation adds to the form, from the second byte (see the head of the file).
struct Seams {
  bool control = false, adjust = false, report = false, corrections = false, acceptOpen = false, ignoreCase = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto forms = TopconView::Forms();
  const TopconView::Form form = forms[data[0] % forms.size()].form;
  const std::optional<double> tolerance = data[0] & 0x80 ? std::optional<double>(data[0] & 0x0F) : std::nullopt;
  Seams seams;
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] & 0x10) {
    if (rest.empty()) return 0;
    const auto flags = static_cast<unsigned char>(rest[0]);
    rest.remove_prefix(1);
    seams = {(flags & 0x01) != 0, (flags & 0x02) != 0, (flags & 0x04) != 0,
             (flags & 0x08) != 0, (flags & 0x10) != 0, (flags & 0x20) != 0};
  }
  std::string_view controlText;
  if (seams.control) {
    const std::size_t nul = rest.find('\0');
    if (nul == std::string_view::npos) return 0;
    controlText = rest.substr(0, nul);
    rest.remove_prefix(nul + 1);
  }
  std::vector<std::string> texts;
  for (std::size_t at = 0;;) {
    const std::size_t end = seams.control || seams.adjust || seams.report ? rest.find('\f', at) : std::string::npos;
    texts.emplace_back(rest.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    Topcon::ApplyTextMode(texts.back());
    if (end == std::string_view::npos || texts.size() == 8) break;
    at = end + 1;
  }

  const auto encoding = data[0] & 0x40 ? std::optional(TopconView::Encoding::kWindows1251) : std::nullopt;
  TopconView::Survey survey;
  survey.settings.tolerance = tolerance;
  survey.settings.acceptOpen = seams.acceptOpen;
  survey.settings.ignoreCase = seams.ignoreCase;
  if (seams.corrections) {
    survey.settings.curvature = true;
    survey.settings.collimationArcsec = 20;
  }
  if (seams.ignoreCase) survey.known.IgnoreCase();
  if (seams.control &&
      !TopconView::ReadControlList(controlText, encoding.value_or(TopconView::Encoding::kLatin1), survey.known)) {
    return 0;  // a bad list: the program reads no file then
  }

  std::FILE* file = std::tmpfile();
  std::FILE* page = seams.report ? std::tmpfile() : nullptr;
  Require(file != nullptr && (page != nullptr || !seams.report), "no temporary file");
  {
    TopconView::TextOutput out(file);
    TopconView::TextOutput pageOut(page != nullptr ? page : file);
    const std::unique_ptr<TopconView::OutputSink> form_ =
        TopconView::MakeWriter(form, out, {encoding, file, true, 4, &survey.known, seams.adjust});
    std::unique_ptr<TopconView::HtmlReportWriter> report;
    std::unique_ptr<TopconView::FanOutSink> both;
    TopconView::OutputSink* writer = form_.get();
    if (seams.report) {
      TopconView::Result<TopconView::ReportSpool> spool = TopconView::ReportSpool::Make();
      Require(static_cast<bool>(spool), "no spool for the report");
      TopconView::ReportSettings settings;
      for (std::size_t i = 0; i < texts.size(); ++i) settings.files.push_back("fuzz" + std::to_string(i) + ".txt");
      settings.checks = survey.settings;
      settings.adjust = seams.adjust;
      settings.date = "2026-11-24 07:35 UTC";
      report = std::make_unique<TopconView::HtmlReportWriter>(pageOut, std::move(*spool), encoding, settings);
      both = std::make_unique<TopconView::FanOutSink>(*form_, *report);
      writer = both.get();
    }
    std::unique_ptr<TopconView::SectionCollector> sections;
    if (seams.adjust) {
      sections = std::make_unique<TopconView::SectionCollector>(*writer);
      survey.known.ForEachControl(
          [&](const std::string& point, const TopconView::KnownHeight&) { sections->AddNetworkPoint(point); });
    }
    TopconView::LevelingSink& reduced =
        sections ? static_cast<TopconView::LevelingSink&>(*sections) : static_cast<TopconView::LevelingSink&>(*writer);
    Checking checking(reduced);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string name = "fuzz" + std::to_string(i) + ".txt";
      writer->OnFileBegin({"Topcon", "*.txt", "id", name, ""}, i, texts.size());
      survey.known.BeginFile(i, name);
      if (sections) sections->BeginFile(name);
      TopconView::ChainSettings chain;
      chain.lastFile = i + 1 == texts.size();
      chain.trace = TopconView::TracesCalls(form) ? &out : nullptr;
      chain.encoding = encoding;
      TopconView::ReducedJournal journal(checking, survey, chain);
      Topcon::ParseText(texts[i], journal.Target());
      journal.Finish();
    }
    if (sections) {
      std::vector<TopconView::FixedHeight> fixed;
      survey.known.ForEachControl([&](const std::string& point, const TopconView::KnownHeight& known) {
        fixed.push_back({point, known.height, "control list line " + std::to_string(known.line)});
      });
      TopconView::AdjustmentSettings settings;
      settings.tolerance = tolerance;
      const auto adjusted = TopconView::Adjust(sections->MakeNetwork(std::move(fixed)), settings);
      if (const TopconView::Adjustment* shown = TopconView::Shown(adjusted)) writer->OnAdjustment(*shown);
    }
    writer->OnEnd();
  }
  if (page != nullptr) {
    const std::string html = ReadBack(page);
    std::fclose(page);
    Require(html.find("</html>") != std::string::npos, "the report does not end");
  }
  const std::string written = ReadBack(file);
  std::fclose(file);

  if (form == TopconView::Form::kJson) {
    // One document per file, one after the other, and with the adjustment one more.
    std::istringstream documents(written);
    std::size_t count = 0;
    while (!(documents >> std::ws).eof()) {
      nlohmann::json document;
      try {
        documents >> document;
      } catch (const nlohmann::json::exception&) {
        Require(false, "a JSON document does not parse");
      }
      Require(document.is_object(), "a JSON document is no object");
      ++count;
    }
    Require(count >= texts.size() && count <= texts.size() + (seams.adjust ? 1 : 0),
            "not one JSON document per file (and one of the adjustment)");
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
