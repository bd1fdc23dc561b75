// The property grid's content and edits without a window: row layouts,
// popup items, typed values, menu choices on a group, the data grid, and the
// Сервис commands on the selected branch.

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadData.h"
#include "GBranch.h"
#include "GScene.h"
#include "GShapes.h"
#include "GSign.h"
#include "GTextPicture.h"
#include "NameLists.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeEditor.h"
#include "SchemeFixtureBuilder.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <tuple>

// Failures show the texts.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s.toStdString();
}

namespace {

// Gives a test a new scene, empty tables and an editor whose hooks write into the members below
// instead of opening windows. A test selects something in Doc(), takes a Sheet(), edits it through
// Type() and then checks the figures, the tables and what the hooks recorded.
class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateScene(nullptr, nullptr, [](int32_t n) { EnsureNodeRow(n); });
        TGCollFigure& d = Doc();
        d.Scale = 1.0;
        d.ViewportWidth = 800;
        d.ViewportHeight = 600;
        // The second value is above the fourth, so Y grows upwards; the 800 by 600 extent equals
        // the viewport at scale 1. The centring test works out its expected rectangles from this
        // size.
        d.ViewRect = TGRect{0, 600, 800, 0};
        NetworkTables().ClearTables();
        SchemeModified = false;
        // The editor is shared between tests, so it is replaced by a default one to drop the
        // previous test's hooks. This has to come before the hooks are set, or they would be lost.
        SchemeEditor() = TSchemeEditor{};
        TSchemeEditorHooks& h = SchemeEditor().Hooks;
        h.ShowError = [this](const QString& t) { errors << t; };
        // Records a call as "column,row=text", so a test can compare all calls at once with a list
        // such as {"1,1=7"}.
        h.SetDataGridCell = [this](int c, int r, const QString& t) {
            cells << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(t);
        };
        h.RedrawAndRefresh = [this] { ++refreshed; };
    }
    void TearDown() override { DestroyScene(); }

    static TGCollFigure& Doc() { return *Scene->Document; }
    // Writes a data row directly, growing the table only when the row is not there yet. The tests
    // put their first branch at row 2. Without a type the type cell is overwritten with empty
    // text.
    static void PutRow(int row, int32_t number, int32_t start, int32_t end,
                       const QString& type = QString()) {
        TAStringGrid& g = NetworkTables().TablData;
        if (g.RowCount() <= row)
            g.SetRowCount(row + 1);
        g.SetCells(dcNumber, row, QString::number(number));
        g.SetCells(dcStartNode, row, QString::number(start));
        g.SetCells(dcEndNode, row, QString::number(end));
        g.SetCells(dcType, row, type);
    }
    // Returns a snapshot of the current selection. After another figure or node is selected, or a
    // number has changed, the sheet has to be taken again. The result of the fill is ignored here,
    // so a test that cares about it calls FillPropertySheet itself.
    TPropertySheet Sheet() {
        TPropertySheet s;
        FillPropertySheet(Doc(), s, 0);
        return s;
    }
    // Types the text into the row of the code and presses Enter.
    bool Type(TPropertySheet& s, int code, const QString& text) {
        const int row = s.RowOf(code);
        // Copied before the row is overwritten: the edit finds the new text in the sheet, while
        // the old one can only reach it as an argument.
        const QString old = s.Values[row];
        s.Values[row] = text;
        return ApplyPropertyEdit(Doc(), s, row, old);
    }

    // What the hooks have recorded since SetUp. A test that checks several refusals in turn has to
    // clear `errors` between them.
    QStringList errors, cells;
    int refreshed = 0;
};

// Lists the rows as "code name", in row order. Rows count from 1, so row 0 is left out.
QStringList layoutOf(int32_t typeId) {
    QStringList out;
    for (int r = 1; r <= PropertyRowCount(typeId); ++r)
        out << QStringLiteral("%1 %2").arg(PropertyCodeOfRow(typeId, r)).arg(PropertyRowName(typeId, r));
    return out;
}

TEST_F(PropertySheetTest, RowLayoutsPerFigureKind) {
    // A layout is one string with the rows joined by "|", so a failed comparison shows a missing,
    // renamed or moved row at once.
    struct Case {
        int32_t TypeId;
        const char* Layout;
    };
    const Case cases[] = {
        {idBranchLine,
         "49 Объект|3 Номер|2 Название|6 Ширина|1 Тип|7 Цвет,стиль|33 Изображение|4 Нач. узел|"
         "5 Кон. узел|23 Стрелка|32 Расч. данные|34 Видимость|35 Слой|44 Тип выработки|45 Пласт|"
         "9 Позиция ПЛА|8 Факт.расход"},
        {idArc, "1 Тип|6 Ширина|7 Цвет,стиль|33 Изображение|34 Видимость|35 Слой|36 Ветвь"},
        {idText, "1 Тип|13 Текст|14 Шрифт|8 Координаты|33 Изображение|34 Видимость|35 Слой"},
        {idPicture, "1 Тип|16 Название|24 Номер|25 Угол|27 Размер|28 Вид вент. устр-ва|15 Иконка|"
                    "33 Изображение|34 Видимость|35 Слой|36 Ветвь"},
        {idSign, "1 Тип|19 Название|29 Номер|18 Угол|30 Размер|31 Тип|17 Тип УО|33 Иконка|"
                 "34 Видимость|35 Слой|36 Ветвь"},
        {idNodes, "37 Узел|38 Вид|39 Давление|40 X|41 Y|42 Z|43 Z0"},
        {idVStolb, "1 Тип|51 Номер столба|50 Название|7 Цвет,стиль|33 Изображение"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.TypeId);
        EXPECT_EQ(layoutOf(c.TypeId).join(QLatin1Char('|')), QString::fromUtf8(c.Layout));
        // Goes from row to code and back. It holds only if no code stands twice in a kind: for
        // idText, row 4 has code 8, and code 8 must lead to row 4 again.
        for (int r = 1; r <= PropertyRowCount(c.TypeId); ++r)
            EXPECT_EQ(PropertyRowOfCode(c.TypeId, PropertyCodeOfRow(c.TypeId, r)), r);
    }
    // The shapes share the table; outside the rows there is no code.
    for (int32_t id : {idRectangle, idElipse, idPolygon, idLine})
        EXPECT_EQ(layoutOf(id), layoutOf(idArc));
    // Zero means "none" in both directions. idText has seven rows, so 0 and 8 lie just outside
    // them, and code 3 is not among its codes.
    EXPECT_EQ(PropertyCodeOfRow(idText, 0), 0);
    EXPECT_EQ(PropertyCodeOfRow(idText, 8), 0);
    EXPECT_EQ(PropertyRowOfCode(idText, 3), 0);
}

