// Files that no writer of ours produces but that read without error: what the
// reader makes of them is saved so that the next read gives the same
// document and the next save the same bytes.

#include "GBranch.h"
#include "GSign.h"
#include "SchemeFileBytes.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace schemebytes;

namespace {

struct TRoundTrip {
    QByteArray Once, Twice;
    QStringList FirstLog, SecondLog;
    std::unique_ptr<TGCollFigure> First;
};

// Opened and saved as the scheme window does (RecountNodeUse, then write),
// then opened and saved again.
TRoundTrip OpenSaveTwice(const QByteArray& file) {
    TGCollFigure base;
    base.Pictures.Add(QStringLiteral("door"), QImage(4, 4, QImage::Format_RGB888));
    TRoundTrip t;
    auto logTo = [](QStringList& out) {
        return [&out](const QString& text, int, int) { out << text; };
    };
    t.First = base.CreateReadTarget();
    const TSchemeReadResult r1 = ReadSchemeBytes(*t.First, file, 0, logTo(t.FirstLog));
    EXPECT_TRUE(r1.Ok) << r1.Detail.toStdString();
    t.First->RecountNodeUse();
    t.Once = WriteSchemeBytes(*t.First, r1.TablesText, r1.LegendText);
    auto again = base.CreateReadTarget();
    const TSchemeReadResult r2 = ReadSchemeBytes(*again, t.Once, 0, logTo(t.SecondLog));
    EXPECT_TRUE(r2.Ok) << r2.Detail.toStdString();
    again->RecountNodeUse();
    t.Twice = WriteSchemeBytes(*again, r2.TablesText, r2.LegendText);
    return t;
}

const TGBranch* BranchOf(const TGCollFigure& d, int i) {
    return dynamic_cast<const TGBranch*>(d.GetFigure(i));
}

QString Joined(const QStringList& l) {
    return l.join(u'\n');
}

} // namespace

TEST(SchemeRoundTrip, NodeNumberUsedTwiceGetsAFreeNumberOnce) {
    const int v = kSchemeFileVersion;
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {{1, {0, 0}}, {1, {10, 0}}, {2, {20, 0}}}));
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {10, 0}));
    f.block(idBranchLine, StraightBranch(v, {10, 0}, {20, 0}));
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);

    // Both ends of both branches stay where they were; the second node of
    // number 1 is no longer confused with the first.
    const TGCollFigure& d = *t.First;
    ASSERT_EQ(d.Nodes.Count(), 3);
    const TGBranch* a = BranchOf(d, 0);
    const TGBranch* b = BranchOf(d, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->StartNode, 1);
    EXPECT_EQ(d.Nodes.GetNodePosition(a->EndNode), (TGPoint{10, 0}));
    EXPECT_NE(a->EndNode, 1);
    EXPECT_EQ(b->StartNode, a->EndNode);
    EXPECT_EQ(b->EndNode, 2);
    EXPECT_TRUE(Joined(t.FirstLog).contains(QStringLiteral("Номер узла 1 встречается дважды")))
        << Joined(t.FirstLog).toStdString();
    EXPECT_TRUE(t.SecondLog.isEmpty()) << Joined(t.SecondLog).toStdString();
}

TEST(SchemeRoundTrip, SecondNodeBlockReplacesTheFirstOnce) {
    const int v = kSchemeFileVersion;
    // The branch is read between the two blocks, so it first finds the nodes
    // of the first one; the second block then puts other numbers there.
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {{1, {0, 0}}, {2, {10, 0}}}));
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {10, 0}));
    f.block(idNodes, NodeListOf(v, {{5, {0, 0}}, {7, {10, 0}}, {9, {50, 50}}}));
    f.block(idBranchLine, StraightBranch(v, {10, 0}, {30, 0}));
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);

    const TGCollFigure& d = *t.First;
    const TGBranch* a = BranchOf(d, 0);
    const TGBranch* b = BranchOf(d, 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->StartNode, 5);
    EXPECT_EQ(a->EndNode, 7);
    EXPECT_EQ(b->StartNode, 7);
    EXPECT_EQ(d.Nodes.GetNodePosition(b->EndNode), (TGPoint{30, 0}));
    // Node 9 touches no branch and goes with the save, as an unused node does.
    EXPECT_EQ(d.Nodes.IndexOf(9), -1);
    EXPECT_EQ(d.Nodes.Count(), 3);
    EXPECT_TRUE(Joined(t.FirstLog).contains(QStringLiteral("второй блок узлов")))
        << Joined(t.FirstLog).toStdString();
    EXPECT_TRUE(t.SecondLog.isEmpty()) << Joined(t.SecondLog).toStdString();
}

