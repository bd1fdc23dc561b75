#pragma once
// Workbook imports of the scheme window: a Frimsel scheme as the workbook kind
// of the open dispatcher (the whole scheme, or only its new branches added to
// the open one), and measured air flows onto the branches of the open scheme.

#include <QString>

#include <functional>

class QProgressDialog;
class TAStringGrid;

// Reads the workbook into fresh tables, with a progress window that shows
// when the reading takes more than a moment and whose button stops it; only
// when the reading succeeded is a new scheme started (resetLists) and are
// the tables handed over and the figures built. A failed read shows one box
// naming every cell, column and sheet that stopped it; a stopped or failed
// read leaves the open scheme and its tables as they were. The columns a
// workbook that is taken lacks are told in one box. Adding (not resetLists)
// changes the open scheme only by the branches and nodes it adds, drawn
// where the workbook places them, and keeps its file and view; a workbook
// with nothing new changes nothing, and the box says so (false). True when
// the scheme was imported.
bool ImportWorkbookDocument(const QString& fileName, bool resetLists);
// The figures from the import arrays and the node grid, in the current
// layer; false when the build failed. A whole scheme takes the imported
// look and view; branches added (`adding`) leave the scheme's as they are.
bool BuildSchemeFromImport(const TAStringGrid& nodeGrid, bool adding = false);
// Tests: called with the progress window at every step it shows.
void SetSchemeImportProgressHook(std::function<void(QProgressDialog&)> hook);
// "Импорт схемы Frimsel": kind 1 the whole scheme, 0 only the new branches.
void RunSchemeImport(int kind);
// "Импорт факт. расходов" > "Из файла Excel".
void ImportActualFlowsCommand();
