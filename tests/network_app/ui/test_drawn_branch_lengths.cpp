// A drift of the example mine deleted and drawn again by the mouse through
// new nodes, as a plan's revision has it: the new branches have no length
// until one is typed (their nodes, drawn in empty space, are nowhere on the
// plan), so the fire in the face names them in the log and the miners'
// route from the face through them is refused naming them, never walked as
// 0 m or measured from the origin; with their lengths typed the route is the
// one the data give. Drawn without a section, they have no air velocity
// either: the fire names them too and gives them no spread time.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIGrid.h"
#include "CadLog.h"
#include "CadRoutes.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentSearchRoads.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fWayPeople.h"

#include <QApplication>
#include <QRegularExpression>

#include <ostream>

namespace {

// "Лава 1-В", its ventilation drift 19 from node 12 to 21, 150 m.
constexpr int32_t kFace = 18;
constexpr int32_t kDrift = 19;
const QString kFaceCell = QStringLiteral("18 Лава 1-В");

struct TRedrawCase {
    const char* Name;
    int NewNodes;                     // the drift drawn again through this many new nodes
    std::vector<const char*> Lengths; // typed into the new branches, in drawing order
    std::vector<int> Without;         // indices of the new branches the route names
    const char* Section = "";         // typed into every new branch
};
void PrintTo(const TRedrawCase& c, std::ostream* os) {
    *os << c.Name;
}

class DrawnBranchLengths : public ExampleOnScreenTest,
                           public ::testing::WithParamInterface<TRedrawCase> {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        // The routes are built here, not read from the example's store.
        for (TAStringGrid* stored : {&NetworkTables().TempTableM, &NetworkTables().TempTableS}) {
            stored->SetRowCount(1);
            for (int c = 0; c < stored->ColCount(); ++c)
                stored->SetCells(c, 0, QString());
        }
    }
    void TearDown() override {
        delete FormPeople.data();
        RouteMode = 0;
        ExampleOnScreenTest::TearDown();
    }
    QPoint OnScreen(int32_t node) {
        const int i = Doc().Nodes.IndexOf(node);
        EXPECT_GE(i, 0) << node;
        const TGPoint s = Doc().WorldToScreen(Doc().Nodes.Items[i].X, Doc().Nodes.Items[i].Y);
        return {s.X, s.Y};
    }
    // The drift deleted and drawn again from node 12 to 21 through new nodes
    // beside its old line; the new branches' numbers in drawing order.
    QVector<int32_t> RedrawDrift(int newNodes) {
        Doc().SelectedNode = -1;
        Doc().Select(Doc().IndexOfBranchNumber(kDrift));
        BoxAnswers() = {ID::YES};
        Trigger("btnDelete");
        BoxAnswers().clear();
        EXPECT_LT(Doc().IndexOfBranchNumber(kDrift), 0);
        const QPoint a = OnScreen(12), b = OnScreen(21);
        QVector<QPoint> points{a};
        for (int k = 1; k <= newNodes; ++k)
            points << a + (b - a) * k / (newNodes + 1) + QPoint(40, 0);
        points << b;
        QVector<int32_t> numbers;
        for (int k = 0; k + 1 < points.size(); ++k) {
            const int figures = Doc().Count();
            Trigger("btnBranchLine");
            ClickOnScheme(points[k]);
            ClickOnScheme(points[k + 1]);
            Trigger("btnSelect");
            EXPECT_EQ(Doc().Count(), figures + 1);
            if (const TGBranch* fresh = Doc().BranchAt(figures))
                numbers << fresh->Number;
        }
        return numbers;
    }
    void TypeIntoRow(int32_t branch, int col, const QString& text) {
        RVForm->show();
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        const int row = FindBranchRow(branch);
        ASSERT_GE(row, 0) << branch;
        TypeIntoGridCell(RVForm->TablData, col, row, text);
        EXPECT_EQ(NetworkTables().TablData.Cells(col, row), text);
    }
    void FireInTheFace() {
        Doc().SelectedNode = -1;
        Doc().Select(Doc().IndexOfBranchNumber(kFace));
        DrawWin->lbLogger->clear();
        RunFireInBranch(kFace);
        ASSERT_EQ(AnalysisViewMode, 3) << LogLines().join('\n').toStdString();
    }
    // The miners' pair from the face to the nearest surface node; the boxes
    // shown meanwhile.
    QStringList BuildMinersPair() {
        if (FormPeople.isNull())
            DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
        EXPECT_FALSE(FormPeople.isNull());
        TAStringGrid& g = FormPeople->Grid();
        g.SetCells(0, 1, kFaceCell);
        g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
        g.SetCurrent(5, 1);
        EXPECT_TRUE(DrawWin->Item(QStringLiteral("ToolCreate"))->isEnabled());
        g.SetCurrent(0, 2);
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("ToolCreate"))->trigger();
        ProcessEvents();
        return BoxTexts();
    }
};

