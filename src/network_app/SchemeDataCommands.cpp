#include "SchemeDataCommands.h"

#include "AGridUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>

namespace {

// Renumbers the nodes in collection order with numbers from next(); the
// branch ends follow every renumbering that succeeded. The old and the new
// numbers never overlap, so one map applied afterwards is the same as
// following each renumbering at once.
template <class Next> void renumberNodes(TGCollFigure& doc, bool onlyNonNegative, Next next) {
    TGCollNode& nodes = doc.GetNodes();
    TNodeNumberIndex numbers(nodes);
    QHash<int32_t, int32_t> moved;
    for (int i = 0; i < nodes.Count(); ++i) {
        const int32_t old = nodes.Items[i].Number;
        if (onlyNonNegative && old < 0)
            continue;
        const int32_t fresh = next();
        if (nodes.RenumberNode(old, fresh, &numbers) == 1)
            moved.insert(old, fresh);
    }
    for (int f = 0; f < doc.Count(); ++f) {
        TGBranch* b = doc.BranchAt(f);
        if (!b)
            continue;
        if (auto it = moved.constFind(b->StartNode); it != moved.constEnd())
            b->StartNode = *it;
        if (auto it = moved.constFind(b->EndNode); it != moved.constEnd())
            b->EndNode = *it;
    }
}

// The stored routes of one table, as they stood, back into it with every
// branch they name under the number its figure took (`moves`: old number to
// new). A route naming a branch the drawing does not have cannot follow:
// it goes, and the log names its position and the branches.
void routesFollowBranches(TAStringGrid& routes, const QList<QStringList>& before,
                          std::initializer_list<int> branchCols, int routeCol,
                          const QHash<int32_t, int32_t>& moves) {
    int kept = 0;
    for (const QStringList& stood : before) {
        QStringList cells = stood;
        QStringList lost;
        const auto follow = [&](const QString& text) -> QString {
            bool ok = false;
            const int32_t n = text.trimmed().toInt(&ok);
            if (!ok)
                return text;
            if (const auto it = moves.constFind(n); it != moves.constEnd())
                return QString::number(*it);
            if (!lost.contains(text.trimmed()))
                lost << text.trimmed();
            return text;
        };
        for (int c : branchCols) {
            const QString cell = cells.value(c).trimmed();
            const int blank = cell.indexOf(QLatin1Char(' '));
            if (!cell.isEmpty())
                cells[c] = follow(blank < 0 ? cell : cell.left(blank)) +
                           (blank < 0 ? QString() : cell.mid(blank));
        }
        if (routeCol < cells.size() && !cells[routeCol].trimmed().isEmpty()) {
            QStringList pieces = cells[routeCol].split(QLatin1Char(','));
            bool list = true;
            for (const QString& piece : std::as_const(pieces)) {
                bool ok = false;
                piece.trimmed().toInt(&ok);
                list = list && ok;
            }
            if (list) {
                for (QString& piece : pieces)
                    piece = follow(piece);
                cells[routeCol] = pieces.join(QLatin1Char(','));
            }
        }
        if (!lost.isEmpty()) {
            LogMessage(QStringLiteral("Маршрут позиции ПЛА № %1 (%2) удален: он проходит через "
                                      "ветви %3, которых нет на схеме, и новых номеров они не "
                                      "получили")
                           .arg(stood.value(0).trimmed(), stood.value(routeCol),
                                lost.join(QStringLiteral(", "))),
                       kLogKindWarning, 0);
            continue;
        }
        if (kept >= routes.RowCount())
            routes.SetRowCount(kept + 1);
        routes.SetRows(kept++, cells);
    }
}

} // namespace

