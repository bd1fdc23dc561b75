// Data generated from the drawing, branches with negative numbers removed
// with their rows, dead ends, set-resistance marks, and the device library
// file.

#include "AGridUtils.h"
#include "ACodePage.h"
#include "GBranch.h"
#include "GTextPicture.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SchemeDataCommands.h"
#include "SchemeFixtureBuilder.h"
#include "VentDeviceLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace {

TGPoint pt(int i) {
    return {i * 100, (i % 3) * 70};
}

int rowOf(const TNetworkTables& t, int number) {
    return FindGridRowByInt(t.TablData, dcNumber, number);
}

void addRow(TNetworkTables& t, int number, int from, int to, const QString& type = QString()) {
    TAStringGrid& g = t.TablData;
    int r = g.FixedRows();
    while (r < g.RowCount() && !g.Cells(dcNumber, r).isEmpty())
        ++r;
    if (r == g.RowCount())
        g.SetRowCount(r + 1);
    g.SetCells(dcNumber, r, QString::number(number));
    g.SetCells(dcStartNode, r, QString::number(from));
    g.SetCells(dcEndNode, r, QString::number(to));
    g.SetCells(dcType, r, type);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GenerateData, NumbersFollowFigureAndNodeOrder) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(5, pt(1), pt(2), 10, 20, QStringLiteral("Штрек"));
    TGFontRec font;
    b.AddText(QStringLiteral("Надпись"), {50, 500}, font);
    b.AddBranch(9, pt(2), pt(3), 20, 30, QStringLiteral("Лава"));
    b.AddBranch(2, pt(3), pt(1), 30, 10);
    addRow(t, 77, 1, 2);
    QString surface = QStringLiteral("10;");
    int asked = 0;
    ASSERT_EQ(GenerateDataFromScheme(doc, t, surface,
                                     [&](const QString& q) {
                                         ++asked;
                                         EXPECT_TRUE(q.startsWith(QStringLiteral("ВНИМАНИЕ!!!")));
                                         return true;
                                     }),
              TGenerateResult::Done);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(surface.isEmpty());
    // Nodes 10, 20, 30 in collection order become 1, 2, 3; branches 1, 2, 3
    // in figure order, the text's row left empty.
    const TAStringGrid& g = t.TablData;
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 4);
    const QStringList expected[4] = {{"1", "1", "2", "Штрек"},
                                     {"", "", "", ""},
                                     {"2", "2", "3", "Лава"},
                                     {"3", "3", "1", ""}};
    for (int i = 0; i < 4; ++i) {
        const int r = g.FixedRows() + i;
        EXPECT_EQ(QStringList({g.Cells(dcNumber, r), g.Cells(dcStartNode, r),
                               g.Cells(dcEndNode, r), g.Cells(dcName, r)}),
                  expected[i])
            << "row " << r;
    }
    EXPECT_EQ(doc.BranchAt(0)->Number, 1);
    EXPECT_EQ(doc.BranchAt(3)->StartNode, 3);
    EXPECT_EQ(doc.BranchAt(3)->EndNode, 1);
    EXPECT_EQ(rowOf(t, 77), -1);
    QVector<int32_t> nodes;
    for (const TGCustomNode& n : doc.GetNodes().Items)
        nodes << n.Number;
    EXPECT_EQ(nodes, QVector<int32_t>({1, 2, 3}));
}

// The tables are made anew from the drawing, but a node keeps its marks
// under the number it is given; a node without a record gets an empty one.
TEST(GenerateData, NodesKeepTheirMarksUnderTheirNewNumbers) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(5, pt(1), pt(2), 10, 20);
    b.AddBranch(9, pt(2), pt(3), 20, 30);
    b.AddBranch(2, pt(3), pt(1), 30, 10);
    TAStringGrid& g = t.TablDavl;
    g.SetRowCount(g.FixedRows() + 3);
    g.SetRows(g.FixedRows(), {"30", "12,5", "5  ", "9  ", "3000", "300", "-230", "163"});
    g.SetRows(g.FixedRows() + 1, {"1", "", "", "", "777", "777", "777", "777"});
    g.SetRows(g.FixedRows() + 2, {"10", "", "", "", "1000", "100", "-210", "160"});
    QString surface;
    ASSERT_EQ(GenerateDataFromScheme(doc, t, surface, {}), TGenerateResult::Done);
    const QStringList expected[3] = {{"1", "", "", "", "1000", "100", "-210", "160"},
                                     {"2", "", "", "", "", "", "", ""},
                                     {"3", "", "", "", "3000", "300", "-230", "163"}};
    ASSERT_EQ(g.RowCount(), g.FixedRows() + 3);
    for (int i = 0; i < 3; ++i) {
        QStringList cells;
        for (int c = 0; c < 8; ++c)
            cells << g.Cells(c, g.FixedRows() + i);
        EXPECT_EQ(cells, expected[i]) << "row " << i;
    }
}

