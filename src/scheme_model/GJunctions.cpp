// Double-line junctions: the side lines of double-line branches that meet at
// a node, or bend at a polyline's vertex, are joined with mitred corners, in
// screen pixels, before the figures are drawn.

#include "GJunctions.h"
#include "GBranch.h"
#include "GCollFigure.h"

#include <QVarLengthArray>

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

// Screen y grows downwards while angles turn counterclockwise, so the y part is negated.
QPoint Offset(double w, double a) {
    return QPoint(RoundEven(w * std::cos(a)), -RoundEven(w * std::sin(a)));
}

double Dist(QPoint a, QPoint b) {
    return std::hypot(double(a.x()) - b.x(), double(a.y()) - b.y());
}

// The four corners of one segment's outline: S + L, E + L, E + R, S + R.
struct TCorners {
    QPoint SL, EL, ER, SR;
};

// h is the heading from S to E and w the half width. With S (0,0), E (100,0), h 0 and w 5, SL is
// (0,-5) and SR is (0,5): left lies above on the screen.
TCorners Corners(QPoint S, QPoint E, double h, int w) {
    const QPoint L = Offset(w, h + kPi / 2), R = Offset(w, h - kPi / 2);
    return {S + L, E + L, E + R, S + R};
}

// Half width in pixels of a branch as its drawing uses it.
int HalfWidth(const TGCollFigure& d, const TGBranch& b) {
    const double k = d.Scale * d.LabelScale;
    // A polyline of OwnWidth 1 gets half width 0, so its corners fall on the centre line.
    if (b.TypeId == idBranchPolyline)
        return b.OwnWidth != 1 ? RoundEven(k * b.OwnWidth) : 0;
    return RoundEven(k * b.GetDrawWidth());
}

// The outline of the segment of b that touches its first end (atStart) or
// its second end.
TCorners EndCorners(const TGCollFigure& d, const TGBranch& b, bool atStart, int w) {
    if (b.TypeId == idBranchPolyline) {
        const auto& p = static_cast<const TGBranchPolyline&>(b);
        // n vertices make n + 1 segments, so the last one has index n.
        const int k = atStart ? 0 : int(p.Vertices.size());
        const TGPoint s = d.WorldPointToScreen(p.SegmentStart(k));
        const TGPoint e = d.WorldPointToScreen(p.SegmentEnd(k));
        return Corners({s.X, s.Y}, {e.X, e.Y}, p.SegmentAngles.value(k, p.Angle), w);
    }
    const TGPoint s = d.WorldPointToScreen(b.FirstPoint), e = d.WorldPointToScreen(b.SecondPoint);
    // Corners needs the heading from the first end to the second; with Direction 0 the stored
    // angle is turned by half a turn.
    return Corners({s.X, s.Y}, {e.X, e.Y}, b.Direction ? b.Angle : b.Angle + kPi, w);
}

// Direction in which the branch leaves its first end (start) or second end.
double LeavingAngle(const TGBranch& b, bool atStart) {
    double first = b.Direction ? b.Angle : b.Angle + kPi, last = first;
    if (b.TypeId == idBranchPolyline) {
        const auto& p = static_cast<const TGBranchPolyline&>(b);
        if (!p.SegmentAngles.isEmpty())
            first = p.SegmentAngles.first(), last = p.SegmentAngles.last();
    }
    if (atStart)
        return first < 0 ? first + 2 * kPi : first;
    // Seen from the second end the branch runs backwards: a heading of -90 degrees leaves the
    // first end at 270 and the second at 90.
    return last + kPi;
}

bool IsSingle(const TGCollFigure& d, const TGBranch& b) {
    const uint8_t t = b.LineType != cLineTypeDef ? b.LineType : d.DefaultLineType;
    return t < cLineType2;
}

// The corners of every branch's two end segments, worked out once a pass.
struct TEnds {
    // Indexed by figure, like the document; the places of figures that are no branch keep unused
    // defaults.
    QVector<TCorners> First, Second;
    QVector<int> Width;
    QVector<uint8_t> Single;
};

