#pragma once
// A scheme's own tables written as a Frimsel workbook ("Узлы", "Ветви"), for
// imports of a network the program already holds.

#include "AGridUtils.h"
#include "AUtils.h"
#include "FrimselWorkbook.h"
#include "NetworkTables.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

// A scheme's tables (the example's among them) as a Frimsel workbook, with real coordinates only,
// lengths and sections left empty, as surveyed networks give them: an
// airway's resistance where the tables have one, a fan as its total
// resistance and additional depression. The nodes of `surface` (the
// drawing's surface nodes) are marked "Поверхностный".
inline QList<TFixtureSheet> ExampleTablesWorkbook(const TNetworkTables& t,
                                                 const QSet<int32_t>& surface = {}) {
    TFixtureSheet nodes{QStringLiteral("Узлы"), {}};
    nodes.Row(4, {"Узел ", "Х м", "Y м", "Z м", "", "", "Поверхностный", "Выход"});
    int r = 5;
    for (int row = kHeaderRows; row < t.TablDavl.RowCount(); ++row, ++r) {
        nodes.Set(r, 1, TextToFloatDef(t.TablDavl.Cells(ncNumber, row), 0));
        for (int c : {int(ncX), int(ncY), int(ncZ)})
            nodes.Set(r, c - int(ncX) + 2, TextToFloatDef(t.TablDavl.Cells(c, row), 0));
        const bool onSurface = t.TablDavl.Cells(ncPressure, row).trimmed() == "1" ||
                               surface.contains(t.TablDavl.Cells(ncNumber, row).toInt());
        nodes.Set(r, 7, onSurface ? "Да" : "Нет");
        nodes.Set(r, 8, "Нет");
    }
    TFixtureSheet branches{QStringLiteral("Ветви"), {}};
    branches.Row(4, kBranchHeadings);
    r = 5;
    for (int row = kHeaderRows; row < t.TablData.RowCount(); ++row, ++r) {
        auto cell = [&](int col) { return t.TablData.Cells(col, row).trimmed(); };
        branches.Set(r, 1, cell(dcNumber).toDouble())
            .Set(r, 2, cell(dcStartNode).toDouble())
            .Set(r, 3, cell(dcEndNode).toDouble())
            .Set(r, 4, cell(dcName));
        if (cell(dcType) == kTypeFan) {
            const int fan = FindGridRowByInt(t.TablVen, vcNumber, cell(dcNumber).toInt());
            EXPECT_GE(fan, 0);
            branches.Set(r, 9, std::abs(TextToFloatDef(t.TablVen.Cells(vcA, fan), 0)))
                .Set(r, 10, TextToFloatDef(t.TablVen.Cells(vcC, fan), 0));
            continue;
        }
        if (!cell(dcResistance).isEmpty()) {
            const double own = TextToFloatDef(cell(dcResistance), 0);
            branches.Set(r, 8, own).Set(r, 9, own + TextToFloatDef(cell(dcSetRegulator), 0));
        }
    }
    return {nodes, branches};
}
