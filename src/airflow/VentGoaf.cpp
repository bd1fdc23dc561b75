#include "VentGoaf.h"

#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "GTypes.h"
#include "NetworkArrays.h"
#include "SchemeEditor.h"
#include "VentInput.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

QVector<TGoafCell> GoafCells;

namespace {

// The error function at 0.02 k, four decimals, as the desorption table
// holds it (with its own deviations from the function).
constexpr double kErfTable[99] = {
    0,      0.0225, 0.0451, 0.0676, 0.0901, 0.1125, 0.1348, 0.1569, 0.179,  0.2009, 0.2227,
    0.2443, 0.2657, 0.2869, 0.3079, 0.3286, 0.3491, 0.3694, 0.3893, 0.409,  0.4284, 0.4475,
    0.4662, 0.4847, 0.5027, 0.5205, 0.5379, 0.5549, 0.5716, 0.5879, 0.6039, 0.6194, 0.6346,
    0.6494, 0.6638, 0.6778, 0.6914, 0.7047, 0.7175, 0.73,   0.7421, 0.7538, 0.7651, 0.7761,
    0.7868, 0.7969, 0.8068, 0.8163, 0.8254, 0.8312, 0.8427, 0.8508, 0.8586, 0.8661, 0.8733,
    0.8802, 0.8868, 0.8931, 0.8991, 0.9048, 0.9103, 0.9155, 0.9205, 0.9252, 0.9297, 0.934,
    0.9381, 0.942,  0.9456, 0.946,  0.9523, 0.9554, 0.9583, 0.961,  0.9636, 0.9661, 0.9684,
    0.9706, 0.9726, 0.9745, 0.9763, 0.978,  0.9796, 0.9811, 0.9825, 0.9838, 0.985,  0.9861,
    0.9872, 0.9882, 0.9891, 0.9928, 0.9953, 0.997,  0.998,  0.998,  0.998,  0.998,  0.999};
static_assert(std::size(kErfTable) == 99);

// Sorption constants of the coal: b (1/MPa) and a (m3/kg).
constexpr double kSorptionB = 0.9;
constexpr double kSorptionA = 0.02633;
constexpr double kCoalDensity = 1400; // kg/m3
constexpr double kNumberLimit = 6001;

const TGoafParameters& P() {
    return GoafParameters;
}

double porosityAt(double x, double y) {
    return GoafPorosity(x, y, P().FaceLength, GoafCavingLength(P().Caving, P().AdvanceRate));
}

TGoafCell& cellAt(int cell) {
    return GoafCells[cell];
}

// Rows of the branch grid by the number in column 0, in grid order.
using TRowIndex = QHash<int32_t, QVector<int>>;
TRowIndex indexRows(const TAStringGrid& data) {
    TRowIndex rows;
    rows.reserve(data.RowCount());
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        int n = 0;
        if (TryTextToInt(data.Cells(dcNumber, r).trimmed(), n))
            rows[n].append(r);
    }
    return rows;
}

// A value of the cell's own row: a positive number, else the default. A zero
// or a text that is no number would leave the formulas without a diameter.
double ownValue(const QString& text, double def, double scale) {
    double v = 0;
    if (!text.trimmed().isEmpty() && TryTextToFloat(text, v) && v > 0)
        return v / scale;
    return def;
}

// A loss of the cell's own row: any number from 0 on, as typed (a cell left
// with no coal is one); only an empty cell (or one that is no number, which
// the window refuses) takes the goaf's.
double ownLoss(const QString& text, double def) {
    double v = 0;
    if (!text.trimmed().isEmpty() && TryTextToFloat(text, v) && v >= 0)
        return v / 100;
    return def;
}

void readCellData(int cell, const TAStringGrid& data, int row) {
    TGoafCell& c = cellAt(cell);
    c.LumpDiameter = ownValue(data.Cells(dcLumpDiameter, row), P().LumpDiameter, 1);
    c.CoalLoss = ownLoss(data.Cells(dcCoalLoss, row), P().CoalLoss);
}

