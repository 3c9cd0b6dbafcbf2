// The state of one import: it lives exactly as long as one import and starts empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "plugin/interface/IImportTarget.h"
#include "topcon/Decimal.h"

namespace Topcon {

struct ParseState {
  explicit ParseState(Plugin::IImportTarget& importTarget);

  Plugin::IImportTarget& target;
  // The current line without its "\n"; the record handlers split it into its fields.
  std::string_view record;
  // The end of the text the current line belongs to: the bytes up to there may be read in
  // whole steps past the end of a field of the line, what lies beyond the field unused.
  const char* textEnd = nullptr;
  // The 1-based number of the current line.
  std::int32_t recordNumber = 0;
  // The title of the last job header, used in run names.
  std::string runTitle;
  // 0 after a "b" run start and before any, 1 after a "c" run start.
  std::uint8_t runMode = 0;
  // The locale's decimal point, read once per import.
  std::string decimalPoint;
  // Whether that point is "." or ",", so that the plain shapes can be read directly.
  bool plainDecimalPoint;

  // Reads a decimal field ("." and "," both separate decimals), as ParseDecimal does. A
  // field of the current record may be read with the rest of the text behind it.
  double Decimal(std::string_view field) {
    double value = 0.0;
    if (plainDecimalPoint && ReadPlainDecimal(field, ReadableEnd(field), value)) return value;
    return ConvertNumber(field, decimalPoint);
  }
  // `text` as a NUL-terminated text for the target, valid until the next call of Text or
  // Joined. A short field of the current record is copied in two fixed steps of 16 bytes.
  const char* Text(std::string_view text) {
    if (text.size() < sizeof shortText_ && ReadableEnd(text) - text.data() >= std::ptrdiff_t{sizeof shortText_}) {
      std::memcpy(shortText_, text.data(), sizeof shortText_ / 2);
      std::memcpy(shortText_ + sizeof shortText_ / 2, text.data() + sizeof shortText_ / 2, sizeof shortText_ / 2);
      shortText_[text.size()] = '\0';
      return shortText_;
    }
    return CopiedText(text);
  }
  // `first`, one blank and `second` joined, as Text.
  const char* Joined(std::string_view first, std::string_view second);

 private:
  // How far `view` may be read: to the end of the text for a view into the current record,
  // else to its own end.
  const char* ReadableEnd(std::string_view view) const {
    const char* const recordEnd = record.data() + record.size();
    const std::less_equal<const char*> notAfter;  // an order of all pointers
    const bool inRecord = notAfter(record.data(), view.data()) && notAfter(view.data() + view.size(), recordEnd);
    return inRecord && textEnd != nullptr ? textEnd : view.data() + view.size();
  }

  // Text's way for every other text, in text_.
  const char* CopiedText(std::string_view text);

  std::string text_;
  char shortText_[32];
};

}  // namespace Topcon
