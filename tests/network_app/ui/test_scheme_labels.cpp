// The labels and the header of the scheme window after the runs and the
// analyses, on the example mine, as the user sees them: the spatial view
// after a run, the fire summary, the regulated distributions, the goaf's
// values and the imported measured flows.
//
// VZ_GRAB_DIR=<folder> saves the pictures the tests look at.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadProps.h"
#include "CadView.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GGeometry.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "WorkbookFixture.h"
#include "ZorvanApp.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

class SchemeLabelsTest : public ExampleOnScreenTest {
protected:
    void SelectBranch(int32_t number) {
        Doc().Select(Doc().IndexOfBranchNumber(number));
        ASSERT_EQ(SelectedBranchForTask(), number);
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    QColor HeaderColour() const {
        return DrawWin->PanelSost->palette().color(QPalette::WindowText);
    }
    // The branch's middle on the screen, as its labels take it.
    TGPoint Middle(const TGBranch& b) {
        TGPoint a, z;
        b.LabelSegment(a, z);
        return Doc().WorldPointToScreen(
            {int32_t((int64_t(a.X) + z.X) / 2), int32_t((int64_t(a.Y) + z.Y) / 2)});
    }
};

// ---- the spatial view after a run

// The pixels from the branch's middle to the centre of its number label, and
// from each node to its number, by number.
struct TLabelPlaces {
    QHash<int32_t, double> Numbers;
    QHash<int32_t, double> Nodes;
};

TLabelPlaces labelPlaces(TGCollFigure& d) {
    TLabelPlaces p;
    for (int i : d.VisibleList)
        if (const TGBranch* b = d.BranchAt(i); b && b->Number > 0 && b->ShowNumberLabel) {
            TGPoint a, z;
            b->LabelSegment(a, z);
            const TGPoint m = d.WorldPointToScreen(
                {int32_t((int64_t(a.X) + z.X) / 2), int32_t((int64_t(a.Y) + z.Y) / 2)});
            const QPointF c = (QPointF(b->NumberLabelQuad[0]) + QPointF(b->NumberLabelQuad[2])) / 2;
            p.Numbers[b->Number] = std::hypot(c.x() - m.X, c.y() - m.Y);
        }
    for (const TGCustomNode& n : d.Nodes.Items)
        if (n.NodeVisible && n.ShowLabel && n.Number > 0)
            p.Nodes[n.Number] =
                std::hypot(double(n.LabelScreenX) - n.ScreenX, double(n.LabelScreenY) - n.ScreenY);
    return p;
}

// "3D схема" after a normal run: every data box at its branch's middle, every
// number label and node number as far from its branch or node as in the
// plan the view was entered from, or, where it would lie on a label drawn
// before it, close aside.
TEST_F(SchemeLabelsTest, TheSpatialViewDrawsEveryLabelAtItsBranchAndNode) {
    ASSERT_EQ(RunNormalAirDistributionCommand(), 0);
    TGCollFigure& d = Doc();
    ASSERT_TRUE(d.ShowCalcData && d.ShowBranchNumbers && d.ShowNodeNumbers);
    DrawWin->PaintBox1->grab();
    const TLabelPlaces plan = labelPlaces(d);
    ASSERT_GT(plan.Numbers.size(), 40);
    ASSERT_GT(plan.Nodes.size(), 40);

    // A number label and a measured flow the user placed on the plan: in
    // the spatial view they too stand at their branch, and keep their plan
    // places for the plan.
    TGBranch* placed = d.BranchAt(d.IndexOfBranchNumber(13));
    ASSERT_NE(placed, nullptr);
    const TGPoint ownLabel{placed->NumberLabelOffset.X + 3000, placed->NumberLabelOffset.Y + 2000};
    placed->OwnNumberLabel = 1;
    placed->NumberLabelOffset = ownLabel;
    placed->LabelAngle = 0.5;
    const TGPoint ownFlow{ownLabel.X, ownLabel.Y - 1000};
    placed->FlowMark.Value = 60;
    placed->FlowMark.OwnPosition = 1;
    placed->FlowMark.Position = ownFlow;
    d.ShowFlows = 1;

    Trigger("btnSx3D");
    ASSERT_TRUE(d.SpatialViewActive);
    // The mine's metres are drawn at another scale than its plan.
    ASSERT_LT(d.LabelScale, 0.5);
    DrawWin->PaintBox1->grab();
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("spatial_after_run.png"));

