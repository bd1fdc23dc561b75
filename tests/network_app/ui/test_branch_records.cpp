// A branch's records on the example mine as a user renumbers the branch in
// the property grid: its row of the page "Сеть", its fan row and its
// consumer row go with it through a run, Сохранить and Открыть, a number its
// rows cannot follow to is refused at typing, and the stored escape routes
// through it name its new number, or say that the scheme no longer has it
// once it is deleted; a cut of a branch of a stored route and a fan branch
// taken out of the calculation and deleted leave no record that no longer
// fits, and two fan rows for one branch refuse the run.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "AGridUtils.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadRoutes.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "TextReports.h"
#include "VentSearchRoads.h"
#include "fData.h"
#include "fWayPeople.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <tuple>

namespace {

constexpr double kShaftFlow = 66.98;

// The cells of the first row numbered n, the number left out; "(no row)"
// without one.
QStringList recordOf(const TAStringGrid& g, int numberCol, int32_t n) {
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (g.Cells(numberCol, r).trimmed() == QString::number(n)) {
            QStringList cells = g.Rows(r);
            cells.removeAt(numberCol);
            return cells;
        }
    return {QStringLiteral("(no row)")};
}

int rowsNumbered(const TAStringGrid& g, int numberCol, int32_t n) {
    int count = 0;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        count += g.Cells(numberCol, r).trimmed() == QString::number(n);
    return count;
}

// What the tables keep of a branch by its number.
struct TBranchRecord {
    QStringList Row, Fan, Consumer;
    bool operator==(const TBranchRecord&) const = default;
};
TBranchRecord branchRecord(int32_t n) {
    const TNetworkTables& t = NetworkTables();
    return {recordOf(t.TablData, dcNumber, n), recordOf(t.TablVen, vcNumber, n),
            recordOf(t.TablConsumers, ccNumber, n)};
}

double flowOf(int32_t branch) {
    const int row = FindBranchRow(branch);
    return row > 0 ? TextToFloatDef(NetworkTables().TablData.Cells(dcFlowNormal, row), -1.0) : -1.0;
}

// The first branch of the example whose row matches.
int32_t firstBranchWhere(const std::function<bool(const TAStringGrid&, int)>& match) {
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (match(g, r))
            return CellInt(g, dcNumber, r);
    return 0;
}

class BranchRecordsTest : public ExampleOnScreenTest {
protected:
    void TearDown() override {
        delete FormPeople.data();
        RouteMode = 0;
        ExampleOnScreenTest::TearDown();
    }
    void SelectBranch(int32_t number) {
        Doc().SelectedNode = -1;
        const int at = Doc().IndexOfBranchNumber(number);
        ASSERT_GE(at, 0) << number;
        Doc().Select(at);
        DrawWin->ShowPropertyPanel();
        RefreshPropertyGrid();
        ProcessEvents();
    }
    // The number typed over in the property grid of the branch; the boxes
    // shown meanwhile.
    QStringList RenumberInPropertyGrid(int32_t from, const QString& typed) {
        SelectBranch(from);
        BoxCalls().clear();
        const int row = PropertyRowOfCode(Doc().GetSelected()->TypeId, 3);
        TypeIntoPropertyRow(DrawWin->PropGrid, row, typed);
        return BoxTexts();
    }
    void ExpectNoErrorLines() {
        for (const QString& line : LogLines())
            EXPECT_FALSE(line.startsWith(QStringLiteral("E: "))) << line.toStdString();
    }
    void Run() {
        DrawWin->lbLogger->clear();
        Trigger("Zad_ER");
    }
    void SaveAndReopen(const QString& name) {
        const QString path = TempPath(name);
        ASSERT_TRUE(SaveSchemeToName(path));
        Trigger("New1");
        ASSERT_TRUE(OpenDocumentByName(path));
        ProcessEvents();
    }
    // "Маршруты вывода горнорабочих" on a figure of the plan's position;
    // the boxes shown as it opens.
    QStringList OpenMinersRoutesOf(int position) {
        int at = -1;
        for (int i = 0; i < Doc().Count() && at < 0; ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->PlaMark.Value == position)
                at = i;
        EXPECT_GE(at, 0) << position;
        Doc().Select(at);
        BoxCalls().clear();
        Trigger("WayWorker");
        EXPECT_FALSE(FormPeople.isNull());
        return BoxTexts();
    }
    // The row of the open miners' window that shows the route; -1 for none.
    static int WindowRowOfRoute(const QString& route) {
        const TAStringGrid& g = FormPeople->Grid();
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.Cells(6, r) == route)
                return r;
        return -1;
    }
    void DeleteBranch(int32_t number) {
        SelectBranch(number);
        BoxAnswers() = {ID::YES};
        Trigger("btnDelete");
        BoxAnswers().clear();
        ASSERT_LT(Doc().IndexOfBranchNumber(number), 0);
    }
};

