// The state of one import: it lives exactly as long as one import and starts empty.
#pragma once

#include <cstdint>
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
  // field of the current record may be read with the rest of the record behind it.
  double Decimal(std::string_view field) {
    const char* const recordEnd = record.data() + record.size();
    const std::less_equal<const char*> notAfter;  // an order of all pointers
    const bool inRecord = notAfter(record.data(), field.data()) && notAfter(field.data() + field.size(), recordEnd);
    double value = 0.0;
    if (plainDecimalPoint && ReadPlainDecimal(field, inRecord ? recordEnd : field.data() + field.size(), value)) {
      return value;
    }
    return ConvertNumber(field, decimalPoint);
  }
  // `text` as a NUL-terminated text for the target, valid until the next call of Text or
  // Joined.
  const char* Text(std::string_view text) {
    text_.assign(text);
    return text_.c_str();
  }
  // `first`, one blank and `second` joined, as Text.
  const char* Joined(std::string_view first, std::string_view second);

 private:
  std::string text_;
};

}  // namespace Topcon
