/*
 * Rounds the figures of the heading formulas and looks up their tabulated coefficients. RoundPv
 * and RoundPvEx both end in RoundSig, which cuts the decimals first and the significant digits
 * second, with PvNearest for each cut and DecimalFactor for the digit scale. The functions keep no
 * state, so they can be called in any order.
 */
#include "VentPvCalcBaseUtils.h"

#include <cmath>

double PvNearest(double v) {
    if (!std::isfinite(v))
        return v;
    // Half to even whatever the floating-point environment holds.
    const double f = std::floor(v);
    const double d = v - f;
    if (d > 0.5)
        return f + 1.0;
    if (d < 0.5)
        return f;
    // A half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

double DecimalFactor(int n) {
    if (n < 1 || n > 9)
        return 1e9;
    double f = 1.0;
    for (int i = 1; i < n; ++i)
        f *= 10.0;
    return f;
}

double RoundSig(int digits, int decimals, double x) {
    if (!std::isfinite(x))
        return x;
    if (digits < 0)
        digits = 0;
    if (decimals < 0)
        decimals = 0;
    const bool negative = std::signbit(x);
    const double ax = std::fabs(x);

    double y;
    if (decimals == 0) {
        y = PvNearest(ax);
    } else {
        const double p = std::pow(10.0, double(decimals));
        const double scaled = ax * p;
        // A value too large to carry that many decimals has none to cut.
        y = std::isfinite(p) && std::isfinite(scaled) ? PvNearest(scaled) / p : ax;
        if (!std::isfinite(y))
            y = ax;
    }

    double mantissa, scale;
    if (y < 1.0) {
        mantissa = y;
        scale = 1.0;
    } else if (y < 1e4) {
        mantissa = y / 1e4;
        scale = 1e4;
    } else if (y < 1e8) {
        mantissa = y / 1e8;
        scale = 1e8;
    } else if (y < 1e12) {
        mantissa = y / 1e12;
        scale = 1e12;
    } else {
        mantissa = y / 1e16;
        scale = 1e16;
    }

    double cut;
    if (mantissa < 1e-9) {
        cut = 0.0;
    } else {
        double b;
        if (mantissa < 1e-8)
            b = 1e9;
        else if (mantissa < 1e-7)
            b = 1e8;
        else if (mantissa < 1e-6)
            b = 1e7;
        else if (mantissa < 1e-5)
            b = 1e6;
        else if (mantissa < 1e-4)
            b = 1e5;
        else if (mantissa < 1e-3)
            b = 1e4;
        else if (mantissa < 1e-2)
            b = 1e3;
        else if (mantissa < 1e-1)
            b = 1e2;
        else
            b = 10.0;
        // Below 1e16 mantissa * b lies between 1 and 10, so c puts the wanted digits before the
        // point: 12345.678 at (5, 2) becomes 12345.68, mantissa 0.0001234568, b = 1e4, and ends as
        // 12346.
        const double c = DecimalFactor(digits) * b;
        cut = PvNearest(mantissa * c) / c;
    }
    const double r = cut * scale;
    return negative ? -r : r;
}

double RoundPv(double x) {
    return RoundSig(5, 2, x);
}

double RoundPvEx(int digitsAdd, int decimalsAdd, double x) {
    return RoundSig(5 + digitsAdd, 2 + decimalsAdd, x);
}

double CalcAlfa3(int basin, double vdaf) {
    static const double X[] = {8, 12, 18, 26, 35, 42};
    static const double A[] = {0.14, 0.18, 0.28, 0.43, 0.38, 0.30};
    if (basin <= 2)
        return 5.2;
    if (vdaf <= 8)
        return 0.14;
    if (vdaf > 42)
        return 0.28;
    // NaN fails both comparisons above; without this line it would fall through the table to 0.28.
    if (std::isnan(vdaf))
        return 0.14;
    // Linear between neighbouring points: 15 lies between 12 and 18 and gives 0.18 + 0.10 * 3 / 6
    // = 0.23.
    for (int i = 1; i < 6; ++i)
        if (X[i - 1] < vdaf && vdaf <= X[i])
            return A[i - 1] + (A[i] - A[i - 1]) * (vdaf - X[i - 1]) / (X[i] - X[i - 1]);
    return 0.28;
}

double CalcBeta(double s, double m) {
    static const double T[] = {1.0, 0.9, 0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1};
    static const double V[] = {1.0, 0.95, 0.91, 0.85, 0.76, 0.65, 0.54, 0.43, 0.34, 0.26};
    if (m == 0)
        return 0.0;
    if (m < 3.5)
        return 1.0;
    const double x = std::sqrt(s) / m;
    // Below x = 0.1 k stays 9, which extends the last segment downward.
    int k = 9;
    if (x >= 0.1) {
        for (int i = 0; i < 10; ++i)
            if (T[i] <= x) {
                k = i;
                break;
            }
    }
    // u is the value one point higher, and 10 is 1 over the step of T. For s = 9 and m = 4, x =
    // 0.75, k = 3 and the result is 0.85 + 0.06 * 0.05 * 10 = 0.88.
    const double u = k == 0 ? 1.0 : V[k - 1];
    return V[k] + (u - V[k]) * (x - T[k]) * 10.0;
}

double PvReleaseTimeFactor(int basin, double days) {
    return basin <= 2 ? 11.0 * (1.0 - 0.91 * std::exp(-0.022 * days)) : std::sqrt(days);
}