// ---- the branch's rows follow its number

enum class TBranchKind { Airway, Fan, Consumer };
struct TRenumberCase {
    const char* Name;
    TBranchKind Kind;
    int32_t To;
};
void PrintTo(const TRenumberCase& c, std::ostream* os) {
    *os << c.Name;
}

class RenumberedBranch : public BranchRecordsTest,
                         public ::testing::WithParamInterface<TRenumberCase> {};

TEST_P(RenumberedBranch, RunsUnderItsNewNumberWithItsRowsThroughSavingAndOpening) {
    const TRenumberCase& c = GetParam();
    const int32_t from =
        c.Kind == TBranchKind::Airway ? 20
        : c.Kind == TBranchKind::Fan  ? firstBranchWhere([](const TAStringGrid& g, int r) {
              return g.Cells(dcType, r).trimmed() == kTypeFan &&
                     rowsNumbered(NetworkTables().TablVen, vcNumber, CellInt(g, dcNumber, r));
          })
                                      : firstBranchWhere([](const TAStringGrid& g, int r) {
                                           return !g.Cells(dcRequiredFlow, r).trimmed().isEmpty() &&
                                                  g.Cells(dcType, r).trimmed() != kTypeFan;
                                       });
    ASSERT_GT(from, 0);
    Run();
    ASSERT_NEAR(flowOf(1), kShaftFlow, 0.005);
    const double flow = flowOf(from);
    const TBranchRecord record = branchRecord(from);
    ASSERT_NE(record.Row.value(0), QStringLiteral("(no row)"));
    if (c.Kind == TBranchKind::Fan) {
        ASSERT_NE(record.Fan.value(0), QStringLiteral("(no row)"));
    }
    if (c.Kind == TBranchKind::Consumer) {
        ASSERT_NE(record.Consumer.value(0), QStringLiteral("(no row)"));
    }

    EXPECT_TRUE(RenumberInPropertyGrid(from, QString::number(c.To)).isEmpty())
        << BoxTexts().join('\n').toStdString();
    ASSERT_GE(Doc().IndexOfBranchNumber(c.To), 0);
    EXPECT_EQ(branchRecord(c.To), record);
    EXPECT_EQ(rowsNumbered(NetworkTables().TablData, dcNumber, from), 0);
    EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, from), 0);
    // The scheme's page "Расчет" shows the branch's own row.
    EXPECT_EQ(DrawWin->DataGrid->item(dcNumber, 1)->text(), QString::number(c.To));

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "renumbered" : "saved and opened");
        if (pass == 1)
            SaveAndReopen(QStringLiteral("перенумерована.grh"));
        Run();
        ExpectNoErrorLines();
        EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005) << "the example computes as before";
        EXPECT_NEAR(flowOf(c.To), flow, 0.005);
        EXPECT_EQ(rowsNumbered(NetworkTables().TablData, dcNumber, from), 0);
        EXPECT_EQ(recordOf(NetworkTables().TablVen, vcNumber, c.To), record.Fan);
    }
}

