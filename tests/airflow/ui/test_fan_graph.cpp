// The fan graph: the drawing of a characteristic into an image, and the
// graph window with its single non-modal instance, its clipboard copy and
// its list of heading graphs.

#include "ARegistrySettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "AWideString.h"
#include "VentFanCurve.h"
#include "fVentGrafic.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The list lives in a function-local static because the message box hook is a plain function and
// has nowhere else to leave its results. It outlives the single test, so the fixture empties it
// before each one; comparisons against the whole list depend on that.
QStringList& boxTexts() {
    static QStringList texts;
    return texts;
}

// Stands in for the message box while the fixture has it installed. It answers OK at once, so a
// message raised inside a call under test doesn't wait for a user. The second and third arguments
// are dropped, so tests can check the wording and the number of messages but nothing else about
// them.
int32_t recordBox(const AWideChar* text, const AWideChar*, int32_t) {
    boxTexts() << AWideToQString(text);
    return ID::OK;
}

// Bounding box of the pixels of exactly one colour; empty when there are none.
QRect pixelsOf(const QImage& img, QColor color) {
    // A null rectangle united with another gives the other one, so the first match sets the box
    // and later ones stretch it. With no match it stays null, and isEmpty() tells the caller.
    QRect box;
    // The comparison is exact: a pixel blended with its neighbour's colour doesn't count. Two
    // separate marks of one colour come back as one box around both.
    const QRgb want = color.rgb();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == want)
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

bool allWhite(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != QColor(Qt::white).rgb())
                return false;
    return true;
}

// Within a few pixels of the expected place.
bool near(const QPoint& a, const QPoint& b, int tol = 3) {
    // The tolerance applies to each axis on its own, so the accepted area is a square of 2 * tol +
    // 1 pixels, 7 x 7 by default.
    return std::abs(a.x() - b.x()) <= tol && std::abs(a.y() - b.y()) <= tol;
}

QImage render(const TFanGraphData& g, TFanGraphResult* result = nullptr,
              QSize size = QSize(400, 400)) {
    QImage img(size, QImage::Format_RGB32);
    // Black, not white: allWhite() can then succeed only if the drawing painted the whole
    // background itself.
    img.fill(Qt::black);
    QPainter p(&img);
    const TFanGraphResult r = DrawFanCharacteristic(p, size, g);
    if (result)
        *result = r;
    return img;
}

// H = 200 - Q²/80: top 200 at Q = 0, zero at Q = 126.5. On 400 x 400 the
// plot is 300 x 330 px from (40, 360); the scale steps are 15 (flow) and
// 20 (pressure), so 2 px per m³/s and 1.65 px per mm.
TFanGraphData mainFan() {
    TFanGraphData g;
    g.FanType = QStringLiteral("  ПримерВО-1 ");
    g.Caption = QStringLiteral("Угол лопаток 30");
    // A, B and C are the factors of Q², Q and 1. At Q = 80 this gives 200 - 0.0125 * 6400 = 120,
    // which is why the tests use (80, 120) as a working point lying on the curve.
    g.A = -0.0125;
    g.B = 0;
    g.C = 200;
    return g;
}
// Valid just for mainFan() at 400 x 400, since other curves or sizes get another scale. Image y
// grows downwards, hence the subtraction: (80, 120) lands on (200, 162), and the curve's ends (0,
// 200) and (126.5, 0) on (40, 30) and (293, 360).
QPoint pixel(double q, double h) {
    return QPoint(int(std::lround(40 + q * 2)), int(std::lround(360 - h * 1.65)));
}

