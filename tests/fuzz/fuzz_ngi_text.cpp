// Any bytes as a face data set: as a .NGI file (Windows-1251) and as the
// text of a face branch's comment. The reader never misbehaves, and whatever
// it accepts is written so that the next read and write give the same text.

#include "AUtils.h"
#include "FuzzSupport.h"
#include "VentOzData.h"
#include "VentOzIO.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    SetOzMessageProc([](const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = vzfuzz::Bytes(data, size);
    // Both decimal separators a user may have.
    Utils_SetDecimalSeparator(size > 0 && (data[0] & 1) ? QLatin1Char(',') : QLatin1Char('.'));

    TOzDataSet fromFile;
    if (ReadNgiFile(fromFile, vzfuzz::WriteScratch(QStringLiteral("in.ngi"), bytes))) {
        const QString once = vzfuzz::ScratchPath(QStringLiteral("once.ngi"));
        vzfuzz::Check(WriteNgiFile(fromFile, once), "a data set read is written");
        TOzDataSet again;
        vzfuzz::Check(ReadNgiFile(again, once), "a written .NGI file reads back");
        const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.ngi"));
        vzfuzz::Check(WriteNgiFile(again, twice), "a data set read back is written");
        vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                               "a .NGI file read back writes the same bytes");
    }

    TOzDataSet fromText;
    if (ReadNgiText(fromText, QString::fromUtf8(bytes))) {
        QString once;
        WriteNgiText(fromText, 1, once);
        TOzDataSet again;
        vzfuzz::Check(ReadNgiText(again, once), "a written face text reads back");
        QString twice;
        WriteNgiText(again, 1, twice);
        vzfuzz::CheckSameBytes(once.toUtf8(), twice.toUtf8(),
                               "a face text read back writes the same text");
    }
    Utils_SetDecimalSeparator(QChar());
    return 0;
}
