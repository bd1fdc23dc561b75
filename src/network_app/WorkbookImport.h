#pragma once
// Imports from Excel workbooks: a mine network exported by the outside
// program Frimsel (sheets "Узлы" and "Ветви") into the node, branch and fan
// grids and the import arrays from which the scheme document builds its
// figures, and measured air flows (sheet "Лист1") onto the branch figures.
//
// The scheme import writes only into the grids and arrays it is given, so
// the caller reads into fresh copies and hands them over when the import
// succeeded; a failed import leaves the open scheme and its tables as they
// were.

#include "CadData.h"
#include "ANumberField.h"
#include "NetworkTables.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class TAStringGrid;
class TGCollFigure;

// Failure codes of ImportSchemeWorkbook.
constexpr int kImportOtherError = -1;
constexpr int kImportWrongFile = -2;
constexpr int kImportNoNodeSheet = -3;
// The user stopped the import.
constexpr int kImportStopped = -5;

// How far an import has come (rows read of all); false stops it.
using TImportProgressProc = std::function<bool(int done, int total)>;

// What the scheme document's build consumes (ImportedBranches,
// ImportedNodes, ImportedPolyRecs), filled by one import.
struct TImportArrays {
    QVector<TBranchRuxel> Branches; // one per imported branch row, then one spare record
    QVector<TImportedNode>
        Nodes; // Key = node number, X, Y, Z = rounded height, Extra = surface flag
    QVector<TPolyRec> Polylines;
};

// Columns of the node grid beyond the visible ones: the screen position of
// a node of a workbook with screen coordinates, used while importing.
constexpr int kNodeScreenXCol = 8;
constexpr int kNodeScreenYCol = 9;

// Reads the workbook into the grids and arrays. wholeScheme: the grids are
// filled from their first data row; otherwise rows are appended, and nodes
// and branches whose numbers `scheme` has (a branch also by its negative)
// are skipped (the branches named through `message`), and the fans go after the fans already in tablVen.
// coordKind becomes 2 for a node sheet with screen coordinates ("X граф."),
// else 1. The columns missing from either sheet are told through `message`
// in one text, each with its sheet, once the import stands; a column no row
// can be read without (a node's number, coordinates and both surface
// columns, a branch's number and nodes), a missing sheet and a sheet
// without headings end the import, all of them named in one failure.
// A cell left empty is not given and stays empty (length, section, an
// airway's resistance, inclination, height: the run names what it cannot
// do without, as for typed data; no additional depression: no fan; no total
// resistance: no regulator, though a fan needs it as its curve), a blank
// node row is no node and a blank branch row between branches an empty
// grid row (those after the last branch leave none). A number
// that is given is a value of its range; every node and branch number, node
// coordinate and given value that is no number or out of range is named by
// sheet, row, column and heading, all in one failure (the first ten, then
// how many more). Nodes at one rounded place are moved apart along X in row
// order (near-linear in the rows). `progress` hears how far the rows have
// come, and may stop the import (kImportStopped).
// Returns the last used row of "Ветви" (0 or more), or a failure code; the
// reason of a failure goes to `detail` when given.
int ImportSchemeWorkbook(const QString& fileName, bool wholeScheme, TAStringGrid& tablData,
                         TAStringGrid& tablDavl, TAStringGrid& tablVen, int32_t& coordKind,
                         TImportArrays& arrays, const TGCollFigure* scheme,
                         const TMessageProc& message, QString* detail = nullptr,
                         const TImportProgressProc& progress = {});

// The driver's message for a failure code of ImportSchemeWorkbook; a
// workbook the reader refused is named with the reader's reason, the
// import's `detail`, and any other failure is followed by the detail (the
// cells and columns that stopped it).
QString SchemeImportFailureMessage(int code, const QString& fileName,
                                   const QString& detail = QString());

// Reads "Лист1": A1 must be exactly "Факт"; from row 2 on, column A a branch
// number and column B its measured flow in the unit shown
// (CalcSettings.UnitsFactor), kept as a typed flow is (MeasuredFlowOf: the
// file keeps whole numbers, and the flows it rounds are told in one message,
// by cell). Each listed branch of `scheme` takes the flow, its label drawn
// wherever the measured flows are shown;
// rows with a number of 0 or below or an empty flow are skipped, and
// branches not listed keep theirs. A row whose number is no whole number, or
// whose flow is no number or outside MeasuredFlowRange (0, -1 and 1e300
// among them), is named in one message after the others are taken, and its
// branch keeps its flow. Messages go through `message`; a
// workbook the reader refused is named with its reason.
// Returns how many branches took a flow, -1 when the workbook was refused.
int ImportActualFlowsWorkbook(const QString& fileName, TGCollFigure& scheme,
                              const TMessageProc& message);

// Copies every cell, the row and column counts and the fixed rows and
// columns of one grid into another.
void CopyGridContents(const TAStringGrid& from, TAStringGrid& to);
