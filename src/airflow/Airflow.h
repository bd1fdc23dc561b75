#pragma once
// Air distribution: solver input, solver, results and the analyses on them.

#include "VentColumns.h"
#include "VentGas.h"
#include "VentInput.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentRun.h"
#include "VentSolver.h"
