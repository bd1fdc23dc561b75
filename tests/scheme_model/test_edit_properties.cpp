/*
 * Exercises the editing calls of the scheme model: text values applied by property code, marks
 * shared by branches at one position, resets of nodes and style, building from import arrays,
 * colour text, and saving and reading back. Most tests put a small drawing together with
 * SchemeFixtureBuilder, call TGCollFigure, then read its figures, nodes and layers directly. What
 * the model reports to its window is caught by callbacks that append to a list, so comparing the
 * whole list also catches a report too many. The import tests hand their input over in global
 * arrays, so each one sets the branch and node arrays itself before it builds.
 */
#include "AStringGrid.h"
#include "CadData.h"
#include "GColorNames.h"
#include "GSchemeFile.h"
#include "SchemeFixtureBuilder.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

namespace {

// Branches 1 (nodes 1-2), 7 (nodes 2-3) and 8 (nodes 3-1), a text, a
// picture, a sign, a rectangle and a panel; two library pictures and one
// library sign.
struct PropertyFixture {
    // The figure pointers below are what the builder returned for figures it put into this
    // drawing, so they mean something only together with this d.
    TGCollFigure d;
    TGBranchLine* b1;
    TGBranchLine* b7;
    TGBranchLine* b8;
    TGText* text;
    TGPicture* picture;
    TGUO* sign;
    TGRectangle* rect;
    TGVStolb* panel;
    // Log of the callbacks in the order they came, such as "branch 12", "node 9" or "renamed 1
    // Штрек 5". Tests compare the whole list, so a missing, extra or repeated report fails.
    QStringList told;

    // Libraries come first, because the figures added later refer to their entries by name
    // ("door", "Дверь"). The callbacks come last, so told is still empty when a test starts. The
    // order of the Add calls gives the picture indexes: door is 0 and fan is 1.
    PropertyFixture() {
        d.SignSize = 40;
        d.DefaultColor = 0x0000AA;
        d.Pictures.Add(QStringLiteral("door"), QImage(8, 8, QImage::Format_RGB32));
        d.Pictures.Add(QStringLiteral("fan"), QImage(8, 8, QImage::Format_RGB32));
        // The sign appended after the fixture legend gets library index 1, which the "sign type"
        // row switches to.
        d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText) +
                             QStringLiteral("B;Перемычка;\rL;0;0;40;0;\rE\r"));
        SchemeFixtureBuilder fb(d);
        // The three branches close a triangle, so each node belongs to two of them and a
        // renumbering can be checked on the neighbour too. Nodes appear in the order 1, 2, 3, and
        // the branches are figures 0, 1 and 2, the indexes used by later calls.
        b1 = fb.AddBranch(1, {0, 0}, {100, 0}, 1, 2, QStringLiteral("Ствол"));
        b7 = fb.AddBranch(7, {100, 0}, {100, 100}, 2, 3);
        b8 = fb.AddBranch(8, {100, 100}, {0, 0}, 3, 1);
        text = fb.AddText(QStringLiteral("Надпись"), {5, 5}, d.TextFont);
        picture = fb.AddPicture(QStringLiteral("door"), {0, 50, 8, 42});
        sign = fb.AddSign(QStringLiteral("Дверь"), {60, 60}, 40, 0);
        rect = fb.AddRectangle({0, 0}, {5, 5});
        panel = fb.AddPanel({{0, 0}, {10, 0}, {5, 5}}, -1);
        // These lambdas hold the address of the fixture. A copied or moved fixture would have a
        // drawing that still writes to the old object's list, so fixtures are only made in place.
        d.OnBranchChanged = [this](int32_t n) { told << QStringLiteral("branch %1").arg(n); };
        d.OnNodeChanged = [this](int32_t n) { told << QStringLiteral("node %1").arg(n); };
        d.OnBranchRenamed = [this](int32_t n, const QString& s) {
            told << QStringLiteral("renamed %1 %2").arg(n).arg(s);
        };
    }
};

// Expected refusal text when a node is to get a number that is taken. The second arg call fills
// both %2 places, so NodeMessage(1, 3) names 1 once and 3 twice. The line breaks are "\n\r" in
// that order and are compared exactly.
QString NodeMessage(int from, int to) {
    return QStringLiteral("Ошибка !!!\n\rНельзя изменить узел [%1] на [%2]\n\rЗначение узла [%2] "
                          "уже используется!")
        .arg(from)
        .arg(to);
}

} // namespace

