// The title block: its editor over the record and lists, its drawing in the
// bottom-right corner of the printable area, and the scene decorator that
// printing calls.
#include "AModule.h"
#include "ASystem.h"
#include "AWideString.h"
#include "CadMainWin.h"
#include "CadStamp.h"
#include "CadStamp18.h"
#include "GCanvas.h"
#include "GScene.h"
#include "SchemeFixtureBuilder.h"
#include "StampData.h"
#include "fStamp.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Runs the title block's editor, drawing and page decorator against the global StampData,
// StampLists and TablesModified. The fixture fills these with one example before a test and
// empties the record and lists after it. Editor tests either press a button of the modal window
// from a queued timer or drive a TStampForm directly through LoadFields and StoreFields. Drawing
// tests render into a white image and judge the result by its dark pixels. Texts are reached by
// index: 1 to 3 are stage, sheet and sheets, 4 to 9 the surnames, 10 to 15 the roles.
void fillExample() {
    StampData.Clear();
    StampLists.Clear();
    StampData.Designation = QStringLiteral("ВШ-12.04-ВС");
    StampData.Stage = QStringLiteral("Р");
    StampData.Sheet = QStringLiteral("1");
    StampData.Sheets = QStringLiteral("3");
    // The fourth role and surname are empty, so the example also covers a row with nothing in it.
    const char* const roles[] = {"Разраб.", "Пров.", "Т.контр.", "", "Н.контр.", "Утв."};
    const char* const names[] = {"Сидоров", "Кузнецов", "Орлов", "", "Белов", "Громов"};
    for (int i = 0; i < 6; ++i) {
        StampData.Text(10 + i) = QString::fromUtf8(roles[i]);
        StampData.Text(4 + i) = QString::fromUtf8(names[i]);
    }
    // The sizes of list Q and of the designation are not set here. Tests that check them expect 14
    // once the editor has run.
    StampData.ListXFontSize = 14;
    StampData.ListYFontSize = 12;
    StampData.ListZFontSize = 10;
    AddStampItemX(QStringLiteral("Шахта «Примерная»"));
    AddStampItemX(QStringLiteral("Проект вентиляции"));
    AddStampItemY(QStringLiteral("План горных работ"));
    AddStampItemZ(QStringLiteral("Схема вентиляции"));
    AddStampItemZ(QStringLiteral("горизонт -300 м"));
    AddStampItemQ(QStringLiteral("Проектный институт"));
}

