/*
 * Puts a run's checks, its closures and verdict, and a file's counts and last lines into words.
 * WriteChecks makes each line in a LineMaker's buffer, which passes it to a CheckLines as a Begin,
 * text parts and an End; IndentedLines turns those calls into indented lines of a TextOutput. The
 * closure sentence is shared by the templates, which take a callable for names from the file, so
 * that one wording serves a plain buffer, a streamed line and a shortened one. WriteFileEnd takes
 * the closures known only at the file's end, heads them by GroupOf and words them with
 * AppendFileEndEntry.
 */
#include "view/output/ChecksText.h"

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

void Metres(OutputBuffer& out, double value, int decimals) {
  AppendFixed(out, value, decimals);
  out += " m";
}

// " (section 2 from BM5: 3 stations, 0.24 km, difference +1.2345 m)", or for a chain
// " (chain 1 from BM4 through BM5, 2 runs: 4 stations, 0.270 km, difference +1.2350 m)",
// its keyed points listed with its first closure only: " (chain 1 from BM4, 2 runs: ...)".
// Names go to `put`.
template <typename Put>
void AppendSection(OutputBuffer& out, const Closure& closure, Put&& put) {
  // A chain shows its number and how many runs it spans; a plain section shows its number within
  // the run. The counts after the colon are common to both.
  if (closure.chainRuns > 0) {
    out += " (chain ";
    AppendInteger(out, closure.chain);
    out += " from ";
    put(closure.from);
    // The first point follows " through " and the later ones a comma, so BM5 and BM6 give "through
    // BM5, BM6". With no points listed nothing is written, and the run count follows the start
    // point directly.
    std::string_view separator = " through ";
    for (const std::string& point : closure.through) {
      out += separator;
      put(point);
      separator = ", ";
    }
    out += ", " + Plural(closure.chainRuns, "run", "runs");
  } else {
    out += " (section " + std::to_string(closure.section) + " from ";
    put(closure.from);
  }
  out += ": " + Plural(closure.stations, "station", "stations") + ", ";
  AppendFixed(out, closure.lengthKm, 3);
  out += " km, difference ";
  // Only the minus of a negative number comes with its digits, so a rise or a zero gets its sign
  // here: 1.2345 becomes "+1.2345 m".
  if (closure.observed >= 0) out += '+';
  Metres(out, closure.observed, 4);
  out += ')';
}

// ", given by control list line 3 as 100.0000 m: misclosure +0.8 mm[, allowed 1.0 mm: within]",
// ", keyed in the field by run 1 as 100.0000 m: ..."
void AppendMisclosure(OutputBuffer& out, const Closure& closure) {
  out += closure.knownFrom != 0 ? ", keyed in the field by " : ", given by ";
  out += closure.knownBy + " as ";
  Metres(out, closure.known, 4);
  out += ": misclosure ";
  AppendRounded(out, closure.misclosure, 1, true);
  out += " mm";
  // A reason for not judging goes before the tolerance: with both present the allowed value is not
  // shown. With neither, the line ends after the millimetres, unjudged.
  if (!closure.unchecked.empty()) {
    out += std::string(": ") + WordsOf(Verdict::kNotChecked).judged + ", " + closure.unchecked;
  } else if (closure.tolerance) {
    out += ", allowed ";
    AppendFixed(out, *closure.tolerance, 1);
    out += " mm: ";
    out += JudgedWord(closure.Within());
  }
}

// "closes on POINT...", its names to `put`.
template <typename Put>
void AppendClosureWith(OutputBuffer& out, const Closure& closure, Put&& put) {
  out += "closes on ";
  put(closure.point);
  // A closure in the run's first section, outside a chain, gets no parentheses; from section 2 on
  // they tell where the section began and how long it is.
  if (closure.section > 1 || closure.chainRuns > 0) AppendSection(out, closure, put);
  AppendMisclosure(out, closure);
}

// A run's check lines as they are made: each line's text in `out`, passed on before a long
// text from the file and at the line's end, the long text itself a piece at a time.
class LineMaker {
 public:
  LineMaker(CheckLines& lines, std::optional<Encoding> encoding) : lines_(lines), encoding_(encoding) {}

