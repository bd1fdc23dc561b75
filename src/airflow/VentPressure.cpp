/*
 * Derives a pressure for each node the walk reaches, from the branch flows and losses held in
 * shared arrays, and prints those pressures as fixed-width or tab-separated text.
 * CalcNodePressures walks the network outward from the surface nodes that air leaves and stores
 * its results in NodeArray. NodePressureTable and NodePressureTabText read them from there, so it
 * must run first, after the flows and the node-to-branch lists have been filled in. Both format
 * through PressureText, which keeps grid, table and tab text digit for digit the same.
 */
#include "VentPressure.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"
#include "VentInput.h"
#include "VentResults.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Scratch state of CalcNodePressures, indexed from 1 like the nodes. It is shared by the whole
// process, so two walks must not run at once.
std::array<uint8_t, kMaxNodes + 2> Visited;
std::array<int32_t, kMaxNodes + 2> WalkQueue;

// The branches of node j sit in NodeBranchList from NodeBranchStart[j] up to, but not including,
// NodeBranchStart[j + 1]; equal bounds mean none. The entry after the last node must therefore be
// filled too.
bool HasBranches(int j) {
    return NodeBranchStart[j + 1] > NodeBranchStart[j];
}

// Row of each node number in the grid, first row wins.
QHash<int32_t, int> NodeRows(const TAStringGrid& grid) {
    QHash<int32_t, int> rows;
    rows.reserve(grid.RowCount());
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        bool ok = false;
        const int n = grid.Cells(ncNumber, r).trimmed().toInt(&ok);
        if (ok && !rows.contains(n))
            rows.insert(n, r);
    }
    return rows;
}

// "%4d": the number right-aligned in four places, never cut.
void AppendNumber4(QString& line, int32_t number) {
    char text[16];
    const auto r = std::to_chars(text, text + sizeof text, number);
    // 12 gets two spaces in front; 12345 gives a pad of -1, so the loop does not run and the
    // column simply widens.
    for (std::ptrdiff_t pad = 4 - (r.ptr - text); pad > 0; --pad)
        line += QLatin1Char(' ');
    line += QLatin1String(text, r.ptr - text);
}

} // namespace

QString WidthResultText(double value, int width, int decimals, QChar sep) {
    // Fifteen significant digits, correctly rounded, then the decimals with
    // the last rounded half away from zero, right-aligned in the width.
    // Beyond sixteen digits before the point, or at a tie of the exact digits
    // at the fifteenth place, the general routine decides.
    char body[64];
    int point = 0;
    const int n = RoundedDecimalText(value, 15, 16, decimals, body, point);
    // A negative length means the quick routine declined the value. The general one then builds
    // the whole text and is not given sep.
    if (n < 0)
        return FloatToStrWidth(value, width, decimals);
    // Text longer than the width gets no padding and is kept whole: -12.5 at width 8 with 2
    // decimals becomes "-12.50" after two spaces.
    const int pad = std::max(0, width - n);
    QString result(pad + n, QLatin1Char(' '));
    QChar* out = result.data() + pad;
    for (int i = 0; i < n; ++i)
        out[i] = QLatin1Char(body[i]);
    if (decimals > 0)
        out[point] = sep;
    return result;
}

QString PressureText(double value, QChar sep) {
    return WidthResultText(value, 8, 2, sep);
}

