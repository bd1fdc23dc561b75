/*
 * Holds the nodes of a scheme and finds them by number, by position or under the cursor. Branch
 * ends share nodes through a use count: FindOrAddNode raises it, the Release methods lower it, and
 * a node goes when its last use is released. Between BeginBulk and EndBulk, a hash of positions
 * and a set of used numbers replace the linear scans. Other methods project real coordinates onto
 * the drawing plane and read or write the node block in the layout its version calls for. Indexes
 * are positions in Items, so removing a node shifts those after it.
 */
#include "GNodes.h"

#include "GCollFigure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

QString NodeKindName(int kind) {
    if (kind == 0)
        return QStringLiteral("Узел");
    if (kind == 1)
        return QStringLiteral("Узел поверхности");
    return QString();
}

// Linear scan; where several nodes share a number, the lowest index wins.
int TGCollNode::IndexOf(int32_t number) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].Number == number)
            return i;
    return -1;
}

QHash<int32_t, int> TGCollNode::FirstIndexesByNumber() const {
    QHash<int32_t, int> first;
    first.reserve(Count());
    // Runs backwards because insert overwrites: the lowest index is written last and stays, which
    // agrees with IndexOf.
    for (int i = Count() - 1; i >= 0; --i)
        first.insert(Items[i].Number, i);
    return first;
}

// Indexes are appended in rising order, so each list is sorted and its first element is what
// IndexOf would find.
TNodeNumberIndex::TNodeNumberIndex(const TGCollNode& nodes) {
    m_indexes.reserve(nodes.Count());
    for (int i = 0; i < nodes.Count(); ++i)
        m_indexes[nodes.Items[i].Number].append(i);
}

int TNodeNumberIndex::First(int32_t number) const {
    const auto it = m_indexes.constFind(number);
    return it == m_indexes.constEnd() || it->isEmpty() ? -1 : it->first();
}

// Moves the index from the old number's list to the new one's; the node itself is changed by the
// caller. The insertion keeps the list sorted, as First relies on it: 5 put into {2, 7} gives {2,
// 5, 7}.
void TNodeNumberIndex::Renumbered(int index, int32_t oldNumber, int32_t newNumber) {
    if (auto it = m_indexes.find(oldNumber); it != m_indexes.end()) {
        it->removeOne(index);
        if (it->isEmpty())
            m_indexes.erase(it);
    }
    QVector<int>& to = m_indexes[newNumber];
    to.insert(std::lower_bound(to.begin(), to.end(), index), index);
}

bool TGCollNode::GetNode(int index, TGCustomNode& out) const {
    if (!IsValid(index))
        return false;
    out = Items[index];
    return true;
}

// An unknown number gives a default point, which the result alone does not tell from a node placed
// there.
TGPoint TGCollNode::GetNodePosition(int32_t number) const {
    const int i = IndexOf(number);
    return i < 0 ? TGPoint{} : TGPoint{Items[i].X, Items[i].Y};
}

void TGCollNode::GetNodeCoords(int32_t number, double out[4]) const {
    const int i = IndexOf(number);
    if (i < 0) {
        out[0] = out[1] = out[2] = out[3] = 0.0;
        return;
    }
    out[0] = Items[i].RealX;
    out[1] = Items[i].RealY;
    out[2] = Items[i].RealZ;
    out[3] = Items[i].RealW;
}

int TGCollNode::IndexAtPoint(int32_t x, int32_t y) const {
    for (int i = 0; i < Count(); ++i)
        if (Items[i].X == x && Items[i].Y == y)
            return i;
    return -1;
}

// The flag must be set before RebuildIndex, which otherwise only clears the hash. The count of -1
// marks the set of used numbers as stale, so the first NextFreeNumber fills it. The hash stores
// positions and indexes, so code that moves or removes nodes during bulk work has to call
// RebuildIndex afterwards.
void TGCollNode::BeginBulk() {
    m_bulk = true;
    m_usedCount = -1;
    RebuildIndex();
}

