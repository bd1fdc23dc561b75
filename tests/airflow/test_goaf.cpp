// The goaf lattice: numbering, drawing into a document, resistances and
// methane from the porosity, and the coal temperatures of the cells.

#include "AGridUtils.h"
#include "AUtils.h"
#include "AirflowTestNet.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "VentGoaf.h"
#include "VentGoafTemp.h"
#include "VentRun.h"

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

using namespace airflow_test;

namespace {

struct TGoafInput {
    QString FaceLength = "80", Advance = "3", GoafLength = "100", CoalLoss = "5", Gas = "14",
            CellSize = "30", Caving = "2", Thickness = "2", Lump = "0.4", Temperature = "20",
            FirstBranch = "", FirstNode = "";
};

// Input of a goaf drawn with first numbers 300 and 400, changed.
template <class Change> TGoafInput with(Change change) {
    TGoafInput in;
    in.FirstBranch = "300";
    in.FirstNode = "400";
    change(in);
    return in;
}

class Goaf : public ::testing::Test {
protected:
    void SetUp() override {
        MessageCallback = [this](const QString& t) { messages << t; };
        GoafCells.clear();
        GoafParameters = TGoafParameters();
        Utils_SetDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override {
        MessageCallback = nullptr;
        Utils_SetDecimalSeparator(QChar());
    }
    void setInput(const TGoafInput& in) {
        const QString v[kVPRowCount] = {in.FaceLength,  in.Advance,     in.GoafLength,
                                        in.CoalLoss,    in.Gas,         in.CellSize,
                                        in.Caving,      in.Thickness,   in.Lump,
                                        in.Temperature, in.FirstBranch, in.FirstNode};
        for (int r = 0; r < kVPRowCount; ++r)
            tables.TablVP.SetCells(kVPValueCol, r, v[r]);
        ReadGoafParameters(tables.TablVP);
    }
    bool build(int mode, TGCollFigure* doc = nullptr, int32_t x1 = 0, int32_t y1 = 0,
               int32_t x2 = 3000, int32_t y2 = 8000) {
        methane = -1;
        return BuildGoafGrid(mode, x1, y1, x2, y2, 0, doc, tables.TablData, tables.TablVP, methane);
    }
    int rowOf(int32_t number) const {
        const auto& g = tables.TablData;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (g.Cells(dcNumber, r).trimmed() == QString::number(number))
                return r;
        return -1;
    }
    double cell(int32_t number, int col) const {
        const int r = rowOf(number);
        return r < 0 ? -1 : TextToFloatDef(tables.TablData.Cells(col, r), 0);
    }
    TNetworkTables tables;
    QStringList messages;
    double methane = 0;
};

// ---------------------------------------------------------------- numbering

TEST_F(Goaf, FirstNumbersAreTheNextHundredAboveTheDocument) {
    TGCollFigure empty;
    EXPECT_EQ(GoafFirstBranchNumber(empty), 100);
    EXPECT_EQ(GoafFirstNodeNumber(empty), 100);

    TGCollFigure doc;
    doc.AddBranchLineEx(0, 0, 0, 0, 100, 0, 0, 0, 12, 300, 250, -1, -1, QString());
    doc.AddBranchLineEx(0, 100, 0, 0, 200, 0, 0, 0, 300, 7, 14, -1, -1, QString());
    EXPECT_EQ(GoafFirstBranchNumber(doc), 300);
    EXPECT_EQ(GoafFirstNodeNumber(doc), 400);
}

TEST_F(Goaf, NumberingAndGeometryFollowTheFirstNumbers) {
    EXPECT_EQ(GoafRowCount(100, 30), 3);
    EXPECT_EQ(GoafRowCount(10, 30), 0); // shorter than half a cell
    EXPECT_EQ(GoafRowCount(45, 30), 2); // 1.5 rounds to even
    EXPECT_EQ(GoafRowCount(75, 30), 2); // 2.5 rounds to even

    TGoafNumbering num{300, 500, 3};
    EXPECT_EQ(num.FaceBranch(1), 310);
    EXPECT_EQ(num.FaceBranch(8), 317);
    EXPECT_EQ(num.AlongBranch(1, 1), 318);
    EXPECT_EQ(num.AcrossBranch(1, 1), 319);
    EXPECT_EQ(num.RowEndBranch(1), 334);
    EXPECT_EQ(num.Node(1, 0), 510);
    EXPECT_EQ(num.HighestBranch(), 300 + 17 * 4);

    // 2*9*(n+1) + B + 10 <= 6001.
    EXPECT_TRUE(GoafNumbersFit(3, 6001 - 10 - 72));
    EXPECT_FALSE(GoafNumbersFit(3, 6001 - 10 - 72 + 1));
}

// ------------------------------------------------------------ the drawing

class GoafDrawing : public Goaf {
protected:
    // A mine of two branches whose largest numbers are 250 and 300.
    void SetUp() override {
        Goaf::SetUp();
        doc.AddBranchLineEx(0, -500, 0, 0, -400, 0, 0, 0, 12, 300, 250, -1, -1, QString());
        tables.TablData.SetCells(dcNumber, kHeaderRows, "250");
        tables.TablData.SetCells(dcStartNode, kHeaderRows, "12");
        tables.TablData.SetCells(dcEndNode, kHeaderRows, "300");
    }
    TGCollFigure doc;
};

TEST_F(GoafDrawing, ModeZeroDrawsAClosedLatticeAboveTheMinesNumbers) {
    setInput({});
    const int figuresBefore = doc.Count();
    const int nodesBefore = doc.Nodes.Count();
    const int32_t x1 = 1000, y1 = 2000, x2 = 4000, y2 = 10000;
    ASSERT_TRUE(build(gmDraw, &doc, x1, y1, x2, y2)) << messages.join('\n').toStdString();
    const int n = 3;
    EXPECT_EQ(doc.Count() - figuresBefore, 8 + 17 * n);
    EXPECT_EQ(doc.Nodes.Count() - nodesBefore, 9 * (n + 1));
    EXPECT_EQ(tables.TablVP.Cells(kVPValueCol, vpFirstBranch), "300");
    EXPECT_EQ(tables.TablVP.Cells(kVPValueCol, vpFirstNode), "400");
    EXPECT_NEAR(GoafParameters.CellSize, 100.0 / 3, 1e-12);
    EXPECT_DOUBLE_EQ(GoafParameters.CellSizeX, 10.0);
    EXPECT_EQ(GoafCells.size(), 8 * n + 1);

    // Independently of the numbering: the lattice points by position, and
    // every cell closed by four branches between its corners.
    QHash<QPair<int, int>, int32_t> nodeAt;
    for (const TGCustomNode& nd : doc.Nodes.Items)
        nodeAt.insert({nd.X, nd.Y}, nd.Number);
    auto point = [&](int F, int j) {
        return QPair<int, int>(x1 + int(std::lround(F * (x2 - x1) / double(n))),
                               y1 + int(std::lround(j * (y2 - y1) / 8.0)));
    };
    QSet<QPair<int32_t, int32_t>> sides;
    for (int i = figuresBefore; i < doc.Count(); ++i) {
        const TGBranch* b = doc.BranchAt(i);
        ASSERT_NE(b, nullptr);
        EXPECT_GE(b->Number, 310);
        EXPECT_LE(b->Number, 300 + 17 * (n + 1));
        EXPECT_EQ(b->LineType, 4);
        EXPECT_GE(rowOf(b->Number), 0) << "no data row for " << b->Number;
        sides.insert({b->StartNode, b->EndNode});
    }
    for (int F = 0; F <= n; ++F)
        for (int j = 0; j <= 8; ++j) {
            ASSERT_TRUE(nodeAt.contains(point(F, j))) << F << "," << j;
            EXPECT_EQ(nodeAt.value(point(F, j)), 400 + 10 * F + j);
        }
    for (int F = 1; F <= n; ++F)
        for (int j = 1; j <= 8; ++j) {
            const int32_t a = nodeAt.value(point(F - 1, j - 1)), b = nodeAt.value(point(F - 1, j)),
                          c = nodeAt.value(point(F, j - 1)), d = nodeAt.value(point(F, j));
            EXPECT_TRUE(sides.contains({a, b})) << "near side of " << F << "," << j;
            EXPECT_TRUE(sides.contains({c, d})) << "far side of " << F << "," << j;
            EXPECT_TRUE(sides.contains({a, c})) << "left side of " << F << "," << j;
            EXPECT_TRUE(sides.contains({b, d})) << "right side of " << F << "," << j;
        }
    // The lattice's own nodes carry no number label.
    EXPECT_EQ(doc.Nodes.Items[doc.Nodes.IndexOf(400)].ShowLabel, 0);
}

// The new nodes take mine coordinates from the mine's own nodes: where the
// drawing is a plan of them (here 10 world units a metre, north up, level
// at -300 m) the lattice lands exactly where it was drawn; a mine without
// coordinates leaves the lattice without them, and one whose nodes have no
// height (Z of 0, none for the run) gives the lattice's nodes none either.
TEST_F(GoafDrawing, NewNodesTakeTheMinesCoordinates) {
    const struct {
        const char* Name;
        bool Plan;     // the mine's nodes have X and Y
        double Height; // and this Z
    } cases[] = {{"plan and heights", true, -300}, {"plan only", true, 0}, {"none", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const bool mineHasCoordinates = c.Plan;
        TGCollFigure mine;
        TAStringGrid& nodes = tables.TablDavl;
        nodes.SetRowCount(kHeaderRows);
        // Three nodes of the mine, not on one line.
        const TGPoint at[3] = {{0, 0}, {5000, 0}, {0, 3000}};
        mine.AddBranchLineEx(0, at[0].X, at[0].Y, 0, at[1].X, at[1].Y, 0, 0, 1, 2, 1, -1, -1, QString());
        mine.AddBranchLineEx(0, at[0].X, at[0].Y, 0, at[2].X, at[2].Y, 0, 0, 1, 3, 2, -1, -1, QString());
        if (mineHasCoordinates)
            for (int n = 1; n <= 3; ++n)
                mine.Nodes.SetNodeCoords(n, 15000 + at[n - 1].X / 10.0, 23000 + at[n - 1].Y / 10.0,
                                         c.Height);
        setInput({});
        ASSERT_TRUE(build(gmDraw, &mine, 1000, 2000, 4000, 10000)) << messages.join('\n').toStdString();
        PlaceGoafNodes(mine, GoafParameters.FirstNode, nodes);
        int placed = 0;
        for (const TGCustomNode& n : mine.Nodes.Items) {
            if (n.Number < GoafParameters.FirstNode)
                continue;
            const int row = FindGridRowByInt(nodes, ncNumber, n.Number);
            if (!mineHasCoordinates) {
                EXPECT_EQ(n.RealX, 0);
                EXPECT_EQ(n.RealY, 0);
                EXPECT_LT(row, 0); // no row was made for nothing
                continue;
            }
            EXPECT_NEAR(n.RealX, 15000 + n.X / 10.0, 0.01) << n.Number;
            EXPECT_NEAR(n.RealY, 23000 + n.Y / 10.0, 0.01) << n.Number;
            EXPECT_NEAR(n.RealZ, c.Height, 0.01) << n.Number;
            ASSERT_GE(row, 0) << n.Number;
            EXPECT_NEAR(TextToFloatDef(nodes.Cells(ncX, row), 0), n.RealX, 0.01);
            if (c.Height != 0)
                EXPECT_NEAR(TextToFloatDef(nodes.Cells(ncZ, row), 0), c.Height, 0.01);
            else
                EXPECT_TRUE(nodes.Cells(ncZ, row).isEmpty()) << nodes.Cells(ncZ, row).toStdString();
            ++placed;
        }
        EXPECT_EQ(placed, mineHasCoordinates ? 36 : 0);
    }
}

TEST_F(GoafDrawing, RefusedBuildsWriteNothing) {
    struct Case {
        const char* what;
        TGoafInput in;
        int mode;
        int32_t x2, y2;
        const char* message;
    };
    const Case cases[] = {
        {"no face", with([](TGoafInput& i) { i.FaceLength = ""; }), gmDraw, 3000, 8000,
         "Не задана длина очистного забоя"},
        {"no advance", with([](TGoafInput& i) { i.Advance = "0"; }), gmFull, 3000, 8000,
         "Не задана скорость подвигания очистного забоя"},
        {"no goaf", with([](TGoafInput& i) { i.GoafLength = "-1"; }), gmDraw, 3000, 8000,
         "Не задана длина выработанного пространства"},
        {"no dY", with([](TGoafInput& i) { i.CellSize = ""; }), gmDraw, 3000, 8000,
         "Не задан размер ячейки по Y (dY)"},
        {"caving 0", with([](TGoafInput& i) { i.Caving = "0"; }), gmDraw, 3000, 8000,
         "Обрушаемость пород должна быть только 1, 2 или 3"},
        {"caving 4", with([](TGoafInput& i) { i.Caving = "4"; }), gmFull, 3000, 8000,
         "Обрушаемость пород должна быть только 1, 2 или 3"},
        {"under half a cell", with([](TGoafInput& i) { i.GoafLength = "14"; }), gmDraw, 3000, 8000,
         "Длина выработанного пространства меньше половины ячейки по Y (dY)"},
        {"no thickness", with([](TGoafInput& i) { i.Thickness = "0"; }), gmFull, 0, 0,
         "Не задана вынимаемая мощность пласта"},
        {"no lump", with([](TGoafInput& i) { i.Lump = ""; }), gmCells, 0, 0,
         "Не задан диаметр кусков породы"},
        {"no gas", with([](TGoafInput& i) { i.Gas = "0"; }), gmFull, 0, 0,
         "Не задана природная газоносность угля"},
        {"no coal loss", with([](TGoafInput& i) { i.CoalLoss = ""; }), gmFull, 0, 0,
         "Не заданы потери угля (поле «Потери угля, %» на странице «Выраб. простр.»). Расчет не "
         "выполнен."},
        {"no inflow temperature", with([](TGoafInput& i) { i.Temperature = " "; }), gmFull, 0, 0,
         "Не задана температура поступающего воздуха (поле «Температура поступающего воздуха» на "
         "странице «Выраб. простр.»). Расчет не выполнен."},
        {"loss no number", with([](TGoafInput& i) { i.CoalLoss = "шесть"; }), gmCells, 0, 0,
         "Не заданы потери угля (поле «Потери угля, %» на странице «Выраб. простр.»). Расчет не "
         "выполнен."},
        {"not drawn", with([](TGoafInput& i) { i.FirstBranch = ""; }), gmFull, 0, 0,
         "Выработанное пространство не создано: не заданы номера первой ветви и первого узла ВП"},
        {"too many", with([](TGoafInput& i) { i.CellSize = "0.3"; }), gmDraw, 3000, 8000,
         "Номера ветвей ВП превышают допустимые. Невозможно создать ВП."},
        {"flat rectangle", with([](TGoafInput&) {}), gmDraw, 3000, 7,
         "Прямоугольник выработанного пространства слишком мал"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        setInput(c.in);
        tables.TablVP.SetCells(kVPValueCol, vpFirstBranch, "x");
        const int figures = doc.Count(), rows = tables.TablData.RowCount();
        const QString r250 = tables.TablData.Cells(dcResistance, kHeaderRows);
        EXPECT_FALSE(build(c.mode, &doc, 0, 0, c.x2, c.y2));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], QString::fromUtf8(c.message));
        EXPECT_EQ(doc.Count(), figures);
        EXPECT_EQ(tables.TablData.RowCount(), rows);
        EXPECT_EQ(tables.TablData.Cells(dcResistance, kHeaderRows), r250);
        EXPECT_EQ(tables.TablVP.Cells(kVPValueCol, vpFirstBranch), "x");
        EXPECT_TRUE(GoafCells.isEmpty());
    }
}

// ------------------------------------------------------ porosity and lookup

TEST(GoafFormulas, PorosityOfTheCavedRock) {
    const double L = 200, b = GoafCavingLength(2, 3);
    EXPECT_DOUBLE_EQ(b, 40.5 * 3 + 60.1);
    EXPECT_DOUBLE_EQ(GoafCavingLength(1, 2), 53.7 * 2 + 80);
    EXPECT_DOUBLE_EQ(GoafCavingLength(3, 2), 25.2 * 2 + 35);
    EXPECT_NEAR(GoafPorosity(0, INFINITY, L, b), 0.2, 1e-12);
    EXPECT_NEAR(GoafPorosity(L / 2, INFINITY, L, b), 0.33, 1e-12);
    for (double x : {0.0, 30.0, 100.0})
        EXPECT_DOUBLE_EQ(GoafPorosity(x, 0, L, b), 1.0);
    EXPECT_NEAR(GoafPorosity(0, 1e6, L, b), 0.2, 1e-9);
}

TEST(GoafFormulas, InverseErfLookupCoversItsWholeRange) {
    EXPECT_DOUBLE_EQ(InverseErfLookup(0), 0.02);
    EXPECT_DOUBLE_EQ(InverseErfLookup(1), 2.7);
    EXPECT_DOUBLE_EQ(InverseErfLookup(1.05), 2.7);
    EXPECT_DOUBLE_EQ(InverseErfLookup(0.9995), 2.7); // between the last entry and 1
    // Halfway between entries 1 and 2 (0.0225 and 0.0451).
    EXPECT_NEAR(InverseErfLookup((0.0225 + 0.0451) / 2), 0.05, 1e-12);
    // The repeated 0.998 entries: the last interval that holds it wins.
    EXPECT_NEAR(InverseErfLookup(0.998), 1.96, 1e-12);
    double last = 0;
    for (int k = 0; k <= 1100; ++k) {
        const double z = k / 1000.0;
        const double v = InverseErfLookup(z);
        ASSERT_TRUE(std::isfinite(v)) << z;
        ASSERT_GE(v, 0.02) << z;
        ASSERT_LE(v, 2.7) << z;
        ASSERT_GE(v, last - 0.02 - 1e-9) << z; // no jump backwards beyond a step
        last = v;
    }
}

// ------------------------------------------------------ the full calculation

class GoafRows : public Goaf {
protected:
    // The lattice's rows in the grid without a drawing, sorted backwards, with
    // a mine branch between each row and the next as a sorted grid may have.
    void fillLattice(int32_t B, int n, int32_t mineBetween) {
        auto& g = tables.TablData;
        QVector<int32_t> numbers;
        for (int32_t k = B + 10; k <= B + 17 * (n + 1); ++k)
            numbers.prepend(k);
        g.SetRowCount(kHeaderRows + 2 * numbers.size());
        int row = kHeaderRows;
        for (int32_t k : numbers) {
            g.SetCells(dcNumber, row++, QString::number(k));
            g.SetCells(dcNumber, row, QString::number(mineBetween));
            g.SetCells(dcResistance, row, "0.5");
            g.SetCells(dcGasFlow, row++, "0.7");
        }
    }
};

TEST_F(GoafRows, FullCalculationWritesOnlyLatticeRows) {
    setInput(with([](TGoafInput&) {}));
    fillLattice(300, 3, 7);
    ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
    const auto& g = tables.TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (g.Cells(dcNumber, r) == "7") {
            EXPECT_EQ(g.Cells(dcResistance, r), "0.5");
            EXPECT_EQ(g.Cells(dcGasFlow, r), "0.7");
            EXPECT_TRUE(g.Cells(dcLaminar, r).isEmpty());
        }
    // Face branches are drawn only; every other lattice branch has its values.
    for (int32_t k = 310; k <= 317; ++k)
        EXPECT_TRUE(g.Cells(dcResistance, rowOf(k)).isEmpty()) << k;
    for (int32_t k = 318; k <= 300 + 17 * 4; ++k) {
        EXPECT_GT(cell(k, dcResistance), 0) << k;
        EXPECT_GT(cell(k, dcLaminar), 0) << k;
        EXPECT_GT(cell(k, dcSection), 0) << k;
    }
    // Across branches: section dY*h; along: dX*h. Stored at full precision,
    // so that the next run solves with what was computed.
    EXPECT_EQ(g.Cells(dcSection, rowOf(319)), FloatToStrGeneral(100.0 / 3 * 2));
    EXPECT_NEAR(cell(319, dcSection), 100.0 / 3 * 2, 1e-12);
    EXPECT_EQ(cell(318, dcSection), 10.0 * 2);

    double sum = 0;
    TGoafNumbering num{300, 400, 3};
    for (int F = 1; F <= 3; ++F)
        for (int j = 1; j <= 8; ++j) {
            const TGoafCell& c = GoafCells[8 * (F - 1) + j];
            sum += c.Methane;
            EXPECT_GE(c.Methane, 0);
            const int32_t across = num.AcrossBranch(F, j);
            if (c.Methane > 0) {
                // Written to four significant digits.
                EXPECT_NEAR(cell(across, dcGasFlow), c.Methane / 2, c.Methane * 2.5e-4);
                const int32_t along = j <= 4 ? across - 1 : across + 1;
                EXPECT_NEAR(cell(along, dcGasFlow), c.Methane / 2, c.Methane * 2.5e-4);
            }
        }
    EXPECT_GT(methane, 0);
    EXPECT_NEAR(methane, sum, 1e-12 * sum);
    // Along j = 5 takes no half: cell 4 gives to its own, cell 5 to the next.
    EXPECT_TRUE(g.Cells(dcGasFlow, rowOf(num.AlongBranch(1, 5))).isEmpty());
}

// Rows carrying the lattice's numbers are written only when they join the
// lattice's points: its own nodes, or a mine node a point fell on when drawn
// (numbered below the first node), either way round. Any other row makes the
// calculation refuse before a cell is written.
TEST_F(GoafRows, OnlyTheLatticesOwnBranchesAreWritten) {
    const TGoafNumbering num{300, 400, 3};
    struct Case {
        const char* what;
        int32_t branch; // the row changed, 0: none
        const char* from;
        const char* to;
        const char* refused; // a part of the message, or nothing
    };
    const Case cases[] = {
        {"as drawn", 0, "", "", nullptr},
        {"turned round", 319, "411", "410", nullptr},
        {"face corner on a mine node", 310, "12", "401", nullptr},
        {"a mine airway", 320, "5", "7",
         "ветвь 320 соединяет узлы 5 и 7, а ветвь выработанного пространства 320 должна "
         "соединять узлы 401 и 411."},
        {"one end elsewhere", 334, "408", "500", "ветвь 334 соединяет узлы 408 и 500"},
        {"both ends on mine nodes", 318, "12", "13", "ветвь 318 соединяет узлы 12 и 13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        GoafCells.clear();
        setInput(with([](TGoafInput&) {}));
        tables.TablData.SetRowCount(kHeaderRows); // nothing of the case before
        fillLattice(num.B, num.N, 7);
        auto& g = tables.TablData;
        auto joins = [&](int32_t k, int32_t from, int32_t to) {
            g.SetCells(dcStartNode, rowOf(k), QString::number(from));
            g.SetCells(dcEndNode, rowOf(k), QString::number(to));
        };
        for (int j = 1; j <= 8; ++j)
            joins(num.FaceBranch(j), num.Node(0, j - 1), num.Node(0, j));
        for (int F = 1; F <= num.N; ++F) {
            for (int j = 1; j <= 8; ++j) {
                joins(num.AlongBranch(F, j), num.Node(F - 1, j - 1), num.Node(F, j - 1));
                joins(num.AcrossBranch(F, j), num.Node(F, j - 1), num.Node(F, j));
            }
            joins(num.RowEndBranch(F), num.Node(F - 1, 8), num.Node(F, 8));
        }
        if (c.branch) {
            g.SetCells(dcStartNode, rowOf(c.branch), c.from);
            g.SetCells(dcEndNode, rowOf(c.branch), c.to);
        }
        const bool built = build(gmFull);
        if (!c.refused) {
            EXPECT_TRUE(built) << messages.join('\n').toStdString();
            EXPECT_GT(cell(318, dcResistance), 0);
            EXPECT_GT(cell(num.HighestBranch(), dcResistance), 0);
            continue;
        }
        EXPECT_FALSE(built);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(
            QStringLiteral("Номера ветвей и узлов не образуют выработанное пространство (номер "
                           "начальной ветви ВП 300, номер начального узла ВП 400): ")))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.refused)))
            << messages[0].toStdString();
        EXPECT_TRUE(GoafCells.isEmpty());
        for (int r = kHeaderRows; r < g.RowCount(); ++r)
            if (g.Cells(dcNumber, r) != "7") {
                EXPECT_TRUE(g.Cells(dcResistance, r).isEmpty())
                    << g.Cells(dcNumber, r).toStdString();
            }
    }
    // Numbers no row carries: nothing to compute into.
    messages.clear();
    tables.TablData.SetRowCount(kHeaderRows);
    EXPECT_FALSE(build(gmFull));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral(
        "В таблице ветвей нет ветвей выработанного пространства с номерами от 310 до 368")))
        << messages[0].toStdString();
}

