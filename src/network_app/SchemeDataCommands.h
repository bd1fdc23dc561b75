#pragma once
// Commands that keep the data grids and the drawing in step: the data
// numbered from the drawing, branches with negative numbers removed with
// their rows, dead ends removed pass by pass, and the branches with a set
// regulator resistance marked. Headless: questions go to a callback.

#include <QString>

#include <cstdint>
#include <functional>

class TAStringGrid;
class TGCollFigure;
class TNetworkTables;

// A Yes/No (or OK/Cancel) question; true to go on.
using TAskProc = std::function<bool(const QString& question)>;

enum class TGenerateResult { Done, EmptyDocument, Declined };

// Renumbers the branch figures 1, 2, 3 ... and the nodes 1, 2, 3 ... in
// their orders (branch ends follow their nodes), empties the tables and the
// surface-node text, and writes one TablData row per figure: a branch's
// number, nodes and name; a row left empty for any other figure.
TGenerateResult GenerateDataFromScheme(TGCollFigure& doc, TNetworkTables& tables,
                                       QString& surfaceNodeText, const TAskProc& ask);

// The first branch figure with a negative number leaves the drawing with its
// TablData row and, for a fan, its TablVen row; false when there is none.
bool DeleteFirstNegativeBranch(TGCollFigure& doc, TNetworkTables& tables);
// The branch's TablData row deleted and its TablVen row, whatever its type;
// a branch taken out of the calculation (a negative number) takes the fan row
// it keeps under its own number. False when the number had neither row. The
// mouse editor's deletes and DeleteBranchFromTables share it.
bool DeleteBranchRows(TAStringGrid& data, TAStringGrid& fans, int32_t number);
// The number of the fan row that a branch of the number owns: its own, or for
// a negative number without a fan row of its own, that of the branch put back
// into the calculation, unless a branch row holds that number.
int32_t FanRowNumberOfBranch(const TAStringGrid& data, const TAStringGrid& fans, int32_t number);
// Removes one branch figure with its rows (TablData, and TablVen for a fan).
void DeleteBranchFromTables(TGCollFigure& doc, TNetworkTables& tables, int figureIndex);
// Every branch with a negative number removed; the number removed.
int DeleteNegativeBranches(TGCollFigure& doc, TNetworkTables& tables);

// One pass of the dead-end removal: every positively numbered node that is
// not a surface node and has exactly one positively numbered branch loses
// it (number negated, TablData row deleted). The number of nodes handled.
int RemoveDeadEndsPass(TGCollFigure& doc, TNetworkTables& tables);
// Passes until one removes nothing; the number of passes that removed.
int RemoveDeadEnds(TGCollFigure& doc, TNetworkTables& tables);

// Marks the branches whose TablData row holds a set regulator resistance
// (column 8) and shows the marks in green; the number marked.
int MarkSetResistanceBranches(TGCollFigure& doc, const TNetworkTables& tables);
