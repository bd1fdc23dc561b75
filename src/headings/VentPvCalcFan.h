#pragma once
// Choice of the local fan of a heading from the heading fan library grid
// (15 columns, 2 caption rows; a type row followed by its blade-angle rows):
// one fan type for the heading's ducts, or a fan of its own on each of two
// ducts; the air formulas at the face, the mouth and the fan location.

#include "AUtils.h"
#include "VentPvTypes.h"

#include <QString>

#include <functional>

class TAStringGrid;

// 1 when the fan choice of the current attempt found a fan, else 0.
extern int PvFanFound;

// Number texts of the protocol: 2 decimals, `decimals`, `decimals` + 2.
QString PvFloatText(double value);
QString PvFloatTextN(int decimals, double value);
QString PvFloatTextN2(int decimals, double value);

// The first character of the scheme cell as a code 1 to 4; 0 otherwise.
int FanSchemeCode(const QString& text);
// The three 8-character picture lines of a scheme code for one or two ducts.
void FanSchemePictures(int code, int ductCount, QString& line1, QString& line2, QString& line3);
// A, B, C (columns 6 to 8, 0 where not a number) and the blade angle (the
// first 4 characters of column 3) of a blade-angle row.
TPvVmp ReadFanCurveRow(const TAStringGrid& grid, int row);
// The Qmax of a blade-angle row (0 where not a number).
double ReadFanQmax(const TAStringGrid& grid, int row);
// The trimmed fan type of a row; empty for a row outside the grid.
QString FanTypeOfRow(const TAStringGrid& grid, int row);
// Whether a requested fan type names the library's type: blanks do not
// count and a decimal comma reads as the library's point, so a name
// typed, picked from the library or kept by an older file without its
// blanks finds the same fan, for fan 1, fan 2 and a fan alone.
bool PvFanTypeMatches(const QString& wanted, const QString& libraryType);
// Every blade-angle row of the library in order, with the type row above
// it (a row with a type begins a fan, the rows without one below it are
// its curves; rows above the first type row belong to no fan). onRow
// returns true to stop. Every reading of the library goes through it.
void ForEachFanCurveRow(const TAStringGrid& grid,
                        const std::function<bool(int typeRow, int row)>& onRow);
// Why the library cannot serve the fan choice: the first blade-angle row
// whose Qmax or coefficient A, B or C is empty, no number or beyond any
// fan, named by its fan, its row and its column; empty when every curve
// the choice reads is whole.
QString PvFanLibraryError(const TAStringGrid& grid);

// [7.107] the air at the face from a fan's working point.
double FaceAirByFan(const QString& label, double qvr, double rtr, double hvr);
// [7.108] the air at the mouth of the dead end.
double AirAtMouth(const QString& label, double kPrime, double qvr);
// [7.109] the duct leakage from the fan to the mouth.
double LeakageToMouth(double kut, double kutt);
// [7.15] the air at the mouth of paired headings.
double AirAtParallelMouth(double qvs, double ksb);
// [7.112] (one duct) or [7.113] (two ducts) without the kind's additions.
double FanLocationAir(int ductCount, double kp, double qv1, double qv2);
// The air at the fan location for one fan type by the kind of heading; the
// air at the mouth of the air-outlet working into airOutlet.
double AirAtFanLocation(const TPvID& id, TPvRD& rd, double& airOutlet, double mouthAir);
// The same for two fans with the supplies qvr1 and qvr2.
double AirAtFanLocation2(const TPvID& id, TPvRD& rd, double& airOutlet, double mouthAir,
                         double qvr2, double qvr1);
// Moves the working point of a fan that gives too much air to the regulated
// one and works out the regulator's resistance `Rreg`.
void ApplyRegulator(TPvRD& rd, const TPvVmp& curve, double qtop, double qvk, double qp);

// What one choice works on: the heading (its duct length and the stored
// `Qvs`, `Qtupik`, `Qpp`), its working records and the library grid.
struct TPvFanChoice {
    TPvFace& Face;
    TPvID& ID;
    TPvRD& RD;
    const TAStringGrid& Grid;
    int& LeakFlag;          // the duct leakage is not determined
    int& ErrorCount;        // input errors of the library
    double DuctToMouth = 0; // duct from the fan to the mouth of the dead end, m
    // What the last choice asked of a fan (supply, m³/s, and depression,
    // daPa) and the largest supply a fan it looked at gives on the duct,
    // with its depression and type: the cause told when no fan is chosen.
    double NeedQ = 0, NeedH = 0;
    double BestQ = 0, BestH = 0;
    QString BestType{};
    void Offer(const QString& type, double q, double h) {
        if (q > BestQ) {
            BestQ = q;
            BestH = h;
            BestType = TrimText(type);
        }
    }
};

// One fan type for every duct: sets `PvFanFound` and rowOut (the grid row of
// the chosen curve, 0 when none). -1 after an invalid curve, else 0.
int ChooseSingleFan(TPvFanChoice& c, int& rowOut);
// The air of one candidate whose working point is in `Qvr`/`Hvr`; false when
// the mouth of the dead end gets less than `Qp`.
bool CheckSingleFan(TPvFanChoice& c, const TPvVmp& curve, double qtop, double qvk);
// Fan 1 (pass 1) or fan 2 (pass 2) of a heading aired by two ducts.
int ChooseFanForDuct(int pass, TPvFanChoice& c, int& rowOut);
bool CheckFirstFan(TPvFanChoice& c);
bool CheckSecondFan(TPvFanChoice& c);
