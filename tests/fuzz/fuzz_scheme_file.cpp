// Any bytes as a scheme file: the reader never misbehaves, and whatever it
// accepts is written so that the next read gives the same document and the
// next write the same bytes. The round trip is checked twice: as read, and
// with each view shown and then the file's own between every read and write,
// as the view menu and opening do, since showing a view carries its settings
// into the document's, which the save writes. A file below version 22 keeps
// no view styles of its figures: showing a view resolves their styles into
// their own fields, which the first save writes in the newest layout, so
// there the saves after the first must be equal.

#include "FuzzSupport.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"

#include <QFile>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

namespace {

void showViews(TGCollFigure& d, int32_t kind) {
    for (int k = 0; k < kSchemeViewCount; ++k)
        d.ApplySchemeView(k);
    d.ApplySchemeView(kind);
}

// Reads the bytes (which must read), shows the views when asked, and writes
// them as a save does.
QByteArray ReadAndWrite(const QByteArray& bytes, bool views, const char* what) {
    TGCollFigure base;
    auto doc = base.CreateReadTarget();
    const TSchemeReadResult r = ReadSchemeBytes(*doc, bytes, 0);
    if (!r.Ok) {
        std::fprintf(stderr, "the read of %s says: %s\n", what, qPrintable(r.Detail));
        QFile a(QStringLiteral("once.grh"));
        if (qEnvironmentVariableIsSet("VZ_FUZZ_DUMP") && a.open(QIODevice::WriteOnly))
            a.write(bytes);
    }
    vzfuzz::Check(r.Ok, "a written scheme reads back");
    doc->GetExtent();
    if (views)
        showViews(*doc, r.SchemeKind);
    doc->RecountNodeUse();
    return WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
}

void CheckSameWrites(const QByteArray& once, const QByteArray& twice) {
    if (once != twice && qEnvironmentVariableIsSet("VZ_FUZZ_DUMP")) {
        QFile a(QStringLiteral("once.grh")), b(QStringLiteral("twice.grh"));
        if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly))
            a.write(once), b.write(twice);
    }
    if (once != twice) {
        // Name the block where the two writes part, for whoever mends it.
        qsizetype at = 0;
        while (at < once.size() && at < twice.size() && once[at] == twice[at])
            ++at;
        qsizetype pos = 204;
        while (pos + 8 <= once.size()) {
            int32_t id = 0, len = 0;
            std::memcpy(&id, once.constData() + pos, 4);
            std::memcpy(&len, once.constData() + pos + 4, 4);
            if (id == -1 || at < pos + 8 + len) {
                std::fprintf(stderr, "writes part at byte %lld, in block %d at its byte %lld\n",
                             (long long)at, id, (long long)(at - pos - 8));
                break;
            }
            pos += 8 + len;
        }
    }
    vzfuzz::Check(once == twice, "a scheme read back writes the same bytes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = vzfuzz::Bytes(data, size);
    TGCollFigure base;
    auto doc = base.CreateReadTarget();
    const TSchemeReadResult r = ReadSchemeBytes(*doc, input, 0);
    if (!r.Ok)
        return 0;
    for (const bool views : {false, true}) {
        const QByteArray once = ReadAndWrite(input, views, "the file");
        const QByteArray twice = ReadAndWrite(once, views, "the first write");
        if (!views || r.Version >= 22) {
            CheckSameWrites(once, twice);
            continue;
        }
        CheckSameWrites(twice, ReadAndWrite(twice, views, "the second write"));
    }
    return 0;
}
