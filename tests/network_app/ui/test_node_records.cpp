// A node's record (its row of the page "Узлы" and its marks) as a user
// renumbers nodes on the example mine and on a mine drawn from Файл → Новый:
// it follows the node through the property grid, a run, Сохранить and
// Открыть; a number typed over it on the page "Узлы", which the drawing does
// not follow, stops the run naming the node.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIGrid.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeFixtureBuilder.h"
#include "fData.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

// The marks X, Y, Z, Z0 of the node's row; "(no row)" without one.
QStringList marksOf(int32_t node) {
    const TAStringGrid& g = NetworkTables().TablDavl;
    const int row = FindNodeRow(node);
    if (row < g.FixedRows())
        return {QStringLiteral("(no row)")};
    QStringList m;
    for (int c = ncX; c <= ncZ0; ++c)
        m << g.Cells(c, row);
    return m;
}

int rowsOf(int32_t node) {
    const TAStringGrid& g = NetworkTables().TablDavl;
    int n = 0;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        n += g.Cells(ncNumber, r).trimmed() == QString::number(node);
    return n;
}

double flowOf(int32_t branch) {
    const int row = FindBranchRow(branch);
    return row > 0 ? TextToFloatDef(NetworkTables().TablData.Cells(dcFlowNormal, row), -1.0) : -1.0;
}

// The height the last run read for the node.
double heightRead(int32_t node) {
    const int i = FindNodeIndex(node);
    return i >= 1 ? NodeArray[i].Z : -9999.0;
}

class NodeRecordsTest : public ExampleOnScreenTest {
protected:
    void SelectNode(int32_t number) {
        Doc().Select(-1);
        Doc().SelectedNode = Doc().Nodes.IndexOf(number);
        ASSERT_GE(Doc().SelectedNode, 0) << number;
        DrawWin->ShowPropertyPanel();
        RefreshPropertyGrid();
        ProcessEvents();
    }
    // Node number typed over in the property grid, the question answered Да.
    void RenumberInPropertyGrid(int32_t from, int32_t to) {
        SelectNode(from);
        BoxCalls().clear();
        BoxAnswers() = {ID::YES};
        TypeIntoPropertyRow(DrawWin->PropGrid, PropertyRowOfCode(idNodes, 37), QString::number(to));
        EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Вы действительно хотите заменить\n\r"
                                                         "узел %1 на узел %2 ?")
                                              .arg(from)
                                              .arg(to)});
        BoxAnswers().clear();
    }
    // The value the property grid shows in the row of the code, node shown.
    QString PropertyShown(int32_t node, int code) {
        SelectNode(node);
        return DrawWin->PropGrid->item(PropertyRowOfCode(idNodes, code), 1)->text();
    }
    void ShowNodePage() {
        RVForm->show();
        RVForm->SetActivePage(rvpNodes);
        ProcessEvents();
    }
    void ExpectNoErrorLines() {
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
    }
};

constexpr double kShaftFlow = 66.98;

TEST_F(NodeRecordsTest, APropertyGridRenumberKeepsTheRecordThroughARunAndAReopen) {
    const QStringList record = marksOf(10);
    ASSERT_EQ(record.size(), 4);
    ASSERT_FALSE(record[2].isEmpty());
    RenumberInPropertyGrid(10, 70);
    EXPECT_EQ(Doc().Nodes.IndexOf(10), -1);
    EXPECT_EQ(marksOf(70), record);
    EXPECT_EQ(rowsOf(10), 0);
    EXPECT_EQ(rowsOf(70), 1);
    // The grid of node 70 shows its own marks, its header its height.
    const int zRow = PropertyRowOfCode(idNodes, 42);
    EXPECT_EQ(TextToFloatDef(DrawWin->PropGrid->item(zRow, 1)->text(), 0.0),
              TextToFloatDef(record[2], 1.0));

    DrawWin->lbLogger->clear();
    Trigger("Zad_ER");
    ExpectNoErrorLines();
    EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005) << "the example computes as before";
    EXPECT_EQ(heightRead(70), TextToFloatDef(record[2], 1.0));

    const QString path = TempPath(QStringLiteral("перенумерован.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    EXPECT_EQ(marksOf(70), record);
    EXPECT_EQ(rowsOf(10), 0);
    const int i = Doc().Nodes.IndexOf(70);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Doc().Nodes.Items[i].RealZ, TextToFloatDef(record[2], 1.0));
    DrawWin->lbLogger->clear();
    Trigger("Zad_ER");
    ExpectNoErrorLines();
    EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005);
}