// A figure of this calculation: where it is no longer above 0 the cell is
// emptied, never left with the figure of the calculation before.
void writePositive(TAStringGrid& data, const QVector<int>& rows, int col, double v) {
    const QString text = v > 0 && std::isfinite(v) ? FloatToStrGeneral(v) : QString();
    for (int r : rows)
        data.SetCells(col, r, text);
}

struct TBuild {
    int Mode = 0;
    int Layer = 0;
    TGCollFigure* Doc = nullptr;
    TAStringGrid* Data = nullptr;
    TRowIndex Rows;
    TGoafNumbering Num;
    double* Methane = nullptr;
    QSet<int32_t> NotifiedNodes;
    int32_t X1 = 0, Y1 = 0;
    double StepX = 0, StepY = 0;

    TGPoint point(int F, int j) const {
        return {X1 + RoundEven(F * StepX), Y1 + RoundEven(j * StepY)};
    }

    // Mode 0: the figure; mode 1: the resistances and the cell's methane.
    void branch(int j, int32_t number, int Fs, int js, int Fe, int je, int kind, int cell) {
        if (Mode == gmDraw)
            draw(number, Fs, js, Fe, je);
        else if (Mode == gmFull)
            compute(number, kind, j, cell);
    }

    void draw(int32_t number, int Fs, int js, int Fe, int je) {
        const TGPoint a = point(Fs, js), b = point(Fe, je);
        TGBranchLine* f =
            Doc->AddBranchLineEx(Layer, a.X, a.Y, 0, b.X, b.Y, 0, Doc->DefaultColor,
                                 Num.Node(Fs, js), Num.Node(Fe, je), number, -1, -1, QString());
        if (!f)
            return;
        f->LineType = 4;
        // Hundreds of short branches: their number, flow, data and arrow labels
        // would cover the lattice.
        f->ShowNumberLabel = 0;
        f->ShowName = 0;
        f->FlowMark.MarkVisible = 0;
        f->ArrowMark.MarkVisible = 0;
        f->DataBox.Visible = 0;
        for (int v = 0; v < 5; ++v)
            f->SaveStyleToView(v);
        Doc->NotifyBranchChanged(f->Number);
        // The mouse editor's row writer, at the row the index knows (the
        // editor's own sync is paused while the lattice is drawn).
        const auto known = Rows.constFind(f->Number);
        const int row = WriteBranchRowAt(*f, *Data, known == Rows.constEnd() ? -1 : known->first());
        if (known == Rows.constEnd())
            Rows[f->Number].append(row);
        // A corner that fell on a node of the mine keeps that node's number
        // and its label; the lattice's own nodes are drawn without numbers.
        for (int32_t node : {f->StartNode, f->EndNode}) {
            if (node < Num.N0)
                continue;
            Doc->Nodes.SetShowNumber(Doc->Nodes.IndexOf(node), 0);
            if (!NotifiedNodes.contains(node)) {
                NotifiedNodes.insert(node);
                Doc->NotifyNodeChanged(node);
            }
        }
    }

    void compute(int32_t number, int kind, int j, int cell) {
        double r = 0, rl = 0, s = 0;
        GoafBranchResistance(kind, cell, r, rl, s);
        if (kind == gkAcross)
            GoafCellMethane(cell, *Methane);
        const auto it = Rows.constFind(number);
        if (it == Rows.constEnd())
            return;
        writePositive(*Data, *it, dcResistance, r);
        writePositive(*Data, *it, dcLaminar, rl);
        writePositive(*Data, *it, dcSection, s);
        const double q = cellAt(cell).Methane;
        if (kind == gkAcross) {
            writePositive(*Data, *it, dcGasFlow, q / 2);
            // The other half goes into the cell's own along branch (left
            // half of the face) or the next one (right half), by number: a
            // sorted grid puts other branches beside these rows.
            const int32_t along = j <= 4 ? number - 1 : number + 1;
            writePositive(*Data, Rows.value(along), dcGasFlow, q / 2);
        }
    }
};

bool refuse(const char* text) {
    ShowMessageText(QString::fromUtf8(text));
    return false;
}

