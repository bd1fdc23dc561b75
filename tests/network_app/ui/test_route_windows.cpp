// The route windows of miners and rescue teams on the example mine, driven
// as a user drives them: a fire in the face of emergency-plan position 1,
// the routes built, stored, reopened, edited and closed.
#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "AIniSettings.h"
#include "ASettings.h"
#include "ASystem0.h"
#include "AUIGrid.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "CadRoutes.h"
#include "GBranch.h"
#include "GFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "SchemeEditor.h"
#include "TestSupport.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fListPoint.h"
#include "fVentBkVent.h"
#include "fVentTeplD.h"
#include "fWayPeople.h"
#include "fWaySaver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <ostream>

namespace {

// "Лава 1-В", emergency-plan position 1.
constexpr int32_t kFace = 18;
const QString kFaceCell = QStringLiteral("18 Лава 1-В");

class RouteWindowsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        WayPeopleIniPath = TempPath(QStringLiteral("Vezodozadiz.ini"));
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // The example stores routes for its positions; these tests build
        // them from a position without any.
        for (TAStringGrid* stored : {&NetworkTables().TempTableM, &NetworkTables().TempTableS}) {
            stored->SetRowCount(1);
            for (int c = 0; c < stored->ColCount(); ++c)
                stored->SetCells(c, 0, QString());
        }
        BoxCalls().clear();
        AnalysisViewMode = 0;
        DrawWin->resize(1200, 800);
    }
    void TearDown() override {
        delete FormPeople.data();
        delete FormSaver.data();
        RouteMode = 0;
        WayPeopleIniPath.clear();
        SchemeWindowTest::TearDown();
    }
    void Select(int32_t number) {
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == number)
                Doc().Select(i);
    }
    void FireInTheFace() {
        Select(kFace);
        RunFireInBranch(kFace);
        ASSERT_EQ(AnalysisViewMode, 3);
        ASSERT_EQ(FirePlaPosition, 1);
        BoxCalls().clear();
    }
    // A click on the picture in the middle of the branch's first stretch.
    void ClickBranch(int32_t number) {
        const int i = Doc().IndexOfBranchNumber(number);
        ASSERT_GE(i, 0) << number;
        const TGCustomFigure* f = Doc().GetFigure(i);
        TGPoint a = f->FirstPoint, b = f->SecondPoint;
        if (f->TypeId == idBranchPolyline) {
            const auto* p = static_cast<const TGBranchPolyline*>(f);
            ASSERT_GE(p->Vertices.size(), 2);
            a = p->Vertices[0], b = p->Vertices[1];
        }
        const TGPoint s = Doc().WorldToScreen((a.X + b.X) / 2, (a.Y + b.Y) / 2);
        ClickOnScheme(QPoint(s.X, s.Y));
    }
    // Calls of the branch list, each answered by choosing its row (0:
    // Cancel).
    void AnswerBranchList(int row) {
        listAnswer = row;
        if (!listConnected) {
            listConnected = true;
            listTimer.setInterval(5);
            listTimer.callOnTimeout([this] {
                auto* list = qobject_cast<TFormListPoint*>(QApplication::activeModalWidget());
                if (!list)
                    return;
                ++listShown;
                listTimer.stop();
                if (listAnswer <= 0) {
                    list->reject();
                    return;
                }
                list->Rows().SetRow(listAnswer);
                list->accept();
            });
        }
        listTimer.start();
    }
    QTimer listTimer;
    bool listConnected = false;
    int listAnswer = 0;
    int listShown = 0;
    // A fire in the branch; the thermal-depression dialog, if the branch
    // asks for one, computed and taken. Nothing waits for a dialog after it.
    void FireAnsweringTheThermalDialog(int32_t number) {
        Select(number);
        QTimer thermal;
        thermal.setInterval(5);
        QObject::connect(&thermal, &QTimer::timeout, [] {
            if (auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget())) {
                form->BitBtnRas->click();
                form->accept();
            }
        });
        thermal.start();
        RunFireInBranch(number);
        thermal.stop();
    }
    QAction* Tool(const char* name) { return DrawWin->Item(QString::fromLatin1(name)); }
    bool On(const char* name) { return Tool(name)->isEnabled(); }
    // A miners' pair from the face's start row towards the nearest surface
    // node, built from the second row of the pair.
    void BuildMinersPair() {
        TAStringGrid& g = FormPeople->Grid();
        g.SetCells(0, 1, kFaceCell);
        g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
        g.SetCurrent(5, 1);
        ASSERT_TRUE(On("ToolCreate"));
        g.SetCurrent(0, 2);
        Tool("ToolCreate")->trigger();
    }
    void Shot(QWidget* w, const char* name) {
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QString::fromLatin1(name));
    }
};

TEST_F(RouteWindowsTest, MenuAndToolBar) {
    QAction* ways = DrawWin->findChild<QMenu*>(QStringLiteral("miWaysMenu"))
                        ? DrawWin->findChild<QMenu*>(QStringLiteral("miWaysMenu"))->menuAction()
                        : nullptr;
    ASSERT_NE(ways, nullptr);
    EXPECT_TRUE(ways->isVisible());
    EXPECT_EQ(DrawWin->Item(QStringLiteral("WayWorker"))->text(),
              QStringLiteral("Маршруты вывода горнорабочих"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("WayVGSH"))->text(),
              QStringLiteral("Маршруты движения ВГСЧ"));
    const std::pair<const char*, const char*> tools[] = {
        {"ToolChoose", "Выбрать ветвь на схеме"},
        {"ToolList", "Выбрать ветвь из списка"},
        {"ToolCreate", "Построить маршрут"},
        {"ToolView", "Показать маршрут"},
        {"ToolEdit", "Редактировать маршрут"},
        {"ToolSave", "Сохранить маршрут"},
        {"ToolTrash", "Очистить список исключенных ветвей"},
        {"ToolWayOpen", "Перейти к форме 'Маршруты'"},
        {"ToolWayClose", "Закрыть форму 'Маршруты'"}};
    for (const auto& [name, hint] : tools) {
        ASSERT_NE(Tool(name), nullptr) << name;
        EXPECT_EQ(Tool(name)->toolTip(), QString::fromUtf8(hint));
        EXPECT_FALSE(Tool(name)->isEnabled()) << name;
    }
}

TEST_F(RouteWindowsTest, OutsideFireModeOnlyStoredRoutesOpen) {
    // The refusal says where the user acts: the position's value cell of a
    // branch without one, a branch to select when none is.
    const std::pair<int32_t, QString> refused[] = {
        {1, // a shaft without a position
         QStringLiteral("Для выбранного объекта отсутствует позиция ПЛА. Задайте ее номер в "
                        "ячейке значения строки \"Позиция ПЛА\" на вкладке \"Свойства\" окна "
                        "схемы.")},
        {0, QStringLiteral("Для выбранного объекта отсутствует позиция ПЛА. Выберите на схеме "
                           "ветвь, которой задана позиция ПЛА.")}};
    for (const auto& [number, text] : refused)
        for (const char* item : {"WayWorker", "WayVGSH"}) {
            Doc().Select(-1);
            if (number > 0)
                Select(number);
            BoxCalls().clear();
            DrawWin->Item(QString::fromLatin1(item))->trigger();
            EXPECT_EQ(BoxTexts().join('\n'), text) << item << ' ' << number;
        }
    BoxCalls().clear();
    Select(kFace);
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n'),
              QStringLiteral("Для позиции ПЛА № 1 маршруты не сформированы. Построение маршрутов "
                             "осуществляется только в режиме \"Пожар\""));
    EXPECT_TRUE(FormPeople.isNull());
    EXPECT_TRUE(FormSaver.isNull());
    EXPECT_EQ(RouteMode, 0);
}

TEST_F(RouteWindowsTest, MinersPairBuiltFromItsSecondRow) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(RouteMode, 1);
    EXPECT_EQ(FormPeople->TextMain->text(),
              QStringLiteral("Ветвь 18  Лава 1-В             Позиция ПЛА №1   Пожар"));
    // A position without routes: one empty row pair.
    EXPECT_EQ(FormPeople->Grid().RowCount(), 3);
    EXPECT_TRUE(On("ToolChoose"));
    EXPECT_TRUE(On("ToolWayClose"));
    EXPECT_FALSE(On("ToolView"));

    BuildMinersPair();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const TAStringGrid& g = FormPeople->Grid();
    const QRegularExpression minutes(QStringLiteral("^\\d+ мин$"));
    for (int row : {1, 2}) {
        EXPECT_TRUE(g.Cells(4, row).endsWith(QStringLiteral(" м")))
            << g.Cells(4, row).toStdString();
        EXPECT_TRUE(minutes.match(g.Cells(5, row)).hasMatch()) << g.Cells(5, row).toStdString();
        EXPECT_FALSE(g.Cells(6, row).isEmpty());
        EXPECT_NE(g.Cells(6, row), QStringLiteral("Путь не найден"));
        EXPECT_EQ(g.Cells(0, row), kFaceCell);
    }
    EXPECT_EQ(g.Cells(1, 1), QStringLiteral("Из начального (11)"));
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("Из конечного (12)"));
    EXPECT_EQ(g.Row(), 2);
    EXPECT_TRUE(FormPeople->Changed());
    EXPECT_TRUE(SchemeModified);
    EXPECT_TRUE(On("ToolView"));
    EXPECT_TRUE(On("ToolSave"));
    // The route of the current row is the shown one, marked on the scheme.
    QVector<int32_t> route;
    ParseRouteText(g.Cells(6, 2), route);
    EXPECT_EQ(RouteBranchList, route);
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
    Shot(FormPeople, "vz_routes_miners.png");

    // Tool 17: a branch of the route excluded, the route rebuilt round it.
    ASSERT_GE(route.size(), 2);
    const int32_t excluded = route[1];
    Tool("ToolEdit")->trigger();
    EXPECT_EQ(RouteToolMode, 17);
    EXPECT_EQ(SchemeEditor().ToolMode, stRoutePick); // the scheme takes the tool
    EXPECT_TRUE(BoxTexts().contains(QStringLiteral("Выберите исключаемую ветвь")));
    ClickBranch(excluded);
    EXPECT_EQ(ExcludedBranches.count(excluded), 1); // counted once for one click
    QVector<int32_t> rebuilt;
    ParseRouteText(FormPeople->Grid().Cells(6, 2), rebuilt);
    EXPECT_FALSE(rebuilt.isEmpty());
    EXPECT_FALSE(rebuilt.contains(excluded)) << FormPeople->Grid().Cells(6, 2).toStdString();
    EXPECT_EQ(RouteBranchList, rebuilt);
    // A branch selected otherwise (the data window, the find commands) is
    // no click of the tool.
    ASSERT_GE(rebuilt.size(), 2);
    Select(rebuilt[1]);
    EXPECT_FALSE(ExcludedBranches.contains(rebuilt[1]));
    EXPECT_EQ(SchemeEditor().ToolMode, stRoutePick);
    // "Выбрать ветвь на схеме" ends the exclusion: back to the select tool.
    FormPeople->Grid().SetCurrent(0, 1);
    BoxAnswers().push_back(ID::YES); // the filled row is emptied for the pick
    Tool("ToolChoose")->trigger();
    EXPECT_EQ(SchemeEditor().ToolMode, stSelect);
    EXPECT_TRUE(RouteBranchPickPending);
}

