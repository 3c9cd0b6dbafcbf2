/*
 * Puts a finished loop check into words for people and into JSON, either as one object or as JSON
 * lines. The text block and both JSON forms walk the same three lists in the same order: closures,
 * sections in no closure, and runs judged by a closure. The small helpers append the members of
 * one item, so the two JSON forms give the same fields. Sections and closures are referred to by
 * their index in the network and in the loops, which makes the check and its network a pair that
 * must belong together. With a spill, finished items leave the buffer as the walk goes on.
 */
#include "view/output/LoopsText.h"

#include <string>

#include "view/output/JsonText.h"
#include "view/output/NetworkText.h"
#include "view/text/Escape.h"
#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// Zero takes a plus too, so a closure without error reads +0.0; the minus of a negative value is
// left to AppendFixed.
void Signed(OutputBuffer& out, double value, int decimals) {
  if (value >= 0) out += '+';
  AppendFixed(out, value, decimals);
}

// "section 3: BM1 to NB7, forward, a.txt run 1, lines 3-9"
void AppendLeg(OutputBuffer& out, const Network& network, std::size_t s, const char* way,
               std::optional<Encoding> encoding, TextOutput* spill = nullptr) {
  const Section& section = network.sections[s];
  // The names as they are shown, a long one a piece at a time with `spill`.
  const auto shown = [&](std::string_view bytes) {
    AppendForDisplayInPieces(out, bytes, encoding, [&] {
      if (spill != nullptr) spill->Written();
    });
  };
  // People see sections numbered from 1, while the JSON gives the index from 0: "section 3" here
  // is "section": 2 there.
  out += "section " + std::to_string(s + 1) + ": ";
  shown(section.from);
  out += " to ";
  shown(section.to);
  // The names stay in the section's own order even when it is walked backwards; `way` tells the
  // direction. It is null for a section in no closure, which has none.
  if (way != nullptr) {
    out += ", ";
    out += way;
  }
  out += ", " + WhereLevelled(section.origin);
}

// Zero takes the plural: "0 loops", "1 loop", "2 loops".
std::string Plural(std::size_t n, const char* one, const char* more) {
  return std::to_string(n) + ' ' + (n == 1 ? one : more);
}

void SectionMembers(Members& members, const Network& network, std::size_t s, Encoding encoding) {
  const Section& section = network.sections[s];
  members.Integer("section", static_cast<std::int64_t>(s))
      .Text("from", section.from, encoding)
      .Text("to", section.to, encoding)
      .Number("difference", section.difference)
      .Plain("file", ShownName(section.origin.file))
      .Integer("run", section.origin.run)
      .Integer("firstLine", section.origin.firstLine)
      .Integer("lastLine", section.origin.lastLine);
}

// `out` must be the buffer that `members` writes to: the member "sections" is opened through
// `members`, but its items and its closing bracket go straight to `out`. "index" counts loops and
// lines together from 0, while "name" numbers each kind from 1.
void ClosureMembers(OutputBuffer& out, Members& members, const LoopCheck& check, std::size_t c, Encoding encoding) {
  const Loops& loops = check.loops;
  const LoopClosure& closure = loops.closures[c];
  members.Integer("index", static_cast<std::int64_t>(c))
      .Plain("kind", closure.kind == LoopClosure::kLoop ? "loop" : "line")
      .Plain("name", ClosureName(loops, c))
      .Text("from", closure.from, encoding)
      .Text("to", closure.to, encoding)
      .Number("observed", closure.observed)
      .Number("known", closure.known)
      .Number("misclosureMm", closure.misclosureMm)
      .Number("lengthKm", closure.lengthKm)
      .Integer("stations", closure.stations)
      .Optional("allowedMm", closure.allowedMm)
      .Plain("verdict", LoopVerdictName(closure.verdict))
      .Raw("sections", "[");
  bool first = true;
  for (const LoopLeg* leg = loops.begin(closure); leg != loops.end(closure); ++leg) {
    out += first ? "{" : ", {";
    first = false;
    Members item(out);
    SectionMembers(item, *check.network, leg->section, encoding);
    item.Bool("forward", leg->forward);
    out += '}';
  }
  out += ']';
}

// "closure" is the same number as the "index" of a closure's own record, so a reader can join the
// two; "by" is its name for people.
void RunMembers(Members& members, const LoopCheck& check, const RunByLoops& run) {
  members.Plain("file", ShownName(run.file))
      .Integer("run", run.run)
      .Integer("closure", static_cast<std::int64_t>(run.closure))
      .Plain("by", ClosureName(check.loops, run.closure))
      .Plain("verdict", LoopVerdictName(run.verdict));
}

