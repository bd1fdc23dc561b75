#pragma once
// The face module's fixed-width text tables: the initial data and the full
// results of one face, the load and air and the air by factors of all faces,
// and the methane release from the satellites of a suite; and the text of a
// face's ventilation scheme code. The builders only read the data.
//
// A code outside its name table prints an empty text, never a neighbour's.

#include "VentOzData.h"

#include <QString>
#include <QStringList>

// Names printed for the codes of a face (indexes from 0).
extern const QStringList OzDriftPlaceNames; // "Уголь", "Порода"

// The name at the code, or an empty text outside the table.
QString OzCodeName(const QStringList& names, int code);

// Position 1 digit, position 2, position 3 letter, positions 4 and 5: five
// characters.
QString SchemeCodeText(const TOzSchemeCode& code);
// The same right-aligned in 10.
QString SchemeCodeText10(const TOzSchemeCode& code);
// The scheme code provides freshening air.
bool OzSchemeFreshening(const TOzSchemeCode& code);

// The divisor of the display unit: the one given, or when it is not set,
// the one that follows the units (1 for m³/min, 60 for m³/s).
int OzUnitDivisor(int32_t units, int32_t divisor);

// What a report prints for a result the face does not hold (a file keeps
// only some of them; a face whose input changed holds none), and the note
// under such a table (`marked`: it names that sign); empty for results held
// whole.
inline const QString kOzNoResult = QStringLiteral("-");
QString OzResultsMissingNote(TOzResState state, bool marked = true);

// The last face of a series reports each position's figures: the release
// and the air the record holds of position k (1..3) while its results stand;
// the air rows are left out where a position was calculated with no air of
// the series (OzSeriesAirLeftOut, of the last face of a series: the method
// or the system gives none), and the note under the table says so.
bool OzSeriesReleaseKnown(const TOzCoalface& face, int k);
bool OzSeriesAirKnown(const TOzCoalface& face, int k);
bool OzSeriesAirLeftOut(const TOzCoalface& face);
QString OzSeriesAirLeftOutNote();

// Cells: "####0.00" right-aligned in 10; a text right-aligned in 9; an air
// held in m³/min in the display unit with two decimals, right-aligned in 8.
QString FormatResultCell(double value);
QString PadRight9(const QString& text);
QString FormatAirColumn(double value, int32_t units);

// The single-face builders append; the others clear the list first.
void BuildFaceInitialDataText(const TOzCoalface& face, QStringList& lines);
void BuildFaceResultsText(int32_t units, int32_t divisor, int32_t actual, QStringList& lines,
                          const TOzCoalface& face);
void BuildLoadAndAirText(const TOzDataSet& data, QStringList& lines);
void BuildAirByFactorsText(const TOzDataSet& data, QStringList& lines);
void BuildSatelliteText(const TOzSvita& suite, QStringList& lines);