TEST_F(RouteWindowsTest, StoringReplacesThePositionsRows) {
    FireInTheFace();
    TAStringGrid& table = NetworkTables().TempTableM;
    // A stored route of another position stays.
    table.SetRowCount(2);
    table.SetRows(0, {QStringLiteral("4"), QStringLiteral("29 Лава 1-З")});
    table.SetRows(1, {});
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    BuildMinersPair();
    Tool("ToolSave")->trigger();
    Tool("ToolSave")->trigger();
    int own = 0, other = 0;
    for (int r = 0; r < table.RowCount(); ++r) {
        own += table.Cells(0, r) == QStringLiteral("1");
        other += table.Cells(0, r) == QStringLiteral("4");
    }
    EXPECT_EQ(own, 2);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(table.Cells(1, table.RowCount() - 2), kFaceCell);
    EXPECT_EQ(table.Cells(7, table.RowCount() - 2), FormPeople->Grid().Cells(6, 2));
}

TEST_F(RouteWindowsTest, AFireOutsideEveryPositionFilesNoRoutes) {
    // A branch of the calculation that belongs to no emergency-plan position.
    int32_t number = 0;
    for (int i = 0; i < Doc().Count() && number == 0; ++i)
        if (const TGBranch* b = Doc().BranchAt(i);
            b && b->Number > 0 && b->PlaMark.Value <= 0 && FindBranchRow(b->Number) >= 0 &&
            NetworkTables().TablData.Cells(dcType, FindBranchRow(b->Number)).trimmed().isEmpty())
            number = b->Number;
    ASSERT_GT(number, 0);
    Select(number);
    // A fire in an inclined airway asks for its thermal depression first.
    WhenModal([](QWidget* w) {
        // Computed, then chosen: a fire without a depression is not made.
        if (auto* form = qobject_cast<TTeplDForm*>(w))
            form->BitBtnRas->click();
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->accept();
    });
    RunFireInBranch(number);
    ASSERT_EQ(AnalysisViewMode, 3);
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    const QString heading = FormPeople->TextMain->text();
    EXPECT_FALSE(heading.contains(QStringLiteral("-1"))) << heading.toStdString();
    EXPECT_TRUE(heading.contains(QStringLiteral("Позиция ПЛА не задана"))) << heading.toStdString();
    EXPECT_TRUE(heading.endsWith(QStringLiteral("   Пожар")));

    TAStringGrid& table = NetworkTables().TempTableM;
    const int rowsBefore = table.RowCount();
    FormPeople->Grid().SetCells(0, 1, QString::number(number) + QStringLiteral(" Выработка"));
    SchemeModified = false;
    BoxCalls().clear();
    Tool("ToolSave")->setEnabled(true); // as after a route was built
    Tool("ToolSave")->trigger();
    for (int r = 0; r < table.RowCount(); ++r)
        EXPECT_NE(table.Cells(0, r).trimmed(), QStringLiteral("-1"));
    EXPECT_EQ(table.RowCount(), rowsBefore);
    EXPECT_FALSE(SchemeModified);
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.contains(QStringLiteral("позиция ПЛА")))
        << BoxCalls()[0].Text.toStdString();
}

TEST_F(RouteWindowsTest, ToolGroupsPerCell) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1, kFaceCell);
    struct TCase {
        int Col, Row;
        bool Choose, Create;
    };
    // Start and target cells: choice on odd rows; other cells: the build
    // tool once the start is filled (a missing target is named when the
    // route is asked for).
    const TCase cases[] = {{0, 1, true, false},
                           {0, 2, false, false},
                           {3, 1, true, false},
                           {4, 1, false, true},
                           {1, 1, false, true}};
    for (const TCase& c : cases) {
        g.SetCurrent(c.Col, c.Row);
        EXPECT_EQ(On("ToolChoose"), c.Choose) << c.Col << ',' << c.Row;
        if (c.Col != 0 && c.Col != 3) {
            EXPECT_EQ(On("ToolCreate"), c.Create) << c.Col << ',' << c.Row;
        }
    }
    g.SetCells(2, 1, TFormPeople::TargetKinds()[2]);
    g.SetCurrent(5, 1);
    EXPECT_TRUE(On("ToolCreate"));
    EXPECT_FALSE(On("ToolChoose"));
}

TEST_F(RouteWindowsTest, ListsOnlyInTheirCellsInFireMode) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    FormPeople->show();
    const std::pair<std::pair<int, int>, bool> cells[] = {
        {{2, 1}, true}, {{2, 2}, false}, {{1, 1}, false}, {{0, 1}, false}};
    for (const auto& [cell, shown] : cells) {
        g.SetCurrent(0, 1);
        FormPeople->ComboBox1->hide();
        g.SetCurrent(cell.first, cell.second);
        EXPECT_EQ(FormPeople->ComboBox1->isVisible(), shown) << cell.first << ',' << cell.second;
    }
    g.SetCurrent(2, 1);
    ASSERT_EQ(FormPeople->ComboBox1->count(), 3);
    FormPeople->ComboBox1->setCurrentIndex(2);
    FormPeople->ComboBox1Change();
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("свежая струя"));
    EXPECT_FALSE(FormPeople->ComboBox1->isVisible());

    // The rescuers' team list in column 0 only.
    CloseMinersRoutes(true);
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    TAStringGrid& s = FormSaver->Grid();
    s.SetCurrent(1, 1);
    FormSaver->ComboBox1->hide();
    s.SetCurrent(0, 1);
    EXPECT_TRUE(FormSaver->ComboBox1->isVisible());
    EXPECT_EQ(FormSaver->ComboBox1->count(), 5);
    FormSaver->ComboBox1->hide();
    s.SetCurrent(2, 1);
    EXPECT_FALSE(FormSaver->ComboBox1->isVisible());
    // Outside fire mode no list.
    AnalysisViewMode = 0;
    s.SetCurrent(0, 1);
    EXPECT_FALSE(FormSaver->ComboBox1->isVisible());
}

// A list opened in one cell writes only into that cell when the user
// clicks another one: the route, its length and its time stay together.
TEST_F(RouteWindowsTest, AListWritesOnlyIntoTheCellItWasOpenedFor) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    FormPeople->show();
    BuildMinersPair();
    ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    // A click on a cell of the window's grid, as the user makes it.
    auto click = [](TRouteForm* form, int col, int row) {
        QWidget* port = form->InfoWayPeople->viewport();
        const QPoint at = form->InfoWayPeople->visualRect(form->Grid().index(row, col)).center();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), port->mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), port->mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &release);
        ProcessEvents();
    };
    TAStringGrid& g = FormPeople->Grid();
    const QStringList before{g.Cells(4, 1), g.Cells(5, 1), g.Cells(6, 1)};
    click(FormPeople, 2, 1); // "Куда": its list opens
    ASSERT_TRUE(FormPeople->ComboBox1->isVisible());
    Shot(FormPeople, "vz_routes_list_open.png");
    click(FormPeople, 6, 1); // then "Маршрут" of the same row
    EXPECT_FALSE(FormPeople->ComboBox1->isVisible());
    EXPECT_EQ(g.Cells(2, 1), TFormPeople::TargetKinds()[0]);
    EXPECT_EQ((QStringList{g.Cells(4, 1), g.Cells(5, 1), g.Cells(6, 1)}), before);
    // "Показать маршрут" shows the row's own route.
    QVector<int32_t> route;
    ParseRouteText(before[2], route);
    g.SetCurrent(6, 1);
    Tool("ToolView")->trigger();
    EXPECT_EQ(RouteBranchList, route);
    EXPECT_FALSE(LogLines().join('\n').contains(QStringLiteral("Маршрут не прочитан")));
    Shot(FormPeople, "vz_routes_list_left.png");

    // The rescuers' team list in "Отделение", then a click on "Откуда".
    BoxAnswers().push_back(ID::NO); // the routes are not stored
    ASSERT_TRUE(CloseMinersRoutes(true));
    BoxCalls().clear();
    Select(kFace);
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull()) << BoxTexts().join('\n').toStdString();
    FormSaver->show();
    TAStringGrid& s = FormSaver->Grid();
    s.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
    s.SetCells(2, 1, QStringLiteral("24"));
    click(FormSaver, 0, 1);
    ASSERT_TRUE(FormSaver->ComboBox1->isVisible());
    click(FormSaver, 1, 1);
    EXPECT_EQ(s.Cells(0, 1), QStringLiteral("1"));
    EXPECT_EQ(s.Cells(1, 1), QStringLiteral("1 Ствол главный"));
    EXPECT_EQ(s.Cells(2, 1), QStringLiteral("24"));
}

TEST_F(RouteWindowsTest, RescuersRouteAndUnbreathableAir) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    EXPECT_EQ(RouteMode, 2);
    EXPECT_EQ(FormSaver->windowTitle(), QStringLiteral("Маршруты движения горноспасателей"));
    EXPECT_TRUE(On("ToolWayOpen"));
    // Switching to unbreathable air locks the work choice; the work counts.
    FormSaver->RGWork->button(2)->setChecked(true);
    FormSaver->RGAtmosohera->button(0)->click();
    EXPECT_FALSE(FormSaver->RGWorkBox->isEnabled());
    EXPECT_EQ(FormSaver->AtmosphereCode(), kAtmosphereUnbreathable);
    EXPECT_EQ(FormSaver->WorkCode(), kWorkTransportCasualty);
    FormSaver->RGAtmosohera->button(1)->click();
    EXPECT_TRUE(FormSaver->RGWorkBox->isEnabled());

    TAStringGrid& s = FormSaver->Grid();
    s.SetCells(0, 1, QStringLiteral("1"));
    s.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
    s.SetCells(2, 1, QStringLiteral("24")); // a bare number names the branch
    s.SetCurrent(5, 1);
    EXPECT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_FALSE(s.Cells(5, 1).isEmpty());
    EXPECT_TRUE(s.Cells(4, 1).endsWith(QStringLiteral(" мин")));
    EXPECT_TRUE(On("ToolView"));
    EXPECT_EQ(RouteShown, 1);
    Shot(FormSaver, "vz_routes_rescuers.png");

    // A cell that names no branch.
    s.SetCells(2, 1, QStringLiteral("Штрек"));
    Tool("ToolCreate")->trigger();
    EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Проверьте правильность заполнения полей"));
}

