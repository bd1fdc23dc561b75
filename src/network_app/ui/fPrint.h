#pragma once
// The print dialog "Печать документа": sheet format, orientation, margins,
// copies, page borders, the title block and black-and-white printing, for the
// whole scheme or a chosen rectangle, with a preview of the sheets it prints.
//
// The printer is Qt's: an installed printer (CUPS) or a PDF file. The one
// chosen through "Принтер ..." or "Установки принтера..." stays for the run;
// printing to a PDF file asks for the file name every time.

#include "GPrint.h"

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTemporaryFile;

// Kept between uses of the dialog.
extern TMarginsMm PrintMargins;
extern TGRect PrintSheet;
extern TGRect PrintArea;
extern bool PrintRectMode;

// The printer of the run.
QPrinter& RunPrinter();
// The measures of the printer's current page layout.
TPrinterMeasures MeasuresOf(QPrinter& printer);

// The printer behind a print job. A PDF file is made in a temporary file and
// written atomically in its place when the job ended well; a failure keeps
// the old file and names the reason.
class TQtPrintTarget : public TPrintTarget {
public:
    explicit TQtPrintTarget(QPrinter& printer);
    ~TQtPrintTarget() override;
    TPrinterMeasures Measures() override;
    bool Portrait() const override;
    void SetPortrait(bool portrait) override;
    void SetCopies(int copies) override;
    bool Begin() override;
    QPainter* Painter() override;
    bool NewPage() override;
    bool End() override;
    void Abort() override;
    QString ErrorText() const override { return m_error; }

private:
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_error;
    // Writes the made file in place of the chosen one (when asked) and
    // gives the printer its file name back; false when it could not.
    bool finishPdf(bool write);

    QString m_pdfFile;
    std::unique_ptr<QTemporaryFile> m_pdfTemp;
};

// Replaceable by tests: the PDF file name asked at every print to a file,
// given the name to offer (empty: cancelled), and the printer set-up dialog.
struct TPrintHooks {
    std::function<QString(const QString& proposed)> AskPdfFileName;
    std::function<bool(QPrinter&)> PrinterSetup;
};
TPrintHooks& PrintHooks();
// The system's printer dialog on the run's printer; true when confirmed.
bool RunPrinterSetup();

class TPrintDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrintDlg(QWidget* parent = nullptr);

    QPushButton* PrintButton;
    QPushButton* CanselButton;
    QPushButton* SetupButton;
    QPushButton* PreviewButton;
    QLabel* Label3;
    QComboBox* ComboBox1;
    QLineEdit* Edit1;
    QSpinBox* Copies;
    QCheckBox* Bord;
    QCheckBox* CheckBoxStamp;
    QCheckBox* BWPrint;
    QRadioButton* Portret;
    QRadioButton* LandScape;
    QSpinBox *LupTop, *LupBottom, *LupLeft, *LupRight;

    void SetParams(const QString& pictureFolder, int calcMode, bool showAll, bool rectMode);
    void PrintButtonClick();
    void PreviewButtonClick();
    void SetupButtonClick();

    // What the last print did (for the caller's tests); Pages 0 when nothing
    // was printed.
    TPrintResult LastResult;

private:
    // Margins, sheet and area from the controls; false for an empty area.
    bool takeInputs();
    TPrintJob job() const;

    QString m_pictureFolder;
    int m_calcMode = 0;
    bool m_showAll = true;
};

void ShowPrintDialog(const QString& pictureFolder, int calcMode);
void ShowPrintRectDialog(const TGRect& rect, int calcMode);
