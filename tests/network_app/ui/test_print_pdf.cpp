// The example mine printed to PDF files as a user's printer makes them (Qt's
// high resolution, the paper's own margins), each page rendered to a picture
// and measured: where the scheme lies, where the frame and the title block
// lie, and that nothing hides them. Then the file questions of the print
// dialog: the name asked at every print, an existing file replaced only when
// the user agrees, an unwritable file reported with its reason.

#include "CadStamp.h"
#include "GBranch.h"
#include "GPrint.h"
#include "NetworkTables.h"
#include "PdfText.h"
#include "PrintedLabel.h"
#include "SchemeConsistency.h"
#include "SchemeWindowFixture.h"
#include "StampData.h"
#include "VentRun.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fPreview.h"
#include "fPrint.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

namespace {

constexpr int kPngDpi = 50;

bool isInk(QRgb c) {
    return qRed(c) < 235 || qGreen(c) < 235 || qBlue(c) < 235;
}

// The bounding box of the drawn pixels of an area (null when none).
QRect inkBox(const QImage& img, const QRect& area) {
    QRect box;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (isInk(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

int inkCount(const QImage& img, const QRect& area) {
    int n = 0;
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += isInk(img.pixel(x, y));
    return n;
}

// The share of the points of a line (within a pixel either side) that are
// dark: a line hidden under a white fill or a figure shows gaps.
double darkShareAlong(const QImage& img, QPoint a, QPoint b) {
    const int steps = std::max(std::abs(b.x() - a.x()), std::abs(b.y() - a.y()));
    if (steps == 0)
        return 0;
    int dark = 0;
    for (int k = 0; k <= steps; ++k) {
        const int x = a.x() + (b.x() - a.x()) * k / steps;
        const int y = a.y() + (b.y() - a.y()) * k / steps;
        bool hit = false;
        for (int dy = -1; dy <= 1 && !hit; ++dy)
            for (int dx = -1; dx <= 1 && !hit; ++dx) {
                const QPoint p(x + dx, y + dy);
                hit = img.rect().contains(p) && qGray(img.pixel(p)) < 128;
            }
        dark += hit;
    }
    return double(dark) / (steps + 1);
}

class PrintPdfTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        GetSchemeExtent(extent);
        ASSERT_FALSE(extent == TGRect{});
    }
    void TearDown() override {
        PageDecorator = nullptr;
        PrintHooks() = TPrintHooks{};
        SchemeWindowTest::TearDown();
    }

    // One job on a fresh A4 printer to a PDF file, as the print dialog
    // hands it over: the scheme's extent widened by 100 on every side, and
    // as far as its labels reach beyond that.
    TPrintResult print(const QString& pdf, const QString& sheet, bool portrait, bool stamp,
                       bool borders, TMarginsMm user = {}) {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        if (stamp)
            CadDraw_SetPageDecorator(StampPageDecorator);
        job = TPrintJob{};
        job.Margins = user;
        job.FormatRect = SheetSizeByName(sheet, portrait);
        job.WorldRect = {extent.Left - 100, extent.Top + 100, extent.Right + 100,
                         extent.Bottom - 100};
        job.Portrait = portrait;
        job.Stamp = stamp;
        job.Borders = borders;
        job.TakeInDrawing = true;
        TQtPrintTarget target(*printer);
        const TPrintResult r = PrintScheme(target, job);
        m = MeasuresOf(*printer);
        const TMarginsMm extra = ExtraPrintMargins(stamp);
        margins = {job.Margins.Left + extra.Left, job.Margins.Top + extra.Top,
                   job.Margins.Right + extra.Right, job.Margins.Bottom + extra.Bottom};
        printedArea = r.WorldRect;
        layout = LayoutPrintPages(m, margins, r.Across, r.Down, printedArea);
        f = double(kPngDpi) / printer->resolution();
        return r;
    }

    QList<QImage> render(const QString& pdf, int dpi = kPngDpi) {
        const QString prefix = TempPath(QFileInfo(pdf).baseName() + "-page");
        QProcess::execute(pdftoppm, {QStringLiteral("-r"), QString::number(dpi),
                                     QStringLiteral("-png"), pdf, prefix});
        QList<QImage> pages;
        if (const char* out = std::getenv("VZ_GRAB_DIR"))
            QFile::copy(pdf, QDir(QString::fromLocal8Bit(out)).filePath(QFileInfo(pdf).fileName()));
        for (const QFileInfo& fi : QDir(dir.path())
                                       .entryInfoList({QFileInfo(prefix).fileName() + "*.png"},
                                                      QDir::Files, QDir::Name)) {
            pages << QImage(fi.filePath());
            if (const char* out = std::getenv("VZ_GRAB_DIR"))
                QFile::copy(fi.filePath(),
                            QDir(QString::fromLocal8Bit(out)).filePath(fi.fileName()));
        }
        return pages;
    }

    QString text(const QString& pdf, int page) {
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                            QString::number(page), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                            pdf, QStringLiteral("-")});
        p.waitForFinished();
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Printer pixels (the printable area's) to the picture's.
    QPoint png(double x, double y) const {
        return QPoint(int(std::lround((m.OffsetX + x) * f)), int(std::lround((m.OffsetY + y) * f)));
    }
    QRect pngRect(double l, double t, double r, double b) const {
        return QRect(png(l, t), png(r, b) - QPoint(1, 1));
    }
    // The scheme's extent on page (i, j) in printer pixels, cut to the page.
    QRectF predictedScheme(int i, int j) const {
        const TPageRect p = layout.Page(i, j);
        const TGRect w = layout.World(i, j);
        const double s = layout.Scale;
        const QRectF drawn(
            QPointF(p.Left + 1 + (extent.Left - w.Left) * s, p.Top + 1 + (w.Top - extent.Top) * s),
            QPointF(p.Left + 1 + (extent.Right - w.Left) * s,
                    p.Top + 1 + (w.Top - extent.Bottom) * s));
        return drawn.intersected(QRectF(p.Left + 1, p.Top + 1, p.Width(), p.Height()));
    }

    // Every page: the scheme's drawn pixels lie on the page rectangle inside
    // the margins, where the tiling puts the scheme, covering about the
    // share of the printable area it predicts; over the whole sheet they
    // make the extent at the tiling's scale.
    void checkSchemeOnPages(const QList<QImage>& pages) {
        const double printable = double(m.HorzRes) * m.VertRes;
        int n = 0;
        QRectF sheetBox;
        double xBefore = 0;
        for (int i = 0; i < layout.Across; ++i) {
            double yBefore = 0;
            for (int j = 0; j < layout.Down; ++j, ++n) {
                SCOPED_TRACE(testing::Message() << "page " << i << "," << j);
                const QImage& img = pages[n];
                const TPageRect p = layout.Page(i, j);
                const QRect pageArea = pngRect(p.Left, p.Top, p.Right + 2, p.Bottom + 2);
                // Nothing of the scheme in the margins (the border and frame
                // lines, drawn on purpose, lie beyond them, checked apart).
                const QRect inner = pngRect(p.Left - 2 / f, p.Top - 2 / f, p.Right + 2 + 2 / f,
                                            p.Bottom + 2 + 2 / f);
                if (!job.Stamp && !job.Borders) {
                    EXPECT_EQ(inkCount(img, img.rect()), inkCount(img, inner));
                }
                // Away from the outline of the printable area, which runs
                // along the inner edges of the pages.
                const int edge = job.Borders || job.Stamp ? 2 : 0;
                const QRect box = inkBox(img, pageArea.adjusted(edge, edge, -edge, -edge));
                const QRectF want = predictedScheme(i, j);
                const QRect wantPng = pngRect(want.left(), want.top(), want.right(), want.bottom());
                // The drawn pixels stay within the predicted rectangle (a
                // couple of pixels for line ends and labels) and reach near
                // its far sides.
                const int tol = 3;
                ASSERT_FALSE(box.isNull());
                EXPECT_GE(box.left(), wantPng.left() - tol);
                EXPECT_GE(box.top(), wantPng.top() - tol);
                EXPECT_LE(box.right(), wantPng.right() + tol);
                EXPECT_LE(box.bottom(), wantPng.bottom() + tol);
                // A page over an empty part of the extent (beside the title,
                // below the drawing) holds less ink than its share of the
                // extent, never more; the whole sheet's box below shows that
                // the pages together make the extent.
                const double share = double(box.width()) * box.height() / (f * f) / printable;
                const double wantShare = want.width() * want.height() / printable;
                EXPECT_LE(share, wantShare + 0.08 * wantShare + 0.01)
                    << "drawn " << share << ", predicted " << wantShare;
                EXPECT_GT(share, 0.25 * wantShare)
                    << "drawn " << share << ", predicted " << wantShare;
                const QPointF origin(xBefore - p.Left, yBefore - p.Top);
                sheetBox |= QRectF(box.left() / f - m.OffsetX, box.top() / f - m.OffsetY,
                                   box.width() / f, box.height() / f)
                                .translated(origin);
                yBefore += p.Height();
            }
            xBefore += layout.Page(i, 0).Width();
        }
        // Over the whole sheet the scheme fills the tiling's width or height
        // at one scale: its drawn box is the extent at that scale.
        const double sw = xBefore, sh = [&] {
            double h = 0;
            for (int j = 0; j < layout.Down; ++j)
                h += layout.Page(0, j).Height();
            return h;
        }();
        const double ww = printedArea.Right - printedArea.Left;
        const double wh = printedArea.Top - printedArea.Bottom;
        const double s = std::min(sw / ww, sh / wh);
        EXPECT_DOUBLE_EQ(layout.Scale, s);
        EXPECT_NEAR(sheetBox.width(), (extent.Right - extent.Left) * s, 4 / f);
        EXPECT_NEAR(sheetBox.height(), (extent.Top - extent.Bottom) * s, 4 / f);
        // The world rectangle fills the tiling across or down.
        EXPECT_TRUE(std::abs(ww * s - sw) < 2 || std::abs(wh * s - sh) < 2);
    }

    QString pdftoppm, pdftotext;
    TGRect extent;
    std::unique_ptr<QPrinter> printer;
    TPrintJob job;
    TGRect printedArea;
    TPrinterMeasures m;
    TMarginsMm margins;
    TPrintLayout layout;
    double f = 1;
};

} // namespace

TEST_F(PrintPdfTest, A4PortraitWithTheDefaults) {
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    const QString pdf = TempPath("a4.pdf");
    const TPrintResult r = print(pdf, QStringLiteral("A4"), true, false, false);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Pages, 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    const QList<QImage> pages = render(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_LT(pages[0].width(), pages[0].height());
    checkSchemeOnPages(pages);
}

TEST_F(PrintPdfTest, A4LandscapeWithTheTitleBlock) {
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    ASSERT_FALSE(StampData.Designation.isEmpty()); // the example carries a title block
    // Without margins of the user's, and with margins that move the frame
    // and the title block in.
    for (const TMarginsMm user : {TMarginsMm{}, TMarginsMm{5, 10, 15, 20}}) {
        SCOPED_TRACE(testing::Message() << "margins " << user.Left << " " << user.Top << " "
                                        << user.Right << " " << user.Bottom);
        const QString pdf = TempPath(QStringLiteral("a4-stamp-%1.pdf").arg(user.Left));
        const TPrintResult r = print(pdf, QStringLiteral("A4"), false, true, false, user);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        EXPECT_EQ(r.Pages, 1);
        EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
        const QList<QImage> pages = render(pdf);
        ASSERT_EQ(pages.size(), 1);
        const QImage& img = pages[0];
        EXPECT_GT(img.width(), img.height());
        checkSchemeOnPages(pages);

        // The frame: the user's margins and 20 mm inside the printable area
        // on the left, and 5 mm at the other sides; whole (drawn over the
        // scheme), with nothing between it and the outline of the
        // printable area.
        const double kx = m.Kx(), ky = m.Ky();
        const double clipR = m.HorzRes, clipB = m.VertRes;
        const double l = (user.Left + 20) * kx, t = (user.Top + 5) * ky;
        const double r_ = clipR - (user.Right + 5) * kx, b = clipB - (user.Bottom + 5) * ky;
        for (const auto& [a, z] :
             {std::pair{png(l, t), png(r_, t)}, std::pair{png(l, t), png(l, b)},
              std::pair{png(l, b), png(r_, b)}, std::pair{png(r_, t), png(r_, b)}})
            EXPECT_GT(darkShareAlong(img, a, z), 0.99);
        const QRect frame = pngRect(l, t, r_, b);
        const QRect clipInner = pngRect(0, 0, clipR, clipB).adjusted(2, 2, -2, -2);
        EXPECT_EQ(inkCount(img, clipInner), inkCount(img, frame.adjusted(-2, -2, 2, 2)));
        // The scheme's page lies within the frame.
        const TPageRect page = layout.Page(0, 0);
        EXPECT_TRUE(frame.contains(pngRect(page.Left, page.Top, page.Right, page.Bottom)));

        // The title block, 185 x 55 mm, in the frame's lower right corner:
        // its outline and grid lines whole, its texts in the file.
        const double R = r_, B = b;
        auto gx = [&](int c) { return R - kStampColumnsMm[c] * kx; };
        auto gy = [&](int row) { return B - kStampRowsMm[row] * ky; };
        EXPECT_GT(darkShareAlong(img, png(gx(0), gy(0)), png(gx(10), gy(0))), 0.99);
        EXPECT_GT(darkShareAlong(img, png(gx(0), gy(0)), png(gx(0), gy(11))), 0.99);
        EXPECT_GT(darkShareAlong(img, png(gx(0), gy(5)), png(gx(10), gy(5))), 0.99);
        EXPECT_GT(darkShareAlong(img, png(gx(6), gy(0)), png(gx(6), gy(11))), 0.99);
        EXPECT_GT(inkCount(img, pngRect(gx(6), gy(0), gx(10), gy(2))), 20); // the designation
        EXPECT_TRUE(frame.contains(pngRect(gx(0), gy(0), gx(10), gy(11)).adjusted(1, 1, -1, -1)));
        const QString words = text(pdf, 1);
        for (const QString& s : {StampData.Designation, StampData.Surname1, StampData.Role1,
                                 StampLists.Q.Item(0), QStringLiteral("Стадия")})
            EXPECT_TRUE(words.contains(s)) << s.toStdString();
    }
}

TEST_F(PrintPdfTest, A1TiledOverA4PagesWithBordersAndTheTitleBlockOnTheLast) {
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    const QString pdf = TempPath("a1.pdf");
    // A1 landscape (841 x 594) over A4 portrait pages of about 203 x 290 mm
    // printable: 4 across, 2 down.
    TPrintResult r = print(pdf, QStringLiteral("A1"), false, false, true);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Across, 4);
    EXPECT_EQ(r.Down, 2);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    QList<QImage> pages = render(pdf);
    ASSERT_EQ(pages.size(), 8);
    checkSchemeOnPages(pages);
    // Every page's printable area is outlined.
    const double clipR = m.HorzRes - 1, clipB = m.VertRes - 1;
    for (const QImage& img : pages) {
        EXPECT_GT(darkShareAlong(img, png(0, 0), png(clipR, 0)), 0.98);
        EXPECT_GT(darkShareAlong(img, png(0, clipB), png(clipR, clipB)), 0.98);
    }

    // With the title block, on the last page only.
    const QString stamped = TempPath("a1-stamp.pdf");
    r = print(stamped, QStringLiteral("A1"), false, true, false);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    pages = render(stamped);
    ASSERT_EQ(pages.size(), 8);
    checkSchemeOnPages(pages);
    for (int page = 1; page <= 8; ++page)
        EXPECT_EQ(text(stamped, page).contains(StampData.Designation), page == 8) << page;
}

TEST_F(PrintPdfTest, PreviewShowsTheFirstSheetWholeInItsWindow) {
    PrintHooks().AskPdfFileName = [&](const QString&) { return TempPath("unused.pdf"); };
    RunPrinter().setOutputFormat(QPrinter::PdfFormat);
    RunPrinter().setPageSize(QPageSize(QPageSize::A4));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QTimer::singleShot(0, [&] {
            TFormPreView* pv = dlg->findChild<TFormPreView*>();
            ASSERT_NE(pv, nullptr);
            // Closed whatever the checks find, so that the test never waits.
            const std::unique_ptr<QObject, void (*)(QObject*)> closer(
                pv, [](QObject* w) { static_cast<TFormPreView*>(w)->reject(); });
            shown = pv->isVisible() && QApplication::activeModalWidget() == pv;
            // The window takes the screen's working area; its picture holds
            // the scheme.
            const QRect avail = pv->screen()->availableGeometry();
            EXPECT_GE(pv->width(), avail.width() * 9 / 10);
            EXPECT_GE(pv->height(), avail.height() * 9 / 10);
            // The first sheet whole and fitted: it fills the visible width or
            // the visible height.
            const QImage seen = pv->Image1->pixmap().toImage();
            const QSize room = pv->ScrollBox->viewport()->size();
            EXPECT_TRUE(seen.width() >= room.width() * 8 / 10 ||
                        seen.height() >= room.height() * 8 / 10)
                << seen.width() << "x" << seen.height() << " in " << room.width() << "x"
                << room.height();
            EXPECT_LE(seen.width(), room.width());
            EXPECT_LE(seen.height(), room.height());
            const QRect box = inkBox(seen, seen.rect());
            EXPECT_GT(box.width(), seen.width() / 3);
            if (const char* out = std::getenv("VZ_GRAB_DIR")) {
                const QDir grabs(QString::fromLocal8Bit(out));
                // Time for a window system to map and paint the window.
                QEventLoop settle;
                QTimer::singleShot(800, &settle, &QEventLoop::quit);
                settle.exec();
                pv->grab().save(grabs.filePath("print_preview_window.png"));
                pv->screen()->grabWindow(0).save(grabs.filePath("print_preview_screen.png"));
            }
        });
        dlg->PreviewButton->click();
        EXPECT_TRUE(dlg->isVisible()); // the dialog stays open
        dlg->reject();
    });
    DrawWin->findChild<QAction*>("Print1")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(PrintPdfTest, EveryPrintAsksForTheFileAndAnExistingOneOnlyWithConsent) {
    RunPrinter().setOutputFormat(QPrinter::PdfFormat);
    RunPrinter().setOutputFileName(QString());
    RunPrinter().setPageSize(QPageSize(QPageSize::A4));
    QStringList offered;
    QString answer = TempPath("first");
    PrintHooks().AskPdfFileName = [&](const QString& proposed) {
        offered << proposed;
        return answer;
    };
    auto printOnce = [] {
        TPrintDlg dlg;
        dlg.SetParams(QString(), 0, true, false);
        dlg.PrintButton->click();
        return dlg.result() == 1;
    };
    ASSERT_TRUE(printOnce());
    const QString first = TempPath("first.pdf");
    ASSERT_TRUE(QFile::exists(first));
    const QByteArray firstBytes = [&] {
        QFile file(first);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    ASSERT_TRUE(firstBytes.startsWith("%PDF"));
    // The second print asks again and offers the last file. Refusing to
    // replace it prints nothing and keeps the dialog open.
    answer = first;
    BoxCalls().clear();
    BoxAnswers().push_back(ID::NO);
    EXPECT_FALSE(printOnce());
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered[1], first);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("уже существует")))
        << BoxTexts()[0].toStdString();
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("first.pdf")));
    // Agreeing replaces it.
    QFile(first).resize(10);
    BoxAnswers().push_back(ID::YES);
    EXPECT_TRUE(printOnce());
    EXPECT_EQ(offered.size(), 3);
    EXPECT_GT(QFileInfo(first).size(), 1000);
    // A cancelled question prints nothing.
    answer.clear();
    EXPECT_FALSE(printOnce());
    EXPECT_EQ(offered.size(), 4);
}

