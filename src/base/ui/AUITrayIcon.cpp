/*
 * Wraps the system tray icon and turns its activation signals into calls of the owner's handlers.
 * The icon shows itself on construction, and unset handlers are skipped.
 */
#include "AUITrayIcon.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TAUITrayIcon::TAUITrayIcon(QObject* parent)
    : QObject(parent), m_icon(std::make_unique<QSystemTrayIcon>(qApp->windowIcon())) {
    setObjectName(QStringLiteral("Assistant"));
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::Trigger:
                    if (OnClick)
                        OnClick();
                    break;
                case QSystemTrayIcon::DoubleClick:
                    if (OnDblClick)
                        OnDblClick();
                    break;
                case QSystemTrayIcon::Context:
                    // There is no menu until popupMenu() has been called. popup() returns without
                    // waiting for a choice, so OnPopup runs while the menu may still be open.
                    if (m_menu) {
                        QApplication::processEvents();
                        m_menu->popup(QCursor::pos());
                    }
                    if (OnPopup)
                        OnPopup();
                    break;
                default:
                    break;
                }
            });
    setVisible(true);
}

TAUITrayIcon::~TAUITrayIcon() {
    // Handlers are cleared first so that nothing reaches the owner during teardown.
    OnClick = OnDblClick = OnPopup = nullptr;
    if (m_visible)
        m_icon->hide();
}

void TAUITrayIcon::setVisible(bool visible) {
    m_visible = visible;
    m_icon->setVisible(visible);
}

void TAUITrayIcon::setHint(const QString& hint) {
    m_hint = hint;
    m_icon->setToolTip(hint);
}

// The menu stays owned by this object, so callers must not delete it.
QMenu* TAUITrayIcon::popupMenu() {
    if (!m_menu)
        m_menu = std::make_unique<QMenu>();
    return m_menu.get();
}
