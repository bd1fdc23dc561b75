// Stability on device failure: one destroyed device, the summary over every
// device branch, the categories and the report lines.

#include "AUtils.h"
#include "AirflowTestNet.h"
#include "VentStability.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace airflow_test;

namespace {

// Checks what happens to the air when one ventilation device is destroyed. The row formatters are
// compared with literal lines first; then the single-device analysis and the summary over devices
// run on small networks whose flows a second solver recomputes. A fixture loads the network into
// grids, points the run environment at them and gathers messages and page lines through hooks.
// Results are left in global arrays that the next input build overwrites, so flows are copied out
// before the second solver runs, and settings are changed after the fixture has reset them.
const QString AU = QStringLiteral("АУ");
const QString OZ = QStringLiteral("ОЗ");

// ------------------------------------------------------------ formats

TEST(StabilityCategory, Bounds) {
    struct TCase {
        const char* Type;
        double Deviation;
        const char* Category;
    };
    const TCase cases[] = {
        {"ОЗ", 5, "I"},       {"ОЗ", -20, "I"},      {"ОЗ", -20.01, "II"},  {"ОЗ", -50, "II"},
        {"ОЗ", -50.01, "III"}, {"ВМП", -10, "I"},    {"ВМП", -10.5, "II"},  {"ВМП", -30, "II"},
        {"ВМП", -30.01, "III"}, {"=ОЗ", -30, "II"},  {" = вмп ", -31, "III"}, {"П=ОЗ", -60, "III"},
        {"ТЗ", -90, ""},       {"", -90, ""},         {"ВМ", -90, ""},       {"АУ", -10, ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(StabilityCategory(QString::fromUtf8(c.Type), c.Deviation),
                  QString::fromUtf8(c.Category))
            << c.Type << ' ' << c.Deviation;
}

TEST(StabilityLines, ListedRowsCharacterByCharacter) {
    struct TCase {
        // The deviation arrives as ready text and not as a number, which lets a row carry either a
        // percentage or the word " опр. " in the same column.
        TStabilityRow Row;
        int Units;
        const char* Line;
        const char* Text;
    };
    // Row fields run: number, type, required, normal and emergency flow, deviation, name,
    // category. In the first case the deviation follows from the flows, (2.5 - 6) / 6 * 100 =
    // -58.333, shown as -58.3. Names are padded to 25 characters but not cut, so a longer one
    // pushes the category to the right in both forms.
    const TCase cases[] = {
        {{12, OZ, 6, 7.5, 2.5, QString::asprintf("%6.1f", -58.333), QStringLiteral("Лава 1"),
          QStringLiteral("III")},
         1,
         "!  12 !ОЗ   !    6.0!     7.5!     2.5!   -58.3    ! Лава 1                   !    III  !",
         "  12\tОЗ   \t    6.0\t     7.5\t     2.5\t  -58.3\tЛава 1                   \tIII\n"},
        {{7, QStringLiteral("ВМП"), 1.2, 1.3, 1.24, QString::asprintf("%6.1f", 4.1666),
          QStringLiteral("ВМП штрека 3"), QStringLiteral("I")},
         1,
         "!   7 !ВМП  !    1.2!     1.3!     1.2!     4.2    ! ВМП штрека 3             !      I  !",
         "   7\tВМП  \t    1.2\t     1.3\t     1.2\t    4.2\tВМП штрека 3             \t  I\n"},
        // A reversed branch without a required flow.
        {{305, QString(), 0, -2.26, 1.5, QStringLiteral(" опр. "), QStringLiteral("Сбойка"), {}},
         1,
         "! 305 !     !    0.0!    -2.3!     1.5!   опр.     ! Сбойка                   !         !",
         " 305\t     \t    0.0\t    -2.3\t     1.5\t  опр. \tСбойка                   \t   \n"},
        // Per minute: required and emergency times 60, normal as shown; a
        // three-digit deviation and a name longer than its column.
        {{1024, QStringLiteral("=ОЗ"), 6, 360, 2, QString::asprintf("%6.1f", -123.45),
          QStringLiteral("Лава с очень длинным названием участка"), QStringLiteral("III")},
         60,
         "!1024 !=ОЗ  !  360.0!   360.0!   120.0!  -123.5    ! Лава с очень длинным названием "
         "участка!    III  !",
         "1024\t=ОЗ  \t  360.0\t   360.0\t   120.0\t -123.5\tЛава с очень длинным названием "
         "участка\tIII\n"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(StabilityRowLine(c.Row, c.Units).toStdString(), std::string(c.Line));
        EXPECT_EQ(StabilityRowText(c.Row, c.Units).toStdString(), std::string(c.Text));
    }
}

TEST(StabilityLines, SummaryRowsCharacterByCharacter) {
    // The fields are number, name, section, device resistance, normal flow, emergency flow, the
    // pairs of deviations and the failure text. This row has a name too long for the table,
    // rounding in both directions (120.6 to 121, 5.4 to 5) and a pair of zeros.
    TSummaryRow r{QStringLiteral("25"),
                  QStringLiteral("Сбойка с вентиляционной дверью 3-В"),
                  9.0,
                  1.5,
                  3.456,
                  12.3,
                  {{-45.2, -50.0}, {120.6, 5.4}, {-100, -100}, {0, 0}},
                  {}};
    TSummaryRow s{
        QStringLiteral("3"), QStringLiteral("Дверь"), 12.25, 50, 0.5, -1.234, {{-7.6, 3.2}}, {}};
    TSummaryRow failed = s;
    // A device whose solve failed says so in place of its emergency.
    failed.Failure = CandidateFailureText(-5);
    // The flows in the unit of the calculation: hundredths of m3/s, whole
    // m3/min.
    const struct {
        const TSummaryRow* row;
        int units;
        const char* line;
        // Null where the fixed-width line alone is compared.
        const char* text;
    } cases[] = {
        {&r, 1,
         "|  25 Сбойка с вентиляционной двер |    9.00|    1.5000|        3.46|       12.30| "
         "-45/-50 : 121/  5 : -100/-100 :   0/  0 :",
         "25 Сбойка с вентиляционной дверью 3-В\t  9.00\t  1.5000\t  3.46\t  12.3\t -45/-50\t "
         "121/5\t -100/-100\t 0/0\n"},
        {&r, 60,
         "|  25 Сбойка с вентиляционной двер |    9.00|    1.5000|         207|         738| "
         "-45/-50 : 121/  5 : -100/-100 :   0/  0 :",
         "25 Сбойка с вентиляционной дверью 3-В\t  9.00\t  1.5000\t   207\t   738\t -45/-50\t "
         "121/5\t -100/-100\t 0/0\n"},
        {&s, 1,
         "|   3                        Дверь |   12.25|   50.0000|        0.50|       -1.23|  -8/  3 :",
         nullptr},
        {&s, 60,
         "|   3                        Дверь |   12.25|   50.0000|          30|         -74|  -8/  3 :",
         nullptr},
        {&failed, 1,
         "|   3                        Дверь |   12.25|   50.0000|        0.50|            | не "
         "рассчитано: неопределенная ошибка PRSW -5",
         "3 Дверь\t 12.25\t 50.0000\t  0.50\t\tне рассчитано: неопределенная ошибка PRSW -5\n"},
        {&failed, 60,
         "|   3                        Дверь |   12.25|   50.0000|          30|            | не "
         "рассчитано: неопределенная ошибка PRSW -5",
         "3 Дверь\t 12.25\t 50.0000\t    30\t\tне рассчитано: неопределенная ошибка PRSW -5\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row->Number.toStdString() << " units " << c.units);
        EXPECT_EQ(SummaryRowLine(*c.row, c.units).toStdString(), c.line);
        if (c.text) {
            EXPECT_EQ(SummaryRowText(*c.row, c.units).toStdString(), c.text);
        }
    }
}

// ------------------------------------------------------------ the analyses

// A fan of constant pressure 100 (a natural-draught source) feeds an intake,
// a face in parallel with a door "АУ" (set resistance in column 8), and a
// return.
TNet DoorNet(double faceRequired = 12) {
    // Nodes run 1-2-3-5-4, with the face and the door side by side between 2 and 3. Taking loss as
    // R * Q * Q, the closed door (50.01) leaves the face about 13.4 m3/s, above its 12. With the
    // door's 50 replaced by 0.05 the door branch is 0.06, total flow rises to about 34.7, but the
    // face gets only about 8.9. Changing a resistance here moves the category that the tests
    // expect.
    return {{{1, 1, 2, {}, 0.02},
             {2, 2, 3, OZ, 0.5, faceRequired},
             {3, 2, 3, AU, 0.01, 0, 0, 0, 50},
             {4, 3, 5, {}, 0.03},
             {5, 5, 4, QStringLiteral("ЕТ"), 0, 0, 100}},
            {},
            {1, 4}};
}

class DeviceFailure : public ::testing::Test {
protected:
    void SetUp() override { Prepare(DoorNet()); }
    // Tests that need another network call this again from their body. It puts CalcSettings back
    // to defaults, so a setting made before the call is lost; the reset also keeps one test's
    // units and mode from reaching the next, since these are globals.
    void Prepare(const TNet& net) {
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2; // the emergency solve to the finest flow step
        DocumentKind = 3;
        SurfaceNodeText.clear();
        // The environment holds the address of the fixture's grids, so a test that edits a cell of
        // t changes what the next run reads.
        env.Tables = &t;
        env.DrawingNodes = Load(t, net);
        env.Log = [this](const QString& text, int, int) { log << text; };
        env.PressureLines = &pressure;
        hooks.Message = [this](const QString& text) { messages << text; };
    }
    // Looks the number up as exact text below the header rows and returns -1 when no row has it.
    // Grid rows and positions in BranchArray are separate indexes: cells need this one, flows need
    // BranchPositionOfNumber.
    int RowOfBranch(int number) {
        for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
            if (t.TablData.Cells(dcNumber, r) == QString::number(number))
                return r;
        return -1;
    }
    // Silent by default: the resistance of the destroyed device is then taken from the settings
    // with no question asked. Tests of the question pass false and must set the hooks first. The
    // page lines are appended to rich, so repeated calls add up unless the test clears it.
    bool Analyse(int device, bool silent = true) {
        return DeviceStabilityAnalysis(env, device, report, rich, CalcSettings.UnitsFactor, silent,
                                       hooks, lines, excel);
    }
    // Flows of an independent solve with the device's R replaced.
    std::vector<double> CheckFlows(int device, double newR) {
        int32_t arcs = 0;
        // Lays the solver arrays anew, which wipes the flows of the run under test; copy those
        // with SolverFlows before calling this.
        EXPECT_TRUE(BuildSolverInput(t, env.DrawingNodes, imDeviceStability, {}, arcs));
        // The value replaces the whole resistance of the branch, airway included, so callers pass
        // the sum and not the device's share alone.
        BranchArray[BranchPositionOfNumber(device)].Resistance = newR;
        const TCheckResult c = TCheckSolver().Solve();
        EXPECT_TRUE(c.Converged);
        return c.Flow;
    }
    std::vector<double> SolverFlows() {
        // Element 0 stays unused so that an index here equals the one-based position in
        // BranchArray and matches the second solver's vector.
        std::vector<double> f(BranchCount + 1, 0.0);
        for (int i = 1; i <= BranchCount; ++i)
            f[i] = BranchArray[i].Flow;
        return f;
    }

    TNetworkTables t;
    TRunEnvironment env;
    TStabilityHooks hooks;
    QStringList log, pressure, messages, report, rich;
    int lines = 0;
    QString excel;
};

TEST_F(DeviceFailure, EmergencyFlowsAgreeWithAnIndependentSolve) {
    // The analysis empties column 11: its normal flows are those of a normal run.
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    const double normalFace = CellFloat(t.TablData, dcFlowNormal, RowOfBranch(2));
    ASSERT_TRUE(Analyse(3)) << log.join('\n').toStdString();
    EXPECT_EQ(CalcSettings.Mode, 'A');
    // Taken now, together with the conservation check below, because CheckFlows rebuilds the
    // arrays that both read.
    const std::vector<double> got = SolverFlows();
    EXPECT_LT(WorstConservation(), 1e-6);
    // The airway keeps its own 0.01, and RRegAv takes the place of the 50 in column 8: 0.01 + 0.05
    // = 0.06 for the open door.
    const std::vector<double> want = CheckFlows(3, 0.01 + CalcSettings.RRegAv);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << "branch position " << i;

    // The face's row follows from those flows.
    const int face = BranchPositionOfNumber(2);
    const double Q = want[face];
    // About (8.9 - 12) / 12 * 100, near -26 %. The two limits checked next hold the example inside
    // category II, away from its bounds, where a small difference between the solvers could not
    // change the letter.
    const double d = (Q - 12) / 12 * 100;
    ASSERT_LT(d, -20); // the open door starves the face
    ASSERT_GT(d, -50);
    const int row = RowOfBranch(2);
    // The flow printed is the analysis' own, but the deviation and category come from the second
    // solver, so the row matches only if both agree to the printed tenth. The name is empty
    // because the network gives branch 2 none.
    TStabilityRow expected{2,
                           OZ,
                           12,
                           normalFace,
                           got[face],
                           QString::asprintf("%6.1f", d),
                           QString(),
                           StabilityCategory(OZ, d)};
    EXPECT_TRUE(rich.contains(StabilityRowLine(expected, 1))) << rich.join('\n').toStdString();
    EXPECT_TRUE(excel.endsWith(StabilityRowText(expected, 1)));
    EXPECT_TRUE(StabilityReportText.endsWith(StabilityRowText(expected, 1)));
    // Four heading lines and one row: the face is the one branch listed.
    EXPECT_EQ(lines, 5);
    // The emergency flows are in column 12; the row of the device is current.
    EXPECT_NEAR(CellFloat(t.TablData, dcFlowEmergency, row), got[face], 0.01);
    EXPECT_EQ(t.TablData.Row(), RowOfBranch(3));
}

// A door whose own resistance, column 8, nobody typed: destroyed, it would
// only add the destroyed device's resistance to its airway's. Its failure
// is refused before any run, naming the field and its page; typed, it is
// computed.
TEST_F(DeviceFailure, ADeviceWithoutItsResistanceIsRefusedByName) {
    const int row = RowOfBranch(3);
    // The order matters: a computed run leaves the mode at 'A', so the two blank values must come
    // before "50" for the check that a refusal never reached that mode.
    for (const char* typed : {"", "  ", "50"}) {
        SCOPED_TRACE(typed);
        t.TablData.SetCells(dcSetRegulator, row, QString::fromUtf8(typed));
        messages.clear();
        rich.clear();
        const bool computed = Analyse(3);
        if (QString::fromUtf8(typed).trimmed().isEmpty()) {
            EXPECT_FALSE(computed);
            ASSERT_EQ(messages.size(), 1);
            EXPECT_EQ(messages[0], DeviceWithoutResistanceText(3));
            EXPECT_TRUE(
                messages[0].contains(QStringLiteral("\"Зад.R регул\" на странице \"Сеть\"")));
            EXPECT_TRUE(rich.isEmpty());
            EXPECT_NE(CalcSettings.Mode, 'A');
        } else {
            EXPECT_TRUE(computed) << messages.join('\n').toStdString();
            EXPECT_TRUE(messages.isEmpty());
        }
    }
}

// The question names the device's branch by its name, or by its number when
// it has none: never "на ветви  указано".
TEST_F(DeviceFailure, QuestionNamesTheBranch) {
    // A name of spaces alone counts as missing and gives way to the number, but a real name is
    // printed as typed, with its leading space.
    const struct {
        const char* Typed;
        const char* Named;
    } cases[] = {{"Дверь 3", "Дверь 3"}, {"", "3"}, {"   ", "3"}, {" Дверь", " Дверь"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        t.TablData.SetCells(dcName, RowOfBranch(3), QString::fromUtf8(c.Typed));
        QStringList asked;
        // Cancel ends the analysis at the question, so each name costs no solve and leaves exactly
        // one question to compare.
        hooks.AskDeviceResistance = [&](const QString& q) {
            asked << q;
            return TDeviceAnswer::Cancel;
        };
        EXPECT_FALSE(Analyse(3, false));
        EXPECT_EQ(asked.join('\n').toStdString(),
                  (QStringLiteral("Сопротивление нарушенного устройства на ветви ") +
                   QString::fromUtf8(c.Named) + QStringLiteral(" указано   0.0500  Изменить?"))
                      .toStdString());
    }
}

TEST_F(DeviceFailure, HeadingsAndQuestion) {
    t.TablData.SetCells(dcName, RowOfBranch(3), QStringLiteral("Дверь 3"));
    QStringList asked;
    // The question is whether to change the resistance, so No keeps the 0.05 shown and the
    // analysis goes on; the edit hook is not needed.
    hooks.AskDeviceResistance = [&](const QString& q) {
        asked << q;
        return TDeviceAnswer::No;
    };
    ASSERT_TRUE(Analyse(3, false));
    EXPECT_EQ(asked, QStringList{QStringLiteral(
                         "Сопротивление нарушенного устройства на ветви Дверь 3 указано   0.0500  "
                         "Изменить?")});
    // Stops the test before the fixed indexes below run past a short page.
    ASSERT_GE(rich.size(), 9);
    const QStringList head = rich.mid(0, 9);
    const QStringList want{
                  QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ ПРОВЕТРИВАНИЯ"),
                  QStringLiteral("      "),
                  QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 3 Дверь 3"),
                  QStringLiteral("Сопротивление вент.устройства  50  Сопротивление нарушенного "
                                 "устройства   0.0500"),
                  QStringLiteral("      Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х"),
                  QStringLiteral("---------------------------------------------------!------------"
                                 "--------------!---------!"),
                  QStringLiteral("!номер! Тип !   Расход воздуха,м3/с   !Отклонение,%!      "
                                 "Наименование        !Категория!"),
                  QStringLiteral("!ветви!ветви!требуем!норм.реж!авар.реж!            !            "
                                 "              !         !"),
                  QStringLiteral("!-----!-----!-------!--------!--------!------------!------------"
                                 "--------------!---------!")};
    EXPECT_EQ(head.join('\n').toStdString(), want.join('\n').toStdString());
    EXPECT_EQ(rich.last(), QStringLiteral("      "));
    EXPECT_EQ(rich[rich.size() - 2], QStringLiteral("!") + QString(84, QLatin1Char('-')) +
                                         QStringLiteral("!"));
    EXPECT_TRUE(excel.startsWith(QStringLiteral(
        "Анализ устойчивости для ветви 3 Дверь 3\nСопротивление вент.устройства  50  "
        "Сопротивление нарушенного устройства   0.0500\nНомер\tТип\tТребуемый\tНормальный\t"
        "Аварийный\tОтклонение,%\tНаименование\tКатегория\nветви\tветви\tрасход, м3/с\tрасход, "
        "м3/с\tрасход, м3/с\t\t\t\n")));
    // This text begins directly with column headings, without the title and resistance lines that
    // open the excel text.
    EXPECT_TRUE(StabilityReportText.startsWith(QStringLiteral(
        "Номер ветви\tТип ветви\tТребуемый расход, м3/с\tНормальный расход, м3/с\tАварийный "
        "расход, м3/с\tОтклонение,%\tНаименование\tКатегория\n")));

    // Cancel: not even a title, which would stand empty over nothing; the
    // second run appended.
    const int before = rich.size();
    hooks.AskDeviceResistance = [](const QString&) { return TDeviceAnswer::Cancel; };
    EXPECT_FALSE(Analyse(3, false));
    EXPECT_EQ(rich.size(), before);
    hooks.AskDeviceResistance = [](const QString&) { return TDeviceAnswer::No; };
    ASSERT_TRUE(Analyse(3, false));
    // The first and third runs each add a title; a third one here would mean that the cancelled
    // run had written its own.
    EXPECT_EQ(rich.count(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 3 Дверь 3")), 2);
}

// A resistance stored with a point is printed with the user's comma, as
// the destroyed device's resistance beside it; the stored text stays.
TEST_F(DeviceFailure, TheDevicesResistanceIsPrintedWithTheUsersSeparator) {
    // The separator is global to the program, not part of the fixture.
    Utils_SetDecimalSeparator(QLatin1Char(','));
    const int row = RowOfBranch(3);
    t.TablData.SetCells(dcSetRegulator, row, QStringLiteral("1.5"));
    t.TablData.SetCells(dcName, row, QStringLiteral("Дверь 3"));
    const bool ran = Analyse(3);
    // Put back before the first ASSERT: a failing ASSERT leaves the test at once, and the comma
    // would then spoil the numbers of later tests.
    Utils_SetDecimalSeparator(QChar());
    ASSERT_TRUE(ran) << log.join('\n').toStdString();
    const QString line = QStringLiteral(
        "Сопротивление вент.устройства  1,5  Сопротивление нарушенного устройства   0,0500");
    ASSERT_GE(rich.size(), 4);
    EXPECT_EQ(rich[3], line);
    EXPECT_TRUE(excel.startsWith(QStringLiteral("Анализ устойчивости для ветви 3 Дверь 3\n") + line +
                                 QLatin1Char('\n')));
    EXPECT_EQ(t.TablData.Cells(dcSetRegulator, row), QStringLiteral("1.5"));
}

TEST_F(DeviceFailure, ABranchWithoutARowOrPlaceComputesNothing) {
    t.TablData.SetCells(dcNumber, kHeaderRows, QStringLiteral("-7")); // left out of the arrays
    // Numbers 0 and 99 have no row in the grid. The number -7 has a row but no position in the
    // solver arrays, so finding the row is not enough to accept a device.
    for (int number : {0, 99, -7}) {
        SCOPED_TRACE(number);
        messages.clear();
        EXPECT_FALSE(
            DeviceStabilityAnalysis(env, number, report, rich, 1, true, hooks, lines, excel));
        EXPECT_EQ(messages, QStringList{QStringLiteral("Укажите ветвь")});
        EXPECT_TRUE(rich.isEmpty());
    }
}

// The device is the branch named, whatever row of the grid is current: the
// run's log and the user move that row.
TEST_F(DeviceFailure, TheBranchNamedNotTheCurrentRow) {
    // Starts at a value no grid row has, so a hook that was not called shows up in the comparison
    // below.
    int asked = -1;
    hooks.AskDeviceResistance = [](const QString&) { return TDeviceAnswer::Yes; };
    hooks.EditDeviceResistance = [&](int row, double& r) {
        asked = row;
        r = 0.05;
        return true;
    };
    // The current row is put on another branch on purpose; an analysis that took its device from
    // there would ask about branch 1.
    t.TablData.SetRow(RowOfBranch(1));
    ASSERT_TRUE(Analyse(3, false)) << log.join('\n').toStdString();
    EXPECT_EQ(asked, RowOfBranch(3));
    EXPECT_TRUE(rich.join('\n').contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 3 ")));
    // The question left, or the dialog: nothing on the page, the grids in the
    // normal state.
    for (bool atQuestion : {true, false}) {
        SCOPED_TRACE(atQuestion);
        rich.clear();
        hooks.AskDeviceResistance = [=](const QString&) {
            return atQuestion ? TDeviceAnswer::Cancel : TDeviceAnswer::Yes;
        };
        hooks.EditDeviceResistance = [](int, double&) { return false; };
        EXPECT_FALSE(Analyse(3, false));
        EXPECT_TRUE(rich.isEmpty()) << rich.join('\n').toStdString();
        // The completed run above left the mode at 'A', so 'N' shows that the abandoned run set it
        // back.
        EXPECT_EQ(CalcSettings.Mode, 'N');
    }
}

TEST_F(DeviceFailure, PerMinuteMultipliesRequiredAndEmergencyFlows) {
    CalcSettings.UnitsFactor = 60;
    // The required flow is typed in the unit of the calculation, so with the factor 60 the cell
    // holds 360.
    t.TablData.SetCells(dcRequiredFlow, RowOfBranch(2), QStringLiteral("360")); // 6 m3/s
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    const double normal = CellFloat(t.TablData, dcFlowNormal, RowOfBranch(2));
    // The face normally gets about 13 m3/s, or some 800 m3/min; a flow left in m3/s would stay
    // below 60.
    EXPECT_GT(normal, 60); // m3/min
    // Read before the analysis, whose emergency flows replace this value in BranchArray.
    const double normalAir = BranchArray[BranchPositionOfNumber(2)].Flow;
    ASSERT_TRUE(Analyse(3));
    const int face = BranchPositionOfNumber(2);
    const double Q = BranchArray[face].Flow;
    // The number with its bars picks the row out of the page. With no match value(0) gives an
    // empty string, which the next check reports.
    const QString line = rich.filter(QStringLiteral("!   2 !")).value(0);
    ASSERT_FALSE(line.isEmpty()) << rich.join('\n').toStdString();
    // Columns are cut by position: the required flow starts at 13, the normal one at 21 and the
    // emergency one at 30, each separated by a bar. A change of column width in the row line must
    // be followed here.
    EXPECT_EQ(line.mid(13, 8), QStringLiteral("  360.0!"));
    // The normal flow as the run computed it, in m3/min with its tenths,
    // not the grid's text rounded to whole m3/min.
    EXPECT_EQ(line.mid(21, 8), QString::asprintf("%8.1f", normalAir * 60));
    EXPECT_EQ(line.mid(30, 8), QString::asprintf("%8.1f", Q * 60));
    EXPECT_TRUE(rich.contains(QStringLiteral("!номер! Тип !  Расход воздуха,м3/мин. !Отклонение,%!  "
                                             "    Наименование        !Категория!")));
}

// A bridge whose diagonal reverses when the door opens.
struct TBridgeCase {
    const char* Name;
    // Zero also removes the branch's type, turning the diagonal from a consumer into a plain
    // airway.
    double DiagonalRequired;
};

class ReversedDiagonal : public DeviceFailure, public ::testing::WithParamInterface<TBridgeCase> {};

TEST_P(ReversedDiagonal, IsListedAndMarked) {
    const double req = GetParam().DiagonalRequired;
    // The direction of the diagonal 3-4 depends on how each side divides its loss. With the door
    // closed, about 95 % of the loss on one side falls before node 3 and over 99 % on the other
    // before node 4, so air goes from 3 to 4. With the door at 0.06 only about 6 % falls before
    // node 4, its pressure becomes the higher one, and the flow turns.
    Prepare({{{1, 1, 2, {}, 0.02},
              {2, 2, 3, {}, 1.0},
              {3, 2, 4, AU, 0.01, 0, 0, 0, 200},
              {4, 3, 5, {}, 0.05},
              {5, 4, 5, {}, 1.0},
              {6, 3, 4, req > 0 ? OZ : QString(), 0.2, req},
              {7, 5, 6, {}, 0.02},
              {8, 6, 7, QStringLiteral("ЕТ"), 0, 0, 150}},
             {},
             {1, 7}});
    ASSERT_TRUE(CalcNaturalDistribution(env, report));
    // This and the negative emergency flow below are conditions of the example: unless the
    // diagonal really turns, the checks on its mark and row prove nothing.
    ASSERT_GT(CellFloat(t.TablData, dcFlowNormal, RowOfBranch(6)), 0);
    ASSERT_TRUE(Analyse(3)) << log.join('\n').toStdString();
    const int diag = BranchPositionOfNumber(6);
    ASSERT_LT(BranchArray[diag].Flow, 0);
    EXPECT_EQ(ReversedBranchMarks[diag], 1);
    // Counts the marks over the whole array, so a mark left on another branch is caught too.
    int marked = 0;
    for (int i = 1; i <= BranchCount; ++i)
        marked += ReversedBranchMarks[i];
    EXPECT_EQ(marked, 1);
    const QString line = rich.filter(QStringLiteral("!   6 !")).value(0);
    ASSERT_FALSE(line.isEmpty()) << rich.join('\n').toStdString();
    EXPECT_EQ(line.mid(38, 14).toStdString(), "!   опр.     !") << line.toStdString();
    // A consumer's reversed flow is the worst category; a plain branch has none.
    EXPECT_EQ(line.right(11).toStdString(), req > 0 ? "!    III  !" : "!         !");
}

// The names become part of the test names, so they must be unique and hold nothing but letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ReversedDiagonal,
                         ::testing::Values(TBridgeCase{"Consumer", 2},
                                           TBridgeCase{"WithoutRequiredFlow", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ the summary

class DeviceSummary : public DeviceFailure {
protected:
    // The devices are listed from a copy of the numbered rows, while the solver still reads the
    // full grid through the environment.
    bool Summarise() {
        TAStringGrid rows;
        CopyNumberedRows(t.TablData, rows);
        return DeviceStabilitySummary(env, rows, report, rich, hooks, lines, summary);
    }
    QString summary;
    int opened = -1, steps = 0, closed = 0;
    // Call before Summarise. Closings are counted, not just noted, so a window closed twice fails
    // as well as one never closed.
    void Watch() {
        hooks.WaitOpen = [this](int n) { opened = n; };
        hooks.WaitStep = [this] { ++steps; };
        hooks.WaitClose = [this] { ++closed; };
    }
};

TEST_F(DeviceSummary, DoorRowAgreesWithAnIndependentSolve) {
    Watch();
    // Checks that the summary starts the page afresh; the single-device analysis appends instead.
    rich << QStringLiteral("old page");
    ASSERT_TRUE(Summarise()) << log.join('\n').toStdString();
    EXPECT_EQ(opened, t.TablData.RowCount());
    EXPECT_EQ(steps, opened);
    EXPECT_EQ(closed, 1);
    // The door is the one device in this network, so after the summary the arrays still hold its
    // emergency flows. With several devices they would not belong to a known row.
    const std::vector<double> got = SolverFlows();
    EXPECT_LT(WorstConservation(), 1e-6);
    const std::vector<double> want = CheckFlows(3, 0.01 + CalcSettings.RRegAv);
    for (size_t i = 1; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4) << "branch position " << i;

    const int door = BranchPositionOfNumber(3), face = BranchPositionOfNumber(2);
    // Each pair holds the consumer's deviation from its required flow, then from its normal flow.
    // For about 8.9 against 12 and 13.4 that is near -26 and -33.
    TSummaryRow r{
        QStringLiteral("3"),
        QString(),
        0,
        50,
        NormalFlow[door],
        got[door],
        {{(got[face] - 12) / 12 * 100, (got[face] - NormalFlow[face]) / NormalFlow[face] * 100}},
        {}};
    EXPECT_EQ(rich[0], QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ НАРУШЕНИИ ВЕНТИЛЯЦИОННЫХ СООРУЖЕНИЙ"));
    EXPECT_EQ(rich[1], QString(176, QLatin1Char('-')));
    EXPECT_EQ(rich[2].left(82), QStringLiteral("|       Номер и наименование       |Сечение "
                                               "|Сопрот.   |Норм. расход|Авар. расход|"));
    // The one consumer heading takes ten characters with its bar; the nine unused places take nine
    // each, hence 81 spaces.
    EXPECT_EQ(rich[3], QStringLiteral("|     ветви с вент. устройством    |выр-ки  |вент.устр.|    "
                                      "м3/с    |    м3/с    |   2(ОЗ) |") +
                           QString(81, QLatin1Char(' ')) + QLatin1Char('|'));
    EXPECT_EQ(rich[5], SummaryRowLine(r, 1));
    EXPECT_EQ(rich.size(), 8);
    EXPECT_EQ(rich[6], QString(175, QLatin1Char('-')));
    EXPECT_TRUE(rich[7].startsWith(QStringLiteral("Примечание: В числителе")));
    EXPECT_TRUE(summary.startsWith(QStringLiteral(
        "Наименование ветви с вент. устройством\tСечение выработки, м2\tСопротивление вент. "
        "устройств \tНормальный расход воздуха, м3/с\tАварийный расход воздуха, м3/с\t2(ОЗ) \n")));
    EXPECT_TRUE(summary.contains(SummaryRowText(r, 1)));
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(CalcSettings.Mode, 'A');
}

// The summary leaves a door without its resistance out of its table and
// names it below; with none that has one it is not made, saying why.
TEST_F(DeviceSummary, DevicesWithoutTheirResistanceAreLeftOutByName) {
    TNet net = DoorNet();
    // Neither new door has a value in column 8; the 0.4 is the resistance of the airway.
    net.Branches.push_back({6, 2, 3, AU, 0.4});
    net.Branches.push_back({7, 2, 3, AU, 0.4});
    Prepare(net);
    ASSERT_TRUE(Summarise()) << log.join('\n').toStdString();
    const QString named = DevicesWithoutResistanceText({QStringLiteral("6"), QStringLiteral("7")});
    EXPECT_EQ(rich.last(), named);
    EXPECT_TRUE(summary.endsWith(named));
    EXPECT_TRUE(log.contains(named));
    EXPECT_EQ(lines, 6) << "the door 3 alone";
    for (const QString& line : rich)
        EXPECT_FALSE(line.startsWith(QStringLiteral("|   6")) ||
                     line.startsWith(QStringLiteral("|   7")))
            << line.toStdString();

    // Empties the last door that had a value, so no device is left to compute. The refusal must
    // then come before the page is cleared, and the old text stays.
    t.TablData.SetCells(dcSetRegulator, RowOfBranch(3), QString());
    rich = QStringList{QStringLiteral("old page")};
    messages.clear();
    EXPECT_FALSE(Summarise());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], DevicesWithoutResistanceText(
                               {QStringLiteral("3"), QStringLiteral("6"), QStringLiteral("7")}));
    EXPECT_EQ(rich, QStringList{QStringLiteral("old page")});
}

TEST_F(DeviceSummary, TenConsumerColumnsAtMost) {
    for (int faces : {12, 3}) {
        TNet net = DoorNet();
        // The network already has one face, so one fewer is added. The added ones alternate
        // between two types, and both must get columns.
        for (int k = 0; k < faces - 1; ++k)
            net.Branches.push_back({100 + k, 2, 3, k % 2 ? OZ : QStringLiteral("ВМП"), 0.8, 1});
        Prepare(net);
        rich.clear();
        ASSERT_TRUE(Summarise()) << log.join('\n').toStdString();
        const int shown = std::min(faces, 10);
        // A used column takes ten characters and a free one nine, with one closing bar: 12 faces
        // give 10 * 10 + 1 = 101 after the fixed part, 3 faces give 30 + 63 + 1 = 94.
        EXPECT_EQ(rich[3].size(),
                  QStringLiteral("|     ветви с вент. устройством    |выр-ки  |вент.устр.|    "
                                 "м3/с    |    м3/с    |").size() +
                      10 * shown + 9 * (10 - shown) + 1);
        EXPECT_EQ(rich[3].count(QLatin1Char('(')), shown);
        EXPECT_EQ(rich[5].count(QStringLiteral(" :")), shown) << rich[5].toStdString();
        EXPECT_EQ(summary.section('\n', 0, 0).count(QLatin1Char('(')), shown);
    }
}

TEST_F(DeviceSummary, FailedInputClosesTheWaitWindow) {
    Watch();
    t.TablData.SetCells(dcNumber, RowOfBranch(4), QStringLiteral("1")); // duplicate number
    EXPECT_FALSE(Summarise());
    // The window must be closed on the failure path too, exactly once.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(log.isEmpty());
    // The normal run refused the network: no table was begun.
    EXPECT_TRUE(rich.isEmpty());
}

TEST(CopyNumberedRows, KeepsHeaderAndNumberedRowsInOrder) {
    TAStringGrid from(4, 7, 0, 2);
    // The two header rows are kept whatever they contain. Below them the empty, negative and
    // non-numeric entries are dropped, which leaves source rows 0, 1, 2 and 6.
    const char* numbers[] = {"h1", "h2", "5", "", "-3", "x", "8"};
    for (int r = 0; r < 7; ++r) {
        from.SetCells(0, r, QString::fromLatin1(numbers[r]));
        // A mark in the last column shows that whole rows move, not just their numbers.
        from.SetCells(3, r, QStringLiteral("row%1").arg(r));
    }
    TAStringGrid to;
    CopyNumberedRows(from, to);
    ASSERT_EQ(to.RowCount(), 4);
    EXPECT_EQ(to.FixedRows(), 2);
    EXPECT_EQ(to.ColCount(), 4);
    EXPECT_EQ(to.Cols(3), (QStringList{"row0", "row1", "row2", "row6"}));
}

} // namespace