TGenerateResult GenerateDataFromScheme(TGCollFigure& doc, TNetworkTables& tables,
                                       QString& surfaceNodeText, const TAskProc& ask) {
    if (doc.Count() == 0)
        return TGenerateResult::EmptyDocument;
    if (ask && !ask(QStringLiteral("ВНИМАНИЕ!!!\r\nДанные из таблицы расчетов будут удалены и "
                                   "заменены новыми\r\nПродолжить?")))
        return TGenerateResult::Declined;

    int32_t maxNode = INT32_MIN, minBranch = 0, minNode = 0, maxBranch = -1;
    for (int f = 0; f < doc.Count(); ++f) {
        const TGBranch* b = doc.BranchAt(f);
        if (!b)
            continue;
        maxNode = std::max({maxNode, b->StartNode, b->EndNode});
        minBranch = std::min(minBranch, b->Number);
        minNode = std::min({minNode, b->StartNode, b->EndNode});
        maxBranch = std::max(maxBranch, b->Number);
    }

    // The marks each node has in the node table (X, Y, Z, Z0), by its place
    // in the node list, which the renumbering keeps: the tables are made
    // anew, but each node keeps its record under its new number.
    const TGCollNode& nodeList = doc.GetNodes();
    QVector<QStringList> marks(nodeList.Count());
    {
        const TAStringGrid& g = tables.TablDavl;
        const QHash<int, int> rows = FirstRowsOfNumbers(g, ncNumber);
        for (int i = 0; i < nodeList.Count(); ++i)
            if (const int row = rows.value(nodeList.Items[i].Number, -1);
                row >= g.FixedRows() && nodeList.Items[i].Number != 0)
                for (int c = ncX; c <= ncZ0; ++c)
                    marks[i] << g.Cells(c, row);
    }

    // The user has agreed to replace every number: the per-node question of
    // a renumbering would only repeat that answer hundreds of times.
    auto confirm = std::move(doc.OnConfirm);
    doc.OnConfirm = nullptr;
    struct Restore {
        TGCollFigure& d;
        decltype(confirm)& c;
        ~Restore() { d.OnConfirm = std::move(c); }
    } restore{doc, confirm};

    // The stored routes name branches by number: each follows its figure.
    QHash<int32_t, int32_t> branchMoves;
    {
        QSet<int32_t> twice;
        int32_t fresh = 0;
        for (int f = 0; f < doc.Count(); ++f)
            if (const TGBranch* b = doc.BranchAt(f)) {
                ++fresh;
                if (b->Number > 0 && branchMoves.contains(b->Number))
                    twice.insert(b->Number);
                else if (b->Number > 0)
                    branchMoves.insert(b->Number, fresh);
            }
        // A number two figures had names neither of them for sure.
        for (int32_t n : std::as_const(twice))
            branchMoves.remove(n);
    }
    const TNetworkTables::TStoredRoutes routes = tables.StoredRoutes();

    // Temporary numbers below every number in use first, so that the final
    // numbering never meets a number still taken.
    if (maxBranch > 0) {
        int32_t next = minBranch;
        for (int f = 0; f < doc.Count(); ++f)
            if (TGBranch* b = doc.BranchAt(f); b && b->Number >= 0)
                b->Number = --next;
    }
    if (maxNode > 0) {
        int32_t next = minNode;
        renumberNodes(doc, true, [&next] { return --next; });
    }
    int32_t branchNumber = 0;
    for (int f = 0; f < doc.Count(); ++f)
        if (TGBranch* b = doc.BranchAt(f))
            b->Number = ++branchNumber;
    int32_t nodeNumber = 0;
    renumberNodes(doc, false, [&nodeNumber] { return ++nodeNumber; });

    tables.ClearTables();
    routesFollowBranches(tables.TempTableM, routes.Miners, {kRouteMStartCol, kRouteMTargetCol},
                         kRouteMColCount - 1, branchMoves);
    routesFollowBranches(tables.TempTableS, routes.Rescuers, {kRouteSStartCol, kRouteSTargetCol},
                         kRouteSColCount - 1, branchMoves);
    surfaceNodeText.clear();
    TAStringGrid& data = tables.TablData;
    data.SetRowCount(data.FixedRows() + doc.Count());
    for (int f = 0; f < doc.Count(); ++f) {
        const int row = data.FixedRows() + f;
        data.SetRows(row, QStringList());
        if (const TGBranch* b = doc.BranchAt(f)) {
            data.SetCells(dcNumber, row, QString::number(b->Number));
            data.SetCells(dcStartNode, row, QString::number(b->StartNode));
            data.SetCells(dcEndNode, row, QString::number(b->EndNode));
            data.SetCells(dcName, row, b->Name);
        }
    }
    TAStringGrid& nodeGrid = tables.TablDavl;
    nodeGrid.SetRowCount(nodeGrid.FixedRows() + std::max(1, nodeList.Count()));
    for (int i = 0; i < nodeList.Count(); ++i) {
        const int row = nodeGrid.FixedRows() + i;
        nodeGrid.SetRows(row, QStringList());
        nodeGrid.SetCells(ncNumber, row, QString::number(nodeList.Items[i].Number));
        for (int k = 0; k < marks[i].size(); ++k)
            nodeGrid.SetCells(ncX + k, row, marks[i][k]);
    }
    doc.ResolveBranchNodeIndexes();
    return TGenerateResult::Done;
}

