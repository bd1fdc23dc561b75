#pragma once
// What keeps the scheme and the network tables in step: the consistency
// check, the removal of dead ends, the consumer table, and the helpers that
// find and select grid rows and copy computed values onto the figures.
// Problems go to the log callback; the only question (a negative node number)
// goes to the question callback.

#include "NetworkTables.h"

#include <QHash>

class TGCollFigure;
class TAStringGrid;

// Compares the branch figures and nodes of the document with the grids,
// reports every difference, rebuilds the node array and the surface lists in
// scheme order and the surface-node text. With fix, dead ends are removed
// instead of reported. True when nothing failed.
bool CompareSchemeWithData(TGCollFigure& doc, TAStringGrid& branchGrid, TAStringGrid& nodeGrid,
                           bool fix, QString& surfaceNodeText, const TLogMessageProc& log);

// What the comparison holds a run back for, of the drawing and the branch
// table, folded into one number that does not depend on the order of
// figures, nodes or rows: the branch figures' numbers and nodes, the
// surface nodes, and the rows' numbers and nodes (names differing are only
// told). A check stands for the data while this is unchanged; a table
// replaced or edited in these columns, or a drawing changed, asks for the
// comparison again.
// With the node grid, its rows' numbers count too (a node renumbered in the
// table is compared again).
uint64_t SchemeDataFingerprint(const TGCollFigure& doc, const TAStringGrid& branchGrid,
                               const TAStringGrid* nodeGrid = nullptr);

// How a branch table of another file differs from the drawing: the numbers
// of its rows that no branch figure has, the numbers of the figures that no
// row has, and the branches whose rows join other nodes (turned round
// included), each list in order of first mention.
struct TDataLayoutDifferences {
    QList<int32_t> NotDrawn;
    QList<int32_t> NotInData;
    QList<int32_t> NodesDiffer;
    bool IsEmpty() const {
        return NotDrawn.isEmpty() && NotInData.isEmpty() && NodesDiffer.isEmpty();
    }
};
TDataLayoutDifferences CompareDataLayout(const TGCollFigure& doc, const TAStringGrid& branchGrid);
// "5, 7, 12" for the first ten numbers, then how many more.
QString BranchNumberList(const QList<int32_t>& numbers);
// One line per kind of difference, naming the branches, for the question
// before a data file replaces the tables and for the log.
QStringList DataLayoutDifferenceLines(const TDataLayoutDifferences& d);

// How a node table of another file (a data file imported) differs from the
// drawing: the drawn nodes it has no row for, those it has more than one
// row for, the numbers of its rows that no node of the drawing has (each in
// order of first mention), and its rows without a number (marks given) or
// numbered 0.
struct TNodeLayoutDifferences {
    QList<int32_t> NotInData;
    QList<int32_t> Repeated;
    QList<int32_t> NotDrawn;
    int Unnumbered = 0;
    bool IsEmpty() const {
        return NotInData.isEmpty() && Repeated.isEmpty() && NotDrawn.isEmpty() && Unnumbered == 0;
    }
};
TNodeLayoutDifferences CompareNodeLayout(const TGCollFigure& doc, const TAStringGrid& nodeGrid);
// One line per kind of difference, naming the nodes, for the question
// before a data file replaces the tables and for the log.
QStringList NodeLayoutDifferenceLines(const TNodeLayoutDifferences& d);
// The rows (all cells) of the drawn nodes, by number, before the tables are
// replaced; and, once they are, each drawn node the new table has no row
// for takes its marks back in a row of its own. The nodes kept, in drawing
// order, which the log names (NodeRecordKeptText).
QHash<int32_t, QStringList> DrawnNodeRecords(const TGCollFigure& doc, const TAStringGrid& nodeGrid);
QList<int32_t> KeepNodeRecords(const TGCollFigure& doc, const QHash<int32_t, QStringList>& before,
                               TAStringGrid& nodeGrid);
