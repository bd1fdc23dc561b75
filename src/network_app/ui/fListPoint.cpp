/*
 * Offers the face and dead-end branches of the branch grid in a modal list and returns the chosen
 * one as text. One window is kept between calls, and ShowFaceBranchList refills it each time
 * before PickFaceBranch runs it. The empty last row that Fill leaves is part of the contract:
 * PickFaceBranch reads an empty first data row as an empty list, and refuses a choice that falls
 * on an empty row.
 */
#include "fListPoint.h"

#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "NetworkTables.h"
#include "fDrawWin.h"

#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The QPointer turns null when the window is deleted, whether by FreeFaceBranchList or by its
// parent window, so the next use makes a new one instead of reaching a dead pointer.
QPointer<TFormListPoint>& listWindow() {
    static QPointer<TFormListPoint> window;
    return window;
}

} // namespace

TFormListPoint::TFormListPoint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormListPoint"));
    setWindowTitle(QStringLiteral("Список ветвей"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    resize(383, 481);
    setMinimumSize(380, 100);
    List = new TAUIStringGrid(nullptr, this);
    List->setObjectName(QStringLiteral("List"));
    TAStringGrid* rows = List->Grid();
    rows->SetColCount(4);
    rows->SetRowCount(2);
    rows->SetFixedRows(1);
    rows->SetFixedCols(0);
    const int widths[4] = {36, 64, 146, 110};
    const QString header[4] = {QStringLiteral("№"), QStringLiteral("Тип ветви"),
                               QStringLiteral("Наименование выработки"),
                               QStringLiteral("Количество людей")};
    for (int c = 0; c < 4; ++c) {
        rows->SetColWidths(c, widths[c]);
        rows->SetCells(c, 0, header[c]);
    }
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addWidget(List);
    // The window has no OK button: a double click in the grid is what accepts the choice.
    connect(List, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

TAStringGrid& TFormListPoint::Rows() const {
    return *List->Grid();
}

void TFormListPoint::Fill(const TAStringGrid& branches) {
    TAStringGrid& g = Rows();
    // Cutting back to the header and one row drops the old list. That row survives the cut, so its
    // cells are cleared by hand.
    g.SetRowCount(2);
    for (int c = 0; c < 4; ++c)
        g.SetCells(c, 1, QString());
    int row = 1;
    for (int r = kHeaderRows; r < branches.RowCount(); ++r) {
        // The code derived from the row decides the choice, while the list shows the type cell as
        // it stands in the grid.
        const QString type = BranchTypeCodeOfRow(branches, r);
        if (type != kTypeFace && type != kTypeDeadEnd)
            continue;
        g.SetCells(0, row, branches.Cells(dcNumber, r));
        g.SetCells(1, row, branches.Cells(dcType, r));
        g.SetCells(2, row, branches.Cells(dcName, r));
        g.SetCells(3, row, branches.Cells(dcPeople, r));
        // Each match fills the empty row and adds a new one below it. Two matches give row 0 as
        // header, rows 1 and 2 filled and row 3 empty, four rows in all.
        ++row;
        g.SetRowCount(row + 1);
        for (int c = 0; c < 4; ++c)
            g.SetCells(c, row, QString());
    }
    // The cursor returns to the first data row, so a row chosen in an earlier call does not carry
    // over.
    g.SetRow(1);
}

// Returns the window without showing it. It belongs to the scheme window when there is one, and
// stays owned here: callers must not delete it.
TFormListPoint* ShowFaceBranchList(const TAStringGrid& branches) {
    QPointer<TFormListPoint>& w = listWindow();
    if (!w)
        w = new TFormListPoint(DrawWin);
    w->Fill(branches);
    return w;
}

// The caller's text is written only on the way to true, so a cancelled or empty choice leaves it
// as it was.
bool PickFaceBranch(QString& text, const TAStringGrid& branches) {
    TFormListPoint* w = ShowFaceBranchList(branches);
    // An empty list would say nothing of why it is empty.
    if (w->Rows().Cells(0, 1).trimmed().isEmpty()) {
        ShowMsgBoxSafe(QStringLiteral("Список ветвей пуст: в него входят только ветви с типом ОЗ "
                                      "(очистной забой) или ТЗ (тупиковый забой), а в схеме таких "
                                      "ветвей нет. Выберите ветвь кнопкой \"Выбрать ветвь на "
                                      "схеме\" или введите ОЗ или ТЗ в столбец \"Тип ветви\" "
                                      "ее строки на странице \"Сеть\" окна данных."),
                       GetTitle(), MB::OK | MB::ICONINFORMATION);
        return false;
    }
    if (w->exec() != QDialog::Accepted)
        return false;
    const TAStringGrid& g = w->Rows();
    const int row = g.Row();
    // The empty last row names no branch.
    if (g.Cells(0, row).trimmed().isEmpty())
        return false;
    // Number first, then one blank: branch 17 named "Штрек" gives "17 Штрек".
    text = g.Cells(0, row) + QLatin1Char(' ') + g.Cells(2, row);
    return true;
}

// Deleting null does nothing, so the call is also right when the list was never opened.
void FreeFaceBranchList() {
    delete listWindow().data();
}
