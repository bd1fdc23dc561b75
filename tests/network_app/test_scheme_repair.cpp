// "Проверка и исправление схемы": negative node numbers made positive with
// their branch ends, never into a number another node has.

#include "AGridUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"
#include "SchemeEditor.h"
#include "SchemeRepair.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

TEST(SchemeRepair, NegativeNodesTakeTheirNumberOrTheNextFreeOne) {
    TGCollFigure doc;
    // Nodes -3 (3 is free), -5 (5 is taken), 5 and 7.
    doc.AddBranchLineEx(0, 0, 0, 0, 100, 0, 0, 0, -3, 5, 1, -1, -1, QString());
    doc.AddBranchLineEx(0, 100, 0, 0, 200, 0, 0, 0, 5, -5, 2, -1, -1, QString());
    doc.AddBranchLineEx(0, 200, 0, 0, 300, 0, 0, 0, -5, 7, 3, -1, -1, QString());
    QStringList log;
    const int renamed =
        RepairNegativeNodeNumbers(doc, [&](const QString& text, int, int) { log << text; });
    EXPECT_EQ(renamed, 2);

    QSet<int32_t> numbers;
    for (const TGCustomNode& n : doc.Nodes.Items) {
        EXPECT_GT(n.Number, 0);
        EXPECT_FALSE(numbers.contains(n.Number)) << "duplicate " << n.Number;
        numbers.insert(n.Number);
    }
    EXPECT_EQ(numbers, QSet<int32_t>({3, 5, 7, 8}));
    // The branch ends follow their nodes.
    const TGBranch* b1 = doc.BranchAt(doc.IndexOfBranchNumber(1));
    const TGBranch* b2 = doc.BranchAt(doc.IndexOfBranchNumber(2));
    const TGBranch* b3 = doc.BranchAt(doc.IndexOfBranchNumber(3));
    EXPECT_EQ(b1->StartNode, 3);
    EXPECT_EQ(b1->EndNode, 5);
    EXPECT_EQ(b2->StartNode, 5);
    EXPECT_EQ(b2->EndNode, 8);
    EXPECT_EQ(b3->StartNode, 8);
    EXPECT_EQ(b3->EndNode, 7);
    // One line names both numbers of the node that could not take its own.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains("-5")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("8")) << log[0].toStdString();

    // Nothing left to repair.
    EXPECT_EQ(RepairNegativeNodeNumbers(doc, nullptr), 0);
}

// The node table follows the repair: a node -3 that had the row -3 takes
// it to 3, a node -4 without one keeps the row 4 the check read as its
// record, and a node -5 made 6 (5 taken) takes its row -5 along.
TEST(SchemeRepair, RepairedNodesKeepTheirRecords) {
    TGCollFigure doc;
    ConnectDocumentToTables(doc);
    TNetworkTables& t = NetworkTables();
    t.ClearTables();
    doc.AddBranchLineEx(0, 0, 0, 0, 100, 0, 0, 0, -3, -4, 1, -1, -1, QString());
    doc.AddBranchLineEx(0, 100, 0, 0, 200, 0, 0, 0, -4, 5, 2, -1, -1, QString());
    doc.AddBranchLineEx(0, 200, 0, 0, 300, 0, 0, 0, 5, -5, 3, -1, -1, QString());
    TAStringGrid& g = t.TablDavl;
    g.SetRowCount(g.FixedRows() + 4);
    const char* rows[][2] = {{"-3", "-203"}, {"4", "-204"}, {"5", "-205"}, {"-5", "-255"}};
    for (int i = 0; i < 4; ++i) {
        g.SetCells(ncNumber, g.FixedRows() + i, QString::fromLatin1(rows[i][0]));
        g.SetCells(ncZ, g.FixedRows() + i, QString::fromLatin1(rows[i][1]));
    }
    ASSERT_EQ(RepairNegativeNodeNumbers(doc, {}), 3);
    auto z = [&](int32_t number) {
        const int row = FindGridRowByInt(g, ncNumber, number);
        return row < 0 ? QStringLiteral("(no row)") : g.Cells(ncZ, row);
    };
    EXPECT_EQ(z(3), QStringLiteral("-203"));
    EXPECT_EQ(z(4), QStringLiteral("-204"));
    EXPECT_EQ(z(5), QStringLiteral("-205"));
    EXPECT_EQ(z(6), QStringLiteral("-255"));
    for (int32_t gone : {-3, -5})
        EXPECT_EQ(z(gone), QStringLiteral("(no row)")) << gone;
    EXPECT_EQ(g.RowCount(), g.FixedRows() + 4);
    t.ClearTables();
}

} // namespace
