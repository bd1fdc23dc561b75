/*
 * Holds the drawn scheme against the branch and node tables, reports where they disagree and
 * copies data between them. CompareSchemeWithData is the full check: it compares the branches,
 * refills the shared node and surface arrays, walks the nodes and ends with the table rows no
 * figure has. The walk may delete branch rows through TBranchRemoval, which keeps its own account
 * of the rows that moved up. The layout comparisons change nothing; they return lists of numbers
 * that the Lines functions turn into text. CopyResultsToScene goes the other way and puts flows,
 * pressures and coordinates from the tables on the figures.
 */
#include "SchemeConsistency.h"

#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkArrays.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

// Called by SelectNodeGridRow before it looks for the node's row; while unset, the row is selected
// without it.
std::function<void()> ShowNodePageCallback;

namespace {

// An empty proc drops the message, so the checks give the same result with or without a listener.
void log(const TLogMessageProc& proc, const QString& text, int flags, int number) {
    if (proc)
        proc(text, flags, number);
}

// Each branch figure reports once for every other figure with its number.
void reportDuplicateBranchNumbers(const TGBranch& b, const QHash<int, int>& figuresPerNumber,
                                  const TLogMessageProc& lg) {
    // TBranchRemoval takes a branch out by negating its number, so figures below 1 are not told as
    // duplicates.
    if (b.Number < 1)
        return;
    // One message for each other figure with the number: three figures numbered 7 give two
    // messages each, six in all.
    for (int k = figuresPerNumber.value(b.Number) - 1; k > 0; --k)
        log(lg, QStringLiteral("Ветвь с таким номером повторяется"), kLogBranchWarning, b.Number);
}

} // namespace

QString NodeNotDrawnText(int32_t number) {
    return QStringLiteral("Узла %1 нет на схеме").arg(number);
}

// With branch 0 the text names neither the branch nor the node; with another number it names both.
QString SameNodeBranchText(int32_t branch, int32_t node) {
    if (branch == 0)
        return QStringLiteral(
            "Ветвь не может начинаться и заканчиваться в одном узле: укажите другой конечный узел");
    return QStringLiteral("Ветвь %1 начинается и заканчивается в одном узле (%2): укажите другой "
                          "начальный или конечный узел")
        .arg(branch)
        .arg(node);
}

// Maps a number to its topmost data row. A cell that holds no whole number reads as 0, so key 0
// may stand for a blank cell.
QHash<int, int> FirstRowsOfNumbers(const TAStringGrid& grid, int col) {
    QHash<int, int> rows;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        const int k = CellInt(grid, col, r);
        // QHash::insert would replace the row already held, so the test keeps the first one. Rows
        // 2, 3 and 4 numbered 5, 7 and 5 give 5 at row 2 and 7 at row 3.
        if (!rows.contains(k))
            rows.insert(k, r);
    }
    return rows;
}

