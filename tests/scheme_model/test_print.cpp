// Printing the scheme over pages: orientation, page rectangles, the frame
// and the title block, copies, and the preview, on printers described by
// hand.

#include "GCollFigure.h"
#include "GPrint.h"
#include "GScene.h"
#include "PrintedLabel.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>

namespace {
// A printer whose pages are images; it turns its page with the orientation.
class TImagePrinter : public TPrintTarget {
public:
    explicit TImagePrinter(TPrinterMeasures portrait) : m_portraitMeasures(portrait) {}

    TPrinterMeasures Measures() override {
        ++MeasureReads;
        if (m_portrait)
            return m_portraitMeasures;
        const TPrinterMeasures& p = m_portraitMeasures;
        return {p.VertRes, p.HorzRes, p.VertSize, p.HorzSize, p.OffsetY, p.OffsetX};
    }
    bool Portrait() const override { return m_portrait; }
    void SetPortrait(bool portrait) override { m_portrait = portrait; }
    void SetCopies(int copies) override { Copies = copies; }
    bool Begin() override {
        ++Begins;
        if (FailBegin)
            return false;
        addPage();
        return true;
    }
    QPainter* Painter() override { return m_painter.get(); }
    bool NewPage() override {
        addPage();
        return true;
    }
    bool End() override {
        m_painter.reset();
        ++Ends;
        return true;
    }
    QString ErrorText() const override { return QStringLiteral("Принтер не найден"); }

    std::vector<std::unique_ptr<QImage>> Pages;
    int Copies = 0, Begins = 0, Ends = 0, MeasureReads = 0;
    bool FailBegin = false;

private:
    void addPage() {
        m_painter.reset();
        const TPrinterMeasures m = Measures();
        --MeasureReads;
        Pages.push_back(std::make_unique<QImage>(m.HorzRes, m.VertRes, QImage::Format_RGB32));
        Pages.back()->fill(Qt::white);
        m_painter = std::make_unique<QPainter>(Pages.back().get());
    }
    TPrinterMeasures m_portraitMeasures;
    bool m_portrait = true;
    std::unique_ptr<QPainter> m_painter;
};

// An A4 portrait printer at 300 dpi, and a smaller one at about 100 dpi.
const TPrinterMeasures kA4at300{2480, 3508, 210, 297, 50, 60};
const TPrinterMeasures kA4at100{827, 1169, 210, 297, 0, 0};

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        DestroyScene();
        CreateScene(nullptr, nullptr, nullptr);
        PageDecorator = nullptr;
    }
    void TearDown() override {
        PageDecorator = nullptr;
        DestroyScene();
    }
    TGCollFigure& Doc() { return *Scene->Document; }
};

TPrintJob jobFor(const TGRect& sheet, bool portrait = true) {
    TPrintJob job;
    job.FormatRect = sheet;
    job.WorldRect = {0, 1000, 2000, 0};
    job.Portrait = portrait;
    return job;
}

int g_decoratorCalls = 0;
QPainter* g_decoratorPainter = nullptr;
void countingDecorator(QPainter* p, int32_t, int32_t, int32_t, int32_t, double, double, bool) {
    ++g_decoratorCalls;
    g_decoratorPainter = p;
}
} // namespace

TEST(PrintOrientation, ChoosesAndCounts) {
    struct Case {
        int W, H;
        bool askPortrait;
        bool portrait;
        int across, down;
    } cases[] = {
        {210, 297, true, true, 1, 1},  {210, 297, false, false, 1, 1},
        {297, 210, false, false, 1, 1}, // an A4 sheet turned for landscape
        {841, 594, true, true, 4, 2},  // 2 x 2 turned is not more than 4 x 2
        {594, 420, true, false, 2, 1}, // turns: 2 x 2 beats 2 x 1
        {297, 420, true, false, 1, 1}, // turns: 1 x 2 beats 1 x 1
        {100, 100, true, true, 1, 1},  // smaller than a page: one page
    };
    for (const Case& c : cases) {
        int across = 0, down = 0;
        EXPECT_EQ(ChoosePrintOrientation(c.W, c.H, 210, 297, c.askPortrait, true, across, down),
                  c.portrait)
            << c.W << "x" << c.H;
        EXPECT_EQ(across, c.across) << c.W << "x" << c.H;
        EXPECT_EQ(down, c.down) << c.W << "x" << c.H;
    }
}

