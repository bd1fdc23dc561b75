#pragma once
// The face calculation driver: input checks, the protocol heading, the
// auxiliary coefficients, the seam suite, the load loop, the section air and
// the isolated methane removal of one face of the module's data set.

#include <QStringList>

class IOzLog;
struct TOzConfig;
struct TOzCoalface;

// The face at the index of the module's data set; false when the data stopped
// the run (the caller then reports " ##### Ошибки в данных.Расчет прекращен.").
bool CalculateOzFace(int faceIndex, int method, IOzLog* log);
// The protocol lines naming each number field of the settings and of the face
// whose file text was no number and which still holds the value the reading
// took for it; fields set since (typed in the window) are forgotten first.
QStringList OzFieldsTakenAsZero(TOzConfig& config, TOzCoalface& face);
// The fields of the face the run with these settings reads and finds empty,
// or holding 0 where 0 is no value (no people, no rock strength): each named
// by its caption and page, all of them, before any figure is formed.
QStringList OzZeroFieldErrors(const TOzCoalface& face, const TOzConfig& config, int method);
// CalcOzFaceAir, then the air shown in the data set's units. The face's
// input comes out of it as it went in: what the run took for a field is
// named in the protocol and kept in TOzRes::Taken, never in the field.
bool RunOzFace(TOzCoalface& face, int method, IOzLog* log);
bool CalcOzFaceAir(int method, IOzLog* log, TOzCoalface& face);