// The values of the goaf page that the computing modes read with no
// meaning for an empty cell, the first of them not given named with its
// page; empty text when all are given.
QString missingGoafValue(const TAStringGrid& goaf) {
    struct TNeeded {
        int Row;
        const char* Said;
        const char* Field;
    };
    static const TNeeded needed[] = {
        {vpCoalLoss, "Не заданы потери угля", "Потери угля, %"},
        {vpInflowTemperature, "Не задана температура поступающего воздуха",
         "Температура поступающего воздуха"},
    };
    for (const TNeeded& n : needed) {
        double v = 0;
        if (ReadCellNumber(goaf.Cells(kVPValueCol, n.Row), v) != 1)
            return QString::fromUtf8(n.Said) + QStringLiteral(" (поле «") +
                   QString::fromUtf8(n.Field) +
                   QStringLiteral("» на странице «Выраб. простр.»). Расчет не выполнен.");
    }
    return {};
}

// A node cell of the branch grid: its number, 0 when empty or no number.
int32_t nodeOf(const TAStringGrid& data, int col, int row) {
    int n = 0;
    return TryTextToInt(data.Cells(col, row).trimmed(), n) ? n : 0;
}

// The full calculation writes into the rows that carry the lattice's branch
// numbers, so those rows must be the lattice that "Создать" drew from the
// same first numbers: each joins the two lattice points of its number, where
// a point is the lattice's own node or a node of the mine the point fell on
// when drawn (numbered below the first node). A row without nodes joins
// nothing and cannot contradict. Numbers typed in by mistake would otherwise
// overwrite the mine's own airways. The full calculation also needs at
// least one such row to compute into. Empty text: the rows are the lattice.
QString latticeMismatch(const TGoafNumbering& num, const TAStringGrid& data,
                        const TRowIndex& rows, bool needsRows) {
    int found = 0;
    QString mismatch;
    auto check = [&](int32_t number, int32_t from, int32_t to) {
        const auto it = rows.constFind(number);
        if (it == rows.constEnd())
            return;
        ++found;
        if (!mismatch.isEmpty())
            return;
        for (int r : *it) {
            int32_t s = nodeOf(data, dcStartNode, r), e = nodeOf(data, dcEndNode, r);
            if (s == 0 && e == 0)
                continue;
            if (s == to || e == from) // drawn, then turned round
                std::swap(s, e);
            auto point = [&](int32_t node, int32_t own) {
                return node == own || (node > 0 && node < num.N0);
            };
            if (point(s, from) && point(e, to) && (s == from || e == to))
                continue;
            mismatch =
                QStringLiteral("ветвь %1 соединяет узлы %2 и %3, а ветвь выработанного "
                               "пространства %1 должна соединять узлы %4 и %5.")
                    .arg(number)
                    .arg(data.Cells(dcStartNode, r).trimmed(), data.Cells(dcEndNode, r).trimmed())
                    .arg(from)
                    .arg(to);
            return;
        }
    };
    for (int j = 1; j <= kGoafCellsAcross; ++j)
        check(num.FaceBranch(j), num.Node(0, j - 1), num.Node(0, j));
    for (int F = 1; F <= num.N; ++F) {
        for (int j = 1; j <= kGoafCellsAcross; ++j) {
            check(num.AlongBranch(F, j), num.Node(F - 1, j - 1), num.Node(F, j - 1));
            check(num.AcrossBranch(F, j), num.Node(F, j - 1), num.Node(F, j));
        }
        check(num.RowEndBranch(F), num.Node(F - 1, kGoafCellsAcross),
              num.Node(F, kGoafCellsAcross));
    }
    const QString numbers =
        QStringLiteral(" (номер начальной ветви ВП %1, номер начального узла ВП %2)")
            .arg(num.B)
            .arg(num.N0);
    const QString advice = QStringLiteral(
        " Проверьте номера на странице «Выраб. простр.» или создайте выработанное пространство "
        "командой «Создать». Расчет не выполнен.");
    if (found == 0 && needsRows)
        return QStringLiteral("В таблице ветвей нет ветвей выработанного пространства с "
                              "номерами от %1 до %2")
                   .arg(num.FaceBranch(1))
                   .arg(num.HighestBranch()) +
               numbers + QLatin1Char('.') + advice;
    if (!mismatch.isEmpty())
        return QStringLiteral("Номера ветвей и узлов не образуют выработанное пространство") +
               numbers + QStringLiteral(": ") + mismatch + advice;
    return {};
}

} // namespace