    const int leader = RoundEven(d.LeaderLength * d.Scale * d.LabelScale);
    int boxes = 0, boxesAside = 0;
    for (int i : d.VisibleList) {
        const TGBranch* b = d.BranchAt(i);
        if (!b || b->Number <= 0 || !b->DataBox.Visible || b->DataBox.Texts[0].isEmpty())
            continue;
        const TGPoint m = Middle(*b);
        const TGRect& r = b->DataBox.Bounds;
        ++boxes;
        if (std::abs(r.Left - (m.X + leader)) <= 1 && std::abs(r.Top - (m.Y + leader)) <= 1)
            continue;
        // A box that would lie on another stands below it, on the
        // branch's other side or above it.
        ++boxesAside;
        const int w = r.Right - r.Left, h = r.Bottom - r.Top;
        EXPECT_TRUE(std::abs(r.Left - (m.X + leader)) <= 1 ||
                    std::abs(r.Right - (m.X - leader)) <= 1)
            << "branch " << b->Number << " box at " << r.Left << " of width " << w;
        EXPECT_LE(std::abs(r.Top - m.Y), leader + 3 * (h + 2) + 1) << "branch " << b->Number;
    }
    EXPECT_GT(boxes, 40);
    EXPECT_LT(boxesAside, boxes / 2);
    const TGPoint m13 = Middle(*placed);
    EXPECT_LT(std::hypot(double(placed->FlowMark.ScreenPosition.X) - m13.X,
                         double(placed->FlowMark.ScreenPosition.Y) - m13.Y),
              60);

    const TLabelPlaces spatial = labelPlaces(d);
    int movedApart = 0;
    for (auto it = plan.Numbers.begin(); it != plan.Numbers.end(); ++it)
        if (spatial.Numbers.contains(it.key()) &&
            std::abs(spatial.Numbers[it.key()] - it.value()) > 2) {
            // A number that would cover another stands aside, close by.
            ++movedApart;
            EXPECT_LT(spatial.Numbers[it.key()], it.value() + 80) << "branch " << it.key();
        }
    EXPECT_LT(movedApart, plan.Numbers.size() / 2);
    int nodesAside = 0;
    for (auto it = plan.Nodes.begin(); it != plan.Nodes.end(); ++it)
        if (spatial.Nodes.contains(it.key()) &&
            std::abs(spatial.Nodes[it.key()] - it.value()) > 2) {
            // A node's number that would lie on another label stands aside.
            ++nodesAside;
            EXPECT_LT(spatial.Nodes[it.key()], it.value() + 60) << "node " << it.key();
        }
    EXPECT_LT(nodesAside, plan.Nodes.size() / 2);

    // Zoomed in on the middle of the mine the labels stay with their branches.
    const TGRect v = d.ViewRect;
    const TGPoint centre{int32_t((int64_t(v.Left) + v.Right) / 2),
                         int32_t((int64_t(v.Top) + v.Bottom) / 2)};
    ASSERT_TRUE(SetSchemeScale(d.Scale * 4));
    const int32_t hw = RoundEven(d.ViewportWidth / d.Scale / 2);
    const int32_t hh = RoundEven(d.ViewportHeight / d.Scale / 2);
    SetSchemeViewRect(TGRect{centre.X - hw, centre.Y + hh, centre.X + hw, centre.Y - hh}, true);
    UpdateVisibleFigures();
    vztest::SaveShot(DrawWin->PaintBox1->grab().toImage(),
                     QStringLiteral("spatial_after_run_zoomed.png"));
    const TLabelPlaces zoomed = labelPlaces(d);
    for (auto it = zoomed.Nodes.begin(); it != zoomed.Nodes.end(); ++it)
        if (plan.Nodes.contains(it.key())) {
            // Offsets grow with the zoom, but stay a label's width or so.
            EXPECT_LT(it.value(), 60) << "node " << it.key();
        }
    Trigger("btnSx2D");
    EXPECT_FALSE(d.SpatialViewActive);
    EXPECT_EQ(placed->NumberLabelOffset, ownLabel);
    EXPECT_EQ(placed->OwnNumberLabel, 1);
    EXPECT_DOUBLE_EQ(placed->LabelAngle, 0.5);
    EXPECT_EQ(placed->FlowMark.Position, ownFlow);
}

// The screen quad of a branch's number label as last drawn.
QPolygonF numberQuad(const TGBranch& b) {
    const QPoint* q = b.NumberLabelQuad;
    return QPolygonF({QPointF(q[0]), QPointF(q[1]), QPointF(q[2]), QPointF(q[3])});
}

double overlap(const QPolygonF& a, const QPolygonF& b);

