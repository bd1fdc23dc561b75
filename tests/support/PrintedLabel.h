#pragma once
// A label of a printed plan as the paper shows it. Its drawn cell is given
// in the printer's pixels of the whole sheet, as the last drawing of the
// print left it (the pages are the sheet's parts in printing order, column
// by column); the pages are pictures of what the printer made.

#include "GPrint.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QPoint>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <functional>

namespace vztest {

// Whether the cell lies on the sheet the tiling prints.
inline bool LabelOnSheet(const QPoint q[4], const TPrintLayout& L) {
    double w = 0, h = 0;
    for (int i = 0; i < L.Across; ++i)
        w += L.Page(i, 0).Width();
    for (int j = 0; j < L.Down; ++j)
        h += L.Page(0, j).Height();
    for (int k = 0; k < 4; ++k)
        if (q[k].x() < 0 || q[k].x() > w || q[k].y() < 0 || q[k].y() > h)
            return false;
    return true;
}

// The share of the points along the middle of the cell, from `from` to `to`
// of its length, that have ink within half the cell's height around them on
// the page they fall on; a point off every page has none. toPicture takes a
// point of a page's printable area (printer pixels) to its picture's pixel,
// scale is the picture's pixels a printer pixel.
inline double LabelInkShare(const QPoint q[4], const TPrintLayout& L, const QList<QImage>& pages,
                            double from, double to, double scale,
                            const std::function<QPoint(QPointF)>& toPicture) {
    const QPointF start = (QPointF(q[0]) + QPointF(q[3])) / 2;
    const QPointF end = (QPointF(q[1]) + QPointF(q[2])) / 2;
    const int r = std::max(1, int(std::lround(QLineF(q[0], q[3]).length() * scale / 2)));
    const int steps = 300;
    int inked = 0;
    for (int k = 0; k <= steps; ++k) {
        const QPointF at = start + (end - start) * (from + (to - from) * k / steps);
        double x0 = 0;
        for (int i = 0; i < L.Across; x0 += L.Page(i, 0).Width(), ++i) {
            double y0 = 0;
            for (int j = 0; j < L.Down; y0 += L.Page(0, j).Height(), ++j) {
                const TPageRect p = L.Page(i, j);
                const int n = i * L.Down + j;
                if (at.x() < x0 || at.x() >= x0 + p.Width() || at.y() < y0 ||
                    at.y() >= y0 + p.Height() || n >= pages.size())
                    continue;
                // The page shows the sheet's pixels from one on (see drawPage).
                const QPoint c =
                    toPicture(QPointF(p.Left + 1 + at.x() - x0, p.Top + 1 + at.y() - y0));
                const QImage& img = pages[n];
                bool ink = false;
                for (int y = c.y() - r; y <= c.y() + r && !ink; ++y)
                    for (int x = c.x() - r; x <= c.x() + r && !ink; ++x)
                        ink = img.rect().contains(x, y) && qGray(img.pixel(x, y)) < 160;
                inked += ink;
            }
        }
    }
    return double(inked) / (steps + 1);
}

} // namespace vztest
