// Any bytes as the ventilation device library: the reader never misbehaves,
// and what it reads saves, reads and saves again to the same bytes.

#include "AStringGrid.h"
#include "FuzzSupport.h"
#include "VentDeviceLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TAStringGrid grid;
    ReadVentDeviceLibrary(
        vzfuzz::WriteScratch(QStringLiteral("in.bib"), vzfuzz::Bytes(data, size)), grid);
    const QString once = vzfuzz::ScratchPath(QStringLiteral("once.bib"));
    vzfuzz::Check(WriteVentDeviceLibrary(once, grid).Ok, "a device library read is written");

    TAStringGrid again;
    vzfuzz::Check(ReadVentDeviceLibrary(once, again), "a written device library reads back");
    const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.bib"));
    const TVentDeviceSaveResult r = WriteVentDeviceLibrary(twice, again);
    vzfuzz::Check(r.Ok, "a device library read back is written");
    vzfuzz::Check(r.Replaced == 0, "a device library read back has nothing to replace");
    vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                           "a device library read back writes the same bytes");
    return 0;
}
