// The windows that show an analysis follow the analysis the scheme shows, on
// the example mine as a new user runs it: the selection stays on the branch
// the user chose whatever the log says, the normal run leaves nothing of a
// fire in the grid or the saved file, an open route window names the fire
// shown, and the fan page and graph forget a replaced fan's working point.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "AUIGrid.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadRoutes.h"
#include "GBranch.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"
#include "fVentTeplD.h"
#include "fWayPeople.h"
#include "fWaySaver.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

// The branches whose row holds a fire spread time.
QList<int32_t> branchesWithSpreadTimes() {
    QList<int32_t> out;
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (!g.Cells(dcFireSpreadTime, r).trimmed().isEmpty())
            out << CellInt(g, dcNumber, r);
    return out;
}

QString joined(const QList<int32_t>& numbers) {
    QStringList out;
    for (int32_t n : numbers)
        out << QString::number(n);
    return out.join(QLatin1Char(','));
}

int pixelsOf(const QImage& img, QColor colour) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixel(x, y) == colour.rgb();
    return n;
}

class ViewsFollowAnalysisTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        WayPeopleIniPath = TempPath(QStringLiteral("Vezodozadiz.ini"));
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ASSERT_NE(RVForm, nullptr);
        BoxCalls().clear();
        LastFireBranch = -1;
        DrawWin->resize(1200, 800);
        DrawWin->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        delete GraficForm;
        delete FormPeople.data();
        delete FormSaver.data();
        RouteMode = 0;
        WayPeopleIniPath.clear();
        SchemeWindowTest::TearDown();
    }
    // The branch chosen on the scheme, as a click chooses it.
    void ChooseOnScheme(int32_t number) {
        const int i = Doc().IndexOfBranchNumber(number);
        ASSERT_GE(i, 0) << number;
        Doc().Select(i);
        RefreshPropertyGrid();
        ASSERT_EQ(SelectedBranchForTask(), number);
    }
    void Trigger(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        ProcessEvents();
    }
    // A fire in the branch chosen on the scheme; a level working's thermal
    // dialog is answered with its computed value.
    void FireIn(int32_t number) {
        ChooseOnScheme(number);
        QTimer thermal;
        QObject::connect(&thermal, &QTimer::timeout, [] {
            if (auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget())) {
                form->BitBtnRas->click();
                form->BitBtnVyb->click();
            }
        });
        thermal.start(5);
        Trigger("Zad_Pojar");
        thermal.stop();
        ASSERT_EQ(AnalysisViewMode, 3) << BoxTexts().join('\n').toStdString();
        ASSERT_EQ(IncidentBranchNumber, number);
    }
    int32_t SchemeSelection() { return GetBranchNumberOfFigure(GetSelectedFigureIndex()); }
    // A cell that is no number, which a run reads as 0 with a warning about
    // its branch: the run is made, its log names the branch.
    static void LaminarThatIsNoNumber(int32_t branch) {
        NetworkTables().TablData.SetCells(dcLaminar, FindBranchRow(branch), QStringLiteral("х"));
    }
};

} // namespace

// ---- the selection after a run

