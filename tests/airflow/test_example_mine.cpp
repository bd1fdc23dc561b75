// The example scheme that the build generates solves: read as the program
// reads it, the normal run gives a steady distribution that agrees with an
// independent Newton solve, with the fans on the working side of their
// curves and the fixed flows held.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "TablesText.h"
#include "VentFire.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentResults.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "VentSolver.h"
#include "VentStability.h"
#include "VentTeplD.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <array>
#include <cstdio>
#include <functional>
#include <utility>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

// The untouched example's regulated distributions, branch by branch in the
// arrays' order, signed as the page shows them.
constexpr const char* kExampleOptimalFlows =
    "1=57.21 2=61.03 3=57.21 4=61.03 5=118.24 6=113.01 7=5.23 8=5.23 9=64.73 10=50.02 11=49.86 "
    "12=37.86 13=51.51 14=35.85 15=32.85 16=32.67 17=14.71 18=14.71 19=14.71 20=12.00 21=12.00 "
    "22=12.00 23=35.67 24=4.50 25=2.19 26=0.16 27=0.16 28=15.66 29=15.66 30=15.66 31=15.65 "
    "32=15.65 33=15.65 34=3.00 35=3.00 36=2.00 37=2.72 38=17.43 39=17.59 40=29.59 41=67.45 "
    "42=67.45 43=71.05 44=-0.72 45=14.94 46=17.94 47=18.12 48=50.79 49=50.79 50=50.79 51=0.18 "
    "52=17.02 53=4.50 54=31.17 55=3.60";
constexpr const char* kExampleIdealFlows =
    "1=28.86 2=30.79 3=28.86 4=30.79 5=59.65 6=57.00 7=2.65 8=2.65 9=30.61 10=16.61 11=16.58 "
    "12=4.58 13=27.04 14=14.04 15=11.04 16=11.04 17=14.00 18=14.00 19=14.00 20=12.00 21=12.00 "
    "22=12.00 23=4.54 24=4.50 25=0.04 26=0.03 27=0.03 28=13.00 29=13.00 30=13.00 31=11.00 "
    "32=11.00 33=11.00 34=3.00 35=3.00 36=2.00 37=-1.23 38=12.77 39=12.80 40=24.80 41=29.38 "
    "42=29.38 43=29.46 44=3.23 45=16.23 46=19.23 47=19.23 48=30.27 49=30.27 50=30.27 51=0.00 "
    "52=0.04 53=4.50 54=0.04 55=0.08";

class ExampleMine : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = QString::fromUtf8(VZ_EXAMPLE_MINE_FILE);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        TGCollFigure current;
        TSchemeReadResult read;
        doc = LoadSchemeFile(path, current, 0, {}, read);
        ASSERT_TRUE(doc) << read.Error.toStdString() << " " << read.Detail.toStdString();
        version = read.Version;
        ParseTablesIntoForm(read.TablesText, read.Version, false, doc.get());
        fileSettings = CalcSettings;

        DocumentKind = 1;
        SchemeChecked = false;
        env.Document = doc.get();
        env.Log = [this](const QString& text, int flags, int number) {
            log << QStringLiteral("%1 [%2 %3]").arg(text).arg(flags, 0, 16).arg(number);
            if (flags & kLogErrorFlag)
                errors << text;
        };
        env.SetStatus = [this](const QColor&, const QString& text) { status = text; };
    }

    std::unique_ptr<TGCollFigure> doc;
    int version = 0;
    TCalcSettings fileSettings; // as the scheme's file gives them
    TRunEnvironment env;
    QStringList log, errors;
    QString status;
};

TEST_F(ExampleMine, NormalRunSolves) {
    const TRunResult r = CalcNormalDistribution(env);
    ASSERT_TRUE(r.Compared) << log.join('\n').toStdString();
    ASSERT_TRUE(r.InputOk) << log.join('\n').toStdString();
    EXPECT_TRUE(errors.isEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(r.Solve.Code, scOk);
    EXPECT_EQ(r.Solve.PassLimitArcs, 0);
    EXPECT_EQ(status, QStringLiteral("Нормальное воздухораспределение"));

    EXPECT_LT(WorstConservation(), 1e-6);
    EXPECT_LT(WorstCycleResidual(), 1e-6);

    for (int b = 1; b <= BranchCount; ++b) {
        const TBranchDataRec& rec = BranchArray[b];
        if (rec.TypeCode == kTypeFixedFlow) {
            EXPECT_EQ(rec.Flow, RequiredFlow[b]) << "fixed flow, branch " << rec.Number;
        }
        if (rec.TypeCode == kTypeFan && rec.HasCharacteristic == 1) {
            EXPECT_GT(rec.Flow, 0) << "fan " << rec.Number;
            EXPECT_GE(rec.Flow, rec.QTop) << "fan " << rec.Number << " left of its curve top";
        }
    }

    // VZ_DUMP_FLOWS=1 lists the distribution, for tuning the example's data.
    if (qEnvironmentVariableIsSet("VZ_DUMP_FLOWS"))
        for (int b = 1; b <= BranchCount; ++b) {
            const TBranchDataRec& rec = BranchArray[b];
            std::printf("%4d %-4s Q=%8.2f req=%6.2f v=%5.2f\n", rec.Number,
                        qPrintable(rec.TypeCode), rec.Flow, RequiredFlow[b],
                        rec.Section > 0 ? rec.Flow / rec.Section : 0.0);
        }

    TCheckSolver check;
    const TCheckResult ref = check.Solve();
    ASSERT_TRUE(ref.Converged);
    for (int b = 1; b <= BranchCount; ++b)
        EXPECT_NEAR(BranchArray[b].Flow, ref.Flow[b], 1e-4) << "branch " << BranchArray[b].Number;
}

// A device in either of two branches of the example leaves its consumers
// supplied in full; a flow exactly at its required amount once counted as
// short, and the optimal distribution declared the supply impossible.
TEST_F(ExampleMine, OptimalDistributionWithADeviceSuppliesItsConsumers) {
    for (int branch : {52, 54}) {
        SCOPED_TRACE(branch);
        SetUp();
        TAStringGrid& g = RunTables(env).TablData;
        const int row = FindGridRowByInt(g, dcNumber, branch);
        ASSERT_GE(row, 0);
        g.SetCells(dcType, row, QStringLiteral("АУ"));
        g.SetCells(dcSetRegulator, row, QStringLiteral("5"));
        log.clear();
        ASSERT_TRUE(RunRegulatedDistribution(env, 1)) << log.join('\n').toStdString();
        EXPECT_FALSE(ResultList.contains(QStringLiteral("Обеспечение потребителей невозможно")))
            << ResultList.join('\n').toStdString();
        const double step = FlowStepOfIndex(ScheduleLastIndex(CalcSettings.Precision, false));
        for (int i = 1; i <= BranchCount; ++i) {
            if (RequiredFlow[i] > 0) {
                EXPECT_GE(std::abs(BranchArray[i].Flow), RequiredFlow[i] - step)
                    << "branch " << BranchArray[i].Number;
            }
        }
    }
}

// The analyses of the untouched example as they stand: a few figures of its
// fires, device failures and summaries, so that a change to how the
// analyses treat their solves cannot move them unnoticed.
class ExampleAnalyses : public ExampleMine {
protected:
    void SetUp() override {
        ExampleMine::SetUp();
        CalcSettings = TCalcSettings();
        fireHooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
            h = 5;
            return true;
        };
        fireHooks.Message = [this](const QString& text) { log << text; };
        deviceHooks.Message = fireHooks.Message;
    }
    TAStringGrid& Data() { return RunTables(env).TablData; }
    QString Emergency(std::initializer_list<int> branches) {
        QStringList out;
        for (int b : branches)
            out << QString::number(
                CellFloat(Data(), dcFlowEmergency, FindGridRowByInt(Data(), dcNumber, b)), 'f', 2);
        return out.join(' ');
    }
    QList<int> OfType(const QString& code) {
        QList<int> out;
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
            if (Data().Cells(dcType, r).trimmed() == code)
                out << GridRowNumber(Data(), r);
        return out;
    }
    TFireHooks fireHooks;
    TStabilityHooks deviceHooks;
    QStringList rich, report;
};

