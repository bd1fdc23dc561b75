// Editing the example mine on the scheme window as a user does, and checking
// that the drawing, the data tables, the reports and the saved text stay in
// step: cutting a branch, renaming and renumbering on the scheme, the menus
// of a freshly drawn branch, the views after an analysis or the spatial view.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "GColorNames.h"
#include "GScene.h"
#include "PropertySheet.h"
#include "TablesText.h"
#include "TextReports.h"
#include "VentInput.h"
#include "VentColumns.h"
#include "ZorvanTasks.h"
#include "fNavigator.h"
#include "fVentTeplD.h"

#include <QDialog>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTabWidget>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

double cellValue(int col, int row) {
    return TextToFloatDef(NetworkTables().TablData.Cells(col, row), 0.0);
}

// The computed normal flow of every branch of the calculation by number.
std::map<int32_t, double> normalFlows() {
    std::map<int32_t, double> out;
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = kHeaderRows; r < g.RowCount(); ++r) {
        bool ok = false;
        const int n = g.Cells(dcNumber, r).trimmed().toInt(&ok);
        if (ok && n > 0)
            out[n] = cellValue(dcFlowNormal, r);
    }
    return out;
}

void saveShot(const char* name) {
    QApplication::processEvents();
    vztest::SaveShot(DrawWin->grab(), QString::fromLatin1(name));
}

class EditingInStepTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        DrawWin->resize(1280, 900);
        DrawWin->show();
        QApplication::processEvents();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        BoxCalls().clear();
    }
    void Trigger(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        ASSERT_TRUE(a->isEnabled()) << item;
        a->trigger();
    }
    bool Enabled(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        return a && a->isEnabled();
    }
    // A plain airway of the example mine: a straight, level branch in the
    // calculation, without a type, with its resistance and length given.
    TGBranch* PlainAirway(bool level = true) {
        TGCollFigure& d = Doc();
        for (int i = 0; i < d.Count(); ++i) {
            TGBranch* b = d.BranchAt(i);
            if (!b || b->TypeId != idBranchLine || b->Number <= 0 ||
                (level && std::abs(b->SecondPoint.X - b->FirstPoint.X) <=
                              std::abs(b->SecondPoint.Y - b->FirstPoint.Y)))
                continue;
            const int row = FindBranchRow(b->Number);
            if (row < 0 || !NetworkTables().TablData.Cells(dcType, row).trimmed().isEmpty())
                continue;
            if (cellValue(dcResistance, row) > 0 && cellValue(dcLength, row) > 0 &&
                NetworkTables().TablData.Cells(dcAeroCoef, row).trimmed().isEmpty())
                return b;
        }
        return nullptr;
    }
};

// ---- cutting a branch

