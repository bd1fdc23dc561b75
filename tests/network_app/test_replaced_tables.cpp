// What a replaced branch table is compared by: the differences of another
// file's layout from the drawing, and the fingerprint of what the check of
// scheme and data compares; the flows of the tables kept as air, so that a
// unit changes no figure: measured flows, a run's flows and the supply.

#include "AUtils.h"
#include "GBranch.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeFixtureBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Branches 1: 1 -> 2, 2: 2 -> 3, 3: 3 -> 4 drawn, with their rows.
struct Net {
    TGCollFigure doc;
    TNetworkTables t;
    Net() {
        SchemeFixtureBuilder b(doc);
        b.AddBranch(1, pt(1), pt(2), 1, 2, QStringLiteral("Ствол"));
        b.AddBranch(2, pt(2), pt(3), 2, 3, QStringLiteral("Штрек"));
        b.AddBranch(3, pt(3), pt(4), 3, 4, QStringLiteral("Шурф"));
        row(1, 1, 2, "Ствол");
        row(2, 2, 3, "Штрек");
        row(3, 3, 4, "Шурф");
    }
    static TGPoint pt(int node) { return {node * 100, node % 2 * 50}; }
    int row(int number, int from, int to, const char* name) {
        TAStringGrid& g = t.TablData;
        int r = g.FixedRows();
        while (r < g.RowCount() && !g.Cells(dcNumber, r).isEmpty())
            ++r;
        if (r == g.RowCount())
            g.SetRowCount(r + 1);
        g.SetCells(dcNumber, r, QString::number(number));
        g.SetCells(dcStartNode, r, QString::number(from));
        g.SetCells(dcEndNode, r, QString::number(to));
        g.SetCells(dcName, r, QString::fromUtf8(name));
        return r;
    }
    int rowOf(int number) const {
        for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r)
            if (CellInt(t.TablData, dcNumber, r) == number)
                return r;
        return -1;
    }
};