void TGCollNode::EndBulk() {
    m_bulk = false;
    m_byPos.clear();
    m_usedAbs.clear();
    m_usedCount = -1;
}

void TGCollNode::RebuildIndex() {
    m_byPos.clear();
    if (!m_bulk)
        return;
    m_byPos.reserve(Count());
    for (int i = 0; i < Count(); ++i)
        m_byPos[PosKey(Items[i].X, Items[i].Y)].append(i);
}

// A key of 0 matches any node at the point. The bulk branch compares only Key, so it depends on
// PosKey telling different points apart. Both branches go through the nodes in index order and so
// return the same one.
int TGCollNode::FindNode(int32_t x, int32_t y, int32_t key) const {
    if (m_bulk) {
        const auto it = m_byPos.constFind(PosKey(x, y));
        if (it != m_byPos.constEnd())
            for (int i : *it)
                if (key == 0 || Items[i].Key == key)
                    return i;
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        const TGCustomNode& n = Items[i];
        if (n.X == x && n.Y == y && (key == 0 || n.Key == key))
            return i;
    }
    return -1;
}

// Returns the index of the node at the point with one more use. For a node that already exists,
// number and kind are ignored. A number of 0 or -1 asks for a free one, and a kind of -1 keeps the
// record's default.
int TGCollNode::FindOrAddNode(int32_t x, int32_t y, int32_t key, int32_t number, int32_t kind) {
    if (m_bulk) {
        const auto it = m_byPos.constFind(PosKey(x, y));
        if (it != m_byPos.constEnd())
            for (int i : *it) {
                TGCustomNode& n = Items[i];
                if (key == 0 || n.Key == key) {
                    ++n.UseCount;
                    return i;
                }
            }
    } else {
        for (int i = 0; i < Count(); ++i) {
            TGCustomNode& n = Items[i];
            if (n.X == x && n.Y == y && (key == 0 || n.Key == key)) {
                ++n.UseCount;
                return i;
            }
        }
    }
    TGCustomNode n;
    n.NodeVisible = 1;
    n.X = x;
    n.Y = y;
    n.Key = key;
    n.UseCount = 1;
    n.Number = (number == 0 || number == -1) ? NextFreeNumber() : number;
    n.LabelDX = 1;
    n.LabelDY = -1;
    n.ShowLabel = 1;
    if (kind != -1)
        n.NodeKind = kind;
    Items.append(n);
    // Stops at INT32_MIN, as one more step would overflow.
    if (NextNegative > INT32_MIN)
        --NextNegative;
    if (m_bulk) {
        m_byPos[PosKey(x, y)].append(Count() - 1);
        // True when the set covered the nodes before this one, so adding one number keeps it
        // complete. Otherwise it stays stale and NextFreeNumber rebuilds it.
        if (m_usedCount == Count() - 1) {
            m_usedAbs.insert(std::llabs(qint64(n.Number)));
            m_usedCount = Count();
        }
    }
    return Count() - 1;
}

// Returns the free number negated and leaves its absolute value in MaxAbsNumber: nodes 1, -2 and 4
// give k = 3 and a result of -3. Nothing is reserved, so a second call without storing the number
// returns the same one. Absolute values are taken in 64 bits because that of INT32_MIN does not
// fit in 32.
int32_t TGCollNode::NextFreeNumber() {
    // The smallest k >= 1 that no node uses as k or -k; it is at most the
    // node count + 1, so it always fits.
    qint64 k = 1;
    if (m_bulk) {
        if (m_usedCount != Count()) {
            m_usedAbs.clear();
            m_usedAbs.reserve(Count());
            for (const TGCustomNode& n : Items)
                m_usedAbs.insert(std::llabs(qint64(n.Number)));
            m_usedCount = Count();
            m_freeCursor = 1;
        }
        // The cursor does not go back while the set only grows, so adding many nodes does not test
        // the low numbers again each time. A rebuild of the set starts it at 1 again.
        while (m_usedAbs.contains(m_freeCursor))
            ++m_freeCursor;
        k = m_freeCursor;
    } else {
        QSet<qint64> used;
        used.reserve(Count());
        for (const TGCustomNode& n : Items)
            used.insert(std::llabs(qint64(n.Number)));
        while (used.contains(k))
            ++k;
    }
    MaxAbsNumber = int32_t(k);
    return int32_t(-k);
}

