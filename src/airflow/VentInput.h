#pragma once
// Solver input: the branch, fan and node grids are read into the calculation
// arrays, checked, and adapted to the analysis that follows. Every refusal is
// reported through the log callback with its own message and stops the build
// before the solver.

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <QVector>

#include <memory>
#include <vector>

#include <cstdint>

// Build modes.
enum TSolverInputMode : uint8_t {
    imNatural = 0,
    imOptimal = 1,
    imIdeal = 2,
    imDeviceStability = 3,
    imFire = 4,
};

// A node of the scheme drawing, as the input step needs it: its number, its
// surface flag and whether some branch ends at it.
struct TDrawingNodeInfo {
    int32_t Number = 0;
    bool Surface = false;
    bool HasIncoming = false;
};
class TGCollNode;
QVector<TDrawingNodeInfo> DrawingNodesOf(const TGCollNode& nodes);
// The surface nodes a data file names in its text (numbers between any
// separators), for a document without a drawing: a node at which some
// branch of the table ends counts as an outlet, any other as an intake.
QVector<TDrawingNodeInfo> SurfaceNodesOfText(const QString& text, const TAStringGrid& branches);

// Without a scheme check: the node array gets the drawing's node numbers in
// drawing order, as the check would leave it.
void PrepareNodeArrayFromDrawing(const QVector<TDrawingNodeInfo>& drawing);

// Goaf parameters of TablVP.
struct TGoafParameters {
    double FaceLength = 0;
    double AdvanceRate = 0;
    double GoafLength = 0;
    double CoalLoss = 0;   // fraction
    double GasContent = 0; // m3/kg
    double CellSize = 0;
    int32_t Caving = 0; // 1..3
    double SeamThickness = 0;
    double LumpDiameter = 0;
    double InflowTemperature = 0;
    int32_t FirstBranch = 0;
    int32_t FirstNode = 0;
    // Set by the goaf grid's build: the cell size across the face, the
    // recomputed CellSize and the rectangle it was given.
    double CellSizeX = 0;
    int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
};
extern TGoafParameters GoafParameters;

// What the last build found, for the page "Общие": branches handed to the
// solver, nodes, intake and outlet surface nodes.
struct TSolverInputCounts {
    int32_t Arcs = 0;
    int32_t Nodes = 0;
    int32_t Intakes = 0;
    int32_t Outlets = 0;
};
extern TSolverInputCounts SolverInputCounts;

// Empties the solver input: no branches, nodes or arcs, no flows, pressures or
// counts, as before the first run.
void ForgetSolverInput();

// Builds the solver input from the tables. True when the network is ready for
// the solver; arcCount receives the number of branches handed to it.
// In the fire mode one branch burns: the branch numbered fireNumber, or, for
// 0, the one branch typed "ПЖ" (more than one is refused, naming them); for
// a negative fireNumber none (an input whose fires are split later). A
// branch typed "ПЖ" that is not the fire is an ordinary airway of it: a
// mark left for the gas-spread time is no second fire.
bool BuildSolverInput(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                      uint8_t mode, const TLogMessageProc& log, int32_t& arcCount,
                      int32_t fireNumber = 0);
// The branches typed "ПЖ" other than the fire in branch fireNumber, in
// table order: a fire there computes them as ordinary airways.
QVector<int32_t> OtherFireMarks(const TAStringGrid& branches, int32_t fireNumber);
// The log's word on them: which branches a fire in branch fireNumber (0: a
// fire in each candidate in turn) takes as airways, and, with the fan grid,
// which it computes with their fans; empty when there are none.
QString OtherFireMarksText(const TAStringGrid& branches, int32_t fireNumber,
                           const TAStringGrid* fans = nullptr);

// The branches the user took out of the calculation (a negative number in
// the branch table), named with the command that brings them back; empty
// when there are none.
QString BranchesTakenOutText(const TAStringGrid& branches);
// The fire mode's refusal of such branches, naming them; empty when the
// table has none.
QString FireNegativeBranchesText(const TAStringGrid& branches);
// The number of the first row whose number is below 1; 0 when none is.
int32_t FirstBranchBelowOne(const TAStringGrid& branches);

// The grids with the mode's rules applied (negative numbers in the fire mode,
// natural draught in the regulated ones, emergency regulators).
bool ReadSolverTables(TNetworkTables& tables, uint8_t mode, const TLogMessageProc& log,
                      int32_t& arcCount);
