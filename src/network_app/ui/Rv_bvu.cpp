#include "Rv_bvu.h"

#include "AAbstractSettings.h"
#include "AFormGeometryWidget.h"
#include "ASystem.h"
#include "AStringGrid.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "VentDeviceLibrary.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

std::function<int(TBiblVUForm&)> RunVentDeviceLibraryWindow;

namespace {

const QString kPlaceSection = QStringLiteral("FBiblVU");
// The store finds sections without regard to case; the placement has always
// been written under this spelling.
const QString kPlaceWriteSection = QStringLiteral("FBiblVu");
const QString kGridSection = QStringLiteral("TablBiblVU");
constexpr int kDefaultLeft = 50, kDefaultTop = 50;

// The resistance and the coefficient are shown with the user's decimal
// separator; the file keeps the texts as they were written or typed.
QString shownDeviceText(int col, const QString& stored) {
    return col == vdResistance || col == vdCoefficient ? ShownNumberText(stored) : stored;
}

// The cell editor of the library: a resistance or coefficient that is no
// number, negative or beyond any device's is refused as it is typed, with
// the message naming the row and the column; the cell keeps its value.
class TDeviceCellDelegate : public TAUIStringGridDelegate {
public:
    TDeviceCellDelegate(TAStringGrid& grid, QObject* parent)
        : TAUIStringGridDelegate(&grid, &grid, parent, shownDeviceText), m_grid(grid) {}

protected:
    bool AcceptText(const QModelIndex& index, const QString& text) const override {
        const QString why = VentDeviceCellError(m_grid, index.column(), index.row(), text);
        // Told once the editor has closed, so that the box's focus change
        // does not commit the editor again.
        if (!why.isEmpty())
            QTimer::singleShot(0, [why] {
                ShowMsgBoxSafe(why, GetTitle(), MB::OK | MB::ICONWARNING);
            });
        return why.isEmpty();
    }

private:
    const TAStringGrid& m_grid;
};

} // namespace

