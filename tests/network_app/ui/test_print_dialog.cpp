// The print dialog, its preview and the paper-format box over the example
// scheme; the scheme printed to a PDF file and looked at page by page.

#include "CadStamp.h"
#include "CadView.h"
#include "GPrint.h"
#include "SchemeWindowFixture.h"
#include "fPreview.h"
#include "fPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>

#include <functional>

namespace {
// The fixture sends each test's print to a PDF file in the temporary folder and lets the tests
// drive modal windows. A modal call returns only once its window has closed, so a test queues a
// timer first and makes the call after it. The timer then fires in the window's own event loop,
// where it finds the window, clicks its buttons and reads the results. The main dialog is found as
// the active modal widget, the preview by polling the top-level widgets.
class PrintDialogTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        // Every job of these tests goes to a PDF file on an A4 page without
        // the printer's own margins.
        QPrinter& p = RunPrinter();
        // TearDown puts back the hooks but not the printer, which the tests share. Tests here
        // leave it with A3 paper, landscape, several copies or another file name, so these
        // settings are made again before each one.
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(TempPath("scheme.pdf"));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageOrientation(QPageLayout::Portrait);
        p.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        p.setResolution(100);
        p.setCopyCount(1);
        // The file asked at every print: the one offered.
        PrintHooks().AskPdfFileName = [](const QString& proposed) { return proposed; };
    }
    void TearDown() override {
        // The tests install lambdas that capture their local variables by reference. Replacing the
        // whole set of hooks with a default one keeps a later print from calling into a test that
        // has ended.
        PrintHooks() = TPrintHooks{};
        SchemeWindowTest::TearDown();
    }
    // Closes the preview window as soon as it is shown modally.
    static void closePreviewWhenShown(QImage* seen = nullptr) {
        // The timer lives on the heap because this function returns before the preview opens. Call
        // it just before the click that opens the preview. The modal loop then runs the ticks, and
        // the tick that finds the window disposes of the timer.
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, seen] {
            TFormPreView* pv = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFormPreView*>(w); p && p->isVisible())
                    pv = p;
            if (!pv)
                return;
            // Stopped first, so that no further tick can come while the preview is being handled.
            // The deletion is deferred because the timer is still emitting the signal that runs
            // this lambda.
            timer->stop();
            timer->deleteLater();
            // Copied out before the preview is resized or closed. The caller's image may be a
            // local variable, since the click that opened the preview returns only after the
            // reject below.
            if (seen)
                *seen = pv->Image1->pixmap().toImage();
            // With VZ_GRAB_DIR set, a picture of the window is saved there for looking at. The
            // checks do not depend on it.
            if (const char* out = std::getenv("VZ_GRAB_DIR")) {
                pv->resize(900, 650);
                pv->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("print_preview.png"));
            }
            pv->reject();
        });
        timer->start(5);
    }
    // The upper left quarter of the scheme, as the print-area tool chooses.
    static TGRect upperLeftQuarter() {
        // The vertical axis grows upwards, so Top is the larger value and the upper half runs from
        // Top down to the middle. An extent of {0, 200, 400, 0} gives {0, 200, 200, 100}.
        TGRect extent;
        GetSchemeExtent(extent);
        return {extent.Left, extent.Top, (extent.Left + extent.Right) / 2,
                (extent.Top + extent.Bottom) / 2};
    }
    // Turns the PDF into one PNG per page at 40 dots per inch, which makes an A4 page about 331 by
    // 468 pixels. The list is sorted by name, which is page order. It is empty when the tool is
    // not installed, and callers then skip their page checks. The output always starts with
    // "page", so a test that renders two files must move the first result away.
    QFileInfoList renderPdf(const QString& pdf) {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        if (tool.isEmpty())
            return {};
        QProcess::execute(tool, {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                 pdf, TempPath("page")});
        return QDir(dir.path()).entryInfoList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    }
};

// Counts pixels darker than mid-gray. A null area means the whole image, and other areas must lie
// inside it. The loops include the last row and column because QRect's bottom() and right() are
// themselves part of the rectangle. An image without pixels gives 0.
int darkPixels(const QImage& img, QRect area = QRect()) {
    if (area.isNull())
        area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}
} // namespace

