// Any bytes as the configuration file: reading never misbehaves, writing
// one value changes no other setting and reads back as written, and a value
// read is written back as it was read.

#include "AIniFile.h"
#include "FuzzSupport.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(vzfuzz::Bytes(data, size));
    }
    AIniFile ini(path);
    QList<QPair<QString, QStringList>> before;
    for (const QString& s : ini.readSections())
        before.append({s, ini.readSectionValues(s)});
    // A value that no reader may alter, written under a key of its own.
    const QString value = QStringLiteral(" \"Шахта\t№1\" ");
    try {
        ini.writeString(QStringLiteral("VzFuzz"), QStringLiteral("VzValue"), value);
    } catch (const EIniFileError&) {
        return 0;
    }
    vzfuzz::Check(ini.readString(QStringLiteral("VzFuzz"), QStringLiteral("VzValue"), {}) == value,
                  "a written value reads back");
    for (const auto& [section, values] : before)
        if (section.compare(QStringLiteral("VzFuzz"), Qt::CaseInsensitive) != 0)
            vzfuzz::Check(ini.readSectionValues(section) == values,
                          "other settings stay as they were");
    for (const auto& [section, values] : before) {
        if (values.isEmpty() || section.compare(QStringLiteral("VzFuzz"), Qt::CaseInsensitive) == 0)
            continue;
        const QString key = values.front().section(QLatin1Char('='), 0, 0);
        const QString read = ini.readString(section, key, {});
        try {
            ini.writeString(section, key, read);
        } catch (const EIniFileError&) {
            vzfuzz::Check(false, "a value read is written back");
        }
        vzfuzz::Check(ini.readSectionValues(section) == values, "a value written back reads alike");
        break;
    }
    return 0;
}
