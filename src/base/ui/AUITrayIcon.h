#pragma once
// The program's icon in the notification area, with a popup menu and click
// handlers of its owner.

#include "AUIProcs.h"

#include <QObject>
#include <QString>
#include <memory>

class QMenu;
class QSystemTrayIcon;

class TAUITrayIcon : public QObject {
    Q_OBJECT
public:
    explicit TAUITrayIcon(QObject* parent = nullptr);
    ~TAUITrayIcon() override;

    void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    void setHint(const QString& hint);
    QString hint() const { return m_hint; }
    // The popup menu, made on first use.
    QMenu* popupMenu();

    TUIProc OnClick = nullptr;
    TUIProc OnDblClick = nullptr;
    TUIProc OnPopup = nullptr;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
    std::unique_ptr<QMenu> m_menu;
    QString m_hint;
    bool m_visible = false;
};
