/*
 * Computes the air resistance of a window (an opening of smaller area) in a mine working from the
 * two areas, and runs the dialog that brings the result into the network data grid. Control starts
 * in RunWindowResistance, which settles the branch row, and passes to ShowWindowResistanceDialog,
 * which fills the dialog from that row and after OK writes the name, resistance and section back.
 * In between, the dialog hands its texts to WindowResistanceText, which checks them before calling
 * the bare formula. Values travel as text in the user's number format, so the grid keeps what the
 * user saw.
 */
#include "fVentOkno.h"

#include "ANumberField.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIControls.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"

#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

// Takes the area of the working S and of the window s, in m2, and checks neither: both must be
// above 0, or the divisions break down. WindowResistanceText makes sure of that before it calls.
double WindowResistance(double S, double s) {
    const long double ls = s, lS = S;
    // Two formulas meet at a ratio of one half, and exactly 0.5 falls to the second. For S = 10
    // and s = 8 the ratio is 0.8, so a = 0.25, b = 23.8 and the result is about 0.00011.
    if (ls / lS > 0.5L) {
        const long double a = lS / ls - 1, b = 2.38L * lS;
        return double(a * a / (b * b));
    }
    // For S = 10 and s = 2, a = 5 - 0.65 = 4.35 and b = 26.3, which gives about 0.02736.
    const long double a = lS / ls - 0.65L, b = 2.63L * lS;
    return double(a * a / (b * b));
}

namespace {
// These captions name the fields in error messages. The constructor spells the form's labels out
// separately, so a changed wording has to be changed in both places.
const QString kSectionCaption = QStringLiteral("Площадь сечения выработки, м2");
const QString kWindowCaption = QStringLiteral("Площадь окна, м2");
const QString kResistanceCaption = QStringLiteral("Сопртивление окна");
// Also a marker: BitBtnRasClick picks the kind of message box by whether the message starts with
// this text.
const QString kBadData = QStringLiteral("Ошибка в данных");
} // namespace

// On success result holds the formatted resistance and message is empty; on failure it is the
// other way round.
bool WindowResistanceText(const QString& sectionText, const QString& windowText, QString& result,
                          QString& message) {
    result.clear();
    message.clear();
    double S = 0, s = 0;
    // An empty field, a text that is no number and an area not above 0 are
    // bad data; the message names the field.
    QString field;
    // The section is read first and the test stops there, so with two bad fields only the section
    // is reported.
    if (!ReadNumberField(kSectionCaption, sectionText, TNumberRange::Positive(), S, field) ||
        !ReadNumberField(kWindowCaption, windowText, TNumberRange::Positive(), s, field)) {
        message = kBadData + QStringLiteral(". ") + field;
        return false;
    }
    // Equal areas are refused too. The formula could not reveal a window larger than the working,
    // because squaring hides the negative sign of a.
    if (!(s < S)) {
        message = QStringLiteral("Площадь окна должна быть меньше площади выработки");
        return false;
    }
    const double R = WindowResistance(S, s);
    // Both areas can be valid and the quotient still exceed a double when the window is extremely
    // small.
    if (!std::isfinite(R)) {
        message = kBadData + QStringLiteral(". Площадь окна слишком мала по сравнению с площадью "
                                            "выработки: сопротивление не является конечным числом");
        return false;
    }
    // Pads to 8 characters, so 0.027357 becomes " 0.02736" with a leading space; readers of the
    // field trim it where that matters.
    result = QString::asprintf("%8.5f", R);
    result.replace(QLatin1Char('.'), Utils_DecimalSeparator());
    return true;
}

TCalcWindowDialog::TCalcWindowDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalcWindowDialog"));
    setWindowTitle(QStringLiteral("Расчет сопротивления окна"));
    resize(355, 226);
    auto* form = new QFormLayout;
    // Rows appear in the order of these calls, which is why Edit4 is created before Edit3.
    auto edit = [&](const char* name, const QString& caption, bool bold = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(caption, this);
        if (bold) {
            QFont f = label->font();
            f.setBold(true);
            label->setFont(f);
            e->setFont(f);
        }
        form->addRow(label, e);
        return e;
    };
    Edit1 = edit("Edit1", QStringLiteral("Номер ветви"));
    Edit2 = edit("Edit2", QStringLiteral("Наименование"));
    Edit4 = edit("Edit4", QStringLiteral("Площадь сечения выработки, м2"));
    Edit3 = edit("Edit3", QStringLiteral("Площадь окна, м2"));
    Edit5 = edit("Edit5", QStringLiteral("Сопртивление окна"), true);
    BitBtnRas = new QPushButton(QStringLiteral("Расчет"), this);
    BitBtnRas->setObjectName(QStringLiteral("BitBtnRas"));
    BitBtnVyb = new QPushButton(QStringLiteral("OK"), this);
    BitBtnVyb->setObjectName(QStringLiteral("BitBtnVyb"));
    BitBtnVyb->setDefault(true);
    BitBtnVyx = new QPushButton(QStringLiteral("Выход"), this);
    BitBtnVyx->setObjectName(QStringLiteral("BitBtnVyx"));
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(BitBtnRas);
    bottom->addStretch(1);
    bottom->addWidget(BitBtnVyb);
    bottom->addWidget(BitBtnVyx);
    auto* all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addStretch(1);
    all->addLayout(bottom);
    connect(BitBtnRas, &QPushButton::clicked, this, [this] { BitBtnRasClick(); });
    connect(BitBtnVyb, &QPushButton::clicked, this, [this] { BitBtnVybClick(); });
    // A resistance stands only beside the areas it was computed from.
    for (QLineEdit* e : {Edit3, Edit4})
        connect(e, &QLineEdit::textChanged, this, [this] { Edit5->clear(); });
    connect(BitBtnVyx, &QPushButton::clicked, this, &QDialog::reject);
}

