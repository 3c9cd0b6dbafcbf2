/*
 * Renders a complete Journal as one string, either a readable listing or a JSON document. Both
 * walk the runs and their points in stored order and convert the file's bytes on the way: Listing
 * passes a missing encoding on to ForDisplay, while Json puts Latin-1 in its place. The names in
 * ImportInfo and the warning texts are inserted without that conversion.
 */
#include "tools/Report.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/TraceFormat.h"

namespace TopconView {
namespace {

using Row = std::vector<std::string>;

// A missing value leaves its cell empty, so it cannot be mistaken for zero.
std::string Optional(const std::optional<double>& value) { return value ? Number(*value) : std::string(); }

std::string Commit(const Point& point) {
  // Checked first, so an index is shown only for a committed point: "at 4" for index 4, "yes"
  // without one.
  if (!point.committed) return "no";
  return point.committedAt ? "at " + std::to_string(*point.committedAt) : "yes";
}

// Columns padded to their widest cell; the numeric ones aligned right.
void Table(std::string& out, const std::vector<Row>& rows, const std::vector<bool>& right) {
  // `right` sets the number of columns, so no row may have more cells than it has flags.
  std::vector<std::size_t> widths(right.size(), 0);
  // Widths count characters, not bytes, so that UTF-8 names keep the columns straight.
  const auto width = [](const std::string& cell) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are skipped: C3 A9 counts as one.
    return static_cast<std::size_t>(std::count_if(cell.begin(), cell.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  };
  for (const Row& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width(row[i]));
  }
  for (const Row& row : rows) {
    std::string line = " ";
    for (std::size_t i = 0; i < row.size(); ++i) {
      // Never negative, since the first pass made widths[i] at least as wide as this cell. Under
      // the nine characters of "reading m", a cell of five gets four spaces.
      const std::string padding(widths[i] - width(row[i]), ' ');
      line += "  ";
      line += right[i] ? padding + row[i] : row[i] + padding;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    (out += line) += '\n';
  }
}

// Only 1 takes the singular, so zero reads "0 runs".
std::string Plural(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

// Json writes the number beside this word, so a kind shown as "?" can still be identified there.
const char* KindName(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "start";
    case 1:
      return "backsight";
    case 2:
      return "foresight";
    case 3:
      return "intermediate";
    default:
      return "?";
  }
}

std::string Listing(const Journal& journal, const ImportInfo& info, std::optional<Encoding> encoding) {
  const auto text = [&](const std::string& bytes) { return ForDisplay(bytes, encoding); };
  std::string out = "Plug-in " + info.pluginName + " (" + info.fileMask + ", " + info.pluginId + ")\n";
  out += "File " + info.file + ": " + std::to_string(journal.total) + " bytes of text, " +
         Plural(static_cast<std::size_t>(journal.lines), "line", "lines") + " read\n";

  std::size_t sights = 0;
  std::size_t committed = 0;
  std::size_t warnings = 0;
  std::size_t runNumber = 0;
  for (const Run& run : journal.runs) {
    ++runNumber;
    out += "\nRun " + std::to_string(runNumber) + ": \"" + text(run.name) + "\"\n";
    if (run.line == 0) {
      out += "   sights before the first run start record\n";
    } else {
      out += "   line " + std::to_string(run.line) + ", run mode " + std::to_string(run.mode) +
             (run.option != 0 ? ", option " + std::to_string(run.option) : std::string());
      // The title is repeated only when the run's name has since come to differ from it.
      if (run.title != run.name) out += ", first named \"" + text(run.title) + "\"";
      out += '\n';
    }
    // The cells here, those of each point's row and the alignment flags passed to Table must keep
    // the same order and number.
    std::vector<Row> rows = {{"line", "code", "kind", "point", "reading m", "distance m", "height m", "commit"}};
    for (const Point& point : run.points) {
      // Start points have an empty code: they get a row in the table but are left out of both the
      // sight and the committed counts.
      if (!point.code.empty()) {
        ++sights;
        committed += point.committed ? 1 : 0;
      }
      rows.push_back({std::to_string(point.line), text(point.code), KindName(point.kind), text(point.name),
                      Optional(point.reading), Optional(point.distance), Optional(point.height), Commit(point)});
    }
    if (run.points.empty()) {
      out += "   no points\n";
    } else {
      Table(out, rows, {true, false, false, false, true, true, true, false});
    }
    for (const Warning& warning : run.warnings) {
      out += "   warning, line " + std::to_string(warning.line) + ": " + warning.text + '\n';
    }
    warnings += run.warnings.size();
  }

  out += "\nSummary: " + Plural(journal.runs.size(), "run", "runs") + ", " + Plural(sights, "sight", "sights") + " (" +
         std::to_string(committed) + " committed), " + Plural(warnings, "warning", "warnings") + ", " +
         Plural(static_cast<std::size_t>(journal.signals), "signal line", "signal lines") + ".\n";
  if (journal.interrupted) out += "The import was interrupted after line " + std::to_string(journal.lines) + ".\n";
  // The hint needs both conditions: with an encoding chosen, its advice would no longer apply.
  if (!encoding && out.find("\\x") != std::string::npos) {
    out +=
        "Bytes outside printable ASCII are shown as \\xHH; name the file's code page to read them,\n"
        "for example --encoding windows-1251.\n";
  }
  return out;
}

std::string Json(const Journal& journal, const ImportInfo& info, std::optional<Encoding> encoding) {
  const Encoding textEncoding = encoding.value_or(Encoding::kLatin1);
  // The JSON library takes its strings as UTF-8, so the file's bytes have to be converted before
  // they are stored.
  const auto text = [&](const std::string& bytes) { return ToUtf8(bytes, textEncoding); };
  const auto optional = [](const auto& value) {
    // Both branches are wrapped because the conditional needs a common type. A missing value
    // becomes null, so the key is present in each point.
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
  };

  // Made an array explicitly, because a default value would be written as null, not [], for a
  // journal without runs. The ordered type keeps the keys in the order written here.
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  for (const Run& run : journal.runs) {
    nlohmann::ordered_json points = nlohmann::ordered_json::array();
    for (const Point& point : run.points) {
      // A braced list whose items are all pairs starting with a string becomes an object, not an
      // array.
      points.push_back({{"line", point.line},
                        {"code", text(point.code)},
                        {"kind", point.kind},
                        {"kindName", KindName(point.kind)},
                        {"name", text(point.name)},
                        {"reading", optional(point.reading)},
                        {"distance", optional(point.distance)},
                        {"height", optional(point.height)},
                        {"committed", point.committed},
                        {"committedAt", optional(point.committedAt)}});
    }
    nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
    for (const Warning& warning : run.warnings) warnings.push_back({{"line", warning.line}, {"text", warning.text}});
    runs.push_back({{"line", run.line},
                    {"title", text(run.title)},
                    {"name", text(run.name)},
                    {"mode", run.mode},
                    {"option", run.option},
                    {"points", std::move(points)},
                    {"warnings", std::move(warnings)}});
  }

  // An encoding not tested for here is reported as "latin1", so a new one needs its own branch.
  const char* encodingName = textEncoding == Encoding::kWindows1251 ? "windows-1251"
                             : textEncoding == Encoding::kCp866     ? "cp866"
                                                                    : "latin1";
  const nlohmann::ordered_json document = {
      {"plugin", {{"name", info.pluginName}, {"fileMask", info.fileMask}, {"id", info.pluginId}}},
      {"file", info.file},
      {"encoding", encodingName},
      {"textLength", journal.total},
      {"lines", journal.lines},
      {"finished", journal.finished},
      {"interrupted", journal.interrupted},
      {"signals", journal.signals},
      {"runs", std::move(runs)}};
  // Indents by two and leaves non-ASCII characters as UTF-8. The file name may hold arbitrary
  // command-line bytes; with `replace`, invalid ones become U+FFFD where the default handler would
  // throw. The library writes a NaN or infinite number as null, just like a missing one.
  return document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n';
}

}  // namespace TopconView
