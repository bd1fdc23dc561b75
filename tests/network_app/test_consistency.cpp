// Scheme and data consistency on a small network, the consumer table and the
// copy of computed values onto the figures.

#include "AGridUtils.h"
#include "AUtils.h"
#include "GBranch.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeFixtureBuilder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One call of the check's log callback. The flags join the kind of message with whether the number
// is a branch's or a node's; the number is 0 for a node row that has none.
struct LogLine {
    QString text;
    int flags;
    int number;
};

// Surface 1 -> 2 -> 3 -> surface 4, branches 1, 2, 3, each with its row.
struct Net {
    // The check compares the drawing in doc with the tables in t, and both may be changed by it.
    // The log collects its lines over several calls until a test clears it.
    TGCollFigure doc;
    TNetworkTables t;
    std::vector<LogLine> log;
    // Filled by the check with the surface nodes' numbers, a semicolon after each: "1;4;" for this
    // network.
    QString surface;

    // The branches are drawn before the surface is marked, because markSurface looks the node up
    // in the drawing. Nodes 1 and 4 have a single branch each and would be reported as dead ends
    // without the mark.
    Net() {
        SchemeFixtureBuilder b(doc);
        b.AddBranch(1, pt(1), pt(2), 1, 2, QStringLiteral("Ствол"));
        b.AddBranch(2, pt(2), pt(3), 2, 3, QStringLiteral("Штрек"));
        b.AddBranch(3, pt(3), pt(4), 3, 4, QStringLiteral("Шурф"));
        markSurface(1);
        markSurface(4);
        row(1, 1, 2, "Ствол");
        row(2, 2, 3, "Штрек");
        row(3, 3, 4, "Шурф");
    }
    // Odd nodes lie at y 50 and even ones at 0, so neighbours differ in both coordinates: node 2
    // is at (200, 0), node 3 at (300, 50).
    static TGPoint pt(int node) { return {node * 100, node % 2 * 50}; }
    // Node rows of the numbers, each with a height.
    void nodeRows(std::initializer_list<int> numbers) {
        // The rows follow the order of the numbers given, and the row count is set to fit them.
        // The height is -200 minus the number, -204 for node 4, so a test can still tell whose
        // record a row was after its number has changed.
        TAStringGrid& g = t.TablDavl;
        g.SetRowCount(g.FixedRows() + int(numbers.size()));
        int r = g.FixedRows();
        for (int number : numbers) {
            g.SetCells(ncNumber, r, QString::number(number));
            g.SetCells(ncZ, r++, QString::number(-200 - number));
        }
    }
    // SetNodeKind takes the node's index in the drawing, not its number, hence the lookup.
    void markSurface(int node) { doc.Nodes.SetNodeKind(doc.Nodes.IndexOf(node), 1); }
    void row(int number, int from, int to, const char* name) {
        // Takes the first row without a number and adds one if there is none. Two heading rows
        // come first, so branches 1, 2 and 3 land in grid rows 2, 3 and 4, the rows the tests
        // below address directly.
        TAStringGrid& g = t.TablData;
        int r = g.FixedRows();
        while (r < g.RowCount() && !g.Cells(dcNumber, r).isEmpty())
            ++r;
        if (r == g.RowCount())
            g.SetRowCount(r + 1);
        g.SetCells(dcNumber, r, QString::number(number));
        g.SetCells(dcStartNode, r, QString::number(from));
        g.SetCells(dcEndNode, r, QString::number(to));
        g.SetCells(dcName, r, QString::fromUtf8(name));
    }
    // With fix set, the check may alter the drawing and the branch table to mend what it finds. It
    // also fills the global node and surface arrays, which some tests read afterwards.
    bool check(bool fix = false) {
        return CompareSchemeWithData(doc, t.TablData, t.TablDavl, fix, surface,
                                     [this](const QString& m, int f, int n) {
                                         log.push_back({m, f, n});
                                     });
    }
    // Text and flags must both match exactly; the comparison adds 1 for a matching line and 0
    // otherwise.
    int count(const QString& text, int flags) const {
        int n = 0;
        for (const LogLine& l : log)
            n += l.text == text && l.flags == flags;
        return n;
    }
};

} // namespace

