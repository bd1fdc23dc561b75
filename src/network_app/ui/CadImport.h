#pragma once
// Workbook imports of the scheme window: a Frimsel scheme as the workbook kind
// of the open dispatcher (the whole scheme, or only its new branches added to
// the open one), and measured air flows onto the branches of the open scheme.

#include <QString>

class TAStringGrid;

// Reads the workbook into fresh tables; only when that succeeded is a new
// scheme started (resetLists) and are the tables handed over and the figures
// built. A failed read shows its message and leaves the open scheme and its
// tables as they were. True when the scheme was imported.
bool ImportWorkbookDocument(const QString& fileName, bool resetLists);
// The figures from the import arrays and the node grid, in the current
// layer; false when the build failed.
bool BuildSchemeFromImport(const TAStringGrid& nodeGrid);
// "Импорт схемы Frimsel": kind 1 the whole scheme, 0 only the new branches.
void RunSchemeImport(int kind);
// "Импорт факт. расходов" > "Из файла Excel".
void ImportActualFlowsCommand();