// The first node with a number keeps it and later ones get free negative numbers. Each pair
// returned is the node's index and its former number: nodes numbered 5, 5 become 5, -1 and the
// result is {1, 5}.
QVector<QPair<int, int32_t>> TGCollNode::RenumberDuplicates() {
    QVector<QPair<int, int32_t>> renumbered;
    QSet<int32_t> seen;
    seen.reserve(Count());
    for (int i = 0; i < Count(); ++i) {
        if (!seen.contains(Items[i].Number)) {
            seen.insert(Items[i].Number);
            continue;
        }
        const int32_t old = Items[i].Number;
        Items[i].Number = NextFreeNumber();
        seen.insert(Items[i].Number);
        // The former number stays in the set, since the first node still bears it; only the new
        // one has to be added.
        if (m_bulk && m_usedCount == Count())
            m_usedAbs.insert(std::llabs(qint64(Items[i].Number)));
        else
            m_usedCount = -1;
        renumbered.append({i, old});
    }
    return renumbered;
}

// True means the node was removed, and indexes held for later nodes are then one too high. False
// means it still has uses or the index was bad.
bool TGCollNode::ReleaseNodeAt(int index) {
    if (!IsValid(index))
        return false;
    if (Items[index].UseCount < 2) {
        Items.remove(index);
        return true;
    }
    --Items[index].UseCount;
    return false;
}

bool TGCollNode::ReleaseNode(int32_t number) {
    const int i = IndexOf(number);
    if (i < 0)
        return false;
    const bool removed = ReleaseNodeAt(i);
    // The handler runs after the removal, so it can no longer look the node up and gets its number
    // instead. ReleaseNodeAt and RemoveUnused do not call it.
    if (removed && Doc && Doc->OnNodeRemoved)
        Doc->OnNodeRemoved(number);
    return removed;
}

void TGCollNode::RemoveUnused() {
    // Runs from the end so that a removal shifts only nodes already checked.
    for (int i = Count() - 1; i >= 0; --i)
        if (Items[i].UseCount <= 0)
            Items.remove(i);
}

// Also zeroes the use counts, because AddTouchingFigure counts them anew. A node that no figure is
// then added to stays at 0 and is what RemoveUnused deletes.
void TGCollNode::ClearTouchingFigures() {
    for (TGCustomNode& n : Items) {
        n.UseCount = 0;
        n.TouchingFigures.clear();
    }
}

void TGCollNode::AddTouchingFigure(int index, int32_t figureIndex) {
    if (!IsValid(index))
        return;
    Items[index].TouchingFigures.append(figureIndex);
    ++Items[index].UseCount;
}

void TGCollNode::ClearBranchLists() {
    for (TGCustomNode& n : Items) {
        n.Incoming.clear();
        n.Outgoing.clear();
    }
}

void TGCollNode::AddIncoming(int32_t nodeNumber, int32_t branchNumber) {
    const int i = IndexOf(nodeNumber);
    if (i >= 0)
        Items[i].Incoming.append(branchNumber);
}

void TGCollNode::AddOutgoing(int32_t nodeNumber, int32_t branchNumber) {
    const int i = IndexOf(nodeNumber);
    if (i >= 0)
        Items[i].Outgoing.append(branchNumber);
}

