#include "WorkbookImport.h"

#include "AAtomicFile.h"
#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "AWorkbookCells.h"
#include "AWorkbookReader.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "GStream.h"
#include "GTypes.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

// A failure that ends the import, with its code.
struct EImportFailure {
    int Code;
    QString Detail;
};

[[noreturn]] void fail(int code, const QString& detail) {
    throw EImportFailure{code, detail};
}

// Cells of one sheet as the import reads them. A number the network is
// built or solved with is a value of its range or named, with its sheet, row
// and column and what it holds, among the import's errors (the import goes
// on reading, so that one message names them all, then fails); the field is
// the sheet's own heading of the column. A column the import needs and the
// sheet lacks was named before any row is read.
class TSheetCells {
public:
    TSheetCells(const TWorkbookSheet& sheet, TWorkbookCellErrors& errors)
        : m_sheet(sheet), m_errors(errors) {}

    const TWorkbookSheet& Sheet() const { return m_sheet; }
    // The text of a cell as read; nothing for a column the sheet lacks.
    QString Text(int row, int col) const {
        return col < 1 ? QString() : WorkbookCellText(m_sheet.Cell(row, col));
    }
    // Nothing but blanks, or a column the sheet lacks.
    bool Empty(int row, int col) const {
        return col < 1 || WorkbookCellBlank(m_sheet.Cell(row, col));
    }
    // A number the import needs; 0 when refused.
    double Number(int row, int col, const TNumberRange& range = TNumberRange()) const {
        double v = 0;
        QString why;
        if (!ReadWorkbookNumber(m_sheet, row, col, field(col), range, v, why))
            m_errors.Add(why);
        return v;
    }
    // A number that may be left out: nothing for an empty cell.
    std::optional<double> OptionalNumber(int row, int col,
                                         const TNumberRange& range = TNumberRange()) const {
        if (Empty(row, col))
            return std::nullopt;
        return Number(row, col, range);
    }
    // A whole number the import needs; false when refused.
    bool Integer(int row, int col, int32_t& value) const {
        QString why;
        if (ReadWorkbookInteger(m_sheet, row, col, field(col), value, why))
            return true;
        m_errors.Add(why);
        return false;
    }
    // Columns by their heading in row 4, searched up to the last used column;
    // a heading that occurs twice gives the later column.
    int Column(const QString& heading) const {
        int found = 0;
        for (int c = 1; c <= m_sheet.LastCol(); ++c)
            if (Text(kHeadingRow, c) == heading)
                found = c;
        return found;
    }
    int ColumnStartingWith(const QString& prefix) const {
        int found = 0;
        for (int c = 1; c <= m_sheet.LastCol(); ++c)
            if (Text(kHeadingRow, c).left(prefix.size()) == prefix)
                found = c;
        return found;
    }
    // The last used row; a sheet with far more rows than any network has (a
    // stray cell far below) is refused rather than filling the grids with
    // empty rows.
    int LastRow() const {
        if (m_sheet.LastRow() > kFirstDataRow + kMaxDataRows)
            fail(kImportOtherError, QStringLiteral("В листе \"%1\" больше %2 строк.")
                                        .arg(m_sheet.Name())
                                        .arg(kMaxDataRows));
        return m_sheet.LastRow();
    }
    static constexpr int kMaxDataRows = 100000;

    static constexpr int kHeadingRow = 4;
    static constexpr int kFirstDataRow = 5;

private:
    QString field(int col) const { return TrimText(Text(kHeadingRow, col)); }

    const TWorkbookSheet& m_sheet;
    TWorkbookCellErrors& m_errors;
};

// The farthest a node may lie from the origin, in metres (or, in the
// hidden cells, in screen units times kScreenScale): the drawing holds
// coordinates up to TSchemeFileBounds::kMaxCoordinate, and the moves that set
// coinciding nodes apart (at most ten passes over the rows) stay far below
// the room left.
constexpr double kMaxNodePlace = 1e8;
static_assert(2 * kMaxNodePlace < TSchemeFileBounds::kMaxCoordinate);
// Screen coordinates of the workbook to those of the drawing.
constexpr double kScreenScale = 5.0;

// The values a typed cell of the column takes: one rule for a value typed
// and one imported.
TNumberRange typedRange(const TAStringGrid& grid, int col) {
    return NetworkTables().CellRule(grid, col, grid.FixedRows()).Range;
}

// Decimals of the shortest text that reads back as the value.
int givenDecimals(double v) {
    const QByteArray s = QByteArray::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = s.indexOf('.');
    return dot < 0 ? 0 : int(s.size() - dot - 1);
}

