#pragma once
// Small helpers shared by the units of the face calculation: the number
// formats of the protocol lines, one protocol line, and the guarded quotient
// and power that keep NaN and infinity out of the results.

#include "AUtils.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"

#include <cmath>

// A formula's own text (its constants written with a point) with the
// user's decimal separator, as the numbers put into it are shown; the points
// of clause references ("[7.58]", "(II.2.8)", "табл.2.1", "Инстр.2010") stay.
QString OzFormulaText(const QString& text);

namespace ozcalc {

inline QString Fm(const QString& text) { return OzFormulaText(text); }

// {x:N} and {x:gN} of the protocol lines.
inline QString F(double v, int n) { return FloatToStrFixed(v, n); }
inline QString F2(double v) { return FloatToStrFixed(v, 2); }
inline QString G(double v, int n) { return FloatToStrGrouped(v, n); }
inline void line(const QString& text) { AddOzProtocolLine(text); }
inline QString remark(bool zero) { return zero ? kOzZeroDivisorRemark : QString(); }

// A quotient whose zero divisor gives 0 and marks the line.
inline double quot(double num, double den, bool& zero) {
    if (den == 0.0) {
        zero = true;
        return 0.0;
    }
    return num / den;
}

// base^exponent: 0 for a zero base with a positive exponent; 0 and a mark for
// a negative base or a zero base with an exponent of 0 or less.
inline double power(double base, double exponent, bool& bad) {
    if (base > 0.0)
        return std::pow(base, exponent);
    if (base == 0.0 && exponent > 0.0)
        return 0.0;
    bad = true;
    return 0.0;
}

// A value left 0 that the run puts its default in place of, for this run
// only (RunOzFace gives the face back its field as it was, empty or 0): the
// protocol names the field by its caption in the window and the value taken,
// and TOzRes::Taken keeps it for the run's reports. The caption is that of
// the field's name in the table of fields; the tail follows the value.
void takeDefault(TOzCoalface& face, double& value, const char* fieldName, double byDefault,
                 int decimals, const QString& tail = QString());
// The protocol line of a default taken.
QString defaultTakenLine(const QString& caption, const QString& value);
// Whether this run took a value for the field of that name (takeDefault).
bool tookDefault(const TOzCoalface& face, const char* fieldName);

} // namespace ozcalc
