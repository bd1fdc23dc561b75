#include "VentInput.h"

#include "AUtils.h"
#include "CadData.h"
#include "GNodes.h"
#include "VentEstimate.h"
#include "VentSolver.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

TGoafParameters GoafParameters;
TSolverInputCounts SolverInputCounts;
TFireSourceTerms FireSourceTerms;

namespace {

constexpr double kFixedFlowResistance = 0.00001;

// Next free slot of each node while the incidence list is filled.
std::array<int32_t, kMaxNodes + 2> FillSlot;

// Number -> position of the last build; rebuilt by every build.
QHash<int32_t, int> PositionByNumber;
// Branch numbers that more than one row of the last build carries.
QSet<int32_t> RepeatedNumbers;
// The data row each position was read from.
std::array<int32_t, kMaxBranches + 2> RowOfPosition;

// Whether the row of each position gives its inclination.
std::array<bool, kMaxBranches + 2>& inclinationGiven() {
    static std::array<bool, kMaxBranches + 2> given{};
    return given;
}

// Whether the node row of each node position gives the node's place on the
// plan (its X or its Y): a node drawn in empty space has a row with only
// its number, and is nowhere, never at the origin.
std::array<bool, kMaxNodes + 2>& nodePlanGiven() {
    static std::array<bool, kMaxNodes + 2> given{};
    return given;
}

const QString kNoText;

// An integer cell as the reader takes it (trimmed, default 0).
int CellInt(const QString& text) {
    if (text.isEmpty())
        return 0;
    int v = 0;
    if (TryTextToInt(text, v))
        return v;
    return TextToIntDef(text.trimmed(), 0);
}

void Report(const TLogMessageProc& log, const QString& text, int flags, int number) {
    if (log)
        log(text, flags, number);
}

QString BranchText(int32_t n) {
    return QStringLiteral("Ошибка: ветвь ") + QString::number(n);
}

int CellInteger(const TAStringGrid& g, int col, int row) {
    return TextToIntDef(g.Cells(col, row).trimmed(), 0);
}

// The column's heading as the grid shows it, for messages.
QString ColumnHeading(const TAStringGrid& g, int col) {
    QStringList parts;
    for (int r = 0; r < g.FixedRows() && r < g.RowCount(); ++r) {
        const QString t = g.Cells(col, r).simplified();
        if (!t.isEmpty())
            parts << t;
    }
    return parts.join(QLatin1Char(' '));
}

// A non-empty number cell that is no number is read as 0, as the run always
// did, but the user is told which branch and column carry it.
void WarnIfNotNumber(const TAStringGrid& g, int col, int row, int32_t branch,
                     const TLogMessageProc& log) {
    const QString text = g.Cells(col, row).trimmed();
    if (text.isEmpty())
        return;
    double d = 0;
    if (TryTextToFloat(text, d))
        return;
    Report(log,
           QStringLiteral("Предупреждение: ветвь %1, столбец \"%2\": значение \"%3\" не является "
                          "числом, принят 0")
               .arg(branch)
               .arg(ColumnHeading(g, col), text),
           kLogBranchWarning, branch);
}

// The node cells of a branch row, as read into nodes (0 when a cell holds
// no whole number): each must name a node. Reported (bound to the branch)
// and false when one is empty or holds no node number.
bool BranchNodesReadable(const QString& start, const QString& end, const int (&nodes)[2],
                         int32_t N, const TLogMessageProc& log) {
    for (const bool isStart : {true, false}) {
        if (nodes[isStart ? 0 : 1] != 0)
            continue;
        const QString text = (isStart ? start : end).trimmed();
        Report(log,
               BranchText(N) +
                   (text.isEmpty()
                        ? (isStart ? QStringLiteral(" не указан начальный узел")
                                   : QStringLiteral(" не указан конечный узел"))
                        : (isStart ? QStringLiteral(" номер начального узла \"%1\" не правильный")
                                   : QStringLiteral(" номер конечного узла \"%1\" не правильный"))
                              .arg(text)),
               kLogBranchError, N);
        return false;
    }
    return true;
}

// The fan coefficients of a fan row. A row whose three coefficients are all
// empty holds no fan (a row added and never given its fan): the branch would
// run as a fan of no pressure, so it is refused by name, as is a coefficient
// that is no number. One left empty beside the others is read as 0 (a curve
// may lack a term), and told when `tell`: the curve may not be the fan's.
// False (reported) also when all three are 0.
bool TakeFanRow(TBranchDataRec& b, const TAStringGrid& fans, int row, const TLogMessageProc& log,
                bool tell) {
    static constexpr int kCoefficients[] = {vcA, vcB, vcC};
    double v[3] = {};
    QStringList empty;
    for (int k = 0; k < 3; ++k) {
        const QString& text = fans.Cells(kCoefficients[k], row);
        const int read = ReadCellNumber(text, v[k]);
        if (read < 0) {
            Report(log,
                   QStringLiteral("Ошибка: вентилятор ветви %1: коэффициент \"%2\": значение "
                                  "\"%3\" не является числом")
                       .arg(b.Number)
                       .arg(ColumnHeading(fans, kCoefficients[k]), text.trimmed()),
                   kLogBranchError, b.Number);
            return false;
        }
        if (read == 0)
            empty << QStringLiteral("\"") + ColumnHeading(fans, kCoefficients[k]) +
                         QLatin1Char('"');
    }
    if (empty.size() == 3) {
        Report(log,
               QStringLiteral("Ошибка: ветвь %1: вентилятор не задан (коэффициенты А, В, С "
                              "не заполнены)")
                   .arg(b.Number),
               kLogBranchError, b.Number);
        return false;
    }
    if (tell && !empty.isEmpty())
        Report(log,
               QStringLiteral("Предупреждение: вентилятор ветви %1: не заполнен%2 %3, принят 0")
                   .arg(b.Number)
                   .arg(empty.size() > 1 ? QStringLiteral("ы коэффициенты")
                                         : QStringLiteral(" коэффициент"),
                        empty.join(QStringLiteral(", "))),
               kLogBranchWarning, b.Number);
    b.FanA = v[0];
    b.FanB = v[1];
    b.FanC = v[2];
    b.Resistance = 0;
    b.LaminarResistance = 0;
    b.QTop = b.FanA != 0 ? -b.FanB / (2 * b.FanA) : 0;
    if (b.QTop < 0)
        b.QTop = 0;
    if (b.FanA + b.FanB + b.FanC == 0) {
        Report(log, QStringLiteral("Ошибка коэффициентов вентилятора ") + QString::number(b.Number),
               kLogPlain, 0);
        return false;
    }
    b.HasCharacteristic = 1;
    return true;
}

// The fire branch p split at a new node: p ends there, and a new last
// branch of type "ПЖ" runs from it to p's former end. Both must fit.
bool SplitFireRecords(int p, const TLogMessageProc& log) {
    if (BranchCount >= kMaxBranches) {
        Report(log, QStringLiteral("Количество ветвей больше ") + QString::number(kMaxBranches),
               kLogErrorFlag, 0);
        return false;
    }
    if (NodeCount >= kMaxNodes) {
        const int32_t N = BranchArray[p].Number;
        Report(log,
               BranchText(N) + QStringLiteral(" номер узла больше ") + QString::number(kMaxNodes),
               kLogBranchError, N);
        return false;
    }
    FireSourceTerms = TFireSourceTerms();
    // The mark moves to the extra branch; what else the branch is (a fan,
    // a natural draught) stays with it, so that only the thermal depression
    // is added.
    if (BranchArray[p].TypeCode == kTypeFire)
        BranchArray[p].TypeCode.clear();
    BranchArray[p].FireMark = false;
    ++BranchCount;
    ++NodeCount;
    const int n = BranchCount, m = NodeCount;
    TBranchDataRec& f = BranchArray[n];
    f = TBranchDataRec();
    f.TypeCode = kTypeFire;
    f.StartNode = m;
    f.EndNode = BranchArray[p].EndNode;
    BranchArray[p].EndNode = m;
    NodeArray[m] = TNodeDataRec();
    BranchOccurrence[n] += 1;
    BranchOrder[n] = n;
    RowOfPosition[size_t(n)] = -1;
    return true;
}

} // namespace

QVector<TDrawingNodeInfo> DrawingNodesOf(const TGCollNode& nodes) {
    QVector<TDrawingNodeInfo> out;
    out.reserve(nodes.Count());
    for (const TGCustomNode& n : nodes.Items)
        out.push_back({n.Number, n.NodeKind == 1, !n.Incoming.isEmpty()});
    return out;
}

