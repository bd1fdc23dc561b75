// The example data as a new user meets them: every command of the menus
// Задачи and Маршруты finds something to work on in the example mine and
// gives a result (no empty table, no refusal, no zero methane), the air
// balance takes in what the intake shafts carry, the example face computes
// and fills its reports, and at the whole-mine view no label lies on another.
#include "SchemeWindowFixture.h"

#include "ACodePage.h"
#include "AReportDocs.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadRoutes.h"
#include "CadView.h"
#include "GBranch.h"
#include "GCanvas.h"
#include "GNodes.h"
#include "NameLists.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentInput.h"
#include "VentOzApp.h"
#include "VentOzApp1.h"
#include "VentOzApp18.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "VentOzReportWord.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "VentStability.h"
#include "WordReports.h"
#include "ZorvanApp.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fReport.h"
#include "fVentOkno.h"
#include "fVentOzMain.h"
#include "fVentTeplD.h"
#include "fWayPeople.h"
#include "fWaySaver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

#include <functional>

namespace {

// The face file is looked for in the folder of the example mine file, so the two must stay side by
// side. VZ_EXAMPLE_MINE_FILE is a path given as a string literal at build time.
const QString kExampleFace = QFileInfo(QStringLiteral(VZ_EXAMPLE_MINE_FILE)).absolutePath() +
                             QStringLiteral("/Пример.NGI");

// Returned by reference, so a SetCells through it changes the table the commands work on, not a
// copy.
TAStringGrid& data() {
    return NetworkTables().TablData;
}
// A branch without a row gives a marker text instead of an index below zero, so a failed
// comparison shows at once that the row is missing.
QString cell(int col, int32_t branch) {
    const int row = FindBranchRow(branch);
    return row < 0 ? QStringLiteral("<no row>") : data().Cells(col, row);
}
// Text that is no number gives 0, and so does a missing row, whose marker does not parse. A check
// for "greater than 0" catches both, while a plain sum would quietly take the zero.
double number(int col, int32_t branch) {
    return TextToFloatDef(cell(col, branch), 0.0);
}
// Branch numbers of the rows whose type is the code.
QList<int32_t> branchesOfType(const QString& code) {
    // The scan starts after the heading rows, and spaces around the type do not matter. Numbers
    // come out in table order, so first() is the topmost row of that type.
    QList<int32_t> out;
    for (int r = data().FixedRows(); r < data().RowCount(); ++r)
        if (data().Cells(dcType, r).trimmed() == code)
            out << CellInt(data(), dcNumber, r);
    return out;
}

// Starts each test from a freshly opened example mine with an empty record of message boxes. Hooks
// and modes are globals that outlive a test, so a test that sets a new one must see that TearDown
// or its own body puts it back.
class ExampleCommandsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        WayPeopleIniPath = TempPath(QStringLiteral("Vezodozadiz.ini"));
        // A fatal failure here makes the test framework skip the test body, while TearDown still
        // runs. TearDown therefore has to cope with forms and hooks that were not set up.
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        // Boxes shown while opening are dropped, so the tests' "no box" checks count just what
        // their own commands show.
        BoxCalls().clear();
        // The mode is global and a fire test leaves it at 3, so it is put back here for the next
        // test.
        AnalysisViewMode = 0;
        DrawWin->resize(1200, 800);
    }
    // Hooks go first because some are lambdas holding references to a test's locals, which are
    // gone by now. Deleting a form that was not opened is harmless, since delete on null does
    // nothing.
    void TearDown() override {
        AskNaturalDraftFileName = nullptr;
        SelectSchemeTool = nullptr;
        delete FormPeople.data();
        delete FormSaver.data();
        RouteMode = 0;
        WayPeopleIniPath.clear();
        // The device test resets the separator itself, but a failed ASSERT there would leave the
        // body before that line. This repeats the reset for that case.
        Utils_SetDecimalSeparator(QChar());
        SchemeWindowTest::TearDown();
    }
    // The action is triggered as a menu click would do it, and trigger() returns when the command
    // does. Answers to questions and handlers for dialogs must therefore be set before the call.
    // The ASSERT leaves this helper only, so after an unknown item name the calling test goes on.
    void run(const char* item) {
        QAction* a = DrawWin->Item(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        QApplication::processEvents();
    }
    // The selection lives in the document, in SelectedBranchNumber and in the current row of the
    // table. The three are moved together so that a command finds the same branch whichever it
    // reads. An unknown branch stops at the ASSERT, before its row is used.
    void select(int32_t branch) {
        ASSERT_TRUE(Doc().SelectByBranchNumber(branch)) << branch;
        RefreshPropertyGrid();
        SelectedBranchNumber = branch;
        NetworkTables().TablData.SetRow(FindBranchRow(branch));
    }
    QString page() const { return RVForm->RichUst->toPlainText(); }
    // Texts of the boxes shown since the last clear, one after another; used both as failure
    // output and for searching.
    QString refusals() const { return BoxTexts().join('\n'); }
};

