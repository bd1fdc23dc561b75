#include "fOtchetRE.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>

namespace {

QList<QPointer<TReportRE>>& windows() {
    static QList<QPointer<TReportRE>> list;
    return list;
}

} // namespace

TReportRE::TReportRE(QWidget* parent) : TReportForm(parent) {
    setObjectName(QStringLiteral("OtchetRE"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // A report's fixed-width tables want at least this much room.
    m_leastSize = QSize(861, 738);
    resize(m_leastSize);
    windows().append(this);
}

TReportRE::~TReportRE() {
    windows().removeAll(QPointer<TReportRE>(this));
    windows().removeAll(QPointer<TReportRE>());
}

void TReportRE::InsertReportText(const QString& text) {
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    Editor->textCursor().insertText(plain);
    // The reader starts at the top of the report.
    Editor->moveCursor(QTextCursor::Start);
    Editor->document()->setModified(false);
    RichEditChange();
}

qsizetype TReportRE::ReportLength() const {
    // Each paragraph break counts as the two characters of CR LF.
    const QString text = Editor->toPlainText();
    return text.size() + text.count(QLatin1Char('\n'));
}

int TReportRE::Ask(const QString& text, int flags) {
    if (AskHook)
        return AskHook(text, flags);
    return TReportForm::Ask(text, flags);
}

QString TReportRE::AskSaveFileName() {
    if (SaveNameHook)
        return SaveNameHook();
    return TReportForm::AskSaveFileName();
}

void TReportRE::closeEvent(QCloseEvent* event) {
    // Edits of a report are not thrown away without a question.
    if (!m_answered && !AskSaveChanges()) {
        event->ignore();
        return;
    }
    TReportForm::closeEvent(event);
}

void TReportRE::CloseAnswered() {
    m_answered = true;
    close();
}

QList<TReportRE*> OpenReportWindows() {
    QList<TReportRE*> out;
    for (const QPointer<TReportRE>& w : windows())
        if (w)
            out << w.data();
    return out;
}

bool CloseReportWindows() {
    QList<QPointer<TReportRE>> open;
    for (TReportRE* w : OpenReportWindows())
        open << w;
    for (const QPointer<TReportRE>& w : open) {
        if (!w || !w->ReportEditor->Modified())
            continue;
        // The user sees which report the question is about.
        w->show();
        w->raise();
        w->activateWindow();
        if (!w->AskSaveChanges())
            return false;
    }
    for (const QPointer<TReportRE>& w : open)
        if (w)
            w->CloseAnswered();
    return true;
}
