// Form geometry over the window interface, stored in an ini store.
#include "AFormGeometry.h"
#include "AIniSettings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A window as the helpers see it; a maximised one keeps its normal bounds.
class FakeForm : public IFormGeometry {
public:
    QString name = QStringLiteral("TDrawWin");
    QRect bounds{10, 20, 300, 200};
    TWindowState state = TWindowState::wsNormal;
    QList<TWindowState> stateLog;

    QString formName() const override { return name; }
    QRect normalBounds() const override { return bounds; }
    void setNormalBounds(const QRect& r) override { bounds = r; }
    TWindowState windowState() const override { return state; }
    void setWindowState(TWindowState s) override {
        state = s;
        stateLog.append(s);
    }
};

class FormGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TIniSettings ini{dir.filePath("forms.ini")};
};

TEST_F(FormGeometryTest, NormalWindowRoundTrips) {
    FakeForm f;
    EXPECT_EQ(SaveFormGeometry(f, &ini), 1);
    QStringList lines;
    ASSERT_TRUE(ini.ReadSection("TDrawWin", lines));
    EXPECT_EQ(lines,
              QStringList({"Left=10", "Top=20", "Width=300", "Height=200", "WindowState=0"}));
    FakeForm g;
    g.bounds = QRect(0, 0, 1, 1);
    g.state = TWindowState::wsMaximized;
    EXPECT_TRUE(LoadFormGeometry(g, &ini));
    EXPECT_EQ(g.bounds, QRect(10, 20, 300, 200));
    EXPECT_EQ(g.state, TWindowState::wsNormal);
}

TEST_F(FormGeometryTest, MaximisedWindowWritesOnlyTheStateAndReopensOverItsNormalBounds) {
    FakeForm f;
    ASSERT_EQ(SaveFormGeometry(f, &ini), 1);
    f.bounds = QRect(0, 0, 1920, 1080); // what a maximised window would report
    f.state = TWindowState::wsMaximized;
    ASSERT_EQ(SaveFormGeometry(f, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "WindowState", -1), 2);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "Width", -1), 300);

    FakeForm g;
    g.bounds = QRect(5, 5, 50, 50);
    ASSERT_TRUE(LoadFormGeometry(g, &ini));
    EXPECT_EQ(g.bounds, QRect(10, 20, 300, 200));
    // Normal first, then maximised on top of the restored bounds.
    EXPECT_EQ(g.stateLog, QList<TWindowState>({TWindowState::wsNormal, TWindowState::wsMaximized}));
}

TEST_F(FormGeometryTest, MissingKeysKeepTheCurrentValuesAndTheGivenState) {
    ini.WriteInteger("Other", "Width", 640);
    FakeForm g;
    ASSERT_TRUE(LoadFormGeometryDef(g, &ini, "Other", TWindowState::wsMinimized));
    EXPECT_EQ(g.bounds, QRect(10, 20, 640, 200));
    EXPECT_EQ(g.state, TWindowState::wsMinimized);
    ini.WriteInteger("Odd", "WindowState", 7);
    ASSERT_TRUE(LoadFormGeometryEx(g, &ini, "Odd"));
    EXPECT_EQ(g.state, TWindowState::wsNormal);
}

TEST_F(FormGeometryTest, StateCodesAndFailures) {
    struct Case {
        int code;
        TWindowState state;
    } cases[] = {{0, TWindowState::wsNormal},
                 {1, TWindowState::wsMinimized},
                 {2, TWindowState::wsMaximized},
                 {7, TWindowState::wsNormal},
                 {-1, TWindowState::wsNormal}};
    for (const Case& c : cases)
        EXPECT_EQ(WindowStateFromCode(c.code), c.state) << c.code;
    FakeForm f;
    EXPECT_EQ(SaveFormGeometry(f, nullptr), 0);
    EXPECT_FALSE(LoadFormGeometry(f, nullptr));
    EXPECT_EQ(SaveFormGeometryEx(f, &ini, "Sec"), 1);
    EXPECT_EQ(ini.ReadInteger("Sec", "Left", -1), 10);
}

} // namespace

TEST_F(FormGeometryTest, ADialogKeepsItsBoundsWithoutAState) {
    FakeForm f;
    f.name = QStringLiteral("FNastr");
    EXPECT_EQ(WriteFormBounds(f, &ini, "FNastr"), 1);
    QStringList lines;
    ASSERT_TRUE(ini.ReadSection("FNastr", lines));
    EXPECT_EQ(lines, QStringList({"Left=10", "Top=20", "Width=300", "Height=200"}));

    FakeForm g;
    g.bounds = QRect(50, 50, 200, 200);
    ASSERT_TRUE(ReadFormBounds(g, &ini, "FNastr"));
    EXPECT_EQ(g.bounds, QRect(10, 20, 300, 200));
    EXPECT_TRUE(g.stateLog.isEmpty()); // the state is left alone

    // A list that keeps its size takes only its place.
    FakeForm pick;
    pick.bounds = QRect(380, 130, 329, 198);
    ASSERT_TRUE(ReadFormBounds(pick, &ini, "FNastr", true));
    EXPECT_EQ(pick.bounds, QRect(10, 20, 329, 198));

    // Nothing stored: the current bounds stay; no store: a failure.
    FakeForm fresh;
    ASSERT_TRUE(ReadFormBounds(fresh, &ini, "FBkDzv"));
    EXPECT_EQ(fresh.bounds, QRect(10, 20, 300, 200));
    EXPECT_FALSE(ReadFormBounds(fresh, nullptr, "FBkDzv"));
    EXPECT_EQ(WriteFormBounds(fresh, nullptr, "FBkDzv"), 0);
}