// Runs one property code per row on a new fixture. A code that does not belong to the figure's
// kind is no error: it returns true with an empty message and leaves the figure alone, as code 13
// on a branch, 27 on a sign and 51 on a rectangle show. False is expected for a missing figure or
// a refused value.
TEST(EditProperties, CodesOfTheTableApplyToTheirKindsOnly) {
    using Pick = std::function<TGCustomFigure*(PropertyFixture&)>;
    using Check = std::function<void(PropertyFixture&)>;
    // The figures are picked by functions, not pointers, because the table is built before any
    // fixture exists and each row gets its own.
    const Pick branch = [](PropertyFixture& f) { return f.b1; };
    const Pick text = [](PropertyFixture& f) { return f.text; };
    const Pick picture = [](PropertyFixture& f) { return f.picture; };
    const Pick sign = [](PropertyFixture& f) { return f.sign; };
    const Pick rect = [](PropertyFixture& f) { return f.rect; };
    const Pick panel = [](PropertyFixture& f) { return f.panel; };
    const Pick none = [](PropertyFixture&) { return nullptr; };
    // One row: which figure gets which code and text, the result and message expected, and a check
    // that runs on the same fixture after the call.
    struct Case {
        const char* what;
        Pick figure;
        int code;
        QString value;
        bool ok;
        QString message;
        Check check;
    } cases[] = {
        {"no object", none, 2, "x", false, "Объект не найден",
         [](PropertyFixture& f) { EXPECT_TRUE(f.told.isEmpty()); }},
        {"name", branch, 2, "Штрек 5", true, "",
         [](PropertyFixture& f) {
             EXPECT_EQ(f.b1->Name, QStringLiteral("Штрек 5"));
             // A new name is reported through the rename callback alone; there is no "branch 1"
             // entry beside it.
             EXPECT_EQ(f.told, QStringList({"renamed 1 Штрек 5"}));
         }},
        {"number in use", branch, 3, "7", false, "Значение ветви уже используется",
         [](PropertyFixture& f) {
             EXPECT_EQ(f.b1->Number, 1);
             // Branch 7 has the number already, so the refusal must leave the number alone and
             // report nothing.
             EXPECT_TRUE(f.told.isEmpty());
         }},
        {"same number", branch, 3, " 1 ", true, "",
         [](PropertyFixture& f) { EXPECT_TRUE(f.told.isEmpty()); }},
        {"new number", branch, 3, "12", true, "",
         [](PropertyFixture& f) {
             EXPECT_EQ(f.b1->Number, 12);
             // The report carries the new number, not the old one. In the row before, " 1 " is the
             // branch's own number with spaces around it, which is accepted as no change and not
             // reported.
             EXPECT_EQ(f.told, QStringList({"branch 12"}));
         }},
        {"start node in use", branch, 4, "3", false, NodeMessage(1, 3),
         [](PropertyFixture& f) {
             EXPECT_EQ(f.b1->StartNode, 1);
             // After the refusal node 1 is still the first entry of the node list, not only still
             // named by the branch.
             EXPECT_EQ(f.d.Nodes.IndexOf(1), 0);
         }},
        {"end node", branch, 5, "9", true, "",
         [](PropertyFixture& f) {
             // No OnConfirm is set in this fixture, so renumbering node 2 to 9 goes through
             // without a question.
             EXPECT_EQ(f.b1->EndNode, 9);
             EXPECT_EQ(f.b7->StartNode, 9); // every branch at the node follows
             EXPECT_GE(f.d.Nodes.IndexOf(9), 0);
             // The old number is gone from the node list: the node itself was renumbered, and 9
             // was not added beside 2.
             EXPECT_LT(f.d.Nodes.IndexOf(2), 0);
             EXPECT_EQ(f.told, QStringList({"node 9"}));
         }},
        {"width", rect, 6, "5", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->OwnWidth, 5); }},
        {"width not a number", rect, 6, "abc", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->OwnWidth, 0); }},
        {"colour name", rect, 7, "clRed", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->LocalBrushColor(), clRed); }},
        {"colour hex", branch, 7, "$00FF8000", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.b1->LocalBrushColor(), 0xFF8000); }},
        {"colour in Russian", rect, 7, "зелёный", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->LocalBrushColor(), 0x008000); }},
        {"colour unreadable", rect, 7, "изумрудный", false, "Недопустимое значение",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->LocalBrushColor(), clBlack); }},
        {"flow blank", branch, 8, "  ", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.b1->FlowMark.Value, -1); }},
        {"flow", branch, 8, "120", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.b1->FlowMark.Value, 120); }},
        {"mark 4", branch, 11, "4", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.b1->Mark4.Value, 4); }},
        {"text", text, 13, "Новая", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.text->Text, QStringLiteral("Новая")); }},
        {"text code on a branch", branch, 13, "Новая", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.b1->Name, QStringLiteral("Ствол")); }},
        {"picture icon", picture, 15, "1", true, "",
         [](PropertyFixture& f) {
             // Index 1 is "fan", the second picture added; the stored name has to follow the
             // index, or the two would point at different pictures.
             EXPECT_EQ(f.picture->LibraryIndex, 1);
             EXPECT_EQ(f.picture->PictureName, QStringLiteral("fan"));
         }},
        {"picture caption", picture, 16, "Дверь 1", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.picture->Caption, QStringLiteral("Дверь 1")); }},
        {"sign type", sign, 17, "1", true, "",
         [](PropertyFixture& f) {
             // Changing the type replaces the sign taken from the library but keeps the figure
             // where it stands, at (60, 60).
             EXPECT_EQ(f.sign->LibraryIndex, 1);
             EXPECT_EQ(f.sign->Sign.Name, QStringLiteral("Перемычка"));
             EXPECT_EQ(f.sign->FirstPoint, (TGPoint{60, 60}));
         }},
        {"sign angle", sign, 18, "45", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.sign->Angle, 45.0); }},
        {"sign caption", sign, 19, "УО", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.sign->Caption, QStringLiteral("УО")); }},
        {"picture number negative", picture, 24, "-2", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.picture->Number, 0); }},
        {"picture number", picture, 24, "6", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.picture->Number, 6); }},
        {"picture angle", picture, 25, "90", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.picture->PictureAngle, 90); }},
        {"picture size negative", picture, 27, "-5", true, "",
         [](PropertyFixture& f) {
             // A negative size is not an error: it is stored as 0 and the own-size flag stays off.
             EXPECT_EQ(f.picture->OwnSize, 0);
             EXPECT_EQ(f.picture->UseOwnSize, 0);
         }},
        {"picture size", picture, 27, "30", true, "",
         [](PropertyFixture& f) {
             EXPECT_EQ(f.picture->OwnSize, 30);
             // A positive size also switches the flag on, so the two fields change together.
             EXPECT_EQ(f.picture->UseOwnSize, 1);
         }},
        {"picture size beyond what the file holds", picture, 27, "268435457", false,
         "Размер должен быть не больше 268435456",
         [](PropertyFixture& f) {
             // The bound is inclusive: 268435456 is accepted in the next row, while one more is
             // refused here and leaves both the size and its flag untouched.
             EXPECT_EQ(f.picture->OwnSize, 0);
             EXPECT_EQ(f.picture->UseOwnSize, 0);
         }},
        {"picture size at the bound", picture, 27, "268435456", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.picture->OwnSize, 268435456); }},
        {"sign size beyond what the file holds", sign, 30, "2000000000", false,
         "Размер должен быть не больше 268435456",
         [](PropertyFixture& f) { EXPECT_EQ(f.sign->UseOwnSize, 0); }},
        {"picture size code on a sign", sign, 27, "30", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.sign->OwnSize, 0); }},
        {"sign number", sign, 29, "3", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.sign->Number, 3); }},
        {"sign size", sign, 30, "50", true, "",
         [](PropertyFixture& f) {
             // Code 30 does for a sign what 27 does for a picture, flag included; the earlier row
             // shows that 27 leaves a sign as it was.
             EXPECT_EQ(f.sign->OwnSize, 50);
             EXPECT_EQ(f.sign->UseOwnSize, 1);
         }},
        {"object number", rect, 36, "17", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->ObjectNumber, 17); }},
        {"caption", panel, 50, "Лава 1", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.panel->Caption, QStringLiteral("Лава 1")); }},
        {"panel number", panel, 51, "4", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.panel->PanelNumber, 4); }},
        {"panel number on a rectangle", rect, 51, "4", true, "",
         [](PropertyFixture& f) { EXPECT_EQ(f.rect->ObjectNumber, 0); }},
        {"code outside the table", branch, 99, "5", true, "",
         [](PropertyFixture& f) { EXPECT_TRUE(f.told.isEmpty()); }},
    };
    for (Case& c : cases) {
        // A fresh fixture for each row keeps the changes and the log of one row out of the next.
        PropertyFixture f;
        // The message starts with old text, so a row that expects an empty one proves that a
        // successful call clears it.
        QString message = QStringLiteral("старое");
        EXPECT_EQ(f.d.SetFigureProperty(c.figure(f), c.code, c.value, message), c.ok) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        // The expectations inside check print no row name of their own; the trace adds it to their
        // failures.
        SCOPED_TRACE(c.what);
        c.check(f);
    }
}