TEST_F(EditingInStepTest, CutBranchKeepsTheNetworkAndItsFlows) {
    Trigger("Zad_ER");
    const std::map<int32_t, double> before = normalFlows();
    ASSERT_FALSE(before.empty());

    TGBranch* old = PlainAirway();
    ASSERT_NE(old, nullptr);
    const int32_t number = old->Number;
    const int32_t start = old->StartNode, end = old->EndNode;
    const int oldRow = FindBranchRow(number);
    const double r = cellValue(dcResistance, oldRow), length = cellValue(dcLength, oldRow);
    const QString section = NetworkTables().TablData.Cells(dcSection, oldRow);
    old->SeamIndex = 0;
    old->WorkingTypeIndex = 0;
    ASSERT_EQ(SelectBranchByNumber(number), 0);
    RefreshPropertyGrid();
    const int figures = Doc().Count();
    Trigger("MCutBranch");
    ASSERT_EQ(Doc().Count(), figures + 1);

    // The new piece: start node kept, the cut's node at its end, a number of
    // its own, drawn in this view.
    TGBranch* fresh = Doc().BranchAt(Doc().Count() - 1);
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->Number, 0);
    EXPECT_EQ(fresh->StartNode, start);
    EXPECT_EQ(old->EndNode, end);
    EXPECT_GT(old->StartNode, 0);
    EXPECT_EQ(fresh->EndNode, old->StartNode);
    EXPECT_EQ(fresh->SeamIndex, 0);
    EXPECT_EQ(fresh->WorkingTypeIndex, 0);
    EXPECT_TRUE(Doc().VisibleList.contains(Doc().Count() - 1));

    // The rows follow the figures; length and resistance are shared.
    const TAStringGrid& g = NetworkTables().TablData;
    const int row = FindBranchRow(number), freshRow = FindBranchRow(fresh->Number);
    ASSERT_GE(row, 0);
    ASSERT_GE(freshRow, 0);
    EXPECT_EQ(g.Cells(dcStartNode, row).trimmed(), QString::number(old->StartNode));
    EXPECT_EQ(g.Cells(dcEndNode, row).trimmed(), QString::number(end));
    EXPECT_EQ(g.Cells(dcStartNode, freshRow).trimmed(), QString::number(start));
    EXPECT_EQ(g.Cells(dcEndNode, freshRow).trimmed(), QString::number(old->StartNode));
    EXPECT_EQ(g.Cells(dcSection, freshRow), section);
    EXPECT_EQ(g.Cells(dcName, freshRow), g.Cells(dcName, row));
    EXPECT_NEAR(cellValue(dcResistance, row) + cellValue(dcResistance, freshRow), r, 1e-12);
    EXPECT_NEAR(cellValue(dcLength, row) + cellValue(dcLength, freshRow), length, 1e-9);
    EXPECT_NEAR(cellValue(dcLength, freshRow), length / 2, length * 0.01);
    EXPECT_NEAR(cellValue(dcResistance, freshRow), r / 2, r * 0.01);

    // The next calculation accepts the data and finds the same flows.
    ClearLog();
    Trigger("Zad_ER");
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("не соответствует"))) << line.toStdString();
    const std::map<int32_t, double> after = normalFlows();
    for (const auto& [n, q] : before)
        EXPECT_NEAR(after.at(n), q, 0.02 + std::fabs(q) * 1e-3) << "branch " << n;
    EXPECT_NEAR(after.at(fresh->Number), before.at(number), 0.02 + std::fabs(before.at(number)) * 1e-3);
    EXPECT_TRUE(Doc().VisibleList.contains(Doc().IndexOfFigure(fresh)));
    // A closer look at the two pieces with their numbers and flows.
    ASSERT_EQ(SelectBranchByNumber(fresh->Number), 0);
    Doc().ZoomToRect(TGRect{std::min(fresh->FirstPoint.X, old->SecondPoint.X) - 200,
                            std::max(fresh->FirstPoint.Y, old->SecondPoint.Y) + 150,
                            std::max(fresh->FirstPoint.X, old->SecondPoint.X) + 200,
                            std::min(fresh->FirstPoint.Y, old->SecondPoint.Y) - 150},
                     true);
    UpdateVisibleFigures();
    RefreshPropertyGrid();
    RedrawScheme();
    saveShot("vz_cut_branch.png");
}

// The flows of the last calculation by branch number, at the solver's own
// precision.
std::map<int32_t, double> solvedFlows() {
    std::map<int32_t, double> out;
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = kHeaderRows; r < g.RowCount(); ++r) {
        bool ok = false;
        const int n = g.Cells(dcNumber, r).trimmed().toInt(&ok);
        const int p = ok && n > 0 ? BranchPositionOfNumber(n) : -1;
        if (p >= 1)
            out[n] = BranchArray[p].Flow;
    }
    return out;
}

// A node's row of the node table, or -1.
int nodeRow(int32_t number) {
    const TAStringGrid& g = NetworkTables().TablDavl;
    for (int r = kHeaderRows; r < g.RowCount(); ++r)
        if (g.Cells(ncNumber, r).trimmed() == QString::number(number))
            return r;
    return -1;
}