// "3D схема" after a normal run on a full-HD screen, the plan zoomed in on
// a part of the mine and a branch selected: the turned mine opens whole in
// the window, and the numbers of branches the turn foreshortens, which meet
// at one node, stand apart.
TEST_F(SchemeLabelsTest, TheSpatialViewOpensFittedWithTheNumbersApart) {
    DrawWin->resize(1920, 1080);
    QApplication::processEvents();
    ZoomToFit();
    Trigger("Zad_ER");
    TGCollFigure& d = Doc();
    // The user looks closer at a part of the plan and picks a branch there.
    const TGRect v = d.ViewRect;
    d.ZoomToRect(TGRect{v.Left, v.Top, (v.Left + v.Right) / 2, (v.Top + v.Bottom) / 2}, true);
    SelectBranch(12);
    UpdateVisibleFigures();
    DrawWin->PaintBox1->grab();

    Trigger("btnSx3D");
    ASSERT_TRUE(d.SpatialViewActive);
    const QImage shown = DrawWin->PaintBox1->grab().toImage();
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("spatial_fitted.png"));
    const QRect picture(0, 0, shown.width(), shown.height());
    int ends = 0;
    for (const auto& f : d.Figures)
        if (f && f->IsBranch() && f->Visible)
            for (const TGPoint p : {f->FirstPoint, f->SecondPoint}) {
                const TGPoint sp = d.WorldPointToScreen(p);
                EXPECT_TRUE(picture.contains(sp.X, sp.Y))
                    << "branch " << static_cast<const TGBranch&>(*f).Number << " at " << sp.X << ","
                    << sp.Y << " outside " << picture.width() << "x" << picture.height();
                ++ends;
            }
    EXPECT_GT(ends, 80);

    // The labels the window drew: branch numbers, node numbers and data
    // boxes, each with what it says.
    struct TDrawnLabel {
        QString What;
        QPolygonF Area;
    };
    QVector<TDrawnLabel> labels;
    for (int i : d.VisibleList)
        if (const TGBranch* b = d.BranchAt(i); b && b->Number > 0) {
            if (b->ShowNumberLabel)
                labels.push_back({QStringLiteral("(%1)").arg(b->Number), numberQuad(*b)});
            const TGRect& r = b->DataBox.Bounds;
            if (b->DataBox.Visible && r.Right > r.Left)
                labels.push_back(
                    {QStringLiteral("data of %1").arg(b->Number),
                     QPolygonF(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)))});
        }
    for (const TGCustomNode& n : d.Nodes.Items)
        if (n.NodeVisible && n.ShowLabel && n.Number > 0 && n.LabelWidth > 0)
            labels.push_back({QStringLiteral("node %1").arg(n.Number),
                              QPolygonF(QRectF(n.LabelScreenX, n.LabelScreenY - n.LabelHeight,
                                               n.LabelWidth, n.LabelHeight))});
    const auto find = [&](const QString& what) -> const TDrawnLabel* {
        for (const TDrawnLabel& l : labels)
            if (l.What == what)
                return &l;
        return nullptr;
    };
    // Where the turn brings branches together: the numbers and data of the
    // shaft's foot and of the fan drift with the numbers of their nodes.
    for (const QStringList& group :
         {QStringList{"(49)", "(50)", "data of 49", "data of 50", "node 40", "node 41", "node 42"},
          QStringList{"(42)", "(43)", "(55)", "data of 42", "data of 43", "data of 55", "node 30",
                      "node 31", "node 32", "node 61"}}) {
        for (int i = 0; i < group.size(); ++i) {
            const TDrawnLabel* a = find(group[i]);
            ASSERT_NE(a, nullptr) << group[i].toStdString();
            for (int j = i + 1; j < group.size(); ++j) {
                const TDrawnLabel* b = find(group[j]);
                ASSERT_NE(b, nullptr) << group[j].toStdString();
                EXPECT_LE(overlap(a->Area, b->Area), 1.0)
                    << a->What.toStdString() << " on " << b->What.toStdString();
            }
        }
    }
    for (const int32_t n : {49, 43, 52}) {
        const TGPoint m = Middle(*d.BranchAt(d.IndexOfBranchNumber(n)));
        vztest::SaveShot(shown.copy(m.X - 80, m.Y - 50, 160, 100).scaled(640, 400),
                         QStringLiteral("spatial_fitted_%1.png").arg(n));
    }
    // Across the whole mine hardly a label lies on another: only where a
    // doubled airway crowds its stretch of the view.
    QStringList covered;
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j)
            if (overlap(labels[i].Area, labels[j].Area) > 1.0)
                covered << labels[i].What + QStringLiteral(" on ") + labels[j].What;
    EXPECT_GT(labels.size(), 120);
    EXPECT_LE(covered.size(), 2) << covered.join(QStringLiteral(", ")).toStdString();
}

// ---- the fire summary

// After the fire summary, either way its candidates are chosen, the scheme
// shows the normal run it started from: its flows and its header, not the
// fire computed before.
TEST_F(SchemeLabelsTest, TheFireSummaryShowsTheNormalRunAgain) {
    constexpr int32_t kIncline = 26; // an inclined working: no dialog for its fire
    for (const int answer : {ID::YES, ID::NO}) {
        SCOPED_TRACE(answer == ID::YES ? "by inclination" : "by type");
        Trigger("Zad_ER");
        SelectBranch(kIncline);
        Trigger("Zad_Pojar");
        ASSERT_TRUE(Header().startsWith(QStringLiteral("Пожар в ветви 26 ")))
            << Header().toStdString();
        BoxCalls().clear();
        BoxAnswers().push_back(answer);
        Trigger("Zad_PogUst");
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();

        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        EXPECT_EQ(HeaderColour(), QColor(Qt::black));
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
        EXPECT_FALSE(Doc().MarksVisible);
        int shown = 0;
        for (int i = 0; i < Doc().Count(); ++i) {
            const TGBranch* b = Doc().BranchAt(i);
            if (!b || b->Number <= 0 || FindBranchRow(b->Number) < 0)
                continue;
            const QString flow =
                NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(b->Number));
            EXPECT_EQ(b->DataBox.Texts[0], flow) << "branch " << b->Number;
            shown += !flow.isEmpty();
        }
        EXPECT_GT(shown, 40);
        vztest::SaveShot(DrawWin->grab().toImage(), answer == ID::YES
                                                        ? QStringLiteral("fire_summary_yes.png")
                                                        : QStringLiteral("fire_summary_no.png"));
    }
}

