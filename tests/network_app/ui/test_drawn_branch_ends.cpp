// Branches drawn by the mouse on a new document end where they are drawn to:
// the drawing, the property grid and the data window's rows name the same
// two nodes, whichever tool drew the branch and whatever its end landed on
// (a node of its own network, a node of another branch, a new point, a node
// reached through bends); no node row is left that no branch uses, and
// Нормальное runs the network as drawn, before and after a save and a
// reopen.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "fData.h"

#include <QAction>
#include <QMenu>
#include <QSet>
#include <QTableWidget>

#include <map>
#include <ostream>

namespace {

// A branch drawn through the points named by letters: A and B are the ends
// of the first branch (nodes 1 and 2), C and D those of the second (another
// branch's nodes); P and R are bends in empty space, Q a point in empty
// space.
struct TDrawnCase {
    const char* Name;
    const char* Tool; // the tool bar button
    const char* Points;
    // The points whose nodes lead to the surface: every branch then lies on
    // a way the air can take.
    const char* Surface;
};
void PrintTo(const TDrawnCase& c, std::ostream* os) {
    *os << c.Name;
}

const TDrawnCase kDrawnCases[] = {
    {"PolylineFromNode2ThroughABendToNode1", "btnBranchPolyline", "BPA", "ACD"},
    {"PolylineFromANewPointToNode2", "btnBranchPolyline", "QPB", "AQCD"},
    {"PolylineWithABendFromNode2ToAnotherBranchsNode", "btnBranchPolyline", "BPC", "AD"},
    {"PolylineWithTwoBendsToAnotherBranchsNode", "btnBranchPolyline", "BPRD", "AC"},
    {"PolylineOfOneSegmentToAnotherBranchsNode", "btnBranchPolyline", "BD", "AC"},
    {"PolylineFromNode2IntoEmptySpace", "btnBranchPolyline", "BPQ", "AQCD"},
    // Bent on another branch's node: the node stays the other branch's and
    // where it was, the polyline goes on to a node of its own.
    {"PolylineBentOnAnotherBranchsNode", "btnBranchPolyline", "BCQ", "AQCD"},
    {"LineFromNode2ToAnotherBranchsNode", "btnBranchLine", "BC", "AD"},
    {"LineFromNode2IntoEmptySpace", "btnBranchLine", "BQ", "AQCD"},
};

class DrawnBranchEndsTest : public ExampleOnScreenTest,
                            public ::testing::WithParamInterface<TDrawnCase> {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        ExampleOnScreenTest::TearDown();
    }

    QPoint At(char letter) const {
        const QWidget* box = DrawWin->PaintBox1;
        const int W = box->width(), H = box->height();
        switch (letter) {
        case 'A':
            return {W * 2 / 10, H * 2 / 10};
        case 'B':
            return {W * 2 / 10, H * 7 / 10};
        case 'C':
            return {W * 6 / 10, H * 2 / 10};
        case 'D':
            return {W * 6 / 10, H * 7 / 10};
        case 'P':
            return {W * 4 / 10, H * 85 / 100};
        case 'R':
            return {W * 45 / 100, H * 45 / 100};
        default:
            return {W * 85 / 100, H * 45 / 100}; // Q
        }
    }
    // The number of the node a click at a point of the picture reaches (as
    // the drawing tools snap it), 0 for none.
    int32_t NodeAt(QPoint p) {
        const TGPoint w = SchemeEditor().SnapPoint(p.x(), p.y());
        const int i = Doc().Nodes.FindNode(w.X, w.Y, 0);
        return i >= 0 ? Doc().Nodes.Items[i].Number : 0;
    }

    // The tool's clicks through the points; a polyline is ended by Esc, as
    // a user ends it.
    void Draw(const char* tool, const char* points) {
        Trigger(tool);
        for (const char* p = points; *p; ++p)
            ClickOnScheme(At(*p));
        SendKey(DrawWin, Qt::Key_Escape);
        Trigger("btnSelect");
        ProcessEvents();
    }

    // The drawing, the property grid and the data window's rows name the
    // same ends for every branch, and the node rows are those of the nodes
    // the branches end on.
    void ExpectViewsAgree(const char* when) {
        SCOPED_TRACE(when);
        TGCollFigure& d = Doc();
        const TAStringGrid& data = NetworkTables().TablData;
        QSet<int32_t> used;
        for (int i = 0; i < d.Count(); ++i) {
            const TGBranch* b = d.BranchAt(i);
            if (!b)
                continue;
            SCOPED_TRACE(testing::Message() << "branch " << b->Number);
            used << b->StartNode << b->EndNode;
            const int row = FindBranchRow(b->Number);
            ASSERT_GE(row, 0);
            EXPECT_EQ(data.Cells(dcStartNode, row).trimmed(), QString::number(b->StartNode));
            EXPECT_EQ(data.Cells(dcEndNode, row).trimmed(), QString::number(b->EndNode));
            d.SelectedNode = -1;
            d.Select(i);
            RefreshPropertyGrid();
            for (auto [code, node] : {std::pair{4, b->StartNode}, std::pair{5, b->EndNode}}) {
                const QTableWidgetItem* cell =
                    DrawWin->PropGrid->item(PropertyRowOfCode(b->TypeId, code), 1);
                ASSERT_NE(cell, nullptr) << code;
                EXPECT_EQ(cell->text().trimmed(), QString::number(node)) << code;
            }
        }
        d.Select(-1);
        RefreshPropertyGrid();
        QSet<int32_t> drawn, rows;
        for (const TGCustomNode& n : d.Nodes.Items)
            drawn << n.Number;
        const TAStringGrid& nodes = NetworkTables().TablDavl;
        for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
            if (const QString t = nodes.Cells(ncNumber, r).trimmed(); !t.isEmpty())
                rows << t.toInt();
        EXPECT_EQ(drawn, used);
        EXPECT_EQ(rows, used);
    }

