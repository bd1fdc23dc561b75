#include "CadStamp.h"

#include "GTypes.h"
#include "StampData.h"
#include "fStamp.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <vector>

int AddStampItemX(const QString& line) {
    return StampLists.X.Add(line) ? 0 : -1;
}
int AddStampItemY(const QString& line) {
    return StampLists.Y.Add(line) ? 0 : -1;
}
int AddStampItemZ(const QString& line) {
    return StampLists.Z.Add(line) ? 0 : -1;
}
int AddStampItemQ(const QString& line) {
    return StampLists.Q.Add(line) ? 0 : -1;
}
void ClearStampItemsX() {
    StampLists.X.Clear();
}
void ClearStampItemsY() {
    StampLists.Y.Clear();
}
void ClearStampItemsZ() {
    StampLists.Z.Clear();
}
void ClearStampItemsQ() {
    StampLists.Q.Clear();
}

namespace {

// The block's grid at a device's scale.
class TStampGrid {
public:
    TStampGrid(int32_t brX, int32_t brY, double sx, double sy)
        : m_sx(sx), m_sy(sy), m_r(brX - xm(kStampInsetMm)), m_b(brY - ym(kStampInsetMm)) {}

    double sx() const { return m_sx; }
    double sy() const { return m_sy; }
    int32_t xm(double mm) const { return RoundEven(mm * m_sx); }
    int32_t ym(double mm) const { return RoundEven(mm * m_sy); }
    int32_t x(int c) const { return m_r - xm(kStampColumnsMm[c]); }
    int32_t y(int r) const { return m_b - ym(kStampRowsMm[r]); }
    static int32_t mid(int32_t a, int32_t b) { return a + RoundEven((b - a) / 2.0); }
    QRectF cell(int c1, int r1, int c2, int r2) const {
        return QRectF(QPointF(x(c1), y(r1)), QPointF(x(c2), y(r2)));
    }

private:
    double m_sx, m_sy;
    int32_t m_r, m_b;
};

const char* const kHeadings[6] = {" Изм.", "Кол.уч.", " Лист", " №док", " Подп.", " Дата"};
const char* const kStageCaptions[3] = {"Стадия", "Лист", "Листов"};

bool isListField(int f) {
    return f >= kStampFieldListX && f <= kStampFieldListQ;
}

// Surnames, roles and column headings start at their cell's left; every
// other text is centred.
bool leftAligned(int f) {
    return (f >= 4 && f <= 15) || (f >= kStampFieldHeading && f < kStampFieldStageCaption);
}

QRectF fieldCell(int f, const TStampGrid& g) {
    if (f == 0)
        return g.cell(6, 0, 10, 2);
    if (f <= 3)
        return g.cell(6 + f, 6, 7 + f, 8);
    if (f <= 9)
        return g.cell(2, 1 + f, 4, 2 + f);
    if (f <= 15)
        return g.cell(0, f - 5, 2, f - 4);
    switch (f) {
    case kStampFieldListX:
        return g.cell(6, 2, 10, 5);
    case kStampFieldListY:
        return g.cell(6, 5, 7, 8);
    case kStampFieldListZ:
        return g.cell(6, 8, 7, 11);
    case kStampFieldListQ:
        return g.cell(7, 8, 10, 11);
    default:
        break;
    }
    if (f < kStampFieldStageCaption) {
        const int c = f - kStampFieldHeading;
        return g.cell(c, 4, c + 1, 5);
    }
    const int i = f - kStampFieldStageCaption;
    return g.cell(7 + i, 5, 8 + i, 6);
}

// The block's own placement of a field of n lines: for each line the point
// on the bottom of its text (its middle, or its left end for left-aligned
// fields). None for a line count the block has no placement for.
std::vector<QPoint> ownPlacement(int f, int n, const TStampGrid& g) {
    const int32_t xRight = TStampGrid::mid(g.x(6), g.x(10));
    const int32_t xMiddle = TStampGrid::mid(g.x(6), g.x(7));
    const int32_t xOrg = TStampGrid::mid(g.x(7), g.x(10));
    if (!isListField(f)) {
        if (n != 1)
            return {};
        if (f == 0)
            return {{xRight, g.y(1) + g.ym(3)}};
        if (f <= 3)
            return {{g.x(6 + f) + g.xm(8), g.y(8) - g.ym(2)}};
        if (f <= 9)
            return {{g.x(2) + 10, g.y(2 + f)}};
        if (f <= 15)
            return {{g.x(0) + 10, g.y(f - 4)}};
        if (f < kStampFieldStageCaption)
            return {{g.x(f - kStampFieldHeading) + 10, g.y(5)}};
        return {{g.x(7 + f - kStampFieldStageCaption) + g.xm(8), g.y(6)}};
    }
    auto column = [](int32_t x, std::initializer_list<int32_t> ys) {
        std::vector<QPoint> pts;
        for (int32_t y : ys)
            pts.emplace_back(x, y);
        return pts;
    };
    switch (f) {
    case kStampFieldListX:
        if (n == 1)
            return column(xRight, {g.y(4)});
        if (n == 2)
            return column(xRight, {g.y(3) + g.ym(2), g.y(4) + g.ym(2)});
        if (n == 3)
            return column(xRight, {g.y(3), g.y(4), g.y(5)});
        break;
    case kStampFieldListY:
        if (n == 1)
            return column(xMiddle, {g.y(7)});
        if (n == 2)
            return column(xMiddle, {g.y(7) - g.ym(2), g.y(8) - g.ym(2)});
        if (n == 3)
            return column(xMiddle, {g.y(6), g.y(7), g.y(8)});
        break;
    case kStampFieldListZ:
        if (n == 1)
            return column(xMiddle, {g.y(10)});
        if (n == 2)
            return column(xMiddle, {g.y(9), g.y(10)});
        if (n == 3)
            return column(xMiddle, {g.y(9), g.y(10), g.y(11)});
        if (n == 4)
            return column(xMiddle,
                          {g.y(9) - g.ym(1), g.y(10) - g.ym(2), g.y(11) - g.ym(3), g.y(11)});
        break;
    case kStampFieldListQ:
        if (n == 1)
            return column(xOrg, {g.y(10)});
        if (n == 2)
            return column(xOrg, {g.y(9) + g.ym(3), g.y(10) + g.ym(3)});
        if (n == 3)
            return column(xOrg, {g.y(9), g.y(10), g.y(11)});
        break;
    default:
        break;
    }
    return {};
}

// The control's font at the device's resolution: points to pixels by the
// vertical scale, as a printer canvas takes a font's size.
int pixelsOf(const QFont& control, double sy) {
    const double points = control.pointSizeF() > 0 ? control.pointSizeF() : 10;
    return std::max(1, RoundEven(points * sy * 25.4 / 72.0));
}

bool inside(const QRectF& cell, const QRectF& box) {
    return box.left() >= cell.left() && box.right() <= cell.right() && box.top() >= cell.top() &&
           box.bottom() <= cell.bottom();
}

bool apart(const QVector<TStampText>& texts) {
    for (qsizetype i = 0; i < texts.size(); ++i)
        for (qsizetype j = i + 1; j < texts.size(); ++j)
            if (texts[i].Box.intersects(texts[j].Box))
                return false;
    return true;
}

// A typed line broken into printed lines no wider than `width`: at blanks,
// and after a hyphen between two letters (a double surname, a compound
// word), never inside a word or a number. False when a word alone is wider.
bool wrapLine(const QString& line, const QFontMetricsF& fm, double width, QStringList& out) {
    QStringList units;
    QString unit;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        unit += c;
        const bool blankEnds = c.isSpace() && (i + 1 == line.size() || !line[i + 1].isSpace());
        const bool hyphenEnds = c == QLatin1Char('-') && i > 0 && line[i - 1].isLetter() &&
                                i + 1 < line.size() && line[i + 1].isLetter();
        if (blankEnds || hyphenEnds) {
            units << unit;
            unit.clear();
        }
    }
    if (!unit.isEmpty())
        units << unit;
    bool fits = true;
    QString current;
    for (const QString& u : units) {
        const QString joined = current + u;
        if (current.isEmpty() || fm.horizontalAdvance(joined.trimmed()) <= width) {
            current = joined;
        } else {
            out << current.trimmed();
            current = u;
        }
        fits = fits && fm.horizontalAdvance(current.trimmed()) <= width;
    }
    out << current.trimmed();
    return fits;
}