// Tests that open the window share global state: the GraficForm pointer, the message box hook and
// the decimal separator. Setting it up and undoing it here keeps one test's window or messages out
// of the next, even when an assertion ends a test early.
class FanGraphWindow : public ::testing::Test {
protected:
    void SetUp() override {
        boxTexts().clear();
        SetMessageBoxProc(recordBox);
        // Fixed to a point so that results don't hang on the machine's locale. Several tests still
        // pass cells with a decimal comma, such as "-0,0125", so both notations have to be read
        // under this setting.
        Utils_SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        // A test that has closed the window itself leaves a null pointer here, and deleting null
        // does nothing.
        delete GraficForm;
        SetMessageBoxProc(nullptr);
        Utils_SetDecimalSeparator(QChar());
    }
    static void processEvents() { QApplication::processEvents(); }
    // Runs the check on the modal window once it is open, then closes it.
    static void whenModal(const std::function<void(TGraficForm&)>& check) {
        // Must be armed before the call that opens the window, because that call blocks until the
        // window closes. The zero timer then fires inside the modal window's own event loop, and
        // reject() lets the blocked call return. The check is copied into the timer, as this
        // function has returned by then; what the check captures by reference is still alive in
        // the waiting test. One call serves one window.
        QTimer::singleShot(0, [check] {
            auto* form = qobject_cast<TGraficForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            check(*form);
            form->reject();
        });
    }
};

} // namespace

TEST(FanGraphDrawing, RedCurveFromTheTopDownToZeroPressure) {
    TFanGraphResult r{};
    const QImage img = render(mainFan(), &r);
    EXPECT_EQ(r, TFanGraphResult::Drawn);
    const QRect red = pixelsOf(img, Qt::red);
    ASSERT_FALSE(red.isEmpty());
    // From (0, C), where the thick axis covers its first pixels, to H = 0.
    EXPECT_LE(red.left(), 43);
    EXPECT_NEAR(red.top(), pixel(0, 200).y(), 2);
    EXPECT_NEAR(red.right(), pixel(126.5, 0).x(), 3);
    EXPECT_LE(red.bottom(), 361);
    // A point on the way down lies on the curve.
    const QPoint mid = pixel(80, 120);
    // The height is rounded to whole pixels when the line is drawn, so the test looks up and down
    // the column at x = 200 instead of at one pixel.
    bool onCurve = false;
    for (int dy = -2; dy <= 2; ++dy)
        onCurve = onCurve || img.pixel(mid.x(), mid.y() + dy) == QColor(Qt::red).rgb();
    EXPECT_TRUE(onCurve);
    EXPECT_TRUE(pixelsOf(img, Qt::green).isEmpty()) << "no working point was given";
}

TEST(FanGraphDrawing, WorkingPointAndMeasuredPoints) {
    TFanGraphData g = mainFan();
    g.Qw = 80;
    g.Hw = 120;
    // Both points lie on the curve: 200 - 1600/80 = 180 and 200 - 10000/80 = 75. The first is the
    // leftmost and highest, the second the rightmost and lowest, so the blue box runs from one
    // mark's corner to the other's: (120, 63) less 3 to (240, 236) plus 3.
    g.Points = {QPoint(40, 180), QPoint(100, 75)};
    const QImage img = render(g);
    const QRect green = pixelsOf(img, Qt::green);
    ASSERT_FALSE(green.isEmpty());
    EXPECT_TRUE(near(green.center(), pixel(80, 120))) << green.center().x() << ","
                                                      << green.center().y();
    EXPECT_LE(green.width(), 12);
    const QRect blue = pixelsOf(img, Qt::blue);
    ASSERT_FALSE(blue.isEmpty());
    EXPECT_TRUE(near(blue.topLeft(), pixel(40, 180) - QPoint(3, 3)));
    EXPECT_TRUE(near(blue.bottomRight(), pixel(100, 75) + QPoint(3, 3)));
}