namespace {

// A window on a screen whose work area (and frame) the test chooses.
class ScreenForm : public FakeForm {
public:
    QRect area;
    QMargins frame;
    QRect kept, fitted;
    QRect workArea(const QRect&) const override { return area; }
    QMargins frameMargins() const override { return frame; }
    void noteFitted(const QRect& k, const QRect& f) override {
        kept = k;
        fitted = f;
    }
    QRect boundsToKeep() const override { return BoundsToKeep(bounds, kept, fitted); }
};

} // namespace

// Bounds kept on one screen come back whole on the screen the window opens
// on: moved in no further than needed, cut only where larger than it.
TEST(FitBoundsToArea, KeptBoundsComeBackInsideTheWorkArea) {
    const QRect laptop(0, 0, 1366, 728); // 1366x768 less a 40 px panel
    const QRect small(0, 0, 1024, 738);
    const QMargins frame(1, 29, 1, 1);
    struct Case {
        const char* name;
        QRect bounds, area;
        QMargins frame;
        QRect expected;
    } cases[] = {
        {"inside already", {100, 80, 850, 600}, laptop, {}, {100, 80, 850, 600}},
        {"kept on 1920x1080 at (1050, 450)",
         {1050, 450, 850, 600},
         laptop,
         {},
         {516, 128, 850, 600}},
        {"the same with a frame", {1050, 450, 850, 600}, laptop, frame, {515, 127, 850, 600}},
        {"larger than the screen", {-20, -40, 1800, 1000}, small, {}, {0, 0, 1024, 738}},
        {"larger, with a frame", {300, 300, 1800, 1000}, small, frame, {1, 29, 1022, 708}},
        {"left of the screen (a monitor gone)",
         {-1500, 200, 600, 400},
         laptop,
         {},
         {0, 200, 600, 400}},
        {"a screen of its own origin",
         {0, 0, 400, 300},
         QRect(1920, 0, 1366, 768),
         {},
         {1920, 0, 400, 300}},
        {"no work area: as stored", {1050, 450, 850, 600}, QRect(), {}, {1050, 450, 850, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitBoundsToArea(c.bounds, c.area, c.frame), c.expected);
    }
}

// What the store keeps: a window left where the program fitted it keeps
// the stored bounds (a large screen gets them back); one the user moved or
// sized keeps the new ones; a place of the program's keeps none.
TEST_F(FormGeometryTest, AWindowFittedToASmallScreenKeepsWhatTheLargeOneHad) {
    FakeForm big;
    big.name = QStringLiteral("RVForm");
    big.bounds = QRect(1050, 450, 850, 600);
    ASSERT_EQ(SaveFormGeometry(big, &ini), 1);

    ScreenForm f;
    f.name = QStringLiteral("RVForm");
    f.area = QRect(0, 0, 1366, 728);
    ASSERT_TRUE(LoadFormGeometry(f, &ini));
    EXPECT_TRUE(f.area.contains(f.bounds)) << f.bounds.x() << "," << f.bounds.y();
    EXPECT_EQ(f.bounds.size(), QSize(850, 600));

    // Closed as it opened: the 1920x1080 place stays stored.
    ASSERT_EQ(SaveFormGeometry(f, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("RVForm", "Left", -1), 1050);
    EXPECT_EQ(ini.ReadInteger("RVForm", "Top", -1), 450);

    // Moved by the user: the new place is kept.
    f.bounds.moveTo(200, 100);
    ASSERT_EQ(SaveFormGeometry(f, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("RVForm", "Left", -1), 200);
    EXPECT_EQ(ini.ReadInteger("RVForm", "Width", -1), 850);

    // A window read where it stood on this screen keeps a small move too.
    ScreenForm near;
    near.name = QStringLiteral("Near");
    near.bounds = QRect(10, 20, 640, 560);
    ASSERT_EQ(SaveFormGeometry(near, &ini), 1);
    ScreenForm reopened;
    reopened.name = QStringLiteral("Near");
    reopened.area = QRect(0, 0, 1366, 728);
    ASSERT_TRUE(LoadFormGeometry(reopened, &ini));
    EXPECT_EQ(reopened.bounds, QRect(10, 20, 640, 560));
    reopened.bounds.moveTo(37, 41);
    ASSERT_EQ(SaveFormGeometry(reopened, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("Near", "Left", -1), 37);
    EXPECT_EQ(ini.ReadInteger("Near", "Top", -1), 41);

    // A place of the program's for this screen is no user's choice.
    ScreenForm placed;
    placed.name = QStringLiteral("Placed");
    placed.noteFitted(QRect(), placed.bounds);
    ASSERT_EQ(SaveFormGeometry(placed, &ini), 1);
    QStringList lines;
    ASSERT_TRUE(ini.ReadSection("Placed", lines));
    EXPECT_EQ(lines, QStringList({"WindowState=0"}));

    struct Case {
        const char* name;
        QRect current;
        QRect expected;
    } cases[] = {
        {"as fitted", {516, 128, 850, 600}, {1050, 450, 850, 600}},
        {"shifted by a window manager's frame", {517, 157, 850, 600}, {1050, 450, 850, 600}},
        {"moved", {100, 128, 850, 600}, {100, 128, 850, 600}},
        {"sized", {516, 128, 900, 600}, {516, 128, 900, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BoundsToKeep(c.current, QRect(1050, 450, 850, 600), QRect(516, 128, 850, 600)),
                  c.expected);
    }
    EXPECT_EQ(BoundsToKeep(QRect(1, 2, 3, 4), QRect(5, 6, 7, 8), QRect()), QRect(1, 2, 3, 4));
}
