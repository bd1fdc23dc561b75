// Any bytes as the mechanisation library: the reader never misbehaves, and
// what it reads saves, reads back with the same fields (every type found by
// the name it was read with, at the same row, with the same values) and saves
// again to the same bytes.

#include "AStringGrid.h"
#include "FuzzSupport.h"
#include "VentOzMech.h"

namespace {

bool sameMech(const TOzSrMex& a, const TOzSrMex& b) {
    return a.Name == b.Name && a.Mmin == b.Mmin && a.Mmax == b.Mmax && a.Smin == b.Smin &&
           a.Smax == b.Smax && a.Rmax == b.Rmax && a.Rmin == b.Rmin && a.Shield == b.Shield;
}

void checkSameFields(const TOzMechLibrary& a, const TOzMechLibrary& b) {
    vzfuzz::Check(a.Grid().RowCount() == b.Grid().RowCount(),
                  "a mechanisation library read back keeps its rows");
    for (int r = kMechHeaderRows; r < a.Grid().RowCount(); ++r) {
        const QString name = a.Grid().Cells(1, r);
        vzfuzz::Check(a.FindRow(name) == b.FindRow(name),
                      "a type is found by the name it was read with after a save");
        TOzSrMex x, y;
        // A row whose numbers are refused is refused alike before and after.
        const bool copiedA = a.CopyMechByName(name, x), copiedB = b.CopyMechByName(name, y);
        vzfuzz::Check(copiedA == copiedB && (!copiedA || sameMech(x, y)),
                      "a type read back keeps its values");
        vzfuzz::Check(MechCellText(0, a.Grid().Cells(0, r)) == b.Grid().Cells(0, r),
                      "a mechanisation library read back keeps its free column");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TOzMechLibrary first;
    first.ReadMechFile(vzfuzz::WriteScratch(QStringLiteral("in.ngs"), vzfuzz::Bytes(data, size)));
    const QString once = vzfuzz::ScratchPath(QStringLiteral("once.ngs"));
    vzfuzz::Check(WriteMechFile(once, first.Grid()), "a mechanisation library read is written");

    TOzMechLibrary again;
    again.ReadMechFile(once);
    checkSameFields(first, again);
    const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.ngs"));
    vzfuzz::Check(WriteMechFile(twice, again.Grid()),
                  "a mechanisation library read back is written");
    vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                           "a mechanisation library read back writes the same bytes");
    return 0;
}
