#pragma once
// Gas checks of a heading beside its methane balance: the residual methane
// content X0, the CO2 release, the methane-sensor setting and the time in
// which a dead end would gas up with the fan stopped.

#include "VentPvTypes.h"

// X0, m³/t, by the basin code and the volatile yield V, %, for coal of
// moisture W and ash Az, %.
double ResidualGasContentX0(int basin, double v, double w, double az);
// The straight line through (xLeft, bLeft) and (xRight, aRight) at x.
double LinearBetween(double aRight, double bLeft, double xRight, double xLeft, double x);
// Writes `ICO2` (and a computed `U25`); false after a missing input, with a
// message that names the heading's number.
bool ComputeCO2(int number, int basin, const TPvID& id, TPvIDCO& co, TPvRD& rd);
// The sensor setting Uуст for the face air Qzp, m³/s, and the duct diameter.
double DsvSetting(double qzp, double dtr);
// Protocol lines only.
void GassingUpTime(const TPvID& id, const TPvRD& rd);
