#include "CadStamp.h"

#include "GTypes.h"
#include "StampData.h"
#include "fStamp.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QTextEdit>

#include <cmath>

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

enum class TAlign { Bottom, BottomCentre };

class TStampPainter {
public:
    TStampPainter(QPainter* p, int32_t brX, int32_t brY, double sx, double sy)
        : m_p(p), m_sx(sx), m_sy(sy), m_r(brX - xm(kStampInsetMm)), m_b(brY - ym(kStampInsetMm)) {}

    int32_t xm(double mm) const { return RoundEven(mm * m_sx); }
    int32_t ym(double mm) const { return RoundEven(mm * m_sy); }
    int32_t x(int c) const { return m_r - xm(kStampColumnsMm[c]); }
    int32_t y(int r) const { return m_b - ym(kStampRowsMm[r]); }
    static int32_t mid(int32_t a, int32_t b) { return a + RoundEven((b - a) / 2.0); }

    void line(int c1, int r1, int c2, int r2) {
        m_p->drawLine(QPoint(x(c1), y(r1)), QPoint(x(c2), y(r2)));
    }

    // The control's font at the device's resolution: points to pixels by the
    // vertical scale, as a printer canvas takes a font's size.
    void useFont(const QFont& controlFont) {
        QFont f = controlFont;
        const double points = controlFont.pointSizeF() > 0 ? controlFont.pointSizeF() : 10;
        f.setPixelSize(std::max(1, RoundEven(points * m_sy * 25.4 / 72.0)));
        m_p->setFont(f);
    }

    void text(int32_t px, int32_t py, const QString& s, TAlign align) {
        if (s.isEmpty())
            return;
        const QFontMetrics fm(m_p->font(), m_p->device());
        int32_t left = px;
        if (align == TAlign::BottomCentre)
            left = px - fm.horizontalAdvance(s) / 2;
        // The point is on the bottom of the text's cell: the baseline lies
        // the descent above it.
        m_p->drawText(QPoint(left, py - fm.descent()), s);
    }

private:
    QPainter* m_p;
    double m_sx, m_sy;
    int32_t m_r, m_b;
};

} // namespace