TEST_F(ExampleAnalyses, FiresFailuresAndSummariesGiveTheirFigures) {
    struct TCase {
        int Branch;
        const char* Figures; // emergency flows of 1, 2, 43, 50 and the branch's own
    };
    // The node pressures of each run: every surface node meets the
    // atmosphere at 0, whichever way the walk from the intakes reaches it.
    const auto surfaceNodesOff = [] {
        QStringList off;
        for (int j = 1; j <= NodeCount; ++j)
            if (NodeArray[j].SurfaceKind != 0 && NodeBranchStart[j + 1] > NodeBranchStart[j] &&
                std::abs(NodeArray[j].Pressure) > 0.05)
                off << QStringLiteral("%1: %2").arg(NodeArray[j].Number).arg(NodeArray[j].Pressure);
        return off.join(QStringLiteral(", ")).toStdString();
    };
    // A level fire gets 5 mm from the dialog.
    for (const TCase& f : {TCase{26, "67.00 71.47 77.64 64.92 2.42 h=6.37 c=0.00"},
                           TCase{29, "67.41 71.90 78.09 65.31 20.97 h=22.33 c=0.00"},
                           TCase{32, "67.39 71.89 77.83 65.55 21.46 h=21.70 c=0.00"},
                           TCase{15, "67.22 71.71 77.75 65.28 42.45 h=5.00 c=0.00"},
                           TCase{18, "67.38 71.88 77.93 65.41 20.46 h=22.19 c=0.00"}}) {
        SCOPED_TRACE(f.Branch);
        ASSERT_TRUE(CalcFireEmergency(env, f.Branch, rich, fireHooks))
            << log.join('\n').toStdString();
        const QString got = Emergency({1, 2, 43, 50, f.Branch}) + QStringLiteral(" h=") +
                            QString::number(FireHeatDepression, 'f', 2) + QStringLiteral(" c=") +
                            QString::number(CriticalDepression, 'f', 2);
        EXPECT_EQ(got.toStdString(), f.Figures);
        EXPECT_EQ(surfaceNodesOff(), "");
    }
    for (const TCase& d : {TCase{8, "66.99 71.46 77.63 64.91 2.69 lines=12"},
                           TCase{25, "67.38 71.88 78.31 65.03 13.83 lines=12"},
                           TCase{53, "67.09 71.57 77.82 64.94 8.40 lines=12"}}) {
        SCOPED_TRACE(d.Branch);
        int lines = 0;
        QString excel;
        ASSERT_TRUE(DeviceStabilityAnalysis(env, d.Branch, report, rich, 1, true, deviceHooks,
                                            lines, excel))
            << log.join('\n').toStdString();
        const QString got = Emergency({1, 2, 43, 50, d.Branch}) + QStringLiteral(" lines=") +
                            QString::number(lines);
        EXPECT_EQ(got.toStdString(), d.Figures);
        EXPECT_EQ(surfaceNodesOff(), "");
    }
    EXPECT_EQ(OfType(QStringLiteral("АУ")), (QList<int>{8, 25, 53}));

    int lines = 0;
    QString working, summary;
    ASSERT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary));
    QStringList fires = summary.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(fires.size(), 28);
    for (const char* line :
         {"1 Ствол главный\t-209.97\t 510.00\t28.30\t-90.0\t-327.57\t1,3,37,44",
          "2 Ствол вспомогательный\t-223.50\t 532.00\t33.20\t-90.0\t-334.94\t2,4,14,15,16,31,32,33,"
          "37,44,45,46,47,48,49,50,52",
          "29 Лава 1-З\t  20.97\t 240.00\t 5.10\t 7.0\t  22.33\t37",
          "32 Лава 2-З\t  21.46\t 230.00\t 5.00\t 7.0\t  21.70\t Устойчиво",
          "42 Ствол вентиляционный восточный\t 137.05\t 465.00\t23.80\t90.0\t "
          "317.28\t37,44,45,46,47",
          "49 Ствол вентиляционный западный\t 122.77\t 458.00\t23.80\t90.0\t 308.97\t38,39",
          "54 Штрек вентиляционный 3-В\t  48.91\t 440.00\t12.00\t 6.0\t  29.66\t24,53"})
        EXPECT_TRUE(fires.contains(QString::fromUtf8(line))) << line << "\n"
                                                             << summary.toStdString();

    TAStringGrid rows;
    CopyNumberedRows(Data(), rows);
    ASSERT_TRUE(DeviceStabilitySummary(env, rows, report, rich, deviceHooks, lines, summary));
    const QStringList devices = summary.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(devices.size(), 5) << summary.toStdString();
    EXPECT_EQ(devices[1].toStdString(), "8 Ходок к депо, вентиляционная дверь\t  9.50\t  0.5000\t  "
                                        "2.50\t   2.7\t 19/0\t 12/0\t 0/0\t 35/0\t 60/0");
    EXPECT_EQ(devices[2].toStdString(), "25 Сбойка с вентиляционной дверью 3-В\t  9.00\t  "
                                        "1.5000\t  3.36\t  13.8\t 16/-3\t 2/-8\t 0/-19\t 34/-1\t "
                                        "59/-1");
    EXPECT_EQ(devices[3].toStdString(), "53 Сбойка вентиляционная тупикового забоя 3-В\t  9.00\t "
                                        " 0.4000\t  5.15\t   8.4\t 18/-1\t 9/-2\t 0/3\t 35/-0\t "
                                        "60/-0");
}