    // The drawn branch runs from the node at its first point to the node at
    // its last; a point in empty space has a node of its own.
    void ExpectEnds(const TDrawnCase& c, const std::map<char, int32_t>& base) {
        const TGBranch* b = Doc().BranchAt(Doc().Count() - 1);
        ASSERT_NE(b, nullptr);
        const QByteArray pts(c.Points);
        int32_t ends[2] = {b->StartNode, b->EndNode};
        for (int k = 0; k < 2; ++k) {
            const char letter = k == 0 ? pts.front() : pts.back();
            SCOPED_TRACE(testing::Message() << "end " << letter);
            if (base.count(letter))
                EXPECT_EQ(ends[k], base.at(letter));
            else
                for (const auto& [name, node] : base)
                    EXPECT_NE(ends[k], node) << name;
            EXPECT_EQ(NodeAt(At(letter)), ends[k]);
        }
        // The nodes of the first two branches stay where they were drawn.
        for (const auto& [letter, node] : base)
            EXPECT_EQ(NodeAt(At(letter)), node) << letter;
    }

    void MarkSurface(const char* points) {
        for (const char* p = points; *p; ++p) {
            ClickOnScheme(At(*p));
            ASSERT_GE(Doc().SelectedNode, 0) << *p;
            QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idNodes, 38));
            ASSERT_NE(menu, nullptr);
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Узел поверхности"))
                    a->trigger();
            menu->close();
            ASSERT_EQ(Doc().Nodes.Items[Doc().SelectedNode].NodeKind, 1) << *p;
        }
    }

    // Every branch a resistance and a natural draught of its own (type
    // "ЕТ"), typed into the data window; draughts of different powers of two
    // never cancel along a way.
    void GiveData() {
        RVForm->show();
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        int k = 0;
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i)) {
                const int row = FindBranchRow(b->Number);
                ASSERT_GE(row, 0);
                TypeIntoGridCell(RVForm->TablData, dcResistance, row, QStringLiteral("0.05"));
                TypeIntoGridCell(RVForm->TablData, dcType, row, kTypeNaturalDraught);
                TypeIntoGridCell(RVForm->TablData, dcNaturalDraught, row,
                                 QString::number(10 << k++));
            }
    }

    // Нормальное runs without a refusal and gives every branch a flow.
    void ExpectRunGivesEveryBranchAFlow(const char* when) {
        SCOPED_TRACE(when);
        DrawWin->lbLogger->clear();
        BoxCalls().clear();
        Trigger("Zad_ER");
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("E:")) ||
                         line.contains(QStringLiteral("не соответствует расчетным данным")))
                << line.toStdString();
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i)) {
                const QString q =
                    NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(b->Number));
                EXPECT_GT(std::abs(TextToFloatDef(q, 0.0)), 0.01)
                    << "branch " << b->Number << " '" << q.toStdString() << "'";
            }
    }
};

TEST_P(DrawnBranchEndsTest, DataRowsFollowTheDrawnEnds) {
    const TDrawnCase& c = GetParam();
    Trigger("New1");
    Draw("btnBranchLine", "AB");
    Draw("btnBranchLine", "CD");
    ASSERT_EQ(Doc().Count(), 2);
    const TGBranch* first = Doc().BranchAt(0);
    const TGBranch* second = Doc().BranchAt(1);
    const std::map<char, int32_t> base = {{'A', first->StartNode},
                                          {'B', first->EndNode},
                                          {'C', second->StartNode},
                                          {'D', second->EndNode}};
    ASSERT_EQ(base.at('B'), 2);

    Draw(c.Tool, c.Points);
    ASSERT_EQ(Doc().Count(), 3);
    ExpectEnds(c, base);
    ExpectViewsAgree("drawn");
    MarkSurface(c.Surface);
    GiveData();
    ExpectViewsAgree("filled");
    ExpectRunGivesEveryBranchAFlow("drawn");

    const QString path = TempPath(QStringLiteral("нарисованная.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    Trigger("New1");
    ASSERT_TRUE(OpenDocumentByName(path));
    ProcessEvents();
    ASSERT_EQ(Doc().Count(), 3);
    ExpectViewsAgree("reopened");
    ExpectRunGivesEveryBranchAFlow("reopened");
}

INSTANTIATE_TEST_SUITE_P(Tools, DrawnBranchEndsTest, ::testing::ValuesIn(kDrawnCases),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