// The stored routes name branches by number: each branch they name is
// called by the number its figure takes; a route through a branch the
// drawing does not have goes, and the log says which and why.
TEST(GenerateData, StoredRoutesFollowTheirBranches) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(17, pt(1), pt(2), 10, 20, QStringLiteral("Штрек"));
    b.AddBranch(9, pt(2), pt(3), 20, 30, QStringLiteral("Лава"));
    b.AddBranch(-4, pt(3), pt(4), 30, 40);
    b.AddBranch(6, pt(3), pt(1), 30, 10);
    t.TempTableM.SetRowCount(2);
    t.TempTableM.SetRows(0, {"1", "17 Штрек", "Из начального (10)", "ближайший узел поверхности",
                             "", "1810 м", "98 мин", "17,9,6"});
    t.TempTableM.SetRows(
        1, {"1", "9 Лава", "Из конечного (30)", "свежая струя", "", "40 м", "2 мин", "9,4,6"});
    t.TempTableS.SetRows(0, {"2", "1", "6 ", "9 Лава", "500 м", "9 мин", "6,9"});
    QStringList log;
    LogMessageCallback = [&](const QString& text, int, int) { log << text; };
    QString surface;
    ASSERT_EQ(GenerateDataFromScheme(doc, t, surface, {}), TGenerateResult::Done);
    LogMessageCallback = nullptr;
    // Branches 17, 9, -4, 6 become 1, 2, 3, 4.
    EXPECT_EQ(t.TempTableM.Rows(0),
              QStringList({"1", "1 Штрек", "Из начального (10)", "ближайший узел поверхности", "",
                           "1810 м", "98 мин", "1,2,4"}));
    EXPECT_EQ(t.TempTableM.RowCount(), 1) << "the route through branch 4 goes";
    EXPECT_EQ(t.TempTableS.Rows(0),
              QStringList({"2", "1", "4", "2 Лава", "500 м", "9 мин", "4,2"}));
    EXPECT_EQ(log, QStringList{QStringLiteral(
                       "Маршрут позиции ПЛА № 1 (9,4,6) удален: он проходит через ветви 4, "
                       "которых нет на схеме, и новых номеров они не получили")});
}

TEST(GenerateData, EmptyDocumentAndNoChangeNothing) {
    TGCollFigure empty;
    TNetworkTables t;
    QString surface = QStringLiteral("1;");
    EXPECT_EQ(GenerateDataFromScheme(empty, t, surface, {}), TGenerateResult::EmptyDocument);

    TGCollFigure doc;
    SchemeFixtureBuilder(doc).AddBranch(5, pt(1), pt(2), 10, 20);
    addRow(t, 5, 10, 20);
    EXPECT_EQ(GenerateDataFromScheme(doc, t, surface, [](const QString&) { return false; }),
              TGenerateResult::Declined);
    EXPECT_EQ(doc.BranchAt(0)->Number, 5);
    EXPECT_EQ(doc.BranchAt(0)->StartNode, 10);
    EXPECT_GE(rowOf(t, 5), 0);
    EXPECT_EQ(surface, QStringLiteral("1;"));
}

TEST(GenerateData, NoPerNodeQuestionAfterTheUsersYes) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    for (int i = 1; i <= 20; ++i)
        b.AddBranch(i * 3, pt(i), pt(i + 1), i * 7, (i + 1) * 7);
    int confirms = 0;
    doc.OnConfirm = [&](const QString&) {
        ++confirms;
        return true;
    };
    QString surface;
    ASSERT_EQ(GenerateDataFromScheme(doc, t, surface, [](const QString&) { return true; }),
              TGenerateResult::Done);
    EXPECT_EQ(confirms, 0);
    ASSERT_TRUE(doc.OnConfirm) << "the document's question comes back afterwards";
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(doc.BranchAt(i)->Number, i + 1);
        EXPECT_EQ(doc.BranchAt(i)->StartNode, i + 1);
        EXPECT_EQ(doc.BranchAt(i)->EndNode, i + 2);
    }
}

