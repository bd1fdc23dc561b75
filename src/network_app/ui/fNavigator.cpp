/*
 * Draws the whole scheme small in a tool window, with a red frame where the scheme window looks,
 * and moves that view on a click. The free functions convert between world coordinates, where Y
 * grows upwards, and picture pixels, where it grows downwards. The form keeps the bare scheme
 * apart from the picture with the frame, so a pan needs only a new frame. Repaints of the scheme
 * window just set flags; the drawing waits for the next paint of the image, which calls freshen.
 */
#include "fNavigator.h"

#include "CadData.h"
#include "CadLog.h"
#include "GCanvas.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "VentRun.h"
#include "fDrawWin.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

bool showAll() {
    // Without a scheme window there is no menu item to ask, and all figures count as shown.
    return DrawWin ? DrawWin->Checked(QStringLiteral("MsxAll")) : true;
}

// Becomes null by itself when the form is deleted, also through its parent.
QPointer<TNavigatorForm>& navigator() {
    static QPointer<TNavigatorForm> form;
    return form;
}

void drawFrame(QPainter& p, const TGRect& f, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine));
    // No brush, so the scheme stays visible inside the frame.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(f.Left, f.Top), QPoint(f.Right, f.Bottom)));
}

} // namespace

// Pixels per world unit, the smaller of the two ratios so that both sides fit: an extent of 4000
// by 1000 in 400 by 200 pixels gives 0.1, not 0.2. A side without length gives 0, which callers
// take as nothing to draw.
double NavigatorScale(const TGRect& extent, int width, int height) {
    // Widened to 64 bits before subtracting, because the difference of two 32-bit coordinates can
    // overflow 32 bits.
    const double w = std::llabs(int64_t(extent.Right) - extent.Left);
    const double h = std::llabs(int64_t(extent.Top) - extent.Bottom);
    if (!(w > 0) || !(h > 0))
        return 0;
    return std::min(width / w, height / h);
}

TGRect NavigatorExtent(const TGRect& scheme, int width, int height) {
    const double ew = std::llabs(int64_t(scheme.Right) - scheme.Left);
    const double eh = std::llabs(int64_t(scheme.Top) - scheme.Bottom);
    const double iw = width - 2.0 * kNavigatorMargin, ih = height - 2.0 * kNavigatorMargin;
    // With no room inside the margins, or a scheme that is a single point, there is nothing to
    // scale by and the rectangle goes back unchanged.
    if (!(iw > 0) || !(ih > 0) || (!(ew > 0) && !(eh > 0)))
        return scheme;
    // A scheme of one straight line still has a size along it.
    const double s = !(ew > 0) ? ih / eh : !(eh > 0) ? iw / ew : std::min(iw / ew, ih / eh);
    // The extent is the full picture size turned back into world units. With a margin of 10, a
    // scheme of 3800 by 1000 in 400 by 220 pixels gives s = 0.1 and an extent of 4000 by 2200
    // around the same centre.
    const double halfW = width / s / 2, halfH = height / s / 2;
    const double cx = (double(scheme.Left) + scheme.Right) / 2;
    const double cy = (double(scheme.Top) + scheme.Bottom) / 2;
    // Clamped while still a double: converting a value outside the range of int32_t is undefined.
    auto clamp = [](double v) {
        return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    };
    // Each side is rounded outwards, so rounding never cuts into the extent.
    return {clamp(std::floor(cx - halfW)), clamp(std::ceil(cy + halfH)),
            clamp(std::ceil(cx + halfW)), clamp(std::floor(cy - halfH))};
}

TGRect NavigatorFrame(const TGRect& extent, const TGRect& view, double scale) {
    TGRect f;
    f.Left = std::max(0, std::abs(RoundEven((double(view.Left) - extent.Left) * scale)));
    f.Right = f.Left + RoundEven(scale * (double(view.Right) - view.Left));
    // A view below the extent's top gives a negative difference, which abs turns into pixels
    // downwards. With extent top 1000, view from 800 down to 300 and scale 0.1, Top is 20 and
    // Bottom 20 + 50 = 70.
    f.Top = std::abs(RoundEven(scale * (double(view.Top) - extent.Top)));
    f.Bottom = f.Top + RoundEven(scale * (double(view.Top) - view.Bottom));
    return f;
}

// Only the place changes, the size is kept: a frame 40 by 30 centred on (100, 50) runs from 80 to
// 120 and from 35 to 65.
TGRect NavigatorFrameCentredOn(const TGRect& frame, int cx, int cy) {
    const int32_t w = frame.Right - frame.Left, h = frame.Bottom - frame.Top;
    TGRect f;
    f.Left = cx - RoundEven(w / 2.0);
    f.Right = f.Left + w;
    f.Top = cy - RoundEven(h / 2.0);
    f.Bottom = f.Top + h;
    return f;
}