TEST_F(PrintTest, SheetsOnAnA4PortraitPrinter) {
    struct Case {
        const char* sheet;
        bool portrait;
        bool printerPortrait;
        int across, down;
    } cases[] = {{"A4", true, true, 1, 1},  {"A4", false, false, 1, 1},
                 {"A1", false, true, 4, 2}, {"A2", false, false, 2, 2},
                 {"A3", true, false, 1, 2}};
    for (const Case& c : cases) {
        TImagePrinter printer(kA4at100);
        const TPrintResult r =
            PrintSchemePages(printer, jobFor(SheetSizeByName(c.sheet, c.portrait), c.portrait));
        EXPECT_TRUE(r.Ok) << c.sheet;
        EXPECT_EQ(printer.Portrait(), c.printerPortrait) << c.sheet;
        EXPECT_EQ(r.Across, c.across) << c.sheet;
        EXPECT_EQ(r.Down, c.down) << c.sheet;
        ASSERT_EQ(int(printer.Pages.size()), c.across * c.down) << c.sheet;
        // Pages are laid out on the paper they are printed on.
        EXPECT_EQ(printer.Pages[0]->width(), c.printerPortrait ? 827 : 1169) << c.sheet;
    }
}

TEST(PrintLayout, PageRectanglesOfA300DpiA4Page) {
    const TMarginsMm user{5, 5, 5, 5};
    struct Case {
        bool stamp;
        TPageRect page;
    } cases[] = {{false, {186, 176, 2294, 3332}}, {true, {422, 235, 2235, 2682}}};
    for (const Case& c : cases) {
        const TMarginsMm extra = ExtraPrintMargins(c.stamp);
        const TMarginsMm all{user.Left + extra.Left, user.Top + extra.Top,
                             user.Right + extra.Right, user.Bottom + extra.Bottom};
        const TPrintLayout L = LayoutPrintPages(kA4at300, all, 1, 1, {0, 1000, 2000, 0});
        ASSERT_TRUE(L.Valid);
        EXPECT_EQ(L.Page(0, 0), c.page) << c.stamp;
        EXPECT_DOUBLE_EQ(L.Scale, std::min(c.page.Height() / 1000.0, c.page.Width() / 2000.0));
        EXPECT_EQ(L.World(0, 0).Left, 0);
        EXPECT_EQ(L.World(0, 0).Top, 1000);
        EXPECT_EQ(L.World(0, 0).Right, 2000);
    }
    // Inner edges of a tiling run to the page's edge; the world is split
    // where the pages meet and the last column and row reach its far side.
    const TPrintLayout L = LayoutPrintPages(kA4at300, {20, 20, 20, 20}, 2, 3, {-500, 900, 700, -300});
    EXPECT_EQ(L.Page(0, 0).Right, 2480);
    EXPECT_EQ(L.Page(1, 1), (TPageRect{0, 0, 2294, 3508}));
    EXPECT_EQ(L.World(0, 0).Right, L.World(1, 0).Left);
    EXPECT_EQ(L.World(0, 0).Bottom, L.World(0, 1).Top);
    EXPECT_GE(L.World(1, 2).Right, 700);
    EXPECT_LE(L.World(1, 2).Bottom, -300);
    // A preview without margins starts at the printable area's edge.
    const TPrintLayout P = LayoutPrintPages(kA4at300, {}, 1, 1, {0, 10, 10, 0});
    EXPECT_EQ(P.Page(0, 0).Left, 0);
    EXPECT_EQ(P.Page(0, 0).Top, 0);
}