// A number taken from cells, with every digit the cells give: the value
// to the decimals of the most precise of them, and at least `least`
// decimals, the form the column has always had ("#0.00").
QString givenText(double v, std::initializer_list<double> cells, int least) {
    int places = least;
    for (double c : cells)
        places = std::max(places, givenDecimals(c));
    places = std::min(places, 18);
    // Every digit before the point as well: a surveyed coordinate such as
    // 13512345.678 has more significant digits than a general number text
    // keeps.
    const QChar sepChar = Utils_DecimalSeparator();
    QString t = QString::number(v == 0 ? 0.0 : v, 'f', places);
    if (sepChar != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), sepChar);
    const qsizetype sep = t.indexOf(sepChar);
    if (sep < 0)
        return t;
    qsizetype end = t.size();
    while (end - sep - 1 > least && t[end - 1] == QLatin1Char('0'))
        --end;
    if (end - sep - 1 == 0)
        --end;
    return t.left(end);
}
QString givenText(double v, int least) {
    return givenText(v, {v}, least);
}

void ensureRow(TAStringGrid& grid, int row) {
    if (grid.RowCount() <= row)
        grid.SetRowCount(row + 1);
}

void say(const TMessageProc& message, const QString& text) {
    if (message)
        message(text);
}

// Moves apart the nodes that lie at one rounded position: for every pair in
// row order the later node's X grows by 1, at most ten passes; a node moved
// in a pass meets the nodes at its new place later in the same pass.
//
// Done pair by pair, n nodes at one place would make n²/2 moves. Here the
// nodes still to come in a pass stand in buckets by their rounded place, and
// the turn of a node moves the buckets at its place as wholes: a bucket
// carries the metres all its nodes have moved (its shift), and of two
// buckets that meet, the smaller joins the larger, so that a node changes
// buckets only a logarithmic number of times. X is held in millionths of
// a metre, finer than any survey gives it; a node whose X ends in exactly a
// half rounds to the even neighbour, so a move takes it two places on or
// leaves it where it was: such nodes keep buckets of their own.
struct TNodeSpread {
    static constexpr qint64 kUnit = 1000000;

    // The place of a bucket: rounded X and Y, and how X relates to it.
    enum TSide { sideWhole, sideHalfAbove, sideHalfBelow };
    struct TPlace {
        int32_t X, Y;
        TSide Side;
        friend bool operator<(const TPlace& a, const TPlace& b) {
            return std::tie(a.X, a.Y, a.Side) < std::tie(b.X, b.Y, b.Side);
        }
    };
    struct TBucket {
        std::vector<int> Nodes;
        qint64 Shift = 0; // units every node of the bucket has moved
        TPlace Place{};
    };

    std::vector<qint64> Base; // units, before the bucket's shift
    std::vector<int32_t> RoundY;
    std::vector<int> Owner, Slot;
    std::vector<TBucket> Buckets;
    std::map<TPlace, int> AtPlace;

    static TPlace placeOf(qint64 units, int32_t roundY) {
        const int32_t x = RoundEven(double(units) / double(kUnit));
        TSide side = sideWhole;
        if (((units % kUnit) + kUnit) % kUnit == kUnit / 2)
            side = qint64(x) * kUnit < units ? sideHalfAbove : sideHalfBelow;
        return {x, roundY, side};
    }
    qint64 xOf(int node) const {
        return Base[size_t(node)] + Buckets[size_t(Owner[size_t(node)])].Shift;
    }

    void remove(int node) {
        TBucket& b = Buckets[size_t(Owner[size_t(node)])];
        const int slot = Slot[size_t(node)];
        b.Nodes[size_t(slot)] = b.Nodes.back();
        Slot[size_t(b.Nodes[size_t(slot)])] = slot;
        b.Nodes.pop_back();
    }
    // Puts bucket `id` (already shifted) at `place`, joining the bucket there.
    void put(int id, const TPlace& place) {
        auto [it, fresh] = AtPlace.try_emplace(place, id);
        Buckets[size_t(id)].Place = place;
        if (fresh)
            return;
        int big = it->second, small = id;
        if (Buckets[size_t(big)].Nodes.size() < Buckets[size_t(small)].Nodes.size())
            std::swap(big, small);
        TBucket& to = Buckets[size_t(big)];
        TBucket& from = Buckets[size_t(small)];
        for (int node : from.Nodes) {
            Base[size_t(node)] += from.Shift - to.Shift;
            Owner[size_t(node)] = big;
            Slot[size_t(node)] = int(to.Nodes.size());
            to.Nodes.push_back(node);
        }
        from.Nodes.clear();
        to.Place = place;
        it->second = big;
    }