// A working point of a run made before the data changed: at its place in
// grey, never green, and the note above the plot, right of the pressure
// axis's caption and inside the picture, at any width.
TEST(FanGraphDrawing, AWorkingPointOfEarlierDataIsGreyUnderANote) {
    TFanGraphData g = mainFan();
    g.Qw = 80;
    g.Hw = 120;
    g.WorkingPointEarlier = true;
    for (const int width : {400, 640, 260}) {
        SCOPED_TRACE(width);
        const QImage img = render(g, nullptr, QSize(width, 400));
        EXPECT_TRUE(pixelsOf(img, Qt::green).isEmpty());
        const QRect grey = pixelsOf(img, QColor::fromRgb(kEarlierWorkingPointColour));
        // Without this stop an empty box would pass the width check below it.
        ASSERT_FALSE(grey.isEmpty());
        EXPECT_LE(grey.width(), 12);
        // pixel() knows the scale of the 400-wide picture alone; at the other widths just the
        // colour, the mark's size and the note's place are checked.
        if (width == 400) {
            EXPECT_TRUE(near(grey.center(), pixel(80, 120)))
                << grey.center().x() << "," << grey.center().y();
        }
        const QRect note = pixelsOf(img, QColor::fromRgb(kEarlierWorkingPointNoteColour));
        ASSERT_FALSE(note.isEmpty());
        EXPECT_LT(note.bottom(), 30) << "above the plot";
        EXPECT_LT(note.right(), width);
        // The caption's width has to be measured in the font it is drawn with, starting from x =
        // 10. A change of the caption's font or place in the drawing needs the same change here.
        QFont font(QStringLiteral("Arial"));
        font.setPointSize(10);
        EXPECT_GT(note.left(),
                  10 + QFontMetrics(font).horizontalAdvance(QStringLiteral("H,мм.вд.ст.")))
            << "over the pressure axis's caption";
    }
    // The same point of the data as they stand: green, no note.
    g.WorkingPointEarlier = false;
    const QImage img = render(g);
    EXPECT_FALSE(pixelsOf(img, Qt::green).isEmpty());
    EXPECT_TRUE(pixelsOf(img, QColor::fromRgb(kEarlierWorkingPointNoteColour)).isEmpty());
}

TEST(FanGraphDrawing, HeadingStyleDrawsTheWorkingPointInBlue) {
    TVentGrafic v;
    // Fields are addressed by position. Positions 0 to 2 hold A, B and C, and 3 and 4 a point on
    // that curve: -6.25 * 4.5² + 18.75 * 4.5 + 372.188 = 330. Positions 6 and 7 go into the
    // caption, 11 into K and 15 into the top text, as the expectations below show.
    const QStringList f = {"-6,25", "18,75", "372,188", "4,5", "330", "ПримерВМ-6", "1", "0",
                           "3,5",   "250",   "500",     "0,8", "2,5", "5",  "310",  "Забой 1"};
    for (int i = 0; i < 16; ++i)
        v.Fields[size_t(i)] = f[i];
    const TFanGraphData g = FanGraphFromVentGrafic(v);
    EXPECT_TRUE(g.Heading);
    EXPECT_EQ(g.Caption, QStringLiteral("Схема соединения 1, Угол лопаток 0"));
    EXPECT_DOUBLE_EQ(g.K, 0.8);
    EXPECT_EQ(g.TopText, QStringLiteral("Забой 1"));
    TFanGraphResult r{};
    const QImage img = render(g, &r);
    EXPECT_EQ(r, TFanGraphResult::Drawn);
    EXPECT_TRUE(pixelsOf(img, Qt::green).isEmpty());
    // Blue marks the working point in this style, while in the other style it marks the measured
    // points.
    EXPECT_FALSE(pixelsOf(img, Qt::blue).isEmpty());
    EXPECT_FALSE(pixelsOf(img, Qt::red).isEmpty());
}

