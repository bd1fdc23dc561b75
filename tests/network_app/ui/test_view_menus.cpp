// The Вид menu's working-type and seam filters, the initial state of the
// branch-direction item, and the wheel zoom over the scheme.

#include "SchemeWindowFixture.h"

#include "GCollFigure.h"
#include "GTypes.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWheelEvent>

namespace {

// Gives null both when the named item is missing and when it carries no submenu. The first test
// asserts on that before using the result.
QMenu* submenu(const char* name) {
    QAction* a = DrawWin->Item(QString::fromLatin1(name));
    return a ? a->menu() : nullptr;
}

QStringList captions(const QMenu* m) {
    QStringList out;
    for (const QAction* a : m->actions())
        out << a->text();
    return out;
}

QList<bool> checks(const QMenu* m) {
    QList<bool> out;
    for (const QAction* a : m->actions())
        out << a->isChecked();
    return out;
}

} // namespace

using ViewMenuTest = SchemeWindowTest;

// Pins the different thresholds of the two submenus: a lone type yields an empty menu, while a
// lone seam yields one item.
TEST_F(ViewMenuTest, OneWorkingTypeGivesNoItemsWhileOneSeamGivesOne) {
    QMenu* types = submenu("mTipV");
    QMenu* seams = submenu("mPl");
    ASSERT_NE(types, nullptr);
    ASSERT_NE(seams, nullptr);
    EXPECT_EQ(types->title(), QStringLiteral("Типы ветвей"));
    EXPECT_EQ(seams->title(), QStringLiteral("Пласты"));

    Doc().TipV.Clear();
    Doc().TipV.Add(QStringLiteral("Штрек"));
    Doc().Plast.Reset();
    // Writing to Items[0] straight after Reset relies on Reset leaving at least one seam in the
    // list.
    Doc().Plast.Items[0].Name = QStringLiteral("Пласт K1");
    DrawWin->UpdateTypeMenu();
    DrawWin->UpdateSeamMenu();
    EXPECT_TRUE(types->actions().isEmpty());
    EXPECT_EQ(captions(seams), QStringList{QStringLiteral("Пласт K1")});

    // A rebuild replaces the items rather than adding to them.
    Doc().TipV.Add(QStringLiteral("Лава"));
    // Called twice on purpose: a rebuild that appended would show four captions here instead of
    // two.
    DrawWin->UpdateTypeMenu();
    DrawWin->UpdateTypeMenu();
    DrawWin->UpdateSeamMenu();
    EXPECT_EQ(captions(types), (QStringList{QStringLiteral("Штрек"), QStringLiteral("Лава")}));
    EXPECT_EQ(seams->actions().size(), 1);

    // No seams at all: an empty submenu.
    Doc().Plast.Items.clear();
    DrawWin->UpdateSeamMenu();
    EXPECT_TRUE(seams->actions().isEmpty());
}

// Checks both sides of each click: the flags stored in the document and the check marks shown in
// the menu.
TEST_F(ViewMenuTest, ClickingAnItemTogglesOnlyItsEntrysVisibility) {
    Doc().TipV.Clear();
    // The last argument ends up as Visible, so the types start as 1, 0, 1 and the menu must show
    // checked, unchecked, checked.
    Doc().TipV.AddItem(QStringLiteral("Штрек"), 0, 0, 0, 1);
    Doc().TipV.AddItem(QStringLiteral("Лава"), 0, 0, 0, 0);
    Doc().TipV.AddItem(QStringLiteral("Ствол"), 0, 0, 0, 1);
    Doc().Plast.Reset();
    Doc().Plast.Items[0].Name = QStringLiteral("K1");
    Doc().Plast.Items[0].Flag = 0;
    Doc().Plast.Add(QStringLiteral("K2"));
    Doc().Plast.Items[1].Flag = 1;
    // The rebuilds come after the flags are set, because the check marks compared below are
    // expected to reflect them.
    DrawWin->UpdateTypeMenu();
    DrawWin->UpdateSeamMenu();
    QMenu* types = submenu("mTipV");
    QMenu* seams = submenu("mPl");
    ASSERT_EQ(types->actions().size(), 3);
    ASSERT_EQ(seams->actions().size(), 2);
    EXPECT_EQ(checks(types), (QList<bool>{true, false, true}));
    EXPECT_EQ(checks(seams), (QList<bool>{false, true}));

    // Reads the flags from the document rather than the menu, so a click that changed just the
    // check mark would fail.
    auto typeFlags = [this] {
        QList<int> out;
        for (const RTipVyr& t : Doc().TipV.Items)
            out << t.Visible;
        return out;
    };
    auto seamFlags = [this] {
        QList<int> out;
        for (const TGPlastRec& p : Doc().Plast.Items)
            out << p.Flag;
        return out;
    };

    // Through the menu item itself, as the user clicks it.
    types->actions()[0]->trigger();
    EXPECT_EQ(typeFlags(), (QList<int>{0, 0, 1}));
    EXPECT_EQ(checks(types), (QList<bool>{false, false, true}));
    // An entry that starts hidden is switched on. Together the three clicks take the flags from
    // 1,0,1 through 0,0,1 and 0,1,1 to 1,1,1.
    types->actions()[1]->trigger();
    EXPECT_EQ(typeFlags(), (QList<int>{0, 1, 1}));
    types->actions()[0]->trigger();
    EXPECT_EQ(typeFlags(), (QList<int>{1, 1, 1}));

    seams->actions()[0]->trigger();
    EXPECT_EQ(seamFlags(), (QList<int>{1, 1}));
    seams->actions()[1]->trigger();
    EXPECT_EQ(seamFlags(), (QList<int>{1, 0}));
    EXPECT_EQ(checks(seams), (QList<bool>{true, false}));
    // The types were not touched by the seams.
    EXPECT_EQ(typeFlags(), (QList<int>{1, 1, 1}));
}

