// Creating figures, numbering new branches, cutting a branch and the drawing
// order of the scheme document.

#include "CadData.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"

#include <QDir>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Appends the figure and makes it the selection.
template <class T> T* AppendSelected(TGCollFigure& doc, std::unique_ptr<T> figure) {
    if (!figure)
        return nullptr;
    T* raw = figure.get();
    const int index = doc.Add(std::move(figure));
    doc.Select(index);
    return raw;
}
} // namespace

TGBranchLine* TGCollFigure::AddBranchLine(int layer, TGPoint a, TGPoint b, AColor color) {
    auto f = std::make_unique<TGBranchLine>(this, layer);
    const int32_t number = NextFreeBranchNumber();
    f->SetGeometry(a.X, a.Y, 0, b.X, b.Y, 0, 0, color, -1, -1, number, -1, -1);
    // The geometry keeps the number for -1, which is also the first free
    // number of an empty scheme.
    f->Number = number;
    TGBranchLine* raw = AppendSelected(*this, std::move(f));
    NotifyBranchChanged(number);
    return raw;
}

TGBranchLine* TGCollFigure::AddBranchLineEx(int layer, int32_t x1, int32_t y1, int32_t startKey,
                                            int32_t x2, int32_t y2, int32_t endKey, AColor color,
                                            int32_t startNumber, int32_t endNumber, int32_t number,
                                            int32_t startKind, int32_t endKind,
                                            const QString& name) {
    auto f = std::make_unique<TGBranchLine>(this, layer);
    f->SetGeometry(x1, y1, startKey, x2, y2, endKey, 0, color, startNumber, endNumber, number,
                   startKind, endKind, name);
    TGBranchLine* raw = AppendSelected(*this, std::move(f));
    NotifyBranchChanged(raw->Number);
    return raw;
}

TGBranchLine* TGCollFigure::AddBranchFromRecord(int layer, const TImportedNode& from,
                                                const TImportedNode& to, int32_t number,
                                                const QString& name) {
    // The rounded Z keeps nodes at the same plan position apart.
    return AddBranchLineEx(layer, from.X, from.Y, from.Z, to.X, to.Y, to.Z, DefaultColor, from.Key,
                           to.Key, number, from.Extra, to.Extra, name);
}

TGBranchPolyline* TGCollFigure::AddBranchPolyline(int layer, TGPoint a, TGPoint b, AColor color) {
    auto f = std::make_unique<TGBranchPolyline>(this, layer);
    const int32_t number = NextFreeBranchNumber();
    f->Number = number;
    f->AddVertex(a, b, color);
    TGBranchPolyline* raw = AppendSelected(*this, std::move(f));
    NotifyBranchChanged(number);
    return raw;
}

TGBranchPolyline_PodRabPl* TGCollFigure::AddPodRabPolyline(int layer, TGPoint a, TGPoint b,
                                                           AColor color) {
    auto f = std::make_unique<TGBranchPolyline_PodRabPl>(this, layer);
    f->AddVertex(a, b, color);
    return AppendSelected(*this, std::move(f));
}

TGArc* TGCollFigure::AddArc(int layer, TGPoint start, TGPoint end, TGPoint centre) {
    auto f = std::make_unique<TGArc>(this, layer);
    f->SetPoints(start, end, centre);
    return AppendSelected(*this, std::move(f));
}

TGElipse* TGCollFigure::AddEllipse(int layer, TGPoint a, TGPoint b) {
    auto f = std::make_unique<TGElipse>(this, layer);
    f->SetBox(a.X, a.Y, b.X, b.Y, false);
    return AppendSelected(*this, std::move(f));
}

TGLine* TGCollFigure::AddLine(int layer, TGPoint a, TGPoint b, AColor color) {
    auto f = std::make_unique<TGLine>(this, layer);
    f->SetPoints(a.X, a.Y, b.X, b.Y);
    // A line draws in its brush colour; a pen of the same colour follows it,
    // the black pen of a filled or dashed line stays.
    if (f->PenBlock.Color == f->BrushBlock.Color)
        f->PenBlock.Color = color;
    f->BrushBlock.Color = color;
    return AppendSelected(*this, std::move(f));
}