// Two ways of failing are kept apart: a picture left entirely white, and one where the axes are
// drawn without a curve. For NoFlowRange the pressure is zero at Q = 0 and Q = -200, so no
// positive flow is left to scale; FlatAtZero touches zero at Q = 0 alone.
TEST(FanGraphDrawing, CurvesThatCannotBeDrawn) {
    struct {
        const char* name;
        double a, b, c;
        TFanGraphResult result;
        bool blank;
    } cases[] = {
        {"PositiveA", 0.01, 1, 100, TFanGraphResult::BadCoefA, true},
        {"ZeroA", 0, 1, 100, TFanGraphResult::BadCoefA, true},
        {"NegativeC", -0.01, 1, -5, TFanGraphResult::Nothing, true},
        // No positive flow range: a scale step of 0 would divide by zero.
        {"NoFlowRange", -0.01, -2, 0, TFanGraphResult::AxesOnly, false},
        {"FlatAtZero", -0.01, 0, 0, TFanGraphResult::AxesOnly, false},
    };
    for (const auto& c : cases) {
        TFanGraphData g = mainFan();
        g.A = c.a, g.B = c.b, g.C = c.c;
        // A working point is given in each case, so the missing green shows that it is suppressed
        // together with the curve.
        g.Qw = 50, g.Hw = 50;
        TFanGraphResult r{};
        const QImage img = render(g, &r);
        EXPECT_EQ(r, c.result) << c.name;
        EXPECT_EQ(allWhite(img), c.blank) << c.name;
        EXPECT_TRUE(pixelsOf(img, Qt::red).isEmpty()) << c.name;
        EXPECT_TRUE(pixelsOf(img, Qt::green).isEmpty()) << c.name;
    }
}

TEST_F(FanGraphWindow, OneNonModalWindowUntilItIsClosed) {
    ASSERT_EQ(GraficForm, nullptr);
    // The numbers run pressure, flow, C, B, A, the reverse of the usual order: 120 mm at 80 m³/s
    // on 200 - 0.0125 Q². Swapped arguments would still compile.
    ShowFanCurveGraph(QStringLiteral("ПримерВО-1"), QString(), {}, 0, 0, nullptr, 120, 80, 200,
                      0, -0.0125);
    ASSERT_NE(GraficForm, nullptr);
    TGraficForm* first = GraficForm;
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("График работы вентилятора"));
    EXPECT_FALSE(first->BitBtn2->isVisible());
    EXPECT_FALSE(pixelsOf(first->Picture(), Qt::red).isEmpty());
    // Room for the curve, its labelled points and the scale.
    EXPECT_GE(first->width(), 600);
    EXPECT_GE(first->height(), 500);

    ShowFanCurveGraph(QStringLiteral("ПримерВО-2"), QString(), {}, 0, 0, nullptr, 0, 0, 300, 0,
                      -0.01);
    EXPECT_EQ(GraficForm, first) << "the same window shows the next fan";

    first->close();
    processEvents();
    // processEvents() doesn't carry out deferred deletions in a test that runs outside an event
    // loop, so they are sent explicitly. Without this step the pointer could still be set at the
    // next check.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GraficForm, nullptr);
    ShowFanCurveGraph(QStringLiteral("ПримерВО-2"), QString(), {}, 0, 0, nullptr, 0, 0, 300, 0,
                      -0.01);
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_TRUE(GraficForm->isVisible());
    // Esc closes it as well.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the window, so the test doesn't depend on keyboard focus.
    QApplication::sendEvent(GraficForm, &esc);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(GraficForm, nullptr);
}

TEST_F(FanGraphWindow, NonNegativeAShowsTheMessageAndABlankPicture) {
    // A is the last argument. The window still opens for a coefficient it can't draw; the message
    // comes in addition to it.
    ShowFanCurveGraphText(QStringLiteral("ПримерВО-1"), QString(), 0, 0, nullptr,
                          QStringLiteral("100"), QStringLiteral("50"), QStringLiteral("200"),
                          QStringLiteral("0"), QStringLiteral("0,01"));
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Коэффициент А должен быть меньше 0")});
    EXPECT_TRUE(allWhite(GraficForm->Picture()));
}

