#include "view/adjustment/Statistics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "view/adjustment/PortableMath.h"

namespace TopconView {
namespace {

// The standard normal quantile, to about 5e-4 (Abramowitz and Stegun 26.2.23): a start
// for Newton's method.
double NormalQuantileEstimate(double probability) {
  const double p = probability < 0.5 ? probability : 1 - probability;
  const double t = std::sqrt(-2 * PortableLog(p));
  const double z =
      t - (2.515517 + 0.802853 * t + 0.010328 * t * t) / (1 + 1.432788 * t + 0.189269 * t * t + 0.001308 * t * t * t);
  return probability < 0.5 ? -z : z;
}

}  // namespace

double RegularizedGammaP(double a, double x) {
  if (!(x > 0)) return 0;
  const double logPrefix = a * PortableLog(x) - x - PortableLogGamma(a);
  if (x < a + 1) {
    // The series Σ x^n / (a (a+1) ... (a+n)).
    double term = 1 / a, sum = term;
    for (int n = 1; n < 1000; ++n) {
      term *= x / (a + n);
      sum += term;
      if (std::abs(term) < std::abs(sum) * 1e-17) break;
    }
    return std::min(1.0, sum * PortableExp(logPrefix));
  }
  // Q(a, x) by its continued fraction (modified Lentz).
  constexpr double kTiny = 1e-300;
  double b = x + 1 - a, c = 1 / kTiny, d = 1 / b, h = d;
  for (int n = 1; n < 1000; ++n) {
    const double an = -n * (n - a);
    b += 2;
    d = an * d + b;
    if (std::abs(d) < kTiny) d = kTiny;
    c = b + an / c;
    if (std::abs(c) < kTiny) c = kTiny;
    d = 1 / d;
    const double delta = d * c;
    h *= delta;
    if (std::abs(delta - 1) < 1e-16) break;
  }
  return std::max(0.0, 1 - PortableExp(logPrefix) * h);
}

double ChiSquareQuantile(double probability, double dof) {
  if (!(dof > 0) || !(probability > 0)) return 0;
  if (!(probability < 1)) return std::numeric_limits<double>::infinity();
  // Wilson and Hilferty's approximation, then Newton's method on P(dof/2, x/2) within a
  // bracket that bisection keeps when a step leaves it.
  const double a = dof / 2;
  const double h = 2 / (9 * dof);
  const double cube = std::max(1 - h + NormalQuantileEstimate(probability) * std::sqrt(h), 0.01);
  double x = dof * (cube * cube * cube);
  double low = 0, high = std::numeric_limits<double>::infinity();
  const double logNorm = a * PortableLog(2.0) + PortableLogGamma(a);
  for (int i = 0; i < 200; ++i) {
    const double f = RegularizedGammaP(a, x / 2) - probability;
    (f < 0 ? low : high) = x;
    const double density = PortableExp((a - 1) * PortableLog(x) - x / 2 - logNorm);
    double next = density > 0 ? x - f / density : std::numeric_limits<double>::quiet_NaN();
    if (!(next > low && next < high)) next = std::isfinite(high) ? (low + high) / 2 : 2 * x;
    if (std::abs(next - x) <= 1e-15 * x) return next;
    x = next;
  }
  return x;
}

}  // namespace TopconView
