#include "fVentTeplD.h"

#include "AUIControls.h"
#include "AUIGrid.h"
#include "ANumberField.h"
#include "AUtils.h"
#include "SchemeConsistency.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kTimeRows = 15;
constexpr int kChosenRow = 9; // 90 minutes

QLineEdit* addEdit(QFormLayout* form, const char* name, const QString& caption,
                   const QString& text) {
    auto* e = new QLineEdit(text);
    e->setObjectName(QString::fromLatin1(name));
    e->setAccessibleName(caption);
    form->addRow(caption, e);
    return e;
}

QPushButton* addButton(QHBoxLayout* row, const char* name, const QString& caption,
                       QStyle::StandardPixmap icon, QWidget* owner) {
    auto* b = new QPushButton(owner->style()->standardIcon(icon), caption, owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    row->addWidget(b);
    return b;
}

} // namespace

TTeplDForm::TTeplDForm(const TBranchFireData& data, int unitsFactor, QWidget* parent)
    : QDialog(parent), m_grid(2, kTimeRows + 1, 0, 1), m_units(unitsFactor > 0 ? unitsFactor : 1) {
    setObjectName(QStringLiteral("TeplDForm"));
    setWindowTitle(QStringLiteral("Расчет тепловой депрессии"));

    auto* form = new QFormLayout;
    Edit1 = addEdit(form, "Edit1", QStringLiteral("Номер ветви"), data.Number);
    Edit2 = addEdit(form, "Edit2", QStringLiteral("Наименование"), QString());
    // The name is read from its start: the edit is as wide as the name.
    ShowTextFromStart(Edit2, data.Name);
    // The grid's texts keep their stored separator; the dialog shows the
    // user's, as beside the depressions it computes.
    Edit3 = addEdit(form, "Edit3", QStringLiteral("Длина выработки, м"),
                    ShownNumberText(data.Length));
    Edit4 = addEdit(form, "Edit4", QStringLiteral("Сечение выработки, м2"),
                    ShownNumberText(data.Section));
    Edit5 = addEdit(form, "Edit5", QStringLiteral("Угол наклона, град."),
                    ShownNumberText(data.Inclination));
    // An angle the heights could not give: the edit says which node lacks one.
    if (data.NoHeightNode != 0 && data.Inclination.trimmed().isEmpty())
        Edit5->setPlaceholderText(
            QStringLiteral("нет отметки Z узла %1 (0 считается не заданной): введите угол").arg(data.NoHeightNode));
    Edit6 = addEdit(form, "Edit6", QStringLiteral("Расход воздуха до пожара"),
                    ShownNumberText(data.Flow));

    m_grid.SetName(QStringLiteral("TablTeplDepr"));
    m_grid.SetCells(0, 0, QStringLiteral("Время"));
    m_grid.SetCells(1, 0, QStringLiteral("Депрессия"));
    for (int k = 1; k <= kTimeRows; ++k)
        m_grid.SetCells(0, k, QString::number(10 * k));
    m_grid.SetDefaultRowHeight(20);
    m_grid.SetColWidths(0, 60);
    m_grid.SetColWidths(1, 90);
    TablTeplDepr = new TAUIStringGrid(&m_grid, this);
    TablTeplDepr->setObjectName(QStringLiteral("TablTeplDepr"));
    TablTeplDepr->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All fifteen times at once, without scrolling.
    TablTeplDepr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TablTeplDepr->setFixedWidth(60 + 90 + 2 * TablTeplDepr->frameWidth());
    TablTeplDepr->setMinimumHeight((kTimeRows + 1) * 20 + 2 * TablTeplDepr->frameWidth());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BitBtnRas = addButton(buttons, "BitBtnRas", QStringLiteral("Расчет"),
                          QStyle::SP_BrowserReload, this);
    BitBtnVyb = addButton(buttons, "BitBtnVyb", QStringLiteral("Выбор"),
                          QStyle::SP_DialogOkButton, this);
    BitBtnVyx = addButton(buttons, "BitBtnVyx", QStringLiteral("Выход"),
                          QStyle::SP_DialogCancelButton, this);
    connect(BitBtnRas, &QPushButton::clicked, this, &TTeplDForm::BitBtnRasClick);
    connect(BitBtnVyb, &QPushButton::clicked, this, &TTeplDForm::BitBtnVybClick);
    connect(BitBtnVyx, &QPushButton::clicked, this, &TTeplDForm::BitBtnVyxClick);
    // A depression is chosen only beside the values it was computed from.
    for (QLineEdit* e : {Edit3, Edit4, Edit5, Edit6})
        connect(e, &QLineEdit::textChanged, this, [this] { ClearDepressions(); });

    auto* top = new QHBoxLayout;
    top->addLayout(form, 1);
    top->addWidget(TablTeplDepr, 0);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);
}

