#include "VentResults.h"

#include "AUtils.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <cmath>

namespace {

void Report(const TLogMessageProc& log, const QString& text, int flags, int number) {
    if (log)
        log(text, flags, number);
}

QString FlowText(double value, uint8_t units) {
    return FloatToStrFixed(value, units == 1 ? 2 : 0);
}

} // namespace

double BranchDepression(int i, double x) {
    const TBranchDataRec& b = BranchArray[i];
    using namespace KilterRules;
    const double Q = b.Flow;
    double h = b.Resistance * Q * Q + std::abs(Q) * b.LaminarResistance;
    const bool fixed = b.TypeCode == kTypeFixedFlow;
    double reg = 0;
    if (Q < -0.001) {
        if (BackwardSurplusAfterDecrease(b, x) > 0.0001) {
            reg = b.BackwardTerm / (Q * Q);
            if (reg > 0.00009)
                h += b.BackwardTerm;
            else
                reg = 0;
        }
    } else if (Q > 0.001) {
        if (ForwardSurplusAfterIncrease(b, x) > 0.0001 || (fixed && RequiredFlow[i] > 0.01)) {
            reg = b.ForwardTerm / (Q * Q);
            if (std::abs(reg) > 0.00009)
                h += b.ForwardTerm;
            else
                reg = 0;
        }
    } else if (ForwardSurplusAfterIncrease(b, x) > 0.0001) {
        reg = 100 * b.ForwardTerm;
        if (reg > 0.00009)
            h += b.ForwardTerm;
        else
            reg = 0;
    } else if (BackwardSurplusAfterDecrease(b, x) > 0.0001) {
        reg = 100 * b.BackwardTerm;
        if (reg > 0.00009)
            h += b.BackwardTerm;
        else
            reg = 0;
    }
    if (reg > b.RegulatorResistance)
        reg = b.RegulatorResistance;
    BranchDepressions[i] = h;
    if (fixed)
        RegulatorFlowResistance[i] = reg;
    return h;
}

void WriteSolverResults(TAStringGrid& branches, TAStringGrid& fans, TAStringGrid& consumers,
                        double lastStep, uint8_t units, uint8_t mode, const TLogMessageProc& log) {
    const bool perSecond = units == 1;
    const double factor = units == 0 ? 1.0 : double(units);
    SetFlowUnitHeadings(branches, fans, nullptr, units);

    const bool normalModes = mode == rmNormal || mode == rmOptimal || mode == rmIdeal;
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        try {
            for (int col : {dcCalcRegulator, dcRequiredFlow, dcFlowNormal, dcFlowEmergency,
                            dcVelocity, dcDepression, dcInclination})
                branches.SetCells(col, row, QString());
            const int n = TextToIntDef(branches.Cells(dcNumber, row).trimmed(), 0);
            if (n <= 0)
                continue;
            const int i = BranchPositionOfNumber(n);
            if (i < 1)
                continue;
            TBranchDataRec& b = BranchArray[i];
            double h = BranchDepression(i, lastStep);
            if (mode == rmFire && b.TypeCode == kTypeFire && BranchCount >= 1)
                h += BranchArray[BranchCount].ForwardTerm;
            const QString sectionText = branches.Cells(dcSection, row).trimmed();
            if (!sectionText.isEmpty()) {
                double s = 0;
                if (TryTextToFloat(sectionText, s))
                    b.Section = s;
                else
                    Report(log,
                           QStringLiteral("Ошибка преобразования сечения выработки в строке ") +
                               QString::number(row),
                           kLogPlain, 0);
            }
            Velocity[i] = b.Section > 0.01 ? std::abs(b.Flow / b.Section) : 0.0;
            if (b.HasCharacteristic > 0)
                h = b.ForwardTerm;
            BranchDepressions[i] = h;
            if (normalModes) {
                branches.SetCells(dcFlowNormal, row, FlowText(factor * b.Flow, units));
                branches.SetCells(dcFlowEmergency, row, QString());
            } else {
                branches.SetCells(dcFlowEmergency, row, FlowText(factor * b.Flow, units));
            }
            branches.SetCells(dcDepression, row, FloatToStrFixed(h, 2));
            if (RequiredFlow[i] > 0)
                branches.SetCells(dcRequiredFlow, row,
                                  FloatToStrFixed(factor * RequiredFlow[i], 2));
            const bool fixed = b.TypeCode == kTypeFixedFlow;
            if (fixed && RegulatorFlowResistance[i] != 0) {
                double own = 0;
                const QString rText = branches.Cells(dcResistance, row).trimmed();
                if (!rText.isEmpty() && !TryTextToFloat(rText, own)) {
                    Report(log,
                           QStringLiteral("Ошибка преобразования R в строке ") +
                               QString::number(row),
                           kLogPlain, 0);
                    own = 0;
                }
                if (own < 0.00001)
                    own = 0;
                RegulatorFlowResistance[i] -= own;
            }
            if (normalModes && RegulatorFlowResistance[i] != 0)
                branches.SetCells(dcCalcRegulator, row,
                                  FloatToStrFixed(RegulatorFlowResistance[i], 4));
            if (mode == rmNormal && fixed && RegulatorFlowResistance[i] < 0)
                Report(log,
                       QStringLiteral("Недопустимый режим: для ветви ") +
                           QString::number(b.Number) +
                           QStringLiteral(" требуется отрицательное сопротивление регулятора"),
                       kLogBranchWarning, b.Number);
            if (Velocity[i] != 0)
                branches.SetCells(dcVelocity, row, FloatToStrFixed(Velocity[i], 2));
            if (Inclination[i] != 0)
                branches.SetCells(dcInclination, row, FloatToStrFixed(Inclination[i], 2));
        } catch (const std::exception&) {
            Report(log,
                   QStringLiteral("Ошибка преобразования данных в строке ") + QString::number(row),
                   kLogPlain, 0);
        }
    }

    for (int row = fans.FixedRows(); row < fans.RowCount(); ++row) {
        const int n = TextToIntDef(fans.Cells(vcNumber, row).trimmed(), 0);
        const int i = n > 0 ? BranchPositionOfNumber(n) : -1;
        if (i < 1)
            continue;
        fans.SetCells(vcDepression, row, FloatToStrFixed(BranchDepressions[i], 2));
        fans.SetCells(vcFlow, row, FlowText(factor * BranchArray[i].Flow, units));
    }

    if (consumers.RowCount() > 1 && consumers.ColCount() > ccComputed) {
        const QString unit =
            perSecond ? QStringLiteral("расход, м3/с") : QStringLiteral("расход, м3/мин");
        consumers.SetCells(ccRequired, 1, unit);
        consumers.SetCells(ccComputed, 1, unit);
    }
}

void WriteSolverResultsToGrids(TNetworkTables& tables, uint8_t unitsFactor, uint8_t mode,
                               double lastStep, const TLogMessageProc& log) {
    WriteSolverResults(tables.TablData, tables.TablVen, tables.TablConsumers, lastStep, unitsFactor,
                       mode, log);
}