// Covers SetSelectedProperty, which works on the current selection: first a node alone, then a
// branch whose node change has to be confirmed.
TEST(EditProperties, SelectedNodeAndSelectedFigure) {
    PropertyFixture f;
    QString message;
    // Node 3 selected, no figure: only the node code does something.
    f.d.Selected = -1;
    // SelectedNode holds an index into the node list, not a node number, hence the lookup of node
    // 3.
    f.d.SelectedNode = f.d.Nodes.IndexOf(3);
    EXPECT_TRUE(f.d.SetSelectedProperty(6, QStringLiteral("9"), message));
    // Code 37 renumbers the selected node. Node 3 ends branch 7 and starts branch 8, so both must
    // show 30.
    EXPECT_TRUE(f.d.SetSelectedProperty(37, QStringLiteral("30"), message));
    EXPECT_EQ(f.b7->EndNode, 30);
    EXPECT_EQ(f.b8->StartNode, 30);
    EXPECT_FALSE(f.d.SetSelectedProperty(37, QStringLiteral("1"), message));
    // The message names 30, the number the node has by now, not the 3 it started with.
    EXPECT_EQ(message, NodeMessage(30, 1));

    // The user refuses to renumber a numbered node: nothing changes.
    f.d.SelectedNode = -1;
    // Figure 0 is branch 1, so code 4 below means its start node 1, which branch 8 shares as its
    // end.
    f.d.Select(0);
    int asked = 0;
    QString question;
    f.d.OnConfirm = [&](const QString& q) {
        ++asked;
        question = q;
        return false;
    };
    // Drops what the steps above may have reported, so the empty list checked below speaks only of
    // the refused call.
    f.told.clear();
    EXPECT_FALSE(f.d.SetSelectedProperty(4, QStringLiteral("20"), message));
    EXPECT_EQ(message, QStringLiteral("Пользователь отменил операцию !!!"));
    // Two branches use node 1, yet the question comes once.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(question, QStringLiteral("Вы действительно хотите заменить\n\rузел 1 на узел 20 ?"));
    EXPECT_EQ(f.b1->StartNode, 1);
    EXPECT_EQ(f.b8->EndNode, 1);
    EXPECT_GE(f.d.Nodes.IndexOf(1), 0);
    EXPECT_TRUE(f.told.isEmpty());

    // Confirmed, the property grid is refreshed once.
    int refreshed = 0;
    f.d.OnConfirm = [](const QString&) { return true; };
    f.d.OnRefreshProperties = [&] { ++refreshed; };
    EXPECT_TRUE(f.d.SetSelectedProperty(4, QStringLiteral("20"), message));
    EXPECT_EQ(f.b1->StartNode, 20);
    EXPECT_EQ(f.b8->EndNode, 20);
    // One refresh for the whole change, although both b1 and b8 were altered by it.
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(f.told, QStringList({"node 20"}));

    // A new node renumbered to a temporary number tells nobody.
    f.told.clear();
    // Negative numbers are the temporary ones. This call takes the old and new number directly and
    // does not depend on the selection.
    EXPECT_TRUE(f.d.RenumberNodeEverywhere(20, -6, message));
    EXPECT_TRUE(f.told.isEmpty());
}

