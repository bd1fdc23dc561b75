/*
 * Finds walking routes through the branches of a ventilation network and works out their length in
 * metres and time in minutes. FindRoute turns the global branch and node arrays into a weighted
 * graph, runs one of four searches from a chosen end of the start branch, and gives the result to
 * the caller and to the hooks of the asking window. The graph must have its weights built before a
 * vertex is looked up or a search is run. Searches that mind smoke try again after adding a branch
 * to the shared RejectedBranches list. The rest re-walks routes stored as text in tables,
 * refreshes their figures and marks a route on the scheme.
 */
#include "VentSearchRoads.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "Graphs.h"
#include "NetworkTables.h"
#include "VentInput.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

// BuildRoute passes this list to the window's CalcRoutes hook and then refills it from the
// window's route text, so afterwards it holds what that text says.
QVector<int32_t> RouteBranchList;
QVector<int32_t> ExcludedBranches;
// Branches ruled out because the way through them does not go with the flow of smoky air.
// searchTowards empties the list for each target, so after a search it describes the last target
// only; m_everRejected gathers the rejections of the whole search.
QVector<int32_t> RejectedBranches;
uint8_t ActiveRouteWindow = 0;
// Any hook may be left empty: each is tested before it is called, so a search also runs when no
// window has registered itself.
TRouteWindowHooks MinersRouteWindow;
TRouteWindowHooks RescuerRouteWindow;
TRouteSchemeHooks RouteSchemeHooks;

namespace {

constexpr int kLogWarning = 0x30;
// A branch with this type code is closed to time-weighted searches just like one with FireMark
// set.
const QString kFireTypeCode = QStringLiteral("ПЖ");

// ---- miners' speeds, m/min: [table A climbing, B otherwise][row][column]
constexpr double kMinerSpeeds[2][3][5] = {
    {{52.5, 35, 24.5, 17.5, 7}, {35, 28, 21, 14, 5}, {21, 17.5, 14, 10.5, 5.6}},
    {{52.5, 49, 31.5, 21, 10.5}, {35, 35, 28, 21, 5.6}, {21, 21, 17.5, 14, 7}},
};

// ---- rescue-team speeds, m/min: [table 1..10][height row][slope column]
constexpr double kRescuerSpeeds[10][7][7] = {
    {{10.2, 8, 6.9, 5.2, 3.8, 3.1, 1.4},
     {16.5, 10.3, 9.2, 6.9, 5.5, 4.4, 2.2},
     {22.8, 18.4, 14, 12.6, 8.8, 6.6, 3.3},
     {28.8, 23.6, 19, 15.5, 11.1, 8.2, 3.8},
     {34.8, 28.7, 23, 19.5, 13.2, 9.9, 4.4},
     {44.4, 35.6, 29.9, 24.5, 17.6, 12.1, 5.1},
     {54, 43.7, 34.5, 28.7, 20.9, 15.4, 7.1}},
    {{10.2, 6.9, 5.7, 4.6, 3.1, 2.1, 1.2},
     {16.5, 9.8, 8.6, 6.3, 4.9, 3.8, 1.4},
     {22.8, 14.9, 11.5, 9.8, 6.6, 4.9, 2.2},
     {28.8, 19, 15.5, 12.6, 8.8, 7.1, 3.3},
     {34.8, 23, 18.4, 15.5, 10.4, 7.7, 3.8},
     {44.4, 28.7, 23, 19.6, 13.2, 9.9, 4.9},
     {54, 34.5, 28.2, 23, 16.2, 12.1, 6}},
    {{4.5, 3.2, 2.9, 2.6, 2, 1.7, 1.3},
     {7.6, 5.4, 4.7, 4.1, 3.1, 2.5, 1.6},
     {10.6, 7.5, 6.5, 5.6, 4.1, 3.2, 1.8},
     {13.7, 9.6, 8.3, 7.2, 5.2, 3.9, 2},
     {16.8, 11.9, 10.1, 8.7, 6.3, 4.6, 2.3},
     {20.5, 14.6, 12.1, 10.6, 7.6, 5.7, 2.6},
     {26, 18.2, 15.6, 13.3, 9.4, 6.9, 3}},
    {{4.5, 2.7, 2.2, 1.8, 1.3, 1.1, 0.8},
     {7.6, 4.6, 3.7, 3, 2, 1.5, 0.9},
     {10.6, 6.5, 5.3, 4.2, 2.8, 2, 1},
     {13.7, 8.4, 6.7, 5.5, 3.4, 2.5, 1.1},
     {16.8, 10.3, 8.3, 6.6, 4.2, 2.9, 1.3},
     {20.5, 12.7, 9.9, 7.9, 5.7, 3.6, 1.4},
     {26, 16, 12.8, 10.3, 6.5, 4.3, 1.6}},
    {{6.9, 5.4, 4.9, 4.3, 3.5, 3, 2.3},
     {11.7, 8.5, 7.3, 6.4, 4.8, 3.9, 2.4},
     {16.4, 11.7, 9.9, 8.5, 6.2, 4.8, 2.6},
     {21, 14.7, 11.4, 10.6, 7.4, 5.7, 2.8},
     {25.7, 17.8, 15, 12.7, 8.8, 6.6, 3},
     {32.8, 22.5, 18.9, 15.9, 10.8, 7.9, 3.4},
     {39.9, 27.2, 22.7, 19, 12.9, 9.2, 3.7}},
    {{6.9, 4.3, 3.6, 2.9, 2.1, 1.7, 1.1},
     {11.7, 7, 5.6, 4.5, 3.8, 2.2, 1.2},
     {16.4, 9.7, 7.7, 6, 3.9, 2.8, 1.5},
     {21, 12.4, 9.7, 7.7, 4.8, 3.4, 1.7},
     {25.7, 15.1, 11.8, 9.3, 5.8, 3.9, 1.9},
     {32.8, 19.3, 15, 11.7, 7.1, 4.7, 2.1},
     {39.9, 23.3, 18, 14, 8.5, 5.6, 2.4}},
    {{8.5, 7, 6, 4.5, 3.5, 2.8, 1.3},
     {14, 9, 8, 6, 5, 4, 2},
     {19, 16, 13, 11, 8, 6, 3},
     {24, 20.5, 16.5, 13.5, 10, 7.5, 3.5},
     {29, 25, 20, 17, 12, 9, 4},
     {37, 31, 26, 21, 16, 11, 5.5},
     {45, 38, 30, 25, 19, 14, 6.5}},
    {{8.5, 6, 5, 4, 2.8, 2, 1},
     {14, 8.5, 7.5, 5.5, 4.5, 3.5, 1},
     {19, 13, 10, 8.5, 6, 4.5, 2},
     {24, 16.5, 13.5, 11, 8, 6.5, 3},
     {29, 20, 16, 13.5, 9.5, 7, 3.5},
     {37, 25, 20, 17, 12, 9, 4.5},
     {45, 30, 24.5, 20, 15, 11, 5.5}},
    {{3.9, 2.9, 2.6, 2.3, 1.9, 1.6, 1.2},
     {6.6, 4.8, 4.2, 3.7, 2.9, 2.3, 1.5},
     {9.2, 6.7, 5.8, 5, 3.8, 3, 1.7},
     {11.9, 8.6, 7.4, 6.4, 4.8, 3.6, 1.9},
     {14.6, 10.6, 9, 7.8, 5.8, 4.3, 2.1},
     {18.6, 13.5, 11.5, 9.8, 7.2, 5.4, 2.5},
     {22.6, 16.3, 13.9, 11.9, 8.7, 6.4, 2.8}},
    {{3.9, 2.4, 2, 1.6, 1.2, 1, 0.7},
     {6.6, 4.1, 3.3, 2.7, 1.9, 1.4, 0.8},
     {9.2, 5.8, 4.7, 3.8, 2.6, 1.9, 0.9},
     {11.9, 7.5, 6, 4.9, 3.2, 2.3, 1},
     {14.6, 9.2, 7.4, 5.9, 3.9, 2.7, 1.2},
     {18.6, 11.8, 9.4, 7.5, 5.4, 3.4, 1.3},
     {22.6, 14.3, 11.4, 9.2, 6, 4, 1.5}},
};

// Upper bounds of the slope columns (the last column is open).
constexpr double kMinerSlopes[4] = {10, 20, 30, 60};
constexpr double kRescuerSlopes[6] = {10, 15, 20, 30, 40, 70};
// Lower bounds of the rescue-team height rows 2..7.
constexpr double kRescuerHeights[6] = {0.8, 1.0, 1.2, 1.4, 1.7, 2.0};

// Counts the bounds that the slope exceeds, so N bounds give columns 0 to N and a slope equal to a
// bound stays in the lower column. With the miners' bounds, 10 gives column 0, 15 gives column 1
// and 75 gives column 4. The sign is dropped because the direction of travel has already chosen
// the table.
template <size_t N> int SlopeColumn(const double (&bounds)[N], double inclination) {
    const double a = std::abs(inclination);
    size_t c = 0;
    while (c < N && a > bounds[c])
        ++c;
    return int(c);
}

void ShowMessage(const QString& text) {
    ShowMessageText(text);
}

// A branch takes part only when both its ends are set; node position 0 means no node. Uncounted
// branches get no arcs, and their entries in the vertex maps stay at -1.
bool IsCounted(int p) {
    return BranchArray[size_t(p)].StartNode != 0 && BranchArray[size_t(p)].EndNode != 0;
}

// Element-wise: QList's own comparison hands a null pointer to memcmp when
// one of two empty lists has never been allocated.
bool SameList(const QVector<int32_t>& a, const QVector<int32_t>& b) {
    // The form with four iterators also compares the lengths. Order counts: the same numbers in
    // another order are taken as a different list, which costs a rebuild but never gives wrong
    // weights.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

// Returns the position of the new entry, or -1 when the number was already there and the list is
// unchanged.
int AddUnique(QVector<int32_t>& list, int32_t number) {
    if (list.contains(number))
        return -1;
    list.append(number);
    return int(list.size()) - 1;
}

} // namespace

// ------------------------------------------------------------------ speeds

double MinerSpeed(double height, double inclination, bool climbing) {
    // Row 0: 1.8 m and more, or no height given; row 1: 1.2 to 1.8; row 2 below.
    int row = 0;
    // The limits belong to the higher row: exactly 1.2 falls in row 1 and exactly 1.8 in row 0. A
    // height of 1.5 climbing a slope of 15 reads row 1, column 1 of the first table, which is 28
    // m/min.
    if (height > 0 && height < 1.2)
        row = 2;
    else if (height > 0 && height < 1.8)
        row = 1;
    return kMinerSpeeds[climbing ? 0 : 1][row][SlopeColumn(kMinerSlopes, inclination)];
}

// The two codes add up to a table number, and climbing moves on to the next table. 0 means that no
// table exists, and RescuerSpeed answers it with speed 0.
int RescuerTableNumber(int atmosphere, int work, bool climbing) {
    const int table = atmosphere + work + (climbing ? 1 : 0);
    return table >= 1 && table <= 10 ? table : 0;
}

double RescuerSpeed(int table, double height, double inclination) {
    if (table < 1 || table > 10)
        return 0;
    // Row 6: 2.0 m and more, or no height given.
    int row = 6;
    // Steps up a row for each lower bound that the height reaches. In table 1 a height of 1.3
    // passes 0.8, 1.0 and 1.2 and stops at row 3; with a slope of 12 the column is 1 and the speed
    // 23.6 m/min.
    if (height > 0) {
        row = 0;
        while (row < 6 && height >= kRescuerHeights[row])
            ++row;
    }
    return kRescuerSpeeds[table - 1][row][SlopeColumn(kRescuerSlopes, inclination)];
}

// Height is indexed by the branch's own number, not by its position in BranchArray. A number out
// of range gives 0, which the speed functions read as no height given.
double BranchHeight(int32_t number) {
    return number >= 1 && number <= kMaxBranches ? Height[size_t(number)] : 0.0;
}

void LoadBranchHeights(const TAStringGrid& branches) {
    // Cleared first, so that a number no longer in the grid does not keep the height of an earlier
    // load.
    Height.fill(0);
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        const int number = TextToIntDef(branches.Cells(dcNumber, row).trimmed(), 0);
        // The range check keeps the write inside the array and skips rows whose number came out as
        // 0. When a number occurs twice, the lower row wins.
        if (number >= 1 && number <= kMaxBranches)
            Height[size_t(number)] = TextToFloatDef(branches.Cells(dcHeight, row), 0.0);
    }
}