// Presses a button of the modal editor as soon as it is shown.
void pressWhenShown(const char* button) {
    // Must be queued before the editor is opened, because the modal call does not return until it
    // is closed. The zero timer fires inside the editor's own event loop, when the window is
    // already the active modal one.
    QTimer::singleShot(0, [button] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* b = modal->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

// Compares the texts by index and then the five font sizes. The lines of the lists live in
// StampLists and have to be compared separately.
bool sameRecord(const TStampDataRec& a, const TStampDataRec& b) {
    for (int i = 0; i < kStampTextCount; ++i)
        if (a.Text(i) != b.Text(i))
            return false;
    return a.ListXFontSize == b.ListXFontSize && a.ListYFontSize == b.ListYFontSize &&
           a.ListZFontSize == b.ListZFontSize && a.ListQFontSize == b.ListQFontSize &&
           a.DesignationFontSize == b.DesignationFontSize;
}

// The bounding box of the dark pixels of the image (null when none).
QRect darkBox(const QImage& img) {
    // The box starts inside out, so the first dark pixel sets all four sides. If r is still -1 at
    // the end, no pixel was dark.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y) {
        // Reading the line as QRgb holds only for 32-bit images; the images passed here are made
        // as Format_RGB32.
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if (qGray(line[x]) < 128) {
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
    }
    // A QRect made from two corner points includes both, so a single dark pixel gives a box of 1 x
    // 1 and not an empty one.
    return r < 0 ? QRect() : QRect(QPoint(l, t), QPoint(r, b));
}

int darkCount(const QImage& img, const QRect& area) {
    int n = 0;
    // Clipping first lets callers pass a rectangle that reaches over the edge of the image;
    // pixel() is then asked only for valid positions.
    const QRect a = area.intersected(img.rect());
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

// brX and brY are the bottom-right corner of the printable area in pixels, and sx and sy are
// pixels per millimetre. The white ground makes whatever the block draws show up as dark pixels.
QImage drawBlock(int width, int height, int brX, int brY, double sx, double sy) {
    QImage img(width, height, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawTitleBlock(&p, brX, brY, 0, 0, sx, sy);
    // The painter is ended before the image is returned, so the drawing is complete and nothing
    // paints on the image any longer.
    p.end();
    return img;
}

// The record, the lists and the modified flag are globals shared by the whole test program, so
// each test has to start from a known state and leave no texts behind for the next one.
class StampTest : public ::testing::Test {
protected:
    void SetUp() override {
        fillExample();
        TablesModified = false;
    }
    void TearDown() override {
        StampData.Clear();
        StampLists.Clear();
    }
};

} // namespace

TEST_F(StampTest, CancelKeepsEverythingAndOkStoresTheSameValues) {
    // Copies are taken because the editor writes to the globals themselves, which leaves nothing
    // else to compare with afterwards.
    const TStampDataRec before = StampData;
    const TStampLists lists = StampLists;
    pressWhenShown("BitBtn2");
    EXPECT_EQ(ShowStampEditor(), 0);
    EXPECT_TRUE(sameRecord(StampData, before));
    EXPECT_EQ(StampLists.X.Items(), lists.X.Items());
    EXPECT_FALSE(TablesModified);

    // ShowStampEditor returns 0 for both buttons, so the outcome shows only in the record, the
    // lists and the flag.
    pressWhenShown("BitBtn1");
    EXPECT_EQ(ShowStampEditor(), 0);
    // Only the texts are compared with the old copy. The font sizes are checked against plain
    // numbers below, since OK also stores sizes that the example never set.
    for (int i = 0; i < kStampTextCount; ++i)
        EXPECT_EQ(StampData.Text(i), before.Text(i)) << i;
    EXPECT_EQ(StampLists.X.Items(), lists.X.Items());
    EXPECT_EQ(StampLists.Y.Items(), lists.Y.Items());
    EXPECT_EQ(StampLists.Z.Items(), lists.Z.Items());
    EXPECT_EQ(StampLists.Q.Items(), lists.Q.Items());
    EXPECT_EQ(StampData.ListQFontSize, 14);
    EXPECT_EQ(StampData.ListXFontSize, 14);
    EXPECT_EQ(StampData.DesignationFontSize, 14);
    // The flag follows a real change and not the button: OK on untouched fields must not ask for
    // saving.
    EXPECT_FALSE(TablesModified);
}

TEST_F(StampTest, EditorStoresEditsAndMemoLinesIntoTheRecord) {
    TStampForm form;
    form.LoadFields();
    EXPECT_EQ(form.Edit1->text(), StampData.Designation);
    EXPECT_EQ(form.TextEdit(10)->text(), QStringLiteral("Разраб."));
    EXPECT_EQ(form.Memo2->toPlainText(), QStringLiteral("Шахта «Примерная»\nПроект вентиляции"));
    EXPECT_EQ(TStampForm::MemoLines(form.Memo2).size(), StampLists.X.Count());

    form.TextEdit(2)->setText(QStringLiteral("2"));
    form.TextEdit(9)->setText(QStringLiteral("Зуев"));
    // The line break at the end opens an empty last line, which must not become a fourth list
    // line.
    form.Memo3->setPlainText(QStringLiteral("План\nгорных\nработ\n"));
    // An empty memo must store an empty list, not a list holding one empty line.
    form.Memo4->setPlainText(QString());
    QStringList many;
    for (int i = 1; i <= 10; ++i)
        many << QStringLiteral("строка %1").arg(i);
    form.Memo5->setPlainText(many.join('\n'));
    form.StoreFields();
    EXPECT_EQ(StampData.Sheet, QStringLiteral("2"));
    EXPECT_EQ(StampData.Surname6, QStringLiteral("Зуев"));
    EXPECT_EQ(StampLists.Y.Items(), (QStringList{"План", "горных", "работ"}));
    EXPECT_EQ(StampLists.Z.Count(), 0);
    // The lists hold eight lines; further memo lines are left out.
    EXPECT_EQ(StampLists.Q.Items(), many.mid(0, kStampListCapacity));
    // The disabled grey edits are neither stored nor editable.
    EXPECT_FALSE(form.Edit2->isEnabled());
    EXPECT_EQ(form.Edit2->text(), QStringLiteral("Директор"));
}

TEST_F(StampTest, MemoFontsFollowTheRecordAndTheFontButtons) {
    StampData.ListXFontSize = 0; // never read: the design font stays
    StampData.ListYFontSize = 16;
    TStampForm form;
    form.LoadFields();
    EXPECT_EQ(form.Memo2->font().pointSize(), 14);
    EXPECT_EQ(form.Memo3->font().pointSize(), 16);
    // The size of list Q was not set by the test either, so its memo shows the design size, and
    // loading leaves that 14 in the record.
    EXPECT_EQ(form.Memo5->font().pointSize(), 14);
    EXPECT_EQ(StampData.ListQFontSize, 14);

    // The chooser is a replaceable function shared by all forms. It is swapped so that no font
    // dialog opens, and put back before the test ends so later forms get the usual one.
    const auto saved = TStampForm::FontChooser();
    TStampForm::FontChooser() = [](QFont& f, QWidget*) {
        f.setPointSize(18);
        return true;
    };
    form.BitBtnM4->click();
    // Returning false stands for a cancelled dialog. The X memo then keeps its 14, and StoreFields
    // writes that over the 0 in the record.
    TStampForm::FontChooser() = [](QFont&, QWidget*) { return false; };
    form.BitBtnM2->click();
    TStampForm::FontChooser() = saved;
    form.StoreFields();
    EXPECT_EQ(StampData.ListZFontSize, 18);
    EXPECT_EQ(StampData.ListXFontSize, 14);
    EXPECT_EQ(StampData.ListYFontSize, 16);
}

TEST_F(StampTest, DesignationTakesAtMost25TypedCharacters) {
    // The limit is tested through key events because it applies to typing. The line edit takes the
    // character from the event's text, so the key code can stay the same for each one.
    auto typeChar = [](QLineEdit* e, QChar c) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QApplication::sendEvent(e, &press);
    };
    // With 24 characters present, the "1" brings the text to 25 and is taken, while the "2" would
    // make 26 and is refused.
    StampData.Designation = QString(24, QChar(u'Д'));
    TStampForm form;
    form.LoadFields();
    // Moves the cursor to the end without selecting; a selected text would be replaced by the
    // first key.
    form.Edit1->end(false);
    typeChar(form.Edit1, QLatin1Char('1'));
    typeChar(form.Edit1, QLatin1Char('2'));
    EXPECT_EQ(form.Edit1->text().size(), 25);

    // A longer value read from a file is shown and stored as it is.
    const QString longer(30, QChar(u'Ш'));
    // At 30 characters the value is already over the limit, so the typed "3" is refused, yet
    // neither loading nor storing may cut the value to 25.
    StampData.Designation = longer;
    TStampForm again;
    again.LoadFields();
    again.Edit1->end(false);
    typeChar(again.Edit1, QLatin1Char('3'));
    EXPECT_EQ(again.Edit1->text(), longer);
    again.StoreFields();
    EXPECT_EQ(StampData.Designation, longer);
}

TEST_F(StampTest, OkAfterAChangeMarksTheTablesForSaving) {
    // The edit is made inside the open dialog, so the test covers the whole way from a changed
    // field through OK to the record and the flag.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TStampForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Edit6->setText(QStringLiteral("П"));
        form->BitBtn1->click();
    });
    ShowStampEditor();
    EXPECT_EQ(StampData.Stage, QStringLiteral("П"));
    EXPECT_TRUE(TablesModified);
}