TEST_F(PrintPdfTest, AnUnwritableFileKeepsTheOldOneAndSaysWhy) {
    RunPrinter().setOutputFormat(QPrinter::PdfFormat);
    RunPrinter().setPageSize(QPageSize(QPageSize::A4));
    struct Case {
        const char* what;
        QString folder; // made, holding the old file
        QString name;   // the file printed to
        bool readOnlyFolder;
        const char* reason;
    } cases[] = {
        {"read-only folder", TempPath("locked"), QStringLiteral("old.pdf"), true,
         "нет прав на запись"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.readOnlyFolder && ::geteuid() == 0)
            continue; // root writes into any folder
        ASSERT_TRUE(QDir().mkpath(c.folder));
        const QString target = QDir(c.folder).filePath(c.name);
        {
            QFile old(target);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old file");
        }
        if (c.readOnlyFolder)
            QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::ExeOwner);
        PrintHooks().AskPdfFileName = [&](const QString&) { return target; };
        BoxCalls().clear();
        BoxAnswers().push_back(ID::YES); // replace it
        TPrintDlg dlg;
        dlg.SetParams(QString(), 0, true, false);
        dlg.PrintButton->click();
        if (c.readOnlyFolder)
            QFile::setPermissions(c.folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_NE(dlg.result(), 1);
        EXPECT_FALSE(dlg.LastResult.Ok);
        ASSERT_EQ(BoxTexts().size(), 2);
        EXPECT_TRUE(BoxTexts()[1].startsWith(
            QStringLiteral("Схема не напечатана: Не удалось записать файл")))
            << BoxTexts()[1].toStdString();
        EXPECT_TRUE(BoxTexts()[1].contains(QString::fromUtf8(c.reason)))
            << BoxTexts()[1].toStdString();
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("old file"));
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files).size(), 1); // no temporary left
    }
}