QVector<TDrawingNodeInfo> SurfaceNodesOfText(const QString& text, const TAStringGrid& branches) {
    QSet<int32_t> endNodes;
    for (int r = branches.FixedRows(); r < branches.RowCount(); ++r) {
        int n = 0;
        if (TryTextToInt(branches.Cells(dcNumber, r).trimmed(), n) && n > 0 &&
            TryTextToInt(branches.Cells(dcEndNode, r).trimmed(), n))
            endNodes.insert(n);
    }
    QVector<TDrawingNodeInfo> out;
    QSet<int32_t> seen;
    static const QRegularExpression number(QStringLiteral("\\d+"));
    for (auto it = number.globalMatch(text); it.hasNext();) {
        bool ok = false;
        const int32_t n = it.next().captured().toInt(&ok);
        if (!ok || n <= 0 || seen.contains(n))
            continue;
        seen.insert(n);
        out.push_back({n, true, endNodes.contains(n)});
    }
    return out;
}

void PrepareNodeArrayFromDrawing(const QVector<TDrawingNodeInfo>& drawing) {
    ResetNodeArray();
    for (const TDrawingNodeInfo& n : drawing)
        if (NodeCount < kMaxNodes) {
            ++NodeCount;
            NodeArray[NodeCount].Number = n.Number;
        }
}

int FindFanRow(const TAStringGrid& fans, int32_t branchNumber) {
    for (int r = fans.FixedRows(); r < fans.RowCount(); ++r) {
        int v = 0;
        if (TryTextToInt(fans.Cells(vcNumber, r).trimmed(), v) && v == branchNumber)
            return r;
    }
    return -1;
}

int ShapeLetterCode(const QString& text, int p) {
    if (text.isEmpty() || p + 1 < 0 || p + 1 >= text.size())
        return 0;
    switch (text.at(p + 1).unicode()) {
    case 0x041A: // К
    case 0x043A:
        return 1;
    case 0x0421: // С
    case 0x0441:
        return 2;
    case 0x0422: // Т
    case 0x0442:
        return 3;
    default:
        return 0;
    }
}

double ShapeFactor(int code) {
    switch (code) {
    case 1:
        return 3.54;
    case 2:
        return 3.8;
    case 3:
        return 4.16;
    default:
        return 4.0;
    }
}

double AirwayResistance(double length, double section, double alpha, double shape) {
    if (!(length * section * alpha > 0))
        return 0;
    return std::sqrt(section) * shape * alpha * 0.0001 * length / (section * section * section);
}

QString FormatResistance(double r) {
    // Five decimals correctly rounded, as the general conversion gives them;
    // a value lying exactly on a midpoint of the fifth decimal (its shortest
    // digits end in a 5 at the sixth) is left to it, whose rule for ties
    // this one need not share.
    QString s;
    if (std::isfinite(r) && std::abs(r) < 1e9) {
        char shortest[64], fixed[64];
        const auto sh = std::to_chars(shortest, shortest + sizeof shortest, r,
                                      std::chars_format::fixed);
        const char* dot = std::find(shortest, sh.ptr, '.');
        const bool midpoint = sh.ec != std::errc() || (sh.ptr - dot == 7 && sh.ptr[-1] == '5');
        if (!midpoint) {
            const auto t = std::to_chars(fixed, fixed + sizeof fixed, r, std::chars_format::fixed, 5);
            if (t.ec == std::errc())
                s = QString::fromLatin1(fixed, t.ptr - fixed);
        }
    }
    if (s.isEmpty())
        s = QString::number(r, 'f', 5);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    s.replace(QLatin1Char('.'), Utils_DecimalSeparator());
    return s;
}

void ReadNodeTable(const TAStringGrid& nodes) {
    QHash<int32_t, int> index;
    index.reserve(NodeCount);
    for (int i = NodeCount; i >= 1; --i)
        index.insert(NodeArray[i].Number, i);
    nodePlanGiven().fill(false);
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r) {
        const QStringList cells = nodes.Rows(r);
        bool plan = false;
        auto number = [&](int col) {
            double v = 0;
            if (col < cells.size() && ReadCellNumber(cells.at(col), v) == 1 && col != ncZ)
                plan = true;
            return v;
        };
        const int n = ncNumber < cells.size() ? CellInt(cells.at(ncNumber)) : 0;
        if (n <= 0)
            continue;
        const int i = index.value(n, -1);
        if (i < 1)
            continue;
        NodeArray[i].Z = number(ncZ);
        NodeArray[i].X = number(ncX);
        NodeArray[i].Y = number(ncY);
        nodePlanGiven()[size_t(i)] = plan;
    }
}

namespace {

bool NodePlacesWithinTheirRules(const TAStringGrid& nodes, const TLogMessageProc& log) {
    struct TField {
        int Col;
        TNumberRange Range;
        double TNodeDataRec::*Value;
    };
    static const TField fields[] = {{ncX, NodeCellRule(ncX).Range, &TNodeDataRec::X},
                                    {ncY, NodeCellRule(ncY).Range, &TNodeDataRec::Y},
                                    {ncZ, NodeCellRule(ncZ).Range, &TNodeDataRec::Z}};
    for (int i = 1; i <= NodeCount; ++i)
        for (const TField& f : fields) {
            const double v = NodeArray[size_t(i)].*f.Value;
            if (f.Range.Holds(v))
                continue;
            const int32_t n = NodeArray[size_t(i)].Number;
            QString text = QString::number(v, 'g', 15);
            for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
                if (CellInt(nodes.Cells(ncNumber, r)) == n) {
                    text = nodes.Cells(f.Col, r).trimmed();
                    break;
                }
            Report(log,
                   QStringLiteral("Ошибка: узел ") + QString::number(n) +
                       QStringLiteral(", страница \"Узлы\": ") +
                       NumberOutOfRangeText(TNetworkTables::ColumnFieldName(nodes, f.Col), text,
                                            f.Range),
                   kLogNodeError, n);
            return false;
        }
    return true;
}

} // namespace

void ReadGoafParameters(const TAStringGrid& goaf) {
    auto v = [&](int row) { return TextToFloatDef(goaf.Cells(kVPValueCol, row), 0.0); };
    auto n = [&](int row) { return TextToIntDef(goaf.Cells(kVPValueCol, row).trimmed(), 0); };
    TGoafParameters& g = GoafParameters;
    g.FaceLength = v(vpFaceLength);
    g.AdvanceRate = v(vpAdvanceRate);
    g.GoafLength = v(vpGoafLength);
    g.CoalLoss = v(vpCoalLoss) / 100;
    g.GasContent = v(vpGasContent) / 1000;
    g.CellSize = v(vpCellSize);
    g.Caving = n(vpCaving);
    g.SeamThickness = v(vpSeamThickness);
    g.LumpDiameter = v(vpLumpDiameter);
    g.InflowTemperature = v(vpInflowTemperature);
    g.FirstBranch = n(vpFirstBranch);
    g.FirstNode = n(vpFirstNode);
}

namespace {
// The arrays hold a whole build (a read alone, at an opening or for the
// natural draught, leaves the nodes' marks to the run); the data generation
// of the last whole build, and whether one was made since the arrays were
// last emptied.
bool g_arraysWhole = false;
bool g_built = false;
uint64_t g_buildGeneration = 0;
// The branch and node arrays hold a read of the tables that went through
// (a whole build or a read alone), and the data generation it read.
bool g_read = false;
uint64_t g_readGeneration = 0;
// A solve since the arrays were last read or emptied.
bool g_solved = false;
} // namespace

bool BranchGeometryOfDataAsTheyStand() {
    return g_read && g_readGeneration == DataGeneration;
}

bool BranchGeometryEarlier() {
    return g_read && g_readGeneration != DataGeneration;
}

void NoteSolverArraysSolved() {
    g_solved = true;
}

bool SolverArraysSolved() {
    return g_solved;
}

bool SolvedArraysOfDataAsTheyStand() {
    return g_solved && SolverInputOfDataAsTheyStand();
}

bool SolverInputOfDataAsTheyStand() {
    return g_arraysWhole && g_built && g_buildGeneration == DataGeneration;
}

bool SolverInputEarlier() {
    return g_built && g_buildGeneration != DataGeneration;
}

