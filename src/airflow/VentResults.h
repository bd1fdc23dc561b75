#pragma once
// Solver results into the grids: depressions, regulator resistances of
// fixed-flow branches, velocities and flows in the user's units.

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <cstdint>

// Result modes: 0 normal, 1 optimal, 2 ideal (flows in column 11), 3 device
// stability, 4 fire (flows in column 12).
enum TResultMode : uint8_t {
    rmNormal = 0,
    rmOptimal = 1,
    rmIdeal = 2,
    rmDeviceStability = 3,
    rmFire = 4,
};

// A section (m2) must be larger for the results to work an air velocity out
// of it: a branch with none, 0 or less has no velocity.
constexpr double kLeastVelocitySection = 0.01;

// The depression of branch i for the last flow step x; also stored in
// BranchDepressions, and for a fixed-flow branch its regulator resistance in
// RegulatorFlowResistance.
double BranchDepression(int i, double lastStep);

void WriteSolverResults(TAStringGrid& branches, TAStringGrid& fans, TAStringGrid& consumers,
                        double lastStep, uint8_t unitsFactor, uint8_t mode,
                        const TLogMessageProc& log);
// FloatToStrFixed with the decimal separator given, without its
// allocations: the results write formats tens of thousands of numbers.
QString FixedResultText(double value, int decimals, QChar sep);
// The text of `value` correctly rounded to `significant` digits (1 to 16),
// then to `decimals` places (0 to 18) with the last rounded half away from
// zero, with "." at out[point] when there are decimals; returns its length.
// -1 where the general routine must decide: a value that is not finite, a tie
// of the exact digits at the last significant place, or more than
// `maxIntDigits` digits before the point.
int RoundedDecimalText(double value, int significant, int maxIntDigits, int decimals,
                       char (&out)[64], int& point);
// The same on the program's tables with the given log, and the methane
// concentrations of column 17 spread over the flows written, with the
// emissions of column 16 as they stand: whatever distribution the grids
// show (normal, regulated, a device failure, a fire), its concentrations
// stand beside it, never those of another run. Returns the mixing passes.
int WriteSolverResultsToGrids(TNetworkTables& tables, uint8_t unitsFactor, uint8_t mode,
                              double lastStep, const TLogMessageProc& log);
// The flows the last run wrote (the branch flows of both regimes, the fans'
// flows and the consumers' computed flows) taken from one unit to the other,
// in the form a run of that unit writes, with every flow heading naming the
// new unit. Flows the user typed (required flows) stay as they are: the unit
// is how they are read. A cell that holds no number stays as it is.
void ConvertRunFlows(TNetworkTables& tables, uint8_t fromUnits, uint8_t toUnits);

// ---- the normal run an emergency replaced in the grids
// A device failure or a fire writes its flows, velocities, depressions and
// node pressures over the normal run it started from, and empties the
// normal flows and the regulator column. The rows of that normal run are
// kept until a distribution writes the grids again, so that what is saved
// while the emergency is shown is the normal run, never the emergency's
// figures as normal ones.
// The grids of the tables hold an emergency's results over a kept normal run.
bool NormalRunReplaced(const TNetworkTables& tables);
// Puts the kept normal run's result cells into the rows of `into` (which
// holds the rows of the tables the run was kept for), row by row by branch,
// fan and node number: the flows, velocities, depressions, concentrations,
// spread times, the fans' working points and the node pressures; the
// regulator column of a fixed flow where the emergency left it empty (on
// any other branch the column is the user's, as typed or cleared since). A
// row the normal run had not gets no results.
void PutBackNormalRun(TNetworkTables& into);
// What a save writes while an emergency is shown over the normal run it
// started from: `normal` becomes a copy of the grids of `live` (the marks of
// what the program worked out with them) with the normal run put back.
// False, and `normal` left alone, when the grids hold no such emergency.
bool NormalRunToSave(const TNetworkTables& live, TNetworkTables& normal);
// Another document: the kept run goes (and with it the result mode below).
void ForgetNormalRun();

// The result mode of the figures the grids hold: that of the last results
// written into them, or the one a file said of the flows it keeps; -1 when
// unknown (none written since the document opened, or a file that says
// nothing).
int GridsResultMode();
void SetGridsResultMode(int mode);