// Returns the index of the node that ends up standing at p. If another node is already there, that
// node's index is returned and the given node keeps its place, so the caller must compare the
// result with the index it passed.
int TGCollNode::MoveNodeTo(int index, TGPoint p) {
    if (!IsValid(index))
        return -1;
    for (int i = 0; i < Count(); ++i)
        if (i != index && Items[i].X == p.X && Items[i].Y == p.Y) {
            if (Doc)
                Doc->MoveBranchEndsOfNode(Items[i].Number, p);
            return i;
        }
    Items[index].X = p.X;
    Items[index].Y = p.Y;
    return index;
}

void TGCollNode::SetNodePosition(int index, int32_t x, int32_t y) {
    if (!IsValid(index))
        return;
    Items[index].X = x;
    Items[index].Y = y;
}

// The label is kept as an offset from the node, so it follows when the node moves.
void TGCollNode::SetLabelFromPoint(int index, int32_t x, int32_t y) {
    if (!IsValid(index))
        return;
    Items[index].LabelDX = x - Items[index].X;
    Items[index].LabelDY = y - Items[index].Y;
}

void TGCollNode::SetShowNumber(int index, uint8_t v) {
    if (IsValid(index))
        Items[index].ShowLabel = v;
}
void TGCollNode::SetNodeKind(int index, int32_t v) {
    if (IsValid(index))
        Items[index].NodeKind = v;
}
void TGCollNode::SetLeader(int index, uint8_t v) {
    if (IsValid(index))
        Items[index].Leader = v;
}
void TGCollNode::SetRealX(int index, double v) {
    if (IsValid(index))
        Items[index].RealX = v;
}
void TGCollNode::SetRealY(int index, double v) {
    if (IsValid(index))
        Items[index].RealY = v;
}
void TGCollNode::SetRealZ(int index, double v) {
    if (IsValid(index))
        Items[index].RealZ = v;
}
void TGCollNode::SetRealW(int index, double v) {
    if (IsValid(index))
        Items[index].RealW = v;
}

int TGCollNode::SetNodeData(int32_t number, const QString& pressure, double x, double y, double z) {
    const int i = IndexOf(number);
    if (i < 0)
        return -1;
    SetNodeDataAt(i, pressure, x, y, z);
    return i;
}

void TGCollNode::SetNodeDataAt(int index, const QString& pressure, double x, double y, double z) {
    if (!IsValid(index))
        return;
    Items[index].PressureText = pressure;
    SetNodeCoordsAt(index, x, y, z);
}

bool TGCollNode::SetNodeCoords(int32_t number, double x, double y, double z) {
    const int i = IndexOf(number);
    if (i < 0)
        return false;
    SetNodeCoordsAt(i, x, y, z);
    return true;
}

// RealW is left alone; only SetRealW among the setters changes it.
void TGCollNode::SetNodeCoordsAt(int index, double x, double y, double z) {
    if (!IsValid(index))
        return;
    Items[index].RealX = x;
    Items[index].RealY = y;
    Items[index].RealZ = z;
}

// INT32_MIN is skipped because its negation overflows. NextFreeNumber avoids both k and -k, so a
// number it gave does not clash here with one that was in use at that time. The bulk set holds
// absolute values and stays valid.
void TGCollNode::MakeNumbersPositive() {
    for (TGCustomNode& n : Items)
        if (n.Number < 0 && n.Number != INT32_MIN)
            n.Number = -n.Number;
}

// Returns 2 if the numbers are equal, 0 if the new one is taken, -1 if the user declines, and 1
// otherwise, even when no node bears the old number. With an index given, look-ups go through it
// and it is updated along with the node.
int TGCollNode::RenumberNode(int32_t oldNumber, int32_t newNumber, TNodeNumberIndex* numbers) {
    auto find = [&](int32_t n) { return numbers ? numbers->First(n) : IndexOf(n); };
    if (oldNumber == newNumber)
        return 2;
    if (find(newNumber) >= 0)
        return 0;
    // Negative numbers, such as those NextFreeNumber hands out, are replaced without asking. The
    // check for a taken number comes first, so the user is not asked about a change that cannot be
    // made.
    if (oldNumber > 0 && Doc && Doc->OnConfirm) {
        const QString q = QStringLiteral("Вы действительно хотите заменить") + QChar(10) +
                          QChar(13) +
                          QStringLiteral("узел %1 на узел %2 ?").arg(oldNumber).arg(newNumber);
        if (!Doc->OnConfirm(q))
            return -1;
    }
    const int i = find(oldNumber);
    if (i >= 0) {
        Items[i].Number = newNumber;
        if (numbers)
            numbers->Renumbered(i, oldNumber, newNumber);
    }
    return 1;
}