TEST_F(StampTest, BlockAt600DpiLiesInTheBottomRightCorner) {
    // 23.6 pixels a millimetre is about 600 dpi. The image reaches 100 pixels past the corner on
    // the right and 50 below it, so ink beyond the corner would be caught.
    const double s = 23.6;
    const int brX = 4900, brY = 1550;
    const QImage img = drawBlock(5000, 1600, brX, brY, s, s);
    const QRect box = darkBox(img);
    ASSERT_FALSE(box.isNull());
    // 185 x 55 mm less the undrawn right and bottom edges; pens of 10 pixels.
    const int left = brX - int(std::lround(190 * s));
    const int top = brY - int(std::lround(60 * s));
    // The grid ends 5 mm inside the corner, so its left edge is 185 + 5 = 190 mm away: 4900 - 4484
    // = 416. Its top is 55 + 5 = 60 mm up: 1550 - 1416 = 134.
    EXPECT_NEAR(box.left(), left, 6);
    EXPECT_NEAR(box.top(), top, 6);
    EXPECT_NEAR(box.width(), 4366, 40);
    EXPECT_NEAR(box.height(), 1298, 40);
    // Only the round ends of the thick lines pass the 5 mm lines.
    EXPECT_LE(box.right(), brX - int(std::lround(5 * s)) + 8);
    EXPECT_LE(box.bottom(), brY - int(std::lround(5 * s)) + 8);
    // The designation is written in the top band of the right part.
    const int r = brX - int(std::lround(5 * s)), b = brY - int(std::lround(5 * s));
    // The band lies 45 to 55 mm above the grid's bottom line, drawn in by 20 pixels on each side
    // so that the ruled lines are not counted as text.
    const QRect band(QPoint(r - int(120 * s) + 20, b - int(55 * s) + 20),
                     QPoint(r - 20, b - int(45 * s) - 20));
    EXPECT_GT(darkCount(img, band), 500);
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        img.scaled(1250, 400, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            .save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("stamp_600dpi.png"));
}

