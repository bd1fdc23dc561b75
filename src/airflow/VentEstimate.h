#pragma once
// A start estimate of the steady air distribution for the network solver:
// Newton's method on node pressures (the global gradient form), all surface
// nodes joined in one node of pressure 0, one sparse Cholesky factorisation
// per iteration. The airway loss is smoothed near zero flow and sharpened
// over the iterations, so that airways with almost no air keep the pressure
// system well conditioned; a step that does not lower the network's energy is
// halved; conservation is made exact at the end. Airways lose h = R*Q*|Q| + Rl*Q, fans follow their curves,
// constant-pressure branches (natural draught, zero-loss airways) tie the
// pressures of their ends, fixed-flow branches carry their flow.
//
// The estimate only places the solver next to its answer: flows and
// additional depressions are set as the solver itself defines them, and the
// out-of-kilter method decides arc by arc what remains to be done.

#include <cstdint>
#include <vector>

enum TEstimateOutcome : uint8_t {
    eoNotTried = 0,  // the cold start was forced
    eoUsed = 1,      // the solve started from the estimate
    eoNotFresh = 2,  // the arrays already hold flows: the caller continues a solve
    eoUnsupported,   // bounds or characteristics that the estimate does not model
    eoDisconnected,  // nodes that reach the atmosphere through no airway or fan
    eoSourceLoop,    // constant-pressure branches closing a loop
    eoNoConvergence, // Newton's method did not converge within its limit
    eoNotFinite,     // the iteration left the finite numbers
    eoOffCurve,      // a fan left of its curve top or reversed, a draught against its sense
    eoFactorisation, // the pressure system could not be factorised
    eoUnbalanced,    // a part held only by fixed flows: the flows cannot balance
    eoOutOfKilter,   // some arc out of kilter at every step (a regulator too weak)
};

struct TEstimate {
    TEstimateOutcome Outcome = eoNotTried;
    int Iterations = 0;
    double FlowChange = 0; // the largest flow change of the last iteration
    bool Started = false;  // Newton began at EstimateStartFlows
};

// Largest imbalance of flow at any underground node that a solve started from
// the estimate may show, m3/s.
constexpr double kEstimateBalance = 1e-8;

// Newton iterations allowed before the estimate is given up.
extern int EstimateNewtonLimit;

// Flows by arc position (index 0 unused) at which Newton begins, when they
// hold one finite flow for each arc of the network estimated, conserved at
// every node: the answer of a network that differs from this one in a few
// arcs (a destroyed device, a fire) leads to this one's in a few iterations,
// the last of them with the pressure system's factors kept. When they lead
// to no estimate, Newton begins at its own first flows as without them.
// Empty for none; a series of solves sets them for its duration
// (TEstimateStartScope).
extern std::vector<double> EstimateStartFlows;

// Clears EstimateStartFlows when the series that set them ends.
struct TEstimateStartScope {
    TEstimateStartScope() = default;
    TEstimateStartScope(const TEstimateStartScope&) = delete;
    TEstimateStartScope& operator=(const TEstimateStartScope&) = delete;
    ~TEstimateStartScope() { EstimateStartFlows.clear(); }
};

// Estimates arcs 1..arcs over nodes 1..nodes of the arrays laid by the input
// step. On eoUsed the flows and both additional depressions of every arc are
// set; otherwise the arrays are left untouched.
TEstimate EstimateAirDistribution(int arcs, int nodes);
