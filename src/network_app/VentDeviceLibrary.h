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

// The caption of a column as its two header rows give it: "Аэрод. сопрот.".
QString VentDeviceColumnCaption(int col);

// Why the text cannot stand in the cell of the resistance or the
// coefficient of grid row `row` (the name from the grid): no number (either
// decimal separator is read), negative, or above any device's (and not
// finite); the message names the row (the device's number, from 1, and its
// name) and the column. Empty for a number of the range, an empty text and
// any text of the name and note columns.
QString VentDeviceCellError(const TAStringGrid& grid, int col, int row, const QString& text);

// The message for the first cell of the device rows that VentDeviceCellError
// refuses, its column and row in col and row; empty when there is none.
QString VentDeviceLibraryError(const TAStringGrid& grid, int* col = nullptr, int* row = nullptr);

struct TVentDeviceSaveResult {
    bool Ok = false;
    QString Reason;    // why the write failed
    int Replaced = 0;  // cells whose ";" had to be replaced by ","
};

// Every row from the first device row on as four fields each followed by
// ";" and CR LF, written atomically. A ";" inside a cell would split the
// field on reading, so it is written as ",". The cells are written as they
// stand: the library window refuses a table that VentDeviceLibraryError
// does not take before it writes.
TVentDeviceSaveResult WriteVentDeviceLibrary(const QString& fileName, const TAStringGrid& grid);