TEST_F(ViewsFollowAnalysisTest, ARunsLogLinesLeaveTheSelectionOnTheBranchChosen) {
    LaminarThatIsNoNumber(30);
    ChooseOnScheme(1);
    Trigger("Zad_ER");
    ASSERT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
    ASSERT_EQ(LogLines().filter(QStringLiteral("B;30: ")).size(), 1)
        << LogLines().join('\n').toStdString();
    EXPECT_EQ(SchemeSelection(), 1);
    EXPECT_EQ(SelectedBranchForTask(), 1);
    EXPECT_EQ(NetworkTables().TablData.Row(), FindBranchRow(1));

    // The second run, and the data window's own, start from the same choice.
    Trigger("btnExtCalc");
    EXPECT_EQ(SelectedBranchForTask(), 1);
    RVForm->btnCalc->click();
    ProcessEvents();
    EXPECT_EQ(SelectedBranchForTask(), 1);

    // The next analysis is made in the branch chosen.
    BoxAnswers().push_back(ID::NO);
    Trigger("Zad_OtkazVU");
    BoxAnswers().clear();
    EXPECT_TRUE(RVForm->RichUst->toPlainText().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 1 ")))
        << RVForm->RichUst->toPlainText().toStdString();
    EXPECT_EQ(SchemeSelection(), 1);
}

TEST_F(ViewsFollowAnalysisTest, ALogLineClickedStillSelectsItsBranch) {
    LaminarThatIsNoNumber(30);
    ChooseOnScheme(1);
    Trigger("Zad_ER");
    QListWidget* list = DrawWin->lbLogger;
    const int line = LogLines().indexOf(LogLines().filter(QStringLiteral("B;30: ")).value(0));
    ASSERT_GE(line, 0) << LogLines().join('\n').toStdString();
    list->setCurrentRow(line);
    emit list->itemDoubleClicked(list->item(line));
    EXPECT_EQ(SchemeSelection(), 30);
    EXPECT_EQ(SelectedBranchForTask(), 30);
    // The next run keeps that choice.
    Trigger("Zad_ER");
    EXPECT_EQ(SelectedBranchForTask(), 30);
}

// ---- the normal run after a fire

TEST_F(ViewsFollowAnalysisTest, TheNormalRunAfterAFireLeavesNoSpreadTimeInTheGridOrTheFile) {
    Trigger("Zad_ER");
    const QList<int32_t> before = branchesWithSpreadTimes();
    FireIn(29);
    ASSERT_FALSE(cell(dcFireSpreadTime, 29).isEmpty());
    ASSERT_GT(branchesWithSpreadTimes().size(), before.size());

    Trigger("Zad_ER");
    EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
    EXPECT_EQ(joined(branchesWithSpreadTimes()), joined(before));
    // Nothing of the fire is marked on the scheme either.
    for (int i = 0; i < Doc().Count(); ++i) {
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            EXPECT_EQ(b->NegativeFlowMark, 0) << b->Number;
        }
    }
    Trigger("miFireVetvi");
    for (int i = 0; i < Doc().Count(); ++i) {
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            EXPECT_EQ(b->NegativeFlowMark, 0) << b->Number;
        }
    }

    const QString saved = TempPath(QStringLiteral("после пожара.grh"));
    ASSERT_TRUE(SaveSchemeToName(saved));
    ASSERT_TRUE(OpenDocumentByName(saved));
    EXPECT_EQ(joined(branchesWithSpreadTimes()), joined(before));
}

// Every run after a fire that is not the fire's own leaves none of its
// spread times.
class RunsAfterAFire : public ViewsFollowAnalysisTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(RunsAfterAFire, LeaveNoSpreadTime) {
    Trigger("Zad_ER");
    const QList<int32_t> before = branchesWithSpreadTimes();
    FireIn(29);
    ASSERT_GT(branchesWithSpreadTimes().size(), before.size());
    // The device failure is asked about the device of the branch chosen.
    ChooseOnScheme(25);
    BoxAnswers().push_back(ID::NO);
    Trigger(GetParam());
    BoxAnswers().clear();
    EXPECT_NE(AnalysisViewMode, 3);
    EXPECT_EQ(joined(branchesWithSpreadTimes()), joined(before));
}

INSTANTIATE_TEST_SUITE_P(Commands, RunsAfterAFire,
                         ::testing::Values("btnExtCalc", "N36", "N37", "Zad_OtkazVU"));

// ---- after a summary

// The branches whose flow label on the scheme is not the figure of column
// `col` of their row, or whose gas label is not column 17's.
QList<int32_t> labelsNotOf(TGCollFigure& doc, int col, int* drawn) {
    QList<int32_t> out;
    *drawn = 0;
    for (int i = 0; i < doc.Count(); ++i) {
        const TGBranch* b = doc.BranchAt(i);
        if (!b || b->Number <= 0 || FindBranchRow(b->Number) < 0)
            continue;
        if (!b->DataBox.Texts[0].isEmpty())
            ++*drawn;
        if (b->DataBox.Texts[0] != cell(col, b->Number) ||
            b->DataBox.Texts[4] != cell(dcGasPercent, b->Number))
            out << b->Number;
    }
    return out;
}

