#pragma once
// The network solver: an out-of-kilter method with discrete flow steps over
// the branch and node arrays. Node potentials are air pressures, branches are
// arcs, and all surface nodes are joined through the atmosphere. It reads and
// writes the calculation arrays only; its messages go to the log callback.

#include "NetworkArrays.h"
#include "NetworkTables.h"

#include <cstdint>

// Number of branches the solver visits (positions 1..ArcCount of BranchOrder).
extern int32_t ArcCount;

// Flow bounds of an unbounded branch.
constexpr double kFlowBoundFree = 100000.0;
// Passes spent on one arc within one flow step before it is left as it is.
constexpr int kMaxKilterPasses = 1000;
// Indexes 1..11 of the flow-step schedule.
constexpr int kScheduleLength = 11;
double FlowStepOfIndex(int index);

// Result codes of a solve.
enum TSolveCode : int {
    scOk = 0,
    scRestart = -1,        // internal: scanning restarts after a surface link
    scNoNewNodeFine = -5,  // a potential change opened no new node
    scNoFiniteChange = -6, // stage 2, coarse mode: no finite potential change
    scNoNewNodeCoarse = -7,
};

struct TSolveStatus {
    int Code = scOk;
    double LastStep = 0;   // the last augmentation amount
    int PassLimitArcs = 0; // arcs left out of kilter by the pass limit
    // The branch number at fault: the arc under treatment when the solve
    // stopped on an error, else the first arc left out of kilter; 0 for none.
    int32_t FaultBranch = 0;
    long long Augmentations = 0;
    long long PotentialChanges = 0;
    // How the solve started: the schedule index of its first step, the
    // outcome of the start estimate (TEstimateOutcome) and its Newton
    // iterations.
    int FirstIndex = 0;
    int Estimate = 0;
    int NewtonIterations = 0;
    bool EstimateStarted = false; // Newton began at EstimateStartFlows
};

// Whether the solve's flows answer the network: it ended without an error
// and left no branch out of kilter. Flows of any other solve are no result.
inline bool SolveBalanced(const TSolveStatus& s) {
    return s.Code == scOk && s.PassLimitArcs == 0;
}
// Why a solve is not balanced, naming the branch at fault; empty when it is.
QString SolveFaultText(const TSolveStatus& s);

// Test switch: the passes one arc may take within one flow step before it is
// left out of kilter; kMaxKilterPasses unless a test lowers it to leave a
// solve unbalanced.
extern int SolverKilterPassLimit;

// Test switch: true makes every solve start from the arrays as the caller
// left them (zero flows after an input build), without the start estimate.
extern bool SolverColdStartForced;

// First and last schedule index for the arguments of SolveAirDistribution.
int ScheduleFirstIndex(int iteration);
int ScheduleLastIndex(int precision, bool fine);

// Solves the network laid into the arrays by BuildSolverInput. stage 0 is
// the natural distribution, 1 and 2 the stages of the regulated ones. With
// altFlow the solve works on AltFlow instead of Flow. lastStep receives the
// last augmentation amount; it starts at the schedule's last step, so it is
// defined also when the solve stops on an error. Returns the status; an error
// ("Неопределенная ошибка PRSW " + code) and arcs left by the pass limit are
// also reported through log.
// A solve of freshly built arrays (all flows and additional depressions 0)
// starts next to its answer: from the start estimate, at the schedule step
// that the estimate's accuracy allows. Where the estimate cannot be had, or
// the caller continues from flows of its own, the solve starts from the
// arrays as they are.
TSolveStatus SolveAirDistribution(int stage, int iteration, int precision, bool altFlow, bool fine,
                                  double& lastStep, const TLogMessageProc& log = TLogMessageProc());

// Bounds of all positions to -100000 and +100000.
void ResetFlowBounds();
// Occurrence counts of all positions to 0.
void ResetArcMarks();

// The rules of one arc, as the solver applies them. Each works on the current
// values of the record; L and U are the arc's flow bounds.
namespace KilterRules {

enum TArcKind : uint8_t {
    akAirway = 0,      // characteristic state 0: airway with an optional regulator
    akFan = 1,         // state 1, type "В": fan or positive natural draught
    akReversed = 2,    // state 1, type "ВР": negative natural draught
    akOtherSource = 3, // state 1, any other type: never labelled
    akSwitchedFan = 4, // state 2: fan switched on by the regulated distributions
};
TArcKind ArcKindOf(const TBranchDataRec& b);

// How the fan curve is cut at its top: "В" gives C below Qtop, "ВР" above.
enum TFanClamp : uint8_t { fcNone = 0, fcBelowTop = 1, fcAboveTop = 2 };
TFanClamp FanClampOf(const TBranchDataRec& b);

// Tolerances of the fine and the coarse mode.
struct TTolerances {
    bool Fine = true;
    double Eps;      // on pressures
    double Tau;      // flows near zero and near bounds in the labelling
    double ZeroBand; // the zero band of the kilter test
    double LowBand;  // lower-bound margin of the kilter test
    double UpBand;   // upper-bound margin of the kilter test
    double MinAugment;
    double ThetaStart;
};
TTolerances FineTolerances(double lastStep);
TTolerances CoarseTolerances();

struct TStep {
    double Delta0; // current step of the schedule
    double Delta;  // current augmentation amount
};

double FanPressure(const TBranchDataRec& b, TFanClamp clamp, double q);
inline double RegulatorPressure(const TBranchDataRec& b, double q) {
    return b.RegulatorResistance * q * q;
}
double ForwardSurplusAfterIncrease(const TBranchDataRec& b, double x);
double ForwardSurplusAfterDecrease(const TBranchDataRec& b, double x);
double BackwardSurplusAfterIncrease(const TBranchDataRec& b, double x);
double BackwardSurplusAfterDecrease(const TBranchDataRec& b, double x);

// 1 the flow must rise, -1 fall, 0 in kilter.
int KilterState(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp,
                const TStep& step, const TTolerances& tol);

// Whether the arc may be labelled across in direction dir (+1 its flow would
// rise, -1 fall): 1 yes, 0 no (it goes to the cut list), -1 skipped.
int Admissible(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
               int stage, double delta0, const TTolerances& tol);

// How much the arc's additional depression must still change before it
// admits flow in direction dir; 1e14 means never.
double Slack(const TBranchDataRec& b, double L, double U, TArcKind kind, TFanClamp clamp, int dir,
             bool current, double delta0, const TTolerances& tol);

} // namespace KilterRules