TEST_F(PrintDialogTest, ControlsAsCreated) {
    TPrintDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Печать документа"));
    EXPECT_EQ(dlg.ComboBox1->currentText(), QStringLiteral("A4"));
    EXPECT_EQ(dlg.ComboBox1->count(), 5);
    EXPECT_TRUE(dlg.Portret->isChecked());
    EXPECT_TRUE(dlg.Label3->text().isEmpty());
    // The children are looked up by object name, so renaming a control in the dialog breaks this
    // test even if its pointer member keeps its name.
    for (const char* name : {"PrintButton", "CanselButton", "SetupButton", "PreviewButton"})
        EXPECT_NE(dlg.findChild<QPushButton*>(name), nullptr) << name;
    for (const char* name : {"Edit1", "LTop", "LBottom", "LLeft", "LRight"})
        EXPECT_NE(dlg.findChild<QLineEdit*>(name), nullptr) << name;
    EXPECT_TRUE(dlg.Edit1->isReadOnly());
    // The up-downs keep copies in 1..1000 and margins in 0..1000.
    dlg.Copies->setValue(0);
    EXPECT_EQ(dlg.Copies->value(), 1);
    dlg.Copies->setValue(5000);
    EXPECT_EQ(dlg.Copies->value(), 1000);
    dlg.LupLeft->setValue(-5);
    EXPECT_EQ(dlg.LupLeft->value(), 0);
    dlg.LupTop->setValue(1001);
    EXPECT_EQ(dlg.LupTop->value(), 1000);
    // The scheme window's file menu and button open it.
    for (const char* name : {"Print1", "PrintSetup1", "btnPrint"})
        EXPECT_NE(DrawWin->findChild<QAction*>(name), nullptr) << name;
    EXPECT_EQ(DrawWin->findChild<QAction*>("Print1")->text(), QStringLiteral("&Печать..."));
}

TEST_F(PrintDialogTest, TheExampleOnA3WithTheTitleBlock) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // The decorator is a global setting that outlives the dialog. It is taken off right after the
    // modal call and before the next ASSERT, because a failed ASSERT leaves the test at once and
    // later tests would print with the title block.
    CadDraw_SetPageDecorator(StampPageDecorator);
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        // A failed ASSERT in here leaves only the lambda, not the test. The flag set after it
        // tells the test body whether the checks below were reached.
        ASSERT_NE(dlg, nullptr);
        shown = true;
        // Taken before the print and compared after it: printing must leave the scale and the
        // visible part of the scheme window as they were.
        const double scale = Doc().Scale;
        const TGRect view = Doc().ViewRect;
        if (const char* out = std::getenv("VZ_GRAB_DIR"))
            dlg->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("print_dialog.png"));
        dlg->ComboBox1->setCurrentText(QStringLiteral("A3"));
        dlg->CheckBoxStamp->setChecked(true);
        dlg->Copies->setValue(2);
        dlg->PrintButton->click();
        // An A3 sheet is 297 by 420 mm and landscape A4 is 297 by 210, so one page across and two
        // down cover it. The two copies are not counted in Pages; they are passed to the printer
        // as its copy count.
        EXPECT_EQ(dlg->LastResult.Pages, 2);
        EXPECT_EQ(dlg->LastResult.Across, 1);
        EXPECT_EQ(dlg->LastResult.Down, 2);
        EXPECT_TRUE(dlg->LastResult.Ok) << dlg->LastResult.Error.toStdString();
        EXPECT_DOUBLE_EQ(Doc().Scale, scale);
        EXPECT_EQ(Doc().ViewRect, view);
    });
    DrawWin->findChild<QAction*>("Print1")->trigger();
    CadDraw_SetPageDecorator(nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(RunPrinter().copyCount(), 2);
    // A3 portrait on A4 paper: the printer turned to landscape.
    EXPECT_EQ(RunPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    const QString pdf = TempPath("scheme.pdf");
    ASSERT_TRUE(QFile::exists(pdf));
    // After a successful print no other file whose name begins with that of the PDF may be left
    // beside it.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("scheme.pdf.*")}, QDir::Files).isEmpty());
    const QFileInfoList pages = renderPdf(pdf);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(pages.size(), 2);
    const QImage first(pages[0].filePath()), last(pages[1].filePath());
    // Landscape pages; the scheme on both, the title block in the lower
    // right corner of the last one only.
    EXPECT_GT(first.width(), first.height());
    EXPECT_GT(darkPixels(first), 200);
    // The right third and bottom quarter of the page, ending 25 pixels short of both edges so that
    // lines close to the edge do not count. On a page of 468 by 331 pixels it starts at 312, 248
    // and measures 131 by 57.
    const QRect corner(last.width() * 2 / 3, last.height() * 3 / 4, last.width() / 3 - 25,
                       last.height() / 4 - 25);
    // The scheme itself may draw in this corner, so the last page is measured against the first
    // instead of against zero. With 20 dark pixels on the first page, the last one needs more than
    // 130.
    EXPECT_GT(darkPixels(last, corner), 4 * darkPixels(first, corner) + 50);
    if (const char* out = std::getenv("VZ_GRAB_DIR"))
        for (const QFileInfo& f : pages)
            QFile::copy(f.filePath(), QDir(QString::fromLocal8Bit(out)).filePath("print_a3_" + f.fileName()));
}

// "Печать" of the whole scheme with "Наименования" on: the area takes in
// the name of branch 50, which reaches beyond the extent's margin at the
// plan's left edge; with the names off it is the extent and its margin.
TEST_F(PrintDialogTest, TheWholeSchemesAreaTakesInItsNames) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    TGRect extent;
    GetSchemeExtent(extent);
    const TGRect margin{extent.Left - 100, extent.Top + 100, extent.Right + 100,
                        extent.Bottom - 100};
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names ? "names" : "no names");
        // The menu item toggles the names, so it is triggered only when the present state differs
        // from the wanted one. Triggering it regardless would depend on how the document was
        // saved.
        if (bool(Doc().ShowNames) != names)
            DrawWin->Item(QStringLiteral("MNameBr"))->trigger();
        ASSERT_EQ(bool(Doc().ShowNames), names);
        RunPrinter().setOutputFileName(TempPath(names ? "names.pdf" : "plain.pdf"));
        TGRect printed;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->PrintButton->click();
            EXPECT_TRUE(dlg->LastResult.Ok) << dlg->LastResult.Error.toStdString();
            printed = dlg->LastResult.WorldRect;
        });
        DrawWin->findChild<QAction*>("Print1")->trigger();
        if (names) {
            // How far a name reaches depends on its text and font, so the test asks only that the
            // area goes beyond the margin on the left. Without names the rectangle is known
            // exactly.
            EXPECT_LT(printed.Left, margin.Left);
        } else {
            EXPECT_EQ(printed, margin);
        }
    }
}

