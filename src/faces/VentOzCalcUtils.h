#pragma once
// Coefficients and closed formulas of the face calculation: the norm tables
// looked up by one or two values, and the small formulas of gas content,
// face geometry and gas yield. Each operation appends its protocol lines to
// the protocol of the module's data set (numbers in the user's decimal
// separator).
//
// No operation returns or prints NaN or infinity: where a divisor is zero the
// quotient is taken as 0 and the line carries kOzZeroDivisorRemark; a power of
// a negative base is 0 with the same remark. Whether the missing input stops a
// face is decided by the calculation's input check.

#include <QString>

class IOzLog;
struct TOzCoalface;

// Appended to a protocol line whose formula met a zero divisor.
extern const QString kOzZeroDivisorRemark;

// --- Gas content conversions and interpolation (no protocol lines) --------------

// X·0.01·(100 − W − A): from the dry ash-free mass to the natural mass.
double XdafToXgm(double A, double W, double X);
// X·100/(100 − W − A); 0 when W + A = 100.
double XgmToXdaf(double A, double W, double X);
// y1 − (x − x1)·(y1 − y2)/(x2 − x1); y1 when x2 = x1.
double OzLinearBetween(double y2, double y1, double x2, double x1, double x);

// --- Norm tables ----------------------------------------------------------------

// a3 by the volatile yield, interpolated between the tabulated points.
double OzTableA3(int method, double V);
// a3 by straight segments, no protocol line.
double OzA3Linear(double V);
// Turbulent diffusion Ktd and k ащ of the shield system (3) and КГП (4) by
// the whole part of the mined thickness (clamped to 1..11).
void OzKtdKash(int system, bool kgpPD, double& Ktd, double& kash, double mb);
// k о.з. by roof control and roof rock; 1.15 for a shield unit ("1").
double OzKoz(int method, QChar shieldUnit, int roofControl, int roofRock);
// k вп; 0 for method 5.
double OzKvp(int method, bool shieldUnit, int schemePos1, QChar schemePos2);
// Km by the gas content and the whole part of the thickness (clamped to 1..11).
double OzKm(double X, double thickness);
// Кн of the methane release I (m³/min); each line starts with the prefix.
double OzKn(int method, int winning, const QString& prefix, double I);
// k1 by the time since the start of preparation (days); 1 for t ≤ 0.
double OzK1(double t);
// Width of the conditional gas-drainage belt, m.
double OzBzd(int method, double t, double V, double X);
// Residual gas content of the dry ash-free mass by basin and volatile yield.
double OzXoByBasin(int basin, double V);

// --- Face geometry ---------------------------------------------------------------

// Least face cross-section from the mechanisation range; 0 on an error.
double OzSozMin(int faceNumber, IOzLog* log, double mb, double Mmin, double Mmax, double Smin,
                double Smax);
// Face volume by development system, m³.
double OzFaceVolume(int method, int system, double chutes, double chamberWidth, double sozMin,
                    double loz, double dip, double mb);
// H щ by the dip angle, with its line (" (Руков.1989)" after it for methods
// other than 0).
double OzHsh(double alpha, int method = 0);
// Leakage coefficient through the goaf, type 1 [4] or 3 [6].
double OzKutv(int type, double sozMin, double rockHardness, double Lvp, double loz, double mb);
// Qоч.max = 60·Sоч.min·Vоч.max·Kо.з, m³/min.
double OzQozMax(int method, double koz, double sozMin, double Vmax);
// Residual gas content X1 of coal leaving the section; codes 0..2 only.
double OzResidualX1(int code, double k1, double Xo, double X, double Az, double W, double vg,
                    double n, double k);

// --- Gas-release coefficients ------------------------------------------------

// Тт = (Lst/VconvGate + Loz/Vconv)/60, min.
double CalcTransportTime(double Vconv, double VconvGate, double Loz, double Lst);
double GetA2(int basin, double a2Given, double Vdaf, double Tt);
double GetA2FromA3(double Vdaf);
double GetB2(int basin, double Tt);
double CalcN(int basin, double depth, double Vdaf, double Voch);
double CalcN1(double Vdaf);
double GetK(int basin);
double CalcK1(double Tt, double b2, double a2);
double CalcKpl(int method, int system, int layerNo, double alfa3, double Tpr, double Tost,
               double bzd, double Loz);
// Кту and Кту″ of the 2002 guide; true.
bool CalcKtu2002(int shearerScheme, double Lst, double VconvGate, double Vconv, double Loz,
                 double a2, double& Ktu, double& Ktu2);
double CalcKtuAnalog(double Vconv, double VconvGate, double Loz, double Lst, double a2);
double CalcKtu2010(int shearerScheme, double VconvGate, double Vptk, double Vconv, double Lst,
                   double Lptk, double Loz, double Vdaf, double* a2Used = nullptr);

// The three power forms of Кту: a2·time^b2 for the face [3.27] and for the
// section [3.28]; a2·Тт^b2 − a2·Tт.л^b2 for the rest of the way [3.29].
enum class TOzKtuPower { Face, Section, Rest };
double CalcKtuPower(TOzKtuPower kind, double b2, double time, double a2, double faceTime = 0.0);

// K at the edge of the fresh face.
double CalcKEdge(double r, double n1, double Xo, double X);
// k у.м of the face's technology. False with "Ошибка в данных по щитам: " and
// the field named with its page when a shield face lacks the cycles, the chute
// count, Lоч·mв or the shearer hours that its formula divides by.
bool CalcKum(const TOzCoalface& face, double Ipl, double Ar, double& kum);