// A name as long as the file system takes prints: the temporary file beside
// it keeps within the limit of a name.
TEST_F(PrintPdfTest, ANameAsLongAsTheFileSystemTakesPrints) {
    RunPrinter().setOutputFormat(QPrinter::PdfFormat);
    RunPrinter().setPageSize(QPageSize(QPageSize::A4));
    const QString folder = TempPath("long");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = QDir(folder).filePath(QString(255 - 4, QLatin1Char('x')) + ".pdf");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    }
    PrintHooks().AskPdfFileName = [&](const QString&) { return target; };
    BoxCalls().clear();
    BoxAnswers().push_back(ID::YES); // replace it
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    dlg.PrintButton->click();
    EXPECT_TRUE(dlg.LastResult.Ok);
    ASSERT_EQ(BoxTexts().size(), 1); // only the question about the old file
    EXPECT_GT(QFileInfo(target).size(), 1000);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1); // no temporary left
}

TEST_F(PrintPdfTest, AnUnfinishedJobLeavesTheOldFile) {
    const QString target = TempPath("old.pdf");
    auto writeOld = [&] {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old file");
    };
    auto readBack = [&] {
        QFile kept(target);
        return kept.open(QIODevice::ReadOnly) ? kept.readAll() : QByteArray();
    };
    writeOld();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(target);
    for (bool aborted : {true, false}) {
        SCOPED_TRACE(aborted ? "aborted" : "dropped");
        {
            TQtPrintTarget job(printer);
            ASSERT_TRUE(job.Begin());
            job.Painter()->drawLine(0, 0, 1000, 1000);
            ASSERT_TRUE(job.NewPage());
            if (aborted)
                job.Abort();
        } // a job dropped half-way ends with its target
        EXPECT_EQ(readBack(), QByteArray("old file"));
        EXPECT_EQ(printer.outputFileName(), target);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.pdf")});
    }
    // A finished job replaces it.
    TQtPrintTarget job(printer);
    ASSERT_TRUE(job.Begin());
    job.Painter()->drawLine(0, 0, 1000, 1000);
    ASSERT_TRUE(job.End());
    EXPECT_TRUE(readBack().startsWith("%PDF"));
}

