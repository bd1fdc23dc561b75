// Any bytes as a .PVI heading file: the reader never misbehaves, and whatever
// it accepts is written so that the next read and write give the same bytes.

#include "AUtils.h"
#include "FuzzSupport.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Utils_SetDecimalSeparator(size > 0 && (data[0] & 1) ? QLatin1Char(',') : QLatin1Char('.'));
    TPvDataSet first;
    const QString in = vzfuzz::WriteScratch(QStringLiteral("in.pvi"), vzfuzz::Bytes(data, size));
    if (ReadPviFile(in, first).Ok) {
        const QString once = vzfuzz::ScratchPath(QStringLiteral("once.pvi"));
        vzfuzz::Check(WritePviFile(once, first), "a heading file read is written");
        TPvDataSet again;
        const TPvReadResult r = ReadPviFile(once, again);
        if (!r.Ok)
            std::fprintf(stderr, "the second read stops at line %d: %s\n", r.Line,
                         qPrintable(r.Reason));
        vzfuzz::Check(r.Ok, "a written heading file reads back");
        const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.pvi"));
        vzfuzz::Check(WritePviFile(twice, again), "a heading file read back is written");
        vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                               "a heading file read back writes the same bytes");
    }
    Utils_SetDecimalSeparator(QChar());
    return 0;
}