// Cutting a branch that carries something of its own (a set regulator, a
// fan) leaves the network as it was: that stays on the piece that keeps the
// branch's number (the one from the cut to the branch's end node), the new
// piece from the old start node to the cut is a plain airway, and the node
// of the cut lies between the ends in the mine as on the drawing.
struct TCutCase {
    int32_t Number;
    const char* Type;
    const char* Shot;
};

class CutBranchOfTheExample : public EditingInStepTest,
                              public ::testing::WithParamInterface<TCutCase> {};

TEST_P(CutBranchOfTheExample, KeepsEveryFlowAndPlacesTheNode) {
    const TCutCase& c = GetParam();
    ClearLog();
    Trigger("Zad_ER");
    const std::map<int32_t, double> before = solvedFlows();
    ASSERT_TRUE(before.count(c.Number));
    TAStringGrid& g = NetworkTables().TablData;
    const int oldRow = FindBranchRow(c.Number);
    ASSERT_GE(oldRow, 0);
    ASSERT_EQ(g.Cells(dcType, oldRow).trimmed(), QString::fromUtf8(c.Type));
    const QStringList oldCells = [&] {
        QStringList out;
        for (int col = 0; col < g.ColCount(); ++col)
            out << g.Cells(col, oldRow);
        return out;
    }();

    ASSERT_EQ(SelectBranchByNumber(c.Number), 0);
    RefreshPropertyGrid();
    TGBranch* old = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(old, nullptr);
    const int32_t start = old->StartNode, end = old->EndNode;
    const TGPoint p1 = old->FirstPoint, p2 = old->SecondPoint;
    Trigger("MCutBranch");
    TGBranch* fresh = Doc().BranchAt(Doc().Count() - 1);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(fresh, old);
    const int32_t node = old->StartNode;
    EXPECT_EQ(old->Number, c.Number);
    EXPECT_EQ(old->EndNode, end);
    EXPECT_EQ(fresh->StartNode, start);
    EXPECT_EQ(fresh->EndNode, node);

    // The kept piece keeps the whole branch's columns; the new one is an
    // ordinary airway of the same working.
    const int row = FindBranchRow(c.Number), freshRow = FindBranchRow(fresh->Number);
    ASSERT_GE(freshRow, 0);
    for (int col : {int(dcType), int(dcSetRegulator), int(dcRequiredFlow), int(dcNaturalDraught),
                    int(dcGasFlow), int(dcPeople)}) {
        EXPECT_EQ(g.Cells(col, row), oldCells[col]) << "column " << col;
        EXPECT_TRUE(g.Cells(col, freshRow).trimmed().isEmpty()) << "column " << col;
    }
    for (int col : {int(dcSection), int(dcName), int(dcWorkingKind), int(dcSeam)})
        EXPECT_EQ(g.Cells(col, freshRow), oldCells[col]) << "column " << col;
    EXPECT_NEAR(cellValue(dcLength, row) + cellValue(dcLength, freshRow),
                TextToFloatDef(oldCells[dcLength], 0.0), 1e-9);
    EXPECT_NEAR(cellValue(dcResistance, row) + cellValue(dcResistance, freshRow),
                TextToFloatDef(oldCells[dcResistance], 0.0), 1e-12);

    // The node of the cut: between the ends, in proportion to the cut, on
    // the figure and in the node table.
    const double share = std::hypot(double(old->FirstPoint.X) - p1.X, double(old->FirstPoint.Y) - p1.Y) /
                         std::hypot(double(p2.X) - p1.X, double(p2.Y) - p1.Y);
    const int mid = Doc().Nodes.IndexOf(node), a = Doc().Nodes.IndexOf(start),
              e = Doc().Nodes.IndexOf(end);
    ASSERT_GE(mid, 0);
    const int rowMid = nodeRow(node), rowA = nodeRow(start), rowE = nodeRow(end);
    ASSERT_GE(rowMid, 0);
    ASSERT_GE(rowA, 0);
    ASSERT_GE(rowE, 0);
    const TAStringGrid& nodes = NetworkTables().TablDavl;
    const double real[3] = {Doc().Nodes.Items[mid].RealX, Doc().Nodes.Items[mid].RealY,
                            Doc().Nodes.Items[mid].RealZ};
    int strictly = 0;
    for (int k = 0; k < 3; ++k) {
        const int col = ncX + k;
        const double va = TextToFloatDef(nodes.Cells(col, rowA), 0.0);
        const double ve = TextToFloatDef(nodes.Cells(col, rowE), 0.0);
        const double v = TextToFloatDef(nodes.Cells(col, rowMid), -1e9);
        EXPECT_GE(v, std::min(va, ve)) << "column " << col;
        EXPECT_LE(v, std::max(va, ve)) << "column " << col;
        EXPECT_NEAR(v, va + share * (ve - va), 0.01) << "column " << col;
        EXPECT_EQ(real[k], v) << "column " << col;
        strictly += va != ve && v != va && v != ve;
    }
    EXPECT_GE(strictly, 1);
    (void)a;
    (void)e;

    // The next calculation runs and finds every flow as before.
    ClearLog();
    Trigger("Zad_ER");
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Ошибка"))) << line.toStdString();
    const std::map<int32_t, double> after = solvedFlows();
    ASSERT_TRUE(after.count(fresh->Number));
    for (const auto& [n, q] : before)
        EXPECT_NEAR(after.at(n), q, 1e-6) << "branch " << n;
    EXPECT_NEAR(after.at(fresh->Number), before.at(c.Number), 1e-6);

    // A closer look at the two pieces, the cut's node shown in the grid.
    Doc().ZoomToRect(TGRect{std::min(p1.X, p2.X) - 300, std::max(p1.Y, p2.Y) + 200,
                            std::max(p1.X, p2.X) + 300, std::min(p1.Y, p2.Y) - 200},
                     true);
    UpdateVisibleFigures();
    Doc().Select(-1);
    Doc().SelectedNode = mid;
    RefreshPropertyGrid();
    for (QTabWidget* tabs : DrawWin->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Свойства"))
                tabs->setCurrentIndex(i);
    RedrawScheme();
    saveShot((std::string(c.Shot) + "_plan.png").c_str());

    // The spatial view takes the new node as any other.
    BoxCalls().clear();
    Trigger("btnSx3D");
    EXPECT_TRUE(Doc().SpatialViewActive) << BoxTexts().join(QLatin1Char('\n')).toStdString();
    saveShot((std::string(c.Shot) + "_3d.png").c_str());
    if (Doc().SpatialViewActive)
        Trigger("btnSx2D");
}

INSTANTIATE_TEST_SUITE_P(
    Example, CutBranchOfTheExample,
    ::testing::Values(TCutCase{27, "Р", "vz_cut_regulator"},
                      TCutCase{43, "В", "vz_cut_fan"}),
    [](const auto& info) { return "Branch" + std::to_string(info.param.Number); });

// ---- the document's callbacks reach the window

TEST_F(EditingInStepTest, ARenameOnTheSchemeReachesTheTableReportsAndSavedText) {
    TGBranch* b = PlainAirway();
    ASSERT_NE(b, nullptr);
    const int32_t number = b->Number;
    ASSERT_EQ(SelectBranchByNumber(number), 0);
    RefreshPropertyGrid();
    const QString name = QStringLiteral("Штрек переименованный");
    CommitPropertyText(SelectedPropertyRow(Doc(), 2), name);
    EXPECT_EQ(b->Name, name);
    EXPECT_EQ(NetworkTables().TablData.Cells(dcName, FindBranchRow(number)), name);
    EXPECT_TRUE(TextReportGeneralTable(NetworkTables().TablData, PrintedColumns)
                    .join(QLatin1Char('\n'))
                    .contains(name));
    EXPECT_TRUE(WriteNetworkTablesText().contains(name));
    // The consistency check finds nothing to say about the name.
    ClearLog();
    CompareSchemeWithData(Doc(), NetworkTables().TablData, NetworkTables().TablDavl, false,
                          SurfaceNodeText, SchemeLogCallback);
    EXPECT_FALSE(LogLines().join(QLatin1Char('\n')).contains(QStringLiteral("Наименование ветви")));

    const QString path = TempPath(QStringLiteral("renamed.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(path));
    EXPECT_EQ(NetworkTables().TablData.Cells(dcName, FindBranchRow(number)), name);
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(number))->Name, name);
}

TEST_F(EditingInStepTest, RenumberingANumberedNodeAsksAndCancelKeepsTheNumber) {
    TGBranch* b = PlainAirway();
    ASSERT_NE(b, nullptr);
    const int32_t start = b->StartNode;
    ASSERT_GT(start, 0);
    ASSERT_EQ(SelectBranchByNumber(b->Number), 0);
    RefreshPropertyGrid();
    const int row = SelectedPropertyRow(Doc(), 4);
    ASSERT_GT(row, 0);
    const QString startText = QString::number(start);
    auto rowsWith = [](const QString& node) {
        int n = 0;
        const TAStringGrid& g = NetworkTables().TablData;
        for (int r = kHeaderRows; r < g.RowCount(); ++r)
            for (int c : {int(dcStartNode), int(dcEndNode)})
                n += g.Cells(c, r).trimmed() == node;
        return n;
    };
    const int using_ = rowsWith(startText);
    ASSERT_GT(using_, 0);

    BoxAnswers() = {ID::NO};
    CommitPropertyText(row, QStringLiteral("777"));
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_TRUE(BoxCalls().front().Text.startsWith(QStringLiteral("Вы действительно хотите заменить")))
        << BoxCalls().front().Text.toStdString();
    EXPECT_TRUE(BoxCalls().front().Text.contains(QStringLiteral("узел %1 на узел 777 ?").arg(start)));
    EXPECT_EQ(b->StartNode, start);
    EXPECT_EQ(rowsWith(startText), using_);
    EXPECT_EQ(rowsWith(QStringLiteral("777")), 0);
    EXPECT_EQ(Doc().Nodes.IndexOf(777), -1);
    EXPECT_EQ(DrawWin->PropGrid->item(row, 1)->text(), startText);

    BoxCalls().clear();
    BoxAnswers() = {ID::YES};
    CommitPropertyText(row, QStringLiteral("777"));
    EXPECT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(b->StartNode, 777);
    EXPECT_EQ(rowsWith(startText), 0);
    EXPECT_EQ(rowsWith(QStringLiteral("777")), using_);
    EXPECT_EQ(DrawWin->PropGrid->item(row, 1)->text(), QStringLiteral("777"));
}

TEST_F(EditingInStepTest, TheDocumentsChangesRefreshThePropertyGrid) {
    TGBranch* b = PlainAirway();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(SelectBranchByNumber(b->Number), 0);
    RefreshPropertyGrid();
    const int row = SelectedPropertyRow(Doc(), 5);
    const int32_t end = b->EndNode;
    BoxAnswers() = {ID::YES};
    QString message;
    ASSERT_TRUE(Doc().RenumberNodeEverywhere(end, 778, message)) << message.toStdString();
    EXPECT_EQ(DrawWin->PropGrid->item(row, 1)->text(), QStringLiteral("778"));
    // "Сбросить номера узлов" asks for each numbered node.
    BoxCalls().clear();
    BoxAnswers() = {ID::NO, ID::NO};
    ResetBranchNodesCommand();
    EXPECT_EQ(BoxTexts().filter(QStringLiteral("Вы действительно хотите заменить")).size(), 2)
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(b->EndNode, 778);
}

// ---- a freshly drawn branch

TEST_F(EditingInStepTest, AFreshlyDrawnBranchHasItsMenus) {
    // A polyline selected before: its menus are those of a branch too.
    Trigger("btnBranchLine");
    ClickOnScheme({200, 200});
    ClickOnScheme({500, 260});
    const TGBranch* b = Doc().BranchAt(Doc().Selected);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Number, Doc().BranchAt(Doc().Count() - 1)->Number);
    EXPECT_TRUE(Enabled("miRotateBr"));
    EXPECT_TRUE(Enabled("MCutBranch"));
    QApplication::processEvents();
    EXPECT_TRUE(Enabled("miRotateBr"));
    EXPECT_TRUE(Enabled("MCutBranch"));
    // Drawn in the property grid too.
    EXPECT_EQ(DrawWin->PropGrid->item(SelectedPropertyRow(Doc(), 3), 1)->text(),
              QString::number(b->Number));
    Trigger("MCutBranch");
    saveShot("vz_fresh_branch_cut.png");
}