  OutputBuffer& out() { return out_; }
  void Begin(CheckLine kind) { lines_.Begin(kind); }
  // Appends bytes of the file as they are shown.
  void Put(std::string_view bytes) {
    if (bytes.size() <= kShortText) return AppendForDisplay(out_, bytes, encoding_);
    // Pass sends whatever the buffer holds, so the words standing before a long name go out ahead
    // of it, and the buffer is emptied between pieces instead of growing to the whole name.
    AppendForDisplayInPieces(out_, bytes, encoding_, [this] { Pass(); });
  }
  void End() {
    Pass();
    lines_.End();
  }

 private:
  void Pass() {
    if (out_.empty()) return;
    // The part is a view of the buffer cleared on the next line: a receiver must write or copy it
    // before it returns.
    lines_.Text(out_);
    out_.clear();
  }

  CheckLines& lines_;
  std::optional<Encoding> encoding_;
  OutputBuffer out_;
};

}  // namespace

namespace {

// The listing's and the summary's lines: indented by three blanks, each as it is made.
class IndentedLines final : public CheckLines {
 public:
  explicit IndentedLines(TextOutput& out) : out_(out) {}
  // Plain text has no marks, so the kind is dropped. The indent waits in the buffer and goes out
  // with the first part, or with the line end if there is none.
  void Begin(CheckLine) override { out_.Buffer() += "   "; }
  void Text(std::string_view part) override {
    out_.Buffer() += part;
    out_.Written();
  }
  void End() override {
    out_.Buffer() += '\n';
    out_.Written();
  }

 private:
  TextOutput& out_;
};

}  // namespace

void WriteChecks(TextOutput& output, const RunChecks& checks, std::optional<Encoding> encoding) {
  IndentedLines lines(output);
  WriteChecks(lines, checks, encoding);
}

void WriteChecks(CheckLines& lines, const RunChecks& checks, std::optional<Encoding> encoding) {
  LineMaker line(lines, encoding);
  // Passing text on clears this buffer but never replaces it, so the one reference serves all the
  // lines below.
  OutputBuffer& out = line.out();
  const auto put = [&](std::string_view bytes) { line.Put(bytes); };
  line.Begin(CheckLine::kFact);
  out += "checks: " + Plural(checks.stations, "station", "stations");
  // A run without stations gets "checks: 0 stations" and nothing more on its sums. Otherwise this
  // block ends that line itself and begins a second one; the End after the block closes whichever
  // line is open.
  if (checks.stations > 0) {
    out += ", length ";
    Metres(out, checks.Length(), 2);
    out += " (backsights ";
    Metres(out, checks.backsightDistance, 2);
    out += ", foresights ";
    Metres(out, checks.foresightDistance, 2);
    out += ", difference ";
    Metres(out, checks.Imbalance(), 2);
    out += ")";
    line.End();
    // Settled before Begin, which needs the kind ahead of the words. With either height absent
    // there is nothing to hold the sums against, so the line is a plain fact and says "(no start
    // height)" instead of a result.
    const bool holds = !(checks.startHeight && checks.endHeight) || checks.ArithmeticHolds();
    line.Begin(holds ? CheckLine::kFact : CheckLine::kOutside);
    out += "backsights ";
    Metres(out, checks.backsightSum, 4);
    out += " - foresights ";
    Metres(out, checks.foresightSum, 4);
    out += " = ";
    Metres(out, checks.Difference(), 4);
    if (checks.startHeight && checks.endHeight) {
      out += " = ";
      put(checks.endPoint);
      out += ' ';
      Metres(out, *checks.endHeight, 4);
      out += " - ";
      put(checks.startPoint);
      out += ' ';
      Metres(out, *checks.startHeight, 4);
      out += holds ? ": arithmetic check holds" : ": ARITHMETIC CHECK FAILS";
    } else {
      out += " from ";
      put(checks.startPoint);
      out += " to ";
      put(checks.endPoint);
      out += " (no start height)";
    }
  }
  line.End();
  if (!checks.corrections.empty()) {
    line.Begin(CheckLine::kFact);
    out += "readings corrected for " + checks.corrections;
    line.End();
  }
  // A height from the run start record gets no line. The comparison is with the exact words, so a
  // change of wording where startFrom is set must be made here too.
  if (checks.startHeight && !checks.startFrom.empty() && checks.startFrom != "the run start record") {
    line.Begin(CheckLine::kFact);
    out += "start height of ";
    put(checks.startPoint);
    out += " from " + checks.startFrom;
    line.End();
  }
  if (!checks.problem.empty()) {
    line.Begin(CheckLine::kFact);
    put(checks.problem);  // it may name points
    out += ": heights unknown from there on";
    line.End();
  }
  for (const Closure& section : checks.sections) {
    // Each section is marked by its own standing, so one outside its tolerance stands out even
    // where the run's final closure is within.
    line.Begin(section.Standing() == Verdict::kOutside ? CheckLine::kOutside : CheckLine::kFact);
    out += "passes ";
    put(section.point);
    out += " at line " + std::to_string(section.line);
    AppendSection(out, section, put);
    AppendMisclosure(out, section);
    line.End();
  }
  if (checks.head) {
    line.Begin(CheckLine::kFact);
    out += "starts on ";
    put(checks.head->from);
    out += ", keyed in the field, not in the control list: its section to ";
    put(checks.head->point);
    out += " (" + Plural(checks.head->stations, "station", "stations") + ", ";
    AppendFixed(out, checks.head->lengthKm, 3);
    out += " km) is checked in its chain after the last file";
    line.End();
  }
  if (checks.sectionsUnlisted > 0) {
    line.Begin(CheckLine::kFact);
    out += "and " + Plural(checks.sectionsUnlisted, "more section", "more sections") + " not listed";
    line.End();
  }
  if (checks.closure) {
    line.Begin(checks.closure->Standing() == Verdict::kOutside ? CheckLine::kOutside : CheckLine::kFact);
    AppendClosureWith(out, *checks.closure, put);
    line.End();
  }
  for (const Finding& finding : checks.findings) {
    // Findings and notes share one list and keep its order; `fails` alone decides both the mark
    // and the opening word.
    line.Begin(finding.fails ? CheckLine::kFinding : CheckLine::kNote);
    out += finding.fails ? "finding, line " : "note, line ";
    AppendInteger(out, finding.line);
    out += ": ";
    put(finding.text);
    line.End();
  }
  if (checks.findingsUnlisted > 0) {
    line.Begin(CheckLine::kFact);
    out += "and " + Plural(checks.findingsUnlisted, "more finding", "more findings") + " not listed";
    line.End();
  }
  // The verdict's words and its reason (which may name a point) as VerdictText joins them.
  line.Begin(CheckLine::kVerdict);
  out += "verdict: ";
  put(WordsOf(checks.verdict.kind).text);
  if (checks.verdict.HasReason()) {
    put(": ");
    for (const std::string_view part : checks.verdict.Parts()) put(part);
  }
  line.End();
}

