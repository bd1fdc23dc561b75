/*
 * Prints the scheme, or previews it, from the choices made in a dialog. takeInputs copies the
 * fields into the shared print settings, job builds a TPrintJob from them, and that job goes
 * either to PrintScheme with a TQtPrintTarget or to PreviewSchemePages, so both work from the same
 * data. One QPrinter serves the whole run and keeps its settings between dialogs. A job on the
 * target starts with Begin and closes with End or Abort; PDF output goes through a temporary file
 * that replaces the chosen one only when the job succeeds.
 */
#include "fPrint.h"

#include "AAtomicFile.h"
#include "AFormGeometryWidget.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIWaitCursor.h"
#include "CadApp.h"
#include "CadData.h"
#include "GScene.h"
#include "fPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <cerrno>
#include <cmath>

TMarginsMm PrintMargins;
TGRect PrintSheet{0, 0, 210, 297};
TGRect PrintArea;
// When true, takeInputs leaves PrintArea as the caller set it; when false, it fills PrintArea with
// the scheme's extent at each print or preview.
bool PrintRectMode = false;

// The printer is made at the first call and deleted by a routine that runs as the application
// object is destroyed, because a QPrinter must not outlive it. The static pointer is not reset, so
// nothing may call this after that point.
QPrinter& RunPrinter() {
    static QPrinter* printer = [] {
        auto* p = new QPrinter(QPrinter::HighResolution);
        qAddPostRoutine([] { delete &RunPrinter(); });
        return p;
    }();
    return *printer;
}

// Sizes are those of the printable part of the page, not of the sheet, and the offsets are its
// distance from the sheet's left and top edges. At 300 dpi, an A4 portrait page with 10 mm margins
// gives HorzSize 190, HorzRes about 2244 and OffsetX about 118.
TPrinterMeasures MeasuresOf(QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const int res = printer.resolution();
    const QRect paint = layout.paintRectPixels(res);
    const QRectF mm = layout.paintRect(QPageLayout::Millimeter);
    TPrinterMeasures m;
    m.HorzRes = paint.width();
    m.VertRes = paint.height();
    m.HorzSize = int(std::lround(mm.width()));
    m.VertSize = int(std::lround(mm.height()));
    m.OffsetX = paint.left();
    m.OffsetY = paint.top();
    return m;
}

TPrintHooks& PrintHooks() {
    static TPrintHooks hooks;
    return hooks;
}

