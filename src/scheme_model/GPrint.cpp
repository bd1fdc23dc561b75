#include "GPrint.h"

#include "GCanvas.h"
#include "GCollFigure.h"
#include "GScene.h"

#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdlib>

bool ChoosePrintOrientation(int W, int H, int pageW, int pageH, bool portrait, bool currentPortrait,
                            int& across, int& down) {
    pageW = std::max(1, pageW);
    pageH = std::max(1, pageH);
    across = std::max(1, W / pageW);
    down = std::max(1, H / pageH);
    // A format of about one page takes the orientation asked for; a sheet
    // already turned for landscape fits the turned page as well.
    const bool fits = double(W) / pageW < 1.1 && double(H) / pageH < 1.1;
    const bool fitsTurned = double(W) / pageH < 1.1 && double(H) / pageW < 1.1;
    if (fits || fitsTurned)
        return portrait;
    if ((W / pageH) * (H / pageW) > across * down)
        return !currentPortrait;
    return currentPortrait;
}

TMarginsMm ExtraPrintMargins(bool stamp) {
    return stamp ? TMarginsMm{35, 20, 20, 70} : TMarginsMm{15, 15, 15, 15};
}

TPrintLayout LayoutPrintPages(const TPrinterMeasures& m, const TMarginsMm& mm, int across, int down,
                              const TGRect& world) {
    TPrintLayout L;
    L.Across = std::max(1, across);
    L.Down = std::max(1, down);
    const double kx = m.Kx(), ky = m.Ky();
    auto clamp0 = [](int v) { return std::max(0, v); };
    for (int i = 0; i < L.Across; ++i) {
        L.ColLeft << (i == 0 ? clamp0(RoundEven(mm.Left * kx - m.OffsetX)) : 0);
        L.ColRight << (i == L.Across - 1 ? clamp0(RoundEven(m.HorzRes - mm.Right * kx + m.OffsetX))
                                         : m.HorzRes);
    }
    for (int j = 0; j < L.Down; ++j) {
        L.RowTop << (j == 0 ? clamp0(RoundEven(mm.Top * ky - m.OffsetY)) : 0);
        L.RowBottom << (j == L.Down - 1 ? clamp0(RoundEven(m.VertRes - mm.Bottom * ky + m.OffsetY))
                                        : m.VertRes);
    }
    double SW = 0, SH = 0;
    for (int i = 0; i < L.Across; ++i)
        SW += L.ColRight[i] - L.ColLeft[i];
    for (int j = 0; j < L.Down; ++j)
        SH += L.RowBottom[j] - L.RowTop[j];
    const double ww = std::abs(double(world.Left) - world.Right);
    const double wh = std::abs(double(world.Bottom) - world.Top);
    // An area of one point or a line has no scale: nothing to print.
    if (ww <= 0 || wh <= 0 || SW <= 0 || SH <= 0)
        return L;
    L.Scale = std::min(SH / wh, SW / ww);
    const double s = L.Scale;
    double a = 0;
    for (int i = 0; i < L.Across; ++i) {
        const double w = L.ColRight[i] - L.ColLeft[i];
        L.ColX0 << int32_t(RoundEven(a / s) + world.Left);
        L.ColX1 << int32_t(RoundEven((a + w) / s) + world.Left);
        a += w;
    }
    double b = 0;
    for (int j = 0; j < L.Down; ++j) {
        const double h = L.RowBottom[j] - L.RowTop[j];
        L.RowY0 << int32_t(world.Top - RoundEven(b / s));
        L.RowY1 << int32_t(world.Top - RoundEven((b + h) / s));
        b += h;
    }
    if (L.ColX1.last() < world.Right)
        L.ColX1.last() = world.Right;
    if (L.RowY1.last() > world.Bottom)
        L.RowY1.last() = world.Bottom;
    L.Valid = true;
    return L;
}

