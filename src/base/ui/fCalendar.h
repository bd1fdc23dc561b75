/*
 * Exposes its widgets as public pointers; the date is set and read directly on MonthCalendar1.
 */
#pragma once
// The borderless calendar chooser.

#include <QDialog>

class QCalendarWidget;
class QPushButton;

class TCalendarForm : public QDialog {
    Q_OBJECT
public:
    explicit TCalendarForm(QWidget* parent = nullptr);

    QCalendarWidget* MonthCalendar1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};
