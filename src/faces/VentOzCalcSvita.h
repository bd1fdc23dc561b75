#pragma once
// The seam suite: the methane that the satellite seams release into each
// worked layer in the mining order, the influence distances, the contents left
// in the satellites and in the worked seam, and the natural gas content of the
// seams by a depth formula. Errors and warnings go to the protocol and to the
// log when one is given.

#include <QString>

class IOzLog;
struct TOzPlast;
struct TOzSvita;

bool CalcSuiteMethane(int method, int roofControl, TOzSvita& suite, IOzLog* log, double load, double faceLength);
bool PrepareSuite(TOzSvita& suite);
bool CalcWorkedLayer(int method, int roofControl, bool severalLayers, IOzLog* log, double load, double faceLength,
                     int layer, TOzPlast& P, TOzSvita& suite);
double InfluenceDistance(int method, int basin, int roofControl, double mbr, double dipRad, double hi, double faceLength,
                         double V, double dipDeg, bool undermining, IOzLog* log = nullptr);
double SatelliteMethane(int method, int basin, TOzPlast& Q, IOzLog* log, double kv, double mpOver, double mpUnder,
                        double mbr, int layer, const TOzPlast& P);
// kvol by the volatile yield.
double SuiteKvol(double V);
void PrintSatelliteTable(const TOzSvita& suite);

// The natural gas content X of every seam by the data set's formula or a mine
// preset; false when a content comes out negative (the rest is not computed)
// or the formula is none of that form.
bool GasContentByFormula(const QString& mineName, TOzSvita& suite);
// a, b, c of X = a + b/(H + c) from a preset (which also sets H0) or the formula text.
// False (after the messages) for a formula text that is not of that form.
bool ParseGasContentFormula(const QString& mineName, double& a, double& b, double& c);