// ---- views after an analysis and after the spatial view

TEST_F(EditingInStepTest, DeviceSummaryLeavesTheNormalFlowsAndNoOldFireMarks) {
    Trigger("Zad_ER");
    // An earlier fire leaves its marks.
    TGBranch* b = PlainAirway(false);
    ASSERT_NE(b, nullptr);
    // A fire in an inclined airway asks for its thermal depression first.
    WhenModal([](QWidget* w) {
        // Computed, then chosen: a fire without a depression is not made.
        if (auto* form = qobject_cast<TTeplDForm*>(w))
            form->BitBtnRas->click();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->accept();
    });
    RunFireInBranch(b->Number);
    ASSERT_TRUE(Doc().MarksVisible);
    BoxCalls().clear();
    Trigger("Zad_ObUst");
    EXPECT_FALSE(Doc().MarksVisible);
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
    int shown = 0;
    for (int i = 0; i < Doc().Count(); ++i) {
        const TGBranch* f = Doc().BranchAt(i);
        if (!f || f->Number <= 0 || FindBranchRow(f->Number) < 0)
            continue;
        const QString flow = NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(f->Number));
        EXPECT_EQ(f->DataBox.Texts[0], flow) << f->Number;
        shown += !f->DataBox.Texts[0].isEmpty();
        EXPECT_FALSE(f->NegativeFlowMark) << f->Number;
    }
    EXPECT_GT(shown, 10);
    saveShot("vz_device_summary_scheme.png");
}