bool ReadBranchAndFanTables(TAStringGrid& branches, TAStringGrid& nodes, TAStringGrid& fans,
                            uint8_t mode, const TLogMessageProc& log, int32_t& arcCount) {
    arcCount = 0;
    g_arraysWhole = false;
    g_read = false;
    g_solved = false;
    PositionByNumber.clear();
    PositionByNumber.reserve(branches.RowCount());
    RepeatedNumbers.clear();
    BranchCount = 0;

    // Node lookups through a table: the scan of the array would make the read
    // quadratic in the size of the network.
    QHash<int32_t, int> nodeIndex;
    nodeIndex.reserve(NodeCount + 64);
    for (int i = NodeCount; i >= 1; --i)
        nodeIndex.insert(NodeArray[i].Number, i);
    auto nodePosition = [&](int32_t number) {
        if (number != 0) {
            const auto it = nodeIndex.constFind(number);
            if (it != nodeIndex.cend())
                return it.value();
        }
        // Capacity before appending: a full array stores nothing.
        if (NodeCount >= kMaxNodes)
            return kMaxNodes + 1;
        const int i = AddNodeNumber(number);
        if (i >= 1 && i <= kMaxNodes)
            nodeIndex.insert(NodeArray[i].Number, i);
        return i;
    };

    const double units = CalcSettings.UnitsFactor == 0 ? 1.0 : double(CalcSettings.UnitsFactor);
    // Resistances computed from the airway's shape go back into column 4 once
    // the row's texts are no longer held (a row still shared with that copy
    // would be copied whole at the write); also when the build stops.
    struct TWriteBack {
        TAStringGrid& Grid;
        std::vector<std::pair<int, QString>> Rows;
        ~TWriteBack() {
            try {
                Flush();
            } catch (const std::exception&) {
            }
        }
        void Flush() {
            for (const auto& [row, text] : Rows)
                Grid.SetCells(dcResistance, row, text);
            Rows.clear();
        }
    } written{branches, {}};
    int p = 0;
    // One pass over the rows; each cell is read once, and a cell that is no
    // number is told to the user as it is met.
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        written.Flush();
        const QStringList cells = branches.Rows(row);
        auto cell = [&](int col) -> const QString& {
            return col < cells.size() ? cells.at(col) : kNoText;
        };
        const int32_t N = CellInt(cell(dcNumber));
        if (N <= 0)
            continue;
        if (p + 1 > kMaxBranches) {
            Report(log, QStringLiteral("Количество ветвей больше ") + QString::number(kMaxBranches),
                   kLogErrorFlag, 0);
            return false;
        }
        ++p;
        BranchCount = p;
        TBranchDataRec& b = BranchArray[p];
        b = TBranchDataRec();
        b.Number = N;
        RowOfPosition[p] = row;
        if (const auto it = PositionByNumber.constFind(N); it == PositionByNumber.cend()) {
            PositionByNumber.insert(N, p);
        } else {
            // Lookups by number find the first row that carries it.
            RepeatedNumbers.insert(N);
            RowOfPosition[p] = -1;
        }
        int ends[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
            TryTextToInt(cell(k == 0 ? dcStartNode : dcEndNode), ends[k]);
        // The number columns the run and its analyses read, in the order
        // their warnings come (the aerodynamic coefficient is told where it
        // is read).
        static constexpr int kNumberCols[] = {
            dcResistance,   dcLaminar,       dcLength,          dcSection,        dcInclination,
            dcSetRegulator, dcCalcRegulator, dcRequiredFlow,    dcNaturalDraught, dcGasFlow,
            dcHeight,       dcPeople,        dcCoalTemperature, dcLumpDiameter,   dcCoalLoss};
        constexpr size_t kDraught = 8;
        static_assert(kNumberCols[kDraught] == dcNaturalDraught);
        double v[std::size(kNumberCols)];
        int read[std::size(kNumberCols)];
        for (size_t k = 0; k < std::size(kNumberCols); ++k)
            if ((read[k] = ReadCellNumber(cell(kNumberCols[k]), v[k])) < 0)
                WarnIfNotNumber(branches, kNumberCols[k], row, N, log);
        // A row without both of its nodes would be solved as a branch hanging
        // between two new nodes of its own: the network the user drew is not
        // the one computed. No node is made for it.
        if (!BranchNodesReadable(cell(dcStartNode), cell(dcEndNode), ends, N, log))
            return false;
        b.StartNode = nodePosition(ends[0]);
        b.EndNode = nodePosition(ends[1]);
        b.Resistance = v[0];
        b.LaminarResistance = v[1];
        b.Length = v[2];
        b.LengthUnknown = read[2] != 1;
        b.Section = v[3];
        b.GasPerMinute = 0;
        // An angle the program wrote (from the heights, or the thermal
        // depression's choice of one) is worked out again; only a typed one
        // is given.
        inclinationGiven()[size_t(p)] =
            read[4] != 0 && !WorkedOutCell(branches, dcInclination, row);
        Inclination[p] = inclinationGiven()[size_t(p)] ? v[4] : 0.0;

        double alpha = 0, shape = 4.0;
        if (const QString& raw = cell(dcAeroCoef); !raw.isEmpty()) {
            const QString coefText = raw.trimmed();
            const int dash = coefText.indexOf(QLatin1Char('-'));
            if (dash >= 0)
                shape = ShapeFactor(ShapeLetterCode(coefText, dash));
            // A plain number (most of a design office's cells) is read
            // without the general reader; anything else goes to it.
            const QString a = dash >= 0 ? coefText.left(dash).trimmed() : coefText;
            if (a.isEmpty() || !TryCellToFloat(a, alpha)) {
                alpha = TextToFloatDef(dash >= 0 ? coefText.left(dash) : coefText, 0.0);
                if (!a.isEmpty() && !TryTextToFloat(a, alpha))
                    WarnIfNotNumber(branches, dcAeroCoef, row, N, log);
            }
        }

        b.RegulatorResistance = v[5];
        b.TypeCode = BranchTypeCode(cell(dcType));
        // The regulator a run found for a fixed flow is that run's: once the
        // branch holds no fixed flow, no analysis adds it to its resistance.
        RegulatorFlowResistance[p] =
            IsFixedFlowType(b.TypeCode) || !WorkedOutCell(branches, dcCalcRegulator, row) ? v[6]
                                                                                          : 0.0;
        RequiredFlow[p] = v[7] / units;
        if (b.TypeCode == kTypeFire) {
            // The mark names the fire's place and nothing else: a fan's
            // branch so marked is still its fan, any other branch its airway.
            b.FireMark = true;
            if (FindFanRow(fans, N) >= 0)
                b.TypeCode = kTypeFan;
        } else if (b.TypeCode == kTypeReversed) {
            // Only a natural draught against its sense becomes such a source
            // (below); typed, the branch would be solved as an airway without
            // its curve.
            Report(log,
                   BranchText(N) +
                       QStringLiteral(" тип \"ВР\" не рассчитывается: по нему не задается ни "
                                      "характеристика, ни сопротивление; для вентилятора укажите "
                                      "тип В (его характеристика из строки вентилятора) или ВО "
                                      "(остановленный вентилятор)"),
                   kLogBranchError, N);
            return false;
        }

        for (int node : {b.StartNode, b.EndNode}) {
            if (node > kMaxNodes) {
                Report(log,
                       BranchText(N) + QStringLiteral(" номер узла больше ") +
                           QString::number(kMaxNodes),
                       kLogBranchError, N);
                return false;
            }
            if (node < 0) {
                Report(log, BranchText(N) + QStringLiteral(" номер узла не правильный"),
                       kLogBranchError, N);
                return false;
            }
        }
        if (b.StartNode == b.EndNode) {
            Report(log, BranchText(N) + QStringLiteral(" начальный номер равен конечному"),
                   kLogBranchError, N);
            return false;
        }

        ++arcCount;
        BranchOccurrence[p] += 1;
        BranchOrder[p] = p;
        const QString numText = QString::number(N) + QStringLiteral("  ");
        OutgoingText[b.StartNode] += numText;
        IncomingText[b.EndNode] += numText;
        ++OutgoingCount[b.StartNode];
        ++IncomingCount[b.EndNode];

        if (b.Length * b.Section * alpha > 0) {
            b.Resistance = AirwayResistance(b.Length, b.Section, alpha, shape);
            // Two negatives among length, section and coefficient pass the
            // product's test but give no airway: the root of a negative
            // section, or a resistance of the wrong sign.
            if (b.Length < 0 || b.Section < 0 || alpha < 0 || !std::isfinite(b.Resistance) ||
                b.Resistance < 0) {
                Report(log,
                       BranchText(N) +
                           QStringLiteral(" сопротивление не вычисляется по длине %1, сечению %2 "
                                          "и К.аэр %3: длина, сечение и коэффициент должны быть "
                                          ">0")
                               .arg(cell(dcLength).trimmed(), cell(dcSection).trimmed(),
                                    cell(dcAeroCoef).trimmed()),
                       kLogBranchError, N);
                return false;
            }
            if (b.Resistance > 0)
                written.Rows.push_back({row, FormatResistance(b.Resistance)});
        } else if (read[0] == 0 && read[1] == 0 &&
                   TypeNeedsResistance(b.TypeCode,
                                       mode == imOptimal || mode == imIdeal ? 0.0 : v[kDraught])) {
            // An airway without a resistance would be solved as a short
            // circuit of the network. The regulated distributions take no
            // natural draught: there its branch is the airway.
            Report(log,
                   BranchText(N) +
                       QStringLiteral(" не задано сопротивление выработки, и оно не вычисляется: "
                                      "нужны длина, сечение и К.аэр больше 0"),
                   kLogBranchError, N);
            return false;
        }
        // A length the grid could not take typed (a damaged or foreign file
        // gives any number) would carry a route's time and the fire's spread
        // beyond every figure: refused as typing refuses it, by branch.
        if (read[2] == 1) {
            static const TNumberRange lengths = BranchCellRule(dcLength).Range;
            if (!lengths.Holds(b.Length)) {
                Report(log,
                       BranchText(N) + QStringLiteral(", страница \"Сеть\": ") +
                           NumberOutOfRangeText(TNetworkTables::ColumnFieldName(branches, dcLength),
                                                cell(dcLength).trimmed(), lengths),
                       kLogBranchError, N);
                return false;
            }
        }
        const bool emergency = mode == imDeviceStability || mode == imFire;
        // A fixed flow's regulator, worked out by the normal run, is the
        // whole throttle that held the flow less the airway: it already
        // holds the regulator typed in column 8, which the emergency then
        // does not count a second time.
        const bool wholeThrottle =
            emergency && IsFixedFlowType(b.TypeCode) && RegulatorFlowResistance[p] >= 0;
        if (!wholeThrottle)
            b.Resistance += b.RegulatorResistance;
        if (emergency) {
            // A negative regulator is what the normal run found a fixed flow
            // to need that regulation cannot give: no device in the branch
            // has it. The emergency takes the branch as it stands, without
            // it; as a negative resistance it would drive the solve astray.
            if (RegulatorFlowResistance[p] >= 0)
                b.Resistance += RegulatorFlowResistance[p];
            else
                Report(log,
                       QStringLiteral("Ветвь ") + QString::number(N) +
                           QStringLiteral(": отрицательное сопротивление регулятора ") +
                           FloatToStrFixed(RegulatorFlowResistance[p], 4) +
                           QStringLiteral(" в аварийном режиме не учитывается"),
                       kLogBranchWarning, N);
        }

        if ((mode == imOptimal || mode == imIdeal) && b.TypeCode == kTypeNaturalDraught)
            b.TypeCode.clear();

        if (b.TypeCode == kTypeFan) {
            const int fanRow = FindFanRow(fans, N);
            if (fanRow < 0) {
                Report(log,
                       QStringLiteral("Ошибка номера вентилятора или типа ветви ") +
                           QString::number(N),
                       kLogBranchError, N);
                return false;
            }
            // Told once, by the fan pass below.
            if (!TakeFanRow(b, fans, fanRow, log, false))
                return false;
        } else if (b.TypeCode == kTypeFanStopped) {
            b.Resistance = CalcSettings.RVentOst;
        } else if (b.TypeCode == kTypeNaturalDraught) {
            b.FanC = v[kDraught];
            if (b.FanC != 0) {
                // The draught is a constant pressure acting in the shaft or
                // adit itself, as a fire's thermal depression acts in its
                // burning airway: the airway keeps its resistance (and any
                // regulator in it), so setting a draught moves the flows by
                // what its size says. A branch drawn as the draught's source
                // alone has no resistance and stays a pure source.
                b.FanA = b.FanB = 0;
                b.QTop = 0;
                b.HasCharacteristic = 1;
                b.TypeCode = b.FanC > 0 ? kTypeFan : kTypeReversed;
            }
        }
    }

    written.Flush();
    // The node rows once every node of the branches has its place: a node
    // no earlier build knew (drawn, or the document just opened) takes its
    // height and place from its row at this build, not at the next one.
    ReadNodeTable(nodes);
    // The nodes' places and heights give lengths and inclinations below:
    // a value typing refuses is refused here too, by node.
    if (!NodePlacesWithinTheirRules(nodes, log))
        return false;

    // Fan pass. A row for a branch that is no fan would be passed over as if
    // it were not there: refused by name. A branch with two rows is refused
    // too: the run would take one curve while the page and the fan graph show
    // the other. A row of no branch, neither in the calculation nor taken out
    // of it, is named: it shows no figures.
    QSet<int32_t> takenOut;
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row)
        if (const int32_t n = CellInteger(branches, dcNumber, row); n < 0)
            takenOut.insert(-n);
    QHash<int32_t, int> firstFanRow;
    for (int row = fans.FixedRows(); row < fans.RowCount(); ++row) {
        if (fans.Cells(vcNumber, row).trimmed().isEmpty())
            continue;
        const int32_t number = CellInteger(fans, vcNumber, row);
        const int i = PositionByNumber.value(number, -1);
        if (i >= 1) {
            if (const int first = firstFanRow.value(number, -1); first >= 0) {
                Report(log,
                       QStringLiteral("Ошибка: ") +
                           FanRowsRepeatedText(number, first - fans.FixedRows() + 1,
                                               row - fans.FixedRows() + 1),
                       kLogBranchError, number);
                return false;
            }
            firstFanRow.insert(number, row);
        } else if (number == 0 || !takenOut.contains(number < 0 ? -number : number)) {
            Report(log, FanRowWithoutBranchText(number, row - fans.FixedRows() + 1),
                   kLogKindWarning, 0);
        }
        if (i >= 1 && RowOfPosition[i] >= 0) {
            const QString why =
                FanRowNotAFanText(number, BranchTypeCodeOfRow(branches, RowOfPosition[i]));
            if (!why.isEmpty()) {
                Report(log, QStringLiteral("Ошибка: ") + why, kLogBranchError, number);
                return false;
            }
        }
        if (i < 1 || BranchArray[i].TypeCode != kTypeFan)
            continue;
        if (!TakeFanRow(BranchArray[i], fans, row, log, true))
            return false;
    }

    // Length and inclination from the node coordinates.
    for (int i = 1; i <= BranchCount; ++i) {
        TBranchDataRec& b = BranchArray[i];
        const TNodeDataRec& s = NodeArray[b.StartNode];
        const TNodeDataRec& e = NodeArray[b.EndNode];
        // A height of 0 is no mark: the rise between a node without one and
        // its neighbour is unknown, never the neighbour's whole height.
        const double dz = s.Z != 0 && e.Z != 0 ? std::abs(s.Z - e.Z) : 0.0;
        // So is a place on the plan: a node whose X and Y are both empty is
        // nowhere, and a length measured from the origin would be taken as
        // the airway's. Without both places the length stays as the row
        // gives it, or unknown.
        const bool plan =
            nodePlanGiven()[size_t(b.StartNode)] && nodePlanGiven()[size_t(b.EndNode)];
        const double dx = std::abs(s.X - e.X);
        const double dy = std::abs(s.Y - e.Y);
        const double h = plan ? std::sqrt(dx * dx + dy * dy) : 0.0;
        if (b.Length <= dz && h > 0) {
            b.Length = std::nearbyint(std::sqrt(h * h + dz * dz) * 100) / 100;
            b.LengthUnknown = false;
        }
        // An inclination the user gave is the one the run takes, as given;
        // only a missing one is worked out from the heights.
        if (inclinationGiven()[size_t(i)])
            continue;
        if (const auto angle = InclinationFromHeights(b.Length, s.Z, e.Z))
            Inclination[i] = *angle;
    }
    // A shaft whose collar is at 0 would be walked and heated as level
    // without a word: each such node is named with its branches.
    {
        std::map<int32_t, QVector<int32_t>> level;
        for (int i = 1; i <= BranchCount; ++i)
            if (const int32_t node = ZeroHeightNodeOfBranch(i); node != 0)
                level[node].append(BranchArray[i].Number);
        for (const auto& [node, numbers] : level)
            Report(log, ZeroHeightLevelText(node, numbers), kLogNodeWarning, node);
    }
    g_read = true;
    g_readGeneration = DataGeneration;
    return true;
}

