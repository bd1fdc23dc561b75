/*
 * Exercises a string grid that is also an item model, and the helper functions that clear, sort,
 * move and delete its rows. The grid keeps header rows apart from data rows and holds its current
 * cell within the data area; the helpers act on data rows and often read or move that current
 * cell. Most helper tests build a grid whose second column tags each row with its original number,
 * run one operation, and then compare whole columns and the current row. Numbers kept beside cells
 * and column revisions are checked with tables of changes, each applied to a fresh grid. Column
 * widths go through an in-memory settings object, so nothing is stored outside the test.
 */
#include "AAbstractSettings.h"
#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"

#include <QMap>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

#include <stdexcept>

namespace {

// A grid with the texts of column 0 given row by row (header rows included)
// and column 1 holding a tag "r<row>" so that moved rows can be followed.
std::unique_ptr<TAStringGrid> makeGrid(const QStringList& col0, int fixedRows) {
    // The arguments are columns, rows, fixed columns and fixed rows. The row count comes from the
    // texts, so the list must include the headers.
    auto grid = std::make_unique<TAStringGrid>(2, int(col0.size()), 0, fixedRows);
    for (int r = 0; r < col0.size(); ++r) {
        grid->SetCells(0, r, col0[r]);
        grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
    }
    return grid;
}

// In-memory settings that remember exactly which section and key were used.
class MemorySettings : public TAbstractSettings {
public:
    QMap<QString, int> values;
    // Section and key are joined into one map key, so a test can check the exact section that was
    // written.
    static QString key(const QString& s, const QString& k) { return s + QStringLiteral("|") + k; }
    int ReadInteger(const QString& s, const QString& k, int def) override {
        // A value that was never written gives the caller's default, which is what lets a load
        // keep the current width.
        return values.value(key(s, k), def);
    }
    bool WriteInteger(const QString& s, const QString& k, int v) override {
        values[key(s, k)] = v;
        return true;
    }
};

// The decimal separator is shared state outside the grid, so it is set for one scope only. The
// destructor sets a null character and not the former separator, so guards must not be nested.
class SeparatorGuard {
public:
    explicit SeparatorGuard(QChar sep) { Utils_SetDecimalSeparator(sep); }
    ~SeparatorGuard() { Utils_SetDecimalSeparator(QChar()); }
};

} // namespace

TEST(StringGrid, KeepsFixedRowsBelowRowCountAndCurrentInTheDataArea) {
    TAStringGrid grid(3, 4, 1, 2);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.RowCount(), 4);
    // With one fixed column and two fixed rows, the first data cell is column 1, row 2, and the
    // current cell starts there.
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    // At least one data row must remain, so four rows allow at most three fixed ones.
    EXPECT_THROW(grid.SetFixedRows(4), std::out_of_range);
    EXPECT_THROW(grid.SetCells(3, 0, QStringLiteral("x")), std::out_of_range);
    // Reading outside the grid gives an empty text, whereas writing outside it throws.
    EXPECT_EQ(grid.Cells(7, 7), QString());

    grid.SetCurrent(0, 0); // a header cell is clamped into the data area
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    grid.SetCurrent(2, 3);
    // Rows 0 to 2 remain, so the current row 3 falls back to the last one, 2.
    grid.SetRowCount(3);
    EXPECT_EQ(grid.Row(), 2);
    grid.SetRowCount(2); // fewer rows than FixedRows + 1 lowers FixedRows
    EXPECT_EQ(grid.FixedRows(), 1);
    EXPECT_EQ(grid.Row(), 1);
}

TEST(StringGrid, CellsAreAddressedColumnFirstAndReportedToViews) {
    TAStringGrid grid(3, 3, 0, 1);
    int changed = 0;
    QObject::connect(&grid, &QAbstractItemModel::dataChanged, [&changed] { ++changed; });
    // Cells take the column first, model indexes the row first: cell (2, 1) is index (1, 2).
    grid.SetCells(2, 1, QStringLiteral("Ветвь"));
    EXPECT_EQ(grid.Cells(2, 1), QStringLiteral("Ветвь"));
    EXPECT_EQ(grid.data(grid.index(1, 2)).toString(), QStringLiteral("Ветвь"));
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(grid.flags(grid.index(1, 2)) & Qt::ItemIsEditable);
    // Editing is off by default. Turning it on affects data rows only.
    grid.SetEditable(true);
    EXPECT_TRUE(grid.flags(grid.index(1, 2)) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.flags(grid.index(0, 2)) & Qt::ItemIsEditable) << "header rows stay fixed";
}