// ------------------------------------------------------------------ graph

TRvWin_Graph::TRvWin_Graph(int32_t countedBranches, std::span<const int32_t> smokeFlags,
                           int work, int atmosphere, int weightKind,
                           const QVector<int32_t>& excluded)
    : m_weightKind(weightKind), m_work(work), m_atmosphere(atmosphere),
      m_counted(countedBranches), m_smoke(smokeFlags), m_excluded(excluded) {
    // Length is the same in both directions, so one undirected arc per branch is enough; otherwise
    // each branch needs two. This reserves room only, and buildVertices fills the lists. The max
    // keeps a negative count from turning into a huge size.
    const size_t arcs = size_t(std::max(0, m_counted)) * (weightKind == wkLength ? 1 : 2);
    m_arcTail.reserve(arcs);
    m_arcHead.reserve(arcs);
    m_arcBranch.reserve(arcs);
    m_weights.reserve(arcs);
}

TRvWin_Graph::~TRvWin_Graph() = default;

// Flags are indexed by branch position. A position beyond the flags counts as free of smoke, so an
// empty span means a mine without fire gases.
bool TRvWin_Graph::smoky(int position) const {
    return position >= 0 && size_t(position) < m_smoke.size() && m_smoke[size_t(position)] > 0;
}

// Gives the nodes in use dense vertex indices in the order they are met, with maps both ways. For
// branches 5→9 and 9→7, nodes 5, 9 and 7 become vertices 0, 1 and 2; the time-weighted arcs are
// 0→1, 1→0, 1→2 and 2→1, with m_arcBranch 1, 1, 2, 2. Nodes here are positions in NodeArray, not
// the numbers shown to the user.
void TRvWin_Graph::buildVertices() {
    m_vertexNode.clear();
    int32_t maxNode = 0;
    for (int p = 1; p <= BranchCount; ++p)
        maxNode = std::max({maxNode, BranchArray[size_t(p)].StartNode, BranchArray[size_t(p)].EndNode});
    m_nodeVertex.assign(size_t(maxNode) + 1, -1);
    m_branchStartVertex.assign(size_t(BranchCount) + 1, -1);
    m_branchEndVertex.assign(size_t(BranchCount) + 1, -1);
    auto vertexOf = [&](int32_t node) {
        // The reference stays valid because m_nodeVertex was given its full size above and only
        // m_vertexNode grows here.
        int32_t& v = m_nodeVertex[size_t(node)];
        if (v < 0) {
            v = int32_t(m_vertexNode.size());
            m_vertexNode.push_back(node);
        }
        return v;
    };
    m_arcTail.clear();
    m_arcHead.clear();
    m_arcBranch.clear();
    for (int p = 1; p <= BranchCount; ++p) {
        if (!IsCounted(p))
            continue;
        const int32_t a = vertexOf(BranchArray[size_t(p)].StartNode);
        const int32_t b = vertexOf(BranchArray[size_t(p)].EndNode);
        m_branchStartVertex[size_t(p)] = a;
        m_branchEndVertex[size_t(p)] = b;
        m_arcTail.push_back(a);
        m_arcHead.push_back(b);
        m_arcBranch.push_back(p);
        // The way back needs an arc of its own, because climbing and descending a branch take
        // different times. Both arcs carry the same branch position.
        if (m_weightKind != wkLength) {
            m_arcTail.push_back(b);
            m_arcHead.push_back(a);
            m_arcBranch.push_back(p);
        }
    }
    // The kept graph, the trees and the weights all refer to the old arc and vertex indices, so
    // they go together. Clearing m_weightsBuilt makes the next RebuildWeights do its work even
    // when the two lists have not changed.
    m_graph.reset();
    m_trees.clear();
    m_weightsBuilt = false;
}