// ---- the regulated distributions

TEST_F(SchemeLabelsTest, TheHeaderNamesTheDistributionShown) {
    const struct {
        const char* Item;
        const char* Header;
    } cases[] = {{"Zad_ER", "Нормальное воздухораспределение"},
                 {"N36", "Опт.распределение"},
                 {"Zad_ER", "Нормальное воздухораспределение"},
                 {"N37", "Идеальн.распределение"},
                 {"N36", "Опт.распределение"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        Trigger(c.Item);
        EXPECT_EQ(Header(), QString::fromUtf8(c.Header));
        EXPECT_EQ(HeaderColour(), QColor(Qt::black));
        // The scheme shows the flows of that distribution.
        const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(12));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->DataBox.Texts[0],
                  NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(12)));
        vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("header_%1.png").arg(c.Item));
    }
}

// ---- the flow unit

// The unit switched after a run: the header still names the run, and every
// flow of it, in the grids, the branch's data and on the scheme, is shown in
// the unit its caption names. Every flow typed goes into the unit too, so
// the mine is the same: a run in the new unit gives the same air.
TEST_F(SchemeLabelsTest, TheFlowsOfTheLastRunFollowTheUnitChosen) {
    const TNetworkTables& t = NetworkTables();
    const int row12 = FindBranchRow(12);
    ASSERT_GE(row12, 0);
    const TGBranch* b12 = Doc().BranchAt(Doc().IndexOfBranchNumber(12));
    ASSERT_NE(b12, nullptr);
    const int fanRow = t.TablVen.FixedRows();

    ChooseFlowUnit(60);
    Trigger("Zad_ER");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    SelectBranch(12);
    RefreshPropertyGrid();
    EXPECT_EQ(DrawWin->DataGrid->item(dcRequiredFlow, 0)->text(),
              QStringLiteral("Треб. расх. м3/мин"));
    EXPECT_EQ(DrawWin->DataGrid->item(dcFlowNormal, 0)->text(),
              QStringLiteral("Расход нор. м3/мин"));
    const double perMinute = CellFloat(t.TablData, dcFlowNormal, row12);
    const double fanPerMinute = CellFloat(t.TablVen, vcFlow, fanRow);
    ASSERT_GT(std::abs(perMinute), 60);
    ASSERT_GT(std::abs(fanPerMinute), 60);

    ChooseFlowUnit(1);
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("unit_switched_back.png"));
    if (RVForm) {
        RVForm->resize(1200, 500);
        vztest::SaveShot(RVForm->grab().toImage(), QStringLiteral("unit_switched_back_data.png"));
    }
    // The header names the run still, not the view, and the run stands for
    // the data as they are: the unit changed nothing of the mine.
    EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    EXPECT_EQ(ResultState(krFlows), TResultState::Current);
    // Every flow of the run in m3/s, as a run in m3/s writes it.
    EXPECT_EQ(t.TablData.Cells(dcFlowNormal, row12), FloatToStrFixed(perMinute / 60, 2));
    EXPECT_EQ(t.TablVen.Cells(vcFlow, fanRow), FloatToStrFixed(fanPerMinute / 60, 2));
    EXPECT_EQ(b12->DataBox.Texts[0], t.TablData.Cells(dcFlowNormal, row12));
    for (int r = t.TablConsumers.FixedRows(); r < t.TablConsumers.RowCount(); ++r) {
        if (const int n = CellInt(t.TablConsumers, ccNumber, r); n > 0) {
            EXPECT_EQ(t.TablConsumers.Cells(ccComputed, r),
                      t.TablData.Cells(dcFlowNormal, FindBranchRow(n)))
                << "consumer " << n;
        }
    }
    // Every caption of a flow names m3/s.
    EXPECT_EQ(t.TablData.Cells(dcFlowNormal, 1), QStringLiteral("нор.реж, м3/с"));
    EXPECT_EQ(t.TablData.Cells(dcFlowEmergency, 1), QStringLiteral("ав.реж, м3/с"));
    EXPECT_EQ(t.TablData.Cells(dcRequiredFlow, 1), QStringLiteral("расх.,м3/с"));
    EXPECT_EQ(t.TablVen.Cells(vcFlow, 1), QStringLiteral("воздуха, м3/с"));
    EXPECT_EQ(t.TablConsumers.Cells(ccComputed, 1), QStringLiteral("расход, м3/с"));
    SelectBranch(12);
    RefreshPropertyGrid();
    EXPECT_EQ(DrawWin->DataGrid->item(dcRequiredFlow, 0)->text(),
              QStringLiteral("Треб. расх. м3/с"));
    EXPECT_EQ(DrawWin->DataGrid->item(dcFlowNormal, 0)->text(), QStringLiteral("Расход нор. м3/с"));
    EXPECT_EQ(DrawWin->DataGrid->item(dcFlowNormal, 1)->text(),
              t.ShownCellText(t.TablData, dcFlowNormal, t.TablData.Cells(dcFlowNormal, row12)));
    // Choosing the unit shown changes nothing.
    const QString shown = t.TablData.Cells(dcFlowNormal, row12);
    ChooseFlowUnit(1);
    EXPECT_EQ(t.TablData.Cells(dcFlowNormal, row12), shown);
}

