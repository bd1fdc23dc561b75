#pragma once
// The goaf behind a longwall face as a lattice of ordinary network branches:
// 8 cells across the face, n cells along the goaf. Mode 0 draws the lattice
// into the scheme document, mode 1 gives its branches resistances and its
// cells methane from the porosity of the caved rock, mode 2 only rebuilds
// the cell records for the temperature pass (VentGoafTemp). No window: every
// refusal goes to the message callback of the network tables.

#include "NetworkTables.h"

#include <QVector>

#include <cstdint>

class TGCollFigure;

// Cells across the face.
constexpr int kGoafCellsAcross = 8;

struct TGoafCell {
    double XDistance = 0; // m, across from the face's middle line
    double YDistance = 0; // m, the cell's far edge behind the face
    double Porosity = 0;
    double LumpDiameter = 0; // m
    double Methane = 0;      // m3/min
    double CoalLoss = 0;     // fraction
    int32_t Corner[4] = {};  // nodes (F-1, j-1), (F-1, j), (F, j-1), (F, j)
    int32_t Neighbour[4] = {};
};

// Records 1..8n; record 0 unused. A rebuild of the same size keeps the values
// of the last full calculation, which the temperature pass reads.
extern QVector<TGoafCell> GoafCells;

enum TGoafMode : int { gmDraw = 0, gmFull = 1, gmCells = 2 };
enum TGoafBranchKind : int { gkAcross = 1, gkAlong = 2 };

// The lattice's numbering, from the first branch and node numbers.
struct TGoafNumbering {
    int32_t B = 0;
    int32_t N0 = 0;
    int N = 0; // rows of cells
    int32_t FaceBranch(int j) const { return B + 9 + j; }
    int32_t AlongBranch(int F, int j) const { return B + 17 * F + 2 * j - 1; }
    int32_t AcrossBranch(int F, int j) const { return B + 17 * F + 2 * j; }
    int32_t RowEndBranch(int F) const { return B + 17 * F + 17; }
    int32_t Node(int F, int j) const { return N0 + 10 * F + j; }
    int32_t HighestBranch() const { return B + 17 * (N + 1); }
};

// First numbers of a new lattice: the next hundred above the largest node
// and branch numbers of the document (100 for an empty one).
int32_t GoafFirstNodeNumber(const TGCollFigure& doc);
int32_t GoafFirstBranchNumber(const TGCollFigure& doc);
// Rows of cells: goaf length / dY to the nearest integer, halves to even.
int GoafRowCount(double goafLength, double cellSize);
// The number limit: the lattice fits when 2*9*(n+1) + B + 10 <= 6001.
bool GoafNumbersFit(int n, int32_t firstBranch);

// Caving length b (m) of the caving class at advance rate v (m per day).
double GoafCavingLength(int caving, double advanceRate);
// Porosity m of the caved rock x metres across from the middle line and y
// metres behind the face, for face length L.
double GoafPorosity(double x, double y, double faceLength, double cavingLength);
// The error-function inverse of the goaf's desorption table.
double InverseErfLookup(double z);

// Resistance, laminar resistance and section of a lattice branch of the kind
// in the cell; sets the cell's porosity.
void GoafBranchResistance(int kind, int cell, double& resistance, double& laminar, double& section);
// The cell's porosity at its centre and its methane release (never below 0);
// adds the release to methane.
void GoafCellMethane(int cell, double& methane);
// The cell's lump diameter and coal loss from the row of branch b + 1.
void ReadGoafCellData(int32_t b, int cell, const TAStringGrid& data);

// Mine coordinates for the nodes of a lattice just drawn (numbers from
// firstNode on, without coordinates): a plane through the coordinates of the
// scheme's other nodes over their drawing positions, each weighted by its
// nearness to the lattice, read at every new node's place. They go onto the
// nodes and into the node grid's X, Y and Z (a row is added for a node
// without one), so that the spatial view shows the lattice where it was
// drawn. Nothing changes when no other node has coordinates.
void PlaceGoafNodes(TGCollFigure& doc, int32_t firstNode, TAStringGrid& nodeGrid);

// Builds the goaf grid of GoafParameters (read from the goaf grid just
// before). Mode 0 needs the document, the layer and the rectangle (x1, y1)
// to (x2, y2) in world units: the face lies along x = x1, the goaf runs
// towards x2. Modes 1 and 2 refuse when a row of the branch grid carrying a
// lattice number does not join the lattice's points (its own nodes, or a
// mine node a point fell on when drawn), and mode 1 when no row carries one:
// the first numbers then belong to no lattice drawn by mode 0. Returns false
// after a refused check, with nothing written.
bool BuildGoafGrid(int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer,
                   TGCollFigure* doc, TAStringGrid& data, TAStringGrid& goaf, double& methane);