// ---------------------------------------------------------------- Задачи

TEST_F(ExampleCommandsTest, DistributionsFlowThroughEveryBranch) {
    // The distribution fills the flow column that the loop below reads and that the later commands
    // start from.
    run("Zad_ER");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    for (int r = data().FixedRows(); r < data().RowCount(); ++r) {
        // Rows without a positive branch number are passed over. The magnitude is compared, so a
        // flow with a negative sign counts as well.
        if (CellInt(data(), dcNumber, r) > 0) {
            EXPECT_GT(std::abs(CellFloat(data(), dcFlowNormal, r)), 0.05)
                << "branch " << data().Cells(dcNumber, r).toStdString();
        }
    }
    // Both commands work on the network just computed. Unlike above, boxes are allowed here; only
    // one that says the task is impossible fails the test.
    for (const char* item : {"N36", "N37"}) {
        run(item);
        EXPECT_GT(ResultList.size(), 5) << item;
        EXPECT_FALSE(refusals().contains(QStringLiteral("невозможно")))
            << item << " " << refusals().toStdString() << "\n" << ResultList.join('\n').toStdString();
    }
}

// The balance's intake is what the two intake shafts carry, the fans draw
// that and the leak of the east fan's building, and the air used and leaked
// underground adds up to the intake.
TEST_F(ExampleCommandsTest, AirBalanceTakesInWhatTheIntakeShaftsCarry) {
    // The balance is made from computed flows, so the distribution has to come first.
    run("Zad_ER");
    QString error;
    const std::optional<QString> text = AirBalanceText(Doc(), false, &error);
    ASSERT_TRUE(text.has_value()) << error.toStdString();
    // The sums are of the flows shown, in the unit its head names.
    EXPECT_TRUE(text->startsWith(
        QStringLiteral("Наименование\tКоличество воздуха по модели, ") +
        (CalcSettings.UnitsFactor == 60 ? QStringLiteral("м3/мин\t") : QStringLiteral("м3/с\t"))))
        << text->toStdString();
    // Keyed by the class name in the first column, which keeps headings and other lines out. An
    // amount that does not parse becomes -1 and so fails the checks for more than 0.
    std::map<QString, double> line;
    for (const QString& l : text->split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = l.split('\t');
        if (f.size() >= 2 && AirBalanceClassNames.contains(f[0]))
            line[f[0]] = TextToFloatDef(f[1].trimmed(), -1);
    }
    // Checked before the lookups below, because operator[] on a map adds a missing key with the
    // value 0 instead of reporting it.
    ASSERT_EQ(line.size(), 9u) << text->toStdString();
    const double intake = std::abs(number(dcFlowNormal, 1)) + std::abs(number(dcFlowNormal, 2));
    const double fans = std::abs(number(dcFlowNormal, 43)) + std::abs(number(dcFlowNormal, 50));
    // Both sides are read back from printed text, so the tolerance leaves room for rounding. It is
    // wider where several rounded figures are added.
    EXPECT_NEAR(line[QStringLiteral("Поступающее в шахту")], intake, 0.11);
    EXPECT_NEAR(line[QStringLiteral("Производительность ВГП")], fans, 0.11);
    EXPECT_NEAR(line[QStringLiteral("Производительность ВГП")],
                intake + line[QStringLiteral("Внешние утечки")], 0.3);
    // The five underground classes are summed and set against the intake plus the flow of branch
    // 7. With an intake of 100 and 5 in branch 7, the sum has to be 105 within 0.5.
    double used = 0;
    for (const char* c : {"Выемочные участки", "Тупиковые выработки", "Поддерживаемые выработки",
                          "Внутренние утечки", "Камеры"}) {
        EXPECT_GT(line[QString::fromUtf8(c)], 0) << c;
        used += line[QString::fromUtf8(c)];
    }
    EXPECT_GT(line[QStringLiteral("Внешние утечки")], 0);
    // The depot's air goes on to the districts: it is counted twice.
    EXPECT_NEAR(used, intake + std::abs(number(dcFlowNormal, 7)), 0.5) << text->toStdString();
}

