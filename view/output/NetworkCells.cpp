#include "view/output/NetworkCells.h"

#include "view/text/NumberText.h"
#include "view/text/OutputBuffer.h"

namespace TopconView {

void Cell(OutputBuffer& out, std::string_view text, std::size_t width) {
  out += text;
  out.append(text.size() < width ? width - text.size() : 1, ' ');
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
    out.append(width, ' ');
  }
}

}  // namespace TopconView