// The summaries of the example with nothing to analyse: with every "АУ"
// retyped the device summary says that no device is typed; with no angle,
// no height and no "УП" the fire summary says, for either answer to its
// question, that no branch is a candidate and why. Neither shows a table
// of headings alone: the page keeps what it held.
TEST_F(ExampleAnalyses, SummariesWithNothingToAnalyseSaySo) {
    for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
        if (Data().Cells(dcType, r).trimmed() == QStringLiteral("АУ"))
            Data().SetCells(dcType, r, QString());
    const QStringList held = {QStringLiteral("held")};
    rich = held;
    int lines = -1;
    QString summary = QStringLiteral("kept");
    TAStringGrid rows;
    CopyNumberedRows(Data(), rows);
    log.clear();
    EXPECT_FALSE(DeviceStabilitySummary(env, rows, report, rich, deviceHooks, lines, summary));
    EXPECT_EQ(rich, held);
    EXPECT_EQ(log.filter(QStringLiteral("ни одна ветвь не имеет тип \"АУ\"")).size(), 2)
        << log.join('\n').toStdString();

    // The fire summary: first the example's own "УП" kept, with no angle and
    // no height anywhere, then no "УП" either.
    for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
        Data().SetCells(dcInclination, r, QString());
    TAStringGrid& nodes = RunTables(env).TablDavl;
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
        nodes.SetCells(ncZ, r, QString());
    const QList<int> typed = OfType(QStringLiteral("УП"));
    struct TCase {
        bool ByInclination;
        bool Typed;
        const char* Said;
    };
    const TCase cases[] = {
        {true, true,
         "Нет ветвей для расчета пожарной устойчивости по углу наклона: ни в одной ветви не задан "
         "угол наклона (столбец \"Угол наклона\" на странице \"Сеть\") и ни у одного узла не "
         "задана вертикальная отметка Z (страница \"Узлы\"), по которой он рассчитывается"},
        {false, true,
         "Нет ветвей для расчета пожарной устойчивости по типу ветви: тепловая "
         "депрессия пожара в ветвях с типом \"УП\" ("},
        {false, false,
         "Нет ветвей для расчета пожарной устойчивости по типу ветви: ни одна ветвь не имеет тип "
         "\"УП\" (столбец \"Тип ветви\" на странице \"Сеть\")"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Said);
        if (!c.Typed)
            for (int b : typed)
                Data().SetCells(dcType, FindGridRowByInt(Data(), dcNumber, b), QString());
        else
            ASSERT_FALSE(typed.isEmpty());
        rich = held;
        summary = QStringLiteral("kept");
        QString working;
        log.clear();
        EXPECT_FALSE(
            FireStabilitySummary(env, c.ByInclination, rich, fireHooks, lines, working, summary));
        EXPECT_EQ(rich, held);
        const QStringList said = log.filter(QStringLiteral("Нет ветвей для расчета пожарной"));
        ASSERT_EQ(said.size(), 2) << log.join('\n').toStdString();
        EXPECT_TRUE(said[0].startsWith(QString::fromUtf8(c.Said))) << said[0].toStdString();
    }
}

// A branch typed "ПЖ" for the gas-spread time is no second fire: a fire in
// another branch, before or after it in the table, and every fire of the
// summary are computed as without the mark, and the mark stays as typed.
TEST_F(ExampleAnalyses, AFireTypedForTheSpreadIsNoSecondFire) {
    const int marked = 20;
    const int markedRow = FindGridRowByInt(Data(), dcNumber, marked);
    ASSERT_GE(markedRow, 0);
    const QString typed = Data().Cells(dcType, markedRow);
    struct TFigures {
        QString Fire18, Fire29, Fire20, Summary1, Summary2;
    };
    const auto figures = [&] {
        TFigures f;
        for (auto [branch, out] :
             {std::pair{18, &f.Fire18}, std::pair{29, &f.Fire29}, std::pair{marked, &f.Fire20}}) {
            SCOPED_TRACE(branch);
            EXPECT_TRUE(CalcFireEmergency(env, branch, rich, fireHooks))
                << log.join('\n').toStdString();
            *out = Emergency({1, 2, 18, 20, 29, 43}) + QStringLiteral(" h=") +
                   QString::number(FireHeatDepression, 'f', 2);
        }
        int lines = 0;
        QString working, summary;
        EXPECT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary));
        for (const QString& line : summary.split('\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("1 ")))
                f.Summary1 = line;
            if (line.startsWith(QStringLiteral("2 ")))
                f.Summary2 = line;
        }
        return f;
    };
    const TFigures plain = figures();
    EXPECT_TRUE(plain.Summary1.endsWith(QStringLiteral("\t1,3,37,44")))
        << plain.Summary1.toStdString();

    for (const char* type : {"ПЖ", " ПЖ "}) {
        SCOPED_TRACE(type);
        Data().SetCells(dcType, markedRow, QString::fromUtf8(type));
        log.clear();
        const TFigures got = figures();
        EXPECT_EQ(got.Fire18.toStdString(), plain.Fire18.toStdString());
        EXPECT_EQ(got.Fire29.toStdString(), plain.Fire29.toStdString());
        EXPECT_EQ(got.Fire20.toStdString(), plain.Fire20.toStdString());
        EXPECT_EQ(got.Summary1.toStdString(), plain.Summary1.toStdString());
        EXPECT_EQ(got.Summary2.toStdString(), plain.Summary2.toStdString());
        // The mark is the user's: every analysis leaves it as typed.
        EXPECT_EQ(Data().Cells(dcType, markedRow), QString::fromUtf8(type));
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
            if (r != markedRow) {
                EXPECT_NE(Data().Cells(dcType, r).trimmed(), kTypeFire) << "row " << r;
            }
        // The fires elsewhere say that the marked branch was an airway.
        EXPECT_TRUE(log.join('\n').contains(QStringLiteral("ветвь 20 с типом ПЖ")))
            << log.join('\n').toStdString();
    }
    Data().SetCells(dcType, markedRow, typed);
}

// What a run writes into a cell the user may also type (the angle worked
// out from the nodes' heights, the regulator a fixed flow needs) is the
// run's: the next run works it out again from the data as they are then,
// and Сохранить and Открыть keep it apart from what the user typed.
class ExampleWorkedOut : public ExampleAnalyses {
protected:
    void SetUp() override {
        ExampleAnalyses::SetUp();
        ForgetNormalRun();
    }
    void TearDown() override { ForgetNormalRun(); }
    int Row(int branch) { return FindGridRowByInt(Data(), dcNumber, branch); }
    QString Cell(int col, int branch) { return Data().Cells(col, Row(branch)); }
    void Type(int col, int branch, const char* text) {
        Data().SetCells(col, Row(branch), QString::fromUtf8(text));
    }
    void NodeZ(int node, const char* z) {
        TAStringGrid& g = RunTables(env).TablDavl;
        g.SetCells(ncZ, FindGridRowByInt(g, ncNumber, node), QString::fromUtf8(z));
    }
    void Normal() {
        const TRunResult r = CalcNormalDistribution(env);
        EXPECT_TRUE(r.InputOk) << log.join('\n').toStdString();
    }
    // The emergency flows of `shown` and the fire's thermal depression.
    QString Fire(int branch, std::initializer_list<int> shown) {
        EXPECT_TRUE(CalcFireEmergency(env, branch, rich, fireHooks))
            << log.join('\n').toStdString();
        return Emergency(shown) + QStringLiteral(" h=") +
               QString::number(FireHeatDepression, 'f', 1);
    }
    // The line of a branch in the fire summary by angle, empty when it is
    // no candidate there.
    QString SummaryLine(int branch) {
        int lines = 0;
        QString working, summary;
        EXPECT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary));
        for (const QString& line : summary.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith(QString::number(branch) + QLatin1Char(' ')))
                return line;
        return QString();
    }
    // The miners' way out from the end of a branch, by time.
    QString Route(int branch) {
        std::array<int32_t, kMaxBranches + 1> smoke{};
        const TRouteResult r = FindRoute(branch, 1, rsSurfaceNode, 0, sfMiners, wkTime, 1, 0, 0,
                                         smoke, QVector<int32_t>());
        QStringList numbers;
        for (int32_t b : r.Branches)
            numbers << QString::number(b);
        return numbers.join(',') + QStringLiteral(" ") + QString::number(r.Time, 'f', 0) +
               QStringLiteral(" мин");
    }
    // Сохранить as the window saves (while an emergency is shown, the normal
    // run it started from), then Открыть.
    void SaveAndOpen() {
        TNetworkTables normal;
        const bool replaced = NormalRunToSave(RunTables(env), normal);
        Open(WriteNetworkTablesText(replaced ? normal : RunTables(env), ProgramTablesTextHeader(),
                                    StampData, StampLists));
    }
    void Open(const QString& text) {
        ForgetNormalRun();
        ParseTablesIntoForm(text, version, false, doc.get());
        SchemeChecked = false;
    }
};