    // One pass over x (units); true when a node moved.
    bool pass(std::vector<qint64>& x) {
        const int n = int(x.size());
        Buckets.clear();
        AtPlace.clear();
        Base = x;
        Owner.assign(size_t(n), -1);
        Slot.assign(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            const TPlace place = placeOf(x[size_t(i)], RoundY[size_t(i)]);
            auto [it, fresh] = AtPlace.try_emplace(place, int(Buckets.size()));
            if (fresh) {
                Buckets.push_back(TBucket{});
                Buckets.back().Place = place;
            }
            TBucket& b = Buckets[size_t(it->second)];
            Owner[size_t(i)] = it->second;
            Slot[size_t(i)] = int(b.Nodes.size());
            b.Nodes.push_back(i);
        }
        bool moved = false;
        for (int a = 0; a < n; ++a) {
            x[size_t(a)] = xOf(a);
            const TPlace at = Buckets[size_t(Owner[size_t(a)])].Place;
            remove(a);
            // Every node still to come at a's rounded place moves one metre.
            int taken[3] = {-1, -1, -1};
            for (TSide side : {sideWhole, sideHalfAbove, sideHalfBelow}) {
                const auto it = AtPlace.find({at.X, at.Y, side});
                if (it == AtPlace.end())
                    continue;
                const int id = it->second;
                AtPlace.erase(it);
                if (Buckets[size_t(id)].Nodes.empty())
                    continue;
                Buckets[size_t(id)].Shift += kUnit;
                taken[side] = id;
                moved = true;
            }
            if (taken[sideWhole] >= 0)
                put(taken[sideWhole], {at.X + 1, at.Y, sideWhole});
            if (taken[sideHalfAbove] >= 0)
                put(taken[sideHalfAbove], {at.X + 2, at.Y, sideHalfBelow});
            if (taken[sideHalfBelow] >= 0)
                put(taken[sideHalfBelow], {at.X, at.Y, sideHalfAbove});
        }
        return moved;
    }
};

void separateCoincidingNodes(TAStringGrid& grid, int firstRow, int endRow, int xCol, int yCol) {
    const int n = endRow - firstRow;
    if (n < 2)
        return;
    std::vector<qint64> x(static_cast<size_t>(n));
    TNodeSpread spread;
    spread.RoundY.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = qint64(std::llround(TextToFloatDef(grid.Cells(xCol, firstRow + i), 0.0) *
                                           double(TNodeSpread::kUnit)));
        spread.RoundY[size_t(i)] = RoundEven(TextToFloatDef(grid.Cells(yCol, firstRow + i), 0.0));
    }
    const std::vector<qint64> before = x;
    for (int pass = 0; pass < 10; ++pass)
        if (!spread.pass(x))
            break;
    for (int i = 0; i < n; ++i)
        if (x[size_t(i)] != before[size_t(i)])
            grid.SetCells(xCol, firstRow + i,
                          givenText(double(x[size_t(i)]) / double(TNodeSpread::kUnit), 2));
}

// The first row after the last row of the grid's data that holds any text.
int endOfUsedRows(const TAStringGrid& grid) {
    for (int r = grid.RowCount() - 1; r >= grid.FixedRows(); --r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cells(c, r).trimmed().isEmpty())
                return r + 1;
    return grid.FixedRows();
}

// The headings a sheet's columns are found by, and the message shown when a
// heading is missing (none for an empty one). A prefix heading matches any
// heading that begins with it.
struct THeading {
    const char* Text;
    const char* Missing;
    bool Prefix = false;
};

enum TNodeHeading {
    nhNumber,
    nhX,
    nhY,
    nhZ,
    nhScreenX,
    nhScreenY,
    nhSurface,
    nhExit,
    kNodeHeadings
};
const THeading kNodeSheetHeadings[kNodeHeadings] = {
    {"Узел ", " Отсутствует столбец Узел"},
    {"Х м", " Отсутствует столбец Х м"}, // Cyrillic Х
    {"Y м", " Отсутствует столбец Y м"}, // Latin Y, as the heading
    {"Z м", " Отсутствует столбец Z м"},
    {"X граф.", " Отсутствует столбец X граф. Имеется новая версия программы Frimsel, "
                "поддерживающая экспорт экранных координат."},
    {"Y граф.", " Отсутствует столбец Y граф."},
    {"Поверхностный", " Отсутствует столбец Поверхностный"},
    {"Выход", ""}};