// Code 9 sets a branch's position. If another branch already has that position, its mark kind,
// colour and symbols are copied over and the newcomer's own marker is hidden. CopyMarksToGroup
// goes the other way, from one branch to the others at its position.
TEST(EditMarks, PositionMatesShareMarkerKindColourAndSymbols) {
    PropertyFixture f;
    // Branch 7 is set up by hand as the one already at position 3, with values that differ from a
    // fresh branch so that a copy can be seen.
    f.b7->PlaMark.Value = 3;
    f.b7->PlaMark.Flag = 2;
    f.b7->PlaMark.Color = 0x00FF00;
    f.b7->Symbols[2].Used = 1;
    f.b7->Symbols[5] = {1, {4, 4}, 9};

    QString message;
    ASSERT_TRUE(f.d.SetFigureProperty(f.b1, 9, QStringLiteral("3"), message));
    EXPECT_EQ(f.b1->PlaMark.Value, 3);
    // The position is kept in two fields, PlaMark.Value and PlaPosition, and code 9 must set both.
    EXPECT_EQ(f.b1->PlaPosition, 3);
    EXPECT_EQ(f.b1->PlaMark.Flag, 2);
    EXPECT_EQ(f.b1->PlaMark.Color, 0x00FF00);
    EXPECT_EQ(f.b1->PlaMark.MarkVisible, 0); // one marker per position
    EXPECT_EQ(f.b1->Symbols[2].Used, 1);
    EXPECT_EQ(f.b1->Symbols[5].Value, 9);

    // A position nobody else has: the default colour, the marker stays.
    ASSERT_TRUE(f.d.SetFigureProperty(f.b8, 9, QStringLiteral("4"), message));
    // 0x0000AA is the DefaultColor the fixture gave the drawing.
    EXPECT_EQ(f.b8->PlaMark.Color, 0x0000AA);
    EXPECT_EQ(f.b8->PlaMark.MarkVisible, 1);
    // The second argument is the answer when there is no mate: branch 8, index 2, is alone at
    // position 4, so clRed comes back.
    EXPECT_EQ(f.d.CopyFromPositionMate(2, clRed), clRed);

    // The selected branch's marker goes to its mates only.
    f.b1->PlaMark.Flag = 5;
    f.b1->PlaMark.Color = clBlue;
    f.b1->Symbols[1].Used = 1;
    // Index 0 is branch 1 at position 3. Branch 7 shares that position and takes the new values;
    // branch 8 at position 4 must keep its Flag of 0.
    f.d.CopyMarksToGroup(0);
    EXPECT_EQ(f.b7->PlaMark.Flag, 5);
    EXPECT_EQ(f.b7->PlaMark.Color, clBlue);
    EXPECT_EQ(f.b7->Symbols[1].Used, 1);
    EXPECT_EQ(f.b8->PlaMark.Flag, 0);

    // Branches without a position are no mates of each other.
    PropertyFixture g;
    g.b1->PlaMark.Flag = 4;
    g.b1->PlaMark.Color = clRed;
    g.d.CopyMarksToGroup(0);
    EXPECT_EQ(g.b7->PlaMark.Flag, 0);
    EXPECT_EQ(g.b8->PlaMark.Color, 0);
    EXPECT_EQ(g.d.CopyFromPositionMate(1, clYellow), clYellow);
    // With no mate found, the marker of the branch is not hidden either.
    EXPECT_EQ(g.b7->PlaMark.MarkVisible, 1);
}

// Temporary node numbers run downwards from Nodes.NextNegative. A reset gives the start node the
// next free one and the end node the one after, and moves the counter past both: from -4 the
// branch gets -4 and -5, and -6 is left as next.
TEST(EditResets, ResetBranchNodesTakesTheNextTemporaryNumbers) {
    TGCollFigure d;
    SchemeFixtureBuilder fb(d);
    // The two branches share node -2, so the second one must follow when the first is reset.
    fb.AddBranch(-1, {0, 0}, {10, 0}, -1, -2);
    fb.AddBranch(-2, {10, 0}, {20, 0}, -2, -3);
    // The lowest number in use is -3, so the counter starts at the first free one below it.
    d.Nodes.NextNegative = -4;
    d.Select(0);
    d.ResetSelectedBranchNodes();
    const TGBranch* a = d.BranchAt(0);
    const TGBranch* b = d.BranchAt(1);
    EXPECT_EQ(a->StartNode, -4);
    EXPECT_EQ(a->EndNode, -5);
    EXPECT_EQ(b->StartNode, -5); // the branch at the old node follows
    EXPECT_EQ(b->EndNode, -3);
    EXPECT_EQ(d.Nodes.NextNegative, -6);
    EXPECT_GE(d.Nodes.IndexOf(-5), 0);
    EXPECT_LT(d.Nodes.IndexOf(-2), 0);

    // A counter behind numbers in use passes over them.
    d.Nodes.NextNegative = -3;
    d.Select(1);
    d.ResetSelectedBranchNodes();
    EXPECT_EQ(b->StartNode, -6);
    EXPECT_EQ(b->EndNode, -7);
    // The first branch ended at the shared node, which was -5 and is now -6.
    EXPECT_EQ(a->EndNode, -6);
    EXPECT_EQ(d.Nodes.NextNegative, -8);

    // Numbered nodes are asked about; a refusal keeps that node.
    TGCollFigure e;
    // Node 4 has a real number and -1 is temporary, so one branch shows both treatments. The
    // builder is a temporary object here, while the branch stays in e.
    SchemeFixtureBuilder(e).AddBranch(1, {0, 0}, {10, 0}, 4, -1);
    e.Nodes.NextNegative = -2;
    e.OnConfirm = [](const QString&) { return false; };
    e.Select(0);
    e.ResetSelectedBranchNodes();
    EXPECT_EQ(e.BranchAt(0)->StartNode, 4);
    // The end node changes although every question is answered with no, so a temporary number is
    // replaced without the user's consent.
    EXPECT_EQ(e.BranchAt(0)->EndNode, -2);
    // The refused node uses up no number: the counter moves one step, from -2 to -3, not two.
    EXPECT_EQ(e.Nodes.NextNegative, -3);
}