TEST_F(ExampleCommandsTest, DeviceFailureAndTheSummaryOfEveryDevice) {
    const QList<int32_t> devices = branchesOfType(QStringLiteral("АУ"));
    ASSERT_GE(devices.size(), 3);
    select(devices.first());
    // The user's comma: the device's stored resistance is printed with it,
    // as the destroyed device's beside it.
    Utils_SetDecimalSeparator(QLatin1Char(','));
    // Kept before the command runs, as the later comparison with the cell proves that only the
    // printed text took the comma.
    const QString stored = cell(dcSetRegulator, devices.first());
    BoxAnswers().push_back(ID::NO); // keep the destroyed device's resistance
    run("Zad_OtkazVU");
    // Exactly one box, the question answered above; a second one would be a refusal or an
    // unexpected message.
    ASSERT_EQ(BoxCalls().size(), 1u) << refusals().toStdString();
    EXPECT_TRUE(page().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ %1 ").arg(devices.first())));
    // Just one line of the page may carry the resistance, so the checks below cannot look at the
    // wrong one.
    const QStringList resistance =
        page().split('\n').filter(QStringLiteral("Сопротивление вент.устройства"));
    ASSERT_EQ(resistance.size(), 1) << page().toStdString();
    // The two spaces after the number close the match: a stored 0.5 must print as "0,5" and would
    // not pass on "0,52".
    EXPECT_TRUE(resistance[0].startsWith(QStringLiteral("Сопротивление вент.устройства  ") +
                                         ShownNumberText(stored) + QStringLiteral("  ")))
        << resistance[0].toStdString();
    // Looks for a point between digits anywhere in the line, which covers the destroyed device's
    // number too.
    EXPECT_FALSE(resistance[0].contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))))
        << resistance[0].toStdString();
    EXPECT_EQ(cell(dcSetRegulator, devices.first()), stored) << "the stored text stays";
    // Back to the default separator before the summary command, so that only the failure report is
    // printed with the comma.
    Utils_SetDecimalSeparator(QChar());
    EXPECT_GT(StabilityLineCount, 4) << page().toStdString(); // consumers listed
    // The question of the first command would otherwise fail the "no box" check of the next one.
    BoxCalls().clear();

    run("Zad_ObUst");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    const QStringList lines = page().split('\n');
    // Each device has exactly one row. The number is anchored at the first column and followed by
    // a space, so device 5 does not match the row of 51.
    for (int32_t d : devices)
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^\\| *%1 ").arg(d))).size(), 1)
            << d << "\n" << page().toStdString();
    EXPECT_FALSE(DeviceSummaryText.isEmpty());
}

TEST_F(ExampleCommandsTest, ThermalDepressionFireAndTheFireSummaryByType) {
    const QList<int32_t> candidates = branchesOfType(QStringLiteral("УП"));
    ASSERT_GE(candidates.size(), 3);
    // A fixed branch, as its number is expected in the reports below; the next check makes sure it
    // still has the type "УП" in the example data.
    const int32_t incline = 26;
    ASSERT_TRUE(candidates.contains(incline));
    select(incline);
    QString chosen;
    // Set before the command, which opens the dialog. The first button computes and the second
    // accepts, and the value is copied between the two, while the form is surely still there.
    WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TTeplDForm*>(w);
        ASSERT_NE(form, nullptr);
        form->findChild<QPushButton*>(QStringLiteral("BitBtnRas"))->click();
        chosen = form->ChosenDepression();
        form->findChild<QPushButton*>(QStringLiteral("BitBtnVyb"))->click();
    });
    run("Zad_TD");
    // If the dialog did not come up, the text is still empty, reads as 0 and fails here.
    EXPECT_GT(TextToFloatDef(chosen, 0), 0);
    EXPECT_EQ(cell(dcNaturalDraught, incline), chosen);
    // The accepted depression is taken out again, so the fire below is computed without it.
    data().SetCells(dcNaturalDraught, FindBranchRow(incline), QString());

    select(incline);
    run("Zad_Pojar");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    EXPECT_TRUE(page().contains(QStringLiteral("ПОЖАР В ВЕТВИ %1 ").arg(incline)));
    // Only a value other than zero is asked for; its sign is left open.
    EXPECT_NE(FireHeatDepression, 0);
    // Mode 3 is the fire mode, the one the rebuilding of routes is tested in further down.
    EXPECT_EQ(AnalysisViewMode, 3);

    BoxAnswers().push_back(ID::NO); // the candidates by type "УП"
    run("Zad_PogUst");
    ASSERT_EQ(BoxCalls().size(), 1u) << refusals().toStdString();
    const QStringList lines = page().split('\n');
    int listed = 0;
    // Rows are counted over the candidates, each number anchored after the "!" of the table's
    // edge. The total has to equal the number of candidates, so a missing row shows up as a
    // smaller sum.
    for (int32_t c : candidates)
        listed += lines.filter(QRegularExpression(QStringLiteral("^! *%1 ").arg(c))).size();
    EXPECT_EQ(listed, candidates.size()) << page().toStdString();
    EXPECT_TRUE(FireStabilityText.contains(QStringLiteral("\n%1 ").arg(incline)));
}

