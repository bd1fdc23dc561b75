#pragma once
// What the units of the isolated methane removal share: an input error as a
// protocol line and a message box, the fan placed on the route with its name
// in the results, and the unevenness coefficient of the goaf's release.

#include <QString>

struct TOzCoalface;

namespace ozisolated {

void Fault(const QString& text);
// True when the allowed concentration in the mixing chamber (per cent) is
// one the methods of 2002 and 2010 take (1 or more); else the refusal naming
// the field and its page.
bool MixingChamberConcentrationGiven(double Csmk);
// The duty point into the face's results; the fan's type, or "не подобран".
bool PlaceFan(TOzCoalface& face, double R, double Qv, double Hv);
double GoafKn(int method, const TOzCoalface& face, double Ivp);

} // namespace ozisolated
