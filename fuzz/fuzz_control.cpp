// Fuzz target: arbitrary bytes as a control list, read by the control list reader in pieces
// whose size the first byte chooses (so that a CR LF or a long line falls across pieces),
// in the code page it also chooses. Checked: the list is read, or a bad line is named with
// its number within the list's lines; nothing is kept from a list with a bad line; every
// height kept is finite and within the bound, its line within the list; and reading the
// same bytes whole gives the same answer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "view/leveling/ControlList.h"
#include "view/leveling/KnownHeights.h"

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

// The lines of `text`, as the reader counts them: LF, CR LF and CR alone each end one.
std::int64_t Lines(std::string_view text) {
  std::int64_t lines = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) ++lines;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + data[0] % 64;
  const TopconView::Encoding encodings[] = {TopconView::Encoding::kLatin1, TopconView::Encoding::kWindows1251,
                                            TopconView::Encoding::kCp866};
  const TopconView::Encoding encoding = encodings[(data[0] / 64) % 3];
  const std::string_view list(reinterpret_cast<const char*>(data + 1), size - 1);

  TopconView::KnownHeights known;
  TopconView::ControlListReader reader(encoding, known);
  TopconView::Status read;
  for (std::size_t at = 0; at < list.size() && read; at += piece) read = reader.Feed(list.substr(at, piece));
  if (read) read = reader.End();

  const std::int64_t lines = Lines(list);
  if (!read) {
    Require(read.Reason().starts_with("line "), "a bad line is named by its number");
    const std::int64_t line = std::strtoll(read.Reason().c_str() + 5, nullptr, 10);
    Require(line >= 1 && line <= lines, "the bad line's number is a line of the list");
    Require(known.Size() == 0, "nothing is kept from a list with a bad line");
  }
  known.ForEachControl([&](const std::string&, const TopconView::KnownHeight& height) {
    Require(std::isfinite(height.height), "a height is finite");
    Require(std::fabs(height.height) <= TopconView::ControlListReader::kHighest, "a height is within the bound");
    Require(height.line >= 1 && height.line <= lines, "a height's line is a line of the list");
  });

  TopconView::KnownHeights whole;
  const TopconView::Status again = TopconView::ReadControlList(list, encoding, whole);
  Require(static_cast<bool>(again) == static_cast<bool>(read) && again.Reason() == read.Reason(),
          "the list read whole gives the same answer as in pieces");
  Require(whole.Size() == known.Size(), "the list read whole keeps the same points");
  return 0;
}