TEST(DataLayout, DifferencesFromTheDrawingAreNamed) {
    const struct {
        const char* name;
        std::function<void(Net&)> change;
        QList<int32_t> notDrawn, notInData, nodesDiffer;
    } cases[] = {
        {"the same layout", [](Net&) {}, {}, {}, {}},
        {"a branch renumbered",
         [](Net& n) { n.t.TablData.SetCells(dcNumber, n.rowOf(2), QStringLiteral("902")); },
         {902},
         {2},
         {}},
        {"a row more, a row less",
         [](Net& n) {
             n.t.TablData.SetCells(dcNumber, n.rowOf(3), QString());
             n.row(7, 4, 5, "Орт");
         },
         {7},
         {3},
         {}},
        {"a branch turned round and one joining another node",
         [](Net& n) {
             n.t.TablData.SetCells(dcStartNode, n.rowOf(1), QStringLiteral("2"));
             n.t.TablData.SetCells(dcEndNode, n.rowOf(1), QStringLiteral("1"));
             n.t.TablData.SetCells(dcEndNode, n.rowOf(3), QStringLiteral("9"));
         },
         {},
         {},
         {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Net n;
        c.change(n);
        const TDataLayoutDifferences d = CompareDataLayout(n.doc, n.t.TablData);
        EXPECT_EQ(d.NotDrawn, c.notDrawn);
        EXPECT_EQ(d.NotInData, c.notInData);
        EXPECT_EQ(d.NodesDiffer, c.nodesDiffer);
        EXPECT_EQ(DataLayoutDifferenceLines(d).size(), int(!c.notDrawn.isEmpty()) +
                                                           int(!c.notInData.isEmpty()) +
                                                           int(!c.nodesDiffer.isEmpty()));
    }
    Net n;
    n.t.TablData.SetCells(dcNumber, n.rowOf(2), QStringLiteral("902"));
    EXPECT_EQ(DataLayoutDifferenceLines(CompareDataLayout(n.doc, n.t.TablData)),
              QStringList({QStringLiteral("Ветвей 902 файла данных нет на схеме"),
                           QStringLiteral("Ветвей 2 схемы нет в файле данных")}));
    QList<int32_t> many;
    for (int i = 1; i <= 12; ++i)
        many << i;
    EXPECT_EQ(BranchNumberList(many), QStringLiteral("1, 2, 3, 4, 5, 6, 7, 8, 9, 10 и еще 2"));
}

// What the check holds a run back for changes the fingerprint; what it
// does not (the order of rows, a flow, a resistance, a name) leaves it.
TEST(DataLayout, TheFingerprintFollowsWhatTheCheckCompares) {
    const struct {
        const char* name;
        std::function<void(Net&)> change;
        bool differs;
    } cases[] = {
        {"rows sorted otherwise", [](Net& n) { n.t.TablData.ExchangeRows(2, 4); }, false},
        {"a flow and a resistance",
         [](Net& n) {
             n.t.TablData.SetCells(dcFlowNormal, n.rowOf(1), QStringLiteral("12.5"));
             n.t.TablData.SetCells(dcResistance, n.rowOf(2), QStringLiteral("0.01"));
         },
         false},
        {"a row's number",
         [](Net& n) { n.t.TablData.SetCells(dcNumber, n.rowOf(2), QStringLiteral("5")); }, true},
        {"a row's end node",
         [](Net& n) { n.t.TablData.SetCells(dcEndNode, n.rowOf(2), QStringLiteral("4")); }, true},
        {"a row's name, which is only told",
         [](Net& n) { n.t.TablData.SetCells(dcName, n.rowOf(3), QStringLiteral("Орт")); }, false},
        {"a row added", [](Net& n) { n.row(8, 4, 1, "Сбойка"); }, true},
        {"a branch renumbered on the drawing",
         [](Net& n) { n.doc.BranchAt(n.doc.IndexOfBranchNumber(3))->Number = 30; }, true},
        {"a surface node", [](Net& n) { n.doc.Nodes.SetNodeKind(n.doc.Nodes.IndexOf(4), 1); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Net n;
        const uint64_t before = SchemeDataFingerprint(n.doc, n.t.TablData);
        c.change(n);
        EXPECT_EQ(SchemeDataFingerprint(n.doc, n.t.TablData) != before, c.differs);
    }
}

// A measured flow is shown in the unit asked for, the same air; its number
// and unit stay as given.
TEST(FlowAir, AMeasuredFlowIsShownAsTheSameAir) {
    Utils_SetDecimalSeparator(QLatin1Char(','));
    const struct {
        int32_t value;
        uint8_t given; // 0: the unit of the tables
        int shown;
        const char* text;
    } cases[] = {
        {68, 1, 60, "4080"}, {68, 1, 1, "68"},   {125, 60, 1, "2,08"}, {125, 60, 60, "125"},
        {4080, 60, 1, "68"}, {90, 60, 1, "1,5"}, {125, 0, 1, "125"},   {125, 0, 60, "125"},
        {-1, 60, 1, ""},     {7, 60, 0, "7"},
    };
    for (const auto& c : cases) {
        TGBranchMarkRec m;
        m.Value = c.value;
        m.Flag = c.given;
        EXPECT_EQ(MeasuredFlowText(m, c.shown), QString::fromUtf8(c.text))
            << c.value << " given in " << int(c.given) << " shown in " << c.shown;
    }
    Utils_SetDecimalSeparator(QChar());
}

// 125 typed in m3/min, switched to m3/s and back: 125 again; a flow of an
// older file, given in the tables' unit, takes that unit at the switch.
TEST(FlowAir, AMeasuredFlowSwitchedThereAndBackReadsAsTyped) {
    Net n;
    TGBranch* b = n.doc.BranchAt(n.doc.IndexOfBranchNumber(2));
    b->FlowMark.Value = 125;
    ConvertMeasuredFlows(n.doc, 60, 1);
    EXPECT_EQ(b->FlowMark.Value, 125);
    EXPECT_EQ(MeasuredFlowText(b->FlowMark, 1),
              QStringLiteral("2") + Utils_DecimalSeparator() + QStringLiteral("08"));
    ConvertMeasuredFlows(n.doc, 1, 60);
    EXPECT_EQ(MeasuredFlowText(b->FlowMark, 60), QStringLiteral("125"));
    // Kept before a data file of the other unit replaces the tables.
    TGBranch* c = n.doc.BranchAt(n.doc.IndexOfBranchNumber(3));
    c->FlowMark.Value = 68;
    KeepMeasuredFlowUnits(n.doc, 1);
    EXPECT_EQ(MeasuredFlowText(c->FlowMark, 60), QStringLiteral("4080"));
    EXPECT_EQ(MeasuredFlowText(b->FlowMark, 60), QStringLiteral("125"));
}

// The supply of a consumer is its air over the air required: the same in
// both units whatever the flows' texts round to, 100,0 for a flow held.
TEST(FlowAir, TheSupplyIsTheSameInBothUnits) {
    const struct {
        const char* name;
        double air;           // m3/s as computed
        const char* required; // typed, m3/s
        const char* percent;
    } cases[] = {
        {"held exactly", 2.0833333333333335, "2.0833333333333335", "100.0"},
        {"above the required", 17.6412, "13.44", "131.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        for (const int units : {1, 60}) {
            Net n;
            TAStringGrid& g = n.t.TablData;
            const int r = n.rowOf(2);
            g.SetCells(dcRequiredFlow, r,
                       ConvertedFlowText(QString::fromUtf8(c.required), 1, units));
            g.SetCells(dcFlowNormal, r, FloatToStrFixed(c.air * units, units == 1 ? 2 : 0));
            NoteFlowAir(g, dcFlowNormal, r, c.air);
            const uint8_t keep = CalcSettings.UnitsFactor;
            CalcSettings.UnitsFactor = uint8_t(units);
            BuildConsumersTable(n.t.TablConsumers, g);
            CalcSettings.UnitsFactor = keep;
            shown << n.t.TablConsumers.Cells(ccProvision, n.t.TablConsumers.FixedRows())
                         .trimmed()
                         .replace(QLatin1Char(','), QLatin1Char('.'));
        }
        EXPECT_EQ(shown, QStringList({QString::fromUtf8(c.percent), QString::fromUtf8(c.percent)}));
    }
}

// The air kept for a flow stands only while its cell shows the text it was
// kept with; otherwise the text is read in the unit given.
TEST(FlowAir, TheAirKeptStandsWhileTheCellShowsItsText) {
    Net n;
    TAStringGrid& g = n.t.TablData;
    const int r = n.rowOf(1);
    g.SetCells(dcFlowNormal, r, QStringLiteral("1058"));
    NoteFlowAir(g, dcFlowNormal, r, 17.6412);
    double air = 0;
    ASSERT_TRUE(FlowAirOf(g, dcFlowNormal, r, 60, air));
    EXPECT_DOUBLE_EQ(air, 17.6412);
    // Sorted: the row's number keeps it.
    g.ExchangeRows(r, n.rowOf(3));
    ASSERT_TRUE(FlowAirOf(g, dcFlowNormal, n.rowOf(1), 60, air));
    EXPECT_DOUBLE_EQ(air, 17.6412);
    g.SetCells(dcFlowNormal, n.rowOf(1), QStringLiteral("1200"));
    ASSERT_TRUE(FlowAirOf(g, dcFlowNormal, n.rowOf(1), 60, air));
    EXPECT_DOUBLE_EQ(air, 20.0);
    g.SetCells(dcFlowNormal, n.rowOf(1), QString());
    EXPECT_FALSE(FlowAirOf(g, dcFlowNormal, n.rowOf(1), 60, air));
}

} // namespace
