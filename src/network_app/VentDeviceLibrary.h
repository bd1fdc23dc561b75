#pragma once
// The library of ventilation devices ("VentConstructions.bib"): one device
// per line in Windows-1251, lines ended by CR LF, four fields (name,
// aerodynamic resistance, resistance coefficient, note) each followed by ";".
// Read into and written from a string grid of 2 header rows and 4 columns,
// headless, so that the library window and its tests share one reader.

#include <QString>

class TAStringGrid;

inline const QString kVentDeviceLibraryFile = QStringLiteral("VentConstructions.bib");

enum TVentDeviceCol : int {
    vdName = 0,
    vdResistance = 1,
    vdCoefficient = 2,
    vdNote = 3,
    kVentDeviceColCount = 4
};
constexpr int kVentDeviceHeaderRows = 2;

// Shapes the grid (4 columns, 2 fixed rows) and writes the header rows.
void WriteVentDeviceHeaders(TAStringGrid& grid);

// Line k of the file (from 1) fills row k + 1; a line without ";" leaves its
// row empty; text after the last ";" is dropped. Fewer than two lines give
// three empty device rows. A file that cannot be read gives no devices
// (false); nothing else is reported.
bool ReadVentDeviceLibrary(const QString& fileName, TAStringGrid& grid);

struct TVentDeviceSaveResult {
    bool Ok = false;
    QString Reason;    // why the write failed
    int Replaced = 0;  // cells whose ";" had to be replaced by ","
};

// Every row from the first device row on as four fields each followed by
// ";" and CR LF, written atomically. A ";" inside a cell would split the
// field on reading, so it is written as ",".
TVentDeviceSaveResult WriteVentDeviceLibrary(const QString& fileName, const TAStringGrid& grid);