// Each route says what the search met: the fire gases it runs through (the
// branches named with the row), and a team's way is found from the mine as
// it stands whatever an earlier search of either window rejected.
TEST_F(RouteWindowsTest, ARouteSaysItsFireGasesAndEverySearchStartsFromTheMine) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    TAStringGrid& s = FormSaver->Grid();
    auto buildTeam = [&] {
        s.SetCells(0, 1, QStringLiteral("1"));
        s.SetCells(1, 1, kFaceCell);
        s.SetCells(2, 1, QStringLiteral("1 Ствол главный"));
        s.SetCurrent(5, 1);
        Tool("ToolCreate")->trigger();
        return s.Cells(3, 1) + " / " + s.Cells(4, 1) + " / " + s.Cells(5, 1);
    };
    const QString first = buildTeam();
    ASSERT_FALSE(s.Cells(5, 1).isEmpty());
    ASSERT_NE(s.Cells(5, 1), QStringLiteral("Путь не найден"));
    BoxAnswers().push_back(ID::NO); // the routes not stored
    Tool("ToolWayClose")->trigger();

    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    BuildMinersPair();
    const TAStringGrid& g = FormPeople->Grid();
    const QString notes = FormPeople->RouteNote->text();
    int smokyRows = 0;
    for (int row : {1, 2}) {
        QVector<int32_t> route;
        ParseRouteText(g.Cells(6, row), route);
        QStringList smoky;
        for (int32_t n : route)
            if (const int p = FindBranchIndex(n); p >= 1 && SpreadMarks[size_t(p)] > 0)
                smoky << QString::number(n);
        const QString said = QStringLiteral("Строка %1: Маршрут проходит по ветвям с пожарными "
                                            "газами: %2.")
                                 .arg(row)
                                 .arg(smoky.join(QStringLiteral(", ")));
        if (smoky.isEmpty()) {
            EXPECT_FALSE(notes.contains(QStringLiteral("Строка %1:").arg(row)))
                << notes.toStdString();
        } else {
            ++smokyRows;
            EXPECT_TRUE(notes.contains(said)) << notes.toStdString();
        }
    }
    // The route from the face's end runs down the return with the fire's gases.
    EXPECT_GE(smokyRows, 1);
    EXPECT_EQ(FormPeople->RouteNote->isVisibleTo(FormPeople), !notes.isEmpty());
    Shot(FormPeople, "route_miners_fire_gases.png");
    {
        // Notes naming hundreds of branches scroll under the heading past a
        // few lines; the routes' grid keeps its room.
        const int gridHigh = FormPeople->InfoWayPeople->height();
        QVector<int32_t> many;
        for (int32_t n = 1; n <= 600; ++n)
            many << n;
        TRouteResult r;
        r.SmokyBranches = many;
        FormPeople->SetRowNote(3, RouteNoteText(r));
        QApplication::processEvents();
        EXPECT_TRUE(FormPeople->RouteNote->text().contains(QStringLiteral("600")));
        EXPECT_LE(FormPeople->findChild<QWidget*>(QStringLiteral("RouteNoteArea"))->height(),
                  FormPeople->RouteNote->fontMetrics().lineSpacing() * 6 + 4);
        EXPECT_GE(FormPeople->InfoWayPeople->height(), gridHigh / 2);
        Shot(FormPeople, "route_miners_long_note.png");
        FormPeople->SetRowNote(3, QString());
    }
    BoxAnswers().push_back(ID::NO);
    Tool("ToolWayClose")->trigger();

    // What an earlier search rejected (here: the team's whole way) stays out
    // of the next one.
    ParseRouteText(first.section(QStringLiteral(" / "), 2), RejectedBranches);
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    EXPECT_EQ(buildTeam(), first);
}

TEST_F(RouteWindowsTest, MinersCellsThatNameNoBranch) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1, QStringLiteral("18")); // without a blank: still branch 18
    g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
    g.SetCurrent(0, 1);
    EXPECT_EQ(CalcMinersRoutes(1, RouteBranchList), 1);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    for (const QString& start : {QStringLiteral("Лава"), QStringLiteral("9999 Нет такой")}) {
        BoxCalls().clear();
        g.SetCells(0, 1, start);
        g.SetCurrent(0, 1);
        EXPECT_EQ(CalcMinersRoutes(1, RouteBranchList), 0);
        EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Проверьте правильность заполнения полей"));
    }
    // A target branch that names none, for "выбранный на схеме узел".
    BoxCalls().clear();
    g.SetCells(0, 1, kFaceCell);
    g.SetCells(2, 1, TFormPeople::TargetKinds()[1]);
    g.SetCells(3, 1, QStringLiteral("нет"));
    g.SetCurrent(0, 1);
    EXPECT_EQ(CalcMinersRoutes(1, RouteBranchList), 0);
    EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Проверьте правильность заполнения полей"));
}

TEST_F(RouteWindowsTest, HeightThatIsNoNumberCountsZero) {
    TAStringGrid& data = NetworkTables().TablData;
    data.SetCells(dcHeight, FindBranchRow(5), QStringLiteral("два"));
    data.SetCells(dcHeight, FindBranchRow(6), QStringLiteral("0,5"));
    Height[5] = 3;
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    FormPeople->FormActivate();
    EXPECT_EQ(BranchHeight(5), 0);
    EXPECT_DOUBLE_EQ(BranchHeight(6), 0.5);
    EXPECT_EQ(ActiveRouteWindow, 1);
}

// A height typed is the one the routes take, and a height cleared is none:
// the window never keeps the one typed before (a passage too low would be
// avoided after the user took its height back).
TEST_F(RouteWindowsTest, AHeightClearedIsNoHeight) {
    TAStringGrid& data = NetworkTables().TablData;
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    struct TCase {
        const char* Typed;
        double Height;
    };
    for (const TCase& c :
         {TCase{"0,5", 0.5}, TCase{"", 0}, TCase{"2", 2}, TCase{"0,5", 0.5}, TCase{"   ", 0}}) {
        SCOPED_TRACE(c.Typed);
        data.SetCells(dcHeight, FindBranchRow(9), QString::fromUtf8(c.Typed));
        FormPeople->FormActivate();
        EXPECT_DOUBLE_EQ(BranchHeight(9), c.Height);
    }
}

// A branch renumbered on the scheme since the fire is not in the data: the
// pick says so by its number, the cell stays empty and the next pick is
// still awaited.
TEST_F(RouteWindowsTest, APickedBranchTheDataDoNotHoldIsRefusedByName) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    FormPeople->Grid().SetCurrent(0, 1);
    const QString before = FormPeople->Grid().Cells(0, 1);
    TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(21));
    ASSERT_NE(b, nullptr);
    b->Number = 121;
    Tool("ToolChoose")->trigger();
    ASSERT_TRUE(RouteBranchPickPending);
    BoxCalls().clear();
    Select(121);
    EXPECT_TRUE(RouteBranchPickPending);
    EXPECT_EQ(FormPeople->Grid().Cells(0, 1), before);
    EXPECT_TRUE(
        BoxTexts().join('\n').startsWith(QStringLiteral("Укажите ветвь: номера 121 нет в данных")))
        << BoxTexts().join('\n').toStdString();
    b->Number = 21;
}

TEST_F(RouteWindowsTest, PickedBranchGoesIntoTheCurrentCell) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    FormPeople->Grid().SetCurrent(0, 1);
    Tool("ToolChoose")->trigger();
    EXPECT_TRUE(RouteBranchPickPending);
    Select(21);
    EXPECT_FALSE(RouteBranchPickPending);
    EXPECT_EQ(FormPeople->Grid().Cells(0, 1), QStringLiteral("21 Лава 2-В"));
    // A filled cell asks first; No keeps it.
    BoxAnswers().push_back(ID::NO);
    Tool("ToolChoose")->trigger();
    EXPECT_FALSE(RouteBranchPickPending);
    EXPECT_TRUE(
        BoxTexts().contains(QStringLiteral("Данные по маршруту будут уничтожены.Продолжить?")));
    EXPECT_EQ(FormPeople->Grid().Cells(0, 1), QStringLiteral("21 Лава 2-В"));
}

TEST_F(RouteWindowsTest, BranchFromTheListGoesIntoAnEmptyCell) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    g.SetCurrent(0, 1);
    ASSERT_TRUE(On("ToolList"));
    // The list's rows are the faces and dead ends of the table: "18" first.
    AnswerBranchList(1);
    Tool("ToolList")->trigger();
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(g.Cells(0, 1), kFaceCell);
    // A filled cell keeps its branch and no list comes up.
    listShown = 0;
    AnswerBranchList(2);
    Tool("ToolList")->trigger();
    QApplication::processEvents();
    listTimer.stop();
    EXPECT_EQ(listShown, 0);
    EXPECT_EQ(g.Cells(0, 1), kFaceCell);
    // Cancel leaves an empty cell empty.
    g.SetCells(0, 1, QString());
    AnswerBranchList(0);
    Tool("ToolList")->trigger();
    EXPECT_EQ(listShown, 1);
    EXPECT_TRUE(g.Cells(0, 1).isEmpty());

    // The rescuers' window takes its target the same way.
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(CloseMinersRoutes(true));
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    TAStringGrid& s = FormSaver->Grid();
    s.SetCurrent(2, 1);
    s.SetCells(2, 1, QString());
    ASSERT_TRUE(On("ToolList"));
    listShown = 0;
    AnswerBranchList(2);
    Tool("ToolList")->trigger();
    EXPECT_EQ(listShown, 1);
    EXPECT_EQ(s.Cells(2, 1),
              QStringLiteral("21 ") + NetworkTables().TablData.Cells(dcName, FindBranchRow(21)));
}