namespace {

// Compares one figure with the first row of its number and stops at the first mismatch. Missing
// rows and wrong nodes give false, which fails the whole comparison; a differing name is only
// told.
bool compareBranchWithData(const TGBranch& b, const TAStringGrid& grid, const QHash<int, int>& rows,
                           const TLogMessageProc& lg) {
    // A figure without a positive number, such as one taken out by TBranchRemoval, needs no row
    // and passes.
    if (b.Number < 1)
        return true;
    const QString n = QString::number(b.Number);
    const int row = rows.value(b.Number, -1);
    if (row < 0) {
        log(lg, QStringLiteral("Ветви ") + n + QStringLiteral(" нет в расчетных данных"),
            kLogBranchWarning, b.Number);
        return false;
    }
    const int start = CellInt(grid, dcStartNode, row);
    const int end = CellInt(grid, dcEndNode, row);
    // Asked before the comparison with the figure: a row from 5 to 5 is refused even when the
    // figure also runs from 5 to 5. Two zero ends go on to the comparison below.
    if (start == end && start != 0) {
        log(lg, SameNodeBranchText(b.Number, start), kLogBranchWarning, b.Number);
        return false;
    }
    if (start != b.StartNode || end != b.EndNode) {
        // A figure from 8 to 3 with a row from 3 to 8 is only turned round; with a row from 3 to 9
        // it joins other nodes and gets the general message.
        if (start == b.EndNode && end == b.StartNode)
            log(lg, QStringLiteral("Ветвь ") + n + QStringLiteral(" не верно ориентирована"),
                kLogBranchWarning, b.Number);
        else
            log(lg,
                QStringLiteral("Ветвь ") + n +
                    QStringLiteral(" не соответствует расчетным данным (номера узлов на схеме и "
                                   "данных не совпадают)"),
                kLogBranchWarning, b.Number);
        return false;
    }
    if (b.Name.trimmed() != grid.Cells(dcName, row).trimmed())
        log(lg,
            QStringLiteral("Наименование ветви ") + grid.Cells(dcNumber, row) +
                QStringLiteral(" на схеме не совпадает с наименованием в данных"),
            kLogBranchInfo, b.Number);
    return true;
}

// A row for the node: the cleared grid's empty data row, or a new last row.
int appendNodeRow(TAStringGrid& grid, int32_t number, QHash<int, int>& rows) {
    int row;
    // With 2 fixed rows and 3 rows in all, row 2 is the only data row. It is taken when its number
    // is blank; otherwise the grid grows to 4 rows and the node gets row 3.
    if (grid.RowCount() == grid.FixedRows() + 1 &&
        grid.Cells(ncNumber, grid.FixedRows()).trimmed().isEmpty()) {
        row = grid.FixedRows();
    } else {
        row = grid.RowCount();
        grid.SetRowCount(row + 1);
    }
    // A row taken over may still hold cells besides the number, and they would pass to the new
    // node.
    ClearGridRow(grid, row);
    grid.SetCells(ncNumber, row, QString::number(number));
    // The first data row may have been in the map under 0, as a blank cell, so the map is built
    // anew. A row added at the end changes no other entry, and an earlier row of the same number
    // stays the first.
    if (row == grid.FixedRows())
        rows = FirstRowsOfNumbers(grid, ncNumber);
    else if (!rows.contains(number))
        rows.insert(number, row);
    return row;
}

// Nodes whose records a renumbering on the node page took to a number the
// drawing lacks: told for each node, its record not made up anew.
QString NodeNotInDataText(int32_t number) {
    return QStringLiteral("Узла %1 нет в расчетных данных (номер узла изменен в таблице узлов?)")
        .arg(number);
}

// Checks one node, fills its NodeArray entry and finds or makes its table row; index is the node's
// place in the run's arrays, counted from 1. False fails the whole comparison. nodeRows follows
// the rows appended here, while rowsPerNumber keeps the counts taken before the walk.
bool checkNodeRecord(TBranchRemoval* fix, TAStringGrid& nodeGrid, QHash<int, int>& nodeRows,
                     const QHash<int, int>& rowsPerNumber, bool recordsMoved, int index,
                     int32_t number, bool surface, int incoming, int outgoing,
                     const TLogMessageProc& lg) {
    // The answer changes only the local number and so the NodeArray entry, not the node of the
    // drawing. On a refusal the number stays negative and the surface and dead-end checks below
    // are left out.
    if (number < 0 &&
        AskQuestion(QStringLiteral("Узел имеет отрицательный номер. \"%1\" Принять к расчету как "
                                   "положительный?")
                        .arg(number)))
        number = -number;
    NodeArray[index].Number = number;

    // Two records of one node: the run would read one of them as its marks
    // and ignore the other without a word.
    if (const int rows = rowsPerNumber.value(number); number > 0 && rows > 1) {
        log(lg, NodeRowsRepeatedText(number, rows), kLogNodeError, number);
        return false;
    }
    // The row is sought under the number, then under the number with its sign turned. Only when
    // both fail is the node refused or given an empty row.
    int row = nodeRows.value(number, -1);
    if (row >= 0) {
        // Only these three columns are emptied; the marks X, Y, Z and Z0 stay in the row.
        for (int c : {ncPressure, ncIncoming, ncOutgoing})
            nodeGrid.SetCells(c, row, QString());
    } else if (number != 0 && (row = nodeRows.value(-number, -1)) >= 0) {
        // Node 12 has been matched with a row numbered -12. The user is told, but the row is used
        // and the node goes on to the checks below.
        ShowMessageText(QStringLiteral("Узел имеет отрицательный номер в таблице данных NodeNum=") +
                        FloatToStrFixed(number, 2));
        log(lg, QStringLiteral("Узел имеет отрицательный номер в таблице данных"), kLogNodeWarning,
            number);
    } else if (recordsMoved && number > 0) {
        // The record may be the one under a number the drawing lacks: a run
        // would compute the node without its marks.
        log(lg, NodeNotInDataText(number), kLogNodeError, number);
        return false;
    } else {
        // No stray record could be this node's, so an empty row hides nothing. A node numbered 0
        // or less comes here too when it has no row.
        row = appendNodeRow(nodeGrid, number, nodeRows);
    }

    // A node without a positive number keeps its NodeArray entry but is neither a surface node nor
    // a dead end.
    if (number < 1)
        return true;
    // A surface node returns before the dead-end tests: a single branch is in order where the mine
    // meets the open air.
    if (surface) {
        // Indexed by the node's place in NodeArray, not by the order of surface nodes that
        // SurfaceIndexes follows.
        SurfaceRow[index] = row;
        // 1 when no branch comes in, 2 when at least one does; 0, set before the walk, marks a
        // node that is not on the surface. A surface node with 0 incoming and 2 outgoing branches
        // gets 1.
        NodeArray[index].SurfaceKind = incoming == 0 ? 1 : 2;
        return true;
    }
    // A dead end is a node with one branch: 1 in and 0 out here, 1 out and 0 in below. Two in and
    // none out passes.
    if (incoming == 1 && outgoing == 0) {
        // With a removal at hand the branch is taken out and the node passes; without one the dead
        // end is told and fails the comparison.
        if (fix) {
            fix->RemoveBranchesAtNode(number);
            return true;
        }
        log(lg,
            QStringLiteral("В узле только входящие ветви, если это узел поверхности, укажите это в "
                           "свойствах узла") +
                kDeadEndWayOut,
            kLogNodeWarning, number);
        return false;
    }
    if (outgoing == 1 && incoming == 0) {
        if (fix) {
            fix->RemoveBranchesAtNode(number);
            return true;
        }
        log(lg,
            QStringLiteral(
                "В узле только исходящие ветви, если это узел поверхности, укажите это в "
                "свойствах узла") +
                kDeadEndWayOut,
            kLogNodeWarning, number);
        return false;
    }
    return true;
}

} // namespace

namespace {

// A 64-bit mix of one item's fields; the fingerprint adds the mixes of
// its items, so that their order does not count.
uint64_t mixed(uint64_t h) {
    // Each step can be undone on 64 bits (a shifted xor, a product with an odd constant that
    // wraps), so two different inputs never give the same output. 0 stays 0.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb93fe53b4b53ULL;
    h ^= h >> 33;
    return h;
}

// The kind goes in first, so a drawn branch and a table row with the same three numbers give
// different terms.
uint64_t itemHash(uint64_t kind, int64_t a, int64_t b, int64_t c) {
    uint64_t h = mixed(kind + 0x9e3779b97f4a7c15ULL);
    // Each value is folded into the mix of those before it, so their places count: ends 3 and 8
    // hash differently from 8 and 3, and a reversed branch shows.
    for (int64_t v : {a, b, c})
        h = mixed(h ^ uint64_t(v));
    return h;
}

} // namespace

// A changed sum means that the compared numbers, branch ends or surface marks changed; names and
// results do not enter it. The terms are added rather than xored, so two equal rows count twice
// instead of cancelling. Without nodeGrid the node rows are left out, so two fingerprints compare
// only when both were taken with it or both without.
uint64_t SchemeDataFingerprint(const TGCollFigure& doc, const TAStringGrid& branchGrid,
                               const TAStringGrid* nodeGrid) {
    uint64_t sum = 0;
    // A branch whose number is negated drops out of the sum, so a removal changes the fingerprint.
    for (int f = 0; f < doc.Count(); ++f)
        if (const TGBranch* b = doc.BranchAt(f); b && b->Number > 0)
            sum += itemHash(1, b->Number, b->StartNode, b->EndNode);
    // Only surface nodes enter, so marking or unmarking a node as one changes the sum.
    for (const TGCustomNode& n : doc.Nodes.Items)
        if (n.NodeKind == 1)
            sum += itemHash(2, n.Number, 0, 0);
    // Rows without a number are skipped, so adding an empty row leaves the fingerprint as it was.
    for (int r = branchGrid.FixedRows(); r < branchGrid.RowCount(); ++r)
        if (!branchGrid.Cells(dcNumber, r).trimmed().isEmpty())
            sum += itemHash(3, CellInt(branchGrid, dcNumber, r),
                            CellInt(branchGrid, dcStartNode, r), CellInt(branchGrid, dcEndNode, r));
    // The node rows' numbers: a record renumbered on the node page.
    if (nodeGrid)
        for (int r = nodeGrid->FixedRows(); r < nodeGrid->RowCount(); ++r)
            if (!nodeGrid->Cells(ncNumber, r).trimmed().isEmpty())
                sum += itemHash(4, CellInt(*nodeGrid, ncNumber, r), 0, 0);
    return sum;
}