TEST_F(ExampleCommandsTest, NaturalDraughtOfTheMouths) {
    const QList<int32_t> mouths = branchesOfType(QStringLiteral("ЕТ"));
    ASSERT_EQ(mouths.size(), 2);
    const QString report = TempPath(QStringLiteral("тяга.txt"));
    // Takes the place of asking for a file name. It refers to a local of this test, so TearDown
    // has to clear it before another test runs the command.
    AskNaturalDraftFileName = [&] { return report; };
    run("Zad_ET");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    QFile f(report);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The report is in code page 1251 with Windows line ends, and empty lines are not counted.
    const QStringList lines = CodePage1251::decode(f.readAll()).split(QStringLiteral("\r\n"),
                                                                      Qt::SkipEmptyParts);
    // Eight lines of fixed text and one for each mouth, ten here.
    ASSERT_EQ(lines.size(), 8 + mouths.size());
    // The higher mouth has no draught of its own; the lower one draws air in.
    double largest = 0;
    // Both mouths must get a text, even the one without draught. The maximum starts at 0, so the
    // bounds below are about the mouth that draws air in.
    for (int32_t m : mouths) {
        EXPECT_FALSE(cell(dcNaturalDraught, m).isEmpty()) << m;
        largest = std::max(largest, number(dcNaturalDraught, m));
    }
    EXPECT_GT(largest, 0.5);
    EXPECT_LT(largest, 5);
    // The distribution takes the draught.
    run("Zad_ER");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
}

TEST_F(ExampleCommandsTest, WindowResistanceArrowsAndGasSpread) {
    select(27); // the stopping with a regulator window
    QString resistance;
    // The result is copied out while the dialog is open, since the check comes after the command
    // has returned and the dialog may be gone by then.
    WhenModal([&](QWidget* w) {
        auto* d = qobject_cast<TCalcWindowDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit3->setText(QStringLiteral("1.5"));
        d->BitBtnRas->click();
        resistance = d->Edit5->text();
        d->BitBtnVyx->click();
    });
    run("Zad_ROkno");
    EXPECT_GT(TextToFloatDef(resistance, 0), 0) << resistance.toStdString();

    // The arrows are marked from a computed distribution, and the command asks one question, whose
    // answer is queued before it runs.
    run("Zad_ER");
    BoxAnswers().push_back(ID::OK);
    run("Zad_svish");
    ASSERT_EQ(BoxCalls().size(), 1u) << refusals().toStdString();
    int fresh = 0, outgoing = 0;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            fresh += b->ArrowMark.Color == 0x0000FF; // red, as Windows keeps it
            // Blue in the same byte order, where red is the lowest byte.
            outgoing += b->ArrowMark.Color == 0xFF0000;
        }
    EXPECT_GT(fresh, 10);
    EXPECT_GT(outgoing, 10);
    BoxCalls().clear();

    // The gas spread follows the fire the user marks "ПЖ" in the data.
    data().SetCells(dcType, FindBranchRow(26), kTypeFire);
    ASSERT_TRUE(RunGasSpreadTime()) << refusals().toStdString();
    // The type goes back to "УП" as soon as the spread is computed; kTypeFire was needed only to
    // mark where the fire is.
    data().SetCells(dcType, FindBranchRow(26), QStringLiteral("УП"));
    int reached = 0;
    // A branch counts as reached when its spread time is filled in. Branches without a time stay
    // out of the sum.
    for (int r = data().FixedRows(); r < data().RowCount(); ++r)
        reached += !data().Cells(dcFireSpreadTime, r).trimmed().isEmpty();
    EXPECT_GT(reached, 5);
}

