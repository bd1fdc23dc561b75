#pragma once
// Node pressures from the computed flows: a walk from the intake surface
// nodes along the branches, the node grid's pressure and branch columns, and
// the text tables of the page "Давление" and of the exports.

#include "NetworkTables.h"

#include <QStringList>

// Nodes listed in the table and in its tab text: positions below this.
constexpr int kPressureNodeLimit = 5001;

// FloatToStrWidth(value, width, decimals) with the decimal separator given,
// without its intermediate strings: a large mine's tables format thousands
// of them. Up to 18 decimals; beyond, the general routine.
QString WidthResultText(double value, int width, int decimals, QChar sep);
// The pressure of a node as its tables show it: WidthResultText(value, 8, 2).
QString PressureText(double value, QChar sep);

void CalcNodePressures();
void NodePressureTable(QStringList& lines, TAStringGrid& nodeGrid, const QString& surfaceNodeText,
                       bool emergency);
void NodePressureTabText(QString& text, int& count);

// A node's number and its pressure as the tables show it (PressureText).
struct TNodePressureText {
    int32_t Number = 0;
    QString Pressure;
};
// The layout of the page's table: its heading lines, then the nodes given
// (in number order) four to a line down the columns, and the closing rule.
QStringList PressureTableHeading(bool emergency);
void AppendPressureTableRows(QStringList& lines, const QVector<TNodePressureText>& nodes);
// The exports' tab text of the nodes given and its line count.
void PressureTabText(const QVector<TNodePressureText>& nodes, QString& text, int& count);
