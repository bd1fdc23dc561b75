#include "GCanvas.h"

#include "AFontFaces.h"
#include "GLabelRoom.h"

#include <QFile>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStringList>

#include <cmath>
#include <cstring>
#include <numbers>

QColor ToQColor(AColor c) {
    const uint32_t u = uint32_t(c);
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

AColor FromQColor(const QColor& c) {
    return AColor(uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16));
}

QString SchemeFontFamily(const QString& faceName) {
    return InstalledFontFamily(faceName);
}

QFont MakeSchemeFont(const TGFontRec& rec, int pixelHeight) {
    QFont f(SchemeFontFamily(rec.FaceName()));
    f.setPixelSize(std::max(1, std::abs(pixelHeight)));
    f.setBold(rec.Style & fsBold);
    f.setItalic(rec.Style & fsItalic);
    f.setUnderline(rec.Style & fsUnderline);
    f.setStrikeOut(rec.Style & fsStrikeOut);
    f.setKerning(false);
    return f;
}

int EscapementFor(double a) {
    if (a == 0.0)
        return 0;
    int e = RoundEven(a * 180.0 / std::numbers::pi * 10.0);
    if (e > 900 || e < -900)
        e -= 1800;
    return e;
}

// ------------------------------------------------------------------ canvas

TGCanvas::TGCanvas(QPainter* painter)
    : m_painter(painter), m_base(painter ? painter->transform() : QTransform()) {
    if (painter && painter->hasClipping())
        m_clip = painter->clipBoundingRect();
}

bool TGCanvas::Measured(QRectF box) {
    if (!m_reach)
        return false;
    const double m = std::max(1, PenWidth) / 2.0;
    *m_reach |= box.normalized().adjusted(-m, -m, m, m);
    return true;
}

bool TGCanvas::Culled(QRectF box) const {
    if (m_reach)
        return true; // measured, not drawn
    if (!m_clip)
        return false;
    // Line ends, joins and antialiasing reach a little beyond the width.
    const double m = std::max(1, PenWidth) + 2.0;
    return !box.normalized().adjusted(-m, -m, m, m).intersects(*m_clip);
}

namespace {
QRectF boundsOf(const QPoint* pts, int n) {
    int l = pts[0].x(), r = l, t = pts[0].y(), b = t;
    for (int i = 1; i < n; ++i) {
        l = std::min(l, pts[i].x()), r = std::max(r, pts[i].x());
        t = std::min(t, pts[i].y()), b = std::max(b, pts[i].y());
    }
    return QRectF(QPointF(l, t), QPointF(r, b));
}
} // namespace
TGCanvas::~TGCanvas() = default;

TGCanvas::TState TGCanvas::SaveState() const {
    return {PenColor, PenWidth, PenStyle, BrushColor, BrushStyle, PenMode, TextAlign};
}

void TGCanvas::RestoreState(const TState& s) {
    PenColor = s.PenColor;
    PenWidth = s.PenWidth;
    PenStyle = s.PenStyle;
    BrushColor = s.BrushColor;
    BrushStyle = s.BrushStyle;
    PenMode = s.PenMode;
    TextAlign = s.TextAlign;
}

void TGCanvas::SetFont(const TGFontRec& rec, int32_t height, int escapement) {
    m_escapement = escapement;
    FontColor = rec.Color;
    if (m_entry && height == m_fontHeight && std::memcmp(&rec, &m_fontRec, sizeof rec) == 0)
        return;
    m_fontRec = rec;
    m_fontHeight = height;
    for (const auto& e : m_fonts)
        if (e->Height == height && std::memcmp(&e->Rec, &rec, sizeof rec) == 0) {
            m_entry = e.get();
            m_font = e->Font;
            return;
        }
    auto e = std::make_shared<TFontEntry>();
    e->Rec = rec;
    e->Height = height;
    e->Font = MakeSchemeFont(rec, height);
    e->Raw = QRawFont::fromFont(e->Font);
    e->Metrics.emplace(e->Font, m_painter ? m_painter->device() : nullptr);
    if (m_fonts.size() >= 6)
        m_fonts.removeFirst();
    m_fonts.append(e);
    m_entry = e.get();
    m_font = e->Font;
}

