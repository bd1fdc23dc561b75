#include "VentResults.h"

#include "AUtils.h"
#include "SchemeConsistency.h"
#include "VentGas.h"
#include "VentInput.h"
#include "VentSolver.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

void Report(const TLogMessageProc& log, const QString& text, int flags, int number) {
    if (log)
        log(text, flags, number);
}

// A trimmed cell's number; false for a text that is no number.
bool TrimmedNumber(const QString& text, double& value) {
    return TryCellToFloat(text, value) || TryCellToFloat(text.trimmed(), value);
}

bool roundToDecimals(int maxIntDigits, int decimals, char (&digits)[24], int& count, int& exp);

QString FlowText(double value, uint8_t units, QChar sep) {
    return FixedResultText(value, units == 1 ? 2 : 0, sep);
}

// The digits of a > 0 rounded to `significant` places by scaling it into an
// integer of that many digits in extended precision: the product is off by
// far less than a thousandth, so unless its fraction lies within a
// thousandth of one half, rounding it rounds the exact value. False there,
// and outside the range the scale is exact for.
bool scaledRoundedDigits(double a, int significant, char (&digits)[24], int& count, int& power) {
    static constexpr long double kPow10[] = {
        1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
        1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
        1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
    static_assert(std::numeric_limits<long double>::digits >= 64);
    if (significant > 15 || !(a >= 1e-6 && a < 1e15))
        return false;
    int p = 0; // 10^p <= a < 10^(p+1), checked below through the integer
    if (a >= 1) {
        while (p < 15 && a >= double(kPow10[p + 1]))
            ++p;
    } else {
        while (p > -7 && a * double(kPow10[-p + 1]) < 1)
            --p;
        --p;
    }
    const int k = significant - 1 - p;
    if (k < 0 || k > 27)
        return false;
    const long double y = static_cast<long double>(a) * kPow10[k];
    const auto lowest = static_cast<unsigned long long>(kPow10[significant - 1]);
    const auto limit = static_cast<unsigned long long>(kPow10[significant]);
    auto n = static_cast<unsigned long long>(y);
    const long double fraction = y - static_cast<long double>(n);
    if (std::fabs(fraction - 0.5L) < 1e-3L)
        return false;
    if (fraction > 0.5L)
        ++n;
    if (n < lowest || n > limit)
        return false;
    power = p;
    if (n == limit) {
        n = lowest;
        ++power;
    }
    for (int i = significant - 1; i >= 0; --i) {
        digits[i] = char('0' + n % 10);
        n /= 10;
    }
    count = significant;
    return true;
}

// The digits of a > 0 rounded to `significant` places, from its shortest
// text: the shortest digits that read back as a lie nearer to it than half a
// unit of any place up to the fifteenth, so rounding them rounds the value
// itself, except where they end in a 5 just past the last place kept (the
// value may lie on either side of that midpoint). False there, and beyond
// fifteen places, where the exact digits must decide.
bool shortestRoundedDigits(double a, int significant, char (&digits)[24], int& count,
                           int& power) {
    if (significant > 15)
        return false;
    char text[40];
    const auto t = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific);
    if (t.ec != std::errc())
        return false;
    char all[24];
    int n = 0;
    const char* c = text;
    for (; c < t.ptr && *c != 'e'; ++c)
        if (*c != '.' && n < int(sizeof all))
            all[n++] = *c;
    if (c == t.ptr || n == 0)
        return false;
    ++c;
    if (c < t.ptr && *c == '+')
        ++c;
    if (std::from_chars(c, t.ptr, power).ec != std::errc())
        return false;
    if (n <= significant) {
        std::memcpy(digits, all, size_t(n));
        count = n;
        return true;
    }
    if (n == significant + 1 && all[significant] == '5')
        return false;
    count = significant;
    std::memcpy(digits, all, size_t(count));
    if (all[significant] >= '5') {
        int i = count - 1;
        while (i >= 0 && digits[i] == '9')
            digits[i--] = '0';
        if (i < 0) {
            digits[0] = '1';
            ++power;
        } else {
            ++digits[i];
        }
    }
    return true;
}