TEST_F(PropertySheetTest, EveryFigureOfTheFixtureFillsItsRows) {
    SchemeFixtureBuilder::FillEveryStoredField(Doc());
    for (int i = 0; i < Doc().Count(); ++i) {
        Doc().Select(i);
        // Clears the node selection, so that the sheet is filled from the figure just selected.
        Doc().SelectedNode = -1;
        const int32_t id = Doc().GetFigure(i)->TypeId;
        SCOPED_TRACE(id);
        const TPropertySheet s = Sheet();
        EXPECT_TRUE(s.Filled);
        // One more than the rows, because entry 0 of the lists belongs to no row.
        EXPECT_EQ(s.Names.size(), PropertyRowCount(id) + 1);
        // Drops entry 0 and strips the leading code from the layout texts, so "49 Объект" is
        // compared as "Объект".
        EXPECT_EQ(s.Names.mid(1), layoutOf(id).replaceInStrings(QRegularExpression(QStringLiteral("^\\d+ ")), QString()));
    }
    Doc().Select(0);
    const TPropertySheet b = Sheet();
    // Value() takes a property code, not a row: the name has code 2 but stands in row 3 of the
    // branch layout.
    EXPECT_EQ(b.Value(2), QStringLiteral("Штрек 1"));
    EXPECT_EQ(b.Value(3), QStringLiteral("5"));
    EXPECT_EQ(b.Value(4), QStringLiteral("1"));
    EXPECT_EQ(b.Value(5), QStringLiteral("2"));
    EXPECT_EQ(b.Value(35), QStringLiteral("Вентиляция"));
    EXPECT_EQ(b.BranchNumber, 5);
    EXPECT_EQ(b.BranchName, QStringLiteral("Штрек 1"));
    EXPECT_TRUE(b.Header.startsWith(QStringLiteral("Ветвь 5")));
}

TEST_F(PropertySheetTest, NodeShowsSevenRowsAndItsHeaderNothingShowsNothing) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {100, 0}, 5, 6);
    Doc().RecountNodeUse();
    const int i = Doc().Nodes.IndexOf(5);
    // The height is the node row's, its one home: the figure's own value
    // is not shown beside it.
    Doc().Nodes.SetRealZ(i, -264);
    EnsureNodeRow(5);
    TAStringGrid& nodes = NetworkTables().TablDavl;
    // Differs on purpose from the -264 set in the figure, so the -120,50 expected in the header
    // can only come from this row.
    nodes.SetCells(ncZ, FindGridRowByInt(nodes, ncNumber, 5), QStringLiteral("-120.50"));
    // A pressure stored with a point is shown with the user's comma, as the
    // height beside it; the node keeps its text.
    Doc().Nodes.Items[i].PressureText = QStringLiteral("101.25");
    Doc().Select(-1);
    Doc().SelectedNode = i;
    // The separator is set without naming a sheet or document, so it is changed around this one
    // fill only. Left at a comma, it could alter the number texts of later tests.
    Utils_SetDecimalSeparator(QLatin1Char(','));
    const TPropertySheet s = Sheet();
    Utils_SetDecimalSeparator(QChar());
    EXPECT_EQ(s.Names.size(), 8);
    EXPECT_EQ(s.TypeId, idNodes);
    EXPECT_EQ(s.Header, QStringLiteral("Узел 5, Вертикальная отметка  -120,50м,  Давление  101,25dPa"));
    EXPECT_EQ(s.Value(39), QStringLiteral("101,25"));
    EXPECT_EQ(Doc().Nodes.Items[i].PressureText, QStringLiteral("101.25"));
    EXPECT_EQ(s.NodeNumber, 5);
    EXPECT_EQ(s.BranchNumber, 0);

    Doc().SelectedNode = -1;
    TPropertySheet none;
    // With neither a figure nor a node selected the fill reports false, and only entry 0 remains
    // in the names.
    EXPECT_FALSE(FillPropertySheet(Doc(), none, 0));
    EXPECT_EQ(none.Names.size(), 1);
}

TEST_F(PropertySheetTest, SameNameChangesNothingSamePlanPositionAppliesAgain) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {100, 0}, 5, 6, QStringLiteral("Уклон"));
    Doc().Select(0);
    TPropertySheet s = Sheet();
    // Typing the name that is already there counts as no edit. The modified flag must still be
    // false after it, because the next edit is the one expected to set it.
    EXPECT_FALSE(Type(s, 2, QStringLiteral("Уклон")));
    EXPECT_FALSE(SchemeModified);
    // The plan position takes the other way: the unchanged text is applied again and marks the
    // scheme as modified.
    EXPECT_TRUE(Type(s, 9, s.Value(9)));
    EXPECT_TRUE(SchemeModified);
    EXPECT_TRUE(Type(s, 2, QStringLiteral("Уклон 2")));
    EXPECT_EQ(Doc().BranchAt(0)->Name, QStringLiteral("Уклон 2"));
}