int32_t GoafFirstNodeNumber(const TGCollFigure& doc) {
    int32_t largest = 0;
    for (const TGCustomNode& n : doc.Nodes.Items)
        largest = std::max(largest, n.Number);
    return (largest / 100 + 1) * 100;
}

int32_t GoafFirstBranchNumber(const TGCollFigure& doc) {
    int32_t largest = 0;
    for (const auto& f : doc.Figures)
        if (f && f->IsBranch())
            largest = std::max(largest, static_cast<const TGBranch&>(*f).Number);
    return (largest / 100 + 1) * 100;
}

int GoafRowCount(double goafLength, double cellSize) {
    if (!(cellSize > 0) || !(goafLength > 0))
        return 0;
    const double n = std::nearbyint(goafLength / cellSize);
    return n > 1e6 ? 1000000 : int(n);
}

bool GoafNumbersFit(int n, int32_t firstBranch) {
    return 2.0 * (kGoafCellsAcross + 1) * (n + 1) + firstBranch + 10 <= kNumberLimit;
}

double GoafCavingLength(int caving, double v) {
    switch (caving) {
    case 1:
        return 53.7 * v + 80;
    case 2:
        return 40.5 * v + 60.1;
    default:
        return 25.2 * v + 35;
    }
}

double GoafPorosity(double x, double y, double faceLength, double cavingLength) {
    const double a = faceLength > 0 ? 2 * x / faceLength : 0;
    const double far = std::isinf(y) ? 1.0 : 1 - std::exp(-2.2 * y / cavingLength);
    return 1 - (0.8 - 0.13 * a * a) * far;
}

double InverseErfLookup(double z) {
    // Above the table's last entry the coal is taken as fully degassed,
    // as for z >= 1; below its first, as z = 0.
    if (z >= 1 || z > kErfTable[98])
        return 2.7;
    z = std::max(z, 0.0);
    double k = 0.02;
    for (int i = 1; i <= 98; ++i) {
        const double lo = kErfTable[i - 1], hi = kErfTable[i];
        // Repeated entries enclose nothing and would divide by zero.
        if (hi <= lo)
            continue;
        if (lo <= z && z <= hi)
            k = ((z - lo) / ((hi - lo) / 100)) * 0.0002 + 0.02 * i;
    }
    return k;
}

void ReadGoafCellData(int32_t b, int cell, const TAStringGrid& data) {
    if (cell < 0 || cell >= GoafCells.size())
        return;
    const QString wanted = QString::number(b + 1);
    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        if (data.Cells(dcNumber, r).trimmed() == wanted) {
            readCellData(cell, data, r);
            return;
        }
}

void GoafBranchResistance(int kind, int cell, double& resistance, double& laminar,
                          double& section) {
    TGoafCell& c = cellAt(cell);
    const double dX = P().CellSizeX, dY = P().CellSize, h = P().SeamThickness;
    const bool along = kind == gkAlong;
    const double ddx = along ? 0 : dX;
    const double ddy = along ? dY : 0;
    const double X = c.XDistance, Y = c.YDistance;
    // No end of a first-row along branch may lie on the face line.
    const double Yp = along && Y == dY ? Y + dY / 2 : Y;
    const double m[2] = {porosityAt(X, Yp), porosityAt(X - ddx, Yp - ddy)};
    c.Porosity = (m[0] + m[1]) / 2;
    resistance = laminar = section = 0;
    if (Y == 0)
        return;
    const double d = c.LumpDiameter;
    double r = 0, rl = 0;
    for (double me : m) {
        r += 2.9125 / (std::pow(me + 0.001, 1.575) * d * d * 2 * (1 + 2 * me / (3 * (1 - me))) * h);
        rl += 4.2966e-5 / (std::pow(me + 0.001, 0.575) * h * me * me * me * d * d /
                           (73.46 * (1 - me) * (1 - me)));
    }
    resistance = r / 2;
    laminar = rl / 2;
    section = along ? dX * h : dY * h;
}