// Either summary ends on the normal distribution under its header: the
// scheme's flows stay drawn through every redraw after it (the arrows
// coloured, the results shown again as a unit switch shows them), and the
// scheme carries no mark of the device analysis the summary began with.
class AfterASummary : public ViewsFollowAnalysisTest,
                      public ::testing::WithParamInterface<const char*> {};

TEST_P(AfterASummary, TheNormalFlowsStayDrawn) {
    Trigger("Zad_ER");
    ChooseOnScheme(25);
    Trigger(GetParam());
    ASSERT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"))
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(AnalysisViewMode, 0);
    EXPECT_EQ(IncidentBranchNumber, 0);
    int drawn = 0;
    EXPECT_EQ(joined(labelsNotOf(Doc(), dcFlowNormal, &drawn)).toStdString(), "");
    EXPECT_EQ(drawn, 55);
    for (const char* redraw : {"Zad_svish", "results"}) {
        SCOPED_TRACE(redraw);
        if (QByteArray(redraw) == "results")
            ShowResultsOnSchemeSafe();
        else
            Trigger(redraw);
        EXPECT_EQ(joined(labelsNotOf(Doc(), dcFlowNormal, &drawn)).toStdString(), "");
        EXPECT_EQ(drawn, 55);
        EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
    }
}

INSTANTIATE_TEST_SUITE_P(Summaries, AfterASummary, ::testing::Values("Zad_PogUst", "Zad_ObUst"));

// The arrows are coloured from the flows shown: after "Генерация расчетных
// данных" the tables hold none, and the command says so instead of
// colouring from the run before, whose branches had other numbers; the
// header names that run no more.
TEST_F(ViewsFollowAnalysisTest, TheArrowsAreNotColouredWithoutFlowsShown) {
    Trigger("Zad_ER");
    Trigger("Zad_svish");
    BoxAnswers().push_back(ID::YES);
    Trigger("MGenDan");
    BoxAnswers().clear();
    ASSERT_FALSE(GridsHoldFlows());
    // Nor does the header name the run whose figures went with the tables.
    EXPECT_FALSE(DrawWin->PanelSost->text().contains(QStringLiteral("воздухораспределение")))
        << DrawWin->PanelSost->text().toStdString();
    QMap<int32_t, decltype(TGBranchMarkRec{}.Color)> before;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i))
            before[b->Number] = b->ArrowMark.Color;
    BoxCalls().clear();
    Trigger("Zad_svish");
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts().first().contains(QStringLiteral("нет рассчитанных расходов")))
        << BoxTexts().first().toStdString();
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i)) {
            EXPECT_EQ(b->ArrowMark.Color, before.value(b->Number)) << b->Number;
        }
}

// ---- the route windows

TEST_F(ViewsFollowAnalysisTest, AnOpenRouteWindowNamesTheFireShown) {
    FireIn(26);
    Trigger("WayWorker");
    ASSERT_NE(FormPeople, nullptr);
    ASSERT_TRUE(FormPeople->TextMain->text().startsWith(QStringLiteral("Ветвь 26 ")))
        << FormPeople->TextMain->text().toStdString();

    FireIn(29);
    ASSERT_TRUE(DrawWin->PanelSost->text().startsWith(QStringLiteral("Пожар в ветви 29")));
    ASSERT_NE(FormPeople, nullptr);
    EXPECT_TRUE(FormPeople->isVisible());
    EXPECT_TRUE(FormPeople->TextMain->text().startsWith(QStringLiteral("Ветвь 29 ")))
        << FormPeople->TextMain->text().toStdString();
    EXPECT_EQ(RouteMode, 1);
    ProcessEvents();
    vztest::SaveShot(FormPeople->grab(), QStringLiteral("vz_route_window_second_fire.png"));
    // Routes can be built for this fire.
    EXPECT_TRUE(DrawWin->Item(QStringLiteral("ToolChoose"))->isEnabled());

    // The same fire again keeps the window as it is.
    TFormPeople* same = FormPeople;
    FireIn(29);
    EXPECT_EQ(FormPeople.data(), same);

    // Without a fire shown the window of a fire closes.
    Trigger("Zad_ER");
    EXPECT_TRUE(FormPeople == nullptr || !FormPeople->isVisible());
    EXPECT_EQ(RouteMode, 0);
}