TEST_P(DrawnBranchLengths, TheFaceRouteNamesTheBranchesWithoutALengthOrIsTheDatas) {
    const TRedrawCase& c = GetParam();
    const QVector<int32_t> fresh = RedrawDrift(c.NewNodes);
    ASSERT_EQ(fresh.size(), c.NewNodes + 1);
    for (int k = 0; k < fresh.size(); ++k) {
        // A branch drawn starts without a length, its new nodes without a
        // place on the plan.
        EXPECT_TRUE(NetworkTables().TablData.Cells(dcLength, FindBranchRow(fresh[k])).isEmpty());
        TypeIntoRow(fresh[k], dcResistance, QStringLiteral("0,0007"));
        if (size_t(k) < c.Lengths.size() && *c.Lengths[size_t(k)])
            TypeIntoRow(fresh[k], dcLength, QString::fromUtf8(c.Lengths[size_t(k)]));
        if (*c.Section)
            TypeIntoRow(fresh[k], dcSection, QString::fromUtf8(c.Section));
    }
    QVector<int32_t> without;
    for (int k : c.Without)
        without << fresh[k];

    FireInTheFace();
    // The fire's flows are as before; each branch without a length that the
    // gases reach is named once, and has no spread time.
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.filter(QStringLiteral("нет длины")).size(), without.size())
        << lines.join('\n').toStdString();
    for (int32_t n : without) {
        EXPECT_EQ(lines.filter(QStringLiteral("Ветвь %1: нет длины").arg(n)).size(), 1)
            << lines.join('\n').toStdString();
        EXPECT_TRUE(NetworkTables().TablData.Cells(dcFireSpreadTime, FindBranchRow(n)).isEmpty());
    }
    EXPECT_FALSE(
        NetworkTables().TablData.Cells(dcFlowEmergency, FindBranchRow(fresh[0])).isEmpty());
    // Without a section the air in them has no velocity: they too pass the
    // gases in no known time; with one, a branch with its length has a time.
    EXPECT_EQ(lines.filter(QStringLiteral("нет сечения")).size(), *c.Section ? 0 : fresh.size())
        << lines.join('\n').toStdString();
    for (int32_t n : fresh) {
        const QString time = NetworkTables().TablData.Cells(dcFireSpreadTime, FindBranchRow(n));
        if (!*c.Section) {
            const QRegularExpression named(QStringLiteral("Ветвь %1: .*нет сечения").arg(n));
            EXPECT_EQ(lines.filter(named).size(), 1) << lines.join('\n').toStdString();
        }
        EXPECT_EQ(time.isEmpty(), !*c.Section || without.contains(n))
            << n << " " << time.toStdString();
    }

    const QStringList boxes = BuildMinersPair();
    const TAStringGrid& g = FormPeople->Grid();
    if (without.isEmpty()) {
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        EXPECT_EQ(g.Cells(4, 2), QStringLiteral("2575 м"));
        EXPECT_EQ(g.Cells(5, 2), QStringLiteral("107 мин"));
        QVector<int32_t> route;
        ParseRouteText(g.Cells(6, 2), route);
        for (int32_t n : fresh)
            EXPECT_TRUE(route.contains(n)) << g.Cells(6, 2).toStdString();
        return;
    }
    // From node 12 the way out runs through them: refused, naming them.
    EXPECT_EQ(g.Cells(6, 2), QString::fromUtf8(kRouteNotFound));
    EXPECT_TRUE(g.Cells(4, 2).isEmpty());
    QStringList names;
    for (int32_t n : without)
        names << QString::number(n);
    const QString told =
        QStringLiteral("Маршрут из узла 12 не построен: %1 %2 нет длины")
            .arg(without.size() == 1 ? QStringLiteral("у ветви") : QStringLiteral("у ветвей"),
                 names.join(QStringLiteral(", ")));
    EXPECT_EQ(boxes.filter(told).size(), 1) << boxes.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawnBranchLengths,
    ::testing::Values(TRedrawCase{"through a new node, R only", 1, {}, {0, 1}},
                      TRedrawCase{"through a new node, lengths typed", 1, {"100", "50"}, {}},
                      TRedrawCase{"through two new nodes, the one between them without a length",
                                  2,
                                  {"100", "", "50"},
                                  {1}},
                      TRedrawCase{
                          "through two new nodes, lengths typed", 2, {"100", "20", "30"}, {}},
                      TRedrawCase{"through a new node, lengths and sections typed",
                                  1,
                                  {"100", "50"},
                                  {},
                                  "9,5"},
                      TRedrawCase{"through a new node, sections typed", 1, {}, {0, 1}, "9,5"}),
    [](const ::testing::TestParamInfo<TRedrawCase>& info) { return std::to_string(info.index); });

} // namespace