// Puts each positive branch number into at most one of three lists and changes neither side.
// NotInData and NodesDiffer follow the order of the figures, NotDrawn that of the rows.
TDataLayoutDifferences CompareDataLayout(const TGCollFigure& doc, const TAStringGrid& branchGrid) {
    TDataLayoutDifferences d;
    const QHash<int, int> rows = FirstRowsOfNumbers(branchGrid, dcNumber);
    QSet<int32_t> drawn, named;
    for (int f = 0; f < doc.Count(); ++f) {
        const TGBranch* b = doc.BranchAt(f);
        if (!b || b->Number <= 0)
            continue;
        drawn.insert(b->Number);
        // Only the first figure of a number is compared, with the first row of that number; later
        // ones would list it again.
        if (named.contains(b->Number))
            continue;
        named.insert(b->Number);
        const int row = rows.value(b->Number, -1);
        // A branch that is only turned round counts as differing here: a figure from 3 to 8 and a
        // row from 8 to 3 put it in NodesDiffer.
        if (row < 0)
            d.NotInData << b->Number;
        else if (CellInt(branchGrid, dcStartNode, row) != b->StartNode ||
                 CellInt(branchGrid, dcEndNode, row) != b->EndNode)
            d.NodesDiffer << b->Number;
    }
    QSet<int32_t> told;
    // Numbers of 0 or less are passed over, and told keeps a number repeated in the table from
    // being listed twice.
    for (int r = branchGrid.FixedRows(); r < branchGrid.RowCount(); ++r) {
        const int32_t n = CellInt(branchGrid, dcNumber, r);
        if (n > 0 && !drawn.contains(n) && !told.contains(n)) {
            told.insert(n);
            d.NotDrawn << n;
        }
    }
    return d;
}

// Names the first ten numbers and counts the rest: 13 numbers give ten of them and " и еще 3". The
// node lists are written with it too.
QString BranchNumberList(const QList<int32_t>& numbers) {
    QStringList shown;
    for (int i = 0; i < numbers.size() && i < 10; ++i)
        shown << QString::number(numbers[i]);
    QString text = shown.join(QStringLiteral(", "));
    if (numbers.size() > 10)
        text += QStringLiteral(" и еще %1").arg(numbers.size() - 10);
    return text;
}

// One line for each list that holds something; no lines means that drawing and data agree.
QStringList DataLayoutDifferenceLines(const TDataLayoutDifferences& d) {
    QStringList lines;
    if (!d.NotDrawn.isEmpty())
        lines << QStringLiteral("Ветвей %1 файла данных нет на схеме")
                     .arg(BranchNumberList(d.NotDrawn));
    if (!d.NotInData.isEmpty())
        lines << QStringLiteral("Ветвей %1 схемы нет в файле данных")
                     .arg(BranchNumberList(d.NotInData));
    if (!d.NodesDiffer.isEmpty())
        lines << QStringLiteral("Ветви %1 соединяют в файле данных не те узлы, что на схеме")
                     .arg(BranchNumberList(d.NodesDiffer));
    return lines;
}