// The way back from NavigatorFrame; width and height must be those of the picture the frame was
// placed on. With extent left 0, top 1000 and k = 0.1, a frame of 20..60 across and 20..70 down
// becomes 200..600 across and 800 down to 300.
TGRect NavigatorWorldRect(const TGRect& extent, const TGRect& frame, int width, int height) {
    const double k = NavigatorScale(extent, width, height);
    TGRect r;
    // Without a scale the whole extent is returned, which avoids dividing by zero.
    if (!(k > 0))
        return extent;
    r.Left = extent.Left + RoundEven(frame.Left / k);
    r.Right = r.Left + RoundEven((frame.Right - frame.Left) / k);
    r.Bottom = extent.Top - RoundEven(frame.Bottom / k);
    r.Top = r.Bottom + RoundEven((frame.Bottom - frame.Top) / k);
    return r;
}

TNavigatorForm::TNavigatorForm(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("NavigatorForm"));
    setWindowTitle(QStringLiteral("Обзор"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // The whole scheme in small, large enough to see its workings.
    resize(400, 284);
    ImageNavigator = new TNavigatorImage(this);
    ImageNavigator->setObjectName(QStringLiteral("ImageNavigator"));
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(ImageNavigator);
}

bool TNavigatorForm::event(QEvent* e) {
    // Changes made while the form was hidden were not followed, so it is drawn anew whenever it
    // appears or becomes active.
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        DrawNavigatorView();
    return QWidget::event(e);
}

void TNavigatorForm::DrawNavigatorView() {
    render();
    ImageNavigator->update();
}

TNavigatorForm::TDrawnState TNavigatorForm::drawnState(const TGCollFigure& d) {
    // Where the figures lie and what is marked on them, folded into one
    // number: a move or a turn of the drawing, a pick, a found node or a
    // route shown changes it (one pass, no text measured).
    uint64_t fold = 0;
    // The multiplication makes the order count: 2 then 3 folds to 2000009, 3 then 2 to 3000011.
    // Unsigned arithmetic may wrap here without harm.
    auto add = [&fold](int64_t v) { fold = fold * 1000003u + uint64_t(v); };
    for (const auto& f : d.Figures)
        for (const int32_t v : {f->Bounds.Left, f->Bounds.Top, f->Bounds.Right, f->Bounds.Bottom})
            add(v);
    for (const int64_t v :
         {int64_t(d.Count()), int64_t(d.SpatialViewActive), int64_t(AnalysisViewMode),
          int64_t(d.Selected), int64_t(d.SelectedNode), int64_t(d.CenteredNode),
          int64_t(d.HighlightMarkerKind), int64_t(d.HighlightMarkerNumber),
          int64_t(d.HighlightMarkerPos.X), int64_t(d.HighlightMarkerPos.Y), int64_t(d.MarksVisible),
          int64_t(RouteShown), int64_t(RouteBranches.size())})
        add(v);
    return {DataGeneration, bool(SchemeModified), fold};
}

void TNavigatorForm::SchemeRepainted() {
    TGCollFigure* d = doc();
    // A hidden form skips the work; the Show event draws it later.
    if (!isVisible() || !d)
        return;
    const bool moved = d->ViewRect != m_seenView || d->Scale != m_seenScale;
    // Remembered on every followed repaint, so the next call compares with this one and not with
    // the last drawing.
    m_seenView = d->ViewRect;
    m_seenScale = d->Scale;
    // A pan or a zoom leaves the scheme as it was drawn: only the frame
    // moves. A repaint with the view where it was is an edit.
    if (!moved || drawnState(*d) != m_drawn)
        m_stale = true;
    else
        m_frameStale = true;
    ImageNavigator->update();
}

void TNavigatorForm::freshen() {
    // A full drawing places the frame as well, so it also settles a pending frame. Several
    // repaints between two paints of the image cost one drawing.
    if (m_stale) {
        render();
        return;
    }
    if (!m_frameStale)
        return;
    m_frameStale = false;
    const TGCollFigure* d = doc();
    const double k = NavigatorScale(m_extent, m_scheme.width(), m_scheme.height());
    // Without a document or a drawn scheme the picture stays as it is.
    if (d && !m_scheme.isNull() && k > 0)
        placeFrame(NavigatorFrame(m_extent, d->ViewRect, k));
}

void TNavigatorForm::placeFrame(const TGRect& frame) {
    m_frameStale = false;
    m_frame = frame;
    // Starts again from the bare scheme, otherwise the old frame would remain beside the new one.
    // Painting detaches the copy and leaves m_scheme without a frame.
    m_picture = m_scheme;
    QPainter painter(&m_picture);
    drawFrame(painter, m_frame, Qt::red);
}

void TNavigatorForm::render() {
    // Cleared first: whatever comes of this drawing, the request counts as served, and an early
    // return does not repeat it on every paint.
    m_stale = m_frameStale = false;
    const int w = std::max(1, ImageNavigator->width()), h = std::max(1, ImageNavigator->height());
    // Stays null until a drawing succeeds; freshen and DrawNavigatorFrame test it before they move
    // the frame.
    m_scheme = QImage();
    m_picture = QImage(w, h, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    m_frame = TGRect{};
    m_extent = TGRect{};
    TGCollFigure* d = doc();
    if (!d)
        return;
    // The scheme is drawn at the picture's scale over the extent; the
    // scheme window's view comes back whole afterwards.
    const double oldScale = d->Scale;
    const TGRect oldView = d->ViewRect;
    const TGPoint oldCentre = d->ViewCenter;
    const int32_t oldW = d->ViewportWidth, oldH = d->ViewportHeight;
    TGRect scheme;
    GetSchemeExtent(scheme);
    TGRect extent = NavigatorExtent(scheme, w, h);
    double scale = NavigatorScale(extent, w, h);
    if (scale > 0) {
        // The labels take room by the scale they are drawn at: the scheme
        // is measured again at the picture's.
        d->Scale = scale;
        GetSchemeExtent(scheme);
        extent = NavigatorExtent(scheme, w, h);
        scale = NavigatorScale(extent, w, h);
    }
    if (scale > 0) {
        d->Scale = scale;
        d->ViewportWidth = w;
        d->ViewportHeight = h;
        d->SetViewRect(extent, showAll());
        // The view kept within the world's bounds is what the picture shows.
        extent = d->ViewRect;
        {
            QPainter painter(&m_picture);
            TGCanvas canvas(&painter);
            PaintSchemeView(&canvas, 0, GetBackColor(), w, h, AnalysisViewMode, false, true, false,
                            font(), TGPoint{}, TGPoint{});
        }
        m_extent = extent;
        m_scheme = m_picture;
        // The frame stands for the view saved above, since ViewRect now holds the navigator's own
        // extent.
        placeFrame(NavigatorFrame(extent, oldView, scale));
    }
    // Outside the scale test, because the second measuring may give 0 after Scale was already
    // changed. Scale and viewport go back before SetViewRect, and the centre last, so that its
    // saved value is the one that stays.
    d->Scale = oldScale;
    d->ViewportWidth = oldW;
    d->ViewportHeight = oldH;
    d->SetViewRect(oldView, showAll());
    d->ViewCenter = oldCentre;
    // Taken after the restoring, so the next repaint is compared with the scheme window's view and
    // not with the navigator's.
    m_seenView = d->ViewRect;
    m_seenScale = d->Scale;
    m_drawn = drawnState(*d);
}

void TNavigatorForm::DrawNavigatorFrame(int cx, int cy) {
    // Without a drawn scheme a click has no place in the world to refer to.
    if (m_scheme.isNull() || !(NavigatorScale(m_extent, m_scheme.width(), m_scheme.height()) > 0))
        return;
    // Must come before SetSchemeViewRect, because the new view is computed from the m_frame set
    // here.
    placeFrame(NavigatorFrameCentredOn(m_frame, cx, cy));
    ImageNavigator->update();
    SetSchemeViewRect(NavigatorWorldRect(m_extent, m_frame, m_picture.width(), m_picture.height()),
                      showAll());
    RedrawScheme();
}

TNavigatorImage::TNavigatorImage(TNavigatorForm* form) : QWidget(form), m_form(form) {
    setMinimumSize(20, 20);
}

void TNavigatorImage::paintEvent(QPaintEvent*) {
    // Brings the picture up to date before it is copied to the widget; this is where the flags set
    // by SchemeRepainted take effect.
    m_form->freshen();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_form->m_picture);
}

// The clicked point becomes the middle of the frame, and the scheme window follows at once.
void TNavigatorImage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_form->DrawNavigatorFrame(at.x(), at.y());
}

void TNavigatorImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picture has the size of the image, so a new size needs a full drawing. A hidden form
    // leaves that to its Show event.
    if (m_form->isVisible())
        m_form->DrawNavigatorView();
}

TNavigatorForm* ShowNavigator() {
    QPointer<TNavigatorForm>& form = navigator();
    if (!form)
        form = new TNavigatorForm(DrawWin);
    form->show();
    form->raise();
    // Showing a form that is already open brings no Show event, so the drawing is asked for here
    // as well.
    form->DrawNavigatorView();
    return form;
}

void FreeNavigator() {
    delete navigator().data();
}

void NavigatorFollowScheme() {
    // Does nothing until the navigator has been opened once, or after it was freed.
    if (TNavigatorForm* form = navigator())
        form->SchemeRepainted();
}
