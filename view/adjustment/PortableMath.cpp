#include "view/adjustment/PortableMath.h"

#include <cmath>
#include <limits>

namespace TopconView {
namespace {

// ln 2 in two parts (Cody and Waite): the first has its last 11 bits zero, so that k times
// it is exact for |k| < 2^11.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kInverseLn2 = 1.44269504088896338700e+00;
constexpr double kSqrtHalf = 0.70710678118654752440;
constexpr double kHalfLog2Pi = 0.91893853320467274178;  // ln(2π) / 2
constexpr double kHalfLogPi = 0.57236494292470008707;   // ln(π) / 2 = ln Γ(1/2)

}  // namespace

double PortableLog(double x) {
  if (std::isnan(x) || x < 0) return std::numeric_limits<double>::quiet_NaN();
  if (x == 0) return -std::numeric_limits<double>::infinity();
  if (std::isinf(x)) return x;
  // x = m 2^e with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh(s), s = (m - 1) / (m + 1),
  // |s| <= 0.1716: the series of atanh to s^25 leaves less than 1e-20 of it.
  int e = 0;
  double m = std::frexp(x, &e);  // exact: m in [1/2, 1)
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double series = 1.0 / 25;
  for (int n = 23; n >= 1; n -= 2) series = 1.0 / n + s2 * series;
  const double lnM = 2 * s * series;
  return e * kLn2High + (e * kLn2Low + lnM);
}

double PortableExp(double x) {
  if (std::isnan(x)) return x;
  if (x > 709.8) return std::numeric_limits<double>::infinity();
  if (x < -745.2) return 0;
  // x = k ln 2 + r, |r| <= ln 2 / 2; e^r by its Taylor series to r^18 (the rest below
  // 1e-24), then scaled by 2^k, which is exact.
  const double k = std::floor(x * kInverseLn2 + 0.5);
  const double r = (x - k * kLn2High) - k * kLn2Low;
  double series = 1;
  for (int n = 18; n >= 1; --n) series = 1 + r * series / n;
  return std::ldexp(series, static_cast<int>(k));
}

double PortableLogGamma(double a) {
  if (!(a > 0)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(a)) return a;
  // Below 15, Γ of a whole number or of one and a half (as half the degrees of freedom of a
  // chi-square distribution is) is a product that a double holds exactly: (a - 1)!, or
  // √π (1/2)(3/2)...(a - 1) with an odd numerator of at most 27!! < 2^53.
  if (a < 15 && std::floor(2 * a) == 2 * a) {
    const bool half = std::floor(a) != a;
    double exact = 1;
    for (double k = half ? 0.5 : 1; k < a; k += 1) exact *= k;
    return PortableLog(exact) + (half ? kHalfLogPi : 0.0);
  }
  // Γ(a) = Γ(a + n) / (a (a + 1) ... (a + n - 1)), up to a + n >= 15.
  double product = 1, z = a;
  for (; z < 15; z += 1) product *= z;
  // Stirling's series: (z - 1/2) ln z - z + ln(2π)/2 + Σ B(2k) / (2k (2k - 1) z^(2k - 1)),
  // to the term of z^-13, below 1e-17 of it from z = 15.
  const double w = 1 / (z * z);
  const double series =
      (1.0 / 12 +
       w * (-1.0 / 360 +
            w * (1.0 / 1260 + w * (-1.0 / 1680 + w * (1.0 / 1188 + w * (-691.0 / 360360 + w * (1.0 / 156))))))) /
      z;
  return (z - 0.5) * PortableLog(z) - z + kHalfLog2Pi + series - PortableLog(product);
}

}  // namespace TopconView
