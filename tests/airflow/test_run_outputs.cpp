// What the normal run and the regulated distributions leave behind on a
// design-office mine, byte for byte: every cell of the branch, fan, node and
// consumer grids, the node-pressure table, the report lines and the log. The
// texts are pinned by their digest, so that the work done on the speed of
// the input, the results, the pressures and the gas spread cannot change a
// single character the user sees.

#include "DesignOfficeMine.h"
#include "VentOptimal.h"
#include "VentRun.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace airflow_test;

namespace {

void AddGrid(QCryptographicHash& h, const char* name, const TAStringGrid& g) {
    h.addData(QByteArray(name));
    for (int r = 0; r < g.RowCount(); ++r) {
        for (int c = 0; c < g.ColCount(); ++c) {
            h.addData(g.Cells(c, r).toUtf8());
            h.addData(QByteArrayView("\t"));
        }
        h.addData(QByteArrayView("\n"));
    }
}

void AddLines(QCryptographicHash& h, const char* name, const QStringList& lines) {
    h.addData(QByteArray(name));
    h.addData(lines.join(QLatin1Char('\n')).toUtf8());
}

QByteArray Digest(const TNetworkTables& t, const QStringList& pressure, const QStringList& report,
                  const QStringList& log) {
    QCryptographicHash h(QCryptographicHash::Sha256);
    AddGrid(h, "data", t.TablData);
    AddGrid(h, "fans", t.TablVen);
    AddGrid(h, "nodes", t.TablDavl);
    AddGrid(h, "consumers", t.TablConsumers);
    AddLines(h, "pressure", pressure);
    AddLines(h, "report", report);
    AddLines(h, "log", log);
    return h.result().toHex().left(24);
}

struct TRunCase {
    int Branches;
    bool Gas;
    int Run; // 0 normal, 1 optimal, 2 ideal
    const char* Digest;
};

class RunOutputs : public ::testing::TestWithParam<TRunCase> {};

TEST_P(RunOutputs, StayByteForByte) {
    const TRunCase c = GetParam();
    CalcSettings = TCalcSettings();
    CalcSettings.Precision = 2;
    DocumentKind = 3;
    SchemeChecked = true;
    TNetworkTables tables;
    const TDesignMine mine = LoadDesignOfficeMine(tables, c.Branches, c.Gas);
    // The mine is what it says: every level with its panels, faces that get
    // their air from the fans, and airways drawn against the air.
    ASSERT_GT(mine.Panels, c.Branches / 40);
    ASSERT_GT(mine.Against, c.Branches / 12);
    QStringList pressure, log;
    TRunEnvironment env;
    env.Tables = &tables;
    env.DrawingNodes = mine.Drawing;
    env.PressureLines = &pressure;
    env.Log = [&](const QString& text, int32_t flags, int32_t number) {
        log << text + QLatin1Char('|') + QString::number(flags) + QLatin1Char('|') +
                   QString::number(number);
    };
    if (c.Run == 0) {
        const TRunResult r = CalcNormalDistribution(env);
        ASSERT_TRUE(r.InputOk);
        EXPECT_EQ(r.GasPasses > 1, c.Gas);
        int supplied = 0;
        for (int i = 1; i <= BranchCount; ++i)
            if (BranchArray[i].TypeCode == kTypeFace && std::abs(BranchArray[i].Flow) > 1)
                ++supplied;
        EXPECT_GE(supplied, mine.Faces * 3 / 4);
    } else {
        ASSERT_TRUE(RunRegulatedDistribution(env, uint8_t(c.Run)));
    }
    EXPECT_EQ(Digest(tables, pressure, ResultList, log).toStdString(), std::string(c.Digest));
}

// The regulated distributions' texts hold the gas concentrations of their
// own flows in column 17; every other cell is as before they did. The log
// names each node at a height of 0 beside one with a height, whose branch is
// taken as level (the grids, pressures and reports are as before it did).
INSTANTIATE_TEST_SUITE_P(DesignOfficeMine, RunOutputs,
                         ::testing::Values(TRunCase{1000, true, 0, "4197c0b033b07a5f19a42941"},
                                           TRunCase{1000, false, 0, "f37acd5f55491096807c3ace"},
                                           TRunCase{3000, true, 0, "f02b9871a55da35b80b63d68"},
                                           TRunCase{1000, true, 1, "d31f232fe515ba3f617b9fa4"},
                                           TRunCase{1000, true, 2, "932c6ae5d109494f24f09e49"}));

} // namespace
