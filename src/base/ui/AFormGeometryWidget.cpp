#include "AFormGeometryWidget.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QString AFormGeometryWidget::formName() const {
    return m_widget->objectName();
}

QRect AFormGeometryWidget::normalBounds() const {
    if (m_widget->isMaximized() || m_widget->isMinimized() || m_widget->isFullScreen())
        return m_widget->normalGeometry();
    return m_widget->geometry();
}

void AFormGeometryWidget::setNormalBounds(const QRect& bounds) {
    m_widget->setGeometry(bounds);
}

TWindowState AFormGeometryWidget::windowState() const {
    const Qt::WindowStates s = m_widget->windowState();
    if (s & Qt::WindowMinimized)
        return TWindowState::wsMinimized;
    if (s & Qt::WindowMaximized)
        return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void AFormGeometryWidget::setWindowState(TWindowState state) {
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

void PlaceBesideWindow(QWidget* window, const QWidget* source) {
    if (!window)
        return;
    const QScreen* screen = source && source->screen() ? source->screen()
                            : window->screen()         ? window->screen()
                                                       : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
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
    const int bottom = std::min(s.bottom(), avail.bottom()) + 1 - gap;
    const int right = std::min(s.right(), avail.right()) + 1 - gap;
    if (bottom - (top + gap) < size.height()) {
        size.setHeight(std::max(bottom - (top + gap), std::min(size.height(), 200)));
        window->resize(size - frame);
        size = window->size() + frame;
    }
    move(inside(QPoint(right - size.width(), std::max(top + gap, bottom - size.height()))));
}