// Breadth-first walk that fixes each node's pressure from the neighbour that reached it first.
// Seeds stay at 0, and so does any node that no seed can reach.
void CalcNodePressures() {
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    for (int j = 1; j <= nodes; ++j) {
        NodeArray[j].Pressure = 0;
        Visited[j] = 0;
    }
    int len = 0;
    for (int j = 1; j <= nodes; ++j) {
        if (NodeArray[j].SurfaceKind == 0 || !HasBranches(j))
            continue; // a surface node without branches seeds nothing
        // Only the first listed branch decides whether air leaves the node. Without the
        // HasBranches test above, this index would read an entry that is not this node's.
        const TBranchDataRec& b = BranchArray[NodeBranchList[NodeBranchStart[j]]];
        const bool leaves = (b.Flow >= 0 && b.StartNode == j) || (b.Flow < 0 && b.EndNode == j);
        if (!leaves)
            continue;
        Visited[j] = 1;
        WalkQueue[++len] = j;
    }
    for (int head = 1; head <= len; ++head) {
        const int u = WalkQueue[head];
        for (int k = NodeBranchStart[u]; k < NodeBranchStart[u + 1]; ++k) {
            const TBranchDataRec& b = BranchArray[NodeBranchList[k]];
            // Node u is already visited, so equal marks mean the far end is too, or that the
            // branch loops back to u. Skipping it keeps a set pressure from being overwritten and
            // lets each node enter the queue at most once.
            if (Visited[b.StartNode] == Visited[b.EndNode])
                continue;
            const double Q = b.Flow;
            // The full loss of the branch, its laminar part included, so that
            // the pressures agree with the depressions of the branch table.
            const double loss = b.Resistance * Q * Q + b.LaminarResistance * std::abs(Q);
            double forward = b.ForwardTerm, backward = b.BackwardTerm;
            // A fire's branch drops what its airway loses less the fire's
            // depression, which drove these flows.
            if (NodeBranchList[k] == FireSourceTerms.Position) {
                forward += FireSourceTerms.Forward;
                backward += FireSourceTerms.Backward;
            }
            // h is the drop from StartNode to EndNode, whatever way the air moves. With resistance
            // 0.02, flow -10 and the other terms zero, the loss is 2 and h is -2, so the end node
            // lies 2 above the start node.
            const double h = Q >= 0 ? loss + forward : -(loss + backward);
            int v;
            if (b.StartNode == u) {
                v = b.EndNode;
                NodeArray[v].Pressure = NodeArray[u].Pressure - h;
            } else {
                v = b.StartNode;
                NodeArray[v].Pressure = NodeArray[u].Pressure + h;
            }
            Visited[v] = 1;
            WalkQueue[++len] = v;
        }
    }
}

QStringList PressureTableHeading(bool emergency) {
    QStringList lines;
    if (emergency)
        lines << QStringLiteral("Аварийный режим");
    lines << QStringLiteral("                  Д А В Л Е Н И Е   В   У З Л А Х")
          << QString(65, QLatin1Char('-'))
          << QStringLiteral("!номер! давление!номер! давление!номер! давление!номер! давление!")
          << QStringLiteral("! узла! в узле  ! узла! в узле  ! узла! в узле  ! узла! в узле  !")
          << QStringLiteral("!-----!---------!-----!---------!-----!---------!-----!---------!");
    return lines;
}

