#pragma once
// The calculation's branch and node arrays. Fixed global storage allocated
// once for the whole run, indexed from 1 (index 0 is never used). Numbers are
// the user's branch and node numbers; indexes are positions in the arrays.

#include <QString>

#include <array>
#include <cstdint>

// Largest branch and node counts of the calculation; messages quote them.
constexpr int kMaxBranches = 6001;
constexpr int kMaxNodes = 5001;
// Capacity of SurfaceIndexes.
constexpr int kMaxSurfaceIndexes = 4000;
// Set regulator resistance that marks a fixed-flow branch.
constexpr double kFixedFlowRegulator = 999999999.0;

struct TBranchDataRec {
    double Section = 0;                  // S, m2 (column 6)
    QString TypeCode;                    // column 3, normalised and trimmed
    double AltFlow = 0;                  // second flow value read by the depression routine
    double Flow = 0;                     // Q, m3/s, positive from start to end node
    int32_t Number = 0;                  // branch number (column 0)
    int32_t StartNode = 0;               // index into NodeArray
    int32_t EndNode = 0;                 // index into NodeArray
    double FanA = 0, FanB = 0, FanC = 0; // H = A*Q^2 + B*Q + C
    double QTop = 0;                     // -B / (2A), not below 0
    double Resistance = 0;               // R, kmu
    double Length = 0;                   // L, m (column 5)
    // Neither typed nor worked out from the nodes: Length is no length, and
    // a route or the fire's spread that would walk it as 0 m cannot.
    bool LengthUnknown = false;
    double LaminarResistance = 0;        // column 23
    int32_t HasCharacteristic = 0;       // > 0: fan or natural-draught characteristic
    double GasPercent = 0;
    double GasPerMinute = 0; // m3/min (column 16)
    double GasPerSecond = 0;
    double ForwardTerm = 0;         // additional depression in flow direction
    double BackwardTerm = 0;        // additional depression against it
    double RegulatorResistance = 0; // column 8; kFixedFlowRegulator for fixed flow
    // Typed "ПЖ": the fire's place, whatever the branch is computed as (a
    // fan's branch so marked keeps its fan).
    bool FireMark = false;
};

struct TNodeDataRec {
    int32_t Number = 0;
    double Z = 0;
    double X = 0;
    double Y = 0;
    double Pressure = 0;
    int32_t SurfaceKind = 0; // 0 inner, 1 surface without incoming, 2 surface with incoming
};

template <class T> using TBranchArrayOf = std::array<T, kMaxBranches + 1>;
template <class T> using TNodeArrayOf = std::array<T, kMaxNodes + 1>;

extern TBranchArrayOf<TBranchDataRec> BranchArray;
extern int32_t BranchCount;
extern TNodeArrayOf<TNodeDataRec> NodeArray;
extern int32_t NodeCount;

// Per-branch side arrays, indexed like BranchArray.
extern TBranchArrayOf<int32_t> BranchOrder;
extern TBranchArrayOf<double> RequiredFlow;            // m3/s
extern TBranchArrayOf<double> RegulatorFlowResistance; // column 9 / found for fixed flow
extern TBranchArrayOf<double> BranchDepressions;       // computed depression
extern TBranchArrayOf<double> Velocity;                // m/s
extern TBranchArrayOf<double> Height;                  // by branch NUMBER (route search)
extern TBranchArrayOf<double> Inclination;             // degrees
extern TBranchArrayOf<double> FlowLowerBound;
extern TBranchArrayOf<double> FlowUpperBound;
extern TBranchArrayOf<double> NormalFlow;
extern TBranchArrayOf<uint8_t> ReversedBranch;
extern TBranchArrayOf<int32_t> BranchOccurrence;
// Branches grouped by node: each branch occurs at its start and at its end
// node, so the list holds two entries per branch. Entries of node i stand at
// NodeBranchStart[i] .. NodeBranchStart[i + 1] - 1.
extern std::array<int32_t, 2 * kMaxBranches + 2> NodeBranchList;

// Per-node side arrays, indexed like NodeArray (NodeBranchStart has one more).
extern std::array<int32_t, kMaxNodes + 2> NodeBranchStart;
extern TNodeArrayOf<QString> IncomingText;
extern TNodeArrayOf<QString> OutgoingText;
extern TNodeArrayOf<int32_t> IncomingCount;
extern TNodeArrayOf<int32_t> OutgoingCount;
extern TNodeArrayOf<int32_t> SurfaceRow;
extern TNodeArrayOf<double> NodeWork;

// Surface nodes: node indexes 1..SurfaceCount (filled by the consistency check).
extern std::array<int32_t, kMaxSurfaceIndexes + 1> SurfaceIndexes;
extern int32_t SurfaceCount;
// Node numbers, entries 1..count (filled by the calculation's input step).
extern TNodeArrayOf<int32_t> SurfaceList1;
extern int32_t SurfaceList1Count;
extern TNodeArrayOf<int32_t> SurfaceList2;
extern int32_t SurfaceList2Count;

// Zeroes Number, StartNode, EndNode, Resistance, Section, Flow, ForwardTerm,
// BackwardTerm, HasCharacteristic, RegulatorResistance, FanA..FanC and
// RequiredFlow, BranchOrder, Velocity, Inclination, NodeBranchList. TypeCode,
// the gas fields, QTop, Length, LaminarResistance and BranchCount stay.
void ClearBranchArrays();
// Clears NodeBranchStart, SurfaceKind, Pressure, Z, X, Y, the branch texts and
// counts and NodeWork; Number and NodeCount stay.
void ClearNodeArrays();
// Empties the node numbers, NodeCount and the surface lists as at start.
void ResetNodeArray();

// First index 1..BranchCount with that number; -1 when none.
int FindBranchIndex(int32_t number);
// First index 1..NodeCount with that number; -1 when none.
int FindNodeIndex(int32_t number);
// Index of the number, appended when absent (0 becomes GetMaxNodeNumber + 1).
// A full array stores nothing and returns kMaxNodes + 1.
int AddNodeNumber(int32_t number);
int32_t GetMaxNodeNumber();

bool IsTypeCodeS(const QString& code);
bool IsFanTypeCode(const QString& code);
bool IsFanBranch(int index);
bool IsInSurfaceList1(int32_t number);
bool IsInSurfaceList2(int32_t number);