enum TBranchHeading {
    bhNumber,
    bhStart,
    bhEnd,
    bhLength,
    bhSection,
    bhR,
    bhRTotal,
    bhDepression,
    bhName,
    bhAngle,
    bhHeight,
    bhSeam,
    bhKind,
    kBranchHeadings
};
// In the order of the messages.
const THeading kBranchSheetHeadings[kBranchHeadings] = {
    {"Ветвь ", " Отсутствует столбец Ветвь "},
    {"Нач. узел", " Отсутствует столбец Нач. узел "},
    {"Кон. узел", " Отсутствует столбец Кон. узел "},
    {"Длина м", " Отсутствует столбец Длина м"},
    {"Сечение м2", " Отсутствует столбец Сечение м2"},
    {"R km", " Отсутствует столбец R km"},
    {"R сумм. km", " Отсутствует столбец R сумм. km"},
    {"Доп. депр.", " Отсутствует столбец Доп. депр. даПа", true},
    {"Название ", ""},
    {"Угол град", ""},
    {"Высота м", ""},
    {"Пласт ", ""},
    {"Тип ветви ", ""}};

// The column of every heading (0 when missing); the note of each missing
// column goes to `notes`, in order, with its sheet.
template <size_t N>
std::array<int, N> findColumns(const TSheetCells& sheet, const THeading (&headings)[N],
                               QStringList& notes) {
    std::array<int, N> cols{};
    for (size_t i = 0; i < N; ++i) {
        const QString text = QString::fromUtf8(headings[i].Text);
        cols[i] = headings[i].Prefix ? sheet.ColumnStartingWith(text) : sheet.Column(text);
        if (!cols[i] && *headings[i].Missing)
            notes << QStringLiteral("Лист \"%1\":").arg(sheet.Sheet().Name()) +
                         QString::fromUtf8(headings[i].Missing);
    }
    return cols;
}

// Why no row of the sheet can be read: it is empty, it has no headings in
// their row, or it lacks columns of `needed`; nothing when it can be read.
template <size_t N>
QStringList missingColumns(const TSheetCells& sheet, const THeading (&headings)[N],
                           const std::array<int, N>& cols, std::initializer_list<int> needed) {
    const QString name = sheet.Sheet().Name();
    if (sheet.Sheet().CellCount() == 0)
        return {QStringLiteral("Лист \"%1\" пуст.").arg(name)};
    bool headed = false;
    for (int c = 1; c <= sheet.Sheet().LastCol() && !headed; ++c)
        headed = !sheet.Empty(TSheetCells::kHeadingRow, c);
    if (!headed)
        return {QStringLiteral("В листе \"%1\" нет заголовков столбцов в строке %2.")
                    .arg(name)
                    .arg(TSheetCells::kHeadingRow)};
    QStringList missing;
    for (int i : needed)
        if (!cols[size_t(i)])
            missing << QStringLiteral("В листе \"%1\" нет столбца \"%2\".")
                           .arg(name, QString::fromUtf8(headings[i].Text));
    return missing;
}

// Whether a sheet row holds nothing in any of the columns read.
template <size_t N>
bool rowEmpty(const TSheetCells& sheet, int row, const std::array<int, N>& cols) {
    return std::all_of(cols.begin(), cols.end(), [&](int col) { return sheet.Empty(row, col); });
}

// Tells how far the import has come, every so many rows; ends the import
// when the user stops it.
class TImportSteps {
public:
    TImportSteps(const TImportProgressProc& progress, int total)
        : m_progress(progress), m_total(std::max(total, 1)) {}
    void Step(int rows = 1) {
        m_done += rows;
        if (m_progress && (m_done - m_told >= kEvery || m_done >= m_total)) {
            m_told = m_done;
            if (!m_progress(std::min(m_done, m_total), m_total))
                fail(kImportStopped, QString());
        }
    }
    static constexpr int kEvery = 200;

private:
    const TImportProgressProc& m_progress;
    int m_total;
    int m_done = 0;
    int m_told = 0;
};

