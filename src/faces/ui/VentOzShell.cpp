/*
 * Launches things outside the face window and shows a message when a document or the calculator
 * fails to open; the two window functions do nothing if their target is absent.
 */
#include "VentOzShell.h"

#include "AModule.h"
#include "AReportDocs.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "VentOzData.h"

#include <QDir>
#include <QWidget>

namespace {

// Callers append file names directly, so "C:\Vent" becomes "C:/Vent/". An empty folder stays
// empty, keeping the path relative; a slash added there would point at the root.
QString dataFolder() {
    QString dir = GetDataDir();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

void RunOzCalculator() {
    if (!StartDesktopCalculator())
        OzShowMessage(NoDesktopCalculatorMessage());
}

void RunOzWord() {
    const QString doc = dataFolder() + QStringLiteral("Vent.doc");
    if (!OpenExistingDocument(doc))
        OzShowMessage(QStringLiteral("Проверьте наличие WinWord или файла Vent.doc в рабочем каталоге"));
}

QString OzHelpFile() {
    return dataFolder() + QStringLiteral("Doc/Oz.hlp");
}

void ShowOzHelp() {
    const QString path = OzHelpFile();
    if (!OpenExistingDocument(path))
        OzShowMessage(QStringLiteral("Файл справки не найден: ") + QDir::toNativeSeparators(path));
}

void ShowOzMainWindow() {
    if (QWidget* w = UIMainWindow()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
}

void ShowOzHeadingWindow() {
    AModuleRecord rec;
    if (!ModuleRegistry_Get(QStringLiteral("VentPv"), rec) || !rec.rec.Procs)
        return;
    // The table is untyped: slot 1 must hold a function taking and returning nothing, or the cast
    // call is undefined. A null slot is skipped.
    auto** table = static_cast<void**>(rec.rec.Procs);
    if (auto show = reinterpret_cast<void (*)(void)>(table[1]))
        show();
}