// The goaf behind "Лава 1-В": drawn, computed with methane and coal
// temperatures, and the spatial view opens with the lattice in it.
TEST_F(ExampleCommandsTest, GoafDrawnComputedAndSeenInSpace) {
    std::vector<int> tools;
    // The hook only notes the tool asked for. The drawing itself is done below by calling
    // GoafRectangleDrawn with the two corners.
    SelectSchemeTool = [&](int tool) { tools.push_back(tool); };
    BoxAnswers().push_back(ID::YES);
    run("Zad_VP_Create");
    ASSERT_EQ(tools, std::vector<int>{kGoafTool});
    const TGPoint a = Doc().Nodes.GetNodePosition(11), b = Doc().Nodes.GetNodePosition(12);
    BoxCalls().clear();
    // The rectangle starts at node 11, reaches 3000 drawing units to the left and ends at the
    // height of node 12. The check of the far edge below expects those 3000 units to be 300 m, so
    // 10 units make a metre.
    GoafRectangleDrawn(a, {a.X - 3000, b.Y});
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    // The lattice's face row takes the longwall's resistance in eight parts.
    const double face = number(dcResistance, 18);
    ASSERT_GT(face, 0);
    // Branches 110 to 117 are the eight parts. In series resistances add up, so 0.8 for the
    // longwall becomes 0.1 in each and 0.8 again over the row.
    for (int32_t k = 110; k <= 117; ++k)
        data().SetCells(dcResistance, FindBranchRow(k), QString::number(face / 8));
    run("Zad_VP_Rrl");
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    const QString status = DrawWin->StatusPanels[3]->text();
    double methane = 0;
    // The first 23 characters of the status text are its caption, so a change of that wording
    // breaks this reading. The unit is cut off and the rest must parse as a number.
    ASSERT_TRUE(TryTextToFloat(status.mid(23).remove(QStringLiteral("м3/мин.")), methane))
        << status.toStdString();
    EXPECT_GT(methane, 0.1);
    EXPECT_GT(number(dcCoalTemperature, 119), number(dcCoalTemperature, 1));

    // Every node has its place in the mine.
    for (const TGCustomNode& n : Doc().Nodes.Items)
        EXPECT_TRUE(n.RealX != 0 || n.RealY != 0) << n.Number;
    // The number works out to 408. IndexOf turns a node number into its place in Items, which is
    // not the same thing.
    const TGCustomNode& corner = Doc().Nodes.Items[Doc().Nodes.IndexOf(100 + 10 * 30 + 8)];
    const TGCustomNode& face11 = Doc().Nodes.Items[Doc().Nodes.IndexOf(11)];
    // The lattice's far edge, 300 m away, as near as a plane through the
    // drawing's nodes gives it.
    EXPECT_NEAR(corner.RealX, face11.RealX - 300, 15);
    ASSERT_TRUE(EnterSpatialView(30, 30)) << refusals().toStdString();
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    // The view is left again so that teardown finds the window in its usual state.
    LeaveSpatialView();
}

// ---------------------------------------------------------------- Маршруты