TGRectangle* TGCollFigure::AddRectangle(int layer, TGPoint a, TGPoint b) {
    auto f = std::make_unique<TGRectangle>(this, layer);
    f->SetBox(a.X, a.Y, b.X, b.Y);
    return AppendSelected(*this, std::move(f));
}

TGPolygon* TGCollFigure::AddPolygon(int layer, TGPoint a, TGPoint b) {
    auto f = std::make_unique<TGPolygon>(this, layer);
    f->AddVertex(a, b);
    return AppendSelected(*this, std::move(f));
}

TGVStolb* TGCollFigure::AddVStolb(int layer, TGPoint a, TGPoint b) {
    auto f = std::make_unique<TGVStolb>(this, NextFreePanelNumber(), layer);
    f->AddVertex(a, b);
    return AppendSelected(*this, std::move(f));
}

TGText* TGCollFigure::AddText(int layer, const QString& text, TGPoint at, const TGFontRec& font) {
    auto f = std::make_unique<TGText>(this, layer);
    f->SetText(text, font, at);
    return AppendSelected(*this, std::move(f));
}

TGPicture* TGCollFigure::AddPicture(int layer, const QString& name, int libraryIndex,
                                    int32_t height, int32_t width, const TGRect& rect) {
    auto f = std::make_unique<TGPicture>(this, layer);
    f->SetPicture(name, libraryIndex, height, width, rect);
    return AppendSelected(*this, std::move(f));
}

TGUO* TGCollFigure::AddSign(int layer, const TGCustomUO& laidOut, double angle, double size,
                            int libraryIndex, const TGRect& rect) {
    auto f = std::make_unique<TGUO>(this, layer);
    f->SetSign(laidOut, {rect.Left, rect.Top}, size);
    f->Angle = angle;
    f->LibraryIndex = libraryIndex;
    return AppendSelected(*this, std::move(f));
}

TGCustomFigure* TGCollFigure::AddPictureOrSign(int layer, const QString& name, int libraryIndex,
                                               bool isPicture, const TGRect& rect,
                                               const QString& pictureFolder) {
    if (!isPicture) {
        if (libraryIndex < 0 || libraryIndex >= Signs.Count())
            return nullptr;
        TGCustomUO laid;
        Signs.LayoutSign(libraryIndex, SignSize, 0.0, LabelScale, laid);
        return AddSign(layer, laid, 0.0, SignSize, libraryIndex, rect);
    }
    if (name.isEmpty())
        return nullptr;
    // Only the size is wanted: the header of the bitmap tells it.
    QString folder = pictureFolder;
    folder.replace(u'\\', u'/');
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    QSize size = QImageReader(folder + name + QStringLiteral(".bmp")).size();
    if (!size.isValid()) {
        // The library holds the same bitmaps when the file is gone.
        const int i = Pictures.IndexOfName(name);
        if (i < 0)
            return nullptr;
        size = Pictures.Images[i].Bitmap.size();
    }
    return AddPicture(layer, name, libraryIndex, size.height(), size.width(), rect);
}

int TGCollFigure::IndexOfFigure(const TGCustomFigure* f) const {
    for (int i = 0; i < Count(); ++i)
        if (Figures[size_t(i)].get() == f)
            return i;
    return -1;
}

int32_t TGCollFigure::NextFreeBranchNumber() const {
    if (Figures.empty())
        return -1;
    std::vector<int64_t> values;
    values.reserve(Figures.size());
    for (int i = 0; i < Count(); ++i) {
        const TGBranch* b = BranchAt(i);
        values.push_back(b ? std::llabs(int64_t(b->Number)) : 0);
    }
    std::sort(values.begin(), values.end());
    for (size_t k = 0; k + 1 < values.size(); ++k)
        if (values[k + 1] > values[k] + 1)
            return int32_t(-(values[k] + 1));
    return int32_t(-(values.back() + 1));
}

