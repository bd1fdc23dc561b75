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
// Clears the list and adds the ten header lines.
void ReportPvLengthHeader(QStringList& lines);
