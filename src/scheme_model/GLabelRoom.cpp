#include "GLabelRoom.h"

#include <cmath>

namespace {
constexpr int kCell = 64; // pixels

TLabelRoom*& current() {
    static TLabelRoom* room = nullptr;
    return room;
}

quint64 cellKey(int cx, int cy) {
    return (quint64(quint32(cx)) << 32) | quint32(cy);
}

template <class F>
void eachCell(const QRectF& r, F&& f) {
    const int x0 = int(std::floor(r.left() / kCell)), x1 = int(std::floor(r.right() / kCell));
    const int y0 = int(std::floor(r.top() / kCell)), y1 = int(std::floor(r.bottom() / kCell));
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            f(cellKey(x, y));
}
} // namespace

namespace {
// The rectangle an upright box's polygon is (four corners, the first maybe
// repeated at the end); false for any other shape.
bool uprightBox(const QPolygonF& p, QRectF& box) {
    const qsizetype n = p.size() == 5 && p[0] == p[4] ? 4 : p.size();
    if (n != 4)
        return false;
    box = p.boundingRect();
    for (qsizetype i = 0; i < 4; ++i)
        if ((p[i].x() != box.left() && p[i].x() != box.right()) ||
            (p[i].y() != box.top() && p[i].y() != box.bottom()) ||
            p[i] == p[(i + 1) % 4] || (p[i].x() != p[(i + 1) % 4].x() &&
                                       p[i].y() != p[(i + 1) % 4].y()))
            return false;
    return true;
}
} // namespace

double SharedArea(const QPolygonF& a, const QPolygonF& b) {
    // Most labels are upright boxes: their shared area is that of the boxes'
    // overlap, without cutting polygons, which a packed drawing of thousands
    // of labels would do millions of times.
    QRectF ra, rb;
    if (uprightBox(a, ra) && uprightBox(b, rb)) {
        const QRectF shared = ra.intersected(rb);
        return shared.isEmpty() ? 0.0 : shared.width() * shared.height();
    }
    const QPolygonF shared = a.intersected(b);
    double area = 0;
    for (qsizetype i = 0, n = shared.size(); i < n; ++i) {
        const QPointF& p = shared[i];
        const QPointF& q = shared[(i + 1) % n];
        area += p.x() * q.y() - q.x() * p.y();
    }
    return std::abs(area) / 2;
}

TLabelRoom::TLabelRoom() : m_outer(current()) {
    current() = this;
}

TLabelRoom::~TLabelRoom() {
    current() = m_outer;
}

TLabelRoom* TLabelRoom::Current() {
    return current();
}

double TLabelRoom::Covered(const QPolygonF& area) const {
    const QRectF bounds = area.boundingRect();
    // A very large label (a huge zoom) is not looked up cell by cell.
    if (bounds.width() > 50.0 * kCell || bounds.height() > 50.0 * kCell)
        return 0;
    double covered = 0;
    // Each taken area once, however many of the cells it touches: a stamp
    // per look-up rather than a list searched for every area met.
    ++m_lookup;
    m_seen.resize(size_t(m_taken.size()), 0);
    // A place covered whole is as bad as can be: where thousands of labels
    // crowd (nodes a pixel apart) it is not measured further.
    const double whole = bounds.width() * bounds.height();
    eachCell(bounds, [&](quint64 key) {
        const auto it = m_cells.constFind(key);
        if (it == m_cells.constEnd())
            return;
        for (int i : *it) {
            if (covered >= whole && whole > 0)
                return;
            if (m_seen[size_t(i)] == m_lookup)
                continue;
            m_seen[size_t(i)] = m_lookup;
            if (m_taken[i].boundingRect().intersects(bounds))
                if (const double shared = SharedArea(area, m_taken[i]); shared > 1.0)
                    covered += shared;
        }
    });
    return covered;
}

void TLabelRoom::Take(const QPolygonF& area) {
    const QRectF bounds = area.boundingRect();
    if (bounds.width() > 50.0 * kCell || bounds.height() > 50.0 * kCell)
        return;
    const int index = int(m_taken.size());
    m_taken << area;
    eachCell(bounds, [&](quint64 key) { m_cells[key] << index; });
}

QRect TLabelRoom::PlaceBox(const QRect& box, const QVector<QPoint>& shifts) {
    QVector<QPolygonF> places;
    for (const QPoint& shift : shifts)
        places << QPolygonF(QRectF(box.translated(shift)));
    const int at = Place(places);
    return at >= 0 ? box.translated(shifts[at]) : box;
}

int TLabelRoom::Place(const QVector<QPolygonF>& places) {
    int best = -1;
    double least = 0;
    for (int i = 0; i < places.size(); ++i) {
        const double covered = Covered(places[i]);
        if (best < 0 || covered < least) {
            best = i;
            least = covered;
        }
        if (covered == 0)
            break;
    }
    if (best >= 0)
        Take(places[best]);
    return best;
}
