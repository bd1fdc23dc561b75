#pragma once
// Where the Office reports of one program run go and how they are opened:
// a folder of this run, new numbered file names in it, and the desktop's
// default application for the written file.

#include <QString>

#include <functional>

// The folder of this run's documents, made on first use under the user's
// data folder ("Отчеты/<date and time>").
QString ReportRunFolder();
// Another folder (tests); empty goes back to the default.
void SetReportRunFolder(const QString& folder);
// A name in the run folder that no file has yet: stem + " " + number + ext.
QString NextReportFile(const QString& stem, const QString& ext);

// Opens a written document; true when something took it. Tests replace it.
using TDocumentOpener = std::function<bool(const QString& file)>;
// The desktop's default application for the file's kind.
bool OpenWithDesktop(const QString& file);
extern TDocumentOpener DocumentOpener;
// Opens the file; when nothing takes it, a message names the file.
bool OpenReportDocument(const QString& file);
