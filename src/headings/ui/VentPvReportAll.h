#pragma once
// The fixed-width table of the results of the headings of a calculation's
// scope, shown on the results tab "Все выработки" and in the report view.

#include "VentPvData.h"

#include <QStringList>

// Headings first to last (held to the list) with the columns of the
// all-headings table: number, name, fans and scheme, supply, air at the fan,
// methane into the face zone and the dead end, air at the face, at the mouth
// of the dead end and at the mouth of the outgoing working, duct depression
// and diameter. Air in m³/s, or m³/min when `perMinute`. When no heading of
// the scope holds results (none was calculated, or the scope is empty) the
// title and the header are followed by a line that says so.
QStringList PvAllHeadingsTable(const TPvDataSet& data, int first, int last, bool perMinute);
