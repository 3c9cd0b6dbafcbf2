/*
 * Lays out table cells by padding text or numbers with blanks to a column's width. Content that
 * fills or exceeds its column still gets one blank beside it, so neighbouring cells stay apart and
 * the rest of the line moves right. Long texts and wide padding are made in pieces, which a spill
 * can pass on.
 */
#include "view/output/NetworkCells.h"

#include <algorithm>

#include "view/text/Escape.h"
#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

namespace {

// Appends `count` blanks, a piece at a time with `spill`.
void Blanks(OutputBuffer& out, std::size_t count, TextOutput* spill) {
  if (spill == nullptr) return out.append(count, ' ');
  while (count > 0) {
    const std::size_t piece = std::min(count, kTextPiece);
    out.append(piece, ' ');
    count -= piece;
    spill->Written();
  }
}

}  // namespace

void Cell(OutputBuffer& out, std::string_view text, std::size_t width) {
  out += text;
  // With width 10, "BM1" gets 7 blanks. Comparing first also keeps the unsigned subtraction from
  // wrapping.
  out.append(text.size() < width ? width - text.size() : 1, ' ');
}

void Cell(OutputBuffer& out, std::string_view text, std::size_t width, TextOutput* spill) {
  out += text;
  Blanks(out, text.size() < width ? width - text.size() : 1, spill);
}

void ShownCell(OutputBuffer& out, std::string_view bytes, std::optional<Encoding> encoding, std::size_t width,
               TextOutput* spill) {
  // A byte is a character in the code pages read here, so a piece may end anywhere.
  std::size_t size = 0;
  for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
    const std::size_t before = out.size();
    AppendForDisplay(out, bytes.substr(at, kTextPiece), encoding);
    // Measured before Written, which may empty the buffer.
    size += out.size() - before;
    if (spill != nullptr) spill->Written();
  }
  Blanks(out, size < width ? width - size : 1, spill);
}

std::size_t ShownSize(std::string_view bytes, std::optional<Encoding> encoding) {
  if (bytes.size() <= kShortText) return ForDisplay(bytes, encoding).size();
  std::size_t size = 0;
  // One buffer serves all pieces, so a long name is measured without being held whole.
  OutputBuffer piece;
  for (std::size_t at = 0; at < bytes.size(); at += kTextPiece) {
    piece.clear();
    AppendForDisplay(piece, bytes.substr(at, kTextPiece), encoding);
    size += piece.size();
  }
  return size;
}

void Right(OutputBuffer& out, double value, int decimals, std::size_t width, bool sign) {
  std::string text;
  AppendRounded(text, value, decimals, sign);
  out.append(text.size() < width ? width - text.size() : 1, ' ');
  out += text;
}

void Right(OutputBuffer& out, const std::optional<double>& value, int decimals, std::size_t width, bool sign) {
  if (value) {
    Right(out, *value, decimals, width, sign);
  } else {
    // A missing value fills its column, keeping later ones in place.
    out.append(width, ' ');
  }
}

}  // namespace TopconView