TEST_F(PrintDialogTest, ThePreviewShowsEveryPrintedSheetWholeWithFrameAndTitleBlock) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    CadDraw_SetPageDecorator(StampPageDecorator);
    struct TSeen {
        int Sheets = 0;
        // The starting values are the ones that fail the checks below: no sheets, no vertical
        // scrolling, sideways scrolling on. A preview without a scroll area therefore cannot pass
        // by accident.
        bool Scrolls = false, Sideways = true;
        QList<QImage> Pages;
        QList<QRect> Rects;
        QRect Viewport;
    } seen;
    int printed = 0;
    bool done = false;
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->ComboBox1->setCurrentText(QStringLiteral("A1"));
        dlg->CheckBoxStamp->setChecked(true);
        auto* timer = new QTimer;
        // This runs two modal levels deep. The preview click below blocks in the preview's loop
        // until this handler rejects it, and only then does the print click follow in the dialog.
        // Both clicks use the same settings, which makes their sheet counts comparable.
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            TFormPreView* pv = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TFormPreView*>(w); p && p->isVisible())
                    pv = p;
            if (!pv)
                return;
            timer->stop();
            timer->deleteLater();
            pv->resize(1000, 700);
            // Lets the layout and the refitting caused by the resize take place; sizes read before
            // that would belong to the old window.
            QApplication::processEvents();
            auto* scroll = pv->findChild<QScrollArea*>();
            if (scroll) {
                seen.Viewport = scroll->viewport()->rect();
                seen.Scrolls = scroll->verticalScrollBar()->maximum() > 0;
                seen.Sideways = scroll->horizontalScrollBar()->maximum() > 0;
                // A label with a picture counts as a sheet. Its position is taken relative to the
                // scrolled content rather than the window, so it does not change with the scroll
                // bar.
                for (QLabel* l : scroll->widget()->findChildren<QLabel*>())
                    if (!l->pixmap().isNull()) {
                        ++seen.Sheets;
                        seen.Pages << l->pixmap().toImage();
                        seen.Rects << QRect(l->mapTo(scroll->widget(), QPoint(0, 0)), l->size());
                    }
            }
            if (const char* out = std::getenv("VZ_GRAB_DIR")) {
                pv->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("print_preview_a1.png"));
                if (scroll) {
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                    QApplication::processEvents();
                    pv->grab().save(
                        QDir(QString::fromLocal8Bit(out)).filePath("print_preview_a1_end.png"));
                }
            }
            pv->reject();
        });
        timer->start(5);
        dlg->PreviewButton->click();
        dlg->PrintButton->click();
        printed = dlg->LastResult.Pages;
        done = true;
    });
    DrawWin->findChild<QAction*>("Print1")->trigger();
    CadDraw_SetPageDecorator(nullptr);
    ASSERT_TRUE(done);
    // As many sheets as the print made, one under another, each whole in
    // the window; the window scrolls to the others.
    ASSERT_GT(printed, 1);
    ASSERT_EQ(seen.Sheets, printed);
    EXPECT_TRUE(seen.Scrolls);
    EXPECT_FALSE(seen.Sideways);
    for (int i = 0; i < seen.Rects.size(); ++i) {
        EXPECT_LE(seen.Rects[i].width(), seen.Viewport.width()) << i;
        EXPECT_LE(seen.Rects[i].height(), seen.Viewport.height()) << i;
        if (i > 0) {
            EXPECT_GT(seen.Rects[i].top(), seen.Rects[i - 1].bottom()) << i;
        }
        // A sheet of the printer's paper (A4, either way round).
        const double ratio = double(std::max(seen.Rects[i].width(), seen.Rects[i].height())) /
                             std::min(seen.Rects[i].width(), seen.Rects[i].height());
        // The tolerance allows for sides rounded to whole pixels. A sheet of 350 by 495, for
        // example, gives 1.4143 against 297/210 = 1.4143, and taking the longer side over the
        // shorter one covers both orientations.
        EXPECT_NEAR(ratio, 297.0 / 210.0, 0.03) << i;
    }
    // The title block in the lower right corner of the last sheet only, and
    // the frame's thick line along the first sheet's left side.
    const QImage first = seen.Pages.first(), last = seen.Pages.last();
    const QRect corner(last.width() * 2 / 3, last.height() * 3 / 4, last.width() / 3 - 8,
                       last.height() / 4 - 8);
    EXPECT_GT(darkPixels(last, corner), 4 * darkPixels(first, corner) + 50);
    // Looks for the darkest single column in the left fifth of the sheet, so the exact place of
    // the frame need not be known. A line down the side fills more than half of a column, which
    // scattered drawing hardly does.
    int frameColumn = 0;
    for (int x = 0; x < first.width() / 5; ++x)
        frameColumn = std::max(frameColumn, darkPixels(first, QRect(x, 0, 1, first.height())));
    EXPECT_GT(frameColumn, first.height() / 2);
}

