#pragma once
// Escape routes of miners and the ways of mine-rescue teams: a weighted graph
// of the branches of the last calculation, minimum-weight routes to a surface
// node, to fresh air or to a branch, checked against fire gases and the
// direction of the air. Headless: the route windows and the scheme reach the
// search, and are reached by it, through the hooks below.

#include "NetworkArrays.h"

#include <QString>
#include <QSet>
#include <QVector>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

class TGraph;
class TAStringGrid;

// ---- route state shared with the route windows and the scheme window
// Branch numbers of the route shown on the scheme.
extern QVector<int32_t> RouteBranchList;
// Branch numbers the user excluded while editing a route; each number once.
// Applies to every later route until the list is emptied.
extern QVector<int32_t> ExcludedBranches;
// Branch numbers a search found to lead against the air through fire gases;
// emptied before every route search (each starts from the mine as it stands
// and the user's exclusions) and before the search towards each target.
extern QVector<int32_t> RejectedBranches;
// 0 no route window, 1 the miners' window, 2 the rescue-team window.
extern uint8_t ActiveRouteWindow;

// Search kinds of FindRoute.
enum TRouteSearchKind : int {
    rsFreshAir = 0,
    rsSurfaceNode = 1,
    rsMinersToBranch = 2,
    rsRescuerToBranch = 3,
};
// Speed families: the miners' tables and the rescue-team tables.
enum TRouteSpeedFamily : int { sfMiners = 0, sfRescuers = 1 };
// Weight kinds: travel time or length.
enum TRouteWeightKind : int { wkTime = 0, wkLength = 1 };
// Codes of the rescue-team tables: table = atmosphere + work + climbing.
constexpr int kAtmosphereBreathable = 1;
constexpr int kAtmosphereUnbreathable = 6;
constexpr int kWorkExploration = 0;
constexpr int kWorkTransportCasualty = 3;
constexpr int kWorkAccidentLiquidation = 5;

// A prohibited arc's weight; a cost at or above it means "nothing found".
constexpr double kRouteProhibited = 1e11;
// A path through fire gases with the air counts this many times its cost.
constexpr double kSmokePenalty = 100;
// A working lower than this (and higher than 0) is never walked.
constexpr double kLowestWorking = 0.6;
// Tries towards one target while the check rejects a smoky branch.
constexpr int kRouteTries = 11;

constexpr const char* kRouteNotFound = "Путь не найден";

// What a route window offers: the result writers, the route cell of its
// current row and its route calculation. Every hook may be unset.
struct TRouteWindowHooks {
    // Miners: branch numbers, number of the start node, length m, time min.
    std::function<void(const QVector<int32_t>&, int32_t, double, double)> WriteMinersRouteResult;
    // Rescue team: branch numbers, length m, time min.
    std::function<void(const QVector<int32_t>&, double, double)> WriteRescuerRouteResult;
    // Writes into the route cell of the current row.
    std::function<void(const QString&)> SetCurrentRouteText;
    // The route cell of the current row.
    std::function<QString()> CurrentRouteText;
    // The window's route calculation with the active window and the shown
    // route; its result is the toolbar command's result.
    std::function<int(uint8_t, QVector<int32_t>&)> CalcRoutes;
};
extern TRouteWindowHooks MinersRouteWindow;  // asking window 1
extern TRouteWindowHooks RescuerRouteWindow; // asking window 2

// What the route commands need of the scheme window.
struct TRouteSchemeHooks {
    // One value per branch position (index 0 unused), positive for the
    // branches to mark, and the colour.
    std::function<void(const QVector<int32_t>&, int)> MarkBranches;
    std::function<void(int)> SetResultView;
};
extern TRouteSchemeHooks RouteSchemeHooks;
// Colour and result view of a built route on the scheme.
constexpr int kRouteMarkColour = 255;
constexpr int kRouteResultView = 2;

