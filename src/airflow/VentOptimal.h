#pragma once
// The regulated distributions (1 optimal: only regulator branches and
// branches with a regulator limit are throttled; 2 ideal: every branch may be)
// and the consumer table of the run reports.

#include "NetworkTables.h"
#include "VentInput.h"

#include <QStringList>

#include <functional>
#include <optional>

// Receives each progress line of a regulated distribution as it is written
// ("Итерация N", "1 этап ", "2 этап "), before the solve it announces, so
// that a window can show how far a long run has come.
using TProgressProc = std::function<void(const QString&)>;

// Regulated distribution in mode 1 or 2; progress lines into report (and to
// progress, when set). Messages go to the log (the impossible supply also as
// a message, once the flows are known to hold). False when it was not made:
// the input was refused, a solve failed, the natural stage left a branch out
// of kilter, or the final flows do not balance (the log names the branch or
// node, and the branches taken out of the calculation); then the grids and
// the node pressures are left as they were. The flows are written in each
// branch's drawn direction: one the regulation turned gets a negative flow.
bool OptimalDistribution(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                         QStringList& report, int precision, uint8_t mode,
                         const TLogMessageProc& log, const TProgressProc& progress = {});

// Why the flows in the arrays are no distribution: the first node whose
// air is not kept or branch whose drop does not answer its airway, fan and
// regulator (or the node pressures), with the text naming it; an empty
// text when they balance. step is the solve's last flow step, by which a
// branch's drop may stand off its characteristic.
struct TRegulationFault {
    int32_t Branch = 0;
    int32_t Node = 0;
    QString Text;
};
TRegulationFault RegulatedFlowsFault(double step);

// Whether some branch of the arrays has a required flow: a consumer the
// regulated distributions give air to (a fixed flow has one too).
bool HasRequiredFlow();
// Why a regulated distribution is not made without one.
QString NoRequiredFlowText();

// The upper flow bound at which a fan's pressure falls to zero, or false when
// the curve never reaches zero (the bound is then left as it is).
bool FanZeroPressureFlow(double a, double b, double c, double& flow);

// Appends the consumer table (branches with a required flow above 0.09 m3/s).
void ConsumerReport(QStringList& lines, uint8_t unitsFactor);
// The parts of that table: its heading lines, the line of one consumer
// (the flows in the display unit; a flow not known is printed "-", with
// its supply) and the closing line; a report of the flows a file keeps
// builds the same table from the branch table.
QStringList ConsumerReportHeading(uint8_t unitsFactor);
QString ConsumerReportLine(int32_t number, int32_t startNode, int32_t endNode, double required,
                           std::optional<double> flow);
QString ConsumerReportEnd();
// Listed in the table: a required flow above this, in m3/s.
constexpr double kConsumerListedFlow = 0.09;