namespace {

TGPoint middleOf(TGPoint a, TGPoint b) {
    return {int32_t((int64_t(a.X) + b.X) / 2), int32_t((int64_t(a.Y) + b.Y) / 2)};
}

// A label placed by hand beside the whole branch from P1 to P2 stands, after
// the cut at M, beside each piece as it stood beside the whole: moved with
// the piece's middle. Without it the kept piece's label stays at the cut,
// where the new piece's own label lands too.
void placeLabelsOfCut(const TGCollFigure& doc, TGBranch& kept, TGBranch& fresh, TGPoint P1,
                      TGPoint M, TGPoint P2) {
    const TGPoint whole = M, keptMid = middleOf(M, P2), freshMid = middleOf(P1, M);
    const auto moved = [&](TGPoint p, TGPoint to) {
        return TGPoint{int32_t(int64_t(p.X) + to.X - whole.X),
                       int32_t(int64_t(p.Y) + to.Y - whole.Y)};
    };
    const auto follow = [&](uint8_t own, TGPoint& keptPoint, uint8_t& freshOwn,
                            TGPoint& freshPoint) {
        if (!own)
            return;
        freshOwn = 1;
        freshPoint = moved(keptPoint, freshMid);
        keptPoint = moved(keptPoint, keptMid);
    };
    follow(kept.OwnNameLabel, kept.NameLabelOffset, fresh.OwnNameLabel, fresh.NameLabelOffset);
    follow(kept.OwnNumberLabel, kept.NumberLabelOffset, fresh.OwnNumberLabel,
           fresh.NumberLabelOffset);

    // The data boxes of the two pieces carry the same lines, so they are of
    // one size: the size the kept box was last drawn in, in plan units. Each
    // box stands half the branch from the other; where that is less than a
    // box (a short branch), the new piece's box is placed further along its
    // piece, clear of the other.
    const TGRect& drawn = kept.DataBox.Bounds;
    const TGPoint c0 = doc.ScreenToWorld(drawn.Left, drawn.Top);
    const TGPoint c1 = doc.ScreenToWorld(drawn.Right, drawn.Bottom);
    const double w = std::abs(double(c1.X) - c0.X), h = std::abs(double(c1.Y) - c0.Y);
    // Only a box drawn in this view tells its size: hidden boxes keep the
    // bounds of an earlier zoom.
    const bool sized = drawn.Right > drawn.Left && drawn.Bottom > drawn.Top && doc.Scale > 0 &&
                       doc.ShowCalcData && !doc.SpatialViewActive;
    // Where the kept box will stand: its own place moved with its piece, or
    // the place the branch gives it, at its new middle.
    TGPoint keptCorner{};
    if (kept.DataBox.Placed)
        keptCorner = moved(kept.DataBox.Anchor, keptMid);
    else if (sized)
        keptCorner = moved(c0, keptMid);
    follow(kept.DataBox.Placed, kept.DataBox.Anchor, fresh.DataBox.Placed, fresh.DataBox.Anchor);
    const double dx = double(P1.X) - P2.X, dy = double(P1.Y) - P2.Y;
    const double half = std::hypot(dx, dy) / 2;
    if (!sized || half <= 0)
        return;
    const double ux = dx / (2 * half), uy = dy / (2 * half);
    // The shift along the branch at which two boxes of this size no longer
    // share a point. Twice that: at another zoom, or with the next run's
    // texts, the box's size in plan units is not quite the one measured,
    // since font heights are whole pixels.
    const double clear = 2.0 * std::min(std::abs(ux) > 1e-9 ? w / std::abs(ux) : HUGE_VAL,
                                        std::abs(uy) > 1e-9 ? h / std::abs(uy) : HUGE_VAL);
    if (half >= clear)
        return;
    // A placed box stands with its top-left corner (on the screen) there.
    const TGPoint at{int32_t(keptCorner.X + std::llround(ux * clear)),
                     int32_t(keptCorner.Y + std::llround(uy * clear))};
    fresh.DataBox.Placed = 1;
    fresh.DataBox.Anchor = at;
}

} // namespace

