/*
 * Reads, sets and corrects the bounds of top-level windows so that they stay within a screen's
 * work area. The load and save helpers wrap a QWidget in a short-lived AFormGeometryWidget and
 * pass it to the overloads that work on the interface. ScreenWorkArea and WindowFrameMargins
 * supply the area and the frame for FitWindowToScreen, which an application-wide event filter
 * calls when a window is shown. What must outlast an adapter is kept in properties of the widget
 * itself. Separate helpers make hidden-away tabs reachable and place a window beside the one that
 * opened it.
 */
#include "AFormGeometryWidget.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

QString AFormGeometryWidget::formName() const {
    return m_widget->objectName();
}

QRect AFormGeometryWidget::normalBounds() const {
    // In these three states geometry() describes the screen-filling or minimised window, so the
    // bounds to restore come from normalGeometry().
    if (m_widget->isMaximized() || m_widget->isMinimized() || m_widget->isFullScreen())
        return m_widget->normalGeometry();
    return m_widget->geometry();
}

void AFormGeometryWidget::setNormalBounds(const QRect& bounds) {
    // A window made smaller than its least size for a small screen takes
    // that size as its least.
    const QSize least = m_widget->minimumSize();
    // Qt does not let setGeometry go below the minimum size, so the minimum has to drop first.
    // boundedTo lowers only the side that is too large: a minimum of 800x600 with bounds of
    // 700x650 becomes 700x600.
    if (least.width() > bounds.width() || least.height() > bounds.height())
        m_widget->setMinimumSize(least.boundedTo(bounds.size()));
    m_widget->setGeometry(bounds);
}

QRect AFormGeometryWidget::workArea(const QRect& bounds) const {
    return ScreenWorkArea(m_widget, bounds);
}

QMargins AFormGeometryWidget::frameMargins() const {
    return WindowFrameMargins(m_widget);
}

namespace {
// Names of dynamic properties on the widget. The adapter lives for one call, so a later save
// through another adapter finds the two rectangles only there.
const char* const kKeptBounds = "_keptBounds";
const char* const kFittedBounds = "_fittedBounds";
} // namespace

void AFormGeometryWidget::noteFitted(const QRect& kept, const QRect& fitted) {
    m_widget->setProperty(kKeptBounds, kept);
    m_widget->setProperty(kFittedBounds, fitted);
}

QRect AFormGeometryWidget::boundsToKeep() const {
    const QVariant fitted = m_widget->property(kFittedBounds);
    // Without a noted fit there is nothing to compare with, and the present normal bounds are what
    // a save writes.
    if (!fitted.isValid())
        return normalBounds();
    return BoundsToKeep(normalBounds(), m_widget->property(kKeptBounds).toRect(),
                        fitted.toRect());
}

TWindowState AFormGeometryWidget::windowState() const {
    const Qt::WindowStates s = m_widget->windowState();
    // The flags can be set together: a maximised window that is then minimised carries both, and
    // counts as minimised. A full-screen window falls through to wsNormal.
    if (s & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (s & Qt::WindowMaximized)
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void AFormGeometryWidget::setWindowState(TWindowState state) {
    // Each case replaces the whole set of state flags, so full screen ends as well.
    switch (state) {
    case TWindowState::wsMinimized:
        m_widget->setWindowState(Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        m_widget->setWindowState(Qt::WindowMaximized);
        break;
    case TWindowState::wsNormal:
        m_widget->setWindowState(Qt::WindowNoState);
        break;
    }
}

// The adapter argument selects the overload over IFormGeometry, so this does not call itself. The
// wrappers below work the same way; for a null form they return false, or 0 where a count is
// returned.
bool LoadFormGeometry(QWidget* form, TAbstractSettings* settings) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return LoadFormGeometry(adapter, settings);
}

bool LoadFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return LoadFormGeometryEx(adapter, settings, section);
}

int SaveFormGeometry(QWidget* form, TAbstractSettings* settings) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return SaveFormGeometry(adapter, settings);
}