// ---- every figure on the paper

namespace {

// The words of a file, each as often as it stands on the paper.
QMap<QString, int> wordCounts(const QList<vztest::TPdfPage>& pages) {
    QMap<QString, int> n;
    for (const vztest::TPdfPage& p : pages)
        for (const vztest::TPdfWord& w : p.Words)
            ++n[w.Text];
    return n;
}

// The words of `want` that the sheets of a tiling `down` pages high show
// fewer times than `want` says. A word cut where two sheets meet counts when
// its part on one sheet and the rest on the sheet to the right or below
// make it (a letter or two on the cut may show on both).
QStringList missingWords(const QMap<QString, int>& want, const QList<vztest::TPdfPage>& pages,
                         int down) {
    QMap<QString, int> found = wordCounts(pages);
    QList<QList<bool>> used;
    for (const vztest::TPdfPage& p : pages)
        used.append(QList<bool>(p.Words.size(), false));
    auto joins = [](const QString& a, const QString& b, const QString& w) {
        for (int k = 0; k <= 2 && k <= b.size(); ++k)
            if (a.endsWith(b.left(k)) && a + b.mid(k) == w)
                return true;
        return false;
    };
    auto joinOnce = [&](const QString& w) {
        for (int n = 0; n < pages.size(); ++n)
            for (int next : {n + down, n % down < down - 1 ? n + 1 : -1}) {
                if (next < 0 || next >= pages.size())
                    continue;
                for (int a = 0; a < pages[n].Words.size(); ++a)
                    for (int b = 0; b < pages[next].Words.size(); ++b)
                        if (!used[n][a] && !used[next][b] &&
                            joins(pages[n].Words[a].Text, pages[next].Words[b].Text, w)) {
                            used[n][a] = used[next][b] = true;
                            return true;
                        }
            }
        return false;
    };
    QStringList missing;
    for (auto it = want.begin(); it != want.end(); ++it) {
        int& n = found[it.key()];
        while (n < it.value() && joinOnce(it.key()))
            ++n;
        if (n < it.value())
            missing << QStringLiteral("%1 (%2 of %3)").arg(it.key()).arg(n).arg(it.value());
    }
    return missing;
}

} // namespace

