#pragma once
// Building blocks of the isolated methane removal from the goaf: the air,
// concentration and coefficient formulas, the goaf and drainage-working
// depressions, the borehole and pipeline resistances and leakage, and the duty
// point of the gas-suction fan. Every operation appends its protocol lines to
// the protocol of the module's data set; flows are m³/min unless a name says
// m³/s, depressions daPa.
//
// An operation that cannot compute its value returns -1 (or 0 where noted)
// after its line; no formula divides by zero: a zero divisor that is not an
// input error gives 0 and the line carries kOzZeroDivisorRemark.

#include <QChar>
#include <QString>

struct TVentilator;

// --- Concentrations and coefficients ------------------------------------------

double CalcDrainConcentrationCd(double Kutvg, double Kvpu, double Kpv);
// 0 and no line for a flow of 0 or less.
double CalcDrainConcentrationCdr(double Q, double Kn, double Ivp);
// 0 with " % (Qvr <= 0)" for a flow of 0 or less.
double CalcPipeConcentration(int method, double Q, double Kn, double Ivp);
// 0 with " % (Qvp <= 0)" for a flow of 0 or less.
double CheckPipeConcentration(double Cmax, double Qvp, double Ivp);
// Qvr in m³/s; 0 with " % (Qvr <= 0)" when no fan delivers a flow.
double CalcFanConcentration(double Qvr, double Kn, double Ivp);
double CoefKpv(double Kutv);
double GoafMethaneShareKvpu(double qvp, double qvu);
// Kд.в.п by scheme letter М, В or another.
double IsolatedRemovalEfficiency(QChar letter, double Kutv, double kpv);
// Kд.в.п' by scheme digit (index 0..2) and letter.
double IsolatedRemovalEfficiencyScheme(int digitIndex, QChar letter, double Kutv, double kpv);
// Kind of the drainage working; the fan variant takes L = 20 for kinds 2 and
// above, the drainage variant 25.
double GoafLeakageCoefKutvg(int Mdren, bool fanVariant, double Ldren, double Smin, double Fsr,
                            double mb);

// --- Air quantities; -1 with "Неправильно задана допустимая концентрация
// метана" when the allowed concentration is not above the fresh air's ----------

double SectionAir(double Kn, double Iuch, double C0, double C);
double VentDriftAir(double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch, double C0, double C);
double VentDriftAirMin(double Kdvo, double Kdvp, double Kvpu, double Kn, double Iuch, double C0,
                       double C);
double DrainWorkingAir(double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch, double C0,
                       double Cd);
double SectionAirWithDrain(double Qvsh, double Kvpu, double Kpv, double Kdvp, double Kn, double Iuch,
                           double C0, double Cd);
double PipeIntakeAir(double Kdvo, double Kdvp, double Kvpu, double Kn, double Iuch, double C0,
                     double C);
// Spv: coal-winning means of the face, for its unevenness coefficient.
double PipeIntakeAir1989(int Spv, double Qut, double C0, double C, double Ivp);
double GoafLeakage(double Kutv, double Quch);
// The line shows the signed value; the result is never below 0.
double FresheningAir(double Qdv, double Qvsh, double Quch);
// Qvr in m³/s.
double RemovedAirQvp(double Kuttr, double Qvr);
double DrainDilutionAir(double Cdren, double Q, double Kn, double Ivp);
// -1 when the allowed pipeline concentration is not given.
double PipeDilutionAir(int method, double Cmax, double Q, double Kn, double Ivp);
// Msmk: 1 on the fresh air, else on the outgoing air of the section.
double MixingChamberAir(int method, int Msmk, double C0, double C, double Kdotv, double Kn,
                        double Ikonv, double Ivu, double Ivp);

// --- Goaf and drainage working ------------------------------------------------

// rл, rкв, Kр.п, alfaф of the goaf filtration; false for Fsr above 9.
bool GoafFiltrationParams(int method, double Fsr, double& rl, double& rkv, double& Krp,
                          double& alfa);
// Depression of the goaf; Qvp in m³/s. -1 after its line on missing data.
double GoafDepression(int method, double Qvp, double x0, double Lvp, double loz, double Fsr,
                      double mb);
// Specific resistance of a drainage drift of the given kind; -1 after its
// line and message naming the section when a supported drift (kinds 1 to 3)
// has none.
double DrainSpecificResistance2010(int kind, double S);
double DrainSpecificResistance2002(int kind, double S);
QString DrainSpecificResistanceLine(double r);
// -1 after its line and message naming what is missing (the pillar's or the
// drift's length, the face's volume).
double DrainResistance1989(int Mdren, double Vol, double Ldren, double Lst);
double DrainPressureLoss(double Qtr, double Rdren);
double FanRequiredDepression(double Htr, double Hskv, double Hdren, double Hl, double Hvp);

// --- Boreholes and pipeline ---------------------------------------------------

// daPa·s²/m⁷; column 1..8 of the tables of the methods other than 5.
double SpecificResistance(int method, int lining, int column, double d);
double PipeSpecificResistance(int method, int column, double d);
// 0 and a message above 1.0 m.
double Table723SpecificResistance(double d);
double PipeLocalResistance(double d);

double BoreholeResistance1989(int lining, double Rogp, double Nskv, double Dskv, double Lskv);
// −1 and a message without boreholes (as the 1989 one): the face stops.
double BoreholeResistance1988(double Rogp, double Nskv, double Dskv, double Lskv);
double BoreholeResistance2000(int lining, double Rogp, double Nskv, double Dskv, double Lskv);
double BoreholeResistance2002(int lining, double Rogp, double Nskv, double Dskv, double Lskv);
double BoreholeResistance2010(int lining, double Rogp, double Nskv, double Dskv, double Lskv);

// Q in m³/min.
double BoreholeDepression46(double Q, double R);
double BoreholeDepressionTable24(double Q, double R);
double BoreholeDepressionRQQ(double Q, double R);
double BoreholeDepressionPlain(double Q, double R);
double BoreholeDepression58(double Q, double R);
double PipeDepressionDaPa(double Q, double R);
double PipeDepression24(double Q, double R);
double PipeDepressionPlain(double Q, double R);

// Kuttr; -1 after a line and a message on missing data.
double PipeLeakageCoefII21(double Rud, double lzv, double Ltr, double Dtr, double Kstpr);
double PipeLeakageCoef20(double Rud, double lzv, double Ltr, double Dtr, double Kstpr);
double PipeLeakageCoef515(double Rud, double lzv, double Ltr, double Dtr, double Kstpr);

double PipeResistance1989(int Npov, double Dtr, double Kuttr, double Ltr, double Rud);
double PipeResistance2000(int Npov, double Dtr, double Kuttr, double Ltr, double Rud);
// Kuttr is -1 when it could not be found; the resistance is then 0.
double PipeResistance2002(double& Kuttr, double lzv, int Npov, double Dtr, double Ltr, double Kstpr);
double PipeResistance2010(double& Kuttr, int Npov, double Dtr, double lzv, double Ltr, double Kst);

// --- Gas-suction fan ------------------------------------------------------------

// Intersects the fan curve H = A·Q² + B·Q + C with the network H = R·Q² (Q in
// m³/s); true when the duty point lies in the fan's range and covers the
// design point (Qreq, Hreq). Qvr and Hvr keep what was found on a false result.
bool FindFanDutyPoint(const TVentilator& fan, double& Qvr, double& Hvr, double R, double Qreq,
                      double Hreq);
