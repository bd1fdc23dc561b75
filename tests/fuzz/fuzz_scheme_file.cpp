// Any bytes as a scheme file: the reader never misbehaves, and whatever it
// accepts is written so that the next read gives the same document and the
// next write the same bytes. Between the read and the write each view is
// shown and then the file's own, as the view menu and opening do: showing a
// view carries its settings into the document's, which the save writes.

#include "FuzzSupport.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"

#include <QFile>

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TGCollFigure base;
    auto doc = base.CreateReadTarget();
    const TSchemeReadResult r = ReadSchemeBytes(*doc, vzfuzz::Bytes(data, size), 0);
    if (!r.Ok)
        return 0;
    doc->GetExtent();
    const auto showViews = [](TGCollFigure& d, int32_t kind) {
        for (int k = 0; k < kSchemeViewCount; ++k)
            d.ApplySchemeView(k);
        d.ApplySchemeView(kind);
    };
    showViews(*doc, r.SchemeKind);
    // As a save does.
    doc->RecountNodeUse();
    const QByteArray once = WriteSchemeBytes(*doc, r.TablesText, r.LegendText);
    auto again = base.CreateReadTarget();
    const TSchemeReadResult r2 = ReadSchemeBytes(*again, once, 0);
    if (!r2.Ok) {
        std::fprintf(stderr, "the second read says: %s\n", qPrintable(r2.Detail));
        QFile a(QStringLiteral("once.grh"));
        if (qEnvironmentVariableIsSet("VZ_FUZZ_DUMP") && a.open(QIODevice::WriteOnly))
            a.write(once);
    }
    vzfuzz::Check(r2.Ok, "a written scheme reads back");
    showViews(*again, r2.SchemeKind);
    again->RecountNodeUse();
    const QByteArray twice = WriteSchemeBytes(*again, r2.TablesText, r2.LegendText);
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
    return 0;
}
