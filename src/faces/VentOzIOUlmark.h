#pragma once
// The seams of a suite read from a borehole column workbook (sheet "KOLON",
// .xls or .xlsx): the rows of one borehole become seam rows of the suite
// grid of the face window. Only the grid is written; the window carries it
// into the suite record as for typed rows.

#include <QString>

#include <functional>

class TAStringGrid;

using TOzImportMessageProc = std::function<void(const QString& text)>;

// Checks the borehole number text and imports. An empty text, or one that is
// not a whole number, shows "Укажите № скажины" and imports nothing.
bool CheckUlmarkBorehole(const QString& fileName, const QString& boreholeText, TAStringGrid& grid,
                         const TOzImportMessageProc& message);

// The rows of sheet "KOLON" (from row 2) whose column B is the borehole
// number, in sheet order: grid column 0 their running number from 1, 1 the
// seam name (C), 2 the depth along the borehole (D), 3 the thickness of the
// coal packs (E), 9 the ash (F), 8 the moisture (G); the other columns stay
// empty. The rows are read first and the grid is written only after the
// whole read succeeded; otherwise one message says why and the grid is left
// as it was: a file that is no workbook or has no sheet "KOLON" shows
// "Неправильный файл" (with the reader's reason when it refused the
// workbook), a borehole without rows is named, and so is every number cell
// of its rows that is empty, no number or outside its field's range (depth
// not below 0, thickness above 0, ash and moisture from 0 to 100), by its
// place and field.
bool ImportUlmarkColumn(const QString& fileName, int borehole, TAStringGrid& grid,
                        const TOzImportMessageProc& message);