void AppendClosure(OutputBuffer& out, const Closure& closure, std::optional<Encoding> encoding) {
  // Names are appended whole here, with nothing passed on in between: the caller's buffer holds
  // the complete line, however long a name is.
  AppendClosureWith(out, closure, [&](std::string_view bytes) { AppendForDisplay(out, bytes, encoding); });
}

void AppendCounts(OutputBuffer& out, const FileTotals& totals) {
  out += Plural(totals.runs, "run", "runs") + ", " + Plural(totals.sights, "sight", "sights") + " (" +
         std::to_string(totals.committed) + " committed), " + Plural(totals.warnings, "warning", "warnings") + ", " +
         Plural(totals.signals, "signal line", "signal lines");
}

void AppendVerdicts(OutputBuffer& out, const ReducedFile& file) {
  const CheckTally& tally = file.tally;
  out += "Verdicts:";
  // Also serves as a flag: it stays a single blank until the first count is written, and the test
  // after the loop reads that as no verdicts at all.
  std::string_view separator = " ";
  const auto count = [&](std::int64_t number, const char* what) {
    if (number == 0) return;
    out += separator;
    AppendInteger(out, number);
    out += ' ';
    out += what;
    separator = ", ";
  };
  for (std::size_t i = 0; i < Verdict::kKinds; ++i) {  // in the order they are declared
    const auto kind = static_cast<Verdict::Kind>(i);
    // Waiting runs are counted in the file itself, the other kinds in its tally. Kinds with a
    // count of zero are left out of the line.
    count(kind == Verdict::kWaiting ? file.waiting : tally.Of(kind), WordsOf(kind).counted);
  }
  if (separator == " ") out += " none";
  out += "; " + Plural(tally.findings, "finding", "findings");
  if (tally.notes > 0) out += ", " + Plural(tally.notes, "note", "notes");
  out += '\n';
}