// There is one saved place per node, so a second save overwrites the first. ProjectNode writes to
// the same fields.
void TGCollNode::SavePositions() {
    for (TGCustomNode& n : Items)
        n.SavedX = n.X, n.SavedY = n.Y;
}

void TGCollNode::RestorePositions() {
    for (TGCustomNode& n : Items)
        n.X = n.SavedX, n.Y = n.SavedY;
}

// Angles are in radians. With both at 0, X is -RealX and Y is RealZ; turning either to a right
// angle puts RealY in place of that coordinate, with the same sign. The saved positions are not
// touched, so SavePositions has to come first if the old places are needed.
void TGCollNode::ProjectAll(double z, double x) {
    for (TGCustomNode& n : Items) {
        n.X = -RoundEven(std::cos(z) * n.RealX + std::sin(z) * n.RealY);
        n.Y = RoundEven(std::cos(x) * n.RealZ + std::sin(x) * n.RealY);
    }
}

// Turns the node by t in the RealY-RealZ plane, then by u in the drawing plane, both in radians.
// With t = 0 and u a right angle, RealX 10 and RealZ 5 give h = 5, X = -5 and Y = 10. Unlike
// ProjectAll, X is not mirrored. The old place is saved first, so projecting twice loses the
// original one.
void TGCollNode::ProjectNode(int index, double t, double u) {
    if (!IsValid(index))
        return;
    TGCustomNode& n = Items[index];
    n.SavedX = n.X;
    n.SavedY = n.Y;
    // Rounded before the second turn, so the result may differ slightly from a single combined
    // rotation.
    const int32_t h = RoundEven(-std::sin(t) * n.RealY + std::cos(t) * n.RealZ);
    n.X = RoundEven(std::cos(u) * n.RealX - std::sin(u) * h);
    n.Y = RoundEven(std::sin(u) * n.RealX + std::cos(u) * h);
}

// The projection of ProjectAll for one node, with angles in degrees; the saved place is not
// updated.
void TGCollNode::ProjectNodeTilted(int index, double a, double angleX) {
    if (!IsValid(index))
        return;
    TGCustomNode& n = Items[index];
    const double r = a * std::numbers::pi / 180.0, s = angleX * std::numbers::pi / 180.0;
    n.X = -RoundEven(std::cos(r) * n.RealX + std::sin(r) * n.RealY);
    n.Y = RoundEven(std::cos(s) * n.RealZ + std::sin(s) * n.RealY);
}

// Tests a square, not a circle, and returns the first hit, not the nearest. With a tolerance of 3,
// a node at (100, 100) is hit from (103, 97) but not from (104, 100). pos is written only on a
// hit.
int TGCollNode::NodeAt(TGPoint p, TGPoint& pos, int32_t tolerance) const {
    for (int i = 0; i < Count(); ++i) {
        const TGCustomNode& n = Items[i];
        // The difference of two 32-bit coordinates may not fit in 32 bits, hence the wider type.
        if (std::llabs(int64_t(n.X) - p.X) <= tolerance &&
            std::llabs(int64_t(n.Y) - p.Y) <= tolerance) {
            pos = {n.X, n.Y};
            return i;
        }
    }
    return -1;
}

// A box of zero size contains no point, so NodeLabelAt finds no label until the sizes are set
// again.
void TGCollNode::ForgetLabelBoxes() {
    for (TGCustomNode& n : Items)
        n.LabelWidth = n.LabelHeight = 0;
}

