// Any bytes as the output of the .xls reading helper: the program reads the
// cells the helper passes back over its pipe and refuses anything the helper
// would not write, never misbehaving. The helper itself runs the .xls library
// in a process of its own and is not fuzzed here; a stand-in passes the bytes
// on, as a damaged or hostile helper output would come.

#include "AWorkbookReader.h"
#include "FuzzSupport.h"

#include <QFile>

namespace {

const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    // The stand-in prints the file it is given, less the 8 bytes that make
    // it an .xls file to the program.
    const QString helper = vzfuzz::ScratchPath(QStringLiteral("xls_helper.sh"));
    QFile f(helper);
    vzfuzz::Check(f.open(QIODevice::WriteOnly), "the stand-in helper is written");
    f.write("#!/bin/sh\nexec tail -c +9 \"$4\"\n");
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    TAWorkbook::SetXlsReaderForTesting(helper);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path =
        vzfuzz::WriteScratch(QStringLiteral("in.xls"), kOle + vzfuzz::Bytes(data, size));
    TAWorkbook book;
    QString error;
    const bool ok = book.Open(path, &error, TWorkbookBounds::ForImport({}));
    vzfuzz::Check(ok == error.isEmpty(), "a refused workbook, and only that, gives a reason");
    if (!ok) {
        vzfuzz::Check(book.SheetNames().isEmpty(), "a refused workbook holds no sheet");
        return 0;
    }
    for (const QString& name : book.SheetNames()) {
        const TWorkbookSheet* sheet = book.Sheet(name);
        vzfuzz::Check(sheet != nullptr, "a sheet is found by its name");
        for (int r = 1; r <= qMin(sheet->LastRow(), 64); ++r)
            for (int c = 1; c <= qMin(sheet->LastCol(), 64); ++c)
                sheet->Cell(r, c);
    }
    return 0;
}
