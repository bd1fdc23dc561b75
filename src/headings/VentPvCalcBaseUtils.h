#pragma once
// Rounding rule and table look-ups of every heading formula. Computed on
// doubles throughout, so huge or non-finite values pass without overflow.

// Nearest integer value, halves to the even neighbour.
double PvNearest(double v);
// Rounds to `decimals`, then to `digits` significant digits of the value's
// 10^4-scaled mantissa.
double RoundSig(int digits, int decimals, double x);
// RoundSig(5, 2, x).
double RoundPv(double x);
// RoundSig(5 + digitsAdd, 2 + decimalsAdd, x).
double RoundPvEx(int digitsAdd, int decimalsAdd, double x);
// 10^(n-1) for n = 1 to 9, 10^9 otherwise.
double DecimalFactor(int n);
// α3 by the basin code and the volatile-matter yield, %.
double CalcAlfa3(int basin, double vdaf);
// β by the cross-section s, m², and the seam thickness m, m.
double CalcBeta(double s, double m);
// The coefficient of methane release over `days` since the surface was laid
// bare: 11·(1 − 0.91·e^(−0.022·days)) in basins 1 and 2, √days elsewhere.
double PvReleaseTimeFactor(int basin, double days);
