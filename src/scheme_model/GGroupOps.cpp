// The group selection of the scheme document, moving it, moving nodes and
// dragging the grips of the selected figure.

#include "GBranch.h"
#include "GCollFigure.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {
bool InRect(const TGRect& r, TGPoint p) {
    return p.X >= r.Left && p.X <= r.Right && p.Y >= r.Bottom && p.Y <= r.Top;
}

bool RectInRect(const TGRect& r, const TGRect& b) {
    return b.Left >= r.Left && b.Right <= r.Right && b.Bottom >= r.Bottom && b.Top <= r.Top;
}

void AppendPoint(QVector<int32_t>& e, TGPoint p) {
    e << p.X << p.Y;
}

void AppendRect(QVector<int32_t>& e, const TGRect& r) {
    e << r.Left << r.Top << r.Right << r.Bottom;
}

// Reads the saved cells of an entry; an entry without them reads nothing.
struct TEntryReader {
    const QVector<int32_t>& Cells;
    int At = 2;
    bool Has(int n) const { return At + n <= Cells.size(); }
    int32_t Int() { return Cells[At++]; }
    TGPoint Point(TGPoint d) {
        const int32_t x = Int(), y = Int();
        return {x + d.X, y + d.Y};
    }
    TGRect Rect(TGPoint d) {
        const int32_t l = Int(), t = Int(), r = Int(), b = Int();
        return {l + d.X, t + d.Y, r + d.X, b + d.Y};
    }
};

void ShiftRect(TGRect& r, TGPoint d) {
    r.Left += d.X, r.Right += d.X, r.Top += d.Y, r.Bottom += d.Y;
}

// A sign's anchor, laid-out points and bounds move together.
void MoveSignTo(TGUO& s, TGPoint anchor) {
    const TGPoint d{anchor.X - s.FirstPoint.X, anchor.Y - s.FirstPoint.Y};
    for (int i = 0; i < qBound(0, s.Sign.Count, 10); ++i)
        for (int p = 1; p <= 4; ++p) {
            s.Sign.Points[i][p].X += d.X;
            s.Sign.Points[i][p].Y += d.Y;
        }
    s.FirstPoint = anchor;
    ShiftRect(s.Bounds, d);
}

void MoveTextTo(TGText& t, TGPoint anchor) {
    const TGPoint d{anchor.X - t.FirstPoint.X, anchor.Y - t.FirstPoint.Y};
    t.FirstPoint = anchor;
    ShiftRect(t.Bounds, d);
}

// The middles of branches taken before a move; afterwards what stands
// beside each branch, placed by hand or not, goes as far as its middle went,
// so that no label, data box or mark stays behind by another branch.
class TBranchesFollowed {
public:
    // Every branch of the document (a group moves ends and bends of many).
    static TBranchesFollowed All(TGCollFigure& d) {
        QVector<int> indexes;
        for (int i = 0; i < d.Count(); ++i)
            indexes << i;
        return TBranchesFollowed(d, indexes);
    }
    // The branches that start or end at the node.
    static TBranchesFollowed AtNode(TGCollFigure& d, int32_t nodeNumber) {
        QVector<int> indexes;
        for (int i = 0; i < d.Count(); ++i)
            if (const TGBranch* b = d.BranchAt(i);
                b && (b->StartNode == nodeNumber || b->EndNode == nodeNumber))
                indexes << i;
        return TBranchesFollowed(d, indexes);
    }
    // The one branch at the index, none when it is no branch.
    static TBranchesFollowed One(TGCollFigure& d, int index) {
        return TBranchesFollowed(d, {index});
    }
    TBranchesFollowed(const TBranchesFollowed&) = delete;
    TBranchesFollowed& operator=(const TBranchesFollowed&) = delete;
    ~TBranchesFollowed() {
        for (const auto& [index, before] : m_middles)
            if (TGBranch* b = m_doc.BranchAt(index)) {
                const TGPoint now = b->LabelMiddle();
                b->ShiftOwnPlaces({now.X - before.X, now.Y - before.Y});
            }
    }

private:
    TBranchesFollowed(TGCollFigure& d, const QVector<int>& indexes) : m_doc(d) {
        for (int i : indexes)
            if (const TGBranch* b = d.BranchAt(i))
                m_middles.append({i, b->LabelMiddle()});
    }
    TGCollFigure& m_doc;
    QVector<QPair<int, TGPoint>> m_middles;
};

