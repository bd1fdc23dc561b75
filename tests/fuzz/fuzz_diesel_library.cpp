// Any bytes as the diesel-locomotive library, read and saved by its window:
// the reader never misbehaves; what it reads saves exactly when every cell of
// its columns of numbers holds a number of its range (else nothing is
// written), and then reads and saves again to the same bytes.

#include "AStringGrid.h"
#include "FuzzSupport.h"
#include "fPvDialogs.h"

#include <QApplication>
#include <QFile>

namespace {

TFBkDzv& Window() {
    static TFBkDzv* window = new TFBkDzv(nullptr);
    return *window;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The library is a window of its own: widgets need the full application.
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // Qt's runtime folder too, which it would leave in the temporary folder.
    qputenv("XDG_RUNTIME_DIR", config.path().toLocal8Bit());
    new QApplication(argc, argv);
    Window();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TFBkDzv& w = Window();
    w.LoadFile(vzfuzz::WriteScratch(QStringLiteral("in.pvs"), vzfuzz::Bytes(data, size)));
    const QString once = vzfuzz::ScratchPath(QStringLiteral("once.pvs"));
    QFile::remove(once);
    w.FileName = once;
    const TAStringGrid& g = w.Grid();
    const bool numbers = PvDieselRowsError(g, 2, g.RowCount() - 1).isEmpty();
    vzfuzz::Check(w.BitBtnSaveClick() == numbers,
                  "a diesel library read is written exactly when its numbers are numbers");
    if (!numbers) {
        vzfuzz::Check(!QFile::exists(once), "a refused diesel library writes nothing");
        return 0;
    }

    w.LoadFile(once);
    const QString twice = vzfuzz::ScratchPath(QStringLiteral("twice.pvs"));
    w.FileName = twice;
    vzfuzz::Check(w.BitBtnSaveClick(), "a diesel library read back is written");
    vzfuzz::CheckSameBytes(vzfuzz::ReadScratch(once), vzfuzz::ReadScratch(twice),
                           "a diesel library read back writes the same bytes");
    return 0;
}