// The example in m3/s, "Нормальное", then the unit switched to m3/min and
// "Нормальное" again: the same air, 60 times the figures, the fixed flow of
// branch 7 (2.5 m3/s) held at 150 and "Лава 1-В" supplied as before; and
// the same back in m3/s. The typed flows, the consumers' copies and the
// measured flows go into each unit; the flows a run writes follow them.
TEST_F(SchemeLabelsTest, AUnitSwitchGivesTheSameAirInTheOtherUnit) {
    const TNetworkTables& t = NetworkTables();
    ASSERT_EQ(CalcSettings.UnitsFactor, 1);
    TGBranch* b12 = Doc().BranchAt(Doc().IndexOfBranchNumber(12));
    ASSERT_NE(b12, nullptr);
    b12->FlowMark.Value = 13;
    auto flows = [&] {
        QHash<int, double> q;
        for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r)
            q.insert(CellInt(t.TablData, dcNumber, r), CellFloat(t.TablData, dcFlowNormal, r));
        return q;
    };
    auto consumerRow = [&](int32_t number) {
        for (int r = t.TablConsumers.FixedRows(); r < t.TablConsumers.RowCount(); ++r)
            if (CellInt(t.TablConsumers, ccNumber, r) == number)
                return r;
        return -1;
    };
    auto required = [&](int32_t number) {
        return t.TablData.Cells(dcRequiredFlow, FindBranchRow(number));
    };
    Trigger("Zad_ER");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    const QHash<int, double> perSecond = flows();
    ASSERT_NEAR(perSecond.value(7), 2.5, 1e-9);
    const int face = consumerRow(18);
    ASSERT_GE(face, 0);
    const QString supplied = t.TablConsumers.Cells(ccProvision, face);
    const double percent = CellFloat(t.TablConsumers, ccProvision, face);
    ASSERT_GT(percent, 50);
    ASSERT_LT(percent, 200);
    const QString typed7 = required(7), typed18 = required(18);

    ChooseFlowUnit(60);
    // What the user typed is the same air in the new unit.
    EXPECT_EQ(required(7), QStringLiteral("150"));
    EXPECT_EQ(required(18), QStringLiteral("840"));
    EXPECT_EQ(t.TablConsumers.Cells(ccRequired, face), QStringLiteral("840"));
    // The measured flow keeps the number typed and reads as the same air.
    EXPECT_EQ(b12->FlowMark.Value, 13);
    EXPECT_EQ(MeasuredFlowText(b12->FlowMark, CalcSettings.UnitsFactor), QStringLiteral("780"));
    EXPECT_EQ(ResultState(krFlows), TResultState::Current);
    Trigger("Zad_ER");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    const QHash<int, double> perMinute = flows();
    ASSERT_EQ(perMinute.size(), perSecond.size());
    for (auto it = perSecond.cbegin(); it != perSecond.cend(); ++it)
        EXPECT_NEAR(perMinute.value(it.key()), it.value() * 60, 0.5 + 60 * 0.005)
            << "branch " << it.key();
    EXPECT_EQ(CellFloat(t.TablData, dcFlowNormal, FindBranchRow(7)), 150);
    EXPECT_EQ(t.TablConsumers.Cells(ccProvision, face), supplied);
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("unit_per_minute_run.png"));

    ChooseFlowUnit(1);
    EXPECT_EQ(TextToFloatDef(required(7), 0), TextToFloatDef(typed7, -1));
    EXPECT_EQ(TextToFloatDef(required(18), 0), TextToFloatDef(typed18, -1));
    EXPECT_EQ(b12->FlowMark.Value, 13);
    Trigger("Zad_ER");
    EXPECT_EQ(flows(), perSecond);
    EXPECT_EQ(t.TablConsumers.Cells(ccProvision, face), supplied);
}

// ---- a cut branch

