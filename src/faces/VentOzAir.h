#pragma once
// The load and the air of a longwall face: the goaf leakage coefficient, the
// load limit by the gas factor, the air for the face by every factor of the
// norms, and the load loop that lowers the load until the limits hold. Every
// step writes its formula lines into the protocol of the module's data set.

#include <QChar>
#include <QString>

struct TOzCoalface;

// --- Goaf leakage ----------------------------------------------------------------

// Kут.в of the face at the advance rate of the pass; −1 when the 2002 rule
// lacks the goaf length.
double CalcGoafLeakage(const TOzCoalface& face, int method, double sozMin, double voch, double mb);
double CalcGoafLeakageNoLayers(int p1, QChar p2, double kpv, double sozMin, double fsr, double mb);
double GoafLeakageTable711(int system, int roofControl, int layerNo, const QString& direction, double mb);
double CalcGoafLeakage2002(int p6, double sozMin, double voch, double Ldren, double Lg, double Loz,
                           double fsr, double mb);
double CalcGoafLeakage2010(double sozMin, double Ldren, double Loz, double fsr, double mb);

// --- Load limit by the gas factor ------------------------------------------------

struct TOzGasFactorInput {
    int method = 0;
    double K11 = 0.0, Km = 0.0;
    double QozMax = 0.0;
    double quchCalc = 0.0, qozr = 0.0;
    double Iuch = 0.0, Ipl = 0.0, Ioz = 0.0;
    double Xo = 0.0, X = 0.0;
    double Ar5 = 0.0, ArTech = 0.0, Ar = 0.0;
    double Koz = 0.0, Kutv = 0.0;
};

// Aгф, t/day (not positive: no limit); Qр may be lowered to the most air the
// face can take.
double CalcLoadByGasFactor(const TOzCoalface& face, const TOzGasFactorInput& in, double& Qr);
double CalcMaxFaceAir(int p1, QChar p2, double sozMin, double vmax, double kutv, double koz, double qozr,
                      double quch, double qozMax);
double CalcDesignRelative(int method, int p1, QChar p2, double kutv, double qozr, double quch);
double CalcDesignRelease(int p1, QChar p2, double kutv, double iuch, double ioz);
double CalcAgfShield(const TOzCoalface& face, double K11, double Km, double Xo, double X, double Ar);
double CalcAgfKgp(const TOzCoalface& face, double K11, double Km, double Xo, double X, double Ar);

// --- Air by factors ----------------------------------------------------------------

double CalcKnFace(int method, int winning, double ioz);
double CalcKnSection(int method, int basin, int winning, double iuch);

struct TOzMethaneAirInput {
    int method = 0;
    double Kn = 0.0, Kutv = 0.0, Qr = 0.0, Iin = 0.0, Ivp = 0.0;
    double ownSeriesI = 0.0, kum = 1.0, Kvp = 0.0, mb = 0.0;
};
// Why a calculation of a face in a series stores no air of the face that the
// later faces of the series could take (the method or the face's system
// gives it none); empty where it stores it.
QString OzSeriesAirNotKeptCause(int method, const TOzCoalface& face, double mb);
// The protocol's word where the series step is left out for that cause.
QString OzSeriesAirLeftOutText(const QString& cause);
// The air by methane into Res.QozCH4 (and by local accumulations); Res.Ioz
// takes back the face's own value in a series. True.
bool CalcQozMethane(TOzCoalface& face, const TOzMethaneAirInput& in);
// Q by methane, or −1.
double CalcQozByMethane(TOzCoalface& face, const TOzMethaneAirInput& in);
double CalcKo(int system, int p1, QChar p2, double S, double kutv, double Q, double kvp, double ivp, int p6);
double CalcQozAccum(int system, int p1, QChar p2, double S, double kutv, double kvp, double kmsk, double ivp,
                    int p6);
// −1 when the ventilation time is missing.
double CalcQozBlast(int method, int system, bool lowerLayerDip, double vozAux, double explosive, double tVent);
double CalcQozPeople(int method, double people);
double CalcQozDust(int method, const QString& dustFlag, double koz, double vopt, double sozMin);
double CalcQozVmin(int method, double koz, double vmin, double sozMax, double sozMin);
double CalcQob(double co, double c, double kn, double iob);
double CalcQvx(int method, int p6, double kpsh, double kutv, double qozCH4, double qoz);

// --- The load loop -----------------------------------------------------------------

// The input checks; each failure shows its message. False on the first.
bool CheckFaceInput(const TOzCoalface& face, int method, double mb);
// The first field that the face's shield or panel system needs and lacks,
// named with its page; empty when none is missing.
QString OzShieldPageMissing(const TOzCoalface& face);
// Vоч = Aр/(Lоч·mв·gama·Kи).
double CalcFaceAdvance(int method, double kextr, double gama, double loz, double mb, double ar);
// The load and the air of the face; false when a check or a step failed.
bool CalcFaceAndSection(TOzCoalface& face, int method, bool lowerLayerDip, double Xo, double X, double ArTech,
                        double Kvp, double Koz, double mb);
