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
