#pragma once
// Why a face's results hold no figure, or one that cannot stand, in words a
// mine engineer can act on: the same sentence goes into the protocol where
// the calculation meets the cause and into the face window beside the
// results.

#include "VentOzData.h"

#include <QString>
#include <QStringList>

// A face whose development system has no air by methane in the norms (the
// hydraulic system "Г"): why "по выделению метана" reads 0. Empty for a face
// that gets it.
QString OzNoMethaneAirCause(const TOzCoalface& face);

// Isolated removal through a drainage working (by a working, or by a pipe
// and fan from it) under the 1989 guide needs air leaking through the goaf
// to the drainage; with a goaf leakage coefficient of 1 (as for the panel
// systems БОШ and ВУП) none does, and the section is aired as without the
// removal. Empty when the removal applies. Kут.в is the face's result.
QString OzRemovalNotApplicableCause(int method, const TOzCoalface& face);

// The gas-suction unit not chosen ("не подобран"): what it gives on the
// removal's network and what was needed. Empty when it was chosen or the face
// has no unit.
QString OzGasUnitShortCause(const TOzCoalface& face);

// Every cause that stands for the face's results, in the order of the results
// page: air by methane, then the isolated removal.
QStringList OzResultCauses(int method, const TOzCoalface& face);
