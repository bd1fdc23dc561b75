// The regulated distributions' verdict on a generated mine: where the faces
// can have their air the distribution supplies them and says nothing of
// impossibility; where the fans cannot deliver what one face needs, it says
// so. On a small mine of the kind a design office brings, the verdict and the
// iteration count, and the progress lines a window shows during the run.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
#include "ConsumerMine.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

const QString kImpossible = QStringLiteral("Обеспечение потребителей невозможно");

class RegulatedVerdict : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
        drawing = LoadSummaryMine(t, 300);
        log = [this](const QString& text, int, int) { messages << text; };
    }
    void Distribute(uint8_t mode) {
        PrepareNodeArrayFromDrawing(drawing);
        OptimalDistribution(t, drawing, report, CalcSettings.Precision, mode, log);
    }
    // The faces that the distribution left short by more than its last
    // flow step.
    int ShortFaces() const {
        const double step = FlowStepOfIndex(ScheduleLastIndex(CalcSettings.Precision, false));
        int shortOf = 0;
        for (int i = 1; i <= BranchCount; ++i)
            if (RequiredFlow[i] > 0 && std::abs(BranchArray[i].Flow) < RequiredFlow[i] - step)
                ++shortOf;
        return shortOf;
    }
    TNetworkTables t;
    QVector<TDrawingNodeInfo> drawing;
    QStringList report, messages;
    TLogMessageProc log;
};

TEST_F(RegulatedVerdict, SuppliedFacesAreNoImpossibleSupply) {
    // Every branch may be throttled: the ten faces get their 3 m3/s. A
    // shortfall at the last bit of a flow once kept the loop running while
    // the fans crept up, until it declared the supply impossible.
    Distribute(imIdeal);
    EXPECT_FALSE(report.contains(kImpossible)) << report.join('\n').toStdString();
    EXPECT_TRUE(messages.filter(kImpossible).isEmpty());
    EXPECT_EQ(ShortFaces(), 0);
    EXPECT_LT(report.filter(QStringLiteral("Итерация ")).size(), 10);
}

TEST_F(RegulatedVerdict, AFaceBeyondTheFansIsImpossible) {
    // One face needs more than both fans give at no pressure at all.
    int face = -1;
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount() && face < 0; ++r)
        if (t.TablData.Cells(dcType, r) == QStringLiteral("ОЗ"))
            face = r;
    ASSERT_GE(face, 0);
    t.TablData.SetCells(dcRequiredFlow, face, QStringLiteral("250"));
    for (uint8_t mode : {uint8_t(imOptimal), uint8_t(imIdeal)}) {
        SCOPED_TRACE(int(mode));
        messages.clear();
        Distribute(mode);
        EXPECT_TRUE(report.contains(kImpossible)) << report.join('\n').toStdString();
        // Said as the verdict, or with the refusal of flows that do not
        // balance.
        EXPECT_TRUE(messages.contains(kImpossible + QStringLiteral(". См.Потребители")) ||
                    !messages.filter(QStringLiteral("обеспечение потребителей невозможно, а "
                                                    "расходы регулирования не сбалансированы: "))
                         .isEmpty())
            << messages.join('\n').toStdString();
        EXPECT_GE(ShortFaces(), 1);
    }
}

// Some fifteen faces whose required flows carry two decimals, every third
// above its natural flow. The optimal distribution may throttle only the
// doors, and the faces above their natural flow stay short by metres per
// second; the ideal one throttles anything, and its faces come within the
// cut of their requirements to one decimal. Both end with the verdict that
// supply is impossible, after the iterations pinned here.
TEST(ConsumerMine, VerdictAndIterationsOfASmallMine) {
    const struct {
        uint8_t Mode;
        int Iterations;
        int ShortByMoreThanTheCut; // faces short by more than 0.1 m3/s
    } cases[] = {{imOptimal, 11, 5}, {imIdeal, 5, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Mode));
        CalcSettings = TCalcSettings();
        CalcSettings.Precision = 2;
        DocumentKind = 3;
        TNetworkTables t;
        const TConsumerMine mine = LoadConsumerMine(t, 400, 15);
        ASSERT_EQ(mine.Consumers.size(), 15u);
        EXPECT_EQ(mine.AboveNatural, 5);
        PrepareNodeArrayFromDrawing(mine.Drawing);
        QStringList report, progress, messages;
        OptimalDistribution(
            t, mine.Drawing, report, CalcSettings.Precision, c.Mode,
            [&](const QString& text, int, int) { messages << text; },
            [&](const QString& line) { progress << line; });
        EXPECT_EQ(report.filter(QStringLiteral("Итерация ")).size(), c.Iterations);
        EXPECT_TRUE(report.contains(kImpossible));
        EXPECT_TRUE(messages.contains(kImpossible + QStringLiteral(". См.Потребители")) ||
                    !messages.filter(QStringLiteral("обеспечение потребителей невозможно, а "
                                                    "расходы регулирования не сбалансированы: "))
                         .isEmpty())
            << messages.join('\n').toStdString();
        int shortOf = 0;
        for (size_t k = 0; k < mine.Consumers.size(); ++k) {
            const int i = BranchPositionOfNumber(mine.Consumers[k]);
            shortOf += std::abs(BranchArray[i].Flow) < mine.Required[k] - 0.1 - 1e-9 ? 1 : 0;
        }
        EXPECT_EQ(shortOf, c.ShortByMoreThanTheCut);
        // The window is told every progress line, in the report's order.
        QStringList written;
        for (const QString& line : report)
            if (line.startsWith(QStringLiteral("Итерация ")) ||
                line.endsWith(QStringLiteral("этап ")))
                written << line;
        EXPECT_EQ(progress, written);
        EXPECT_EQ(progress.value(0), QStringLiteral("Итерация 1"));
        EXPECT_EQ(progress.value(1), QStringLiteral("1 этап "));
        EXPECT_EQ(progress.value(2), QStringLiteral("2 этап "));
    }
}

} // namespace
