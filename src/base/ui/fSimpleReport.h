#pragma once
// The plain report window: text lines in a memo.

#include <QDialog>

class QPlainTextEdit;

class TSimpleReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TSimpleReportForm(QWidget* parent = nullptr);
    ~TSimpleReportForm() override;

    QPlainTextEdit* Memo = nullptr;
};