// The example with "Наименования" on: branch 50's name, at the plan's left
// edge, reaches farther out than the extent's margin. On one sheet, over
// sixteen and in the preview the area takes it in, and the rendered pages
// show it whole, from its first letter: before, its start was cut where the
// drawing area began (the words stayed in the file under the clip).
TEST_F(PrintPdfTest, ANameAtThePlansEdgeIsPrintedWhole) {
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    if (!Doc().ShowNames)
        DrawWin->Item(QStringLiteral("MNameBr"))->trigger();
    ASSERT_TRUE(Doc().ShowNames);
    TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(50));
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->Name, QStringLiteral("Канал вентилятора главного проветривания западный"));
    const TGRect margin{extent.Left - 100, extent.Top + 100, extent.Right + 100,
                        extent.Bottom - 100};
    struct Case {
        const char* name;
        const char* sheet;
        bool portrait;
        bool preview;
        int pages;
    } cases[] = {
        {"A4", "A4", true, false, 1},
        {"A0 over sixteen sheets", "A0", false, false, 16},
        {"the preview of A4", "A4", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString pdf = TempPath(QStringLiteral("name-%1.pdf").arg(QLatin1String(c.sheet)));
        const TPrintResult r = print(pdf, QString::fromLatin1(c.sheet), c.portrait, false, false);
        ASSERT_TRUE(r.Ok) << r.Error.toStdString();
        ASSERT_EQ(r.Pages, c.pages);
        // The area reaches beyond the margin on the left, where the name is.
        EXPECT_LT(printedArea.Left, margin.Left);
        QList<QImage> pages;
        if (c.preview) {
            // What the dialog's "Просмотр" shows of the same job: the
            // printer's pages, at its pixels per millimetre.
            const double ppm = 3.5;
            for (const QImage& img : PreviewSchemePages(m, true, job, ppm))
                pages << img;
            f = ppm / m.Kx();
            if (const char* out = std::getenv("VZ_GRAB_DIR"))
                pages.first().save(QDir(QString::fromLocal8Bit(out)).filePath("name-preview.png"));
        } else {
            // Fine enough for the letters of a small plan's name.
            const int dpi = 150;
            pages = render(pdf, dpi);
            f = double(dpi) / printer->resolution();
        }
        ASSERT_EQ(pages.size(), c.pages);
        const QPoint* q = b->NameLabelQuad;
        EXPECT_TRUE(vztest::LabelOnSheet(q, layout))
            << q[0].x() << "," << q[0].y() << " " << q[2].x() << "," << q[2].y();
        // Ink from the first letter on, and along the whole name (the
        // blanks between its words have none).
        const auto toPng = [this](QPointF at) { return png(at.x(), at.y()); };
        EXPECT_GT(vztest::LabelInkShare(q, layout, pages, 0, 0.1, f, toPng), 0.6);
        EXPECT_GT(vztest::LabelInkShare(q, layout, pages, 0, 1, f, toPng), 0.75);
    }
}