int importScheme(const QString& fileName, bool wholeScheme, TAStringGrid& data, TAStringGrid& nodes,
                 TAStringGrid& fans, int32_t& coordKind, TImportArrays& arrays,
                 const TGCollFigure* scheme, const TMessageProc& message,
                 const TImportProgressProc& progress) {
    arrays = TImportArrays{};
    arrays.Polylines.resize(10);

    TAWorkbook book;
    QString reason;
    if (!book.Open(fileName, &reason,
                   TWorkbookBounds::ForImport({QStringLiteral("Узлы"), QStringLiteral("Ветви")})))
        fail(kImportWrongFile, reason);
    const TWorkbookSheet* nodeSheet = book.Sheet(QStringLiteral("Узлы"));
    const TWorkbookSheet* branchSheet = book.Sheet(QStringLiteral("Ветви"));
    const QString noBranchSheet = QStringLiteral("Отсутствует лист \"Ветви\".");
    if (!nodeSheet)
        fail(kImportNoNodeSheet, branchSheet ? QString() : noBranchSheet);
    if (!branchSheet)
        fail(kImportOtherError, noBranchSheet);

    // Numbers the scheme has, looked up once.
    QSet<int32_t> schemeNodes, schemeBranches;
    if (!wholeScheme && scheme) {
        for (const TGCustomNode& nd : scheme->Nodes.Items)
            schemeNodes.insert(nd.Number);
        for (int i = 0; i < scheme->Count(); ++i)
            if (const TGBranch* b = scheme->BranchAt(i))
                schemeBranches.insert(b->Number);
    }
    // The cells refused on both sheets, named together at the end.
    TWorkbookCellErrors errors;
    // What a typed cell of each column takes.
    const TNetworkTables& tables = NetworkTables();

    // ---- the columns of both sheets, told together
    const TSheetCells ns(*nodeSheet, errors);
    const TSheetCells bs(*branchSheet, errors);
    QStringList notes;
    // The branches of the sheet the scheme has already: their rows are not
    // added, and the user is told which.
    QStringList branchesKnown;
    const std::array<int, kNodeHeadings> nc = findColumns(ns, kNodeSheetHeadings, notes);
    const std::array<int, kBranchHeadings> bc = findColumns(bs, kBranchSheetHeadings, notes);
    coordKind = nc[nhScreenX] ? 2 : 1;
    // A node's surface flag is "Да" in either of its two columns, so neither
    // can be done without.
    QStringList missing =
        missingColumns(ns, kNodeSheetHeadings, nc, {nhNumber, nhX, nhY, nhZ, nhSurface, nhExit});
    if (coordKind == 2 && missing.isEmpty())
        missing << missingColumns(ns, kNodeSheetHeadings, nc, {nhScreenY});
    missing << missingColumns(bs, kBranchSheetHeadings, bc, {bhNumber, bhStart, bhEnd});
    if (!missing.isEmpty())
        fail(kImportOtherError, missing.join(QLatin1Char('\n')));
    const int nodeLast = ns.LastRow();
    const int branchLast = bs.LastRow();
    TImportSteps steps(progress, std::max(0, nodeLast - TSheetCells::kFirstDataRow + 1) +
                                     std::max(0, branchLast - TSheetCells::kFirstDataRow + 1));

    // ---- nodes
    if (nodes.ColCount() < kNodeScreenYCol + 1)
        nodes.SetColCount(kNodeScreenYCol + 1);
    const int nodeStart = wholeScheme ? nodes.FixedRows() : nodes.RowCount();
    int g = nodeStart;
    for (int row = TSheetCells::kFirstDataRow; row <= nodeLast; ++row) {
        steps.Step();
        // A row with nothing in it is no node.
        if (rowEmpty(ns, row, nc))
            continue;
        int32_t number = 0;
        if (!ns.Integer(row, nc[nhNumber], number))
            continue;
        if (!wholeScheme && schemeNodes.contains(number))
            continue;
        ensureRow(nodes, g);
        ClearGridRow(nodes, g);
        nodes.SetCells(ncNumber, g, ns.Text(row, nc[nhNumber]));
        // A value is taken as the cell of its column takes it typed (a
        // place the drawing cannot hold among them); any other is named
        // with its cell.
        nodes.SetCells(ncX, g,
                       givenText(ns.Number(row, nc[nhX], typedRange(tables.TablDavl, ncX)), 2));
        nodes.SetCells(ncY, g,
                       givenText(ns.Number(row, nc[nhY], typedRange(tables.TablDavl, ncY)), 2));
        nodes.SetCells(ncZ, g,
                       givenText(ns.Number(row, nc[nhZ], typedRange(tables.TablDavl, ncZ)), 2));
        if (coordKind == 2) {
            const TNumberRange screen =
                TNumberRange::Between(-kMaxNodePlace / kScreenScale, kMaxNodePlace / kScreenScale);
            const double sx = ns.Number(row, nc[nhScreenX], screen);
            const double sy = ns.Number(row, nc[nhScreenY], screen);
            nodes.SetCells(kNodeScreenXCol, g, givenText(kScreenScale * sx, {sx}, 2));
            nodes.SetCells(kNodeScreenYCol, g, givenText(-kScreenScale * sy, {sy}, 2));
        }
        const QString yes = QStringLiteral("Да");
        const bool surface = ns.Text(row, nc[nhSurface]) == yes || ns.Text(row, nc[nhExit]) == yes;
        nodes.SetCells(ncPressure, g, surface ? QStringLiteral("1") : QStringLiteral("0"));
        ++g;
    }
    const int nodeEnd = g;
    SetGridRowCount(nodes, nodeEnd);

    // ---- branches
    g = wholeScheme ? data.FixedRows() : data.RowCount();
    // Imported fans go after the fans already in the grid.
    const int fanStart = wholeScheme ? fans.FixedRows() : endOfUsedRows(fans);
    const int fanRowsBefore = fans.RowCount();
    int m = 0;
    // An empty sheet row between branches leaves an empty grid row; the
    // blank rows after the last branch (a sheet once longer) leave none.
    int blankRows = 0;
    for (int row = TSheetCells::kFirstDataRow; row <= branchLast; ++row) {
        steps.Step();
        if (rowEmpty(bs, row, bc)) {
            ++blankRows;
            continue;
        }
        TBranchRuxel rec;
        if (!bs.Integer(row, bc[bhNumber], rec.Number))
            continue;
        if (!wholeScheme &&
            (schemeBranches.contains(rec.Number) || schemeBranches.contains(-rec.Number))) {
            branchesKnown << QString::number(rec.Number);
            continue;
        }
        for (; blankRows > 0; --blankRows, ++g) {
            ensureRow(data, g);
            ClearGridRow(data, g);
        }
        ensureRow(data, g);
        ClearGridRow(data, g);
        bs.Integer(row, bc[bhStart], rec.StartKey);
        bs.Integer(row, bc[bhEnd], rec.EndKey);
        data.SetCells(dcNumber, g, bs.Text(row, bc[bhNumber]));
        data.SetCells(dcStartNode, g, bs.Text(row, bc[bhStart]));
        data.SetCells(dcEndNode, g, bs.Text(row, bc[bhEnd]));
        if (bc[bhName])
            data.SetCells(dcName, g, TextToSingleLine(bs.Text(row, bc[bhName])));
        // A cell left empty is not given: it stays empty, and the run names
        // what it cannot do without (an airway's resistance), as for typed
        // data. A value that is given is taken as the cell of its column
        // takes it typed, or named with its cell.
        const auto given = [&](int heading, const TAStringGrid& grid, int col) {
            return bs.OptionalNumber(row, bc[size_t(heading)], typedRange(grid, col));
        };
        if (const auto length = given(bhLength, tables.TablData, dcLength))
            data.SetCells(dcLength, g, givenText(*length, 2));
        if (const auto section = given(bhSection, tables.TablData, dcSection))
            data.SetCells(dcSection, g, givenText(*section, 2));
        const std::optional<double> r = given(bhR, tables.TablData, dcResistance);
        if (r)
            data.SetCells(dcResistance, g, givenText(*r, 5));
        if (const auto angle = given(bhAngle, tables.TablData, dcInclination))
            data.SetCells(dcInclination, g, givenText(*angle, 2));
        if (const auto height = given(bhHeight, tables.TablData, dcHeight))
            data.SetCells(dcHeight, g, givenText(*height, 2));
        // No additional depression: no fan. It is the fan's curve, C.
        const std::optional<double> depression = given(bhDepression, tables.TablVen, vcC);
        const bool fan = depression && TextToFloatDef(FloatToStrFixed(*depression, 1), 0.0) != 0.0;
        // No total resistance: no regulator; a fan takes it as its curve, so
        // a fan cannot do without it.
        // It is a regulator's resistance and all, as typed resistances are.
        double rTotal = 0.0;
        const TNumberRange total = typedRange(tables.TablData, dcSetRegulator);
        if (bc[bhRTotal])
            rTotal = fan ? bs.Number(row, bc[bhRTotal], total)
                         : bs.OptionalNumber(row, bc[bhRTotal], total).value_or(0.0);
        if (r) {
            // The part of the total resistance beyond the airway's own is the
            // regulator's; without the airway's own there is no telling.
            const double d = rTotal - *r;
            data.SetCells(dcSetRegulator, g, d > 1e-7 ? givenText(d, {rTotal, *r}, 2) : QString());
        }
        if (depression)
            data.SetCells(dcDepression, g, givenText(*depression, 2));
        if (bc[bhSeam])
            data.SetCells(dcSeam, g, bs.Text(row, bc[bhSeam]));
        if (bc[bhKind])
            data.SetCells(dcWorkingKind, g, bs.Text(row, bc[bhKind]));
        if (fan) {
            // An additional depression is a fan: A = -total resistance, C = the
            // depression, B empty.
            const int fr = fanStart + m;
            ++m;
            ensureRow(fans, fr);
            ClearGridRow(fans, fr);
            fans.SetCells(vcNumber, fr, data.Cells(dcNumber, g));
            fans.SetCells(vcFanType, fr, data.Cells(dcName, g));
            fans.SetCells(vcA, fr, QStringLiteral("-") + givenText(rTotal, 5));
            fans.SetCells(vcC, fr, givenText(*depression, 1));
            data.SetCells(dcType, g, kTypeFan);
            data.SetCells(dcResistance, g, QString());
        }
        rec.Name = data.Cells(dcName, g);
        arrays.Branches << rec;
        ++g;
    }
    if (!errors.IsEmpty())
        fail(kImportOtherError, errors.Text());
    SetGridRowCount(data, g);
    if (wholeScheme)
        SetGridRowCount(fans, m > 0 ? fans.FixedRows() + m : 4);
    else
        SetGridRowCount(fans, std::max(fanRowsBefore, fanStart + m));
    arrays.Branches << TBranchRuxel{}; // the spare record the build expects

    // ---- node positions
    const int xCol = coordKind == 2 ? kNodeScreenXCol : int(ncX);
    const int yCol = coordKind == 2 ? kNodeScreenYCol : int(ncY);
    separateCoincidingNodes(nodes, nodeStart, nodeEnd, xCol, yCol);

    if (!wholeScheme && scheme)
        for (const TGCustomNode& nd : scheme->Nodes.Items)
            arrays.Nodes << TImportedNode{nd.Number, nd.X, nd.Y, nd.Key, nd.NodeKind};
    for (int r = nodeStart; r < nodeEnd; ++r) {
        TImportedNode e;
        auto value = [&](int col, int32_t& field, double sign = 1.0) {
            const QString t = nodes.Cells(col, r).trimmed();
            if (!t.isEmpty())
                field = RoundEven(sign * TextToFloatDef(t, 0.0));
        };
        value(ncNumber, e.Key);
        if (coordKind == 2) {
            value(kNodeScreenXCol, e.X);
            value(kNodeScreenYCol, e.Y);
        } else {
            value(ncX, e.X, -1.0);
            value(ncY, e.Y);
        }
        value(ncZ, e.Z);
        value(ncPressure, e.Extra);
        arrays.Nodes << e;
    }
    if (!branchesKnown.isEmpty()) {
        constexpr int kNamed = 10;
        QString named = branchesKnown.mid(0, kNamed).join(QStringLiteral(", "));
        if (branchesKnown.size() > kNamed)
            named += QStringLiteral(" и еще %1").arg(branchesKnown.size() - kNamed);
        notes << QStringLiteral("Ветви %1 уже есть на схеме: их строки листа \"Ветви\" не "
                                "добавлены.")
                     .arg(named);
    }
    // The columns the workbook lacks, told once the import stands.
    if (!notes.isEmpty())
        say(message, notes.join(QLatin1Char('\n')));
    return branchLast;
}

} // namespace