// Goes through all the checks after a failure, so that one call tells everything; only the node
// limit ends the node walk early. surfaceNodeText receives the positive numbers of the surface
// nodes, as in "5;12;". Besides the messages it leaves the refilled NodeArray, the surface arrays
// and both counts for the run.
bool CompareSchemeWithData(TGCollFigure& doc, TAStringGrid& branchGrid, TAStringGrid& nodeGrid,
                           bool fix, QString& surfaceNodeText, const TLogMessageProc& lg) {
    bool ok = true;
    const QHash<int, int> branchRows = FirstRowsOfNumbers(branchGrid, dcNumber);
    QHash<int, int> figuresPerNumber;
    for (int f = 0; f < doc.Count(); ++f)
        if (const TGBranch* b = doc.BranchAt(f))
            ++figuresPerNumber[b->Number];
    for (int f = 0; f < doc.Count(); ++f) {
        const TGBranch* b = doc.BranchAt(f);
        if (!b)
            continue;
        reportDuplicateBranchNumbers(*b, figuresPerNumber, lg);
        if (!compareBranchWithData(*b, branchGrid, branchRows, lg))
            ok = false;
    }
    // Comes before the node list is copied below, so the copy's incoming and outgoing branches are
    // the ones counted in the walk.
    doc.RebuildNodeUse();

    // The shared arrays start from nothing, or a node deleted since the last check would leave its
    // number or surface mark behind.
    surfaceNodeText.clear();
    SurfaceIndexes.fill(0);
    for (TNodeDataRec& n : NodeArray) {
        n.Number = 0;
        n.SurfaceKind = 0;
    }
    // Deleting moves later rows up, so it has to come before nodeRows is built: that map holds row
    // positions the walk relies on.
    DeleteEmptyNodeRows(nodeGrid);
    // Rows without a number that hold marks stay, named: a record of no node.
    int unnumbered = 0;
    // The message counts rows from 1 at the first data row, so with 2 fixed rows grid row 4 is
    // told as row 3.
    for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r)
        if (nodeGrid.Cells(ncNumber, r).trimmed().isEmpty() && NodeRowHoldsMarks(nodeGrid, r)) {
            ++unnumbered;
            log(lg, NodeRowWithoutNumberText(r - nodeGrid.FixedRows() + 1), kLogNodeWarning, 0);
        }

    for (const TGCustomNode& n : doc.Nodes.Items)
        if (n.Number > 0 && n.NodeKind == 1)
            surfaceNodeText += QString::number(n.Number) + QLatin1Char(';');

    SurfaceCount = 0;
    NodeCount = 0;
    // The node list may change under RemoveBranchesAtNode; walk a copy.
    const QVector<TGCustomNode> nodes = doc.Nodes.Items;
    QHash<int, int> nodeRows = FirstRowsOfNumbers(nodeGrid, ncNumber);
    // Rows of numbers no node of the drawing has, negated or not: a record
    // renumbered in the table, or left behind, belongs to no node.
    QSet<int32_t> drawnNodes;
    // Both signs go in, because checkNodeRecord accepts a row numbered -12 for node 12.
    for (const TGCustomNode& n : nodes)
        drawnNodes << n.Number << -n.Number;
    // Blank cells are left out here, while nodeRows has them under 0. A count for 0 therefore
    // means that some cell holds a text that reads as 0.
    QHash<int, int> rowsPerNumber;
    for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r)
        if (!nodeGrid.Cells(ncNumber, r).trimmed().isEmpty())
            ++rowsPerNumber[CellInt(nodeGrid, ncNumber, r)];
    QList<int32_t> notDrawn;
    // A row numbered 0 (no whole number reads so too) is no node's either.
    for (auto it = nodeRows.cbegin(); it != nodeRows.cend(); ++it)
        if (it.key() >= 0 && !drawnNodes.contains(it.key()) &&
            (it.key() > 0 || rowsPerNumber.value(0) > 0))
            notDrawn << it.key();
    // A hash gives its keys in no set order; sorting by row tells the stray records in the order
    // of the table.
    std::sort(notDrawn.begin(), notDrawn.end(),
              [&](int32_t a, int32_t b) { return nodeRows.value(a) < nodeRows.value(b); });
    // Told, not refused: a record of no node is read for no node; the run
    // stops only where a node of the drawing lost its record to one.
    for (int32_t n : std::as_const(notDrawn))
        log(lg, NodeNotDrawnText(n), kLogNodeWarning, n);
    // A record of no node, or a second record of a drawn node, may be the
    // one a drawn node without a row lost: that node is named, not given an
    // empty record.
    bool recordsMoved = !notDrawn.isEmpty() || unnumbered > 0;
    for (const TGCustomNode& n : nodes)
        recordsMoved = recordsMoved || (n.Number > 0 && rowsPerNumber.value(n.Number) > 1);
    // One object serves the whole walk, since it tracks the rows it has deleted; branchGrid must
    // lose no rows in another way while it lives. Left empty, it makes checkNodeRecord only report
    // the dead ends.
    std::optional<TBranchRemoval> removal;
    if (fix)
        removal.emplace(doc, branchGrid);
    // The branch counts come from the copy made before the walk, so a node that becomes a dead end
    // through a removal here is not met as one in the same call.
    for (const TGCustomNode& n : nodes) {
        // Tested before the count goes up, so the index handed to checkNodeRecord never exceeds
        // kMaxNodes.
        if (NodeCount >= kMaxNodes) {
            log(lg, QStringLiteral("Количество узлов больше ") + QString::number(kMaxNodes),
                kLogErrorFlag, 0);
            ok = false;
            break;
        }
        const bool surface = n.NodeKind == 1;
        if (surface) {
            // Both arrays count from 1, and NodeCount goes up only below, hence the + 1. If the
            // first surface node is the third of the list, SurfaceIndexes[1] becomes 3.
            if (SurfaceCount < kMaxSurfaceIndexes)
                SurfaceIndexes[++SurfaceCount] = NodeCount + 1;
        }
        ++NodeCount;
        if (!checkNodeRecord(removal ? &*removal : nullptr, nodeGrid, nodeRows, rowsPerNumber,
                             recordsMoved, NodeCount, n.Number, surface, int(n.Incoming.size()),
                             int(n.Outgoing.size()), lg))
            ok = false;
    }
    // Run after the walk, so it sees the rows and figure numbers as the removals left them.
    if (!CheckTableBranchesOnScheme(doc, branchGrid, lg))
        ok = false;
    return ok;
}

// Indexes all figures and rows for a single node; for several nodes one TBranchRemoval is kept, as
// CompareSchemeWithData does.
void RemoveBranchesAtNode(TGCollFigure& doc, TAStringGrid& branchGrid, int32_t nodeNumber) {
    TBranchRemoval(doc, branchGrid).RemoveBranchesAtNode(nodeNumber);
}

// Lists the rows of each number from the top down. They are positions at the time of building and
// do not follow later changes of the grid.
TNumberRows::TNumberRows(const TAStringGrid& grid, int col) {
    // The numbers as FindGridRowByInt reads them.
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        m_rowsOf[CellInt(grid, col, r)].append(r);
}

// Hands out the rows of a number one by one. With 7 in rows 4 and 9 the calls give 4, then 9, then
// -1; an unknown number gives -1 at once.
int TNumberRows::Take(int32_t number) {
    const auto rows = m_rowsOf.constFind(number);
    if (rows == m_rowsOf.constEnd())
        return -1;
    // The first access makes the counter with 0, and the reference lets the line below move it on.
    int& taken = m_taken[number];
    return taken < rows->size() ? (*rows)[taken++] : -1;
}

// Takes a picture of the figures and rows as they stand: figures are kept by index and rows by
// position, so no figure may be added or deleted while the object is in use. m_gone starts with no
// row gone and has a cell for each row, counted from 1.
TBranchRemoval::TBranchRemoval(TGCollFigure& doc, TAStringGrid& branchGrid)
    : m_doc(doc), m_grid(branchGrid), m_rows(branchGrid, dcNumber),
      m_gone(branchGrid.RowCount() + 1, 0) {
    for (int f = 0; f < doc.Count(); ++f)
        if (const TGBranch* b = doc.BranchAt(f)) {
            // A figure is entered under both its ends, but once when they are the same node, so no
            // node's list holds it twice.
            m_figuresAt[b->StartNode].append(f);
            if (b->EndNode != b->StartNode)
                m_figuresAt[b->EndNode].append(f);
        }
}

// Gives the present position of the next row of the number and books that row as gone, so the
// caller has to delete it. -1 books nothing.
int TBranchRemoval::takeRow(int32_t number) {
    // Only this pass removes rows, each the first of its number: the rows of
    // a number go from the top, and a row has moved up by the rows gone above.
    const int built = m_rows.Take(number);
    if (built < 0)
        return -1;
    // m_gone is a binary indexed tree in which row r has place r + 1. Dropping the lowest set bit
    // each time sums the places 1 to built: for row 6 the cells 6 and 4, which cover rows 0 to 5.
    int above = 0;
    for (int k = built; k > 0; k -= k & -k)
        above += m_gone[k];
    // Books the row at place built + 1 in each cell that covers it: for row 6 the cells 7, 8, 16
    // and so on up to the size.
    for (int k = built + 1; k < m_gone.size(); k += k & -k)
        ++m_gone[k];
    // With rows 3 and 5 already gone, the row built as 6 has two gone above it and now stands at
    // 4.
    return built - above;
}