TEST_F(PropertySheetTest, StartNodeRenamesTheNodeInEveryRow) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {0, 0}, {100, 0}, 5, 6);
    // Runs back from 6 to 5, so node 5 is the start of one branch and the end of the other, and
    // the rename has to find it in both columns.
    fx.AddBranch(2, {100, 0}, {0, 100}, 6, 5);
    Doc().RecountNodeUse();
    PutRow(2, 1, 5, 6);
    PutRow(3, 2, 6, 5);
    // A control row: nodes 8 and 9 have nothing to do with the rename and must stay as they are.
    PutRow(4, 3, 8, 9);
    Doc().Select(0);
    TPropertySheet s = Sheet();
    EXPECT_TRUE(Type(s, 4, QStringLiteral("7")));
    const TAStringGrid& g = NetworkTables().TablData;
    EXPECT_EQ(g.Cells(dcStartNode, 2), QStringLiteral("7"));
    EXPECT_EQ(g.Cells(dcEndNode, 3), QStringLiteral("7"));
    EXPECT_EQ(g.Cells(dcStartNode, 4), QStringLiteral("8"));
    EXPECT_EQ(Doc().BranchAt(1)->EndNode, 7);
    // Two table rows changed, yet the hook is called once, for the edited end alone.
    EXPECT_EQ(cells, QStringList{QStringLiteral("1,1=7")});
    // A number in use is refused with the document's message.
    s = Sheet();
    // Node 7 is now the start of the same branch, so the end cannot take that number. The edit
    // still returns true, so the refusal shows in `errors` and not in the result.
    EXPECT_TRUE(Type(s, 5, QStringLiteral("7")));
    EXPECT_EQ(errors.size(), 1);
}

// The node records of a loop 10 -> 11 -> 12 -> 10: number, X, Y, Z, Z0.
struct TNodeRecord {
    // The marks are kept as text because the cells are compared as text. No value occurs twice in
    // the table, so a mark that lands in the wrong column or with the wrong node is noticed.
    int32_t Number;
    const char *X, *Y, *Z, *Z0;
};
constexpr TNodeRecord kLoopRecords[] = {{10, "1000", "100", "-210", "160"},
                                        {11, "1100", "110", "-211", "161"},
                                        {12, "1200", "120", "-212", "162"}};

// The rows of the number in the node table.
QList<int> nodeRowsOf(int32_t number) {
    // Returns all matching rows and not just the first, so a test can tell a moved record from a
    // duplicated one.
    QList<int> rows;
    const TAStringGrid& g = NetworkTables().TablDavl;
    for (int r = kHeaderRows; r < g.RowCount(); ++r)
        if (g.Cells(ncNumber, r).trimmed() == QString::number(number))
            rows << r;
    return rows;
}

// The record's marks as the row of the number holds them; empty without a
// row.
QStringList nodeMarksOf(int32_t number) {
    const QList<int> rows = nodeRowsOf(number);
    if (rows.isEmpty())
        return {};
    // Reads the first matching row in the order X, Y, Z, Z0. marksOf uses the same order, which
    // lets the two lists be compared directly.
    const TAStringGrid& g = NetworkTables().TablDavl;
    return {g.Cells(ncX, rows[0]), g.Cells(ncY, rows[0]), g.Cells(ncZ, rows[0]),
            g.Cells(ncZ0, rows[0])};
}

QStringList marksOf(const TNodeRecord& r) {
    return {QString::fromLatin1(r.X), QString::fromLatin1(r.Y), QString::fromLatin1(r.Z),
            QString::fromLatin1(r.Z0)};
}