void TCalcWindowDialog::SetValues(const QString& number, const QString& name,
                                  const QString& section) {
    Edit1->setText(number);
    // The name is read from its start, the section with the user's
    // separator.
    ShowTextFromStart(Edit2, name);
    Edit4->setText(ShownNumberText(section));
    // Taken back from the field, so that AcceptProblem later compares like with like.
    m_shownSection = Edit4->text();
    Edit3->clear();
    Edit5->clear();
}

QString TCalcWindowDialog::AcceptProblem() const {
    // What the caller takes: the resistance always, the section when it was
    // changed (a section left as shown keeps its stored text).
    double v = 0;
    QString message;
    if (Edit5->text().trimmed().isEmpty())
        return QStringLiteral("Сопротивление окна не рассчитано: нажмите \"Расчет\" или "
                              "введите значение.");
    // Zero is accepted here, and the value may be typed by hand without any calculation.
    if (!ReadNumberField(kResistanceCaption, Edit5->text(), TNumberRange::NotNegative(), v,
                         message))
        return message;
    // An unchanged section is not checked, so an empty or odd stored one does not block a
    // resistance typed by hand.
    if (Edit4->text() != m_shownSection &&
        !ReadNumberField(kSectionCaption, Edit4->text(), TNumberRange::Positive(), v, message))
        return message;
    return QString();
}

// The dialog closes with OK only when AcceptProblem finds nothing; otherwise it stays open with
// the fields untouched.
void TCalcWindowDialog::BitBtnVybClick() {
    const QString problem = AcceptProblem();
    if (problem.isEmpty()) {
        accept();
        return;
    }
    ShowMsgBoxSafe(problem, QString(), MB::OK | MB::ICONINFORMATION);
}

double TCalcWindowDialog::GetResistance() const {
    return TextToFloatDef(Edit5->text(), 0);
}

void TCalcWindowDialog::BitBtnRasClick() {
    QString result, message;
    // Edit4 is the section and Edit3 the window, so the arguments run against the field numbers.
    const bool ok = WindowResistanceText(Edit4->text(), Edit3->text(), result, message);
    // A refused calculation leaves no earlier resistance to be accepted.
    Edit5->setText(result);
    if (ok)
        return;
    if (message.startsWith(kBadData))
        ShowMsgBoxSafe(message, QString(), MB::OK | MB::ICONINFORMATION);
    else
        ShowMsgSafe(message);
}

// A row outside the data rows opens an empty dialog and nothing is written. The resistance is
// handed out after Cancel as well, so the return value decides whether it counts.
bool ShowWindowResistanceDialog(const QString& okCaption, TAStringGrid& grid, int row, bool noWrite,
                                double& resistance) {
    resistance = 0;
    const bool dataRow = row >= grid.FixedRows() && row < grid.RowCount();
    TCalcWindowDialog dialog;
    if (dataRow)
        dialog.SetValues(grid.Cells(dcNumber, row), grid.Cells(dcName, row),
                         grid.Cells(dcSection, row));
    dialog.BitBtnVyb->setText(okCaption);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok && !noWrite && dataRow) {
        // Copied before the writes, so that the comparison below sees what really changed in the
        // grid.
        const QString name = grid.Cells(dcName, row), regulator = grid.Cells(dcSetRegulator, row),
                      section = grid.Cells(dcSection, row);
        grid.SetCells(dcName, row, dialog.Edit2->text());
        // The number alone: the calculation's padding is no part of it.
        grid.SetCells(dcSetRegulator, row, dialog.Edit5->text().trimmed());
        // A section left as shown keeps its stored text.
        if (dialog.Edit4->text() != ShownNumberText(grid.Cells(dcSection, row)))
            grid.SetCells(dcSection, row, dialog.Edit4->text());
        // The regulator and the section are the network's; a name alone is
        // only shown and kept.
        if (grid.Cells(dcSetRegulator, row) != regulator || grid.Cells(dcSection, row) != section)
            DataGridModified = true;
        else if (grid.Cells(dcName, row) != name)
            DataGridModified.SetForSaving();
    }
    resistance = dialog.GetResistance();
    return ok;
}

void RunWindowResistance() {
    TAStringGrid& g = NetworkTables().TablData;
    // The branch chosen on the scheme; without one, the data window's row.
    // A branch picked on the scheme that the data do not hold is refused by
    // name: the data window's row is another branch.
    if (const int32_t branch = SelectedBranchForTask(); branch > 0) {
        if (const QString why = PickedBranchProblem(branch); !why.isEmpty()) {
            ShowMessageText(why);
            return;
        }
        // Has to precede the reading of g.Row() below, since the dialog works on the grid's
        // current row.
        SelectBranchRow(branch);
    }
    double resistance = 0;
    // The row itself receives the result, so neither the return value nor resistance is used, and
    // the views are refreshed after Cancel too.
    ShowWindowResistanceDialog(QStringLiteral("Принять как сопр. вент. устр."), g, g.Row(), false,
                               resistance);
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}