// A number kept beside a cell's text goes with its row wherever the row
// moves, and stands only while the cell keeps the text it was kept with.
TEST(StringGrid, ACellsNumberGoesWithItsRowAndItsText) {
    // Rows "a" to "d" in column 0, their flows in column 1 with the air
    // kept beside them (a: 1.25, b: 2.5, c: 3.75, d: none).
    auto make = [] {
        auto g = std::make_unique<TAStringGrid>(3, 5, 0, 1);
        const char* names[] = {"a", "b", "c", "d"};
        for (int i = 0; i < 4; ++i) {
            g->SetCells(0, i + 1, QString::fromLatin1(names[i]));
            g->SetCells(1, i + 1, QString::number(i + 1));
            // Row "d" gets no number, so each case also shows that a change does not invent one.
            if (i < 3)
                g->SetCellNumber(1, i + 1, 1.25 * (i + 1));
        }
        return g;
    };
    // The number each row keeps in column 1, by the row's name; -1 none.
    auto kept = [](const TAStringGrid& g) {
        // Keyed by row name and not by position, so the same expected map serves however the rows
        // were moved.
        QMap<QString, double> out;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            double v = -1;
            // Set again after a failed read, so that the result does not depend on what the call
            // left in v.
            if (!g.CellNumber(1, r, v))
                v = -1;
            // Inserted or newly grown rows have no name yet and are left out of the comparison.
            if (!g.Cells(0, r).isEmpty())
                out[g.Cells(0, r)] = v;
        }
        return out;
    };
    const QMap<QString, double> all{{"a", 1.25}, {"b", 2.5}, {"c", 3.75}, {"d", -1}};
    const struct {
        const char* name;
        std::function<void(TAStringGrid&)> change;
        QMap<QString, double> expected;
    } cases[] = {
        {"rows exchanged", [](TAStringGrid& g) { g.ExchangeRows(1, 3); }, all},
        {"rows reordered",
         [](TAStringGrid& g) {
             // The list names every row, the header included, which keeps its place 0.
             g.PermuteRows({0, 4, 3, 1, 2});
         },
         all},
        {"a row inserted before", [](TAStringGrid& g) { g.InsertRows(1, 2); }, all},
        {"a row removed before",
         [](TAStringGrid& g) { g.RemoveRows(1); },
         {{"b", 2.5}, {"c", 3.75}, {"d", -1}}},
        {"the same text written again", [](TAStringGrid& g) { g.SetCells(1, 2, "2"); }, all},
        {"another text",
         [](TAStringGrid& g) { g.SetCells(1, 2, "2,5"); },
         {{"a", 1.25}, {"b", -1}, {"c", 3.75}, {"d", -1}}},
        {"another column's text", [](TAStringGrid& g) { g.SetCells(2, 2, "x"); }, all},
        {"an edit through a view",
         [](TAStringGrid& g) { g.setData(g.index(3, 1), QStringLiteral("7")); },
         {{"a", 1.25}, {"b", 2.5}, {"c", -1}, {"d", -1}}},
        {"a row written whole, its flow as it was",
         [](TAStringGrid& g) {
             // The number belongs to the flow in column 1. That text is still "1", so new text in
             // column 2 does not matter.
             g.SetRows(1, {"a", "1", "new"});
         },
         all},
        {"a row written whole, another flow",
         [](TAStringGrid& g) {
             // The flow changes from "1" to "9", so the number kept with the old text goes.
             g.SetRows(1, {"a", "9"});
         },
         {{"a", -1}, {"b", 2.5}, {"c", 3.75}, {"d", -1}}},
        {"the column removed and added again",
         [](TAStringGrid& g) {
             // Removing a column discards its numbers for good. Writing the same texts into the
             // new column does not bring them back.
             g.SetColCount(1);
             g.SetColCount(3);
             for (int r = 1; r < 5; ++r)
                 g.SetCells(1, r, QString::number(r));
         },
         {{"a", -1}, {"b", -1}, {"c", -1}, {"d", -1}}},
        {"the rows cut and grown again",
         [](TAStringGrid& g) {
             // Only the header and row "a" survive the cut. Row 2 gets its old texts again but no
             // number, and rows 3 and 4 stay unnamed, so the expected map has two entries.
             g.SetRowCount(2);
             g.SetRowCount(5);
             g.SetCells(0, 2, "b");
             g.SetCells(1, 2, "2");
         },
         {{"a", 1.25}, {"b", -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new grid, so no change carries over to the next.
        auto g = make();
        c.change(*g);
        EXPECT_EQ(kept(*g), c.expected);
    }
    TAStringGrid g(2, 2, 0, 1);
    EXPECT_THROW(g.SetCellNumber(2, 1, 1.0), std::out_of_range);
    double v = 0;
    // Asking for a number outside the grid is answered with false, while storing one there throws.
    EXPECT_FALSE(g.CellNumber(0, 5, v));
}

// A column's revision moves on with every text of it that changes and with
// every change of the rows, and with nothing else.
TEST(StringGrid, AColumnsRevisionTellsWhetherItChanged) {
    const struct {
        const char* name;
        std::function<void(TAStringGrid&)> change;
        bool moves; // column 0's revision
    } cases[] = {
        {"its text", [](TAStringGrid& g) { g.SetCells(0, 1, "x"); }, true},
        {"its text written again", [](TAStringGrid& g) { g.SetCells(0, 1, "a"); }, false},
        {"another column", [](TAStringGrid& g) { g.SetCells(1, 1, "x"); }, false},
        {"a number kept", [](TAStringGrid& g) { g.SetCellNumber(0, 1, 2.0); }, false},
        {"a row written whole, column 0 unchanged",
         [](TAStringGrid& g) {
             // Only column 1 gets a different text here; a whole-row write moves the revision of a
             // column only if that column's text changes.
             g.SetRows(1, {"a", "y"});
         },
         false},
        {"a row written whole",
         [](TAStringGrid& g) {
             g.SetRows(1, {"z", "y"});
         },
         true},
        {"an edit through a view",
         [](TAStringGrid& g) { g.setData(g.index(2, 0), QStringLiteral("q")); }, true},
        {"rows exchanged", [](TAStringGrid& g) { g.ExchangeRows(1, 2); }, true},
        {"rows reordered",
         [](TAStringGrid& g) {
             g.PermuteRows({0, 2, 1});
         },
         true},
        {"a row inserted", [](TAStringGrid& g) { g.InsertRows(3); }, true},
        {"a row removed", [](TAStringGrid& g) { g.RemoveRows(2); }, true},
        {"the row count", [](TAStringGrid& g) { g.SetRowCount(5); }, true},
        {"the header rows", [](TAStringGrid& g) { g.SetFixedRows(2); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAStringGrid g(2, 3, 0, 1);
        g.SetCells(0, 1, "a");
        g.SetCells(0, 2, "b");
        // Taken after the texts are filled in, because writing them moves the revision too.
        const uint64_t before = g.ColRevision(0);
        c.change(g);
        // Only equality is compared. How far a revision moves is not fixed, so callers should not
        // count changes with it.
        EXPECT_EQ(g.ColRevision(0) != before, c.moves);
    }
}

TEST(GridHelpers, ClearingLeavesOneEmptyDataRow) {
    auto grid = makeGrid({"Заголовок", "a", "b", "c"}, 1);
    ClearGrid(*grid);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 0), QStringLiteral("Заголовок"));
    // The remaining data row is blank in both columns, so its tag is gone as well.
    EXPECT_EQ(grid->Rows(1), QStringList({QString(), QString()}));

    grid->SetCells(0, 1, QStringLiteral("x"));
    DeleteGridRow(*grid, 1); // the last data row is cleared, not removed
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), QString());

    grid = makeGrid({"h", "a", "b"}, 1);
    // The count includes the header and cannot fall below header plus one data row, so 0 becomes
    // 2. The row that remains loses its text.
    SetGridRowCount(*grid, 0);
    EXPECT_EQ(grid->RowCount(), 2);
    EXPECT_EQ(grid->Cells(0, 1), QString());
    SetGridRowCount(*grid, 5);
    EXPECT_EQ(grid->RowCount(), 5);

    grid = makeGrid({"h", "a", "b", "c"}, 1);
    // Row "a" becomes the second header and keeps its text. The data below are dropped and one
    // empty row takes their place, which makes three rows.
    SetGridHeaderRows(*grid, 2);
    EXPECT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->FixedRows(), 2);
    EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("a"));
    EXPECT_EQ(grid->Cells(0, 2), QString());
    EXPECT_THROW(DeleteGridRow(*grid, 0), std::out_of_range) << "header rows are not data";
}