// The list offers faces and dead ends only: without any it is not shown
// empty, a box says why and where a branch is picked instead; the empty row
// that ends the list names no branch.
TEST_F(RouteWindowsTest, TheBranchListSaysWhyItIsEmpty) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    g.SetCurrent(0, 1);
    TAStringGrid& data = NetworkTables().TablData;
    int faces = 0;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        faces += data.Cells(dcType, r).trimmed() == kTypeFace ||
                 data.Cells(dcType, r).trimmed() == kTypeDeadEnd;
    ASSERT_GT(faces, 0);
    AnswerBranchList(faces + 1); // the empty last row
    Tool("ToolList")->trigger();
    EXPECT_EQ(listShown, 1);
    EXPECT_TRUE(g.Cells(0, 1).isEmpty()) << g.Cells(0, 1).toStdString();

    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        if (data.Cells(dcType, r).trimmed() == kTypeFace ||
            data.Cells(dcType, r).trimmed() == kTypeDeadEnd)
            data.SetCells(dcType, r, QString());
    listShown = 0;
    BoxCalls().clear();
    AnswerBranchList(1);
    Tool("ToolList")->trigger();
    QApplication::processEvents();
    listTimer.stop();
    EXPECT_EQ(listShown, 0);
    EXPECT_TRUE(g.Cells(0, 1).isEmpty());
    EXPECT_EQ(BoxTexts().join('\n'),
              QStringLiteral("Список ветвей пуст: в него входят только ветви с типом ОЗ "
                             "(очистной забой) или ТЗ (тупиковый забой), а в схеме таких ветвей "
                             "нет. Выберите ветвь кнопкой \"Выбрать ветвь на схеме\" или введите "
                             "ОЗ или ТЗ в столбец \"Тип ветви\" ее строки на странице \"Сеть\" "
                             "окна данных."));
}

// The user's way through both windows, with pictures of each step (run it
// under a window system to look at them).
TEST_F(RouteWindowsTest, UserBuildsViewsAndEditsRoutes) {
    DrawWin->resize(1400, 900);
    DrawWin->show();
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    TAStringGrid& g = FormPeople->Grid();
    FormPeople->move(0, 500);
    g.SetCurrent(0, 1);
    Tool("ToolChoose")->trigger();
    Select(kFace); // the click on the scheme
    EXPECT_EQ(g.Cells(0, 1), kFaceCell);
    g.SetCurrent(2, 1);
    ASSERT_TRUE(FormPeople->ComboBox1->isVisible());
    FormPeople->ComboBox1->setCurrentIndex(0);
    FormPeople->ComboBox1Change();
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("ближайший узел поверхности"));
    ASSERT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    QVector<int32_t> route;
    ParseRouteText(g.Cells(6, 2), route);
    ASSERT_GE(route.size(), 2) << g.Cells(6, 2).toStdString();
    FormPeople->showNormal();
    Shot(FormPeople, "vz_user_miners_window.png");
    Shot(DrawWin, "vz_user_miners_route_red.png");
    Tool("ToolView")->trigger();
    EXPECT_EQ(RouteShown, 1);
    EXPECT_EQ(RouteBranches, route);
    Shot(DrawWin, "vz_user_miners_route_green.png");
    Tool("ToolEdit")->trigger();
    ClickBranch(route[1]);
    QVector<int32_t> rebuilt;
    ParseRouteText(g.Cells(6, 2), rebuilt);
    EXPECT_FALSE(rebuilt.isEmpty());
    EXPECT_FALSE(rebuilt.contains(route[1]));
    Tool("ToolView")->trigger();
    Shot(DrawWin, "vz_user_miners_route_rebuilt.png");
    FormPeople->showNormal();
    Shot(FormPeople, "vz_user_miners_window_rebuilt.png");

    BoxAnswers().push_back(ID::YES);
    Tool("ToolWayClose")->trigger();
    ASSERT_TRUE(FormPeople.isNull());
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    TAStringGrid& s = FormSaver->Grid();
    s.SetCurrent(0, 1);
    ASSERT_TRUE(FormSaver->ComboBox1->isVisible());
    FormSaver->ComboBox1Change();
    s.SetCurrent(1, 1);
    Tool("ToolChoose")->trigger();
    Select(1);
    s.SetCurrent(2, 1);
    Tool("ToolChoose")->trigger();
    Select(kFace);
    EXPECT_EQ(s.Cells(2, 1), kFaceCell);
    ASSERT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    QVector<int32_t> team;
    ParseRouteText(s.Cells(5, 1), team);
    ASSERT_GE(team.size(), 3) << s.Cells(5, 1).toStdString();
    EXPECT_EQ(RouteBranches, team);
    Shot(DrawWin, "vz_user_rescuers_route.png");
    // A branch in the middle of the route, with a way round it.
    const int32_t avoided = team[team.size() / 2];
    Tool("ToolEdit")->trigger();
    ClickBranch(avoided);
    QVector<int32_t> teamRebuilt;
    ParseRouteText(s.Cells(5, 1), teamRebuilt);
    EXPECT_FALSE(teamRebuilt.isEmpty()) << s.Cells(5, 1).toStdString();
    EXPECT_FALSE(teamRebuilt.contains(avoided)) << s.Cells(5, 1).toStdString();
    EXPECT_EQ(RouteBranches, teamRebuilt);
    Shot(DrawWin, "vz_user_rescuers_route_rebuilt.png");
    FormSaver->showNormal();
    Shot(FormSaver, "vz_user_rescuers_window.png");
}

// A choice changed after a route was built: the row loses its route before
// anything files it, in both windows and by every way the choice changes.
struct TChoiceCase {
    const char* Name;
    bool Rescuers;
    std::function<void(TRouteForm&)> Change;
};

void PrintTo(const TChoiceCase& c, std::ostream* os) {
    *os << c.Name;
}

class ChoiceChanged : public RouteWindowsTest, public ::testing::WithParamInterface<TChoiceCase> {};

TEST_P(ChoiceChanged, FilesNoRouteOfTheEarlierChoice) {
    const TChoiceCase& c = GetParam();
    FireInTheFace();
    DrawWin->Item(QString::fromLatin1(c.Rescuers ? "WayVGSH" : "WayWorker"))->trigger();
    TRouteForm* form = c.Rescuers ? static_cast<TRouteForm*>(FormSaver.data())
                                  : static_cast<TRouteForm*>(FormPeople.data());
    ASSERT_NE(form, nullptr);
    form->show();
    TAStringGrid& g = form->Grid();
    const int routeCol = c.Rescuers ? 5 : 6;
    QList<int> rows{1};
    if (c.Rescuers) {
        g.SetCells(0, 1, QStringLiteral("1"));
        g.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
        g.SetCells(2, 1, kFaceCell);
        g.SetCurrent(5, 1);
        Tool("ToolCreate")->trigger();
    } else {
        BuildMinersPair();
        rows << 2;
        // The route of the issue: from node 11 to the surface.
        EXPECT_EQ(g.Cells(6, 1), QStringLiteral("17,9,6,5,3,1"));
        EXPECT_EQ(g.Cells(4, 1), QStringLiteral("1810 м"));
        EXPECT_EQ(g.Cells(5, 1), QStringLiteral("98 мин"));
    }
    for (int r : rows)
        ASSERT_FALSE(g.Cells(routeCol, r).isEmpty()) << r;
    ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const QString built = g.Cells(routeCol, 1);

    c.Change(*form);
    for (int r : rows)
        for (int col = routeCol - 2; col <= routeCol; ++col)
            EXPECT_TRUE(g.Cells(col, r).isEmpty()) << r << ',' << col << ' '
                                                    << g.Cells(col, r).toStdString();
    if (!c.Rescuers) {
        EXPECT_EQ(g.Cells(1, 1), QStringLiteral("Из начального "));
        EXPECT_EQ(g.Cells(1, 2), QStringLiteral("Из конечного "));
        EXPECT_EQ(g.Cells(2, 2), g.Cells(2, 1)); // the pair goes where its first row says
    }
    g.SetCurrent(0, 1);
    Tool("ToolSave")->setEnabled(true);
    Tool("ToolSave")->trigger();
    const TAStringGrid& table =
        c.Rescuers ? NetworkTables().TempTableS : NetworkTables().TempTableM;
    const int tableRouteCol = c.Rescuers ? kRouteSColCount - 1 : kRouteMColCount - 1;
    for (int r = 0; r < table.RowCount(); ++r) {
        EXPECT_NE(table.Cells(tableRouteCol, r), built) << r;
        EXPECT_TRUE(table.Cells(tableRouteCol - 1, r).isEmpty()) << r;
    }

    // Built again on the choice shown, it is that choice's route.
    g.SetCurrent(5, 1);
    ASSERT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    EXPECT_FALSE(g.Cells(routeCol, 1).isEmpty());
    if (c.Name == std::string("Куда")) {
        EXPECT_EQ(g.Cells(6, 1), QStringLiteral("17"));
        EXPECT_EQ(g.Cells(4, 1), QStringLiteral("130 м"));
        EXPECT_EQ(g.Cells(5, 1), QStringLiteral("2 мин"));
    }
    // A choice put back as it was builds nothing by itself; the route stays.
    const QString again = g.Cells(routeCol, 1);
    form->FollowChoices();
    EXPECT_EQ(g.Cells(routeCol, 1), again);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoiceChanged,
    ::testing::Values(
        TChoiceCase{"Куда", false,
                    [](TRouteForm& f) {
                        f.Grid().SetCurrent(2, 1);
                        ASSERT_TRUE(f.ComboBox1->isVisible());
                        f.ComboBox1->setCurrentIndex(2); // "свежая струя"
                        f.ComboBox1Change();
                        ASSERT_EQ(f.Grid().Cells(2, 1), QStringLiteral("свежая струя"));
                    }},
        TChoiceCase{"MinersWeights", false,
                    [](TRouteForm& f) { f.TypeWayGraph->button(1)->click(); }},
        TChoiceCase{"Атмосфера", true,
                    [](TRouteForm& f) {
                        static_cast<TFormSaver&>(f).RGAtmosohera->button(0)->click();
                    }},
        TChoiceCase{"Работы", true,
                    [](TRouteForm& f) { static_cast<TFormSaver&>(f).RGWork->button(2)->click(); }},
        TChoiceCase{"RescuersWeights", true,
                    [](TRouteForm& f) { f.TypeWayGraph->button(1)->click(); }}),
    [](const auto& info) {
        const std::string n = info.param.Name;
        return n == "Куда" ? std::string("Target") : n == "Атмосфера" ? std::string("Atmosphere")
                                                   : n == "Работы"    ? std::string("Work")
                                                                      : n;
    });

