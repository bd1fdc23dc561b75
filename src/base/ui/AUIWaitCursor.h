#pragma once
// The hourglass for long operations on the GUI thread, restored on every path
// out of the scope (returns and exceptions alike).

#include <QApplication>
#include <QCursor>

class TUIWaitCursor {
public:
    explicit TUIWaitCursor(Qt::CursorShape shape = Qt::WaitCursor) {
        QApplication::setOverrideCursor(QCursor(shape));
    }
    ~TUIWaitCursor() { QApplication::restoreOverrideCursor(); }
    TUIWaitCursor(const TUIWaitCursor&) = delete;
    TUIWaitCursor& operator=(const TUIWaitCursor&) = delete;
};