// Sets a polyline's own look to values that all differ from the layer's or the defaults, then
// expects the reset to undo each of them.
TEST(EditResets, ResetStyleReturnsTheBranchToItsLayer) {
    TGCollFigure d;
    const int layer = d.Layers.Add();
    d.Layers.Items[layer].Color = clGreen;
    // Width and pen width differ, so taking one for the other would show in the checks below.
    d.Layers.Items[layer].Width = 7;
    d.Layers.Items[layer].PenWidth = 2;
    d.Layers.Items[layer].LineType = 0;
    TGBranchPolyline* p =
        SchemeFixtureBuilder(d).AddPolyline(3, {{0, 0}, {0, 10}, {10, 20}}, 1, 2, {}, layer);
    p->OwnNameLabel = p->OwnNumberLabel = 1;
    p->UseLayerWidth = p->UseLayerStyle = 0;
    p->OwnWidth = 3;
    p->LineType = cLineType1;
    p->SetLocalPenColor(clRed);
    p->FlowMark.OwnPosition = p->ArrowMark.OwnPosition = 1;
    p->DataBox.Placed = 1;
    p->LabelAngle = 0.5;
    p->Angle = 2.0;
    // Node labels belong to the reset as well; moving this one first proves that the offsets (2,
    // -2) are written and were not just left from the start.
    d.Nodes.Items[0].LabelDX = 9;
    d.Select(0);
    d.ResetSelectedStyle();
    EXPECT_EQ(p->OwnNameLabel, 0);
    EXPECT_EQ(p->OwnNumberLabel, 0);
    EXPECT_EQ(p->UseLayerWidth, 1);
    EXPECT_EQ(p->UseLayerStyle, 1);
    // The own width is overwritten with the layer's 7 as well, not merely ignored because
    // UseLayerWidth is on.
    EXPECT_EQ(p->OwnWidth, 7);
    EXPECT_EQ(p->LocalPenColor(), clGreen);
    EXPECT_EQ(p->LocalPenWidth(), 2);
    EXPECT_EQ(p->FlowMark.OwnPosition, 0);
    EXPECT_EQ(p->ArrowMark.OwnPosition, 0);
    EXPECT_EQ(p->DataBox.Placed, 0);
    for (const TGCustomNode& n : d.Nodes.Items) {
        EXPECT_EQ(n.LabelDX, 2);
        EXPECT_EQ(n.LabelDY, -2);
    }
    // From the last vertex (0, 10) toward the end node (10, 20).
    EXPECT_DOUBLE_EQ(p->Angle, std::numbers::pi / 4);
    EXPECT_DOUBLE_EQ(p->FlowMark.MarkAngle, std::numbers::pi / 4);
    // Unlike Angle and the flow mark's angle, the label angle does not get the direction of the
    // line but the fixed value -1.
    EXPECT_EQ(p->LabelAngle, -1.0);
    EXPECT_EQ(p->LineType, 0);
}

// Builds a whole scheme in an empty drawing from the import arrays and a grid of real coordinates,
// and checks which records are dropped, how lines and marks are styled, and that the arrays are
// empty afterwards.
TEST(EditImport, BuildFromImportMakesTheForeignScheme) {
    // A node record holds number, x, y, key and kind in that order: node 3 has key 5 and node 2
    // has kind 1, as checked below.
    ImportedNodes = {{1, 0, 0, 0, 0}, {2, 100, 0, 0, 1}, {3, 100, 100, 5, 0}, {4, 0, 100, 0, 0}};
    // Six records make four branches. Record 3 names a node that is not in the list, and the last
    // record is not built whatever it holds, so an import list needs one spare entry at its end.
    ImportedBranches = {
        {1, 1, 2, 5, 0x00FF00, 1, 0, "Ствол"},     {2, 2, 3, 5, 0x00FF00, 0, 14, "Штрек"},
        {3, 3, 99, 6, 0x0000FF, 0, 0, "Без узла"}, // no node 99: skipped
        {4, 3, 4, 6, 0x808080, 0, 1, "Уклон"},     {5, 4, 1, 0, 0, 1, 0, "Сбойка"},
        {6, 1, 3, 7, 0, 0, 0, "Запасная"}, // the spare last record
    };
    ImportedPolyRecs = {TPolyRec{}};
    // Row 0 of the grid carries no data, so four data rows need a grid of five. Column 0 holds the
    // node number and columns 4 to 6 the three coordinates.
    TAStringGrid grid(8, 5, 0, 1);
    // The cells try the reading rules: "1,5" and "2.25" show that comma and point both work, " 3 "
    // has spaces around the number, "x" reads as 0, and rows for 77 and "abc" match no node.
    const char* rows[][7] = {
        {"1", "", "", "", "1,5", "2.25", "-3"},
        {" 3 ", "", "", "", "10", "x", "7,5"},
        {"77", "", "", "", "1", "1", "1"}, // no such node
        {"abc", "", "", "", "1", "1", "1"},
    };
    // SetCells takes the column first and then the row; r + 1 skips row 0.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 7; ++c)
            grid.SetCells(c, r + 1, QString::fromUtf8(rows[r][c]));

    TGCollFigure d;
    // Switched on beforehand, so the checks at the end show that the build rewrites the view
    // record and does not just leave its defaults.
    d.SchemeViews[0].ShowNames = 1;
    d.SchemeViews[0].Layers[3] = 1;
    // The last argument is also an output: it goes in as 4 and must come back as 0.
    int32_t kind = 4;
    EXPECT_EQ(d.BuildFromImport(0, grid, kind), 0);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(d.DefaultWidth, 2);
    EXPECT_EQ(d.DefaultLineType, 1);

    // The marker column shows one marker per position: branch 1 is first at position 5 and shows
    // it, branch 2 hides its own. Branch 4 shows the marker of position 6 because record 3, also
    // at 6, was dropped. Position 0 in a record means none and becomes -1 without a marker.
    struct Expect {
        int32_t number;
        TGPoint a, b;
        int32_t start, end;
        AColor color;
        bool dashed;
        int32_t position;
        uint8_t marker;
        const char* name;
    } expect[] = {
        {1, {0, 0}, {100, 0}, 1, 2, clRed, false, 5, 1, "Ствол"},
        {2, {100, 0}, {100, 100}, 2, 3, clBlue, true, 5, 0, "Штрек"},
        {4, {100, 100}, {0, 100}, 3, 4, clBlue, true, 6, 1, "Уклон"},
        {5, {0, 100}, {0, 0}, 4, 1, clRed, false, -1, 0, "Сбойка"},
    };
    ASSERT_EQ(d.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const Expect& e = expect[i];
        const TGBranch* b = d.BranchAt(i);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->TypeId, idBranchLine);
        EXPECT_EQ(b->Number, e.number);
        EXPECT_EQ(b->Name, QString::fromUtf8(e.name));
        EXPECT_EQ(b->FirstPoint, e.a) << e.number;
        EXPECT_EQ(b->SecondPoint, e.b) << e.number;
        EXPECT_EQ(b->StartNode, e.start);
        EXPECT_EQ(b->EndNode, e.end);
        EXPECT_EQ(b->PenColor(), e.color) << e.number;
        EXPECT_EQ(b->BrushColor(), e.color) << e.number;
        EXPECT_EQ(b->LineType, e.dashed ? cLineType3 : cLineTypeDef) << e.number;
        // A dashed branch has a width of its own, 1, and no longer follows its layer; the others
        // keep the layer's width.
        if (e.dashed) {
            EXPECT_EQ(b->OwnWidth, 1);
            EXPECT_EQ(b->UseLayerWidth, 0);
            EXPECT_EQ(b->LocalPenStyle(), psDot);
        } else {
            EXPECT_EQ(b->UseLayerWidth, 1);
        }
        EXPECT_EQ(b->PlaMark.Value, e.position) << e.number;
        EXPECT_EQ(b->PlaMark.MarkVisible, e.marker) << e.number;
        EXPECT_EQ(b->OwnNameLabel, 0);
        EXPECT_EQ(b->OwnNumberLabel, 0);
    }
    // The colour in the record goes to the position mark. The line itself is clRed or clBlue, as
    // the table above expects.
    EXPECT_EQ(d.BranchAt(0)->PlaMark.Color, 0x00FF00);
    EXPECT_EQ(d.BranchAt(2)->PlaMark.Color, 0x808080);

    // Node numbers, kinds and keys from the records; real coordinates from
    // the grid rows of known nodes.
    ASSERT_EQ(d.Nodes.Count(), 4);
    // Nodes are found by number through IndexOf, since their place in the list is not the number.
    const TGCustomNode& n2 = d.Nodes.Items[d.Nodes.IndexOf(2)];
    EXPECT_EQ(n2.NodeKind, 1);
    EXPECT_EQ(d.Nodes.Items[d.Nodes.IndexOf(3)].Key, 5);
    // GetNodeCoords writes into the caller's array; the same one is used again for node 3.
    double c[4];
    d.Nodes.GetNodeCoords(1, c);
    EXPECT_EQ(c[0], 1.5);
    EXPECT_EQ(c[1], 2.25);
    EXPECT_EQ(c[2], -3.0);
    d.Nodes.GetNodeCoords(3, c);
    EXPECT_EQ(c[0], 10.0);
    // The "x" in the second coordinate gives 0 for that value alone; 10 and 7.5 from the same row
    // are still taken.
    EXPECT_EQ(c[1], 0.0);
    EXPECT_EQ(c[2], 7.5);

    const TGViewRec& v = d.SchemeViews[0];
    EXPECT_EQ(v.LineType, cLineType2);
    EXPECT_EQ(v.Color, clBlue);
    EXPECT_EQ(v.Width, 2);
    EXPECT_EQ(v.PenWidth, 1);
    EXPECT_EQ(v.ShowNodeNumbers, 1);
    // One sum stands for seven switches and is 0 when all of them are off, ShowNames included,
    // which was on before the build.
    EXPECT_EQ(v.ShowNames + v.ShowBranchNumbers + v.ShowFlows + v.ShowAirDirections +
                  v.ShowPressures + v.ShowCalcData + v.ShowPlaPositions,
              0);
    EXPECT_EQ(v.Layers[0], 1);
    // Emptied arrays keep a later build from making this scheme a second time.
    EXPECT_TRUE(ImportedBranches.isEmpty());
    EXPECT_TRUE(ImportedNodes.isEmpty());
    EXPECT_TRUE(ImportedPolyRecs.isEmpty());
}

