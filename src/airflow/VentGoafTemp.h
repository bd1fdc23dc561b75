#pragma once
// Temperatures of the coal left in the goaf: after the air distribution has
// been solved with the goaf lattice, every cell gets a temperature from its
// heat balance (oxidation of the lost coal, exchange with the caved rock and
// the air coming in, methane carried off), and column 24 of every branch row
// gets the temperature of its branch (the inflow air temperature outside the
// goaf).

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <array>

// Addressed by branch number 1..6001 (°C).
extern std::array<double, kMaxBranches + 1> GoafBranchTemperatures;

// Every numbered row's branch gets the inflow air temperature; returns the
// largest number. Rows whose number is no integer are passed over.
int32_t InitGoafBranchTemperatures(const TAStringGrid& data);

// Air brought to the cell's corner nodes by branches that are not the
// cell's own: total flow G (m3/s) and mean temperature Tin (°C, 0 without
// inflow). A node's incoming branches with Q > 0 and its outgoing ones with
// Q < 0 bring air; at a surface node it is outside air, at the inflow
// temperature. Reads the solver's records of the last run.
void GoafCellInflow(int cell, double& G, double& Tin);

// The cell's temperature (°C) from the absolute inflow temperature TK, the
// mean inflow temperature Tin, the methane q of its across branch (m3/min)
// and the inflow G.
double GoafCellTemperature(int cell, double TK, double Tin, double q, double G);

struct TGoafTemperatureRun {
    bool Done = false; // false when the number limit stopped the pass
    int Passes = 0;
    int CellsPerPass = 0;
};

// The whole pass over the goaf cells, then column 24 of every numbered row.
TGoafTemperatureRun CalcGoafTemperatures(TAStringGrid& data);
