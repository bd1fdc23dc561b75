// Any bytes as a borehole column workbook ("Загрузить из файла колонок" of
// the face window): the import never misbehaves, fills only the suite grid
// columns it names and leaves the grid as it was when it refuses the file or
// its cells.

#include "AStringGrid.h"
#include "AUtils.h"
#include "FuzzSupport.h"
#include "VentOzIOUlmark.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    Utils_SetDecimalSeparator(QLatin1Char(','));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = vzfuzz::Bytes(data, size);
    // An .xls goes to the reading helper, a process of its own; the cells it
    // passes back are fuzzed by fuzz_workbook_xls.
    if (bytes.startsWith("\xD0\xCF\x11\xE0"))
        return 0;
    const QString path = vzfuzz::WriteScratch(QStringLiteral("kolon.xlsx"), bytes);
    // The suite grid of the face window: ten columns, two fixed rows, one
    // typed seam row.
    for (const QString& borehole : {QStringLiteral("17"), QStringLiteral("1")}) {
        TAStringGrid grid(10, 3, 0, 2);
        grid.SetCells(1, 2, QStringLiteral("typed"));
        QStringList messages;
        const bool ok = CheckUlmarkBorehole(path, borehole, grid,
                                            [&](const QString& t) { messages << t; });
        if (!ok) {
            // A file that is no workbook, a borehole the sheet lacks, a cell
            // that is no number.
            vzfuzz::Check(messages.size() == 1 && !messages[0].isEmpty(),
                          "a refused file says why once");
            vzfuzz::Check(grid.RowCount() == 3 && grid.Cells(1, 2) == QStringLiteral("typed"),
                          "a refused file leaves the grid as it was");
            continue;
        }
        vzfuzz::Check(messages.isEmpty(), "an import says nothing");
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            for (int c : {4, 5, 6, 7})
                vzfuzz::Check(grid.Cells(c, r).isEmpty(), "an import fills only its columns");
    }
    return 0;
}