// A scheme built from the import arrays, also into a drawing that has
// branches already, ends selected on the last branch made and tells the
// window of it once, not of every branch as it goes; an import that makes
// nothing tells nothing. The window's callbacks stay in place afterwards.
TEST(EditImport, BuildFromImportTellsTheLastBranchOnce) {
    for (const bool made : {true, false}) {
        // Names the pass in a failure, as both run the same lines.
        SCOPED_TRACE(made);
        TGCollFigure d;
        SchemeFixtureBuilder(d).AddBranch(40, {0, 500}, {100, 500}, 40, 41);
        QList<QPair<int, int32_t>> told; // (selected figure, 0) or (-1, branch number)
        // Set only after the existing branch was added, so the log holds nothing but what the
        // build and the later calls report.
        d.OnSelect = [&](TGCollFigure*, int32_t index) { told << qMakePair(int(index), 0); };
        d.OnBranchChanged = [&](int32_t number) { told << qMakePair(-1, number); };
        ImportedNodes = {{1, 0, 0, 0, 0}, {2, 100, 0, 0, 0}, {3, 100, 100, 0, 0}};
        // Node 99 is not in the list, so with made false the second record cannot become a branch.
        // The empty record is the spare one at the end.
        ImportedBranches = {
            {7, 1, 2, 0, 0, 0, 0, "Штрек"}, {8, 2, made ? 3 : 99, 0, 0, 0, 0, "Уклон"}, {}};
        // Without the good record only the unusable one and the spare remain, so this pass makes
        // no branch at all.
        if (!made)
            ImportedBranches.remove(0);
        TAStringGrid grid(8, 2, 0, 1);
        int32_t kind = 0;
        ASSERT_EQ(d.BuildFromImport(0, grid, kind), 0);
        if (made) {
            ASSERT_EQ(d.Count(), 3);
            EXPECT_EQ(d.Selected, 2);
            // The existing branch is figure 0 and the new ones are 1 and 2. The selection of
            // figure 2 comes first, then the report for its branch 8; branch 7 is not mentioned.
            EXPECT_EQ(told, (QList<QPair<int, int32_t>>{{2, 0}, {-1, 8}}));
        } else {
            EXPECT_EQ(d.Count(), 1);
            EXPECT_TRUE(told.isEmpty());
        }
        told.clear();
        d.Select(0);
        // Calls both callbacks once more by hand, to see that the build put them back after
        // keeping them quiet.
        d.NotifyBranchChanged(40);
        EXPECT_EQ(told, (QList<QPair<int, int32_t>>{{0, 0}, {-1, 40}}));
    }
}

