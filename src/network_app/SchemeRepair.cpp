#include "SchemeRepair.h"

#include "GCollFigure.h"
#include "GNodes.h"
#include "NetworkTables.h"

#include <QVector>

#include <algorithm>
#include <climits>

int RepairNegativeNodeNumbers(TGCollFigure& doc, const TLogMessageProc& log) {
    TGCollNode& nodes = doc.GetNodes();
    int32_t largest = 0;
    QVector<int32_t> negative;
    for (const TGCustomNode& n : nodes.Items) {
        largest = std::max(largest, n.Number);
        if (n.Number < 0 && n.Number != INT32_MIN)
            negative << n.Number;
    }
    // A node numbered -k reads the node table's row k as its record, as the
    // check before a run does: made k, it keeps that record.
    auto told = std::move(doc.OnNodeRenumbered);
    if (told)
        doc.OnNodeRenumbered = [](int32_t from, int32_t to) {
            NetworkTables().RenumberNodeRow(from, to, true);
        };
    struct TRestore {
        TGCollFigure& Doc;
        std::function<void(int32_t, int32_t)>& Told;
        ~TRestore() { Doc.OnNodeRenumbered = std::move(Told); }
    } restore{doc, told};
    int renamed = 0;
    for (int32_t old : negative) {
        int32_t number = -old;
        const bool taken = nodes.IndexOf(number) >= 0;
        if (taken)
            number = largest + 1;
        QString message;
        // The document renames the node and every branch end at it, so no
        // branch keeps the old number.
        if (!doc.RenumberNodeEverywhere(old, number, message))
            continue;
        largest = std::max(largest, number);
        ++renamed;
        if (taken && log)
            log(QStringLiteral("Узел %1 получил номер %2: номер %3 уже занят")
                    .arg(old)
                    .arg(number)
                    .arg(-old),
                kLogPlain, number);
    }
    return renamed;
}