bool TGCanvas::Glyphs(const QString& s, double& width) {
    m_glyphs.resize(s.size());
    m_positions.resize(s.size());
    double x = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t ch = s[i].unicode();
        auto it = m_entry->Glyphs.constFind(ch);
        if (it == m_entry->Glyphs.constEnd()) {
            if (QChar::isSurrogate(ch) || !m_entry->Raw.isValid())
                return false;
            quint32 g = 0;
            int n = 1;
            const QChar c(ch);
            if (!m_entry->Raw.glyphIndexesForChars(&c, 1, &g, &n) || n != 1 || g == 0)
                return false;
            QPointF adv;
            m_entry->Raw.advancesForGlyphIndexes(&g, &adv, 1);
            it = m_entry->Glyphs.insert(ch, {g, adv.x()});
        }
        m_glyphs[i] = it->first;
        m_positions[i] = QPointF(x, 0);
        x += it->second;
    }
    width = x;
    return true;
}
void TGCanvas::ApplyPen() {
    if (m_penValid && m_penColor == PenColor && m_penWidth == PenWidth && m_penStyle == PenStyle &&
        m_penMode == PenMode)
        return;
    m_penValid = true;
    m_penColor = PenColor, m_penWidth = PenWidth, m_penStyle = PenStyle, m_penMode = PenMode;
    if (PenStyle == psClear) {
        m_painter->setPen(Qt::NoPen);
        return;
    }
    const AColor c = PenMode == TPenMode::NotCopy ? InvertColor(PenColor) : PenColor;
    Qt::PenStyle st = Qt::SolidLine;
    int w = PenWidth <= 1 ? 0 : PenWidth; // width 0 and 1 are one pixel
    switch (PenStyle) {
    case psDash:
        st = Qt::DashLine, w = 0;
        break;
    case psDot:
        st = Qt::DotLine, w = 0;
        break;
    case psDashDot:
        st = Qt::DashDotLine, w = 0;
        break;
    case psDashDotDot:
        st = Qt::DashDotDotLine, w = 0;
        break;
    default:
        break;
    }
    QPen pen(ToQColor(c), w, st, Qt::RoundCap, Qt::RoundJoin);
    m_painter->setPen(pen);
}

void TGCanvas::ApplyBrush() {
    if (m_brushValid && m_brushColor == BrushColor && m_brushStyle == BrushStyle &&
        m_brushMode == PenMode)
        return;
    m_brushValid = true;
    m_brushColor = BrushColor, m_brushStyle = BrushStyle, m_brushMode = PenMode;
    if (BrushStyle == bsClear) {
        m_painter->setBrush(Qt::NoBrush);
        return;
    }
    const AColor c = PenMode == TPenMode::NotCopy ? InvertColor(BrushColor) : BrushColor;
    Qt::BrushStyle st = Qt::SolidPattern;
    switch (BrushStyle) {
    case bsHorizontal:
        st = Qt::HorPattern;
        break;
    case bsVertical:
        st = Qt::VerPattern;
        break;
    case bsFDiagonal:
        st = Qt::FDiagPattern;
        break;
    case bsBDiagonal:
        st = Qt::BDiagPattern;
        break;
    case bsCross:
        st = Qt::CrossPattern;
        break;
    case bsDiagCross:
        st = Qt::DiagCrossPattern;
        break;
    default:
        break;
    }
    m_painter->setBrush(QBrush(ToQColor(c), st));
}

void TGCanvas::LineTo(int x, int y) {
    Line(m_pos, QPoint(x, y));
    m_pos = QPoint(x, y);
}

void TGCanvas::Line(QPoint a, QPoint b) {
    if (Measured(QRectF(a, b)) || Culled(QRectF(a, b)))
        return;
    ApplyPen();
    m_painter->drawLine(a, b);
}

void TGCanvas::Polyline(const QPoint* pts, int n) {
    if (n < 2 || Measured(boundsOf(pts, n)) || Culled(boundsOf(pts, n)))
        return;
    ApplyPen();
    m_painter->drawPolyline(pts, n);
}

void TGCanvas::Polygon(const QPoint* pts, int n) {
    if (n < 2 || Measured(boundsOf(pts, n)) || Culled(boundsOf(pts, n)))
        return;
    ApplyShape();
    m_painter->drawPolygon(pts, n);
}