// Travel speeds in metres per minute. Height in metres (0: not given),
// inclination in degrees (its absolute value counts).
double MinerSpeed(double height, double inclination, bool climbing);
// Table number 1..10 = atmosphere + work + climbing; 0 outside the tables.
int RescuerTableNumber(int atmosphere, int work, bool climbing);
// Speed of table 1..10; 0 for another table number.
double RescuerSpeed(int table, double height, double inclination);
// A step climbs when it runs forward over a rising branch or backward over a
// level or falling one.
inline bool StepClimbs(bool forward, double inclination) {
    return forward ? inclination > 0 : inclination <= 0;
}
// The working may be walked: no height given, or at least 0.6 m.
inline bool WorkingPassable(double height) {
    return !(height > 0 && height < kLowestWorking);
}

// Working height of a branch by its number; 0 when none is given.
double BranchHeight(int32_t number);
// Fills the heights by branch number from the branch grid's height column.
void LoadBranchHeights(const TAStringGrid& branches);

// The result of one FindRoute.
struct TRouteResult {
    bool Found = false;
    QVector<int32_t> Branches; // branch numbers in walking order
    int32_t StartNode = 0;     // the start vertex's node number
    double Length = 0;         // m
    double Time = 0;           // min
    // The branches without a length (LengthUnknown) that the route would or
    // might run through: the route is refused, naming them.
    QVector<int32_t> WithoutLength;
    // The route's branches that carry fire gases (smoke flag above 0).
    QVector<int32_t> SmokyBranches;
    // The route's branches taken as level because a node of theirs has a
    // height of 0 (ZeroHeightNodeOfBranch): branch number and node number.
    QVector<std::pair<int32_t, int32_t>> LevelAtZeroHeight;
    // Why nothing was found, when the search can tell.
    QString WhyNotFound;
};
// What the route window says beside a route (or its absence): the fire
// gases on it, the branches taken as level, why none was found. Empty when
// there is nothing to say.
QString RouteNoteText(const TRouteResult& result);

// Start end 0 starts at the start node of the start branch, 1 at its end
// node. The target branch counts for the searches towards a branch only.
// Smoke flags: one per branch position (the spread marks of the last fire
// calculation), positive for a branch with fire gases. The result also goes
// to the asking window (1 miners, 2 rescue team); when nothing is found its
// current route cell gets "Путь не найден".
TRouteResult FindRoute(int32_t startBranch, int startEnd, int searchKind, int32_t targetBranch,
                       int speedFamily, int weightKind, int atmosphere, int work,
                       int askingWindow, std::span<const int32_t> smokeFlags,
                       const QVector<int32_t>& excluded);

// The length and time of a route walked again on the branch arrays as they
// stand (their lengths and inclinations, the working heights), step by step
// as the search times a route it found. startNode is the number of the node
// the route leaves from. Fits is false when a branch is not in the arrays,
// the branches do not join from that node, or a branch has no length or is
// now too low to walk: the route is then no route of these data.
struct TRouteFigures {
    bool Fits = false;
    double Length = 0; // m
    double Time = 0;   // min
};
TRouteFigures RouteFiguresOnArrays(const QVector<int32_t>& route, int32_t startNode,
                                   int speedFamily, int atmosphere, int work);
// The texts a route window shows for them: "1810 м", "98 мин". The time is
// rounded as a number, never converted to an integer type, so that no
// figure, however large, turns into another.
QString RouteLengthText(double length);
QString RouteTimeText(double time);

// The mark a stored route's length and time carry when they are not of the
// data they are filed with: "98 мин (не проверено)". Filed so, a reopened
// document never shows them as current.
inline const QString kRouteFiguresUncheckedMark = QStringLiteral(" (не проверено)");
// The figure's text without the mark; marked: whether it had it.
QString RouteFigureWithoutMark(const QString& text, bool* marked = nullptr);
// The text with the mark (once); an empty text stays empty.
QString RouteFigureMarked(const QString& text);
// "Из начального (11)": the node a miners' route leaves from; 0 for none.
int32_t RouteStartNodeOfCell(const QString& cell);
// A team starts at the end node of its start branch ("12 Лава 2"): that
// node's number in the arrays; 0 when the arrays hold no such branch.
int32_t TeamRouteStartNode(const QString& startCell);
// The atmosphere and work codes a rescue team's route may have been built
// with: every pair the tables hold.
QList<std::pair<int, int>> RescuerCodePairs();