TEST(SchemeRoundTrip, BranchEndsFindTheirKeyedNodesOfTheLastNodeBlock) {
    const int v = kSchemeFileVersion;
    // The first branch adds keyed nodes at the origin; the second block then
    // puts other nodes where the first branch's indexes point.
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {{1, {0, 0}, 3}}));
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {0, 0}, 77, 88));
    f.block(idNodes, NodeListOf(v, {{1, {0, 0}, 3}}));
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {0, 0}, 99, 88));
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);
    const TGCollFigure& d = *t.First;
    const TGBranch* a = BranchOf(d, 0);
    const TGBranch* b = BranchOf(d, 1);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->StartNode, b->StartNode); // keys 77 and 99: two nodes
    EXPECT_EQ(a->EndNode, b->EndNode);     // key 88 at both
    EXPECT_EQ(d.Nodes.Items[d.Nodes.IndexOf(a->StartNode)].Key, 77);
}

TEST(SchemeRoundTrip, NodeBlockAfterTheBranchesIsAppliedToThem) {
    const int v = kSchemeFileVersion;
    Bytes f = Header(v);
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {10, 0}));
    f.block(idNodes, NodeListOf(v, {{0, {40, 40}}, {4, {0, 0}}, {6, {10, 0}}}));
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);
    const TGBranch* a = BranchOf(*t.First, 0);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->StartNode, 4);
    EXPECT_EQ(a->EndNode, 6);
    EXPECT_EQ(t.First->Nodes.Count(), 2);
}

class OldViewStyles : public ::testing::TestWithParam<int> {};

TEST_P(OldViewStyles, ReadOnceAndKept) {
    const int v = GetParam();
    const TRoundTrip t = OpenSaveTwice(OldFile(v));
    EXPECT_EQ(t.Once, t.Twice);
    // The style the old record held is what every view shows after the save.
    const TGCollFigure& d = *t.First;
    const TGBranch* b = BranchOf(d, 0);
    ASSERT_TRUE(b);
    for (int view = 0; v < 22 && view < 5; ++view)
        EXPECT_EQ(AColor(b->ViewStyles[view].Brush.Color), v >= 20 ? 0x222 : 0x111) << view;
}

INSTANTIATE_TEST_SUITE_P(Versions, OldViewStyles, ::testing::Values(1, 12, 17, 20, 21, 22));

TEST(SchemeRoundTrip, StoppedBranchRecordIsCompletedOnce) {
    const int v = kSchemeFileVersion;
    Bytes branch;
    Common(branch, v, 1);
    branch.i32(9).text(QStringLiteral("Штрек")).i32(0).i32(0).i32(0).i32(0);
    branch.u8(1).u8(1).u8(1).u8(1);
    branch.i32(21);   // more marks than a record can hold: the record stops here
    branch.zeros(40); // what follows in the block is not read
    for (const int32_t id : {int32_t(idBranchLine), int32_t(idBranchPolyline)}) {
        SCOPED_TRACE(id);
        Bytes f = Header(v);
        f.block(idNodes, NodeListOf(v, {{1, {0, 0}}, {2, {10, 0}}}));
        f.block(idBranchLine, StraightBranch(v, {0, 0}, {10, 0}));
        f.block(id, branch);
        f.i32(-1);
        const TRoundTrip t = OpenSaveTwice(f.data);
        EXPECT_EQ(t.Once, t.Twice);

        const TGCollFigure& d = *t.First;
        ASSERT_EQ(d.Count(), 2);
        const TGBranch* b = BranchOf(d, 1);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Number, 9);
        EXPECT_EQ(b->Name, QStringLiteral("Штрек"));
        EXPECT_EQ(b->StartNode, 1); // its points stay at the origin, where node 1 is
        EXPECT_EQ(b->EndNode, 1);
        EXPECT_TRUE(Joined(t.FirstLog).contains(QStringLiteral("Запись ветви 9 прервана")))
            << Joined(t.FirstLog).toStdString();
        EXPECT_TRUE(t.SecondLog.isEmpty()) << Joined(t.SecondLog).toStdString();
    }
}