bool ReadSolverTablesAndGoafParams(TAStringGrid& branches, TAStringGrid& nodes, TAStringGrid& fans,
                                   const TAStringGrid& goaf, uint8_t mode,
                                   const TLogMessageProc& log, int32_t& arcCount) {
    const bool ok = ReadBranchAndFanTables(branches, nodes, fans, mode, log, arcCount);
    ReadGoafParameters(goaf);
    return ok;
}

bool ReadSolverTables(TNetworkTables& tables, uint8_t mode, const TLogMessageProc& log,
                      int32_t& arcCount) {
    if (!ReadSolverTablesAndGoafParams(tables.TablData, tables.TablDavl, tables.TablVen,
                                       tables.TablVP, mode, log, arcCount))
        return false;
    // Only the fire mode and the regulated ones have rules of their own here.
    if (mode != imFire && mode != imOptimal && mode != imIdeal)
        return true;
    const TAStringGrid& g = tables.TablData;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        int n = 0;
        if (!TryTextToInt(g.Cells(dcNumber, row).trimmed(), n))
            continue;
        if (n < 1 && mode == imFire) {
            // Said once, in the log (naming the branch) and in the box alike.
            const QString text = FireNegativeBranchesText(g);
            Report(log, text, n < 0 ? kLogBranchError : kLogErrorFlag, n);
            ShowMessageText(text);
            return false;
        }
        const int i = n > 0 ? PositionByNumber.value(n, -1) : -1;
        if (i < 1)
            continue;
        if ((mode == imOptimal || mode == imIdeal) &&
            BranchArray[i].TypeCode == kTypeNaturalDraught)
            BranchArray[i].TypeCode.clear();
        // The emergency regulator reached R once, when the row was read.
    }
    return true;
}

