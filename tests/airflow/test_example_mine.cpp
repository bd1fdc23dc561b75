// The example scheme that the build generates solves: read as the program
// reads it, the normal run gives a steady distribution that agrees with an
// independent Newton solve, with the fans on the working side of their
// curves and the fixed flows held.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "TablesText.h"
#include "VentRun.h"
#include "VentSolver.h"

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

} // namespace