namespace {
// Puts the document's scale and view back whichever way the job ends.
class TViewKeeper {
public:
    explicit TViewKeeper(TGCollFigure* d) : m_d(d) {
        if (m_d) {
            m_scale = m_d->Scale;
            m_view = m_d->ViewRect;
        }
    }
    ~TViewKeeper() {
        if (m_d) {
            m_d->Scale = m_scale;
            m_d->ViewRect = m_view;
        }
    }

private:
    TGCollFigure* m_d;
    double m_scale = 1.0;
    TGRect m_view;
};

TGCollFigure* sceneDocument() {
    return Scene ? Scene->Document.get() : nullptr;
}

// One page of the scheme, drawn straight on the printer's painter in its
// own pixels and clipped to the page rectangle, so nothing of the scheme
// reaches the margins or the neighbouring pages. The page is its part of
// the drawing of the whole sheet: the document's view is the whole area,
// and the page shows the pixels from `at` on, so that a label, a data box
// or a text reaches every page it lies on, whichever page its figure is on.
void drawPage(QPainter& p, const TPageRect& page, QPoint at, const TPrintJob& job) {
    p.save();
    p.setClipRect(QRect(1, 1, page.Width(), page.Height()), Qt::IntersectClip);
    p.translate(1 - at.x(), 1 - at.y());
    p.setBrush(Qt::NoBrush);
    p.setPen(Qt::black);
    if (sceneDocument()) {
        TGCanvas canvas(&p);
        DrawScheme(&canvas, job.PictureFolder, BackColor, job.ResultMode, true, false, false);
    }
    p.restore();
}

// The world rectangle that the drawing of the whole sheet covers, at the
// layout's scale: figures, labels, names, data boxes and texts, measured on
// the printer's own painter (its fonts), nothing drawn. Empty for nothing.
TGRect drawnReach(QPainter& p, const TPrintLayout& L, const TPrintJob& job) {
    TGCollFigure* d = sceneDocument();
    if (!d || !(L.Scale > 0))
        return {};
    d->Scale = L.Scale;
    d->ViewRect = {L.ColX0.first(), L.RowY0.first(), L.ColX1.last(), L.RowY1.last()};
    RefreshSceneVisibility(job.ShowAll);
    QRectF reach;
    p.save();
    {
        TGCanvas canvas(&p);
        canvas.MeasureInto(&reach);
        DrawScheme(&canvas, job.PictureFolder, BackColor, job.ResultMode, true, false, false);
    }
    p.restore();
    if (reach.isNull())
        return {};
    const double s = L.Scale;
    const TGRect& v = d->ViewRect;
    return {int32_t(std::floor(v.Left + reach.left() / s)),
            int32_t(std::ceil(v.Top - reach.top() / s)),
            int32_t(std::ceil(v.Left + reach.right() / s)),
            int32_t(std::floor(v.Top - reach.bottom() / s))};
}

// The area widened on each side that its drawing reaches beyond by more
// than a pixel of the printer (what a page's rounding may leave out of any
// print) to a few pixels past the drawing, for the ink around a glyph.
// Widening lowers the scale, and the labels keep their size in world units,
// so a few passes settle it. An area its drawing stays within is kept as it
// is.
TGRect areaTakingInDrawing(QPainter& p, const TPrinterMeasures& m, const TMarginsMm& margins,
                           int across, int down, const TGRect& area, const TPrintJob& job) {
    TGRect wide = area;
    for (int pass = 0; pass < 4; ++pass) {
        const TPrintLayout L = LayoutPrintPages(m, margins, across, down, wide);
        const TGRect reach = L.Valid ? drawnReach(p, L, job) : TGRect{};
        if (reach == TGRect{})
            break;
        const int32_t pixel = int32_t(std::ceil(1 / L.Scale)), pad = 3 * pixel;
        TGRect next = wide;
        if (reach.Left < wide.Left - pixel)
            next.Left = reach.Left - pad;
        if (reach.Top > wide.Top + pixel)
            next.Top = reach.Top + pad;
        if (reach.Right > wide.Right + pixel)
            next.Right = reach.Right + pad;
        if (reach.Bottom < wide.Bottom - pixel)
            next.Bottom = reach.Bottom - pad;
        if (next == wide)
            break;
        wide = next;
    }
    return wide;
}

void drawFrameSides(QPainter& p, const QRect& clip, const TPrinterMeasures& m, const TPrintJob& job,
                    bool firstRow, bool firstCol, bool lastRow, bool lastCol) {
    const double kx = m.Kx(), ky = m.Ky();
    const int l = clip.left() + RoundEven((job.Margins.Left + 20) * kx);
    const int t = clip.top() + RoundEven((job.Margins.Top + 5) * ky);
    const int r = clip.left() + clip.width() - RoundEven((job.Margins.Right + 5) * kx);
    const int b = clip.top() + clip.height() - RoundEven((job.Margins.Bottom + 5) * ky);
    QPen pen(Qt::black);
    pen.setWidth(10);
    p.setPen(pen);
    if (firstRow)
        p.drawLine(l, t, r, t);
    if (firstCol)
        p.drawLine(l, t, l, b);
    if (lastRow)
        p.drawLine(l, b, r, b);
    if (lastCol)
        p.drawLine(r, t, r, b);
}
} // namespace