QString BranchesTakenOutText(const TAStringGrid& branches) {
    QStringList numbers, rowNumbers;
    int count = 0;
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        int n = 0;
        if (!TryTextToInt(branches.Cells(dcNumber, row).trimmed(), n) || n >= 0)
            continue;
        // A long list is no help: the first ten, and how many more.
        if (++count <= 10) {
            numbers << QString::number(-qint64(n));
            rowNumbers << QString::number(n);
        }
    }
    if (count == 0)
        return QString();
    const QString more =
        count > 10 ? QStringLiteral(" и еще %1").arg(count - 10) : QString();
    const bool one = count == 1;
    return (one ? QStringLiteral("ветвь ") : QStringLiteral("ветви ")) +
           numbers.join(QStringLiteral(", ")) + more +
           (one ? QStringLiteral(" убрана из расчета (номер ") : QStringLiteral(" убраны из расчета (номера ")) +
           rowNumbers.join(QStringLiteral(", ")) + more +
           (one ? QStringLiteral("): верните ее в расчет: Свойства, Номер, \"Ввести в расчет\"")
                : QStringLiteral("): верните их в расчет: Свойства, Номер, \"Ввести в расчет\""));
}

int32_t FirstBranchBelowOne(const TAStringGrid& branches) {
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row)
        if (int n = 0; TryTextToInt(branches.Cells(dcNumber, row).trimmed(), n) && n < 1)
            return n;
    return 0;
}

QString FireNegativeBranchesText(const TAStringGrid& branches) {
    bool any = false;
    for (int row = branches.FixedRows(); row < branches.RowCount() && !any; ++row) {
        int n = 0;
        any = TryTextToInt(branches.Cells(dcNumber, row).trimmed(), n) && n < 1;
    }
    if (!any)
        return QString();
    const QString named = BranchesTakenOutText(branches);
    return QStringLiteral("В сети есть ветви с отрицательным номером") +
           (named.isEmpty() ? QStringLiteral(": ветвь с номером 0 не рассчитывается, дайте ей номер")
                            : QStringLiteral(": ") + named);
}

namespace {

// What every build clears before it reads the tables.
void clearSolverArrays() {
    ArcCount = 0;
    FireSourceTerms = TFireSourceTerms();
    ClearBranchArrays();
    ResetArcMarks();
    ClearNodeArrays();
    ResetFlowBounds();
    SurfaceList1Count = 0;
    SurfaceList2Count = 0;
    SolverInputCounts = TSolverInputCounts();
}

} // namespace

void ForgetSolverInput() {
    clearSolverArrays();
    g_arraysWhole = g_built = g_read = g_solved = false;
    BranchCount = 0;
    ResetNodeArray();
}

QVector<int32_t> OtherFireMarks(const TAStringGrid& branches, int32_t fireNumber) {
    QVector<int32_t> out;
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row) {
        int n = 0;
        if (TryTextToInt(branches.Cells(dcNumber, row).trimmed(), n) && n > 0 && n != fireNumber &&
            BranchTypeCodeOfRow(branches, row) == kTypeFire)
            out.push_back(n);
    }
    return out;
}

QString OtherFireMarksText(const TAStringGrid& branches, int32_t fireNumber,
                           const TAStringGrid* fans) {
    const QVector<int32_t> others = OtherFireMarks(branches, fireNumber);
    if (others.isEmpty())
        return QString();
    // A fan's branch so marked is computed with its fan, any other as an
    // airway: each group is named for what it was.
    QStringList airways, fanBranches;
    for (int32_t n : others)
        (fans && FindFanRow(*fans, n) >= 0 ? fanBranches : airways) << QString::number(n);
    const QString where = fireNumber > 0 ? QStringLiteral(" в этом пожаре")
                                         : QStringLiteral(" в пожарах других ветвей");
    QStringList parts;
    for (const auto& [numbers, as] :
         {std::pair{airways, QStringLiteral(" как обычная выработка")},
          std::pair{fanBranches, QStringLiteral(" со своим вентилятором")}}) {
        if (numbers.isEmpty())
            continue;
        const bool one = numbers.size() == 1;
        parts << (one ? QStringLiteral("ветвь ") : QStringLiteral("ветви ")) +
                     numbers.join(QStringLiteral(", ")) + QStringLiteral(" с типом ПЖ ") +
                     (one ? QStringLiteral("рассчитана") : QStringLiteral("рассчитаны")) + where +
                     as;
    }
    return parts.join(QStringLiteral("; ")) +
           (fireNumber > 0 ? QStringLiteral(": пожар только в ветви ") + QString::number(fireNumber)
                           : QString());
}