int ImportSchemeWorkbook(const QString& fileName, bool wholeScheme, TAStringGrid& tablData,
                         TAStringGrid& tablDavl, TAStringGrid& tablVen, int32_t& coordKind,
                         TImportArrays& arrays, const TGCollFigure* scheme,
                         const TMessageProc& message, QString* detail,
                         const TImportProgressProc& progress) {
    try {
        return importScheme(fileName, wholeScheme, tablData, tablDavl, tablVen, coordKind, arrays,
                            scheme, message, progress);
    } catch (const EImportFailure& e) {
        if (detail)
            *detail = e.Detail;
        return e.Code;
    } catch (const std::exception& e) {
        if (detail)
            *detail = ExceptionReason(e);
        return kImportOtherError;
    }
}

QString SchemeImportFailureMessage(int code, const QString& fileName, const QString& detail) {
    switch (code) {
    case kImportNoNodeSheet:
    case -4:
        // The other sheet named too when it is missing as well.
        return QStringLiteral("Отсутствует лист \"Узлы\".") +
               (detail.isEmpty() ? QString() : QStringLiteral("\n") + detail);
    case kImportStopped:
        return QStringLiteral("Импорт схемы из \"") + fileName +
               QStringLiteral("\" остановлен; открытая схема не изменена.");
    case kImportWrongFile:
        return WorkbookRefusalMessage(detail);
    default:
        // The cells or columns that stopped it, so that the user finds them.
        return QStringLiteral("Произошла ошибка при импорте данных из \"") + fileName +
               QLatin1Char('"') + (detail.isEmpty() ? QString() : QStringLiteral(":\n") + detail);
    }
}

