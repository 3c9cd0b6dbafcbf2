/*
 * Collects one row per run while the input is read and writes them all as one HTML table at the
 * end. Add appends rows, up to a limit, and notes the place of those still waiting; Settle finds
 * such a row by file and run and adds its final verdict; AppendTo then reads everything without
 * changing it. Rows are appended and not removed or reordered, which keeps the indices held in
 * waiting_ valid. The names and verdicts in a row are written as they are, so they must be HTML
 * already.
 */
#include "view/report/RunTable.h"

#include <cmath>

#include "view/output/ChecksText.h"
#include "view/report/HtmlText.h"
#include "view/report/ProfileSvg.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {
namespace {

// How far a closure is from failing: its misclosure against what is allowed, or the
// misclosure alone without a tolerance.
double Weight(const Closure& closure) {
  const double misclosure = std::abs(closure.misclosure);
  // A NaN would lose every comparison in MoreDecisive; this large finite value lets a broken
  // misclosure outrank ordinary ones instead.
  if (!std::isfinite(misclosure)) return 1e300;
  // A misclosure of 3 with 4 allowed weighs 0.75 and so beats 5 with 10 allowed, 0.5. A missing or
  // zero tolerance falls through to the bare misclosure, which also avoids dividing by zero.
  if (closure.tolerance && *closure.tolerance > 0) return misclosure / *closure.tolerance;
  return misclosure;
}

bool Outside(const Closure& closure) { return closure.Standing() == Verdict::kOutside; }

// Whether `candidate` decides rather than `current`: the first outside the tolerance
// stays; else one outside, or one larger against what is allowed.
bool MoreDecisive(const Closure& candidate, const Closure* current) {
  if (current == nullptr) return true;
  if (Outside(*current)) return false;
  // The comparison is strict, so of two equal weights the earlier closure stays.
  return Outside(candidate) || Weight(candidate) > Weight(*current);
}

// The kinds that still get a row once the first kListed rows are taken.
bool Kept(Verdict::Kind kind) {
  return kind == Verdict::kOutside || kind == Verdict::kNotChecked || kind == Verdict::kWaiting;
}

void AppendVerdictCell(OutputBuffer& out, Verdict::Kind kind, const std::string& text) {
  out += "<span class=\"verdict ";
  out += VerdictName(kind);
  out += "\">";
  out += text;
  out += "</span>";
}

}  // namespace

// The result points into `checks` and lasts no longer than it. Sections are tried before the
// closure of the whole run, so a section wins a tie.
const Closure* DecisiveClosure(const RunChecks& checks) {
  const Closure* decisive = nullptr;
  for (const Closure& section : checks.sections) {
    if (MoreDecisive(section, decisive)) decisive = &section;
  }
  if (checks.closure && MoreDecisive(*checks.closure, decisive)) decisive = &*checks.closure;
  return decisive;
}

void RunTable::Add(RunRow row) {
  // With 1500 rows held, a waiting run is still listed but one within tolerance is only counted;
  // at 2000 rows every further run is only counted, whatever its verdict.
  const bool listed = rows_.size() < kListed || (Kept(row.kind) && rows_.size() < kListed + kMoreListed);
  if (!listed) {
    ++unlisted_;
    unlistedKinds_.Count(row.kind);
    return;
  }
  // The size before push_back is the index the new row is about to get.
  if (row.kind == Verdict::kWaiting) waiting_[Key(row.file, row.run)] = rows_.size();
  rows_.push_back(std::move(row));
}