TEST(SchemeRoundTrip, VersionZeroBranchWithoutPointsIsCompletedOnce) {
    for (const int32_t id : {int32_t(idBranchLine), int32_t(idBranchPolyline)}) {
        SCOPED_TRACE(id);
        Bytes branch;
        Common(branch, 0, 1); // a version-0 branch record ends with the common part
        Bytes f = Header(0);
        f.block(idNodes, NodeListOf(2, {}));
        f.block(id, branch);
        f.i32(-1);
        const TRoundTrip t = OpenSaveTwice(f.data);
        EXPECT_EQ(t.Once, t.Twice);
        ASSERT_EQ(t.First->Count(), 1);
        EXPECT_EQ(t.First->Nodes.Count(), 1); // both ends at the origin
    }
}

TEST(SchemeRoundTrip, OrdinaryFileIsUntouchedAndLogsNothing) {
    const int v = kSchemeFileVersion;
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {{1, {0, 0}}, {2, {10, 0}}, {3, {10, 20}}}));
    f.block(idBranchLine, StraightBranch(v, {0, 0}, {10, 0}));
    f.block(idBranchLine, StraightBranch(v, {10, 0}, {10, 20}));
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);
    EXPECT_TRUE(t.FirstLog.isEmpty()) << Joined(t.FirstLog).toStdString();
    const TGBranch* b = BranchOf(*t.First, 1);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->StartNode, 2);
    EXPECT_EQ(b->EndNode, 3);
}

TEST(SchemeRoundTrip, SecondLegendBlockIsAddedToTheFirstOnce) {
    const int v = kSchemeFileVersion;
    Bytes first, second;
    first.data = CodePage1251::encode(QStringLiteral("B;Дверь;\rL;0;0;40;0;\rE"));
    second.data = CodePage1251::encode(QStringLiteral("B;Перемычка;\rL;0;0;0;40;\rE\r"));
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {}));
    f.block(blkLegendText, first);
    f.block(idSign, SignRecord(v)); // a "Дверь", found in the first text only
    f.block(blkLegendText, second);
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);
    ASSERT_EQ(t.First->Count(), 1);
    const auto* sign = static_cast<const TGUO*>(t.First->GetFigure(0));
    EXPECT_EQ(sign->LibraryIndex, t.First->Signs.IndexOfName(QStringLiteral("Дверь")));
    EXPECT_GE(t.First->Signs.IndexOfName(QStringLiteral("Перемычка")), 0);
    EXPECT_TRUE(Joined(t.FirstLog).contains(QStringLiteral("ещё один блок условных обозначений")))
        << Joined(t.FirstLog).toStdString();
    EXPECT_TRUE(t.SecondLog.isEmpty()) << Joined(t.SecondLog).toStdString();
}

// A first legend text that stops inside a sign (no "E" line): the file reads,
// the sign placed between the blocks finds what the texts define together,
// as the next read of the saved file (one legend block before the figures)
// does, and a second save gives the same bytes.
struct TLegendSplit {
    const char* Name;
    const char* First;  // the first legend block
    const char* Second; // the second one; nullptr: none
    bool DoorDefined;   // "Дверь" is a sign once both are read
    int DoorPrimitives;
};

void PrintTo(const TLegendSplit& c, std::ostream* os) {
    *os << c.Name;
}

class LegendEndsInsideASign : public ::testing::TestWithParam<TLegendSplit> {};

TEST_P(LegendEndsInsideASign, ReadsAndSavesTheSameBytesTwice) {
    const TLegendSplit& c = GetParam();
    const int v = kSchemeFileVersion;
    Bytes f = Header(v);
    f.block(idNodes, NodeListOf(v, {}));
    Bytes first;
    first.data = CodePage1251::encode(QString::fromUtf8(c.First));
    f.block(blkLegendText, first);
    f.block(idSign, SignRecord(v)); // a placed "Дверь"
    if (c.Second) {
        Bytes second;
        second.data = CodePage1251::encode(QString::fromUtf8(c.Second));
        f.block(blkLegendText, second);
    }
    f.i32(-1);
    const TRoundTrip t = OpenSaveTwice(f.data);
    EXPECT_EQ(t.Once, t.Twice);
    ASSERT_EQ(t.First->Count(), 1);
    const auto* sign = static_cast<const TGUO*>(t.First->GetFigure(0));
    const int door = t.First->Signs.IndexOfName(QStringLiteral("Дверь"));
    if (c.DoorDefined) {
        ASSERT_GE(door, 0);
        EXPECT_EQ(sign->LibraryIndex, door);
        EXPECT_EQ(t.First->Signs.Items[door].Count, c.DoorPrimitives);
        EXPECT_EQ(sign->Sign.Count, c.DoorPrimitives);
        EXPECT_FALSE(Joined(t.FirstLog).contains(QStringLiteral("Нет Дверь")))
            << Joined(t.FirstLog).toStdString();
    } else {
        EXPECT_LT(door, 0);
        EXPECT_EQ(sign->LibraryIndex, -1);
        EXPECT_TRUE(Joined(t.FirstLog).contains(QStringLiteral("Нет Дверь")))
            << Joined(t.FirstLog).toStdString();
    }
    // The second read finds the one legend block the save wrote.
    EXPECT_FALSE(Joined(t.SecondLog).contains(QStringLiteral("ещё один блок")))
        << Joined(t.SecondLog).toStdString();
}