int SaveFormGeometryEx(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return SaveFormGeometryEx(adapter, settings, section);
}

bool ReadFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section,
                    bool positionOnly) {
    if (!form)
        return false;
    AFormGeometryWidget adapter(form);
    return ReadFormBounds(adapter, settings, section, positionOnly);
}

int WriteFormBounds(QWidget* form, TAbstractSettings* settings, const QString& section) {
    if (!form)
        return 0;
    AFormGeometryWidget adapter(form);
    return WriteFormBounds(adapter, settings, section);
}

namespace {

// The one rectangle shared by SetScreenWorkAreaOverride, which writes it through this reference,
// and ScreenWorkArea, which reads it. It starts empty, which means no override.
QRect& workAreaOverride() {
    static QRect area;
    return area;
}

// Fits every top-level window and dialog as it is shown.
class TScreenFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter sits on the application and sees the events of every object, so the widget
        // test must come before the cast.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            // Popups, tooltips and splash screens have other window types and keep the place they
            // were given.
            const Qt::WindowType type = w->windowType();
            if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet ||
                                  type == Qt::Tool)) {
                FitWindowToScreen(w);
                // Once more when the window manager has framed it, its frame
                // known.
                QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                    // The timer runs after control returns to the event loop; by then the window
                    // may have been hidden again, and is then left as it is.
                    if (p && p->isVisible())
                        FitWindowToScreen(p);
                });
            }
        }
        // The filter only watches: the event goes on to its receiver.
        return false;
    }
};

// The tab bar's right arrow stays grey when a hidden tab stands last (the
// bar measures its tabs' end by the last tab, hidden or not): the arrow is
// lit while the last tab the user sees ends beyond the bar's view.
class TTabArrowWatch : public QObject {
public:
    explicit TTabArrowWatch(QTabBar* bar) : QObject(bar), m_bar(bar) {
        // MakePagesReachable looks for this name among the bar's children to avoid a second watch,
        // so the two strings must stay equal.
        setObjectName(QStringLiteral("_tabArrowWatch"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_bar && (event->type() == QEvent::Paint || event->type() == QEvent::Resize))
            update();
        return false;
    }

private:
    void update() {
        QToolButton* right = nullptr;
        // The view ends at the bar's right edge or at the leftmost visible arrow, whichever comes
        // first. In a bar 300 wide with arrows at 260 and 280 it ends at 260.
        int viewEnd = m_bar->width();
        for (QToolButton* b : m_bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (b->arrowType() == Qt::RightArrow)
                right = b;
            if ((b->arrowType() == Qt::LeftArrow || b->arrowType() == Qt::RightArrow) &&
                b->isVisible())
                viewEnd = std::min(viewEnd, b->x());
        }
        // A hidden right arrow means there is nothing to light.
        if (!right || !right->isVisible())
            return;
        int last = -1;
        for (int i = m_bar->count() - 1; i >= 0 && last < 0; --i)
            if (m_bar->isTabVisible(i))
                last = i;
        // This only enables the arrow and never greys it; that is left to the bar itself. An arrow
        // already lit is not touched, so repeated paint events change nothing.
        if (last >= 0 && m_bar->tabRect(last).right() >= viewEnd && !right->isEnabled())
            right->setEnabled(true);
    }

    QTabBar* m_bar;
};

} // namespace

