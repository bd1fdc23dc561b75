// The stored routes of the example mine's emergency-plan positions, worked
// out by the program's own calculations on the scheme just written: for a
// fire in the position's branch, the escape routes of the miners from both
// ends of the branch to the nearest surface node, and the ways of two
// mine-rescue teams from the shaft bottom to the fire.

#include "ExampleMine.h"

#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "VentFire.h"
#include "VentInput.h"
#include "VentRun.h"
#include "VentSearchRoads.h"

#include <QFileInfo>

namespace {

// The rescue teams start at the end of the shaft bottom's first drift.
constexpr int32_t kRescueBase = 3;

QString branchText(const TAStringGrid& g, int32_t number) {
    return QString::number(number) + QLatin1Char(' ') + g.Cells(dcName, FindBranchRow(number));
}

// The length, time and route cells as the route windows write them.
QStringList resultCells(const TRouteResult& r) {
    QStringList numbers;
    for (int32_t n : r.Branches)
        numbers << QString::number(n);
    return {QString::number(r.Length, 'g', 15) + QStringLiteral(" м"),
            QString::number(qint64(std::nearbyint(r.Time))) + QStringLiteral(" мин"),
            numbers.join(QLatin1Char(','))};
}

void appendRow(TAStringGrid& g, const QStringList& cells) {
    const int row = g.Cells(0, 0).isEmpty() ? 0 : g.RowCount();
    if (row >= g.RowCount())
        g.SetRowCount(row + 1);
    for (int c = 0; c < cells.size(); ++c)
        g.SetCells(c, row, cells[c]);
}

} // namespace

bool StoreExampleRoutes(const QString& schemeFile, const std::map<int, int>& positions,
                        TNetworkTables& out, QString& error) {
    TGCollFigure current;
    TSchemeReadResult read;
    std::unique_ptr<TGCollFigure> doc = LoadSchemeFile(schemeFile, current, 0, {}, read);
    if (!doc) {
        error = read.Error + QLatin1Char(' ') + read.Detail;
        return false;
    }
    ParseTablesIntoForm(read.TablesText, read.Version, false, doc.get());
    DocumentKind = 1;
    SchemeChecked = false;
    QStringList errors;
    TRunEnvironment env;
    env.Document = doc.get();
    env.Log = [&](const QString& text, int flags, int) {
        if (flags & kLogErrorFlag)
            errors << text;
    };
    const TRunResult run = CalcNormalDistribution(env);
    if (!run.InputOk || !errors.isEmpty()) {
        error = QStringLiteral("нормальное воздухораспределение: ") + errors.join(QLatin1Char(' '));
        return false;
    }

    TAStringGrid& g = NetworkTables().TablData;
    LoadBranchHeights(g);
    for (const auto& [branch, position] : positions) {
        QStringList rich;
        if (!CalcFireEmergency(env, branch, rich, TFireHooks{}) ||
            !SetupFireBranch(g, BranchPositionOfNumber(branch), env.Log, SpreadMarks)) {
            error = QStringLiteral("пожар в ветви ") + QString::number(branch);
            return false;
        }
        const std::span<const int32_t> smoke(SpreadMarks.data(), SpreadMarks.size());
        const QString pla = QString::number(position);
        for (int end = 0; end < 2; ++end) {
            const TRouteResult r = FindRoute(branch, end, rsSurfaceNode, 0, sfMiners, wkTime, 1, 0,
                                             0, smoke, {});
            if (!r.Found) {
                error = QStringLiteral("нет маршрута из ветви ") + QString::number(branch);
                return false;
            }
            appendRow(out.TempTableM,
                      QStringList{pla, branchText(g, branch),
                                  (end == 0 ? QStringLiteral("Из начального (")
                                            : QStringLiteral("Из конечного (")) +
                                      QString::number(r.StartNode) + QLatin1Char(')'),
                                  QStringLiteral("ближайший узел поверхности"), QString()} +
                          resultCells(r));
        }
        // Team 1 explores in breathable air; team 2 goes to put the fire out.
        const struct {
            const char* team;
            int work;
        } teams[] = {{"1", kWorkExploration}, {"2", kWorkAccidentLiquidation}};
        for (const auto& t : teams) {
            const TRouteResult r = FindRoute(kRescueBase, 1, rsRescuerToBranch, branch, sfRescuers,
                                             wkTime, kAtmosphereBreathable, t.work, 0, smoke, {});
            if (!r.Found) {
                error = QStringLiteral("нет пути отделения к ветви ") + QString::number(branch);
                return false;
            }
            appendRow(out.TempTableS, QStringList{pla, QString::fromLatin1(t.team),
                                                  branchText(g, kRescueBase), branchText(g, branch)} +
                                          resultCells(r));
        }
    }
    return true;
}
