// The distributions the tests of the adjustment compare with.
#pragma once

namespace TopconView {

// The regularized lower incomplete gamma function P(a, x).
double RegularizedGammaP(double a, double x);
// The quantile of the chi-square distribution with `dof` degrees of freedom:
// ChiSquareQuantile(0.95, 1) == 3.8414588...
double ChiSquareQuantile(double probability, double dof);

}  // namespace TopconView