TEST_F(EditingInStepTest, BackFromTheSpatialViewThePlanIsInSight) {
    Doc().Select(-1);
    Doc().SelectedNode = -1;
    TGRect extent;
    GetSchemeExtent(extent);
    Trigger("btnSx3D");
    ASSERT_TRUE(Doc().SpatialViewActive);
    Trigger("btnSx2D");
    ASSERT_FALSE(Doc().SpatialViewActive);
    const TGRect& v = Doc().ViewRect;
    const int64_t cx = (int64_t(extent.Left) + extent.Right) / 2;
    const int64_t cy = (int64_t(extent.Top) + extent.Bottom) / 2;
    EXPECT_TRUE(cx >= v.Left && cx <= v.Right && cy <= v.Top && cy >= v.Bottom)
        << v.Left << " " << v.Top << " " << v.Right << " " << v.Bottom;
    // The whole plan, not a corner of it.
    EXPECT_GE(int64_t(v.Right) - v.Left, int64_t(extent.Right) - extent.Left);
    saveShot("vz_back_from_3d.png");
}

// ---- favourites, the run's selection, the questions and the grid's texts

TEST_F(EditingInStepTest, AMovedFavouriteIsSaidSoAndTheLogStays) {
    const QString path = TempPath(QStringLiteral("Избранная.grh"));
    ASSERT_TRUE(QFile::copy(ExampleMine(), path));
    DrawWin->AddFavourite(path);
    ASSERT_TRUE(QFile::remove(path));
    AddLogLine(QStringLiteral("Строка журнала"));
    const QString open = CurrentSchemeFile;
    const int figures = Doc().Count();
    DrawWin->OpenFavourite(path);
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("не найден"))) << BoxCalls()[0].Text.toStdString();
    EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("Избранная.grh")));
    EXPECT_TRUE(LogLines().contains(QStringLiteral("Строка журнала"))) << LogLines().join('\n').toStdString();
    EXPECT_EQ(CurrentSchemeFile, open);
    EXPECT_EQ(Doc().Count(), figures);
    DrawWin->RemoveFavourite(path);
}