// The rounded digits of |value|: digits[0, count), the point after `exp` of
// them; false where the general routine must decide.
bool roundedDigits(double value, int significant, int maxIntDigits, int decimals,
                   char (&digits)[24], int& count, int& exp) {
    count = 0;
    exp = 0;
    const double a = std::fabs(value);
    if (a == 0)
        return true;
    if (int shortPower = 0; scaledRoundedDigits(a, significant, digits, count, shortPower) ||
                            shortestRoundedDigits(a, significant, digits, count, shortPower)) {
        exp = shortPower + 1;
        while (count > 0 && digits[count - 1] == '0')
            --count;
        return roundToDecimals(maxIntDigits, decimals, digits, count, exp);
    }
    // A value whose exact digits tie at the last significant place is left
    // to the general routine, whose rule for ties this one need not share.
    char wide[40];
    const auto w = std::to_chars(wide, wide + sizeof wide, a, std::chars_format::scientific, 16);
    if (w.ec != std::errc())
        return false;
    if (wide[significant + 1] == '5' &&
        std::string_view(wide + significant + 2, std::size_t(16 - significant))
                .find_first_not_of('0') == std::string_view::npos)
        return false;
    char text[40];
    const auto t = std::to_chars(text, text + sizeof text, a, std::chars_format::scientific,
                                 significant - 1);
    if (t.ec != std::errc())
        return false;
    digits[count++] = text[0];
    for (int i = 2; i <= significant; ++i)
        digits[count++] = text[i];
    const int e = significant > 1 ? significant + 1 : 1; // where "e" stands
    int power = 0;
    std::from_chars(text[e + 1] == '+' ? text + e + 2 : text + e + 1, t.ptr, power);
    exp = power + 1;
    while (count > 0 && digits[count - 1] == '0')
        --count;
    return roundToDecimals(maxIntDigits, decimals, digits, count, exp);
}

// The significant digits kept to the given decimals, the last rounded half
// away from zero; false beyond maxIntDigits before the point.
bool roundToDecimals(int maxIntDigits, int decimals, char (&digits)[24], int& count, int& exp) {
    if (exp > maxIntDigits)
        return false;
    const int keep = exp + decimals;
    if (keep < 0) {
        count = 0;
    } else if (keep < count) {
        const bool up = digits[keep] >= '5';
        count = keep;
        if (up) {
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9')
                digits[i--] = '0';
            if (i < 0) {
                std::memmove(digits + 1, digits, size_t(count));
                digits[0] = '1';
                ++count;
                ++exp;
            } else {
                ++digits[i];
            }
        }
        while (count > 0 && digits[count - 1] == '0')
            --count;
    }
    return true;
}

} // namespace

int RoundedDecimalText(double value, int significant, int maxIntDigits, int decimals,
                       char (&out)[64], int& point) {
    if (!std::isfinite(value) || significant < 1 || significant > 16 || decimals < 0 ||
        decimals > 18 || maxIntDigits > 24)
        return -1;
    char digits[24];
    int count = 0, exp = 0;
    if (!roundedDigits(value, significant, maxIntDigits, decimals, digits, count, exp))
        return -1;
    int n = 0;
    if (std::signbit(value) && count > 0)
        out[n++] = '-';
    if (count == 0 || exp <= 0)
        out[n++] = '0';
    else
        for (int i = 0; i < exp; ++i)
            out[n++] = i < count ? digits[i] : '0';
    point = n;
    if (decimals > 0) {
        out[n++] = '.';
        for (int i = 0; i < decimals; ++i) {
            const int idx = exp + i;
            out[n++] = idx >= 0 && idx < count ? digits[idx] : '0';
        }
    }
    return n;
}

// A value typed with more digits than the run writes stays as typed while
// it is the value the run took: nothing typed is rounded.
static std::optional<QString> KeptTypedText(const QString& typed, double value, int decimals) {
    double v = 0;
    if (!TrimmedNumber(typed, v) || std::abs(v - value) > 1e-9 * std::max(1.0, std::abs(value)))
        return std::nullopt;
    const QString t = typed.trimmed();
    const qsizetype point = std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
    if (point < 0 || t.size() - point - 1 <= decimals)
        return std::nullopt;
    return t;
}

