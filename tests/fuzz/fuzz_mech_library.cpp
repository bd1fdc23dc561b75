// Any bytes as the mechanisation library: the reader never misbehaves, and
// what it reads saves, reads and saves again to the same bytes.

#include "AStringGrid.h"
#include "FuzzSupport.h"
#include "VentOzMech.h"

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
    const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.ngs"));
    vzfuzz::Check(WriteMechFile(twice, again.Grid()),
                  "a mechanisation library read back is written");
    vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                           "a mechanisation library read back writes the same bytes");

    // A look-up by name reads the rows as the window shows them.
    TOzSrMex mech;
    if (again.Grid().RowCount() > kMechHeaderRows)
        again.CopyMechByName(again.Grid().Cells(1, kMechHeaderRows).trimmed(), mech);
    return 0;
}