TEST(NegativeBranches, GoWithTheirRowsAndFanRows) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(1, pt(1), pt(2), 1, 2);
    b.AddBranch(-2, pt(2), pt(3), 2, 3);
    b.AddBranch(3, pt(3), pt(4), 3, 4);
    b.AddBranch(-4, pt(4), pt(5), 4, 5);
    addRow(t, 1, 1, 2);
    addRow(t, -2, 2, 3, kTypeFan);
    addRow(t, 3, 3, 4, kTypeFan);
    addRow(t, -4, 4, 5);
    t.TablVen.SetRowCount(t.TablVen.FixedRows() + 2);
    t.TablVen.SetCells(vcNumber, t.TablVen.FixedRows(), QStringLiteral("-2"));
    t.TablVen.SetCells(vcNumber, t.TablVen.FixedRows() + 1, QStringLiteral("3"));

    EXPECT_EQ(DeleteNegativeBranches(doc, t), 2);
    EXPECT_FALSE(DeleteFirstNegativeBranch(doc, t));
    ASSERT_EQ(doc.Count(), 2);
    EXPECT_EQ(doc.BranchAt(0)->Number, 1);
    EXPECT_EQ(doc.BranchAt(1)->Number, 3);
    EXPECT_EQ(rowOf(t, -2), -1);
    EXPECT_EQ(rowOf(t, -4), -1);
    EXPECT_GE(rowOf(t, 3), 0);
    EXPECT_EQ(FindGridRowByInt(t.TablVen, vcNumber, -2), -1);
    EXPECT_GE(FindGridRowByInt(t.TablVen, vcNumber, 3), 0);
}

// A fan's row belongs to its branch whatever the branch is typed now: a
// stopped fan, one marked for a fire, a reversed one; a row left behind
// would be the fan of the next branch given that number.
TEST(NegativeBranches, DeletedBranchesTakeTheirFanRowsWhateverTheirType) {
    for (const QString& type : {kTypeFan, kTypeFanStopped, kTypeFire, kTypeReversed,
                                QStringLiteral("ВО "), QString()}) {
        SCOPED_TRACE(type.toStdString());
        TGCollFigure doc;
        TNetworkTables t;
        SchemeFixtureBuilder b(doc);
        b.AddBranch(1, pt(1), pt(2), 1, 2);
        b.AddBranch(-2, pt(2), pt(3), 2, 3);
        b.AddBranch(3, pt(3), pt(4), 3, 4);
        addRow(t, 1, 1, 2, kTypeFan);
        addRow(t, -2, 2, 3, type);
        addRow(t, 3, 3, 4, type);
        TAStringGrid& fans = t.TablVen;
        fans.SetRowCount(fans.FixedRows() + 3);
        for (int i = 0; i < 3; ++i)
            fans.SetCells(vcNumber, fans.FixedRows() + i, QString::number(i == 1 ? -2 : i + 1));

        EXPECT_EQ(DeleteNegativeBranches(doc, t), 1);
        EXPECT_EQ(FindGridRowByInt(fans, vcNumber, -2), -1);
        EXPECT_TRUE(DeleteBranchRows(t.TablData, fans, 3));
        EXPECT_EQ(rowOf(t, 3), -1);
        EXPECT_EQ(FindGridRowByInt(fans, vcNumber, 3), -1);
        EXPECT_GE(FindGridRowByInt(fans, vcNumber, 1), 0);
    }
}

