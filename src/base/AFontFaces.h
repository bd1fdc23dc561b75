#pragma once
// The font faces the program names (the faces of its forms, grids, reports
// and drawings) and the installed faces of the same kind that stand in for
// them: one table for the whole program.

#include <QString>

// The installed family for a named face: a sans face for "MS Sans Serif",
// "Arial", "Tahoma", ..., a serif face for "Times New Roman", a fixed-width
// face for "Courier New"; an empty name gives the sans face; a face the
// table does not know comes back as it was given (trimmed).
QString InstalledFontFamily(const QString& faceName);
// Makes every QFont made with one of the named faces use its stand-in.
void InstallFontSubstitutes();