TEST_F(NodeRecordsTest, ANumberTypedOverANodeOnTheNodePageStopsTheRunNamingIt) {
    Trigger("Zad_ER");
    ASSERT_NEAR(flowOf(1), kShaftFlow, 0.005);
    const QStringList record = marksOf(14);
    RVForm->show();
    RVForm->SetActivePage(rvpNodes);
    ProcessEvents();
    TypeIntoGridCell(RVForm->TablDavl, ncNumber, FindNodeRow(14), QStringLiteral("75"));
    ASSERT_EQ(marksOf(75), record);
    DrawWin->lbLogger->clear();
    RVForm->btnCalc->click();
    ProcessEvents();
    const QStringList lines = LogLines();
    EXPECT_TRUE(lines.contains(QStringLiteral("W: N;75: Узла 75 нет на схеме")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(
        "E: N;14: Узла 14 нет в расчетных данных (номер узла изменен в таблице узлов?)")))
        << lines.join('\n').toStdString();
    EXPECT_EQ(rowsOf(14), 0) << "no empty record is made for node 14";
    vztest::SaveShot(RVForm->grab(), QStringLiteral("node_renumbered_on_the_page.png"));

    // Typed back, the node finds its record and the mine computes as before.
    TypeIntoGridCell(RVForm->TablDavl, ncNumber, FindNodeRow(75), QStringLiteral("14"));
    DrawWin->lbLogger->clear();
    RVForm->btnCalc->click();
    ProcessEvents();
    ExpectNoErrorLines();
    EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005);
    EXPECT_EQ(heightRead(14), TextToFloatDef(record[2], 1.0));
}