// Every way the property grid renumbers a node of the drawing takes its
// record to the new number and leaves none under the old; a record left
// under the new number by no node of the drawing is not the node's.
TEST_F(PropertySheetTest, ARenumberedNodeTakesItsRecordWithIt) {
    // The start of branch 1 and the end of branch 3 are both node 10, so all cases rename the same
    // node to 20 and share the checks at the end of the loop.
    struct Case {
        const char* Name;
        int Code;        // 37 on the node, 4 or 5 on a branch
        int Figure;      // the branch selected for 4 and 5
        bool LeftBehind; // a row 20 of no node stands in the table
    };
    const Case cases[] = {
        {"node row", 37, -1, false},
        {"node row over a record of no node", 37, -1, true},
        {"start node of branch 1", 4, 0, false},
        {"end node of branch 3", 5, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework runs SetUp once per test and not per case, so the scene is rebuilt by
        // hand. Otherwise a case would start with node 10 already renamed.
        DestroyScene();
        SetUp();
        ConnectDocumentToTables(Doc());
        QStringList asked;
        // Has to be set after SetUp, which replaces the editor and its hooks. The list is new in
        // each pass, so the later check sees the questions of one case only.
        SchemeEditor().Hooks.Confirm = [&](const QString& q) {
            asked << q;
            return true;
        };
        SchemeFixtureBuilder fx(Doc());
        fx.AddBranch(1, {0, 0}, {100, 0}, 10, 11);
        fx.AddBranch(2, {100, 0}, {100, 100}, 11, 12);
        fx.AddBranch(3, {100, 100}, {0, 0}, 12, 10);
        Doc().RecountNodeUse();
        PutRow(2, 1, 10, 11);
        PutRow(3, 2, 11, 12);
        PutRow(4, 3, 12, 10);
        TAStringGrid& nodes = NetworkTables().TablDavl;
        for (const TNodeRecord& r : kLoopRecords) {
            EnsureNodeRow(r.Number);
            const int row = nodeRowsOf(r.Number).first();
            const QStringList m = marksOf(r);
            // Relies on ncX, ncY, ncZ and ncZ0 being neighbouring columns in this order, while
            // nodeMarksOf reads them back by name.
            for (int k = 0; k < 4; ++k)
                nodes.SetCells(ncX + k, row, m[k]);
            const int i = Doc().Nodes.IndexOf(r.Number);
            // The marks go into the drawing's node as well as into the table. Mind the keys:
            // SetNodeCoords takes the node's number, SetRealW its index.
            Doc().Nodes.SetNodeCoords(r.Number, m[0].toDouble(), m[1].toDouble(), m[2].toDouble());
            Doc().Nodes.SetRealW(i, m[3].toDouble());
        }
        if (c.LeftBehind) {
            EnsureNodeRow(20);
            // The value 777 is in no loop record. If the old row survived the rename or was merged
            // into the node's record, it would show in the marks of node 20.
            const int row = nodeRowsOf(20).first();
            for (int k = 0; k < 4; ++k)
                nodes.SetCells(ncX + k, row, QStringLiteral("777"));
        }
        if (c.Code == 37) {
            Doc().Select(-1);
            Doc().SelectedNode = Doc().Nodes.IndexOf(10);
        } else {
            Doc().Select(c.Figure);
        }
        TPropertySheet s = Sheet();
        ASSERT_TRUE(Type(s, c.Code, QStringLiteral("20")));
        EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
        // Comparing with a list of one also proves that the question is asked once, although the
        // node belongs to two branches.
        EXPECT_EQ(asked, QStringList{QStringLiteral("Вы действительно хотите заменить\n\r"
                                                    "узел 10 на узел 20 ?")});
        EXPECT_TRUE(nodeRowsOf(10).isEmpty()) << "no record is left under the old number";
        // Must be one row in all cases, also where a row 20 stood in the table before the rename.
        EXPECT_EQ(nodeRowsOf(20).size(), 1);
        EXPECT_EQ(nodeMarksOf(20), marksOf(kLoopRecords[0]));
        for (const TNodeRecord& r : {kLoopRecords[1], kLoopRecords[2]})
            EXPECT_EQ(nodeMarksOf(r.Number), marksOf(r)) << r.Number;
        // The grid of node 20 shows its own marks.
        Doc().Select(-1);
        Doc().SelectedNode = Doc().Nodes.IndexOf(20);
        // Without a valid index the next sheet would not be that of node 20, and comparing its
        // marks would say nothing about the rename.
        ASSERT_GE(Doc().SelectedNode, 0);
        s = Sheet();
        EXPECT_EQ(QStringList({s.Value(40), s.Value(41), s.Value(42), s.Value(43)}),
                  marksOf(kLoopRecords[0]));
        const TAStringGrid& g = NetworkTables().TablData;
        // Rows 2 and 4 hold branches 1 and 3, the two that met in node 10. Both must follow,
        // whichever way the rename was started.
        EXPECT_EQ(g.Cells(dcStartNode, 2), QStringLiteral("20"));
        EXPECT_EQ(g.Cells(dcEndNode, 4), QStringLiteral("20"));
    }
}

// "Сбросить номера узлов" gives the branch's nodes temporary numbers and
// each its record; numbered again, the node finds its record there.
TEST_F(PropertySheetTest, NodesResetToTemporaryNumbersKeepTheirRecords) {
    ConnectDocumentToTables(Doc());
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {0, 0}, {100, 0}, 10, 11);
    fx.AddBranch(2, {100, 0}, {0, 0}, 11, 10);
    Doc().RecountNodeUse();
    PutRow(2, 1, 10, 11);
    PutRow(3, 2, 11, 10);
    TAStringGrid& nodes = NetworkTables().TablDavl;
    for (const TNodeRecord& r : {kLoopRecords[0], kLoopRecords[1]}) {
        EnsureNodeRow(r.Number);
        // One mark is enough to tell the records apart: -210 belongs to node 10 and -211 to node
        // 11.
        nodes.SetCells(ncZ, nodeRowsOf(r.Number).first(), QString::fromLatin1(r.Z));
    }
    Doc().Select(0);
    Doc().ResetSelectedBranchNodes();
    const TGBranch* b = Doc().BranchAt(0);
    // Temporary numbers are negative. The checks stop here if they are not, since the lookups
    // below use them as keys.
    ASSERT_LT(b->StartNode, 0);
    ASSERT_LT(b->EndNode, 0);
    EXPECT_TRUE(nodeRowsOf(10).isEmpty());
    EXPECT_TRUE(nodeRowsOf(11).isEmpty());
    // Entry 2 of the marks is Z. If the row is missing the list is empty, and value(2) then gives
    // an empty text that fails the comparison instead of an access out of range.
    EXPECT_EQ(nodeMarksOf(b->StartNode).value(2), QStringLiteral("-210"));
    EXPECT_EQ(nodeMarksOf(b->EndNode).value(2), QStringLiteral("-211"));
    // Copied because the edit below changes the branch's start node, and the old number is needed
    // afterwards to show that its row is gone.
    const int32_t temporary = b->StartNode;
    TPropertySheet s = Sheet();
    ASSERT_TRUE(Type(s, 4, QStringLiteral("30")));
    EXPECT_TRUE(nodeRowsOf(temporary).isEmpty());
    EXPECT_EQ(nodeMarksOf(30).value(2), QStringLiteral("-210"));
}