// Minutes needed to walk one arc. The arc runs forward when its tail is the branch's start vertex,
// and that with the signed inclination decides whether the walker climbs. For miners, 105 m
// climbing a slope of 15 at height 1.5 goes at 28 m/min and takes 3.75 minutes.
double TRvWin_Graph::arcTime(int arc, int speedFamily) const {
    const int p = m_arcBranch[size_t(arc)];
    const TBranchDataRec& b = BranchArray[size_t(p)];
    const bool forward = m_arcTail[size_t(arc)] == m_branchStartVertex[size_t(p)];
    const bool climbing = StepClimbs(forward, Inclination[size_t(p)]);
    const double h = BranchHeight(b.Number);
    const double speed =
        speedFamily == sfRescuers
            ? RescuerSpeed(RescuerTableNumber(m_atmosphere, m_work, climbing), h, Inclination[size_t(p)])
            : MinerSpeed(h, Inclination[size_t(p)], climbing);
    // The tables hold no zero; an unknown table (refused before the search)
    // leaves the arc unusable.
    return speed > 0 ? b.Length / speed : kRouteProhibited;
}

// The base weights hold what stays the same through a whole search: heights, fire and speeds.
// Exclusions and rejections are laid over them by RebuildWeights, so a new try does not work out
// the speeds again.
void TRvWin_Graph::BuildTimeWeights(int speedFamily) {
    m_speedFamily = speedFamily;
    buildVertices();
    m_baseWeights.resize(m_arcBranch.size());
    for (size_t a = 0; a < m_arcBranch.size(); ++a) {
        const TBranchDataRec& b = BranchArray[size_t(m_arcBranch[a])];
        // Closing a branch means giving it a prohibitive weight, not leaving its arc out; arc
        // indices therefore stay the same whatever is closed.
        m_baseWeights[a] =
            !WorkingPassable(BranchHeight(b.Number)) || b.FireMark || b.TypeCode == kFireTypeCode
                ? kRouteProhibited
                : arcTime(int(a), speedFamily);
    }
    RebuildWeights();
}

void TRvWin_Graph::BuildLengthWeights() {
    buildVertices();
    m_baseWeights.resize(m_arcBranch.size());
    for (size_t a = 0; a < m_arcBranch.size(); ++a) {
        const TBranchDataRec& b = BranchArray[size_t(m_arcBranch[a])];
        // The weight is the plain length, so the cost of a search on it is in metres and FindRoute
        // has to work out the time afterwards.
        m_baseWeights[a] = WorkingPassable(BranchHeight(b.Number)) ? b.Length : kRouteProhibited;
    }
    RebuildWeights();
}

void TRvWin_Graph::RebuildWeights() {
    // The weights follow the two lists only; unchanged lists give the same
    // weights, and the graph and the single-source tree stay valid.
    if (m_weightsBuilt && SameList(m_weightsExcluded, m_excluded) &&
        SameList(m_weightsRejected, RejectedBranches))
        return;
    // Copies of both lists are kept for the comparison above, because the lists themselves go on
    // changing between tries.
    m_weightsExcluded = m_excluded;
    m_weightsRejected = RejectedBranches;
    QSet<int32_t> off(m_excluded.begin(), m_excluded.end());
    for (int32_t n : RejectedBranches)
        off.insert(n);
    // Starting again from the base weights gives a branch that has left both lists its own weight
    // back; changing m_weights in place would leave it closed.
    m_weights = m_baseWeights;
    if (!off.isEmpty())
        for (size_t a = 0; a < m_arcBranch.size(); ++a)
            if (off.contains(BranchArray[size_t(m_arcBranch[a])].Number))
                m_weights[a] = kRouteProhibited;
    m_weightsBuilt = true;
    // A kept graph gets the new weights without being built again. This relies on edge i of the
    // graph being arc i, which makeGraph ensures.
    if (m_graph)
        for (size_t a = 0; a < m_weights.size(); ++a)
            m_graph->GetEdge(int32_t(a))->SetWeight(m_weights[a]);
}

int TRvWin_Graph::VertexOfNode(int32_t node, bool showMessage) const {
    // The bounds are tested before the map is read. -1 covers both a node beyond the map and one
    // that no counted branch touches.
    if (node >= 0 && size_t(node) < m_nodeVertex.size() && m_nodeVertex[size_t(node)] >= 0)
        return m_nodeVertex[size_t(node)];
    if (showMessage)
        ShowMessage(QStringLiteral("Ошибка поиска индекса узла по его номеру"));
    return -1;
}

// startEnd 1 starts the walk from the branch's end node; any other value takes its start node.
int TRvWin_Graph::StartVertexOf(int branchPosition, int startEnd) const {
    const TBranchDataRec& b = BranchArray[size_t(branchPosition)];
    return VertexOfNode(startEnd == 1 ? b.EndNode : b.StartNode);
}

// Adds the edges in arc order, so that an edge index can be used directly as an arc index in
// m_arcBranch, m_arcTail and m_arcHead. The weights must be up to date before the call, since they
// are copied into the edges here.
std::unique_ptr<TGraph> TRvWin_Graph::makeGraph() const {
    auto g = std::make_unique<TGraph>();
    g->SetFeatures(m_weightKind == wkLength ? TGraph::Weighted
                                            : uint8_t(TGraph::Weighted | TGraph::Directed));
    g->AddVertices(int32_t(m_vertexNode.size()));
    std::vector<int32_t> pairs;
    pairs.reserve(m_arcTail.size() * 2);
    // The edge list is flat, tail then head: arcs 0→1 and 1→0 are passed as 0, 1, 1, 0.
    for (size_t a = 0; a < m_arcTail.size(); ++a) {
        pairs.push_back(m_arcTail[a]);
        pairs.push_back(m_arcHead[a]);
    }
    g->AddEdges(pairs);
    for (size_t a = 0; a < m_weights.size(); ++a)
        g->GetEdge(int32_t(a))->SetWeight(m_weights[a]);
    return g;
}

// One search from s to t. With SharedSearches on, the graph is built once and kept, and
// RebuildWeights updates its edges; otherwise each call builds a graph from the present weights
// and drops it on return.
double TRvWin_Graph::shortestPath(int s, int t, TPath& path) {
    std::unique_ptr<TGraph> own;
    TGraph* g = nullptr;
    if (SharedSearches) {
        if (!m_graph)
            m_graph = makeGraph();
        g = m_graph.get();
    } else {
        own = makeGraph();
        g = own.get();
    }
    TPointerVector edges;
    TPointerVector vertices;
    double cost = g->FindMinPath(g->GetVertex(s), g->GetVertex(t), &edges);
    // A negative answer is taken as no route and turned into the prohibitive cost, so that the
    // comparisons further on need only one test.
    if (cost < 0)
        cost = kRouteProhibited;
    g->EdgePathToVertexPath(g->GetVertex(s), edges, vertices);
    path.Arcs.clear();
    path.Vertices.clear();
    for (int32_t i = 0; i < edges.Count(); ++i)
        path.Arcs.push_back(static_cast<TEdge*>(edges.Item(i))->Index);
    for (int32_t i = 0; i < vertices.Count(); ++i)
        path.Vertices.push_back(static_cast<TVertex*>(vertices.Item(i))->Index);
    m_lastCost = cost;
    return cost;
}

