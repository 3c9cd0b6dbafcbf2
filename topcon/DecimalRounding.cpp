#include "topcon/DecimalRounding.h"

#include <fast_float/fast_float.h>

#include <cfloat>  // fast_float requires FLT_EVAL_METHOD
#include <cmath>
#include <limits>
#include <system_error>

namespace Topcon {

void RoundDecimalText(const char* first, const char* last, char point, bool large, double& value) {
  const fast_float::parse_options options(fast_float::chars_format::general, point);
  // The text starts with a number, so there is always a value. fast_float stores the
  // infinity or zero a number out of range rounds to; should one leave the value alone
  // with a range error, as std::from_chars does, it is set here.
  value = std::numeric_limits<double>::quiet_NaN();
  const fast_float::from_chars_result result = fast_float::from_chars_advanced(first, last, value, options);
  if (std::isnan(value)) value = result.ec == std::errc::result_out_of_range && large ? HUGE_VAL : 0.0;
}

}  // namespace Topcon