// Branches added to a drawn scheme change nothing it has: its defaults, its
// view records and the kind it shows stay, its nodes keep their places and
// their real coordinates (a grid row of theirs is not read again), and
// the new branches show their labels and marks as branches drawn there do.
// Only the node the build makes takes its real coordinates.
TEST(EditImport, BuildIntoADrawnSchemeChangesOnlyWhatItAdds) {
    TGCollFigure d;
    SchemeFixtureBuilder(d).AddBranch(40, {0, 500}, {100, 500}, 40, 41);
    // The grid below has 1, 2, 3 for node 40, so reading that row for an existing node would
    // replace 7, 8, 9 and fail the checks.
    d.Nodes.SetNodeCoordsAt(d.Nodes.IndexOf(40), 7, 8, 9);
    // These values differ from the 2 and 1 that a build into an empty drawing sets, so an unwanted
    // overwrite would show.
    d.DefaultWidth = 5;
    d.DefaultLineType = 3;
    d.SchemeKind = 2;
    d.SchemeViews[0].ShowBranchNumbers = 1;
    d.SchemeViews[0].Width = 4;
    d.SchemeViews[2].ShowAirDirections = 1;
    // A byte copy of all view records, so a change in any field is noticed. It relies on
    // SchemeViews being a real array: for a pointer, sizeof would cover only the pointer.
    const QByteArray views(reinterpret_cast<const char*>(d.SchemeViews), sizeof d.SchemeViews);
    // The scheme's nodes lead, at their places, then the new node 42.
    ImportedNodes = {{40, 0, 500, 0, 0}, {41, 100, 500, 0, 0}, {42, 300, 700, 0, 0}};
    // The new branch joins the existing node 41 to the new node 42; the empty record is again the
    // spare last one.
    ImportedBranches = {{50, 41, 42, 0, 0, 0, 0, "Гезенк"}, {}};
    TAStringGrid grid(8, 3, 0, 1);
    const char* rows[][7] = {{"40", "", "", "", "1", "2", "3"}, {"42", "", "", "", "30", "40", "5"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 7; ++c)
            grid.SetCells(c, r + 1, QString::fromUtf8(rows[r][c]));

    int32_t kind = 0;
    ASSERT_EQ(d.BuildFromImport(0, grid, kind, TImportBuild::AddToScheme), 0);
    // In this mode kind comes back as the drawing's own kind, 2, and not as the 0 that was passed
    // in.
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(d.SchemeKind, 2);
    EXPECT_EQ(d.DefaultWidth, 5);
    EXPECT_EQ(d.DefaultLineType, 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(d.SchemeViews), sizeof d.SchemeViews),
              views);
    ASSERT_EQ(d.Count(), 2);
    // Three nodes, not five: records 40 and 41 were matched to the nodes already there and only 42
    // was added.
    ASSERT_EQ(d.Nodes.Count(), 3);
    EXPECT_EQ(d.Nodes.GetNodePosition(40), (TGPoint{0, 500}));
    EXPECT_EQ(d.Nodes.GetNodePosition(41), (TGPoint{100, 500}));
    EXPECT_EQ(d.Nodes.GetNodePosition(42), (TGPoint{300, 700}));
    double c[4];
    d.Nodes.GetNodeCoords(40, c);
    EXPECT_EQ(c[0], 7.0);
    EXPECT_EQ(c[1], 8.0);
    EXPECT_EQ(c[2], 9.0);
    d.Nodes.GetNodeCoords(42, c);
    EXPECT_EQ(c[0], 30.0);
    EXPECT_EQ(c[1], 40.0);
    EXPECT_EQ(c[2], 5.0);
    const TGBranch* b = d.BranchAt(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Number, 50);
    EXPECT_EQ(b->StartNode, 41);
    EXPECT_EQ(b->EndNode, 42);
    EXPECT_EQ(b->FlowMark.MarkVisible, 1);
    EXPECT_EQ(b->ArrowMark.MarkVisible, 1);
    EXPECT_TRUE(ImportedBranches.isEmpty());
    EXPECT_TRUE(ImportedNodes.isEmpty());
}

TEST(EditImport, BuildFromEmptyArraysMakesNothing) {
    // The arrays are global, so anything another test left in them is cleared first.
    ImportedBranches.clear();
    ImportedNodes.clear();
    TAStringGrid grid(8, 2, 0, 1);
    // A coordinate row for node 5 must not create that node; the grid only completes nodes the
    // build has made.
    grid.SetCells(0, 1, QStringLiteral("5"));
    TGCollFigure d;
    int32_t kind = 3;
    EXPECT_EQ(d.BuildFromImport(0, grid, kind), 0);
    EXPECT_EQ(d.Count(), 0);
    EXPECT_EQ(d.Nodes.Count(), 0);
    EXPECT_EQ(kind, 0);
}