TEST_F(ExampleCommandsTest, StoredRoutesOfEveryPositionShowOnTheScheme) {
    QMap<int, int32_t> positions; // position -> branch
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->PlaPosition > 0)
            positions[b->PlaPosition] = b->Number;
    ASSERT_EQ(positions.size(), 5);
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        SCOPED_TRACE(it.key());
        select(it.value());
        run("WayWorker");
        ASSERT_FALSE(FormPeople.isNull()) << refusals().toStdString();
        const TAStringGrid& m = FormPeople->Grid();
        // A heading row and two routes, rows 1 and 2.
        ASSERT_EQ(m.RowCount(), 3);
        for (int row : {1, 2}) {
            // The space after the number keeps branch 12 from passing for 123.
            EXPECT_TRUE(m.Cells(0, row).startsWith(QString::number(it.value()) + ' '));
            EXPECT_FALSE(m.Cells(4, row).isEmpty());
            EXPECT_FALSE(m.Cells(6, row).isEmpty());
        }
        // ToolView shows the route of the current cell, so the cell is set first. The list on the
        // scheme must then equal the route parsed from that cell, in the same order.
        FormPeople->Grid().SetCurrent(6, 1);
        DrawWin->Item(QStringLiteral("ToolView"))->trigger();
        QVector<int32_t> route;
        ParseRouteText(m.Cells(6, 1), route);
        ASSERT_FALSE(route.isEmpty());
        EXPECT_EQ(RouteBranchList, route);
        // The miners from the start of the branch walk its intake to a surface node.
        const int last = FindBranchRow(route.last());
        ASSERT_GE(last, 0);
        // Either end of the last branch may be the surface node, as the route can run against the
        // branch's direction. The list is split so that whole node numbers are compared and "1" is
        // not found inside "11".
        EXPECT_TRUE(SurfaceNodeText.split(';').contains(data().Cells(dcStartNode, last)) ||
                    SurfaceNodeText.split(';').contains(data().Cells(dcEndNode, last)))
            << m.Cells(6, 1).toStdString();
        // The grid reference taken above must not be used after this, as the form is closed. The
        // miners' routes are put away before the rescuers' are opened.
        ASSERT_TRUE(CloseMinersRoutes(true));

        run("WayVGSH");
        ASSERT_FALSE(FormSaver.isNull()) << refusals().toStdString();
        const TAStringGrid& s = FormSaver->Grid();
        ASSERT_GE(s.RowCount(), 3);
        // The number of rescuer routes may differ between positions, but there are at least two,
        // and each must parse to some branches.
        for (int row = 1; row < s.RowCount(); ++row) {
            EXPECT_TRUE(s.Cells(2, row).startsWith(QString::number(it.value()) + ' '));
            EXPECT_TRUE(s.Cells(3, row).endsWith(QStringLiteral(" м")));
            QVector<int32_t> way;
            ParseRouteText(s.Cells(5, row), way);
            EXPECT_FALSE(way.isEmpty()) << s.Cells(5, row).toStdString();
        }
        FormSaver->Grid().SetCurrent(5, 1);
        DrawWin->Item(QStringLiteral("ToolView"))->trigger();
        EXPECT_FALSE(RouteBranchList.isEmpty());
        ASSERT_TRUE(CloseRescuerRoutes(true));
    }
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
}

TEST_F(ExampleCommandsTest, InFireModeThePositionsRoutesAreRebuilt) {
    select(18);
    RunFireInBranch(18);
    ASSERT_EQ(AnalysisViewMode, 3);
    // Messages shown by the fire calculation itself are not the subject here.
    BoxCalls().clear();
    run("WayWorker");
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    // A copy taken before ToolCreate runs, because that command writes the routes into this same
    // grid.
    const QString stored = g.Cells(6, 1);
    ASSERT_FALSE(stored.isEmpty());
    g.SetCurrent(0, 2);
    DrawWin->Item(QStringLiteral("ToolCreate"))->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << refusals().toStdString();
    // The example stores what the program builds for this fire.
    EXPECT_EQ(g.Cells(6, 1), stored);
    EXPECT_FALSE(g.Cells(6, 2).isEmpty());
    // A failed search also leaves text in the cell, so being filled is not enough.
    EXPECT_NE(g.Cells(6, 2), QString::fromUtf8(kRouteNotFound));
}

// ------------------------------------------------------------ the face

TEST_F(ExampleCommandsTest, TheFaceBranchCarriesTheExampleFaceFile) {
    QFile f(kExampleFace);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << kExampleFace.toStdString();
    const QString file = CodePage1251::decode(f.readAll());
    const int figure = Doc().IndexOfBranchNumber(18);
    QString comment;
    ASSERT_TRUE(GetBranchComment(figure, comment));
    // The whole text is compared, line ends included. The file and the comment in the mine must be
    // changed together, or this fails.
    EXPECT_EQ(comment, file);
    TOzDataSet fromFile;
    // The file is read into a data set of its own, apart from the program's, so nothing loaded
    // earlier can help the check pass.
    ASSERT_TRUE(ReadNgiText(fromFile, file));
    ASSERT_EQ(fromFile.OzCoalfaces.size(), 1u);
    EXPECT_TRUE(fromFile.OzCoalfaces[0].ID.Name.contains(QStringLiteral("пример")));
    EXPECT_GE(fromFile.OzCoalfaces[0].Suite.Count, 3);
}

