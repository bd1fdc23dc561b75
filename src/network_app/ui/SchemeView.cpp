/*
 * Turns the viewport's pixel size into world units and lays that rectangle around a figure's
 * corner.
 */
#include "SchemeView.h"

#include "GCollFigure.h"
#include "GFigure.h"
#include "GScene.h"
#include "GTypes.h"
#include "fDrawWin.h"

void CentreViewOnFigure(TGCollFigure& doc, int index) {
    const TGCustomFigure* f = doc.GetFigure(index);
    if (!f || !(doc.Scale > 0))
        return;
    const TGRect& box = f->Bounds;
    const int32_t halfW = RoundEven(doc.ViewportWidth / 2.0 / doc.Scale);
    const int32_t halfH = RoundEven(doc.ViewportHeight / 2.0 / doc.Scale);
    TGRect view;
    // With 800 pixels at scale 2, halfW is 200, so a box.Right of 1000 gives 800 to 1200.
    view.Left = box.Right - halfW;
    view.Right = box.Right + halfW;
    view.Top = box.Top + halfH;
    view.Bottom = box.Top - halfH;
    doc.SetViewRect(view, DrawWin ? DrawWin->Checked(QStringLiteral("MsxAll")) : true);
}