// Column 9 of a branch without a fixed flow holds the regulator the user
// typed for the emergencies: input, which every run after this one reads
// again. It is shown again as the run read it (four decimals) only where
// that is the number typed; an empty cell, a text that is no number (warned
// of by the input), a zero or a value the run read otherwise stay as typed,
// in every result mode.
static QString TypedRegulatorText(const QString& typed, double value, QChar sep) {
    double v = 0;
    if (value == 0 || !TrimmedNumber(typed, v) ||
        std::abs(v - value) > 1e-9 * std::max(1.0, std::abs(value)))
        return typed;
    return KeptTypedText(typed, value, 4).value_or(FixedResultText(value, 4, sep));
}

QString FixedResultText(double value, int decimals, QChar sep) {
    // Ten significant digits, correctly rounded, then the decimals kept with
    // the last digit rounded half away from zero; exactly FloatToStrFixed.
    char out[64];
    int point = 0;
    const int n = RoundedDecimalText(value, 10, 10, decimals, out, point);
    if (n < 0)
        return FloatToStrFixed(value, decimals);
    QString result = QString::fromLatin1(out, n);
    if (decimals > 0)
        result[point] = sep;
    return result;
}

double BranchDepression(int i, double x) {
    const TBranchDataRec& b = BranchArray[i];
    using namespace KilterRules;
    const double Q = b.Flow;
    double h = b.Resistance * Q * Q + std::abs(Q) * b.LaminarResistance;
    const bool fixed = IsFixedFlowType(b.TypeCode);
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
    static const QString kNoText;
    const QChar sep = Utils_DecimalSeparator();
    // One pass over the rows: each result cell is written once, with its
    // final text (a cell that keeps its text is not touched at all), and the
    // branch of a row is the position the input step read from it.
    int next = 1;
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        try {
            // The row's own texts are taken before any cell of it is written:
            // a row still shared with a copy would be copied whole at the
            // first write.
            QString numberText, sectionText, resistanceText, typedRequired, typedRegulator;
            bool fixedType = false, draughtType = false;
            {
                const QStringList cells = branches.Rows(row);
                auto cell = [&](int col) { return col < cells.size() ? cells.at(col) : kNoText; };
                numberText = cell(dcNumber);
                sectionText = cell(dcSection);
                resistanceText = cell(dcResistance);
                typedRequired = cell(dcRequiredFlow);
                typedRegulator = cell(dcCalcRegulator);
                const QString type = BranchTypeCode(cell(dcType));
                fixedType = IsFixedFlowType(type);
                draughtType = type == kTypeNaturalDraught;
                // A regulator an earlier run wrote is no typed one: what the
                // run finds now takes its place.
                if (WorkedOutCell(branches, dcCalcRegulator, row))
                    typedRegulator.clear();
            }
            // What the user typed stays, also in a row the run did not
            // solve (a branch taken out of the calculation): only a fixed
            // flow's regulator is a result there.
            QString regulatorText = fixedType ? QString() : typedRegulator;
            QString requiredText = typedRequired;
            QString normalText, emergencyText, velocityText, depressionText, inclinationText;
            int n = 0;
            if (!numberText.isEmpty() && !TryTextToInt(numberText, n))
                n = TextToIntDef(numberText.trimmed(), 0);
            int i = -1;
            if (n > 0) {
                while (next <= BranchCount && BranchRowOfPosition(next) < row)
                    ++next;
                if (next <= BranchCount && BranchRowOfPosition(next) == row &&
                    BranchArray[next].Number == n)
                    i = next;
                else
                    i = BranchPositionOfNumber(n);
            }
            if (i >= 1) {
                TBranchDataRec& b = BranchArray[i];
                double h = BranchDepression(i, lastStep);
                if (mode == rmFire && b.TypeCode == kTypeFire && BranchCount >= 1)
                    h += BranchArray[BranchCount].ForwardTerm;
                if (!sectionText.isEmpty() && !sectionText.trimmed().isEmpty()) {
                    double s = 0;
                    if (TrimmedNumber(sectionText, s))
                        b.Section = s;
                    else
                        Report(log,
                               QStringLiteral("Ошибка преобразования сечения выработки в строке ") +
                                   QString::number(row),
                               kLogPlain, 0);
                }
                Velocity[i] =
                    b.Section > kLeastVelocitySection ? std::abs(b.Flow / b.Section) : 0.0;
                // A natural draught acts in the shaft or adit itself: its
                // depression is the drop its flow makes through the airway's
                // resistance, less the draught (a draught without an airway
                // leaves the draught alone). A fan's is its pressure.
                if (b.HasCharacteristic > 0)
                    h = draughtType ? h + (b.Flow >= 0 ? b.ForwardTerm : b.BackwardTerm)
                                    : b.ForwardTerm;
                BranchDepressions[i] = h;
                (normalModes ? normalText : emergencyText) = FlowText(factor * b.Flow, units, sep);
                depressionText = FixedResultText(h, 2, sep);
                requiredText.clear();
                if (RequiredFlow[i] > 0)
                    requiredText = KeptTypedText(typedRequired, factor * RequiredFlow[i], 2)
                                       .value_or(FixedResultText(factor * RequiredFlow[i], 2, sep));
                const bool fixed = IsFixedFlowType(b.TypeCode);
                if (fixed && RegulatorFlowResistance[i] != 0) {
                    double own = 0;
                    if (!resistanceText.trimmed().isEmpty() &&
                        !TrimmedNumber(resistanceText, own)) {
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
                // The regulator a fixed flow needs is the normal run's result,
                // which an emergency has not; any other branch's is typed.
                if (!fixed)
                    regulatorText =
                        TypedRegulatorText(typedRegulator, RegulatorFlowResistance[i], sep);
                else
                    regulatorText = normalModes && RegulatorFlowResistance[i] != 0
                                        ? FixedResultText(RegulatorFlowResistance[i], 4, sep)
                                        : QString();
                if (mode == rmNormal && fixed && RegulatorFlowResistance[i] < 0)
                    Report(log,
                           QStringLiteral("Недопустимый режим: для ветви ") +
                               QString::number(b.Number) +
                               QStringLiteral(" требуется отрицательное сопротивление регулятора"),
                           kLogBranchWarning, b.Number);
                if (Velocity[i] != 0)
                    velocityText = FixedResultText(Velocity[i], 2, sep);
                if (Inclination[i] != 0)
                    inclinationText = FixedResultText(Inclination[i], 2, sep);
            }
            // The regulator a fixed flow needs is the run's figure; any
            // other branch's is the one the user typed.
            if (i >= 1 && fixedType)
                SetWorkedOutCell(branches, dcCalcRegulator, row, regulatorText,
                                 RegulatorFlowResistance[i]);
            else
                branches.SetCells(dcCalcRegulator, row, regulatorText);
            branches.SetCells(dcRequiredFlow, row, requiredText);
            branches.SetCells(dcFlowNormal, row, normalText);
            branches.SetCells(dcFlowEmergency, row, emergencyText);
            if (i >= 1)
                NoteFlowAir(branches, normalModes ? dcFlowNormal : dcFlowEmergency, row,
                            BranchArray[i].Flow);
            branches.SetCells(dcVelocity, row, velocityText);
            branches.SetCells(dcDepression, row, depressionText);
            // An inclination the row gave stays as the user wrote it.
            if (i >= 1 && InclinationWorkedOut(i))
                SetWorkedOutCell(branches, dcInclination, row, inclinationText, Inclination[i]);
        } catch (const std::exception&) {
            Report(log,
                   QStringLiteral("Ошибка преобразования данных в строке ") + QString::number(row),
                   kLogPlain, 0);
        }
    }

    for (int row = fans.FixedRows(); row < fans.RowCount(); ++row) {
        int n = 0;
        if (const QString t = fans.Cells(vcNumber, row); !TryTextToInt(t, n))
            n = TextToIntDef(t.trimmed(), 0);
        const int i = n > 0 ? BranchPositionOfNumber(n) : -1;
        // A row for a branch that is no fan shows no fan's figures, nor does
        // one of a branch out of this run (taken out of the calculation, or
        // no branch at all): its figures were another run's.
        if (const int typeRow = i >= 1 ? BranchRowOfPosition(i) : -1;
            i < 1 || (typeRow >= 0 &&
                      !FanRowNotAFanText(n, BranchTypeCodeOfRow(branches, typeRow)).isEmpty())) {
            fans.SetCells(vcDepression, row, QString());
            fans.SetCells(vcFlow, row, QString());
            continue;
        }
        fans.SetCells(vcDepression, row, FixedResultText(BranchDepressions[i], 2, sep));
        fans.SetCells(vcFlow, row, FlowText(factor * BranchArray[i].Flow, units, sep));
        NoteFlowAir(fans, vcFlow, row, BranchArray[i].Flow);
    }

    if (consumers.RowCount() > 1 && consumers.ColCount() > ccComputed) {
        const QString unit =
            perSecond ? QStringLiteral("расход, м3/с") : QStringLiteral("расход, м3/мин");
        consumers.SetCells(ccRequired, 1, unit);
        // The computed flow is captioned for the run whose flows these are.
        NameConsumerFlowColumns(consumers, branches);
    }
}

namespace {

// The rows of the normal run an emergency was written over, with the air
// of their flows (NaN where a row keeps none), row for row.
struct TKeptNormalRun {
    const TNetworkTables* Tables = nullptr;
    QVector<QStringList> Data, Fans, Nodes;
    QVector<double> DataAir, FanAir;
};
TKeptNormalRun g_normalRun;
int g_gridsResultMode = -1;

QVector<QStringList> gridRows(const TAStringGrid& g) {
    QVector<QStringList> rows;
    rows.reserve(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r)
        rows << g.Rows(r);
    return rows;
}

// The air kept beside a grid's flows, row for row (NaN where none is kept).
QVector<double> flowAirs(const TAStringGrid& g, int col) {
    QVector<double> air(g.RowCount(), std::numeric_limits<double>::quiet_NaN());
    for (int r = 0; r < g.RowCount(); ++r)
        g.CellNumber(col, r, air[r]);
    return air;
}

// The kept rows' result cells into the grid's rows with the same number
// (the n-th row of a number takes the n-th kept row of it), the kept air
// of the flow column `flowCol` beside its flow.
void putBackRows(TAStringGrid& g, const QVector<QStringList>& kept, int keyCol,
                 const QList<int>& cols, bool regulator, int flowCol,
                 const QVector<double>& keptAir) {
    QHash<QString, QList<int>> keptRows;
    for (int r = g.FixedRows(); r < kept.size(); ++r)
        if (const QString key = kept[r].value(keyCol).trimmed(); !key.isEmpty())
            keptRows[key] << r;
    QHash<QString, int> seen;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        const QString key = g.Cells(keyCol, r).trimmed();
        if (key.isEmpty())
            continue;
        const int n = seen[key]++;
        const QList<int> rows = keptRows.value(key);
        const int from = n < rows.size() ? rows[n] : -1;
        for (int col : cols)
            g.SetCells(col, r, from >= 0 ? kept[from].value(col) : QString());
        // Only a fixed flow's regulator is the normal run's figure; on any
        // other branch the cell keeps what the user typed or cleared since.
        if (regulator && from >= 0 && g.Cells(dcCalcRegulator, r).isEmpty() &&
            FixedFlowRegulatorCell(g, dcCalcRegulator, r)) {
            const QString text = kept[from].value(dcCalcRegulator);
            double value = 0;
            SetWorkedOutCell(g, dcCalcRegulator, r, text,
                             TryTextToFloat(text.trimmed(), value) ? value : NAN);
        }
        if (from >= 0 && from < keptAir.size() && !std::isnan(keptAir[from]))
            NoteFlowAir(g, flowCol, r, keptAir[from]);
    }
}

} // namespace

