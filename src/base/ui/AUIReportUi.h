#pragma once
// What a module's document reports need of the window that runs them: the
// user's messages and the wait window ("Ждите" and the like) shown over the
// window while a report is built, freed on every path by the report.

#include "AReportDocs.h"

class QWidget;

// The wait window is a TWaitForm over `owner`, without a progress bar; the
// messages go to `message`.
TReportUi WindowReportUi(QWidget* owner, TReportMessageProc message);
