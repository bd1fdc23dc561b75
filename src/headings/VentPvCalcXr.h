#pragma once
// The releasable methane content Xr of a heading's coal: by the natural
// methane content or by the actual release of an analog heading.

#include "VentPvTypes.h"

#include <QString>

// 0 on success; -1 no advance speed, -2 no seam thickness, -3 no coefficient
// K0 of the analog, -4 the release-time coefficient Kт is 0 (the analog's
// length is missing), so formula [3.70] or [3.69] has no value.
int XrByActualRelease(int basin, const TPvIDAnalog& analog, double& ipovf, QString& formulaText,
                      QString& valueText, double& kt, double& tpr, double& xr, double l1, double l);
// 0 on success, -1 when X is 0.
int XrByNaturalContent(double& xr, QString& valueText, QString& formulaText, double x, double x0,
                       double kd);
void XrByRelease369(const QString& formulaText, double& xr, double k0, double ipovf, double mp,
                    double vp, double kt);
void XrByRelease370(const QString& formulaText, double& xr, double k0, double ipovf, double alfa3,
                    double mp, double beta, double vp, double kt);

// The Xr step of the methane balance: fills `Ipovf`, `Xr` and its two texts
// of `rd`; answers a missing analog value with its default and a message.
// False when Xr cannot be had.
bool ComputeXr(int basin, const TPvID& id, TPvIDAnalog& analog, TPvRD& rd, double& kt,
               double& tpr);