QString NodeRecordKeptText(int32_t number);

// Said after the refusal of a node with branches on one side only (a dead
// end): the way out for a dead-end working, by the command's menu path.
inline const QString kDeadEndWayOut = QStringLiteral(
    "; тупиковую выработку удаляет из схемы и данных команда \"Сервис → Удаление тупиков\"");

// A row of the node table whose number no node of the drawing has: the
// check names it; when a node of the drawing has no row beside it (a node
// renumbered in the table), the check fails naming that node too.
QString NodeNotDrawnText(int32_t number);

// A scheme file opened whose node table lacks the row of a drawn node: the
// node gets its empty row at the opening, and each is named in the log
// (NodeRowAddedText). Nothing is added while a row names no drawn node or
// has no number, since it may be the record a node lacks: the check names
// both. The numbers given a row, in drawing order.
QList<int32_t> AddMissingNodeRows(const TGCollFigure& doc, TAStringGrid& nodeGrid);
QString NodeRowAddedText(int32_t number);

// Why a branch from a node to itself is refused: one being drawn (branch 0),
// or a row whose start and end node are that node.
QString SameNodeBranchText(int32_t branch = 0, int32_t node = 0);

// Every branch figure at the node leaves the calculation (number negated);
// the first one with a grid row loses that row, and the walk ends there.
void RemoveBranchesAtNode(TGCollFigure& doc, TAStringGrid& branchGrid, int32_t nodeNumber);

// The rows of every number of a grid's column as the grid stood when this
// was made (a cell read as FindGridRowByInt reads it), handed out from the
// top: for a pass that removes, one at a time, the first row of a number
// still in the grid, without a search of the grid per removal.
class TNumberRows {
public:
    TNumberRows(const TAStringGrid& grid, int col);
    // The row, as built, of the number's first row not yet taken; -1 when
    // none is left.
    int Take(int32_t number);

private:
    QHash<int32_t, QVector<int>> m_rowsOf; // the rows as built, top first
    QHash<int32_t, int> m_taken;           // rows of the number taken
};

// RemoveBranchesAtNode for the many nodes of one pass (the dead ends of a
// scheme): the figures at each node and the first row of each branch number
// are looked up, not searched for among all figures and rows. While it is
// used, only its own removals may change the figures' numbers and the grid's
// rows.
class TBranchRemoval {
public:
    TBranchRemoval(TGCollFigure& doc, TAStringGrid& branchGrid);
    // The indexes of the figures it negated.
    QVector<int> RemoveBranchesAtNode(int32_t nodeNumber);

private:
    // The current row of the number's first row still in the grid, which
    // counts as gone from then on; -1 when the number has none.
    int takeRow(int32_t number);

    TGCollFigure& m_doc;
    TAStringGrid& m_grid;
    QHash<int32_t, QVector<int>> m_figuresAt; // figure indexes in list order
    TNumberRows m_rows;
    QVector<int> m_gone; // Fenwick tree of the rows removed
};

// Every data row with a number must name a branch of the document; without a
// log callback the first missing one returns false at once.
bool CheckTableBranchesOnScheme(const TGCollFigure& doc, const TAStringGrid& grid,
                                const TLogMessageProc& log);

// The first data row of every number in the column, as FindGridRowByInt finds
// it (a cell that is no number counts as 0); large networks would otherwise
// scan the grid once per figure or node.
QHash<int, int> FirstRowsOfNumbers(const TAStringGrid& grid, int col);

// Data rows whose column 0, trimmed, is empty are removed, unless they hold
// a mark (X, Y, Z, Z0): such a row is a record the user gave, which the
// check names (NodeRowWithoutNumberText) instead of dropping.
void DeleteEmptyNodeRows(TAStringGrid& nodeGrid);
bool NodeRowHoldsMarks(const TAStringGrid& nodeGrid, int row);
// The check's words for a row without a number (its place among the data
// rows, from 1) and for a node with more than one row.
QString NodeRowWithoutNumberText(int row);
QString NodeRowsRepeatedText(int32_t number, int rows);