bool ReadSolverTablesAndGoafParams(TAStringGrid& branches, TAStringGrid& nodes, TAStringGrid& fans,
                                   const TAStringGrid& goaf, uint8_t mode,
                                   const TLogMessageProc& log, int32_t& arcCount);
bool ReadBranchAndFanTables(TAStringGrid& branches, TAStringGrid& nodes, TAStringGrid& fans,
                            uint8_t mode, const TLogMessageProc& log, int32_t& arcCount);
void ReadNodeTable(const TAStringGrid& nodes);
void ReadGoafParameters(const TAStringGrid& goaf);

// First data row whose column 0 holds the number as an integer; -1 when none.
int FindFanRow(const TAStringGrid& fans, int32_t branchNumber);
// 1 for "К"/"к", 2 for "С"/"с", 3 for "Т"/"т" at position p + 1; else 0.
int ShapeLetterCode(const QString& text, int p);
// The shape factor of a shape code: 3.54, 3.8, 4.16, otherwise 4.0.
double ShapeFactor(int code);
// R of an airway from its length, section and coefficient alpha (x1e4).
double AirwayResistance(double length, double section, double alpha, double shape);
// "###0.#####" with the locale's decimal separator.
QString FormatResistance(double r);

// Rebuilds the input in mode 0 when reload is set; false for a branch grid of
// at most two data rows.
bool RebuildSolverInput(TNetworkTables& tables, bool reload, const TLogMessageProc& log);

// Position of a branch number in the arrays after the last build, -1 when
// none; a table lookup, not a scan.
int BranchPositionOfNumber(int32_t number);
// The data row of the branch grid that the last build read into a position,
// -1 when none or when an earlier row carries the same number (lookups by
// number find that one). The results go back into the rows they came from.
int BranchRowOfPosition(int position);

// A number cell as TryTextToFloat reads it (a point or a comma, blanks
// ignored), with no allocation for plain numbers: the grids of a large mine
// hold tens of thousands of them, read at every run.
bool TryCellToFloat(const QString& text, double& value);
// The cell's kind: 0 empty (blanks only), 1 a number, -1 any other text.
int ReadCellNumber(const QString& text, double& value);

// Whether the last build worked the inclination of the branch at the
// position out from its nodes' heights (its row gives none), so that the
// results may write it; an inclination the row gives stays as given.
bool InclinationWorkedOut(int position);
// The node (its number) whose height of 0 kept the last build from the
// inclination of the branch at the position: the row gives no angle, the
// branch has a length, and its other node has a height. A height of 0 is no
// height (files and imports write 0 for one never given), so such a branch
// is taken as level; the run's log and the routes over it say so. 0 when
// the branch lost nothing so.
int32_t ZeroHeightNodeOfBranch(int position);
// The log's word for the branches taken as level at a node of height 0.
QString ZeroHeightLevelText(int32_t node, const QVector<int32_t>& branches);

// The branch arrays' lengths and inclinations are those of a whole build
// from the tables as they stand (no change of the data since). Earlier: the
// data changed since the last whole build (none: nothing to say).
bool SolverInputOfDataAsTheyStand();
bool SolverInputEarlier();
// The same of the branches' lengths, inclinations and nodes alone, which a
// read of the tables gives (at an opening too): what a route's length and
// time are worked out from.
bool BranchGeometryOfDataAsTheyStand();
bool BranchGeometryEarlier();
// The branch records hold the flows of a solve of the input built last
// (the air distribution, an analysis's emergency one); a read or build of
// the tables since leaves flows of 0 until the next solve. The solver marks
// it; a command that gives the arrays back gives this mark back with them.
void NoteSolverArraysSolved();
bool SolverArraysSolved();
// The arrays hold a solve of a whole build from the data as they stand:
// what their flows, gas and pressures say is of the mine as the user sees
// it. False after an opening (the tables read, nothing solved), after any
// change of the data since the run, and once the arrays were emptied.
bool SolvedArraysOfDataAsTheyStand();

// Whether the input built holds something that moves the air: a fan of a
// fan row, a natural draught (column 18 of an "ЕТ" branch) or a fixed flow.
bool InputDrivesAir();
// What a run says of an input without any: no fan and no natural draught.
QString NothingDrivesAirText();

// Why a branch has no length (TBranchDataRec::LengthUnknown), as the route
// search and the fire's spread name it after the branch: "нет длины (...)".
QString NoLengthText();