// The lines wrapped and the font reduced until they lie inside the cell,
// less half a millimetre either side and a quarter above and below.
QVector<TStampText> fitted(int field, const QStringList& lines, const QFont& font, int fullPx,
                           const QPaintDevice* device, const QRectF& cell, const TStampGrid& g) {
    const QRectF inner = cell.adjusted(0.5 * g.sx(), 0.25 * g.sy(), -0.5 * g.sx(), -0.25 * g.sy());
    auto layoutAt = [&](int px, QStringList& pieces) {
        QFont f = font;
        f.setPixelSize(px);
        const QFontMetricsF fm = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
        bool fits = true;
        for (const QString& line : lines)
            fits = wrapLine(line, fm, inner.width(), pieces) && fits;
        return fits && pieces.size() * fm.height() <= inner.height();
    };
    QStringList pieces;
    int px = fullPx;
    if (!layoutAt(px, pieces)) {
        // The largest size that fits; a wrapped text needs no more room at a
        // smaller size, so the sizes that fit are the ones below a bound.
        int lo = 1, hi = fullPx - 1;
        px = 1;
        while (lo <= hi) {
            const int m = lo + (hi - lo) / 2;
            QStringList trial;
            if (layoutAt(m, trial)) {
                px = m;
                lo = m + 1;
            } else {
                hi = m - 1;
            }
        }
        while (px > 1 && !layoutAt(px, (pieces = QStringList())))
            --px;
        pieces.clear();
        layoutAt(px, pieces);
    }
    QFont f = font;
    f.setPixelSize(px);
    const QFontMetricsF fm = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
    const double lh = fm.height();
    // A signature row, a stage or a heading keeps to the bottom of its cell
    // as its neighbours do; the designation and the lists stay centred.
    const double spare = inner.height() - pieces.size() * lh;
    double top = inner.top() + (isListField(field) || field == 0 ? spare / 2 : spare);
    QVector<TStampText> out;
    for (const QString& piece : pieces) {
        const double w = fm.horizontalAdvance(piece);
        const double left = leftAligned(field) ? inner.left() : inner.center().x() - w / 2;
        if (!piece.isEmpty())
            out.push_back({field, piece, QRectF(left, top, w, lh), cell, f});
        top += lh;
    }
    return out;
}

} // namespace