// Negates the numbers of the node's branches until one is found whose table row can be deleted,
// and returns the indexes of the figures it negated. The figures themselves stay in the drawing.
QVector<int> TBranchRemoval::RemoveBranchesAtNode(int32_t nodeNumber) {
    QVector<int> negated;
    for (int f : m_figuresAt.value(nodeNumber)) {
        TGBranch* b = m_doc.BranchAt(f);
        // The list is from the time of building: a branch may since have been taken out from its
        // other end, or its ends may have changed.
        if (!b || b->Number <= 0 || (b->StartNode != nodeNumber && b->EndNode != nodeNumber))
            continue;
        const int32_t number = b->Number;
        b->Number = -number;
        negated << f;
        // The notice carries the negated number and goes out while the row is still in the table.
        m_doc.NotifyBranchChanged(b->Number);
        const int row = takeRow(number);
        if (row >= 0) {
            // Ends the call after one deleted row; figures without a row before it are negated on
            // the way. The dead ends that checkNodeRecord passes have a single branch.
            DeleteGridRow(m_grid, row);
            break;
        }
    }
    return negated;
}

// The opposite direction of compareBranchWithData: looks for table rows that no figure has. Rows
// without a number are passed over.
bool CheckTableBranchesOnScheme(const TGCollFigure& doc, const TAStringGrid& grid,
                                const TLogMessageProc& lg) {
    bool ok = true;
    QSet<int> onScheme;
    // Numbers are matched with their sign, so a figure negated to -5 does not answer for a row
    // numbered 5.
    for (int f = 0; f < doc.Count(); ++f)
        if (const TGBranch* b = doc.BranchAt(f))
            onScheme.insert(b->Number);
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        const QString cell = grid.Cells(dcNumber, r).trimmed();
        if (cell.isEmpty())
            continue;
        const int number = CellInt(grid, dcNumber, r);
        if (onScheme.contains(number))
            continue;
        // Without a listener the answer is settled by the first missing figure, and the other rows
        // need no look.
        if (!lg)
            return false;
        lg(QStringLiteral("Ветви ") + grid.Cells(dcNumber, r) + QStringLiteral(" нет на схеме"),
           kLogBranchError, number);
        ok = false;
    }
    return ok;
}

QString NodeRowAddedText(int32_t number) {
    return QStringLiteral("Узел %1: в файле нет его строки в таблице узлов; добавлена пустая "
                          "строка (отметки X, Y, Z, Z0 не заданы)")
        .arg(number);
}

// Adds rows for all nodes that lack one or for none: the stray records are looked for before the
// first row is added, and one of them ends the call with an empty list. Otherwise returns the
// numbers that got a row.
QList<int32_t> AddMissingNodeRows(const TGCollFigure& doc, TAStringGrid& nodeGrid) {
    QSet<int32_t> drawn;
    for (const TGCustomNode& n : doc.Nodes.Items)
        drawn << n.Number;
    // A record under a number no node has may be the one a node lacks: the
    // check names both instead.
    for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r) {
        if (nodeGrid.Cells(ncNumber, r).trimmed().isEmpty()) {
            if (NodeRowHoldsMarks(nodeGrid, r))
                return {};
            continue;
        }
        const int32_t n = CellInt(nodeGrid, ncNumber, r);
        if (!drawn.contains(n) && !drawn.contains(-n))
            return {};
    }
    QHash<int, int> rows = FirstRowsOfNumbers(nodeGrid, ncNumber);
    QList<int32_t> added;
    // appendNodeRow enters the new number in rows, so a second node with the same number gets no
    // second row.
    for (const TGCustomNode& n : doc.Nodes.Items)
        if (n.Number > 0 && !rows.contains(n.Number)) {
            appendNodeRow(nodeGrid, n.Number, rows);
            added << n.Number;
        }
    return added;
}

// Compares node numbers with the node rows and changes neither. Rows are counted first, since a
// node is missing with 0 rows, in order with 1 and repeated with more.
TNodeLayoutDifferences CompareNodeLayout(const TGCollFigure& doc, const TAStringGrid& nodeGrid) {
    TNodeLayoutDifferences d;
    QHash<int32_t, int> rowsPer;
    // The hash keeps no order, so the numbers are also listed as they first appear in the table.
    QList<int32_t> order;
    for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r) {
        if (nodeGrid.Cells(ncNumber, r).trimmed().isEmpty()) {
            // The bool adds 1 or 0: a blank row counts only when it holds marks.
            d.Unnumbered += NodeRowHoldsMarks(nodeGrid, r);
            continue;
        }
        const int32_t n = CellInt(nodeGrid, ncNumber, r);
        if (n == 0) {
            ++d.Unnumbered;
            continue;
        }
        if (!rowsPer.contains(n))
            order << n;
        ++rowsPer[n];
    }
    QSet<int32_t> drawn;
    for (const TGCustomNode& n : doc.Nodes.Items) {
        drawn << n.Number;
        if (n.Number <= 0)
            continue;
        const int rows = rowsPer.value(n.Number);
        if (rows == 0)
            d.NotInData << n.Number;
        else if (rows > 1)
            d.Repeated << n.Number;
    }
    // A row numbered -12 is taken as belonging to node 12 and is not listed as undrawn.
    for (int32_t n : std::as_const(order))
        if (!drawn.contains(n) && !drawn.contains(-n))
            d.NotDrawn << n;
    return d;
}

// One line for each kind of difference; no lines means that the node table fits the drawing.
QStringList NodeLayoutDifferenceLines(const TNodeLayoutDifferences& d) {
    QStringList lines;
    if (!d.NotInData.isEmpty())
        lines << QStringLiteral("Узлов %1 схемы нет в таблице узлов файла данных")
                     .arg(BranchNumberList(d.NotInData));
    if (!d.Repeated.isEmpty())
        lines << QStringLiteral("Узлы %1 записаны в таблице узлов файла данных больше одного раза")
                     .arg(BranchNumberList(d.Repeated));
    if (!d.NotDrawn.isEmpty())
        lines << QStringLiteral("Узлов %1 файла данных нет на схеме")
                     .arg(BranchNumberList(d.NotDrawn));
    if (d.Unnumbered > 0)
        lines << QStringLiteral(
                     "Строк таблицы узлов файла данных без номера узла или с номером 0: %1")
                     .arg(d.Unnumbered);
    return lines;
}

// Copies the whole row of each drawn node that has one, by node number. The result is what
// KeepNodeRecords takes as before, so it has to be taken while the old table is still in place.
QHash<int32_t, QStringList> DrawnNodeRecords(const TGCollFigure& doc,
                                             const TAStringGrid& nodeGrid) {
    const QHash<int, int> rows = FirstRowsOfNumbers(nodeGrid, ncNumber);
    QHash<int32_t, QStringList> records;
    for (const TGCustomNode& n : doc.Nodes.Items)
        if (const int row = rows.value(n.Number, -1); n.Number > 0 && row >= 0)
            records.insert(n.Number, nodeGrid.Rows(row));
    return records;
}

