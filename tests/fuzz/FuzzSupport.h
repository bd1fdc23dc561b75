#pragma once
// Shared by the fuzz targets: a Qt application object for the readers that
// need fonts or paths, and a failing check that stops the fuzzer with a
// message.

#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace vzfuzz {

inline void Application() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static QTemporaryDir config;
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        // Qt's runtime folder too, which it would leave in the temporary folder.
        qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
        new QGuiApplication(argc, argv);
    }
}

inline void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A path in the target's own scratch folder, for the readers that take a
// file name.
inline QString ScratchPath(const QString& name) {
    static QTemporaryDir dir;
    return dir.filePath(name);
}

inline QString WriteScratch(const QString& name, const QByteArray& bytes) {
    const QString path = ScratchPath(name);
    QFile f(path);
    Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(),
          "the scratch file is written");
    return path;
}

inline QByteArray ReadScratch(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two writes of a round trip must be equal; with VZ_FUZZ_DUMP set both are
// left in the working folder for whoever mends the difference.
inline void CheckSameBytes(const QByteArray& once, const QByteArray& twice, const char* what) {
    if (once != twice && qEnvironmentVariableIsSet("VZ_FUZZ_DUMP")) {
        QFile a(QStringLiteral("once.out")), b(QStringLiteral("twice.out"));
        if (a.open(QIODevice::WriteOnly) && b.open(QIODevice::WriteOnly))
            a.write(once), b.write(twice);
    }
    Check(once == twice, what);
}

} // namespace vzfuzz
