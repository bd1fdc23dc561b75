#pragma once
// The heading calculation end to end: the input converted and checked,
// methane, CO2, air, ducts in the standard diameters, one or two fans, the
// methane at the fan, the heading stepped along its length, the results
// stored in the heading and the fan graphs collected.

#include "FanRecords.h"
#include "VentPvData.h"

#include <QString>
#include <QStringList>

class TAStringGrid;

// The working records of the heading calculated or converted last.
TPvWork& PvWork();
// The fan graphs of the last run, one a chosen fan and step.
TVentGrafics& PvVentGrafics();
void ClearFanGraphs();

// The duct diameters tried, in order, when a heading has none, m.
inline constexpr double PvStandardDiameters[] = {0.5, 0.6, 0.8, 1.0};
// The longest heading that the calculation along the length steps through
// (what four digits hold), m.
inline constexpr double PvMaxSteppedLength = 9999.0;

// Headings first to last (held to the headings of the list) with the fan
// library file; stops at the first heading that fails, which is left with no
// results. A run that stops ends its protocol with a line naming the heading
// (PvRunStoppedLine) and the messages the user was shown about it;
// `stoppedAt` receives that heading (0 when none stopped the run, also when
// the library is missing, which the protocol says as well).
bool CalculatePvHeadings(TPvDataSet& data, int first, int last, const QString& libraryFile,
                         int* stoppedAt = nullptr);
// The protocol's line about the heading that stopped a run, by its number.
QString PvRunStoppedLine(int heading, const QString& name);
// Heading n with the loaded library grid.
bool CalculatePvHeading(TPvDataSet& data, int n, const TAStringGrid& fanGrid);

// The common texts as numbers.
TPvCommon ConvertPvCommon(const TPvCommonTexts& texts);
// The heading's texts into `ID`, `IDA`, `IDCO`, `IDKwer` (and `Dtr` of `RD`)
// with the defaults of empty values; shows nothing.
void ConvertHeadingInput(const TPvCommonTexts& common, const TPvFace& face, TPvWork& w);
// The duct diameter the heading gives: "Диаметр трубопровода" of the tab
// "Техн.", else that of the first section of duct 1 (tab "Трубопровод");
// 0 when neither is typed and the standard diameters are tried.
double PvGivenDuctDiameter(const TPvID& id);
// Whether the steps along the heading (scope 1, a heading of more than
// 100 m) lay the duct step by step, whatever its typed length.
bool PvStepsLayTheDuct(const TPvWork& w);
// Why the heading has no duct for a fan to work against: its whole length
// ("Длина трубопровода, м" of the tab "Техн.") is 0 and no steps along the
// heading lay one; what the tab "Трубопровод" holds is named, since its
// length is that of the first section only. Empty when the duct has a length.
QString PvDuctLengthError(const TPvWork& w);
// The checks of the converted input, each a message naming the field and
// its page (a dead end shorter than the heading, a negative section, a duct
// of no length or of a diameter the tables lack, Kp outside 1,0..1,1); empty
// when the input passes.
QStringList CheckHeadingInput(const TPvWork& w);
// The number fields of the heading's input whose texts are not empty and
// not numbers, as "name = \"text\"": the calculation takes them as 0.
QStringList PvFieldsTakenAsZero(const TPvFace& face);
// What a run does with the fields it reads that the heading leaves empty or
// at 0: one it needs and where 0 is no value of it (a volatile yield, a
// number of people, an analog's air) is refused, named with its page
// ("Refused", the messages); one with a
// default for its 0, or that may stand for none of it by the heading's own
// kind, is taken so, and the protocol says what was taken ("Taken", its
// lines). Neither empty nor a 0 a new heading holds is read as a figure the
// user gave.
struct TPvEmptyFields {
    QStringList Refused;
    QStringList Taken;
};
TPvEmptyFields PvEmptyFields(const TPvFace& face, const TPvWork& w);
// Converts the heading and checks it; what it cannot be calculated with is
// shown in one message, every field named with its page.
bool PrepareHeadingInput(const TPvCommonTexts& common, const TPvFace& face, TPvWork& w);

// Copies the results of `RD` into the heading's stored results.
void StoreHeadingResults(TPvFace& face, const TPvWork& w);

// The duct from the fan to the mouth of the dead end, m.
double DuctLengthToMouth(const TPvFace& face, const TPvWork& w);
// Winds the heading back to its start for the steps along its length;
// target receives the length the steps must reach.
void StartLengthSteps(TPvFace& face, TPvWork& w, double& target, double ductToMouth);
// One step of at most 100 m; the counter rises by 1, or becomes 0 when the
// target was already reached.
void NextLengthStep(TPvWork& w, int& counter, double& ductLength, double target,
                    double ductToMouth);

// Adds the results of one step to the two texts of the results along the
// heading: LengthText1 a row of the twelve columns under ReportPvLengthHeader,
// LengthText2 eleven TAB-separated cells; rows joined by CR LF.
void BuildLengthTexts(TPvFace& face, const TPvWork& w, int kind, int step, QString& text1,
                      QString& text2);
// The rows of that table which the heading's stored results give, as they
// are after a .PVI file is read: the final length only (a row for each of two
// fans), and blank cells for what the file does not keep (the blade angle;
// the methane and the air at the mouth of the dead end when the file was
// written before it kept them). `perMinute`: the stored air texts are in
// m³/min (the data's unit), else in m³/s.
QStringList PvStoredLengthRows(const TPvFace& face, bool perMinute);
// The same row as the eleven TAB-separated cells of LengthText2.
QString PvStoredLengthCells(const TPvFace& face, bool perMinute);