TPrintResult PrintSchemePages(TPrintTarget& target, const TPrintJob& job) {
    TPrintResult result;
    TPrinterMeasures m = target.Measures();
    const int W = std::abs(job.FormatRect.Right - job.FormatRect.Left);
    const int H = std::abs(job.FormatRect.Bottom - job.FormatRect.Top);
    int across = 1, down = 1;
    const bool portrait = ChoosePrintOrientation(W, H, m.HorzSize, m.VertSize, job.Portrait,
                                                 target.Portrait(), across, down);
    if (portrait != target.Portrait()) {
        // Pages laid out for the old orientation would be clipped on the new
        // paper: measure the turned page and count again.
        target.SetPortrait(portrait);
        m = target.Measures();
        across = std::max(1, W / std::max(1, m.HorzSize));
        down = std::max(1, H / std::max(1, m.VertSize));
    }
    target.SetCopies(std::max(1, job.Copies));
    result.Across = across;
    result.Down = down;

    const TMarginsMm extra = ExtraPrintMargins(job.Stamp);
    const TMarginsMm all{job.Margins.Left + extra.Left, job.Margins.Top + extra.Top,
                         job.Margins.Right + extra.Right, job.Margins.Bottom + extra.Bottom};
    result.WorldRect = job.WorldRect;
    TPrintLayout L = LayoutPrintPages(m, all, across, down, job.WorldRect);
    if (!L.Valid) {
        result.Ok = true;
        return result;
    }
    TGCollFigure* d = sceneDocument();
    TViewKeeper keeper(d);
    if (!target.Begin()) {
        result.Error = target.ErrorText();
        return result;
    }
    try {
        QPainter* painter = target.Painter();
        if (job.TakeInDrawing && d && painter) {
            result.WorldRect =
                areaTakingInDrawing(*painter, m, all, across, down, job.WorldRect, job);
            L = LayoutPrintPages(m, all, across, down, result.WorldRect);
        }
        if (d) {
            // What the plan shows is decided once, for the whole sheet, as a
            // print on one page decides it; each page shows its part of it.
            d->Scale = L.Scale;
            d->ViewRect = {L.ColX0.first(), L.RowY0.first(), L.ColX1.last(), L.RowY1.last()};
            RefreshSceneVisibility(job.ShowAll);
        }
        int left = 0; // pixels of the sheet before column i
        for (int i = 0; i < L.Across; left += L.Page(i, 0).Width(), ++i) {
            int top = 0;
            for (int j = 0; j < L.Down; top += L.Page(0, j).Height(), ++j) {
                const TPageRect page = L.Page(i, j);
                if (QPainter* p = target.Painter()) {
                    p->save();
                    // The printable area. (Less the paper's offsets, it would
                    // cut a strip of the scheme off where pages meet and put
                    // the frame and the title block off the printable edge.)
                    p->setClipRect(QRect(0, 0, m.HorzRes, m.VertRes));
                    p->translate(page.Left, page.Top);
                    p->setBrush(Qt::NoBrush);
                    const QRect clip = p->clipBoundingRect().toAlignedRect();
                    drawPage(*p, page, QPoint(left, top), job);
                    // The borders, the frame and the title block go over the
                    // scheme, so that no figure hides them.
                    if (job.Stamp || job.Borders) {
                        // The thinnest line of the device: a pixel of the
                        // printer, never thinned away in a PDF viewer.
                        p->setPen(QPen(Qt::black, 0));
                        p->drawRect(clip.adjusted(0, 0, -1, -1));
                    }
                    const bool lastCol = i == L.Across - 1, lastRow = j == L.Down - 1;
                    if (job.Stamp) {
                        drawFrameSides(*p, clip, m, job, j == 0, i == 0, lastRow, lastCol);
                        // The title block sits in the frame's corner: the
                        // user's margins move it in with the frame.
                        if (lastCol && lastRow && PageDecorator) {
                            const QRect corner =
                                clip.adjusted(RoundEven(job.Margins.Left * m.Kx()),
                                              RoundEven(job.Margins.Top * m.Ky()),
                                              -RoundEven(job.Margins.Right * m.Kx()),
                                              -RoundEven(job.Margins.Bottom * m.Ky()));
                            PageDecorator(p, corner.left() + corner.width(),
                                          corner.top() + corner.height(), corner.left(),
                                          corner.top(), m.Kx(), m.Ky(), true);
                        }
                    }
                    p->restore();
                }
                ++result.Pages;
                if (!(i == L.Across - 1 && j == L.Down - 1) && !target.NewPage()) {
                    result.Error = target.ErrorText();
                    target.Abort();
                    return result;
                }
            }
        }
    } catch (...) {
        // The job is abandoned; what was sent stays with the printer, a
        // file is not written.
        target.Abort();
        result.Error =
            QStringLiteral("Ошибка при выводе страницы %1 на печать").arg(result.Pages + 1);
        return result;
    }
    if (!target.End()) {
        result.Error = target.ErrorText();
        return result;
    }
    result.Ok = true;
    return result;
}