TEST(Consistency, Cases) {
    // The setup changes the consistent network in one respect, and ok is the result the check
    // should return. With times 0 the message and flags are not looked at.
    struct Case {
        const char* name;
        std::function<void(Net&)> setup;
        bool fix;
        bool ok;
        QString message;
        int flags;
        int times;
    };
    const Case cases[] = {
        {"consistent", [](Net&) {}, false, true, QString(), 0, 0},
        {"branch on the scheme but not in the table",
         [](Net& n) { DeleteGridRowsWithText(n.t.TablData, dcNumber, QStringLiteral("3")); }, false,
         false, QStringLiteral("Ветви 3 нет в расчетных данных"), kLogBranchWarning, 1},
        {"branch in the table but not on the scheme", [](Net& n) { n.row(9, 2, 3, "Лишняя"); },
         false, false, QStringLiteral("Ветви 9 нет на схеме"), kLogBranchError, 1},
        {"duplicate branch numbers only warn",
         [](Net& n) {
             // A second figure with number 2 joins the same nodes by a bent line. Its ends agree
             // with the row, so the repeated number is all there is to report, in two lines for
             // two figures.
             SchemeFixtureBuilder(n.doc).AddPolyline(2, {Net::pt(2), {250, 300}, Net::pt(3)}, 2, 3,
                                                     QStringLiteral("Штрек"));
         },
         false, true, QStringLiteral("Ветвь с таким номером повторяется"), kLogBranchWarning, 2},
        {"reversed branch",
         [](Net& n) {
             // Row 2 is branch 1, drawn from node 1 to node 2. Swapping both ends gives the
             // message about direction, while changing one end, as in the next case, gives the one
             // about differing nodes.
             n.t.TablData.SetCells(dcStartNode, 2, QStringLiteral("2"));
             n.t.TablData.SetCells(dcEndNode, 2, QStringLiteral("1"));
         },
         false, false, QStringLiteral("Ветвь 1 не верно ориентирована"), kLogBranchWarning, 1},
        {"nodes differ", [](Net& n) { n.t.TablData.SetCells(dcEndNode, 2, QStringLiteral("3")); },
         false, false,
         QStringLiteral("Ветвь 1 не соответствует расчетным данным (номера узлов на схеме и "
                        "данных не совпадают)"),
         kLogBranchWarning, 1},
        {"row ends where it starts",
         [](Net& n) { n.t.TablData.SetCells(dcEndNode, 3, QStringLiteral("2")); }, false, false,
         QStringLiteral("Ветвь 2 начинается и заканчивается в одном узле (2): укажите другой "
                        "начальный или конечный узел"),
         kLogBranchWarning, 1},
        {"row starts where it ends",
         [](Net& n) { n.t.TablData.SetCells(dcStartNode, 4, QStringLiteral("4")); }, false, false,
         QStringLiteral("Ветвь 3 начинается и заканчивается в одном узле (4): укажите другой "
                        "начальный или конечный узел"),
         kLogBranchWarning, 1},
        {"names differ only inform",
         [](Net& n) { n.t.TablData.SetCells(dcName, 3, QStringLiteral("Штрек 2")); }, false, true,
         QStringLiteral("Наименование ветви 2 на схеме не совпадает с наименованием в данных"),
         kLogBranchInfo, 1},
        {"dead end with one incoming branch",
         [](Net& n) {
             // Node 5 is new, has this one incoming branch and is not marked as surface. The
             // branch gets its row too, so that the dead end is what fails the check and not a
             // missing row.
             SchemeFixtureBuilder(n.doc).AddBranch(4, Net::pt(3), {300, 400}, 3, 5);
             n.row(4, 3, 5, "");
         },
         false, false,
         QStringLiteral("В узле только входящие ветви, если это узел поверхности, укажите это в "
                        "свойствах узла") +
             kDeadEndWayOut,
         kLogNodeWarning, 1},
        {"dead end with one outgoing branch",
         [](Net& n) {
             // The same dead end with the branch turned round: node 5 now has one outgoing branch,
             // which calls for the other message.
             SchemeFixtureBuilder(n.doc).AddBranch(4, {300, 400}, Net::pt(3), 5, 3);
             n.row(4, 5, 3, "");
         },
         false, false,
         QStringLiteral("В узле только исходящие ветви, если это узел поверхности, укажите это в "
                        "свойствах узла") +
             kDeadEndWayOut,
         kLogNodeWarning, 1},
        {"node renumbered in the node table names the row",
         [](Net& n) {
             // Row 15 stands where node 4's would be. One renumbering gives two lines, a warning
             // for the row and an error for the node; this case looks for the first and the next
             // case for the second.
             n.nodeRows({1, 2, 3, 15});
         },
         false, false, QStringLiteral("Узла 15 нет на схеме"), kLogNodeWarning, 1},
        {"node renumbered in the node table names the node",
         [](Net& n) {
             n.nodeRows({1, 2, 3, 15});
         },
         false, false,
         QStringLiteral("Узла 4 нет в расчетных данных (номер узла изменен в таблице узлов?)"),
         kLogNodeError, 1},
        {"record of no node of the drawing only told",
         [](Net& n) {
             // Unlike row 15 above, row 9 is an extra: all four drawn nodes have their records, so
             // the check warns and still passes.
             n.nodeRows({1, 2, 3, 4, 9});
         },
         false, true, QStringLiteral("Узла 9 нет на схеме"), kLogNodeWarning, 1},
        {"every node with its record",
         [](Net& n) {
             // Rows are matched to nodes by number, so their order does not matter.
             n.nodeRows({4, 3, 2, 1});
         },
         false, true, QString(), 0, 0},
        {"dead end removed by the fix",
         [](Net& n) {
             // The same dead end as in the case without the fix, which failed; here the check
             // removes it from the calculation and passes.
             SchemeFixtureBuilder(n.doc).AddBranch(4, Net::pt(3), {300, 400}, 3, 5);
             n.row(4, 3, 5, "");
         },
         true, true, QString(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh network per case keeps one setup's changes and log lines out of the next.
        Net n;
        c.setup(n);
        EXPECT_EQ(n.check(c.fix), c.ok);
        if (c.times == 0) {
            // No particular message is expected, so the test just requires that no line has the
            // value 0x10 in the bits 0xF0 of its flags. Lines of other kinds are allowed.
            for (const LogLine& l : n.log)
                EXPECT_NE(l.flags & 0xF0, 0x10) << l.text.toStdString();
        } else {
            EXPECT_EQ(n.count(c.message, c.flags), c.times);
        }
    }
}

TEST(Consistency, FixNegatesTheDeadEndBranchAndDropsItsRow) {
    Net n;
    // The pointer is read again after the check, which works because the fix keeps the figure and
    // changes its number.
    TGBranch* dead = SchemeFixtureBuilder(n.doc).AddBranch(4, Net::pt(3), {300, 400}, 3, 5);
    n.row(4, 3, 5, "");
    ASSERT_TRUE(n.check(true));
    // The negative number keeps the branch on the drawing but out of the calculation, and its row
    // goes with it. Branch 3, which meets it at node 3, keeps its row.
    EXPECT_EQ(dead->Number, -4);
    EXPECT_EQ(FindGridRowByInt(n.t.TablData, dcNumber, 4), -1);
    EXPECT_GE(FindGridRowByInt(n.t.TablData, dcNumber, 3), 0);
    // A second check without the fix passes: the branch left the calculation.
    n.log.clear();
    EXPECT_TRUE(n.check(false));
}

TEST(Consistency, NodeArraySurfaceAndNodeGrid) {
    Net n;
    // Three blank rows and a stale pressure in the node grid.
    n.t.TablDavl.SetRowCount(6);
    // Row 5 is the last of six, and the two heading rows come first, so rows 2 to 4 stay blank.
    n.t.TablDavl.SetCells(ncNumber, 5, QStringLiteral("2"));
    n.t.TablDavl.SetCells(ncPressure, 5, QStringLiteral("12"));
    n.t.TablDavl.SetCells(ncX, 5, QStringLiteral("55"));
    ASSERT_TRUE(n.check());
    EXPECT_EQ(n.surface, QStringLiteral("1;4;"));
    ASSERT_EQ(NodeCount, 4);
    EXPECT_EQ(NodeArray[1].Number, 1);
    // Nodes 1 and 4 were both marked with kind 1 on the drawing. In the array node 1, with its
    // outgoing branch, gets 1, and node 4, with its incoming branch, gets 2; inner nodes get 0.
    EXPECT_EQ(NodeArray[1].SurfaceKind, 1);
    EXPECT_EQ(NodeArray[4].Number, 4);
    EXPECT_EQ(NodeArray[4].SurfaceKind, 2);
    EXPECT_EQ(NodeArray[2].SurfaceKind, 0);
    ASSERT_EQ(SurfaceCount, 2);
    // Node number and array index agree in this network, so 1 and 4 fit either reading here; they
    // would differ if the nodes were numbered with gaps.
    EXPECT_EQ(SurfaceIndexes[1], 1);
    EXPECT_EQ(SurfaceIndexes[2], 4);
    // Blank rows gone, node 2 kept with its coordinates but no stale results,
    // the other nodes appended in scheme order.
    const TAStringGrid& g = n.t.TablDavl;
    ASSERT_EQ(g.RowCount(), 2 + 4);
    EXPECT_EQ(g.Cells(ncNumber, 2), QStringLiteral("2"));
    EXPECT_TRUE(g.Cells(ncPressure, 2).isEmpty());
    EXPECT_EQ(g.Cells(ncX, 2), QStringLiteral("55"));
    EXPECT_EQ(g.Cells(ncNumber, 3), QStringLiteral("1"));
    EXPECT_EQ(g.Cells(ncNumber, 5), QStringLiteral("4"));
    // Node 2 kept its record and moved up to row 2, so node 1, the first surface node, was
    // appended in row 3.
    EXPECT_EQ(SurfaceRow[1], 3);
}

// A node renumbered in the node table is not made a new record under its
// drawn number: typed back, the run finds the node with its own; and a run
// after the check compares again once a node row's number changed.
TEST(Consistency, NodeRenumberedInTheTableKeepsItsRecordToBeTypedBack) {
    Net n;
    n.nodeRows({1, 2, 3, 4});
    ASSERT_TRUE(n.check());
    // Taken after the check, which may itself rewrite node rows, so that it stands for the tables
    // as they were passed.
    const uint64_t checked = SchemeDataFingerprint(n.doc, n.t.TablData, &n.t.TablDavl);
    TAStringGrid& g = n.t.TablDavl;
    const int row = FindGridRowByInt(g, ncNumber, 4);
    g.SetCells(ncNumber, row, QStringLiteral("15"));
    EXPECT_NE(SchemeDataFingerprint(n.doc, n.t.TablData, &n.t.TablDavl), checked);
    EXPECT_FALSE(n.check());
    // A row of a number not drawn, 15, may be node 4's own record, so the check adds nothing. An
    // added row would leave node 4 with two records once its number is typed back.
    EXPECT_EQ(FindGridRowByInt(g, ncNumber, 4), -1) << "no empty record made for node 4";
    EXPECT_EQ(g.RowCount(), g.FixedRows() + 4);
    g.SetCells(ncNumber, row, QStringLiteral("4"));
    EXPECT_EQ(SchemeDataFingerprint(n.doc, n.t.TablData, &n.t.TablDavl), checked);
    n.log.clear();
    EXPECT_TRUE(n.check());
    // The height is the one nodeRows gave node 4, -200 - 4, so the record came through the
    // renumbering whole.
    EXPECT_EQ(g.Cells(ncZ, row), QStringLiteral("-204"));
    // Sorting the node table compares nothing anew.
    SortGridByIntColumn(g);
    EXPECT_EQ(SchemeDataFingerprint(n.doc, n.t.TablData, &n.t.TablDavl), checked);
}

// The node rows a table may hold for the drawn nodes 1-4 (each with its
// height), as an import, a paste or a table change leaves them: a drawn
// node's record is never read twice, taken from a row of no node, or made
// up anew beside a record of no node, without a word.
TEST(Consistency, NodeRowsOfTheDrawnNodes) {
    // The changes are made in the first data row, that of node 1. Writing 2 there loses node 1 and
    // doubles node 2 at once, hence two lines. The message about a row without a number counts
    // data rows from 1, so grid row 2 is called row 1.
    const struct {
        const char* Name;
        std::function<void(TAStringGrid&)> Change;
        bool Passes;
        QStringList Said; // the check's lines, flag and number shown as "E N;4: "
    } cases[] = {
        {"one row each", [](TAStringGrid&) {}, true, {}},
        {"node 2 twice",
         [](TAStringGrid& g) { g.SetCells(ncNumber, g.FixedRows(), QStringLiteral("2")); },
         false,
         {QStringLiteral("E N;1: Узла 1 нет в расчетных данных (номер узла изменен в таблице "
                         "узлов?)"),
          QStringLiteral("E N;2: Узел 2 записан в таблице узлов 2 раза: неясно, какая строка "
                         "хранит его отметки; оставьте ему одну строку")}},
        {"node 1 numbered 0",
         [](TAStringGrid& g) { g.SetCells(ncNumber, g.FixedRows(), QStringLiteral("0")); },
         false,
         {QStringLiteral("W N;0: Узла 0 нет на схеме"),
          QStringLiteral("E N;1: Узла 1 нет в расчетных данных (номер узла изменен в таблице "
                         "узлов?)")}},
        {"node 1 without a number, its marks kept",
         [](TAStringGrid& g) { g.SetCells(ncNumber, g.FixedRows(), QString()); },
         false,
         {QStringLiteral("W N;0: Строка 1 таблицы узлов без номера узла хранит отметки, которые "
                         "не относятся ни к одному узлу схемы"),
          QStringLiteral("E N;1: Узла 1 нет в расчетных данных (номер узла изменен в таблице "
                         "узлов?)")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Net n;
        n.nodeRows({1, 2, 3, 4});
        c.Change(n.t.TablDavl);
        // Counted after the change, so a difference later can come from the check alone.
        const int rows = n.t.TablDavl.RowCount();
        EXPECT_EQ(n.check(), c.Passes);
        QStringList said;
        for (const LogLine& l : n.log) {
            // The mask separates the kind from the bit that tells a node from a branch. A kind
            // that is neither error nor warning is shown as "I".
            const int kind = l.flags & kLogKindMask;
            // The message text is put in last, so a percent sign in it could not be taken for a
            // place to fill.
            said << QStringLiteral("%1 %2;%3: %4")
                        .arg(kind == kLogKindError     ? "E"
                             : kind == kLogKindWarning ? "W"
                                                       : "I",
                             (l.flags & kLogNodeRef) ? "N" : "B")
                        .arg(l.number)
                        .arg(l.text);
        }
        // The whole list is compared, so an extra line or another order fails the case as well.
        EXPECT_EQ(said, c.Said) << said.join('\n').toStdString();
        EXPECT_EQ(n.t.TablDavl.RowCount(), rows) << "no row made up, none dropped";
    }
}

// A scheme file whose node table lacks a drawn node's row gives it an empty
// one at the opening, named; not while a row of no node may be its record.
// A data file imported without a drawn node's row leaves it its record.
TEST(Consistency, NodeRowsAddedAtOpeningAndKeptAtAnImport) {
    {
        Net n;
        // Nodes 2 and 4 have no row and there is no row of an unknown number, so both get an empty
        // one: two rows become four.
        n.nodeRows({1, 3});
        EXPECT_EQ(AddMissingNodeRows(n.doc, n.t.TablDavl), (QList<int32_t>{2, 4}));
        EXPECT_EQ(n.t.TablDavl.RowCount(), n.t.TablDavl.FixedRows() + 4);
        EXPECT_GE(FindGridRowByInt(n.t.TablDavl, ncNumber, 2), 0);
        EXPECT_EQ(NodeRowAddedText(2), QStringLiteral("Узел 2: в файле нет его строки в таблице "
                                                      "узлов; добавлена пустая строка (отметки "
                                                      "X, Y, Z, Z0 не заданы)"));
        EXPECT_TRUE(n.check());
    }
    {
        Net n;
        // Again 2 and 4 are missing, but row 9 could be the renumbered record of either. Nothing
        // is added, and the three rows stay.
        n.nodeRows({1, 3, 9});
        EXPECT_TRUE(AddMissingNodeRows(n.doc, n.t.TablDavl).isEmpty());
        EXPECT_EQ(n.t.TablDavl.RowCount(), n.t.TablDavl.FixedRows() + 3);
    }
    {
        Net n;
        n.nodeRows({1, 2, 3, 4});
        // The records must be saved before the table changes, since they are the sole source for
        // putting a lost node back.
        const QHash<int32_t, QStringList> before = DrawnNodeRecords(n.doc, n.t.TablDavl);
        // The file's table: node 1 numbered 2, node 4 left out, a row 9.
        TAStringGrid& g = n.t.TablDavl;
        g.SetCells(ncNumber, g.FixedRows(), QStringLiteral("2"));
        g.SetCells(ncNumber, g.FixedRows() + 3, QStringLiteral("9"));
        g.SetCells(ncZ, g.FixedRows() + 3, QStringLiteral("-9"));
        const TNodeLayoutDifferences d = CompareNodeLayout(n.doc, g);
        // Node 1's row now says 2, which loses 1 and doubles 2; node 4's row now says 9, which
        // loses 4 and adds a number not drawn.
        EXPECT_EQ(d.NotInData, (QList<int32_t>{1, 4}));
        EXPECT_EQ(d.Repeated, QList<int32_t>{2});
        EXPECT_EQ(d.NotDrawn, QList<int32_t>{9});
        EXPECT_EQ(d.Unnumbered, 0);
        // The lines come in the order missing, repeated, not drawn; the count of 0 unnumbered rows
        // gives no line.
        EXPECT_EQ(NodeLayoutDifferenceLines(d),
                  QStringList({QStringLiteral("Узлов 1, 4 схемы нет в таблице узлов файла данных"),
                               QStringLiteral("Узлы 2 записаны в таблице узлов файла данных "
                                              "больше одного раза"),
                               QStringLiteral("Узлов 9 файла данных нет на схеме")}));
        EXPECT_EQ(KeepNodeRecords(n.doc, before, g), (QList<int32_t>{1, 4}));
        for (int32_t node : {1, 4}) {
            const int row = FindGridRowByInt(g, ncNumber, node);
            ASSERT_GE(row, 0) << node;
            // Node 4's height -204 can only come from the saved records, as its former row holds
            // -9 by now.
            EXPECT_EQ(g.Cells(ncZ, row), QString::number(-200 - node));
        }
    }
}

TEST(Consistency, NegativeNodeNumberIsAsked) {
    for (bool yes : {true, false}) {
        Net n;
        // Branch -7 leads from node 2 to a node numbered -6, which is what the check asks about.
        SchemeFixtureBuilder(n.doc).AddBranch(-7, Net::pt(2), {500, 500}, 2, -6);
        QString asked;
        // The callback is a global and captures locals of this loop by reference, so it has to be
        // reset before they go out of scope.
        QuestionCallback = [&](const QString& q) {
            asked = q;
            return yes;
        };
        n.check();
        QuestionCallback = nullptr;
        EXPECT_EQ(asked,
                  QStringLiteral("Узел имеет отрицательный номер. \"-6\" Принять к расчету как "
                                 "положительный?"));
        // The node comes fifth, after 1 to 4. A yes stores it as 6, a no leaves it as -6.
        EXPECT_EQ(FindNodeIndex(yes ? 6 : -6), 5);
    }
}

TEST(Consumers, BuiltFromRequiredFlows) {
    // The separator holds for the whole process; the texts 1.5 and 75.0 below are read and written
    // with a point.
    Utils_SetDecimalSeparator(QLatin1Char('.'));
    TNetworkTables t;
    t.TablData.SetRowCount(5);
    t.TablData.SetRows(
        2, {"1", "1", "2", "=", "", "", "", "", "", "", "2", "1.5", "", "", "", "Лава 1"});
    // Branch 2 has a computed flow of 7 but no required flow, so it is no consumer: three branches
    // give two consumer rows, four with the headings.
    t.TablData.SetRows(3, {"2", "2", "3", "", "", "", "", "", "", "", "", "7"});
    t.TablData.SetRows(
        4, {"3", "3", "4", "ОЗ", "", "", "", "", "", "", " 0 ", "1", "", "", "", "Лава 2"});
    EXPECT_EQ(BuildConsumersTable(t.TablConsumers, t.TablData), 0);
    ASSERT_EQ(t.TablConsumers.RowCount(), 4);
    // The supply is the computed flow as a percentage of the required one: 1.5 of 2 is 75.0,
    // padded with a blank in front.
    EXPECT_EQ(t.TablConsumers.Rows(2), QStringList({"1", "=", "2", "1.5", " 75.0", "Лава 1"}));
    EXPECT_EQ(t.TablConsumers.Cells(ccNumber, 3), QStringLiteral("3"));
    // Branch 3 requires a flow of 0, against which no percentage can be worked out, so the cell
    // stays empty.
    EXPECT_TRUE(t.TablConsumers.Cells(ccProvision, 3).isEmpty());
    // A consumer with no computed flow (no run, or added since) has no
    // supply either, not a 0.
    t.TablData.SetCells(dcFlowNormal, 2, QString());
    BuildConsumersTable(t.TablConsumers, t.TablData);
    EXPECT_TRUE(t.TablConsumers.Cells(ccProvision, 2).isEmpty());
    t.TablData.SetCells(dcFlowNormal, 2, QStringLiteral("1.5"));
    BuildConsumersTable(t.TablConsumers, t.TablData);
    // Rebuilding replaces the old rows.
    t.TablData.SetRowCount(3);
    // Branch 1 alone is left in the branch table, so two heading rows and one consumer remain.
    t.RebuildConsumers();
    EXPECT_EQ(t.TablConsumers.RowCount(), 3);
}

TEST(Consistency, StoreDepressionFillsOnlyEmptyCells) {
    TNetworkTables t;
    t.TablData.SetCells(dcLength, 2, QStringLiteral("100"));
    // The length cell already holds 100 and must not become 250; draught, name and inclination are
    // empty and take the values given.
    StoreDepressionInGridRow(t.TablData, 2, QStringLiteral("3.5"), QStringLiteral("Уклон"),
                             QStringLiteral("12"), QStringLiteral("250"), QStringLiteral("9"));
    EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, 2), QStringLiteral("3.5"));
    EXPECT_EQ(t.TablData.Cells(dcLength, 2), QStringLiteral("100"));
    EXPECT_EQ(t.TablData.Cells(dcName, 2), QStringLiteral("Уклон"));
    EXPECT_EQ(t.TablData.Cells(dcInclination, 2), QStringLiteral("12"));
    StoreDepressionInGridRow(t.TablData, 99, "1", "", "", "", ""); // no such row: nothing
}

TEST(Consistency, CopyResultsToScene) {
    Utils_SetDecimalSeparator(QLatin1Char('.'));
    Net n;
    // Row 3 is branch 2. Its two flows differ so that the text on the figure shows which column
    // was copied.
    n.t.TablData.SetCells(dcFlowNormal, 3, QStringLiteral("12.5"));
    n.t.TablData.SetCells(dcFlowEmergency, 3, QStringLiteral("3"));
    n.t.TablData.SetCells(dcSection, 3, QStringLiteral("9.2"));
    n.t.TablDavl.SetRows(2, {"2", "45.678", "", "", "10", "20", "-300"});
    // The letter picks the column: 'N' takes the normal flow 12.5, 'A' below takes the emergency
    // flow 3, and with 'X' the figure shows 0.
    CopyResultsToScene(n.doc, n.t.TablData, n.t.TablDavl, 'N');
    TGBranch* b2 = n.doc.BranchAt(n.doc.IndexOfBranchNumber(2));
    EXPECT_EQ(b2->DataBox.Texts[0], QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(b2->ActualFlow, 12.5);
    EXPECT_EQ(b2->DataBox.Texts[1], QStringLiteral("9.2"));
    const TGCustomNode& node2 = n.doc.Nodes.Items[n.doc.Nodes.IndexOf(2)];
    // The pressure 45.678 is rounded to two decimals for the drawing.
    EXPECT_EQ(node2.PressureText, QStringLiteral("45.68"));
    EXPECT_DOUBLE_EQ(node2.RealZ, -300);
    CopyResultsToScene(n.doc, n.t.TablData, n.t.TablDavl, 'A');
    EXPECT_DOUBLE_EQ(b2->ActualFlow, 3);
    CopyResultsToScene(n.doc, n.t.TablData, n.t.TablDavl, 'X');
    EXPECT_EQ(b2->DataBox.Texts[0], QStringLiteral("0"));
}

// A stored route holds while its branches exist and join end to end: on
// surface 1 -> 2 -> 3 -> surface 4, branch 2 cut into the piece 5 from node
// 2 to the cut's node 6 and 2 from there to node 3. A route through 2 names
// both pieces in the order it passes them; one the branches around it do
// not decide, or that names 5 already (a number a new branch took over),
// stays as it was and no longer fits: its branches no longer join.
TEST(StoredRoutes, ACutNamesBothPiecesOrTheRouteNoLongerFits) {
    Net n;
    // The route has to fit before the cut, or a misfit found later would prove nothing about the
    // cut.
    ASSERT_TRUE(RouteFitToScheme(&n.doc, n.t.TablData, {1, 2, 3}).Fits());
    TGCollFigure& doc = n.doc;
    SchemeFixtureBuilder(doc).AddBranch(5, Net::pt(2), {250, 0}, 2, 6);
    // Branch 2 now starts at the cut's node 6. The row below gets the same start, as the fit is
    // worked out from both the drawing and the table.
    doc.BranchAt(doc.IndexOfBranchNumber(2))->StartNode = 6;
    TAStringGrid& g = n.t.TablData;
    g.SetCells(dcStartNode, FindGridRowByInt(g, dcNumber, 2), QStringLiteral("6"));
    n.row(5, 2, 6, "Штрек");
    // The arguments match the cut branch 2, the piece 5 and the nodes 2 and 3 that branch 2 joined
    // before the cut.
    const TRouteCut cut = RouteCutOfRows(g, 2, 5, 2, 3);

    // The neighbours give the direction: after 1 the route stands at node 2, where 5 begins, so
    // "1,2,3" becomes "1,5,2,3"; coming from 3 it passes 2 first, giving "3,2,5,1". A lone "2" is
    // taken in its own direction. "1,2,1,2" is rewritten at both places but cannot fit, since 2
    // ends at node 3, which 1 does not touch.
    struct {
        const char* Route;
        const char* After;
        bool FitsAfter;
    } cases[] = {
        {"1,2,3", "1,5,2,3", true},
        {"3,2,1", "3,2,5,1", true},
        {"1,2", "1,5,2", true},
        {"2,3", "5,2,3", true},
        {"3, 2", "3,2,5", true},
        {"2", "5,2", true},
        {"1,3", "1,3", false},        // through no cut branch: as it was
        {"1,5,2,3", "1,5,2,3", true}, // names the piece already
        {"1,2,1,2", "1,5,2,1,5,2", false},
        {"Путь не найден", "Путь не найден", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Route);
        const QString after = CutRouteText(QString::fromUtf8(c.Route), cut);
        EXPECT_EQ(after, QString::fromUtf8(c.After));
        QVector<int32_t> route;
        for (const QString& piece : after.split(QLatin1Char(','), Qt::SkipEmptyParts))
            route << piece.trimmed().toInt();
        // A text such as "Путь не найден" would turn into a route with the number 0, so the fit is
        // tested just for texts that begin with a digit.
        if (!after.isEmpty() && after.at(0).isDigit()) {
            EXPECT_EQ(RouteFitToScheme(&n.doc, g, route).Fits(), c.FitsAfter);
        }
    }

    // The route as it was no longer fits: 1 meets 2 at no node now.
    const TRouteFit stale = RouteFitToScheme(&n.doc, g, {1, 2, 3});
    EXPECT_EQ(stale.Missing, QStringList());
    EXPECT_EQ(stale.Apart, QStringList{QStringLiteral("1 и 2")});
    EXPECT_TRUE(stale.Text().contains(QStringLiteral("ветви 1 и 2 не примыкают друг к другу")))
        << stale.Text().toStdString();
    // A branch the scheme lacks is named as missing.
    const TRouteFit gone = RouteFitToScheme(&n.doc, g, {1, 7});
    EXPECT_EQ(gone.Missing, QStringList{QStringLiteral("7")});
    EXPECT_TRUE(gone.Text().startsWith(QStringLiteral("ветвей 7 нет в схеме")));
}