bool BuildSolverInput(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                      uint8_t mode, const TLogMessageProc& log, int32_t& arcCount,
                      int32_t fireNumber) {
    arcCount = 0;
    clearSolverArrays();

    if (!ReadSolverTables(tables, mode, log, arcCount))
        return false;
    // The fire of the one "ПЖ" branch: two marks are two fires, which no
    // analysis computes.
    if (mode == imFire && fireNumber == 0) {
        const QVector<int32_t> marks = OtherFireMarks(tables.TablData, 0);
        if (marks.size() > 1) {
            QStringList numbers;
            for (int32_t n : marks)
                numbers << QString::number(n);
            Report(log,
                   QStringLiteral("Ошибка: больше одной ветви с ПЖ (ветви ") +
                       numbers.join(QStringLiteral(", ")) +
                       QStringLiteral("): пожар рассчитывается в одной ветви"),
                   kLogBranchError, marks.first());
            return false;
        }
    }
    if (arcCount > kMaxBranches) {
        Report(log, QStringLiteral("Количество ветвей больше ") + QString::number(kMaxBranches),
               kLogErrorFlag, 0);
        return false;
    }

    const int visited = arcCount;
    for (int k = 1; k <= visited; ++k) {
        const int p = BranchOrder[k];
        if (p < 1 || p > BranchCount)
            continue;
        if (mode == imFire && (fireNumber > 0 ? BranchArray[p].Number == fireNumber
                                              : fireNumber == 0 && BranchArray[p].FireMark)) {
            if (!SplitFireRecords(p, log))
                return false;
            ++arcCount;
        } else if (mode == imFire && BranchArray[p].FireMark) {
            // Another fire's mark: this fire burns in its own branch alone.
            if (BranchArray[p].TypeCode == kTypeFire)
                BranchArray[p].TypeCode.clear();
            BranchArray[p].FireMark = false;
        }
        const TBranchDataRec& b = BranchArray[p];
        const int32_t N = b.Number;
        // Duplicate numbers, found while the rows were read.
        if (RepeatedNumbers.contains(N)) {
            Report(log, QStringLiteral("Ошибка: повторяется ветвь ") + QString::number(N),
                   kLogBranchError, N);
            return false;
        }
        if (b.RegulatorResistance < 0) {
            Report(log, BranchText(N) + QStringLiteral(" сопротивление регулятора должно быть >0"),
                   kLogBranchError, N);
            return false;
        }
        // An airway never helps its air along: a negative resistance (typed,
        // or one with a regulator) drives the solve astray.
        if (b.Resistance < 0 || b.LaminarResistance < 0) {
            Report(log, BranchText(N) + QStringLiteral(" сопротивление должно быть >=0"),
                   kLogBranchError, N);
            return false;
        }
        if (RequiredFlow[p] <= 0 && IsFixedFlowType(b.TypeCode)) {
            Report(log,
                   BranchText(N) + QStringLiteral(" требуемое количество воздуха должно быть >0"),
                   kLogBranchError, N);
            return false;
        }
    }
    ArcCount = arcCount;

    // Incidence: each branch at its start node and at its end node.
    for (int i = 1; i <= NodeCount + 1; ++i)
        NodeBranchStart[i] = 0;
    for (int k = 1; k <= arcCount; ++k) {
        const int b = BranchOrder[k];
        ++NodeBranchStart[BranchArray[b].StartNode];
        ++NodeBranchStart[BranchArray[b].EndNode];
    }
    int next = 1;
    for (int i = 1; i <= NodeCount; ++i) {
        const int count = NodeBranchStart[i];
        NodeBranchStart[i] = next;
        FillSlot[i] = next;
        next += count;
    }
    NodeBranchStart[NodeCount + 1] = next;
    for (int k = 1; k <= arcCount; ++k) {
        const int b = BranchOrder[k];
        for (int node : {BranchArray[b].StartNode, BranchArray[b].EndNode}) {
            NodeBranchList[FillSlot[node]++] = b;
        }
    }

    // Surface nodes from the drawing, each kind at the node's own position.
    // Which air a surface node gives or takes is read from the branches as
    // they stand, not from the drawing's branch lists, which only a scheme
    // check rebuilds (a mine just drawn or opened has none yet).
    std::vector<uint8_t> ends(size_t(NodeCount) + 1, 0); // 1 a branch starts, 2 one ends
    for (int k = 1; k <= arcCount; ++k) {
        const TBranchDataRec& b = BranchArray[BranchOrder[k]];
        ends[size_t(b.StartNode)] |= 1;
        ends[size_t(b.EndNode)] |= 2;
    }
    for (const TDrawingNodeInfo& d : drawing) {
        if (d.Number <= 0 || !d.Surface)
            continue;
        const int i = FindNodeIndex(d.Number);
        if (i < 1)
            continue;
        NodeArray[i].SurfaceKind = ends[size_t(i)] & 2 ? 2 : 1;
    }
    // The intake list holds the surface nodes air enters the mine from (a
    // branch starts there), the outlet list those it leaves by (one ends
    // there): a node that both gives and takes air is in both.
    bool anySurface = false;
    for (int i = 1; i <= NodeCount; ++i) {
        const int kind = NodeArray[i].SurfaceKind;
        if (kind > 0 && (ends[size_t(i)] & 1 || kind == 1) && SurfaceList1Count < kMaxNodes)
            SurfaceList1[++SurfaceList1Count] = NodeArray[i].Number;
        if (kind == 2 && SurfaceList2Count < kMaxNodes)
            SurfaceList2[++SurfaceList2Count] = NodeArray[i].Number;
        anySurface = anySurface || kind > 0;
    }
    if (!anySurface) {
        Report(log, QStringLiteral("Ошибка: не найдено точек поверхности"), kLogPlain, 0);
        return false;
    }
    SolverInputCounts = {arcCount, NodeCount, SurfaceList1Count, SurfaceList2Count};

    for (int k = 1; k <= arcCount; ++k) {
        const int p = BranchOrder[k];
        TBranchDataRec& b = BranchArray[p];
        if ((mode == imDeviceStability || mode == imFire) && IsFixedFlowType(b.TypeCode))
            b.TypeCode.clear();
        // "П=" is held as "=" is: only the emergency analyses release it.
        if (IsFixedFlowType(b.TypeCode)) {
            b.Resistance = kFixedFlowResistance;
            if (RequiredFlow[p] > 0) {
                FlowLowerBound[p] = FlowUpperBound[p] = RequiredFlow[p];
                b.RegulatorResistance = kFixedFlowRegulator;
            }
        }
    }
    // Only a whole build stands for the data: a read alone (at an opening)
    // leaves the nodes' marks to the run.
    g_arraysWhole = g_built = true;
    g_buildGeneration = DataGeneration;
    return true;
}

bool RebuildSolverInput(TNetworkTables& tables, bool reload, const TLogMessageProc& log) {
    if (tables.TablData.RowCount() < 5)
        return false;
    if (!reload)
        return true;
    int32_t arcs = 0;
    return ReadSolverTablesAndGoafParams(tables.TablData, tables.TablDavl, tables.TablVen,
                                         tables.TablVP, imNatural, log, arcs);
}

// Every array a build writes, copied whole: a few megabytes once per
// command, nothing beside a solve.
struct TSolverArraysKept::TState {
    decltype(BranchArray) Branches;
    int32_t Branches_ = 0;
    decltype(NodeArray) Nodes;
    int32_t Nodes_ = 0, Arcs = 0;
    decltype(BranchOrder) Order;
    decltype(RequiredFlow) Required;
    decltype(RegulatorFlowResistance) Regulators;
    decltype(BranchDepressions) Depressions;
    decltype(Velocity) Velocities;
    decltype(Height) Heights;
    decltype(Inclination) Inclinations;
    decltype(FlowLowerBound) Lower;
    decltype(FlowUpperBound) Upper;
    decltype(NormalFlow) Normal;
    decltype(ReversedBranch) Reversed;
    decltype(BranchOccurrence) Occurrence;
    decltype(NodeBranchList) List;
    decltype(NodeBranchStart) Start;
    decltype(IncomingText) InText;
    decltype(OutgoingText) OutText;
    decltype(IncomingCount) InCount;
    decltype(OutgoingCount) OutCount;
    decltype(SurfaceRow) Surface;
    decltype(NodeWork) Work;
    decltype(SurfaceIndexes) SurfaceIdx;
    int32_t SurfaceCount_ = 0;
    decltype(SurfaceList1) List1;
    int32_t List1Count = 0;
    decltype(SurfaceList2) List2;
    int32_t List2Count = 0;
    TSolverInputCounts Counts;
    QHash<int32_t, int> Positions;
    QSet<int32_t> Repeated;
    decltype(RowOfPosition) Rows;
    std::array<bool, kMaxBranches + 2> InclinationGiven;
    std::array<bool, kMaxNodes + 2> PlanGiven;
    // What the arrays given back stand for: a whole build, of which data,
    // a read alone and of which data, and whether solved.
    bool Whole = false, Built = false, Read = false, Solved = false;
    uint64_t Generation = 0, ReadGeneration = 0;

    // Copies between the arrays and this state, in the direction given.
    template <class F> void Each(F&& f) {
        f(Branches, BranchArray);
        f(Branches_, BranchCount);
        f(Nodes, NodeArray);
        f(Nodes_, NodeCount);
        f(Arcs, ArcCount);
        f(Order, BranchOrder);
        f(Required, RequiredFlow);
        f(Regulators, RegulatorFlowResistance);
        f(Depressions, BranchDepressions);
        f(Velocities, Velocity);
        f(Heights, Height);
        f(Inclinations, Inclination);
        f(Lower, FlowLowerBound);
        f(Upper, FlowUpperBound);
        f(Normal, NormalFlow);
        f(Reversed, ReversedBranch);
        f(Occurrence, BranchOccurrence);
        f(List, NodeBranchList);
        f(Start, NodeBranchStart);
        f(InText, IncomingText);
        f(OutText, OutgoingText);
        f(InCount, IncomingCount);
        f(OutCount, OutgoingCount);
        f(Surface, SurfaceRow);
        f(Work, NodeWork);
        f(SurfaceIdx, SurfaceIndexes);
        f(SurfaceCount_, SurfaceCount);
        f(List1, SurfaceList1);
        f(List1Count, SurfaceList1Count);
        f(List2, SurfaceList2);
        f(List2Count, SurfaceList2Count);
        f(Counts, SolverInputCounts);
        f(Positions, PositionByNumber);
        f(Repeated, RepeatedNumbers);
        f(Rows, RowOfPosition);
        f(InclinationGiven, inclinationGiven());
        f(PlanGiven, nodePlanGiven());
        f(Whole, g_arraysWhole);
        f(Built, g_built);
        f(Generation, g_buildGeneration);
        f(Read, g_read);
        f(ReadGeneration, g_readGeneration);
        f(Solved, g_solved);
    }
};