void CountMembers(Members& members, const LoopCheck& check) {
  members.Integer("loops", static_cast<std::int64_t>(check.loops.LoopCount()))
      .Integer("lines", static_cast<std::int64_t>(check.loops.LineCount()))
      .Integer("outside", static_cast<std::int64_t>(check.loops.OutsideCount()))
      .Integer("uncheckedSections", static_cast<std::int64_t>(check.loops.unchecked.size()))
      .Integer("runsChecked", static_cast<std::int64_t>(check.runs.size()))
      .Bool("passed", !check.loops.Failed());
}

}  // namespace

// kNoTolerance and kLengthUnknown both take the words of kClosed.
std::string_view RunByLoopsText(LoopVerdict verdict) {
  return WordsOf(verdict == LoopVerdict::kWithin    ? Verdict::kWithin
                 : verdict == LoopVerdict::kOutside ? Verdict::kOutside
                                                    : Verdict::kClosed)
      .text;
}

std::string_view LoopVerdictText(LoopVerdict verdict) {
  // The function returns a view, so the joined text has to outlive the call; being static, it is
  // built once, on the first call that gets here.
  static const std::string lengthUnknown =
      std::string(WordsOf(Verdict::kNotChecked).judged) + ", the length of a section is not known";
  switch (verdict) {
    case LoopVerdict::kWithin:
      return JudgedWord(true);
    case LoopVerdict::kOutside:
      return JudgedWord(false);
    case LoopVerdict::kLengthUnknown:
      return lengthUnknown;
    // Leaves the switch for the return below, which gives the function a result on every path.
    // With no default case, a compiler can warn when a new verdict is not handled.
    case LoopVerdict::kNoTolerance:
      break;
  }
  return "no tolerance given";
}

// These are values for programs to compare, kept apart from the wording for people in
// LoopVerdictText, which can change without touching the JSON.
std::string_view LoopVerdictName(LoopVerdict verdict) {
  switch (verdict) {
    case LoopVerdict::kWithin:
      return "within";
    case LoopVerdict::kOutside:
      return "outside";
    case LoopVerdict::kLengthUnknown:
      return "lengthUnknown";
    case LoopVerdict::kNoTolerance:
      break;
  }
  return "noTolerance";
}

std::string ClosureName(const Loops& loops, std::size_t closure) {
  const std::size_t count = loops.LoopCount();
  return closure < count ? "loop " + std::to_string(closure + 1) : "line " + std::to_string(closure - count + 1);
}

void AppendClosureLine(OutputBuffer& out, const LoopCheck& check, std::size_t c, std::optional<Encoding> encoding) {
  const Loops& loops = check.loops;
  const LoopClosure& closure = loops.closures[c];
  const Network& network = *check.network;
  out += ClosureName(loops, c) + ": " + ForDisplay(closure.from, encoding);
  // Each leg adds the point it arrives at: the section's end when walked forward, its start when
  // walked back. A section BM1 to NB7 walked forward, then another BM1 to NB7 walked back, reads
  // "BM1 -> NB7 -> BM1".
  for (const LoopLeg* leg = loops.begin(closure); leg != loops.end(closure); ++leg) {
    const Section& section = network.sections[leg->section];
    out += " -> " + ForDisplay(leg->forward ? section.to : section.from, encoding);
  }
  out += ", " + Plural(closure.legs, "section", "sections") + ", ";
  AppendFixed(out, closure.lengthKm, 3);
  out += " km, " + Plural(static_cast<std::size_t>(closure.stations), "station", "stations") + ": ";
  // A line between control heights shows both differences behind its misclosure; a loop shows the
  // misclosure alone.
  if (closure.kind == LoopClosure::kLine) {
    out += "observed ";
    Signed(out, closure.observed, 4);
    out += " m, known ";
    Signed(out, closure.known, 4);
    out += " m, ";
  }
  out += "misclosure ";
  Signed(out, closure.misclosureMm, 1);
  out += " mm";
  // Tested before the allowed value, so an unknown length is named as the reason whether or not a
  // tolerance is present.
  if (closure.verdict == LoopVerdict::kLengthUnknown) {
    out += ": ";
    out += LoopVerdictText(closure.verdict);
  } else if (closure.allowedMm) {
    out += ", allowed ";
    AppendFixed(out, *closure.allowedMm, 1);
    out += " mm: ";
    out += LoopVerdictText(closure.verdict);
  } else {
    out += " (no tolerance given)";
  }
}