TEST_F(PropertySheetTest, NodeCoordinateThatIsNoNumberIsRefused) {
    SchemeFixtureBuilder(Doc()).AddBranch(1, {0, 0}, {100, 0}, 5, 6);
    Doc().RecountNodeUse();
    EnsureNodeRow(5);
    const int i = Doc().Nodes.IndexOf(5);
    Doc().Nodes.SetRealX(i, 10.0);
    Doc().Select(-1);
    Doc().SelectedNode = i;
    TAStringGrid& nodes = NetworkTables().TablDavl;
    // Takes the last row of the table as that of node 5, so a row added after it would move the
    // checks to another node. Columns 4 and 6 below hold X and Z.
    const int row = nodes.RowCount() - 1;
    nodes.SetCells(4, row, QStringLiteral("10"));
    QList<int> placed;
    // Collects the index passed with each report, so the test can show that refused texts cause
    // none.
    PropertyDialogs().NodeCoordinatesChanged = [&](int index) { placed << index; };
    TPropertySheet s = Sheet();
    // Refused as the node page's cell refuses it, naming the field.
    const char* said[] = {
        "Поле \"X\": \"12a\" не является числом. Введите число от -100000000 до 100000000.",
        "Поле \"Y\": \"12a\" не является числом. Введите число от -100000000 до 100000000.",
        "Поле \"Z\": \"12a\" не является числом. Введите число от -100000 до 100000.",
        "Поле \"Z0\": \"12a\" не является числом. Введите число от -100000 до 100000."};
    // The codes run from 40 to 43 and pick their message by code - 40: code 42 gives said[2], the
    // Z text with its narrower range.
    for (int code : {40, 41, 42, 43}) {
        SCOPED_TRACE(code);
        errors.clear();
        EXPECT_FALSE(Type(s, code, QStringLiteral("12a")));
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(said[code - 40])});
    }
    EXPECT_EQ(Doc().Nodes.Items[i].RealX, 10.0);
    EXPECT_EQ(nodes.Cells(4, row), QStringLiteral("10"));
    // Both separators are accepted. The cell keeps the text as it was typed, "12,5", while the
    // node gets the number 12.5.
    EXPECT_TRUE(Type(s, 40, QStringLiteral("12,5")));
    EXPECT_EQ(Doc().Nodes.Items[i].RealX, 12.5);
    EXPECT_EQ(nodes.Cells(4, row), QStringLiteral("12,5"));
    EXPECT_TRUE(Type(s, 42, QStringLiteral("-3.5")));
    EXPECT_EQ(Doc().Nodes.Items[i].RealZ, -3.5);
    EXPECT_EQ(nodes.Cells(6, row), QStringLiteral("-3.5"));
    EXPECT_EQ(placed, (QList<int>{i, i})) << "placed again only for accepted values";
    // The handler refers to the local list, and SetUp does not reset these dialogs. Left in place,
    // it would write to a list that no longer exists.
    PropertyDialogs().NodeCoordinatesChanged = nullptr;
}