bool NormalRunReplaced(const TNetworkTables& tables) {
    if (g_normalRun.Tables != &tables)
        return false;
    const TAStringGrid& g = tables.TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (!g.Cells(dcFlowNormal, r).trimmed().isEmpty())
            return false;
    return true;
}

void PutBackNormalRun(TNetworkTables& into) {
    if (!g_normalRun.Tables)
        return;
    putBackRows(into.TablData, g_normalRun.Data, dcNumber, kDataResultCols, true, dcFlowNormal,
                g_normalRun.DataAir);
    putBackRows(into.TablVen, g_normalRun.Fans, vcNumber, kVenResultCols, false, vcFlow,
                g_normalRun.FanAir);
    putBackRows(into.TablDavl, g_normalRun.Nodes, ncNumber, kNodeResultCols, false, -1, {});
}

bool NormalRunToSave(const TNetworkTables& live, TNetworkTables& normal) {
    if (!NormalRunReplaced(live))
        return false;
    for (auto grid :
         {&TNetworkTables::TablData, &TNetworkTables::TablVen, &TNetworkTables::TablDavl,
          &TNetworkTables::TablVP, &TNetworkTables::TempTableM, &TNetworkTables::TempTableS}) {
        const TAStringGrid& from = live.*grid;
        TAStringGrid& to = normal.*grid;
        to.SetColCount(from.ColCount());
        to.SetRowCount(from.RowCount());
        to.SetFixedRows(from.FixedRows());
        for (int r = 0; r < from.RowCount(); ++r)
            to.SetRows(r, from.Rows(r));
    }
    CopyWorkedOutMarks(live.TablData, normal.TablData);
    PutBackNormalRun(normal);
    return true;
}

