// Editing the scheme with real mouse events on the window: tools chosen by
// their buttons, figures drawn, rows made, saved and read back.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "CadEdit.h"
#include "CadLog.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GSign.h"
#include "GTextPicture.h"
#include "NetworkTables.h"
#include "SchemeEditor.h"
#include "SchemeFixtureBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// The part of a figure that a save and a reopen must bring back unchanged. Number, Start and End
// stay 0 for a figure that is no branch, and Text stays empty for one that is no text. Fonts,
// sizes and sign names are not held, so equal keys say nothing about them.
struct TFigureKey {
    int32_t TypeId;
    TGPoint First, Second;
    int32_t Number, Start, End;
    QString Text;
    friend bool operator==(const TFigureKey&, const TFigureKey&) = default;
};

// Keys follow the order of d.Figures, so comparing two results also checks the count and the order
// of the figures.
std::vector<TFigureKey> keysOf(const TGCollFigure& d) {
    std::vector<TFigureKey> out;
    for (const auto& f : d.Figures) {
        TFigureKey k{f->TypeId, f->FirstPoint, f->SecondPoint, 0, 0, 0, {}};
        // The cast is made only once IsBranch() has answered yes. The commas below join three
        // assignments into one statement, so all of them depend on this if.
        if (const TGBranch* b = f->IsBranch() ? static_cast<const TGBranch*>(f.get()) : nullptr)
            k.Number = b->Number, k.Start = b->StartNode, k.End = b->EndNode;
        if (f->TypeId == idText)
            k.Text = static_cast<const TGText*>(f.get())->Text;
        out.push_back(k);
    }
    return out;
}

// One "number start end" string for each filled row of the branch table, in grid order. Rows with
// a blank number are skipped, so spare rows do not count as branches.
QStringList branchRows() {
    QStringList out;
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = kHeaderRows; r < g.RowCount(); ++r)
        if (!g.Cells(dcNumber, r).trimmed().isEmpty())
            out << QStringLiteral("%1 %2 %3").arg(g.Cells(dcNumber, r), g.Cells(dcStartNode, r),
                                                 g.Cells(dcEndNode, r));
    return out;
}

class SchemeEditingTest : public SchemeWindowTest {
protected:
    // The base SetUp runs first because DrawWin is used right after it. The window gets a fixed
    // size since the tests click at fixed pixel positions, and pending events are processed before
    // the width is read. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        SchemeWindowTest::SetUp();
        DrawWin->resize(1200, 800);
        DrawWin->show();
        QApplication::processEvents();
        box = DrawWin->PaintBox1;
        ASSERT_GT(box->width(), 400);
    }
    // A missing button ends only this helper, with a failure recorded; the calling test goes on to
    // its next line.
    void Press(const char* button) {
        QAction* a = DrawWin->Item(QString::fromLatin1(button));
        ASSERT_NE(a, nullptr) << button;
        a->trigger();
    }
    // The events the window system sends for a move and a click.
    void Move(QPoint p) { MoveOnScheme(p); }
    void Click(QPoint p, Qt::MouseButton b = Qt::LeftButton) { ClickOnScheme(p, b); }
    // The event goes straight to the window and is handled before sendEvent returns, so keyboard
    // focus plays no part. No key release is sent.
    void Key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(DrawWin, &press);
    }
    QWidget* box = nullptr;
};

TEST_F(SchemeEditingTest, ToolButtonsPressOneAtATimeWithTheirCursors) {
    Press("btnBranchLine");
    EXPECT_EQ(SchemeEditor().ToolMode, stBranchLine);
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("btnBranchLine")));
    EXPECT_EQ(box->cursor().shape(), Qt::CrossCursor);
    Press("btnZoomIn");
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("btnBranchLine")));
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("btnZoomIn")));
    // Qt reports BitmapCursor for a cursor built from a picture, so the shape alone does not prove
    // there is an image; the next check does.
    EXPECT_EQ(box->cursor().shape(), Qt::BitmapCursor) << "our own zoom cursor";
    EXPECT_FALSE(box->cursor().pixmap().isNull());
    Press("btnText");
    EXPECT_EQ(box->cursor().shape(), Qt::IBeamCursor);
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("btnZamSt"))->isEnabled());
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("btnAddBase"))->isEnabled());
    // Esc returns to the select tool.
    Key(Qt::Key_Escape);
    EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("btnSelect")));
    EXPECT_EQ(box->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SchemeEditingTest, StatusPanelsFollowTheMouse) {
    Press("btnLine");
    // The click fixes the first end at y = 200 and the move keeps that y, so dy is exactly zero at
    // whatever scale the view has. dx depends on the scale, so just its label is checked.
    Click({200, 200});
    Move({260, 200});
    EXPECT_TRUE(DrawWin->StatusPanels[0]->text().startsWith(QStringLiteral("x= ")));
    EXPECT_TRUE(DrawWin->StatusPanels[2]->text().startsWith(QStringLiteral("dx=")));
    EXPECT_TRUE(DrawWin->StatusPanels[2]->text().endsWith(QStringLiteral("мм,dy=0.000000мм")));
    EXPECT_EQ(SchemeEditor().Band.Kind, TRubberBand::Line);
}

