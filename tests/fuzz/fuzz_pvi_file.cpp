// Any bytes as a .PVI heading file: the reader never misbehaves, and whatever
// it accepts is written so that the next read gives the same fields (the
// headings list, the common texts, every field of every heading) and the next
// write the same bytes.

#include "AStringGrid.h"
#include "AUtils.h"
#include "FuzzSupport.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"

#include <cstdio>

namespace {

// The duct length and the air at the fan are numbers, which the file holds
// with one and four decimals: they compare as written.
bool sameFace(const TPvFace& a, const TPvFace& b) {
    if (FloatToStrPoint(a.Input.Ltr, 1) != FloatToStrPoint(b.Input.Ltr, 1) ||
        FloatToStrPoint(a.Results.Qvs, 4) != FloatToStrPoint(b.Results.Qvs, 4))
        return false;
    TPvFace c = b;
    c.Input.Ltr = a.Input.Ltr;
    c.Results.Qvs = a.Results.Qvs;
    return c == a;
}

void checkSameFields(const TPvDataSet& a, const TPvDataSet& b) {
    vzfuzz::Check(a.Common == b.Common, "a heading file read back keeps the common texts");
    vzfuzz::Check(a.HeadingCount() == b.HeadingCount() && a.CurrentHeading == b.CurrentHeading,
                  "a heading file read back keeps its headings");
    for (int n = 0; n <= a.HeadingCount(); ++n)
        vzfuzz::Check(a.List().Rows(n) == b.List().Rows(n),
                      "a heading file read back lists the headings alike");
    for (int n = 1; n <= a.HeadingCount(); ++n)
        vzfuzz::Check(sameFace(a.Faces()[n], b.Faces()[n]),
                      "a heading file read back keeps every field of a heading");
}

} // namespace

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
        checkSameFields(first, again);
        const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.pvi"));
        vzfuzz::Check(WritePviFile(twice, again), "a heading file read back is written");
        vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                               "a heading file read back writes the same bytes");
    }
    Utils_SetDecimalSeparator(QChar());
    return 0;
}