// Gives the shortest-path tree from s for the present rejections, searching only when no such tree
// is stored. A new start or changed exclusions empty the store. The reference holds only until the
// next call, which may clear the store, so searchTowards uses it at once.
const TRvWin_Graph::TTree& TRvWin_Graph::treeFor(int s) {
    if (m_treeStart != s || !SameList(m_treeExcluded, m_excluded)) {
        m_trees.clear();
        m_treeStart = s;
        m_treeExcluded = m_excluded;
    }
    std::vector<int32_t> key(RejectedBranches.begin(), RejectedBranches.end());
    // Sorted, so that rejections made in the order 7, 3 and 3, 7 find the same tree.
    // RejectedBranches itself keeps its order.
    std::sort(key.begin(), key.end());
    // On a hit the edge weights may still belong to another set of rejections. That does no harm,
    // as treePath reads only the stored tree and the ends of the arcs.
    if (auto it = m_trees.find(key); it != m_trees.end())
        return it->second;
    // A bounded store: the rejection sets of one search repeat from target
    // to target, so few sets are live at a time.
    if (m_trees.size() >= 64)
        m_trees.clear();

    // Must come before the graph is built or searched: it brings m_weights, and the edges of a
    // kept graph, in line with the rejections named in the key.
    RebuildWeights();
    if (!m_graph)
        m_graph = makeGraph();
    TGraph& g = *m_graph;
    const int32_t n = g.VertexCount();
    F64v::TNumberVector distances(n, TGraph::Infinity);
    TEdgeFilter filter;
    // In a directed graph an edge may be taken only from the vertex it starts at. In the
    // undirected length graph the filter stays empty and edges are open both ways.
    if (g.Features() & TGraph::Directed)
        filter = [&g](TEdge* e, TVertex* v) { return g.EdgeStartsAt(e, v); };
    // No target: the labelling runs over the whole graph. Up to the moment a
    // target leaves the queue it does exactly what the search towards that
    // target does, and a closed vertex never changes, so each target's
    // distance and path are those of its own search on the same weights.
    g.Dijkstra(g.GetVertex(s), nullptr, distances, filter, {});
    TTree& tree = m_trees[key];
    tree.Distance.resize(size_t(n));
    tree.Arc.resize(size_t(n));
    for (int32_t v = 0; v < n; ++v) {
        tree.Distance[size_t(v)] = distances.Get(v);
        // Temp holds one more than the index of the arc that reached the vertex, so 5 means arc 4
        // and 0 becomes -1, no arc. It is copied out now because the vertices belong to the kept
        // graph, which the next search uses again.
        tree.Arc[size_t(v)] = g.GetVertex(v)->Temp - 1;
    }
    return tree;
}

// Follows the stored arcs back from t to s, then turns them round. The caller still has to compare
// the cost with kRouteProhibited: this method filters out only vertices that were never reached.
double TRvWin_Graph::treePath(const TTree& tree, int s, int t, TPath& path) const {
    path.Arcs.clear();
    path.Vertices.clear();
    // Start and target are the same: cost 0 with an empty path, which pathToBranches reports as a
    // way of zero length.
    if (s == t)
        return 0;
    // Tested before the walk back, since an unreached vertex has no chain of arcs leading to s.
    if (tree.Distance[size_t(t)] >= TGraph::Infinity)
        return kRouteProhibited;
    for (int v = t; v != s;) {
        const int a = tree.Arc[size_t(v)];
        path.Arcs.push_back(a);
        // An undirected arc can be crossed from head to tail, so the next vertex is whichever end
        // is not the present one.
        v = m_arcTail[size_t(a)] == v ? m_arcHead[size_t(a)] : m_arcTail[size_t(a)];
    }
    std::reverse(path.Arcs.begin(), path.Arcs.end());
    // A second walk, now forward, lists the vertices. There is one more of them than arcs, and
    // Vertices[k] is the vertex from which Arcs[k] is entered; checkPath and routeTime rely on
    // that.
    int v = s;
    path.Vertices.push_back(v);
    for (int a : path.Arcs) {
        v = m_arcTail[size_t(a)] == v ? m_arcHead[size_t(a)] : m_arcTail[size_t(a)];
        path.Vertices.push_back(v);
    }
    return tree.Distance[size_t(t)];
}

// Compares with the branch's start vertex, not the arc's tail: the reverse arc has the branch's
// end as its tail, and an undirected arc may be walked either way.
bool TRvWin_Graph::stepForward(int arc, int fromVertex) const {
    return fromVertex == m_branchStartVertex[size_t(m_arcBranch[size_t(arc)])];
}

// Judges a path by the first smoky branch on it. Walking with the air multiplies the comparison
// value by kSmokePenalty; otherwise the branch is rejected and the caller searches again. A path
// without smoke leaves the comparison as it was.
TRvWin_Graph::TCheck TRvWin_Graph::checkPath(const TPath& path, double& comparison) {
    for (size_t k = 0; k < path.Arcs.size(); ++k) {
        const int p = m_arcBranch[size_t(path.Arcs[k])];
        if (!smoky(p))
            continue;
        const double q = BranchArray[size_t(p)].Flow;
        const bool forward = stepForward(path.Arcs[k], path.Vertices[k]);
        // A negative flow runs from the end node to the start node. With a flow of -12, walking
        // from end to start goes with the air and walking forward goes against it. A flow of
        // exactly 0 counts as not going with the air.
        const bool withAir = (q > 0 && forward) || (q < 0 && !forward);
        if (!withAir) {
            AddRejectedBranch(BranchArray[size_t(p)].Number);
            // Kept apart from RejectedBranches, which is emptied for each target, so that
            // WhyNoRoute can name the branches met over the whole search. The set makes the lookup
            // quick and the list keeps the order.
            if (const int32_t number = BranchArray[size_t(p)].Number;
                !m_everRejectedSet.contains(number)) {
                m_everRejectedSet.insert(number);
                m_everRejected.append(number);
            }
            comparison = kRouteProhibited;
            return TCheck::Rejected;
        }
        // Only the comparison is raised, not the cost: a smoky route loses to a somewhat longer
        // one without smoke, yet the time or length reported for it is the real one.
        comparison = kSmokePenalty * comparison;
        return TCheck::Penalised;
    }
    return TCheck::Passed;
}

void TRvWin_Graph::offerCandidate(double cost, double comparison, const TPath& path) {
    // Strictly less, so the first of equal candidates stays. As the best comparison starts at
    // kRouteProhibited, a rejected or unreachable target never becomes the best. The negated form
    // also turns away a NaN.
    if (!(comparison < m_bestComparison))
        return;
    m_bestCost = cost;
    m_bestComparison = comparison;
    m_best = path;
    pathToBranches(cost);
}

// Turns the best path into branch positions in walking order. The m_found set here is provisional,
// since endSearch decides it again.
void TRvWin_Graph::pathToBranches(double cost) {
    m_bestBranches.clear();
    if (m_best.Vertices.empty()) {
        ShowMessage(cost > 0 ? QStringLiteral("Ошибка: не найден путь")
                             : QStringLiteral("Путь нулевой длины"));
        m_found = false;
        return;
    }
    // The branch of the arc the path used, also between parallel branches.
    for (int a : m_best.Arcs)
        m_bestBranches.push_back(m_arcBranch[size_t(a)]);
    m_found = true;
}

