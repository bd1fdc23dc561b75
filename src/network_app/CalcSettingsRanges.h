#pragma once
// The values the four numeric calculation settings can take. The settings
// dialog refuses others, a value stored in the registry outside them gives
// way to the default, and the analyses that use a setting do not run on one.

#include "ANumberField.h"
#include "NetworkTables.h"

#include <QString>
#include <QVector>

// A resistance far above any closed airway's only overflows the solver's
// arithmetic (a destroyed device of 1e300 asked about in a 300-digit text).
inline constexpr double kMaxResistance = 1e6;

struct TCalcSettingRange {
    double TCalcSettings::*Field;
    const char* Key;     // value name under "NasDlg"
    const char* Caption; // the field's caption in the settings dialog
    double Default;
    TNumberRange Range;
};

// RVentOst, RRegAv, MinUgol and TPog, in the dialog's order.
const QVector<TCalcSettingRange>& CalcSettingRanges();
const TCalcSettingRange& CalcSettingRange(double TCalcSettings::*field);

// Empty when every setting named holds a value of its range; else the
// message that names the first setting that does not.
QString CalcSettingProblem(std::initializer_list<double TCalcSettings::*> fields,
                           const TCalcSettings& settings = CalcSettings);
