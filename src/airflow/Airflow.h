#pragma once
// Air distribution: solver input, solver, results and analyses.
