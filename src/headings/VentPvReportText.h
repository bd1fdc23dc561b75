#pragma once
// The two fixed-width text reports of the heading module: the input data of
// one heading and the header of the table of results along the heading.

#include "VentPvData.h"

#include <QStringList>

#include <optional>

// Appends the input data of one heading as the last conversion left it:
// `common` for the first line, `id` and `analog`, the distance between
// partitions `lperem` and Xr of the working results (none: nothing was
// computed for this heading, printed "-"), the heading's duct length `ltr`.
// The list is not cleared.
void ReportPvInputData(QStringList& lines, const TPvCommon& common, const TPvID& id,
                       const TPvIDAnalog& analog, double lperem, std::optional<double> xr,
                       double ltr);
// One row of the input-data reports: its label and its value.
struct TPvInputRow {
    QString Label;
    QString Value;
};
// The diameter the heading's duct is given: the diameter of "Техн.", else
// duct 1's of "Трубопровод", else "подбор" (the calculation tries the
// standard diameters).
QString PvInputDiameterText(const TPvID& id, int decimals);
// The page "Трубопровод" as typed: the second fan's type, and for each duct
// and section given its type and joint, diameter, length, air permeability
// and link length. Nothing when the page is empty.
QList<TPvInputRow> PvDuctInputRows(const TPvID& id);
// Clears the list and adds the ten header lines.
void ReportPvLengthHeader(QStringList& lines);
// The table of results along the heading as the tab "По длине выработки"
// shows it: the header, the rows of the heading's last calculation (or the
// one row its stored results give, with a line saying so), a line under the
// rows of a heading without a fan, or a line saying there are no results.
// `perMinute`: the data show air in m³/min.
QStringList PvLengthTableLines(const TPvFace& face, bool perMinute);