int ImportActualFlowsWorkbook(const QString& fileName, TGCollFigure& scheme,
                              const TMessageProc& message) {
    TAWorkbook book;
    const TWorkbookSheet* sheet = nullptr;
    QString reason;
    if (book.Open(fileName, &reason, TWorkbookBounds::ForImport({QStringLiteral("Лист1")})))
        sheet = book.Sheet(QStringLiteral("Лист1"));
    if (!sheet) {
        say(message, WorkbookRefusalMessage(reason));
        return -1;
    }
    if (WorkbookCellText(sheet->Cell(1, 1)) != QStringLiteral("Факт")) {
        say(message, QStringLiteral("Ошибка в файле. Нет слова \"Факт\" "));
        return -1;
    }
    QHash<int32_t, TGBranch*> branches;
    for (int i = scheme.Count() - 1; i >= 0; --i)
        if (TGBranch* b = scheme.BranchAt(i))
            branches.insert(b->Number, b); // the first figure of a number wins
    // A row that is not read is named; its branch keeps the flow it has, and
    // the other rows are taken.
    TWorkbookCellErrors errors;
    QStringList roundedLines; // the first of the flows rounded, by cell
    int roundedCount = 0;
    int changed = 0;
    QStringList notOnScheme; // the first of the rows whose branch is not drawn
    int notOnSchemeCount = 0;
    for (int row = 2; row <= sheet->LastRow(); ++row) {
        const bool noFlow = WorkbookCellBlank(sheet->Cell(row, 2));
        if (noFlow && WorkbookCellBlank(sheet->Cell(row, 1)))
            continue;
        int n = 0;
        QString why;
        if (!ReadWorkbookInteger(*sheet, row, 1, QStringLiteral("Номер ветви"), n, why)) {
            errors.Add(why);
            continue;
        }
        if (noFlow)
            continue;
        // A measured flow is above 0 (-1 is the mark of no flow) and below
        // what any mine carries; a slip such as 1e300 is named.
        double flow = 0;
        if (!ReadWorkbookNumber(*sheet, row, 2, QStringLiteral("Фактический расход"),
                                MeasuredFlowRange(), flow, why)) {
            errors.Add(why);
            continue;
        }
        TGBranch* b = n > 0 ? branches.value(n, nullptr) : nullptr;
        // A flow for a branch the scheme does not draw belongs to nothing:
        // it is not taken, and named.
        if (!b) {
            if (notOnScheme.size() < TWorkbookCellErrors::kShown)
                notOnScheme << WorkbookCellPlace(sheet->Name(), row, 1) +
                                   QStringLiteral(": ветви %1 нет на схеме").arg(n);
            ++notOnSchemeCount;
            continue;
        }
        {
            // The workbook's flows are in the unit shown, kept as a typed
            // one is; the figure the file cannot keep is said.
            QString rounded;
            const TMeasuredFlow kept = MeasuredFlowOf(flow, CalcSettings.UnitsFactor, &rounded);
            b->FlowMark.Value = kept.Value;
            b->FlowMark.Flag = kept.Flag;
            // A flow given is drawn wherever the measured flows are shown,
            // also on a branch whose label an import left hidden.
            b->FlowMark.MarkVisible = 1;
            if (!rounded.isEmpty()) {
                if (roundedLines.size() < TWorkbookCellErrors::kShown)
                    roundedLines << WorkbookCellPlace(sheet->Name(), row, 2) +
                                        QStringLiteral(": ") + rounded;
                ++roundedCount;
            }
            ++changed;
        }
    }
    if (!errors.IsEmpty())
        say(message, QStringLiteral("Фактические расходы не приняты из ячеек:\n") + errors.Text());
    if (notOnSchemeCount > notOnScheme.size())
        notOnScheme
            << QStringLiteral("И еще строк: %1.").arg(notOnSchemeCount - notOnScheme.size());
    if (!notOnScheme.isEmpty())
        say(message, QStringLiteral("Фактические расходы не приняты:\n") +
                         notOnScheme.join(QLatin1Char('\n')));
    if (roundedCount > 0) {
        if (roundedCount > roundedLines.size())
            roundedLines << QStringLiteral("И еще округленных расходов: %1.")
                                .arg(roundedCount - roundedLines.size());
        say(message, QStringLiteral("Фактические расходы округлены: файл схемы хранит их целыми "
                                    "числами.\n") +
                         roundedLines.join(QLatin1Char('\n')));
    }
    return changed;
}

void CopyGridContents(const TAStringGrid& from, TAStringGrid& to) {
    to.SetColCount(std::max(from.ColCount(), 1));
    to.SetRowCount(std::max(from.RowCount(), 1));
    if (from.FixedRows() < to.RowCount())
        to.SetFixedRows(from.FixedRows());
    if (from.FixedCols() < to.ColCount())
        to.SetFixedCols(from.FixedCols());
    for (int r = 0; r < from.RowCount(); ++r)
        to.SetRows(r, from.Rows(r));
}
