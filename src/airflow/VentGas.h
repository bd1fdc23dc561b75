#pragma once
// Methane concentrations: the emissions of column 16 (m3/min) carried
// downstream with the computed flows and mixed perfectly at the nodes; the
// concentration of every branch in per cent goes into column 17.

#include "NetworkTables.h"

// Returns the number of mixing passes run.
int CalcGasConcentrations(TAStringGrid& branches, int arcCount);