// A node and the branch ends at it go to the point.
void MoveNodeAndEnds(TGCollFigure& d, int nodeIndex, TGPoint p) {
    d.Nodes.SetNodePosition(nodeIndex, p.X, p.Y);
    d.MoveBranchEndsOfNode(d.Nodes.Items[nodeIndex].Number, p);
}
} // namespace

int TGCollFigure::AddSelectedBranchToGroup() {
    const TGCustomFigure* f = GetSelected();
    if (!f || !f->IsBranch())
        return -1;
    for (int i = 0; i < Group.size(); ++i)
        if (Group[i].size() >= 2 && Group[i][1] != idNodes && Group[i][0] == Selected)
            return i;
    Group.append({Selected, f->TypeId});
    return int(Group.size()) - 1;
}

int TGCollFigure::AddToGroup(int index) {
    const bool node = SelectedNode != -1;
    if (node ? !Nodes.IsValid(SelectedNode) : !GetFigure(index))
        return -1;
    const int32_t key = node ? SelectedNode : index;
    for (int i = 0; i < Group.size(); ++i)
        if (Group[i].size() >= 2 && (Group[i][1] == idNodes) == node && Group[i][0] == key)
            return i;
    Group.append({key, node ? idNodes : GetFigure(index)->TypeId});
    return int(Group.size()) - 1;
}

void TGCollFigure::SelectInRect(TGPoint a, TGPoint b, int& lastIndex) {
    const TGRect R = NormalRect(a, b);
    Group.clear();
    lastIndex = 0;
    for (int i = 0; i < Nodes.Count(); ++i) {
        const TGCustomNode& n = Nodes.Items[i];
        if (InRect(R, {n.X, n.Y}))
            Group.append({i, idNodes, n.X, n.Y});
    }
    for (int i = 0; i < Count(); ++i) {
        TGCustomFigure* f = Figures[size_t(i)].get();
        QVector<int32_t> e{i, f->TypeId};
        bool taken = false;
        switch (f->TypeId) {
        case idBranchLine:
            taken = RectInRect(R, f->Bounds);
            break;
        case idText:
        case idSign:
            if ((taken = RectInRect(R, f->Bounds)))
                AppendPoint(e, f->FirstPoint);
            break;
        case idPicture:
        case idRectangle:
        case idElipse:
            if ((taken = RectInRect(R, f->Bounds)))
                AppendRect(e, f->Bounds);
            break;
        case idPolygon:
            if ((taken = RectInRect(R, f->Bounds))) {
                const auto* p = static_cast<const TGPolygon*>(f);
                AppendRect(e, f->Bounds);
                for (int v = 0; v < p->VertexCount() && v < p->Vertices.size(); ++v)
                    AppendPoint(e, p->Vertices[v]);
            }
            break;
        case idArc: {
            const auto* arc = static_cast<const TGArc*>(f);
            TGRect box = NormalRect(arc->FirstPoint, arc->SecondPoint);
            box.Left = std::min(box.Left, arc->Center.X);
            box.Right = std::max(box.Right, arc->Center.X);
            box.Bottom = std::min(box.Bottom, arc->Center.Y);
            box.Top = std::max(box.Top, arc->Center.Y);
            if ((taken = RectInRect(R, box))) {
                AppendPoint(e, arc->FirstPoint);
                AppendPoint(e, arc->SecondPoint);
                AppendPoint(e, arc->Center);
            }
            break;
        }
        case idBranchPolyline: {
            const auto* p = static_cast<const TGBranchPolyline*>(f);
            for (int v = 0; v < p->Vertices.size(); ++v)
                if (InRect(R, p->Vertices[v])) {
                    e << v;
                    AppendPoint(e, p->Vertices[v]);
                    taken = true;
                }
            break;
        }
        case idLine: {
            // Each end carries its own flag: an end at the world origin is an
            // end like any other.
            const bool both = RectInRect(R, f->Bounds);
            const bool first = both || InRect(R, f->FirstPoint);
            const bool second = both || (!first && InRect(R, f->SecondPoint));
            if ((taken = first || second)) {
                e << int32_t(first);
                AppendPoint(e, f->FirstPoint);
                e << int32_t(second);
                AppendPoint(e, f->SecondPoint);
            }
            break;
        }
        default:
            break;
        }
        if (taken) {
            Group.append(e);
            lastIndex = i;
        }
    }
}

