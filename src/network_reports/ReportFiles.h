#pragma once
// The network module's view of the run's Office documents: the run folder,
// numbered names and the opener live in the base library (AReportDocs), so
// that every module's reports share them; messages go to the scheme window.

#include "AReportDocs.h"

#include <QString>

// Opens the file; when nothing takes it, a message names the file.
bool OpenReportDocument(const QString& file);