// A node's number is its record's key: typed empty, 0 or another node's on
// the page "Узлы", or empty, 0 or no number in the property grid, it is
// refused with a box naming the field, and the row keeps 14 and its marks
// through a run, Сохранить and Открыть; the number column is not cleared.
TEST_F(NodeRecordsTest, ANodeNumberIsNeverEmptiedOrZeroed) {
    const QStringList record = marksOf(14);
    ASSERT_FALSE(record.value(2).isEmpty());
    const int pageRow = FindNodeRow(14);
    const struct {
        const char* Where;
        const char* Typed;
        const char* Said; // a part of the box's text
    } cases[] = {
        {"page", "", "\"№ узла\": номер узла 14 не может быть пустым"},
        {"page", "0", "\"№ узла\": значение 0 недопустимо"},
        {"page", "13", "Значение узла [13] уже используется"},
        {"grid", "", "\"Узел\": номер узла не может быть пустым"},
        {"grid", "0", "\"Узел\": \"0\" не является номером узла"},
        {"grid", "x1", "\"Узел\": \"x1\" не является номером узла"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Where) + " \"" + c.Typed + "\"");
        BoxCalls().clear();
        if (QByteArray(c.Where) == "page") {
            ShowNodePage();
            TypeIntoGridCell(RVForm->TablDavl, ncNumber, pageRow, QString::fromUtf8(c.Typed));
        } else {
            SelectNode(14);
            TypeIntoPropertyRow(DrawWin->PropGrid, PropertyRowOfCode(idNodes, 37),
                                QString::fromUtf8(c.Typed));
        }
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.Said)))
            << BoxCalls()[0].Text.toStdString();
        EXPECT_EQ(NetworkTables().TablDavl.Cells(ncNumber, pageRow), QStringLiteral("14"));
        EXPECT_GE(Doc().Nodes.IndexOf(14), 0);
        EXPECT_EQ(marksOf(14), record);
    }
    // "Очистить столбец" of the numbers is refused; of a mark it is taken.
    ShowNodePage();
    BoxCalls().clear();
    NetworkTables().TablDavl.SetCurrent(ncNumber, pageRow);
    RVForm->ClearNodeColumn();
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("не очищается")));
    EXPECT_EQ(rowsOf(14), 1);

    DrawWin->lbLogger->clear();
    Trigger("Zad_ER");
    ExpectNoErrorLines();
    EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005);
    EXPECT_EQ(heightRead(14), TextToFloatDef(record[2], 1.0));
    const QString path = TempPath(QStringLiteral("номер.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    EXPECT_EQ(marksOf(14), record);
    EXPECT_EQ(rowsOf(14), 1);
}

// A mark typed or cleared on the page "Узлы" or in the property grid is one
// value: both show it, also after Сохранить and Открыть; a branch cut
// between a node with a height and one whose height was cleared gives its
// new node no height made from the cleared one.
TEST_F(NodeRecordsTest, ANodesMarksHaveOneHome) {
    const struct {
        int Col;
        int Code;
    } marks[] = {{ncX, 40}, {ncY, 41}, {ncZ, 42}, {ncZ0, 43}};
    for (const auto& m : marks)
        for (const bool onPage : {true, false})
            for (const QString& typed : {QString(), QStringLiteral("-123")}) {
                SCOPED_TRACE(QStringLiteral("column %1, %2, \"%3\"")
                                 .arg(m.Col)
                                 .arg(onPage ? "page" : "grid", typed)
                                 .toStdString());
                BoxCalls().clear();
                if (onPage) {
                    ShowNodePage();
                    TypeIntoGridCell(RVForm->TablDavl, m.Col, FindNodeRow(14), typed);
                } else {
                    SelectNode(14);
                    TypeIntoPropertyRow(DrawWin->PropGrid, PropertyRowOfCode(idNodes, m.Code),
                                        typed);
                }
                EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
                EXPECT_EQ(marksOf(14).value(m.Col - ncX), typed);
                EXPECT_EQ(PropertyShown(14, m.Code), typed);
            }
    // Z of node 14 cleared on the page: so it stays through a save.
    ShowNodePage();
    TypeIntoGridCell(RVForm->TablDavl, ncX, FindNodeRow(14), QStringLiteral("300"));
    TypeIntoGridCell(RVForm->TablDavl, ncZ, FindNodeRow(14), QString());
    const QString path = TempPath(QStringLiteral("отметки.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    EXPECT_EQ(PropertyShown(14, 42), QString());
    EXPECT_TRUE(DrawWin->PropGrid->item(PropertyRowOfCode(idNodes, 42), 1)->text().isEmpty());

    // Branch 21 (13 -> 14) cut: X between the ends, no Z.
    const QStringList at13 = marksOf(13);
    ASSERT_FALSE(at13.value(0).isEmpty());
    ASSERT_FALSE(at13.value(2).isEmpty());
    const int f = Doc().IndexOfBranchNumber(21);
    ASSERT_GE(f, 0);
    const TGBranch* b = Doc().BranchAt(f);
    ASSERT_EQ(b->StartNode, 13);
    ASSERT_EQ(b->EndNode, 14);
    Doc().Group.clear();
    Doc().SelectedNode = -1;
    ASSERT_EQ(SelectBranchByNumber(21), 0);
    RefreshPropertyGrid();
    const int nodesBefore = Doc().Nodes.Count();
    Trigger("MCutBranch");
    ASSERT_EQ(Doc().Nodes.Count(), nodesBefore + 1);
    const int32_t cut = Doc().Nodes.Items.last().Number;
    ASSERT_GT(cut, 0);
    EXPECT_TRUE(marksOf(cut).value(2).isEmpty()) << marksOf(cut).join(' ').toStdString();
    EXPECT_FALSE(marksOf(cut).value(0).isEmpty()) << "X is given at both ends";
    EXPECT_EQ(Doc().Nodes.Items.last().RealZ, 0.0);
    EXPECT_EQ(PropertyShown(cut, 42), QString());
}

// A branch drawn on the example between two new points: its nodes start with
// their own empty records, and the run says of them what it said before
// (dead ends), never that a record was lost.
TEST_F(NodeRecordsTest, ABranchDrawnToTwoNewNodesRunsAsBefore) {
    QWidget* box = DrawWin->PaintBox1;
    const QPoint A{box->width() - 40, 30}, B{box->width() - 20, 60};
    const int figures = Doc().Count();
    Trigger("btnBranchLine");
    ClickOnScheme(A);
    ClickOnScheme(B);
    Trigger("btnSelect");
    ASSERT_EQ(Doc().Count(), figures + 1);
    const TGBranch* fresh = Doc().BranchAt(figures);
    ASSERT_NE(fresh, nullptr);
    for (int32_t node : {fresh->StartNode, fresh->EndNode}) {
        ASSERT_GT(node, 0);
        EXPECT_EQ(rowsOf(node), 1) << node;
        EXPECT_EQ(marksOf(node), QStringList({"", "", "", ""})) << node;
    }
    DrawWin->lbLogger->clear();
    Trigger("Zad_ER");
    const QStringList lines = LogLines();
    for (int32_t node : {fresh->StartNode, fresh->EndNode}) {
        EXPECT_FALSE(lines.filter(QStringLiteral("N;%1: В узле только").arg(node)).isEmpty())
            << lines.join('\n').toStdString();
        EXPECT_EQ(rowsOf(node), 1) << node;
    }
    EXPECT_TRUE(lines.filter(QStringLiteral("нет в расчетных данных")).isEmpty())
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.filter(QStringLiteral("записан в таблице узлов")).isEmpty())
        << lines.join('\n').toStdString();
}

// A loop drawn by the mouse on a new document: its nodes' marks typed on
// the page "Узлы", one node renumbered, a branch drawn and deleted, the
// mine saved and opened again.
TEST_F(NodeRecordsTest, ANewMinesNodesKeepTheirRecords) {
    Trigger("New1");
    QWidget* box = DrawWin->PaintBox1;
    const int W = box->width(), H = box->height();
    const QPoint A{W / 4, H / 4}, B{W * 3 / 4, H / 4}, C{W / 2, H * 3 / 4};
    const QPoint ends[][2] = {{A, B}, {B, C}, {C, A}};
    for (const auto& e : ends) {
        Trigger("btnBranchLine");
        ClickOnScheme(e[0]);
        ClickOnScheme(e[1]);
    }
    Trigger("btnSelect");
    TGCollFigure& d = Doc();
    ASSERT_EQ(d.Count(), 3);
    QList<int32_t> nodes;
    for (const TGCustomNode& n : d.Nodes.Items)
        nodes << n.Number;
    ASSERT_EQ(nodes.size(), 3);
    for (int32_t n : nodes)
        ASSERT_GT(n, 0);
    RVForm->show();
    RVForm->SetActivePage(rvpNodes);
    ProcessEvents();
    for (int k = 0; k < 3; ++k) {
        const QStringList m = {QString::number(1000 + 100 * k), QString::number(100 + 10 * k),
                               QString::number(-210 - k), QString::number(160 + k)};
        for (int c = 0; c < 4; ++c)
            TypeIntoGridCell(RVForm->TablDavl, ncX + c, FindNodeRow(nodes[k]), m[c]);
        ASSERT_EQ(marksOf(nodes[k]), m);
    }
    const QStringList first = marksOf(nodes[0]);
    RenumberInPropertyGrid(nodes[0], 20);
    EXPECT_EQ(marksOf(20), first);
    EXPECT_EQ(rowsOf(nodes[0]), 0);

    // A branch from B to a new point: its new node starts without marks;
    // deleted, it takes only its own row along.
    const QPoint D{W * 3 / 4, H * 3 / 4};
    Trigger("btnBranchLine");
    ClickOnScheme(B);
    ClickOnScheme(D);
    Trigger("btnSelect");
    ASSERT_EQ(d.Count(), 4);
    const TGBranch* fresh = d.BranchAt(3);
    ASSERT_NE(fresh, nullptr);
    const int32_t newNode = fresh->EndNode;
    EXPECT_NE(newNode, 20);
    EXPECT_EQ(marksOf(newNode), QStringList({"", "", "", ""}));
    d.Group.clear();
    d.Select(3);
    RefreshPropertyGrid();
    BoxAnswers() = {ID::YES};
    Trigger("btnDelete");
    BoxAnswers().clear();
    ASSERT_EQ(d.Count(), 3);
    EXPECT_EQ(marksOf(20), first);
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(marksOf(nodes[k]).value(2), QString::number(-210 - k)) << nodes[k];

    const QString path = TempPath(QStringLiteral("новая.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    EXPECT_EQ(marksOf(20), first);
    for (int k = 1; k < 3; ++k)
        EXPECT_EQ(marksOf(nodes[k]).value(3), QString::number(160 + k)) << nodes[k];
    const int i = Doc().Nodes.IndexOf(20);
    ASSERT_GE(i, 0);
    EXPECT_EQ(Doc().Nodes.Items[i].RealZ, -210.0);
}

// A branch taken out of the calculation whose end nodes carry the numbers
// of the mine's shaft mouths, drawn elsewhere: deleted with the negative
// branches, it takes its own nodes, never the mine's nodes or records.
TEST_F(NodeRecordsTest, ANegativeBranchOnNumbersOfTheMinesNodesLeavesTheirRecords) {
    const QStringList mouth1 = marksOf(1), mouth3 = marksOf(3);
    const TGCustomNode& n1 = Doc().Nodes.Items[Doc().Nodes.IndexOf(1)];
    const TGPoint at1{n1.X, n1.Y};
    SchemeFixtureBuilder(Doc()).AddBranch(-500, {0, 0}, {1000, 1000}, 1, 3);
    Doc().RecountNodeUse();
    const int figures = Doc().Count();
    Trigger("miDeleteParasiteBranchs");
    ASSERT_EQ(Doc().Count(), figures - 1);
    EXPECT_EQ(marksOf(1), mouth1);
    EXPECT_EQ(marksOf(3), mouth3);
    const int i = Doc().Nodes.IndexOf(1);
    ASSERT_GE(i, 0);
    EXPECT_EQ((TGPoint{Doc().Nodes.Items[i].X, Doc().Nodes.Items[i].Y}), at1);
    ExpectNoErrorLines();
}

} // namespace