TPrintResult PrintScheme(TPrintTarget& target, TPrintJob job) {
    return PrintSchemePages(target, job);
}

TImagePrintTarget::TImagePrintTarget(const TPrinterMeasures& measures, bool portrait,
                                     double pixelsPerMm)
    : m_measures(measures), m_portrait(portrait), m_pixelsPerMm(std::max(0.5, pixelsPerMm)) {}

TImagePrintTarget::~TImagePrintTarget() = default;

TPrinterMeasures TImagePrintTarget::Measures() {
    return m_measures;
}

void TImagePrintTarget::SetPortrait(bool portrait) {
    if (portrait == m_portrait)
        return;
    m_portrait = portrait;
    TPrinterMeasures& m = m_measures;
    std::swap(m.HorzRes, m.VertRes);
    std::swap(m.HorzSize, m.VertSize);
    std::swap(m.OffsetX, m.OffsetY);
}

bool TImagePrintTarget::startPage() {
    m_painter.reset();
    const TPrinterMeasures& m = m_measures;
    if (m.Kx() <= 0 || m.Ky() <= 0) {
        m_error = QStringLiteral("Размер страницы принтера не известен");
        return false;
    }
    // The sheet: the printable area and the paper's edges around it.
    const double fx = m_pixelsPerMm / m.Kx(), fy = m_pixelsPerMm / m.Ky();
    const int w = std::max(1, int(std::lround((m.HorzRes + 2 * m.OffsetX) * fx)));
    const int h = std::max(1, int(std::lround((m.VertRes + 2 * m.OffsetY) * fy)));
    Pages.append(QImage(w, h, QImage::Format_RGB32));
    Pages.last().fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&Pages.last());
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::TextAntialiasing);
    m_painter->translate(m.OffsetX * fx, m.OffsetY * fy);
    m_painter->scale(fx, fy);
    return true;
}

bool TImagePrintTarget::Begin() {
    m_error.clear();
    Pages.clear();
    return startPage();
}

QPainter* TImagePrintTarget::Painter() {
    return m_painter.get();
}

bool TImagePrintTarget::NewPage() {
    return startPage();
}

bool TImagePrintTarget::End() {
    m_painter.reset();
    return true;
}

QVector<QImage> PreviewSchemePages(const TPrinterMeasures& m, bool printerPortrait,
                                   const TPrintJob& job, double pixelsPerMm) {
    TImagePrintTarget target(m, printerPortrait, pixelsPerMm);
    const TPrintResult r = PrintSchemePages(target, job);
    if (!r.Ok || r.Pages == 0)
        return {};
    return target.Pages;
}

TGRect SheetSizeByName(const QString& name, bool portrait) {
    static const struct {
        const char* name;
        int w, h;
    } kSheets[] = {{"A0", 841, 1188}, {"A1", 594, 841}, {"A2", 420, 594}, {"A3", 297, 420}};
    int w = 210, h = 297;
    for (const auto& s : kSheets)
        if (name == QLatin1String(s.name)) {
            w = s.w;
            h = s.h;
        }
    return portrait ? TGRect{0, 0, w, h} : TGRect{0, 0, h, w};
}

TGRect SheetSizeByFormat(const QString& format) {
    for (int n = 0; n <= 4; ++n) {
        const QString sheet = QStringLiteral("А%1 ").arg(n); // Cyrillic letter
        if (format == sheet + QStringLiteral("-книга"))
            return SheetSizeByName(QStringLiteral("A%1").arg(n), true);
        if (format == sheet + QStringLiteral("-альбом"))
            return SheetSizeByName(QStringLiteral("A%1").arg(n), false);
    }
    return {0, 0, 420, 297};
}
