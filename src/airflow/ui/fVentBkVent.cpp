/*
 * Shows the fan library as an editable table in a dialog, lets the user check, fit, plot and save
 * its rows, and hands the chosen fan to the caller. The table data lives in m_grid, which the view
 * TablkVent displays, and m_hidden accompanies it from the reading of the file to its writing.
 * OpenLibrary has to run before the dialog is shown, because it sets the file name that the save
 * and reload commands use. Edits raise m_modified, and that flag decides whether closing or
 * reloading asks the user first. The functions at the end run the dialog modally and copy the
 * current row out before the form is destroyed.
 */
#include "fVentBkVent.h"

#include "AFormGeometryWidget.h"
#include "AGridUtils.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "fVentGrafic.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Loading and saving the column widths must use the same separator, or the stored widths would not
// be found again.
const QChar kSectionSeparator = QLatin1Char('\\');

// Returns the ID of the button pressed, which mayDiscardEdits compares. Inside FitFanCurve a local
// string of the same name hides this function.
int message(const QString& text, int flags) {
    return ShowMsgBox(text, GetTitle(), flags);
}

} // namespace

TVentBkVentForm::TVentBkVentForm(QWidget* parent)
    : QDialog(parent), m_grid(std::make_unique<TAStringGrid>(kFanLibColCount,
                                                             kFanLibHeaderRows + 1, 0,
                                                             kFanLibHeaderRows)) {
    setObjectName(QStringLiteral("VentBkVentForm"));
    setWindowTitle(QStringLiteral("Справочник вентиляторов"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    m_grid->SetName(QStringLiteral("TablkVent"));
    m_grid->SetEditable(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* buttons = new QGridLayout(Panel1);
    buttons->setContentsMargins(4, 3, 4, 3);
    buttons->setSpacing(3);
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption, int row,
                            int col) {
        b = new QPushButton(caption, Panel1);
        b->setObjectName(QString::fromLatin1(name));
        // An auto-default button of a QDialog is pressed by Enter; switched off, Enter in the
        // table does not set off a command.
        b->setAutoDefault(false);
        buttons->addWidget(b, row, col);
    };
    button(Button1, "Button1", QStringLiteral("Добавить"), 0, 0);
    button(Button2, "Button2", QStringLiteral("Удалить"), 0, 1);
    button(Grafic, "Grafic", QStringLiteral("График"), 0, 2);
    button(Save, "Save", QStringLiteral("Сохранить"), 0, 3);
    button(Raschet, "Raschet", QStringLiteral("Расчет коэф."), 1, 0);
    button(btnShowAll, "btnShowAll", QStringLiteral("Показать все"), 1, 1);
    button(btnOk, "btnOk", QStringLiteral("Выбор"), 1, 3);
    layout->addWidget(Panel1);

    TablkVent = new TAUIStringGrid(m_grid.get(), this);
    TablkVent->setObjectName(QStringLiteral("TablkVent"));
    // A number cell refuses a text that is no number, or a value no fan has,
    // as it is typed: the message names the row and the column, and the cell
    // keeps its value.
    TablkVent->setItemDelegate(new TAUICheckedCellDelegate(
        m_grid.get(), TablkVent,
        [this](int col, int row, const QString& text) {
            return FanLibraryCellError(*m_grid, col, row, text);
        },
        [](const QString& why) { message(why, MB::OK | MB::ICONWARNING); }));
    TablkVent->setEditTriggers(QAbstractItemView::EditKeyPressed |
                               QAbstractItemView::AnyKeyPressed |
                               QAbstractItemView::DoubleClicked);
    layout->addWidget(TablkVent, 1);

    // Widths for the texts of each column; the settings may change them.
    for (int c = 0; c < kFanLibColCount; ++c)
        m_grid->SetColWidths(c, 64);
    m_grid->SetColWidths(flPresence, 72);
    m_grid->SetColWidths(flType, 110);
    m_grid->SetColWidths(flC, 124);
    m_grid->SetColWidths(flA, 100);
    m_grid->SetColWidths(flB, 100);
    for (int c = flQ1; c <= flH3; ++c)
        m_grid->SetColWidths(c, 48);
    WriteHeaders();

    // Filling the grid from the file also emits dataChanged, so m_loading keeps a load from
    // counting as an edit. Qt reports inserted and removed rows by other signals, which is why the
    // two row buttons set m_modified themselves.
    connect(m_grid.get(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!m_loading)
            m_modified = true;
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Grafic, &QPushButton::clicked, this, [this] { GraficClick(); });
    connect(Save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(Raschet, &QPushButton::clicked, this, [this] { RaschetClick(); });
    connect(btnShowAll, &QPushButton::clicked, this, [this] { btnShowAllClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
}

// The geometry and widths are stored however the dialog was closed, cancelling included. The
// settings object is not owned here and must outlive the form; without one nothing is stored.
TVentBkVentForm::~TVentBkVentForm() {
    if (m_settings) {
        SaveFormGeometry(this, m_settings);
        SaveGridColumnWidths(*m_grid, m_settings, objectName(), kSectionSeparator);
    }
}

void TVentBkVentForm::WriteHeaders() {
    WriteFanLibraryHeaders(*m_grid);
}

void TVentBkVentForm::OpenLibrary(const QString& fileName, int filter, bool headingMode,
                                  TAbstractSettings* settings) {
    WriteHeaders();
    // Wide enough for every column of the library and high enough for a
    // screenful of fans, unless the user placed the window before.
    setGeometry(10, 10, std::max(400, WindowWidthForColumns(*TablkVent, 24)), 480);
    m_heading = headingMode;
    m_settings = settings;
    // Stored geometry and widths come after the defaults so that they override them.
    if (settings) {
        LoadFormGeometry(this, settings);
        LoadGridColumnWidths(*m_grid, settings, objectName(), kSectionSeparator);
    }
    m_fileName = fileName;
    LoadFile(fileName, filter);
}

// Clears m_modified at the end, which also drops the mark left by the headers that OpenLibrary
// writes while m_loading is still false.
bool TVentBkVentForm::LoadFile(const QString& fileName, int filter) {
    m_loading = true;
    const bool ok = ReadFanLibrary(fileName, filter, *m_grid, &m_hidden);
    m_loading = false;
    m_modified = false;
    return ok;
}

// True means that a bad cell was found and the caller must stop. The rows are grid rows, headers
// counted; SaveFile passes -1 as the last row to cover the whole table, btnOkClick passes one row
// twice.
bool TVentBkVentForm::refuseBadCell(int firstRow, int lastRow) {
    int col = 0, row = 0;
    const QString refused = FanLibraryError(*m_grid, &col, &row, firstRow, lastRow);
    if (refused.isEmpty())
        return false;
    // The cell is made current before the message, so the user finds it selected when the message
    // closes.
    m_grid->SetCurrent(col, row);
    message(refused, MB::OK | MB::ICONWARNING);
    return true;
}

bool TVentBkVentForm::SaveFile(const QString& fileName) {
    // A value the file held, or one set before the check, refuses the whole
    // table: nothing is written, and the cell is shown.
    if (refuseBadCell(kFanLibHeaderRows, -1))
        return false;
    const TFanLibrarySaveResult r = WriteFanLibrary(fileName, *m_grid, &m_hidden);
    if (!r.Ok) {
        message(r.Error, MB::OK | MB::ICONERROR);
        return false;
    }
    // Reached after a successful write alone: a refused or failed save leaves the edits marked,
    // and closing asks about them again.
    m_modified = false;
    if (r.ReplacedCells > 0)
        message(QStringLiteral("Символ \";\" разделяет поля в файле справочника: в ") +
                    QString::number(r.ReplacedCells) +
                    QStringLiteral(" ячейк. он заменен на \",\"."),
                MB::OK | MB::ICONWARNING);
    return true;
}

// The leading :: is needed here and in the next two methods, as the member's name hides the free
// function it calls.
void TVentBkVentForm::GetVentilator(int row, TVentilator& fan) const {
    ::GetVentilator(*m_grid, row, fan);
}

void TVentBkVentForm::GetPumpRecStr(TPumpRecStr& rec) const {
    ::GetPumpRecStr(*m_grid, m_grid->Row(), rec);
}

bool TVentBkVentForm::FitFanCurve() {
    const int row = m_grid->Row();
    QString message = QStringLiteral("Неправильно заданы точки"), warning;
    // A header row is refused before the fit is tried, with the default text set above. A warning,
    // in contrast, accompanies a fit that succeeded.
    if (row < m_grid->FixedRows() || !::FitFanCurve(*m_grid, row, &message, &warning)) {
        ShowMsg(message);
        return false;
    }
    m_modified = true;
    if (!warning.isEmpty())
        ShowMsgBoxSafe(warning, QString(), MB::OK | MB::ICONWARNING);
    return true;
}

void TVentBkVentForm::Button1Click() {
    InsertGridRow(*m_grid);
    // m_hidden counts data rows from 0: with one header row, grid row 4 is index 3. The row is
    // read after the insertion, so it is the one current by then.
    m_hidden.RowInserted(m_grid->Row() - m_grid->FixedRows());
    m_modified = true;
}

void TVentBkVentForm::Button2Click() {
    const int before = m_grid->RowCount();
    // Taken before the deletion, which may move the current row.
    const int index = m_grid->Row() - m_grid->FixedRows();
    DeleteCurrentGridRow(*m_grid);
    // The deletion may leave the table as it was; m_hidden is told of it only when the row count
    // really fell, or its positions would no longer match the grid.
    if (m_grid->RowCount() < before)
        m_hidden.RowRemoved(index);
    m_modified = true;
}

void TVentBkVentForm::btnShowAllClick() {
    // The reload replaces the table, so unsaved edits are put to the user first, without an offer
    // to save them.
    if (!mayDiscardEdits(false))
        return;
    LoadFile(m_fileName, kFanFilterNoUnused);
}

void TVentBkVentForm::btnOkClick() {
    // The fan chosen goes into the data with its numbers: a cell that is no
    // number would be taken as 0.
    const int row = m_grid->Row();
    // Checks the chosen row alone. accept() then passes through done(), where unsaved edits bring
    // up the save question: Yes checks the whole table, so a bad cell in another row still keeps
    // the dialog open, while No closes it and the caller gets the row as edited.
    if (row >= m_grid->FixedRows() && refuseBadCell(row, row))
        return;
    accept();
}

void TVentBkVentForm::SaveClick() {
    SaveFile(m_fileName);
}

void TVentBkVentForm::RaschetClick() {
    FitFanCurve();
}

void TVentBkVentForm::GraficClick() {
    const TAStringGrid& g = *m_grid;
    const int row = g.Row();
    if (row < g.FixedRows())
        return;
    if (m_heading) {
        ShowFanGraphGroup(this, m_settings, g.Cells(flA, row), g.Cells(flAngle, row),
                          g.Cells(flScheme, row), g.Cells(flType, row), g.Cells(flB, row),
                          g.Cells(flC, row));
        return;
    }
    // The measured points that are given, as whole numbers.
    QVector<QPoint> points;
    // Relies on each H column standing right after its Q column. A pair counts as missing when
    // both values are 0 or unreadable, so 0 and 300 is kept as a point; 12.6 becomes 13.
    for (int c = flQ1; c <= flQ3; c += 2) {
        const double q = TextToFloatDef(g.Cells(c, row), 0.0);
        const double h = TextToFloatDef(g.Cells(c + 1, row), 0.0);
        if (q != 0 || h != 0)
            points.append(QPoint(int(std::nearbyint(q)), int(std::nearbyint(h))));
    }
    const QString angle = g.Cells(flAngle, row).trimmed();
    ShowFanCurveGraphText(g.Cells(flType, row),
                          angle.isEmpty() ? QString() : QStringLiteral("Угол лопаток ") + angle,
                          points, 0, 0, m_settings, QString(), QString(), g.Cells(flC, row),
                          g.Cells(flB, row), g.Cells(flA, row));
}

// True means the caller may go on. With offerSave the user can save, drop the edits or cancel;
// without it the choice is to lose them or stop.
bool TVentBkVentForm::mayDiscardEdits(bool offerSave) {
    if (!m_modified)
        return true;
    if (!offerSave)
        return message(QStringLiteral("Несохраненные изменения справочника будут потеряны. "
                                      "Продолжить?"),
                       MB::YESNO | MB::ICONWARNING) == ID::YES;
    switch (message(QStringLiteral("Сохранить изменения в справочнике вентиляторов?"),
                    MB::YESNOCANCEL | MB::ICONQUESTION)) {
    case ID::YES:
        // A save that fails counts as a cancel, so the edits are not lost with the dialog.
        return SaveFile(m_fileName);
    case ID::NO:
        return true;
    default:
        return false;
    }
}

// accept(), reject(), Escape and the window's close button all end here in Qt, so one check covers
// them. Returning without calling the base leaves the dialog open.
void TVentBkVentForm::done(int r) {
    if (!mayDiscardEdits(true))
        return;
    QDialog::done(r);
}

// ---------------------------------------------------------------- callers

namespace {

QString fanLibraryPath() {
    return GetDataDir() + kFanLibraryFile;
}

// The library of the data folder, every line, modal; true on "Выбор".
bool runLibrary(TAbstractSettings* settings, bool choosing,
                const std::function<void(const TVentBkVentForm&)>& take) {
    TVentBkVentForm form(QApplication::activeWindow());
    form.OpenLibrary(fanLibraryPath(), kFanFilterAll, false, settings);
    // When merely browsing, the choice button is disabled and the dialog ends by being closed.
    form.btnOk->setEnabled(choosing);
    if (form.exec() != QDialog::Accepted)
        return false;
    // The form is a local object, so take must copy what it needs during this call.
    if (take)
        take(form);
    return true;
}

} // namespace

// When the dialog is cancelled the result is false and fan keeps its former contents;
// PickFanRecStr treats rec the same way.
bool PickFanFromLibrary(TAbstractSettings* settings, TVentilator& fan) {
    return runLibrary(settings, true, [&](const TVentBkVentForm& form) {
        form.GetVentilator(form.Grid().Row(), fan);
    });
}

bool PickFanRecStr(TAbstractSettings* settings, TPumpRecStr& rec) {
    return runLibrary(settings, true,
                      [&](const TVentBkVentForm& form) { form.GetPumpRecStr(rec); });
}

void BrowseFanLibrary(TAbstractSettings* settings) {
    runLibrary(settings, false, {});
}