// A fan branch taken out of the calculation keeps its fan row under its own
// number (43 while its row on page "Сеть" is -43), so that "Ввести в
// расчет" gives the same fan back; deleted under its negative number it takes
// that row, by either command, also when the dead-end removal took its
// branch row before. A fan row of a branch of that number in the
// calculation stays with it.
TEST(NegativeBranches, ABranchTakenOutTakesTheFanRowItKeepsUnderItsOwnNumber) {
    struct {
        const char* Name;
        bool BranchRow;  // the -43 row on page "Сеть" is there
        bool Positive43; // a row 43 of another branch is there
        bool FanRowGoes;
    } cases[] = {
        {"taken out", true, false, true},
        {"its row gone with the dead ends", false, false, true},
        {"row 43 of another branch", true, true, false},
    };
    for (const auto& c : cases)
        for (bool batch : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (batch ? ", all negative" : ", one"));
            TGCollFigure doc;
            TNetworkTables t;
            SchemeFixtureBuilder b(doc);
            b.AddBranch(1, pt(1), pt(2), 1, 2);
            b.AddBranch(-43, pt(2), pt(3), 2, 3);
            addRow(t, 1, 1, 2, kTypeFan);
            if (c.BranchRow)
                addRow(t, -43, 2, 3, kTypeFan);
            if (c.Positive43)
                addRow(t, 43, 5, 6);
            TAStringGrid& fans = t.TablVen;
            fans.SetRowCount(fans.FixedRows() + 2);
            fans.SetCells(vcNumber, fans.FixedRows(), QStringLiteral("1"));
            fans.SetCells(vcNumber, fans.FixedRows() + 1, QStringLiteral("43"));
            if (batch)
                EXPECT_EQ(DeleteNegativeBranches(doc, t), 1);
            else
                EXPECT_TRUE(DeleteFirstNegativeBranch(doc, t));
            EXPECT_LT(doc.IndexOfBranchNumber(-43), 0);
            EXPECT_EQ(rowOf(t, -43), -1);
            EXPECT_EQ(FindGridRowByInt(fans, vcNumber, 43) < 0, c.FanRowGoes);
            EXPECT_GE(FindGridRowByInt(fans, vcNumber, 1), 0);
        }
}

// "Удалить ветви с отрицательными номерами" leaves what deleting the first
// negative branch over and over did (the reference here): on random
// networks with numbers shared by figures and rows, branches without rows,
// fans with and without fan rows, loops and figures that are no branches,
// the same figures, nodes and rows go, the current rows and the selection
// end alike, the same nodes are told gone in the same order, the selection
// is told first of the first branch (the window selects a row asked for
// then) and the deletion last of the last.
TEST(NegativeBranches, GoAsDeletingTheFirstOneOverAndOverDid) {
    std::mt19937 rng(7);
    for (int trial = 0; trial < 60; ++trial) {
        struct TCase {
            TGCollFigure Doc;
            TNetworkTables T;
            QList<int32_t> NodesGone;
            int FirstSelected = -2, LastDeleted = -2, Pending = 0;
        } byReference, byCommand;
        const unsigned seed = rng();
        for (TCase* c : {&byReference, &byCommand}) {
            std::mt19937 same(seed);
            SchemeFixtureBuilder b(c->Doc);
            const int nodes = 3 + int(same() % 12), branches = 1 + int(same() % 25);
            const bool allNegative = trial % 10 == 3;
            TAStringGrid& fans = c->T.TablVen;
            for (int k = 0; k < branches; ++k) {
                const int from = 1 + int(same() % unsigned(nodes));
                const int to = same() % 8 == 0 ? from : 1 + int(same() % unsigned(nodes));
                int32_t number = 1 + int32_t(same() % 15);
                if (allNegative || same() % 3 == 0)
                    number = -number;
                b.AddBranch(number, pt(from), pt(to), from, to);
                if (same() % 6 == 0)
                    b.AddLine(pt(from), pt(to + 20));
                const bool fan = same() % 4 == 0;
                if (same() % 5 != 0)
                    addRow(c->T, number, from, to, fan ? kTypeFan : QString());
                if (fan && same() % 3 != 0) {
                    const int r = fans.RowCount();
                    fans.SetRowCount(r + 1);
                    fans.SetCells(vcNumber, r, QString::number(number));
                    fans.SetCells(vcNumber + 1, r, QString::number(k));
                }
            }
            TAStringGrid& nodeGrid = c->T.TablDavl;
            for (const TGCustomNode& n : c->Doc.Nodes.Items) {
                const int r = nodeGrid.RowCount();
                nodeGrid.SetRowCount(r + 1);
                nodeGrid.SetCells(ncNumber, r, QString::number(n.Number));
            }
            for (TAStringGrid* g : {&c->T.TablData, &fans, &nodeGrid})
                g->SetRow(g->FixedRows() + int(same() % unsigned(g->RowCount())));
            c->Pending = 1 + int(same() % 15);
            c->Doc.OnNodeRemoved = [c](int32_t number) {
                c->NodesGone << number;
                c->T.DeleteNodeRow(number);
            };
            c->Doc.OnSelect = [c](TGCollFigure*, int32_t index) {
                if (c->FirstSelected == -2)
                    c->FirstSelected = index;
                if (c->Pending > 0)
                    SelectGridRowByNumber(c->T.TablData, c->Pending);
                c->Pending = 0;
            };
            c->Doc.OnFigureDeleted = [c](int32_t index) { c->LastDeleted = index; };
        }
        int removed = 0;
        while (DeleteFirstNegativeBranch(byReference.Doc, byReference.T))
            ++removed;
        EXPECT_EQ(DeleteNegativeBranches(byCommand.Doc, byCommand.T), removed) << trial;

        const TGCollFigure &got = byCommand.Doc, &want = byReference.Doc;
        ASSERT_EQ(got.Count(), want.Count()) << trial;
        for (int f = 0; f < want.Count(); ++f) {
            ASSERT_EQ(got.GetFigure(f)->TypeId, want.GetFigure(f)->TypeId) << trial << " " << f;
            if (const TGBranch* w = want.BranchAt(f)) {
                const TGBranch* g = got.BranchAt(f);
                EXPECT_EQ(g->Number, w->Number) << trial << " " << f;
                EXPECT_EQ(g->StartNodeIndex, w->StartNodeIndex) << trial << " " << f;
                EXPECT_EQ(g->EndNodeIndex, w->EndNodeIndex) << trial << " " << f;
            }
        }
        ASSERT_EQ(got.Nodes.Count(), want.Nodes.Count()) << trial;
        for (int i = 0; i < want.Nodes.Count(); ++i) {
            EXPECT_EQ(got.Nodes.Items[i].Number, want.Nodes.Items[i].Number) << trial << " " << i;
            EXPECT_EQ(got.Nodes.Items[i].UseCount, want.Nodes.Items[i].UseCount) << trial;
        }
        EXPECT_EQ(got.Selected, want.Selected) << trial;
        EXPECT_EQ(byCommand.NodesGone, byReference.NodesGone) << trial;
        EXPECT_EQ(byCommand.FirstSelected, byReference.FirstSelected) << trial;
        EXPECT_EQ(byCommand.LastDeleted, byReference.LastDeleted) << trial;
        const TAStringGrid* gotGrids[] = {&byCommand.T.TablData, &byCommand.T.TablVen,
                                          &byCommand.T.TablDavl};
        const TAStringGrid* wantGrids[] = {&byReference.T.TablData, &byReference.T.TablVen,
                                           &byReference.T.TablDavl};
        for (int k = 0; k < 3; ++k) {
            ASSERT_EQ(gotGrids[k]->RowCount(), wantGrids[k]->RowCount()) << trial << " " << k;
            EXPECT_EQ(gotGrids[k]->Row(), wantGrids[k]->Row()) << trial << " " << k;
            for (int r = 0; r < wantGrids[k]->RowCount(); ++r)
                ASSERT_EQ(gotGrids[k]->Rows(r), wantGrids[k]->Rows(r)) << trial << " " << k;
        }
    }
}