void GoafCellMethane(int cell, double& methane) {
    TGoafCell& c = cellAt(cell);
    const TGoafParameters& p = P();
    const double dX = p.CellSizeX, dY = p.CellSize;
    const double Xc = c.XDistance - dX / 2 >= 0 ? c.XDistance - dX / 2 : c.XDistance;
    const double Yc = c.YDistance - dY / 2;
    const double m = porosityAt(Xc, Yc);
    c.Porosity = m;
    const double share = 0.09 * kSorptionB / (1 + 0.09 * kSorptionB);
    const double residual = kSorptionA * share;
    const double x0 = p.GasContent;
    const double k = InverseErfLookup(share / (x0 / kSorptionA));
    const double d = c.LumpDiameter;
    const double desorption = d * d / (16 * 2e-10 * k * k);
    const double age = Yc / p.AdvanceRate * 24 * 3600;
    double q = 0;
    if (age > 0)
        q = (x0 - residual) * (1 - age / desorption) * c.CoalLoss * (1 - m) * kCoalDensity * dX *
            dY * p.SeamThickness / age * 60;
    // Old or degassed coal releases nothing; it does not take methane back.
    if (!(q > 0))
        q = 0;
    c.Methane = q;
    methane += q;
}

void PlaceGoafNodes(TGCollFigure& doc, int32_t firstNode, TAStringGrid& nodeGrid) {
    auto placed = [](const TGCustomNode& n) { return n.RealX != 0 || n.RealY != 0; };
    QVector<int> fresh;
    double cx = 0, cy = 0;
    for (int i = 0; i < doc.Nodes.Count(); ++i)
        if (const TGCustomNode& n = doc.Nodes.Items[i]; n.Number >= firstNode && !placed(n)) {
            fresh << i;
            cx += n.X;
            cy += n.Y;
        }
    if (fresh.isEmpty())
        return;
    cx /= fresh.size();
    cy /= fresh.size();
    double spread = 0; // the lattice's size, so that no one node weighs without bound
    for (int i : fresh)
        spread = std::max({spread, std::abs(doc.Nodes.Items[i].X - cx),
                           std::abs(doc.Nodes.Items[i].Y - cy)});
    spread = std::max(spread, 1.0);

    // Weighted least squares of v = a + b*x + c*y for each coordinate, x and y
    // the drawing position relative to the lattice's centre in its sizes.
    // The height is fitted only through the nodes that have one (a Z of 0
    // is none, as for the run): none, and the lattice's nodes get none.
    double m[2][3][3] = {}, rhs[3][3] = {}; // m[0] for X and Y, m[1] for Z
    int anchors = 0, heights = 0;
    for (const TGCustomNode& n : doc.Nodes.Items) {
        if (n.Number >= firstNode || !placed(n))
            continue;
        const double x = (n.X - cx) / spread, y = (n.Y - cy) / spread;
        const double w = 1 / (1 + x * x + y * y);
        const double t[3] = {1, x, y}, v[3] = {n.RealX, n.RealY, n.RealZ};
        const bool height = n.RealZ != 0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                m[0][r][c] += w * t[r] * t[c];
                if (height)
                    m[1][r][c] += w * t[r] * t[c];
            }
            for (int k = 0; k < 3; ++k)
                if (k < 2 || height)
                    rhs[k][r] += w * t[r] * v[k];
        }
        ++anchors;
        heights += height;
    }
    if (anchors == 0)
        return;
    auto det3 = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
               a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    double coef[3][3] = {}; // coef[coordinate][term]
    for (int k = 0; k < 3; ++k) {
        const auto& mk = m[k < 2 ? 0 : 1];
        if (k == 2 && heights == 0)
            break;
        const double det = det3(mk);
        if (std::abs(det) < 1e-9 * std::pow(mk[0][0], 3)) {
            // Nodes on one line give no plane: their weighted mean.
            coef[k][0] = rhs[k][0] / mk[0][0];
            continue;
        }
        for (int term = 0; term < 3; ++term) { // Cramer's rule
            double a[3][3];
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    a[r][c] = c == term ? rhs[k][r] : mk[r][c];
            coef[k][term] = det3(a) / det;
        }
    }

    QHash<int32_t, int> rows;
    for (int r = nodeGrid.FixedRows(); r < nodeGrid.RowCount(); ++r) {
        int n = 0;
        if (TryTextToInt(nodeGrid.Cells(ncNumber, r).trimmed(), n))
            rows.insert(n, r);
    }
    for (int i : fresh) {
        TGCustomNode& n = doc.Nodes.Items[i];
        const double x = (n.X - cx) / spread, y = (n.Y - cy) / spread;
        double v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = std::round((coef[k][0] + coef[k][1] * x + coef[k][2] * y) * 100) / 100;
        n.RealX = v[0];
        n.RealY = v[1];
        n.RealZ = heights > 0 ? v[2] : 0;
        int row = rows.value(n.Number, -1);
        if (row < 0) {
            row = nodeGrid.RowCount();
            nodeGrid.SetRowCount(row + 1);
            nodeGrid.SetCells(ncNumber, row, QString::number(n.Number));
        }
        nodeGrid.SetCells(ncX, row, FloatToStrGeneral(v[0]));
        nodeGrid.SetCells(ncY, row, FloatToStrGeneral(v[1]));
        nodeGrid.SetCells(ncZ, row, heights > 0 ? FloatToStrGeneral(v[2]) : QString());
    }
}