// Joins the side of A that faces B with the side of B that faces A, B being the next branch in the
// ring of JoinAtNode. Each branch of the ring comes once as A and once as B, which settles both of
// its corners at the node.
void JoinPair(TEnds& ends, int fa, TGBranchLine& A, int fb, TGBranchLine& B, int n,
              TGCustomNode& node, int i) {
    const int wA = ends.Width[fa];
    const bool aStarts = A.StartNodeIndex == i;
    const TCorners& a = aStarts ? ends.First[fa] : ends.Second[fa];
    if (n <= 1) {
        if (aStarts)
            A.SideStart1 = a.SR, A.SideEnd1 = a.SL;
        else
            A.SideStart2 = a.ER, A.SideEnd2 = a.EL;
        return;
    }
    A.JunctionState[aStarts ? 0 : 1] = n;
    const bool bStarts = B.StartNodeIndex == i;
    const TCorners& b = bStarts ? ends.First[fb] : ends.Second[fb];
    const bool mixed = n == 2 && (ends.Single[fa] || ends.Single[fb]);
    // Both sides are taken as running towards the node, so P2 and P4 are the corners at the node.
    // With half width 5 at node (0,0), A leaving at 0 degrees and B at 90, the sides meet at
    // (5,-5); the swapped pair meets beyond its corners at (-5,5), 5 pixels away and under the
    // limit of 20.
    const QPoint P1 = aStarts ? a.EL : a.SR, P2 = aStarts ? a.SL : a.ER, CA = P2;
    const QPoint P3 = bStarts ? b.ER : b.SL, P4 = bStarts ? b.SR : b.EL, CB = P4;
    QPoint& aOut = aStarts ? A.SideEnd1 : A.SideStart2;
    QPoint& bOut = bStarts ? B.SideStart1 : B.SideEnd2;
    bool beyond = false, within = false;
    const QPoint X = IntersectSideLines(P1, P2, P3, P4, beyond, within);
    if (beyond) {
        // A sharp angle throws the mitre point far out. From four half widths on, both ends keep
        // their own corners and the node gets a line to bridge the gap.
        if (Dist(X, CA) < 4.0 * wA && !mixed) {
            aOut = bOut = X;
        } else {
            aOut = CA, bOut = CB;
            node.NoJunction = 0;
            if (!mixed) {
                node.JunctionLine[0] = {CA.x(), CA.y()};
                node.JunctionLine[1] = {CB.x(), CB.y()};
            } else if (bStarts) {
                node.JunctionLine[0] = {b.SL.x(), b.SL.y()};
                node.JunctionLine[1] = {b.SR.x(), b.SR.y()};
            } else {
                node.JunctionLine[0] = {b.ER.x(), b.ER.y()};
                node.JunctionLine[1] = {b.EL.x(), b.EL.y()};
            }
        }
    } else if (within && !mixed) {
        // The sides cross before they reach the node, so both are cut back to the crossing.
        aOut = bOut = X;
    } else {
        aOut = CA, bOut = CB;
    }
}

void JoinAtNode(TGCollFigure& d, TEnds& ends, int i, TGCustomNode& node) {
    node.NoJunction = 1;
    struct TEntry {
        int F;
        TGBranchLine* B;
        double A;
    };
    QVarLengthArray<TEntry, 8> e;
    const int n = std::min<int>(node.UseCount, int(node.TouchingFigures.size()));
    for (int k = 0; k < n; ++k) {
        const int f = node.TouchingFigures[k];
        TGBranch* b = d.BranchAt(f);
        if (!b)
            continue;
        e.append({f, static_cast<TGBranchLine*>(b), LeavingAngle(*b, b->StartNodeIndex == i)});
    }
    // Two branches are neighbours in either order. From three on the ring must run by angle, or
    // sides that do not face each other would be joined: 250, 10, 120 becomes 10, 120, 250.
    if (e.size() >= 3) {
        bool swapped = true;
        while (swapped) {
            swapped = false;
            for (int k = 0; k + 1 < e.size(); ++k)
                if (e[k].A > e[k + 1].A) {
                    std::swap(e[k], e[k + 1]);
                    swapped = true;
                }
        }
    }
    const int m = int(e.size());
    for (int k = 0; k < m; ++k) {
        const TEntry& a = e[k];
        // The last entry pairs with the first; a lone branch pairs with itself, and JoinPair then
        // just closes its end.
        const TEntry& b = e[(k + 1) % m];
        JoinPair(ends, a.F, *a.B, b.F, *b.B, m, node, i);
    }
}

void JoinVertices(TGCollFigure& d, TGBranchPolyline& p) {
    const int w = HalfWidth(d, p);
    const int nv = int(p.Vertices.size());
    p.RightJoints.resize(nv);
    p.LeftJoints.resize(nv);
    auto seg = [&](int k) {
        const TGPoint s = d.WorldPointToScreen(p.SegmentStart(k));
        const TGPoint e = d.WorldPointToScreen(p.SegmentEnd(k));
        return Corners({s.X, s.Y}, {e.X, e.Y}, p.SegmentAngles.value(k), w);
    };
    for (int k = 1; k <= nv; ++k) {
        // Vertex k - 1 lies between segments k - 1 and k. Only the distance decides here: a
        // crossing over four half widths away gives way to the earlier segment's corner.
        const TCorners a = seg(k - 1), b = seg(k);
        bool beyond = false, within = false;
        QPoint X = IntersectSideLines(a.SR, a.ER, b.SR, b.ER, beyond, within);
        p.RightJoints[k - 1] = Dist(X, a.ER) <= 4.0 * w ? X : a.ER;
        X = IntersectSideLines(a.SL, a.EL, b.SL, b.EL, beyond, within);
        p.LeftJoints[k - 1] = Dist(X, a.EL) <= 4.0 * w ? X : a.EL;
    }
}
} // namespace