TEST_F(ViewsFollowAnalysisTest, RouteWindowsCloseWithTheirDocument) {
    FireIn(26);
    Trigger("WayWorker");
    ASSERT_NE(FormPeople, nullptr);
    ASSERT_TRUE(FormPeople->isVisible());
    // Routes not stored belong to the document closed: no question, and
    // nothing is stored into the document opened.
    FormPeople->SetChanged(true);
    const int storedRows = NetworkTables().TempTableM.RowCount();
    BoxCalls().clear();
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_TRUE(FormPeople == nullptr || !FormPeople->isVisible());
    EXPECT_EQ(RouteMode, 0);
    EXPECT_FALSE(BoxTexts().contains(QStringLiteral("Сохранить изменения в файл?")));
    EXPECT_EQ(NetworkTables().TempTableM.RowCount(), storedRows);
}

TEST_F(ViewsFollowAnalysisTest, ReopeningTheMinersWindowAsksAboutUnsavedRoutes) {
    FireIn(26);
    Trigger("WayWorker");
    ASSERT_NE(FormPeople, nullptr);
    FormPeople->SetChanged(true);
    TFormPeople* first = FormPeople;
    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    Trigger("WayWorker");
    EXPECT_EQ(BoxTexts().count(QStringLiteral("Сохранить изменения в файл?")), 1)
        << BoxTexts().join('\n').toStdString();
    // Kept: the same window with its routes.
    EXPECT_EQ(FormPeople.data(), first);
    EXPECT_TRUE(FormPeople->Changed());
}

TEST_F(ViewsFollowAnalysisTest, TheRescuersWindowFollowsTheFireAndAsksAboutUnsavedRoutes) {
    FireIn(26);
    Trigger("WayVGSH");
    ASSERT_NE(FormSaver, nullptr);
    ASSERT_TRUE(FormSaver->TextMain->text().startsWith(QStringLiteral("Ветвь 26 ")));
    // Routes not yet stored: the user keeps them (Cancel); the window then
    // says that it belongs to an earlier calculation.
    FormSaver->SetChanged(true);
    BoxCalls().clear();
    BoxAnswers().push_back(ID::CANCEL);
    FireIn(29);
    ASSERT_EQ(BoxTexts().count(QStringLiteral("Сохранить изменения в файл?")), 1)
        << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(FormSaver->isVisible());
    EXPECT_TRUE(FormSaver->TextMain->text().startsWith(QStringLiteral("Ветвь 26 ")));
    EXPECT_TRUE(FormSaver->TextMain->text().contains(QStringLiteral("(предыдущий расчет)")))
        << FormSaver->TextMain->text().toStdString();

    // Answered No another time: the window follows the fire shown.
    BoxAnswers().clear();
    Trigger("ToolWayClose");
    ProcessEvents();
    FireIn(26);
    Trigger("WayVGSH");
    FormSaver->SetChanged(true);
    BoxAnswers().push_back(ID::NO);
    FireIn(29);
    ASSERT_NE(FormSaver, nullptr);
    EXPECT_TRUE(FormSaver->isVisible());
    EXPECT_TRUE(FormSaver->TextMain->text().startsWith(QStringLiteral("Ветвь 29 ")))
        << FormSaver->TextMain->text().toStdString();
    EXPECT_EQ(RouteMode, 2);
}

// ---- the fan page and the fan graph