TEST(DeadEnds, ChainGoesFromItsFreeEndAndSurfaceBranchStays) {
    // Loop 1-2-3-1 (node 1 a surface node with the single branch 10 to the
    // surface node 9), and a chain 3 -> 4 -> 5 -> 6 hanging from node 3.
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    const int edges[][3] = {{1, 1, 2}, {2, 2, 3}, {3, 3, 1}, {4, 3, 4},
                            {5, 4, 5}, {6, 5, 6}, {10, 9, 1}};
    for (const auto& e : edges) {
        b.AddBranch(e[0], pt(e[1]), pt(e[2]), e[1], e[2]);
        addRow(t, e[0], e[1], e[2]);
    }
    doc.Nodes.SetNodeKind(doc.Nodes.IndexOf(9), 1);

    // One pass at a time: the free end first, then inwards.
    for (int expected : {6, 5, 4}) {
        EXPECT_EQ(RemoveDeadEndsPass(doc, t), 1);
        EXPECT_LT(doc.BranchAt(doc.IndexOfBranchNumber(-expected))->Number, 0);
        EXPECT_EQ(rowOf(t, expected), -1) << expected;
    }
    EXPECT_EQ(RemoveDeadEndsPass(doc, t), 0);
    for (int kept : {1, 2, 3, 10})
        EXPECT_GE(rowOf(t, kept), 0) << kept;

    // The whole command ends, also when everything is a dead end.
    TGCollFigure line;
    TNetworkTables lt;
    SchemeFixtureBuilder lb(line);
    for (int i = 1; i <= 5; ++i) {
        lb.AddBranch(i, pt(i), pt(i + 1), i, i + 1);
        addRow(lt, i, i, i + 1);
    }
    EXPECT_GT(RemoveDeadEnds(line, lt), 0);
    for (int f = 0; f < line.Count(); ++f)
        EXPECT_LT(line.BranchAt(f)->Number, 0);
}