void TGCanvas::Rectangle(int l, int t, int r, int b) {
    if (Measured(QRectF(QPointF(l, t), QPointF(r, b))) ||
        Culled(QRectF(QPointF(l, t), QPointF(r, b))))
        return;
    ApplyShape();
    // As on the platform's canvas: the right and bottom edges are left out.
    const QRect q = QRect(QPoint(l, t), QPoint(r, b)).normalized();
    m_painter->drawRect(q.x(), q.y(), q.width() - 2, q.height() - 2);
}

void TGCanvas::Ellipse(int l, int t, int r, int b) {
    if (Measured(QRectF(QPointF(l, t), QPointF(r, b))) ||
        Culled(QRectF(QPointF(l, t), QPointF(r, b))))
        return;
    ApplyShape();
    const QRect q = QRect(QPoint(l, t), QPoint(r, b)).normalized();
    m_painter->drawEllipse(q.x(), q.y(), q.width() - 2, q.height() - 2);
}

void TGCanvas::ArcPath(bool pie, int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    const QRectF box = QRectF(QPointF(l, t), QPointF(r, b)).normalized();
    if (Measured(box))
        return;
    const QPointF c = box.center();
    // Screen y grows downward; Qt counts angles counter-clockwise on screen.
    const double a1 = std::atan2(-(y3 - c.y()), x3 - c.x()) * 180.0 / std::numbers::pi;
    const double a2 = std::atan2(-(y4 - c.y()), x4 - c.x()) * 180.0 / std::numbers::pi;
    double span = a2 - a1;
    while (span <= 0)
        span += 360.0;
    const int s16 = int(std::lround(a1 * 16)), n16 = int(std::lround(span * 16));
    if (pie) {
        ApplyShape();
        m_painter->drawPie(box, s16, n16);
    } else {
        ApplyPen();
        m_painter->drawArc(box, s16, n16);
    }
}

void TGCanvas::Arc(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    ArcPath(false, l, t, r, b, x3, y3, x4, y4);
}

void TGCanvas::Pie(int l, int t, int r, int b, int x3, int y3, int x4, int y4) {
    ArcPath(true, l, t, r, b, x3, y3, x4, y4);
}

void TGCanvas::FillRect(const QRect& r, AColor c) {
    if (Measured(r))
        return;
    m_painter->fillRect(r, ToQColor(c));
}

void TGCanvas::SetPixel(int x, int y, AColor c) {
    if (Measured(QRectF(x, y, 1, 1)))
        return;
    m_painter->setPen(QPen(ToQColor(c), 0));
    m_penValid = false;
    m_painter->drawPoint(x, y);
}

void TGCanvas::FocusRect(const QRect& r) {
    // A dotted frame that shows on any background.
    QPen pen(Qt::black, 0, Qt::DotLine);
    m_painter->setPen(pen);
    m_painter->setBrush(Qt::NoBrush);
    m_penValid = m_brushValid = false;
    m_painter->drawRect(r.normalized().adjusted(0, 0, -1, -1));
}

void TGCanvas::StretchDraw(const QRect& r, const QImage& img) {
    if (img.isNull() || Measured(r))
        return;
    m_painter->drawImage(r.normalized(), img);
}

QSize TGCanvas::TextExtent(const QString& s) {
    if (m_fontHeight == 0 || !m_entry)
        return {};
    double w = 0;
    if (!Glyphs(s, w))
        w = m_entry->Metrics->horizontalAdvance(s);
    return {int(std::ceil(w)), m_entry->Metrics->height()};
}

