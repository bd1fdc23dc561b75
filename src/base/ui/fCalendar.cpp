/*
 * Lays out a month calendar over OK and Cancel buttons, each of which closes the dialog with its
 * UIModal code; the chosen date stays in MonthCalendar1 for the caller to read.
 */
#include "fCalendar.h"

#include "AUIControls.h"

#include <QCalendarWidget>
#include <QPushButton>

TCalendarForm::TCalendarForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalendarForm"));
    // Without a frame there is no title bar or close box, so the user leaves by the buttons or the
    // keyboard.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    MonthCalendar1 = new QCalendarWidget(this);
    MonthCalendar1->setObjectName(QStringLiteral("MonthCalendar1"));
    MonthCalendar1->setGeometry(0, 0, 191, 154);
    MonthCalendar1->setFirstDayOfWeek(Qt::Monday);
    MonthCalendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(8, 160, 89, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(104, 160, 89, 25);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(UIModal::Cancel); });
    resize(205, 193);
}
