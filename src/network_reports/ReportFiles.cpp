#include "ReportFiles.h"

#include "NetworkTables.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString& runFolder() {
    static QString folder;
    return folder;
}

} // namespace

bool OpenWithDesktop(const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

TDocumentOpener DocumentOpener = OpenWithDesktop;

QString ReportRunFolder() {
    QString& folder = runFolder();
    if (folder.isEmpty()) {
        const QString base = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        folder = QDir(base).filePath(
            QStringLiteral("Отчеты/") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")));
    }
    QDir().mkpath(folder);
    return folder;
}

void SetReportRunFolder(const QString& folder) {
    runFolder() = folder;
}

QString NextReportFile(const QString& stem, const QString& ext) {
    const QDir dir(ReportRunFolder());
    for (int n = 1;; ++n) {
        const QString name = dir.filePath(QStringLiteral("%1 %2%3").arg(stem).arg(n).arg(ext));
        if (!QFileInfo::exists(name))
            return name;
    }
}

bool OpenReportDocument(const QString& file) {
    if (DocumentOpener && DocumentOpener(file))
        return true;
    ShowMessageText(QStringLiteral("Документ записан в файл %1, но программа для его открытия не "
                                   "найдена. Откройте файл вручную.")
                        .arg(QDir::toNativeSeparators(file)));
    return false;
}