// One pass takes out the branches at many nodes as one walk over every
// figure and row per node did (the reference here): the same figures
// negated and told in the same order, the same rows gone, also where two
// figures or two rows share a number, a figure at the node has no row (the
// walk goes on to the next) or a row's number is written with blanks.
TEST(DeadEnds, OnePassRemovesAsAWalkPerNodeDid) {
    auto reference = [](TGCollFigure& doc, TAStringGrid& grid, int32_t node) {
        for (int f = 0; f < doc.Count(); ++f) {
            TGBranch* b = doc.BranchAt(f);
            if (!b || b->Number <= 0 || (b->StartNode != node && b->EndNode != node))
                continue;
            const int32_t number = b->Number;
            b->Number = -number;
            doc.NotifyBranchChanged(b->Number);
            const int row = FindGridRowByInt(grid, dcNumber, number);
            if (row >= 0) {
                DeleteGridRow(grid, row);
                return;
            }
        }
    };
    struct TCase {
        TGCollFigure Doc;
        TNetworkTables T;
        QList<int32_t> Told;
    } byWalk, byPass;
    for (TCase* c : {&byWalk, &byPass}) {
        SchemeFixtureBuilder b(c->Doc);
        // A ring of nodes 1..12, a spur from every node to 100 + node, the
        // spurs of 3 and 7 numbered alike, and the ring's branch 5 twice.
        for (int i = 1; i <= 12; ++i) {
            b.AddBranch(i, pt(i), pt(i % 12 + 1), i, i % 12 + 1);
            const int spur = i == 7 ? 203 : 200 + i;
            b.AddBranch(spur, pt(i), pt(i + 50), i, 100 + i);
            if (i != 9) // the spur of node 9 has no row
                addRow(c->T, spur, i, 100 + i);
            addRow(c->T, i, i, i % 12 + 1);
        }
        b.AddBranch(5, pt(40), pt(41), 104, 105);
        addRow(c->T, 5, 104, 105);
        c->T.TablData.SetCells(dcNumber, c->T.TablData.FixedRows() + 2, QStringLiteral(" 2 02"));
        c->Doc.OnBranchChanged = [c](int32_t number) { c->Told << number; };
    }
    const int32_t nodes[] = {103, 107, 109, 9, 104, 105, 2, 102, 112, 1, 103};
    TBranchRemoval pass(byPass.Doc, byPass.T.TablData);
    for (int32_t node : nodes) {
        reference(byWalk.Doc, byWalk.T.TablData, node);
        pass.RemoveBranchesAtNode(node);
    }
    EXPECT_EQ(byPass.Told, byWalk.Told);
    EXPECT_FALSE(byWalk.Told.isEmpty());
    ASSERT_EQ(byPass.Doc.Count(), byWalk.Doc.Count());
    for (int f = 0; f < byWalk.Doc.Count(); ++f)
        EXPECT_EQ(byPass.Doc.BranchAt(f)->Number, byWalk.Doc.BranchAt(f)->Number) << f;
    const TAStringGrid &got = byPass.T.TablData, &want = byWalk.T.TablData;
    ASSERT_EQ(got.RowCount(), want.RowCount());
    for (int r = 0; r < want.RowCount(); ++r)
        EXPECT_EQ(got.Rows(r), want.Rows(r)) << r;
}

