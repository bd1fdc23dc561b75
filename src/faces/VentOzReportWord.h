#pragma once
// The face module's Word reports, written as .docx documents of our own: the
// initial data and the results of a face, the initial data of the suite and
// the methane release from the satellites. The module keeps one report
// document for the program run, as Word keeps its active document: the first
// report creates it, later reports append their title and table to it; after
// each report the document is written atomically to a new numbered file and
// opened with the desktop's default application.

#include "AReportDocs.h"
#include "VentOzData.h"

#include <QString>

// The module's report document.
TDocxReportSession& OzReportSession();
// A fresh one (tests).
void ResetOzReportSession();

// Characters of the text other than BEL (7) and LF (10).
int CountOzWordTextChars(const QString& text);

// Value helpers: two decimals; an air held in m³/min divided by the divisor
// of the display unit; the unit and ";" followed by the air in the display
// unit (rounded for m³/min, two decimals for m³/s).
QString FormatFixed2(double value);
QString FormatAirInUnits(double value, const TOzConfig& config);
QString FormatAirWithUnit(double value, const TOzConfig& config);

// Table texts, rows ended by LF. The initial data (TAB between cells; the
// analog rows when the calculation is by an analog face) and the results
// (";" between cells) append to `text`; the satellites (TAB, six cells)
// replace it.
void BuildFaceInitialDataTable(const TOzCoalface& face, const TOzConfig& config, QString& text);
void BuildFaceResultsTable(const TOzCoalface& face, const TOzConfig& config, QString& text);
void BuildSatelliteTable(const TOzSvita& suite, QString& text);

// The layout of each report.
TWordTableSpec OzFaceTableSpec(QChar separator);
TWordTableSpec OzSuiteTableSpec();
TWordTableSpec OzSatelliteTableSpec();

// The reports of the submenu "Word", with the wait window meanwhile. A
// report of one face does nothing (false) when faceIndex is no face. False
// when nothing was written; the message was then shown through `ui`.
bool WordFaceInitialData(const TOzDataSet& data, int faceIndex, const TReportUi& ui);
bool WordFaceResults(const TOzDataSet& data, int faceIndex, const TReportUi& ui);
// The suite table text that the window builds from its suite grid.
bool WordSuiteInitialData(const QString& suiteTable, const TReportUi& ui);
bool WordSatelliteResults(const TOzDataSet& data, int faceIndex, const TReportUi& ui);