TEST_F(SchemeEditingTest, OneRubberBandFollowsTheMouse) {
    Press("btnLine");
    Click({100, 100});
    Move({300, 100});
    const QImage first = box->grab().toImage();
    // (200, 100) is the middle of the band from (100, 100) to (300, 100). After the move to (100,
    // 300) the middle is (100, 200), and the old spot must be white again. Widget positions serve
    // as image pixels here, which holds at a device pixel ratio of 1.
    EXPECT_EQ(first.pixelColor(200, 100), QColor(Qt::black));
    Move({100, 300});
    const QImage second = box->grab().toImage();
    EXPECT_EQ(second.pixelColor(200, 100), QColor(Qt::white)) << "the old band is gone";
    EXPECT_EQ(second.pixelColor(100, 200), QColor(Qt::black));
    // A right click ends the line: no band at all.
    Click({100, 300}, Qt::RightButton);
    const QImage third = box->grab().toImage();
    EXPECT_EQ(third.pixelColor(100, 200), QColor(Qt::white));
}

TEST_F(SchemeEditingTest, DrawnFiguresAndRowsSurviveSaveAndReopen) {
    TGCollFigure& d = Doc();
    // The legend is loaded before any drawing because the sign placed further down takes its name
    // from d.Signs.Items[0].
    d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    d.SignSize = 30;

    // Three branches in a chain, each put into the calculation.
    const QPoint pts[4] = {{150, 150}, {350, 150}, {350, 350}, {550, 350}};
    // Each inner point ends one branch and starts the next: pass 0 draws (150,150) to (350,150),
    // pass 1 draws (350,150) to (350,350). The node checks below rely on this.
    for (int i = 0; i < 3; ++i) {
        Press("btnBranchLine");
        Click(pts[i]);
        Click(pts[i + 1]);
        Press("btnAddExt");
    }
    EXPECT_EQ(branchRows().size(), 3) << branchRows().join(QLatin1Char('|')).toStdString();
    // A branch polyline of three points, ended by a right click.
    Press("btnBranchPolyline");
    Click({150, 450});
    Click({250, 520});
    Click({400, 480});
    Click({450, 480}, Qt::RightButton);
    EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
    // A text; the text dialog answers for the user.
    SchemeEditor().Hooks.AskText = [](TGFontRec&, QString& text) {
        text = QStringLiteral("Вентиляционный ствол");
        return true;
    };
    Press("btnText");
    Click({600, 150});
    // A legend sign, as the sign button's dialog would choose it.
    SetToolMode(stPicture);
    SchemeEditor().ChosenPicture = TChosenPicture{false, d.Signs.Items[0].Name, 0};
    Click({700, 300});
    SetToolMode(stSelect);

    int branches = 0, polylines = 0, texts = 0, signs = 0;
    for (const auto& f : d.Figures) {
        branches += f->TypeId == idBranchLine;
        polylines += f->TypeId == idBranchPolyline;
        texts += f->TypeId == idText;
        signs += f->TypeId == idSign;
    }
    EXPECT_EQ(branches, 3);
    EXPECT_EQ(polylines, 1);
    EXPECT_EQ(texts, 1);
    EXPECT_EQ(signs, 1);
    EXPECT_TRUE(SchemeModified);
    // The chain shares its nodes.
    EXPECT_EQ(d.BranchAt(0)->EndNode, d.BranchAt(1)->StartNode);
    EXPECT_EQ(d.BranchAt(1)->EndNode, d.BranchAt(2)->StartNode);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(d.BranchAt(i)->Number, 0);

    QApplication::processEvents();
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_scheme_editing.png"));

    // Both snapshots are taken while the drawing is still open, as NewScheme() below empties it.
    // The count of 0 then shows that the figures compared at the end came from the file.
    const std::vector<TFigureKey> before = keysOf(d);
    const QStringList rows = branchRows();
    const QString path = TempPath(QStringLiteral("drawn.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    NewScheme();
    EXPECT_EQ(Doc().Count(), 0);
    ASSERT_TRUE(OpenDocumentByName(path));
    EXPECT_EQ(keysOf(Doc()), before);
    EXPECT_EQ(branchRows(), rows);
}

TEST_F(SchemeEditingTest, DeleteAsksFirstAndTakesTheRowAlong) {
    Press("btnBranchLine");
    Click({150, 150});
    Click({350, 150});
    Press("btnAddExt");
    ASSERT_EQ(branchRows().size(), 1);
    // The same deletion is tried twice: by key with the answer No, which keeps the figure, then by
    // button with Yes, which removes the figure and its table row.
    BoxAnswers() = {ID::NO};
    Key(Qt::Key_Delete);
    EXPECT_EQ(Doc().Count(), 1);
    EXPECT_TRUE(BoxTexts().last().startsWith(QStringLiteral("Удалить объект?\n\nВетвь "))) << BoxTexts().last().toStdString();
    BoxAnswers() = {ID::YES};
    Press("btnDelete");
    EXPECT_EQ(Doc().Count(), 0);
    EXPECT_TRUE(branchRows().isEmpty());
}

} // namespace