// Reads colour text and writes it back. A colour keeps red in its lowest byte, so $00123456 is red
// 0x56 = 86, green 0x34 = 52 and blue 0x12 = 18, and comes back as "RGB(86, 52, 18)". Named
// colours come back under their Russian name whatever form was read: "255" is 0xFF and gives
// "Красный".
TEST(EditColours, NamesAndNumbersBothWays) {
    struct Case {
        const char* text;
        bool ok;
        AColor color;
        const char* back;
    } cases[] = {
        {"Красный", true, clRed, "Красный"},
        {"  темно-СИНИЙ ", true, 0x800000, "Темно-синий"},
        {"чёрный", true, clBlack, "Черный"},
        {"clRed", true, clRed, "Красный"}, // the names earlier versions showed
        {"CLBLUE", true, clBlue, "Синий"},
        {" clWhite ", true, 0xFFFFFF, "Белый"},
        {"$00123456", true, 0x123456, "RGB(86, 52, 18)"},
        {"rgb(86,52,18)", true, 0x123456, "RGB(86, 52, 18)"},
        {"RGB(1, 2, 256)", false, 7, ""},
        {"255", true, 0xFF, "Красный"},
        {"$", false, 7, ""},
        {"", false, 7, ""},
        {"алый", false, 7, ""},
        {"$GG", false, 7, ""},
    };
    for (const Case& c : cases) {
        // The start value 7 is also what the failing rows expect, so text that cannot be read must
        // leave the caller's colour untouched.
        AColor color = 7;
        EXPECT_EQ(TextToColor(QString::fromUtf8(c.text), color), c.ok) << c.text;
        EXPECT_EQ(color, c.color) << c.text;
        // Rows that fail have no colour to write back, and their last column is empty.
        if (c.ok) {
            EXPECT_EQ(ColorToText(color), QString::fromUtf8(c.back)) << c.text;
        }
    }
}

// Draws figures of many kinds, edits them in several ways, then writes, reads and writes again.
// Comparing the two outputs also covers fields that the checks on counts, types and bounds do not
// look at.
TEST(EditRoundTrip, AnEditedSchemeIsSavedAndReadBackEqual) {
    TGCollFigure d;
    d.SignSize = 40;
    d.DefaultColor = 0x0000AA;
    d.Pictures.Add(QStringLiteral("door"), QImage(8, 8, QImage::Format_RGB32));
    d.Signs.LoadFromText(QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    d.OnConfirm = [](const QString&) { return true; };
    d.DefaultLineType = 1; // as the view record makes it after a read

    TGBranchLine* main = d.AddBranchLine(0, {0, 0}, {200, 100}, d.DefaultColor);
    d.AddBranchLine(0, {200, 100}, {200, 300}, d.DefaultColor);
    TGBranchPolyline* poly = d.AddBranchPolyline(0, {200, 300}, {100, 350}, d.DefaultColor);
    poly->AddVertex({200, 300}, {0, 300}, d.DefaultColor);
    d.AddArc(0, {10, 0}, {0, 10}, {0, 0});
    d.AddEllipse(0, {0, 0}, {30, 20});
    d.AddLine(0, {0, 0}, {-40, 10}, clRed);
    d.AddRectangle(0, {50, 50}, {80, 70});
    // AddPolygon returns the new figure, so its further vertex can be added in the same statement.
    d.AddPolygon(0, {0, 0}, {20, 0})->AddVertex({20, 0}, {10, 10});
    d.AddVStolb(0, {0, 0}, {0, 20})->AddVertex({0, 20}, {20, 20});
    d.AddText(0, QStringLiteral("Вентиляционный ствол"), {10, 10}, d.TextFont);
    d.AddPictureOrSign(0, QStringLiteral("door"), 0, true, {100, 100, 100, 100}, QString());
    d.AddPictureOrSign(0, QString(), 0, false, {150, 150, 150, 150}, QString());

    QString message;
    // From here on figures are addressed by index; the main pointer is not used again after the
    // cut.
    ASSERT_TRUE(d.CutBranch(main, 0));
    d.Select(0);
    // The edits assert, since a refused one would leave a drawing without the changes that the
    // round trip is meant to carry.
    ASSERT_TRUE(d.SetSelectedProperty(2, QStringLiteral("Штрек"), message));
    ASSERT_TRUE(d.SetSelectedProperty(9, QStringLiteral("2"), message));
    ASSERT_TRUE(d.SetSelectedProperty(5, QStringLiteral("40"), message));
    int last = 0;
    // The rectangle selection has to come before MoveGroup, which is given only two points and no
    // figures.
    d.SelectInRect({-50, -50}, {90, 90}, last);
    d.MoveGroup({0, 0}, {5, 5});
    TGPoint corners[3] = {};
    d.DragEdit(5, 0, corners, {30, 30}, {}, 0);
    d.Select(1);
    d.ResetSelectedStyle();
    // Changes the order of the figures, which must survive the file too: the loop below compares
    // them index by index.
    ASSERT_TRUE(d.MoveInOrder(2, 5));
    d.RecountNodeUse();

    const QByteArray bytes =
        WriteSchemeBytes(d, QString(), QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    TGCollFigure back;
    // Apart from the picture library, which is copied over, the second drawing gets its content
    // from the bytes alone.
    back.Pictures = d.Pictures;
    const TSchemeReadResult r = ReadSchemeBytes(back, bytes, 0);
    // Stops here with the reader's own explanation, as comparing a half-read drawing would only
    // bury the cause.
    ASSERT_TRUE(r.Ok) << r.Detail.toStdString();
    EXPECT_EQ(back.Count(), d.Count());
    EXPECT_EQ(back.Nodes.Count(), d.Nodes.Count());
    for (int i = 0; i < d.Count(); ++i) {
        EXPECT_EQ(back.GetFigure(i)->TypeId, d.GetFigure(i)->TypeId) << i;
        EXPECT_EQ(back.GetFigure(i)->Bounds, d.GetFigure(i)->Bounds) << i;
    }
    // Writes the drawing that was read, with the same legend text, so a difference comes from the
    // drawing and not from the arguments.
    const QByteArray again = WriteSchemeBytes(
        back, QString(), QString::fromUtf8(SchemeFixtureBuilder::kFixtureLegendText));
    qsizetype at = 0;
    // Counts the equal leading bytes and stops at the first difference or at the end of the
    // shorter output, so neither array is read past its end.
    while (at < bytes.size() && at < again.size() && bytes[at] == again[at])
        ++at;
    // On a failure the message gives the offset of the first difference, which leads to the field
    // that was not carried over.
    EXPECT_EQ(at, bytes.size()) << "the files differ from byte " << at << " of " << bytes.size()
                                << " and " << again.size();
}