TEST_F(StampTest, ScaleOfZeroOrBelowDrawsNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero and negative values are tried on either axis. NaN compares false with everything, so a
    // guard written as "sx <= 0" would let it through. At 4 pixels a millimetre the block would
    // fit this image and be seen if drawn.
    const std::pair<double, double> scales[] = {{0, 4}, {4, 0}, {-3, 4}, {4, -1}, {nan, 4}};
    for (const auto& [sx, sy] : scales) {
        const QImage img = drawBlock(900, 400, 880, 380, sx, sy);
        EXPECT_TRUE(darkBox(img).isNull()) << sx << " " << sy;
    }
}

// A list of more lines than the block has places for is drawn all the
// same, every line apart, inside the list's own cell.
TEST_F(StampTest, ListsOfMoreLinesThanTheBlockPlacesDrawEveryLineInTheirCell) {
    // A whole number of pixels per millimetre puts the cell borders on exact pixels: the 5 mm
    // inset is 40, and the block's left edge falls at 1600 - 190 * 8 = 80.
    const double s = 8;
    const int brX = 1600, brY = 520;
    auto render = [&] { return drawBlock(1650, 560, brX, brY, s, s); };
    const int r = brX - 40, b = brY - 40;
    // List X: the right 120 mm between the 45 and 30 mm lines; list Z: the
    // 70 mm column below the 15 mm line.
    const QRect xCell(QPoint(r - 120 * 8, b - 45 * 8), QPoint(r, b - 30 * 8));
    const QRect zCell(QPoint(r - 120 * 8, b - 15 * 8), QPoint(r - 50 * 8, b));

    // The number of separate bands of dark rows inside a rectangle, away
    // from its ruled edges.
    auto bands = [](const QImage& img, const QRect& area) {
        int n = 0;
        bool inBand = false;
        for (int y = area.top() + 6; y <= area.bottom() - 6; ++y) {
            const bool dark = darkCount(img, QRect(area.left() + 6, y, area.width() - 12, 1)) > 0;
            // Counts only the step from a light row to a dark one: rows light, dark, dark, light,
            // dark give 2. Lines that touch or overlap merge into one band and make the count too
            // small.
            n += dark && !inBand;
            inBand = dark;
        }
        return n;
    };
    const struct {
        const char* What;
        // Points at the global list itself, so clearing and filling through it changes what render
        // draws.
        TStampList* List;
        int Lines;
        QRect Cell;
    } cases[] = {{"X of four lines", &StampLists.X, 4, xCell},
                 {"X of eight lines", &StampLists.X, 8, xCell},
                 {"Z of four lines", &StampLists.Z, 4, zCell},
                 {"Z of six lines", &StampLists.Z, 6, zCell}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        // Undoes the lines of the previous case, so that only the list under test differs from the
        // example.
        fillExample();
        c.List->Clear();
        // Drawn with this list empty. Any pixel that differs in the second picture therefore
        // belongs to the list's own lines.
        const QImage without = render();
        // The word has no letter with a detached mark above it; one such as "й" could split a line
        // into two bands and spoil the count.
        for (int i = 0; i < c.Lines; ++i)
            ASSERT_TRUE(c.List->Add(QStringLiteral("Строка %1").arg(i + 1)));
        const QImage with = render();
        EXPECT_EQ(bands(with, c.Cell), c.Lines);
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y)) {
                    ASSERT_TRUE(c.Cell.contains(x, y)) << x << "," << y;
                }
        if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
            with.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR"))
                          .filePath(QStringLiteral("stamp_lists_%1.png").arg(c.Lines)));
    }
}