TEST_F(EditingInStepTest, ANormalRunSelectsTheBranchOfTheDataRowSoAFireCanFollow) {
    TGBranch* b = PlainAirway(false);
    ASSERT_NE(b, nullptr);
    const int32_t number = b->Number;
    Doc().Select(-1);
    RefreshPropertyGrid();
    NetworkTables().TablData.SetRow(FindBranchRow(number));
    Trigger("Zad_ER");
    ASSERT_EQ(Doc().BranchAt(Doc().Selected), b);
    EXPECT_EQ(SelectedBranchForTask(), number);
    BoxCalls().clear();
    // A fire in an inclined airway asks for its thermal depression first.
    WhenModal([](QWidget* w) {
        // Computed, then chosen: a fire without a depression is not made.
        if (auto* form = qobject_cast<TTeplDForm*>(w))
            form->BitBtnRas->click();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->accept();
    });
    Trigger("Zad_Pojar");
    EXPECT_FALSE(BoxTexts().contains(QStringLiteral("Укажите ветвь"))) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(IncidentBranchNumber, number);
}

TEST_F(EditingInStepTest, DeletingAsksAboutTheNamedObject) {
    TGBranch* b = PlainAirway();
    ASSERT_NE(b, nullptr);
    const int32_t number = b->Number;
    const QString name = b->Name;
    ASSERT_EQ(SelectBranchByNumber(number), 0);
    RefreshPropertyGrid();
    BoxAnswers() = {ID::NO};
    Trigger("btnDelete");
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_EQ(BoxCalls()[0].Text, QStringLiteral("Удалить объект?\n\nВетвь %1 \"%2\"").arg(number).arg(name.simplified()));
    EXPECT_GE(Doc().IndexOfBranchNumber(number), 0);
}