void ForgetNormalRun() {
    g_normalRun = TKeptNormalRun();
}

int GridsResultMode() {
    return g_gridsResultMode;
}

void SetGridsResultMode(int mode) {
    g_gridsResultMode = mode >= rmNormal && mode <= rmFire ? mode : -1;
}

int WriteSolverResultsToGrids(TNetworkTables& tables, uint8_t unitsFactor, uint8_t mode,
                              double lastStep, const TLogMessageProc& log) {
    // An emergency starts from the normal run the grids hold: it is kept
    // for the first emergency written over it; a distribution drops it.
    if (mode == rmNormal || mode == rmOptimal || mode == rmIdeal) {
        ForgetNormalRun();
    } else if (g_normalRun.Tables != &tables) {
        g_normalRun = {&tables,
                       gridRows(tables.TablData),
                       gridRows(tables.TablVen),
                       gridRows(tables.TablDavl),
                       flowAirs(tables.TablData, dcFlowNormal),
                       flowAirs(tables.TablVen, vcFlow)};
    }
    WriteSolverResults(tables.TablData, tables.TablVen, tables.TablConsumers, lastStep, unitsFactor,
                       mode, log);
    SetGridsResultMode(mode);
    // The arrays hold the drawn network with the flows just written (a
    // fire's split given back): the gas goes the way this air goes.
    return CalcGasConcentrations(tables.TablData, ArcCount);
}

