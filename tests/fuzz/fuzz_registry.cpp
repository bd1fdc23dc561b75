// Any bytes as the stored registry file: it is read calmly (an unreadable one
// is kept aside), and a value written reads back as written.

#include "ARegistryStore.h"
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Plants the input as the current user's registry file, then lets one store open it and write a
// text and an integer, and a second store read both back. The file must be closed before the first
// store is made, and a registry error ends the input without a failure.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vzfuzz::Application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = ARegistryStore::storageFile(RegistryRoot::CurrentUser);
    QDir().mkpath(QFileInfo(file).absolutePath());
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(vzfuzz::Bytes(data, size));
    }
    try {
        ARegistryStore s;
        s.keyExists(QStringLiteral("Software\\Vezodozadiz\\1.8\\Common"));
        if (!s.openKey(QStringLiteral("Software\\VzFuzz"), true))
            return 0;
        s.writeString(QStringLiteral("Name"), QStringLiteral("Шахта \\ \"1\""));
        s.writeInteger(QStringLiteral("Count"), -7);
        // The second store is made while the first is still alive, so the values must be visible
        // without waiting for its destructor.
        ARegistryStore t;
        vzfuzz::Check(t.openKey(QStringLiteral("Software\\VzFuzz"), false), "key reopens");
        vzfuzz::Check(t.readString(QStringLiteral("Name")) == QStringLiteral("Шахта \\ \"1\""),
                      "text reads back");
        vzfuzz::Check(t.readInteger(QStringLiteral("Count")) == -7, "integer reads back");
    } catch (const ERegistryError&) {
    }
    return 0;
}