// The example's stored route of position 1 (17,9,6,5,3,1 from node 11) is
// shown with the length and time of the data as they stand: node 11 raised
// to -200 m and a run made, it takes 101 minutes; before the run the window
// says that its figures are of the data before the change.
TEST_F(RouteWindowsTest, AStoredRoutesTimeIsOfTheDataAsTheyStand) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    AnalysisViewMode = 0;
    auto routeRow = [] {
        const TAStringGrid& g = FormPeople->Grid();
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.Cells(6, r) == QStringLiteral("17,9,6,5,3,1") &&
                g.Cells(1, r).contains(QStringLiteral("(11)")))
                return r;
        return -1;
    };
    auto open = [&] {
        BoxCalls().clear();
        Select(kFace);
        DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
        ASSERT_FALSE(FormPeople.isNull()) << BoxTexts().join('\n').toStdString();
    };
    auto shown = [&] {
        const int r = routeRow();
        return r < 0 ? QStringList{}
                     : QStringList{FormPeople->Grid().Cells(4, r), FormPeople->Grid().Cells(5, r)};
    };
    auto typeZ = [](const QString& z) {
        RVForm->show();
        RVForm->SetActivePage(rvpNodes);
        ProcessEvents();
        TypeIntoGridCell(RVForm->TablDavl, ncZ, FindNodeRow(11), z);
        ASSERT_EQ(NetworkTables().TablDavl.Cells(ncZ, FindNodeRow(11)), z);
    };
    // As the file has it, before and after a run of the same data.
    open();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1810 м"), QStringLiteral("98 мин")}));
    EXPECT_FALSE(FormPeople->FiguresNote->isVisible());
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1810 м"), QStringLiteral("98 мин")}));
    EXPECT_TRUE(FormPeople->FiguresNote->text().isEmpty());

    const QString z = NetworkTables().TablDavl.Cells(ncZ, FindNodeRow(11));
    typeZ(QStringLiteral("-200"));
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_FALSE(FormPeople->FiguresNote->text().isEmpty());
    EXPECT_TRUE(FormPeople->FiguresNote->text().contains(QStringLiteral("до изменения")))
        << FormPeople->FiguresNote->text().toStdString();
    FormPeople->show();
    Shot(FormPeople, "vz_routes_figures_before_run.png");
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1810 м"), QStringLiteral("101 мин")}));
    EXPECT_TRUE(FormPeople->FiguresNote->text().isEmpty())
        << FormPeople->FiguresNote->text().toStdString();
    Shot(FormPeople, "vz_routes_figures_after_run.png");
    // Opened again on these data it shows the same.
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(CloseMinersRoutes(true));
    open();
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1810 м"), QStringLiteral("101 мин")}));

    typeZ(z);
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("1810 м"), QStringLiteral("98 мин")}));
    EXPECT_TRUE(FormPeople->FiguresNote->text().isEmpty());
}

// The example's stored team routes of position 1 keep no atmosphere and no
// work: their figures are of the data as they stand when a choice of them
// gives them; otherwise the window says they are of the earlier data.
TEST_F(RouteWindowsTest, AStoredTeamsRouteOfEarlierDataIsSaidToBe) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    AnalysisViewMode = 0;
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    BoxCalls().clear();
    Select(kFace);
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull()) << BoxTexts().join('\n').toStdString();
    const TAStringGrid& s = FormSaver->Grid();
    QStringList routes;
    for (int r = 1; r < s.RowCount(); ++r)
        if (!s.Cells(5, r).isEmpty())
            routes << s.Cells(5, r);
    ASSERT_EQ(routes.size(), 2);
    ASSERT_TRUE(routes[0].split(',').contains(QStringLiteral("17"))) << routes[0].toStdString();
    const QStringList figures{s.Cells(3, 1), s.Cells(4, 1), s.Cells(3, 2), s.Cells(4, 2)};
    EXPECT_TRUE(FormSaver->FiguresNote->text().isEmpty())
        << FormSaver->FiguresNote->text().toStdString();

    RVForm->show();
    RVForm->SetActivePage(rvpNodes);
    ProcessEvents();
    TypeIntoGridCell(RVForm->TablDavl, ncZ, FindNodeRow(11), QStringLiteral("-200"));
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    ASSERT_FALSE(FormSaver.isNull());
    EXPECT_TRUE(FormSaver->FiguresNote->isVisibleTo(FormSaver));
    EXPECT_TRUE(FormSaver->FiguresNote->text().startsWith(
        QStringLiteral("Длина и время маршрутов (строки 1, 2) получены по прежним данным схемы")))
        << FormSaver->FiguresNote->text().toStdString();
    FormSaver->show();
    Shot(FormSaver, "vz_routes_team_figures_earlier.png");
    // Said, not changed: the figures stay as stored.
    EXPECT_EQ((QStringList{s.Cells(3, 1), s.Cells(4, 1), s.Cells(3, 2), s.Cells(4, 2)}), figures);
}

// The example's stored routes as a user meets them after Открыть: the route
// windows, what "Сохранить маршрут" files and what a save keeps show the
// length and time of the data as they stand, or say that they are not
// checked on them; never the figures of earlier data as current.
class StoredRouteFigures : public RouteWindowsTest {
protected:
    void SetUp() override {
        RouteWindowsTest::SetUp();
        // The example's own routes, stored with it.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        AnalysisViewMode = 0;
        BoxCalls().clear();
    }
    // A fresh start of the program on the file: nothing computed yet.
    void OpenAfreshFrom(const QString& file) {
        delete FormPeople.data();
        delete FormSaver.data();
        RouteMode = 0;
        ForgetSolverInput();
        ASSERT_TRUE(OpenDocumentByName(file));
        AnalysisViewMode = 0;
        BoxCalls().clear();
    }
    void OpenMiners(int32_t branch = kFace) {
        Select(branch);
        DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
        ASSERT_FALSE(FormPeople.isNull()) << BoxTexts().join('\n').toStdString();
    }
    void CloseMiners() {
        BoxAnswers().push_back(ID::NO);
        ASSERT_TRUE(CloseMinersRoutes(true));
        BoxAnswers().clear();
    }
    void Run() {
        DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
        ProcessEvents();
    }
    static void TypeInto(TAUIStringGrid* view, int col, int row, const QString& text,
                         int page) {
        RVForm->show();
        RVForm->SetActivePage(page);
        ProcessEvents();
        TypeIntoGridCell(view, col, row, text);
    }
    static void TypeZ(int32_t node, const QString& z) {
        TypeInto(RVForm->TablDavl, ncZ, FindNodeRow(node), z, rvpNodes);
        ASSERT_EQ(NetworkTables().TablDavl.Cells(ncZ, FindNodeRow(node)), z);
    }
    static void TypeLength(int32_t branch, const QString& length) {
        TypeInto(RVForm->TablData, dcLength, FindBranchRow(branch), length, rvpNetwork);
        ASSERT_EQ(NetworkTables().TablData.Cells(dcLength, FindBranchRow(branch)), length);
    }
    // The window row of the route that leaves from the node; -1.
    static int WindowRow(const QString& route, int32_t node) {
        const TAStringGrid& g = FormPeople->Grid();
        for (int r = 1; r < g.RowCount(); ++r)
            if (g.Cells(6, r) == route &&
                g.Cells(1, r).contains(QStringLiteral("(%1)").arg(node)))
                return r;
        return -1;
    }
    // Length and time of the window's row.
    static QStringList Shown(int row) {
        return {FormPeople->Grid().Cells(4, row), FormPeople->Grid().Cells(5, row)};
    }
    // The window says the row's figures are not of the data as they stand.
    static bool Marked(int row) {
        if (!FormPeople->FiguresNote->isVisibleTo(FormPeople))
            return false;
        static const QRegularExpression rows(QStringLiteral("строки ([0-9, ]+)\\)"));
        for (auto m = rows.globalMatch(FormPeople->FiguresNote->text()); m.hasNext();)
            if (m.next().captured(1).split(QStringLiteral(", ")).contains(QString::number(row)))
                return true;
        return false;
    }
    // The figures the route table keeps for the route (length, time).
    static QStringList Filed(const TAStringGrid& table, const QString& route) {
        for (int r = 0; r < table.RowCount(); ++r)
            if (table.Cells(7, r) == route)
                return {table.Cells(5, r), table.Cells(6, r)};
        return {};
    }
    static bool FiledMarked(const QStringList& filed) {
        return filed.size() == 2 && filed[0].endsWith(kRouteFiguresUncheckedMark) &&
               filed[1].endsWith(kRouteFiguresUncheckedMark);
    }
    // "Сохранить маршрут" into a table of its own: what it would file.
    static QStringList StoredNow(const QString& route) {
        TAStringGrid table(kRouteMColCount, 1, 0, 0);
        EXPECT_TRUE(FormPeople->StoreRoutes(table));
        return Filed(table, route);
    }
    const QString route = QStringLiteral("17,9,6,5,3,1");
};

// Node 11 raised before the window first opens: the route takes 101
// minutes on these data, and nothing computed yet says so.
TEST_F(StoredRouteFigures, AreOfTheDataFromTheFirstOpeningOfAWindow) {
    const QStringList current{QStringLiteral("1810 м"), QStringLiteral("101 мин")};
    TypeZ(11, QStringLiteral("-200"));
    OpenMiners();
    int r = WindowRow(route, 11);
    ASSERT_GE(r, 1);
    EXPECT_TRUE(Shown(r) == current ? !Marked(r) : Marked(r))
        << Shown(r).join(" / ").toStdString() << " | "
        << FormPeople->FiguresNote->text().toStdString();
    EXPECT_TRUE(Shown(r) == current || Marked(r)) << Shown(r).join(" / ").toStdString();
    {
        const QStringList filed = StoredNow(route);
        EXPECT_TRUE(filed == current || FiledMarked(filed)) << filed.join(" / ").toStdString();
    }
    FormPeople->show();
    Shot(FormPeople, "vz_routes_figures_edited_before_opening.png");

    Run();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(Shown(r).join(" / ").toStdString(), current.join(" / ").toStdString());
    EXPECT_FALSE(Marked(r)) << FormPeople->FiguresNote->text().toStdString();
    CloseMiners();

    // Saved (the window's figures never stored), then opened afresh.
    const QString file = TempPath(QStringLiteral("узел 11.grh"));
    ASSERT_TRUE(SaveSchemeToName(file));
    {
        const QStringList filed = Filed(NetworkTables().TempTableM, route);
        EXPECT_TRUE(filed == current || FiledMarked(filed)) << filed.join(" / ").toStdString();
    }
    OpenAfreshFrom(file);
    OpenMiners();
    r = WindowRow(route, 11);
    ASSERT_GE(r, 1);
    EXPECT_TRUE(Shown(r) == current ? !Marked(r) : Marked(r))
        << Shown(r).join(" / ").toStdString() << " | "
        << FormPeople->FiguresNote->text().toStdString();
    const QStringList filed = StoredNow(route);
    EXPECT_TRUE(filed == current || FiledMarked(filed)) << filed.join(" / ").toStdString();
}