// "Удаление тупиков" takes out, pass by pass, what passes over every node
// did (the reference here): on random networks of chains and trees hanging
// from rings, with surface nodes, the same passes, figures negated and told
// in the same order, and rows gone.
TEST(DeadEnds, PassesTakeOutWhatPassesOverEveryNodeDid) {
    auto referencePass = [](TGCollFigure& doc, TNetworkTables& t) {
        QHash<int32_t, int> starting, ending;
        for (int f = 0; f < doc.Count(); ++f)
            if (const TGBranch* b = doc.BranchAt(f); b && b->Number > 0) {
                ++starting[b->StartNode];
                ++ending[b->EndNode];
            }
        int handled = 0;
        const QVector<TGCustomNode> nodes = doc.GetNodes().Items;
        for (const TGCustomNode& n : nodes) {
            if (n.Number <= 0 || n.NodeKind == 1 ||
                starting.value(n.Number) + ending.value(n.Number) != 1)
                continue;
            for (int f = 0; f < doc.Count(); ++f) {
                TGBranch* b = doc.BranchAt(f);
                if (!b || b->Number <= 0 || (b->StartNode != n.Number && b->EndNode != n.Number))
                    continue;
                const int32_t number = b->Number;
                b->Number = -number;
                doc.NotifyBranchChanged(b->Number);
                if (const int row = rowOf(t, number); row >= 0) {
                    DeleteGridRow(t.TablData, row);
                    break;
                }
            }
            ++handled;
        }
        return handled;
    };
    std::mt19937 rng(11);
    for (int trial = 0; trial < 40; ++trial) {
        struct TCase {
            TGCollFigure Doc;
            TNetworkTables T;
            QList<int32_t> Told;
        } byReference, byCommand;
        const int nodes = 8 + trial * 3;
        const unsigned seed = rng();
        for (TCase* c : {&byReference, &byCommand}) {
            std::mt19937 same(seed);
            SchemeFixtureBuilder b(c->Doc);
            int number = 0;
            for (int i = 2; i <= nodes; ++i) {
                // Each node joins an earlier one: a tree, with a few rings.
                const int to = 1 + int(same() % unsigned(i - 1));
                b.AddBranch(++number, pt(i), pt(to), i, to);
                if (same() % 5 != 0)
                    addRow(c->T, number, i, to);
                if (same() % 4 == 0) {
                    const int other = 1 + int(same() % unsigned(i - 1));
                    b.AddBranch(++number, pt(to), pt(other), to, other);
                    addRow(c->T, number, to, other);
                }
            }
            for (int i = 1; i <= nodes; i += 7)
                c->Doc.Nodes.SetNodeKind(c->Doc.Nodes.IndexOf(i), 1);
            c->Doc.OnBranchChanged = [c](int32_t n) { c->Told << n; };
        }
        int passes = 0;
        while (referencePass(byReference.Doc, byReference.T) > 0)
            ++passes;
        EXPECT_EQ(RemoveDeadEnds(byCommand.Doc, byCommand.T), passes) << trial;
        EXPECT_EQ(byCommand.Told, byReference.Told) << trial;
        for (int f = 0; f < byReference.Doc.Count(); ++f)
            ASSERT_EQ(byCommand.Doc.BranchAt(f)->Number, byReference.Doc.BranchAt(f)->Number)
                << trial << " " << f;
        const TAStringGrid &got = byCommand.T.TablData, &want = byReference.T.TablData;
        ASSERT_EQ(got.RowCount(), want.RowCount()) << trial;
        for (int r = 0; r < want.RowCount(); ++r)
            ASSERT_EQ(got.Rows(r), want.Rows(r)) << trial << " " << r;
    }
}

TEST(SetResistanceMarks, OnlyBranchesWithColumn8) {
    TGCollFigure doc;
    TNetworkTables t;
    SchemeFixtureBuilder b(doc);
    b.AddBranch(1, pt(1), pt(2), 1, 2);
    b.AddBranch(2, pt(2), pt(3), 2, 3);
    b.AddBranch(-3, pt(3), pt(4), 3, 4);
    b.AddBranch(4, pt(4), pt(5), 4, 5); // no row
    addRow(t, 1, 1, 2);
    addRow(t, 2, 2, 3);
    addRow(t, -3, 3, 4);
    t.TablData.SetCells(dcSetRegulator, rowOf(t, 2), QStringLiteral("1.5"));
    t.TablData.SetCells(dcSetRegulator, rowOf(t, -3), QStringLiteral("2"));
    doc.BranchAt(0)->NegativeFlowMark = 1; // an earlier view's mark goes
    EXPECT_EQ(MarkSetResistanceBranches(doc, t), 1);
    EXPECT_EQ(doc.BranchAt(0)->NegativeFlowMark, 0);
    EXPECT_EQ(doc.BranchAt(1)->NegativeFlowMark, 1);
    EXPECT_EQ(doc.BranchAt(2)->NegativeFlowMark, 0);
    EXPECT_EQ(doc.BranchAt(3)->NegativeFlowMark, 0);
    EXPECT_EQ(doc.MarkColor, AColor(0xC000));
    EXPECT_EQ(doc.MarksVisible, 1);
}