// Each change made after a run gives what the same data typed before any
// run give.
TEST_F(ExampleWorkedOut, AChangeAfterARunGivesWhatItGivesTypedBeforeAnyRun) {
    struct TCase {
        const char* Name;
        std::function<void()> Change;
        std::function<QString()> Figures;
        const char* Expected; // what the figures must hold, besides being alike
    };
    const TCase cases[] = {
        {"node 12 lowered: the angle and the fire in 19", [&] { NodeZ(12, "-280"); },
         [&] {
             Normal();
             const QString angle = Cell(dcInclination, 19);
             return angle + QLatin1Char(' ') + Fire(19, {19});
         },
         "12.00 21.00 h=25.7"},
        {"node 12 level with 21: 19 is no candidate by angle", [&] { NodeZ(12, "-250"); },
         [&] { return QStringLiteral("[") + SummaryLine(19) + QLatin1Char(']'); }, "[]"},
        {"node 12 without a height: the dialog asks the angle", [&] { NodeZ(12, ""); },
         [&] {
             Normal();
             const TBranchFireData d = ReadBranchFireData(Data(), Row(19));
             return QStringLiteral("[%1] %2").arg(d.Inclination).arg(d.NoHeightNode);
         },
         "[] 12"},
        {"node 11 raised: the miners' route from 17", [&] { NodeZ(11, "-242"); },
         [&] {
             Normal();
             return Cell(dcInclination, 17) + QLatin1Char(' ') + Route(17);
         },
         "26.00 17,9,6,5,3,1 99 мин"},
        {"branch 7 no longer a fixed flow: a fire in 18",
         [&] {
             Type(dcType, 7, "");
             Type(dcResistance, 7, "0.05");
         },
         [&] { return Fire(18, {7}); }, "5.91"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        c.Change();
        const QString typedBefore = c.Figures();
        SetUp();
        Normal();
        c.Change();
        const QString afterRun = c.Figures();
        EXPECT_EQ(afterRun.toStdString(), typedBefore.toStdString());
        EXPECT_TRUE(afterRun.contains(QString::fromUtf8(c.Expected))) << afterRun.toStdString();
        // And so after Сохранить and Открыть.
        SaveAndOpen();
        EXPECT_EQ(c.Figures().toStdString(), typedBefore.toStdString());
    }
}

// The emergency regulator typed into column 9 and cleared while a fire is
// shown stays cleared through Сохранить and Открыть.
TEST_F(ExampleWorkedOut, ARegulatorClearedWhileAFireIsShownStaysCleared) {
    const QString plain = Fire(18, {19});
    EXPECT_TRUE(plain.startsWith(QStringLiteral("20.46"))) << plain.toStdString();
    SetUp();
    Type(dcCalcRegulator, 19, "0.5");
    Normal();
    // A fixed flow's regulator is the normal run's, which the file keeps.
    const QString fixedRegulator = Cell(dcCalcRegulator, 7);
    EXPECT_EQ(fixedRegulator.toStdString(), "2.7400");
    const QString regulated = Fire(18, {19});
    EXPECT_TRUE(regulated.startsWith(QStringLiteral("10.19"))) << regulated.toStdString();
    Type(dcCalcRegulator, 19, "");
    SaveAndOpen();
    EXPECT_EQ(Cell(dcCalcRegulator, 19).toStdString(), "");
    EXPECT_EQ(Cell(dcCalcRegulator, 7), fixedRegulator);
    EXPECT_TRUE(WorkedOutCell(Data(), dcCalcRegulator, Row(7)));
    EXPECT_EQ(Fire(18, {19}).toStdString(), plain.toStdString());
}

// A natural draught's branch keeps its resistance, and its depression is
// the drop its flow makes there, less the draught.
TEST_F(ExampleWorkedOut, ANaturalDraughtsDepressionIsItsFlows) {
    ASSERT_EQ(BranchTypeCodeOfRow(Data(), Row(1)), kTypeNaturalDraught);
    Type(dcNaturalDraught, 1, "10");
    Normal();
    EXPECT_EQ(Cell(dcFlowNormal, 1).toStdString(), "79.19");
    EXPECT_EQ(Cell(dcDepression, 1).toStdString(), "3.17");
    // A draught of none leaves the shaft an airway like any other.
    Type(dcNaturalDraught, 1, "");
    Normal();
    const double q = CellFloat(Data(), dcFlowNormal, Row(1));
    EXPECT_NEAR(CellFloat(Data(), dcDepression, Row(1)), 0.0021 * q * q, 0.01);
}

// An angle the user typed stays as typed through runs, whatever the
// heights say, and through Сохранить and Открыть; cleared, it is worked out
// again.
TEST_F(ExampleWorkedOut, ATypedAngleStaysAndAClearedOneIsWorkedOutAgain) {
    Normal();
    EXPECT_EQ(Cell(dcInclination, 19).toStdString(), "5.00");
    EXPECT_TRUE(WorkedOutCell(Data(), dcInclination, Row(19)));
    Type(dcInclination, 19, "7");
    EXPECT_FALSE(WorkedOutCell(Data(), dcInclination, Row(19)));
    NodeZ(12, "-280");
    Normal();
    SaveAndOpen();
    Normal();
    EXPECT_EQ(Cell(dcInclination, 19).toStdString(), "7");
    EXPECT_FALSE(WorkedOutCell(Data(), dcInclination, Row(19)));
    EXPECT_EQ(Inclination[BranchPositionOfNumber(19)], 7);
    EXPECT_TRUE(log.filter(QStringLiteral("угол наклона")).isEmpty())
        << log.join('\n').toStdString();
    Type(dcInclination, 19, "");
    Normal();
    EXPECT_EQ(Cell(dcInclination, 19).toStdString(), "12.00");
    EXPECT_TRUE(WorkedOutCell(Data(), dcInclination, Row(19)));
}

// A file written before the program kept its marks: an angle the heights
// give is the run's, one they do not give is the user's and is named once;
// a fixed flow's regulator is the run's. The marks themselves are one
// record that the readers before it skip: every other record is as it was.
TEST_F(ExampleWorkedOut, AnOlderFileOpensWithTheSameFigures) {
    Normal();
    Type(dcInclination, 22, "9.00"); // the heights give 5
    QString text =
        WriteNetworkTablesText(RunTables(env), ProgramTablesTextHeader(), StampData, StampLists);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QStringList marks = lines.filter(QRegularExpression(QStringLiteral("^w;")));
    ASSERT_EQ(marks.size(), 1) << text.toStdString();
    QString older = text;
    older.remove(marks.first() + QStringLiteral("\r\n"));
    ASSERT_NE(older, text);

    const auto figures = [&] {
        QStringList out;
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
            out << Data().Cells(dcNumber, r) + QLatin1Char('=') + Data().Cells(dcInclination, r) +
                       QLatin1Char('/') + Data().Cells(dcCalcRegulator, r) +
                       QLatin1String(WorkedOutCell(Data(), dcInclination, r) ? "w" : "") +
                       QLatin1String(WorkedOutCell(Data(), dcCalcRegulator, r) ? "w" : "");
        return out.join(' ');
    };
    const QString now = figures();
    log.clear();
    LogMessageCallback = env.Log;
    Open(older);
    LogMessageCallback = nullptr;
    EXPECT_EQ(figures().toStdString(), now.toStdString());
    const QStringList named = log.filter(QStringLiteral("угол наклона"));
    ASSERT_EQ(named.size(), 1) << log.join('\n').toStdString();
    EXPECT_TRUE(named.first().contains(QStringLiteral("Ветвь 22"))) << named.first().toStdString();
    EXPECT_FALSE(WorkedOutCell(Data(), dcInclination, Row(22)));
    EXPECT_TRUE(WorkedOutCell(Data(), dcInclination, Row(19)));
    EXPECT_TRUE(WorkedOutCell(Data(), dcCalcRegulator, Row(7)));

    log.clear();
    LogMessageCallback = env.Log;
    Open(text);
    LogMessageCallback = nullptr;
    EXPECT_EQ(figures().toStdString(), now.toStdString());
    EXPECT_TRUE(log.filter(QStringLiteral("угол наклона")).isEmpty());
}

// The regulated distributions of the example as the user changes it. Each
// run starts after Нормальное, as in the window.
class ExampleRegulated : public ExampleMine {
protected:
    void SetRequired(int branch, const char* flow) {
        TAStringGrid& g = RunTables(env).TablData;
        g.SetCells(dcRequiredFlow, FindGridRowByInt(g, dcNumber, branch), QString::fromUtf8(flow));
    }
    bool Run(uint8_t mode) {
        EXPECT_TRUE(CalcNormalDistribution(env).InputOk);
        log.clear();
        errors.clear();
        return RunRegulatedDistribution(env, mode);
    }
    // The flows of every branch, signed, to two decimals.
    static QString Flows() {
        QStringList out;
        for (int i = 1; i <= BranchCount; ++i)
            out << QStringLiteral("%1=%2")
                       .arg(BranchArray[i].Number)
                       .arg(BranchArray[i].Flow, 0, 'f', 2);
        return out.join(' ');
    }
    // The consumer table's line of a branch, split at its "!".
    static QStringList ConsumerLine(int branch) {
        const QString start = QStringLiteral("!") + QString::asprintf("%4d", branch) + " !";
        for (const QString& line : std::as_const(ResultList))
            if (line.startsWith(start))
                return line.split(QLatin1Char('!'));
        return {};
    }
    static bool Said(const QStringList& lines, const QString& text) {
        return !lines.filter(text).isEmpty();
    }
};

const QString kImpossible = QStringLiteral("Обеспечение потребителей невозможно");

// Faces that ask for more air than the fans can give: both distributions
// are made, with the verdict, flows that balance at every node under
// ground, the flows written to the grid, and the consumer table showing
// how far each face falls short.
TEST_F(ExampleRegulated, FacesBeyondTheFansGiveTheVerdictAndABalancedDistribution) {
    const struct {
        const char* What;
        std::vector<std::pair<int, const char*>> Required;
        std::vector<int> Short; // faces the fans cannot supply
    } cases[] = {
        {"face 29 at 30", {{29, "30"}}, {29}},
        {"faces 29 and 32 at 60", {{29, "60"}, {32, "60"}}, {29, 32}},
    };
    for (const auto& c : cases)
        for (uint8_t mode : {uint8_t(imOptimal), uint8_t(imIdeal)}) {
            SCOPED_TRACE(std::string(c.What) + (mode == imIdeal ? ", ideal" : ", optimal"));
            SetUp();
            for (const auto& [branch, flow] : c.Required)
                SetRequired(branch, flow);
            ASSERT_TRUE(Run(mode)) << log.join('\n').toStdString();
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_TRUE(ResultList.contains(kImpossible)) << ResultList.join('\n').toStdString();
            EXPECT_TRUE(Said(log, kImpossible + QStringLiteral(". См.Потребители")))
                << log.join('\n').toStdString();
            EXPECT_LT(WorstConservation(), 1e-6);
            EXPECT_LT(WorstCycleResidual(), 1e-6);
            TAStringGrid& g = RunTables(env).TablData;
            for (int face : c.Short) {
                SCOPED_TRACE(face);
                const int i = BranchPositionOfNumber(face);
                const double q = BranchArray[i].Flow;
                EXPECT_EQ(CellFloat(g, dcFlowNormal, FindGridRowByInt(g, dcNumber, face)),
                          std::round(q * 100) / 100);
                const QStringList cells = ConsumerLine(face);
                ASSERT_GE(cells.size(), 8) << ResultList.join('\n').toStdString();
                const double required = cells[4].trimmed().toDouble();
                const double current = cells[5].trimmed().toDouble();
                const double supplied = cells[6].trimmed().toDouble();
                EXPECT_EQ(required, RequiredFlow[i]);
                EXPECT_NEAR(current, q, 0.05);
                EXPECT_NEAR(supplied, q / RequiredFlow[i] * 100, 0.05);
                EXPECT_LT(supplied, 99.95);
            }
        }
}

// The untouched example: both distributions give the figures they gave
// before the final check read a branch without air either way round.
TEST_F(ExampleRegulated, UntouchedExampleKeepsItsFigures) {
    const struct {
        uint8_t Mode;
        const char* Flows;
    } cases[] = {
        {imOptimal, kExampleOptimalFlows},
        {imIdeal, kExampleIdealFlows},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        SetUp();
        ASSERT_TRUE(Run(c.Mode)) << log.join('\n').toStdString();
        EXPECT_FALSE(ResultList.contains(kImpossible));
        if (qEnvironmentVariableIsSet("VZ_DUMP_FLOWS"))
            std::printf("%s\n", qPrintable(Flows()));
        EXPECT_EQ(Flows().toStdString(), c.Flows);
    }
}

// A last stage whose flows do not balance (its pass limit lowered as the
// stage begins): the network is solved again with the regulation found,
// which balances, and the user is told so; where that solve cannot balance
// either (started cold at the same limit), the run is refused naming the
// faces that cannot be supplied, not a branch of the network.
TEST_F(ExampleRegulated, ALastStageThatDoesNotBalanceIsSolvedAgain) {
    const struct {
        uint8_t Mode;
        bool Cold;
    } cases[] = {{imOptimal, false}, {imIdeal, false}, {imOptimal, true}, {imIdeal, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Mode) + (c.Cold ? " cold" : ""));
        SetUp();
        SetRequired(29, "30");
        env.Progress = [&](const QString& line) {
            if (line == QStringLiteral("2 этап ")) {
                SolverKilterPassLimit = 1;
                SolverColdStartForced = c.Cold;
            }
        };
        const bool made = Run(c.Mode);
        SolverKilterPassLimit = kMaxKilterPasses;
        SolverColdStartForced = false;
        if (!c.Cold) {
            ASSERT_TRUE(made) << log.join('\n').toStdString();
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_TRUE(Said(log, QStringLiteral("Расходы последнего этапа регулирования не "
                                                 "сбалансированы (ветвь ")))
                << log.join('\n').toStdString();
            EXPECT_TRUE(Said(log, QStringLiteral("): показано распределение, рассчитанное заново "
                                                 "с найденными регуляторами")));
            EXPECT_TRUE(Said(log, kImpossible + QStringLiteral(". См.Потребители")));
            EXPECT_TRUE(log.filter(QStringLiteral("результат верен")).isEmpty());
            EXPECT_LT(WorstConservation(), 1e-6);
            EXPECT_LT(WorstCycleResidual(), 1e-6);
            EXPECT_TRUE(RegulatedFlowsFault(0.01).Text.isEmpty());
            const int i = BranchPositionOfNumber(29);
            EXPECT_LT(std::abs(BranchArray[i].Flow), 30);
            EXPECT_GT(std::abs(BranchArray[i].Flow), 13);
        } else {
            EXPECT_FALSE(made);
            ASSERT_EQ(errors.size(), 1) << log.join('\n').toStdString();
            EXPECT_TRUE(errors.front().startsWith(
                QStringLiteral("Распределение не рассчитано: обеспечение потребителей "
                               "невозможно, а сбалансированное распределение не найдено; не "
                               "обеспечены воздухом: ветвь ")))
                << errors.front().toStdString();
            EXPECT_TRUE(errors.front().contains(QStringLiteral("ветвь 29 (")))
                << errors.front().toStdString();
            EXPECT_TRUE(errors.front().contains(QStringLiteral(" из 30.00 м3/с)")))
                << errors.front().toStdString();
        }
    }
}

