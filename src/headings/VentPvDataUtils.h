#pragma once
// The .PVI heading data file: Windows-1251 text, one record a line, a tag
// letter, a separator and fields each ended by ";".

#include <QString>

class TPvDataSet;
struct TPvRD_M;

struct TPvReadResult {
    bool Ok = false;
    // The line (counted from 1) at which the reader stopped; 0 when the file
    // could not be opened.
    int Line = 0;
    // Why it stopped, for the window's message; empty on success.
    QString Reason;
};

// Reads a whole file into `into`, which should be a fresh data set: the
// caller swaps it in only when the result is Ok, so a bad file leaves the open
// data set untouched. A heading starts with the defaults of a new heading;
// its lines overwrite them.
TPvReadResult ReadPviFile(const QString& fileName, TPvDataSet& into);
// Reads the file into a fresh data set and swaps it into `dataSet` only when
// the read succeeded; a failed read leaves `dataSet` as it was.
TPvReadResult LoadPviFile(const QString& fileName, TPvDataSet& dataSet);
// Writes the common texts and headings 1 to the last row of the list,
// atomically. False with the reason when the file cannot be written.
bool WritePviFile(const QString& fileName, const TPvDataSet& data, QString* error = nullptr);
// Whether a .PVI file written before its R line kept every stored result
// keeps that number: of the numbers only the air at the fan (Qvs). A file
// written now keeps them all and reads back complete (TPvRD_M::Complete);
// an older one's others are known only after a calculation.
bool PviFileKeepsResult(double TPvRD_M::*field);