void DrawTitleBlock(QPainter* painter, int32_t brX, int32_t brY, int32_t, int32_t, double pxPerMmX,
                    double pxPerMmY) {
    // A scale of zero or below (or not a number) has no block to draw.
    if (!painter || !(pxPerMmX > 0) || !(pxPerMmY > 0))
        return;
    TStampPainter s(painter, brX, brY, pxPerMmX, pxPerMmY);

    painter->save();
    painter->setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter->setPen(pen);
    // The thick lines.
    s.line(0, 0, 10, 0);
    s.line(6, 2, 10, 2);
    s.line(0, 4, 6, 4);
    s.line(0, 5, 10, 5);
    s.line(7, 6, 10, 6);
    s.line(6, 8, 10, 8);
    s.line(0, 0, 0, 11);
    s.line(1, 0, 1, 5);
    s.line(2, 0, 2, 11);
    s.line(3, 0, 3, 5);
    s.line(4, 0, 4, 11);
    s.line(5, 0, 5, 11);
    s.line(6, 0, 6, 11);
    s.line(7, 5, 7, 11);
    s.line(8, 5, 8, 8);
    s.line(9, 5, 9, 8);
    // The thin rows of the signature and change tables.
    pen.setWidth(1);
    painter->setPen(pen);
    for (int r : {1, 2, 3, 6, 7, 8, 9, 10})
        s.line(0, r, 6, r);

    // The texts, in the fonts of the editor's controls.
    TStampForm form;
    form.LoadFields();
    const TStampDataRec& d = StampData;
    painter->setPen(Qt::black);

    s.useFont(form.Edit1->font());
    s.text(TStampPainter::mid(s.x(6), s.x(10)), s.y(1) + s.ym(3), d.Designation,
           TAlign::BottomCentre);

    s.useFont(form.Edit15->font());
    for (int i = 0; i < 6; ++i) {
        s.text(s.x(0) + 10, s.y(6 + i), d.Text(10 + i), TAlign::Bottom);
        s.text(s.x(2) + 10, s.y(6 + i), d.Text(4 + i), TAlign::Bottom);
    }
    const char* const headings[] = {" Изм.", "Кол.уч.", " Лист", " №док", " Подп.", " Дата"};
    for (int c = 0; c < 6; ++c)
        s.text(s.x(c) + 10, s.y(5), QString::fromUtf8(headings[c]), TAlign::Bottom);
    const char* const stages[] = {"Стадия", "Лист", "Листов"};
    for (int i = 0; i < 3; ++i)
        s.text(s.x(7 + i) + s.xm(8), s.y(6), QString::fromUtf8(stages[i]), TAlign::BottomCentre);

    s.useFont(form.Edit6->font());
    const QString values[] = {d.Stage, d.Sheet, d.Sheets};
    for (int i = 0; i < 3; ++i)
        s.text(s.x(7 + i) + s.xm(8), s.y(8) - s.ym(2), values[i], TAlign::BottomCentre);

    // List X: the object, in the right part under the designation.
    const TStampList& X = StampLists.X;
    s.useFont(form.Memo2->font());
    const int32_t xRight = TStampPainter::mid(s.x(6), s.x(10));
    if (X.Count() == 1) {
        s.text(xRight, s.y(4), X.Item(0), TAlign::BottomCentre);
    } else if (X.Count() == 2) {
        s.text(xRight, s.y(3) + s.ym(2), X.Item(0), TAlign::BottomCentre);
        s.text(xRight, s.y(4) + s.ym(2), X.Item(1), TAlign::BottomCentre);
    } else if (X.Count() == 3) {
        for (int i = 0; i < 3; ++i)
            s.text(xRight, s.y(3 + i), X.Item(i), TAlign::BottomCentre);
    }

    // Lists Y and Z: the title and the drawing's name in the 70 mm column.
    const int32_t xMiddle = TStampPainter::mid(s.x(6), s.x(7));
    const TStampList& Y = StampLists.Y;
    s.useFont(form.Memo3->font());
    if (Y.Count() == 1) {
        s.text(xMiddle, s.y(7), Y.Item(0), TAlign::BottomCentre);
    } else if (Y.Count() == 2) {
        s.text(xMiddle, s.y(7) - s.ym(2), Y.Item(0), TAlign::BottomCentre);
        s.text(xMiddle, s.y(8) - s.ym(2), Y.Item(1), TAlign::BottomCentre);
    } else if (Y.Count() == 3) {
        for (int i = 0; i < 3; ++i)
            s.text(xMiddle, s.y(6 + i), Y.Item(i), TAlign::BottomCentre);
    }
    const TStampList& Z = StampLists.Z;
    s.useFont(form.Memo4->font());
    if (Z.Count() == 1) {
        s.text(xMiddle, s.y(10), Z.Item(0), TAlign::BottomCentre);
    } else if (Z.Count() == 2 || Z.Count() == 3) {
        for (int i = 0; i < Z.Count(); ++i)
            s.text(xMiddle, s.y(9 + i), Z.Item(i), TAlign::BottomCentre);
    } else if (Z.Count() == 4) {
        s.text(xMiddle, s.y(9) - s.ym(1), Z.Item(0), TAlign::BottomCentre);
        s.text(xMiddle, s.y(10) - s.ym(2), Z.Item(1), TAlign::BottomCentre);
        s.text(xMiddle, s.y(11) - s.ym(3), Z.Item(2), TAlign::BottomCentre);
        s.text(xMiddle, s.y(11), Z.Item(3), TAlign::BottomCentre);
    }

    // List Q: the organisation in the right 50 mm column.
    const TStampList& Q = StampLists.Q;
    s.useFont(form.Memo5->font());
    const int32_t xOrg = TStampPainter::mid(s.x(7), s.x(10));
    if (Q.Count() == 1) {
        s.text(xOrg, s.y(10), Q.Item(0), TAlign::BottomCentre);
    } else if (Q.Count() == 2) {
        s.text(xOrg, s.y(9) + s.ym(3), Q.Item(0), TAlign::BottomCentre);
        s.text(xOrg, s.y(10) + s.ym(3), Q.Item(1), TAlign::BottomCentre);
    } else if (Q.Count() == 3) {
        for (int i = 0; i < 3; ++i)
            s.text(xOrg, s.y(9 + i), Q.Item(i), TAlign::BottomCentre);
    }
    painter->restore();
}

void StampPageDecorator(QPainter* painter, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY,
                        double pxPerMmX, double pxPerMmY, bool) {
    DrawTitleBlock(painter, brX, brY, tlX, tlY, pxPerMmX, pxPerMmY);
}
