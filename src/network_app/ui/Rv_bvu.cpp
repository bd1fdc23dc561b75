#include "Rv_bvu.h"

#include "AAbstractSettings.h"
#include "ASystem.h"
#include "AStringGrid.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "VentDeviceLibrary.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

std::function<int(TBiblVUForm&)> RunVentDeviceLibraryWindow;

namespace {

const QString kPlaceSection = QStringLiteral("FBiblVU");
// The store finds sections without regard to case; the placement has always
// been written under this spelling.
const QString kPlaceWriteSection = QStringLiteral("FBiblVu");
const QString kGridSection = QStringLiteral("TablBiblVU");
constexpr int kDefaultWidth = 756, kDefaultHeight = 350;

} // namespace

TBiblVUForm::TBiblVUForm(QWidget* parent)
    : QDialog(parent),
      m_grid(std::make_unique<TAStringGrid>(kVentDeviceColCount, kVentDeviceHeaderRows + 3, 0,
                                            kVentDeviceHeaderRows)) {
    setObjectName(QStringLiteral("BiblVUForm"));
    setWindowTitle(QStringLiteral("Библиотека вент. устройств"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(kDefaultWidth, kDefaultHeight);
    m_grid->SetName(QStringLiteral("TablBiblVU"));
    m_grid->SetEditable(true);
    WriteVentDeviceHeaders(*m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TablBiblVU = new TAUIStringGrid(m_grid.get(), this);
    TablBiblVU->setObjectName(QStringLiteral("TablBiblVU"));
    TablBiblVU->setEditTriggers(QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed |
                                QAbstractItemView::DoubleClicked);
    layout->addWidget(TablBiblVU, 1);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(6, 4, 6, 4);
    OKBtn = new QPushButton(QStringLiteral("Выбор"), panel);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SaveBtn = new QPushButton(QStringLiteral("   Сохранить"), panel);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), panel);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    for (QPushButton* b : {OKBtn, SaveBtn, CancelBtn}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addWidget(panel);

    connect(OKBtn, &QPushButton::clicked, this, [this] { accept(); });
    connect(SaveBtn, &QPushButton::clicked, this, [this] { SaveBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
}

TBiblVUForm::~TBiblVUForm() {
    if (m_settings)
        StorePlacement(m_settings);
}

void TBiblVUForm::LoadFile(const QString& fileName) {
    m_fileName = fileName;
    ReadVentDeviceLibrary(fileName, *m_grid);
}

bool TBiblVUForm::SaveBtnClick() {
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
    done(QDialog::Rejected);
    return true;
}

void TBiblVUForm::RestorePlacement(TAbstractSettings* settings) {
    if (!settings)
        return;
    try {
        const int left = settings->ReadInteger(kPlaceSection, QStringLiteral("Left"), 50);
        const int top = settings->ReadInteger(kPlaceSection, QStringLiteral("Top"), 50);
        // Never placed: the size that shows the four columns and the buttons.
        const int width = settings->ReadInteger(kPlaceSection, QStringLiteral("Widhs"), kDefaultWidth);
        const int height =
            settings->ReadInteger(kPlaceSection, QStringLiteral("Height"), kDefaultHeight);
        setGeometry(left, top, width, height);
        for (int c = 0; c < kVentDeviceColCount; ++c)
            m_grid->SetColWidths(c, settings->ReadInteger(
                                        kGridSection, QStringLiteral("ColWidths") + QString::number(c), 64));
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
    form.setGeometry(50, 50, kDefaultWidth, kDefaultHeight);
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