// Crosses the endless lines through P1-P2 and P3-P4. beyond tells that the crossing lies past P2
// or P4 in the direction of travel, within that it lies on both segments by at least one axis; the
// two are never true together.
QPoint IntersectSideLines(QPoint P1, QPoint P2, QPoint P3, QPoint P4, bool& beyond, bool& within) {
    const bool v1 = P1.x() == P2.x(), v2 = P3.x() == P4.x();
    double m1 = 0, c1 = 0, m2 = 0, c2 = 0;
    if (!v1) {
        m1 = double(P2.y() - P1.y()) / double(P2.x() - P1.x());
        c1 = P2.y() - m1 * P2.x();
    }
    if (!v2) {
        m2 = double(P4.y() - P3.y()) / double(P4.x() - P3.x());
        c2 = P4.y() - m2 * P4.x();
    }
    double x, y;
    if (v1 && v2) {
        x = P2.x(), y = P2.y();
    } else if (v1) {
        x = P2.x(), y = RoundEven(m2 * x + c2);
    } else if (v2) {
        x = P4.x(), y = RoundEven(m1 * x + c1);
    } else if (m1 == m2) {
        // Parallel lines have no single crossing. For segments laid end to end this picks the
        // shared x: ranges 0..100 and 100..200 give 100.
        x = std::min(std::max(P1.x(), P2.x()), std::max(P3.x(), P4.x()));
        y = m1 == 0 ? c1 : m1 * x + c1;
    } else {
        x = (c2 - c1) / (m1 - m2);
        // The flatter line gives y, since a steep one would magnify an error in x.
        y = std::fabs(m2) >= std::fabs(m1) ? m1 * x + c1 : m2 * x + c2;
    }
    auto past = [](double v, int from, int to) {
        // An axis along which the segment has no extent never counts as past.
        return (to > from && v > to) || (to < from && v < to);
    };
    beyond = past(x, P1.x(), P2.x()) || past(y, P1.y(), P2.y()) || past(x, P3.x(), P4.x()) ||
             past(y, P3.y(), P4.y());
    within = false;
    if (!beyond) {
        auto in = [](double v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
        within = (in(x, P1.x(), P2.x()) && in(x, P3.x(), P4.x())) ||
                 (in(y, P1.y(), P2.y()) && in(y, P3.y(), P4.y()));
    }
    return QPoint(RoundEven(x), RoundEven(y));
}

// Works in pixels of the present scale, so a change of scale needs a new pass. The plain corners
// must come first: the node pass reads them from ends and overwrites the sides it joins.
void TGCollFigure::ComputeJunctions() {
    // Every end starts from its plain corners, so an end whose node is not in
    // the collection still draws as a closed outline.
    TEnds ends;
    ends.First.resize(Count());
    ends.Second.resize(Count());
    ends.Width.resize(Count());
    ends.Single.resize(Count());
    for (int f = 0; f < Count(); ++f) {
        TGBranch* b = BranchAt(f);
        if (!b)
            continue;
        auto* l = static_cast<TGBranchLine*>(b);
        const int w = HalfWidth(*this, *b);
        ends.Width[f] = w;
        ends.Single[f] = IsSingle(*this, *b);
        const TCorners& s = ends.First[f] = EndCorners(*this, *b, true, w);
        // A straight branch is one segment: both ends share its outline.
        const TCorners& e = ends.Second[f] =
            b->TypeId == idBranchPolyline ? EndCorners(*this, *b, false, w) : s;
        l->SideStart1 = s.SR, l->SideEnd1 = s.SL, l->SideStart2 = e.ER, l->SideEnd2 = e.EL;
    }
    for (int i = 0; i < Nodes.Count(); ++i)
        JoinAtNode(*this, ends, i, Nodes.Items[i]);
    for (int f = 0; f < Count(); ++f)
        if (TGBranch* b = BranchAt(f); b && b->TypeId == idBranchPolyline) {
            auto* p = static_cast<TGBranchPolyline*>(b);
            if (!p->Vertices.isEmpty())
                JoinVertices(*this, *p);
        }
}
