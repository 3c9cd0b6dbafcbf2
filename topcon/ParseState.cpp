/*
 * Prepares the state of one import and builds NUL-terminated texts for the target in the single
 * buffer text_, so each result lasts only until the next one is built.
 */
#include "topcon/ParseState.h"

namespace Topcon {

// plainDecimalPoint is computed from the member decimalPoint, which must therefore stay declared
// before it.
ParseState::ParseState(Plugin::IImportTarget& importTarget, const char* readableEnd, const char* textBegin,
                       char* writableText)
    : target(importTarget),
      textEnd(readableEnd),
      decimalPoint(CurrentDecimalPoint()),
      plainDecimalPoint(IsPlainDecimalPoint(decimalPoint)),
      textBegin_(textBegin),
      writableText_(writableText) {}

const char* ParseState::CopiedText(std::string_view text) {
  text_.assign(text);
  return text_.c_str();
}

// Neither view may point into text_, which is cleared first; an empty `first` still leaves the
// blank, so "" and "7" give " 7".
const char* ParseState::Joined(std::string_view first, std::string_view second) {
  text_.clear();
  text_.reserve(first.size() + 1 + second.size());
  text_.append(first).append(1, ' ').append(second);
  return text_.c_str();
}

}  // namespace Topcon