TEST_F(PrintTest, FrameSidesOnTheRightPagesAndTheTitleBlockOnceOnTheLast) {
    g_decoratorCalls = 0;
    PageDecorator = countingDecorator;
    TImagePrinter printer(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A2", true)); // 420 x 594: 2 x 2 portrait
    job.Stamp = true;
    const TPrintResult r = PrintSchemePages(printer, job);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(printer.Pages.size(), 4u);
    EXPECT_EQ(g_decoratorCalls, 1);
    // Pages go column by column: (0,0), (0,1), (1,0), (1,1). The frame's top
    // side lies 5 mm inside the page's top edge, its left side 20 mm inside.
    const double k = 827.0 / 210;
    const int top = RoundEven(5 * k), left = RoundEven(20 * k);
    auto black = [](const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 64; };
    const int midX = 400, midY = 600;
    struct Side {
        int page;
        bool topSide, leftSide, bottomSide, rightSide;
    } pages[] = {{0, true, true, false, false},
                 {1, false, true, true, false},
                 {2, true, false, false, true},
                 {3, false, false, true, true}};
    const int bottom = 1169 - RoundEven(5 * k) - 1, right = 827 - RoundEven(5 * k) - 1;
    for (const Side& s : pages) {
        const QImage& img = *printer.Pages[s.page];
        EXPECT_EQ(black(img, midX, top), s.topSide) << s.page;
        EXPECT_EQ(black(img, left, midY), s.leftSide) << s.page;
        EXPECT_EQ(black(img, midX, bottom), s.bottomSide) << s.page;
        EXPECT_EQ(black(img, right, midY), s.rightSide) << s.page;
    }
    EXPECT_NE(g_decoratorPainter, nullptr);
}

QColor g_decoratorFill = Qt::blue;
void fillingDecorator(QPainter* p, int32_t brX, int32_t brY, int32_t tlX, int32_t tlY, double,
                      double, bool) {
    // A block over the middle of the printable area, where the scheme lies
    // too.
    p->fillRect(QRect((tlX + brX) / 2 - 50, (tlY + brY) / 2 - 50, 100, 100), g_decoratorFill);
}

TEST_F(PrintTest, TheFrameAndTheTitleBlockLieOverTheScheme) {
    // A branch through the middle of the page, under the title block.
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 500}, {2000, 500}, 1, 2);
    PageDecorator = fillingDecorator;
    TImagePrinter printer(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A4", false), false);
    job.Stamp = true;
    ASSERT_TRUE(PrintSchemePages(printer, job).Ok);
    ASSERT_EQ(printer.Pages.size(), 1u);
    const QImage& page = *printer.Pages[0];
    // The block is whole: no white page and no figure drawn over it.
    int notBlue = 0;
    for (int y = page.height() / 2 - 45; y < page.height() / 2 + 45; ++y)
        for (int x = page.width() / 2 - 45; x < page.width() / 2 + 45; ++x)
            notBlue += page.pixel(x, y) != qRgb(0, 0, 255);
    EXPECT_EQ(notBlue, 0);
    // The frame's left side, 20 mm inside, runs unbroken.
    const int left = RoundEven(20 * 1169.0 / 297);
    int frame = 0;
    for (int y = 30; y < page.height() - 30; ++y)
        frame += qGray(page.pixel(left, y)) < 64;
    EXPECT_EQ(frame, page.height() - 60);
}

TEST_F(PrintTest, PagesMeetWithoutLosingAStripOfTheScheme) {
    // A line across the whole area, on a printer whose printable area lies
    // 50 and 60 pixels inside the paper: the first of two pages carries it
    // to its printable right edge, the second from its left edge.
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 500}, {2000, 500}, 1, 2);
    TImagePrinter printer(kA4at300);
    const TPrintResult r = PrintSchemePages(printer, jobFor(SheetSizeByName("A3", false)));
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Across, 2);
    ASSERT_EQ(r.Down, 1);
    auto darkInColumn = [](const QImage& img, int x) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            n += qGray(img.pixel(x, y)) < 128;
        return n;
    };
    EXPECT_GT(darkInColumn(*printer.Pages[0], kA4at300.HorzRes - 3), 0);
    EXPECT_GT(darkInColumn(*printer.Pages[1], 2), 0);
}

