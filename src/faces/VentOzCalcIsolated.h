#pragma once
// Isolated methane removal of one face: the entry that decides whether the
// removal is needed and runs the method the data set names, and the methods
// themselves. Each writes its lines to the protocol of the module's data set
// and its results into the face; flows are m³/min, the fan's duty point m³/s.
//
// A method returns false when the data stopped it after its message; the face
// then ends with the calculation's own failure text.

struct TOzCoalface;

// Whether the face's methane air needs its isolated removal at the accepted
// face air Qoz; when not, the face and its section are aired as without it.
bool OzIsolatedRemovalNeeded(const TOzCoalface& face, double Qoz);

// Scheme position 6 (the removal kind) decides the variant. Qsmk, Qdop and
// Qvp are the face's results of those names.
bool CalcIsolatedRemoval(int method, TOzCoalface& face, double& Qsmk, double& Qdop, double& Qvp,
                         double QvpPre, double Qoz, double knvu, double knoz, double Kutv, double Ivu,
                         double Ivp, double Ioz, double mb);

// The 1989 guide: through a drainage drift without a fan (kind 1), and with a
// fan underground or on the surface (kinds 2 and 3).
bool CalcIsolatedRemoval1989Drain(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qdop, double& Qvp,
                                  double knvu, double Kutv, double Kvpu, double Ivu, double Ivp, double mb);
bool CalcIsolatedRemoval1989Fan(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qvp, double Ctr,
                                double Kstpr, double knvu, double Kutv, double Kvpu, double Ivu, double Ivp,
                                double mb);

// Boreholes from the surface, method of 1988. Ivx is the methane the incoming
// air brings, m³/min.
bool CalcIsolatedRemovalBorehole1988(TOzCoalface& face, double& Qoz, double& Qvu, double& Qvp, double Ctr,
                                     double knvu, double knoz, double Kutv, double Ivx, double Ivp, double Ioz,
                                     double mb);

// The method of 2000 (a fan underground or on the surface); Qoz is replaced
// by the method's own face air, the face's Kp by its air distribution.
bool CalcIsolatedRemoval2000(TOzCoalface& face, double& Qsmk, double& Qoz, double& Qvp, double& Qvu, double Lvp,
                             double Ctr, double Kstpr, double knvu, double knoz, double Kutv, double Ivu, double Ivp,
                             double Ioz, double Voz, double mb);
void CalcFaceAir2000(double& Kp, double& Qoz, double c0, double c, double knoz, double Kutv, double Ioz);
// The method of 2002 and the instruction of 2010, every removal kind. Qin is
// the face's incoming air.
bool CalcIsolatedRemoval2002(TOzCoalface& face, double& Qsmk, double& Qvu, double& Qdop, double& Qvp, double Kstpr,
                             double Qoz, double knvu, double Kutv, double Ivu, double Ivp, double mb);
bool CalcIsolatedRemoval2010(TOzCoalface& face, double& Qsmk, double& Qvp, double& Qdop, double Ctr, double Kstpr,
                             double QvpPre, double Qin, double Qoz, double Kutv, double knvu, double Ivu, double Ivp,
                             double mb);

// Tables of the 1988 method: Kp and k1v by the goaf leakage coefficient (0
// above 3.5), the specific goaf resistance by the rock strength (0 above 20).
double Table21Kp(double Kutv);
double Table21K1v(double Kutv);
double GoafSpecificResistance1988(double Fsr);
// Methane in the boreholes at the fan's flow Qvr (m³/s); the warning above
// 3.01 %. Without a flow there is no concentration: 0 and no warning.
double BoreholeConcentration1988(double Ivp, double knvu, double Qvr);
