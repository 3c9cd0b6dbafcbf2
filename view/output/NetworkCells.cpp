#include "view/output/NetworkCells.h"

#include "view/text/NumberText.h"
#include "view/text/TextBuffer.h"

namespace TopconView {

void Cell(TextBuffer& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(text.size() < width ? width - text.size() : 1, ' ');
}

void Right(TextBuffer& out, double value, int decimals, std::size_t width, bool sign) {
  std::string text;
  AppendRounded(text, value, decimals, sign);
  out.append(text.size() < width ? width - text.size() : 1, ' ');
  out += text;
}

void Right(TextBuffer& out, const std::optional<double>& value, int decimals, std::size_t width, bool sign) {
  if (value) {
    Right(out, *value, decimals, width, sign);
  } else {
    out.append(width, ' ');
  }
}

}  // namespace TopconView