// "Разбить ветвь", then "Нормальное": the data boxes of the two pieces stand
// apart at the whole-mine view, each beside its own piece, on a branch whose
// box the scheme placed and on one drawn where the branch puts it.
TEST_F(SchemeLabelsTest, TheDataOfTheTwoPiecesOfACutStandApart) {
    TGCollFigure& d = Doc();
    for (const int32_t number : {27, 43, 12}) {
        SCOPED_TRACE(number);
        TGBranch* kept = d.BranchAt(d.IndexOfBranchNumber(number));
        ASSERT_NE(kept, nullptr);
        if (number == 12)
            kept->DataBox.Placed = 0;
        SelectBranch(number);
        RefreshPropertyGrid();
        const int figures = d.Count();
        Trigger("MCutBranch");
        ASSERT_EQ(d.Count(), figures + 1);
        TGBranch* fresh = d.BranchAt(d.Count() - 1);
        ASSERT_GT(fresh->Number, 0);
        Trigger("Zad_ER");
        ZoomToFit();
        const QImage window = DrawWin->PaintBox1->grab().toImage();
        const TGPoint cut = Middle(*kept);
        vztest::SaveShot(window.copy(cut.X - 70, cut.Y - 50, 140, 100).scaled(560, 400),
                         QStringLiteral("cut_%1.png").arg(number));
        ASSERT_FALSE(kept->DataBox.Texts[0].isEmpty());
        ASSERT_EQ(fresh->DataBox.Texts[0], kept->DataBox.Texts[0]);
        const auto rect = [](const TGBranch& b) {
            const TGRect& r = b.DataBox.Bounds;
            return QRect(QPoint(r.Left, r.Top), QPoint(r.Right, r.Bottom));
        };
        const QRect a = rect(*kept), z = rect(*fresh);
        ASSERT_FALSE(a.isEmpty());
        ASSERT_FALSE(z.isEmpty());
        EXPECT_FALSE(a.intersects(z)) << "kept " << a.x() << "," << a.y() << " " << a.width() << "x"
                                      << a.height() << "; new " << z.x() << "," << z.y();
        // Each box is nearer its own piece's middle than the other piece's.
        const auto gap = [&](const QRect& box, const TGBranch& b) {
            const TGPoint m = Middle(b);
            return std::hypot(box.center().x() - double(m.X), box.center().y() - double(m.Y));
        };
        EXPECT_LT(gap(a, *kept), gap(a, *fresh));
        EXPECT_LT(gap(z, *fresh), gap(z, *kept));
    }
}

// ---- the goaf

// The significant digits of a number's text.
int significantDigits(const QString& text) {
    QString digits;
    for (QChar ch : text)
        if (ch.isDigit())
            digits += ch;
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    while (text.contains(QRegularExpression(QStringLiteral("[.,]"))) &&
           digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    return int(digits.size());
}

// "Полный расчет" of a goaf drawn at the longwall: the values it writes for
// the lattice keep the precision they were computed with, so that the next
// run solves with them; the windows and the scheme show them rounded, as the
// run's results are.
TEST_F(SchemeLabelsTest, TheGoafValuesAreStoredWholeAndShownRounded) {
    TGCollFigure& d = Doc();
    const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
    DrawWin->cbLayer->setCurrentIndex(0);
    // A goaf length that is no whole number of cells: the cells are cut to fit.
    GoafRectangleDrawn(a, {a.X - 3000, b.Y});
    NetworkTables().TablVP.SetCells(kVPValueCol, vpGoafLength, QStringLiteral("296"));
    for (int32_t k = 110; k <= 117; ++k)
        NetworkTables().TablData.SetCells(dcResistance, FindBranchRow(k), "0.01625");
    Trigger("Zad_VP_Rrl");
    ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

    const TNetworkTables& t = NetworkTables();
    const TAStringGrid& g = t.TablData;
    int checked = 0, whole = 0;
    for (int32_t k = 118; k <= 100 + 17 * 31; ++k) {
        const int row = FindBranchRow(k);
        if (row < 0)
            continue;
        for (const int col : {dcResistance, dcSection, dcGasFlow, dcLaminar, dcCoalTemperature}) {
            const QString text = g.Cells(col, row);
            if (text.isEmpty())
                continue;
            double v = 0;
            EXPECT_TRUE(TryTextToFloat(text, v)) << text.toStdString();
            EXPECT_GT(v, 0) << "branch " << k << " column " << col;
            // Stored as the general format writes the value computed.
            EXPECT_EQ(text, FloatToStrGeneral(v)) << "branch " << k << " column " << col;
            whole += significantDigits(text) > 4 ? 1 : 0;
            // Shown to four significant digits, near the value stored.
            const QString shown = t.ShownCellText(g, col, text);
            double s = 0;
            EXPECT_TRUE(TryTextToFloat(shown, s)) << shown.toStdString();
            EXPECT_LE(significantDigits(shown), 4)
                << "branch " << k << " column " << col << ": " << shown.toStdString();
            EXPECT_NEAR(s, v, std::abs(v) * 5e-4) << shown.toStdString();
            ++checked;
        }
    }
    EXPECT_GT(checked, 1000);
    // Most values are no short decimals: they keep more than four digits.
    EXPECT_GT(whole, checked / 2);
    // A cut cell: 296 m in 30 cells of 9.8667 m, across a 1.9 m seam.
    const int across = FindBranchRow(119);
    ASSERT_GE(across, 0);
    EXPECT_NEAR(CellFloat(g, dcSection, across), 296.0 / 30 * 1.9, 1e-9);
    EXPECT_EQ(t.ShownCellText(g, dcSection, g.Cells(dcSection, across)), FloatToStrFixed(18.75, 2));

    // The branch as the window shows it: its values in the data grid.
    SelectBranch(119);
    RefreshPropertyGrid();
    QApplication::processEvents();
    int values = 0;
    for (int r = 0; r < DrawWin->DataGrid->rowCount(); ++r)
        if (const QTableWidgetItem* it = DrawWin->DataGrid->item(r, 1)) {
            double v = 0;
            if (TryTextToFloat(it->text(), v) && v != 0) {
                EXPECT_LE(significantDigits(it->text()), 4) << it->text().toStdString();
                ++values;
            }
        }
    EXPECT_GT(values, 5);
    // And on the scheme after the next run: its section in the data box.
    Trigger("Zad_ER");
    const TGBranch* cut = d.BranchAt(d.IndexOfBranchNumber(119));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->DataBox.Texts[1], FloatToStrFixed(18.75, 2));
    TGRect around{a.X - 1300, a.Y + 300, a.X + 300, b.Y - 300};
    d.ZoomToRect(around, true);
    UpdateVisibleFigures();
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("goaf_values.png"));
}