// How a stored route fits the scheme: a route holds while its branches
// exist and join end to end as stored, not merely while their numbers exist.
// Missing: its branches that the drawing or the branch table no longer has
// (deleted or renumbered since); Apart: the pairs of branches following each
// other in it that meet at no node ("9 и 6": one was cut since, or its number
// went to another branch). One pass over the figures and one over the rows.
struct TRouteFit {
    QStringList Missing;
    QStringList Apart;
    bool Fits() const { return Missing.isEmpty() && Apart.isEmpty(); }
    // Why the route is no route any more; empty when it fits.
    QString Text() const;
};
TRouteFit RouteFitToScheme(const TGCollFigure* doc, const TAStringGrid& branchGrid,
                           const QVector<int32_t>& route);
// The pairs of branches that meet at no node, for a message.
QString RouteApartText(const QStringList& apart);

// The column of the branch table that holds the flows of its run: the
// emergency column when a fire or a device failure wrote its flows there
// and the normal column is empty, else the normal column.
int FlowColumnOfRun(const TAStringGrid& branches);
// The consumer grid from the branch rows with a required flow, with the
// flows of the run the branch table holds (NameConsumerFlowColumns); 0.
int BuildConsumersTable(TAStringGrid& consumers, const TAStringGrid& branches);
// The consumer grid's computed flow and provision captioned for the run
// whose flows the branch table holds: the normal regime's "расход", or an
// emergency's "ав.реж", as the branch table names its columns; in the
// flow unit that the required flow's caption names.
void NameConsumerFlowColumns(TAStringGrid& consumers, const TAStringGrid& branches);
// The consumer row's "Обеспеченность" from its required and computed flows.
void SetConsumerProvision(TAStringGrid& consumers, int row);

// Column 18 := depression; 15 (name), 5 (length), 6 (section) and 22
// (inclination) take the texts only when empty.
void StoreDepressionInGridRow(TAStringGrid& grid, int row, const QString& depression,
                              const QString& name, const QString& inclination,
                              const QString& length, const QString& section,
                              bool inclinationWorkedOut = false);
// The same on the current TablData row.
void StoreDepressionInRow(const QString& depression, const QString& name,
                          const QString& inclination, const QString& length,
                          const QString& section);

bool IsFanRow(int row);
int FindBranchRow(int32_t branchNumber);
int FindNodeRow(int32_t nodeNumber);
// Makes the row of the number (column 0) current, keeping the current column.
void SelectGridRowByNumber(TAStringGrid& grid, int32_t number);
void SelectBranchRow(int32_t branchNumber);
void SelectNodeGridRow(TAStringGrid& grid, int32_t nodeNumber);
// Selects the node's row of TablDavl; the window shows the node page through
// ShowNodePageCallback when set.
void ShowNodeRow(int32_t nodeNumber);
extern std::function<void()> ShowNodePageCallback;
void DeleteNodeGridRow(TAStringGrid& grid, int32_t nodeNumber);
// TablData, TablVen and TablDavl emptied to their header rows and one row.
void ClearNetworkGrids();
void SetBranchNameInTable(int32_t branchNumber, const QString& name);
// A name typed for a branch in a table is its name everywhere: every branch
// figure of the number (the drawing, its header and properties), its row
// and the stored routes that name it.
void SetBranchNameEverywhere(TGCollFigure* doc, int32_t branchNumber, const QString& name);

// Computed values of the grids onto the document's branch figures and nodes:
// mode 'N' flows from column 11, 'A' from column 12, other modes 0. A
// branch without a row, and a node without a pressure, are left with no
// computed value.
void CopyResultsToScene(TGCollFigure& doc, const TAStringGrid& branchGrid,
                        const TAStringGrid& nodeGrid, char mode);