TEST_F(StampTest, ListsRefuseANinthLine) {
    // The example already put one line into Q; without clearing, only seven more would fit and the
    // loop would fail.
    ClearStampItemsQ();
    for (int i = 0; i < kStampListCapacity; ++i)
        EXPECT_EQ(AddStampItemQ(QString::number(i)), 0);
    EXPECT_EQ(AddStampItemQ(QStringLiteral("лишняя")), -1);
    EXPECT_EQ(StampLists.Q.Count(), kStampListCapacity);
}

TEST_F(StampTest, TheSceneDecoratorDrawsTheBlockOverThePrintedScheme) {
    // Reset first, so that the check below proves this registration set the hook and not an
    // earlier one.
    PageDecorator = nullptr;
    EXPECT_EQ(RegisterStampCommands(), 0);
    ASSERT_EQ(PageDecorator, &StampPageDecorator);

    // A printed page at 4 pixels a millimetre (A4 landscape): the scheme
    // drawn as printing draws it, then the decorator of the last page.
    if (!Scene)
        CreateScene({}, {}, {});
    auto doc = std::make_unique<TGCollFigure>();
    SchemeFixtureBuilder::BuildNetwork(*doc, 20, 16);
    TGRect extent{};
    // The first figure seeds the extent. Starting from the zero rectangle would stretch it to the
    // origin even if no figure lies there.
    bool first = true;
    for (int i = 0; i < doc->Count(); ++i) {
        const TGRect b = doc->GetFigure(i)->Bounds;
        if (first)
            extent = b;
        extent.Left = std::min(extent.Left, b.Left);
        extent.Right = std::max(extent.Right, b.Right);
        // Top takes the larger value and Bottom the smaller, because document coordinates grow
        // upwards, unlike the image's rows.
        extent.Top = std::max(extent.Top, b.Top);
        extent.Bottom = std::min(extent.Bottom, b.Bottom);
        first = false;
    }
    // The scene takes over the document here, so doc is empty from now on and the figures are
    // reached through Scene->Document.
    SetSceneDocument(std::move(doc));
    QImage page(1188, 840, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    {
        TGCanvas canvas(&p);
        // The smaller ratio fits the scheme into 1100 x 500 pixels in both directions. The lower
        // limit of 1 avoids dividing by zero when the extent is flat.
        const double scale = std::min(1100.0 / std::max(1, extent.Right - extent.Left),
                                      500.0 / std::max(1, extent.Top - extent.Bottom));
        TGCollFigure& d = *Scene->Document;
        d.Scale = scale;
        d.ViewRect = extent;
        RefreshSceneVisibility(true);
        DrawScheme(&canvas, QString(), 0xFFFFFF, 0, true, false, false);
    }
    // A deep copy taken between the two drawings while the painter is still open; it is the
    // reference for finding what the decorator adds.
    const QImage schemeOnly = page.copy();
    // The 20 pixels are a 5 mm margin at this scale, which puts the printable corner at 1168, 820
    // and the block's left edge at 1168 - 760 = 408.
    PageDecorator(&p, page.width() - 20, page.height() - 20, 20, 20, 4.0, 4.0, true);
    p.end();
    EXPECT_FALSE(darkBox(schemeOnly).isNull()) << "the scheme is on the page";
    // The block's frame: its left edge 190 mm and its top 60 mm from the
    // corner; nothing of it outside that rectangle.
    const QRect block(QPoint(page.width() - 20 - 190 * 4, page.height() - 20 - 60 * 4),
                      QPoint(page.width() - 20 - 5 * 4, page.height() - 20 - 5 * 4));
    // A strip 10 pixels wide across the left edge and 100 rows long: more than 300 dark pixels
    // means over three in each row on average, which calls for a ruled line and not stray marks.
    EXPECT_GT(darkCount(page, QRect(block.left() - 5, block.top() + 20, 10, 100)), 300);
    EXPECT_GT(darkCount(page, QRect(block.left() + 20, block.top() - 5, 400, 10)), 2000);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != schemeOnly.pixel(x, y)) {
                // Only pixels the decorator changed are tested, so the scheme may lie anywhere.
                // The 6 pixels of slack leave room for the width of the pens.
                ASSERT_TRUE(block.adjusted(-6, -6, 6, 6).contains(x, y)) << x << "," << y;
            }
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        page.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("stamp_page.png"));
}

