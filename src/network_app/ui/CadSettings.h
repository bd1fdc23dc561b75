#pragma once
// The calculation settings and the printed columns as the scheme window
// keeps them in the registry, the scheme's display keys of the section
// "Common" that only this module reads, and the removal of a layer, working
// type or seam with the figures that refer to it.

#include "GTypes.h"

#include <QString>
#include <QStringList>

class TAbstractSettings;
class TGCollFigure;

// Kept from the registry and written back; used for nothing else.
extern int32_t MainFontSize, BnFontSize, ExtFontSize, NodeFontSize;
// The colour of the snap grid.
extern AColor GridColor;

// The printed columns of a new window: 0, 1, 2, 4, 5, 6, 9, 11, 14 and 15,
// width 1.5 and 4.0 for the name column 15.
void PresetPrintedColumns();
// The start of the scheme window: the preset columns overlaid by "OtchetTabl",
// "NasDlg" into CalcSettings, and the start values of the other fields. A
// stored calculation value that is no number or outside its range gives way
// to its default; the lines that name each such value are returned and kept
// for LogReplacedCalcSettings.
QStringList ReadCalcSettings(TAbstractSettings* settings);
// Writes the lines of the last reading's replaced values into the log, once:
// after the start-up document, whose opening empties the log.
void LogReplacedCalcSettings();
// "Сопряжения" as the user last ticked it in the settings ("Common",
// "Junctions"): the scheme file has no place for it, and a scheme read
// that draws junctions at all takes it.
extern uint8_t JunctionsChoice;
// The keys of "Common" besides the menu checks, the grid and the background.
void ReadCommonDisplayKeys(TAbstractSettings* settings, TGCollFigure* doc);
void WriteCommonDisplayKeys(TAbstractSettings* settings, const TGCollFigure* doc);

// A number text as the settings store keeps it: a point, no blanks.
QString InvariantNumberText(const QString& text);

enum class TSchemeTable { Layers, WorkingTypes, Seams };
// Deletes entry k (never entry 0) of a table of the document. Figures on k go
// to entry 0 and figures above k move down by one, so every figure keeps the
// entry it had; a layer's visibility in the views moves likewise. False when
// nothing was deleted.
bool DeleteSchemeTableEntry(TGCollFigure& doc, TSchemeTable table, int k);