// Adds each branch of unknown length once, as a position in BranchArray. The caller's list is
// extended, not replaced, so one list can gather several tries.
void TRvWin_Graph::noteWithoutLength(const TPath& path, std::vector<int32_t>& positions) const {
    for (int a : path.Arcs) {
        const int p = m_arcBranch[size_t(a)];
        if (BranchArray[size_t(p)].LengthUnknown &&
            std::find(positions.begin(), positions.end(), p) == positions.end())
            positions.push_back(p);
    }
}

// Looks for a usable way to one target. Each rejected path closes one more branch and the search
// runs again, up to kRouteTries times. It stops early when a path is accepted or when no way is
// left, then offers the outcome as a candidate.
double TRvWin_Graph::searchTowards(int s, int t) {
    // Rejections made on the way to another target must not close branches for this one.
    RejectedBranches.clear();
    TPath path;
    double cost = kRouteProhibited;
    double comparison = kRouteProhibited;
    // Every try costs at least what the first one found: the later ones
    // only take branches away.
    double bound = kRouteProhibited;
    std::vector<int32_t> withoutLength;
    for (int attempt = 1; attempt <= kRouteTries; ++attempt) {
        // The weights follow the lists as they stand at each try; a kept
        // search was made on exactly those weights.
        if (SharedSearches) {
            cost = treePath(treeFor(s), s, t, path);
            m_lastCost = cost;
        } else {
            RebuildWeights();
            cost = shortestPath(s, t, path);
        }
        comparison = cost;
        if (attempt == 1)
            bound = cost;
        // With the prohibitive cost there is no usable way left, and closing more branches could
        // not open one.
        if (!(cost < kRouteProhibited))
            break;
        // Noted before the check, because a path that is rejected for smoke can still show a
        // branch whose missing length made the way look shorter than it is.
        noteWithoutLength(path, withoutLength);
        if (checkPath(path, comparison) != TCheck::Rejected)
            break;
        // Reached after a rejection only. If this was the last try, the cost returned must say no
        // route instead of giving that of the rejected path.
        cost = kRouteProhibited;
    }
    offerCandidate(cost, comparison, path);
    if (!withoutLength.empty())
        m_unsure.push_back({bound, std::move(withoutLength)});
    return cost;
}

// Clears the outcome of the search before but keeps the weights, the graph and the trees, which
// stay valid. Each search method calls it first and ends with endSearch.
void TRvWin_Graph::beginSearch() {
    m_bestCost = kRouteProhibited;
    m_bestComparison = kRouteProhibited;
    m_best = TPath();
    m_bestBranches.clear();
    m_found = false;
    m_unsure.clear();
    m_withoutLength.clear();
    m_everRejected.clear();
    m_everRejectedSet.clear();
}

// Gives the best cost even when the route is then withdrawn because of missing lengths, so callers
// must ask Found() and not judge by the number returned.
double TRvWin_Graph::endSearch() {
    m_found = m_bestCost < kRouteProhibited;
    // The route is the route only when no branch without a length is on it
    // and none lies on a way that, with its length, might have beaten it.
    if (m_found)
        noteWithoutLength(m_best, m_withoutLength);
    // Takes in the ways that were not chosen. With a best comparison of 10, a way of at least 12
    // cannot win whatever its missing length is and is ignored; one of at least 8 might, so its
    // branches are reported and the route is withdrawn.
    for (const TUnsure& u : m_unsure)
        if (u.Bound < m_bestComparison)
            for (int32_t p : u.Positions)
                if (std::find(m_withoutLength.begin(), m_withoutLength.end(), p) ==
                    m_withoutLength.end())
                    m_withoutLength.push_back(p);
    if (!m_withoutLength.empty())
        m_found = false;
    return m_bestCost;
}

QVector<int32_t> TRvWin_Graph::WithoutLength() const {
    QVector<int32_t> numbers;
    for (int32_t p : m_withoutLength)
        numbers.append(BranchArray[size_t(p)].Number);
    return numbers;
}

// Tries both ends of every counted branch without smoke and keeps the best. A node shared by
// several branches comes up again for each; the repeat changes nothing, as an equal candidate is
// not taken.
double TRvWin_Graph::SearchFreshAir(int s) {
    beginSearch();
    for (int p = 1; p <= BranchCount; ++p) {
        if (!IsCounted(p) || smoky(p))
            continue;
        // The start itself is passed over: it would win at cost 0 with an empty path, and there
        // would be no route to show.
        for (int t : {m_branchStartVertex[size_t(p)], m_branchEndVertex[size_t(p)]})
            if (t != s)
                searchTowards(s, t);
    }
    return endSearch();
}

double TRvWin_Graph::SearchNearestSurfaceNode(int s) {
    beginSearch();
    bool reported = false;
    for (int i = 1; i <= NodeCount; ++i) {
        if (NodeArray[size_t(i)].SurfaceKind <= 0)
            continue;
        // A surface node that no counted branch touches cannot be reached.
        const int t = VertexOfNode(i, !reported);
        if (t < 0) {
            reported = true;
            continue;
        }
        searchTowards(s, t);
    }
    return endSearch();
}

// Reaching either end of the target branch counts as arrival, so the better of the two wins. The
// position must be that of a counted branch, which FindRoute has checked; otherwise the vertices
// here would be -1.
double TRvWin_Graph::SearchToBranch(int s, int targetPosition) {
    beginSearch();
    for (int t : {m_branchStartVertex[size_t(targetPosition)], m_branchEndVertex[size_t(targetPosition)]})
        searchTowards(s, t);
    return endSearch();
}

// Unlike the other searches it does not look at smoke: one search for each end, with the cost
// itself as the comparison. Nothing is rejected here, so only the user's exclusions close branches
// on top of the base weights.
double TRvWin_Graph::SearchRescuerTarget(int s, int targetPosition) {
    beginSearch();
    TPath path;
    for (int t : {m_branchStartVertex[size_t(targetPosition)], m_branchEndVertex[size_t(targetPosition)]}) {
        RebuildWeights();
        const double cost = shortestPath(s, t, path);
        offerCandidate(cost, cost, path);
        // There is a single try, so its cost serves as the lower bound that searchTowards takes
        // from its first one.
        if (cost < kRouteProhibited) {
            std::vector<int32_t> withoutLength;
            noteWithoutLength(path, withoutLength);
            if (!withoutLength.empty())
                m_unsure.push_back({cost, std::move(withoutLength)});
        }
    }
    return endSearch();
}

// Needed after a time-weighted search, whose cost is in minutes and says nothing of the metres
// walked.
double TRvWin_Graph::RouteLength() const {
    double length = 0;
    for (int p : m_bestBranches)
        length += BranchArray[size_t(p)].Length;
    return length;
}

// Walks the best path again and adds up length over speed for each step. A branch that cannot be
// walked or has no speed is reported and left out of the sum, so the time then covers the
// remaining branches only.
double TRvWin_Graph::routeTime(int speedFamily, const QString& noPathText) {
    m_routeTime = 0;
    if (m_best.Vertices.empty()) {
        ShowMessage(noPathText);
        return 0;
    }
    for (size_t k = 0; k < m_best.Arcs.size(); ++k) {
        const int p = m_arcBranch[size_t(m_best.Arcs[k])];
        const TBranchDataRec& b = BranchArray[size_t(p)];
        // The direction comes from the vertex the step leaves, as after a length search the arcs
        // have no direction of their own.
        const bool climbing =
            StepClimbs(stepForward(m_best.Arcs[k], m_best.Vertices[k]), Inclination[size_t(p)]);
        const double h = BranchHeight(b.Number);
        if (!WorkingPassable(h)) {
            ShowMessage(QStringLiteral("Внимание! В найденном пути ветвь ") + QString::number(b.Number) +
                        QStringLiteral("имеет высоту выработки ") + QString::number(h, 'g', 15));
            continue;
        }
        double speed = 0;
        if (speedFamily == sfRescuers) {
            const int table = RescuerTableNumber(m_atmosphere, m_work, climbing);
            if (table == 0) {
                ShowMessage(QStringLiteral("Ошибка! VGSCH_speed: выход за размеры массива"));
                continue;
            }
            speed = RescuerSpeed(table, h, Inclination[size_t(p)]);
        } else {
            speed = MinerSpeed(h, Inclination[size_t(p)], climbing);
        }
        if (!(speed > 0)) {
            ShowMessage(QStringLiteral("Ошибка! VGSCH_speed: деление на ноль"));
            continue;
        }
        m_routeTime += b.Length / speed;
    }
    return m_routeTime;
}