void AppendLoopsBlock(OutputBuffer& out, const LoopCheck& check, std::optional<Encoding> encoding, TextOutput* spill) {
  // Called after a whole line. The heading and each closure's line wait in the buffer for the next
  // call, and what is left at the end is for the caller to pass on.
  const auto passed = [&] {
    if (spill != nullptr) spill->Written();
  };
  const Loops& loops = check.loops;
  const Network& network = *check.network;
  out += "\nLoop closures of the network: " + Plural(loops.LoopCount(), "loop", "loops") + ", " +
         Plural(loops.LineCount(), "line", "lines") + " between control heights, " +
         Plural(loops.OutsideCount(), "closure", "closures") + " outside the tolerance, " +
         Plural(loops.unchecked.size(), "section", "sections") + " in none\n";
  for (std::size_t c = 0; c < loops.closures.size(); ++c) {
    const LoopClosure& closure = loops.closures[c];
    out += "  ";
    AppendClosureLine(out, check, c, encoding);
    out += '\n';
    for (const LoopLeg* leg = loops.begin(closure); leg != loops.end(closure); ++leg) {
      out += "    ";
      // The same section can appear under several closures, each time with the direction in which
      // that closure walks it.
      AppendLeg(out, network, leg->section, leg->forward ? "forward" : "back", encoding, spill);
      out += '\n';
      passed();
    }
  }
  for (const std::size_t s : loops.unchecked) {
    out += "  unchecked: ";
    AppendLeg(out, network, s, nullptr, encoding, spill);
    out += ": in no loop and on no line between control heights\n";
    passed();
  }
  for (const RunByLoops& run : check.runs) {
    out += "  run " + std::to_string(run.run) + " of " + ShownName(run.file) + ", no closure of its own: checked by " +
           ClosureName(loops, run.closure) + ", ";
    out += RunByLoopsText(run.verdict);
    out += '\n';
    passed();
  }
}

void AppendJsonLoops(OutputBuffer& out, const LoopCheck& check, Encoding encoding, TextOutput* spill) {
  out += '{';
  Members members(out, spill);
  CountMembers(members, check);
  // Raw opens the array as a member, the loop writes its items straight to `out`, and the bracket
  // is closed by hand before the next member is added. The three arrays below all work this way.
  members.Raw("closures", "[");
  for (std::size_t c = 0; c < check.loops.closures.size(); ++c) {
    // The comma goes before each item but the first, since JSON allows none after the last.
    out += c == 0 ? "\n    {" : ",\n    {";
    Members item(out, spill);
    ClosureMembers(out, item, check, c, encoding);
    out += '}';
    if (spill != nullptr) spill->Written();
  }
  // An empty list closes directly as [], without a line break inside.
  out += check.loops.closures.empty() ? "]" : "\n  ]";
  members.Raw("unchecked", "[");
  for (std::size_t i = 0; i < check.loops.unchecked.size(); ++i) {
    out += i == 0 ? "\n    {" : ",\n    {";
    Members item(out, spill);
    SectionMembers(item, *check.network, check.loops.unchecked[i], encoding);
    out += '}';
    if (spill != nullptr) spill->Written();
  }
  out += check.loops.unchecked.empty() ? "]" : "\n  ]";
  members.Raw("runs", "[");
  for (std::size_t i = 0; i < check.runs.size(); ++i) {
    out += i == 0 ? "\n    {" : ",\n    {";
    Members item(out, spill);
    RunMembers(item, check, check.runs[i]);
    out += '}';
    if (spill != nullptr) spill->Written();
  }
  out += check.runs.empty() ? "]" : "\n  ]";
  out += '}';
}

void AppendJsonLinesLoops(OutputBuffer& out, const LoopCheck& check, Encoding encoding, TextOutput* spill) {
  // Makes one complete object per line. `type` is written without escaping, so it must be a plain
  // word like those below.
  const auto line = [&out, spill](std::string_view type, auto appendMembers) {
    out += "{\"type\": \"";
    out += type;
    out += "\", ";
    Members members(out, spill);
    appendMembers(members);
    out += "}\n";
    if (spill != nullptr) spill->Written();
  };
  for (std::size_t c = 0; c < check.loops.closures.size(); ++c) {
    // Lines between control heights have the type "loop" as well; their "kind" tells them apart.
    line("loop", [&](Members& members) { ClosureMembers(out, members, check, c, encoding); });
  }
  for (const std::size_t s : check.loops.unchecked) {
    line("uncheckedSection", [&](Members& members) { SectionMembers(members, *check.network, s, encoding); });
  }
  for (const RunByLoops& run : check.runs) {
    line("runByLoops", [&](Members& members) { RunMembers(members, check, run); });
  }
  // Written even when the three lists are empty, so a reader gets the counts in every case and can
  // take this record as the end of the loops.
  line("loops", [&](Members& members) { CountMembers(members, check); });
}

}  // namespace TopconView