// A figure marked is the latest worked out: node 7 raised to -200 m, a run
// (103 minutes), then lowered to -250 m: the window keeps 103 under its
// note, also when it opens again.
TEST_F(StoredRouteFigures, AMarkedFigureIsTheLatestWorkedOut) {
    OpenMiners();
    const int r = WindowRow(route, 11);
    ASSERT_GE(r, 1);
    ASSERT_EQ(Shown(r)[1].toStdString(), "98 мин");
    TypeZ(7, QStringLiteral("-200"));
    Run();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(Shown(r)[1].toStdString(), "103 мин");
    EXPECT_FALSE(Marked(r));
    CloseMiners();
    TypeZ(7, QStringLiteral("-250"));
    OpenMiners();
    const int again = WindowRow(route, 11);
    ASSERT_GE(again, 1);
    EXPECT_EQ(RouteFigureWithoutMark(Shown(again)[1]).toStdString(), "103 мин");
    EXPECT_TRUE(Marked(again)) << FormPeople->FiguresNote->text().toStdString();
    // Edited with the window open: the same.
    TypeZ(7, QStringLiteral("-240"));
    EXPECT_EQ(RouteFigureWithoutMark(Shown(again)[1]).toStdString(), "103 мин");
    EXPECT_TRUE(Marked(again));
    const QStringList filed = StoredNow(route);
    ASSERT_EQ(filed.size(), 2);
    EXPECT_EQ(filed[1].toStdString(), "103 мин (не проверено)");
}

// Routes of a fire stored under its position, the file saved; then, on a
// fresh start, a branch of the route made longer, a run and a save: on the
// next fresh start the window shows the longer route's figures, not the
// earlier ones as current.
TEST_F(StoredRouteFigures, FollowTheDataAcrossSavesAndFreshStarts) {
    constexpr int32_t kFire = 9, kStart = 21, kLonger = 41;
    const int figure = Doc().IndexOfBranchNumber(kFire);
    ASSERT_GE(figure, 0);
    // Position 6 typed on the branch in the property grid.
    Doc().Select(figure);
    DrawWin->ShowPropertyPanel();
    RefreshPropertyGrid();
    ProcessEvents();
    TypeIntoPropertyRow(DrawWin->PropGrid, PropertyRowOfCode(Doc().GetSelected()->TypeId, 9),
                        QStringLiteral("6"));
    ASSERT_EQ(Doc().BranchAt(figure)->PlaMark.Value, 6);
    FireAnsweringTheThermalDialog(kFire);
    ASSERT_EQ(AnalysisViewMode, 3) << BoxTexts().join('\n').toStdString();
    ASSERT_EQ(FirePlaPosition, 6);
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1,
               QString::number(kStart) + QLatin1Char(' ') +
                   NetworkTables().TablData.Cells(dcName, FindBranchRow(kStart)));
    g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
    g.SetCurrent(5, 1);
    ASSERT_TRUE(On("ToolCreate"));
    g.SetCurrent(0, 2);
    Tool("ToolCreate")->trigger();
    int built = -1;
    for (int r = 1; r < g.RowCount(); ++r)
        if (built < 0 && g.Cells(6, r).split(',').contains(QString::number(kLonger)))
            built = r;
    ASSERT_GE(built, 1) << g.Cells(6, 1).toStdString() << " | " << g.Cells(6, 2).toStdString();
    const QString longerRoute = g.Cells(6, built);
    const QStringList first = Shown(built);
    EXPECT_EQ(first.join(" / ").toStdString(), "2025 м / 96 мин") << longerRoute.toStdString();
    Tool("ToolSave")->trigger();
    CloseMiners();
    const QString file = TempPath(QStringLiteral("позиция 6.grh"));
    ASSERT_TRUE(SaveSchemeToName(file));

    OpenAfreshFrom(file);
    TypeLength(kLonger, QStringLiteral("600"));
    Run();
    OpenMiners(kFire);
    int r = -1;
    for (int k = 1; k < FormPeople->Grid().RowCount(); ++k)
        if (FormPeople->Grid().Cells(6, k) == longerRoute)
            r = k;
    ASSERT_GE(r, 1);
    const QStringList longer{QStringLiteral("2325 м"), QStringLiteral("102 мин")};
    EXPECT_EQ(Shown(r).join(" / ").toStdString(), "2325 м / 102 мин");
    CloseMiners();
    ASSERT_TRUE(SaveSchemeToName(file));

    OpenAfreshFrom(file);
    EXPECT_EQ(Filed(NetworkTables().TempTableM, longerRoute).join(" / ").toStdString(),
              "2325 м / 102 мин");
    OpenMiners(kFire);
    EXPECT_EQ(Shown(r).join(" / ").toStdString(), "2325 м / 102 мин");
    EXPECT_FALSE(Marked(r)) << FormPeople->FiguresNote->text().toStdString();
}

// A scheme file whose stored route runs through a branch of 1e99 m: the
// file opens, the length is refused by branch (the log, the run), and the
// route's time is said not to be checked; nothing turns it into another
// number.
TEST_F(StoredRouteFigures, ALengthBeyondItsRuleFromAFileIsRefusedByBranch) {
    const QString damaged = TempPath(QStringLiteral("поврежденный.grh"));
    NetworkTables().TablData.SetCells(dcLength, FindBranchRow(9), QStringLiteral("1e99"));
    ASSERT_TRUE(SaveSchemeToName(damaged));
    OpenAfreshFrom(damaged);
    const QString refusal = QStringLiteral("Ошибка: ветвь 9, страница \"Сеть\": Поле \"") +
                            TNetworkTables::ColumnFieldName(NetworkTables().TablData, dcLength) +
                            QStringLiteral("\": значение 1e99 недопустимо. Введите число от 0 "
                                           "до 100000.");
    EXPECT_TRUE(LogLines().join('\n').contains(refusal)) << LogLines().join('\n').toStdString();
    OpenMiners();
    const int r = WindowRow(route, 11);
    ASSERT_GE(r, 1);
    EXPECT_TRUE(Marked(r)) << FormPeople->FiguresNote->text().toStdString();
    ClearLog();
    Run();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_TRUE(LogLines().join('\n').contains(refusal)) << LogLines().join('\n').toStdString();
    EXPECT_FALSE(Shown(r)[1].startsWith(QLatin1Char('-'))) << Shown(r)[1].toStdString();
    EXPECT_TRUE(Marked(r)) << FormPeople->FiguresNote->text().toStdString();
}

// A window kept (Отмена) when a run ended its fire says "(предыдущий
// расчет)" only while it is so: its fire made again, the mark goes; while
// another fire is shown, no route is built in it.
TEST_F(RouteWindowsTest, APreviousCalculationIsSaidOnlyWhileItIsSo) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    BuildMinersPair();
    ASSERT_TRUE(FormPeople->Changed());
    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ProcessEvents();
    ASSERT_FALSE(FormPeople.isNull());
    ASSERT_TRUE(FormPeople->TextMain->text().contains(QStringLiteral("(предыдущий расчет)")));

    // Another fire shown: the kept window builds nothing on it.
    FireAnsweringTheThermalDialog(29);
    ASSERT_EQ(AnalysisViewMode, 3);
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_TRUE(FormPeople->TextMain->text().contains(QStringLiteral("(предыдущий расчет)")));
    const QString route = FormPeople->Grid().Cells(6, 1);
    BoxCalls().clear();
    FormPeople->Grid().SetCurrent(0, 1);
    Tool("ToolCreate")->setEnabled(true);
    Tool("ToolCreate")->trigger();
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral(
        "Маршрут не построен: окно маршрутов открыто для пожара в ветви 18")))
        << BoxTexts()[0].toStdString();
    EXPECT_EQ(FormPeople->Grid().Cells(6, 1), route);

    // Its own fire again: the window is of the fire shown, and builds.
    BoxCalls().clear();
    FireInTheFace();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(FormPeople->TextMain->text(),
              QStringLiteral("Ветвь 18  Лава 1-В             Позиция ПЛА №1   Пожар"));
    FormPeople->Grid().SetCurrent(0, 1);
    Tool("ToolCreate")->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(FormPeople->Grid().Cells(6, 1), route);
    EXPECT_EQ(FormPeople->TextMain->text(),
              QStringLiteral("Ветвь 18  Лава 1-В             Позиция ПЛА №1   Пожар"));
}

// A fire in branch 13, outside every position: "Сохранить маршрут" says
// every step; the position set on the branch in the property grid as it
// says, the routes are stored under it, and the fire made again keeps them.
TEST_F(RouteWindowsTest, ThePositionGivenAsTheRefusalSaysFilesTheRoutes) {
    constexpr int32_t kBranch = 13;
    const int figure = Doc().IndexOfBranchNumber(kBranch);
    ASSERT_GE(figure, 0);
    ASSERT_LE(Doc().BranchAt(figure)->PlaMark.Value, 0);
    auto fire = [&] {
        FireAnsweringTheThermalDialog(kBranch);
        ASSERT_EQ(AnalysisViewMode, 3) << BoxTexts().join('\n').toStdString();
    };
    fire();
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1, QStringLiteral("13 Выработка"));
    g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
    g.SetCurrent(5, 1);
    ASSERT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    const QString route = g.Cells(6, 1);
    ASSERT_FALSE(route.isEmpty());
    BoxCalls().clear();
    Tool("ToolSave")->setEnabled(true);
    Tool("ToolSave")->trigger();
    ASSERT_EQ(BoxTexts().size(), 1);
    for (const QString& step :
         {QStringLiteral("Ветви пожара 13 не задана позиция ПЛА"),
          QStringLiteral("\"Позиция ПЛА\""), QStringLiteral("\"Свойства\""),
          QStringLiteral("\"Сохранить маршрут\" снова")})
        EXPECT_TRUE(BoxTexts()[0].contains(step)) << BoxTexts()[0].toStdString();

    // As told: position 6 typed on the branch in the property grid.
    Doc().Select(figure);
    DrawWin->ShowPropertyPanel();
    RefreshPropertyGrid();
    ProcessEvents();
    TypeIntoPropertyRow(DrawWin->PropGrid, PropertyRowOfCode(Doc().GetSelected()->TypeId, 9),
                        QStringLiteral("6"));
    ASSERT_EQ(Doc().BranchAt(figure)->PlaMark.Value, 6);
    BoxCalls().clear();
    Tool("ToolSave")->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const TAStringGrid& table = NetworkTables().TempTableM;
    int filed = 0;
    for (int r = 0; r < table.RowCount(); ++r)
        filed += table.Cells(0, r) == QStringLiteral("6") && !table.Cells(7, r).isEmpty();
    EXPECT_EQ(filed, 2);
    EXPECT_TRUE(FormPeople->TextMain->text().contains(QStringLiteral("Позиция ПЛА №6")))
        << FormPeople->TextMain->text().toStdString();

    // The fire made again: no question, the window and its rows stay.
    TFormPeople* window = FormPeople;
    BoxCalls().clear();
    fire();
    EXPECT_FALSE(BoxTexts().contains(QStringLiteral("Сохранить изменения в файл?")));
    EXPECT_EQ(FormPeople.data(), window);
    EXPECT_EQ(FormPeople->Grid().Cells(6, 1), route);
}