TSolverArraysKept::TSolverArraysKept() : m_state(std::make_unique<TState>()) {
    m_state->Each([](auto& kept, const auto& live) { kept = live; });
}

void TSolverArraysKept::Release() {
    m_state.reset();
}

TSolverArraysKept::~TSolverArraysKept() {
    if (m_state)
        m_state->Each([](const auto& kept, auto& live) { live = kept; });
}

int BranchRowOfPosition(int position) {
    return position >= 1 && position <= BranchCount ? RowOfPosition[size_t(position)] : -1;
}

bool TryCellToFloat(const QString& text, double& value) {
    value = 0;
    const QChar* c = text.constData();
    qsizetype b = 0, e = text.size();
    while (b < e && c[b].unicode() <= ' ')
        ++b;
    while (e > b && c[e - 1].unicode() <= ' ')
        --e;
    // Blanks inside go, a point or a comma is the decimal separator; any
    // other character leaves the text to the general reader.
    char buf[64];
    int n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t ch = c[i].unicode();
        if (ch == ' ')
            continue;
        if (n == int(sizeof buf))
            return TryTextToFloat(text, value);
        if ((ch >= '0' && ch <= '9') || ch == '+' || ch == '-' || ch == 'e' || ch == 'E')
            buf[n++] = char(ch);
        else if (ch == '.' || ch == ',')
            buf[n++] = '.';
        else
            return TryTextToFloat(text, value);
    }
    // [+-] digits [. digits] [e [+-] digits], with a digit in the mantissa.
    auto digit = [&](int i) { return i < n && buf[i] >= '0' && buf[i] <= '9'; };
    int i = 0, mantissa = 0;
    if (i < n && (buf[i] == '+' || buf[i] == '-'))
        ++i;
    for (; digit(i); ++i)
        ++mantissa;
    if (i < n && buf[i] == '.')
        for (++i; digit(i); ++i)
            ++mantissa;
    if (mantissa == 0)
        return false;
    if (i < n && (buf[i] == 'e' || buf[i] == 'E')) {
        ++i;
        if (i < n && (buf[i] == '+' || buf[i] == '-'))
            ++i;
        int exponent = 0;
        for (; digit(i); ++i)
            ++exponent;
        if (exponent == 0)
            return false;
    }
    if (i != n)
        return false;
    const char* first = buf[0] == '+' ? buf + 1 : buf;
    double v = 0;
    const auto [end, ec] = std::from_chars(first, buf + n, v);
    if (ec != std::errc() || end != buf + n || !std::isfinite(v))
        return TryTextToFloat(text, value);
    value = v;
    return true;
}

bool InclinationWorkedOut(int position) {
    return position >= 1 && position <= BranchCount && !inclinationGiven()[size_t(position)];
}

int32_t ZeroHeightNodeOfBranch(int position) {
    if (!InclinationWorkedOut(position))
        return 0;
    const TBranchDataRec& b = BranchArray[size_t(position)];
    if (!(b.Length > 0) || b.StartNode < 1 || b.EndNode < 1 || b.StartNode > NodeCount ||
        b.EndNode > NodeCount)
        return 0;
    const TNodeDataRec& s = NodeArray[size_t(b.StartNode)];
    const TNodeDataRec& e = NodeArray[size_t(b.EndNode)];
    if (s.Z == 0 && e.Z != 0)
        return s.Number;
    if (e.Z == 0 && s.Z != 0)
        return e.Number;
    return 0;
}

QString ZeroHeightLevelText(int32_t node, const QVector<int32_t>& branches) {
    QStringList numbers;
    for (int32_t n : branches)
        numbers << QString::number(n);
    return QStringLiteral("Внимание: у узла %1 на странице \"Узлы\" в столбце \"Вертикальная "
                          "отметка Z\" 0 или пусто, а 0 считается не заданной отметкой; угол "
                          "наклона %2 %3 не определен по отметкам, и %4 как горизонтальн%5. "
                          "Задайте узлу отметку, отличную от 0, или углы наклона ветвей.")
        .arg(node)
        .arg(branches.size() == 1 ? QStringLiteral("ветви") : QStringLiteral("ветвей"),
             numbers.join(QStringLiteral(", ")),
             branches.size() == 1 ? QStringLiteral("она считается") : QStringLiteral("они считаются"),
             branches.size() == 1 ? QStringLiteral("ая") : QStringLiteral("ые"));
}

QString FanRowsRepeatedText(int32_t number, int firstRow, int secondRow) {
    return QStringLiteral("для ветви %1 на странице \"Вентиляторы\" две строки вентилятора "
                          "(строки %2 и %3): неясно, по какой характеристике считать; оставьте "
                          "ветви одну строку")
        .arg(number)
        .arg(firstRow)
        .arg(secondRow);
}

QString FanRowWithoutBranchText(int32_t number, int row) {
    return QStringLiteral("Строка %1 страницы \"Вентиляторы\" (ветвь %2): такой ветви нет ни в "
                          "расчете, ни среди убранных из расчета; строка не рассчитывается, "
                          "ее расход и депрессия не показываются")
        .arg(row)
        .arg(number);
}

bool InputDrivesAir() {
    const int count = std::clamp(int(BranchCount), 0, kMaxBranches);
    for (int p = 1; p <= count; ++p) {
        const TBranchDataRec& b = BranchArray[p];
        if (b.HasCharacteristic > 0 || IsFixedFlowType(b.TypeCode))
            return true;
    }
    return false;
}

QString NothingDrivesAirText() {
    return QStringLiteral(
        "Воздух в сети ничем не движется, расходы во всех ветвях равны 0: в расчете нет "
        "вентилятора (ветви типа \"В\" со строкой на странице \"Вентиляторы\") и нет "
        "естественной тяги (столбец \"Ест.т. Тепл.д.\" ветви типа \"ЕТ\" на странице \"Сеть\")");
}

QString NoLengthText() {
    return QStringLiteral("нет длины (не заполнен столбец \"Длина\" на странице \"Сеть\", а по "
                          "X, Y узлов на странице \"Узлы\" она не вычисляется)");
}

QString FanRowNotAFanText(int32_t number, const QString& type) {
    // A stopped or reversed fan keeps its curve; a fire put into a fan's
    // branch by the fire analysis is still that fan.
    if (type == kTypeFan || type == kTypeFanStopped || type == kTypeReversed || type == kTypeFire)
        return QString();
    return QStringLiteral("ветвь %1 не является вентилятором (%2), строка вентилятора для нее не "
                          "принимается")
        .arg(number)
        .arg(type.isEmpty() ? QStringLiteral("тип не задан")
                            : QStringLiteral("тип \"%1\"").arg(type));
}

int ReadCellNumber(const QString& text, double& value) {
    value = 0;
    if (text.isEmpty())
        return 0;
    if (TryCellToFloat(text, value))
        return 1;
    value = 0;
    return text.trimmed().isEmpty() ? 0 : -1;
}

int BranchPositionOfNumber(int32_t number) {
    const int i = PositionByNumber.value(number, -1);
    return i >= 1 && i <= BranchCount && BranchArray[i].Number == number ? i : -1;
}

bool SplitFireBranchOfInput(int p, const TLogMessageProc& log) {
    if (p < 1 || p > BranchCount || ArcCount != BranchCount)
        return false;
    const int e = BranchArray[p].EndNode;
    const int total = NodeBranchStart[NodeCount + 1];
    if (!SplitFireRecords(p, log))
        return false;
    const int n = BranchCount, m = NodeCount;
    ArcCount = BranchCount;
    // The build lays each node's branches in branch order: at p's former end
    // the new branch, the last of all, takes the end of the list, and the new
    // node's list, after every other, holds p and then the new branch.
    int k = NodeBranchStart[e];
    while (k < NodeBranchStart[e + 1] && NodeBranchList[k] != p)
        ++k;
    for (; k + 1 < NodeBranchStart[e + 1]; ++k)
        NodeBranchList[k] = NodeBranchList[k + 1];
    NodeBranchList[NodeBranchStart[e + 1] - 1] = n;
    NodeBranchStart[m] = total;
    NodeBranchList[total] = p;
    NodeBranchList[total + 1] = n;
    NodeBranchStart[m + 1] = total + 2;
    SolverInputCounts.Arcs = ArcCount;
    SolverInputCounts.Nodes = NodeCount;
    return true;
}