// One deletion case. Both lists hold column 0 from the top, header rows included, so a header with
// the searched text can be seen to stay.
struct DeleteCase {
    const char* name;
    QStringList col0;
    int fixedRows;
    QString text;
    QStringList remaining;
};

// Named cases print by name, not as raw bytes, in test listings.
void PrintTo(const DeleteCase& c, std::ostream* os) { *os << c.name; }

class DeleteRowsWithText : public ::testing::TestWithParam<DeleteCase> {};

TEST_P(DeleteRowsWithText, RemovesMatchingDataRowsOnly) {
    const DeleteCase& c = GetParam();
    auto grid = makeGrid(c.col0, c.fixedRows);
    DeleteGridRowsWithText(*grid, 0, c.text);
    EXPECT_EQ(grid->Cols(0), c.remaining);
    EXPECT_EQ(grid->FixedRows(), c.fixedRows);
}

// The last argument names each instance after its case, so the names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRowsWithText,
    ::testing::Values(
        DeleteCase{"AdjacentMatches", {"h", "x", "x", "y"}, 1, "x", {"h", "y"}},
        DeleteCase{"SpreadMatches", {"h", "x", "y", "x", "z", "x"}, 1, "x", {"h", "y", "z"}},
        DeleteCase{"HeaderRowWithTheTextIsKept", {"x", "x", "y"}, 1, "x", {"x", "y"}},
        DeleteCase{"TwoHeaderRows", {"x", "x", "x", "y", "x"}, 2, "x", {"x", "x", "y"}},
        DeleteCase{"AllDataRowsLeaveOneEmptyRow", {"h", "x", "x"}, 1, "x", {"h", ""}},
        // The cleared last row matches an empty search text again; one pass
        // must still end.
        DeleteCase{"EmptyTextEndsOnTheClearedRow", {"h", "", "a", ""}, 1, "", {"h", "a"}},
        DeleteCase{"EmptyTextOnEmptyGrid", {"h", ""}, 1, "", {"h", ""}},
        DeleteCase{"ExactMatchOnly", {"h", "x ", "X", "x"}, 1, "x", {"h", "x ", "X"}},
        DeleteCase{"NoMatch", {"h", "a", "b"}, 1, "x", {"h", "a", "b"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The first match from the top wins: 7 is found in row 2, not row 4, and 0 in row 3, where "x"
// reads as zero ahead of the empty cell in row 5.
TEST(GridHelpers, FindGridRowByIntReadsUnreadableCellsAsZero) {
    auto grid = makeGrid({"№", "1", "7", "x", "7", ""}, 1);
    struct Case {
        int value;
        int row;
    } cases[] = {{7, 2}, {1, 1}, {0, 3}, {42, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(FindGridRowByInt(*grid, 0, c.value), c.row) << "value " << c.value;
    EXPECT_EQ(FindGridRowByInt(*makeGrid({"7", "3"}, 1), 0, 7), -1) << "header rows are skipped";
}

// One sorting case. The separator is the decimal separator in force during the sort, and both
// lists leave the header out.
struct SortCase {
    const char* name;
    bool asFloat;
    QChar separator;
    QStringList data; // data rows; the header row is "h"
    QStringList sorted;
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortByColumn : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortByColumn, SortsDataRowsAscending) {
    const SortCase& c = GetParam();
    SeparatorGuard sep(c.separator);
    auto grid = makeGrid(QStringList{"h"} + c.data, 1);
    // The sort helpers take no column argument; they sort by the grid's current column.
    grid->SetCol(0);
    if (c.asFloat)
        SortGridByFloatColumn(*grid);
    else
        SortGridByIntColumn(*grid);
    EXPECT_EQ(grid->Cols(0), QStringList{"h"} + c.sorted);
    // Every row moved whole.
    for (int r = 1; r < grid->RowCount(); ++r) {
        // Turns the position in the unsorted data into the original grid row. For example, "abc"
        // at position 4 came from row 5 and must still carry the tag "r5".
        const int from = int(c.data.indexOf(grid->Cells(0, r))) + 1;
        // A text that occurs twice would be found at its first position only, so such rows are
        // left out of this check.
        if (c.data.count(grid->Cells(0, r)) == 1) {
            EXPECT_EQ(grid->Cells(1, r), QStringLiteral("r%1").arg(from));
        }
    }
}

// The mixed cases expect the same order under either separator: "1,5" and "1.25" are both read as
// fractions. Unreadable text such as "abc" counts as zero and so precedes "0,5", and spaces that
// group thousands are ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortByColumn,
    ::testing::Values(
        SortCase{"IntEmptyCountsAsZero", false, '.', {"10", "9", ""}, {"", "9", "10"}},
        SortCase{
            "IntNegativeAndBlanks", false, '.', {"3", "-2", " 1 000 "}, {"-2", "3", " 1 000 "}},
        SortCase{"FloatPointLocaleMixed",
                 true,
                 '.',
                 {"1,5", "1.25", "2", "0,5", "abc"},
                 {"abc", "0,5", "1.25", "1,5", "2"}},
        SortCase{"FloatCommaLocaleMixed",
                 true,
                 ',',
                 {"1,5", "1.25", "2", "0,5", "abc"},
                 {"abc", "0,5", "1.25", "1,5", "2"}},
        SortCase{"FloatGroupedThousands",
                 true,
                 ',',
                 {"1 500,25", "999.5", "-3"},
                 {"-3", "999.5", "1 500,25"}},
        SortCase{"AlreadySorted", true, '.', {"1", "2", "3"}, {"1", "2", "3"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridHelpers, SortKeepsEqualValuesInOrderAndEndsOnTheLastExchange) {
    auto grid = makeGrid({"h", "2", "1", "2,0", "1.0", "3"}, 1);
    grid->SetCol(0);
    // Starts on the last row, so that the move to row 3 can only come from the sort.
    grid->SetRow(5);
    SortGridByFloatColumn(*grid);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "1", "1.0", "2", "2,0", "3"}));
    // The tags prove that equal values keep their order: "1" from row 2 precedes "1.0" from row 4,
    // and "2" from row 1 precedes "2,0" from row 3.
    EXPECT_EQ(grid->Cols(1), QStringList({"r0", "r2", "r4", "r1", "r3", "r5"}));
    // First pass exchanges rows 1/2 and 3/4, the second pass rows 2/3; the
    // last exchange reached row 3.
    EXPECT_EQ(grid->Row(), 3);

    auto sorted = makeGrid({"h", "1", "2"}, 1);
    sorted->SetRow(1);
    SortGridByIntColumn(*sorted);
    EXPECT_EQ(sorted->Row(), 1) << "no exchange leaves the selection";
}

// The sort gives the order and the current row of the exchanges of
// neighbours made pass by pass (the reference below, as the grid sorted
// before), without making them one by one: on tables of every size up to a
// few dozen rows, few or many equal values, sorted, reversed and shuffled.
TEST(GridHelpers, SortMatchesTheExchangesPassByPass) {
    // A plain bubble sort. The keys are a private copy, while rows and current are changed for the
    // caller; current stays untouched if nothing is exchanged.
    auto reference = [](QList<int> keys, QList<int>& rows, int& current) {
        for (bool exchanged = true; exchanged;) {
            exchanged = false;
            for (int i = 0; i + 1 < keys.size(); ++i)
                if (keys[i] > keys[i + 1]) {
                    keys.swapItemsAt(i, i + 1);
                    rows.swapItemsAt(i, i + 1);
                    exchanged = true;
                    // Keys i and i + 1 sit in grid rows i + 1 and i + 2, and the lower row of the
                    // exchanged pair becomes current.
                    current = i + 2; // the data start at row 1
                }
        }
    };
    // The fixed seed gives the same tables on each run, so a trial number in a failure message is
    // enough to repeat it.
    std::mt19937 rng(7);
    for (int trial = 0; trial < 600; ++trial) {
        const int n = trial % 40;
        // The keys run from 0 to spread - 1. Trial 7 gives spread 1, so all keys are equal; trial
        // 13 gives 1 + 6 * 9 = 55, so repeats are rarer.
        const int spread = 1 + trial % 7 * (trial % 3 == 0 ? 1 : 9);
        QList<int> keys;
        for (int i = 0; i < n; ++i)
            keys << int(rng() % unsigned(spread));
        if (trial % 11 == 0)
            std::sort(keys.begin(), keys.end());
        // Sorting through reverse iterators leaves the keys descending. A trial divisible by both
        // 11 and 13, such as 143, therefore ends up reversed.
        if (trial % 13 == 0)
            std::sort(keys.rbegin(), keys.rend());
        QStringList col0{QStringLiteral("h")};
        QList<int> rows;
        for (int i = 0; i < n; ++i) {
            col0 << QString::number(keys[i]);
            // Original grid rows, counted from 1 like the tags, so the expected tags can be built
            // from them after the exchanges.
            rows << i + 1;
        }
        // The texts are whole numbers, so both sorts must give the same result, each on a grid of
        // its own.
        for (const bool asFloat : {false, true}) {
            auto grid = makeGrid(col0, 1);
            grid->SetCol(0);
            grid->SetRow(n > 0 ? 1 + trial % n : 0);
            QList<int> expectRows = rows;
            // Read back from the grid, because a table that needs no exchange must leave this row
            // selected.
            int expectCurrent = grid->Row();
            reference(keys, expectRows, expectCurrent);
            if (asFloat)
                SortGridByFloatColumn(*grid);
            else
                SortGridByIntColumn(*grid);
            QStringList expectTags{QStringLiteral("r0")};
            for (int r : expectRows)
                expectTags << QStringLiteral("r%1").arg(r);
            ASSERT_EQ(grid->Cols(1), expectTags) << "trial " << trial << " float " << asFloat;
            ASSERT_EQ(grid->Row(), expectCurrent) << "trial " << trial << " float " << asFloat;
        }
    }
}

TEST(GridHelpers, InsertSwapAndMoveRows) {
    auto grid = makeGrid({"h", "a", "b"}, 1);
    grid->SetFixedCols(0);
    grid->SetCurrent(1, 2);
    InsertGridRow(*grid); // on the last row: appended and selected
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "a", "b", ""}));
    EXPECT_EQ(grid->Row(), 3);
    // The current column was 1; inserting a row also moves the selection to the first column.
    EXPECT_EQ(grid->Col(), 0);

    grid->SetRow(1);
    // Away from the last row, the new row goes below the current one and is selected: from row 1
    // it lands at 2.
    InsertGridRow(*grid);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "a", "", "b", ""}));
    EXPECT_EQ(grid->Row(), 2);

    grid = makeGrid({"h", "a", "b", "c"}, 1);
    SwapGridRowWithNext(*grid, 1);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "b", "a", "c"}));
    EXPECT_EQ(grid->Cols(1), QStringList({"r0", "r2", "r1", "r3"}));
    // The selection goes to the lower row of the pair, where the moved row "a" now is.
    EXPECT_EQ(grid->Row(), 2);
    SwapGridRowWithNext(*grid, 3); // the last row: nothing
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "b", "a", "c"}));

    grid->SetRow(1);
    MoveCurrentGridRowUp(*grid); // the first data row never goes into the header
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "b", "a", "c"}));
    grid->SetRow(3);
    // "c" in row 3 changes places with "a" above it, and the selection follows it to row 2. That
    // makes "c" the row deleted next.
    MoveCurrentGridRowUp(*grid);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "b", "c", "a"}));
    EXPECT_EQ(grid->Row(), 2);

    DeleteCurrentGridRow(*grid);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "b", "a"}));
    // Clears the data cells of the column but leaves the header text.
    ClearGridColumn(*grid, 0);
    EXPECT_EQ(grid->Cols(0), QStringList({"h", "", ""}));
}

