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
#include "GTypes.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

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

QString fixed(double v, int decimals) {
    return FloatToStrFixed(v, decimals);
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
// row order the later node's X grows by 1, at most ten passes. The positions
// are hashed, so a pass over thousands of nodes stays near linear.
void separateCoincidingNodes(TAStringGrid& grid, int firstRow, int endRow, int xCol, int yCol) {
    const int n = endRow - firstRow;
    if (n < 2)
        return;
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = TextToFloatDef(grid.Cells(xCol, firstRow + i), 0.0);
        y[size_t(i)] = TextToFloatDef(grid.Cells(yCol, firstRow + i), 0.0);
    }
    auto key = [&](int i) {
        return (qint64(RoundEven(x[size_t(i)])) << 32) ^ qint64(uint32_t(RoundEven(y[size_t(i)])));
    };
    for (int pass = 0; pass < 10; ++pass) {
        std::map<qint64, std::set<int>> at;
        for (int i = 0; i < n; ++i)
            at[key(i)].insert(i);
        bool moved = false;
        for (int a = 0; a < n; ++a) {
            auto it = at.find(key(a));
            if (it == at.end())
                continue;
            // Every later node at a's position moves one to the right.
            std::vector<int> later(it->second.upper_bound(a), it->second.end());
            for (int b : later) {
                at[key(b)].erase(b);
                const QString text = fixed(x[size_t(b)] + 1.0, 2);
                grid.SetCells(xCol, firstRow + b, text);
                x[size_t(b)] = TextToFloatDef(text, 0.0);
                at[key(b)].insert(b);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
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
    {"Y м", " Отсутствует столбец У м"},
    {"Z м", " Отсутствует столбец Z м"},
    {"X граф.", " Отсутствует столбец Х граф. Имеется новая версия программы Frimsel, "
                "поддерживающая экспорт экранных координат."},
    {"Y граф.", " Отсутствует столбец У граф"},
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

// The column of every heading (0 when missing), with the messages in order.
template <size_t N>
std::array<int, N> findColumns(const TSheetCells& sheet, const THeading (&headings)[N],
                               const TMessageProc& message) {
    std::array<int, N> cols{};
    for (size_t i = 0; i < N; ++i) {
        const QString text = QString::fromUtf8(headings[i].Text);
        cols[i] = headings[i].Prefix ? sheet.ColumnStartingWith(text) : sheet.Column(text);
        if (!cols[i] && *headings[i].Missing)
            say(message, QString::fromUtf8(headings[i].Missing));
    }
    return cols;
}

// Ends the import, naming every column of `needed` that the sheet lacks:
// without them no row can be read.
template <size_t N>
void requireColumns(const TSheetCells& sheet, const THeading (&headings)[N],
                    const std::array<int, N>& cols, std::initializer_list<int> needed) {
    QStringList missing;
    for (int i : needed)
        if (!cols[size_t(i)])
            missing << QStringLiteral("В листе \"%1\" нет столбца \"%2\".")
                           .arg(sheet.Sheet().Name(), QString::fromUtf8(headings[i].Text));
    if (!missing.isEmpty())
        fail(kImportOtherError, missing.join(QLatin1Char('\n')));
}

// Whether a sheet row holds nothing in any of the columns read.
template <size_t N>
bool rowEmpty(const TSheetCells& sheet, int row, const std::array<int, N>& cols) {
    return std::all_of(cols.begin(), cols.end(), [&](int col) { return sheet.Empty(row, col); });
}

int importScheme(const QString& fileName, bool wholeScheme, TAStringGrid& data, TAStringGrid& nodes,
                 TAStringGrid& fans, int32_t& coordKind, TImportArrays& arrays,
                 const TGCollFigure* scheme, const TMessageProc& message) {
    arrays = TImportArrays{};
    arrays.Polylines.resize(10);

    TAWorkbook book;
    QString reason;
    if (!book.Open(fileName, &reason,
                   TWorkbookBounds::ForImport({QStringLiteral("Узлы"), QStringLiteral("Ветви")})))
        fail(kImportWrongFile, reason);
    const TWorkbookSheet* nodeSheet = book.Sheet(QStringLiteral("Узлы"));
    if (!nodeSheet)
        fail(kImportNoNodeSheet, QString());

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

    // ---- nodes
    const TSheetCells ns(*nodeSheet, errors);
    const std::array<int, kNodeHeadings> nc = findColumns(ns, kNodeSheetHeadings, message);
    coordKind = nc[nhScreenX] ? 2 : 1;
    // A node's surface flag is "Да" in either of its two columns, so neither
    // can be done without.
    requireColumns(ns, kNodeSheetHeadings, nc, {nhNumber, nhX, nhY, nhZ, nhSurface, nhExit});
    if (coordKind == 2)
        requireColumns(ns, kNodeSheetHeadings, nc, {nhScreenY});

    if (nodes.ColCount() < kNodeScreenYCol + 1)
        nodes.SetColCount(kNodeScreenYCol + 1);
    const int nodeStart = wholeScheme ? nodes.FixedRows() : nodes.RowCount();
    int g = nodeStart;
    for (int row = TSheetCells::kFirstDataRow; row <= ns.LastRow(); ++row) {
        const bool empty = rowEmpty(ns, row, nc);
        if (!empty) {
            int32_t number = 0;
            if (!ns.Integer(row, nc[nhNumber], number))
                continue;
            if (!wholeScheme && schemeNodes.contains(number))
                continue;
        }
        ensureRow(nodes, g);
        ClearGridRow(nodes, g);
        // A row with nothing in it stays an empty row.
        if (empty) {
            ++g;
            continue;
        }
        nodes.SetCells(ncNumber, g, ns.Text(row, nc[nhNumber]));
        nodes.SetCells(ncX, g, fixed(ns.Number(row, nc[nhX]), 2));
        nodes.SetCells(ncY, g, fixed(ns.Number(row, nc[nhY]), 2));
        nodes.SetCells(ncZ, g, fixed(ns.Number(row, nc[nhZ]), 2));
        if (coordKind == 2) {
            nodes.SetCells(kNodeScreenXCol, g, fixed(5.0 * ns.Number(row, nc[nhScreenX]), 2));
            nodes.SetCells(kNodeScreenYCol, g, fixed(-5.0 * ns.Number(row, nc[nhScreenY]), 2));
        }
        const QString yes = QStringLiteral("Да");
        const bool surface = ns.Text(row, nc[nhSurface]) == yes || ns.Text(row, nc[nhExit]) == yes;
        nodes.SetCells(ncPressure, g, surface ? QStringLiteral("1") : QStringLiteral("0"));
        ++g;
    }
    const int nodeEnd = g;
    SetGridRowCount(nodes, nodeEnd);

    // ---- branches
    const TWorkbookSheet* branchSheet = book.Sheet(QStringLiteral("Ветви"));
    if (!branchSheet)
        fail(kImportOtherError, QStringLiteral("В книге нет листа \"Ветви\"."));
    const TSheetCells bs(*branchSheet, errors);
    const std::array<int, kBranchHeadings> bc = findColumns(bs, kBranchSheetHeadings, message);
    requireColumns(bs, kBranchSheetHeadings, bc, {bhNumber, bhStart, bhEnd});

    g = wholeScheme ? data.FixedRows() : data.RowCount();
    // Imported fans go after the fans already in the grid.
    const int fanStart = wholeScheme ? fans.FixedRows() : endOfUsedRows(fans);
    const int fanRowsBefore = fans.RowCount();
    int m = 0;
    for (int row = TSheetCells::kFirstDataRow; row <= bs.LastRow(); ++row) {
        const bool empty = rowEmpty(bs, row, bc);
        TBranchRuxel rec;
        if (!empty) {
            if (!bs.Integer(row, bc[bhNumber], rec.Number))
                continue;
            if (!wholeScheme &&
                (schemeBranches.contains(rec.Number) || schemeBranches.contains(-rec.Number)))
                continue;
        }
        ensureRow(data, g);
        ClearGridRow(data, g);
        // An empty sheet row leaves an empty grid row.
        if (empty) {
            ++g;
            continue;
        }
        bs.Integer(row, bc[bhStart], rec.StartKey);
        bs.Integer(row, bc[bhEnd], rec.EndKey);
        data.SetCells(dcNumber, g, bs.Text(row, bc[bhNumber]));
        data.SetCells(dcStartNode, g, bs.Text(row, bc[bhStart]));
        data.SetCells(dcEndNode, g, bs.Text(row, bc[bhEnd]));
        if (bc[bhName])
            data.SetCells(dcName, g, TextToSingleLine(bs.Text(row, bc[bhName])));
        // What the airway is solved with: never taken as 0 from an empty cell.
        const TNumberRange notNegative = TNumberRange::NotNegative();
        if (bc[bhLength])
            data.SetCells(dcLength, g, fixed(bs.Number(row, bc[bhLength], notNegative), 2));
        if (bc[bhSection])
            data.SetCells(dcSection, g, fixed(bs.Number(row, bc[bhSection], notNegative), 2));
        const double r = bc[bhR] ? bs.Number(row, bc[bhR], notNegative) : 0.0;
        if (bc[bhR])
            data.SetCells(dcResistance, g, fixed(r, 5));
        // An empty inclination or height is not given, as without its column.
        if (const auto angle =
                bs.OptionalNumber(row, bc[bhAngle], TNumberRange::Between(-90.0, 90.0)))
            data.SetCells(dcInclination, g, fixed(*angle, 2));
        if (const auto height = bs.OptionalNumber(row, bc[bhHeight]))
            data.SetCells(dcHeight, g, fixed(*height, 2));
        // No additional depression: no fan.
        const std::optional<double> depression = bs.OptionalNumber(row, bc[bhDepression]);
        const bool fan = depression && TextToFloatDef(fixed(*depression, 1), 0.0) != 0.0;
        // No total resistance: no regulator; a fan takes it as its curve.
        double rTotal = 0.0;
        if (bc[bhRTotal])
            rTotal = fan ? bs.Number(row, bc[bhRTotal], notNegative)
                         : bs.OptionalNumber(row, bc[bhRTotal], notNegative).value_or(0.0);
        if (bc[bhR]) {
            // The part of the total resistance beyond the airway's own is the
            // regulator's.
            const double d = rTotal - r;
            data.SetCells(dcSetRegulator, g, d > 1e-7 ? fixed(d, 2) : QString());
        }
        if (depression)
            data.SetCells(dcDepression, g, fixed(*depression, 2));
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
            fans.SetCells(vcA, fr, QStringLiteral("-") + fixed(rTotal, 5));
            fans.SetCells(vcC, fr, fixed(*depression, 1));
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
    return bs.LastRow();
}

} // namespace

int ImportSchemeWorkbook(const QString& fileName, bool wholeScheme, TAStringGrid& tablData,
                         TAStringGrid& tablDavl, TAStringGrid& tablVen, int32_t& coordKind,
                         TImportArrays& arrays, const TGCollFigure* scheme,
                         const TMessageProc& message, QString* detail) {
    try {
        return importScheme(fileName, wholeScheme, tablData, tablDavl, tablVen, coordKind, arrays,
                            scheme, message);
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
        return QStringLiteral("Отсутствует лист \"Узлы\".");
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
    int changed = 0;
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
        if (n <= 0 || noFlow)
            continue;
        double flow = 0;
        if (!ReadWorkbookNumber(*sheet, row, 2, QStringLiteral("Фактический расход"),
                                TNumberRange(), flow, why)) {
            errors.Add(why);
            continue;
        }
        if (TGBranch* b = branches.value(n, nullptr)) {
            b->FlowMark.Value = RoundEven(flow);
            ++changed;
        }
    }
    if (!errors.IsEmpty())
        say(message, QStringLiteral("Фактические расходы не приняты из ячеек:\n") + errors.Text());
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