// A distribution not made leaves the arrays as it found them: after an
// optimal one, the pressure reports still print its pressures, which the
// node grid shows, not those of a normal distribution solved again.
TEST_F(ExampleRegulated, NotMadeItLeavesThePressuresShown) {
    ASSERT_TRUE(Run(imOptimal)) << log.join('\n').toStdString();
    QString shown;
    int count = 0;
    NodePressureTabText(shown, count);
    TAStringGrid& g = RunTables(env).TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        g.SetCells(dcRequiredFlow, r, QString());
    EXPECT_FALSE(RunRegulatedDistribution(env, imOptimal));
    QString after;
    NodePressureTabText(after, count);
    EXPECT_EQ(after, shown);
}

// The example with every required flow cleared and its fixed flows retyped
// as airways has no consumer: neither distribution is made, the header says
// that no required flow is given, and the grids keep the normal flows.
TEST_F(ExampleRegulated, WithoutARequiredFlowNeitherDistributionIsMade) {
    for (uint8_t mode : {uint8_t(imOptimal), uint8_t(imIdeal)}) {
        SCOPED_TRACE(int(mode));
        SetUp();
        TAStringGrid& g = RunTables(env).TablData;
        int fixed = 0;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            g.SetCells(dcRequiredFlow, r, QString());
            if (g.Cells(dcType, r).trimmed() == QStringLiteral("=")) {
                // An airway needs the resistance the fixed flow did without.
                g.SetCells(dcType, r, QString());
                g.SetCells(dcResistance, r, QStringLiteral("0.05"));
                ++fixed;
            }
        }
        EXPECT_EQ(fixed, 3);
        const QString shaft = [&] {
            EXPECT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
            return g.Cells(dcFlowNormal, FindGridRowByInt(g, dcNumber, 1));
        }();
        const QStringList report = ResultList;
        log.clear();
        errors.clear();
        EXPECT_FALSE(RunRegulatedDistribution(env, mode));
        const QString why = QStringLiteral("ни в одной ветви не задан требуемый расход воздуха");
        EXPECT_TRUE(status.startsWith(kRunNotMadeText + DistributionTitle(mode)))
            << status.toStdString();
        EXPECT_TRUE(status.contains(why)) << status.toStdString();
        ASSERT_EQ(errors.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(errors.front().contains(why));
        EXPECT_EQ(g.Cells(dcFlowNormal, FindGridRowByInt(g, dcNumber, 1)), shaft);
        EXPECT_EQ(ResultList, report);
    }
}

} // namespace

