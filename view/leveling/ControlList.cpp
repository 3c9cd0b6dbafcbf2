#include "view/leveling/ControlList.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "view/text/Escape.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The line's fields, split at its separator.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (const char separator : {';', '\t', ','}) {
    if (line.find(separator) == std::string_view::npos) continue;
    while (true) {
      const std::size_t at = line.find(separator);
      fields.push_back(Trim(line.substr(0, at)));
      if (at == std::string_view::npos) return fields;
      line.remove_prefix(at + 1);
    }
  }
  while (!(line = Trim(line)).empty()) {
    const std::size_t at = line.find_first_of(" \t");
    fields.push_back(line.substr(0, at));
    line.remove_prefix(at == std::string_view::npos ? line.size() : at);
  }
  return fields;
}

// A height in metres: an optional sign, digits, a decimal point and digits; nothing else.
std::optional<double> Height(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const std::string_view digits = text.substr(!text.empty() && text.front() == '-' ? 1 : 0);
  if (digits.empty() || digits.find_first_not_of("0123456789.") != std::string_view::npos ||
      digits.find_first_of("0123456789") == std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// `name` in the files' code page: UTF-8 turned into it; other bytes as they are. None when
// a character has no byte in the code page.
std::optional<std::string> InCodePage(std::string_view name, Encoding encoding) {
  std::string bytes;
  for (std::string_view rest = name; !rest.empty();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(rest, c);
    if (length == 0) return std::string(name);  // not UTF-8: the code page's bytes already
    rest.remove_prefix(length);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      continue;
    }
    int byte = 0x80;
    while (byte < 0x100 && CodePoint(static_cast<unsigned char>(byte), encoding) != c) ++byte;
    if (byte == 0x100) return std::nullopt;
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

}  // namespace

std::optional<std::string> ReadControlList(std::string_view text, Encoding encoding, KnownHeights& known) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
  KnownHeights read = known;
  bool first = true;
  std::int64_t number = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++number;
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> fields = Fields(line);
    const std::optional<double> height = fields.size() >= 2 ? Height(fields[1]) : std::nullopt;
    const bool header = first;
    first = false;
    if (!height && header) continue;
    const std::string at = "line " + std::to_string(number) + ": ";
    if (fields.empty() || fields[0].empty()) return at + "no point name";
    if (fields.size() < 2 || fields[1].empty()) return at + "no height for " + ShownName(std::string(fields[0]));
    if (!height) return at + "height \"" + ShownName(std::string(fields[1])) + "\" is not a number in metres";
    const std::optional<std::string> name = InCodePage(fields[0], encoding);
    if (!name) return at + ShownName(std::string(fields[0])) + " has a character the code page lacks";
    if (!read.AddControl(*name, *height, number)) {
      return at + ShownName(std::string(fields[0])) + " is given another height on line " +
             std::to_string(read.Find(*name)->line);
    }
  }
  known = std::move(read);
  return std::nullopt;
}

}  // namespace TopconView
