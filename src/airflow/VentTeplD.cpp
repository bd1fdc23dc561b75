#include "VentTeplD.h"

#include "AUtils.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"
#include "VentInput.h"

#include <cmath>
#include <numbers>

double FireThermalDepression(double X, double beta, double t, double alpha) {
    const double H = 3.3 * (1 - std::exp(-10 * beta * t));
    const double N = H + 1;
    const double D = H * std::exp(-beta * (X - t)) + 1;
    return 1.2 * std::sin(alpha * std::numbers::pi / 180) * (std::log(N / D) / beta + t / 1.3);
}

double CheckedThermalDepression(double tau, double X, double S, double alpha, double Q, bool* ok,
                                const TMessageProc& message) {
    const auto refuse = [&](const char* what) {
        const QString text = QStringLiteral("Ошибка в данных при расчете тепловой депрессии (") +
                             QString::fromUtf8(what) + QLatin1Char(')');
        if (message)
            message(text);
        else
            ShowMessageText(text);
        if (ok)
            *ok = false;
        return 0.0;
    };
    // A value that is no number fails its check as a zero would.
    if (!(Q > 0))
        return refuse("Q <= 0");
    if (!(S > 0))
        return refuse("S <= 0");
    if (!(X > 0))
        return refuse("X <= 0");
    if (!(std::abs(alpha) <= 90))
        return refuse("угол наклона вне пределов от -90 до 90 град.");
    const double beta = 0.003 * (5 * S / Q + 4) / std::sqrt(S);
    const double t = (Q / S + 4) * tau / 15;
    const double h = FireThermalDepression(X, beta, t, alpha);
    // Values far beyond a real working's (a flow of 1e300) overflow the
    // exponent; "inf" must never reach the branch table.
    if (!std::isfinite(h))
        return refuse("результат не является конечным числом: проверьте длину, сечение и расход");
    if (ok)
        *ok = true;
    return h;
}

TBranchFireData ReadBranchFireData(const TAStringGrid& grid, int row) {
    TBranchFireData d;
    d.Number = grid.Cells(dcNumber, row);
    d.Name = grid.Cells(dcName, row);
    d.Length = grid.Cells(dcLength, row);
    d.Section = grid.Cells(dcSection, row);
    d.Flow = grid.Cells(dcFlowNormal, row);
    const QString held = grid.Cells(dcInclination, row);
    d.Inclination = held;
    // An angle the program wrote is worked out again from the heights as
    // they are now; only a typed one is taken as it stands.
    double heldAngle = 0;
    const bool workedOut = !held.trimmed().isEmpty() && WorkedOutCell(grid, dcInclination, row) &&
                           grid.CellNumber(dcInclination, row, heldAngle);
    if (!held.trimmed().isEmpty() && !workedOut)
        return d;
    d.Inclination.clear();
    d.InclinationWorkedOut = true;
    int number = 0;
    const int p = TryTextToInt(d.Number.trimmed(), number) ? BranchPositionOfNumber(number) : -1;
    if (p < 1)
        return d;
    const TBranchDataRec& b = BranchArray[p];
    const auto elevation = [](int32_t nodeNumber) {
        const int i = FindNodeIndex(nodeNumber);
        return i >= 1 ? NodeArray[i].Z : 0.0;
    };
    // A height of 0 is no mark, as for the run: the angle is unknown, never
    // worked out from a height nobody gave.
    for (int col : {dcStartNode, dcEndNode})
        if (const int32_t node = CellInt(grid, col, row); elevation(node) == 0) {
            d.NoHeightNode = node;
            return d;
        }
    const double dz =
        elevation(CellInt(grid, dcEndNode, row)) - elevation(CellInt(grid, dcStartNode, row));
    if (b.Length <= 0) {
        Inclination[p] = 0;
    } else {
        const double sinA = dz / b.Length;
        if (std::abs(sinA) < 1) {
            const double a = std::asin(std::abs(sinA)) * 180 / std::numbers::pi;
            Inclination[p] = dz < 0 ? -a : a;
        }
    }
    d.Inclination = QString::number(std::nearbyint(Inclination[p]), 'f', 0);
    if (d.Inclination == QLatin1String("-0"))
        d.Inclination = QStringLiteral("0");
    // The heights still give what the run wrote: shown as the cell shows it.
    if (workedOut && heldAngle == std::nearbyint(Inclination[p]))
        d.Inclination = held;
    return d;
}

bool AutoThermalDepression(const TAStringGrid& grid, int row, int unitsFactor,
                           const TThermalDialogProc& dialog, double& depression,
                           const TMessageProc& message) {
    depression = 0;
    const TBranchFireData d = ReadBranchFireData(grid, row);
    // An angle the nodes' heights cannot give is asked, as for a level
    // working.
    if (d.NoHeightNode != 0 && d.Inclination.trimmed().isEmpty())
        return dialog && dialog(grid, row, depression);
    double length = 0, section = 0, alpha = 0, flow = 0;
    // Without these numbers the depression cannot be computed: the branch
    // and every field it lacks are named, whatever else the run has said.
    QStringList missing;
    const auto take = [&missing](const QString& text, const QString& field, double& value) {
        if (TryTextToFloat(text, value))
            return;
        const QString typed = text.trimmed();
        missing << (typed.isEmpty() ? field : QStringLiteral("%1 (\"%2\")").arg(field, typed));
    };
    take(d.Length, QStringLiteral("длина"), length);
    take(d.Section, QStringLiteral("сечение"), section);
    take(d.Inclination, QStringLiteral("угол наклона"), alpha);
    take(d.Flow, QStringLiteral("расход воздуха до пожара"), flow);
    if (!missing.isEmpty()) {
        const QString text =
            QStringLiteral("Ошибка в данных при расчете тепловой депрессии: в ветви %1 не заданы "
                           "числом: %2")
                .arg(d.Number.trimmed(), missing.join(QStringLiteral(", ")));
        if (message)
            message(text);
        else
            ShowMessageText(text);
        return false;
    }
    if (alpha == 0)
        return dialog && dialog(grid, row, depression);
    // The flow before the fire may run against the drawn direction; the
    // heated zone depends on its magnitude, as in the dialog.
    const double Q = std::abs(flow / (unitsFactor > 0 ? unitsFactor : 1));
    bool ok = false;
    const double h = CheckedThermalDepression(kAutoFireMinutes, length, section, alpha, Q, &ok,
                                              message);
    if (!ok)
        return false;
    // To the hundredth, as the table would show it.
    depression = TextToFloatDef(FloatToStrFixed(h, 2), 0.0);
    return true;
}
