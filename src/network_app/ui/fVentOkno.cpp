#include "fVentOkno.h"

#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIControls.h"
#include "AUtils.h"
#include "CadLog.h"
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

double WindowResistance(double S, double s) {
    const long double ls = s, lS = S;
    if (ls / lS > 0.5L) {
        const long double a = lS / ls - 1, b = 2.38L * lS;
        return double(a * a / (b * b));
    }
    const long double a = lS / ls - 0.65L, b = 2.63L * lS;
    return double(a * a / (b * b));
}

bool WindowResistanceText(const QString& sectionText, const QString& windowText, QString& result,
                          QString& message) {
    result.clear();
    message.clear();
    double S = 0, s = 0;
    // A text that is no number (an empty one too) is bad data like a zero.
    if (!TryTextToFloat(sectionText.trimmed(), S) || !TryTextToFloat(windowText.trimmed(), s) ||
        !(S > 0) || !(s > 0)) {
        message = QStringLiteral("Ошибка в данных");
        return false;
    }
    if (!(s < S)) {
        message = QStringLiteral("Площадь окна должна быть меньше площади выработки");
        return false;
    }
    result = QString::asprintf("%8.5f", WindowResistance(S, s));
    result.replace(QLatin1Char('.'), Utils_DecimalSeparator());
    return true;
}

TCalcWindowDialog::TCalcWindowDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CalcWindowDialog"));
    setWindowTitle(QStringLiteral("Расчет сопротивления окна"));
    resize(355, 226);
    auto* form = new QFormLayout;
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
    connect(BitBtnVyb, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnVyx, &QPushButton::clicked, this, &QDialog::reject);
}

void TCalcWindowDialog::SetValues(const QString& number, const QString& name,
                                  const QString& section) {
    Edit1->setText(number);
    // The name is read from its start, the section with the user's
    // separator.
    ShowTextFromStart(Edit2, name);
    Edit4->setText(ShownNumberText(section));
    Edit3->clear();
    Edit5->clear();
}

double TCalcWindowDialog::GetResistance() const {
    return TextToFloatDef(Edit5->text(), 0);
}

void TCalcWindowDialog::BitBtnRasClick() {
    QString result, message;
    if (WindowResistanceText(Edit4->text(), Edit3->text(), result, message)) {
        Edit5->setText(result);
        return;
    }
    if (message == QStringLiteral("Ошибка в данных"))
        ShowMsgBoxSafe(message, QString(), MB::OK | MB::ICONINFORMATION);
    else
        ShowMsgSafe(message);
}

bool ShowWindowResistanceDialog(const QString& okCaption, TAStringGrid& grid, bool noWrite,
                                double& resistance) {
    resistance = 0;
    const int row = grid.Row();
    const bool dataRow = row >= grid.FixedRows() && row < grid.RowCount();
    TCalcWindowDialog dialog;
    if (dataRow)
        dialog.SetValues(grid.Cells(dcNumber, row), grid.Cells(dcName, row),
                         grid.Cells(dcSection, row));
    dialog.BitBtnVyb->setText(okCaption);
    const bool ok = dialog.exec() == QDialog::Accepted;
    if (ok && !noWrite && dataRow) {
        grid.SetCells(dcName, row, dialog.Edit2->text());
        grid.SetCells(dcSetRegulator, row, dialog.Edit5->text());
        // A section left as shown keeps its stored text.
        if (dialog.Edit4->text() != ShownNumberText(grid.Cells(dcSection, row)))
            grid.SetCells(dcSection, row, dialog.Edit4->text());
    }
    resistance = dialog.GetResistance();
    return ok;
}

void RunWindowResistance() {
    if (const int32_t branch = SelectedBranchForTask(); branch > 0)
        SelectBranchRow(branch);
    double resistance = 0;
    ShowWindowResistanceDialog(QStringLiteral("Принять как сопр. вент. устр."),
                               NetworkTables().TablData, false, resistance);
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}