TEST_F(FanGraphWindow, WorkingPointOfAFanRowInTheUsersUnits) {
    // A row in m³/min: the flow is divided by the units factor, the signs
    // are dropped, and a row without a computed flow has no working point.
    const struct {
        const char* name;
        QString flow, depression;
        std::optional<QPointF> point;
    } cases[] = {
        {"PerMinute", "-4800", "-120", QPointF(80, 120)},
        {"NoFlow", "0", "0", std::nullopt},
        {"EmptyCells", "", "", std::nullopt},
    };
    // The cases share one open window, and the one with a point comes first. The two after it
    // therefore also show that an earlier green mark doesn't survive the next call. For PerMinute,
    // -4800 / 60 without its sign is 80.
    for (const auto& c : cases) {
        ShowFanGraphW(QStringLiteral("ПримерВО-1"), QStringLiteral("Угол лопаток 30"),
                      QStringLiteral("-0,0125"), QStringLiteral("0"), QStringLiteral("200"),
                      c.flow, c.depression, nullptr, 60);
        ASSERT_NE(GraficForm, nullptr);
        // The picture's size follows the window; place the expectation on it.
        const QImage& img = GraficForm->Picture();
        const QRect green = pixelsOf(img, Qt::green);
        if (!c.point) {
            EXPECT_TRUE(green.isEmpty()) << c.name;
            continue;
        }
        ASSERT_FALSE(green.isEmpty()) << c.name;
        // The same layout as pixel(), for any window size: margins of 100 and 70 px in total, and
        // full scales of 150 m³/s and 200 mm, ten steps each. At 400 x 400 it gives (200, 162) for
        // (80, 120) again.
        const double w = img.width() - 100, h = img.height() - 70;
        const QPoint want(int(40 + c.point->x() * w / 150), int(30 + h - c.point->y() * h / 200));
        EXPECT_TRUE(near(green.center(), want)) << c.name;
    }
}

TEST_F(FanGraphWindow, CopiesThePictureToTheClipboard) {
    ShowFanCurveGraph(QStringLiteral("ПримерВО-1"), QString(), {}, 0, 0, nullptr, 120, 80, 200,
                      0, -0.0125);
    ASSERT_NE(GraficForm, nullptr);
    // Emptied before each copy, so that a picture left from the previous one can't satisfy the
    // comparison.
    QApplication::clipboard()->clear();
    GraficForm->BitBtn1->click();
    EXPECT_EQ(QApplication::clipboard()->image(), GraficForm->Picture());
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("График помещен в буфер обмена")});

    QApplication::clipboard()->clear();
    QKeyEvent ctrlInsert(QEvent::KeyPress, Qt::Key_Insert, Qt::ControlModifier);
    QApplication::sendEvent(GraficForm, &ctrlInsert);
    EXPECT_EQ(QApplication::clipboard()->image(), GraficForm->Picture());
    // The recorder has kept the button's message, so the second entry is the one from Ctrl+Insert.
    EXPECT_EQ(boxTexts().size(), 2);
}

TEST_F(FanGraphWindow, ListStepsThroughTheGraphsAndStopsAtTheLast) {
    TVentGrafics list(2);
    list[0].Fields = {"-6,25", "18,75", "372,188", "4,5", "330", "ПримерВМ-6", "1", "", "", "",
                      "",      "",      "",        "",    "",    "Забой 1"};
    list[1].Fields = {"-3,3", "16,7", "506,7", "7", "460", "ПримерВМЭ-8", "1", "15", "", "",
                      "",     "",     "",      "",  "",    "Забой 2"};
    // The expectations sit in a callback. If it never ran, they would be skipped silently; this
    // flag turns that into a failure.
    bool checked = false;
    whenModal([&](TGraficForm& form) {
        checked = true;
        EXPECT_TRUE(form.isModal());
        EXPECT_TRUE(form.BitBtn2->isVisible());
        EXPECT_TRUE(form.BitBtn2->isEnabled());
        // NextIndex() is the position the button will show next, one ahead of the graph on screen.
        // With two graphs it goes 1, 2 and then stays at 2.
        EXPECT_EQ(form.NextIndex(), 1) << "the first graph is shown at once";
        // Taken as a copy, since the click redraws the window's picture and the two are compared
        // afterwards.
        const QImage first = form.Picture();
        EXPECT_FALSE(pixelsOf(first, Qt::red).isEmpty());
        form.BitBtn2->click();
        EXPECT_EQ(form.NextIndex(), 2);
        const QImage second = form.Picture();
        EXPECT_NE(second, first);
        form.BitBtn2->click();
        EXPECT_EQ(form.NextIndex(), 2);
        EXPECT_EQ(form.Picture(), second) << "past the end the last graph stays";
    });
    ShowFanGraphList(nullptr, nullptr, list);
    EXPECT_TRUE(checked);
    EXPECT_EQ(GraficForm, nullptr) << "a modal window is not the single non-modal one";
}