bool BuildGoafGrid(int mode, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int layer,
                   TGCollFigure* doc, TAStringGrid& data, TAStringGrid& goaf, double& methane) {
    TGoafParameters& p = GoafParameters;
    if (!(p.FaceLength > 0))
        return refuse("Не задана длина очистного забоя");
    if (!(p.AdvanceRate > 0))
        return refuse("Не задана скорость подвигания очистного забоя");
    if (!(p.GoafLength > 0))
        return refuse("Не задана длина выработанного пространства");
    if (!(p.CellSize > 0))
        return refuse("Не задан размер ячейки по Y (dY)");
    if (p.Caving < 1 || p.Caving > 3)
        return refuse("Обрушаемость пород должна быть только 1, 2 или 3");
    const int n = GoafRowCount(p.GoafLength, p.CellSize);
    if (n < 1)
        return refuse("Длина выработанного пространства меньше половины ячейки по Y (dY)");
    if (mode != gmDraw) {
        if (!(p.SeamThickness > 0))
            return refuse("Не задана вынимаемая мощность пласта");
        if (!(p.LumpDiameter > 0))
            return refuse("Не задан диаметр кусков породы");
        if (!(p.GasContent > 0))
            return refuse("Не задана природная газоносность угля");
        // The cells' methane and the coal temperatures read these two: left
        // empty they are not known, while a 0 typed is a real value (no coal
        // left behind, air at 0 degrees) and is taken as typed.
        if (const QString missing = missingGoafValue(goaf); !missing.isEmpty()) {
            ShowMessageText(missing);
            return false;
        }
        if (p.FirstBranch <= 0 || p.FirstNode <= 0)
            return refuse("Выработанное пространство не создано: не заданы номера первой ветви "
                          "и первого узла ВП");
    }
    TGoafNumbering num;
    num.N = n;
    if (mode == gmDraw) {
        if (!doc)
            return false;
        // Points closer than one unit would merge the lattice's nodes.
        if (std::abs(int64_t(x2) - x1) < n || std::abs(int64_t(y2) - y1) < kGoafCellsAcross)
            return refuse("Прямоугольник выработанного пространства слишком мал");
        num.N0 = GoafFirstNodeNumber(*doc);
        num.B = GoafFirstBranchNumber(*doc);
    } else {
        num.B = p.FirstBranch;
        num.N0 = p.FirstNode;
    }
    if (!GoafNumbersFit(n, num.B))
        return refuse("Номера ветвей ВП превышают допустимые. Невозможно создать ВП.");
    TRowIndex rows = indexRows(data);
    if (mode != gmDraw) {
        const QString mismatch = latticeMismatch(num, data, rows, mode == gmFull);
        if (!mismatch.isEmpty()) {
            ShowMessageText(mismatch);
            return false;
        }
    }

    // Everything checked: from here on the build writes.
    p.X1 = x1;
    p.Y1 = y1;
    p.X2 = x2;
    p.Y2 = y2;
    methane = 0;
    p.CellSizeX = p.FaceLength / kGoafCellsAcross;
    p.CellSize = p.GoafLength / n;
    GoafCells.resize(kGoafCellsAcross * n + 1);
    if (mode == gmDraw) {
        goaf.SetCells(kVPValueCol, vpFirstBranch, QString::number(num.B));
        goaf.SetCells(kVPValueCol, vpFirstNode, QString::number(num.N0));
        p.FirstBranch = num.B;
        p.FirstNode = num.N0;
    }

    TBuild build;
    build.Mode = mode;
    build.Layer = layer;
    build.Doc = doc;
    build.Data = &data;
    build.Num = num;
    build.Methane = &methane;
    build.X1 = x1;
    build.Y1 = y1;
    build.StepX = double(x2 - x1) / n;
    build.StepY = double(y2 - y1) / kGoafCellsAcross;
    build.Rows = std::move(rows);

    // Thousands of branch ends find their nodes by position through the
    // index of a bulk build, not a scan of all nodes each.
    struct TBulk {
        TGCollFigure* Doc;
        explicit TBulk(TGCollFigure* d) : Doc(d) {
            if (Doc)
                Doc->Nodes.BeginBulk();
        }
        ~TBulk() {
            if (Doc)
                Doc->Nodes.EndBulk();
        }
    } bulk(mode == gmDraw ? doc : nullptr);
    const TRowSyncPause rowsWrittenHere;

    if (mode == gmDraw)
        for (int j = 1; j <= kGoafCellsAcross; ++j)
            build.branch(j, num.FaceBranch(j), 0, j - 1, 0, j, gkAcross, 0);

    const double dX = p.CellSizeX, dY = p.CellSize;
    int cell = 0;
    for (int F = 1; F <= n; ++F) {
        for (int j = 1; j <= kGoafCellsAcross; ++j) {
            ++cell;
            TGoafCell& c = GoafCells[cell];
            c.Corner[0] = num.Node(F - 1, j - 1);
            c.Corner[1] = num.Node(F - 1, j);
            c.Corner[2] = num.Node(F, j - 1);
            c.Corner[3] = num.Node(F, j);
            c.Neighbour[0] = num.B + 1 + 9 * (F - 1) + j;
            c.Neighbour[1] = num.B + 9 * (F + 1) + j - 1;
            c.Neighbour[2] = num.B + 9 * (F + 1) + j;
            c.Neighbour[3] = num.B + 9 * (F + 1) + j + 1;
            c.XDistance = std::abs(j - 5) * dX;
            c.YDistance = F * dY;
            const int32_t along = num.AlongBranch(F, j);
            const auto it = build.Rows.constFind(along + 1);
            if (it != build.Rows.constEnd())
                readCellData(cell, data, it->first());
            else if (!(c.LumpDiameter > 0)) {
                // A new cell without its row takes the goaf's own values.
                c.LumpDiameter = p.LumpDiameter;
                c.CoalLoss = p.CoalLoss;
            }
            build.branch(j, along, F - 1, j - 1, F, j - 1, gkAlong, cell);
            c.XDistance = j <= 4 ? (5 - j) * dX : (j - 4) * dX;
            build.branch(j, num.AcrossBranch(F, j), F, j - 1, F, j, gkAcross, cell);
        }
        build.branch(kGoafCellsAcross, num.RowEndBranch(F), F - 1, kGoafCellsAcross, F,
                     kGoafCellsAcross, gkAlong, cell);
    }
    return true;
}
