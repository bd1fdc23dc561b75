#include "CadCommand.h"

#include "CadLog.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace {

// Work this long has left the windows standing still: they are painted
// again as a whole when it ends.
constexpr qint64 kLongWorkMs = 200;

// While commands run, a modal window shown on their way (a question, a file
// or input dialog) shows the arrow over the hourglass and gives it back when
// it is hidden; the wait window of a long analysis is not modal and keeps
// the hourglass.
class TModalArrow : public QObject {
public:
    int Depth = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(watched);
        if (!w->isWindow())
            return false;
        if (type == QEvent::Show) {
            if (w->isModal() && !m_shown.contains(w)) {
                QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
                m_shown.append(w);
                connect(w, &QObject::destroyed, this, [this, w] { give(w); });
            }
        } else {
            give(w);
        }
        return false;
    }

    // The arrows of modal windows that the commands leave shown (opened,
    // not executed) go before the hourglass under them.
    void ReleaseAll() {
        while (!m_shown.isEmpty())
            give(m_shown.last());
    }

private:
    void give(QObject* w) {
        const qsizetype i = m_shown.indexOf(w);
        if (i < 0)
            return;
        m_shown.removeAt(i);
        disconnect(w, &QObject::destroyed, this, nullptr);
        QApplication::restoreOverrideCursor();
    }

    QList<QObject*> m_shown;
};

TModalArrow& modalArrow() {
    static TModalArrow filter;
    return filter;
}

void paintWindowsAgain() {
    for (QWidget* w : {static_cast<QWidget*>(DrawWin), static_cast<QWidget*>(RVForm)})
        if (w && w->isVisible())
            w->update();
}

} // namespace

TSchemeCommand::TSchemeCommand() {
    m_clock.start();
    if (modalArrow().Depth++ == 0)
        qApp->installEventFilter(&modalArrow());
}

TSchemeCommand::~TSchemeCommand() {
    try {
        FlushLog();
        if (--modalArrow().Depth == 0) {
            qApp->removeEventFilter(&modalArrow());
            modalArrow().ReleaseAll();
        }
        if (m_clock.elapsed() >= kLongWorkMs)
            paintWindowsAgain();
    } catch (...) {
    }
}

void RunSchemeCommand(const std::function<void()>& command) {
    TSchemeCommand scope;
    if (command)
        command();
}

QMetaObject::Connection ConnectCommand(QAction* action, QObject* context,
                                       std::function<void()> command) {
    return QObject::connect(action, &QAction::triggered, context,
                            [command = std::move(command)] { RunSchemeCommand(command); });
}

QMetaObject::Connection ConnectCommand(QAbstractButton* button, QObject* context,
                                       std::function<void()> command) {
    return QObject::connect(button, &QAbstractButton::clicked, context,
                            [command = std::move(command)] { RunSchemeCommand(command); });
}
