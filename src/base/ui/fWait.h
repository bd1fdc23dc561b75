#pragma once
// The wait window: a text and a progress bar for long work on the GUI thread.

#include <QDialog>

class QLabel;
class QProgressBar;

class TWaitForm : public QDialog {
    Q_OBJECT
public:
    explicit TWaitForm(QWidget* parent = nullptr);

    QLabel* lblText = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