TGBranchLine* TGCollFigure::CutBranch(TGBranch* B, int layer) {
    if (!B || IndexOfFigure(B) < 0)
        return nullptr;
    const TGPoint P1 = B->FirstPoint, P2 = B->SecondPoint;
    const TGPoint M{int32_t((int64_t(P1.X) + P2.X) / 2), int32_t((int64_t(P1.Y) + P2.Y) / 2)};
    // With the midpoint on an end the new branch would run from a node to
    // itself, which no calculation accepts.
    if (M == P1 || M == P2)
        return nullptr;
    const int remembered = Selected;

    // The branch keeps the second half; its start moves to a node at M. The
    // old start node loses this branch and gains the new one below.
    const int oldStart = B->StartNodeIndex;
    B->SetGeometry(M.X, M.Y, 0, P2.X, P2.Y, B->EndKey, 2, DefaultColor, -1, -1, -1, -1, -1);
    if (Nodes.IsValid(oldStart) && Nodes.Items[oldStart].UseCount > 0)
        --Nodes.Items[oldStart].UseCount;
    const int nodesBefore = Nodes.Count();
    B->StartNodeIndex = Nodes.FindOrAddNode(M.X, M.Y, 0, -1, -1);
    B->StartNode = Nodes.Items[B->StartNodeIndex].Number;
    // A node made by the cut lies in the airway: its mine coordinates are
    // those of the ends in proportion to the cut. A node that stood at M
    // already keeps its own.
    if (Nodes.Count() > nodesBefore && Nodes.IsValid(oldStart) &&
        Nodes.IsValid(B->EndNodeIndex)) {
        const double first = std::hypot(double(M.X) - P1.X, double(M.Y) - P1.Y);
        const double whole = first + std::hypot(double(P2.X) - M.X, double(P2.Y) - M.Y);
        const double t = whole > 0 ? first / whole : 0.5;
        const TGCustomNode& a = Nodes.Items[oldStart];
        const TGCustomNode& e = Nodes.Items[B->EndNodeIndex];
        const double x = a.RealX + t * (e.RealX - a.RealX);
        const double y = a.RealY + t * (e.RealY - a.RealY);
        const double z = a.RealZ + t * (e.RealZ - a.RealZ);
        Nodes.SetRealX(B->StartNodeIndex, x);
        Nodes.SetRealY(B->StartNodeIndex, y);
        Nodes.SetRealZ(B->StartNodeIndex, z);
    }
    if (B->TypeId == idBranchPolyline)
        static_cast<TGBranchPolyline*>(B)->UpdateBounds();
    QString message;
    if (B->StartNode < 0)
        SetFigureProperty(B, 4, QString::number(-int64_t(B->StartNode)), message);
    if (B->Number < 0) {
        B->Number = -B->Number;
        NotifyBranchChanged(B->Number);
    }

    TGBranchLine* N = AddBranchLine(layer, P1, M, DefaultColor);
    if (N) {
        N->Name = B->Name;
        for (int i = 0; i < 8; ++i)
            N->MarkInFileOrder(i) = B->MarkInFileOrder(i);
        N->PlaPosition = B->PlaPosition;
        // The measured flow and the plan's marker belong to the branch as a
        // whole and stay with the piece that keeps its number; the new piece
        // keeps the plan position of its working, its marker hidden as for
        // any other branch of the position.
        N->FlowMark.Value = -1;
        N->PlaMark.MarkVisible = 0;
        // Both pieces lie in the same airway: the same seam and working type.
        N->SeamIndex = B->SeamIndex;
        N->WorkingTypeIndex = B->WorkingTypeIndex;
        N->ShowName = B->ShowName;
        N->ShowNumberLabel = B->ShowNumberLabel;
        placeLabelsOfCut(*this, *B, *N, P1, M, P2);
        if (N->Number < 0)
            N->Number = -N->Number;
        NotifyBranchChanged(N->Number);
    }
    Selected = remembered;
    return N;
}

bool TGCollFigure::MoveInOrder(int i, int j) {
    if (Figures.empty())
        return false;
    if (i > j)
        std::swap(i, j);
    if (i < 0 || j >= Count())
        return false;
    std::rotate(Figures.begin() + i, Figures.begin() + j, Figures.begin() + j + 1);
    return true;
}