struct TCloseCase {
    const char* Name;
    int Answer;
    bool Stays;
    bool Stored;
};

class CloseQuestion : public RouteWindowsTest, public ::testing::WithParamInterface<TCloseCase> {};

TEST_P(CloseQuestion, Answers) {
    const TCloseCase c = GetParam();
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    BuildMinersPair();
    BoxCalls().clear();
    BoxAnswers().push_back(c.Answer);
    FormPeople->close();
    EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Сохранить изменения в файл?"));
    EXPECT_EQ(BoxCalls()[0].Flags & MB::TYPEMASK, MB::YESNOCANCEL);
    EXPECT_EQ(FormPeople->isVisible(), c.Stays);
    EXPECT_EQ(RouteMode, c.Stays ? 1 : 0);
    EXPECT_EQ(ActiveRouteWindow == 0, !c.Stays);
    bool stored = false;
    for (int r = 0; r < NetworkTables().TempTableM.RowCount(); ++r)
        stored = stored || NetworkTables().TempTableM.Cells(0, r) == QStringLiteral("1");
    EXPECT_EQ(stored, c.Stored);
    // The forced close of the tool bar runs the same handling.
    if (c.Stays) {
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO);
        Tool("ToolWayClose")->trigger();
        EXPECT_EQ(BoxTexts().join('\n'), QStringLiteral("Сохранить изменения в файл?"));
        EXPECT_TRUE(FormPeople.isNull());
        EXPECT_EQ(RouteMode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CloseQuestion,
                         ::testing::Values(TCloseCase{"Yes", ID::YES, false, true},
                                           TCloseCase{"No", ID::NO, false, false},
                                           TCloseCase{"Cancel", ID::CANCEL, true, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Routes built and not yet stored are asked about before the scheme when the
// program closes or another document replaces it: Да stores them, so that the
// scheme's own question saves them with it; Отмена keeps everything open.
TEST_F(RouteWindowsTest, ClosingTheSchemeAsksAboutRoutesNotStoredFirst) {
    auto storedRoutes = [] {
        for (int r = 0; r < NetworkTables().TempTableM.RowCount(); ++r)
            if (NetworkTables().TempTableM.Cells(0, r) == QStringLiteral("1"))
                return true;
        return false;
    };
    // A save answered by mistake writes a copy, never the example.
    CurrentSchemeFile = TempPath(QStringLiteral("шахта.grh"));
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    BuildMinersPair();
    ASSERT_TRUE(FormPeople->Changed());
    ASSERT_FALSE(storedRoutes());

    // Выход: the routes' question, Отмена.
    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    EXPECT_FALSE(DrawWin->close());
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Сохранить изменения в файл?")});
    EXPECT_FALSE(FormPeople.isNull());
    EXPECT_TRUE(FormPeople->Changed());

    // Файл → Новый: Да stores the routes, then the scheme's question, Отмена.
    BoxCalls().clear();
    BoxAnswers() = {ID::YES, ID::CANCEL};
    EXPECT_FALSE(NewSchemeCommand());
    EXPECT_EQ(BoxTexts(), (QStringList{QStringLiteral("Сохранить изменения в файл?"),
                                       QStringLiteral("Сохранить данные?")}));
    EXPECT_TRUE(storedRoutes());
    EXPECT_FALSE(FormPeople->Changed());
    EXPECT_TRUE(SchemeModified);
    BoxAnswers().clear();
}

// A settings file that cannot be written costs the window's sizes only: the
// user is told why, and the window closes.
TEST_F(RouteWindowsTest, SizesThatCannotBeStoredAreReportedAndTheWindowCloses) {
    // The settings file's folder is a file: nothing can be written there.
    const QString blocker = TempPath(QStringLiteral("не папка"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    WayPeopleIniPath = blocker + QStringLiteral("/Vezodozadiz.ini");
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    BoxCalls().clear();
    EXPECT_NO_THROW(FormPeople->close());
    EXPECT_TRUE(FormPeople.isNull() || !FormPeople->isVisible());
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral("Размеры окна не сохранены.")));
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("папка не найдена")))
        << BoxTexts()[0].toStdString();
    EXPECT_EQ(BoxCalls()[0].Flags & MB::TYPEMASK, MB::OK);
}

TEST_F(RouteWindowsTest, RoutesAndSettingsSurviveSavingAndReopening) {
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    BuildMinersPair();
    const QString route = FormPeople->Grid().Cells(6, 1);
    Tool("ToolSave")->trigger();
    FormPeople->Grid().SetColWidths(6, 222);
    FormPeople->resize(800, 500);
    BoxAnswers().push_back(ID::NO); // stored already
    ASSERT_TRUE(CloseMinersRoutes(true));
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    TAStringGrid& s = FormSaver->Grid();
    s.SetCells(0, 1, QStringLiteral("2"));
    s.SetCells(1, 1, QStringLiteral("1 Ствол главный"));
    s.SetCells(2, 1, kFaceCell);
    s.SetCurrent(5, 1);
    Tool("ToolCreate")->trigger();
    const QString rescue = s.Cells(5, 1);
    ASSERT_FALSE(rescue.isEmpty());
    Tool("ToolSave")->trigger();
    FormSaver->Grid().SetColWidths(2, 150);
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(CloseRescuerRoutes(true));

    const QString file = TempPath(QStringLiteral("маршруты.grh"));
    ASSERT_TRUE(SaveSchemeToName(file));
    delete FormSaver.data();
    ASSERT_TRUE(OpenDocumentByName(file));
    BoxCalls().clear();
    AnalysisViewMode = 0;
    Select(kFace);
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(FormPeople->TextMain->text(), QStringLiteral("Позиция ПЛА № 1"));
    EXPECT_EQ(FormPeople->Grid().Cells(6, 1), route);
    EXPECT_EQ(FormPeople->Grid().ColWidths(6), 222);
    // As stored, as far as the screen holds it with the frame.
    const QSize frame = FormPeople->frameGeometry().size() - FormPeople->size();
    EXPECT_EQ(FormPeople->size(),
              QSize(800, 500).boundedTo(FormPeople->screen()->availableGeometry().size() - frame));
    // Outside fire mode the stored routes are viewed, not built.
    EXPECT_TRUE(On("ToolView"));
    EXPECT_FALSE(On("ToolCreate"));
    EXPECT_FALSE(On("ToolChoose"));
    ASSERT_TRUE(CloseMinersRoutes(true));
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(FormSaver->Grid().Cells(5, 1), rescue);
    EXPECT_EQ(FormSaver->Grid().Cells(0, 1), QStringLiteral("2"));
    EXPECT_EQ(FormSaver->Grid().ColWidths(2), 150);
}

} // namespace

namespace {

// The part of the scheme window a route window must leave free: its menu
// bar and its tool bars, where the route commands are.
QRegion schemeBars() {
    QRegion bars;
    for (QWidget* w : DrawWin->findChildren<QWidget*>())
        if ((qobject_cast<QMenuBar*>(w) || qobject_cast<QToolBar*>(w)) && w->isVisible() &&
            w->window() == DrawWin)
            bars += QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    return bars;
}

class RouteWindowPlacement : public RouteWindowsTest {};

TEST_F(RouteWindowPlacement, WindowsOpenClearOfTheSchemesBarsWithTheirColumnsWhole) {
    // Nothing stored: the sizes are the window's own.
    WayPeopleIniPath = TempPath(QStringLiteral("нет.ini"));
    ASSERT_NE(SchemeRegistry, nullptr);
    SchemeRegistry->DeleteSection(QStringLiteral("WaySaver"));
    DrawWin->showMaximized();
    QApplication::processEvents();
    ASSERT_FALSE(schemeBars().isEmpty());
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    BuildMinersPair();
    QApplication::processEvents();
    const QRect screen = DrawWin->screen()->availableGeometry();
    for (TRouteForm* form : std::initializer_list<TRouteForm*>{FormPeople.data(), nullptr}) {
        if (!form) {
            BoxAnswers().push_back(ID::NO);
            ASSERT_TRUE(CloseMinersRoutes(true));
            DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
            ASSERT_FALSE(FormSaver.isNull());
            form = FormSaver.data();
            TAStringGrid& s = form->Grid();
            s.SetCells(0, 1, QStringLiteral("2"));
            s.SetCells(1, 1, kFaceCell);
            s.SetCells(2, 1, QStringLiteral("1 Ствол главный"));
            QApplication::processEvents();
        }
        SCOPED_TRACE(form->objectName().toStdString());
        const QRect frame = form->frameGeometry();
        EXPECT_FALSE(schemeBars().intersects(frame)) << frame.x() << "," << frame.y();
        EXPECT_TRUE(screen.contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // Every caption and every filled cell shows whole.
        const QFontMetrics fm(form->InfoWayPeople->font());
        const TAStringGrid& g = form->Grid();
        int columns = 0;
        for (int c = 0; c < g.ColCount(); ++c) {
            columns += g.ColWidths(c);
            for (int r = 0; r < std::min(g.RowCount(), 3); ++r)
                EXPECT_GE(g.ColWidths(c), fm.horizontalAdvance(g.Cells(c, r)) + 4)
                    << c << "," << r << " " << g.Cells(c, r).toStdString();
        }
        EXPECT_GE(form->InfoWayPeople->viewport()->width(), std::min(columns, screen.width() - 80));
        Shot(form, form == FormSaver.data() ? "route_rescuers.png" : "route_miners.png");
    }
}

// Sizes kept from a larger screen: each window, frame included, opens whole
// on this one, still clear of the scheme window's bars.
TEST_F(RouteWindowPlacement, WindowsSizedOnALargerScreenOpenWholeOnThisOne) {
    const QRect screen = DrawWin->screen()->availableGeometry();
    const QSize larger = screen.size() + QSize(444, 300);
    {
        TIniSettings ini(WayPeopleIniPath);
        Settings_WriteIntegerSafe(&ini, QStringLiteral("WayPeople"), QStringLiteral("Width"),
                                  larger.width());
        Settings_WriteIntegerSafe(&ini, QStringLiteral("WayPeople"), QStringLiteral("Height"),
                                  larger.height());
    }
    ASSERT_NE(SchemeRegistry, nullptr);
    Settings_WriteIntegerSafe(SchemeRegistry, QStringLiteral("WaySaver"), QStringLiteral("Width"),
                              larger.width());
    Settings_WriteIntegerSafe(SchemeRegistry, QStringLiteral("WaySaver"), QStringLiteral("Height"),
                              larger.height());
    DrawWin->showMaximized();
    QApplication::processEvents();
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    QApplication::processEvents();
    const QRect miners = FormPeople->frameGeometry();
    EXPECT_TRUE(screen.contains(miners))
        << miners.x() << "," << miners.y() << " " << miners.width() << "x" << miners.height();
    EXPECT_FALSE(schemeBars().intersects(miners))
        << miners.x() << "," << miners.y() << " " << miners.width() << "x" << miners.height();
    BoxAnswers().push_back(ID::NO);
    ASSERT_TRUE(CloseMinersRoutes(true));
    DrawWin->Item(QStringLiteral("WayVGSH"))->trigger();
    ASSERT_FALSE(FormSaver.isNull());
    QApplication::processEvents();
    const QRect rescuers = FormSaver->frameGeometry();
    EXPECT_TRUE(screen.contains(rescuers)) << rescuers.x() << "," << rescuers.y() << " "
                                           << rescuers.width() << "x" << rescuers.height();
    EXPECT_FALSE(schemeBars().intersects(rescuers)) << rescuers.x() << "," << rescuers.y();
    SchemeRegistry->DeleteSection(QStringLiteral("WaySaver"));
}

TEST_F(RouteWindowPlacement, TheMinersWindowKeepsItsSizesInTheUsersConfigurationFolder) {
    WayPeopleIniPath.clear();
    const QString old = OldWayPeopleSettingsFile();
    const QFileInfo before(old);
    const QString mine = WayPeopleSettingsFile();
    EXPECT_TRUE(mine.startsWith(vztest::configHome() + QLatin1Char('/'))) << mine.toStdString();
    FireInTheFace();
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    FormPeople->Grid().SetColWidths(6, 321);
    FormPeople->resize(700, 420);
    ASSERT_TRUE(CloseMinersRoutes(true));
    // Written where the user's settings are; the program's folder untouched.
    EXPECT_TRUE(QFileInfo::exists(mine));
    const QFileInfo after(old);
    EXPECT_EQ(after.exists(), before.exists());
    if (before.exists()) {
        EXPECT_EQ(after.lastModified(), before.lastModified());
    }
    DrawWin->Item(QStringLiteral("WayWorker"))->trigger();
    ASSERT_FALSE(FormPeople.isNull());
    EXPECT_EQ(FormPeople->Grid().ColWidths(6), 321);
    EXPECT_EQ(FormPeople->size(), QSize(700, 420));
    ASSERT_TRUE(CloseMinersRoutes(true));
    QFile::remove(mine);
}

} // namespace

namespace {

// The start of a route picked as the user picks it: "Выбрать ветвь на
// схеме", then a click on a branch of the scheme, in each route window, on
// the example and on a mine drawn from Файл → Новый.
struct TClickedStartCase {
    const char* Name;
    bool Rescuers;
    bool NewMine;
    // The branch clicked is the one selected already (the fire's).
    bool FireBranch;
};
void PrintTo(const TClickedStartCase& c, std::ostream* os) {
    *os << c.Name;
}

class ClickedRouteStart : public RouteWindowsTest,
                          public ::testing::WithParamInterface<TClickedStartCase> {
protected:
    void SetUp() override {
        RouteWindowsTest::SetUp();
        DrawWin->resize(1400, 900);
        DrawWin->show();
        ProcessEvents();
    }
    void Trigger(const char* item) {
        DrawWin->Item(QString::fromLatin1(item))->trigger();
        ProcessEvents();
    }
    // Five branches drawn with the mouse on a new document: an intake shaft
    // A-B, the ways B-C and B-E-C, a return shaft C-D with a fan from the
    // library; every branch with its resistance. The numbers, in that order.
    QVector<int32_t> DrawNewMine() {
        Trigger("New1");
        QWidget* box = DrawWin->PaintBox1;
        const int W = box->width(), H = box->height();
        const QPoint A{W * 15 / 100, H * 15 / 100}, B{W * 15 / 100, H * 6 / 10},
            C{W * 85 / 100, H * 6 / 10}, D{W * 85 / 100, H * 15 / 100}, E{W / 2, H * 85 / 100};
        const QPoint ends[][2] = {{A, B}, {B, C}, {B, E}, {E, C}, {C, D}};
        for (const auto& e : ends) {
            Trigger("btnBranchLine");
            ClickOnScheme(e[0]);
            ClickOnScheme(e[1]);
        }
        Trigger("btnSelect");
        QVector<int32_t> numbers;
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i))
                numbers << b->Number;
        EXPECT_EQ(numbers.size(), 5);
        // Typed into the data window, as the user gives them.
        RVForm->show();
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        const char* resistances[] = {"0,002", "0,02", "0,03", "0,03", "0,003"};
        for (int k = 0; k < numbers.size(); ++k) {
            const int row = FindBranchRow(numbers[k]);
            TypeIntoGridCell(RVForm->TablData, dcResistance, row,
                             QString::fromUtf8(resistances[k]));
            TypeIntoGridCell(RVForm->TablData, dcLength, row, QStringLiteral("300"));
            TypeIntoGridCell(RVForm->TablData, dcSection, row, QStringLiteral("12"));
        }
        TypeIntoGridCell(RVForm->TablData, dcType, FindBranchRow(numbers[4]), QStringLiteral("В"));
        RVForm->SetActivePage(rvpFans);
        ProcessEvents();
        TAStringGrid& ven = NetworkTables().TablVen;
        int fanRow = FindGridRowByInt(ven, 0, numbers[4]);
        if (fanRow < 0) {
            fanRow = ven.FixedRows();
            TypeIntoGridCell(RVForm->TablVen, 0, fanRow, QString::number(numbers[4]));
        }
        ven.SetRow(fanRow);
        QTimer::singleShot(0, [] {
            if (auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget())) {
                form->Grid().SetRow(form->Grid().FixedRows());
                form->btnOk->click();
            }
        });
        emit RVForm->TablVen->doubleClicked(RVForm->TablVen->model()->index(fanRow, 1));
        EXPECT_FALSE(ven.Cells(1, fanRow).trimmed().isEmpty());
        RVForm->hide();
        // The two shafts' tops are on the surface, set in the node's
        // properties.
        for (const QPoint& top : {A, D}) {
            ClickOnScheme(top);
            EXPECT_GE(Doc().SelectedNode, 0);
            QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idNodes, 38));
            EXPECT_NE(menu, nullptr);
            if (!menu)
                continue;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("Узел поверхности"))
                    a->trigger();
            menu->close();
        }
        return numbers;
    }
    // The fire in a branch selected by a click; a level working asks for its
    // thermal depression, which the user computes and takes.
    void FireIn(int32_t number) {
        ClickBranch(number);
        ASSERT_EQ(Doc().Selected, Doc().IndexOfBranchNumber(number));
        // Only while the fire runs: an inclined working asks nothing.
        QTimer thermal;
        thermal.setInterval(5);
        QObject::connect(&thermal, &QTimer::timeout, [] {
            if (auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget())) {
                // Between nodes without heights the angle is the user's to
                // give: a level working.
                if (form->Edit5->text().isEmpty())
                    form->Edit5->setText(QStringLiteral("0"));
                form->BitBtnRas->click();
                form->accept();
            }
        });
        thermal.start();
        Trigger("Zad_Pojar");
        thermal.stop();
        ASSERT_EQ(AnalysisViewMode, 3)
            << BoxTexts().join('\n').toStdString() << LogLines().join('\n').toStdString();
        BoxCalls().clear();
    }
    static QString BranchCell(int32_t number) {
        return QString::number(number) + QLatin1Char(' ') +
               NetworkTables().TablData.Cells(dcName, FindBranchRow(number));
    }
};