// Gives nodes that the new table lacks their earlier marks back and returns their numbers. Only
// nodes of the present drawing are considered.
QList<int32_t> KeepNodeRecords(const TGCollFigure& doc, const QHash<int32_t, QStringList>& before,
                               TAStringGrid& nodeGrid) {
    QHash<int, int> rows = FirstRowsOfNumbers(nodeGrid, ncNumber);
    QList<int32_t> kept;
    for (const TGCustomNode& n : doc.Nodes.Items) {
        const auto record = before.constFind(n.Number);
        // A row the new table already has wins over the earlier record, and a node without either
        // is left as it is.
        if (n.Number <= 0 || rows.contains(n.Number) || record == before.constEnd())
            continue;
        // Enters the number in rows as well, so another node with the same number is skipped.
        const int row = appendNodeRow(nodeGrid, n.Number, rows);
        // The marks; what a run wrote there was of the data replaced.
        for (int c = ncX; c <= ncZ0 && c < record->size(); ++c)
            nodeGrid.SetCells(c, row, record->at(c));
        kept << n.Number;
    }
    return kept;
}

QString NodeRecordKeptText(int32_t number) {
    return QStringLiteral("Узел %1: его строки нет в таблице узлов файла данных; оставлена прежняя "
                          "запись узла (X, Y, Z, Z0)")
        .arg(number);
}

// Counts on the columns from ncX to ncZ0 standing side by side. A written 0 is a mark too; only
// blank cells count as none.
bool NodeRowHoldsMarks(const TAStringGrid& nodeGrid, int row) {
    for (int c = ncX; c <= ncZ0; ++c)
        if (!nodeGrid.Cells(c, row).trimmed().isEmpty())
            return true;
    return false;
}

void DeleteEmptyNodeRows(TAStringGrid& nodeGrid) {
    // Goes from the bottom up, so a deletion moves only rows that have already been looked at.
    for (int r = nodeGrid.RowCount() - 1; r >= nodeGrid.FixedRows(); --r)
        if (nodeGrid.Cells(ncNumber, r).trimmed().isEmpty() && !NodeRowHoldsMarks(nodeGrid, r))
            DeleteGridRow(nodeGrid, r);
}

QString NodeRowWithoutNumberText(int row) {
    return QStringLiteral("Строка %1 таблицы узлов без номера узла хранит отметки, которые не "
                          "относятся ни к одному узлу схемы")
        .arg(row);
}

// Tells whether a route still fits the scheme: which of its branches are gone, and which
// neighbours no longer meet. Without a document no branch counts as drawn, so the whole route is
// listed as missing.
TRouteFit RouteFitToScheme(const TGCollFigure* doc, const TAStringGrid& branchGrid,
                           const QVector<int32_t>& route) {
    const QSet<int32_t> wanted(route.begin(), route.end());
    QSet<int32_t> drawn;
    if (doc)
        for (int f = 0; f < doc->Count(); ++f)
            if (const TGBranch* b = doc->BranchAt(f); b && wanted.contains(b->Number))
                drawn.insert(b->Number);
    // The ends a route is searched over: the first row of each number.
    QHash<int32_t, std::pair<int32_t, int32_t>> ends;
    for (int r = branchGrid.FixedRows(); r < branchGrid.RowCount(); ++r)
        if (const int32_t n = CellInt(branchGrid, dcNumber, r);
            wanted.contains(n) && !ends.contains(n))
            ends.insert(n,
                        {CellInt(branchGrid, dcStartNode, r), CellInt(branchGrid, dcEndNode, r)});
    TRouteFit fit;
    // A branch is missing when either the drawing or the table lacks it, and is named once however
    // often the route passes it.
    for (int32_t n : route)
        if ((!drawn.contains(n) || !ends.contains(n)) && !fit.Missing.contains(QString::number(n)))
            fit.Missing << QString::number(n);
    for (int i = 1; i < route.size(); ++i) {
        const auto a = ends.constFind(route[i - 1]), b = ends.constFind(route[i]);
        // A pair with a branch not in the table has no ends to compare; that branch is already
        // named as missing.
        if (a == ends.constEnd() || b == ends.constEnd())
            continue;
        // Neighbours have to share a node, whatever their directions: 3 to 8 and 5 to 8 meet at 8,
        // while 3 to 8 and 5 to 9 are apart.
        if (a->first != b->first && a->first != b->second && a->second != b->first &&
            a->second != b->second)
            fit.Apart << QStringLiteral("%1 и %2").arg(route[i - 1]).arg(route[i]);
    }
    return fit;
}

// One entry reads "ветви 4 и 5", several are led in by "пары ветвей"; an empty list gives an empty
// text.
QString RouteApartText(const QStringList& apart) {
    if (apart.isEmpty())
        return QString();
    return (apart.size() == 1 ? QStringLiteral("ветви ") : QStringLiteral("пары ветвей ")) +
           apart.join(QStringLiteral(", ")) +
           QStringLiteral(" не примыкают друг к другу (ветвь разбита или ее номер получила "
                          "другая ветвь после построения маршрута)");
}

// Empty when the route fits; with both kinds of trouble the two parts are joined by a semicolon.
QString TRouteFit::Text() const {
    QStringList why;
    if (!Missing.isEmpty())
        why << QStringLiteral("ветвей ") + Missing.join(QStringLiteral(", ")) +
                   QStringLiteral(" нет в схеме (они удалены или перенумерованы после "
                                  "построения маршрута)");
    if (!Apart.isEmpty())
        why << QStringLiteral("в маршруте ") + RouteApartText(Apart);
    return why.join(QStringLiteral("; "));
}

QString NodeRowsRepeatedText(int32_t number, int rows) {
    return QStringLiteral("Узел %1 записан в таблице узлов %2 раза: неясно, какая строка хранит "
                          "его отметки; оставьте ему одну строку")
        .arg(number)
        .arg(rows);
}

// One normal flow anywhere decides for the normal column at once. The emergency column is given
// only when the whole table has no normal flow and some emergency one; a table without flows gives
// the normal column.
int FlowColumnOfRun(const TAStringGrid& branches) {
    bool emergency = false;
    for (int r = branches.FixedRows(); r < branches.RowCount(); ++r) {
        if (!branches.Cells(dcFlowNormal, r).trimmed().isEmpty())
            return dcFlowNormal;
        emergency = emergency || !branches.Cells(dcFlowEmergency, r).trimmed().isEmpty();
    }
    return emergency ? dcFlowEmergency : dcFlowNormal;
}