// A branch's type means one thing in every command: the fire's mark names
// the fire's place and leaves a fan's branch its fan, every type brings its
// characteristic or needs the airway's resistance, and "П=" is held as "="
// is. Each change goes through Сохранить and Открыть first.
class ExampleTypes : public ExampleAnalyses {
protected:
    void SaveAndOpen() {
        const QByteArray bytes = WriteSchemeBytes(*doc, WriteNetworkTablesText(false), QString());
        std::unique_ptr<TGCollFigure> fresh = doc->CreateReadTarget();
        const TSchemeReadResult read = ReadSchemeBytes(*fresh, bytes, 0);
        ASSERT_TRUE(read.Ok) << read.Error.toStdString();
        doc = std::move(fresh);
        ParseTablesIntoForm(read.TablesText, read.Version, false, doc.get());
        env.Document = doc.get();
        SchemeChecked = false;
    }
    int Row(int branch) { return FindGridRowByInt(Data(), dcNumber, branch); }
    void Set(int branch, int col, const QString& text) { Data().SetCells(col, Row(branch), text); }
    // The normal flows of the branches as the page shows them.
    QString Normal(std::initializer_list<int> branches) {
        QStringList out;
        for (int b : branches)
            out << Data().Cells(dcFlowNormal, Row(b)).trimmed();
        return out.join(' ');
    }
    QString FanDepression(int branch) {
        const TAStringGrid& fans = RunTables(env).TablVen;
        return fans.Cells(vcDepression, FindFanRow(fans, branch)).trimmed();
    }
    QString RunAfterReopen() {
        SaveAndOpen();
        log.clear();
        errors.clear();
        const TRunResult r = CalcNormalDistribution(env);
        return r.InputOk ? QString() : errors.join('\n');
    }
};

TEST_F(ExampleTypes, AFansBranchMarkedForAFireKeepsItsFan) {
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    const QString plain = Normal({1, 2, 43});
    const QString plainFan = FanDepression(43);
    EXPECT_EQ(plain.toStdString(), "66.98 71.45 77.62");

    Set(43, dcType, kTypeFire);
    ASSERT_EQ(RunAfterReopen().toStdString(), "") << log.join('\n').toStdString();
    EXPECT_EQ(Data().Cells(dcType, Row(43)), kTypeFire);
    EXPECT_EQ(Normal({1, 2, 43}).toStdString(), plain.toStdString());
    EXPECT_EQ(FanDepression(43).toStdString(), plainFan.toStdString());
}

// Types that would leave a branch without its resistance or curve are
// refused naming the branch, as an airway without its resistance is.
TEST_F(ExampleTypes, ATypeWithoutItsCharacteristicOrResistanceIsRefusedByName) {
    struct TCase {
        int Branch;
        const char* Type;
        bool EmptyAirway; // resistance, length and section emptied
        const char* Said;
    };
    for (const TCase& c :
         {TCase{43, "ВР", false, "Ошибка: ветвь 43 тип \"ВР\" не рассчитывается"},
          TCase{43, " В Р ", false, "Ошибка: ветвь 43 тип \"ВР\" не рассчитывается"},
          TCase{20, "ПЖ", true, "Ошибка: ветвь 20 не задано сопротивление выработки"},
          TCase{20, "", true, "Ошибка: ветвь 20 не задано сопротивление выработки"}}) {
        SCOPED_TRACE(std::to_string(c.Branch) + " " + c.Type);
        SetUp();
        Set(c.Branch, dcType, QString::fromUtf8(c.Type));
        if (c.EmptyAirway)
            for (int col : {dcResistance, dcLength, dcSection, dcLaminar})
                Set(c.Branch, col, QString());
        const QString refused = RunAfterReopen();
        EXPECT_TRUE(refused.startsWith(QString::fromUtf8(c.Said))) << refused.toStdString();
    }
}

