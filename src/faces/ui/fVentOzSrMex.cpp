#include "fVentOzSrMex.h"

#include "AFormGeometryWidget.h"
#include "AGridUtils.h"
#include "ASettings.h"
#include "AStringGrid.h"
#include "AUIGrid.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace {

const int kWidths[kMechCols] = {38, 78, 69, 67, 67, 75, 83, 76, 82};

std::unique_ptr<TAbstractSettings> windowSettings(const QString& root) {
    return std::unique_ptr<TAbstractSettings>(
        Settings_CreateRegistrySafe(root + QStringLiteral("FSrMex")));
}

} // namespace

TFsrMex::TFsrMex(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FsrMex"));
    setWindowTitle(QStringLiteral("Средства механизации"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    resize(680, 420);
    TAStringGrid& grid = Library.Grid();
    grid.SetEditable(true);
    for (int c = 0; c < kMechCols && c < grid.ColCount(); ++c)
        grid.SetColWidths(c, kWidths[c]);
    auto* v = new QVBoxLayout(this);
    TablSrMex = new TAUIStringGrid(&grid, this);
    TablSrMex->setObjectName(QStringLiteral("TablSrMex"));
    // A range that is no number, or negative, is refused as it is typed,
    // with the message naming the row and the column; the cell keeps its
    // value.
    TablSrMex->setItemDelegate(new TAUICheckedCellDelegate(
        &grid, TablSrMex,
        [this](int col, int row, const QString& text) {
            return MechCellError(Library.Grid(), col, row, text);
        },
        [](const QString& why) { OzShowMessage(why); }));
    v->addWidget(TablSrMex, 1);
    auto* buttons = new QHBoxLayout;
    auto* save = new QPushButton(QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("Save"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    v->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, [this] { SaveClick(); });
    connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFsrMex::~TFsrMex() = default;

void TFsrMex::LoadMechLibrary(const QString& folder) {
    Library.LoadMechLibrary(folder);
}

void TFsrMex::RestoreMechWindow(TAbstractSettings* settings) {
    LoadFormGeometry(this, settings);
    LoadGridColumnWidths(Library.Grid(), settings, QStringLiteral("TablSrMex"), QLatin1Char('\\'));
}

void TFsrMex::SaveMechWindow(TAbstractSettings* settings) {
    SaveFormGeometry(this, settings);
    SaveGridColumnWidths(Library.Grid(), settings, QStringLiteral("TablSrMex"), QLatin1Char('\\'));
}

bool TFsrMex::refuseCell(const QString& refused, int col, int row) {
    if (refused.isEmpty())
        return false;
    Library.Grid().SetCurrent(col, row);
    OzShowMessage(refused);
    return true;
}

void TFsrMex::OkClick() {
    // The support chosen goes into the face with its ranges: an empty cell
    // would be taken as 0, an inverted range fits no thickness.
    const int row = Library.Grid().Row();
    if (Choosing && row >= kMechHeaderRows) {
        int col = 0;
        const QString refused = MechRowError(Library.Grid(), row, &col);
        if (refuseCell(refused, col, row))
            return;
    }
    accept();
}

bool TFsrMex::SaveClick() {
    // A value the file held, or one set before the check, refuses the whole
    // table: nothing is written, and the cell is shown.
    int col = 0, row = 0;
    const QString refused = MechLibraryError(Library.Grid(), &col, &row);
    if (refuseCell(refused, col, row))
        return false;
    QString reason;
    if (WriteMechFile(Library.Path(), Library.Grid(), &reason))
        return true;
    OzShowMessage(QStringLiteral("Не удалось сохранить библиотеку средств механизации %1: %2")
                      .arg(Library.Path(), reason));
    return false;
}

void ShowMechLibrary(const QString& registryRoot, const QString& folder) {
    TFsrMex window;
    auto s = windowSettings(registryRoot);
    window.RestoreMechWindow(s.get());
    window.LoadMechLibrary(folder);
    window.exec();
    window.SaveMechWindow(s.get());
}

bool ChooseMech(const QString& registryRoot, QString& name, TOzSrMex& mech, const QString& folder) {
    TFsrMex window;
    window.Choosing = true;
    auto s = windowSettings(registryRoot);
    window.RestoreMechWindow(s.get());
    window.LoadMechLibrary(folder);
    TAStringGrid& grid = window.Library.Grid();
    const int row = window.Library.FindRow(name);
    if (row >= kMechHeaderRows)
        grid.SetRow(row);
    else if (grid.RowCount() > kMechHeaderRows)
        grid.SetRow(kMechHeaderRows);
    bool copied = false;
    if (window.exec() == QDialog::Accepted && grid.Row() >= kMechHeaderRows) {
        // The row chosen, even where another row has the same type; the
        // name as a save keeps it, the way a later lookup compares it.
        QString refused;
        copied = window.Library.CopyMechRow(grid.Row(), mech, &refused);
        if (!refused.isEmpty())
            OzShowMessage(refused);
        if (copied)
            name = mech.Name;
    }
    window.SaveMechWindow(s.get());
    return copied;
}
