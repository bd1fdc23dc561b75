#pragma once
// The screen places the labels of one drawing pass have taken: branch names
// and numbers, node numbers and data boxes. The spatial view draws branches
// that the turn foreshortens close together, and their labels would lie on
// one another at the node they share: there a label moves aside from those
// drawn before it, where the view has room.

#include <QHash>
#include <QPolygonF>
#include <QRect>
#include <QStringList>
#include <QVector>

#include <vector>

class TGCanvas;
struct TGFontRec;

class TLabelRoom {
public:
    // The room of the pass under way while this lives; passes do not nest.
    TLabelRoom();
    ~TLabelRoom();
    TLabelRoom(const TLabelRoom&) = delete;
    TLabelRoom& operator=(const TLabelRoom&) = delete;

    // The room of the pass under way; null outside a pass.
    static TLabelRoom* Current();

    // The square pixels of the labels taken that the area covers (texts
    // that only touch at a pixel's edge do not cover each other).
    double Covered(const QPolygonF& area) const;
    void Take(const QPolygonF& area);
    // Takes the first of the places (the first is the label's own) that is
    // free, or where none is, the one that covers least; its index, -1 for
    // none given.
    int Place(const QVector<QPolygonF>& places);
    // The box moved by the shift of the place Place takes.
    QRect PlaceBox(const QRect& box, const QVector<QPoint>& shifts);

private:
    // Taken areas by the square cells of the screen their bounds touch, so
    // that a look-up stays short on a large network.
    QVector<QPolygonF> m_taken;
    QHash<quint64, QVector<int>> m_cells;
    // The look-up that last met each taken area.
    mutable std::vector<quint64> m_seen;
    mutable quint64 m_lookup = 0;
    TLabelRoom* m_outer;
};

// The size of the framed block of text lines that DrawTextBox draws.
QSize TextBoxSize(TGCanvas& c, const QStringList& lines, const TGFontRec& font, double scale);

// The area two shapes share, square pixels.
double SharedArea(const QPolygonF& a, const QPolygonF& b);
