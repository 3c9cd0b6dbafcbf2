// The cells of the network block's tables: texts padded on the right, numbers aligned on
// the right, each at least one blank from the cell before, however wide.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "view/text/CodePages.h"
#include "view/text/OutputBuffer.h"
#include "view/text/TextOutput.h"

namespace TopconView {

// Appends `text` and blanks up to `width`; a longer text stands as it is, one blank after.
void Cell(OutputBuffer& out, std::string_view text, std::size_t width);
// The same, given the output whose buffer `out` is (`spill`): the blanks of a column as
// wide as a long name are passed on a piece at a time.
void Cell(OutputBuffer& out, std::string_view text, std::size_t width, TextOutput* spill);
// A cell of `bytes` from the file as ForDisplay shows them, made and passed on a piece at a
// time, its blanks too: a name of megabytes is never shown whole.
void ShownCell(OutputBuffer& out, std::string_view bytes, std::optional<Encoding> encoding, std::size_t width,
               TextOutput* spill);
// The size of ForDisplay(bytes, encoding), without making it whole.
std::size_t ShownSize(std::string_view bytes, std::optional<Encoding> encoding);

// `value` with `decimals` (a '+' before one not below zero with `sign`), right-aligned in
// `width`; wider, it stands one blank after what comes before.
void Right(OutputBuffer& out, double value, int decimals, std::size_t width, bool sign = false);

// Right() for a value that may be missing: `width` blanks then.
void Right(OutputBuffer& out, const std::optional<double>& value, int decimals, std::size_t width, bool sign = false);

}  // namespace TopconView