// The preview's tool strip: the sheets zoom in and back to the window, the
// preview closes back to the dialog, and prints what it shows.
TEST_F(PrintDialogTest, ThePreviewPrintsZoomsAndCloses) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    dlg.show();
    struct TSeen {
        QStringList Captions;
        QSize Fitted, Zoomed, Refitted;
        bool Sideways = false;
    } seen;
    // Runs the given function once, on the first visible preview. The function is held by value
    // because this helper returns before the preview opens. The locals it refers to stay valid, as
    // the click that opens the preview waits for it to close.
    const auto whenPreview = [](std::function<void(TFormPreView*)> f) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, f] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* pv = qobject_cast<TFormPreView*>(w); pv && pv->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    f(pv);
                    // The function may just have closed the preview, so the loop ends here without
                    // looking at further widgets.
                    return;
                }
        });
        timer->start(5);
    };
    whenPreview([&](TFormPreView* pv) {
        pv->resize(1000, 700);
        QApplication::processEvents();
        for (const char* name : {"PrintBtn", "ZoomInBtn", "ZoomOutBtn", "FitBtn", "CloseBtn"}) {
            auto* b = pv->findChild<QPushButton*>(name);
            if (!b) {
                // An ASSERT would leave the lambda with the preview still open, and the click
                // waiting for it would not return. The failure is recorded and the preview closed
                // by hand.
                ADD_FAILURE() << "the preview has no " << name;
                pv->reject();
                return;
            }
            // Buttons that are hidden or disabled are left out, so the list shows what the user
            // can press. Its order is that of the names above, not that on the screen.
            if (b->isVisible() && b->isEnabled())
                seen.Captions << b->text();
        }
        seen.Fitted = pv->Image1->size();
        pv->findChild<QPushButton*>("ZoomInBtn")->click();
        pv->findChild<QPushButton*>("ZoomInBtn")->click();
        QApplication::processEvents();
        seen.Zoomed = pv->Image1->size();
        seen.Sideways = pv->ScrollBox->horizontalScrollBar()->maximum() > 0;
        if (const char* out = std::getenv("VZ_GRAB_DIR"))
            pv->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("print_preview_zoomed.png"));
        pv->findChild<QPushButton*>("FitBtn")->click();
        QApplication::processEvents();
        seen.Refitted = pv->Image1->size();
        pv->findChild<QPushButton*>("CloseBtn")->click();
    });
    dlg.PreviewButton->click();
    // Fitted, only printing, zooming in and closing make sense.
    EXPECT_EQ(seen.Captions, (QStringList{QStringLiteral("Печать..."), QStringLiteral("Увеличить"),
                                          QStringLiteral("Закрыть")}));
    // Each zoom step multiplies the size by 1.25, so two steps turn a width of 400 into 625. The
    // two pixels allow for rounding.
    EXPECT_NEAR(seen.Zoomed.width(), seen.Fitted.width() * 1.25 * 1.25, 2);
    EXPECT_TRUE(seen.Sideways);
    EXPECT_EQ(seen.Refitted, seen.Fitted);
    // Closed: nothing printed, the dialog stays.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.LastResult.Pages, 0);
    EXPECT_FALSE(QFile::exists(TempPath("scheme.pdf")));

    whenPreview([](TFormPreView* pv) {
        if (auto* print = pv->findChild<QPushButton*>("PrintBtn"))
            print->click();
        else
            pv->reject();
    });
    dlg.PreviewButton->click();
    EXPECT_TRUE(dlg.LastResult.Ok) << dlg.LastResult.Error.toStdString();
    EXPECT_EQ(dlg.LastResult.Pages, 1);
    EXPECT_TRUE(QFile::exists(TempPath("scheme.pdf")));
    // The value 1 is QDialog::Accepted: printing from the preview also closes the dialog, as its
    // own print button does.
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_FALSE(dlg.isVisible());
}