bool DeleteBranchRows(TAStringGrid& data, TAStringGrid& fans, int32_t number) {
    // An empty number cell reads as 0: no branch has that row.
    if (number == 0)
        return false;
    const int row = FindGridRowByInt(data, dcNumber, number);
    if (row >= 0)
        DeleteGridRow(data, row);
    // The fan row belongs to the branch whatever its type says now: a
    // stopped fan ("ВО") or a fan marked for a fire ("ПЖ") keeps its row, and
    // one left behind would be taken by the next branch of that number.
    const int fanRow = FindGridRowByInt(fans, vcNumber, FanRowNumberOfBranch(data, fans, number));
    if (fanRow >= 0)
        DeleteGridRow(fans, fanRow);
    return row >= 0 || fanRow >= 0;
}

int32_t FanRowNumberOfBranch(const TAStringGrid& data, const TAStringGrid& fans, int32_t number) {
    // A branch taken out of the calculation keeps its fan row under its own
    // number, so that "Ввести в расчет" gives it the same fan back; unless a
    // branch of that number holds the row.
    if (number >= 0 || FindGridRowByInt(fans, vcNumber, number) >= 0 ||
        FindGridRowByInt(data, dcNumber, -number) >= 0)
        return number;
    return -number;
}

void DeleteBranchFromTables(TGCollFigure& doc, TNetworkTables& tables, int figureIndex) {
    const TGBranch* b = doc.BranchAt(figureIndex);
    if (!b)
        return;
    DeleteBranchRows(tables.TablData, tables.TablVen, b->Number);
    doc.Select(figureIndex);
    doc.DeleteSelected();
}

bool DeleteFirstNegativeBranch(TGCollFigure& doc, TNetworkTables& tables) {
    for (int f = 0; f < doc.Count(); ++f) {
        const TGBranch* b = doc.BranchAt(f);
        if (b && b->Number < 0) {
            DeleteBranchFromTables(doc, tables, f);
            return true;
        }
    }
    return false;
}

namespace {

// The rows that DeleteBranchRows takes for each number in turn, as the grids
// stood before the first: the branch row and, for a fan, the fan row.
class TBranchRowsTaken {
public:
    explicit TBranchRowsTaken(TNetworkTables& tables)
        : m_tables(tables), m_data(tables.TablData, dcNumber), m_fans(tables.TablVen, vcNumber) {
        const TAStringGrid& data = tables.TablData;
        for (int r = data.FixedRows(); r < data.RowCount(); ++r)
            if (const int32_t n = CellInt(data, dcNumber, r); n > 0)
                m_positiveRows.insert(n);
    }