// ---- the measured flows

// The quad of a text drawn bottom-aligned at p, w by h pixels, turned by a.
QPolygonF textQuad(TGPoint p, int w, int h, double a) {
    const double c = std::cos(a), s = std::sin(a);
    auto at = [&](double u, double v) { return QPointF(p.X + u * c - v * s, p.Y - u * s - v * c); };
    return QPolygonF({at(0, 0), at(w, 0), at(w, h), at(0, h)});
}

// The area two shapes share, square pixels.
double overlap(const QPolygonF& a, const QPolygonF& b) {
    const QPolygonF shared = a.intersected(b);
    double area = 0;
    for (qsizetype i = 0, n = shared.size(); i < n; ++i)
        area += shared[i].x() * shared[(i + 1) % n].y() - shared[(i + 1) % n].x() * shared[i].y();
    return std::abs(area) / 2;
}

double uprightAngle(const TGBranch& b) {
    TGPoint p1, p2;
    b.LabelSegment(p1, p2);
    double a = DirectionAngle(p1, p2);
    const int deg = RoundEven(a * 180.0 / std::numbers::pi);
    if (deg > 90)
        a -= std::numbers::pi;
    else if (deg <= -90)
        a += std::numbers::pi;
    return a;
}

// Measured flows imported for every branch stand clear of the branch's
// number and of its data box, at the whole-mine view of the window and of a
// large picture.
TEST_F(SchemeLabelsTest, MeasuredFlowsStandClearOfTheBranchNumberAndTheData) {
    Trigger("Zad_ER");
    TFixtureSheet s{QStringLiteral("Лист1"), {}};
    s.Set(1, 1, "Факт");
    const TAStringGrid& g = NetworkTables().TablData;
    int row = 2;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        if (const int n = CellInt(g, dcNumber, r); n > 0) {
            s.Set(row, 1, double(n)).Set(row, 2, std::abs(CellFloat(g, dcFlowNormal, r)) + 1);
            ++row;
        }
    }
    const QString path = TempPath(QStringLiteral("факт.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(path, {s}));
    openAnswer = path;
    openIndex = 1;
    Trigger("File_FR_tf");
    ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    TGCollFigure& d = Doc();
    for (const int32_t n : {7, 12, 17})
        ASSERT_GT(d.BranchAt(d.IndexOfBranchNumber(n))->FlowMark.Value, 0) << n;
    d.ShowFlows = 1;

    const auto check = [&](const QString& view) {
        SCOPED_TRACE(view.toStdString());
        int flows = 0;
        for (int i : d.VisibleList) {
            const TGBranch* b = d.BranchAt(i);
            if (!b || b->Number <= 0 || !b->FlowMark.MarkVisible || b->FlowMark.Value <= 0)
                continue;
            const QPolygonF flow = textQuad(b->FlowMark.ScreenPosition, b->FlowMark.TextSize[0],
                                            b->FlowMark.TextSize[1], uprightAngle(*b));
            const QPoint* q = b->NumberLabelQuad;
            const QPolygonF number({QPointF(q[0]), QPointF(q[1]), QPointF(q[2]), QPointF(q[3])});
            // Texts a few pixels high may touch at an edge, never cover.
            EXPECT_LE(overlap(flow, number), 1.0) << "branch " << b->Number;
            const TGRect& r = b->DataBox.Bounds;
            const QPolygonF box(QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)));
            EXPECT_LE(overlap(flow, box), 1.0) << "branch " << b->Number;
            ++flows;
        }
        EXPECT_GT(flows, 40);
    };
    ZoomToFit();
    const QImage window = DrawWin->grab().toImage();
    check(QStringLiteral("the window"));
    vztest::SaveShot(window, QStringLiteral("measured_flows_window.png"));

    bool fitted = false;
    const QImage big = PaintWholeScheme(d, QSize(1600, 1000), DrawWin->font(), fitted);
    ASSERT_TRUE(fitted);
    check(QStringLiteral("a large picture"));
    vztest::SaveShot(big, QStringLiteral("measured_flows_whole_mine.png"));
    for (const int32_t n : {7, 12, 17}) {
        const TGPoint m = Middle(*d.BranchAt(d.IndexOfBranchNumber(n)));
        vztest::SaveShot(big.copy(m.X - 60, m.Y - 40, 120, 80).scaled(480, 320),
                         QStringLiteral("measured_flow_%1.png").arg(n));
    }
}

// ---- the drawing scaled