QRectF StampFieldCell(int field, int32_t brX, int32_t brY, double pxPerMmX, double pxPerMmY) {
    if (field < 0 || field >= kStampFieldCount)
        return {};
    return fieldCell(field, TStampGrid(brX, brY, pxPerMmX, pxPerMmY));
}

QVector<TStampText> LayoutStampField(int field, const QStringList& lines, const QFont& font,
                                     const QPaintDevice* device, int32_t brX, int32_t brY,
                                     double pxPerMmX, double pxPerMmY) {
    if (field < 0 || field >= kStampFieldCount || !(pxPerMmX > 0) || !(pxPerMmY > 0) ||
        std::all_of(lines.begin(), lines.end(),
                    [](const QString& l) { return l.trimmed().isEmpty(); }))
        return {};
    const TStampGrid g(brX, brY, pxPerMmX, pxPerMmY);
    const QRectF cell = fieldCell(field, g);
    const int fullPx = pixelsOf(font, pxPerMmY);

    // The block's own placement, while it keeps every line whole in the
    // cell and apart from the others.
    const std::vector<QPoint> own = ownPlacement(field, int(lines.size()), g);
    if (!own.empty()) {
        QFont f = font;
        f.setPixelSize(fullPx);
        const QFontMetricsF fm = device ? QFontMetricsF(f, device) : QFontMetricsF(f);
        QVector<TStampText> placed;
        bool ok = true;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].isEmpty())
                continue;
            const double w = fm.horizontalAdvance(lines[i]);
            const QPoint a = own[size_t(i)];
            const double left = leftAligned(field) ? a.x() : a.x() - w / 2;
            const QRectF box(left, a.y() - fm.height(), w, fm.height());
            ok = ok && inside(cell, box);
            placed.push_back({field, lines[i], box, cell, f});
        }
        if (ok && apart(placed))
            return placed;
    }
    return fitted(field, lines, font, fullPx, device, cell, g);
}