    void Take(int32_t number) {
        if (const int row = m_data.Take(number); row >= 0)
            m_dataRows << row;
        // Its fan row goes with it whatever the branch's type, and that of a
        // branch taken out of the calculation under its own number
        // (DeleteBranchRows); only negative numbers go here, and the rows of
        // positive numbers stay.
        int fanRow = m_fans.Take(number);
        if (fanRow < 0 && number < 0 && !m_positiveRows.contains(-number))
            fanRow = m_fans.Take(-number);
        if (fanRow >= 0)
            m_fanRows << fanRow;
    }
    // The rows taken so far leave their grids; `above` rows, gone before,
    // stood above them as the grids were built.
    void Delete() {
        DeleteGridRowsTogether(m_tables.TablData, shifted(m_dataRows, m_dataGone));
        DeleteGridRowsTogether(m_tables.TablVen, shifted(m_fanRows, m_fansGone));
        m_dataGone += m_dataRows;
        m_fansGone += m_fanRows;
        m_dataRows.clear();
        m_fanRows.clear();
    }

private:
    // Where a row as built stands now.
    static int standing(int row, const QVector<int>& gone) {
        return row - int(std::count_if(gone.begin(), gone.end(), [row](int g) { return g < row; }));
    }
    static QVector<int> shifted(QVector<int> rows, const QVector<int>& gone) {
        for (int& r : rows)
            r = standing(r, gone);
        return rows;
    }

    TNetworkTables& m_tables;
    TNumberRows m_data, m_fans;
    QSet<int32_t> m_positiveRows;        // the numbers of branch rows that stay
    QVector<int> m_dataRows, m_fanRows;  // taken, not yet deleted
    QVector<int> m_dataGone, m_fansGone; // deleted before (one branch's at most)
};

} // namespace

int DeleteNegativeBranches(TGCollFigure& doc, TNetworkTables& tables) {
    // What DeleteFirstNegativeBranch made of each branch in turn, in one
    // pass: the same figures, nodes and rows go and the same is told, but
    // the figure list, the nodes and the grids are rebuilt once, not once
    // per branch, and the window refreshes its grids once at the end.
    constexpr int kMostRemoved = 1000000;
    QVector<int> figures;
    for (int f = 0; f < doc.Count() && figures.size() < kMostRemoved; ++f)
        if (const TGBranch* b = doc.BranchAt(f); b && b->Number < 0)
            figures << f;
    if (figures.isEmpty())
        return 0;

    // The rows: the first branch's go before the selection is told (the
    // window selects a row it was asked for then), the others after it.
    TBranchRowsTaken rows(tables);
    rows.Take(doc.BranchAt(figures.first())->Number);
    rows.Delete();
    doc.Select(figures.first());
    for (int k = 1; k < figures.size(); ++k)
        rows.Take(doc.BranchAt(figures[k])->Number);
    rows.Delete();

    // Each end releases the first node of its number still in the list: a
    // node used once leaves it, another counts one use fewer.
    QVector<TGCustomNode>& nodes = doc.GetNodes().Items;
    QHash<int32_t, QVector<int>> nodesOf;
    for (int i = 0; i < nodes.size(); ++i)
        nodesOf[nodes[i].Number].append(i);
    QHash<int32_t, int> released; // nodes of the number gone
    QVector<bool> nodeGone(nodes.size(), false);
    QVector<int32_t> removedNodes;
    auto release = [&](int32_t number) {
        const auto it = nodesOf.constFind(number);
        int& first = released[number];
        if (it == nodesOf.constEnd() || first >= it->size())
            return;
        const int i = (*it)[first];
        if (nodes[i].UseCount < 2) {
            nodeGone[i] = true;
            ++first;
            removedNodes << number;
        } else {
            --nodes[i].UseCount;
        }
    };
    QVector<bool> figureGone(doc.Count(), false);
    for (int f : std::as_const(figures)) {
        const TGBranch* b = doc.BranchAt(f);
        release(b->StartNode);
        release(b->EndNode);
        figureGone[f] = true;
    }
    int kept = 0;
    for (int i = 0; i < nodes.size(); ++i)
        if (!nodeGone[i])
            nodes[kept++] = std::move(nodes[i]);
    nodes.resize(kept);
    kept = 0;
    for (int f = 0; f < doc.Count(); ++f)
        if (!figureGone[f])
            doc.Figures[size_t(kept++)] = std::move(doc.Figures[size_t(f)]);
    doc.Figures.resize(size_t(kept));
    doc.Selected = 0;
    doc.ResolveBranchNodeIndexes();

    // Told as ReleaseNode tells it, the node list's own document; the node
    // rows the window removes then leave the node table together.
    if (const TGCollFigure* owner = doc.GetNodes().Doc; owner && owner->OnNodeRemoved) {
        TNetworkTables::TNodeRowsTogether together(tables);
        for (int32_t number : std::as_const(removedNodes))
            owner->OnNodeRemoved(number);
    }
    // The last figure as its deletion told it, once.
    if (doc.OnFigureDeleted)
        doc.OnFigureDeleted(figures.last() - int(figures.size() - 1));
    return int(figures.size());
}