// Where every data box placed by hand stands from its branch's middle, in
// world units, by branch number.
QHash<int32_t, TGPoint> placedBoxOffsets(const TGCollFigure& d) {
    QHash<int32_t, TGPoint> out;
    for (int i = 0; i < d.Count(); ++i)
        if (const TGBranch* b = d.BranchAt(i); b && b->Number > 0 && b->DataBox.Placed) {
            const TGPoint m = b->LabelMiddle();
            out[b->Number] = {b->DataBox.Anchor.X - m.X, b->DataBox.Anchor.Y - m.Y};
        }
    return out;
}

// The flows of the last run, by row.
QStringList runFlows() {
    const TAStringGrid& g = NetworkTables().TablData;
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        out << g.Cells(dcFlowNormal, r);
    return out;
}

// "Уменьшение (увеличение) координат" on the whole example, as a user
// gives it 2,0 and 0,5: every data box of the example has a place of its
// own, and each stands beside its own branch afterwards, at its place
// scaled by the factor: drawn on the screen, after Нормальное and after
// Сохранить and Открыть; the run's flows stay as they were.
TEST_F(SchemeLabelsTest, ScalingTheDrawingTakesEveryDataBoxWithItsBranch) {
    struct Case {
        const char* typed;
        double factor;
        const char* shot;
    } cases[] = {{"2,0", 2.0, "scaled_by_2.png"}, {"0,5", 0.5, "scaled_by_half.png"}};
    const auto prompt = PropertyPrompts().Input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("btnViewAll");
        Trigger("Zad_ER");
        const QStringList flows = runFlows();
        const QHash<int32_t, TGPoint> offsets = placedBoxOffsets(Doc());
        ASSERT_EQ(offsets.size(), 55);

        // Every box drawn where its place beside its branch, scaled, puts
        // it; the count of boxes drawn.
        auto drawnBeside = [&](double f, const QString& when) {
            // An opening gives the window a new document.
            TGCollFigure& d = Doc();
            DrawWin->PaintBox1->grab();
            const double tolerance = 2 / d.Scale + 2; // two pixels
            int drawn = 0;
            for (auto it = offsets.begin(); it != offsets.end(); ++it) {
                const TGBranch* b = d.BranchAt(d.IndexOfBranchNumber(it.key()));
                if (!b || b->DataBox.Bounds.Right <= b->DataBox.Bounds.Left)
                    continue;
                ++drawn;
                const TGPoint m = b->LabelMiddle();
                const TGPoint corner = d.ScreenToWorld(b->DataBox.Bounds.Left, b->DataBox.Bounds.Top);
                EXPECT_NEAR(corner.X - m.X, it.value().X / f, tolerance)
                    << when.toStdString() << ", branch " << it.key();
                EXPECT_NEAR(corner.Y - m.Y, it.value().Y / f, tolerance)
                    << when.toStdString() << ", branch " << it.key();
            }
            return drawn;
        };
        EXPECT_EQ(drawnBeside(1, QStringLiteral("before")), 55);

        PropertyPrompts().Input = [&](const QString&, const QString&, QString& text) {
            text = QString::fromLatin1(c.typed);
            return true;
        };
        Trigger("ChangeScale");
        PropertyPrompts().Input = prompt;
        Trigger("btnViewAll");
        EXPECT_EQ(drawnBeside(c.factor, QStringLiteral("scaled")), 55);
        vztest::SaveShot(DrawWin->grab().toImage(), QString::fromLatin1(c.shot));

        Trigger("Zad_ER");
        EXPECT_EQ(runFlows(), flows);
        EXPECT_EQ(drawnBeside(c.factor, QStringLiteral("after the run")), 55);

        saveAnswer = TempPath(QStringLiteral("scaled.grh"));
        ASSERT_TRUE(SaveSchemeAsCommand());
        NewScheme();
        ASSERT_TRUE(OpenDocumentByName(saveAnswer));
        Trigger("btnViewAll");
        Trigger("Zad_ER");
        EXPECT_EQ(placedBoxOffsets(Doc()).size(), 55);
        EXPECT_EQ(drawnBeside(c.factor, QStringLiteral("reopened")), 55);

        if (!vztest::ShotPath(QStringLiteral("x.png")).isEmpty()) {
            // The network alone, large, to look at the boxes beside it.
            TGCollFigure& d = Doc();
            TGRect r{INT32_MAX, INT32_MIN, INT32_MIN, INT32_MAX};
            for (int i = 0; i < d.Count(); ++i)
                if (const TGBranch* b = d.BranchAt(i))
                    for (const TGPoint p : {b->FirstPoint, b->SecondPoint}) {
                        r.Left = std::min(r.Left, p.X), r.Right = std::max(r.Right, p.X);
                        r.Bottom = std::min(r.Bottom, p.Y), r.Top = std::max(r.Top, p.Y);
                    }
            const QSize size(1600, 1000);
            d.ViewportWidth = size.width(), d.ViewportHeight = size.height();
            d.ZoomToRect(r, true);
            QImage img(size, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter painter(&img);
            TGCanvas canvas(&painter);
            PaintSchemeView(&canvas, 1, 0xFFFFFF, size.width(), size.height(), 0, false, false,
                            false, DrawWin->font(), TGPoint{}, TGPoint{});
            painter.end();
            vztest::SaveShot(img, QStringLiteral("network_%1").arg(QString::fromLatin1(c.shot)));
        }
    }
}

} // namespace
