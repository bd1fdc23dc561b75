/*
 * setChoice and choice() speak in button ids, 0 to 3 from top to bottom, and the dates are read
 * from the public pickers.
 */
#pragma once
// The date-range chooser of record filters.

#include <QDialog>

class QButtonGroup;
class QDateTimeEdit;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

class TFilterForm : public QDialog {
    Q_OBJECT
public:
    explicit TFilterForm(QWidget* parent = nullptr);
    void setChoice(int index);
    int choice() const;

    QPlainTextEdit* InfoMemo = nullptr;
    QGroupBox* RadioGroup1 = nullptr;
    QButtonGroup* RadioItems = nullptr;
    QDateTimeEdit* DateTimePicker1 = nullptr;
    QDateTimeEdit* DateTimePicker2 = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    // Has to run after a change of the checked button.
    void updatePickers();
};