void TTeplDForm::ClearDepressions() {
    for (int k = 1; k <= kTimeRows; ++k)
        m_grid.SetCells(1, k, QString());
}

void TTeplDForm::BitBtnRasClick() {
    // The table shows only what this calculation gives: a refused one leaves
    // nothing that "Выбор" could store.
    ClearDepressions();
    // A typo such as "1o" is said, not read as 0 into a table of zeros; a
    // length or section below 0 and an angle beyond the vertical are no
    // working's. A zero length, section or flow is left to the checks of
    // the calculation, which name the quantity in the formula.
    const struct {
        QLineEdit* Edit;
        TNumberRange Range;
    } fields[] = {{Edit3, TNumberRange::NotNegative()},
                  {Edit4, TNumberRange::NotNegative()},
                  {Edit5, TNumberRange::Between(-90, 90)},
                  {Edit6, TNumberRange()}};
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        QString message;
        if (ReadNumberField(fields[i].Edit->accessibleName(), fields[i].Edit->text(),
                            fields[i].Range, values[i], message))
            continue;
        ShowMessageText(message);
        fields[i].Edit->setFocus();
        fields[i].Edit->selectAll();
        return;
    }
    // The grid shows the flow in the user's units; the formula takes m3/s,
    // and a flow against the drawn direction counts by its size.
    const double X = values[0], S = values[1], alpha = values[2];
    const double Q = std::abs(values[3] / m_units);
    QStringList depressions;
    for (int k = 1; k <= kTimeRows; ++k) {
        bool ok = false;
        const double h = CheckedThermalDepression(10.0 * k, X, S, alpha, Q, &ok);
        if (!ok)
            return; // the message was shown once, for the first time refused
        depressions << ReplaceComma(QString::asprintf("%6.2f", h)).trimmed();
    }
    // Edits from here on make the table stale; it is emptied then.
    for (int k = 1; k <= kTimeRows; ++k)
        m_grid.SetCells(1, k, depressions[k - 1]);
    m_grid.SetCurrent(1, kChosenRow);
    TablTeplDepr->setFocus();
}

void TTeplDForm::BitBtnVybClick() {
    accept();
}

void TTeplDForm::BitBtnVyxClick() {
    reject();
}

QString TTeplDForm::ChosenDepression() const {
    const int row = m_grid.Row();
    if (row < m_grid.FixedRows() || row >= m_grid.RowCount())
        return QString();
    return m_grid.Cells(1, row).trimmed();
}

bool ChooseThermalDepression(const TAStringGrid& branches, int row, int unitsFactor,
                             const QFont& gridFont, QWidget* parent, TThermalChoice& choice) {
    if (row < branches.FixedRows() || row >= branches.RowCount())
        return false;
    const TBranchFireData data = ReadBranchFireData(branches, row);
    TTeplDForm form(data, unitsFactor, parent);
    form.setFont(gridFont);
    if (form.exec() != QDialog::Accepted)
        return false;
    // A time row without a computed value gives nothing to take.
    choice.Depression = form.ChosenDepression();
    if (choice.Depression.isEmpty())
        return false;
    choice.Name = form.Edit2->text();
    choice.Inclination = form.Edit5->text();
    choice.InclinationWorkedOut = data.InclinationWorkedOut && !data.Inclination.isEmpty() &&
                                  choice.Inclination == ShownNumberText(data.Inclination);
    choice.Length = form.Edit3->text();
    choice.Section = form.Edit4->text();
    return true;
}

bool ThermalDepressionDialog(TAStringGrid& branches, int row, int unitsFactor,
                             const QFont& gridFont, QWidget* parent) {
    TThermalChoice c;
    if (!ChooseThermalDepression(branches, row, unitsFactor, gridFont, parent, c))
        return false;
    StoreDepressionInGridRow(branches, row, c.Depression, c.Name, c.Inclination, c.Length,
                             c.Section, c.InclinationWorkedOut);
    return true;
}
