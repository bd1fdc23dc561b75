// Drawing of the network nodes and their labels.

#include "GBranch.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GLabelRoom.h"
#include "GNodes.h"

namespace {
// Here i is an index into Items, not a node's Number. A group entry matches when its second value
// is idNodes and its first is that index; entries with fewer than two values are passed over.
bool NodeHighlighted(const TGCollFigure* d, int i) {
    if (!d)
        return false;
    if (d->SelectedNode == i)
        return true;
    for (const QVector<int32_t>& e : d->Group)
        if (e.size() >= 2 && e[1] == idNodes && e[0] == i)
            return true;
    return false;
}

// A branch left at cLineTypeDef takes the document's effective default, so changing that default
// can turn its end caps on or off.
bool IsDouble(const TGCollFigure& d, const TGBranch& b) {
    const uint8_t t = b.LineType != cLineTypeDef ? b.LineType : d.EffectiveDefaultLineType();
    return t == cLineType2 || t == cLineType2b;
}
} // namespace

// ScreenX, ScreenY and ScreenRect are refreshed for every node, even one whose circle is not
// drawn. DrawNodeLabels starts its leaders from ScreenX and ScreenY, so after a change of view
// this pass has to run first.
void TGCollNode::DrawNodes(TGCanvas& c, int r, bool junctions) {
    if (!Doc)
        return;
    const TGCanvas::TState saved = c.SaveState();
    c.PenWidth = 1;
    c.PenStyle = psSolid;
    for (int i = 0; i < Count(); ++i) {
        TGCustomNode& n = Items[i];
        const TGPoint sp = Doc->WorldToScreen(n.X, n.Y);
        n.ScreenX = sp.X, n.ScreenY = sp.Y;
        const bool hl = NodeHighlighted(Doc, i);
        if (hl) {
            // Without junctions, a highlighted node leaves NotCopy set for the next one, so the
            // ring sets its own mode. Its radius stays 15 pixels whatever r is.
            c.PenMode = TPenMode::Copy;
            c.PenColor = clRed, c.PenWidth = 2, c.BrushStyle = bsClear;
            c.Ellipse(sp.X - 15, sp.Y - 15, sp.X + 15, sp.Y + 15);
            c.PenWidth = 1;
        }
        n.ScreenRect = {sp.X - r, sp.Y - r, sp.X + r, sp.Y + r};
        // With NegativeNodeNumbers set, a node numbered -3 loses its circle but keeps its ring,
        // cap and junction line.
        if (n.NodeVisible && Doc->NodeSize > 0 && !(Doc->NegativeNodeNumbers && n.Number < 0)) {
            const AColor col = n.NodeKind == 1 ? clBlue : clGreen;
            c.PenMode = hl ? TPenMode::NotCopy : TPenMode::Copy;
            c.PenColor = col, c.BrushColor = col, c.BrushStyle = bsSolid;
            c.Ellipse(sp.X - r, sp.Y - r, sp.X + r, sp.Y + r);
        }
        if (!junctions)
            continue;
        c.PenMode = TPenMode::Copy;
        c.PenColor = clBlack;
        // A lone double-line end is closed by a line across it.
        if (n.UseCount == 1 && !n.TouchingFigures.isEmpty())
            if (TGBranch* b = Doc->BranchAt(n.TouchingFigures[0]); b && IsDouble(*Doc, *b)) {
                auto* l = static_cast<TGBranchLine*>(b);
                c.PenColor = b->GetMainColor();
                // StartNodeIndex is compared with the index i to tell which end of the branch lies
                // here, and so which pair of side points the cap joins.
                if (b->StartNodeIndex == i)
                    c.Line(l->SideStart1, l->SideEnd1);
                else
                    c.Line(l->SideStart2, l->SideEnd2);
            }
        if (n.NoJunction == 0)
            c.Line({n.JunctionLine[0].X, n.JunctionLine[0].Y},
                   {n.JunctionLine[1].X, n.JunctionLine[1].Y});
    }
    c.RestoreState(saved);
}