// How the length and time of one route row stand to the data.
enum class TRouteFiguresState {
    NoRoute,   // the row holds no route
    WorkedOut, // worked out on the data as they stand (the cells hold them)
    Unchecked, // the arrays hold no read of the data as they stand
    Earlier,   // the route does not fit the data, or no code gives its figures
};
struct TRouteRowFigures {
    TRouteFiguresState State = TRouteFiguresState::NoRoute;
    bool Marked = false; // the cells carried the mark before the check
};
// The row's length and time (columns lengthCol and lengthCol + 1, the route
// in lengthCol + 2) worked out again on the arrays when they hold the data
// as they stand (BranchGeometryOfDataAsTheyStand), the mark dropped; with
// one code pair the figures are written, with several (a stored team's route
// keeps none) they stand when one pair gives them. Cells of any other state
// are left as they are; the heights must be loaded (LoadBranchHeights).
TRouteRowFigures WorkOutRouteRowFigures(TAStringGrid& grid, int row, int lengthCol,
                                        int32_t startNode, int speedFamily,
                                        const QList<std::pair<int, int>>& codes);
// The stored routes of every position (the route tables of the document:
// miners' and rescue teams') worked out again on the arrays when they hold
// the data as they stand, their marks dropped, so that the tables, and the
// file a save writes, keep the latest figures worked out; the others are
// left as they are (a window names them, "Сохранить маршрут" marks them).
// Returns whether a cell changed. The heights must be loaded
// (LoadBranchHeights).
bool FollowStoredRouteFigures(TAStringGrid& miners, TAStringGrid& rescuers);

// Appends the number; its position, or -1 when the list holds it already.
int AddExcludedBranch(int32_t number);
int AddRejectedBranch(int32_t number);
// A route text "12, 15, 7" into branch numbers. Empty, "Путь не найден" or a
// piece that is no integer give an empty list (the last with a log line).
void ParseRouteText(const QString& text, QVector<int32_t>& list);
// Route toolbar "Построить маршрут": calculates the active window's routes,
// takes the current row's route as the shown route, marks it on the scheme
// and shows the route result view. The calculation's result.
int BuildMinersRoute();
int BuildRescuerRoute();

// The graph of one route search.
class TRvWin_Graph {
public:
    TRvWin_Graph(int32_t countedBranches, std::span<const int32_t> smokeFlags, int work,
                 int atmosphere, int weightKind, const QVector<int32_t>& excluded);
    ~TRvWin_Graph();
    TRvWin_Graph(const TRvWin_Graph&) = delete;
    TRvWin_Graph& operator=(const TRvWin_Graph&) = delete;

    void BuildTimeWeights(int speedFamily);
    void BuildLengthWeights();
    // The weights by the exclusion and rejection lists as they stand.
    void RebuildWeights();
    // Vertex of a node position; -1 (after the message) when it has none.
    int VertexOfNode(int32_t node, bool showMessage = true) const;
    int StartVertexOf(int branchPosition, int startEnd) const;

    // The four searches from vertex s; the best cost (1e11 when nothing).
    double SearchFreshAir(int s);
    double SearchNearestSurfaceNode(int s);
    double SearchToBranch(int s, int targetPosition);
    double SearchRescuerTarget(int s, int targetPosition);

    double RouteLength() const;
    // Route time of the best path by the miners' or the rescue-team tables.
    double RouteTime();
    double VGSCH_speed();
    // Branch numbers of the best path, in walking order.
    QVector<int32_t> BestBranchNumbers() const;