TEST_P(ClickedRouteStart, FillsTheStartBringsTheWindowBackAndTheRouteIsBuilt) {
    const TClickedStartCase c = GetParam();
    // The fire, the branch clicked for the start and, for the rescue teams,
    // the branch they go to.
    int32_t fire = kFace, start = c.Rescuers ? 1 : 21, target = kFace;
    if (c.NewMine) {
        const QVector<int32_t> n = DrawNewMine();
        ASSERT_EQ(n.size(), 5);
        fire = n[2];
        // The rescue teams from the intake shaft to the way past the fire.
        start = c.Rescuers ? n[0] : n[3];
        target = n[3];
    }
    if (c.FireBranch) {
        // The rescue teams then go from the fire to the main shaft.
        start = fire;
        target = 1;
    }
    FireIn(fire);
    Trigger(c.Rescuers ? "WayVGSH" : "WayWorker");
    TRouteForm* form = c.Rescuers ? static_cast<TRouteForm*>(FormSaver.data())
                                  : static_cast<TRouteForm*>(FormPeople.data());
    ASSERT_NE(form, nullptr) << BoxTexts().join('\n').toStdString();
    TAStringGrid& g = form->Grid();
    const int startCol = c.Rescuers ? 1 : 0;
    g.SetCurrent(startCol, 1);
    ASSERT_TRUE(On("ToolChoose"));
    Tool("ToolChoose")->trigger();
    ASSERT_TRUE(RouteBranchPickPending);
    // The window stepped aside for the pick: the rescuers' always, the
    // miners' when its row held a route.
    if (c.Rescuers) {
        EXPECT_TRUE(form->isMinimized());
    }
    ClickBranch(start);
    EXPECT_EQ(g.Cells(startCol, 1), BranchCell(start));
    EXPECT_FALSE(RouteBranchPickPending);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isMinimized());

    // The rest of the row, then "Построить маршрут".
    if (c.Rescuers) {
        g.SetCells(0, 1, QStringLiteral("1"));
        g.SetCells(2, 1, BranchCell(target));
        g.SetCurrent(5, 1);
    } else {
        // Out of the smoke to fresh air on the new mine, to the surface on
        // the example.
        g.SetCells(2, 1, TFormPeople::TargetKinds()[c.NewMine ? 2 : 0]);
        g.SetCurrent(5, 1);
    }
    ASSERT_TRUE(On("ToolCreate"));
    Tool("ToolCreate")->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const QString route = g.Cells(c.Rescuers ? 5 : 6, c.Rescuers ? 1 : 2);
    EXPECT_FALSE(route.isEmpty());
    EXPECT_NE(route, QStringLiteral("Путь не найден"));
    QVector<int32_t> branches;
    ParseRouteText(route, branches);
    EXPECT_FALSE(branches.isEmpty()) << route.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickedRouteStart,
    ::testing::Values(TClickedStartCase{"MinersExample", false, false, false},
                      TClickedStartCase{"MinersExampleFireBranch", false, false, true},
                      TClickedStartCase{"RescuersExample", true, false, false},
                      TClickedStartCase{"RescuersExampleFireBranch", true, false, true},
                      TClickedStartCase{"MinersNewMine", false, true, false},
                      TClickedStartCase{"RescuersNewMine", true, true, false}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