TEST_F(ViewMenuTest, OpeningASchemeRebuildsBothSubmenus) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    // Nameless entries ("no type", "no seam") get no item.
    QStringList typeNames, seamNames;
    for (const auto& t : Doc().TipV.Items)
        if (!t.Name.trimmed().isEmpty())
            typeNames << t.Name;
    for (const auto& p : Doc().Plast.Items)
        if (!p.Name.trimmed().isEmpty())
            seamNames << p.Name;
    // The threshold counts nameless types too: one named and one nameless entry make a Count of 2,
    // so one item is expected, not zero.
    EXPECT_EQ(submenu("mTipV")->actions().size(), Doc().TipV.Count() > 1 ? typeNames.size() : 0);
    // Must stop the test on a mismatch, since the loop below indexes the actions by seam position.
    ASSERT_EQ(submenu("mPl")->actions().size(), seamNames.size());
    for (int i = 0; i < seamNames.size(); ++i)
        EXPECT_EQ(submenu("mPl")->actions()[i]->text(), seamNames[i]);
}

TEST_F(ViewMenuTest, BranchDirectionsItemStartsDisabled) {
    QAction* item = DrawWin->Item(QStringLiteral("MOrientBr"));
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isCheckable());
}

// A wheel notch forward moves the view one eighth of the way from the
// picture's centre toward the cursor, on top of the zoom about the centre.
TEST_F(ViewMenuTest, WheelZoomMovesTheViewTowardTheCursor) {
    DrawWin->resize(1000, 700);
    // Lets the resize reach the picture before its viewport size is read; every expected value
    // below derives from w and h.
    QApplication::processEvents();
    TGCollFigure& d = Doc();
    const int w = d.ViewportWidth, h = d.ViewportHeight;
    ASSERT_GT(w, 100);
    ASSERT_GT(h, 100);
    struct Case {
        double fx, fy; // cursor as a fraction of the picture
        double scale;
    };
    // The first case has the cursor at the centre, where the shift toward it truncates to zero.
    // The last has a scale below 0.1, which grows by addition instead of multiplication.
    const Case cases[] = {{0.5, 0.5, 1.0},   {0.0, 0.0, 1.0}, {1.0, 1.0, 1.0},
                          {0.25, 0.75, 0.5}, {0.9, 0.1, 2.0}, {0.3, 0.6, 0.05}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fx << "," << c.fy << " scale " << c.scale);
        d.Scale = c.scale;
        const int32_t hw = RoundEven(w / c.scale) / 2, hh = RoundEven(h / c.scale) / 2;
        // Top is larger than Bottom because world Y grows upward while picture Y grows downward.
        // The view is centred on (1000, 2000).
        d.SetViewRect(TGRect{1000 - hw, 2000 + hh, 1000 + hw, 2000 - hh}, true);
        const TGRect before = d.ViewRect;
        const QPoint at(int(c.fx * (w - 1)), int(c.fy * (h - 1)));

        // The document's zoom step at a point, worked out apart.
        double s = c.scale;
        // Half sizes before the step, rounded first and then halved as integers, so that the exact
        // comparisons below hold.
        const int32_t hw0 = RoundEven(w / s) / 2, hh0 = RoundEven(h / s) / 2;
        // The scale grows only while half the longer side spans more than 10 world units. For
        // example, 1.0 becomes 1.1 and 0.05 becomes 0.06.
        if ((std::max(w, h) / 2) / s > 10)
            s = s <= 0.1 ? s + 0.01 : s * 1.1;
        // Uses the new scale. With w = 800, s = 1.1 and the cursor at x = 0, 400 / 1.1 rounds to
        // 364, and -364 / 8 truncates to -45, a move left. The vertical shift has no minus because
        // the Y axes are opposed.
        const int32_t ox = (-RoundEven((w / 2.0 - at.x()) / s)) / 8;
        const int32_t oy = RoundEven((h / 2.0 - at.y()) / s) / 8;
        // The amount each edge moves inward: for w = 800 going from 1.0 to 1.1, 400 - 727 / 2 =
        // 37.
        const int32_t dx = hw0 - RoundEven(w / s) / 2, dy = hh0 - RoundEven(h / s) / 2;
        const TGRect expected{before.Left + dx + ox, before.Top - dy + oy, before.Right - dx + ox,
                              before.Bottom + dy + oy};

        // An angle delta of 120 is one wheel notch; the positive sign means forward.
        QWheelEvent wheel(QPointF(at), DrawWin->PaintBox1->mapToGlobal(QPointF(at)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(DrawWin->PaintBox1, &wheel);
        EXPECT_DOUBLE_EQ(d.Scale, s);
        EXPECT_EQ(d.ViewRect.Left, expected.Left);
        EXPECT_EQ(d.ViewRect.Top, expected.Top);
        EXPECT_EQ(d.ViewRect.Right, expected.Right);
        EXPECT_EQ(d.ViewRect.Bottom, expected.Bottom);
        // The world point under a cursor off the centre moves toward it:
        // the picture point of the old world point lies no farther off.
        const double ax = before.Left + at.x() / c.scale;
        const double ay = before.Top - at.y() / c.scale;
        // Projects the old world point through the new view to find where it now lies in the
        // picture.
        const double nx = (ax - d.ViewRect.Left) * d.Scale;
        const double ny = (d.ViewRect.Top - ay) * d.Scale;
        // The shift takes an eighth off the zoom ratio: 1.1 leaves 0.975 of the old distance, and
        // 0.06 / 0.05 = 1.2 leaves 1.075. Both fit under 1.1, with the remaining terms allowing
        // for rounding of pixels and world units.
        EXPECT_LE(std::abs(nx - w / 2.0), std::abs(at.x() - w / 2.0) * 1.1 + 1 + 2 * d.Scale);
        EXPECT_LE(std::abs(ny - h / 2.0), std::abs(at.y() - h / 2.0) * 1.1 + 1 + 2 * d.Scale);
    }
}

// A notch back zooms out about the centre of the view, wherever the cursor is.
TEST_F(ViewMenuTest, WheelBackZoomsOutAboutTheCentre) {
    DrawWin->resize(1000, 700);
    QApplication::processEvents();
    TGCollFigure& d = Doc();
    const int w = d.ViewportWidth, h = d.ViewportHeight;
    // 0.1 sits exactly on the boundary and takes the subtracting step, to 0.09; 2.0 is multiplied,
    // to 1.8.
    const double scales[] = {2.0, 0.1, 0.05};
    const QPoint points[] = {QPoint(0, 0), QPoint(w - 1, h / 3)};
    for (double scale : scales)
        for (const QPoint at : points) {
            SCOPED_TRACE(testing::Message() << scale << " at " << at.x() << "," << at.y());
            d.Scale = scale;
            const int32_t hw = RoundEven(w / scale) / 2, hh = RoundEven(h / scale) / 2;
            // Centred on the origin, so any drift toward the cursor would break the symmetry
            // checked below.
            d.SetViewRect(TGRect{-hw, hh, hw, -hh}, true);
            const double s = scale > 0.1 ? scale * 0.9 : scale - 0.01;
            QWheelEvent wheel(QPointF(at), DrawWin->PaintBox1->mapToGlobal(QPointF(at)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(DrawWin->PaintBox1, &wheel);
            EXPECT_DOUBLE_EQ(d.Scale, s);
            // The expected edges depend on the new scale alone, not on the cursor point.
            const int32_t hw1 = RoundEven(w / s) / 2, hh1 = RoundEven(h / s) / 2;
            EXPECT_EQ(d.ViewRect.Left, -hw1);
            EXPECT_EQ(d.ViewRect.Right, hw1);
            EXPECT_EQ(d.ViewRect.Top, hh1);
            EXPECT_EQ(d.ViewRect.Bottom, -hh1);
        }
}