// A fixed flow that the emergency analyses release is held in the normal
// run as "=" is: branch 7 carries its 2,50 either way.
TEST_F(ExampleTypes, AReleasedFixedFlowIsHeldInTheNormalRun) {
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    const QString plain = Normal({1, 2, 7, 43});
    ASSERT_EQ(Data().Cells(dcType, Row(7)).trimmed(), kTypeFixedFlow);
    for (const QString& type : {kTypeFixedReleased, QStringLiteral(" П = ")}) {
        SCOPED_TRACE(type.toStdString());
        Set(7, dcType, type);
        ASSERT_EQ(RunAfterReopen().toStdString(), "") << log.join('\n').toStdString();
        EXPECT_EQ(Normal({1, 2, 7, 43}).toStdString(), plain.toStdString());
        const int p = BranchPositionOfNumber(7);
        ASSERT_GE(p, 1);
        EXPECT_EQ(BranchArray[p].Flow, RequiredFlow[p]);
    }
}

// A fire in a fan's branch keeps the fan: its thermal depression stands on
// the fire's extra branch. A fire of no depression there is the emergency
// of any fire of none: every flow as in such a fire in a level airway (15),
// nothing reversed, the fan's air kept.
TEST_F(ExampleTypes, AFireInAFansBranchKeepsTheFan) {
    fireHooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
        h = 0;
        return true;
    };
    const auto allEmergency = [&] {
        QStringList out;
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r)
            out << Data().Cells(dcNumber, r).trimmed() + QLatin1Char('=') +
                       Data().Cells(dcFlowEmergency, r).trimmed();
        return out.join(' ');
    };
    ASSERT_TRUE(CalcFireEmergency(env, 15, rich, fireHooks)) << log.join('\n').toStdString();
    ASSERT_EQ(FireHeatDepression, 0);
    const QString noFire = allEmergency();
    for (const QString& type : {kTypeFan, kTypeFire}) {
        SCOPED_TRACE(type.toStdString());
        Set(43, dcType, type);
        SaveAndOpen();
        rich.clear();
        ASSERT_TRUE(CalcFireEmergency(env, 43, rich, fireHooks)) << log.join('\n').toStdString();
        EXPECT_EQ(FireHeatDepression, 0);
        EXPECT_EQ(allEmergency().toStdString(), noFire.toStdString());
        EXPECT_TRUE(rich.filter(QStringLiteral("опр.")).isEmpty()) << rich.join('\n').toStdString();
        EXPECT_EQ(Data().Cells(dcType, Row(43)), type);
    }
}

// The fire summary keeps a fan candidate's fan: the fire in its branch
// changes the fan's air by what the fire's depression does, not by the fan
// left out (which turned the air of 43 and of the east wing round).
TEST_F(ExampleTypes, TheFireSummaryKeepsAFanCandidatesFan) {
    // An inclined fan drift makes branch 43 a candidate.
    Set(43, dcInclination, QStringLiteral("10"));
    ASSERT_TRUE(CalcNormalDistribution(env).InputOk);
    const double normal = CellFloat(Data(), dcFlowNormal, Row(43));
    ASSERT_GT(normal, 70);
    int lines = 0;
    QString working, summary;
    ASSERT_TRUE(FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary));
    QString line;
    for (const QString& l : summary.split('\n', Qt::SkipEmptyParts))
        if (l.startsWith(QStringLiteral("43 ")))
            line = l;
    ASSERT_FALSE(line.isEmpty()) << summary.toStdString();
    const QStringList fields = line.split('\t');
    ASSERT_GE(fields.size(), 7);
    EXPECT_NEAR(fields[1].trimmed().replace(',', '.').toDouble(), normal, 0.05 * normal)
        << line.toStdString();
    // Only the weak diagonal 37 turns; the fan's air does not.
    EXPECT_EQ(fields[6].toStdString(), "37") << line.toStdString();
}

// A fan's branch marked for the gas-spread time: a fire elsewhere is the
// fire it is without the mark (the fan kept, and said so), and the spread
// of the marked fire starts in the fan's drift.
TEST_F(ExampleTypes, AFansBranchMarkedForTheSpreadKeepsItsFanInEveryFire) {
    Set(43, dcType, kTypeFire);
    SaveAndOpen();
    ASSERT_TRUE(CalcFireEmergency(env, 18, rich, fireHooks)) << log.join('\n').toStdString();
    EXPECT_EQ((Emergency({1, 2, 43, 50, 18}) + QStringLiteral(" h=") +
               QString::number(FireHeatDepression, 'f', 2))
                  .toStdString(),
              "67.38 71.88 77.93 65.41 20.46 h=22.19");
    EXPECT_TRUE(log.contains(QStringLiteral("ветвь 43 с типом ПЖ рассчитана в этом пожаре со своим "
                                            "вентилятором: пожар только в ветви 18 [10040 43]")))
        << log.join('\n').toStdString();

    fireHooks.ThermalDialog = [](const TAStringGrid&, int, double& h) {
        h = 0;
        return true;
    };
    ASSERT_TRUE(CalcFireEmergency(env, 43, rich, fireHooks)) << log.join('\n').toStdString();
    EXPECT_EQ(Emergency({1, 2, 43}).toStdString(), "66.98 71.45 77.62");
    std::array<int32_t, kMaxBranches + 1> marks{};
    ASSERT_TRUE(SetupFireBranch(Data(), -1, env.Log, marks)) << log.join('\n').toStdString();
    const int p = BranchPositionOfNumber(43);
    EXPECT_EQ(marks[size_t(p)], p);
    EXPECT_FALSE(Data().Cells(dcFireSpreadTime, Row(43)).isEmpty());
    // What the fan's branch is stays: its fan, the mark beside it.
    EXPECT_EQ(BranchArray[p].TypeCode, kTypeFan);
    EXPECT_TRUE(BranchArray[p].FireMark);
}

// The methane concentration of column 17 belongs to the flows the grids
// show: every computation that writes flows gives the concentrations those
// flows give with the emissions typed now, never the figures of a normal
// run made before (face 18's emission typed after that run included).
class ExampleGas : public ExampleAnalyses {
protected:
    // The settings the example is opened with, its precision among them.
    void SetUp() override {
        ExampleAnalyses::SetUp();
        CalcSettings = fileSettings;
    }
    int Row(int branch) { return FindGridRowByInt(Data(), dcNumber, branch); }
    void TypeGas(int branch, const char* text) {
        Data().SetCells(dcGasFlow, Row(branch), QString::fromUtf8(text));
    }
    QString Percent(int branch) {
        return QString::number(CellFloat(Data(), dcGasPercent, Row(branch)), 'f', 3);
    }
    // Perfect mixing at the nodes over the arrays' flows, worked to the end
    // in no particular order (a surface node gives fresh air): the
    // concentration of every branch, by number.
    QHash<int, double> MixedToTheEnd() {
        QVector<double> gas(BranchCount + 1), emitted(BranchCount + 1);
        for (int i = 1; i <= BranchCount; ++i) {
            const int row = Row(BranchArray[i].Number);
            emitted[i] = row >= 0 ? CellFloat(Data(), dcGasFlow, row) / 60 : 0.0;
            gas[i] = emitted[i];
        }
        const auto upstream = [](const TBranchDataRec& b) {
            return b.Flow > 0 ? b.StartNode : b.EndNode;
        };
        const auto downstream = [](const TBranchDataRec& b) {
            return b.Flow > 0 ? b.EndNode : b.StartNode;
        };
        for (int pass = 0; pass < 4 * BranchCount; ++pass) {
            QVector<double> air(NodeCount + 2), carried(NodeCount + 2);
            for (int i = 1; i <= BranchCount; ++i) {
                const TBranchDataRec& b = BranchArray[i];
                if (b.Flow == 0)
                    continue;
                air[downstream(b)] += std::abs(b.Flow);
                carried[downstream(b)] += gas[i];
            }
            for (int i = 1; i <= BranchCount; ++i) {
                const TBranchDataRec& b = BranchArray[i];
                const int n = upstream(b);
                const bool mixed = air[n] > 0 && NodeArray[n].SurfaceKind == 0;
                gas[i] = (mixed ? std::abs(b.Flow) * carried[n] / air[n] : 0.0) + emitted[i];
            }
        }
        QHash<int, double> percent;
        for (int i = 1; i <= BranchCount; ++i) {
            const TBranchDataRec& b = BranchArray[i];
            percent[b.Number] = b.Flow == 0 ? 0.0
                                            : std::min(100.0, 100 * gas[i] /
                                                                  (std::abs(b.Flow) + gas[i]));
        }
        return percent;
    }
};

