#pragma once
// The heading module's Word reports, written as .docx documents of our own:
// the input data and the general results of a heading, the results along the
// heading in 100 m steps and the results of all headings of the calculation
// scope. The module's report document lives with the heading window: the
// first report starts it, later reports append their title and table to it;
// after each report it is written atomically to a new numbered file and
// opened with the desktop's default application.
//
// The table texts are built by the functions below: TAB between cells, a
// line feed between rows.

#include "AReportDocs.h"
#include "VentPvData.h"

#include <QString>

// The module's report document; null until created.
TDocxReportSession* PvWordServer();
// Made when the heading window is set up (unless it exists) and freed when
// the window is destroyed.
void CreatePvWordServer();
void FreePvWordServer();

// Characters of the text other than BEL (7) and LF (10).
int CountWordTextChars(const QString& text);

// An air in m³/s as the result tables print it: with `Pei` non-zero in
// m³/min (·60) with one decimal, else with `decimals` decimals.
QString PvAirText(double value, unsigned char pei, int decimals);
// A stored number text as the user reads numbers (a file keeps them with a
// point, a calculation with the user's separator); the diameters of two
// ducts, "d1/d2", each so.
QString PvShownNumbers(const QString& text);

// A caption of an air result: its "м3/с" becomes "м3/мин" when `Pei` is
// non-zero, as the values below it are then.
QString PvAirCaption(const QString& caption, unsigned char pei);

// The title line of date and registration number (at most 27 characters).
QString PvDateRegLine(const TPvCommon& common);

// The input data: the converted input `id` with `analog`, the distance
// between partitions and Xr (an empty Xr cell when xr is not known).
void BuildInputDataTable(const TPvID& id, const TPvIDAnalog& analog, double lperem,
                         const double* xr, QString& text);
// The general results of a heading's stored results; the diesel row when the
// heading has locomotives.
void BuildResultsTable(const TPvFace& face, unsigned char pei, bool diesel, QString& text);
// The captions and the along-the-length rows of headings first to last.
void BuildLengthTable(const TPvDataSet& data, int first, int last, QString& text);
// One row of the all-headings table, every cell trimmed.
QString BuildHeadingRow(int number, const QString& name, const TPvFace& face, unsigned char pei);
// The captions and one row per heading first to last, each with its own
// stored fan type.
void BuildAllHeadingsRows(const TPvDataSet& data, unsigned char pei, int first, int last,
                          QString& text);

// The layouts.
TWordTableSpec PvInputTableSpec();
TWordTableSpec PvResultsTableSpec();
TWordTableSpec PvLengthTableSpec();
TWordTableSpec PvAllHeadingsTableSpec();

// The reports of the menu "Отчет" / "Word". False when nothing was written;
// the reason was then shown through `ui`. Heading numbers are from 1. The
// result reports print the results the headings hold, a calculation's or
// those a data file keeps: what a file does not keep is printed blank, never
// as zero. They refuse only when no heading of theirs holds any.
bool WordHeadingInputData(const TPvDataSet& data, int heading, const TReportUi& ui);
bool WordHeadingResults(const TPvDataSet& data, int heading, const TReportUi& ui);
bool WordHeadingResultsByLength(const TPvDataSet& data, int first, int last, const TReportUi& ui);
bool WordAllHeadingsResults(const TPvDataSet& data, int first, int last, const TReportUi& ui);

// A heading without results in a table of several headings.
inline const QString kPvHeadingNeedsRun = QStringLiteral("нет результатов: нужен \"Расчет\"");

inline const QString kPvNoResults =
    QStringLiteral("Результатов расчета еще нет: сначала выполните расчет выработок.");