// A branch's data box is printed on the pages it lies on, also where its
// branch lies on another page: what the plan shows is one drawing of the
// whole sheet, of which each page shows its part.
TEST_F(PrintTest, ADataBoxReachesThePagesItLiesOnWhereverItsBranchIs) {
    // A2 portrait over 2 x 2 A4 portrait pages at 100 dpi: 0.768 pixels a
    // unit; the pages meet at x 1000 and at y 555.
    TGCollFigure& d = Doc();
    d.ShowCalcData = d.LabelFlow = d.Frame = 1;
    d.FrameColor = 0xE0FFFF;
    d.LeaderLength = 150; // 115 pixels right and down of the branch's middle
    d.DataFont = TGFontRec::Make(QStringLiteral("Arial"), 20);
    SchemeFixtureBuilder b(d);
    struct Case {
        const char* name;
        TGPoint from, to; // on page (0, 0)
        int page;         // the page the box reaches, in printing order
    } cases[] = {
        {"across the pages' meeting to the right", {700, 1500}, {950, 1500}, 2},
        {"wholly on the page below", {200, 600}, {450, 600}, 1},
    };
    int number = 0;
    for (const Case& c : cases) {
        TGBranch* br = b.AddBranch(++number, c.from, c.to, 2 * number, 2 * number + 1);
        br->DataBox.Texts[0] = QStringLiteral("12345678");
    }
    TImagePrinter printer(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A2", true));
    job.WorldRect = {0, 2000, 2000, 0};
    const TPrintResult r = PrintSchemePages(printer, job);
    ASSERT_TRUE(r.Ok);
    ASSERT_EQ(r.Across, 2);
    ASSERT_EQ(r.Down, 2);
    auto boxPixels = [](const QImage& img) {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == qRgb(0xFF, 0xFF, 0xE0);
        return n;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(boxPixels(*printer.Pages[size_t(c.page)]), 50);
    }
    // Nothing of the boxes on the page they do not reach.
    EXPECT_EQ(boxPixels(*printer.Pages[3]), 0);
}

// A branch's name wider than the area with its margin: the whole scheme's
// print widens the area as far as the name reaches, on one sheet and over
// many, so the name is printed whole; a scheme whose labels lie within the
// area prints as before, and a rectangle the user chose is printed as chosen.
TEST_F(PrintTest, TheWholeSchemesAreaTakesInTheLabelsDrawnBeyondIt) {
    TGCollFigure& d = Doc();
    d.NamesFont = TGFontRec::Make(QStringLiteral("Arial"), 20);
    TGBranch* b = SchemeFixtureBuilder(d).AddBranch(
        50, {0, 500}, {400, 500}, 1, 2,
        QStringLiteral("Канал вентилятора главного проветривания западный"));
    d.ShowBranchNumbers = 1;                // "(50) Канал ..."
    const TGRect area{-100, 600, 500, 400}; // the extent widened by 100
    struct Case {
        const char* name;
        const char* sheet;
        bool names;
        bool takeIn;
        bool widened; // the area printed is wider than the job's
        bool whole;   // the name is on the sheet with ink along it
    } cases[] = {
        {"one sheet", "A4", true, true, true, true},
        {"sixteen sheets", "A0", true, true, true, true},
        {"a chosen rectangle", "A4", true, false, false, false},
        {"labels within the area", "A4", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.ShowNames = c.names;
        TImagePrinter printer(kA4at100);
        TPrintJob job = jobFor(SheetSizeByName(c.sheet, false), false);
        job.WorldRect = area;
        job.TakeInDrawing = c.takeIn;
        const TPrintResult r = PrintSchemePages(printer, job);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.Pages, QString::fromLatin1(c.sheet) == "A0" ? 16 : 1);
        EXPECT_EQ(!(r.WorldRect == area), c.widened);
        if (c.widened) {
            // Out to both ends of the name, which is centred on the branch.
            EXPECT_LT(r.WorldRect.Left, area.Left - 200);
            EXPECT_GT(r.WorldRect.Right, area.Right + 200);
        }
        if (!c.names)
            continue;
        // The pages as laid out on the paper turned for the sheet.
        const TPrintLayout L = LayoutPrintPages(printer.Measures(), ExtraPrintMargins(false),
                                                r.Across, r.Down, r.WorldRect);
        QList<QImage> pages;
        for (const auto& page : printer.Pages)
            pages << *page;
        const double ink = vztest::LabelInkShare(b->NameLabelQuad, L, pages, 0, 1, 1.0,
                                                 [](QPointF at) { return at.toPoint(); });
        EXPECT_EQ(vztest::LabelOnSheet(b->NameLabelQuad, L), c.whole);
        if (c.whole) {
            EXPECT_GT(ink, 0.8);
        } else {
            EXPECT_LT(ink, 0.8);
        }
    }
    // Labels within the area: the pages are those of a print that does not
    // look at the labels.
    d.ShowNames = 0;
    TImagePrinter plain(kA4at100), taking(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A4", false), false);
    job.WorldRect = area;
    ASSERT_TRUE(PrintSchemePages(plain, job).Ok);
    job.TakeInDrawing = true;
    ASSERT_TRUE(PrintSchemePages(taking, job).Ok);
    ASSERT_EQ(plain.Pages.size(), taking.Pages.size());
    EXPECT_TRUE(*plain.Pages[0] == *taking.Pages[0]);
}

TEST_F(PrintTest, CopiesAreThePrintersAndEachPageIsProducedOnce) {
    TImagePrinter printer(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A4", true));
    job.Copies = 3;
    const TPrintResult r = PrintSchemePages(printer, job);
    EXPECT_TRUE(r.Ok);
    EXPECT_EQ(printer.Copies, 3);
    EXPECT_EQ(printer.Pages.size(), 1u);
    EXPECT_EQ(printer.Begins, 1);
    EXPECT_EQ(printer.Ends, 1);
}

TEST_F(PrintTest, TheSchemeIsDrawnAndTheViewComesBack) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {2000, 1000}, 1, 2, QStringLiteral("Ствол"));
    Doc().Scale = 0.37;
    Doc().ViewRect = {-5, 7, 9, -11};
    TImagePrinter printer(kA4at100);
    TPrintJob job = jobFor(SheetSizeByName("A4", false), false);
    job.Borders = true;
    ASSERT_TRUE(PrintSchemePages(printer, job).Ok);
    EXPECT_DOUBLE_EQ(Doc().Scale, 0.37);
    EXPECT_EQ(Doc().ViewRect, (TGRect{-5, 7, 9, -11}));
    // Something of the branch reached the page.
    const QImage& page = *printer.Pages[0];
    int dark = 0;
    for (int y = 200; y < page.height() - 200; y += 3)
        for (int x = 200; x < page.width() - 200; x += 3)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 10);

    // A failing printer ends the job with its error; the view comes back too.
    TImagePrinter broken(kA4at100);
    broken.FailBegin = true;
    const TPrintResult r = PrintSchemePages(broken, job);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.Error, QStringLiteral("Принтер не найден"));
    EXPECT_DOUBLE_EQ(Doc().Scale, 0.37);
}

