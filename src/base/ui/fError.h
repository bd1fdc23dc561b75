#pragma once
// The error window: a short text, and the details on request.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TErrorForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorForm(QWidget* parent = nullptr);
    // Shows the short text with "&Кратко" down; "&Подробно" only with details.
    void Prepare();

    QString ShortText;
    QString DetailText;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
};
