#pragma once
// The scheme printed as a drawing of a sheet format (A4 to A0) tiled over as
// many printer pages as the format needs: orientation, page rectangles,
// margins, the drawing frame with the title block on the last page, copies,
// and the preview of those pages. The printer is reached through TPrintTarget, so
// that the tiling runs and is tested without a printer.

#include "GTypes.h"

#include <QImage>
#include <QString>
#include <QVector>

#include <memory>

class QImage;
class QPainter;

// The printer's device capabilities: printable size in pixels and in whole
// millimetres, and the offset of the printable area from the paper's edge.
struct TPrinterMeasures {
    int HorzRes = 0;  // HORZRES
    int VertRes = 0;  // VERTRES
    int HorzSize = 0; // HORZSIZE, mm
    int VertSize = 0; // VERTSIZE, mm
    int OffsetX = 0;  // PHYSICALOFFSETX
    int OffsetY = 0;  // PHYSICALOFFSETY
    double Kx() const { return HorzSize > 0 ? double(HorzRes) / HorzSize : 0.0; }
    double Ky() const { return VertSize > 0 ? double(VertRes) / VertSize : 0.0; }
};

// The printer a job goes to. Failures are reported by false and ErrorText.
class TPrintTarget {
public:
    virtual ~TPrintTarget() = default;
    virtual TPrinterMeasures Measures() = 0;
    virtual bool Portrait() const = 0;
    virtual void SetPortrait(bool portrait) = 0;
    virtual void SetCopies(int copies) = 0;
    // Starts the job; its painter draws on the current page.
    virtual bool Begin() = 0;
    virtual QPainter* Painter() = 0;
    virtual bool NewPage() = 0;
    virtual bool End() = 0;
    // Ends a job that failed half-way: nothing of it is to be kept.
    virtual void Abort() { End(); }
    virtual QString ErrorText() const = 0;
};

// Page counts of a W x H mm format on pages of pageW x pageH mm; portrait is
// the orientation asked for, currentPortrait the printer's. Returns the
// orientation the printer is to take. The counts are those of the current
// page size; after a switch the caller counts again on the new page.
bool ChoosePrintOrientation(int W, int H, int pageW, int pageH, bool portrait,
                            bool currentPortrait, int& across, int& down);

// Left, top, right, bottom in millimetres.
struct TMarginsMm {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// The margins a job adds to the user's: the drawing frame and the title block
// need room.
TMarginsMm ExtraPrintMargins(bool stamp);

struct TPageRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    friend bool operator==(const TPageRect&, const TPageRect&) = default;
};

// The tiling of a world rectangle over Across x Down pages.
struct TPrintLayout {
    int Across = 1, Down = 1;
    QVector<int> ColLeft, ColRight; // page pixels of each column
    QVector<int> RowTop, RowBottom; // page pixels of each row
    double Scale = 0;               // page pixels per world unit
    QVector<int32_t> ColX0, ColX1;  // world bounds of each column
    QVector<int32_t> RowY0, RowY1;  // world bounds of each row (downward)
    // False for a world rectangle without width or height: nothing to print.
    bool Valid = false;

    TPageRect Page(int i, int j) const { return {ColLeft[i], RowTop[j], ColRight[i], RowBottom[j]}; }
    TGRect World(int i, int j) const { return {ColX0[i], RowY0[j], ColX1[i], RowY1[j]}; }
};

// margins: all of them (the user's and the extra ones), in millimetres.
TPrintLayout LayoutPrintPages(const TPrinterMeasures& m, const TMarginsMm& margins, int across,
                              int down, const TGRect& world);

struct TPrintJob {
    QString PictureFolder;
    TMarginsMm Margins;      // the user's
    TGRect FormatRect;       // (0, 0, width, height) mm
    TGRect WorldRect;        // Top > Bottom
    int ResultMode = 0;
    bool ShowAll = true;
    bool Portrait = true;
    bool Stamp = false;
    bool Borders = false;
    int Copies = 1;
    // The area is the scheme's extent with its margin: it is widened as far
    // as the labels, names, data boxes and texts drawn at the print's scale
    // reach beyond it, so the paper holds whatever the screen shows. A
    // rectangle the user chose is printed as chosen.
    bool TakeInDrawing = false;
};

// What a job did, for the caller's message and for tests.
struct TPrintResult {
    bool Ok = false;
    int Across = 0, Down = 0;
    int Pages = 0;
    QString Error;    // empty when Ok
    TGRect WorldRect; // the area printed: the job's, or as far as its drawing reaches
};

// Prints the scene's document. The document's scale and view rectangle come
// back in every path. An area without width or height prints nothing (Ok).
TPrintResult PrintSchemePages(TPrintTarget& target, const TPrintJob& job);
TPrintResult PrintScheme(TPrintTarget& target, TPrintJob job);

// A printer of page images for the preview: each page is the whole paper
// at pixelsPerMm, the printable area drawn through the same tiling, frame
// and title block as on the printer, scaled down. Turning it turns its
// measures as a printer turns its paper; the real printer is not touched.
class TImagePrintTarget : public TPrintTarget {
public:
    TImagePrintTarget(const TPrinterMeasures& measures, bool portrait, double pixelsPerMm);
    ~TImagePrintTarget() override;
    TPrinterMeasures Measures() override;
    bool Portrait() const override { return m_portrait; }
    void SetPortrait(bool portrait) override;
    void SetCopies(int) override {}
    bool Begin() override;
    QPainter* Painter() override;
    bool NewPage() override;
    bool End() override;
    QString ErrorText() const override { return m_error; }

    QVector<QImage> Pages;

private:
    bool startPage();
    TPrinterMeasures m_measures;
    bool m_portrait;
    double m_pixelsPerMm;
    std::unique_ptr<QPainter> m_painter;
    QString m_error;
};

// The pages a job would print, as images of whole paper sheets in printing
// order; empty when there is nothing to print.
QVector<QImage> PreviewSchemePages(const TPrinterMeasures& m, bool printerPortrait,
                                   const TPrintJob& job, double pixelsPerMm);

// The sheet of a dialog name "A0".."A4" (Latin A; any other name gives A4),
// turned for landscape.
TGRect SheetSizeByName(const QString& name, bool portrait);
// The sheet of a paper-format item "А4 -книга" .. "А0 -альбом" (Cyrillic А;
// "-книга" portrait, "-альбом" landscape); any other text, "Формат" too,
// gives 420 x 297.
TGRect SheetSizeByFormat(const QString& format);