TEST_F(FanGraphWindow, GroupGraphIsModalWithStepDisabledAndKeepsItsPlace) {
    TARegistrySettings settings(QStringLiteral("Software\\VzTest\\FanGraph\\"));
    bool checked = false;
    whenModal([&](TGraficForm& form) {
        checked = true;
        EXPECT_TRUE(form.BitBtn2->isVisible());
        EXPECT_FALSE(form.BitBtn2->isEnabled());
        EXPECT_FALSE(pixelsOf(form.Picture(), Qt::red).isEmpty());
        // Resized while still open; the width is read back from the settings once the blocking
        // call has returned, so it must have been stored by then.
        form.setGeometry(30, 40, 520, 460);
    });
    ShowFanGraphGroup(nullptr, &settings, QStringLiteral("-6,25"), QStringLiteral("0"),
                      QStringLiteral("1"), QStringLiteral("ПримерВМ-6"), QStringLiteral("18,75"),
                      QStringLiteral("372,188"));
    ASSERT_TRUE(checked);
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("GraficForm"), QStringLiteral("Width"), 0), 520);

    // A bad A in heading style says so.
    whenModal([](TGraficForm& form) { EXPECT_TRUE(allWhite(form.Picture())); });
    // Here A is the third argument, straight after the settings, while B and C come last. The
    // wording for a bad A differs from the one in the non-modal window, and comparing the whole
    // list also shows that the first call raised no message.
    ShowFanGraphGroup(nullptr, &settings, QStringLiteral("2"), QString(), QString(),
                      QStringLiteral("X"), QStringLiteral("0"), QStringLiteral("10"));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Неверный коэффициент А")});
}

TEST_F(FanGraphWindow, Screenshot) {
    // For a look at the window: VZ_SHOT_DIR=/some/folder.
    const QString dir = qEnvironmentVariable("VZ_SHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "no VZ_SHOT_DIR";
    // The three measured points lie on the curve, for example -0.02778 * 50² + 2.27778 * 50 +
    // 275.556 = 320. The working point is slightly off it: the curve gives about 241 at 95, not
    // 250.
    ShowFanCurveGraph(QStringLiteral("ПримерВО-1"), QStringLiteral("Угол лопаток 30"),
                      {QPoint(50, 320), QPoint(80, 280), QPoint(110, 190)}, 0, 1, nullptr, 250,
                      95, 275.556, 2.27778, -0.02778);
    GraficForm->resize(640, 520);
    // Lets the window handle the new size before it is grabbed.
    processEvents();
    GraficForm->grab().save(dir + QStringLiteral("/fan_graph.png"));
    TVentGrafic v;
    v.Fields = {"-6,25", "18,75", "372,188", "5,2", "300", "ПримерВМ-6", "1", "0", "4,6", "250",
                "500",   "0,8",   "6,5",     "5,6", "290", "Забой 1"};
    render(FanGraphFromVentGrafic(v), nullptr, QSize(600, 480))
        .save(dir + QStringLiteral("/heading_graph.png"));
}
