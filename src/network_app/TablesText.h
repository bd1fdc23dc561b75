#pragma once
// The network tables text: all network data of a scheme as one Windows-1251
// text of records "tag;field;field;...#" (block 4021 of the scheme file, and
// the whole of a .dan data file). The reader fills the network tables; the
// writer is its inverse.

#include "NetworkTables.h"
#include "StampData.h"

#include <QByteArray>
#include <QString>

class TGCollFigure;

// Node records of texts older than this carry Z, X, Y in columns 4, 5, 6.
constexpr int kNodeXYZVersion = 23;

// The scheme header and the other outputs of a read; the input of a write.
struct TTablesTextHeader {
    QString SchemeName;
    QString SchemeVariant;
    QString SurfaceNodeText;
    int Precision = 2;   // 0, 1, 2 ("D", "S", "T")
    int UnitsFactor = 1; // 1 or 60
    // Changed by a read only when an A record is read.
    QString OutsideTemperature;
    QString MineTemperature;
    QString OutsidePressure;
    QString MinePressure;
    bool HeaderRead = false; // an A record was read
    // Output of a read of a text written before the program kept which
    // figures it worked out: the branches whose inclination the nodes'
    // heights do not give, taken as typed.
    QStringList TypedInclinations;
};

// Reads the text into the tables (their grids are cleared first), the header
// and the title block, with the air its kept-results record keeps for the
// flows (KeptResultsRecordText). lineEnds: a line end also ends a record
// (.dan files).
// When doc is given, the node array is rebuilt from its nodes afterwards.
// Never throws on any content; unknown tags and empty records are skipped.
void ReadNetworkTablesText(const QString& text, int version, bool lineEnds, TNetworkTables& tables,
                           TTablesTextHeader& header, TStampDataRec& stamp, TStampLists& lists,
                           const TGCollFigure* doc = nullptr);

// The reader on NetworkTables() with the program's globals: SchemeName,
// SchemeVariant and SurfaceNodeText take the values read (emptied when the
// text has no A or no U record); the temperatures and pressures change only
// with an A record; then the units factor and precision go to CalcSettings.
void ParseTablesIntoForm(const QString& text, int version, bool lineEnds,
                         const TGCollFigure* doc = nullptr);

// The text of the tables. A cell holding ";" or "#" (or a line break) would
// shift every later field when read back: such characters are replaced by
// blanks, and each replaced cell is reported to the log as a warning.
QString WriteNetworkTablesText(const TNetworkTables& tables, const TTablesTextHeader& header,
                               const TStampDataRec& stamp, const TStampLists& lists,
                               const TLogMessageProc& log = {});
// The writer over NetworkTables() and the program's globals; without
// logReplacedCells the replaced cells go unreported (a text written only to
// be compared).
QString WriteNetworkTablesText(bool logReplacedCells = true);
// The header of the text from the program's globals.
TTablesTextHeader ProgramTablesTextHeader();

// ---- the figures the program worked out (kWorkedOutCols)
// The fields of the text's "w" record: "1", then per column its number, "="
// and the places of its marked rows among the branch rows ("1;22=0,4,7").
QString WorkedOutMarksText(const TAStringGrid& data);
// A text without that record keeps no mark: an inclination that the nodes'
// heights give, as the run works it out (to the hundredth the cell keeps),
// and a fixed flow's regulator are marked as worked out; the numbers of the
// branches whose inclination the heights do not give are returned, taken as
// typed.
QStringList MarkWorkedOutCellsOfOlderText(TAStringGrid& data, const TAStringGrid& nodes);

// ---- what a text says of the results it keeps
// A record of a tag that every reader of the text skips (a lowercase
// letter), written last, after the records it speaks of. It says whether the
// flows, depressions and pressures the text keeps were made on the data the
// text holds: when they were, it carries a fingerprint of the text before it
// and of `context` (what else a run reads: the drawing's nodes, the
// calculation settings), so that data changed by another program, or other
// settings, no longer count as theirs.
// The record also keeps the result mode of the run whose figures the text
// keeps (0 normal, 1 optimal, 2 ideal), when it is known (not negative),
// and, with `tables` (those the text was written from), the air of every
// flow the run computed, in m3/s at full precision, as the grids keep it
// beside the flows' rounded texts (NoteFlowAir): reading the text gives it
// back to the flows whose texts it still rounds to, so that after an open
// the flows in either unit, the consumers' supply and the reports read as
// after the run.
QString KeptResultsRecordText(const QString& text, bool current, const QString& context,
                              int runMode = -1, const TNetworkTables* tables = nullptr);
// The result mode the record names; -1 when it names none.
int KeptResultsRunMode(const QString& text);
enum class TKeptResultsSaid {
    Nothing, // no record: a text written elsewhere or before the record
    Current, // made on these data, which nobody changed since
    Earlier  // made on earlier data, or the data changed since
};
TKeptResultsSaid KeptResultsSaid(const QString& text, const QString& context);

// The replacement a cell gets from the writer; true when it changed.
bool SanitizeTablesCell(QString& cell);
// The message for a field whose typed ";" or "#" became "," or "№", as the
// file holds them (a window replaces them as they are typed).
QString TablesCharsReplacedText(const QString& field);

// Why the bytes of the file `fileName` are no data file, as the message
// that names the file: a scheme file, a file that is no text (it holds a
// zero byte), or a text with no branch, node or fan row (no record D, N or V
// with a field). Empty for a data file.
QString DataFileRefusal(const QString& fileName, const QByteArray& bytes);

// The text of the data file (DataFileText); false, with the message naming
// the file, when it cannot be read or is no data file (DataFileRefusal).
bool ReadDataFile(const QString& fileName, QString& text, QString& error);

// Reads a .dan file (Windows-1251, any line ends) into the program's tables
// with version 0 and line-end records. False when the file does not exist,
// or cannot be read or is no data file (the error text says why; the tables
// stay as they were); true otherwise.
bool LoadDataFile(const QString& fileName, const TGCollFigure* doc = nullptr,
                  QString* error = nullptr);
// The text of a .dan file's bytes: every line followed by CR LF.
QString DataFileText(const QByteArray& bytes);

// The values of the tables that a typed cell of their column refuses
// (CellValueError), as a data file may hold them: one line each, with the
// page and the branch or node ("Сеть, ветвь 5: Поле ..."), the first
// `shown` of them, then how many more; empty when every value would be
// taken typed. The numbers that tie rows to the drawing (branch, node, start
// and end node) are left to the check of the scheme against the data.
QStringList TypedRuleRefusals(const TNetworkTables& tables, int shown = 10);
