#pragma once
// The .NGI text of a face data set: in a .NGI file (Windows-1251) and in the
// comment of a face branch of the scheme. Lines are a tag, ";" and fields each
// ended by ";"; numbers carry the user's decimal separator, except the seam
// and result lines, which carry a point.
//
// The readers read into a fresh data set and hand it over only when the whole
// text was read, so a failed read leaves the open data set as it was.

#include <QString>

class TOzDataSet;

// The text of the whole data set (settings, faces, seam-order grid), lines
// ended by CR LF, into `out` (emptied first). A flag above 0 puts "V;" before
// the N line of every face. Returns 1.
int WriteNgiText(const TOzDataSet& data, int flag, QString& out);

// WriteNgiText with flag 0 into the file, Windows-1251, written atomically.
// False when the file cannot be written (the old file stays).
bool WriteNgiFile(const TOzDataSet& data, const QString& fileName, QString* reason = nullptr);

// Reads a .NGI file into the data set. False, the data set untouched, when
// the file cannot be opened (no message), when a line has an unknown tag (the
// message "Неверный формат файла") or an empty tag (the caller reports it:
// `emptyLine`, when given, gets the number of that line, counted from 1).
bool ReadNgiFile(TOzDataSet& data, const QString& fileName, int* emptyLine = nullptr);

// Reads a .NGI text (a branch comment). An unknown tag shows "Не верный
// формат данных. Тип=..." and gives false; an empty line gives false; the data
// set is then untouched. Lines may end with CR LF, LF or CR.
bool ReadNgiText(TOzDataSet& data, const QString& text);
