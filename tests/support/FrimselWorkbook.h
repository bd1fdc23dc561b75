#pragma once
// Workbooks laid out as the outside program Frimsel exports a network: the
// sheets "Узлы" and "Ветви" with their headings in row 4 and data from row 5.

#include "WorkbookFixture.h"

inline const QStringList kNodeHeadings = {"Узел ",   "Х м",     "Y м",           "Z м",
                                          "X граф.", "Y граф.", "Поверхностный", "Выход"};
inline const QStringList kBranchHeadings = {
    "Ветвь ", "Нач. узел",  "Кон. узел",       "Название ", "Длина м", "Угол град", "Сечение м2",
    "R km",   "R сумм. km", "Доп. депр. даПа", "Высота м",  "Пласт ",  "Тип ветви "};

// One row of the node sheet: number, X, Y, Z, screen X, screen Y.
struct TNodeRow {
    double Number, X, Y, Z, SX, SY;
    const char* Surface = "Нет";
};
// One row of the branch sheet.
struct TBranchRow {
    double Number, Start, End;
    const char* Name = "Штрек";
    double Length = 100, Angle = 0, Section = 10, R = 0.01, RTotal = 0.01, Depression = 0;
};

inline TFixtureSheet nodeSheet(const QList<TNodeRow>& rows, QStringList headings = kNodeHeadings) {
    TFixtureSheet s{QStringLiteral("Узлы"), {}};
    s.Row(4, headings);
    int r = 5;
    for (const TNodeRow& n : rows) {
        const double v[6] = {n.Number, n.X, n.Y, n.Z, n.SX, n.SY};
        for (int c = 0; c < 6; ++c)
            if (!headings[c].isEmpty())
                s.Set(r, c + 1, v[c]);
        s.Set(r, 7, n.Surface).Set(r, 8, "Нет");
        ++r;
    }
    return s;
}

inline TFixtureSheet branchSheet(const QList<TBranchRow>& rows,
                                 QStringList headings = kBranchHeadings) {
    TFixtureSheet s{QStringLiteral("Ветви"), {}};
    s.Row(4, headings);
    int r = 5;
    for (const TBranchRow& b : rows) {
        if (b.Number != 0) {
            s.Set(r, 1, b.Number).Set(r, 2, b.Start).Set(r, 3, b.End).Set(r, 4, b.Name);
            const double v[6] = {b.Length, b.Angle, b.Section, b.R, b.RTotal, b.Depression};
            for (int c = 0; c < 6; ++c)
                s.Set(r, 5 + c, v[c]);
            s.Set(r, 11, 0.0).Set(r, 12, "Пласт k5").Set(r, 13, "Откаточный штрек");
        }
        ++r;
    }
    return s;
}

// A network of rows x cols nodes on a square grid (screen step 200, real step
// 100 m), joined along the rows and then down the columns, with at most
// `branches` branches; the nodes of the first and last columns are on the
// surface, and branch 1 carries a fan.
inline QList<TFixtureSheet> GridNetworkWorkbook(int rows, int cols, int branches,
                                                bool screen = true) {
    QList<TNodeRow> nodes;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            nodes << TNodeRow{double(r * cols + c + 1),
                              100.0 * c,
                              -100.0 * r,
                              -5.0 * r,
                              200.0 * c,
                              200.0 * r,
                              c == 0 || c + 1 == cols ? "Да" : "Нет"};
    QList<TBranchRow> list;
    auto add = [&](int a, int b) {
        if (list.size() < branches)
            list << TBranchRow{double(list.size() + 1), double(a), double(b), "Выработка"};
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < cols; ++c)
            add(r * cols + c + 1, r * cols + c + 2);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r + 1 < rows; ++r)
            add(r * cols + c + 1, (r + 1) * cols + c + 1);
    if (!list.isEmpty()) {
        list[0].Name = "Ствол";
        list[0].RTotal = 0.5;
        list[0].Depression = 150;
    }
    QStringList headings = kNodeHeadings;
    if (!screen)
        headings[4] = headings[5] = QString();
    return {nodeSheet(nodes, headings), branchSheet(list)};
}
