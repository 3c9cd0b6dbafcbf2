#include "topcon/Decimal.h"

#include <clocale>

#if !defined(_WIN32)
#include <langinfo.h>
#endif

namespace Topcon {

std::string CurrentDecimalPoint() {
#if defined(_WIN32)
  const std::lconv* conventions = std::localeconv();
  const char* point = conventions != nullptr ? conventions->decimal_point : nullptr;
#else
  // nl_langinfo reads the locale's data in place; localeconv would fill one static record
  // shared by every thread, and imports may run on several threads at once.
  const char* point = nl_langinfo(RADIXCHAR);
#endif
  return point != nullptr && *point != '\0' ? std::string(point) : std::string(".");
}

double ParseDecimal(std::string_view field, std::string_view decimalPoint) {
  // With the locale's point "." or "," the separators are "." and "," alone, which the
  // short way knows.
  double value = 0.0;
  if (IsPlainDecimalPoint(decimalPoint) && ReadPlainDecimal(field, value)) return value;
  return ConvertNumber(field, decimalPoint);
}

double ParseDecimal(std::string_view field) { return ParseDecimal(field, CurrentDecimalPoint()); }

}  // namespace Topcon