TEST(GridHelpers, ColumnWidthsUnderTheGridsSectionPerColumn) {
    TAStringGrid grid(3, 2, 0, 1);
    grid.SetName(QStringLiteral("TablData"));
    grid.SetColWidths(0, 40);
    grid.SetColWidths(1, 55);
    grid.SetColWidths(2, 70);
    MemorySettings settings;
    // Each column gets a section built from the given section, the grid's name and the column
    // number, joined by the separator. The key is "Width" in each of them.
    SaveGridColumnWidths(grid, &settings, QStringLiteral("TablDan"), QLatin1Char('\\'));
    EXPECT_EQ(settings.values.value(QStringLiteral("TablDan\\TablData\\0|Width")), 40);
    EXPECT_EQ(settings.values.value(QStringLiteral("TablDan\\TablData\\2|Width")), 70);
    EXPECT_EQ(settings.values.size(), 3);

    TAStringGrid other(3, 2, 0, 1);
    // The name is part of the section, so this grid must carry the same one to find the widths
    // saved by the first.
    other.SetName(QStringLiteral("TablData"));
    other.SetColWidths(1, 99);
    settings.values.remove(QStringLiteral("TablDan\\TablData\\1|Width"));
    LoadGridColumnWidths(other, &settings, QStringLiteral("TablDan"), QLatin1Char('\\'));
    EXPECT_EQ(other.ColWidths(0), 40);
    EXPECT_EQ(other.ColWidths(1), 99) << "a missing value keeps the current width";
    EXPECT_EQ(other.ColWidths(2), 70);
    // Missing settings are accepted; the call only has to return without failing.
    LoadGridColumnWidths(other, nullptr, QStringLiteral("TablDan"), QLatin1Char('\\'));
}