TEST_F(GoafRows, NoCellReleasesLessThanNothing) {
    struct Case {
        const char* what;
        TGoafInput in;
    };
    // Coal below the residual gas content, and cells older than their
    // desorption time (a slow face and coarse lumps give both ways).
    const Case cases[] = {
        {"degassed coal", with([](TGoafInput& i) { i.Gas = "1"; })},
        {"old cells", with([](TGoafInput& i) {
             i.Advance = "0.0001";
             i.Lump = "0.001";
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setInput(c.in);
        fillLattice(300, 3, 7);
        ASSERT_TRUE(build(gmFull));
        EXPECT_EQ(methane, 0);
        for (int i = 1; i < GoafCells.size(); ++i)
            EXPECT_EQ(GoafCells[i].Methane, 0) << i;
    }
}

TEST_F(GoafRows, CellsTakeTheirOwnLumpAndLossFromTheAcrossRow) {
    setInput(with([](TGoafInput&) {}));
    fillLattice(300, 3, 7);
    tables.TablData.SetCells(dcLumpDiameter, rowOf(319), "0,25");
    tables.TablData.SetCells(dcCoalLoss, rowOf(319), "12");
    tables.TablData.SetCells(dcLumpDiameter, rowOf(321), "0"); // no diameter: the default
    ASSERT_TRUE(build(gmCells));
    EXPECT_DOUBLE_EQ(GoafCells[1].LumpDiameter, 0.25);
    EXPECT_DOUBLE_EQ(GoafCells[1].CoalLoss, 0.12);
    EXPECT_DOUBLE_EQ(GoafCells[2].LumpDiameter, 0.4);
    EXPECT_DOUBLE_EQ(GoafCells[2].CoalLoss, 0.05);
    EXPECT_EQ(GoafCells[9].Corner[0], 410);
    EXPECT_EQ(GoafCells[9].Corner[3], 421);
    // Mode 2 computes nothing.
    EXPECT_TRUE(tables.TablData.Cells(dcResistance, rowOf(319)).isEmpty());
}

// A cell's loss is what its row holds, 0 included: only an empty cell takes
// the goaf's 5 %. Every cell's loss typed the same gives the methane of
// that loss (the release grows with the loss in proportion).
TEST_F(GoafRows, ACellsLossTypedIsTheLossUsedZeroIncluded) {
    setInput(with([](TGoafInput&) {}));
    fillLattice(300, 3, 7);
    ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
    const double ofTheGoaf = methane;
    ASSERT_GT(ofTheGoaf, 0);
    struct TCase {
        const char* Typed;
        double Loss;
    };
    for (const TCase& c : {TCase{"0", 0.0}, TCase{"0,01", 0.0001}, TCase{" 0.0 ", 0.0},
                           TCase{"", 0.05}, TCase{"  ", 0.05}}) {
        SCOPED_TRACE(c.Typed);
        setInput(with([](TGoafInput&) {}));
        fillLattice(300, 3, 7);
        auto& g = tables.TablData;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (g.Cells(dcNumber, r).trimmed() != QStringLiteral("7"))
                g.SetCells(dcCoalLoss, r, QString::fromUtf8(c.Typed));
        ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
        for (int i = 1; i < GoafCells.size(); ++i)
            EXPECT_DOUBLE_EQ(GoafCells[i].CoalLoss, c.Loss) << "cell " << i;
        EXPECT_NEAR(methane, ofTheGoaf * c.Loss / 0.05, 1e-12 + 1e-9 * ofTheGoaf);
    }
}

// A cell whose release became none after a calculation shows none: its
// branches keep no gas of the calculation before, while the other cells
// keep theirs.
TEST_F(GoafRows, AReleaseThatBecameNoneLeavesNoGasOfTheLastCalculation) {
    setInput(with([](TGoafInput&) {}));
    fillLattice(300, 3, 7);
    ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
    const TGoafNumbering num{300, 400, 3};
    const int32_t across = num.AcrossBranch(1, 1), along = across - 1;
    const int32_t other = num.AcrossBranch(1, 2);
    ASSERT_GT(cell(across, dcGasFlow), 0);
    ASSERT_GT(cell(along, dcGasFlow), 0);
    const QString otherGas = tables.TablData.Cells(dcGasFlow, rowOf(other));
    tables.TablData.SetCells(dcCoalLoss, rowOf(across), "0");
    ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
    EXPECT_EQ(GoafCells[1].Methane, 0);
    EXPECT_TRUE(tables.TablData.Cells(dcGasFlow, rowOf(across)).isEmpty());
    EXPECT_TRUE(tables.TablData.Cells(dcGasFlow, rowOf(along)).isEmpty());
    EXPECT_EQ(tables.TablData.Cells(dcGasFlow, rowOf(other)), otherGas);
    EXPECT_GT(cell(across, dcResistance), 0);
}

// The goaf's own loss and inflow temperature typed as 0 are values (no coal
// left behind, air at 0 degrees): computed as typed, without a word. Left
// empty they are refused (above); a lattice is drawn before they are typed.
TEST_F(GoafRows, TheGoafsLossAndTemperatureAreTakenAsTypedZeroIncluded) {
    setInput(with([](TGoafInput& i) {
        i.CoalLoss = "0";
        i.Temperature = "0";
    }));
    fillLattice(300, 3, 7);
    ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(methane, 0);
    EXPECT_EQ(GoafParameters.InflowTemperature, 0);

    TGCollFigure doc;
    setInput(with([](TGoafInput& i) {
        i.CoalLoss = "";
        i.Temperature = "";
    }));
    ASSERT_TRUE(build(gmDraw, &doc)) << messages.join('\n').toStdString();
    EXPECT_GT(doc.Count(), 0);
}

// ------------------------------------------------------------ temperatures

class GoafTemperatures : public Goaf {
protected:
    // A drawn lattice fed at node (0, 0) from the surface and drawn off at
    // (n, 8) by a fan, solved.
    void solvedLattice(const TGoafInput& in) {
        setInput(in);
        ASSERT_TRUE(build(gmDraw, &doc)) << messages.join('\n').toStdString();
        ReadGoafParameters(tables.TablVP);
        ASSERT_TRUE(build(gmFull)) << messages.join('\n').toStdString();
        auto& g = tables.TablData;
        auto add = [&](const QStringList& cells) {
            const int r = g.RowCount();
            g.SetRowCount(r + 1);
            for (int c = 0; c < cells.size(); ++c)
                g.SetCells(c, r, cells[c]);
        };
        add({"1", "1", "100", "", "0.01"});
        add({"2", "138", "2", "В"});
        for (int32_t k = 110; k <= 117; ++k)
            g.SetCells(dcResistance, rowOf(k), "0.001");
        tables.TablVen.SetRowCount(kHeaderRows + 1);
        tables.TablVen.SetCells(vcNumber, kHeaderRows, "2");
        tables.TablVen.SetCells(vcA, kHeaderRows, "-0.5");
        tables.TablVen.SetCells(vcB, kHeaderRows, "0");
        tables.TablVen.SetCells(vcC, kHeaderRows, "200");
        QVector<TDrawingNodeInfo> drawing;
        drawing.append({1, true, false});
        drawing.append({2, true, true});
        for (int F = 0; F <= 3; ++F)
            for (int j = 0; j <= 8; ++j)
                drawing.append({100 + 10 * F + j, false, true});
        PrepareNodeArrayFromDrawing(drawing);
        env.Tables = &tables;
        env.DrawingNodes = drawing;
        DocumentKind = 3;
        SchemeChecked = false;
        SurfaceNodeText = QStringLiteral("1;2;");
        const TRunResult r = CalcNormalDistribution(env);
        ASSERT_TRUE(r.InputOk);
    }
    TGCollFigure doc;
    TRunEnvironment env;
};

TEST_F(GoafTemperatures, WithoutAGoafEveryRowGetsTheInflowTemperature) {
    TGoafInput in;
    in.GoafLength = "";
    in.CellSize = "";
    in.Temperature = "17.5";
    setInput(in);
    TNet net{{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}}, {}, {1, 3}};
    Load(tables, net);
    const TGoafTemperatureRun run = CalcGoafTemperatures(tables.TablData);
    EXPECT_TRUE(run.Done);
    EXPECT_EQ(run.Passes, 0);
    for (int r = kHeaderRows; r < tables.TablData.RowCount(); ++r)
        EXPECT_EQ(tables.TablData.Cells(dcCoalTemperature, r), "17.5");
}

TEST_F(GoafTemperatures, RowsWithoutAnIntegerNumberAreLeftAlone) {
    TGoafInput in;
    in.Temperature = "21";
    setInput(in);
    TNet net{{{1, 1, 2, {}, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, {}, 0.3}}, {}, {1, 4}};
    Load(tables, net);
    tables.TablData.SetCells(dcNumber, kHeaderRows + 1, "2а");
    CalcGoafTemperatures(tables.TablData);
    EXPECT_EQ(tables.TablData.Cells(dcCoalTemperature, kHeaderRows), "21");
    EXPECT_TRUE(tables.TablData.Cells(dcCoalTemperature, kHeaderRows + 1).isEmpty());
    EXPECT_EQ(tables.TablData.Cells(dcCoalTemperature, kHeaderRows + 2), "21");
}

TEST_F(GoafTemperatures, WithoutLostCoalAndMethaneCellsStayAtTheInflowTemperature) {
    TGoafInput in;
    in.CoalLoss = "0";
    in.Gas = "1"; // below the residual content: no methane
    in.Temperature = "19";
    solvedLattice(in);
    const TGoafTemperatureRun run = CalcGoafTemperatures(tables.TablData);
    EXPECT_TRUE(run.Done);
    EXPECT_EQ(run.Passes, 11);
    EXPECT_EQ(run.CellsPerPass, 24);
    for (int32_t k = 110; k <= 100 + 17 * 4; ++k) {
        ASSERT_GE(rowOf(k), 0);
        EXPECT_NEAR(cell(k, dcCoalTemperature), 19, 1e-9) << k;
    }
}

TEST_F(GoafTemperatures, LostCoalWarmsTheCellsAndInflowIsCountedFromOutside) {
    solvedLattice({});
    // The first cell's corners: (0,0) gets the intake, every other branch at
    // them is a side of the cell.
    double G = -1, Tin = -1;
    GoafCellInflow(1, G, Tin);
    const int intake = BranchPositionOfNumber(1);
    ASSERT_GT(intake, 0);
    EXPECT_NEAR(G, std::abs(BranchArray[intake].Flow), 1e-12);
    CalcGoafTemperatures(tables.TablData);
    for (int32_t k = 118; k <= 100 + 17 * 4; ++k) {
        const double t = cell(k, dcCoalTemperature);
        EXPECT_TRUE(std::isfinite(t)) << k;
    }
    // The mine's own branches keep the inflow temperature.
    EXPECT_EQ(tables.TablData.Cells(dcCoalTemperature, rowOf(1)), "20");
}

// The mine meets the atmosphere at a surface node: a cell whose corner is
// one takes outside air there, never the warmth of the air that leaves.
TEST_F(GoafTemperatures, AtASurfaceCornerTheCellTakesOutsideAir) {
    solvedLattice({});
    const int corner = FindNodeIndex(100);
    ASSERT_GT(corner, 0);
    GoafBranchTemperatures[1] = 40; // the air brought to the corner (0, 0)
    const struct {
        int32_t kind;
        double tin;
    } cases[] = {{0, 40}, {1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        NodeArray[size_t(corner)].SurfaceKind = c.kind;
        double G = -1, Tin = -1;
        GoafCellInflow(1, G, Tin);
        EXPECT_NEAR(G, std::abs(BranchArray[BranchPositionOfNumber(1)].Flow), 1e-12);
        EXPECT_NEAR(Tin, c.tin, 1e-9);
    }
}

TEST_F(GoafTemperatures, ACellWithoutInflowHasNoInflowTerms) {
    TGoafInput in;
    in.FirstBranch = "100";
    in.FirstNode = "100";
    setInput(in);
    ASSERT_TRUE(build(gmCells));
    // No solved network at all: no corner node receives air.
    BranchCount = 0;
    NodeCount = 0;
    double G = -1, Tin = -1;
    GoafCellInflow(5, G, Tin);
    EXPECT_EQ(G, 0);
    EXPECT_EQ(Tin, 0);
    GoafCells[5].Porosity = 0.4;
    const double withG = GoafCellTemperature(5, 293, 30, 0, 2);
    const double without = GoafCellTemperature(5, 293, 0, 0, 0);
    EXPECT_TRUE(std::isfinite(without));
    EXPECT_NE(withG, without);
}

} // namespace