void RunTable::Settle(std::size_t file, std::int64_t run, const Closure& closure, std::string finalVerdict,
                      std::size_t toldIn) {
  const auto found = waiting_.find(Key(file, run));
  // Runs that were not listed, did not wait or were settled already have no entry, and the call
  // changes nothing.
  if (found == waiting_.end()) return;
  RunRow& row = rows_[found->second];
  waiting_.erase(found);
  // The verdict from the run's own end stays in `kind`, since the table shows both.
  row.finalKind = closure.verdict.kind;
  row.finalVerdict = std::move(finalVerdict);
  row.settledIn = toldIn;
  if (!closure.knownBy.empty()) {  // it closed: its closure counts as one of the run's
    ++row.closures;
    if (MoreDecisive(closure, row.decisive ? &*row.decisive : nullptr)) row.decisive = closure;
  }
}

void RunTable::AppendTo(OutputBuffer& out, const std::vector<std::string>& files) const {
  out +=
      "<table class=\"runs\"><thead><tr><th>run</th><th>stations</th><th>length m</th><th>misclosure mm</th>"
      "<th>allowed mm</th><th>verdict, or why it is not checked</th></tr></thead><tbody>";
  // No real file has this index, so the first row also gets a file heading, even for file 0.
  std::size_t file = static_cast<std::size_t>(-1);
  for (const RunRow& row : rows_) {
    if (row.file != file) {
      file = row.file;
      out += "<tr class=\"file\"><th colspan=\"6\">";
      if (file < files.size()) out += files[file];
      out += "</th></tr>";
    }
    out += "<tr><td class=\"name\">";
    if (row.shown) {
      out += "<a href=\"#run-";
      // File numbers in anchors count from 1: run 3 of file 0 links to #run-1-3.
      AppendInteger(out, static_cast<std::int64_t>(row.file) + 1);
      out += '-';
      AppendInteger(out, row.run);
      out += "\">";
    }
    AppendInteger(out, row.run);
    out += ' ';
    out += row.name;
    if (row.shown) out += "</a>";
    out += "</td><td>";
    AppendInteger(out, row.stations);
    out += "</td><td>";
    AppendFixed(out, row.length, 2);
    out += "</td><td>";
    if (row.decisive) {
      AppendSigned(out, row.decisive->misclosure, 1);
      if (row.closures > 1) {
        out += "<span class=\"of\"> (section ";
        AppendInteger(out, row.decisive->section);
        out += " of ";
        AppendInteger(out, row.closures);
        out += ")</span>";
      }
    }
    out += "</td><td>";
    if (row.decisive && row.decisive->tolerance) AppendFixed(out, *row.decisive->tolerance, 1);
    out += "</td><td>";
    AppendVerdictCell(out, row.kind, row.verdict);
    if (row.finalKind) {
      out += " \xE2\x86\x92 ";  // →
      AppendVerdictCell(out, *row.finalKind, row.finalVerdict);
      out += " <span class=\"of\">(at the end of ";
      out += "<a href=\"#end-";
      AppendInteger(out, static_cast<std::int64_t>(row.settledIn) + 1);
      out += "\">";
      if (row.settledIn < files.size()) out += files[row.settledIn];
      out += "</a>)</span>";
    }
    out += "</td></tr>";
  }
  if (unlisted_ > 0) {
    out += "<tr class=\"cut\"><td colspan=\"6\">";
    AppendInteger(out, unlisted_);
    out += unlisted_ == 1 ? " more run" : " more runs";
    out += " not listed here, by their verdict at their end: ";
    ReducedFile counted;  // the wording of the listing's line of verdicts
    counted.tally = unlistedKinds_;
    counted.waiting = unlistedKinds_.waiting;
    OutputBuffer verdicts;
    AppendVerdicts(verdicts, counted);
    ForEachLine(verdicts, [&](std::string_view line) {
      if (line.starts_with("Verdicts: ")) line.remove_prefix(10);
      // The part from the last semicolon on is dropped; without a semicolon rfind gives npos and
      // substr keeps the whole line.
      const std::size_t findings = line.rfind(';');
      AppendHtmlOfShown(out, line.substr(0, findings));
    });
    out += "</td></tr>";
  }
  out += "</tbody></table>";
}

}  // namespace TopconView