double TRvWin_Graph::RouteTime() {
    return routeTime(sfMiners, QStringLiteral("Ошибка! Подсчет времени движения:  путь нулевой длины!"));
}

double TRvWin_Graph::VGSCH_speed() {
    return routeTime(sfRescuers, QStringLiteral("Ошибка! Подсчет времени движения:  не найден путь !"));
}

QVector<int32_t> TRvWin_Graph::BestBranchNumbers() const {
    QVector<int32_t> numbers;
    numbers.reserve(qsizetype(m_bestBranches.size()));
    for (int p : m_bestBranches)
        numbers.append(BranchArray[size_t(p)].Number);
    return numbers;
}

// ------------------------------------------------------------------ search

namespace {

// Any code other than 1 or 2 gives null, and a search run with such a code reports to no window.
TRouteWindowHooks* WindowHooks(int askingWindow) {
    switch (askingWindow) {
    case 1:
        return &MinersRouteWindow;
    case 2:
        return &RescuerRouteWindow;
    default:
        return nullptr;
    }
}

// The common way out for a failed search: writes the not-found text into the asking window, if it
// has the hook, and returns an empty result.
TRouteResult NotFound(int askingWindow) {
    if (TRouteWindowHooks* w = WindowHooks(askingWindow); w && w->SetCurrentRouteText)
        w->SetCurrentRouteText(QString::fromUtf8(kRouteNotFound));
    return {};
}

QString NumbersText(const QVector<int32_t>& numbers) {
    QStringList list;
    for (int32_t n : numbers)
        list << QString::number(n);
    return list.join(QStringLiteral(", "));
}

// A route that branches without a length keep from being known.
QString RouteWithoutLengthText(int32_t startNode, const QVector<int32_t>& numbers) {
    return QStringLiteral("Маршрут из узла %1 не построен: %2 %3 %4. Введите длину и рассчитайте "
                          "пожар снова.")
        .arg(startNode)
        .arg(numbers.size() == 1 ? QStringLiteral("у ветви") : QStringLiteral("у ветвей"),
             NumbersText(numbers), NoLengthText());
}

// Why a search found nothing, from what it met: no fresh air left to go to,
// ways that run against the air through fire gases, or no passable way.
QString WhyNoRoute(const TRvWin_Graph& graph, int searchKind, const QVector<int32_t>& excluded) {
    // Causes that lie in the mine as a whole are tested first, because they explain the failure
    // better than the branches met on the way.
    if (searchKind == rsFreshAir) {
        bool fresh = false;
        for (int p = 1; p <= BranchCount && !fresh; ++p)
            fresh = IsCounted(p) && !graph.Smoky(p);
        if (!fresh)
            return QStringLiteral("в сети нет ветвей со свежей струей: по расчету пожара пожарные "
                                  "газы доходят до всех ветвей.");
    }
    if (searchKind == rsSurfaceNode) {
        bool surface = false;
        for (int i = 1; i <= NodeCount && !surface; ++i)
            surface = NodeArray[size_t(i)].SurfaceKind > 0;
        if (!surface)
            return QStringLiteral("в сети нет узлов поверхности.");
    }
    QString why;
    // A rescue-team search never rejects a branch, so it always gets the second text.
    if (!graph.EverRejected().isEmpty())
        why = QStringLiteral("все пути %1 идут навстречу струе с пожарными газами (ветви %2).")
                  .arg(searchKind == rsFreshAir ? QStringLiteral("к свежей струе")
                                                : QStringLiteral("к цели"),
                       NumbersText(graph.EverRejected()));
    else
        why = QStringLiteral("нет пути по проходимым ветвям (не проходятся ветви с пожаром, "
                             "выработки ниже 0,6 м и исключенные ветви).");
    if (!excluded.isEmpty())
        why += QStringLiteral(" Исключены ветви: %1.").arg(NumbersText(excluded));
    return why;
}

// Position of a counted branch by number; -1 (after the message) when none.
int CountedBranchPosition(int32_t number) {
    // A branch that exists but lacks an end node is refused like an unknown number, since it has
    // no vertices to start from or to reach.
    const int p = FindBranchIndex(number);
    if (p >= 1 && IsCounted(p))
        return p;
    ShowMessage(QStringLiteral("Ошибка поиска индекса ветви по ее номеру: ") + QString::number(number));
    return -1;
}

} // namespace

TRouteResult FindRoute(int32_t startBranch, int startEnd, int searchKind, int32_t targetBranch,
                       int speedFamily, int weightKind, int atmosphere, int work,
                       int askingWindow, std::span<const int32_t> smokeFlags,
                       const QVector<int32_t>& excluded) {
    // A search starts from the mine as it stands and the user's own
    // exclusions: what an earlier search of either window rejected (on this
    // mine or on another document) is no part of it.
    RejectedBranches.clear();
    if (searchKind < rsFreshAir || searchKind > rsRescuerToBranch)
        return NotFound(askingWindow);
    // The rescue-team tables are looked up on every arc: codes outside them
    // are refused once, before the search.
    if (speedFamily == sfRescuers && (RescuerTableNumber(atmosphere, work, false) == 0 ||
                                      RescuerTableNumber(atmosphere, work, true) == 0)) {
        ShowMessage(weightKind == wkLength
                        ? QStringLiteral("Ошибка! VGSCH_speed: выход за размеры массива")
                        : QStringLiteral("Ошибка! VGSCH_speed_Edge: выход за размеры массива"));
        return NotFound(askingWindow);
    }
    const int startPosition = CountedBranchPosition(startBranch);
    if (startPosition < 0)
        return NotFound(askingWindow);
    int targetPosition = 0;
    if (searchKind == rsMinersToBranch || searchKind == rsRescuerToBranch) {
        targetPosition = CountedBranchPosition(targetBranch);
        if (targetPosition < 0)
            return NotFound(askingWindow);
    }

    int32_t counted = 0;
    // The count only lets the graph reserve its arc lists in advance.
    for (int p = 1; p <= BranchCount; ++p)
        counted += IsCounted(p) ? 1 : 0;
    TRvWin_Graph graph(counted, smokeFlags, work, atmosphere, weightKind, excluded);
    if (weightKind == wkLength)
        graph.BuildLengthWeights();
    else
        graph.BuildTimeWeights(speedFamily);
    // Possible only now: the vertex maps are filled while the weights are built.
    const int s = graph.StartVertexOf(startPosition, startEnd);
    if (s < 0)
        return NotFound(askingWindow);

    switch (searchKind) {
    case rsFreshAir:
        graph.SearchFreshAir(s);
        break;
    case rsSurfaceNode:
        graph.SearchNearestSurfaceNode(s);
        break;
    case rsMinersToBranch:
        graph.SearchToBranch(s, targetPosition);
        break;
    // Serves the rescue-team search towards a branch; codes outside the range were turned away at
    // the top.
    default:
        graph.SearchRescuerTarget(s, targetPosition);
        break;
    }
    // Not found has two meanings here. Either no way exists, and the reason goes into WhyNotFound
    // for RouteNoteText, or missing lengths leave the best way undecided, and a message names
    // those branches at once.
    if (!graph.Found()) {
        TRouteResult none = NotFound(askingWindow);
        none.WithoutLength = graph.WithoutLength();
        if (!none.WithoutLength.isEmpty())
            ShowMessage(RouteWithoutLengthText(NodeArray[size_t(graph.VertexNode(s))].Number,
                                               none.WithoutLength));
        else
            none.WhyNotFound = WhyNoRoute(graph, searchKind, excluded);
        return none;
    }

    TRouteResult r;
    r.Found = true;
    r.Branches = graph.BestBranchNumbers();
    QSet<int32_t> smoky;
    for (int p : graph.BestBranchPositions()) {
        const int32_t number = BranchArray[size_t(p)].Number;
        // The set keeps a branch number from being listed twice while the list follows the order
        // of the route.
        if (graph.Smoky(p) && !smoky.contains(number)) {
            smoky.insert(number);
            r.SmokyBranches.append(number);
        }
        if (const int32_t node = ZeroHeightNodeOfBranch(p); node != 0)
            r.LevelAtZeroHeight.append({number, node});
    }
    r.StartNode = NodeArray[size_t(graph.VertexNode(s))].Number;
    // The search cost is already one of the two figures, and the other is worked out by walking
    // the route. BestCost is free of the smoke penalty, so it can be shown as it is.
    if (weightKind == wkTime) {
        r.Time = graph.BestCost();
        r.Length = graph.RouteLength();
    } else {
        r.Length = graph.BestCost();
        r.Time = speedFamily == sfRescuers ? graph.VGSCH_speed() : graph.RouteTime();
    }
    if (askingWindow == 1 && MinersRouteWindow.WriteMinersRouteResult)
        MinersRouteWindow.WriteMinersRouteResult(r.Branches, r.StartNode, r.Length, r.Time);
    else if (askingWindow == 2 && RescuerRouteWindow.WriteRescuerRouteResult)
        RescuerRouteWindow.WriteRescuerRouteResult(r.Branches, r.Length, r.Time);
    return r;
}

