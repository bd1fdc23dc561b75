#pragma once
// Gas release of a longwall face, its goaf and its extraction section at one
// load: the forecast from the natural gas content (1989 guide, 2002 guide and
// 2010 instruction with isolated methane removal), an analog face, and the
// shield and panel systems. Results go into the face record, every formula
// line into the protocol of the module's data set; the settings (basin, gas
// basis, suite flag, H0) are those of the module's data set.
//
// A false result means the face cannot be calculated: its message has been
// shown and the face calculation stops.

#include <QString>

struct TOzCoalface;

// What the load pass hands to the gas release.
struct TOzGasInput {
    bool lowerLayerDip = false; // TOzRes.LowerLayerDip
    int method = 0;
    double K11 = 0.0;  // k1 by the preparation time
    double Km = 0.0;   // drainage coefficient of the massif
    double Kutv = 0.0; // leakage coefficient through the goaf
    double Kvp = 0.0;  // methane carried from the goaf into the face
    double Xo = 0.0;
    double X = 0.0;
    double Voch = 0.0; // face advance rate, m/day
    double Ar = 0.0;   // load of the pass, t/day
    double mb = 0.0;   // mined thickness
};

// What it hands back besides the face record.
struct TOzGasOutput {
    double ownSeriesI = 0.0; // the face's own methane before the series rule
    double kum = 1.0;        // k у.м
};

// The methane of the face and the section at the load of the pass.
bool CalcFaceGasRelease(TOzCoalface& face, const TOzGasInput& in, TOzGasOutput& out);

// The forecast from the natural gas content.
bool CalcGasReleaseByContent(TOzCoalface& face, const TOzGasInput& in, double a2,
                             TOzGasOutput& out);

// Release of the worked seam into the face: Res.Ipl and Res.qpl; `qplRock` is
// the qпл the rock formula takes.
bool CalcSeamRelease(TOzCoalface& face, const TOzGasInput& in, double a2, double& qplRock,
                     double& kum);
// The same by the 2002 guide (method 4) and the 2010 instruction (method 5)
// with isolated removal; Кпл into `Kpl`.
bool CalcSeamRelease2002(TOzCoalface& face, const TOzGasInput& in, double a2, double& Kpl);

// The seam release of the shield and panel systems.
enum class TOzShieldResult { NotApplicable, Done, Failed };
TOzShieldResult CalcSeamReleaseShield(TOzCoalface& face, const TOzGasInput& in, double Kpl);

// By an analog face.
bool CalcFaceGasReleaseAnalog(TOzCoalface& face, const TOzGasInput& in, double a2,
                              TOzGasOutput& out);
bool CalcAnalogRelease(TOzCoalface& face, const TOzGasInput& in, double a2);
bool CalcAnalog2002(TOzCoalface& face, const TOzGasInput& in, double a2, double& Kpl);

// Kв of the 2002 guide: (Iоч·ln Kут.в/(Kут.в − 1) + Iвх/Kут.в)/(Iоч + Iвх),
// with its line.
double CalcKv2002(double Ioz, double Iin, double Kutv);

// Iоч of the series rule: stores the face's own methane and, for the second
// and third face, takes the first face's or the sum.
void ApplySeriesRule(TOzCoalface& face, double& Ioz, TOzGasOutput& out);
// The allowed concentration the rule replaced by "Конц.метана во 2-ой
// послед забой" for the run goes back into the face's field.
void PutBackSeriesC(TOzCoalface& face);