void ConvertRunFlows(TNetworkTables& tables, uint8_t fromUnits, uint8_t toUnits) {
    const double from = fromUnits == 0 ? 1.0 : double(fromUnits);
    const double to = toUnits == 0 ? 1.0 : double(toUnits);
    const QChar sep = Utils_DecimalSeparator();
    // Each flow is written again from the air it shows: the run's own where
    // it is kept, so that a switch there and back reads as the run wrote.
    auto convert = [&](TAStringGrid& grid, int col) {
        if (col >= grid.ColCount())
            return;
        for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
            double air = 0;
            if (!FlowAirOf(grid, col, row, int(from), air))
                continue;
            grid.SetCells(col, row, FlowText(air * to, toUnits, sep));
            NoteFlowAir(grid, col, row, air);
        }
    };
    // The normal run kept under an emergency is shown in the unit as well.
    auto convertKept = [&](QVector<QStringList>& rows, const QVector<double>& air, int col,
                           int fixedRows) {
        for (int r = fixedRows; r < rows.size(); ++r) {
            if (col >= rows[r].size())
                continue;
            double q = r < air.size() ? air[r] : std::numeric_limits<double>::quiet_NaN();
            if (std::isnan(q)) {
                double v = 0;
                if (!TrimmedNumber(rows[r][col], v))
                    continue;
                q = v / from;
            }
            rows[r][col] = FlowText(q * to, toUnits, sep);
        }
    };
    if (from != to && g_normalRun.Tables == &tables) {
        convertKept(g_normalRun.Data, g_normalRun.DataAir, dcFlowNormal,
                    tables.TablData.FixedRows());
        convertKept(g_normalRun.Fans, g_normalRun.FanAir, vcFlow, tables.TablVen.FixedRows());
    }
    if (from != to) {
        convert(tables.TablData, dcFlowNormal);
        convert(tables.TablData, dcFlowEmergency);
        convert(tables.TablVen, vcFlow);
        convert(tables.TablConsumers, ccComputed);
    }
    tables.SetUnitHeadings(toUnits);
}
