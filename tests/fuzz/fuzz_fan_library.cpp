// Any bytes as a fan library file, read with each line filter of the
// library window: the reader never misbehaves, and a save of what it shows
// (with the lines the filter hid back in their places) reads back with the
// same fields (every row, every hidden line) and saves again to the same
// bytes.

#include "AStringGrid.h"
#include "FuzzSupport.h"
#include "VentFanLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const int filter = int(size % 3);
    TAStringGrid grid;
    TFanLibraryHidden hidden;
    ReadFanLibrary(vzfuzz::WriteScratch(QStringLiteral("in.bib"), vzfuzz::Bytes(data, size)),
                   filter, grid, &hidden);
    const QString once = vzfuzz::ScratchPath(QStringLiteral("once.bib"));
    vzfuzz::Check(WriteFanLibrary(once, grid, &hidden).Ok, "a fan library read is written");

    TAStringGrid again;
    TFanLibraryHidden hiddenAgain;
    vzfuzz::Check(ReadFanLibrary(once, filter, again, &hiddenAgain),
                  "a written fan library reads back");
    vzfuzz::Check(again.RowCount() == grid.RowCount(), "a fan library read back keeps its rows");
    for (int r = 0; r < grid.RowCount(); ++r)
        vzfuzz::Check(again.Rows(r) == grid.Rows(r), "a fan library read back keeps every field");
    vzfuzz::Check(hiddenAgain.Lines.size() == hidden.Lines.size(),
                  "a fan library read back hides the same lines");
    for (qsizetype i = 0; i < hidden.Lines.size(); ++i)
        vzfuzz::Check(hiddenAgain.Lines[i].Text == hidden.Lines[i].Text &&
                          hiddenAgain.Lines[i].Before == hidden.Lines[i].Before,
                      "a fan library read back keeps its hidden lines in their places");
    const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.bib"));
    const TFanLibrarySaveResult r = WriteFanLibrary(twice, again, &hiddenAgain);
    vzfuzz::Check(r.Ok, "a fan library read back is written");
    vzfuzz::Check(r.ReplacedCells == 0, "a fan library read back has nothing to replace");
    vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                           "a fan library read back writes the same bytes");
    return 0;
}
