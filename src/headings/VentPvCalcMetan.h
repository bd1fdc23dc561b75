#pragma once
// Methane release into a dead-end heading: exposed surfaces, crossed seams,
// broken coal, the face space and the totals.

#include "VentPvTypes.h"

#include <QString>

// The whole methane balance of one pass over a heading; true when every step
// succeeded. `face` gives the heading's number for the protocol.
bool CalcPvMethane(const TPvFace& face, TPvID& id, TPvIDAnalog& analog, TPvKwer& kwer, TPvRD& rd,
                   int basin);

// Exposed-surface release along the length l, less the first l1 metres, and of
// the crossed seams from index `start` on.
bool CalcIpov(TPvID& id, TPvKwer& kwer, int basin, double& i, double& kt, double& tpr,
              const QString& formulaText, const QString& valueText, int start, double l1, double l,
              double xr);
// [3.50]; 0, or -1 when Xr < 0.
int IpovFormula(const QString& valueText, const QString& formulaText, double& i, double m,
                double beta, double v, double alfa3, double xr, double n1, double kt);
// [3.60] for a crosscut.
void TprCrosscut(double& tpr, double v, double alpha, double s, double m);
// [3.57].
double IzpMaxBlasting(const QString& valueText, double sug, double lvz, double xr, double gama);
// Kту by [3.54] and [3.27] (or the hydraulic cycle times).
double CalcKtu(const TPvID& id, double a2, double sug, double lc, double gama, double j,
               double b2);
// [3.53]; false when the pillar degassing cannot be computed.
bool IoupBrokenCoal(int basin, const TPvID& id, const TPvRD& rd, double& ioup,
                    const QString& formulaText, const QString& valueText, double ktu);
// The pillar degassing coefficient of sublevel hydraulic mining.
bool PillarDegassingKdc(int basin, const TPvID& id, double xr, double& kdc);
// [3.56].
double IoupBlasting(const QString& valueText, const QString& formulaText, double lvz, double gama,
                    double sug, double xr);
// The sums [3.49], each written to `rd` and returned.
double TotalIzp(TPvRD& rd);
double TotalIp(TPvRD& rd);
double TotalIptupik(TPvRD& rd);