TEST_F(PrintDialogTest, AnEmptySchemePrintsAndPreviewsNothingAndStillCloses) {
    NewScheme();
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    // No timer waits here to close a preview, so a window that did open would block the test.
    dlg.PreviewButton->click(); // no preview window comes up
    dlg.PrintButton->click();
    // Nothing to print still counts as accepted. Pages stays 0 and no file is written.
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_EQ(dlg.LastResult.Pages, 0);
    EXPECT_FALSE(QFile::exists(TempPath("scheme.pdf")));
}

TEST_F(PrintDialogTest, ARectangleIsPrintedWidenedAndPreviewedAsChosen) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const TGRect rect = upperLeftQuarter();
    bool done = false;
    // Queued before ShowPrintRectDialog, which returns only after the print click has closed the
    // dialog.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QImage seen;
        closePreviewWhenShown(&seen);
        dlg->PreviewButton->click();
        EXPECT_EQ(PrintArea, rect);
        EXPECT_GT(darkPixels(seen), 50);
        EXPECT_TRUE(dlg->isVisible()); // the dialog stays open
        // Black-and-white printing goes to the printer as grayscale.
        dlg->BWPrint->setChecked(true);
        dlg->PrintButton->click();
        EXPECT_EQ(RunPrinter().colorMode(), QPrinter::GrayScale);
        EXPECT_EQ(PrintArea, rect);
        EXPECT_EQ(dlg->LastResult.Pages, 1);
        // The rectangle and its margin, whatever labels reach beyond it.
        EXPECT_EQ(dlg->LastResult.WorldRect,
                  (TGRect{rect.Left - 100, rect.Top + 100, rect.Right + 100, rect.Bottom - 100}));
        done = true;
    });
    ShowPrintRectDialog(rect, 0);
    EXPECT_TRUE(done);
    EXPECT_FALSE(PrintRectMode);
}

