#pragma once
// The report window of the network module: the base library's rich-text
// report window with the caption "Отчет", opened anew for every report,
// non-modal, and asking before a modified report is closed.

#include "fReport.h"

#include <QList>

#include <functional>

class TReportRE : public TReportForm {
    Q_OBJECT
public:
    explicit TReportRE(QWidget* parent = nullptr);
    ~TReportRE() override;

    // Inserts the text at the caret and marks the report as not modified.
    void InsertReportText(const QString& text);
    // Characters already in the report, counted as the size limit counts them.
    qsizetype ReportLength() const;

    // Questions and errors go here when set (tests answer them).
    std::function<int(const QString&, int)> AskHook;
    std::function<QString()> SaveNameHook;

    // Closes the window without asking again: its edits were asked for
    // already (CloseReportWindows).
    void CloseAnswered();

protected:
    int Ask(const QString& text, int flags) override;
    QString AskSaveFileName() override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_answered = false;
};

// The report windows that are open now, oldest first.
QList<TReportRE*> OpenReportWindows();

// As the program closes: asks "Сохранить изменения ...?" for every open
// report window with edits, oldest first, each brought to the front while it
// is asked. False as soon as one is cancelled (or its save fails): every
// window stays open. Otherwise every report window is closed, without a
// second question, and the result is true.
bool CloseReportWindows();
