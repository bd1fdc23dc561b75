/*
 * Checks TGraph from path search to binary streaming, using small graphs whose answers can be
 * worked out by hand, and random graphs checked against a plain reference search. The path tests
 * build a graph from a list of arcs, run the search, and turn the returned edge pointers into
 * index lists that compare directly with expected vectors. Other tests edit a graph and check that
 * indices, incidence lists, attributes and part data follow. The copy and stream tests share one
 * richly filled sample graph, which they copy, write out, read back, reorder, cut short or
 * overwrite.
 */
#include "Graphs.h"
#include "StreamRoundTrip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

namespace {

// One edge from a to b with weight w. When the graph is undirected it can be walked both ways. The
// arc's position in the list becomes the edge's Index, which the tests rely on when they name
// edges by number.
struct Arc {
    int a, b;
    double w;
};

// A weighted graph built from arcs in the order given.
std::unique_ptr<TGraph> makeGraph(int vertices, const std::vector<Arc>& arcs, bool directed) {
    auto g = std::make_unique<TGraph>();
    // Weighted has to be set before the weights are stored: SetWeight throws on a graph without
    // the '.Weight' attribute.
    g->SetFeatures(TGraph::Weighted | (directed ? TGraph::Directed : 0));
    g->AddVertices(vertices);
    std::vector<int32_t> pairs;
    // AddEdges wants a flat list of ends, so arcs {0,1} and {1,2} become 0, 1, 1, 2.
    for (const Arc& a : arcs) {
        pairs.push_back(a.a);
        pairs.push_back(a.b);
    }
    g->AddEdges(pairs);
    // Edge i was made from pair i, so the same index picks the matching weight.
    for (size_t i = 0; i < arcs.size(); ++i)
        g->GetEdge(int32_t(i))->SetWeight(arcs[i].w);
    return g;
}

// Turns an edge path into the vertices it visits, starting with `from`. An empty edge path gives
// an empty list, not a list holding just `from`. A path whose edges do not join up is recorded as
// a failure, but the caller carries on.
std::vector<int> vertexIndices(TGraph& g, TVertex* from, const TPointerVector& edges) {
    TPointerVector vertices;
    EXPECT_TRUE(g.EdgePathToVertexPath(from, edges, vertices));
    std::vector<int> out;
    for (int32_t i = 0; i < vertices.Count(); ++i)
        out.push_back(static_cast<TVertex*>(vertices.Item(i))->Index);
    return out;
}

// Edge numbers in walking order, for when the vertices alone would not show which edges were
// taken.
std::vector<int> edgeIndices(const TPointerVector& edges) {
    std::vector<int> out;
    for (int32_t i = 0; i < edges.Count(); ++i)
        out.push_back(static_cast<TEdge*>(edges.Item(i))->Index);
    return out;
}

} // namespace