void JoinFireBranchOfInput(int p) {
    const int n = BranchCount, m = NodeCount;
    if (p < 1 || p >= n || m < 1 || BranchArray[n].Number != 0 || BranchArray[p].EndNode != m)
        return;
    TBranchDataRec& x = BranchArray[n];
    // The extra branch may have been laid either way.
    const int e = x.StartNode == m ? x.EndNode : x.StartNode;
    BranchArray[p].EndNode = e;
    // Its drop from m to e along p's direction: its own terms when it runs
    // from m, else those of its other side.
    const bool along = x.StartNode == m;
    FireSourceTerms = {p, along ? x.ForwardTerm : x.BackwardTerm,
                       along ? x.BackwardTerm : x.ForwardTerm};
    // The lists as the build of the drawn network lays them, when they hold
    // the split (a build that failed after the split left them unbuilt).
    const bool listed = e >= 1 && e < m && NodeBranchStart[m + 1] == NodeBranchStart[m] + 2 &&
                        NodeBranchList[NodeBranchStart[m]] == p &&
                        NodeBranchList[NodeBranchStart[m] + 1] == n;
    if (listed) {
        const int first = NodeBranchStart[e];
        int k = NodeBranchStart[e + 1] - 1;
        while (k > first && NodeBranchList[k] != n)
            --k;
        for (; k > first && NodeBranchList[k - 1] > p; --k)
            NodeBranchList[k] = NodeBranchList[k - 1];
        NodeBranchList[k] = p;
        NodeBranchList[NodeBranchStart[m]] = 0;
        NodeBranchList[NodeBranchStart[m] + 1] = 0;
        NodeBranchStart[m + 1] = 0;
    }
    x = TBranchDataRec();
    BranchOccurrence[n] = std::max(0, BranchOccurrence[n] - 1);
    BranchOrder[n] = 0;
    FlowLowerBound[n] = -kFlowBoundFree;
    FlowUpperBound[n] = kFlowBoundFree;
    NodeArray[m] = TNodeDataRec();
    --BranchCount;
    --NodeCount;
    if (ArcCount > BranchCount)
        ArcCount = BranchCount;
    if (SolverInputCounts.Arcs > BranchCount)
        SolverInputCounts.Arcs = BranchCount;
    if (SolverInputCounts.Nodes > NodeCount)
        SolverInputCounts.Nodes = NodeCount;
}

// ---- natural draught in its airway, for one solve

TDraughtSourceSplit::TDraughtSourceSplit() {
    const int arcs = ArcCount;
    StartFlows = EstimateStartFlows.size() == size_t(arcs) + 1;
    for (int k = 1; k <= arcs; ++k) {
        TBranchDataRec& r = BranchArray[k];
        if (r.HasCharacteristic != 1 || r.FanA != 0 || r.FanB != 0 ||
            (r.TypeCode != kTypeFan && r.TypeCode != kTypeReversed) ||
            !(r.Resistance > 0 || r.LaminarResistance > 0))
            continue;
        if (ArcCount >= kMaxBranches || NodeCount >= kMaxNodes)
            break; // no room: the branch is solved as it stands
        const int e = r.EndNode;
        int slot = -1;
        for (int i = NodeBranchStart[e]; i < NodeBranchStart[e + 1]; ++i)
            if (NodeBranchList[size_t(i)] == k)
                slot = i;
        if (slot < 0)
            continue;
        TSplit s;
        s.Arc = k;
        s.Source = ArcCount + 1;
        s.Node = NodeCount + 1;
        s.EndSlot = slot;
        s.Type = r.TypeCode;
        s.SavedSource = BranchArray[s.Source];
        s.SavedNode = NodeArray[s.Node];
        s.SavedLower = FlowLowerBound[s.Source];
        s.SavedUpper = FlowUpperBound[s.Source];
        s.SavedOrder = BranchOrder[s.Source];
        s.SavedOccurrence = BranchOccurrence[s.Source];
        const int first = NodeBranchStart[s.Node];
        s.SavedNextStart = NodeBranchStart[s.Node + 1];
        s.SavedEntries[0] = NodeBranchList[size_t(first)];
        s.SavedEntries[1] = NodeBranchList[size_t(first) + 1];

        ArcCount = s.Source;
        NodeCount = s.Node;
        TBranchDataRec& d = BranchArray[s.Source];
        d = TBranchDataRec();
        d.Number = r.Number;
        d.TypeCode = r.TypeCode;
        d.FanC = r.FanC;
        d.QTop = r.QTop;
        d.HasCharacteristic = 1;
        d.StartNode = s.Node;
        d.EndNode = e;
        d.Flow = r.Flow;
        d.AltFlow = r.AltFlow;
        // A branch solved before carries its terms on: the draught takes its
        // pressure, the airway the rest of the drop (the new node's pressure
        // is the end's less the draught). Fresh arrays stay all zero, as the
        // solver's start expects them.
        const auto fresh = [](double x) { return x == 0 && !std::signbit(x); };
        if (!fresh(r.Flow) || !fresh(r.ForwardTerm) || !fresh(r.BackwardTerm)) {
            d.ForwardTerm = -r.FanC;
            d.BackwardTerm = r.FanC;
            r.ForwardTerm += r.FanC;
            r.BackwardTerm -= r.FanC;
        }
        r.TypeCode.clear();
        r.HasCharacteristic = 0;
        r.EndNode = s.Node;
        NodeArray[s.Node] = TNodeDataRec();
        NodeBranchList[size_t(slot)] = s.Source;
        NodeBranchList[size_t(first)] = k;
        NodeBranchList[size_t(first) + 1] = s.Source;
        NodeBranchStart[s.Node + 1] = first + 2;
        FlowLowerBound[s.Source] = -kFlowBoundFree;
        FlowUpperBound[s.Source] = kFlowBoundFree;
        BranchOrder[s.Source] = s.Source;
        BranchOccurrence[s.Source] = 1;
        if (StartFlows)
            EstimateStartFlows.push_back(EstimateStartFlows[size_t(k)]);
        Splits.push_back(std::move(s));
    }
}

TDraughtSourceSplit::~TDraughtSourceSplit() {
    for (auto it = Splits.rbegin(); it != Splits.rend(); ++it) {
        const TSplit& s = *it;
        TBranchDataRec& r = BranchArray[s.Arc];
        const TBranchDataRec& d = BranchArray[s.Source];
        r.TypeCode = s.Type;
        r.HasCharacteristic = 1;
        r.EndNode = d.EndNode;
        r.ForwardTerm += d.ForwardTerm;
        r.BackwardTerm += d.BackwardTerm;
        const int first = NodeBranchStart[s.Node];
        NodeBranchList[size_t(s.EndSlot)] = s.Arc;
        NodeBranchList[size_t(first)] = s.SavedEntries[0];
        NodeBranchList[size_t(first) + 1] = s.SavedEntries[1];
        NodeBranchStart[s.Node + 1] = s.SavedNextStart;
        BranchArray[s.Source] = s.SavedSource;
        NodeArray[s.Node] = s.SavedNode;
        FlowLowerBound[s.Source] = s.SavedLower;
        FlowUpperBound[s.Source] = s.SavedUpper;
        BranchOrder[s.Source] = s.SavedOrder;
        BranchOccurrence[s.Source] = s.SavedOccurrence;
        ArcCount = s.Source - 1;
        NodeCount = s.Node - 1;
        if (StartFlows && !EstimateStartFlows.empty())
            EstimateStartFlows.pop_back();
    }
}

void TKeptSolverInput::Keep() {
    m_kept = true;
    m_branches = BranchCount;
    m_nodes = NodeCount;
    m_arcs = ArcCount;
    m_counts = SolverInputCounts;
    m_records.assign(BranchArray.begin() + 1, BranchArray.begin() + 1 + BranchCount);
    m_lower.assign(FlowLowerBound.begin() + 1, FlowLowerBound.begin() + 1 + BranchCount);
    m_upper.assign(FlowUpperBound.begin() + 1, FlowUpperBound.begin() + 1 + BranchCount);
}

void TKeptSolverInput::Restore() {
    if (!m_kept)
        return;
    BranchCount = m_branches;
    NodeCount = m_nodes;
    ArcCount = m_arcs;
    SolverInputCounts = m_counts;
    std::copy(m_records.cbegin(), m_records.cend(), BranchArray.begin() + 1);
    std::copy(m_lower.cbegin(), m_lower.cend(), FlowLowerBound.begin() + 1);
    std::copy(m_upper.cbegin(), m_upper.cend(), FlowUpperBound.begin() + 1);
    // The input as built: its flows wait for the next solve.
    g_solved = false;
}