// A chosen rectangle printed after four cancelled prints is the same page
// as at the first try: the margin is the print's, not the area's.
TEST_F(PrintDialogTest, ARectangleStaysAsChosenFromPrintToPrint) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const TGRect rect = upperLeftQuarter();
    int asked = 0;
    QString answer;
    // An empty answer stands for a cancelled file dialog. The counter shows that each print click
    // asks anew: one click in the first run and four cancelled plus one printed in the second make
    // six.
    PrintHooks().AskPdfFileName = [&](const QString&) {
        ++asked;
        return answer;
    };
    const auto printRect = [&](int cancelled, const QString& file) {
        bool done = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<TPrintDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            answer.clear();
            for (int i = 0; i < cancelled; ++i) {
                dlg->PrintButton->click(); // no file chosen: the dialog stays
                EXPECT_TRUE(dlg->isVisible());
                EXPECT_EQ(PrintArea, rect) << "after " << i + 1 << " cancelled prints";
            }
            answer = file;
            dlg->PrintButton->click();
            EXPECT_TRUE(dlg->LastResult.Ok) << dlg->LastResult.Error.toStdString();
            EXPECT_EQ(PrintArea, rect);
            done = true;
        });
        ShowPrintRectDialog(rect, 0);
        EXPECT_TRUE(done);
    };
    printRect(0, TempPath("first.pdf"));
    printRect(4, TempPath("fifth.pdf"));
    EXPECT_EQ(asked, 6);
    const QFileInfoList first = renderPdf(TempPath("first.pdf"));
    if (first.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed";
    ASSERT_EQ(first.size(), 1);
    // The second rendering writes names with the same prefix, and would overwrite the first page
    // or be listed together with it.
    QFile::rename(first[0].filePath(), TempPath("first.png"));
    const QFileInfoList fifth = renderPdf(TempPath("fifth.pdf"));
    ASSERT_EQ(fifth.size(), 1);
    const QImage a(TempPath("first.png")), b(fifth[0].filePath());
    ASSERT_FALSE(a.isNull());
    // Two blank pages would also be equal, so the first one must hold a drawing before the
    // comparison means anything.
    EXPECT_GT(darkPixels(a), 200);
    EXPECT_EQ(a, b);
}

TEST_F(PrintDialogTest, APrintingErrorIsReportedAndTheDialogStays) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    const double scale = Doc().Scale;
    // The folder does not exist, so the file cannot be written. The fixture's hook returns the
    // offered name unchanged, which carries this path into the print.
    RunPrinter().setOutputFileName(TempPath("no/such/folder/scheme.pdf"));
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    // Cleared just before the click, so that the single message expected below comes from this
    // print.
    BoxCalls().clear();
    dlg.PrintButton->click();
    EXPECT_NE(dlg.result(), 1);
    EXPECT_FALSE(dlg.LastResult.Ok);
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral("Схема не напечатана: Не удалось записать файл")))
        << BoxTexts()[0].toStdString();
    // The window's scale must come back after a failed print too, not only after a good one.
    EXPECT_DOUBLE_EQ(Doc().Scale, scale);
}

TEST_F(PrintDialogTest, WithoutAPrinterEveryPrintAsksForAPdfFile) {
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    RunPrinter().setOutputFileName(QString());
    QStringList offered;
    QString answer;
    PrintHooks().AskPdfFileName = [&](const QString& proposed) {
        offered << proposed;
        return answer;
    };
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    dlg.PrintButton->click(); // cancelled: nothing printed, the dialog stays
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].endsWith(QStringLiteral("/Схема.pdf")));
    EXPECT_NE(dlg.result(), 1);
    // Given without an extension; the print adds ".pdf" to the name.
    answer = TempPath("chosen");
    dlg.PrintButton->click();
    EXPECT_EQ(dlg.result(), 1);
    EXPECT_TRUE(QFile::exists(TempPath("chosen.pdf")));
    // The next print asks again and offers the file of the last one.
    TPrintDlg again;
    again.SetParams(QString(), 0, true, false);
    answer = TempPath("other.pdf");
    again.PrintButton->click();
    ASSERT_EQ(offered.size(), 3);
    // The third offer comes from a new dialog, so the last file name is remembered outside the
    // dialog. The offer is recorded before the hook answers, hence "chosen.pdf" and not
    // "other.pdf".
    EXPECT_EQ(offered[2], TempPath("chosen.pdf"));
    EXPECT_TRUE(QFile::exists(TempPath("other.pdf")));
}

