/*
 * Offers four ranges of records as radio buttons, and two date fields that are open only for the
 * last one. Clicks and setChoice both end in updatePickers, which derives the fields' state from
 * the checked button and so keeps the two in step. The form does no filtering itself: it closes
 * with a UIModal code, and the caller reads choice() and the dates.
 */
#include "fDateFilter.h"

#include "AUIControls.h"

#include <QButtonGroup>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

TFilterForm::TFilterForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FilterForm"));
    setWindowTitle(QStringLiteral("Выбор диапазона фильтрации записей"));
    resize(358, 183);
    InfoMemo = new QPlainTextEdit(QStringLiteral("Выберите диапазон отображения записей."), this);
    InfoMemo->setObjectName(QStringLiteral("InfoMemo"));
    InfoMemo->setGeometry(8, 8, 342, 30);
    InfoMemo->setReadOnly(true);
    RadioGroup1 = new QGroupBox(QStringLiteral("Показать записи"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setGeometry(8, 44, 150, 100);
    RadioItems = new QButtonGroup(this);
    const char* items[] = {"все", "за год", "за месяц", "произвольно"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(items[i]), RadioGroup1);
        b->setGeometry(8, 18 + i * 20, 130, 18);
        // The ids 0 to 3 follow the order of the captions; choice() returns them and updatePickers
        // tests for 3, so a reordering must change that test too.
        RadioItems->addButton(b, i);
    }
    auto* from = new QLabel(QStringLiteral("с"), this);
    from->setGeometry(170, 62, 12, 16);
    DateTimePicker1 = new QDateTimeEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setGeometry(186, 58, 164, 22);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker1->setCalendarPopup(true);
    auto* to = new QLabel(QStringLiteral("по"), this);
    to->setGeometry(166, 98, 18, 16);
    DateTimePicker2 = new QDateTimeEdit(this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setGeometry(186, 94, 164, 22);
    DateTimePicker2->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker2->setCalendarPopup(true);
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setGeometry(194, 150, 75, 25);
    OkButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(275, 150, 75, 25);
    connect(OkButton, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { done(UIModal::Cancel); });
    // idClicked comes only from the user's clicks, so setChoice has to call updatePickers itself.
    connect(RadioItems, &QButtonGroup::idClicked, this, [this] { updatePickers(); });
    // No button is checked yet, so choice() is -1 and both dates start disabled.
    updatePickers();
}

// An index outside 0 to 3 finds no button and leaves the selection as it was.
void TFilterForm::setChoice(int index) {
    if (QAbstractButton* b = RadioItems->button(index))
        b->setChecked(true);
    updatePickers();
}

// Gives -1 while nothing is checked.
int TFilterForm::choice() const {
    return RadioItems->checkedId();
}

void TFilterForm::updatePickers() {
    // The dates matter only for the free range.
    bool free = choice() == 3;
    DateTimePicker1->setEnabled(free);
    DateTimePicker2->setEnabled(free);
}