// ---- device library file

struct DeviceFileCase {
    const char* name;
    QByteArray file; // empty: no file
    int rows;        // grid rows
    QStringList firstDevice;
    QByteArray saved;
};

class DeviceLibraryFile : public ::testing::TestWithParam<DeviceFileCase> {};

TEST_P(DeviceLibraryFile, ReadAndSaveBack) {
    const DeviceFileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("VentConstructions.bib"));
    if (!c.file.isEmpty()) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.file);
    }
    TAStringGrid g;
    EXPECT_EQ(ReadVentDeviceLibrary(path, g), !c.file.isEmpty());
    EXPECT_EQ(g.RowCount(), c.rows);
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("Наименование"));
    EXPECT_EQ(g.Cells(2, 1), QStringLiteral("сопротивления"));
    EXPECT_EQ(g.Rows(kVentDeviceHeaderRows), c.firstDevice);
    const TVentDeviceSaveResult r = WriteVentDeviceLibrary(path, g);
    ASSERT_TRUE(r.Ok) << r.Reason.toStdString();
    EXPECT_EQ(readFile(path), c.saved);
}

const QStringList kEmptyRow{"", "", "", ""};

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceLibraryFile,
    ::testing::Values(
        DeviceFileCase{"missing", {}, 5, kEmptyRow, ";;;;\r\n;;;;\r\n;;;;\r\n"},
        DeviceFileCase{"one", CodePage1251::encode(QStringLiteral("Дверь;2.5;12;;\r\n")), 5,
                       {"Дверь", "2.5", "12", ""},
                       CodePage1251::encode(QStringLiteral("Дверь;2.5;12;;\r\n;;;;\r\n;;;;\r\n"))},
        DeviceFileCase{"tail_dropped_and_line_without_separator",
                       CodePage1251::encode(QStringLiteral("А;1;;прим;хвост\r\nбез разделителя\r\nБ;2;3;;\r\n")),
                       5, {"А", "1", "", "прим"},
                       CodePage1251::encode(QStringLiteral("А;1;;прим;\r\n;;;;\r\nБ;2;3;;\r\n"))}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeviceLibraryFileEdges, LongLinesSemicolonsInCellsAndFailedWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.bib"));
    const QString longName(400, QChar(0x0414)); // "Д" x 400: longer than any old line limit
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(longName + QStringLiteral(";1;2;заметка;\r\nБ;3;;;\r\n")));
    }
    TAStringGrid g;
    ASSERT_TRUE(ReadVentDeviceLibrary(path, g));
    EXPECT_EQ(g.Cells(vdName, 2), longName);
    EXPECT_EQ(g.Cells(vdNote, 2), QStringLiteral("заметка"));
    EXPECT_EQ(g.RowCount(), 4);

    g.SetCells(vdNote, 3, QStringLiteral("a;b"));
    TVentDeviceSaveResult r = WriteVentDeviceLibrary(path, g);
    ASSERT_TRUE(r.Ok);
    EXPECT_EQ(r.Replaced, 1);
    TAStringGrid back;
    ASSERT_TRUE(ReadVentDeviceLibrary(path, back));
    EXPECT_EQ(back.Rows(3), QStringList({"Б", "3", "", "a,b"}));

    r = WriteVentDeviceLibrary(dir.filePath(QStringLiteral("missing/folder/lib.bib")), g);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Reason.isEmpty());
}

TEST(DeviceLibraryFileEdges, ShippedLibraryIsAnExample) {
    TAStringGrid g;
    ASSERT_TRUE(ReadVentDeviceLibrary(QStringLiteral(VZ_DATA_DIR "/VentConstructions.bib"), g));
    int devices = 0;
    for (int r = kVentDeviceHeaderRows; r < g.RowCount(); ++r) {
        if (g.Cells(vdName, r).isEmpty())
            continue;
        ++devices;
        EXPECT_EQ(g.Cells(vdNote, r), QStringLiteral("пример"));
        bool ok = false;
        EXPECT_GT(g.Cells(vdResistance, r).toDouble(&ok), 0.0);
        EXPECT_TRUE(ok) << g.Cells(vdName, r).toStdString();
    }
    EXPECT_GE(devices, 10);
}