void TGCollFigure::MoveNode(int nodeIndex, int32_t x, int32_t y) {
    if (!Nodes.IsValid(nodeIndex))
        return;
    const auto follow = TBranchesFollowed::AtNode(*this, Nodes.Items[nodeIndex].Number);
    MoveNodeAndEnds(*this, nodeIndex, {x, y});
}

namespace {
// The box of what the group holds where it stands now: its nodes and the
// bounds and ends of its figures.
TGRect groupBox(const TGCollFigure& d) {
    TGRect box{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
    auto grow = [&box](int32_t x, int32_t y) {
        box.Left = std::min(box.Left, x), box.Right = std::max(box.Right, x);
        box.Bottom = std::min(box.Bottom, y), box.Top = std::max(box.Top, y);
    };
    for (const QVector<int32_t>& cells : d.Group) {
        if (cells.size() < 2)
            continue;
        if (cells[1] == idNodes) {
            if (d.Nodes.IsValid(cells[0]))
                grow(d.Nodes.Items[cells[0]].X, d.Nodes.Items[cells[0]].Y);
        } else if (const TGCustomFigure* f = d.GetFigure(cells[0])) {
            grow(f->Bounds.Left, f->Bounds.Top);
            grow(f->Bounds.Right, f->Bounds.Bottom);
            if (f->IsBranch()) {
                grow(f->FirstPoint.X, f->FirstPoint.Y);
                grow(f->SecondPoint.X, f->SecondPoint.Y);
            }
        }
    }
    return box;
}

// How far a box must shift to lie within the file's bounds.
std::pair<int64_t, int64_t> shiftIntoBounds(const TGRect& b) {
    return {TSchemeFileBounds::ShiftInto(std::min(b.Left, b.Right), std::max(b.Left, b.Right)),
            TSchemeFileBounds::ShiftInto(std::min(b.Bottom, b.Top), std::max(b.Bottom, b.Top))};
}
} // namespace

void TGCollFigure::MoveGroup(TGPoint from, TGPoint to) {
    const int64_t dx = int64_t(to.X) - from.X, dy = int64_t(to.Y) - from.Y;
    MoveGroupBy({TSchemeFileBounds::Held(dx), TSchemeFileBounds::Held(dy)});
    // The group stops at the edge of what a scheme file holds: moved
    // farther, it would be a drawing that no save can write.
    const TGRect box = groupBox(*this);
    if (box.Left > box.Right)
        return;
    const auto [sx, sy] = shiftIntoBounds(box);
    if (sx != 0 || sy != 0)
        MoveGroupBy({TSchemeFileBounds::Held(TSchemeFileBounds::Held(dx) + sx),
                     TSchemeFileBounds::Held(TSchemeFileBounds::Held(dy) + sy)});
}

void TGCollFigure::MoveGroupBy(TGPoint d) {
    // MoveNode may move branch ends; nothing it does changes the group.
    const QVector<QVector<int32_t>> group = Group;
    const auto follow = TBranchesFollowed::All(*this);
    for (const QVector<int32_t>& cells : group) {
        if (cells.size() < 2)
            continue;
        TEntryReader in{cells};
        const int index = cells[0];
        if (cells[1] == idNodes) {
            if (in.Has(2) && Nodes.IsValid(index))
                MoveNodeAndEnds(*this, index, in.Point(d));
            continue;
        }
        TGCustomFigure* f = GetFigure(index);
        if (!f || f->TypeId != cells[1])
            continue;
        switch (f->TypeId) {
        case idBranchPolyline: {
            auto* p = static_cast<TGBranchPolyline*>(f);
            bool moved = false;
            while (in.Has(3)) {
                const int v = in.Int();
                const TGPoint q = in.Point(d);
                if (v >= 0 && v < p->Vertices.size())
                    p->Vertices[v] = q, moved = true;
            }
            if (moved)
                p->UpdateBounds();
            break;
        }
        case idArc:
            if (in.Has(6)) {
                const TGPoint s = in.Point(d), e = in.Point(d), c = in.Point(d);
                static_cast<TGArc*>(f)->SetPoints(s, e, c);
            }
            break;
        case idText:
            if (in.Has(2))
                MoveTextTo(*static_cast<TGText*>(f), in.Point(d));
            break;
        case idSign:
            if (in.Has(2))
                MoveSignTo(*static_cast<TGUO*>(f), in.Point(d));
            break;
        case idPicture:
            if (in.Has(4))
                f->Bounds = in.Rect(d);
            break;
        case idRectangle:
            if (in.Has(4)) {
                const TGRect r = in.Rect(d);
                static_cast<TGRectangle*>(f)->SetBox(r.Left, r.Top, r.Right, r.Bottom);
            }
            break;
        case idElipse:
            if (in.Has(4)) {
                const TGRect r = in.Rect(d);
                static_cast<TGElipse*>(f)->SetBox(r.Left, r.Top, r.Right, r.Bottom, false);
            }
            break;
        case idPolygon:
            if (in.Has(4)) {
                auto* p = static_cast<TGPolygon*>(f);
                p->Bounds = in.Rect(d);
                for (int v = 0; in.Has(2); ++v) {
                    const TGPoint q = in.Point(d);
                    if (v < p->Vertices.size())
                        p->Vertices[v] = q;
                }
            }
            break;
        case idLine:
            if (in.Has(6)) {
                auto* l = static_cast<TGLine*>(f);
                TGPoint ends[2] = {l->FirstPoint, l->SecondPoint};
                for (TGPoint& end : ends) {
                    const bool taken = in.Int() != 0;
                    const TGPoint q = in.Point(d);
                    if (taken)
                        end = q;
                }
                l->SetPoints(ends[0].X, ends[0].Y, ends[1].X, ends[1].Y);
            }
            break;
        default:
            break; // a straight branch follows its nodes
        }
    }
}

bool TGCollFigure::DragEdit(int code, int index, const TGPoint corners[3], TGPoint N, TGPoint A,
                            int vertex) {
    // A grip goes no farther than a scheme file holds.
    N = {TSchemeFileBounds::Held(N.X), TSchemeFileBounds::Held(N.Y)};
    if (code == 7 && Nodes.IsValid(index)) {
        // A node's number is kept as an offset from the node.
        const TGCustomNode& n = Nodes.Items[index];
        N = {TSchemeFileBounds::Held(int64_t(N.X) - n.X) + n.X,
             TSchemeFileBounds::Held(int64_t(N.Y) - n.Y) + n.Y};
    }
    ApplyGripDrag(code, index, corners, N, A, vertex);
    // A figure moved whole (a text, a picture, a sign) or reshaped by a grip
    // (a bend, a vertex, a corner, a line's end, an ellipse's grip) goes only
    // as far along the drag as its box stays within what a scheme file
    // holds: a corner grip keeps the proportions, so no shift of one axis
    // brings it back. A figure beyond before the drag, and an arc, whose
    // circle a drag can swell, are left to the save, which names them.
    static constexpr int kShapeCodes[] = {3, 6, 8, 9, 11, 12, 15, 16};
    const TGCustomFigure* f = GetFigure(index);
    if (!f ||
        std::find(std::begin(kShapeCodes), std::end(kShapeCodes), code) == std::end(kShapeCodes))
        return true;
    const auto fitsAt = [&](double t) {
        const TGPoint p{TSchemeFileBounds::Held(A.X + std::llround(t * (double(N.X) - A.X))),
                        TSchemeFileBounds::Held(A.Y + std::llround(t * (double(N.Y) - A.Y)))};
        ApplyGripDrag(code, index, corners, p, A, vertex);
        const TGRect& b = f->Bounds;
        return TSchemeFileBounds::CoordinateFits(b.Left) &&
               TSchemeFileBounds::CoordinateFits(b.Right) &&
               TSchemeFileBounds::CoordinateFits(b.Top) &&
               TSchemeFileBounds::CoordinateFits(b.Bottom);
    };
    if (fitsAt(1.0))
        return true;
    if (!fitsAt(0.0)) {
        ApplyGripDrag(code, index, corners, N, A, vertex);
        return true;
    }
    double inside = 0.0, beyond = 1.0;
    for (int i = 0; i < 40; ++i) {
        const double t = (inside + beyond) / 2;
        (fitsAt(t) ? inside : beyond) = t;
    }
    fitsAt(inside);
    return true;
}

void TGCollFigure::ApplyGripDrag(int code, int index, const TGPoint corners[3], TGPoint N,
                                 TGPoint A, int vertex) {
    TGCustomFigure* f = GetFigure(index);
    auto is = [&](int32_t typeId) { return f && f->TypeId == typeId; };
    TGBranch* branch = (code == 4 || code == 5 || code == 13) ? BranchAt(index) : nullptr;
    const TGPoint c0 = corners ? corners[0] : TGPoint{};
    const TGPoint c1 = corners ? corners[1] : TGPoint{};
    const TGPoint c2 = corners ? corners[2] : TGPoint{};
    switch (code) {
    case 2:
        MoveNode(index, N.X, N.Y);
        break;
    case 3:
        if (is(idText))
            MoveTextTo(*static_cast<TGText*>(f), N);
        break;
    case 4:
        if (branch)
            branch->NameLabelOffset = N, branch->OwnNameLabel = 1;
        break;
    case 5:
        if (branch)
            branch->NumberLabelOffset = N, branch->OwnNumberLabel = 1;
        break;
    case 6:
        if (is(idPicture)) {
            const int32_t w = f->Bounds.Right - f->Bounds.Left;
            const int32_t h = f->Bounds.Top - f->Bounds.Bottom;
            const int32_t left = N.X - w / 2, top = N.Y + h / 2;
            f->Bounds = {left, top, left + w, top - h};
        }
        break;
    case 7:
        if (Nodes.IsValid(index))
            Nodes.SetLabelFromPoint(index, N.X, N.Y);
        break;
    case 8:
        // The grab point is the sign's anchor, and the drag repeats with the
        // same grab point on every mouse move: the anchor goes to the mouse
        // rather than by the grab offset again each time.
        if (is(idSign))
            MoveSignTo(*static_cast<TGUO*>(f), N);
        break;
    case 9:
        if (is(idBranchPolyline)) {
            auto* p = static_cast<TGBranchPolyline*>(f);
            const auto follow = TBranchesFollowed::One(*this, index);
            if (vertex >= 0 && vertex < p->Vertices.size()) {
                p->Vertices[vertex] = N;
                p->UpdateBounds();
            }
        }
        break;
    case 11:
        if (is(idRectangle))
            f->ResizeByGrip(A, N, c0, c1, GripTolerance);
        break;
    case 12:
        if (is(idPolygon)) {
            auto* p = static_cast<TGPolygon*>(f);
            if (vertex >= 0 && vertex < p->VertexCount() && vertex < p->Vertices.size()) {
                p->Vertices[vertex] = N;
                p->UpdateBounds();
            }
        }
        break;
    case 13:
        if (branch)
            branch->DataBox.Anchor = N, branch->DataBox.Placed = 1;
        break;
    case 15:
        if (is(idLine))
            f->ResizeByGrip(A, N, c0, c1, GripTolerance);
        break;
    case 16:
        if (is(idElipse))
            f->ResizeByGrip(A, N, c0, c1, GripTolerance);
        break;
    case 17:
        if (is(idArc))
            static_cast<TGArc*>(f)->MoveGrip(A, N, c0, c1, c2, GripTolerance);
        break;
    default:
        break;
    }
}

void TGCollFigure::SetGroupBranchStyle(uint8_t followsBranch, const TGBranchMarkRec& arrow) {
    for (const QVector<int32_t>& e : Group) {
        if (e.size() < 2 || (e[1] != idBranchLine && e[1] != idBranchPolyline))
            continue;
        if (TGBranch* b = BranchAt(e[0])) {
            b->ArrowMark = arrow;
            b->ArrowFollowsBranch = followsBranch;
        }
    }
}