bool RunPrinterSetup() {
    // A hook that is set answers in place of the dialog, and works on the same shared printer.
    if (PrintHooks().PrinterSetup)
        return PrintHooks().PrinterSetup(RunPrinter());
    QPrintDialog dialog(&RunPrinter(), QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

// ---- the printer of a job ------------------------------------------------------------

TQtPrintTarget::TQtPrintTarget(QPrinter& printer) : m_printer(printer) {}

// m_painter is set only between a successful Begin and the End or Abort that closes the job, so it
// tells whether one is still open.
TQtPrintTarget::~TQtPrintTarget() {
    // A job left unfinished is not kept.
    if (m_painter)
        Abort();
}

TPrinterMeasures TQtPrintTarget::Measures() {
    return MeasuresOf(m_printer);
}

bool TQtPrintTarget::Portrait() const {
    return m_printer.pageLayout().orientation() == QPageLayout::Portrait;
}

// This turns the caller's printer itself, so the orientation remains after the target is gone; the
// same holds for the copies below.
void TQtPrintTarget::SetPortrait(bool portrait) {
    m_printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
}

void TQtPrintTarget::SetCopies(int copies) {
    m_printer.setCopyCount(copies);
}

bool TQtPrintTarget::Begin() {
    m_error.clear();
    m_pdfFile.clear();
    m_painter = std::make_unique<QPainter>();
    if (m_printer.outputFormat() == QPrinter::PdfFormat) {
        // The printer writes a temporary file; its bytes replace the chosen
        // file in one piece at the end, so a failed job never leaves half a
        // file, nor spoils the one it was to replace.
        m_pdfFile = m_printer.outputFileName();
        m_pdfTemp = std::make_unique<QTemporaryFile>(QDir::tempPath() +
                                                     QStringLiteral("/vz-print-XXXXXX.pdf"));
        if (!m_pdfTemp->open()) {
            m_error =
                QStringLiteral("Не удалось создать временный файл: %1").arg(FileErrorReason(errno));
            m_pdfTemp.reset();
            m_pdfFile.clear();
            m_painter.reset();
            return false;
        }
        // Closed so that the printer can open the file by name. The QTemporaryFile object still
        // owns it and removes it when destroyed, so it has to live until finishPdf has read it.
        m_pdfTemp->close();
        m_printer.setOutputFileName(m_pdfTemp->fileName());
    }
    if (m_painter->begin(&m_printer))
        return true;
    // The message is built before finishPdf, which clears m_pdfFile.
    m_error = m_pdfTemp ? QStringLiteral("Не удалось начать файл \"%1\"").arg(m_pdfFile)
                        : QStringLiteral("Не удалось начать печать на принтере \"%1\"")
                              .arg(m_printer.printerName());
    m_painter.reset();
    // Nothing is written; the call gives the printer its chosen file name back and drops the
    // temporary file.
    finishPdf(false);
    return false;
}

// The error is set before End is called, and that is what keeps End from writing the PDF. An
// earlier, more exact error is kept. Only a job without a temporary file needs the printer's own
// abort; a PDF job is dropped with its file.
void TQtPrintTarget::Abort() {
    if (m_error.isEmpty())
        m_error = QStringLiteral("Печать прервана");
    if (!m_pdfTemp && m_painter)
        m_printer.abort();
    End();
}

QPainter* TQtPrintTarget::Painter() {
    return m_painter.get();
}

// A refusal leaves the job open, but the error it records makes End discard the PDF, so a file
// lacking pages does not replace the chosen one.
bool TQtPrintTarget::NewPage() {
    if (m_printer.newPage())
        return true;
    m_error = QStringLiteral("Принтер не принял новую страницу");
    return false;
}

// Closes the PDF side of a job; without a temporary file there is nothing to do and the result is
// true. It is also true when write is false, since dropping the file was what the caller wanted.
bool TQtPrintTarget::finishPdf(bool write) {
    if (!m_pdfTemp)
        return true;
    // Done whatever the outcome, so that the printer keeps the user's file name, which
    // preparePrinter offers at the next print, and not the temporary one.
    m_printer.setOutputFileName(m_pdfFile);
    bool ok = true;
    if (write) {
        QFile made(m_pdfTemp->fileName());
        // This reason stands when the temporary file can't be opened, because WriteFileAtomically
        // is then not called.
        QString reason = QStringLiteral("временный файл не прочитан");
        ok = made.open(QIODevice::ReadOnly) &&
             WriteFileAtomically(m_pdfFile, made.readAll(), &reason);
        if (!ok)
            m_error = QStringLiteral("Не удалось записать файл \"%1\": %2").arg(m_pdfFile, reason);
    }
    m_pdfTemp.reset();
    m_pdfFile.clear();
    return ok;
}

bool TQtPrintTarget::End() {
    bool ok = true;
    if (m_painter) {
        // The painter has to end first: this completes the printer's file, which finishPdf then
        // reads.
        ok = m_painter->end();
        m_painter.reset();
    }
    // finishPdf stands first in the condition so that it runs, and restores the printer's file
    // name, even when the painter failed. It writes only if the painter ended well and no error
    // was recorded during the job.
    ok = finishPdf(ok && m_error.isEmpty()) && ok;
    if (!ok && m_error.isEmpty())
        m_error = QStringLiteral("Печать не завершена");
    return ok;
}

// ---- the dialog --------------------------------------------------------------------

namespace {
// The spin box's inner line edit gets a name of its own; the dialog's constructor finds Edit1 by
// it.
QSpinBox* upDown(QWidget* parent, const char* name, const char* editName, int min, int max,
                 int start) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(min, max);
    s->setValue(start);
    if (auto* e = s->findChild<QLineEdit*>())
        e->setObjectName(QString::fromLatin1(editName));
    return s;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// Where the job goes. A printer of the system chosen in the printer dialog
// prints at once. A PDF file (the choice of that dialog, or the only way
// without a printer) is asked for at every print, the last one offered, and
// an existing file is replaced only when the user agrees.
bool preparePrinter(QWidget* parent) {
    QPrinter& printer = RunPrinter();
    if (printer.outputFormat() == QPrinter::NativeFormat && !printer.printerName().isEmpty() &&
        !QPrinterInfo::availablePrinters().isEmpty())
        return true;
    // After an earlier PDF print this is the file chosen then, since finishPdf puts that name
    // back.
    QString proposed = printer.outputFileName();
    if (proposed.isEmpty())
        proposed = QDir::homePath() + QStringLiteral("/Схема.pdf");
    QString name;
    if (PrintHooks().AskPdfFileName)
        name = PrintHooks().AskPdfFileName(proposed);
    else
        name = QFileDialog::getSaveFileName(parent, QStringLiteral("Печать в файл PDF"), proposed,
                                            QStringLiteral("Документы PDF (*.pdf)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    if (name.isEmpty())
        return false;
    // The suffix is added before the check for an existing file, so the question concerns the name
    // really written: "plan" becomes "plan.pdf", while "plan.v2" already has a suffix and stays.
    // The file dialog's own question is turned off for the same reason.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".pdf");
    if (QFileInfo::exists(name) &&
        ShowMsgBoxSafe(QStringLiteral("Файл \"%1\" уже существует. Заменить его?")
                           .arg(QDir::toNativeSeparators(name)),
                       QString(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
        return false;
    // The printer is changed only once the name is settled, so cancelling leaves it as it was. It
    // then stays in PDF mode, and the next print asks for a file again unless the printer dialog
    // chooses otherwise.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(name);
    return true;
}

// Only a rectangle equal to a default TGRect counts as no area; one with other edges passes even
// if it has no width or height.
bool emptyRect(const TGRect& r) {
    return r == TGRect{};
}
} // namespace

TPrintDlg::TPrintDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PrintDlg"));
    setWindowTitle(QStringLiteral("Печать документа"));
    PrintButton = button(this, "PrintButton", QStringLiteral("Печать"));
    PrintButton->setDefault(true);
    CanselButton = button(this, "CanselButton", QStringLiteral("Отмена"));
    SetupButton = button(this, "SetupButton", QStringLiteral("Принтер ..."));
    PreviewButton = button(this, "PreviewButton", QStringLiteral("Просмотр"));

    auto* common = new QGroupBox(QStringLiteral("Общие"), this);
    Label3 = new QLabel(common);
    Label3->setObjectName(QStringLiteral("Label3"));
    ComboBox1 = new QComboBox(common);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The captions are also data: takeInputs passes the chosen text to SheetSizeByName.
    ComboBox1->addItems({QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A2"),
                         QStringLiteral("A1"), QStringLiteral("A0")});
    Copies = upDown(common, "Copies", "Edit1", 1, 1000, 1);
    Edit1 = Copies->findChild<QLineEdit*>(QStringLiteral("Edit1"));
    if (Edit1)
        Edit1->setReadOnly(true);
    Bord = new QCheckBox(QStringLiteral("Печать границ страницы"), common);
    Bord->setObjectName(QStringLiteral("Bord"));
    CheckBoxStamp = new QCheckBox(QStringLiteral("Печать штампа"), common);
    CheckBoxStamp->setObjectName(QStringLiteral("CheckBoxStamp"));
    BWPrint = new QCheckBox(QStringLiteral("Черно-белый принтер"), common);
    BWPrint->setObjectName(QStringLiteral("BWPrint"));
    Portret = new QRadioButton(QStringLiteral("Портрет"), common);
    Portret->setObjectName(QStringLiteral("Portret"));
    LandScape = new QRadioButton(QStringLiteral("Альбом"), common);
    LandScape->setObjectName(QStringLiteral("LandScape"));
    auto* cf = new QFormLayout(common);
    cf->addRow(QStringLiteral("Область вывода"), Label3);
    cf->addRow(QStringLiteral("Вписать в формат"), ComboBox1);
    cf->addRow(QStringLiteral("Число копий"), Copies);
    auto* orientation = new QHBoxLayout;
    orientation->addWidget(Portret);
    orientation->addWidget(LandScape);
    orientation->addStretch(1);
    cf->addRow(orientation);
    cf->addRow(Bord);
    cf->addRow(CheckBoxStamp);
    cf->addRow(BWPrint);

    auto* fields = new QGroupBox(QStringLiteral("Поля"), this);
    LupTop = upDown(fields, "LupTop", "LTop", 0, 1000, 0);
    LupBottom = upDown(fields, "LupBottom", "LBottom", 0, 1000, 0);
    LupLeft = upDown(fields, "LupLeft", "LLeft", 0, 1000, 0);
    LupRight = upDown(fields, "LupRight", "LRight", 0, 1000, 0);
    auto* ff = new QGridLayout(fields);
    ff->addWidget(LupTop, 0, 1);
    ff->addWidget(LupLeft, 1, 0);
    ff->addWidget(new QLabel(QStringLiteral("в мм"), fields), 1, 1, Qt::AlignCenter);
    ff->addWidget(LupRight, 1, 2);
    ff->addWidget(LupBottom, 2, 1);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {PrintButton, CanselButton, SetupButton, PreviewButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(common);
    left->addWidget(fields);
    auto* box = new QHBoxLayout(this);
    box->addLayout(left, 1);
    box->addLayout(buttons);

    // Dialog creation: A4, portrait, the area label left empty.
    ComboBox1->setCurrentIndex(0);
    Label3->clear();
    Portret->setChecked(true);

    connect(PrintButton, &QPushButton::clicked, this, &TPrintDlg::PrintButtonClick);
    connect(CanselButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(SetupButton, &QPushButton::clicked, this, &TPrintDlg::SetupButtonClick);
    connect(PreviewButton, &QPushButton::clicked, this, &TPrintDlg::PreviewButtonClick);
}

// Has to be called before the dialog is run, since takeInputs and job read these values. The
// rectangle mode goes into the shared PrintRectMode, not into a member.
void TPrintDlg::SetParams(const QString& pictureFolder, int calcMode, bool showAll, bool rectMode) {
    m_pictureFolder = pictureFolder;
    m_calcMode = calcMode;
    m_showAll = showAll;
    PrintRectMode = rectMode;
}

// Reads the fields anew for each print or preview and returns false when there is no area to
// print. The margins are taken in the order left, top, right, bottom.
bool TPrintDlg::takeInputs() {
    PrintMargins = {LupLeft->value(), LupTop->value(), LupRight->value(), LupBottom->value()};
    PrintSheet = SheetSizeByName(ComboBox1->currentText(), Portret->isChecked());
    if (!PrintRectMode)
        GetSchemeExtent(PrintArea);
    return !emptyRect(PrintArea);
}

namespace {
// The area a print takes: the chosen one widened by 100 of the scheme's
// units on every side; the preview shows the same.
TGRect widenedForPrint(const TGRect& r) {
    // The scheme's y axis points up, so the top grows and the bottom shrinks: {0, 500, 800, 0}
    // becomes {-100, 600, 900, -100}.
    return {r.Left - 100, r.Top + 100, r.Right + 100, r.Bottom - 100};
}
} // namespace

// Reads the shared settings, so takeInputs has to succeed first. The sheet's size and the Portrait
// flag both come from the same radio button and agree only if it hasn't changed in between.
TPrintJob TPrintDlg::job() const {
    TPrintJob j;
    j.PictureFolder = m_pictureFolder;
    j.Margins = PrintMargins;
    j.FormatRect = PrintSheet;
    // The margin is the job's: the area stays as the user chose it, so a
    // print after another, or after a cancelled file name, prints the same.
    j.WorldRect = widenedForPrint(PrintArea);
    j.ResultMode = m_calcMode;
    j.ShowAll = m_showAll;
    j.Portrait = Portret->isChecked();
    j.Stamp = CheckBoxStamp->isChecked();
    j.Borders = Bord->isChecked();
    j.Copies = Copies->value();
    // The whole scheme takes in every label and box drawn beyond its extent;
    // a rectangle the user chose prints as chosen.
    j.TakeInDrawing = !PrintRectMode;
    return j;
}

// Closes the dialog after a successful print, and also when there is no area, in which case
// nothing is printed and LastResult keeps its default. A cancelled file name or a failed print
// leaves the dialog open for another try.
void TPrintDlg::PrintButtonClick() {
    LastResult = TPrintResult{};
    if (takeInputs()) {
        const TPrintJob j = job();
        if (!preparePrinter(this))
            return; // no file chosen: nothing printed, the dialog stays
        QPrinter& printer = RunPrinter();
        printer.setColorMode(BWPrint->isChecked() ? QPrinter::GrayScale : QPrinter::Color);
        // Declared outside the try block, so a job that an exception leaves open is aborted by the
        // destructor when this block is left.
        TQtPrintTarget target(printer);
        {
            // The inner scope ends the wait cursor before the error message is shown.
            TUIWaitCursor wait;
            try {
                LastResult = PrintScheme(target, j);
            } catch (...) {
                LastResult.Ok = false;
                LastResult.Error = QStringLiteral("Непредвиденная ошибка");
            }
        }
        if (!LastResult.Ok) {
            ShowMsgBoxSafe(QStringLiteral("Схема не напечатана: %1").arg(LastResult.Error),
                           QString(), MB::OK | MB::ICONERROR);
            return;
        }
    }
    done(1);
}

void TPrintDlg::PreviewButtonClick() {
    auto preview = std::make_unique<TFormPreView>(this);
    if (!takeInputs())
        return;
    // What "Печать" would print now: the same widened area, the same
    // orientation choice, tiling, frame and title block, on the printer's
    // pages; the printer itself is not turned.
    const TPrintJob j = job();
    QPrinter& printer = RunPrinter();
    QVector<QImage> pages;
    {
        TUIWaitCursor wait;
        // About 90 dpi: sharp enough to read the title block when fitted.
        pages =
            PreviewSchemePages(MeasuresOf(printer),
                               printer.pageLayout().orientation() == QPageLayout::Portrait, j, 3.5);
        // Matches the GrayScale mode that PrintButtonClick sets on the printer, so the preview
        // shows the greys of a black-and-white print.
        if (BWPrint->isChecked())
            for (QImage& page : pages)
                page = page.convertToFormat(QImage::Format_Grayscale8);
    }
    // The window takes the screen's working area: maximised by the window
    // manager, and of that size where none maximises it.
    preview->setGeometry(ScreenWorkArea(preview.get()));
    preview->SetPages(pages);
    // "Печать" of the preview prints what it shows, as this dialog's does.
    if (preview->exec() == QDialog::Accepted) {
        // The preview is destroyed before printing starts, so its window and page images are gone
        // when a file dialog or message appears. PrintButtonClick then reads the fields again;
        // they are unchanged, because the preview was modal.
        preview.reset();
        PrintButtonClick();
    }
}

void TPrintDlg::SetupButtonClick() {
    if (!RunPrinterSetup())
        return;
    // The copies and the orientation chosen in the printer's dialog are the
    // ones this dialog prints with.
    const QPrinter& printer = RunPrinter();
    // The spin box limits the number to its range of 1 to 1000.
    Copies->setValue(printer.copyCount());
    // The radio buttons share a parent and exclude each other, so checking one clears the other.
    if (printer.pageLayout().orientation() == QPageLayout::Portrait)
        Portret->setChecked(true);
    else
        LandScape->setChecked(true);
}

namespace {
void runDialog(const QString& pictureFolder, int calcMode, bool rectMode) {
    TPrintDlg dlg(QApplication::activeWindow());
    dlg.SetParams(pictureFolder, calcMode, ShowAllFigures, rectMode);
    dlg.exec();
}
} // namespace

void ShowPrintDialog(const QString& pictureFolder, int calcMode) {
    PrintRectMode = false;
    runDialog(pictureFolder, calcMode, false);
}

// The rectangle is stored before the dialog runs, and rectangle mode keeps takeInputs from
// overwriting it.
void ShowPrintRectDialog(const TGRect& rect, int calcMode) {
    PrintArea = rect;
    runDialog(ImgFolder, calcMode, true);
    // The mode is shared, so it is reset once the dialog closes; PrintArea keeps the rectangle
    // until it is next set.
    PrintRectMode = false;
}