TEST_F(PropertySheetTest, PopupItemsPerCode) {
    SchemeFixtureBuilder::FillEveryStoredField(Doc());
    Doc().Select(0); // branch 5, nodes 1 and 2
    TGBranch* b = Doc().BranchAt(0);
    b->ShowNumberLabel = 1;
    struct Case {
        int Code;
        int Tag;
        const char* Captions;
    };
    // Captions are joined by "|", and a lone "-" is a separator. Names in braces stand for values
    // that depend on the document and are filled in before the comparison.
    const Case cases[] = {
        {1, 1, "По умолчанию|Одинарная|Двойная|Двойная с заливкой"},
        {2, 2, "Выводить?|-|Угол|-|x={NLX} : y={NLY}"},
        {3, 3, "Выводить?|Убрать из расчета"},
        {4, 4, "Узел|Узел поверхности|-|Выноска|-|Выводить номер(давл)?|-|x=0 : y=0"},
        {6, 6, "По умолчанию"},
        {7, 7, "По умолчанию|-|Изменить"},
        {8, 8, "Выводить?"},
        {9, 9, "Выводить?|- Пожар|а Взрыв|б Пожар-Взрыв|в Выброс угля|г Прорыв воды|д Другое|-|"
               "Цвет,стиль|-|x= {PLX} : y={PLY}"},
        {32, 32, "Выводить?"},
        {35, 35, "{LAYERS}"},
        {44, 44, "{TYPES}"},
        {45, 45, "Пласт K1|Пласт K2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        const TPropertyMenu m = BuildPropertyMenu(Doc(), c.Code);
        EXPECT_EQ(m.Tag, c.Tag);
        QStringList captions;
        for (const TPropertyMenuItem& it : m.Items)
            captions << it.Caption;
        QString expected = QString::fromUtf8(c.Captions);
        // In the table "- Пожар" is a separator followed by an item whose caption starts with a
        // space. This turns it into "-| Пожар", which is how the joined captions read.
        expected.replace(QStringLiteral("|- Пожар"), QStringLiteral("|-| Пожар"));
        expected.replace(QStringLiteral("{NLX}"), QString::number(b->NameLabelOffset.X));
        expected.replace(QStringLiteral("{NLY}"), QString::number(b->NameLabelOffset.Y));
        expected.replace(QStringLiteral("{PLX}"), QString::number(b->PlaMark.Position.X));
        expected.replace(QStringLiteral("{PLY}"), QString::number(b->PlaMark.Position.Y));
        QStringList layers;
        for (const auto& l : Doc().Layers.Items)
            layers << l.Name;
        QStringList types;
        for (const auto& t : Doc().TipV.Items)
            types << t.Name;
        expected.replace(QStringLiteral("{LAYERS}"), layers.join(QLatin1Char('|')));
        expected.replace(QStringLiteral("{TYPES}"), types.join(QLatin1Char('|')));
        EXPECT_EQ(captions.join(QLatin1Char('|')), expected);
    }
    // Checks and tags.
    const TPropertyMenu numbers = BuildPropertyMenu(Doc(), 3);
    EXPECT_TRUE(numbers.Items[0].Checked);
    // The expected tag is 5, the number of the selected branch.
    EXPECT_EQ(numbers.Items[0].Tag, 5);
    const TPropertyMenu layer = BuildPropertyMenu(Doc(), 35);
    for (int i = 0; i < layer.Items.size(); ++i) {
        // The tag is the layer's position in the document's list, and a layer command uses it to
        // set the branch's LayerIndex.
        EXPECT_EQ(layer.Items[i].Tag, i);
        EXPECT_EQ(layer.Items[i].Checked, i == b->LayerIndex);
    }
    const TPropertyMenu start = BuildPropertyMenu(Doc(), 4);
    // Here the tag is the node's index in the document, not its number 1.
    EXPECT_EQ(start.Items[0].Tag, Doc().Nodes.IndexOf(1));
    // An excluded branch offers to come back.
    b->Number = -5;
    // A minus sign on the number marks the exclusion, so 5 became -5 and the second item changes
    // its caption.
    EXPECT_EQ(BuildPropertyMenu(Doc(), 3).Items[1].Caption, QStringLiteral("Ввести в расчет"));
    // A node alone: its kinds, the leader and the label, no position.
    Doc().Select(-1);
    Doc().SelectedNode = 0;
    const TPropertyMenu node = BuildPropertyMenu(Doc(), 38);
    // Same tag as the menu for a branch's start node, although it was asked for with code 38.
    EXPECT_EQ(node.Tag, 4);
    EXPECT_EQ(node.Items.size(), 6) << "kinds, leader and label with their separators";
    EXPECT_EQ(node.Items.last().Caption, QStringLiteral("Выводить?"));
}

TEST_F(PropertySheetTest, NumberLabelToggleReachesTheWholeGroup) {
    SchemeFixtureBuilder fx(Doc());
    for (int i = 0; i < 4; ++i)
        fx.AddBranch(i + 1, {100 * i, 0}, {100 * i + 100, 0}, i + 1, i + 2);
    for (int i = 0; i < 4; ++i)
        Doc().BranchAt(i)->ShowNumberLabel = 1;
    // Pairs of figure index and type. Branch 4, at index 3, stays outside as a control and must
    // keep its label.
    Doc().Group = {{0, idBranchLine}, {1, idBranchLine}, {2, idBranchLine}};
    Doc().Select(2);
    const TPropertyMenu m = BuildPropertyMenu(Doc(), 3);
    ApplyPropertyMenuCommand(Doc(), m.Items[0], m.Tag, true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Doc().BranchAt(i)->ShowNumberLabel, 0) << i;
    EXPECT_EQ(Doc().BranchAt(3)->ShowNumberLabel, 1);
    // One refresh for the whole command, not one per branch.
    EXPECT_EQ(refreshed, 1);
}

TEST_F(PropertySheetTest, MenuCommandsOnTheSelectedFigure) {
    SchemeFixtureBuilder::FillEveryStoredField(Doc());
    Doc().Select(0);
    TGBranch* b = Doc().BranchAt(0);
    // Layer by the item's position.
    ApplyPropertyMenuCommand(Doc(), {QStringLiteral("x"), false, 0}, 35, false);
    EXPECT_EQ(b->LayerIndex, 0);
    // Seam and working type by position.
    ApplyPropertyMenuCommand(Doc(), {QStringLiteral("Пласт K2"), false, 1}, 45, false);
    EXPECT_EQ(b->SeamIndex, 1);
    // Visibility in a scheme kind toggles.
    const uint8_t before = b->ViewVisible[2];
    ApplyPropertyMenuCommand(Doc(), {SchemeKindName(2), before != 0, 2}, 34, false);
    EXPECT_EQ(b->ViewVisible[2], before ? 0 : 1);
    // Excluding through the number menu writes the row.
    PutRow(2, 5, 1, 2);
    ApplyPropertyMenuCommand(Doc(), {QStringLiteral("Убрать из расчета"), false, 5}, 3, false);
    EXPECT_EQ(b->Number, -5);
    EXPECT_EQ(NetworkTables().TablData.Cells(dcNumber, 2), QStringLiteral("-5"));
    // The node menu sets the kind of its node.
    Doc().Select(0);
    // Taken from the real menu, because the command needs the tags that the menu builder puts
    // there. Item 1 is "Узел поверхности" and gives the branch's start node kind 1.
    const TPropertyMenu start = BuildPropertyMenu(Doc(), 4);
    ApplyPropertyMenuCommand(Doc(), start.Items[1], start.Tag, false);
    EXPECT_EQ(Doc().Nodes.Items[Doc().Nodes.IndexOf(1)].NodeKind, 1);
}

TEST_F(PropertySheetTest, DataGridValueGoesToTheSelectedRowAndForLaterRowsToTheGroup) {
    SchemeFixtureBuilder fx(Doc());
    for (int i = 0; i < 3; ++i)
        fx.AddBranch(i + 1, {100 * i, 0}, {100 * i + 100, 0}, i + 1, i + 2);
    for (int i = 0; i < 3; ++i)
        PutRow(2 + i, i + 1, i + 1, i + 2);
    Doc().Group = {{0, idBranchLine}, {1, idBranchLine}, {2, idBranchLine}};
    Doc().Select(1);
    const TAStringGrid& g = NetworkTables().TablData;
    // An end node belongs to one branch, so only row 3, that of the selected branch, becomes 9.
    // Column 5 below is written to all three rows of the group.
    CommitDataGridCell(Doc(), dcEndNode, QStringLiteral("9"));
    EXPECT_EQ(g.Cells(dcEndNode, 2), QStringLiteral("2"));
    EXPECT_EQ(g.Cells(dcEndNode, 3), QStringLiteral("9"));
    EXPECT_EQ(g.Cells(dcEndNode, 4), QStringLiteral("4"));
    CommitDataGridCell(Doc(), 5, QStringLiteral("120"));
    for (int r = 2; r < 5; ++r)
        EXPECT_EQ(g.Cells(5, r), QStringLiteral("120")) << r;
    // Writing to the group must not leave another of its figures selected.
    EXPECT_EQ(Doc().Selected, 1);
}

TEST_F(PropertySheetTest, FaceBranchAndCaptionOfABranchWithoutRow) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(1, {0, 0}, {100, 0}, 1, 2);
    fx.AddBranch(2, {100, 0}, {200, 0}, 2, -3);
    // The spaces around the type are intended: the branch must be recognised as a face all the
    // same.
    PutRow(2, 1, 1, 2, QStringLiteral(" ОЗ "));
    Doc().Select(0);
    TPropertySheet s = Sheet();
    EXPECT_TRUE(s.FaceBranch);
    EXPECT_TRUE(s.FromExtEnabled);
    EXPECT_TRUE(s.CaptionPanel.isEmpty());
    Doc().Select(1);
    s = Sheet();
    EXPECT_FALSE(s.FaceBranch);
    EXPECT_EQ(s.BranchRow, -1);
    // The end node is -3, a temporary number, and the panel names it as the second node. Once it
    // is 3, adding is enabled although the branch still has no row.
    EXPECT_EQ(s.CaptionPanel, QStringLiteral("Узел2:не заданы!!!"));
    EXPECT_FALSE(s.AddExtEnabled);
    Doc().BranchAt(1)->EndNode = 3;
    EXPECT_TRUE(Sheet().AddExtEnabled);
}

