#include "SchemeDataCommands.h"

#include "AGridUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"

#include <QHash>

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

    // The user has agreed to replace every number: the per-node question of
    // a renumbering would only repeat that answer hundreds of times.
    auto confirm = std::move(doc.OnConfirm);
    doc.OnConfirm = nullptr;
    struct Restore {
        TGCollFigure& d;
        decltype(confirm)& c;
        ~Restore() { d.OnConfirm = std::move(c); }
    } restore{doc, confirm};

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
    doc.ResolveBranchNodeIndexes();
    return TGenerateResult::Done;
}

bool DeleteBranchRows(TAStringGrid& data, TAStringGrid& fans, int32_t number) {
    // An empty number cell reads as 0: no branch has that row.
    if (number == 0)
        return false;
    const int row = FindGridRowByInt(data, dcNumber, number);
    if (row < 0)
        return false;
    const bool fan = data.Cells(dcType, row).trimmed() == kTypeFan;
    DeleteGridRow(data, row);
    if (fan) {
        const int fanRow = FindGridRowByInt(fans, vcNumber, number);
        if (fanRow >= 0)
            DeleteGridRow(fans, fanRow);
    }
    return true;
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

int DeleteNegativeBranches(TGCollFigure& doc, TNetworkTables& tables) {
    int removed = 0;
    while (removed < 1000000 && DeleteFirstNegativeBranch(doc, tables))
        ++removed;
    return removed;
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