TEST_F(PrintTest, AnAreaWithoutWidthOrHeightPrintsNothing) {
    for (const TGRect& area : {TGRect{}, TGRect{100, 50, 100, -50}, TGRect{-10, 40, 90, 40}}) {
        TImagePrinter printer(kA4at100);
        TPrintJob job = jobFor(SheetSizeByName("A4", true));
        job.WorldRect = area;
        const TPrintResult r = PrintSchemePages(printer, job);
        EXPECT_TRUE(r.Ok);
        EXPECT_EQ(r.Pages, 0);
        EXPECT_EQ(printer.Begins, 0);
        // Nor does the preview show a sheet.
        EXPECT_TRUE(PreviewSchemePages(kA4at100, true, job, 2.0).isEmpty());
    }
}

// The preview's sheets are the printed pages, whole paper at the asked
// resolution, in printing order; the document's view comes back.
TEST_F(PrintTest, PreviewDrawsEveryPrintedPage) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {1000, 0}, 1, 2);
    Doc().Scale = 2.5;
    Doc().ViewRect = {-5, 7, 9, -11};
    TPrintJob job = jobFor(SheetSizeByName("A3", false), false);
    job.WorldRect = {-100, 100, 1100, -100};
    TImagePrinter printer(kA4at100);
    const TPrintResult printed = PrintSchemePages(printer, job);
    ASSERT_TRUE(printed.Ok);
    ASSERT_EQ(printed.Pages, 2);
    const QVector<QImage> sheets = PreviewSchemePages(kA4at100, true, job, 2.0);
    ASSERT_EQ(sheets.size(), printed.Pages);
    int dark = 0;
    for (const QImage& img : sheets) {
        EXPECT_EQ(img.size(), QSize(420, 594)); // 210 x 297 mm at 2 px/mm
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                dark += qGray(img.pixel(x, y)) < 128;
    }
    EXPECT_GT(dark, 20);
    EXPECT_DOUBLE_EQ(Doc().Scale, 2.5);
    EXPECT_EQ(Doc().ViewRect, (TGRect{-5, 7, 9, -11}));
}

TEST(SheetSizes, ByNameAndByFormat) {
    struct Case {
        const char* name;
        int w, h;
    } names[] = {{"A0", 841, 1188}, {"A1", 594, 841}, {"A2", 420, 594},
                 {"A3", 297, 420},  {"A4", 210, 297}, {"B5", 210, 297}, {"А3", 210, 297}};
    for (const Case& c : names) {
        EXPECT_EQ(SheetSizeByName(QString::fromUtf8(c.name), true), (TGRect{0, 0, c.w, c.h})) << c.name;
        EXPECT_EQ(SheetSizeByName(QString::fromUtf8(c.name), false), (TGRect{0, 0, c.h, c.w})) << c.name;
    }
    struct Format {
        const char* text;
        int w, h;
    } formats[] = {{"Формат", 420, 297},        {"А4 -книга", 210, 297}, {"А4 -альбом", 297, 210},
                   {"А3 -книга", 297, 420},     {"А3 -альбом", 420, 297}, {"А2 -книга", 420, 594},
                   {"А2 -альбом", 594, 420},    {"А1 -книга", 594, 841}, {"А1 -альбом", 841, 594},
                   {"А0 -книга", 841, 1188},    {"А0 -альбом", 1188, 841},
                   {"A4 -книга", 420, 297}, // Latin A is not a format of the box
                   {"", 420, 297}};
    for (const Format& f : formats)
        EXPECT_EQ(SheetSizeByFormat(QString::fromUtf8(f.text)), (TGRect{0, 0, f.w, f.h})) << f.text;
}