TBiblVUForm::TBiblVUForm(QWidget* parent)
    : QDialog(parent),
      m_grid(std::make_unique<TAStringGrid>(kVentDeviceColCount, kVentDeviceHeaderRows + 3, 0,
                                            kVentDeviceHeaderRows)) {
    setObjectName(QStringLiteral("BiblVUForm"));
    setWindowTitle(QStringLiteral("Библиотека вент. устройств"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    m_grid->SetName(QStringLiteral("TablBiblVU"));
    m_grid->SetEditable(true);
    WriteVentDeviceHeaders(*m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TablBiblVU = new TAUIStringGrid(m_grid.get(), this);
    TablBiblVU->setObjectName(QStringLiteral("TablBiblVU"));
    TablBiblVU->setItemDelegate(new TDeviceCellDelegate(*m_grid, TablBiblVU));
    TablBiblVU->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked);
    layout->addWidget(TablBiblVU, 1);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(m_panel);
    buttons->setContentsMargins(6, 4, 6, 4);
    OKBtn = new QPushButton(QStringLiteral("Выбор"), m_panel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SaveBtn = new QPushButton(QStringLiteral("   Сохранить"), m_panel);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), m_panel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* b : {OKBtn, SaveBtn, CancelBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addWidget(m_panel);

    connect(OKBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
    FitToContents();
}

TBiblVUForm::~TBiblVUForm() {
    if (m_settings)
        StorePlacement(m_settings);
}

namespace {
QList<QStringList> allRows(const TAStringGrid& g) {
    QList<QStringList> rows;
    for (int r = 0; r < g.RowCount(); ++r)
        rows << g.Rows(r);
    return rows;
}
} // namespace

void TBiblVUForm::LoadFile(const QString& fileName) {
    m_fileName = fileName;
    ReadVentDeviceLibrary(fileName, *m_grid);
    m_saved = allRows(*m_grid);
}

bool TBiblVUForm::Modified() const {
    return allRows(*m_grid) != m_saved;
}

void TBiblVUForm::done(int r) {
    if (Modified()) {
        switch (ShowMsgBoxSafe(QStringLiteral("Сохранить изменения в библиотеке вент. устройств?"),
                               GetTitle(), MB::YESNOCANCEL | MB::ICONQUESTION)) {
        case ID::YES:
            // A save refused or failed keeps the window and the edits.
            if (!saveFile())
                return;
            break;
        case ID::NO:
            break;
        default:
            return;
        }
    }
    QDialog::done(r);
}

bool TBiblVUForm::SaveBtnClick() {
    if (!saveFile())
        return false;
    done(QDialog::Rejected);
    return true;
}

bool TBiblVUForm::saveFile() {
    // A value the file may have held, or one set before the check, refuses
    // the whole table: nothing is written, and the cell is shown.
    int col = 0, row = 0;
    const QString refused = VentDeviceLibraryError(*m_grid, &col, &row);
    if (!refused.isEmpty()) {
        m_grid->SetRow(row);
        m_grid->SetCol(col);
        ShowMsgBox(refused, GetTitle(), MB::OK | MB::ICONWARNING);
        return false;
    }
    const TVentDeviceSaveResult r = WriteVentDeviceLibrary(m_fileName, *m_grid);
    if (!r.Ok) {
        ShowMsgBox(QStringLiteral("Не удалось записать библиотеку вент. устройств в файл ") +
                       m_fileName + QStringLiteral(":\n") + r.Reason,
                   GetTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    if (r.Replaced > 0)
        ShowMsgBox(QStringLiteral("Символ \";\" разделяет поля в файле библиотеки: в ") +
                       QString::number(r.Replaced) +
                       QStringLiteral(" яч. он записан как \",\"."),
                   GetTitle(), MB::OK | MB::ICONWARNING);
    m_saved = allRows(*m_grid);
    return true;
}

void TBiblVUForm::FitToContents() {
    const QRect avail = ScreenWorkArea(this);
    // Every column as wide as its longest text; a long note or name ends at
    // a third of the screen, or 480 pixels on a small one.
    FitGridColumnsToTexts(*TablBiblVU, std::max(480, avail.width() / 3));
    int rows = 2 * TablBiblVU->frameWidth() +
               TablBiblVU->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int r = 0; r < m_grid->RowCount(); ++r)
        rows += TablBiblVU->rowHeight(r);
    const int w = std::max(WindowWidthForColumns(*TablBiblVU, 0), m_panel->sizeHint().width());
    const int h = std::min(rows + m_panel->sizeHint().height(), avail.height() - kDefaultTop - 40);
    // Whole on a small screen too: the grid scrolls what the width leaves out.
    setGeometry(FitBoundsToArea(QRect(kDefaultLeft, kDefaultTop, w, std::max(h, 200)), avail,
                                WindowFrameMargins(this)));
}

void TBiblVUForm::RestorePlacement(TAbstractSettings* settings) {
    if (!settings)
        return;
    try {
        // Never placed: where the window stands, at the size that shows
        // every device and column (FitToContents).
        const QRect at = geometry();
        const int left = settings->ReadInteger(kPlaceSection, QStringLiteral("Left"), kDefaultLeft);
        const int top = settings->ReadInteger(kPlaceSection, QStringLiteral("Top"), kDefaultTop);
        const int width = settings->ReadInteger(kPlaceSection, QStringLiteral("Widhs"), at.width());
        const int height = settings->ReadInteger(kPlaceSection, QStringLiteral("Height"), at.height());
        setGeometry(left, top, width, height);
        for (int c = 0; c < kVentDeviceColCount; ++c)
            m_grid->SetColWidths(c, settings->ReadInteger(kGridSection,
                                                          QStringLiteral("ColWidths") + QString::number(c),
                                                          m_grid->ColWidths(c)));
    } catch (...) {
        // A placement that cannot be read keeps what was set so far.
    }
}

void TBiblVUForm::StorePlacement(TAbstractSettings* settings) {
    if (!settings)
        return;
    try {
        const QRect g = geometry();
        settings->WriteInteger(kPlaceWriteSection, QStringLiteral("Left"), g.left());
        settings->WriteInteger(kPlaceWriteSection, QStringLiteral("Top"), g.top());
        settings->WriteInteger(kPlaceWriteSection, QStringLiteral("Widhs"), g.width());
        settings->WriteInteger(kPlaceWriteSection, QStringLiteral("Height"), g.height());
        for (int c = 0; c < kVentDeviceColCount; ++c)
            settings->WriteInteger(kGridSection, QStringLiteral("ColWidths") + QString::number(c),
                                   m_grid->ColWidths(c));
    } catch (...) {
    }
}

namespace {

int runLibrary(const QString& fileName, TAbstractSettings* settings, const QFont& font, bool pick,
               QString* resistance, QString* coefficient) {
    TBiblVUForm form;
    form.TablBiblVU->setFont(font);
    form.LoadFile(fileName);
    form.OKBtn->setEnabled(pick);
    // The picker is opened by a double click in the branch table, and the
    // user may go on typing: keys look a device up instead of overwriting
    // the library's first row. A cell is still edited on F2 or a double
    // click.
    if (pick)
        form.TablBiblVU->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                         QAbstractItemView::DoubleClicked);
    form.SetSettings(settings);
    form.FitToContents();
    form.RestorePlacement(settings);
    const int result = RunVentDeviceLibraryWindow ? RunVentDeviceLibraryWindow(form) : form.exec();
    if (result == QDialog::Accepted && resistance && coefficient) {
        const TAStringGrid& g = form.Grid();
        const int row = g.Row();
        *resistance = g.Cells(vdResistance, row);
        *coefficient = g.Cells(vdCoefficient, row);
    }
    return result;
}

} // namespace

void ShowVentDeviceLibrary(const QString& fileName, TAbstractSettings* settings, const QFont& font) {
    runLibrary(fileName, settings, font, false, nullptr, nullptr);
}

bool PickVentDevice(const QString& fileName, TAbstractSettings* settings, const QFont& font,
                    QString& resistance, QString& coefficient) {
    return runLibrary(fileName, settings, font, true, &resistance, &coefficient) ==
           QDialog::Accepted;
}