void NodePressureTable(QStringList& lines, TAStringGrid& nodeGrid, const QString& surfaceNodeText,
                       bool emergency) {
    lines = PressureTableHeading(emergency);

    // Separators on both sides make the search match whole numbers: in "12;5;" node 2 is not
    // found, while 12 and 5 are. The text must end with a semicolon for its last number to match.
    const QString surface = QStringLiteral(";") + surfaceNodeText;
    const auto onSurface = [&surface](int32_t number) {
        return surface.contains(QLatin1Char(';') + QString::number(number) + QLatin1Char(';'));
    };
    const QHash<int32_t, int> rows = NodeRows(nodeGrid);
    const QChar sep = Utils_DecimalSeparator();
    const int nodes = std::clamp(NodeCount, 0, kMaxNodes);
    // Each listed node's pressure is formatted once, for its grid row and
    // for the table.
    QVector<int> listed;
    QVector<QString> pressure(nodes + 1);
    listed.reserve(nodes);
    for (int j = 1; j <= nodes; ++j) {
        if (!HasBranches(j) || j >= kPressureNodeLimit)
            continue;
        // Listed before the grid row is looked up, so a node with no row in the grid still appears
        // in the printed table.
        listed.push_back(j);
        pressure[j] = PressureText(NodeArray[j].Pressure, sep);
        const int32_t number = NodeArray[j].Number;
        const int row = rows.value(number, -1);
        if (row <= 0)
            continue;
        nodeGrid.SetCells(ncPressure, row, pressure[j]);
        // Only an empty text is replaced, and the replacement stays in the shared array after the
        // call.
        if (IncomingText[j].isEmpty() && onSurface(number))
            IncomingText[j] = QStringLiteral("Поверхность");
        if (OutgoingText[j].isEmpty() && onSurface(number))
            OutgoingText[j] = QStringLiteral("Поверхность");
        nodeGrid.SetCells(ncIncoming, row, IncomingText[j]);
        nodeGrid.SetCells(ncOutgoing, row, OutgoingText[j]);
    }
    // Sorts indices rather than nodes, leaving the arrays in place; nodes with equal numbers keep
    // their index order.
    std::stable_sort(listed.begin(), listed.end(),
                     [](int a, int b) { return NodeArray[a].Number < NodeArray[b].Number; });
    QVector<TNodePressureText> shown;
    shown.reserve(listed.size());
    for (const int j : std::as_const(listed))
        shown.push_back({NodeArray[j].Number, pressure[j]});
    AppendPressureTableRows(lines, shown);
}

// Fills the table down the columns. Each cell pair is 16 characters wide when the number fits four
// places and the pressure eight, which with the leading mark matches the 65 dashes.
void AppendPressureTableRows(QStringList& lines, const QVector<TNodePressureText>& nodes) {
    static const QString dashes(65, QLatin1Char('-'));
    const int n = int(nodes.size());
    const int lineCount = (n + 3) / 4;
    lines.reserve(lines.size() + lineCount + 1);
    for (int r = 0; r < lineCount; ++r) {
        QString line;
        line.reserve(dashes.size());
        line += QLatin1Char('!');
        for (int c = 0; c < 4; ++c) {
            // Ten nodes need three lines: the first shows entries 0, 3, 6 and 9, the second 1, 4
            // and 7 with a blank last cell. An empty list leaves only the closing dashes.
            const int e = c * lineCount + r;
            if (e < n) {
                AppendNumber4(line, nodes[e].Number);
                line += QLatin1String(" !");
                line += nodes[e].Pressure;
                line += QLatin1String(" !");
            } else {
                line += QLatin1String("     !         !");
            }
        }
        lines << line;
    }
    lines << dashes;
}

// Applies the same node filter as NodePressureTable but keeps index order instead of sorting by
// number.
void NodePressureTabText(QString& text, int& count) {
    QVector<TNodePressureText> nodes;
    const QChar sep = Utils_DecimalSeparator();
    const int all = std::clamp(NodeCount, 0, kMaxNodes);
    for (int j = 1; j <= all; ++j)
        if (HasBranches(j) && j < kPressureNodeLimit)
            nodes.push_back({NodeArray[j].Number, PressureText(NodeArray[j].Pressure, sep)});
    PressureTabText(nodes, text, count);
}

void PressureTabText(const QVector<TNodePressureText>& nodes, QString& text, int& count) {
    // The pressures are those of the branch depressions: millimetres of water.
    const QString pair = QStringLiteral("Номер узла\tДавление в узле, мм вод. ст.");
    text = QStringList(4, pair).join(QLatin1Char('\t')) + QLatin1Char('\n');
    // Counts lines from 1, with the heading as the first, and names the line the next pair goes
    // on. Five nodes end with 3; four also end with 3, because a full row has already opened the
    // next line.
    count = 2;
    int pairs = 0;
    for (const TNodePressureText& node : nodes) {
        AppendNumber4(text, node.Number);
        text += QLatin1Char('\t');
        text += node.Pressure;
        ++pairs;
        if (pairs < 4) {
            text += QLatin1Char('\t');
        } else {
            text += QLatin1Char('\n');
            ++count;
            pairs = 0;
        }
    }
}
