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
#include "VentRun.h"
#include "VentSolver.h"
#include "VentStability.h"

#include <QFileInfo>

#include <cstdio>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

class ExampleMine : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = QString::fromUtf8(VZ_EXAMPLE_MINE_FILE);
        ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        TGCollFigure current;
        TSchemeReadResult read;
        doc = LoadSchemeFile(path, current, 0, {}, read);
        ASSERT_TRUE(doc) << read.Error.toStdString() << " " << read.Detail.toStdString();
        ParseTablesIntoForm(read.TablesText, read.Version, false, doc.get());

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
    // A level fire gets 5 mm from the dialog.
    for (const TCase& f : {TCase{26, "67.00 71.47 77.64 64.92 2.42 h=6.37 c=0.00"},
                           TCase{29, "67.41 71.90 78.09 65.31 20.97 h=22.33 c=0.00"},
                           TCase{32, "67.39 71.89 77.83 65.55 21.46 h=21.70 c=0.00"},
                           TCase{15, "67.22 71.71 77.75 65.28 42.45 h=5.00 c=0.00"}}) {
        SCOPED_TRACE(f.Branch);
        ASSERT_TRUE(CalcFireEmergency(env, f.Branch, rich, fireHooks))
            << log.join('\n').toStdString();
        const QString got = Emergency({1, 2, 43, 50, f.Branch}) + QStringLiteral(" h=") +
                            QString::number(FireHeatDepression, 'f', 2) + QStringLiteral(" c=") +
                            QString::number(CriticalDepression, 'f', 2);
        EXPECT_EQ(got.toStdString(), f.Figures);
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

} // namespace