TEST(GraphPath, TableOfHandBuiltCases) {
    struct Case {
        const char* name;
        int vertices;
        std::vector<Arc> arcs;
        bool directed;
        int from, to;
        // -1 stands for "no path". 0 is a real distance, reached either over a zero-weight edge or
        // by asking for the start vertex itself.
        double weight;
        std::vector<int> path; // vertex indices
    };
    const std::vector<Case> cases = {
        {"shorter via middle", 3, {{0, 1, 1}, {1, 2, 1}, {0, 2, 3}}, false, 0, 2, 2, {0, 1, 2}},
        {"direct edge cheaper", 3, {{0, 1, 2}, {1, 2, 2}, {0, 2, 3}}, false, 0, 2, 3, {0, 2}},
        {"directed against the arc", 2, {{0, 1, 5}}, true, 1, 0, -1, {}},
        {"undirected both ways", 2, {{0, 1, 5}}, false, 1, 0, 5, {1, 0}},
        {"directed with the arc", 2, {{0, 1, 5}}, true, 0, 1, 5, {0, 1}},
        {"unreachable", 4, {{0, 1, 1}, {2, 3, 1}}, false, 0, 3, -1, {}},
        {"zero weight edge", 2, {{0, 1, 0}}, false, 0, 1, 0, {0, 1}},
        {"same vertex", 3, {{0, 1, 1}}, false, 1, 1, 0, {}},
        {"loop changes nothing", 2, {{0, 0, 0}, {0, 1, 4}}, false, 0, 1, 4, {0, 1}},
        {"directed detour", 3, {{1, 0, 1}, {0, 2, 1}, {2, 1, 1}}, true, 0, 1, 2, {0, 2, 1}},
        {"parallel edges take cheaper", 2, {{0, 1, 3}, {0, 1, 2}}, false, 0, 1, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGraph(c.vertices, c.arcs, c.directed);
        TPointerVector path;
        path.Add(nullptr); // cleared by the search
        const double w = g->FindMinPath(g->GetVertex(c.from), g->GetVertex(c.to), &path);
        EXPECT_DOUBLE_EQ(w, c.weight);
        // Both parallel edges give the path {0, 1}, so in that row only the weight, 2 and not 3,
        // shows which one was taken.
        EXPECT_EQ(vertexIndices(*g, g->GetVertex(c.from), path), c.path);
    }
}

TEST(GraphPath, EqualDistanceKeepsFirstScannedEdge) {
    // a=0 reaches d=3 through b=1 and c=2 at equal cost. b comes out of the
    // queue first (lower index) and claims d; c's equal offer does not replace it.
    auto g = makeGraph(4, {{0, 1, 1}, {0, 2, 1}, {2, 3, 1}, {1, 3, 1}}, false);
    TPointerVector path;
    EXPECT_EQ(g->FindMinPath(g->GetVertex(0), g->GetVertex(3), &path), 2);
    // Edge 2 (2-3) comes before edge 3 (1-3), so a result through vertex 1 follows the queue order
    // and not the order of the edges.
    EXPECT_EQ(vertexIndices(*g, g->GetVertex(0), path), (std::vector<int>{0, 1, 3}));
}

TEST(GraphPath, QueueTiesBrokenByVertexIndex) {
    // The edge to vertex 2 is scanned first, but vertex 1 has the lower index
    // and leaves the queue first, so the target is claimed through it.
    auto g = makeGraph(4, {{0, 2, 1}, {0, 1, 1}, {2, 3, 1}, {1, 3, 1}}, false);
    TPointerVector path;
    EXPECT_EQ(g->FindMinPath(g->GetVertex(0), g->GetVertex(3), &path), 2);
    EXPECT_EQ(vertexIndices(*g, g->GetVertex(0), path), (std::vector<int>{0, 1, 3}));
    // Edge 1 is 0-1 and edge 3 is 1-3, each of weight 1, which makes up the distance of 2.
    EXPECT_EQ(edgeIndices(path), (std::vector<int>{1, 3}));
}

TEST(GraphPath, TargetIsNeverExpanded) {
    // 0 - 1(target) - 2: the search stops when the target leaves the queue, so
    // vertex 2 beyond it is never labelled.
    auto g = makeGraph(3, {{0, 1, 1}, {1, 2, 1}}, false);
    // The caller supplies the distances, already at Infinity. Entries the search never improves
    // keep that value, which is how vertex 2 is recognised as unlabelled below.
    F64v::TNumberVector d(3, TGraph::Infinity);
    g->Dijkstra(g->GetVertex(0), g->GetVertex(1), d, {}, {});
    EXPECT_EQ(d.Get(1), 1);
    EXPECT_EQ(d.Get(2), TGraph::Infinity);
    // Temp stays 0 on a vertex that no edge improved. Edge 0 shows up as 1 on the next line, which
    // keeps it apart from this "none" value.
    EXPECT_EQ(g->GetVertex(2)->Temp, 0);
    EXPECT_EQ(g->GetVertex(1)->Temp, 1); // improved by edge 0
}

TEST(GraphPath, FiltersRestrictEdgesAndVertices) {
    auto g = makeGraph(4, {{0, 1, 1}, {1, 3, 1}, {0, 2, 2}, {2, 3, 2}}, false);
    TPointerVector path;
    TVertex* blocked = g->GetVertex(1);
    // Without the filter the answer would be 0-1-3 at cost 2. With vertex 1 barred only 0-2-3 is
    // left, at 2 + 2 = 4. The empty edge filter restricts nothing.
    const double w = g->FindMinPathEx(g->GetVertex(0), g->GetVertex(3), &path, {},
                                      [&](TVertex* v) { return v != blocked; });
    EXPECT_EQ(w, 4);
    EXPECT_EQ(vertexIndices(*g, g->GetVertex(0), path), (std::vector<int>{0, 2, 3}));
    // `path` still holds the two edges of the previous search, so the zero count below also shows
    // that a failed search empties it.
    const double none = g->FindMinPathEx(g->GetVertex(0), g->GetVertex(3), &path,
                                         [](TEdge*, TVertex*) { return false; }, {});
    EXPECT_EQ(none, -1);
    EXPECT_EQ(path.Count(), 0);
}

TEST(GraphPath, KnownPartsShortCutTheSearch) {
    auto g = makeGraph(4, {{0, 1, 1}, {2, 3, 1}}, false);
    // Part numbers now exist, with 0 and 1 in one part and 2 and 3 in another. The search must
    // still answer as it would without them: -1 across parts, 1 within a part.
    g->FindParts();
    TPointerVector path;
    EXPECT_EQ(g->FindMinPath(g->GetVertex(0), g->GetVertex(3), &path), -1);
    EXPECT_EQ(g->FindMinPath(g->GetVertex(0), g->GetVertex(1), &path), 1);
}

TEST(GraphPath, UnweightedGraphRaisesMapError) {
    // No features are set, so the edges have no '.Weight' attribute, and the error comes from the
    // attribute map and not from the graph.
    TGraph g;
    g.AddVertices(2);
    g.AddEdge(0, 1);
    try {
        g.FindMinPath(g.GetVertex(0), g.GetVertex(1), nullptr);
        // FAIL returns from the test, so this line is reached only when nothing was thrown.
        FAIL();
    } catch (const EVectorError& e) {
        EXPECT_EQ(e.Message(), "Class TAttrMap: attribute '.Weight' not defined");
    }
    EXPECT_THROW(g.GetEdge(0)->SetWeight(1), EVectorError);
}

// ---- agreement with a plain reference on random graphs

namespace {
// What the reference search finds from one start vertex, indexed by vertex. An unreachable vertex
// keeps an infinite distance and 0 ways.
struct Reference {
    std::vector<double> dist;
    std::vector<long> ways; // number of distinct minimum paths, capped
};

// Dijkstra without a queue: each round scans for the nearest unsettled vertex, settles it and
// tries every arc leaving it. The counts in `ways` are right only for positive weights, because
// then a vertex's count is final by the time it is settled. The random test draws weights from 1
// to 9, so this holds.
Reference referenceDijkstra(int n, const std::vector<Arc>& arcs, bool directed, int from) {
    const double inf = std::numeric_limits<double>::infinity();
    Reference r{std::vector<double>(size_t(n), inf), std::vector<long>(size_t(n), 0)};
    std::vector<bool> done(size_t(n), false);
    r.dist[size_t(from)] = 0;
    r.ways[size_t(from)] = 1;
    for (;;) {
        // Infinite distances are never chosen, so `best` stays -1 and the loop ends once only
        // unreachable vertices remain.
        int best = -1;
        for (int v = 0; v < n; ++v)
            if (!done[size_t(v)] && r.dist[size_t(v)] < inf &&
                (best < 0 || r.dist[size_t(v)] < r.dist[size_t(best)]))
                best = v;
        if (best < 0)
            break;
        done[size_t(best)] = true;
        for (const Arc& a : arcs) {
            // Direction 0 walks the arc as given, direction 1 walks it backwards, which only an
            // undirected graph allows.
            for (int dir = 0; dir < (directed ? 1 : 2); ++dir) {
                const int s = dir ? a.b : a.a;
                const int t = dir ? a.a : a.b;
                // Loops are left out: they never shorten a route, and one of weight 0 would tie
                // with the vertex's own distance and inflate its count.
                if (s != best || t == best)
                    continue;
                const double c = r.dist[size_t(s)] + a.w;
                // A shorter route replaces the count, an equal one adds to it. With 0-1, 0-2, 1-3
                // and 2-3 all of weight 1, vertex 3 gets distance 2 and one way from vertex 1,
                // then 1 + 1 = 2 ways from vertex 2.
                if (c < r.dist[size_t(t)]) {
                    r.dist[size_t(t)] = c;
                    r.ways[size_t(t)] = r.ways[size_t(s)];
                } else if (c == r.dist[size_t(t)]) {
                    // The cap keeps the sum from overflowing when ties multiply. The caller only
                    // asks whether the count is exactly 1, so larger values need not be exact.
                    r.ways[size_t(t)] = std::min(r.ways[size_t(t)] + r.ways[size_t(s)], 1000L);
                }
            }
        }
    }
    return r;
}
} // namespace

TEST(GraphPath, AgreesWithReferenceOnRandomGraphs) {
    // A fixed seed gives the same graphs on each run, so the round and target named in a failure
    // can be reproduced.
    std::mt19937 rng(20240611);
    int uniqueChecked = 0;
    for (int round = 0; round < 300; ++round) {
        // From 2 to 26 vertices and from 0 to 3n - 1 arcs, so sparse graphs with unreachable
        // vertices turn up as well as dense ones. Nothing excludes loops or parallel arcs.
        const int n = 2 + int(rng() % 25);
        const int m = int(rng() % (3 * n));
        const bool directed = rng() % 2;
        std::vector<Arc> arcs;
        // Each arc takes three draws: two ends and a whole weight from 1 to 9. Whole weights add
        // up exactly in a double, which is why the distances below can be compared with plain
        // equality.
        for (int i = 0; i < m; ++i)
            arcs.push_back({int(rng() % n), int(rng() % n), double(1 + rng() % 9)});
        auto g = makeGraph(n, arcs, directed);
        const int from = int(rng() % n);
        const Reference ref = referenceDijkstra(n, arcs, directed, from);
        for (int to = 0; to < n; ++to) {
            SCOPED_TRACE(testing::Message() << "round " << round << " to " << to);
            TPointerVector path;
            const double w = g->FindMinPath(g->GetVertex(from), g->GetVertex(to), &path);
            const double expected = ref.dist[size_t(to)];
            if (expected == std::numeric_limits<double>::infinity()) {
                EXPECT_EQ(w, -1);
                EXPECT_EQ(path.Count(), 0);
                continue;
            }
            // A wrong distance stops the test here, since the path checks below would mean
            // nothing.
            ASSERT_EQ(w, expected);
            // The path is a walk from `from` to `to` along usable edges whose
            // weights add up to the distance.
            double sum = 0;
            TVertex* cur = g->GetVertex(from);
            for (int32_t k = 0; k < path.Count(); ++k) {
                auto* e = static_cast<TEdge*>(path.Item(k));
                // A directed edge may only be left from V1. This must stop the test on failure,
                // because OtherEnd below relies on the edge touching `cur`.
                ASSERT_TRUE(e->V1 == cur || (!directed && e->V2 == cur));
                sum += e->GetFloat64(".Weight");
                cur = e->OtherEnd(cur);
            }
            EXPECT_EQ(cur, g->GetVertex(to));
            EXPECT_EQ(sum, expected);
            // With several minimum paths the search may pick any of them, so the step-by-step
            // check runs only where there is just one. The start vertex is left out because its
            // path is empty.
            if (ref.ways[size_t(to)] == 1 && to != from) {
                // The one minimum path: the same vertices as the reference's.
                std::vector<int> walk = vertexIndices(*g, g->GetVertex(from), path);
                // Edge k - 1 leads from walk[k - 1] to walk[k], and each leading piece of a
                // minimum path is itself minimal. So each step must raise the reference distance
                // by exactly that edge's weight.
                for (size_t k = 1; k < walk.size(); ++k)
                    EXPECT_EQ(ref.dist[size_t(walk[k])],
                              ref.dist[size_t(walk[k - 1])] +
                                  g->GetEdge(edgeIndices(path)[k - 1])->GetFloat64(".Weight"));
                ++uniqueChecked;
            }
        }
    }
    // Guards against the check above passing just because it hardly ever ran.
    EXPECT_GT(uniqueChecked, 100);
}

// ---- building and removing elements

TEST(GraphBuild, AddEdgesFromPairs) {
    TGraph g;
    g.AddVertices(3);
    const int32_t pairs[] = {0, 1, 1, 2};
    // The second argument is the index of the last element, not the number of elements: 3 covers
    // all four values and gives two edges, and -1 means an empty array and adds none.
    g.AddEdges(pairs, 3);
    ASSERT_EQ(g.EdgeCount(), 2);
    EXPECT_EQ(g.GetEdge(0)->V1, g.GetVertex(0));
    EXPECT_EQ(g.GetEdge(0)->V2, g.GetVertex(1));
    g.AddEdges(pairs, -1);
    EXPECT_EQ(g.EdgeCount(), 2);
}

TEST(GraphBuild, BadPairArraysAreRefusedWhole) {
    struct Case {
        const char* name;
        std::vector<int32_t> pairs;
    };
    // The second row starts with the good pair 0-1. The edge count of 0 checked below means that
    // pair must not be left behind when the later one is refused.
    const std::vector<Case> cases = {
        {"odd length", {0, 1, 2}},
        {"vertex index too high", {0, 1, 1, 3}},
        {"negative vertex index", {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGraph g;
        g.AddVertices(3);
        try {
            g.AddEdges(c.pairs);
            FAIL();
        } catch (const EVectorError& e) {
            EXPECT_EQ(e.Message(), "Class TGraph: Error in parameters");
        }
        EXPECT_EQ(g.EdgeCount(), 0);
    }
}

TEST(GraphBuild, NegativeVertexCountRefused) {
    TGraph g;
    g.AddVertices(2);
    try {
        g.AddVertices(-3);
        FAIL();
    } catch (const EVectorError& e) {
        // The refused size is the new total, 2 - 3 = -1, and the message comes from the vector
        // holding the vertices. The two vertices already there survive.
        EXPECT_EQ(e.Message(), "Class TPointerVector: Wrong vector size (-1)");
    }
    EXPECT_EQ(g.VertexCount(), 2);
}

TEST(GraphBuild, FreeingVertexRenumbersAndDropsItsEdges) {
    TGraph g;
    g.AddVertices(4);
    // Vertex 1 is an end of edges 0, 1 and 4, the last being a loop. Freeing it leaves 2-3 and
    // 0-3, which move down to indices 0 and 1.
    const int32_t pairs[] = {0, 1, 1, 2, 2, 3, 0, 3, 1, 1};
    g.AddEdges(pairs);
    // Pointers are taken first because indices shift when the vertex goes, while the surviving
    // objects stay where they are.
    TVertex* old2 = g.GetVertex(2);
    TEdge* e23 = g.GetEdge(2);
    TEdge* e03 = g.GetEdge(3);
    g.FreeVertex(g.GetVertex(1));
    ASSERT_EQ(g.VertexCount(), 3);
    EXPECT_EQ(old2->Index, 1);
    ASSERT_EQ(g.EdgeCount(), 2);
    EXPECT_EQ(g.GetEdge(0), e23);
    EXPECT_EQ(e23->Index, 0);
    EXPECT_EQ(e03->Index, 1);
    // Vertex 0 loses 0-1 and keeps 0-3. The old vertex 2 loses 1-2 and keeps 2-3.
    EXPECT_EQ(g.GetVertex(0)->IncidentEdges.Count(), 1);
    EXPECT_EQ(old2->IncidentEdges.Count(), 1);
}

TEST(GraphBuild, FreeingLoopRemovesBothEntries) {
    TGraph g;
    g.AddVertices(1);
    TEdge* loop = g.AddEdge(0, 0);
    EXPECT_TRUE(loop->IsLoop());
    // A loop is listed once for each of its ends, so one edge makes two entries, and freeing it
    // has to remove both.
    EXPECT_EQ(g.GetVertex(0)->IncidentEdges.Count(), 2);
    g.FreeEdge(loop);
    EXPECT_EQ(g.GetVertex(0)->IncidentEdges.Count(), 0);
    EXPECT_EQ(g.EdgeCount(), 0);
}

TEST(GraphBuild, EdgePathToVertexPath) {
    TGraph g;
    g.AddVertices(4);
    // The middle edge is stored as 2-1 but walked from 1 to 2, so the conversion has to follow
    // whichever end it has reached and not the stored order.
    const int32_t pairs[] = {0, 1, 2, 1, 2, 3};
    g.AddEdges(pairs);
    TPointerVector edges, vertices;
    EXPECT_TRUE(g.EdgePathToVertexPath(g.GetVertex(0), edges, vertices));
    EXPECT_EQ(vertices.Count(), 0);
    edges.Add(g.GetEdge(0));
    edges.Add(g.GetEdge(1));
    edges.Add(g.GetEdge(2));
    EXPECT_TRUE(g.EdgePathToVertexPath(g.GetVertex(0), edges, vertices));
    EXPECT_EQ(vertices.Count(), 4);
    EXPECT_EQ(vertices.Item(3), g.GetVertex(3));
    edges.Delete(1); // edge 2-3 does not touch vertex 1
    EXPECT_FALSE(g.EdgePathToVertexPath(g.GetVertex(0), edges, vertices));
    // The first edge still fits, yet the vertices gathered before the break are not handed back.
    EXPECT_EQ(vertices.Count(), 0);
}

TEST(GraphFeatures, ImpliedFeaturesAndAttributes) {
    // `asked` goes to SetFeatures and `got` is what Features returns, including implied flags:
    // Network brings Directed, and Geom3D brings Geom2D.
    struct Case {
        uint8_t asked;
        uint8_t got;
        std::vector<QString> vertexAttrs, edgeAttrs;
    };
    const std::vector<Case> cases = {
        {TGraph::Network, TGraph::Network | TGraph::Directed, {}, {".MaxFlow", ".Flow"}},
        {TGraph::Geom3D, TGraph::Geom3D | TGraph::Geom2D, {".X", ".Y", ".Z"}, {}},
        {TGraph::Weighted, TGraph::Weighted, {}, {".Weight"}},
        {TGraph::Tree, TGraph::Tree, {".HasPrnt"}, {}},
    };
    for (const Case& c : cases) {
        TGraph g;
        g.SetFeatures(c.asked);
        EXPECT_EQ(g.Features(), c.got);
        // The vertex attributes must match in number as well as by name, while the edge attributes
        // are only checked for presence. AttrType gives 0 for a name that is not defined.
        EXPECT_EQ(g.VertexAttrMap().Count(), int32_t(c.vertexAttrs.size()));
        for (const QString& n : c.vertexAttrs)
            EXPECT_NE(g.VertexAttrMap().AttrType(n), 0) << n.toStdString();
        for (const QString& n : c.edgeAttrs)
            EXPECT_NE(g.EdgeAttrMap().AttrType(n), 0) << n.toStdString();
        // Asking for the same features again must not trip over the attributes they have already
        // defined. Clearing them must then remove all of those attributes.
        g.SetFeatures(c.asked);
        EXPECT_EQ(g.Features(), c.got);
        g.SetFeatures(0);
        EXPECT_EQ(g.VertexAttrMap().Count(), 0);
        EXPECT_EQ(g.EdgeAttrMap().Count(), 0);
    }
}

TEST(GraphFeatures, UserAttributeOfOtherTypeBlocksFeature) {
    TGraph g;
    // The name is the one Weighted needs, but the type is not the floating-point one, so the
    // feature cannot take the attribute over.
    g.CreateEdgeAttr(".Weight", atInt32);
    try {
        g.SetFeatures(TGraph::Weighted);
        FAIL();
    } catch (const EVectorError& e) {
        EXPECT_EQ(e.Message(), "Class TAttrMap: attribute '.Weight' already defined");
    }
}

TEST(GraphFeatures, NewAttributeDoesNotShowOldBytes) {
    TGraph g;
    g.AddVertices(1);
    g.CreateVertexAttr("a", atFloat64);
    g.GetVertex(0)->SetFloat64("a", 12.5);
    g.DropVertexAttr("a");
    // CreateVertexAttr returns the offset. Getting 0 shows that "b" sits in the bytes where "a"
    // held 12.5, so the zero read next means they were cleared.
    EXPECT_EQ(g.CreateVertexAttr("b", atFloat64), 0);
    EXPECT_EQ(g.GetVertex(0)->GetFloat64("b"), 0);
}

TEST(GraphParts, NumbersPartsAndDropsThemOnChange) {
    TGraph g;
    g.AddVertices(5);
    const int32_t pairs[] = {0, 1, 2, 3};
    g.AddEdges(pairs);
    g.FindParts();
    // Parts are numbered from 0 in order of their lowest vertex: {0, 1}, {2, 3} and the lone
    // vertex 4.
    const std::vector<int> expected = {0, 0, 1, 1, 2};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(g.GetVertex(i)->PartNo(), expected[size_t(i)]);
    EXPECT_EQ(g.PartCount, 3);
    EXPECT_FALSE(g.Connected);
    EXPECT_NE(g.VertexAttrMap().AttrType(".Separate"), 0);
    // The new edge joins the first two parts. The count becomes 2, but the numbers held on the
    // vertices are dropped, and PartNo then answers 0.
    g.AddEdge(1, 2);
    EXPECT_EQ(g.VertexAttrMap().AttrType(".Separate"), 0);
    EXPECT_EQ(g.State & TGraph::stPartsValid, 0);
    EXPECT_EQ(g.GetVertex(3)->PartNo(), 0);
    EXPECT_EQ(g.PartCount, 2);
}

TEST(GraphTree, RootMakesNeighboursChildren) {
    TGraph g;
    g.SetFeatures(TGraph::Tree);
    g.AddVertices(3);
    // The root chosen below is the second end of the first edge and the first end of the other.
    // Both neighbours become its children, so the stored order of the ends does not matter.
    const int32_t pairs[] = {0, 1, 1, 2};
    g.AddEdges(pairs);
    g.SetRoot(g.GetVertex(1));
    EXPECT_EQ(g.Root(), g.GetVertex(1));
    EXPECT_TRUE(g.GetVertex(1)->IsRoot());
    EXPECT_EQ(g.GetVertex(0)->Parent(), g.GetVertex(1));
    EXPECT_EQ(g.GetVertex(2)->Parent(), g.GetVertex(1));
    EXPECT_EQ(g.GetVertex(1)->Parent(), nullptr);
    // Re-hanging vertex 2 under 0 frees its edge to the old parent.
    g.GetVertex(2)->SetParent(g.GetVertex(0));
    EXPECT_EQ(g.GetVertex(2)->Parent(), g.GetVertex(0));
    // One edge was freed and one added between 0 and 2, so the total stays at 2.
    EXPECT_EQ(g.EdgeCount(), 2);
    EXPECT_EQ(g.FindEdge(g.GetVertex(1), g.GetVertex(2)), nullptr);
    g.FreeVertex(g.GetVertex(1));
    EXPECT_EQ(g.Root(), nullptr);
}

// ---- copies and the binary form

namespace {
// Builds a graph with something in each place a copy or a stream has to carry: feature and user
// attributes, text outside ASCII, a graph title, attributes local to one edge, source and sink,
// and part data. expectSameGraph names these attributes and vertices directly, so the two must be
// changed together.
std::unique_ptr<TGraph> sampleGraph() {
    auto g = std::make_unique<TGraph>();
    g->SetFeatures(TGraph::Weighted | TGraph::Network | TGraph::Tree);
    g->CreateVertexAttr("name", atString);
    g->CreateEdgeAttr("code", atInt32);
    g->Map()->SafeDefine("title", atWideString);
    g->SetString("title", QStringLiteral("Шахта №1"));
    g->AddVertices(4);
    // A chain 0-1-2-3 plus a loop on 3. That makes four edges for four vertices, which lets one
    // loop below fill both.
    const int32_t pairs[] = {0, 1, 1, 2, 2, 3, 3, 3};
    g->AddEdges(pairs);
    for (int i = 0; i < 4; ++i) {
        g->GetVertex(i)->SetString("name", QStringLiteral("узел %1").arg(i));
        g->GetEdge(i)->SetWeight(1.5 * i);
        g->GetEdge(i)->SetInt32At(g->EdgeAttrMap().Offset("code"), 100 + i);
    }
    g->GetEdge(1)->Local()->Map()->Define("note", atString);
    g->GetEdge(1)->Local()->SetString("note", "x");
    g->SetNwSource(g->GetVertex(0));
    g->SetNwSink(g->GetVertex(3));
    g->Reserved = 77;
    // Comes after the edges are in, because adding an edge throws part data away.
    g->FindParts();
    return g;
}

// Compares a sample graph `a` with its copy `b`. A failed ASSERT leaves only this helper, and the
// calling test goes on.
void expectSameGraph(TGraph& a, TGraph& b) {
    EXPECT_EQ(a.Features(), b.Features());
    EXPECT_EQ(a.PartCount, b.PartCount);
    EXPECT_EQ(a.Connected, b.Connected);
    EXPECT_EQ(a.Reserved, b.Reserved);
    EXPECT_EQ(a.GetString("title"), b.GetString("title"));
    ASSERT_EQ(a.VertexCount(), b.VertexCount());
    ASSERT_EQ(a.EdgeCount(), b.EdgeCount());
    for (int i = 0; i < a.VertexCount(); ++i) {
        EXPECT_EQ(b.GetVertex(i)->Index, i);
        EXPECT_EQ(a.GetVertex(i)->GetString("name"), b.GetVertex(i)->GetString("name"));
    }
    for (int i = 0; i < a.EdgeCount(); ++i) {
        TEdge* x = a.GetEdge(i);
        TEdge* y = b.GetEdge(i);
        EXPECT_EQ(y->Index, i);
        EXPECT_EQ(x->V1->Index, y->V1->Index);
        EXPECT_EQ(x->V2->Index, y->V2->Index);
        EXPECT_EQ(x->GetFloat64(".Weight"), y->GetFloat64(".Weight"));
        EXPECT_EQ(x->GetInt32("code"), y->GetInt32("code"));
    }
    ASSERT_NE(b.GetEdge(1)->LocalIfAny(), nullptr);
    EXPECT_EQ(b.GetEdge(1)->LocalIfAny()->GetString("note"), "x");
    // Compared with b's own vertices, so a copy whose source or sink still pointed into `a` would
    // not pass.
    EXPECT_EQ(b.NwSource(), b.GetVertex(0));
    EXPECT_EQ(b.NwSink(), b.GetVertex(3));
}
} // namespace

TEST(GraphCopy, AssignCopiesEverything) {
    auto a = sampleGraph();
    TGraph b;
    b.Assign(*a);
    expectSameGraph(*a, b);
    TPointerVector path;
    EXPECT_EQ(b.FindMinPath(b.GetVertex(0), b.GetVertex(3), &path), 0 + 1.5 + 3.0);
    // A plain attribute set built on the graph's own map still is not a graph, so Assign must
    // refuse it.
    TAttrSet plain(a->Map());
    EXPECT_THROW(b.Assign(plain), EVectorError);
}

TEST(GraphStream, RoundTrip) {
    auto a = sampleGraph();
    TVMemStream s;
    a->WriteToStream(s);
    s.Seek(0);
    TGraph b;
    b.ReadFromStream(s);
    // The reader has to consume exactly what was written, with no bytes left over.
    EXPECT_EQ(s.Position(), s.Size());
    expectSameGraph(*a, b);
    EXPECT_EQ(b.State, a->State);
    EXPECT_EQ(b.GetVertex(2)->PartNo(), 0);
}

// A graph writes a stream that reads back and writes again to the same
// bytes, whatever features and attributes it has.
TEST(GraphStream, AGraphReadBackWritesTheSameBytes) {
    // Covers each combination of the low six feature bits. The sample starts with some features
    // on, so the call both adds and drops attributes on a graph already filled.
    for (int f = 0; f < 64; ++f) {
        SCOPED_TRACE(f);
        auto a = sampleGraph();
        a->SetFeatures(uint8_t(f));
        vztest::ExpectWrittenStreamReadsBackAlike(*a);
    }
}

// A graph read from a stream whose edge attributes come in any order (as
// another writer may give them) writes a stream that reads back and writes
// again to the same bytes.
TEST(GraphStream, EdgeAttributesInAnyOrderWriteAlikeTwice) {
    auto a = sampleGraph();
    // Weighted gives '.Weight' and Network gives '.MaxFlow' and '.Flow'. With "code", "length" and
    // "kind" that makes the six edge attributes expected below.
    a->SetFeatures(TGraph::Weighted | TGraph::Network | TGraph::Geom3D);
    a->CreateEdgeAttr("length", atFloat32);
    a->CreateEdgeAttr("kind", atUInt8);
    TVMemStream full, maps;
    a->WriteToStream(full);
    a->Map()->WriteToStream(maps);
    a->VertexAttrMap().WriteToStream(maps);
    const TAttrMap& edges = a->EdgeAttrMap();
    TVMemStream edgeMap;
    edges.WriteToStream(edgeMap);
    // A graph stream opens with the graph's map, then the vertex map, then the edge map. Skipping
    // the sizes of all three leaves the part that is reused unchanged.
    const QByteArray rest = vztest::StreamBytes(full).mid(maps.Size() + edgeMap.Size());
    std::vector<int32_t> order(size_t(edges.Count()));
    // next_permutation reaches all 6! = 720 orders only when it starts from the sorted one.
    std::iota(order.begin(), order.end(), 0);
    ASSERT_EQ(order.size(), 6u);
    int orders = 0;
    do {
        TVMemStream s;
        s.Write(maps.Memory(), maps.Size());
        s.WriteInt32(edges.Count());
        // Writes the edge map by hand. Only the listing order changes: each attribute keeps its
        // offset, so the values in `rest` still line up.
        for (int32_t i : order) {
            s.WriteString(edges.NameAt(i));
            s.WriteByte(uint8_t(edges.TypeAt(i)));
            s.WriteInt32(edges.OffsetAt(i));
        }
        s.Write(rest.constData(), int32_t(rest.size()));
        s.Seek(0);
        TGraph b;
        ASSERT_NO_THROW(b.ReadFromStream(s));
        SCOPED_TRACE(orders++);
        vztest::ExpectWrittenStreamReadsBackAlike(b);
    } while (std::next_permutation(order.begin(), order.end()));
}

// A graph stream whose vertex map lays a plain 4-byte value over the vertex
// names' references (read, such a graph wrote other bytes each time round)
// is refused; the same stream with the value beside them reads and writes
// back alike.
TEST(GraphStream, OverlappingDefinitionsAreRefused) {
    for (const bool overlap : {false, true}) {
        SCOPED_TRACE(overlap ? "over the names" : "beside them");
        auto a = sampleGraph();
        const int32_t tag = a->CreateVertexAttr("tag", atInt32);
        for (int i = 0; i < a->VertexCount(); ++i)
            a->GetVertex(i)->SetInt32At(tag, 1 + i);
        TVMemStream full;
        a->WriteToStream(full);
        QByteArray bytes = vztest::StreamBytes(full);
        // The vertex map's entry: name, type code, offset.
        const QByteArray entry = QByteArray("\x03\0\0\0tag\x07", 8);
        const qsizetype at = bytes.indexOf(entry);
        ASSERT_GE(at, 0);
        // A second match would leave it unclear which bytes to patch.
        ASSERT_EQ(bytes.indexOf(entry, at + 1), -1);
        if (overlap) {
            const int32_t names = a->VertexAttrMap().Offset("name");
            // The offset directly follows the entry, so this moves "tag" onto the place where
            // "name" is kept.
            std::memcpy(bytes.data() + at + entry.size(), &names, 4);
        }
        TVMemStream s;
        s.Write(bytes.constData(), int32_t(bytes.size()));
        s.Seek(0);
        TGraph b;
        if (!overlap) {
            ASSERT_NO_THROW(b.ReadFromStream(s));
            vztest::ExpectWrittenStreamReadsBackAlike(b);
            continue;
        }
        try {
            b.ReadFromStream(s);
            // Does not end the test, so the next line can also report whether the graph that was
            // read writes the same bytes again.
            ADD_FAILURE() << "read";
            vztest::ExpectWrittenStreamReadsBackAlike(b);
        } catch (const EVectorError& e) {
            EXPECT_EQ(e.Message(), "Class TAttrMap: attributes 'name' and 'tag' overlap");
        }
    }
}

TEST(GraphStream, EveryTruncationRaisesAndLeavesNoDamage) {
    auto a = sampleGraph();
    TVMemStream full;
    a->WriteToStream(full);
    // Tries every proper prefix, from the empty stream to one byte short. Either exception type
    // will do. `b` is destroyed after each failed read, so a half-read graph has to be
    // destructible.
    for (int32_t cut = 0; cut < full.Size(); ++cut) {
        TVMemStream s;
        s.Write(full.Memory(), cut);
        s.Seek(0);
        TGraph b;
        bool raised = false;
        try {
            b.ReadFromStream(s);
        } catch (const EVStream&) {
            raised = true;
        } catch (const EVectorError&) {
            raised = true;
        }
        EXPECT_TRUE(raised) << "cut at " << cut;
    }
}

TEST(GraphStream, CorruptedCountsAndIndicesRaise) {
    auto a = sampleGraph();
    TVMemStream full;
    a->WriteToStream(full);
    // Overwrite one 32-bit field at a time with hostile values.
    const int32_t hostile[] = {-1, -2, 0x7FFFFFFF, 1000000, 4};
    // Moves one byte at a time because strings and single-byte fields leave the 32-bit fields at
    // unaligned positions.
    for (int32_t at = 0; at + 4 <= full.Size(); at += 1) {
        for (int32_t v : hostile) {
            TVMemStream s;
            s.Write(full.Memory(), full.Size());
            s.Seek(at);
            s.WriteInt32(v);
            s.Seek(0);
            TGraph b;
            // A read may also succeed, as when the changed bytes are only part of a weight. An
            // exception of any type other than these three would escape and fail the test.
            try {
                b.ReadFromStream(s);
            } catch (const EVStream&) {
            } catch (const EVectorError&) {
            } catch (const ERBTreeError&) {
            }
        }
    }
    SUCCEED(); // no crash and no sanitizer report
}