TEST_F(PropertySheetTest, ReverseSwapsNodesInFigureAndRowAndNegatesTheInclination) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(4, {0, 0}, {100, 0}, 1, 2);
    fx.AddBranch(5, {100, 0}, {200, 0}, 2, 3);
    Doc().RecountNodeUse();
    PutRow(2, 4, 1, 2);
    PutRow(3, 5, 2, 3);
    TAStringGrid& g = NetworkTables().TablData;
    g.SetCells(22, 2, QStringLiteral("-12"));
    // An angle a run worked out stays the run's.
    SetWorkedOutCell(g, dcInclination, 3, QStringLiteral(" 7 "), 7);
    for (int i : {0, 1}) {
        Doc().Select(i);
        ASSERT_TRUE(ReverseSelectedBranch(Doc()));
    }
    EXPECT_FALSE(WorkedOutCell(g, dcInclination, 2));
    EXPECT_TRUE(WorkedOutCell(g, dcInclination, 3));
    EXPECT_EQ(Doc().BranchAt(0)->StartNode, 2);
    EXPECT_EQ(Doc().BranchAt(0)->EndNode, 1);
    EXPECT_EQ(g.Cells(dcStartNode, 2), QStringLiteral("2"));
    EXPECT_EQ(g.Cells(dcEndNode, 2), QStringLiteral("1"));
    // The sign is turned in the text: "-12" becomes "12" and " 7 " becomes "-7" without its
    // spaces. The worked-out mark stays just where it was before.
    EXPECT_EQ(g.Cells(22, 2), QStringLiteral("12"));
    EXPECT_EQ(g.Cells(22, 3), QStringLiteral("-7"));
    EXPECT_TRUE(SchemeModified);
    // A polyline runs its vertices the other way.
    TGBranchPolyline* p =
        SchemeFixtureBuilder(Doc()).AddPolyline(9, {{0, 0}, {10, 5}, {20, 0}, {30, 5}}, 1, 3);
    Doc().Select(Doc().IndexOfFigure(p));
    ASSERT_TRUE(ReverseSelectedBranch(Doc()));
    // The outer two of the four points are the ends, so only {10,5} and {20,0} are vertices and
    // swap places, while {30,5} becomes the first point.
    EXPECT_EQ(p->Vertices, (QVector<TGPoint>{{20, 0}, {10, 5}}));
    EXPECT_EQ(p->FirstPoint, (TGPoint{30, 5}));
    EXPECT_EQ(p->StartNode, 3);
}

TEST_F(PropertySheetTest, CutSharesTheAirwayAndPlacesItsNodeBetweenTheEnds) {
    int synced = 0;
    // The document reports the new branch as the window does: its row is
    // written during the edit.
    Doc().OnBranchChanged = [&](int32_t n) {
        ++synced;
        SyncReportedBranch(n);
    };
    SchemeFixtureBuilder(Doc()).AddBranch(3, {0, 0}, {200, 0}, 1, 2);
    Doc().RecountNodeUse();
    PutRow(2, 3, 1, 2);
    TAStringGrid& g = NetworkTables().TablData;
    // Length and resistance are shared between the two pieces, while section and name are copied
    // to both. The cells are written with a comma to show that the halves keep it.
    g.SetCells(dcLength, 2, QStringLiteral("250"));
    g.SetCells(dcResistance, 2, QStringLiteral("0,0052"));
    g.SetCells(dcSection, 2, QStringLiteral("14,2"));
    g.SetCells(dcName, 2, QStringLiteral("Квершлаг"));
    SetWorkedOutCell(g, dcInclination, 2, QStringLiteral("14.00"), 14);
    // The ends in the mine, X and Z written with a comma; no Y and no
    // surface mark given.
    TAStringGrid& nodes = NetworkTables().TablDavl;
    nodes.SetRowCount(kHeaderRows + 2);
    for (auto [row, number, x, z] : {std::tuple{kHeaderRows, "1", "1000,5", "-300"},
                                     std::tuple{kHeaderRows + 1, "2", "1200,5", "-250"}}) {
        nodes.SetCells(ncNumber, row, QString::fromLatin1(number));
        nodes.SetCells(ncX, row, QString::fromUtf8(x));
        nodes.SetCells(ncZ, row, QString::fromUtf8(z));
    }
    Doc().Select(0);
    TGBranchLine* fresh = nullptr;
    {
        // The scope ends right after the cut, so the new row is written while editing is in
        // progress and the checks run outside it.
        const TEditingScope editing;
        fresh = CutSelectedBranch(Doc(), 0);
    }
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(synced, 0);
    ASSERT_GT(fresh->Number, 0);
    // The row is searched by the new branch's number, because the test does not fix where the
    // table puts it.
    int row = -1;
    for (int r = kHeaderRows; r < g.RowCount(); ++r)
        if (g.Cells(dcNumber, r) == QString::number(fresh->Number))
            row = r;
    ASSERT_GE(row, 0);
    // Two halves of one airway, each written as the cell was (decimal comma).
    EXPECT_EQ(g.Cells(dcLength, row), QStringLiteral("125"));
    // 250 is split into 125 and 125, and 0,0052 into 0,0026 twice, so the pieces add up to the old
    // airway.
    EXPECT_EQ(g.Cells(dcLength, 2), QStringLiteral("125"));
    EXPECT_EQ(g.Cells(dcResistance, row), QStringLiteral("0,0026"));
    EXPECT_EQ(g.Cells(dcResistance, 2), QStringLiteral("0,0026"));
    EXPECT_EQ(g.Cells(dcSection, row), QStringLiteral("14,2"));
    EXPECT_EQ(g.Cells(dcName, row), QStringLiteral("Квершлаг"));
    // The angle the run worked out is the run's on both pieces.
    EXPECT_EQ(g.Cells(dcInclination, row), QStringLiteral("14.00"));
    EXPECT_TRUE(WorkedOutCell(g, dcInclination, row));
    EXPECT_TRUE(WorkedOutCell(g, dcInclination, 2));
    EXPECT_EQ(g.Cells(dcStartNode, row), QStringLiteral("1")) << "the first half keeps the start";
    // The old row follows its figure from the cut's node on.
    const TGBranch* old = Doc().BranchAt(0);
    EXPECT_EQ(g.Cells(dcStartNode, 2), QString::number(old->StartNode));
    EXPECT_EQ(g.Cells(dcEndNode, row), QString::number(old->StartNode));
    EXPECT_EQ(g.Cells(dcEndNode, 2), QStringLiteral("2"));
    // The cut's node halfway between the ends, in the table and the figure.
    int nodeRow = -1;
    for (int r = kHeaderRows; r < nodes.RowCount(); ++r)
        if (nodes.Cells(ncNumber, r).trimmed() == QString::number(old->StartNode))
            nodeRow = r;
    ASSERT_GE(nodeRow, 0);
    // (1000,5 + 1200,5) / 2 = 1100,5 and (-300 - 250) / 2 = -275. Y and Z0 are given at neither
    // end, so their cells stay empty and do not become 0.
    EXPECT_EQ(nodes.Cells(ncX, nodeRow), QStringLiteral("1100,5"));
    EXPECT_EQ(nodes.Cells(ncZ, nodeRow), QStringLiteral("-275"));
    EXPECT_TRUE(nodes.Cells(ncY, nodeRow).isEmpty());
    EXPECT_TRUE(nodes.Cells(ncZ0, nodeRow).isEmpty());
    const TGCustomNode& cutNode = Doc().Nodes.Items[Doc().Nodes.IndexOf(old->StartNode)];
    EXPECT_EQ(cutNode.RealX, 1100.5);
    EXPECT_EQ(cutNode.RealZ, -275.0);

    // An excluded branch gives its row to nobody.
    DestroyScene();
    SetUp();
    SchemeFixtureBuilder(Doc()).AddBranch(-3, {0, 0}, {200, 0}, 1, 2);
    Doc().RecountNodeUse();
    PutRow(2, -3, 1, 2);
    NetworkTables().TablData.SetCells(5, 2, QStringLiteral("250"));
    Doc().Select(0);
    // The cut must still return a new figure for the excluded branch -3, but the table may not
    // grow.
    const int rows = NetworkTables().TablData.RowCount();
    ASSERT_NE(CutSelectedBranch(Doc(), 0), nullptr);
    EXPECT_EQ(NetworkTables().TablData.RowCount(), rows);
}

