/*
 * Opens report documents, supplying ShowMessageText for the opener's messages.
 */
#include "ReportFiles.h"

#include "NetworkTables.h"

bool OpenReportDocument(const QString& file) {
    // Two arguments select the base library's overload, not recursion.
    return OpenReportDocument(file, ShowMessageText);
}