QRect ScreenWorkArea(const QWidget* window, const QRect& bounds) {
    if (!workAreaOverride().isEmpty())
        return workAreaOverride();
    // Null bounds are not valid, so a caller that passes none gets the window's geometry; with no
    // window either, the search goes straight to the primary screen.
    const QRect at = bounds.isValid() ? bounds : window ? window->geometry() : QRect();
    const QScreen* screen = at.isValid() ? QGuiApplication::screenAt(at.center()) : nullptr;
    if (!screen && window)
        screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The fixed rectangle serves only when the program has no screen at all, so that callers still
    // get an area that is not empty.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

void SetScreenWorkAreaOverride(const QRect& area) {
    workAreaOverride() = area;
}

QMargins WindowFrameMargins(const QWidget* window) {
    const auto margins = [](const QWidget* w) {
        const QRect f = w->frameGeometry();
        const QRect g = w->geometry();
        // frameGeometry() includes the frame and geometry() does not, so the differences are its
        // thickness: a frame top at 0 and a client top at 31 give 31. Negative differences count
        // as 0.
        return QMargins(std::max(0, g.left() - f.left()), std::max(0, g.top() - f.top()),
                        std::max(0, f.right() - g.right()), std::max(0, f.bottom() - g.bottom()));
    };
    // A window being shown has no frame yet: that of the others stands for it.
    if (window && window->isVisible() && !margins(window).isNull())
        return margins(window);
    // Skipped are windows that would give a misleading frame or none: popups, tooltips,
    // full-screen windows and those with null margins.
    for (const QWidget* w : QApplication::topLevelWidgets())
        if (w != window && w->isVisible() && w->windowType() != Qt::Popup &&
            w->windowType() != Qt::ToolTip && !w->isFullScreen() && !margins(w).isNull())
            return margins(w);
    return {};
}

void FitWindowToScreen(QWidget* window) {
    if (!window || window->isMaximized() || window->isFullScreen() || window->isMinimized())
        return;
    const QRect bounds = window->geometry();
    const QRect fitted =
        FitBoundsToArea(bounds, ScreenWorkArea(window, bounds), WindowFrameMargins(window));
    // Bounds that already fit are not set again, so the second call from TScreenFit usually costs
    // nothing and moves nothing.
    if (fitted == bounds)
        return;
    AFormGeometryWidget(window).setNormalBounds(fitted);
}

void MarkPlacedForScreen(QWidget* window, const QRect& kept) {
    if (!window)
        return;
    // The present geometry is recorded as the fitted one, so call this after the window has been
    // placed, not before.
    AFormGeometryWidget(window).noteFitted(kept, window->geometry());
}

void InstallScreenFit(bool on) {
    // The QPointer turns null when the filter is deleted, here or together with qApp, so a later
    // call can install a new one. A second call with on finds it set and does nothing.
    static QPointer<TScreenFit> fit;
    if (on && !fit && qApp) {
        fit = new TScreenFit(qApp);
        qApp->installEventFilter(fit);
    } else if (!on && fit) {
        delete fit.data();
    }
}

void MakePagesReachable(QTabWidget* pages) {
    if (!pages)
        return;
    QTabBar* bar = pages->tabBar();
    bar->setUsesScrollButtons(true);
    bar->setElideMode(Qt::ElideNone);
    if (!bar->findChild<QObject*>(QStringLiteral("_tabArrowWatch"), Qt::FindDirectChildrenOnly))
        bar->installEventFilter(new TTabArrowWatch(bar));
    // The next or previous page that the user can see, round the end.
    const auto step = [pages](int dx) {
        const int n = pages->count();
        int i = pages->currentIndex();
        for (int pass = 0; pass < n; ++pass) {
            // Adding n keeps the remainder from going negative: with 4 pages, index 0 and dx -1
            // give 3. Hidden and disabled pages are passed over, and n passes at most end the
            // search back at the current page.
            i = (i + dx + n) % n;
            if (pages->isTabVisible(i) && pages->isTabEnabled(i)) {
                pages->setCurrentIndex(i);
                return;
            }
        }
    };
    // Qt reports Shift+Tab as Key_Backtab on common platforms, so the backward move is bound under
    // both forms.
    const struct {
        QKeySequence keys;
        int dx;
    } moves[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                 {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                 {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto& m : moves) {
        auto* shortcut = new QShortcut(m.keys, pages);
        // The shortcut also has to work while the focus is in a child of the pages, which the
        // context for the widget alone would not allow.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        // Copied so that the lambda holds its own value; the moves array is gone once this
        // function returns.
        const int dx = m.dx;
        QObject::connect(shortcut, &QShortcut::activated, pages, [step, dx] { step(dx); });
    }
}

void PlaceBesideWindow(QWidget* window, const QWidget* source) {
    if (!window)
        return;
    const QRect avail = ScreenWorkArea(source && source->isVisible() ? source : window,
                                       source && source->isVisible() ? source->geometry()
                                                                     : QRect());
    constexpr int gap = 8;
    // The window manager's frame: the window's own once shown, else as
    // around source.
    const QWidget* framed = window->isVisible() ? window : source;
    const QSize frame =
        framed && framed->isVisible()
            ? (framed->frameGeometry().size() - framed->size()).expandedTo(QSize(0, 0))
            : QSize(0, 0);
    // The whole window, frame included, fits on the screen.
    window->resize(window->size().boundedTo((avail.size() - frame).expandedTo(QSize(1, 1))));
    // From here on the frame's size and place; a window's move() places its
    // frame.
    QSize size = window->size() + frame;
    const auto move = [&](QPoint framePos) { window->move(framePos); };
    // Clamps a frame's corner to the area. The inner max keeps the upper limit from falling below
    // the lower one when the window is larger than the area, which std::clamp requires; such a
    // window is aligned to the left or top edge. The lambda reads size by reference, so it follows
    // a later change of height.
    auto inside = [&](QPoint p) {
        p.setX(std::clamp(p.x(), avail.left(),
                          std::max(avail.left(), avail.right() + 1 - size.width())));
        p.setY(std::clamp(p.y(), avail.top(),
                          std::max(avail.top(), avail.bottom() + 1 - size.height())));
        return p;
    };
    if (!source || !source->isVisible()) {
        QRect r(QPoint(), size);
        r.moveCenter(avail.center());
        move(inside(r.topLeft()));
        return;
    }
    // The sides are tried in the order right, left, below, above, and the first with room wins. On
    // the left, a source at x 500 and a width of 400 give 500 - 8 - 400 = 92, so the window ends
    // at 491 with 8 free pixels before the source.
    const QRect s = source->frameGeometry();
    if (s.right() + gap + size.width() <= avail.right() + 1) {
        move(inside(QPoint(s.right() + 1 + gap, s.top())));
        return;
    }
    if (s.left() - gap - size.width() >= avail.left()) {
        move(inside(QPoint(s.left() - gap - size.width(), s.top())));
        return;
    }
    if (s.bottom() + gap + size.height() <= avail.bottom() + 1) {
        move(inside(QPoint(s.left(), s.bottom() + 1 + gap)));
        return;
    }
    if (s.top() - gap - size.height() >= avail.top()) {
        move(inside(QPoint(s.left(), s.top() - gap - size.height())));
        return;
    }
    // Source fills the screen: its lower right corner, clear of the menu
    // and tool bars above its working area.
    int top = s.top();
    if (const auto* main = qobject_cast<const QMainWindow*>(source); main && main->centralWidget())
        top = main->centralWidget()->mapToGlobal(QPoint(0, 0)).y();
    else if (source->layout() && source->layout()->menuBar())
        top = source->layout()
                  ->menuBar()
                  ->mapToGlobal(QPoint(0, source->layout()->menuBar()->height()))
                  .y();
    // Both are edges just past the usable space, less the gap: a lowest pixel row of 767 gives 768
    // - 8 = 760.
    const int bottom = std::min(s.bottom(), avail.bottom()) + 1 - gap;
    const int right = std::min(s.right(), avail.right()) + 1 - gap;
    // With top 100 and bottom 760 there are 760 - 108 = 652 pixels, so a height of 700 is cut to
    // 652. The cut stops at 200, or at the window's own height if that is less.
    if (bottom - (top + gap) < size.height()) {
        size.setHeight(std::max(bottom - (top + gap), std::min(size.height(), 200)));
        window->resize(size - frame);
        // Read back because the window's minimum size may have kept it larger than asked; the
        // corner below is worked out from the real size.
        size = window->size() + frame;
    }
    move(inside(QPoint(right - size.width(), std::max(top + gap, bottom - size.height()))));
}