TEST_F(PropertySheetTest, FindMessagesAndCentring) {
    SchemeFixtureBuilder fx(Doc());
    fx.AddBranch(7, {1000, 2000}, {1400, 2300}, 1, 2);
    Doc().RecountNodeUse();
    EXPECT_EQ(FindBranchByText(Doc(), QStringLiteral("x1"), true),
              QStringLiteral("Номер задан неверно"));
    EXPECT_EQ(FindBranchByText(Doc(), QStringLiteral(" 8 "), true),
              QString::fromUtf8("Ветвь c номером 8 не найдена"));
    // An empty result means there is no message to show. Empty input gives it too, without a
    // search.
    EXPECT_TRUE(FindBranchByText(Doc(), QString(), true).isEmpty());
    EXPECT_TRUE(FindBranchByText(Doc(), QStringLiteral("7"), true).isEmpty());
    EXPECT_EQ(Doc().Selected, 0);
    // The branch ends at (1400, 2300). A view of 800 by 600 around that point starts at 1400 - 400
    // = 1000 and has its top at 2300 + 300 = 2600.
    EXPECT_EQ(Doc().ViewRect, (TGRect{1000, 2600, 1800, 2000}));
    // The "c" of the messages is the Latin letter.
    EXPECT_TRUE(FindNodeByText(Doc(), QStringLiteral("9"), true).contains(QLatin1String(" c ")));
    EXPECT_EQ(FindNodeByText(Doc(), QStringLiteral("9"), true),
              QString::fromUtf8("Узел c номером 9 не найден"));
    EXPECT_EQ(FindNodeByText(Doc(), QStringLiteral("1.5"), true),
              QStringLiteral("Номер задан неверно"));
    EXPECT_TRUE(FindNodeByText(Doc(), QStringLiteral("2"), true).isEmpty());
    EXPECT_EQ(Doc().CenteredNode, 2);
    // Node 2 lies at the same end of the branch, so centring on it gives the same rectangle.
    EXPECT_EQ(Doc().ViewRect, (TGRect{1000, 2600, 1800, 2000}));
}

TEST_F(PropertySheetTest, ResetStyleAndPhotoPath) {
    SchemeFixtureBuilder::FillEveryStoredField(Doc());
    Doc().Select(0);
    TGBranch* b = Doc().BranchAt(0);
    // Cleared first, so that the 1 expected below can only come from the reset.
    b->UseLayerStyle = 0;
    Doc().ResetSelectedStyle();
    EXPECT_EQ(b->UseLayerStyle, 1);
    b->ImageName = QStringLiteral("ствол.jpg");
    EXPECT_EQ(FigurePhotoPath(Doc(), QStringLiteral("C:\\Фото\\")), QStringLiteral("C:/Фото/ствол.jpg"));
    b->ImageName.clear();
    // Without an image name the path is empty and not just the folder.
    EXPECT_TRUE(FigurePhotoPath(Doc(), QStringLiteral("/x")).isEmpty());
}

TEST(PropertyEditMask, CodesAndMasks) {
    EXPECT_EQ(PropertyEditMask(2), QStringLiteral(""));
    // QString compares a null and an empty text as equal, so the check above cannot tell them
    // apart. Code 2 has an empty mask, code 13 a null one.
    EXPECT_FALSE(PropertyEditMask(2).isNull());
    for (int c : {3, 4, 5})
        EXPECT_EQ(PropertyEditMask(c), QStringLiteral("#99999;0; "));
    for (int c : {6, 9, 11})
        EXPECT_EQ(PropertyEditMask(c), QStringLiteral("999;0; "));
    EXPECT_TRUE(PropertyEditMask(13).isNull());
}

} // namespace