// The face opened from the example mine's face branch computes without a
// message, with methane, and every report of the menu "Отчет" has lines.
TEST_F(ExampleCommandsTest, TheExampleFaceComputesAndFillsEveryReport) {
    // The face window works through replaceable procedures. The ones set here collect messages and
    // opened files in locals of this test, so they have to be removed before it ends.
    SetVentOzAppProcs(VentOzApp_Procs());
    QStringList messages;
    SetOzMessageProc([&](const QString& t) { messages << t; });
    SetReportRunFolder(TempPath(QStringLiteral("reports")));
    ResetOzReportSession();
    QStringList opened;
    // Reports success without opening anything, so the Word reports below run through and are
    // counted by file name.
    DocumentOpener = [&](const QString& file) {
        opened << file;
        return true;
    };
    select(18);
    QString protocol;
    double ioz = 0, qoz = 0, quch = 0;
    QMap<QString, QString> texts;
    // Queued before the window opens and run from the event loop once it is up. What the checks
    // need is copied into locals, since the window is destroyed before they are made.
    QTimer::singleShot(0, [&] {
        TOzMainForm* form = OzMainForm();
        ASSERT_NE(form, nullptr);
        form->CalculateSelectedCommand();
        protocol = form->reProtocol->toPlainText();
        const TOzCoalface& face = OzData().OzCoalfaces.at(0);
        ioz = face.Res.Ioz;
        qoz = face.Res.Qoz;
        quch = face.Res.Quch;
        for (const char* item :
             {"miFaceInputTable", "miFaceResults", "miAllFaces", "miAirByFactors", "miSuiteMethane"}) {
            // A report may hold trigger() until it is closed, so the reading is queued first and
            // closes the report itself. The item is captured by value because the loop moves on. A
            // report that does not appear leaves no entry and is missed by the count of five
            // below.
            QTimer::singleShot(0, [&texts, item] {
                if (auto* r = qobject_cast<TReportForm*>(QApplication::activeModalWidget())) {
                    texts[QString::fromLatin1(item)] = r->Editor->toPlainText();
                    r->close();
                }
            });
            form->Item(QString::fromLatin1(item))->trigger();
            // Lets the queued reading run even if trigger() returned at once.
            QApplication::processEvents();
        }
        for (const char* item :
             {"miWordFaceInput", "miWordFaceResults", "miWordSuiteInput", "miWordSuiteResults"})
            form->Item(QString::fromLatin1(item))->trigger();
        form->close();
    });
    run("miVentOZ");
    // Everything is put back before the first check, because a failed ASSERT below would leave the
    // test and skip it.
    DocumentOpener = OpenWithDesktop;
    SetReportRunFolder(QString());
    ResetOzReportSession();
    SetOzMessageProc(nullptr);
    SetVentOzAppProcs(nullptr);
    DestroyOzWindow();

    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Ошибки в данных"))) << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("изолированного отвода метана"))) << protocol.toStdString();
    EXPECT_GT(ioz, 0.5);  // m3/min of methane into the face
    EXPECT_GT(qoz, 300);  // m3/min of air for the face
    EXPECT_GE(quch, qoz);
    ASSERT_EQ(texts.size(), 5) << texts.keys().join(' ').toStdString();
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        EXPECT_GT(it.value().count('\n'), 5) << it.key().toStdString();
    // One file for each of the four Word commands.
    EXPECT_EQ(opened.size(), 4);
}

} // namespace

