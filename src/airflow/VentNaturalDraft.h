#pragma once
// Natural draught of the shafts and adits that join the mine with the
// surface: the weight difference of the outside and the mine air columns,
// computed for every branch of type "ЕТ" from the elevations of the surface
// nodes, written into column 18 of the branch grid (mm of water column), and
// the text report of the computation.

#include "NetworkTables.h"
#include "VentInput.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

// The four header values of the scheme as the user typed them.
struct TNaturalDraftHeader {
    QString OutsideTemperature; // Tnar, degrees C
    QString MineTemperature;    // Tsh, degrees C
    QString OutsidePressure;    // Pnar, mm of mercury
    QString MinePressure;       // Psh, mm of mercury
};

// The header's numbers that the natural draught reads.
enum class THeaderNumber { OutsideTemperature, MineTemperature, OutsidePressure, MinePressure };

// Whether a row of the branch grid is of type "ЕТ": without one there is no
// natural draught to compute, and the check says so (NoNaturalDraftBranchText)
// before it reads the header.
bool HasNaturalDraftBranch(const TAStringGrid& branches);
QString NoNaturalDraftBranchText();

// The refusal for a mouth whose surface node has a height of 0, which
// counts as none: names the node, the page "Узлы" and its column.
QString SurfaceNodeWithoutHeightText(int32_t node);

// The field's caption on the page "Общие" of the data window.
QString HeaderNumberCaption(THeaderNumber field);

// Reads a header number as typed (a point or a comma as the decimal
// separator) into value. Returns an empty text when the number is one the
// quantity can have: a temperature not below absolute zero and at most
// 100 °C, a barometric pressure from 300 to 1500 mm of mercury (above the
// highest and below the deepest workings). Otherwise the Russian message
// that names the field: empty (only when required), not a number, out of
// range. An empty text that is not required reads as 0.
QString HeaderNumberError(THeaderNumber field, const QString& text, bool required,
                          double& value);

// What the check shows the user. Unset hooks: messages go to
// ShowMessageText, rows are not shown.
struct TNaturalDraftHooks {
    TLogMessageProc Log;                           // solver input messages
    TMessageProc Message;                          // a plain message
    TMessageProc MouthMessage;                     // the information box of the mouth check
    std::function<void(int32_t)> ShowNodeRow;      // node number
    std::function<void(int32_t)> ShowBranchRow;    // branch number
};

// Air density, kg/m3, from the barometric pressure (mm of mercury) and the
// temperature (degrees C).
double AirDensity(double pressureMm, double temperature);

// Refuses a network without an "ЕТ" branch, then checks the header's numbers
// (a refusal names the page "Общие" and the field), rebuilds the solver
// input (plain mode), checks every "ЕТ" branch (a refusal names it) and,
// only when all of them pass, writes its natural draught into column 18. A
// refused check leaves column 18 as it was; the reason has been shown. True
// on success.
bool NaturalDraftCheck(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                       const TNaturalDraftHeader& header, const TNaturalDraftHooks& hooks);

// The lines of the report over the branch grid as the check left it; the
// elevations come from the node array of the last check.
QStringList NaturalDraftReportLines(const TAStringGrid& branches, const QString& schemeName,
                                    const QString& variantName, const TNaturalDraftHeader& header);

// Writes the lines as a Windows-1251 text file with CR LF line ends,
// atomically. False with a Russian message in error when it could not.
bool WriteNaturalDraftReport(const QString& fileName, const QStringList& lines, QString& error);
