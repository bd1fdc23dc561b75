#pragma once
// The one-line input window: a prompt above an edit that upper-cases what is
// typed.

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TInputForm : public QDialog {
    Q_OBJECT
public:
    explicit TInputForm(QWidget* parent = nullptr);

    QPlainTextEdit* Memo = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