FileEndGroup GroupOf(const Closure& closure, std::string_view shownFile) {
  // The order of the tests matters: a chain without a known height still belongs to the chains,
  // and an earlier file's run without one goes under no known height, not under earlier files.
  if (closure.chainRuns > 0) return FileEndGroup::kChains;
  if (closure.knownBy.empty()) return FileEndGroup::kNoKnownHeight;
  // An empty file name means the file at hand. Names are compared as shown, so `shownFile` must
  // have the form that closure.file has.
  if (!closure.file.empty() && closure.file != shownFile) return FileEndGroup::kEarlierFiles;
  return FileEndGroup::kLaterInFile;
}

std::string_view HeadingOf(FileEndGroup group) {
  switch (group) {
    case FileEndGroup::kLaterInFile:
      return "Closures on heights given later in the file:";
    case FileEndGroup::kEarlierFiles:
      return "Closures of earlier files' runs on heights given here:";
    case FileEndGroup::kNoKnownHeight:
      return "Runs that end on no known height:";
    case FileEndGroup::kChains:
      return "Chains between control heights through heights keyed in the field:";
  }
  return {};
}

void AppendFileEndEntry(OutputBuffer& out, const Closure& closure, std::string_view lead, std::string_view shownFile,
                        std::optional<Encoding> encoding, TextOutput* spill, std::size_t shows) {
  out += lead;
  out += ' ' + std::to_string(closure.run);
  if (!closure.file.empty() && closure.file != shownFile) out += " of " + closure.file;
  // The names and the reason written as they are, not first joined or escaped in texts of
  // their own, and with `spill` a piece at a time: each may name a point of megabytes.
  const bool cut = shows != std::string_view::npos;
  const auto shown = [&](std::string_view bytes) {
    if ((spill == nullptr && !cut) || bytes.size() <= kShortText) return AppendForDisplay(out, bytes, encoding);
    // The size is tested before each piece, so the buffer may pass `shows` by the piece that
    // crosses it; after that, long texts add nothing. Short texts and the fixed words are still
    // appended, beyond the bytes the form shows.
    for (std::size_t at = 0; at < bytes.size() && !(cut && out.size() > shows); at += kTextPiece) {
      AppendForDisplay(out, bytes.substr(at, kTextPiece), encoding);
      if (spill != nullptr) spill->Written();
    }
  };
  out += " \"";
  shown(closure.runName);
  out += "\" ";
  const auto verdict = [&] {
    AppendForDisplay(out, WordsOf(closure.verdict.kind).text, encoding);
    if (!closure.verdict.HasReason()) return;
    out += ": ";
    for (const std::string_view part : closure.verdict.Parts()) shown(part);
  };
  // The branches depend on their order: the first two take closures without a known height, the
  // third any verdict still open, and only what is left has a height to word as "closes on".
  if (closure.knownBy.empty() && closure.openStart) {  // a chain that reaches no control height
    verdict();
  } else if (closure.knownBy.empty() && closure.verdict.kind != Verdict::kOpen) {  // of no known height
    out += "ends on ";
    shown(closure.point.str());
    out += ": ";
    verdict();
  } else if (closure.verdict.kind == Verdict::kOpen) {
    verdict();
  } else {
    // Handing over `shown` keeps the piecewise writing and the cut in force for the names inside
    // the closure sentence.
    AppendClosureWith(out, closure, shown);
  }
}

void AppendInterrupted(OutputBuffer& out, const FileTotals& file) {
  out += "The import was interrupted after line " + std::to_string(file.lines) + '.';
}

void WriteFileEnd(TextOutput& text, const ReducedFile& file, std::string_view lead, std::string_view shownFile,
                  std::optional<Encoding> encoding, bool headed) {
  // Empty until the first closure, so that one always gets its heading. A heading is written
  // whenever the group changes from the line before, so closures of one group must stand together
  // in file.closures or their heading repeats.
  std::optional<FileEndGroup> group;
  for (const Closure& closure : file.closures) {
    OutputBuffer& out = text.Buffer();  // each line as it is made, not all of them at once
    const FileEndGroup of = GroupOf(closure, shownFile);
    if (headed && of != group) {
      out += HeadingOf(of);
      out += '\n';
    }
    group = of;
    // `out` is the buffer of `text`, as the spill argument requires: Written must pass on the same
    // bytes that were just appended.
    AppendFileEndEntry(out, closure, lead, shownFile, encoding, &text);
    out += '\n';
    text.Written();
  }
  if (file.interrupted) {
    OutputBuffer& out = text.Buffer();
    AppendInterrupted(out, file);
    out += '\n';
    text.Written();
  }
}

}  // namespace TopconView
