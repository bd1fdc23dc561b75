#pragma once
// Thermal depression of a fire in an inclined working: the heated air of the
// fire zone acts as a pressure source (mm of water column) that may support
// or reverse the ventilation. The command "Расчет тепловой депрессии
// выработки" stores the value the user chooses in column 18 of the branch's
// row; a fire analysis computes its own and keeps it out of the table, whose
// column 18 is a shaft's natural draught.

#include "NetworkTables.h"

#include <QString>

#include <functional>

// The thermal depression for the working's length X (m), the heat exchange
// parameter beta, the length t of the heated zone (m) and the inclination
// alpha (degrees).
double FireThermalDepression(double X, double beta, double t, double alpha);

// The depression tau minutes after the fire started, for the length X,
// section S, inclination alpha and flow Q (m3/s) before the fire. Q, S and X
// must be positive (in this order of checks), alpha within +-90 degrees and
// the result finite; a failed check shows its message and gives 0 with ok
// false.
double CheckedThermalDepression(double tau, double X, double S, double alpha, double Q,
                                bool* ok = nullptr, const TMessageProc& message = TMessageProc());

// The texts the fire computations take from a branch row.
struct TBranchFireData {
    QString Number;      // column 0
    QString Flow;        // column 11, display units
    QString Inclination; // column 22, or from the node elevations
    QString Section;     // column 6
    QString Length;      // column 5
    QString Name;        // column 15
    // A node of the branch without a height (Z empty or 0), for which the
    // empty inclination could not be worked out; 0 when none.
    int32_t NoHeightNode = 0;
    // The inclination is not typed: worked out from the heights (or, when
    // they give none, still to be asked).
    bool InclinationWorkedOut = false;
};

// The row's data. An empty inclination, and one the program worked out
// (WorkedOutCell), is computed from the elevations of the branch's nodes in
// the arrays of the last input build and stored in the branch's Inclination
// entry; the text is then the whole degrees. A node without a height (0 is
// none, as for the run) leaves it empty and unknown, naming the node in
// NoHeightNode. A row whose number is no branch of the arrays keeps its
// inclination empty and leaves the arrays alone.
TBranchFireData ReadBranchFireData(const TAStringGrid& grid, int row);

// The dialog over a row of the grid; true with the depression the user chose.
using TThermalDialogProc =
    std::function<bool(const TAStringGrid& grid, int row, double& depression)>;

// The automatic depression of a fire row for the time of the fire analysis
// (90 minutes). A horizontal working, and one whose angle is unknown for a
// node without a height, runs the dialog instead, whose answer counts. The
// grid is left as it is. False when the row's numbers do not read (the
// message names the branch and each field without a number), a check
// refused them or the dialog gave no value.
bool AutoThermalDepression(const TAStringGrid& grid, int row, int unitsFactor,
                           const TThermalDialogProc& dialog, double& depression,
                           const TMessageProc& message = TMessageProc());

// Minutes after the start of the fire at which the automatic value is taken.
constexpr double kAutoFireMinutes = 90;
