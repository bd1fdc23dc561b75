// The form-geometry helpers over a real top-level widget.
#include "AFormGeometryWidget.h"
#include "AIniSettings.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class WidgetGeometryTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    TIniSettings ini{dir.filePath("forms.ini")};
};

TEST_F(WidgetGeometryTest, NormalWidgetRoundTrips) {
    QWidget w;
    w.setObjectName("TRVForm");
    w.setGeometry(40, 50, 320, 240);
    w.show();
    EXPECT_EQ(SaveFormGeometry(&w, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("TRVForm", "Width", -1), 320);
    EXPECT_EQ(ini.ReadInteger("TRVForm", "WindowState", -1), 0);

    QWidget again;
    again.setObjectName("TRVForm");
    again.setGeometry(0, 0, 100, 100);
    ASSERT_TRUE(LoadFormGeometry(&again, &ini));
    EXPECT_EQ(again.geometry(), QRect(40, 50, 320, 240));
    EXPECT_FALSE(again.isMaximized());
}

TEST_F(WidgetGeometryTest, MaximisedWidgetKeepsItsNormalBounds) {
    QWidget w;
    w.setObjectName("TDrawWin");
    w.setGeometry(60, 70, 400, 300);
    w.show();
    ASSERT_EQ(SaveFormGeometry(&w, &ini), 1);
    w.setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(w.isMaximized());
    ASSERT_EQ(SaveFormGeometry(&w, &ini), 1);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "WindowState", -1), 2);
    EXPECT_EQ(ini.ReadInteger("TDrawWin", "Width", -1), 400);

    QWidget again;
    again.setObjectName("TDrawWin");
    ASSERT_TRUE(LoadFormGeometry(&again, &ini));
    EXPECT_TRUE(again.isMaximized());
    EXPECT_EQ(again.normalGeometry(), QRect(60, 70, 400, 300));
    again.setWindowState(Qt::WindowNoState);
    EXPECT_EQ(again.geometry(), QRect(60, 70, 400, 300));
}

TEST_F(WidgetGeometryTest, NoWidgetOrNoStore) {
    QWidget w;
    EXPECT_FALSE(LoadFormGeometry(static_cast<QWidget*>(nullptr), &ini));
    EXPECT_EQ(SaveFormGeometry(static_cast<QWidget*>(nullptr), &ini), 0);
    EXPECT_EQ(SaveFormGeometry(&w, nullptr), 0);
}

} // namespace