INSTANTIATE_TEST_SUITE_P(Branches, RenumberedBranch,
                         ::testing::Values(TRenumberCase{"Airway20To155", TBranchKind::Airway, 155},
                                           TRenumberCase{"FanTo156", TBranchKind::Fan, 156},
                                           TRenumberCase{"ConsumerTo157", TBranchKind::Consumer,
                                                         157}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- a number the rows cannot follow to is refused at typing

struct TRefusedCase {
    const char* Name;
    const char* Typed;
    // A row of the page "Сеть" numbered so first, which no drawn branch has
    // (branch 21's row typed over there).
    const char* StrayRow;
    const char* Message; // what the box starts with
};
void PrintTo(const TRefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusedBranchNumber : public BranchRecordsTest,
                            public ::testing::WithParamInterface<TRefusedCase> {};

TEST_P(RefusedBranchNumber, KeepsTheBranchAndItsRowAndSaysWhy) {
    const TRefusedCase& c = GetParam();
    if (*c.StrayRow) {
        RVForm->show();
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        TypeIntoGridCell(RVForm->TablData, dcNumber, FindBranchRow(21),
                         QString::fromUtf8(c.StrayRow));
        ASSERT_GE(FindBranchRow(QString::fromUtf8(c.StrayRow).toInt()), 0);
    }
    const TBranchRecord record = branchRecord(20);
    const QStringList boxes = RenumberInPropertyGrid(20, QString::fromUtf8(c.Typed));
    ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
    EXPECT_TRUE(boxes[0].startsWith(QString::fromUtf8(c.Message))) << boxes[0].toStdString();
    EXPECT_GE(Doc().IndexOfBranchNumber(20), 0);
    EXPECT_EQ(branchRecord(20), record);
    if (*c.StrayRow) {
        EXPECT_TRUE(boxes[0].contains(QStringLiteral("\"Сеть\""))) << boxes[0].toStdString();
        EXPECT_EQ(
            rowsNumbered(NetworkTables().TablData, dcNumber, QString::fromUtf8(c.StrayRow).toInt()),
            1);
    }
}

INSTANTIATE_TEST_SUITE_P(Numbers, RefusedBranchNumber,
                         ::testing::Values(TRefusedCase{"Empty", "", "", "Номер ветви не задан"},
                                           TRefusedCase{"Zero", "0", "",
                                                        "Номер ветви \"0\" задан неверно"},
                                           TRefusedCase{"AnotherDrawnBranchs", "13", "",
                                                        "Значение ветви уже используется"},
                                           TRefusedCase{"ARowOfNoDrawnBranch", "155", "155",
                                                        "Номер ветви не изменен: номер 155"}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- a stored route follows its branches

// The row of TempTableM of the position whose route runs through the
// branch; -1 when none.
int storedRouteThrough(int position, int32_t branch) {
    const TAStringGrid& m = NetworkTables().TempTableM;
    for (int r = 0; r < m.RowCount(); ++r)
        if (m.Cells(0, r).trimmed() == QString::number(position)) {
            QVector<int32_t> route;
            ParseRouteText(m.Cells(kRouteMColCount - 1, r), route);
            if (route.contains(branch))
                return r;
        }
    return -1;
}

struct TRouteCase {
    const char* Name;
    bool DeletedAfter; // the renumbered branch then deleted
    bool Reopened;     // then saved and opened
};
void PrintTo(const TRouteCase& c, std::ostream* os) {
    *os << c.Name;
}

class RouteThroughRenumberedBranch : public BranchRecordsTest,
                                     public ::testing::WithParamInterface<TRouteCase> {};

TEST_P(RouteThroughRenumberedBranch, NamesTheNewNumberOrSaysTheBranchIsGone) {
    const TRouteCase& c = GetParam();
    // Position 1 keeps the miners' route 17,9,6,5,3,1.
    const int stored = storedRouteThrough(1, 17);
    ASSERT_GE(stored, 0) << "no stored route of position 1 through branch 17";
    const QStringList before = NetworkTables().TempTableM.Rows(stored);
    const QString routeBefore = before.value(kRouteMColCount - 1);

    ASSERT_TRUE(RenumberInPropertyGrid(17, QStringLiteral("56")).isEmpty())
        << BoxTexts().join('\n').toStdString();
    QStringList expected = before;
    expected[kRouteMColCount - 1] = RenumberedRouteText(routeBefore, 17, 56);
    for (int col : {kRouteMStartCol, kRouteMTargetCol})
        expected[col] = RenumberedBranchCell(before[col], 17, 56);
    EXPECT_NE(expected[kRouteMColCount - 1], routeBefore);
    EXPECT_EQ(NetworkTables().TempTableM.Rows(stored), expected);
    if (c.DeletedAfter)
        DeleteBranch(56);
    if (c.Reopened)
        SaveAndReopen(QStringLiteral("маршрут.grh"));
    EXPECT_EQ(storedRouteThrough(1, 17), -1);
    ASSERT_GE(storedRouteThrough(1, 56), 0);

    // A figure of position 1 opens its stored routes.
    const QStringList opening = OpenMinersRoutesOf(1);
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    const int shown = WindowRowOfRoute(expected[kRouteMColCount - 1]);
    ASSERT_GE(shown, 1) << "the window lists the route as stored";
    g.SetCurrent(6, shown);
    BoxCalls().clear();
    Trigger("ToolView");
    const QStringList viewing = BoxTexts();
    if (c.DeletedAfter) {
        ASSERT_EQ(opening.size(), 1) << opening.join('\n').toStdString();
        EXPECT_TRUE(opening[0].contains(QStringLiteral("нет в схеме: 56")))
            << opening[0].toStdString();
        ASSERT_EQ(viewing.size(), 1) << viewing.join('\n').toStdString();
        EXPECT_TRUE(
            viewing[0].startsWith(QStringLiteral("Маршрут не показан: ветвей 56 нет в схеме")))
            << viewing[0].toStdString();
        EXPECT_EQ(RouteShown, 0);
    } else {
        EXPECT_TRUE(opening.isEmpty()) << opening.join('\n').toStdString();
        EXPECT_TRUE(viewing.isEmpty()) << viewing.join('\n').toStdString();
        EXPECT_TRUE(RouteBranches.contains(56));
        EXPECT_FALSE(RouteBranches.contains(17));
    }
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteThroughRenumberedBranch,
                         ::testing::Values(TRouteCase{"Renumbered", false, false},
                                           TRouteCase{"RenumberedSavedAndOpened", false, true},
                                           TRouteCase{"RenumberedThenDeleted", true, false},
                                           TRouteCase{"RenumberedThenDeletedSavedAndOpened", true,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A branch renumbered while the route window shows its route: the window's
// cells and the route drawn take the new number, and the routes the window
// then stores keep it.
TEST_F(BranchRecordsTest, TheOpenRouteWindowFollowsARenumberedBranch) {
    const int stored = storedRouteThrough(1, 17);
    ASSERT_GE(stored, 0);
    const QString route = NetworkTables().TempTableM.Cells(kRouteMColCount - 1, stored);
    OpenMinersRoutesOf(1);
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    const int shown = WindowRowOfRoute(route);
    ASSERT_GE(shown, 1);
    const QStringList timeAndLength = {g.Cells(4, shown), g.Cells(5, shown)};
    g.SetCurrent(6, shown);
    Trigger("ToolView");
    ASSERT_TRUE(RouteBranches.contains(17));

    ASSERT_TRUE(RenumberInPropertyGrid(17, QStringLiteral("56")).isEmpty())
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(g.Cells(6, shown), RenumberedRouteText(route, 17, 56));
    EXPECT_EQ((QStringList{g.Cells(4, shown), g.Cells(5, shown)}), timeAndLength);
    EXPECT_TRUE(RouteBranches.contains(56));
    EXPECT_FALSE(RouteBranches.contains(17));
    EXPECT_FALSE(RouteBranchList.contains(17));
}

// A branch renamed while the route window is open renames the cells that
// name it, never a length or a time that reads like its number.
TEST_F(BranchRecordsTest, ARenamedBranchLeavesTheRoutesLengthAndTime) {
    const int stored = storedRouteThrough(1, 17);
    ASSERT_GE(stored, 0);
    OpenMinersRoutesOf(1);
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    // A time that reads as the number of branch 17.
    g.SetCells(5, 1, QStringLiteral("17 мин"));
    g.SetCells(4, 1, QStringLiteral("17 м"));
    NetworkTables().SetBranchName(17, QStringLiteral("Новое имя"));
    EXPECT_EQ(g.Cells(5, 1), QStringLiteral("17 мин"));
    EXPECT_EQ(g.Cells(4, 1), QStringLiteral("17 м"));
}

// ---- "Импорт из файла .dan" and the stored routes

struct TImportCase {
    const char* Name;
    int Routes; // the file's routes: 0 none, 1 others than the scheme's, 2 the scheme's own
};
void PrintTo(const TImportCase& c, std::ostream* os) {
    *os << c.Name;
}

class ImportedDataAndRoutes : public BranchRecordsTest,
                              public ::testing::WithParamInterface<TImportCase> {};

// The routes belong to the plan's positions on the drawing, which the
// import leaves: a file without routes keeps the scheme's, a file with
// other routes replaces them, and the question says so first.
TEST_P(ImportedDataAndRoutes, KeepTheSchemesRoutesOrSayTheyAreReplaced) {
    const TImportCase& c = GetParam();
    const TNetworkTables::TStoredRoutes own = NetworkTables().StoredRoutes();
    ASSERT_GT(own.Miners.size(), 1);
    QStringList lines = WriteNetworkTablesText(false).split(QStringLiteral("\r\n"));
    bool firstMiners = true;
    for (int i = lines.size() - 1; i >= 0; --i) {
        const bool route =
            lines[i].startsWith(QStringLiteral("M;")) || lines[i].startsWith(QStringLiteral("S;"));
        if (!route || c.Routes == 2)
            continue;
        // The other routes: the last miners' row alone.
        if (c.Routes == 1 && lines[i].startsWith(QStringLiteral("M;")) && firstMiners) {
            firstMiners = false;
            continue;
        }
        if (c.Routes == 0 || lines[i].startsWith(QStringLiteral("M;")))
            lines.removeAt(i);
    }
    const QString dan = TempPath(QStringLiteral("данные.dan"));
    ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(lines.join(QStringLiteral("\r\n")))));
    openAnswer = dan;
    DrawWin->lbLogger->clear();
    BoxCalls().clear();
    BoxAnswers() = {ID::YES};
    ASSERT_TRUE(OpenDataFileDialog());
    BoxAnswers().clear();
    ASSERT_FALSE(BoxCalls().empty());
    const QString question = BoxCalls()[0].Text;
    const QString replaced =
        QStringLiteral("Маршруты позиций ПЛА схемы будут заменены маршрутами файла.");
    const QString kept =
        QStringLiteral("Маршруты позиций ПЛА схемы сохранены: в файле данных маршрутов нет");
    const TNetworkTables::TStoredRoutes now = NetworkTables().StoredRoutes();
    const bool keptLogged = LogLines().filter(kept).size() == 1;
    switch (c.Routes) {
    case 0:
        EXPECT_FALSE(question.contains(replaced)) << question.toStdString();
        EXPECT_TRUE(now == own);
        EXPECT_TRUE(keptLogged) << LogLines().join('\n').toStdString();
        break;
    case 1:
        EXPECT_TRUE(question.contains(replaced)) << question.toStdString();
        EXPECT_EQ(now.Miners, QList<QStringList>{own.Miners.last()});
        EXPECT_EQ(now.Rescuers, own.Rescuers);
        EXPECT_FALSE(keptLogged);
        break;
    default:
        EXPECT_FALSE(question.contains(replaced)) << question.toStdString();
        EXPECT_TRUE(now == own);
        EXPECT_FALSE(keptLogged);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ImportedDataAndRoutes,
                         ::testing::Values(TImportCase{"WithoutRoutes", 0},
                                           TImportCase{"WithOtherRoutes", 1},
                                           TImportCase{"TheSchemesOwn", 2}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace

// ---- a stored route and a cut of its branches

// Every stored route of both tables, miners' and rescue teams', by row.
struct TStoredRoute {
    bool Miners;
    int Row;
    QString Text;
};
QVector<TStoredRoute> storedRoutes() {
    QVector<TStoredRoute> out;
    const TNetworkTables& t = NetworkTables();
    for (const auto& [table, miners, col] : {std::tuple{&t.TempTableM, true, kRouteMColCount - 1},
                                             std::tuple{&t.TempTableS, false, kRouteSColCount - 1}})
        for (int r = 0; r < table->RowCount(); ++r)
            if (const QString text = table->Cells(col, r); !text.trimmed().isEmpty())
                out.push_back({miners, r, text});
    return out;
}

bool fitsScheme(const QString& routeText) {
    QVector<int32_t> route;
    ParseRouteText(routeText, route);
    return !route.isEmpty() &&
           RouteFitToScheme(Scene->Document.get(), NetworkTables().TablData, route).Fits();
}

struct TCutCase {
    const char* Name;
    int32_t Deleted;   // a branch of the route deleted first, 0 for none
    int32_t Cut;       // the branch cut
    int32_t Piece;     // the number the new piece takes
    const char* Route; // position 1's route "17,9,6,5,3,1" after the cut
    bool Fits;         // the route still fits the scheme
};
void PrintTo(const TCutCase& c, std::ostream* os) {
    *os << c.Name;
}

class RouteThroughCutBranch : public BranchRecordsTest,
                              public ::testing::WithParamInterface<TCutCase> {
protected:
    void Cut(int32_t number) {
        SelectBranch(number);
        Trigger("MCutBranch");
        ProcessEvents();
    }
};

// A route names both pieces of a cut branch in the order it passes them and
// keeps its length and time, which the pieces share; a route that did not
// fit before (a branch of it deleted) stays marked when a cut gives the
// deleted branch's number to a new piece: its branches no longer join. In
// the route window as it opens, under "Показать маршрут" and after
// Сохранить and Открыть.
TEST_P(RouteThroughCutBranch, NamesBothPiecesOrIsMarked) {
    const TCutCase& c = GetParam();
    const int stored = storedRouteThrough(1, 17);
    ASSERT_GE(stored, 0);
    QStringList expected = NetworkTables().TempTableM.Rows(stored);
    ASSERT_EQ(expected.value(kRouteMColCount - 1), QStringLiteral("17,9,6,5,3,1"));
    // Every stored route fits the example as shipped.
    const QVector<TStoredRoute> before = storedRoutes();
    for (const TStoredRoute& r : before)
        EXPECT_TRUE(fitsScheme(r.Text)) << r.Text.toStdString();

    if (c.Deleted)
        DeleteBranch(c.Deleted);
    Cut(c.Cut);
    ASSERT_GE(Doc().IndexOfBranchNumber(c.Piece), 0) << "the new piece's number";
    expected[kRouteMColCount - 1] = QString::fromUtf8(c.Route);
    EXPECT_EQ(NetworkTables().TempTableM.Rows(stored), expected);
    // The other stored routes: through the cut branch they name both pieces
    // and fit as before; the others are as they were.
    if (!c.Deleted) {
        const QVector<TStoredRoute> after = storedRoutes();
        ASSERT_EQ(after.size(), before.size());
        for (int k = 0; k < after.size(); ++k) {
            EXPECT_TRUE(fitsScheme(after[k].Text)) << after[k].Text.toStdString();
            QVector<int32_t> was;
            ParseRouteText(before[k].Text, was);
            if (!was.contains(c.Cut))
                EXPECT_EQ(after[k].Text, before[k].Text);
            else
                EXPECT_TRUE(after[k].Text.contains(QString::number(c.Piece)))
                    << after[k].Text.toStdString();
        }
    }

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "cut" : "saved and opened");
        if (pass == 1) {
            delete FormPeople.data();
            RouteMode = 0;
            SaveAndReopen(QStringLiteral("разбита.grh"));
            EXPECT_EQ(NetworkTables().TempTableM.Rows(stored), expected);
        }
        const QStringList opening = OpenMinersRoutesOf(1);
        ASSERT_FALSE(FormPeople.isNull());
        const int shown = WindowRowOfRoute(QString::fromUtf8(c.Route));
        ASSERT_GE(shown, 1);
        FormPeople->Grid().SetCurrent(6, shown);
        BoxCalls().clear();
        Trigger("ToolView");
        const QStringList viewing = BoxTexts();
        if (c.Fits) {
            EXPECT_TRUE(opening.isEmpty()) << opening.join('\n').toStdString();
            EXPECT_TRUE(viewing.isEmpty()) << viewing.join('\n').toStdString();
            EXPECT_EQ(RouteShown, 1);
            QVector<int32_t> route;
            ParseRouteText(QString::fromUtf8(c.Route), route);
            EXPECT_EQ(RouteBranches, route);
        } else {
            ASSERT_EQ(opening.size(), 1) << opening.join('\n').toStdString();
            EXPECT_TRUE(opening[0].contains(QStringLiteral("не примыкают")))
                << opening[0].toStdString();
            ASSERT_EQ(viewing.size(), 1) << viewing.join('\n').toStdString();
            EXPECT_TRUE(viewing[0].startsWith(QStringLiteral("Маршрут не показан: ")))
                << viewing[0].toStdString();
            EXPECT_TRUE(viewing[0].contains(QStringLiteral("не примыкают")))
                << viewing[0].toStdString();
            EXPECT_EQ(RouteShown, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RouteThroughCutBranch,
    ::testing::Values(TCutCase{"Cut9", 0, 9, 56, "17,9,56,6,5,3,1", true},
                      TCutCase{"Cut17", 0, 17, 56, "17,56,9,6,5,3,1", true},
                      TCutCase{"Deleted6ThenCut5", 6, 5, 6, "17,9,6,5,3,1", false},
                      TCutCase{"CutOffTheRoute", 0, 20, 56, "17,9,6,5,3,1", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A route shown on the scheme when its branch is cut passes both pieces.
TEST_F(BranchRecordsTest, TheRouteShownPassesBothPiecesOfACutBranch) {
    const int stored = storedRouteThrough(1, 9);
    ASSERT_GE(stored, 0);
    OpenMinersRoutesOf(1);
    ASSERT_FALSE(FormPeople.isNull());
    const int shown = WindowRowOfRoute(QStringLiteral("17,9,6,5,3,1"));
    ASSERT_GE(shown, 1);
    TAStringGrid& g = FormPeople->Grid();
    const QStringList timeAndLength = {g.Cells(4, shown), g.Cells(5, shown)};
    g.SetCurrent(6, shown);
    Trigger("ToolView");
    ASSERT_EQ(RouteShown, 1);
    SelectBranch(9);
    Trigger("MCutBranch");
    ProcessEvents();
    EXPECT_EQ(g.Cells(6, shown), QStringLiteral("17,9,56,6,5,3,1"));
    EXPECT_EQ((QStringList{g.Cells(4, shown), g.Cells(5, shown)}), timeAndLength);
    EXPECT_EQ(RouteShown, 1);
    EXPECT_EQ(RouteBranches, (QVector<int32_t>{17, 9, 56, 6, 5, 3, 1}));
}

// ---- a fan row follows its branch out of the calculation and away

class FanRowOfBranch : public BranchRecordsTest {
protected:
    void PropertyMenu(int32_t branch, const char* caption) {
        const int index = Doc().IndexOfBranchNumber(branch);
        ASSERT_GE(index, 0) << branch;
        Doc().Select(index);
        ApplyPropertyMenuCommand(Doc(), {QString::fromUtf8(caption), false, branch}, 3, false);
        Doc().Select(-1);
    }
    static QString fansReport() {
        return TextReportFans(NetworkTables().TablData, NetworkTables().TablVen).join('\n');
    }
    static QStringList fanRow(int32_t n) { return recordOf(NetworkTables().TablVen, vcNumber, n); }
};

// Fan 43 taken out of the calculation: its row stays and a run shows no
// figures for it; put back, the same fan computes as before. Deleted while
// out of the calculation, by "Удалить ветви с отрицательными номерами" or
// "Удалить", it takes its fan row, which neither the page, the fans' report
// nor a file saved and opened keeps.
TEST_F(FanRowOfBranch, FollowsItsBranchOutOfTheCalculationAndAway) {
    Run();
    ASSERT_NEAR(flowOf(1), kShaftFlow, 0.005);
    const QStringList fan = fanRow(43);
    ASSERT_FALSE(fan.value(vcFlow - 1).trimmed().isEmpty());
    ASSERT_TRUE(fansReport().contains(fan.value(vcFlow - 1)));

    PropertyMenu(43, "Убрать из расчета");
    ASSERT_GE(FindBranchRow(-43), 0);
    Run();
    EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 43), 1);
    EXPECT_TRUE(fanRow(43).value(vcFlow - 1).isEmpty()) << fanRow(43).join(';').toStdString();
    EXPECT_TRUE(fanRow(43).value(vcDepression - 1).isEmpty());
    EXPECT_FALSE(fansReport().contains(fan.value(vcFlow - 1))) << fansReport().toStdString();
    EXPECT_TRUE(LogLines().filter(QStringLiteral("Вентиляторы")).isEmpty())
        << "a fan of a branch out of the calculation is no fault";

    PropertyMenu(-43, "Ввести в расчет");
    Run();
    ExpectNoErrorLines();
    EXPECT_NEAR(flowOf(1), kShaftFlow, 0.005);
    EXPECT_EQ(fanRow(43), fan);

    for (const char* command : {"miDeleteParasiteBranchs", "btnDelete"}) {
        SCOPED_TRACE(command);
        Trigger("New1");
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ProcessEvents();
        PropertyMenu(43, "Убрать из расчета");
        if (std::string(command) == "btnDelete") {
            DeleteBranch(-43);
        } else {
            BoxAnswers() = {ID::YES};
            Trigger(command);
            BoxAnswers().clear();
        }
        EXPECT_LT(Doc().IndexOfBranchNumber(-43), 0);
        EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 43), 0);
        EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, -43), 0);
        EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 50), 1);
        EXPECT_FALSE(fansReport().contains(QStringLiteral("43 "))) << fansReport().toStdString();
        SaveAndReopen(QStringLiteral("без вентилятора.grh"));
        EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 43), 0);
    }
}

// A fan branch deleted under its own number takes its row, as before.
TEST_F(FanRowOfBranch, AFanBranchDeletedTakesItsRow) {
    DeleteBranch(43);
    EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 43), 0);
    EXPECT_EQ(rowsNumbered(NetworkTables().TablVen, vcNumber, 50), 1);
}

// A second row for fan 43 (C 300 where the first has 200): the run is
// refused naming the branch and both rows, and neither row shows figures of
// a curve the run did not use.
TEST_F(FanRowOfBranch, TwoRowsForOneFanRefuseTheRun) {
    TAStringGrid& fans = NetworkTables().TablVen;
    const int first = FindGridRowByInt(fans, vcNumber, 43);
    ASSERT_GE(first, 0);
    QStringList second = fans.Rows(first);
    second[vcC] = QStringLiteral("300");
    const int row = fans.RowCount();
    fans.SetRowCount(row + 1);
    fans.SetRows(row, second);
    DataGridModified = true;
    BoxCalls().clear();
    Run();
    const QStringList errors = LogLines().filter(QStringLiteral("E: "));
    ASSERT_FALSE(errors.isEmpty()) << LogLines().join('\n').toStdString();
    const QString why = errors.filter(QStringLiteral("две строки вентилятора")).value(0);
    EXPECT_TRUE(why.contains(QStringLiteral("ветви 43"))) << errors.join('\n').toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("строки %1 и %2")
                                 .arg(first - fans.FixedRows() + 1)
                                 .arg(row - fans.FixedRows() + 1)))
        << why.toStdString();
    EXPECT_TRUE(fans.Cells(vcFlow, first).isEmpty());
    EXPECT_TRUE(fans.Cells(vcFlow, row).isEmpty());
}