// The example after a normal run in m3/min, printed as a user prints it.
// Each case gives what is missing from the paper; each missed something
// before: the plan over sixteen sheets lost the labels of branches whose
// labels reach a sheet their line does not, and a report wider than the
// page was cut at its right edge.
TEST_F(PrintPdfTest, EveryFigureOfTheScreenIsOnThePaper) {
    if (pdftoppm.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "poppler-utils are not installed";
    ChooseFlowUnit(60);
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    QApplication::processEvents();
    ASSERT_EQ(ResultState(krFlows), TResultState::Current);

    // The one-sheet print, A4 as the dialog offers it.
    const QString one = TempPath("one-sheet.pdf");
    ASSERT_TRUE(print(one, QStringLiteral("A4"), true, false, false).Ok);
    render(one);
    const QList<vztest::TPdfPage> onePages = vztest::PdfPages(one);
    ASSERT_EQ(onePages.size(), 1);
    const QMap<QString, int> oneWords = wordCounts(onePages);
    ASSERT_GT(oneWords.value(QStringLiteral("Q=") +
                             NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(3))),
              0);

    // The general table in its report window, as Отчеты → Отчет → Общ.
    // таблица opens it.
    DrawWin->findChild<QAction*>(QStringLiteral("N17"))->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(OpenReportWindows().isEmpty());
    TReportRE* report = OpenReportWindows().last();
    const QStringList table = report->Editor->toPlainText().split(QLatin1Char('\n'));
    auto reportOnA4 = [&](const QString& name, bool pageByPage) {
        QPrinter a4(QPrinter::HighResolution);
        a4.setOutputFormat(QPrinter::PdfFormat);
        a4.setOutputFileName(TempPath(name));
        a4.setPageSize(QPageSize(QPageSize::A4));
        a4.setPageOrientation(QPageLayout::Portrait);
        if (pageByPage)
            report->PrintPages(a4);
        else
            report->PrintDocument(a4);
        render(TempPath(name));
        QStringList seen;
        for (const QString& l : vztest::PdfLines(TempPath(name)))
            seen << vztest::WithoutBlanks(l);
        QStringList missing;
        for (const QString& l : table)
            if (!seen.contains(vztest::WithoutBlanks(l)))
                missing << l;
        for (const vztest::TPdfPage& p : vztest::PdfPages(TempPath(name))) {
            EXPECT_LT(p.Size.width(), p.Size.height()) << "portrait";
            for (const vztest::TPdfWord& w : p.Words)
                if (w.Box.right() > p.Size.width())
                    missing << w.Text + QStringLiteral(" beyond the edge");
        }
        return missing;
    };

    struct Case {
        const char* name;
        std::function<QStringList()> missing;
    } cases[] = {
        {"the plan on A0 landscape over sixteen A4 sheets",
         [&] {
             const QString sixteen = TempPath("a0.pdf");
             const TPrintResult r = print(sixteen, QStringLiteral("A0"), false, false, false);
             EXPECT_TRUE(r.Ok);
             EXPECT_EQ(r.Pages, 16);
             const QList<QImage> pages = render(sixteen);
             EXPECT_EQ(pages.size(), 16);
             return missingWords(oneWords, vztest::PdfPages(sixteen), r.Down);
         }},
        {"Общ. таблица on A4 portrait", [&] { return reportOnA4("table.pdf", false); }},
        {"Общ. таблица on A4 portrait page by page",
         [&] { return reportOnA4("table-pages.pdf", true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList missing = c.missing();
        EXPECT_TRUE(missing.isEmpty())
            << missing.size() << " missing: " << missing.join(QStringLiteral(" | ")).toStdString();
    }
    report->Editor->document()->setModified(false);
    CloseReportWindows();
}