namespace {

// The passes of "Удаление тупиков" over one document: each takes out the
// branch at every node that one branch of the calculation reaches, in the
// order of the node list, as the node stood when the pass began. A node
// becomes such a dead end only when a branch at it leaves, so a pass after
// the first looks only at the nodes the pass before touched, rather than at
// every node: a chain of dead ends that goes one branch a pass stays linear.
class TDeadEndPasses {
public:
    TDeadEndPasses(TGCollFigure& doc, TNetworkTables& tables)
        : m_doc(doc), m_removal(doc, tables.TablData), m_nodes(doc.GetNodes().Items) {
        for (int f = 0; f < doc.Count(); ++f) {
            const TGBranch* b = doc.BranchAt(f);
            if (!b || b->Number <= 0)
                continue;
            ++m_starting[b->StartNode];
            ++m_ending[b->EndNode];
        }
        for (int i = 0; i < m_nodes.size(); ++i)
            m_indexesOf[m_nodes[i].Number].append(i);
        m_touched.reserve(m_nodes.size());
        for (int i = 0; i < m_nodes.size(); ++i)
            m_touched.append(i);
    }

    // The dead ends handled.
    int Pass() {
        std::sort(m_touched.begin(), m_touched.end());
        m_touched.erase(std::unique(m_touched.begin(), m_touched.end()), m_touched.end());
        QVector<int> deadEnds;
        for (int i : std::as_const(m_touched)) {
            const TGCustomNode& n = m_nodes[i];
            if (n.Number > 0 && n.NodeKind != 1 &&
                m_starting.value(n.Number) + m_ending.value(n.Number) == 1)
                deadEnds << i;
        }
        m_touched.clear();
        for (int i : std::as_const(deadEnds))
            for (int f : m_removal.RemoveBranchesAtNode(m_nodes[i].Number)) {
                const TGBranch* b = m_doc.BranchAt(f);
                // Its ends as numbered now: the number it had was positive.
                --m_starting[b->StartNode];
                --m_ending[b->EndNode];
                for (int32_t end : {b->StartNode, b->EndNode})
                    m_touched += m_indexesOf.value(end);
            }
        return int(deadEnds.size());
    }

private:
    TGCollFigure& m_doc;
    TBranchRemoval m_removal;
    const QVector<TGCustomNode> m_nodes;
    QHash<int32_t, int> m_starting, m_ending;
    QHash<int32_t, QVector<int>> m_indexesOf;
    QVector<int> m_touched; // node indexes to look at in the next pass
};

} // namespace

int RemoveDeadEndsPass(TGCollFigure& doc, TNetworkTables& tables) {
    return TDeadEndPasses(doc, tables).Pass();
}

int RemoveDeadEnds(TGCollFigure& doc, TNetworkTables& tables) {
    TDeadEndPasses passes(doc, tables);
    int made = 0;
    while (passes.Pass() > 0)
        ++made;
    return made;
}

int MarkSetResistanceBranches(TGCollFigure& doc, const TNetworkTables& tables) {
    const TAStringGrid& data = tables.TablData;
    const QHash<int, int> rows = FirstRowsOfNumbers(data, dcNumber);
    int marked = 0;
    for (int f = 0; f < doc.Count(); ++f) {
        TGBranch* b = doc.BranchAt(f);
        if (!b)
            continue;
        const auto it = rows.constFind(b->Number);
        const bool set = b->Number > 0 && it != rows.constEnd() &&
                         !data.Cells(dcSetRegulator, *it).trimmed().isEmpty();
        b->NegativeFlowMark = set ? 1 : 0;
        marked += set ? 1 : 0;
    }
    doc.ShowMarks(0xC000);
    return marked;
}
