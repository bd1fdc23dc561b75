// The entry point of a fuzz target without libFuzzer: replays the given
// files, and the files of the given folders in name order, through the
// target once each, so that the test run (built with any compiler) checks
// the seed corpus and the kept regression inputs. A folder that does not
// exist holds nothing.
//
//   fuzz_replay_<target> <file or folder> ...

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo arg(QString::fromLocal8Bit(argv[i]));
        if (arg.isDir()) {
            for (const QFileInfo& f :
                 QDir(arg.filePath()).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
                if (f.fileName() != QLatin1String(".gitkeep"))
                    files << f.filePath();
        } else if (arg.exists()) {
            files << arg.filePath();
        }
    }
    for (const QString& name : files) {
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            return 1;
        }
        const QByteArray bytes = f.readAll();
        std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(name),
                     static_cast<long long>(bytes.size()));
        // A copy of its own, so that a read past the end is caught.
        QByteArray copy(bytes.constData(), bytes.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(copy.constData()),
                               size_t(copy.size()));
    }
    std::fprintf(stderr, "%lld inputs replayed\n", static_cast<long long>(files.size()));
    return files.isEmpty() ? 1 : 0;
}
