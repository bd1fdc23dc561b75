#pragma once
// Which columns of the branch grid the table reports print, and how wide.

#include <QVector>

class TAbstractSettings;

struct TColSetting {
    bool Printed = true;
    double Width = 1.5; // cm
};
using TColSettings = QVector<TColSetting>;

// Columns 0..22 of the branch grid are printable.
constexpr int kPrintedColumnCount = 23;

// The module-wide choice; 23 entries.
extern TColSettings PrintedColumns;

// "Chec0".."Chec22" and "SKol00".."SKol22" of the section; a missing value
// leaves the entry's own (a fresh entry: printed, 1.5, 4.0 for the name
// column 15). An array of another length gets all columns printed at 1.5 cm
// and nothing is read. settings may be null.
void ReadPrintedColumns(TAbstractSettings* settings, TColSettings& columns, const QString& section);