// Joins the remarks that apply into one line; with nothing to remark the text is empty.
QString RouteNoteText(const TRouteResult& result) {
    QStringList notes;
    if (!result.Found && !result.WhyNotFound.isEmpty())
        notes << QStringLiteral("Путь не найден: ") + result.WhyNotFound;
    if (!result.SmokyBranches.isEmpty())
        notes << QStringLiteral("Маршрут проходит по ветвям с пожарными газами: %1.")
                     .arg(NumbersText(result.SmokyBranches));
    if (!result.LevelAtZeroHeight.isEmpty()) {
        // Grouped by node, in the order the route meets them.
        QVector<int32_t> nodes;
        // The hash has no order of its own, so the list of nodes beside it keeps the order of the
        // route. The pairs (4, 7), (9, 7), (5, 2) give "4, 9 (узел 7), 5 (узел 2)".
        QHash<int32_t, QVector<int32_t>> branches;
        for (const auto& [branch, node] : result.LevelAtZeroHeight) {
            if (!nodes.contains(node))
                nodes.append(node);
            branches[node].append(branch);
        }
        QStringList parts;
        for (int32_t node : nodes)
            parts << QStringLiteral("%1 (узел %2)").arg(NumbersText(branches[node])).arg(node);
        notes << QStringLiteral("Ветви %1 взяты как горизонтальные: отметка Z узла на странице "
                                "\"Узлы\" равна 0 или пуста, а 0 считается не заданной "
                                "отметкой, и подъем по ним не учтен во времени.")
                     .arg(parts.join(QStringLiteral(", ")));
    }
    return notes.join(QLatin1Char(' '));
}

// Walks a stored route over the present arrays to see whether it still holds together. Each early
// return leaves Fits unset, and Length and Time then hold only the part walked so far, so they may
// be read only when Fits is true.
TRouteFigures RouteFiguresOnArrays(const QVector<int32_t>& route, int32_t startNode,
                                   int speedFamily, int atmosphere, int work) {
    TRouteFigures f;
    if (route.isEmpty() || startNode <= 0)
        return f;
    int32_t at = 0; // node position
    // Branch ends hold node positions, so the node number from the table is first turned into a
    // position.
    for (int i = 1; i <= NodeCount && at == 0; ++i)
        if (NodeArray[size_t(i)].Number == startNode)
            at = i;
    if (at == 0)
        return f;
    for (int32_t number : route) {
        const int p = FindBranchIndex(number);
        if (p < 1 || p > BranchCount || !IsCounted(p))
            return f;
        const TBranchDataRec& b = BranchArray[size_t(p)];
        if (b.LengthUnknown)
            return f;
        bool forward = true;
        // Each branch must touch the node reached so far. From position 3, branch 3→8 is walked
        // forward to 8, and a following branch 5→8 is walked backward to 5. A branch that touches
        // neither way breaks the route.
        if (b.StartNode == at)
            forward = true;
        else if (b.EndNode == at)
            forward = false;
        else
            return f;
        const double h = BranchHeight(b.Number);
        if (!WorkingPassable(h))
            return f;
        const double incline = Inclination[size_t(p)];
        const bool climbing = StepClimbs(forward, incline);
        const double speed =
            speedFamily == sfRescuers
                ? RescuerSpeed(RescuerTableNumber(atmosphere, work, climbing), h, incline)
                : MinerSpeed(h, incline, climbing);
        if (!(speed > 0))
            return f;
        f.Length += b.Length;
        f.Time += b.Length / speed;
        at = forward ? b.EndNode : b.StartNode;
    }
    f.Fits = true;
    return f;
}

// WorkOutRouteRowFigures compares stored cells with this text, so changing the format or the
// number of digits would make earlier figures look out of date. The same holds for RouteTimeText.
QString RouteLengthText(double length) {
    return QString::number(length, 'g', 15) + QStringLiteral(" м");
}

QString RouteTimeText(double time) {
    // Rounds to whole minutes. In the default rounding mode halves go to the even number: 2.5
    // becomes 2 and 3.5 becomes 4.
    double minutes = std::nearbyint(time);
    if (minutes == 0)
        minutes = 0; // no "-0"
    return QString::number(minutes, 'f', 0) + QStringLiteral(" мин");
}

// Strips the mark so that the figures can be compared as plain text. Callers that do not need to
// know whether it was there may pass null for marked.
QString RouteFigureWithoutMark(const QString& text, bool* marked) {
    const bool has = text.endsWith(kRouteFiguresUncheckedMark);
    if (marked)
        *marked = has;
    return has ? text.left(text.size() - kRouteFiguresUncheckedMark.size()) : text;
}

QString RouteFigureMarked(const QString& text) {
    // Blank cells stay blank and a marked figure is not marked again, so the function can be
    // applied repeatedly.
    if (text.trimmed().isEmpty() || text.endsWith(kRouteFiguresUncheckedMark))
        return text;
    return text + kRouteFiguresUncheckedMark;
}

