/*
 * Lets the user pick a six-position ventilation scheme code from six lists, one list for each
 * position. ShowCode turns the code into selected rows, the dialog runs, and ReadCode turns the
 * rows back into a code only after OK. Positions 1, 3 and 6 hold small numbers stored as character
 * values, while positions 2, 4 and 5 hold Cyrillic letters found through the letter strings. The
 * order of the list items and of those strings must therefore stay in step.
 */
#include "fVentOzSchema.h"

#include "AFormGeometryWidget.h"
#include "ASettings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

// The index of a letter is its row in the list: "К" is at index 2, the third item of list 2. The
// match is case-sensitive, and position 2 uses capitals where 4 and 5 use small letters.
const QString SchemeLetters2 = QStringLiteral("ВМК");
const QString SchemeLetters4 = QStringLiteral("внг");
const QString SchemeLetters5 = QStringLiteral("вп");

namespace {

struct TListDef {
    const char* caption;
    QStringList items;
    bool bold;
};

// Gives -1 for a letter not in the string, which ShowCode shows as no selection.
int letterIndex(const QString& letters, QChar ch) {
    return letters.indexOf(ch);
}

// A row can be current without being selected, so both are tested. With nothing selected the
// result is 0, which keeps the index valid for the letter strings in ReadCode.
int selected(const QListWidget* list) {
    const int r = list->currentRow();
    return r < 0 || !list->currentItem() || !list->currentItem()->isSelected() ? 0 : r;
}

} // namespace

TOzVentSchemaForm::TOzVentSchemaForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("OzVentSchemaForm"));
    setWindowTitle(QStringLiteral("Схема проветривания выемочного участка :"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Items may be reworded but not reordered, since only the row number reaches the code. The
    // letters shown in list 3 are captions only; that position is stored as a number.
    const TListDef defs[6] = {
        {"1. степень обособленности разбавления\nвредностей по источникам выделения",
         {QStringLiteral("1  - последовательное"), QStringLiteral("2  - частичное"),
          QStringLiteral("3  - полное")},
         true},
        {"2.направл.выдачи исход.из лавы струи",
         {QStringLiteral("В   - на выработанное пространство"), QStringLiteral("М  - на массив угля"),
          QStringLiteral("К   - комбинированный")},
         true},
        {"3.проветривание очистных выработок",
         {QStringLiteral("Н  - независимое"), QStringLiteral("З  - зависимое "),
          QStringLiteral("Ц - межлавный целик")},
         true},
        {"4.направл.движения воздуха по оч.заб.",
         {QStringLiteral("в  - восходящее"), QStringLiteral("н  - нисходящее"),
          QStringLiteral("г  - горизонтальное")},
         true},
        {"5.взаимное напр.свежей и исход.струи",
         {QStringLiteral("в  - возвратное"), QStringLiteral("п  - прямоточное ")},
         true},
        {"6.Изолированный отвод метана",
         {QStringLiteral("0 - не используется"),
          QStringLiteral("1 - по дренажному штреку без вентилятора"),
          QStringLiteral("2 - с помощью подземной вент. установки"),
          QStringLiteral("3 - с помощью вент. установки на поверхности")},
         false},
    };
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        auto* cell = new QVBoxLayout;
        // The captions are plain char literals holding Cyrillic text, so they must be compiled as
        // UTF-8.
        auto* label = new QLabel(QString::fromUtf8(defs[i].caption), this);
        if (defs[i].bold)
            label->setStyleSheet(QStringLiteral("font-weight: bold;"));
        cell->addWidget(label);
        List[i] = new QListWidget(this);
        List[i]->setObjectName(QStringLiteral("sp_wyb%1").arg(i + 1));
        List[i]->addItems(defs[i].items);
        List[i]->setMinimumWidth(300);
        // The sixth list has four items where the others have two or three, hence its extra
        // height.
        List[i]->setFixedHeight(i == 5 ? 86 : 66);
        cell->addWidget(List[i]);
        grid->addLayout(cell, i / 2, i % 2);
    }
    v->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("BitBtnWyr"));
    ok->setToolTip(QStringLiteral("сделать выработку текущей"));
    ok->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("Выход"), this);
    exit->setObjectName(QStringLiteral("BitBtn5"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(exit);
    v->addLayout(buttons);
}

// A value outside its list clears the selection instead of leaving the previous row marked.
void TOzVentSchemaForm::ShowCode(const TOzSchemeCode& code) {
    auto select = [](QListWidget* list, int row) {
        if (row >= 0 && row < list->count())
            list->setCurrentRow(row);
        else
            list->setCurrentRow(-1);
    };
    // The number is compared as a character value, not as a digit: QChar(1) selects the second
    // row, while the digit '1' has the value 49 and selects nothing.
    select(List[0], code[0].unicode() <= 2 ? code[0].unicode() : -1);
    select(List[1], letterIndex(SchemeLetters2, code[1]));
    select(List[2], code[2].unicode() <= 2 ? code[2].unicode() : -1);
    select(List[3], letterIndex(SchemeLetters4, code[3]));
    select(List[4], letterIndex(SchemeLetters5, code[4]));
    select(List[5], code[5].unicode() <= 3 ? code[5].unicode() : -1);
}

// Every position is written, including those ShowCode could not match: an unknown letter in
// position 2 left unselected comes back as "В", the first row.
void TOzVentSchemaForm::ReadCode(TOzSchemeCode& code) const {
    code[0] = QChar(char16_t(SchemePos1FromIndex(selected(List[0]))));
    code[1] = SchemeLetters2.at(selected(List[1]));
    code[2] = QChar(char16_t(SchemePos3FromIndex(selected(List[2]))));
    code[3] = SchemeLetters4.at(selected(List[3]));
    code[4] = SchemeLetters5.at(selected(List[4]));
    code[5] = QChar(char16_t(SchemePos6FromIndex(selected(List[5]))));
}

// The code changes only when the result is true.
bool SchemeCodeDialog(TOzSchemeCode& code, TAbstractSettings* settings) {
    TOzVentSchemaForm dialog;
    dialog.ShowCode(code);
    // Loaded after the constructor has laid the form out and before exec shows it.
    LoadFormGeometry(&dialog, settings);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Saved before the result is tested, so a cancelled dialog keeps its geometry too.
    SaveFormGeometry(&dialog, settings);
    if (!ok)
        return false;
    dialog.ReadCode(code);
    return true;
}

bool EditSchemeCode(TOzSchemeCode& code, const QString& registryRoot) {
    // The settings object is owned here and must live until the dialog has saved its geometry; it
    // is deleted on return.
    std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistrySafe(registryRoot));
    return SchemeCodeDialog(code, s.get());
}