// sp is in screen coordinates, while anchor is returned in those of the scheme.
int TGCollNode::NodeLabelAt(TGPoint sp, TGPoint& anchor) const {
    for (int i = 0; i < Count(); ++i) {
        const TGCustomNode& n = Items[i];
        if (!n.NodeVisible || !n.ShowLabel)
            continue;
        // The stored screen point is the label's lower left corner: with LabelScreenY 200 and a
        // height of 12, rows 188 to 199 hit. The right and bottom edges are excluded.
        if (sp.X >= n.LabelScreenX && sp.X < n.LabelScreenX + n.LabelWidth &&
            sp.Y >= n.LabelScreenY - n.LabelHeight && sp.Y < n.LabelScreenY) {
            anchor = {n.X + n.LabelDX, n.Y + n.LabelDY};
            return i;
        }
    }
    return -1;
}

// Bytes per node: 21 for the number, four coordinates and a flag; 5 more from version 2 for Leader
// and NodeKind; 4 more from version 24 for Key. Must agree with ReadNodeBlock and WriteNodeBlock,
// since the count check depends on it.
int TGCollNode::NodeRecordSize(int v) {
    if (v < 1)
        return 0;
    if (v < 2)
        return 21;
    if (v < 24)
        return 26;
    return 30;
}

void TGCollNode::ReadNodeBlock(int v, TGStreamReader& s) {
    const int32_t n = s.ReadInt32();
    const int rec = NodeRecordSize(v);
    s.CheckCount(n, rec, "узлов");
    if (rec == 0) {
        // A list of version 0 holds only its count: such nodes have neither
        // number nor place, so none is kept, and the branch ends make the
        // nodes when the read settles them (a million placeholders would
        // otherwise all share number 0 and be renumbered and saved).
        if (n > 1000000)
            throw TGStreamError("слишком много узлов");
        Items.clear();
        RebuildIndex();
        NextNegative = -1;
        return;
    }
    // Read into a separate list, so an exception midway leaves the present nodes and their
    // position hash untouched.
    QVector<TGCustomNode> items(n);
    for (TGCustomNode& node : items) {
        if (v < 1)
            continue;
        node.Number = s.ReadInt32();
        node.X = s.ReadCoord();
        node.Y = s.ReadCoord();
        node.LabelDX = s.ReadCoord();
        node.LabelDY = s.ReadCoord();
        node.ShowLabel = s.ReadByte();
        if (v >= 2) {
            node.Leader = s.ReadByte();
            node.NodeKind = s.ReadInt32();
        }
        if (v >= 24)
            node.Key = s.ReadInt32();
    }
    Items = std::move(items);
    // The hash holds indexes into the list just replaced, so it has to be rebuilt in bulk mode.
    RebuildIndex();
    NextNegative = -1;
    // INT32_MIN is taken as it is, since going one lower would overflow.
    for (const TGCustomNode& node : Items)
        if (node.Number < NextNegative)
            NextNegative = node.Number > INT32_MIN ? node.Number - 1 : INT32_MIN;
}

// Returns the bytes written, count included: two nodes at version 24 take 4 + 2 * 30 = 64. Version
// 0 writes the count alone, matching what ReadNodeBlock expects.
int TGCollNode::WriteNodeBlock(int v, TGStreamWriter& s) const {
    const qsizetype start = s.Position();
    s.WriteInt32(Count());
    if (v >= 1)
        for (const TGCustomNode& node : Items) {
            s.SetItem(node.Number);
            s.WriteInt32(node.Number);
            s.WriteCoord(node.X);
            s.WriteCoord(node.Y);
            s.WriteCoord(node.LabelDX);
            s.WriteCoord(node.LabelDY);
            s.WriteByte(node.ShowLabel);
            if (v >= 2) {
                s.WriteByte(node.Leader);
                s.WriteInt32(node.NodeKind);
            }
            if (v >= 24)
                s.WriteInt32(node.Key);
        }
    return int(s.Position() - start);
}