TEST_F(StampTest, VentStampModule) {
    EXPECT_GE(VentStamp_Boot(), 0);
    // The module registers once per process; a second boot is refused with -1 and the first record
    // stays in the registry.
    EXPECT_EQ(VentStamp_Boot(), -1);
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("VentStamp"), rec));
    EXPECT_EQ(rec.rec.Version, kVentStampVersion);
    // Without the UI module the start fails.
    EXPECT_EQ(VentStamp_ModuleInit(), -1);
}

TEST_F(StampTest, EditorLooksLikeTheBlock) {
    TStampForm form;
    form.LoadFields();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Штамп"));
    // The form has to be shown before the check, because controls of a hidden window do not count
    // as visible and would be skipped.
    form.show();
    QApplication::processEvents();
    // Every control lies inside the form.
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w->isVisible() && w->parentWidget() == &form) {
            // geometry() is given in the parent's coordinates, which is why only direct children
            // of the form are compared with its rectangle.
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        form.grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("stamp_editor.png"));
}

namespace {
// The recorder is a plain function and cannot capture anything, so the texts it receives are kept
// in a static list that the test can reach.
QStringList& stampBoxes() {
    static QStringList boxes;
    return boxes;
}
// Notes the text and answers at once, so a box that should not appear is recorded instead of
// stopping the test.
int32_t recordStampBox(const AWideChar* text, const AWideChar*, int32_t) {
    stampBoxes() << AWideToQString(text);
    return 1;
}
} // namespace

// A role typed at a normal pace with ";" in it: the ";" becomes "," as it is
// typed and the note about it is shown in the editor's note line; no box
// opens to take the letters typed after it.
TEST_F(StampTest, ARoleTypedWithASemicolonKeepsEveryLetter) {
    // The list outlives a test, so it is emptied before recording starts.
    stampBoxes().clear();
    SetMessageBoxProc(recordStampBox);
    TStampForm form;
    form.LoadFields();
    form.show();
    QApplication::processEvents();
    QLineEdit* role = form.TextEdit(13); // the role of row 4
    ASSERT_EQ(role->objectName(), QStringLiteral("Edit18"));
    role->setFocus();
    role->clear();
    const QString typed = QStringLiteral("Гл.мех;зам");
    for (const QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(role, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(role, &release);
        // Several rounds of events after each key give a box that was queued, and not opened
        // directly, the chance to appear before the check.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        EXPECT_TRUE(stampBoxes().isEmpty()) << "a box opened after " << QString(c).toStdString();
    }
    SetMessageBoxProc(nullptr);
    EXPECT_EQ(role->text(), QStringLiteral("Гл.мех,зам"));
    const auto* note = form.findChild<QLabel*>(QStringLiteral("LNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(note->text().contains(QStringLiteral("\"Должность 4\"")))
        << note->text().toStdString();
    // The note must not be able to take the focus, or the letters typed after the ";" would be
    // lost to the role.
    EXPECT_EQ(note->focusPolicy(), Qt::NoFocus);
    // The layout is checked again because the note is visible now and has to fit inside the form
    // with the other controls.
    for (QWidget* w : form.findChildren<QWidget*>())
        if (w->isVisible() && w->parentWidget() == &form) {
            EXPECT_TRUE(form.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    form.StoreFields();
    EXPECT_EQ(StampData.Role4, QStringLiteral("Гл.мех,зам"));
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        form.grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("stamp_note.png"));
}
