// The logarithm, the exponential and the logarithm of the gamma function in plain
// arithmetic (IEEE double: +, -, *, / and exact scalings by powers of two), so that every
// build gives the same bits for the same argument. The C libraries' own (glibc's, the
// Windows C runtime's) differ in the last bits, which the chi-square quantile of the
// global test carried into the output.
#pragma once

namespace TopconView {

// The natural logarithm, to a few units in the last place: -inf at 0, NaN below.
double PortableLog(double x);
// e^x, to a few units in the last place: 0 far below, +inf far above.
double PortableExp(double x);
// ln Γ(a) for a > 0, by Stirling's series from a ≥ 15 (below, Γ's recurrence), to a few
// units in the last place of ln Γ(15) (about 4e-15) below 15 and of its own size above;
// below 15, of a whole number or one and a half, to a few of its own.
double PortableLogGamma(double a);

}  // namespace TopconView
