#pragma once
// A command of the scheme window or the data window, as its menu item, tool
// button or button runs it: the hourglass while it works (a modal dialog or
// message box it opens on the way shows the arrow), the log lines it wrote
// laid out and scrolled to once when it ends, and, after long work, the
// windows painted again.

#include "AUIWaitCursor.h"

#include <QElapsedTimer>
#include <QMetaObject>

#include <functional>

class QAbstractButton;
class QAction;
class QObject;

class TSchemeCommand {
public:
    TSchemeCommand();
    ~TSchemeCommand();
    TSchemeCommand(const TSchemeCommand&) = delete;
    TSchemeCommand& operator=(const TSchemeCommand&) = delete;

private:
    TUIWaitCursor m_wait;
    QElapsedTimer m_clock;
};

// Runs the command inside a TSchemeCommand.
void RunSchemeCommand(const std::function<void()>& command);
// The action's trigger, or the button's click, runs the command through
// RunSchemeCommand while the context lives.
QMetaObject::Connection ConnectCommand(QAction* action, QObject* context,
                                       std::function<void()> command);
QMetaObject::Connection ConnectCommand(QAbstractButton* button, QObject* context,
                                       std::function<void()> command);