    bool Found() const { return m_found; }
    // Branch numbers without a length that keep the last search from a
    // route (a branch without a length weighs nothing in the search, the
    // least it could weigh: a route found without one is the route whatever
    // their lengths; one through them, or one they might undercut, is not
    // known). Empty when the search found its route or found none.
    QVector<int32_t> WithoutLength() const;
    // Every branch number the checks of the last search rejected.
    const QVector<int32_t>& EverRejected() const { return m_everRejected; }
    // Whether the best path's branch at the position carries fire gases.
    bool Smoky(int position) const { return smoky(position); }
    // Branch positions of the best path, in walking order.
    const std::vector<int32_t>& BestBranchPositions() const { return m_bestBranches; }
    double BestCost() const { return m_bestCost; }
    int VertexCount() const { return int(m_vertexNode.size()); }
    int32_t VertexNode(int v) const { return m_vertexNode[size_t(v)]; }
    // Arc weights by arc, for checks.
    const std::vector<double>& ArcWeights() const { return m_weights; }
    const std::vector<int32_t>& ArcBranches() const { return m_arcBranch; }
    const std::vector<int32_t>& ArcTails() const { return m_arcTail; }
    const std::vector<int32_t>& ArcHeads() const { return m_arcHead; }

    // Every try towards a target is read from a search from the start over
    // the whole graph, kept per set of rejected branches, rather than made
    // alone on a graph of its own. Both give the same routes.
    bool SharedSearches = true;

private:
    struct TPath {
        std::vector<int32_t> Vertices;
        std::vector<int32_t> Arcs; // one per step
    };
    enum class TCheck { Passed, Penalised, Rejected };

    void buildVertices();
    double arcTime(int arc, int speedFamily) const;
    double shortestPath(int s, int t, TPath& path);
    struct TTree {
        std::vector<double> Distance; // per vertex
        std::vector<int32_t> Arc;     // arc that reached each vertex, -1 none
    };
    const TTree& treeFor(int s);
    double treePath(const TTree& tree, int s, int t, TPath& path) const;
    TCheck checkPath(const TPath& path, double& comparison);
    double searchTowards(int s, int t);
    void offerCandidate(double cost, double comparison, const TPath& path);
    void pathToBranches(double cost);
    void beginSearch();
    double endSearch();
    double routeTime(int speedFamily, const QString& noPathText);
    bool smoky(int position) const;
    bool stepForward(int arc, int fromVertex) const;
    std::unique_ptr<TGraph> makeGraph() const;

    int m_weightKind;
    int m_speedFamily = sfMiners;
    int m_work;
    int m_atmosphere;
    int32_t m_counted;
    std::span<const int32_t> m_smoke;
    const QVector<int32_t>& m_excluded;

    std::vector<int32_t> m_vertexNode;           // node position per vertex
    std::vector<int32_t> m_nodeVertex;           // vertex per node position, -1 none
    std::vector<int32_t> m_branchStartVertex;    // by branch position
    std::vector<int32_t> m_branchEndVertex;      // by branch position
    std::vector<int32_t> m_arcTail, m_arcHead;   // vertices of each arc
    std::vector<int32_t> m_arcBranch;            // branch position of each arc
    std::vector<double> m_weights;               // per arc
    std::vector<double> m_baseWeights;           // without the lists' prohibitions
    QVector<int32_t> m_weightsExcluded, m_weightsRejected; // lists of the last build
    bool m_weightsBuilt = false;

    std::unique_ptr<TGraph> m_graph;      // reused graph of the shared searches
    // Searches from m_treeStart by the sorted rejected branches they ran with.
    std::map<std::vector<int32_t>, TTree> m_trees;
    int m_treeStart = -1;
    QVector<int32_t> m_treeExcluded;

    // Paths of a search that ran through branches without a length, each
    // with the least its target could cost whatever their lengths.
    struct TUnsure {
        double Bound;
        std::vector<int32_t> Positions;
    };
    void noteWithoutLength(const TPath& path, std::vector<int32_t>& positions) const;
    std::vector<TUnsure> m_unsure;
    std::vector<int32_t> m_withoutLength; // branch positions
    QVector<int32_t> m_everRejected;      // branch numbers, in the order met
    QSet<int32_t> m_everRejectedSet;      // the same, for a look-up

    TPath m_best;
    std::vector<int32_t> m_bestBranches; // branch positions of the best path
    double m_lastCost = kRouteProhibited;
    double m_bestCost = kRouteProhibited;
    double m_bestComparison = kRouteProhibited;
    bool m_found = false;
    double m_routeTime = 0;
};