// Reads the number in brackets at the end of the cell: "Из начального (11)" gives 11. Text without
// one gives 0, which RouteFiguresOnArrays refuses.
int32_t RouteStartNodeOfCell(const QString& cell) {
    static const QRegularExpression node(QStringLiteral("\\((\\d+)\\)\\s*$"));
    const QRegularExpressionMatch m = node.match(cell);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The cell begins with a branch number, and the team starts from that branch's end node. The
// result is the node's number and not its position, as RouteFiguresOnArrays expects; 0 means that
// it could not be found.
int32_t TeamRouteStartNode(const QString& startCell) {
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leading.match(startCell);
    const int p = m.hasMatch() ? FindBranchIndex(m.captured(1).toInt()) : -1;
    if (p < 1 || p > BranchCount)
        return 0;
    const int32_t node = BranchArray[size_t(p)].EndNode;
    return node >= 1 && node <= NodeCount ? NodeArray[size_t(node)].Number : 0;
}

// Lists the pairs of codes that have a climbing table. A stored row does not say which pair its
// time was worked out for, so WorkOutRouteRowFigures has to try them in turn.
QList<std::pair<int, int>> RescuerCodePairs() {
    QList<std::pair<int, int>> codes;
    for (int a : {kAtmosphereBreathable, kAtmosphereUnbreathable})
        for (int w : {kWorkExploration, kWorkAccidentLiquidation, kWorkTransportCasualty})
            if (RescuerTableNumber(a, w, true) > 0)
                codes << std::pair(a, w);
    return codes;
}

namespace {

// The branches of a route cell; empty for none, "Путь не найден" or a text
// that is no route (told where the route is shown, not at every check).
QVector<int32_t> quietRouteOfText(const QString& text) {
    QVector<int32_t> route;
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QString::fromUtf8(kRouteNotFound))
        return route;
    // One piece that is not a number empties the whole route: "12, 7" gives both branches, while
    // "12, x" and "12," give none. Figures for half a route would be misleading.
    for (const QString& piece : t.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (!ok)
            return {};
        route.append(n);
    }
    return route;
}

void setCell(TAStringGrid& grid, int col, int row, const QString& text) {
    // Writes only a changed text, so a cell that is already right is not touched.
    if (grid.Cells(col, row) != text)
        grid.SetCells(col, row, text);
}

} // namespace

// Expects length, time and route in three neighbouring columns starting at lengthCol. The figures
// are rewritten when one pair of codes applies, and only confirmed when there are several. A row
// without a readable route returns the default state with its cells untouched.
TRouteRowFigures WorkOutRouteRowFigures(TAStringGrid& grid, int row, int lengthCol,
                                        int32_t startNode, int speedFamily,
                                        const QList<std::pair<int, int>>& codes) {
    TRouteRowFigures out;
    const QVector<int32_t> route = quietRouteOfText(grid.Cells(lengthCol + 2, row));
    if (route.isEmpty())
        return out;
    bool lengthMarked = false, timeMarked = false;
    const QString length = RouteFigureWithoutMark(grid.Cells(lengthCol, row), &lengthMarked);
    const QString time = RouteFigureWithoutMark(grid.Cells(lengthCol + 1, row), &timeMarked);
    out.Marked = lengthMarked || timeMarked;
    // Without branch geometry that matches the data, or without codes, nothing can be worked out;
    // the cells and their marks stay as they are.
    if (!BranchGeometryOfDataAsTheyStand() || codes.isEmpty()) {
        out.State = TRouteFiguresState::Unchecked;
        return out;
    }
    // With a single pair there is no doubt about the conditions, so fresh figures replace the
    // stored ones, and any mark goes with the old text.
    if (codes.size() == 1) {
        const TRouteFigures f =
            RouteFiguresOnArrays(route, startNode, speedFamily, codes[0].first, codes[0].second);
        if (!f.Fits) {
            out.State = TRouteFiguresState::Earlier;
            return out;
        }
        setCell(grid, lengthCol, row, RouteLengthText(f.Length));
        setCell(grid, lengthCol + 1, row, RouteTimeText(f.Time));
        out.State = TRouteFiguresState::WorkedOut;
        return out;
    }
    for (const auto& [a, w] : codes) {
        const TRouteFigures f = RouteFiguresOnArrays(route, startNode, speedFamily, a, w);
        // With several pairs the stored figures count as current if one pair gives exactly the
        // same length and time. Writing the stripped texts back then removes the mark. If none
        // agrees, the cells stay as they are, because the right pair is unknown.
        if (f.Fits && length == RouteLengthText(f.Length) && time == RouteTimeText(f.Time)) {
            setCell(grid, lengthCol, row, length);
            setCell(grid, lengthCol + 1, row, time);
            out.State = TRouteFiguresState::WorkedOut;
            return out;
        }
    }
    out.State = TRouteFiguresState::Earlier;
    return out;
}

bool FollowStoredRouteFigures(TAStringGrid& miners, TAStringGrid& rescuers) {
    bool changed = false;
    auto follow = [&](TAStringGrid& table, int lengthCol, int startCol, int family) {
        // A table too narrow to hold the route column is left alone.
        if (lengthCol + 2 >= table.ColCount())
            return;
        for (int r = 0; r < table.RowCount(); ++r) {
            // Both texts are taken before the row is worked out, so that a comparison afterwards
            // shows whether it was changed.
            const QString length = table.Cells(lengthCol, r), time = table.Cells(lengthCol + 1, r);
            // The miners' pair of codes is only a placeholder, since MinerSpeed does not use them.
            // Passing exactly one pair matters, though: it selects the branch that rewrites the
            // figures.
            WorkOutRouteRowFigures(
                table, r, lengthCol,
                family == sfMiners ? RouteStartNodeOfCell(table.Cells(startCol, r))
                                   : TeamRouteStartNode(table.Cells(startCol, r)),
                family,
                family == sfMiners ? QList<std::pair<int, int>>{{kAtmosphereBreathable,
                                                                 kWorkExploration}}
                                   : RescuerCodePairs());
            changed = changed || table.Cells(lengthCol, r) != length ||
                      table.Cells(lengthCol + 1, r) != time;
        }
    };
    // Miners: position, start, "Из начального (11)", kind, target, length,
    // time, route. Teams: position, team, start, target, length, time, route.
    follow(miners, kRouteMColCount - 3, 2, sfMiners);
    follow(rescuers, kRouteSColCount - 3, kRouteSStartCol, sfRescuers);
    return changed;
}

int AddExcludedBranch(int32_t number) {
    return AddUnique(ExcludedBranches, number);
}

int AddRejectedBranch(int32_t number) {
    return AddUnique(RejectedBranches, number);
}

// Follows the same rules as quietRouteOfText but logs the piece it could not read. The list is
// emptied first, so a route from an earlier call never remains.
void ParseRouteText(const QString& text, QVector<int32_t>& list) {
    list.clear();
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QString::fromUtf8(kRouteNotFound))
        return;
    const QStringList pieces = t.split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        if (!ok) {
            // A damaged route (for instance from a stored file) shows nothing
            // rather than stopping the command.
            list.clear();
            LogMessage(QStringLiteral("Маршрут не прочитан: \"") + piece.trimmed() +
                           QStringLiteral("\" не является номером ветви"),
                       kLogWarning, 0);
            return;
        }
        list.append(n);
    }
}

namespace {

int BuildRoute(TRouteWindowHooks& window) {
    // The calculation comes first because it may change the window's route text, which is read
    // next. Without the hook the result is 0 and the text is still shown as it stands.
    const int result = window.CalcRoutes ? window.CalcRoutes(ActiveRouteWindow, RouteBranchList) : 0;
    ParseRouteText(window.CurrentRouteText ? window.CurrentRouteText() : QString(), RouteBranchList);
    // Marks are indexed by branch position, which starts at 1, hence the extra element. Numbers in
    // the text that match no branch are passed over.
    QVector<int32_t> marks(BranchCount + 1, 0);
    for (int32_t n : RouteBranchList) {
        const int p = FindBranchIndex(n);
        if (p >= 1 && p <= BranchCount)
            marks[p] = 1;
    }
    if (RouteSchemeHooks.MarkBranches)
        RouteSchemeHooks.MarkBranches(marks, kRouteMarkColour);
    if (RouteSchemeHooks.SetResultView)
        RouteSchemeHooks.SetResultView(kRouteResultView);
    return result;
}

} // namespace

int BuildMinersRoute() {
    return BuildRoute(MinersRouteWindow);
}

int BuildRescuerRoute() {
    return BuildRoute(RescuerRouteWindow);
}
