#include "VentOzShell.h"

#include "AModule.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "VentOzData.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QWidget>

namespace {

QString dataFolder() {
    QString dir = GetDataDir();
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

void RunOzCalculator() {
    static const char* const kPrograms[] = {"gnome-calculator", "kcalc",   "mate-calc",
                                            "galculator",       "qalculate-gtk", "speedcrunch",
                                            "xcalc"};
    for (const char* p : kPrograms) {
        const QString exe = QStandardPaths::findExecutable(QString::fromLatin1(p));
        if (!exe.isEmpty() && QProcess::startDetached(exe, {}))
            return;
    }
    OzShowMessage(QStringLiteral("Калькулятор не найден: установите программу-калькулятор "
                                 "(например, gnome-calculator)."));
}

void RunOzWord() {
    const QString doc = dataFolder() + QStringLiteral("Vent.doc");
    if (!QFileInfo::exists(doc) || !QDesktopServices::openUrl(QUrl::fromLocalFile(doc)))
        OzShowMessage(QStringLiteral("Проверьте наличие WinWord или файла Vent.doc в рабочем каталоге"));
}

QString OzHelpFile() {
    return dataFolder() + QStringLiteral("Doc/Oz.hlp");
}

void ShowOzHelp() {
    const QString path = OzHelpFile();
    if (!QFileInfo::exists(path) || !QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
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
    auto** table = static_cast<void**>(rec.rec.Procs);
    if (auto show = reinterpret_cast<void (*)(void)>(table[1]))
        show();
}