TEST_F(ViewsFollowAnalysisTest, AFanPickedForgetsTheOldFansWorkingPointInTheTableAndTheGraph) {
    // The example's fan 43 after a run, its graph open.
    RVForm->btnCalc->click();
    ProcessEvents();
    RVForm->SetActivePage(rvpFans);
    TAStringGrid& ven = NetworkTables().TablVen;
    ASSERT_EQ(ven.Cells(vcNumber, 2).trimmed(), QStringLiteral("43"));
    ASSERT_FALSE(ven.Cells(vcFlow, 2).trimmed().isEmpty());
    ASSERT_FALSE(ven.Cells(vcDepression, 2).trimmed().isEmpty());
    ven.SetRow(2);
    RVForm->btnVenGraf->click();
    ASSERT_NE(GraficForm, nullptr);
    const QImage old = GraficForm->Picture();
    ASSERT_GT(pixelsOf(old, Qt::green), 20) << "the working point";

    // Another fan from a library of its own.
    const QString folder = TempPath(QString());
    QFile lib(folder + QStringLiteral("/Ventilators.bib"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write(CodePage1251::encode(
        QStringLiteral("+;ПримерВО-2;1;30;40;160;-0,03;1,5;700;50;670;80;628;110;538;\r\n")));
    lib.close();
    SetDataDir(folder + QLatin1Char('/'));
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        form->Grid().SetRow(2);
        form->btnOk->click();
    });
    emit RVForm->TablVen->doubleClicked(RVForm->TablVen->model()->index(2, 1));
    ASSERT_EQ(ven.Cells(vcFanType, 2), QStringLiteral("ПримерВО-2"));
    EXPECT_TRUE(ven.Cells(vcFlow, 2).isEmpty()) << ven.Cells(vcFlow, 2).toStdString();
    EXPECT_TRUE(ven.Cells(vcDepression, 2).isEmpty());

    // The open graph shows the new fan without a working point.
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_NE(GraficForm->Picture(), old);
    EXPECT_EQ(pixelsOf(GraficForm->Picture(), Qt::green), 0);
    EXPECT_GT(pixelsOf(GraficForm->Picture(), Qt::red), 100);
    vztest::SaveShot(GraficForm->grab(), QStringLiteral("vz_fan_graph_after_pick.png"));
    // And so does the graph asked for again.
    RVForm->btnVenGraf->click();
    EXPECT_EQ(pixelsOf(GraficForm->Picture(), Qt::green), 0);

    // The next run gives the new fan its working point, in the open graph too.
    SetDataDir(QFileInfo(ExampleMine()).absolutePath() + QLatin1Char('/'));
    RVForm->btnCalc->click();
    ProcessEvents();
    ASSERT_FALSE(ven.Cells(vcFlow, 2).trimmed().isEmpty());
    EXPECT_GT(pixelsOf(GraficForm->Picture(), Qt::green), 20);
}

TEST_F(ViewsFollowAnalysisTest, TheFanGraphFollowsWhatIsTypedAndADeletedFan) {
    RVForm->btnCalc->click();
    RVForm->show();
    RVForm->SetActivePage(rvpFans);
    ProcessEvents();
    TAStringGrid& ven = NetworkTables().TablVen;
    ven.SetRow(2);
    RVForm->btnVenGraf->click();
    ASSERT_NE(GraficForm, nullptr);
    const QImage shown = GraficForm->Picture();
    // A pressure coefficient typed on the fan page: the curve drawn anew.
    QAbstractItemModel* page = RVForm->TablVen->model();
    ASSERT_TRUE(page->setData(page->index(2, vcC), QStringLiteral("900"), Qt::EditRole));
    ASSERT_EQ(ven.Cells(vcC, 2), QStringLiteral("900"));
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_NE(GraficForm->Picture(), shown);
    // The fan's row deleted: its graph goes with it.
    ven.SetRow(2);
    BoxAnswers().push_back(ID::YES);
    RVForm->btnVenDelete->click();
    ProcessEvents();
    ASSERT_NE(ven.Cells(vcNumber, 2).trimmed(), QStringLiteral("43"));
    EXPECT_TRUE(GraficForm == nullptr || !GraficForm->isVisible());
}

TEST_F(ViewsFollowAnalysisTest, TheGraphOfALibraryFanDoesNotTurnIntoANetworkFan) {
    RVForm->btnCalc->click();
    ProcessEvents();
    ShowFanCurveGraphText(QStringLiteral("ВЦ-1"), QString(), 0, 0, nullptr, QStringLiteral("0"),
                          QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("0"),
                          QStringLiteral("-0,05"));
    ASSERT_NE(GraficForm, nullptr);
    const QImage library = GraficForm->Picture();
    RVForm->btnCalc->click();
    ProcessEvents();
    EXPECT_EQ(GraficForm->Picture(), library);
}
