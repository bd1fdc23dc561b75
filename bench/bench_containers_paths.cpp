// Minimum-weight paths on a generated network of the program's largest size:
// 5000 nodes and 6000 branches, as the route search sees it: either 12000
// directed arcs (two per branch, travel-time weights) or 6000 undirected edges
// (length weights).

#include "Graphs.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Keep kBranches at least kNodes - 1: the tree alone takes 4999 branches, leaving 1001 of the 6000
// for the random extras, and lengths are made for kBranches branches only.
constexpr int kNodes = 5000;
constexpr int kBranches = 6000;

struct Network {
    // Flat pairs: branch i has its start at 2 * i and its end at 2 * i + 1, so branch 3 uses
    // entries 6 and 7.
    std::vector<int32_t> ends; // start, end per branch
    std::vector<double> length;
    std::vector<double> climb; // extra cost of the backward arc
};

// A connected network: a random spanning tree plus random extra branches.
const Network& network() {
    // Built on the first call and then shared; the fixed seed gives each benchmark the same
    // network.
    static const Network net = [] {
        Network n;
        std::mt19937 rng(5000);
        for (int v = 1; v < kNodes; ++v) {
            // The other end is drawn from the nodes below v, which are already joined, so the tree
            // stays connected; v = 1 can only get node 0.
            n.ends.push_back(int32_t(rng() % v));
            n.ends.push_back(v);
        }
        while (int(n.ends.size()) / 2 < kBranches) {
            const int a = int(rng() % kNodes);
            const int b = int(rng() % kNodes);
            // Loops at one node are redrawn, but a repeated pair is kept as a parallel branch.
            if (a == b)
                continue;
            n.ends.push_back(a);
            n.ends.push_back(b);
        }
        for (int i = 0; i < kBranches; ++i) {
            n.length.push_back(10.0 + double(rng() % 990));
            n.climb.push_back(double(rng() % 50));
        }
        return n;
    }();
    return net;
}

std::unique_ptr<TGraph> buildGraph(bool directed) {
    const Network& n = network();
    auto g = std::make_unique<TGraph>();
    g->SetFeatures(directed ? TGraph::Weighted | TGraph::Directed : TGraph::Weighted);
    g->AddVertices(kNodes);
    if (directed) {
        std::vector<int32_t> arcs;
        arcs.reserve(size_t(kBranches) * 4);
        for (int i = 0; i < kBranches; ++i) {
            const int32_t a = n.ends[size_t(2 * i)];
            const int32_t b = n.ends[size_t(2 * i + 1)];
            // Branch i becomes arcs 2 * i (forward) and 2 * i + 1 (backward); the weight loop
            // below relies on this order.
            arcs.insert(arcs.end(), {a, b, b, a});
        }
        g->AddEdges(arcs);
        for (int i = 0; i < kBranches; ++i) {
            g->GetEdge(2 * i)->SetWeight(n.length[size_t(i)] / 1.5);
            // With length 90 and climb 30 the forward arc weighs 60 and the backward arc 80.
            g->GetEdge(2 * i + 1)->SetWeight((n.length[size_t(i)] + n.climb[size_t(i)]) / 1.5);
        }
    } else {
        g->AddEdges(n.ends);
        for (int i = 0; i < kBranches; ++i)
            g->GetEdge(i)->SetWeight(n.length[size_t(i)]);
    }
    return g;
}

void searchOnly(benchmark::State& state, bool directed) {
    auto g = buildGraph(directed);
    TPointerVector path;
    // Reseeded on every call, so each run searches the same sequence of node pairs.
    std::mt19937 rng(1);
    for (auto _ : state) {
        TVertex* from = g->GetVertex(int32_t(rng() % kNodes));
        TVertex* to = g->GetVertex(int32_t(rng() % kNodes));
        benchmark::DoNotOptimize(g->FindMinPath(from, to, &path));
    }
}

// What one route search does: build the graph, search, free it.
void buildAndSearch(benchmark::State& state, bool directed) {
    TPointerVector path;
    TPointerVector vertices;
    std::mt19937 rng(1);
    for (auto _ : state) {
        // The graph is local to the iteration, so freeing it is timed as well.
        auto g = buildGraph(directed);
        TVertex* from = g->GetVertex(int32_t(rng() % kNodes));
        // The target is always the last node; only the start varies.
        benchmark::DoNotOptimize(g->FindMinPath(from, g->GetVertex(kNodes - 1), &path));
        g->EdgePathToVertexPath(from, path, vertices);
    }
}

void BM_MinPath_12000DirectedArcs(benchmark::State& s) {
    searchOnly(s, true);
}
void BM_MinPath_6000Edges(benchmark::State& s) {
    searchOnly(s, false);
}
void BM_BuildAndMinPath_12000DirectedArcs(benchmark::State& s) {
    buildAndSearch(s, true);
}
void BM_BuildAndMinPath_6000Edges(benchmark::State& s) {
    buildAndSearch(s, false);
}

} // namespace

BENCHMARK(BM_MinPath_12000DirectedArcs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinPath_6000Edges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndMinPath_12000DirectedArcs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndMinPath_6000Edges)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
