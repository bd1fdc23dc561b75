/*
 * What the two fields mean is up to the caller, who captions them through the labels and reads
 * them through the edits.
 */
#pragma once
// The two-field input window.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TDialogForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TDialogForm1(QWidget* parent = nullptr);

    QLabel* lblValue1 = nullptr;
    QLineEdit* edtValue1 = nullptr;
    QLabel* lblValue2 = nullptr;
    QLineEdit* edtValue2 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