TEST_F(EditingInStepTest, ThePropertyGridNamesColoursInRussian) {
    TGBranch* b = PlainAirway();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(SelectBranchByNumber(b->Number), 0);
    RefreshPropertyGrid();
    const int row = SelectedPropertyRow(Doc(), 7);
    ASSERT_GT(row, 0);
    const QString shown = DrawWin->PropGrid->item(row, 1)->text();
    EXPECT_EQ(shown, ColorToText(b->LocalBrushColor()));
    EXPECT_FALSE(shown.startsWith(QStringLiteral("cl"))) << shown.toStdString();
    EXPECT_FALSE(shown.startsWith(QLatin1Char('$'))) << shown.toStdString();
    // The name typed back gives the same colour.
    AColor back = 1;
    ASSERT_TRUE(TextToColor(shown, back));
    EXPECT_EQ(back, b->LocalBrushColor());
}

TEST_F(EditingInStepTest, TheOverviewOpensLargeEnoughToSeeTheScheme) {
    TNavigatorForm* overview = ShowNavigator();
    ASSERT_NE(overview, nullptr);
    QApplication::processEvents();
    EXPECT_GE(overview->width(), 400);
    EXPECT_GE(overview->height(), 280);
    vztest::SaveShot(overview->grab(), QStringLiteral("vz_overview.png"));
    overview->close();
}

} // namespace