const TLegendSplit kLegendSplits[] = {
    {"NoSecondBlock", "B;Дверь;\rL;0;0;40;0;\r", nullptr, false, 0},
    {"NoSecondBlockLineCut", "B;Дверь;\rL;0;0;40", nullptr, false, 0},
    {"SecondBlockEndsTheSign", "B;Дверь;\rL;0;0;40;0;\r", "L;0;0;0;40;\rE\r", true, 2},
    {"SignEndsInTheSecondBlockCutLine", "B;Дверь;\rL;0;0;40;0;\rL;0;0;0", ";40;\rE\r", true, 2},
    {"SecondBlockStartsAnotherSign", "B;Дверь;\rL;0;0;40;0;\r",
     "B;Перемычка;\rL;0;0;0;40;\rE\r", false, 0},
    {"SecondBlockRedefinesTheSign", "B;Дверь;\rL;0;0;40;0;\rE\rB;Окно;\rL;0;0;1;1;\r",
     "B;Дверь;\rL;0;0;0;40;\rL;0;0;40;40;\rR;0;0;10;10;\rE\r", true, 3},
};

INSTANTIATE_TEST_SUITE_P(Splits, LegendEndsInsideASign, ::testing::ValuesIn(kLegendSplits),
                         [](const auto& info) { return std::string(info.param.Name); });

// A node list of version 0 holds only a count: however large (found by
// fuzzing with a million), no placeholder node is kept, renumbered or saved;
// the branch ends make the nodes.
TEST(SchemeRoundTrip, NodeCountOfVersionZeroMakesNoNodes) {
    for (const int32_t count : {0, 3, 1000000}) {
        SCOPED_TRACE(count);
        Bytes f = Header(0);
        Bytes nodes;
        nodes.i32(count);
        f.block(idNodes, nodes);
        f.block(idBranchLine, StraightBranch(0, {0, 0}, {10, 0}));
        f.i32(-1);
        const TRoundTrip t = OpenSaveTwice(f.data);
        EXPECT_EQ(t.Once, t.Twice);
        // A branch record of version 0 has no points: both ends at the origin.
        EXPECT_EQ(t.First->Nodes.Count(), 1);
        EXPECT_FALSE(Joined(t.FirstLog).contains(QStringLiteral("Номер узла")))
            << Joined(t.FirstLog).toStdString().substr(0, 500);
        EXPECT_LT(t.Once.size(), 4096);
    }
}

// Old schemes (no writer of ours writes their layouts) save twice to the same
// bytes: the styles kept per view agree with what the old record gave the
// figure (a width from the layer, inverted in old records, included).
class OldSchemeRoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(OldSchemeRoundTrip, ASecondSaveWritesTheSameBytes) {
    const TRoundTrip t = OpenSaveTwice(OldFile(GetParam()));
    EXPECT_EQ(t.Twice, t.Once);
    const TGBranch* b = BranchOf(*t.First, 0);
    ASSERT_NE(b, nullptr);
    for (int view = 0; view < 5; ++view) {
        EXPECT_EQ(b->ViewStyles[view].UseLayerWidth, b->UseLayerWidth) << view;
        EXPECT_EQ(b->ViewStyles[view].UseLayerStyle, b->UseLayerStyle) << view;
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, OldSchemeRoundTrip,
                         ::testing::Values(1, 2, 3, 4, 8, 16, 17, 20, 21));
