// The splash window: title font by length, the switches that suppress it, its
// steps and its at-least-one-second rule.
#include "AIniSettings.h"
#include "ASystem.h"
#include "AUIControls.h"
#include "AUIShell.h"
#include "AUISplash.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <gtest/gtest.h>

namespace {

struct TTitleCase {
    QString title;
    int size;
    int left;
};

// Cyrillic letters take two bytes in UTF-8, so these titles fail if the length is taken in bytes:
// the 20-character one has 38 bytes and would get size 20 instead of 24.
TEST(Splash, TitleFontByLengthWithCyrillicTitles) {
    const TTitleCase cases[] = {
        {QStringLiteral("Сольвиран: схемы шахт"), 20, 50},                     // 21 characters
        {QStringLiteral("Сольвиран схемы шахт"), 24, 176},                     // 20
        {QStringLiteral("Проветривание угольных шахт и рудников РФ"), 16, 10}, // 41
        {QStringLiteral("Проветривание угольных шахт и рудников Р"), 20, 50},  // 40
        {QString(), 24, 176},
    };
    for (const auto& c : cases) {
        TSplashTitleFont f = SplashTitleFont(c.title);
        EXPECT_EQ(f.size, c.size) << c.title.size();
        EXPECT_EQ(f.left, c.left) << c.title.size();
    }
}

TEST(Splash, SwitchesThatSuppressIt) {
    QTemporaryDir dir;
    // Nothing is written to these settings before the table has run, so the rows depend on the
    // parameters alone.
    const QString path = dir.filePath(QStringLiteral("Vz.ini"));
    TIniSettings none(path);
    struct {
        QStringList params;
        bool disabled;
    } cases[] = {
        {{"-NOSPLASH"}, true},      {{"-nosplash"}, true}, {{"-NoSplash"}, true},
        {{"-NOSPLASHX"}, false},    {{"file.grh"}, false}, {{"a", "-NOSPLASH"}, true},
        {{"", "-NOSPLASH"}, false}, // the scan stops at the first empty parameter
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSplashDisabledFor(c.params, &none), c.disabled)
            << c.params.join(' ').toStdString();
    // Null settings are allowed; without parameters either, the splash stays enabled.
    EXPECT_FALSE(IsSplashDisabledFor({}, nullptr));
    none.WriteString(QStringLiteral("App"), QStringLiteral("NoSplash"), QStringLiteral("True"));
    EXPECT_TRUE(IsSplashDisabledFor({}, &none));
}

// Gives each test its own data directory and program title, and takes the splash and the UI down
// afterwards.
class SplashWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        // The last argument is the directory in which the picture test puts its files.
        // QTemporaryDir::path() has no trailing separator, hence the added slash.
        System_SetProgramInfo(QStringLiteral("\"Сольвиран\" 2011"), QStringLiteral("VzSplashTest"),
                              0x01080C04u, QStringLiteral("\"Сольвиран\""), 0x01080C00u, QString(),
                              QString(), QString(), QString(), m_data.path() + '/');
    }
    // Runs after a failed ASSERT too. Tests that have closed the splash themselves reach
    // CloseSplash a second time, so it must accept that no window is left.
    void TearDown() override {
        CloseSplash();
        SetConfig(nullptr); // the main window writes no geometry beside the tests
        UI_Done();
    }
    QTemporaryDir m_data;
};

TEST_F(SplashWindowTest, BuiltShownAndStepped) {
    ASSERT_EQ(ShowSplash(), 0);
    QWidget* w = SplashWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size(), QSize(573, 295));
    auto* title = w->findChild<QLabel*>(QStringLiteral("TitleLabel"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("\"Сольвиран\" 2011"));
    // The quotes and the space count as well: 2 + 9 + 1 + 4 = 16, within the 20 of the largest
    // font.
    EXPECT_EQ(title->x(), 176); // 16 characters
    EXPECT_EQ(title->font().pointSize(), 24);
    auto* memo = w->findChild<QTextEdit*>(QStringLiteral("Memo"));
    auto* bar = w->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
    ASSERT_NE(memo, nullptr);
    ASSERT_NE(bar, nullptr);
    // Each step moves the bar by 10. An empty message moves it too, from 10 to 20, but adds no
    // line to the memo.
    EXPECT_EQ(SplashStep(QStringLiteral("Инициализируем схему вентиляции")), 10);
    EXPECT_EQ(SplashStep(QString()), 20);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("Инициализируем схему вентиляции"));
    // The bar sits along the bottom of the message panel, the memo fills the rest.
    EXPECT_EQ(bar->height(), 14);
    // QRect::bottom() is the last row inside the rectangle, so adding 1 gives the first row below
    // it: neither gap nor overlap.
    EXPECT_EQ(memo->geometry().bottom() + 1, bar->y());
    EXPECT_EQ(ShowSplash(), 0); // shown once
}

TEST_F(SplashWindowTest, StaysAtLeastOneSecond) {
    ASSERT_EQ(ShowSplash(), 0);
    QElapsedTimer clock;
    clock.start();
    WaitAndCloseSplash();
    EXPECT_EQ(SplashWindow(), nullptr);
    // The shown time can still be asked for after the window is gone. The lower bound uses it
    // because the local clock starts only after ShowSplash has returned.
    EXPECT_GE(SplashShownMilliseconds(), 1000);
    EXPECT_LT(clock.elapsed(), 1500);
    // With no window a step returns -1, not a progress value.
    EXPECT_EQ(SplashStep(QStringLiteral("x")), -1);
}

TEST_F(SplashWindowTest, ClosesAtOnceWhenTheSecondHasPassed) {
    ASSERT_EQ(ShowSplash(), 0);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 1050)
        QThread::msleep(20);
    // Restarted so that the limit of 100 ms covers the closing alone, not the wait before it.
    clock.restart();
    WaitAndCloseSplash();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(SplashWindow(), nullptr);
}

TEST_F(SplashWindowTest, PngPictureWinsOverBmp) {
    // The two sizes differ, so the size of the loaded picture tells which file was taken.
    QImage png(10, 10, QImage::Format_RGB32), bmp(20, 20, QImage::Format_RGB32);
    png.fill(Qt::red);
    bmp.fill(Qt::blue);
    ASSERT_TRUE(png.save(m_data.filePath(GetProgramName() + QStringLiteral(".png"))));
    ASSERT_TRUE(bmp.save(m_data.filePath(GetProgramName() + QStringLiteral(".bmp"))));
    ASSERT_EQ(ShowSplash(), 0);
    auto* image = SplashWindow()->findChild<TUIImage*>(QStringLiteral("Image"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->picture().size(), QSize(10, 10));
}

} // namespace
