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
    return DrawWin ? DrawWin->Checked(QStringLiteral("MsxAll")) : true;
}

QPointer<TNavigatorForm>& navigator() {
    static QPointer<TNavigatorForm> form;
    return form;
}

void drawFrame(QPainter& p, const TGRect& f, const QColor& colour) {
    p.setPen(QPen(colour, 2, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(QPoint(f.Left, f.Top), QPoint(f.Right, f.Bottom)));
}

} // namespace

double NavigatorScale(const TGRect& extent, int width, int height) {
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
    if (!(iw > 0) || !(ih > 0) || (!(ew > 0) && !(eh > 0)))
        return scheme;
    // A scheme of one straight line still has a size along it.
    const double s = !(ew > 0) ? ih / eh : !(eh > 0) ? iw / ew : std::min(iw / ew, ih / eh);
    const double halfW = width / s / 2, halfH = height / s / 2;
    const double cx = (double(scheme.Left) + scheme.Right) / 2;
    const double cy = (double(scheme.Top) + scheme.Bottom) / 2;
    auto clamp = [](double v) {
        return int32_t(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    };
    return {clamp(std::floor(cx - halfW)), clamp(std::ceil(cy + halfH)),
            clamp(std::ceil(cx + halfW)), clamp(std::floor(cy - halfH))};
}

TGRect NavigatorFrame(const TGRect& extent, const TGRect& view, double scale) {
    TGRect f;
    f.Left = std::max(0, std::abs(RoundEven((double(view.Left) - extent.Left) * scale)));
    f.Right = f.Left + RoundEven(scale * (double(view.Right) - view.Left));
    f.Top = std::abs(RoundEven(scale * (double(view.Top) - extent.Top)));
    f.Bottom = f.Top + RoundEven(scale * (double(view.Top) - view.Bottom));
    return f;
}

TGRect NavigatorFrameCentredOn(const TGRect& frame, int cx, int cy) {
    const int32_t w = frame.Right - frame.Left, h = frame.Bottom - frame.Top;
    TGRect f;
    f.Left = cx - RoundEven(w / 2.0);
    f.Right = f.Left + w;
    f.Top = cy - RoundEven(h / 2.0);
    f.Bottom = f.Top + h;
    return f;
}

TGRect NavigatorWorldRect(const TGRect& extent, const TGRect& frame, int width, int height) {
    const double k = NavigatorScale(extent, width, height);
    TGRect r;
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
    if (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show)
        DrawNavigatorView();
    return QWidget::event(e);
}

void TNavigatorForm::DrawNavigatorView() {
    render();
    ImageNavigator->update();
}

void TNavigatorForm::SchemeRepainted() {
    if (!isVisible())
        return;
    m_stale = true;
    ImageNavigator->update();
}

void TNavigatorForm::render() {
    m_stale = false;
    const int w = std::max(1, ImageNavigator->width()), h = std::max(1, ImageNavigator->height());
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
        m_frame = NavigatorFrame(extent, oldView, scale);
        QPainter painter(&m_picture);
        drawFrame(painter, m_frame, Qt::red);
    }
    d->Scale = oldScale;
    d->ViewportWidth = oldW;
    d->ViewportHeight = oldH;
    d->SetViewRect(oldView, showAll());
    d->ViewCenter = oldCentre;
}

void TNavigatorForm::DrawNavigatorFrame(int cx, int cy) {
    if (m_picture.isNull() ||
        !(NavigatorScale(m_extent, m_picture.width(), m_picture.height()) > 0))
        return;
    {
        QPainter painter(&m_picture);
        drawFrame(painter, m_frame, Qt::white);
        m_frame = NavigatorFrameCentredOn(m_frame, cx, cy);
        drawFrame(painter, m_frame, Qt::red);
    }
    ImageNavigator->update();
    SetSchemeViewRect(NavigatorWorldRect(m_extent, m_frame, m_picture.width(), m_picture.height()),
                      showAll());
    RedrawScheme();
}

TNavigatorImage::TNavigatorImage(TNavigatorForm* form) : QWidget(form), m_form(form) {
    setMinimumSize(20, 20);
}

void TNavigatorImage::paintEvent(QPaintEvent*) {
    if (m_form->m_stale)
        m_form->render();
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.drawImage(0, 0, m_form->m_picture);
}

void TNavigatorImage::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    m_form->DrawNavigatorFrame(at.x(), at.y());
}

void TNavigatorImage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_form->isVisible())
        m_form->DrawNavigatorView();
}

TNavigatorForm* ShowNavigator() {
    QPointer<TNavigatorForm>& form = navigator();
    if (!form)
        form = new TNavigatorForm(DrawWin);
    form->show();
    form->raise();
    form->DrawNavigatorView();
    return form;
}

void FreeNavigator() {
    delete navigator().data();
}

void NavigatorFollowScheme() {
    if (TNavigatorForm* form = navigator())
        form->SchemeRepainted();
}