void NameConsumerFlowColumns(TAStringGrid& consumers, const TAStringGrid& branches) {
    // The captions stand in the second header row and reach as far as ccProvision; a smaller grid
    // is left alone.
    if (consumers.FixedRows() < 2 || consumers.ColCount() <= ccProvision)
        return;
    static const QString kFlow = QStringLiteral("расход");
    static const QString kEmergency = QStringLiteral("ав.реж");
    const QString required = consumers.Cells(ccRequired, 1);
    // The unit a run wrote after the word ("расход, м3/с"); none before.
    const QString unit = required.startsWith(kFlow) ? required.mid(kFlow.size()) : QString();
    // The unit is put after either word: with ", м3/с" taken from the required column, the
    // computed one reads "расход, м3/с" or "ав.реж, м3/с".
    const bool emergency = FlowColumnOfRun(branches) == dcFlowEmergency;
    consumers.SetCells(ccComputed, 1, (emergency ? kEmergency : kFlow) + unit);
    consumers.SetCells(ccProvision, 1,
                       emergency ? kEmergency + QStringLiteral(", %")
                                 : QStringLiteral("    %     "));
}

// Fills the consumers from the branches that have a required flow, in table order, and works out
// the supplies in a second pass. The result is 0 in all cases.
int BuildConsumersTable(TAStringGrid& consumers, const TAStringGrid& branches) {
    ClearGrid(consumers);
    // The flows of the run the table holds: an emergency's stand in their
    // own column, and the normal one is empty under them. The captions say
    // which.
    const int flowCol = FlowColumnOfRun(branches);
    NameConsumerFlowColumns(consumers, branches);
    int count = 0;
    for (int r = branches.FixedRows(); r < branches.RowCount(); ++r) {
        if (branches.Cells(dcRequiredFlow, r).trimmed().isEmpty())
            continue;
        // Consumers stand without gaps whatever their branch rows: with 2 fixed rows the first
        // gets row 2 and the third row 4. The grid grows when they run past its end.
        const int row = consumers.FixedRows() + count++;
        if (row >= consumers.RowCount())
            consumers.SetRowCount(row + 1);
        consumers.SetCells(ccNumber, row, branches.Cells(dcNumber, r));
        consumers.SetCells(ccType, row, branches.Cells(dcType, r));
        consumers.SetCells(ccRequired, row, branches.Cells(dcRequiredFlow, r));
        consumers.SetCells(ccComputed, row, branches.Cells(flowCol, r));
        // The consumer's flow is the branch's air, as the run computed it.
        if (double air = 0; FlowAirOf(branches, flowCol, r, CalcSettings.UnitsFactor, air))
            NoteFlowAir(consumers, ccComputed, row, air);
        consumers.SetCells(ccProvision, row, QString());
        consumers.SetCells(ccName, row, branches.Cells(dcName, r));
    }
    // Comes after the rows are filled, because SetConsumerProvision reads the required flow and
    // the computed air from them.
    for (int r = consumers.FixedRows(); r < consumers.FixedRows() + count; ++r)
        SetConsumerProvision(consumers, r);
    return 0;
}

void SetConsumerProvision(TAStringGrid& consumers, int row) {
    // The supply is the air computed over the air required, both as the
    // run and the user gave them, not as rounded in the unit shown: it is
    // the same in either unit, and a fixed flow held exactly reads 100,0.
    const int units = CalcSettings.UnitsFactor == 60 ? 60 : 1;
    // Brings the required flow from the unit shown to that of the computed air. With a factor of
    // 60 a cell of 120 becomes 2, and a computed air of 1.8 gives a supply of 90 percent. A factor
    // other than 60 divides by 1.
    const double required = CellFloat(consumers, ccRequired, row) / units;
    // No computed flow (no run yet, or a consumer added since): no supply
    // either, rather than a 0 that reads as computed.
    double computed = 0;
    const bool known = FlowAirOf(consumers, ccComputed, row, units, computed);
    // A required flow of 0 leaves the cell empty, which also keeps the division from a zero
    // divisor.
    consumers.SetCells(ccProvision, row,
                       required != 0 && known ? FloatToStrWidth(computed / required * 100, 5, 1)
                                              : QString());
}

// Writes the draught in any case, but name, length and section only where the row has none, so
// data already entered stays. The inclination has its own rule below. A header row or a row
// outside the grid is ignored.
void StoreDepressionInGridRow(TAStringGrid& grid, int row, const QString& depression,
                              const QString& name, const QString& inclination,
                              const QString& length, const QString& section,
                              bool inclinationWorkedOut) {
    if (row < grid.FixedRows() || row >= grid.RowCount())
        return;
    grid.SetCells(dcNaturalDraught, row, depression);
    // The cell is not trimmed, so one that holds only spaces counts as filled and is kept.
    auto fill = [&](int col, const QString& text) {
        if (grid.Cells(col, row).isEmpty())
            grid.SetCells(col, row, text);
    };
    fill(dcName, name);
    fill(dcLength, length);
    fill(dcSection, section);
    // An angle the program wrote is no typed one: the dialog's takes its
    // place, worked out when it came from the heights unchanged, typed when
    // the user gave or changed it.
    const bool heldWorkedOut = WorkedOutCell(grid, dcInclination, row);
    // An angle typed into the table stays; only an empty cell or a worked-out angle gives way.
    if (grid.Cells(dcInclination, row).isEmpty() || heldWorkedOut) {
        double value = 0, held = 0;
        if (inclinationWorkedOut && TryTextToFloat(inclination.trimmed(), value)) {
            // The run's angle, still the one the heights give, stays as written.
            if (!heldWorkedOut || !grid.CellNumber(dcInclination, row, held) || held != value)
                SetWorkedOutCell(grid, dcInclination, row, inclination, value);
        } else {
            // Also reached when an angle given as worked out does not read as a number. The number
            // kept beside the cell is dropped, since it would belong to the earlier text.
            grid.SetCells(dcInclination, row, inclination);
            grid.ForgetCellNumber(dcInclination, row);
        }
    }
}

// Works on the current row of the branch table, so the right row has to be selected before the
// call.
void StoreDepressionInRow(const QString& depression, const QString& name,
                          const QString& inclination, const QString& length,
                          const QString& section) {
    TAStringGrid& g = NetworkTables().TablData;
    StoreDepressionInGridRow(g, g.Row(), depression, name, inclination, length, section);
}