// Why a row of the fan grid cannot stand for branch `number` of type `type`
// (blanks removed): the branch is no fan. Empty for a fan, a stopped or a
// reversed one. The run and the fan page refuse such a row with it.
QString FanRowNotAFanText(int32_t number, const QString& type);
// Why a run refuses a branch with two rows on page "Вентиляторы" (rows
// counted from the first row of data).
QString FanRowsRepeatedText(int32_t number, int firstRow, int secondRow);
// What a run says of a fan row whose branch is neither in the calculation
// nor taken out of it.
QString FanRowWithoutBranchText(int32_t number, int row);

// ---- one input for many solves
// The analyses that solve one network per device or fire candidate build the
// input once and change only what a candidate changes.

// The fire split of the built input: branch p ends at a new node, from which
// a new last branch of type "ПЖ" runs to p's former end, and the node lists
// are laid as the fire mode of the build would lay them. False, with the
// build's message, when the arrays have no room.
bool SplitFireBranchOfInput(int p, const TLogMessageProc& log);
// Gives the split back: p ends at its former end again, and the extra branch
// and node leave the arrays (their counts as before the split). The node
// lists follow when they were laid. p's type code stays as the split left it.
// The terms the last solve left in the extra branch (the fire's pressure
// source) stay with p in FireSourceTerms.
void JoinFireBranchOfInput(int p);

// The fire's thermal depression after its extra branch has left the arrays:
// the terms the solve left in the source, read along p's drawn direction.
// The flows in the arrays are still those the source drove, and the node
// pressures of those flows add these terms to p's own. A new build, split or
// solve of the arrays clears them (Position 0: no fire in the flows).
struct TFireSourceTerms {
    int Position = 0;
    double Forward = 0;
    double Backward = 0;
};
extern TFireSourceTerms FireSourceTerms;

// A natural draught in an airway of its own resistance, for one solve: the
// solver's pressure sources carry no loss of their own, so the branch stands
// as its airway (with every loss of the branch) in series with its draught
// (a pure source) at a node of the solve's own, as a fire's thermal
// depression stands beside its burning airway. The constructor splits every
// such branch of the arrays (while the arrays have room), the destructor
// joins them again: the branch keeps its flow, and its terms hold the
// pressure drop of both parts, so that the results read it as they read any
// source branch. The counts, the node lists, the flow bounds and the start
// flows of a series are as before.
class TDraughtSourceSplit {
public:
    TDraughtSourceSplit();
    ~TDraughtSourceSplit();
    TDraughtSourceSplit(const TDraughtSourceSplit&) = delete;
    TDraughtSourceSplit& operator=(const TDraughtSourceSplit&) = delete;
    int Count() const { return int(Splits.size()); }

private:
    struct TSplit {
        int Arc = 0, Source = 0, Node = 0;
        int EndSlot = -1;
        QString Type;
        TBranchDataRec SavedSource;
        TNodeDataRec SavedNode;
        double SavedLower = 0, SavedUpper = 0;
        int32_t SavedOrder = 0, SavedOccurrence = 0, SavedNextStart = 0;
        int32_t SavedEntries[2] = {};
    };
    std::vector<TSplit> Splits;
    bool StartFlows = false;
};

// The calculation's arrays as a command found them. A command that reads
// the tables into the arrays only for its own checks (the natural draught,
// the goaf's lattice drawn) solves nothing: on leaving it gives the arrays
// back whole, so that every reader of a run's figures (the pressure
// reports, the arrows, the analyses that start from the flows shown) still
// reads the run the grids and the header show, never zeros of an input
// built and not solved. The goaf's parameters are the build's and stay.
class TSolverArraysKept {
public:
    TSolverArraysKept();
    ~TSolverArraysKept();
    TSolverArraysKept(const TSolverArraysKept&) = delete;
    TSolverArraysKept& operator=(const TSolverArraysKept&) = delete;
    // The arrays as they are now stand: a command whose own solve is shown
    // keeps them.
    void Release();

private:
    struct TState;
    std::unique_ptr<TState> m_state;
};

// The built input kept for the solves of a series: Restore gives back every
// branch record with its flow bounds and the counts as Keep found them, so
// that each solve starts from the input exactly as the build left it.
class TKeptSolverInput {
public:
    void Keep();
    void Restore();
    bool Kept() const { return m_kept; }

private:
    bool m_kept = false;
    int32_t m_branches = 0, m_nodes = 0, m_arcs = 0;
    TSolverInputCounts m_counts;
    std::vector<TBranchDataRec> m_records; // positions 1..m_branches at 0..
    std::vector<double> m_lower, m_upper;
};
