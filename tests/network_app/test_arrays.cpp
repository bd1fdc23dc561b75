// Branch and node arrays: lookups, the node limit and the type tests.

#include "NetworkArrays.h"

#include <gtest/gtest.h>

namespace {
// The arrays are globals that outlive a test, so a test starts from here. ClearBranchArrays keeps
// some fields, such as TypeCode, Length, QTop and Height; a test that sets those must put them
// back itself.
void resetAll() {
    ClearBranchArrays();
    BranchCount = 0;
    ResetNodeArray();
}
} // namespace

TEST(NetworkArrays, BranchLookupTakesTheFirstOfDuplicates) {
    resetAll();
    EXPECT_EQ(FindBranchIndex(0), -1);
    EXPECT_EQ(FindBranchIndex(5), -1);
    // Records count from 1. Number 5 stands in records 1 and 3, and the lookup has to give 1.
    BranchArray[1].Number = 5;
    BranchArray[2].Number = 8;
    BranchArray[3].Number = 5;
    EXPECT_EQ(FindBranchIndex(5), -1) << "BranchCount still 0";
    BranchCount = 3;
    EXPECT_EQ(FindBranchIndex(5), 1);
    EXPECT_EQ(FindBranchIndex(8), 2);
    EXPECT_EQ(FindBranchIndex(9), -1);
    // Records past the count are not looked at.
    BranchArray[4].Number = 9;
    EXPECT_EQ(FindBranchIndex(9), -1);
    // A count out of range never reads past the array.
    BranchCount = kMaxBranches + 100;
    EXPECT_EQ(FindBranchIndex(123456), -1);
    // Without this the count beyond the array's end would stay for the tests that follow.
    resetAll();
}

TEST(NetworkArrays, AddNodeNumber) {
    resetAll();
    // Number 0 asks for a new node: it gets the highest number present plus 1, here 0 + 1. What
    // comes back is the record's index, not its number.
    EXPECT_EQ(AddNodeNumber(0), 1);
    EXPECT_EQ(NodeArray[1].Number, 1);
    resetAll();
    EXPECT_EQ(AddNodeNumber(7), 1);
    EXPECT_EQ(AddNodeNumber(3), 2);
    EXPECT_EQ(AddNodeNumber(7), 1);
    EXPECT_EQ(GetMaxNodeNumber(), 7);
    // The highest number is 7, so the new node is 8, while its index 3 just follows the two
    // records before it.
    EXPECT_EQ(AddNodeNumber(0), 3);
    EXPECT_EQ(NodeArray[3].Number, 8);
    EXPECT_EQ(FindNodeIndex(3), 2);
    EXPECT_EQ(FindNodeIndex(4), -1);
    resetAll();
    EXPECT_EQ(GetMaxNodeNumber(), 0);
}

TEST(NetworkArrays, FullNodeArrayStoresNothingMore) {
    resetAll();
    // Even numbers fill the array, so 3 is sure to be absent and 4 to sit at index 2.
    for (int i = 1; i <= kMaxNodes; ++i)
        ASSERT_EQ(AddNodeNumber(i * 2), i);
    // An index one past the limit tells the caller that nothing was stored; it must not be used on
    // NodeArray.
    EXPECT_EQ(AddNodeNumber(3), kMaxNodes + 1);
    EXPECT_EQ(AddNodeNumber(0), kMaxNodes + 1);
    EXPECT_EQ(NodeCount, kMaxNodes);
    EXPECT_EQ(AddNodeNumber(4), 2) << "present numbers are still found";
    EXPECT_EQ(FindNodeIndex(3), -1);
    resetAll();
}

TEST(NetworkArrays, TypeTests) {
    resetAll();
    // Record 0 gets a real fan code, so the refusal comes from its index and not from an empty
    // type.
    BranchArray[0].TypeCode = QStringLiteral("В");
    EXPECT_FALSE(IsFanBranch(0));
    EXPECT_FALSE(IsFanBranch(-1));
    EXPECT_FALSE(IsFanBranch(kMaxBranches + 1));
    BranchArray[1].TypeCode = QStringLiteral("В");
    BranchArray[2].TypeCode = QStringLiteral("ВО");
    EXPECT_TRUE(IsFanBranch(1));
    EXPECT_FALSE(IsFanBranch(2));
    EXPECT_TRUE(IsTypeCodeS(QStringLiteral("С")));  // Cyrillic
    EXPECT_TRUE(IsTypeCodeS(QStringLiteral("Cx"))); // Latin
    EXPECT_FALSE(IsTypeCodeS(QString()));
    EXPECT_FALSE(IsTypeCodeS(QStringLiteral("В")));
    EXPECT_FALSE(IsFanTypeCode(QStringLiteral("B"))); // Latin B is no fan
    BranchArray[0].TypeCode.clear();
    BranchArray[1].TypeCode.clear();
    BranchArray[2].TypeCode.clear();
}

TEST(NetworkArrays, ClearingKeepsWhatTheInputStepOverwrites) {
    resetAll();
    TBranchDataRec& b = BranchArray[10];
    b.Number = 4, b.Flow = 2, b.Length = 30, b.TypeCode = QStringLiteral("Р"), b.QTop = 1;
    RequiredFlow[10] = 5, Height[10] = 7;
    ClearBranchArrays();
    // The assertions read the global record through b: number and flows are zeroed, the rest
    // survives.
    EXPECT_EQ(b.Number, 0);
    EXPECT_EQ(b.Flow, 0);
    EXPECT_EQ(RequiredFlow[10], 0);
    EXPECT_EQ(b.Length, 30);
    EXPECT_EQ(b.TypeCode, QStringLiteral("Р"));
    EXPECT_EQ(b.QTop, 1);
    EXPECT_EQ(Height[10], 7);

    NodeArray[3].Number = 12, NodeArray[3].Pressure = 4, NodeArray[3].SurfaceKind = 2;
    IncomingText[3] = QStringLiteral("1  ");
    NodeCount = 3;
    ClearNodeArrays();
    EXPECT_EQ(NodeArray[3].Number, 12);
    EXPECT_EQ(NodeCount, 3);
    EXPECT_EQ(NodeArray[3].Pressure, 0);
    EXPECT_EQ(NodeArray[3].SurfaceKind, 0);
    EXPECT_TRUE(IncomingText[3].isEmpty());
    b.Length = 0, b.TypeCode.clear(), b.QTop = 0, Height[10] = 0;
    resetAll();
}

TEST(NetworkArrays, SurfaceLists) {
    resetAll();
    // Slot 2 holds 9 but lies past the count 1, so 9 is not in the list.
    SurfaceList1[1] = 4, SurfaceList1[2] = 9, SurfaceList1Count = 1;
    EXPECT_TRUE(IsInSurfaceList1(4));
    EXPECT_FALSE(IsInSurfaceList1(9));
    EXPECT_FALSE(IsInSurfaceList2(4));
    resetAll();
    EXPECT_FALSE(IsInSurfaceList1(4));
}