// With Scale 0.5, view left 100, X 300 and LabelDX 40, the plan gives (300 + 40 - 100) * 0.5 =
// 120; a spatial LabelScale of 2 gives (300 + 80 - 100) * 0.5 = 140. Y is subtracted from the
// view's top because world Y grows upwards.
TGPoint TGCollNode::LabelScreenPoint(const TGCustomNode& n) const {
    if (!Doc)
        return {};
    // The offset was laid out in the plan's units; the spatial view draws
    // the scheme at another scale (the label scale is the ratio), so the
    // offset is taken at the plan's scale there.
    const double k = Doc->SpatialViewActive && Doc->LabelScale > 0 ? Doc->LabelScale : 1.0;
    const TGRect& v = Doc->ViewRect;
    return {ScreenCoord((double(n.X) + n.LabelDX * k - v.Left) * Doc->Scale),
            ScreenCoord((double(v.Top) - (double(n.Y) + n.LabelDY * k)) * Doc->Scale)};
}

void TGCollNode::DrawNodeLabels(TGCanvas& c, const TGFontRec& font, bool numbersShown,
                                bool pressuresShown, bool positiveOnly) {
    if (!Doc)
        return;
    const TGCanvas::TState saved = c.SaveState();
    c.TextAlign = TTextAlign::Bottom;
    c.BrushStyle = bsClear;
    c.PenMode = TPenMode::Copy;
    c.SetFont(font, Doc->FontHeightFor(font), 0);
    for (TGCustomNode& n : Items) {
        if (!n.NodeVisible || !n.ShowLabel || (positiveOnly && n.Number < 0))
            continue;
        TGPoint lp = LabelScreenPoint(n);
        n.LabelScreenX = lp.X, n.LabelScreenY = lp.Y;
        if (c.FontHeight() == 0)
            continue;
        const QString number = QString::number(n.Number);
        QString text;
        if (numbersShown)
            text = number;
        if (pressuresShown)
            text += QStringLiteral(" [%1]").arg(n.PressureText);
        // The stored label size covers the number alone, even when a pressure follows it or the
        // number is hidden.
        const QSize ext = c.TextExtent(number);
        if (TLabelRoom* room = n.Leader ? nullptr : TLabelRoom::Current()) {
            // Nodes the turn brings together: a number that would lie on
            // a label drawn before goes below, above or beside it.
            const QSize all = c.TextExtent(text);
            const int h = all.height() + 1, w = all.width() + 4;
            // Text is aligned by its bottom, so the box starts one text height above lp. A text 10
            // high and 30 wide gives steps of 11 down or up and 34 sideways.
            const QRect box = room->PlaceBox(
                QRect(QPoint(lp.X, lp.Y - all.height()), all),
                {{0, 0}, {0, h}, {0, -h}, {w, 0}, {-w, 0}, {w, h}, {-w, h}, {0, 2 * h}});
            // QRect::bottom() is top + height - 1: a box from 90 with height 10 ends at 99, and
            // adding 1 brings back the baseline 100.
            lp = {box.left(), box.bottom() + 1};
            n.LabelScreenX = lp.X, n.LabelScreenY = lp.Y;
        }
        c.TextOut(lp.X, lp.Y, text);
        n.LabelWidth = ext.width(), n.LabelHeight = ext.height();
        if (n.Leader) {
            c.PenColor = c.FontColor, c.PenWidth = 1, c.PenStyle = psSolid;
            const int x0 = n.LabelScreenX, x1 = n.LabelScreenX + n.LabelWidth;
            const int y = n.LabelScreenY + n.LabelHeight;
            c.MoveTo(n.ScreenX, n.ScreenY);
            // The leader meets the nearer end first: for a node at 200 and a label from 120 to 150
            // it goes to 150, then on to 120.
            if (x1 < n.ScreenX) {
                c.LineTo(x1, y);
                c.LineTo(x0, y);
            } else {
                c.LineTo(x0, y);
                c.LineTo(x1, y);
            }
        }
    }
    c.RestoreState(saved);
}
