/*
 * Reads a point list back into an Epoch, one line at a time. Until the header is found, lines are
 * blank, comments or the header itself; the columns it names then steer how each row is taken
 * apart. Fields splits a line, and Trim, Unguarded and Number clean what is in the fields. The
 * first bad line ends the reading with an Error, so no half-read epoch is returned. `points` and
 * `index` are filled in step, which is what Find relies on.
 */
#include "view/settlement/Epoch.h"

#include <cmath>

#include "view/text/NumberText.h"

namespace TopconView {
namespace {

// The days from 1970-01-01 to a day of the Gregorian calendar (the civil-from-days
// algorithm run backwards: years of 365.2425 days counted in eras of 400 years).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years are counted from March, so that a leap day falls at the end of its year. For 1970-01-01
  // the year becomes 1969: era 4, year 369 of it, day 306 of that year, day 135080 of the era, and
  // 4 * 146097 + 135080 - 719468 = 0.
  year -= month <= 2 ? 1 : 0;
  // The division rounds toward zero, which is right only for years not below 0; ParseEpochDate
  // admits none before 1900.
  const std::int64_t era = year / 400;
  const std::int64_t yearOfEra = year - era * 400;
  // (153 * m + 2) / 5 is the days before month m counted from March: 0 for March, 31 for April, 61
  // for May.
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

bool LeapYear(std::int64_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The CSV fields of one line; none when a quoted field is not closed.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
  // Starts with one field, so an empty line has one empty field and a comma at the end opens a
  // last empty one.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (quoted) {
      // Inside quotes a comma is plain text and a doubled quote stands for one: "a,""b" in the
      // line gives the single field a,"b.
      if (c != '"') {
        fields.back() += c;
      } else if (at + 1 < line.size() && line[at + 1] == '"') {
        fields.back() += '"';
        ++at;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  if (quoted) return std::nullopt;
  return fields;
}

// A number in plain decimal notation; "-0" is zero.
std::optional<double> Number(std::string_view text) {
  const std::optional<double> value = ReadDecimal(text);
  // Adding positive zero turns minus zero into plus zero and changes no other value.
  return value ? std::optional(*value + 0.0) : std::nullopt;
}

// A name as the point list wrote it, without the apostrophe that guards a cell beginning
// like a formula.
std::string Unguarded(std::string name) {
  // The start is 0 for an empty name because substr throws when it begins past the end. With the
  // test below "'+5" becomes "+5", while "'-" and "'BM1" stay as they are.
  const std::string_view rest = std::string_view(name).substr(name.empty() ? 0 : 1);
  if (name.size() >= 2 && name[0] == '\'' && std::string_view("=+-@\t\r").find(name[1]) != std::string_view::npos &&
      rest != "-" && rest != "+") {  // a sign alone is not guarded
    name.erase(0, 1);
  }
  return name;
}

// Makes control characters visible in error messages: a tab becomes \x09. Bytes from 0x80 on pass
// unchanged, so UTF-8 names stay readable.
std::string Shown(std::string_view text) {
  std::string shown;
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 on would be negative and count as below 0x20 without
    // this.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      shown += "\\x";
      shown += kHex[byte >> 4];
      shown += kHex[byte & 15];
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::optional<EpochDate> ParseEpochDate(std::string_view text) {
  // The length is tested first, so that the fixed positions read below all exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (const std::size_t at : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (text[at] < '0' || text[at] > '9') return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be in range before it indexes kDays.
  if (year < 1900 || year > 2999 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // February gets its 29th day in leap years only: "2024-02-29" is taken, "2026-02-29" refused.
  if (day > kDays[month - 1] + (month == 2 && LeapYear(year) ? 1 : 0)) return std::nullopt;
  return EpochDate{DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)), std::string(text)};
}

// The pointer leads into `points` and is lost once that vector grows or goes away.
const EpochPoint* Epoch::Find(std::string_view name) const {
  const auto found = index.find(name);
  return found == index.end() ? nullptr : &points[found->second];
}

Result<Epoch> ReadEpoch(std::string_view text) {
  Epoch epoch;
  std::optional<std::size_t> nameColumn, heightColumn, sigmaColumn, pointColumn;
  std::size_t columns = 0;
  std::int64_t number = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  while (!text.empty()) {
    // Blank lines and comments count too, so that messages give the line's place in the whole
    // text.
    ++number;
    const std::size_t end = text.find_first_of("\r\n");
    const std::string_view line = text.substr(0, end);
    // CR LF is taken as one line end; otherwise the LF would count as a further, empty line.
    const bool crlf =
        end != std::string_view::npos && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + (crlf ? 2 : 1));
    const std::string at = "line " + std::to_string(number) + ": ";
    if (Trim(line).empty()) continue;
    if (!heightColumn) {
      const std::string_view comment = Trim(line);
      if (comment.front() == '#') {
        std::string_view rest = Trim(comment.substr(1));
        // `rest` has lost its trailing blanks, so a bare "# epoch" does not match and is an
        // ordinary comment.
        if (rest.starts_with("epoch ")) {
          std::string_view date = Trim(rest.substr(6));
          date = date.substr(0, date.find_first_of(" \t"));  // what follows the date is a remark
          // With several such lines the last date before the header holds.
          epoch.date = ParseEpochDate(date);
          if (!epoch.date) return Error{at + "the epoch's date \"" + Shown(date) + "\" is no day YYYY-MM-DD"};
        }
        continue;
      }
      const std::optional<std::vector<std::string>> header = Fields(line);
      if (!header) return Error{at + "a quoted field is not closed"};
      for (std::size_t i = 0; i < header->size(); ++i) {
        const std::string_view name = Trim((*header)[i]);
        // Of columns with the same name the first is used.
        if (name == "name" && !nameColumn) nameColumn = i;
        if ((name == "height_m" || name == "height") && !heightColumn) heightColumn = i;
        if (name == "sd_mm" && !sigmaColumn) sigmaColumn = i;
        if (name == "point" && !pointColumn) pointColumn = i;
      }
      // Past this test both columns are set, so `heightColumn` alone tells the rows below that the
      // header was read.
      if (!nameColumn || !heightColumn) {
        return Error{at + "no header of a point list (name,height_m,sd_mm,...) before the first point"};
      }
      columns = header->size();
      continue;
    }
    const std::optional<std::vector<std::string>> fields = Fields(line);
    if (!fields) return Error{at + "a quoted field is not closed"};
    // Keeps the column indexes within the row; fields beyond the header's are allowed.
    if (fields->size() < columns) {
      return Error{at + std::to_string(fields->size()) + " fields, the header names " + std::to_string(columns)};
    }
    // A change point of one run (NAME@N, with --change-points) marks nothing: read past.
    if (pointColumn && Trim((*fields)[*pointColumn]) == "change") continue;
    EpochPoint point;
    point.line = number;
    point.name = Unguarded(std::string(Trim((*fields)[*nameColumn])));
    if (point.name.empty()) return Error{at + "no point name"};
    const std::string_view height = Trim((*fields)[*heightColumn]);
    // An empty height leaves the point in the list without one, so Find still knows its name.
    if (!height.empty()) {
      point.height = Number(height);
      if (!point.height) return Error{at + "height \"" + Shown(height) + "\" is not a number in metres"};
      if (std::fabs(*point.height) > kHighestEpochHeight) {
        return Error{at + "height " + Shown(height) + " m is beyond any point on the earth"};
      }
    }
    if (sigmaColumn) {
      const std::string_view sigma = Trim((*fields)[*sigmaColumn]);
      if (!sigma.empty()) {
        point.sigmaMm = Number(sigma);
        if (!point.sigmaMm || *point.sigmaMm < 0 || *point.sigmaMm > 1e6) {
          return Error{at + "s.d. \"" + Shown(sigma) + "\" is not a number of millimetres, 0 or more"};
        }
      }
    }
    // The index gets the place the point is about to take, before push_back moves the name away.
    // Names are compared unguarded, so "'+5" and "+5" are the same point listed twice.
    const auto [it, added] = epoch.index.emplace(point.name, epoch.points.size());
    if (!added) {
      return Error{at + Shown(point.name) + " is listed again (first on line " +
                   std::to_string(epoch.points[it->second].line) + ")"};
    }
    epoch.points.push_back(std::move(point));
  }
  // Reached when the text is empty or holds nothing but blank lines and comments.
  if (!heightColumn) return Error{"no header of a point list (name,height_m,sd_mm,...)"};
  return epoch;
}

}  // namespace TopconView
