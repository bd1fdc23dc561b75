/*
 * Holds the calculation's global branch and node arrays and the small helpers that clear, search
 * and extend them. Entries 1..count are in use, and the searches walk them in order, so the first
 * match wins. The counts are plain globals that other code can set, therefore each search clamps
 * its count to the capacity before indexing. Clearing the data fields and emptying the node list
 * are separate steps: ResetNodeArray builds on ClearNodeArrays.
 */
#include "NetworkArrays.h"

TBranchArrayOf<TBranchDataRec> BranchArray;
int32_t BranchCount = 0;
TNodeArrayOf<TNodeDataRec> NodeArray;
int32_t NodeCount = 0;

TBranchArrayOf<int32_t> BranchOrder{};
TBranchArrayOf<double> RequiredFlow{};
TBranchArrayOf<double> RegulatorFlowResistance{};
TBranchArrayOf<double> BranchDepressions{};
TBranchArrayOf<double> Velocity{};
TBranchArrayOf<double> Height{};
TBranchArrayOf<double> Inclination{};
TBranchArrayOf<double> FlowLowerBound{};
TBranchArrayOf<double> FlowUpperBound{};
TBranchArrayOf<double> NormalFlow{};
TBranchArrayOf<uint8_t> ReversedBranch{};
TBranchArrayOf<int32_t> BranchOccurrence{};
std::array<int32_t, 2 * kMaxBranches + 2> NodeBranchList{};

std::array<int32_t, kMaxNodes + 2> NodeBranchStart{};
TNodeArrayOf<QString> IncomingText;
TNodeArrayOf<QString> OutgoingText;
TNodeArrayOf<int32_t> IncomingCount{};
TNodeArrayOf<int32_t> OutgoingCount{};
TNodeArrayOf<int32_t> SurfaceRow{};
TNodeArrayOf<double> NodeWork{};

std::array<int32_t, kMaxSurfaceIndexes + 1> SurfaceIndexes{};
int32_t SurfaceCount = 0;
TNodeArrayOf<int32_t> SurfaceList1{};
int32_t SurfaceList1Count = 0;
TNodeArrayOf<int32_t> SurfaceList2{};
int32_t SurfaceList2Count = 0;

// The loop runs to kMaxBranches inclusive, because the arrays have one element more than that for
// the unused index 0.
void ClearBranchArrays() {
    for (int i = 0; i <= kMaxBranches; ++i) {
        TBranchDataRec& b = BranchArray[i];
        b.Number = 0;
        b.StartNode = 0;
        b.EndNode = 0;
        b.Resistance = 0;
        b.Section = 0;
        b.Flow = 0;
        b.ForwardTerm = 0;
        b.BackwardTerm = 0;
        b.HasCharacteristic = 0;
        b.RegulatorResistance = 0;
        b.FanA = b.FanB = b.FanC = 0;
        RequiredFlow[i] = 0;
        BranchOrder[i] = 0;
        Velocity[i] = 0;
        Inclination[i] = 0;
    }
    NodeBranchList.fill(0);
}

void ClearNodeArrays() {
    NodeBranchStart.fill(0);
    for (int i = 0; i <= kMaxNodes; ++i) {
        TNodeDataRec& n = NodeArray[i];
        n.SurfaceKind = 0;
        n.Pressure = 0;
        n.Z = n.X = n.Y = 0;
        IncomingText[i].clear();
        OutgoingText[i].clear();
        IncomingCount[i] = 0;
        OutgoingCount[i] = 0;
        NodeWork[i] = 0;
    }
}

void ResetNodeArray() {
    ClearNodeArrays();
    for (auto& n : NodeArray)
        n.Number = 0;
    NodeCount = 0;
    SurfaceIndexes.fill(0);
    SurfaceCount = 0;
    SurfaceRow.fill(0);
    // Setting the counts to 0 is enough to empty both lists: inList reads no entry beyond the
    // count, so old numbers left in the arrays are not seen.
    SurfaceList1Count = 0;
    SurfaceList2Count = 0;
}

int FindBranchIndex(int32_t number) {
    const int count = qBound(0, int(BranchCount), kMaxBranches);
    for (int i = 1; i <= count; ++i)
        if (BranchArray[i].Number == number)
            return i;
    return -1;
}

int FindNodeIndex(int32_t number) {
    const int count = qBound(0, int(NodeCount), kMaxNodes);
    for (int i = 1; i <= count; ++i)
        if (NodeArray[i].Number == number)
            return i;
    return -1;
}

int32_t GetMaxNodeNumber() {
    int32_t best = 0;
    const int count = qBound(0, int(NodeCount), kMaxNodes);
    for (int i = 1; i <= count; ++i)
        best = qMax(best, NodeArray[i].Number);
    return best;
}

// With nodes 3 and 7 stored, 7 returns index 2 and 0 is stored as 8 at index 3, unless an entry
// numbered 0 already exists, which is then found first. A caller must compare the result with
// kMaxNodes before indexing: the full-array answer, 5002, lies outside NodeArray.
int AddNodeNumber(int32_t number) {
    const int found = FindNodeIndex(number);
    if (found > 0)
        return found;
    if (NodeCount >= kMaxNodes)
        return kMaxNodes + 1;
    if (number == 0)
        number = GetMaxNodeNumber() + 1;
    ++NodeCount;
    NodeArray[NodeCount].Number = number;
    return NodeCount;
}

bool IsTypeCodeS(const QString& code) {
    return !code.isEmpty() && (code.at(0) == QChar(0x0421) || code.at(0) == QLatin1Char('C'));
}

// The whole code must match, so a stopped fan, "ВО", does not count as a fan here.
bool IsFanTypeCode(const QString& code) {
    return code == QStringLiteral("В");
}

// The index is checked against the capacity, not against BranchCount.
bool IsFanBranch(int index) {
    if (index < 1 || index > kMaxBranches)
        return false;
    return IsFanTypeCode(BranchArray[index].TypeCode);
}

static bool inList(const TNodeArrayOf<int32_t>& list, int32_t count, int32_t number) {
    const int n = qBound(0, int(count), kMaxNodes);
    for (int i = 1; i <= n; ++i)
        if (list[i] == number)
            return true;
    return false;
}

bool IsInSurfaceList1(int32_t number) {
    return inList(SurfaceList1, SurfaceList1Count, number);
}
bool IsInSurfaceList2(int32_t number) {
    return inList(SurfaceList2, SurfaceList2Count, number);
}