namespace {

// ------------------------------------------------- labels at the whole mine

struct TLabel {
    QString What;
    // In screen pixels. A QRect built from two corners includes its right and bottom pixel, hence
    // the "minus one" wherever a box is made from outer edges.
    QRect Box;
};

// The screen boxes of the labels drawn at the last paint: branch numbers,
// data boxes (Q and V), node numbers and, when shown, node pressures.
QList<TLabel> drawnLabels(const TGCollFigure& d, bool pressures) {
    // Reads positions kept in the figures from painting, so it has to be called after a paint and
    // before the next one.
    QList<TLabel> out;
    for (const auto& f : d.Figures) {
        if (!f || !f->IsBranch())
            continue;
        const auto* b = static_cast<const TGBranch*>(f.get());
        if (b->Number <= 0 || !b->Visible)
            continue;
        const TGRect r = b->DataBox.Bounds;
        // An empty data box was not drawn and is passed over. With Left 10 and Right 20 the box
        // covers pixels 10 to 19.
        if (r.Right > r.Left)
            out.append({QStringLiteral("Q/V %1").arg(b->Number),
                        QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1))});
        // The number may be turned along its branch, so its four corners are replaced by the
        // upright box around them. That box is larger than a slanted text, which makes the test
        // stricter, not looser.
        QPolygon quad;
        for (const QPoint& p : b->NumberLabelQuad)
            quad << p;
        if (const QRect q = quad.boundingRect(); q.width() > 1 && q.height() > 1)
            out.append({QStringLiteral("ветвь %1").arg(b->Number), q.adjusted(0, 0, -1, -1)});
    }
    for (const TGCustomNode& n : d.Nodes.Items) {
        if (!n.NodeVisible || !n.ShowLabel || n.LabelWidth <= 0)
            continue;
        // LabelScreenY is the foot of the text, so the box goes up from it: foot 100 and height 12
        // give a top of 88.
        out.append({QStringLiteral("узел %1").arg(n.Number),
                    QRect(n.LabelScreenX, n.LabelScreenY - n.LabelHeight, n.LabelWidth - 1,
                          n.LabelHeight - 1)});
    }
    if (pressures) {
        // "[pressure]" right of the node number, from its foot down, in the
        // data font.
        QImage scratch(8, 8, QImage::Format_RGB32);
        QPainter p(&scratch);
        TGCanvas c(&p);
        // The same font and height as the scheme's data, otherwise the measured width would not be
        // that of the drawn text.
        c.SetFont(d.DataFont, d.FontHeightFor(d.DataFont), 0);
        for (const TGCustomNode& n : d.Nodes.Items) {
            if (!n.NodeVisible || !n.ShowLabel || n.LabelWidth <= 0)
                continue;
            const QSize ext = c.TextExtent(QStringLiteral("[%1]").arg(n.PressureText));
            out.append({QStringLiteral("давление %1").arg(n.Number),
                        QRect(QPoint(n.LabelScreenX + n.LabelWidth, n.LabelScreenY),
                              ext - QSize(1, 1))});
        }
    }
    return out;
}

// Each pair is compared once, as the inner loop starts after the outer one. One shared pixel is an
// overlap: boxes over 0 to 9 and 10 to 15 touch and pass, while 9 to 15 would not.
QStringList overlaps(const QList<TLabel>& labels) {
    QStringList out;
    for (int i = 0; i < labels.size(); ++i)
        for (int j = i + 1; j < labels.size(); ++j)
            if (labels[i].Box.intersects(labels[j].Box))
                out << labels[i].What + QStringLiteral(" / ") + labels[j].What;
    return out;
}

// The example mine computed and shown whole, as the window shows it and as
// a picture: no label lies on another, none on a node number.
TEST_F(ExampleCommandsTest, AtTheWholeMineViewNoLabelCoversAnother) {
    DrawWin->show();
    QApplication::processEvents();
    // The Q and V boxes need computed flows to show; 0 is the result of a successful run.
    ASSERT_EQ(RunNormalAirDistributionCommand(), 0);
    // Six pictures in all: three window sizes, each without and with the pressures. Pressures add
    // a text to every labelled node and so are the tighter case.
    for (const bool pressures : {false, true})
    for (const QSize size : {QSize(1400, 700), QSize(1200, 800), QSize(1600, 900)}) {
        SCOPED_TRACE(size.width());
        SCOPED_TRACE(pressures ? "with the node pressures" : "without pressures");
        Doc().ShowPressures = pressures;
        bool fitted = false;
        // Painting sets the label positions that drawnLabels reads next, so the two must stay in
        // this order. fitted tells whether the whole scheme was brought into the picture.
        const QImage img = PaintWholeScheme(Doc(), size, DrawWin->font(), fitted);
        ASSERT_TRUE(fitted);
        // With VZ_SHOTS naming a folder, the pictures are saved there for looking at; without it
        // nothing is written. The saving has no part in the result.
        if (const QByteArray dir = qgetenv("VZ_SHOTS"); !dir.isEmpty())
            img.save(QString::fromLocal8Bit(dir) + QStringLiteral("/example_whole_mine_%1%2.png")
                                                       .arg(size.width())
                                                       .arg(pressures ? "_p" : ""));
        const QList<TLabel> labels = drawnLabels(Doc(), pressures);
        // Without this, a scheme drawn with few or no labels would pass the overlap check for want
        // of anything to compare.
        EXPECT_GT(labels.size(), 150);
        const QStringList bad = overlaps(labels);
        EXPECT_TRUE(bad.isEmpty()) << bad.join('\n').toStdString();
    }
}

} // namespace
