#include "view/leveling/ControlList.h"

#include <cmath>
#include <utility>
#include <vector>

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/Unicode.h"

namespace TopconView {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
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

// A height field meant as a number: it holds a digit, or is a number word ("nan", "-inf").
// A header's height field is none of these ("height m").
bool NumberLike(std::string_view text) {
  if (text.find_first_of("0123456789") != std::string_view::npos) return true;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  std::string word;
  for (const char c : text) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return word == "nan" || word == "inf" || word == "infinity";
}

// True when `text` holds a byte from 0x80 up.
bool HasHighBytes(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

// True when `text` is well-formed UTF-8.
bool IsUtf8(std::string_view text) {
  for (char32_t c = 0; !text.empty();) {
    const std::size_t length = DecodeUtf8(text, c);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

// `name`, well-formed UTF-8, in the files' code page. None when a character has no byte in
// the code page.
std::optional<std::string> InCodePage(std::string_view name, Encoding encoding) {
  std::string bytes;
  for (std::string_view rest = name; !rest.empty();) {
    char32_t c = 0;
    const std::size_t length = DecodeUtf8(rest, c);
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

ControlListReader::ControlListReader(Encoding encoding, KnownHeights& known)
    : encoding_(encoding), known_(known), read_(known) {}

Status ControlListReader::Feed(std::string_view bytes) {
  if (ended_) return Answer();
  if (const std::size_t stop = bytes.find('\x1A'); stop != std::string_view::npos) {
    bytes = bytes.substr(0, stop);
    ended_ = true;
  }
  for (std::size_t at = 0; at < bytes.size() && !problem_;) {
    if (afterCr_ && bytes[at] == '\n') ++at;  // the LF of a CR LF
    afterCr_ = false;
    const std::size_t end = bytes.find_first_of("\r\n", at);
    const std::string_view part = bytes.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!tooLong_ && line_.size() + part.size() > kLongestLine) {
      tooLong_ = true;
      line_.clear();
      line_.shrink_to_fit();
    }
    if (!tooLong_) line_ += part;
    if (end == std::string_view::npos) break;
    afterCr_ = bytes[end] == '\r';
    at = end + 1;
    Line(line_);
    line_.clear();
    tooLong_ = false;
    ++number_;
  }
  return Answer();
}

Status ControlListReader::End() {
  if (!problem_ && (!line_.empty() || tooLong_)) Line(line_);
  line_.clear();
  if (!problem_) known_ = std::move(read_);
  return Answer();
}

void ControlListReader::Line(std::string_view whole) {
  const std::string at = "line " + std::to_string(number_) + ": ";
  if (tooLong_) {
    problem_ = at + "longer than " + std::to_string(kLongestLine) + " bytes";
    return;
  }
  if (number_ == 1 && whole.substr(0, 3) == "\xEF\xBB\xBF") {  // a byte order mark: UTF-8
    whole.remove_prefix(3);
    utf8_ = true;
    decidedAt_ = 1;
  }
  // The first line with a byte from 0x80 up (a comment too) decides for the whole list
  // whether it is UTF-8 or the code page's bytes: a name of the code page that happens to
  // be well-formed UTF-8 ("\xD0\xB9" in windows-1251) is not taken for UTF-8 then.
  if (!utf8_ && HasHighBytes(whole)) {
    utf8_ = IsUtf8(whole);
    decidedAt_ = number_;
  }
  const std::string_view line = Trim(whole);
  if (line.empty() || line.front() == '#') return;
  const std::vector<std::string_view> fields = Fields(line);
  const bool header = !started_;
  started_ = true;
  if (header && (fields.size() < 2 || !NumberLike(fields[1]))) return;
  if (fields.empty() || fields[0].empty()) {
    problem_ = at + "no point name";
    return;
  }
  if (fields.size() < 2 || fields[1].empty()) {
    problem_ = at + "no height for " + ShownName(std::string(fields[0]));
    return;
  }
  const std::optional<double> height = ReadDecimal(fields[1]);  // metres
  if (!height) {
    problem_ = at + "height \"" + ShownName(std::string(fields[1])) + "\" is not a number in metres";
    return;
  }
  if (std::fabs(*height) > kHighest) {
    problem_ = at + "height " + ShownName(std::string(fields[1])) + " m is beyond any point on the earth";
    return;
  }
  const bool asUtf8 = utf8_.value_or(false) && HasHighBytes(fields[0]);
  if (asUtf8 && !IsUtf8(fields[0])) {
    problem_ = at + ShownName(std::string(fields[0])) + " is not UTF-8, as line " + std::to_string(decidedAt_) + " is";
    return;
  }
  const std::optional<std::string> name = asUtf8 ? InCodePage(fields[0], encoding_) : std::string(fields[0]);
  if (!name) {
    problem_ = at + ShownName(std::string(fields[0])) + " has a character the code page lacks";
  } else if (!read_.AddControl(*name, *height, number_)) {
    problem_ = at + ShownName(std::string(fields[0])) + " is given another height on line " +
               std::to_string(read_.FindListed(*name)->line);
  }
}

Status ReadControlList(std::string_view text, Encoding encoding, KnownHeights& known) {
  ControlListReader reader(encoding, known);
  if (Status fed = reader.Feed(text); !fed) return fed;
  return reader.End();
}

}  // namespace TopconView
