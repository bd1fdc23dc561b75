#include "AUIReportUi.h"

#include "fWait.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <memory>

TReportUi WindowReportUi(QWidget* owner, TReportMessageProc message) {
    TReportUi ui;
    ui.Message = std::move(message);
    // One wait window at a time, shared by the two procedures.
    auto wait = std::make_shared<QPointer<TWaitForm>>();
    QPointer<QWidget> parent(owner);
    ui.ShowWait = [wait, parent](const QString& caption, const QString& text) {
        delete wait->data();
        auto* form = new TWaitForm(parent.data());
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowTitle(caption);
        form->lblText->setText(text);
        form->ProgressBar->hide();
        form->show();
        // Painted before the work starts, as nothing else repaints it.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        *wait = form;
    };
    ui.FreeWait = [wait] {
        delete wait->data();
        *wait = nullptr;
    };
    return ui;
}