bool IsFanRow(int row) {
    return BranchTypeCodeOfRow(NetworkTables().TablData, row) == kTypeFan;
}

int FindBranchRow(int32_t branchNumber) {
    return FindGridRowByInt(NetworkTables().TablData, dcNumber, branchNumber);
}

int FindNodeRow(int32_t nodeNumber) {
    return FindGridRowByInt(NetworkTables().TablDavl, ncNumber, nodeNumber);
}

// Moves only the row and keeps the current column; a number that is not found leaves the selection
// as it was.
void SelectGridRowByNumber(TAStringGrid& grid, int32_t number) {
    const int col = grid.Col();
    const int row = FindGridRowByInt(grid, dcNumber, number);
    if (row > 0)
        grid.SetCurrent(col, row);
}

void SelectBranchRow(int32_t branchNumber) {
    SelectGridRowByNumber(NetworkTables().TablData, branchNumber);
}

void SelectNodeGridRow(TAStringGrid& grid, int32_t nodeNumber) {
    // The page is shown first, and also when the node turns out to have no row.
    if (ShowNodePageCallback)
        ShowNodePageCallback();
    const int row = FindGridRowByInt(grid, ncNumber, nodeNumber);
    if (row > 0)
        grid.SetCurrent(0, row);
}

void ShowNodeRow(int32_t nodeNumber) {
    SelectNodeGridRow(NetworkTables().TablDavl, nodeNumber);
}

// Deletes at most one row a call, and none when the number is not found.
void DeleteNodeGridRow(TAStringGrid& grid, int32_t nodeNumber) {
    const int row = FindGridRowByInt(grid, ncNumber, nodeNumber);
    if (row > 0)
        DeleteGridRow(grid, row);
}

void ClearNetworkGrids() {
    TNetworkTables& t = NetworkTables();
    ClearGrid(t.TablData);
    ClearGrid(t.TablVen);
    ClearGrid(t.TablDavl);
}

void SetBranchNameInTable(int32_t branchNumber, const QString& name) {
    NetworkTables().SetBranchName(branchNumber, name);
}

// Renames all figures that carry the number, then the table; with a null doc only the table
// changes. Numbers of 0 or less are refused, because figures taken out or not numbered may share
// them.
void SetBranchNameEverywhere(TGCollFigure* doc, int32_t branchNumber, const QString& name) {
    if (branchNumber <= 0)
        return;
    if (doc)
        for (int i = 0; i < doc->Count(); ++i)
            if (TGBranch* b = doc->BranchAt(i); b && b->Number == branchNumber)
                b->Name = name;
    SetBranchNameInTable(branchNumber, name);
}

// Fills the boxes of the branch figures and the data of the nodes from the tables. Mode 'N' takes
// the normal flow, 'A' the emergency one, and another mode shows a flow of 0.
void CopyResultsToScene(TGCollFigure& doc, const TAStringGrid& branchGrid,
                        const TAStringGrid& nodeGrid, char mode) {
    try {
        bool hasData = false;
        for (int r = branchGrid.FixedRows(); r < branchGrid.RowCount() && !hasData; ++r) {
            const QString cell = branchGrid.Cells(dcNumber, r).trimmed();
            int v = 0;
            // One row with a whole number is enough, and the loop then ends.
            hasData = !cell.isEmpty() && cell != QStringLiteral("ветви") && TryTextToInt(cell, v);
        }
        // With no numbered row in the branch table the position marks keep the values they have.
        if (hasData)
            for (int f = 0; f < doc.Count(); ++f)
                if (TGBranch* b = doc.BranchAt(f))
                    b->PlaMark.Value = b->PlaPosition;

        const QHash<int, int> rows = FirstRowsOfNumbers(branchGrid, dcNumber);
        for (int f = 0; f < doc.Count(); ++f) {
            TGBranch* b = doc.BranchAt(f);
            if (!b)
                continue;
            const int row = rows.value(b->Number, -1);
            if (row < 0) {
                // A branch no row computes (renumbered in the data, left out
                // of the calculation) keeps no flow of an earlier run.
                b->DataBox.Texts[0].clear();
                // Flow, velocity and gas are cleared; section and length, Texts 1 and 3, stay on
                // the figure.
                b->ActualFlow = 0;
                b->DataBox.Texts[2].clear();
                b->DataBox.Texts[4].clear();
                continue;
            }
            if (mode == 'N' || mode == 'A') {
                const int col = mode == 'N' ? dcFlowNormal : dcFlowEmergency;
                // The box gets the cell's text as it stands, while ActualFlow takes the number
                // read from the same cell.
                b->DataBox.Texts[0] = branchGrid.Cells(col, row);
                b->ActualFlow = CellFloat(branchGrid, col, row);
            } else {
                b->DataBox.Texts[0] = QStringLiteral("0");
                b->ActualFlow = 0;
            }
            // A section a calculation stored at full precision is drawn as
            // the window shows it.
            b->DataBox.Texts[1] = ShownFullPrecisionText(branchGrid.Cells(dcSection, row));
            b->DataBox.Texts[2] = branchGrid.Cells(dcVelocity, row);
            b->DataBox.Texts[3] = branchGrid.Cells(dcLength, row);
            b->DataBox.Texts[4] = branchGrid.Cells(dcGasPercent, row);
        }

        // Built once for the loop below, which would otherwise search the node list for each table
        // row.
        const QHash<int32_t, int> nodeIndexes = doc.Nodes.FirstIndexesByNumber();
        for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r) {
            const QString cell = nodeGrid.Cells(ncNumber, r).trimmed();
            int number = 0;
            // Header words, texts that are no whole number and numbers of 0 or less belong to no
            // drawn node and are passed over.
            if (cell == QStringLiteral("№") || cell == QStringLiteral("узла") ||
                !TryTextToInt(cell, number) || number <= 0)
                continue;
            const int node = nodeIndexes.value(number, -1);
            if (node < 0)
                continue;
            // A pressure no run has computed is drawn as none, not as 0.
            const bool computed = !nodeGrid.Cells(ncPressure, r).trimmed().isEmpty();
            // The pressure is drawn with two decimals, 12.3456 as 12.35, while the coordinates go
            // over as numbers.
            doc.Nodes.SetNodeDataAt(
                node, computed ? FloatToStrFixed(CellFloat(nodeGrid, ncPressure, r), 2) : QString(),
                CellFloat(nodeGrid, ncX, r), CellFloat(nodeGrid, ncY, r),
                CellFloat(nodeGrid, ncZ, r));
        }
    } catch (...) {
        // The copy is cosmetic; a failure leaves the figures as they are.
    }
}