void TGCanvas::TextOut(int x, int y, const QString& s) {
    if (m_fontHeight == 0 || !m_entry || s.isEmpty())
        return;
    const QFontMetrics& fm = *m_entry->Metrics;
    const int h = fm.height();
    double base = 0; // from the reference point to the baseline
    double top = 0;  // from the reference point to the cell's top
    switch (TextAlign) {
    case TTextAlign::Top:
        base = fm.ascent(), top = 0;
        break;
    case TTextAlign::Bottom:
        base = -fm.descent(), top = -h;
        break;
    case TTextAlign::Baseline:
        base = 0, top = -fm.ascent();
        break;
    }
    // Simple texts go straight to the glyphs: labels are many and short.
    double width = 0;
    const bool direct = Glyphs(s, width);
    if (!direct)
        width = fm.horizontalAdvance(s);
    const bool turned = m_escapement != 0;
    {
        // Glyphs may stand a little beyond their cell (italics, accents).
        const QRectF cell(0, top, width, h);
        QTransform at;
        at.translate(x, y);
        if (turned)
            at.rotate(-m_escapement / 10.0);
        // What a text takes is its cell, as the label boxes are measured.
        if (Measured(at.map(QPolygonF(cell)).boundingRect()) ||
            Culled(at.mapRect(cell.adjusted(-h / 2.0, -h / 2.0, h / 2.0, h / 2.0))))
            return;
    }
    m_painter->setPen(ToQColor(FontColor));
    m_penValid = false;
    if (turned) {
        QTransform t = m_base;
        t.translate(x, y);
        t.rotate(-m_escapement / 10.0);
        m_painter->setTransform(t);
    }
    const QPointF at = turned ? QPointF(0, 0) : QPointF(x, y);
    if (BrushStyle == bsSolid)
        m_painter->fillRect(QRectF(at.x(), at.y() + top, width, h), ToQColor(BrushColor));
    if (direct) {
        QGlyphRun run;
        run.setRawFont(m_entry->Raw);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        run.setUnderline(m_font.underline());
        run.setStrikeOut(m_font.strikeOut());
        m_painter->drawGlyphRun(at + QPointF(0, base), run);
    } else {
        m_painter->setFont(m_font);
        m_painter->drawText(at + QPointF(0, base), s);
    }
    if (turned)
        m_painter->setTransform(m_base);
}

// ------------------------------------------------------------- text boxes

QSize TextBoxSize(TGCanvas& c, const QStringList& lines, const TGFontRec& font, double scale) {
    // Sets the box's font and alignment on the canvas, as the box draws.
    c.TextAlign = TTextAlign::Top;
    c.SetFont(font, FontHeightAtScale(scale, font.Size), 0);
    if (lines.isEmpty())
        return {};
    const int H = c.TextExtent(lines.first()).height();
    int W = 0;
    for (const QString& s : lines)
        W = std::max(W, c.TextExtent(s).width());
    return {RoundEven(W * 1.1), RoundEven(int(lines.size()) * 1.1 * H)};
}

QRect DrawTextBox(TGCanvas& c, const QStringList& lines, bool leader, bool ownPosition, bool frame,
                  const TGFontRec& font, double scale, AColor frameColor, int32_t leaderLength,
                  QPoint middle, QPoint ownPos, const QRect& r) {
    if (lines.isEmpty())
        return r;
    const TGCanvas::TState saved = c.SaveState();
    const QSize size = TextBoxSize(c, lines, font, scale);
    const int H = c.TextExtent(lines.first()).height();
    c.PenStyle = psSolid, c.PenColor = clBlack, c.PenWidth = 1, c.PenMode = TPenMode::Copy;
    const QPoint M = middle;
    QPoint K;
    if (!ownPosition) {
        const int m = RoundEven(leaderLength * scale);
        K = M + QPoint(m, m);
    } else {
        K = ownPos;
    }
    if (leader)
        c.Line(M, K);
    const int n = int(lines.size()) - 1;
    const QRect box(K, size);
    if (frame) {
        c.BrushStyle = bsSolid, c.BrushColor = frameColor;
        c.Rectangle(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    }
    c.BrushStyle = bsClear;
    for (int i = 0; i <= n; ++i)
        c.TextOut(box.left() + 2, box.top() + i * H + 1, lines[i]);
    c.RestoreState(saved);
    return box;
}

void DrawStatusPicture(TGCanvas& c, const QString& folder, QPoint pos, int kind, int size) {
    const char* name = kind == 2 ? "otkazvu.bmp" : kind == 3 ? "fire.bmp" : nullptr;
    if (!name)
        return;
    const QString path = folder + QLatin1String(name);
    if (!QFile::exists(path))
        return;
    // Loaded once per file: the picture is drawn on every repaint.
    static QHash<QString, QImage> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QImage img(path);
        if (img.isNull())
            return;
        it = cache.insert(path, img);
    }
    c.StretchDraw(QRect(pos, QSize(size, size)), *it);
}