TEST_F(PrintDialogTest, PrinterSetupFromTheDialogAndTheMenu) {
    int setups = 0;
    // The hook takes the place of the printer dialog, and false means that the user cancelled.
    // Both ways in must pass the one shared printer, which is why addresses are compared.
    PrintHooks().PrinterSetup = [&](QPrinter& p) {
        EXPECT_EQ(&p, &RunPrinter());
        ++setups;
        return false;
    };
    TPrintDlg dlg;
    dlg.SetupButton->click();
    DrawWin->findChild<QAction*>("PrintSetup1")->trigger();
    EXPECT_EQ(setups, 2);
    // Cancelled: the dialog's choices stay.
    EXPECT_EQ(dlg.Copies->value(), 1);
    EXPECT_TRUE(dlg.Portret->isChecked());
}

TEST_F(PrintDialogTest, ThePrinterDialogsPaperCopiesAndOrientationArePrintedWith) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // The user takes A3 paper, landscape, three copies.
    PrintHooks().PrinterSetup = [](QPrinter& p) {
        p.setPageSize(QPageSize(QPageSize::A3));
        p.setPageOrientation(QPageLayout::Landscape);
        p.setCopyCount(3);
        // Returning true means the choice was accepted, and the dialog then takes the copies and
        // orientation from the printer into its own controls.
        return true;
    };
    TPrintDlg dlg;
    dlg.SetParams(QString(), 0, true, false);
    dlg.SetupButton->click();
    EXPECT_EQ(dlg.Copies->value(), 3);
    EXPECT_TRUE(dlg.LandScape->isChecked());
    // The sheet format is a choice of its own beside the printer's paper. A3 on A4 paper took two
    // pages in an earlier test; on A3 paper it takes one.
    dlg.ComboBox1->setCurrentText(QStringLiteral("A3"));
    dlg.PrintButton->click();
    ASSERT_TRUE(dlg.LastResult.Ok) << dlg.LastResult.Error.toStdString();
    // An A3 sheet on A3 paper is one page.
    EXPECT_EQ(dlg.LastResult.Pages, 1);
    EXPECT_EQ(RunPrinter().copyCount(), 3);
    EXPECT_EQ(RunPrinter().pageLayout().pageSize().id(), QPageSize::A3);
    EXPECT_EQ(RunPrinter().pageLayout().orientation(), QPageLayout::Landscape);
}

TEST_F(PrintDialogTest, ThePaperBoxFitsTheSchemeToTheSheet) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    QComboBox* box = DrawWin->findChild<QComboBox*>("ComboBox2");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->count(), 11);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Формат"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("А4 -книга"));
    EXPECT_EQ(box->itemText(10), QStringLiteral("А0 -альбом"));
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    for (int i : {0, 3, 10}) {
        box->setCurrentIndex(i);
        // Setting the index from code does not emit activated, which Qt sends only for a choice by
        // the user, so the signal is emitted by hand.
        emit box->activated(i);
        const double expected =
            SheetFitScale(SheetSizeByFormat(box->itemText(i)), Doc().GetExtent(), dpi);
        EXPECT_DOUBLE_EQ(Doc().Scale, expected) << i;
    }
    // A wide extent is fitted to the sheet's width.
    const TGRect e{0, 100, 200, 0};
    // The extent is 200 wide and 100 high, a ratio of 2 against 420/297 = 1.41 for the sheet, so
    // width is the limit. The resolution and the extent cancel out, leaving the ratio of the two
    // sheet widths.
    EXPECT_NEAR(SheetFitScale(SheetSizeByFormat(QStringLiteral("А3 -альбом")), e, 96) /
                    SheetFitScale(SheetSizeByFormat(QStringLiteral("А4 -альбом")), e, 96),
                420.0 / 297, 1e-12);
    // An extent without width and height gives a scale of 1 instead of a division by zero.
    EXPECT_EQ(SheetFitScale({0, 0, 420, 297}, {5, 5, 5, 5}, 96), 1.0);
    // With zero height only the width decides. At 24 / 0.8 = 30 dots per inch the result is simply
    // 420 / 100 = 4.2.
    EXPECT_DOUBLE_EQ(SheetFitScale({0, 0, 420, 297}, {0, 0, 100, 0}, 24 / 0.8), 4.2);
}
