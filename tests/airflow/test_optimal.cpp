// The regulated distributions' verdict on a generated mine: where the faces
// can have their air the distribution supplies them and says nothing of
// impossibility; where the fans cannot deliver what one face needs, it says
// so.

#include "AGridUtils.h"
#include "AirflowTestNet.h"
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
        EXPECT_TRUE(messages.contains(kImpossible + QStringLiteral(". См.Потребители")));
        EXPECT_GE(ShortFaces(), 1);
    }
}

} // namespace