TEST_F(ExampleGas, EveryComputationShowsTheConcentrationsOfItsOwnFlows) {
    struct TCase {
        const char* Name;
        bool Typed;  // face 18's emission typed 3,6 after the first normal run
        int FlowCol; // the column whose flows are shown
        const char* Face18; // its concentration (nullptr: only every row checked)
        const char* Flow18;
        std::function<bool()> Run;
    };
    const auto optimal = [this] { return RunRegulatedDistribution(env, imOptimal); };
    const auto ideal = [this] { return RunRegulatedDistribution(env, imIdeal); };
    const auto fireSummary = [this] {
        int lines = 0;
        QString working, summary;
        const bool made =
            FireStabilitySummary(env, true, rich, fireHooks, lines, working, summary);
        // The window shows the normal distribution the summary began with,
        // its arrays given back.
        RestoreNormalArrays(env);
        return made;
    };
    const auto deviceSummary = [this] {
        TAStringGrid rows;
        CopyNumberedRows(Data(), rows);
        int lines = 0;
        QString summary;
        const bool made =
            DeviceStabilitySummary(env, rows, report, rich, deviceHooks, lines, summary);
        RestoreNormalArrays(env);
        return made;
    };
    const auto device = [this](int branch, TDeviceAnswer answer) {
        return [this, branch, answer] {
            deviceHooks.AskDeviceResistance = [answer](const QString&) { return answer; };
            int lines = 0;
            QString excel;
            const bool made = DeviceStabilityAnalysis(env, branch, report, rich, 1, false,
                                                      deviceHooks, lines, excel);
            // A failure cancelled at its question is no failure: the normal
            // run it started from is what the grids show.
            return answer == TDeviceAnswer::Cancel ? !made : made;
        };
    };
    const auto fire = [this](int branch) {
        return [this, branch] { return CalcFireEmergency(env, branch, rich, fireHooks); };
    };
    const TCase cases[] = {
        {"optimal", false, dcFlowNormal, "0.204", "14.71", optimal},
        {"optimal, 3,6 typed", true, dcFlowNormal, "0.406", "14.71", optimal},
        {"ideal, 3,6 typed", true, dcFlowNormal, "0.427", "14.00", ideal},
        {"fire summary, 3,6 typed", true, dcFlowNormal, "0.358", nullptr, fireSummary},
        {"device summary, 3,6 typed", true, dcFlowNormal, "0.358", nullptr, deviceSummary},
        {"device failure cancelled, 3,6 typed", true, dcFlowNormal, "0.358", nullptr,
         device(25, TDeviceAnswer::Cancel)},
        {"device failure in 25", true, dcFlowEmergency, nullptr, nullptr,
         device(25, TDeviceAnswer::No)},
        {"fire in 18", false, dcFlowEmergency, "0.146", "20.46", fire(18)},
        {"fire in 29, 3,6 typed", true, dcFlowEmergency, nullptr, nullptr, fire(29)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
        EXPECT_EQ(Percent(18).toStdString(), "0.179");
        if (c.Typed)
            TypeGas(18, "3,6");
        log.clear();
        ASSERT_TRUE(c.Run()) << log.join('\n').toStdString();
        if (c.Face18)
            EXPECT_EQ(Percent(18).toStdString(), c.Face18);
        if (c.Flow18)
            EXPECT_EQ(Data().Cells(c.FlowCol, Row(18)).trimmed().replace(',', '.').toStdString(),
                      c.Flow18);
        // Every row: the flows shown are the arrays' flows, and the
        // concentration beside them is what those flows give.
        const QHash<int, double> mixed = MixedToTheEnd();
        int rows = 0;
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r) {
            const int32_t n = GridRowNumber(Data(), r);
            const int i = n > 0 ? BranchPositionOfNumber(n) : -1;
            if (i < 1)
                continue;
            ++rows;
            SCOPED_TRACE(n);
            EXPECT_NEAR(CellFloat(Data(), c.FlowCol, r), BranchArray[i].Flow, 0.0051);
            EXPECT_NEAR(CellFloat(Data(), dcGasPercent, r), mixed.value(n), 0.0015);
        }
        EXPECT_EQ(rows, 55);
    }
}

// Each surface node of the example either gives or takes air: the rule that
// air leaving at a surface node takes its gas away changes no figure of it.
// Column 17 of every branch, by number, where it is not 0.000.
TEST_F(ExampleGas, EveryConcentrationStaysWhereEachSurfaceNodeGivesOrTakesAir) {
    const struct {
        const char* Name;
        std::function<bool()> Run;
        const char* Column17;
    } cases[] = {
        {"Нормальное", [this] { return CalcNormalDistribution(env).InputOk; },
         "18=0.358 19=0.358 21=0.224 22=0.224 29=0.170 30=0.170 32=0.170 33=0.170 37=0.358 "
         "38=0.358 39=0.313 40=0.275 41=0.117 42=0.117 43=0.110 44=0.132 45=0.165 46=0.144 "
         "47=0.122 48=0.099 49=0.099 50=0.099"},
        {"Опт.", [this] { return RunRegulatedDistribution(env, imOptimal); },
         "18=0.406 19=0.406 21=0.249 22=0.249 29=0.191 30=0.191 32=0.191 33=0.191 37=0.051 "
         "38=0.351 39=0.348 40=0.308 41=0.135 42=0.135 43=0.128 44=0.191 45=0.191 46=0.159 "
         "47=0.158 48=0.115 49=0.115 50=0.115"},
        {"Идеальн.", [this] { return RunRegulatedDistribution(env, imIdeal); },
         "18=0.427 19=0.427 21=0.249 22=0.249 29=0.230 30=0.230 32=0.272 33=0.272 37=0.427 "
         "38=0.427 39=0.426 40=0.340 41=0.288 42=0.288 43=0.287 44=0.163 45=0.217 46=0.183 "
         "47=0.183 48=0.215 49=0.215 50=0.215"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        SetUp();
        ASSERT_TRUE(CalcNormalDistribution(env).InputOk) << log.join('\n').toStdString();
        TypeGas(18, "3,6");
        ASSERT_TRUE(c.Run()) << log.join('\n').toStdString();
        QStringList shown;
        int rows = 0;
        for (int r = Data().FixedRows(); r < Data().RowCount(); ++r) {
            const int32_t n = GridRowNumber(Data(), r);
            if (n < 1 || BranchPositionOfNumber(n) < 1)
                continue;
            ++rows;
            const QString text = Data().Cells(dcGasPercent, r).trimmed().replace(',', '.');
            if (text != QStringLiteral("0.000"))
                shown << QString::number(n) + QLatin1Char('=') + text;
        }
        EXPECT_EQ(rows, 55);
        EXPECT_EQ(shown.join(' ').toStdString(), c.Column17);
    }
}