QVector<TStampText> LayoutTitleBlock(const TStampForm& form, const TStampDataRec& rec,
                                     const TStampLists& lists, const QPaintDevice* device,
                                     int32_t brX, int32_t brY, double pxPerMmX, double pxPerMmY) {
    QVector<TStampText> all;
    auto add = [&](int field, const QStringList& lines, const QFont& font) {
        all += LayoutStampField(field, lines, font, device, brX, brY, pxPerMmX, pxPerMmY);
    };
    add(0, {rec.Designation}, form.Edit1->font());
    for (int i = 1; i <= 3; ++i)
        add(i, {rec.Text(i)}, form.Edit6->font());
    const QFont small = form.Edit15->font();
    for (int i = 4; i < kStampTextCount; ++i)
        add(i, {rec.Text(i)}, small);
    for (int c = 0; c < 6; ++c)
        add(kStampFieldHeading + c, {QString::fromUtf8(kHeadings[c])}, small);
    for (int i = 0; i < 3; ++i)
        add(kStampFieldStageCaption + i, {QString::fromUtf8(kStageCaptions[i])}, small);
    add(kStampFieldListX, lists.X.Items(), form.Memo2->font());
    add(kStampFieldListY, lists.Y.Items(), form.Memo3->font());
    add(kStampFieldListZ, lists.Z.Items(), form.Memo4->font());
    add(kStampFieldListQ, lists.Q.Items(), form.Memo5->font());
    return all;
}

double StampFieldPrintedPoints(int field, const QStringList& lines, const QFont& font) {
    // A printer of 600 dpi; the block's size in millimetres is the same at
    // every resolution and on every sheet.
    const double k = 600 / 25.4;
    const QVector<TStampText> texts =
        LayoutStampField(field, lines, font, nullptr, 10000, 10000, k, k);
    double points = 0;
    for (const TStampText& t : texts) {
        const double p = t.Font.pixelSize() * 72.0 / (k * 25.4);
        points = points == 0 ? p : std::min(points, p);
    }
    return points;
}

void DrawTitleBlock(QPainter* painter, int32_t brX, int32_t brY, int32_t, int32_t, double pxPerMmX,
                    double pxPerMmY) {
    // A scale of zero or below (or not a number) has no block to draw.
    if (!painter || !(pxPerMmX > 0) || !(pxPerMmY > 0))
        return;
    const TStampGrid s(brX, brY, pxPerMmX, pxPerMmY);
    auto line = [&](int c1, int r1, int c2, int r2) {
        painter->drawLine(QPoint(s.x(c1), s.y(r1)), QPoint(s.x(c2), s.y(r2)));
    };

    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    // The thick lines.
    line(0, 0, 10, 0);
    line(6, 2, 10, 2);
    line(0, 4, 6, 4);
    line(0, 5, 10, 5);
    line(7, 6, 10, 6);
    line(6, 8, 10, 8);
    line(0, 0, 0, 11);
    line(1, 0, 1, 5);
    line(2, 0, 2, 11);
    line(3, 0, 3, 5);
    line(4, 0, 4, 11);
    line(5, 0, 5, 11);
    line(6, 0, 6, 11);
    line(7, 5, 7, 11);
    line(8, 5, 8, 8);
    line(9, 5, 9, 8);
    // The thin rows of the signature and change tables.
    pen.setWidth(1);
    painter->setPen(pen);
    for (int r : {1, 2, 3, 6, 7, 8, 9, 10})
        line(0, r, 6, r);

    // The texts, in the fonts of the editor's controls, each in its cell.
    TStampForm form;
    form.LoadFields();
    painter->setPen(Qt::black);
    for (const TStampText& t : LayoutTitleBlock(form, StampData, StampLists, painter->device(), brX,
                                                brY, pxPerMmX, pxPerMmY)) {
        painter->save();
        painter->setFont(t.Font);
        const QFontMetricsF fm(t.Font, painter->device());
        // Nothing of a text is drawn over its neighbours.
        painter->setClipRect(t.Cell, Qt::IntersectClip);
        painter->drawText(QPointF(t.Box.left(), t.Box.top() + fm.ascent()), t.Text);
        painter->restore();
    }
    painter->restore();
}

void StampPageDecorator(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                        double pxPerMmX, double pxPerMmY, bool) {
    DrawTitleBlock(painter, brX, brY, tlX, tlY, pxPerMmX, pxPerMmY);
}
