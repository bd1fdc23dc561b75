// The example scheme that the build generates: it reads back, fills the
// tables, agrees with its data and every underground node is connected to
// the surface both ways along the branch directions.

#include "AGridUtils.h"
#include "GBranch.h"
#include "GSchemeFile.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "StampData.h"
#include "TablesText.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Collects the nodes that can be reached from `from` along `next`, the start nodes included. A
// node goes on the stack only when it first enters `seen`, so loops in the network end: from {1}
// with 1->2 and 2->1 the result is {1, 2}.
QSet<int> reach(const QSet<int>& from, const QHash<int, QList<int>>& next) {
    QSet<int> seen = from;
    QList<int> stack(from.begin(), from.end());
    while (!stack.isEmpty()) {
        const int n = stack.takeLast();
        // value() gives an empty list for a node without an entry, so a node with no way on simply
        // adds nothing.
        for (int m : next.value(n))
            if (!seen.contains(m)) {
                seen.insert(m);
                stack.append(m);
            }
    }
    return seen;
}

} // namespace

TEST(ExampleMine, ReadsBackAndEveryNodeReachesTheSurface) {
    const QString path = QString::fromUtf8(VZ_EXAMPLE_MINE_FILE);
    ASSERT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    ASSERT_EQ(QFileInfo(path).fileName(), QStringLiteral("Пример.grh"));

    TGCollFigure current;
    TSchemeReadResult result;
    std::unique_ptr<TGCollFigure> doc = LoadSchemeFile(path, current, 0, {}, result);
    ASSERT_TRUE(doc) << result.Error.toStdString() << " " << result.Detail.toStdString();
    ASSERT_FALSE(result.TablesText.isEmpty());

    // Needs the text and the version that the load has just returned, and has to run before the
    // checks below, which read the shared tables and stamp values.
    ParseTablesIntoForm(result.TablesText, result.Version, false, doc.get());
    TNetworkTables& t = NetworkTables();
    EXPECT_TRUE(SchemeVariant.contains(QStringLiteral("Пример")));
    EXPECT_FALSE(SchemeName.isEmpty());
    EXPECT_FALSE(StampData.Designation.isEmpty());
    EXPECT_GT(StampLists.X.Count(), 0);

    // RowCount also counts the header rows, so they come off before the number is compared.
    const int branches = t.TablData.RowCount() - kHeaderRows;
    EXPECT_GE(branches, 40);
    EXPECT_LE(branches, 80);
    EXPECT_EQ(t.TablVen.RowCount() - kHeaderRows, 2);
    EXPECT_FALSE(t.TablVP.Cells(kVPValueCol, vpFaceLength).isEmpty());

    // What the issue asks the example to show.
    QHash<QString, int> types;
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r)
        ++types[t.TablData.Cells(dcType, r).trimmed()];
    EXPECT_EQ(types.value(kTypeFan), 2);
    EXPECT_GE(types.value(kTypeRegulator), 1);
    EXPECT_GE(types.value(kTypeFace), 1);
    EXPECT_GE(types.value(kTypeDeadEnd), 1);
    EXPECT_GE(types.value(kTypeLocalFan), 1);
    EXPECT_GE(types.value(kTypeFixedFlow), 1);
    for (int r = kHeaderRows; r < t.TablVen.RowCount(); ++r) {
        const int fan = CellInt(t.TablVen, vcNumber, r);
        // Ties the fan table to the data table by branch number. A negative row means that no data
        // row carries the number, and the cell checks after it would have no row to read.
        const int row = FindGridRowByInt(t.TablData, dcNumber, fan);
        ASSERT_GE(row, 0);
        EXPECT_EQ(t.TablData.Cells(dcType, row), kTypeFan);
        EXPECT_NE(CellFloat(t.TablVen, vcC, r), 0.0);
    }
    bool hasText = false, hasSign = false;
    for (int f = 0; f < doc->Count(); ++f) {
        hasText |= doc->GetFigure(f)->TypeId == idText;
        hasSign |= doc->GetFigure(f)->TypeId == idSign;
    }
    EXPECT_TRUE(hasText);
    EXPECT_TRUE(hasSign);

    // Scheme and data agree, without dead ends.
    QStringList problems;
    QString surfaceText;
    EXPECT_TRUE(CompareSchemeWithData(
        *doc, t.TablData, t.TablDavl, false, surfaceText,
        [&](const QString& m, int f, int n) {
            problems << QStringLiteral("%1 %2 %3").arg(m).arg(f, 0, 16).arg(n);
        }))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(surfaceText, SurfaceNodeText);
    EXPECT_GE(SurfaceCount, 3);

    // Every node reached from an intake surface node and reaching an outlet
    // one along the branch directions.
    QHash<int, QList<int>> forward, backward;
    QSet<int> all;
    for (int r = kHeaderRows; r < t.TablData.RowCount(); ++r) {
        const int a = CellInt(t.TablData, dcStartNode, r), b = CellInt(t.TablData, dcEndNode, r);
        // A branch 3->7 puts 7 under forward[3] and 3 under backward[7], so one search routine
        // serves both directions.
        forward[a].append(b);
        backward[b].append(a);
        all << a << b;
    }
    QSet<int> surface;
    for (const QString& s : SurfaceNodeText.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        surface << s.toInt();
    // Counted after the numbers went into a set, so a number listed twice does not help to reach
    // three.
    ASSERT_GE(surface.size(), 3);
    // The search returns its start nodes too, so equality also fails for a surface number that is
    // no end of a branch in the table. The forward pass shows a way in to the node, the backward
    // pass a way out.
    EXPECT_EQ(reach(surface, forward), all);
    EXPECT_EQ(reach(surface, backward), all);
    // Every node has coordinates in the node table.
    for (int n : all) {
        const int row = FindGridRowByInt(t.TablDavl, ncNumber, n);
        ASSERT_GE(row, 0) << n;
        EXPECT_FALSE(t.TablDavl.Cells(ncZ, row).isEmpty()) << n;
    }
}
