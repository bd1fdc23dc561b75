#pragma once
// The network data of the open scheme: the branch, fan, consumer, node and
// goaf grids, the route tables and the hidden copies, held as headless string
// grids with their exact columns and header rows. The data window shows these
// objects; the calculation, the reports and the checks read them directly.
// Every cell is text; numbers are converted where they are needed.

#include "ANumberField.h"
#include "AStringGrid.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class TGCollFigure;
struct TGBranchMarkRec;

// Header rows of the branch, fan, consumer and node grids.
constexpr int kHeaderRows = 2;

// TablData columns.
enum TDataCol : int {
    dcNumber = 0,
    dcStartNode = 1,
    dcEndNode = 2,
    dcType = 3,
    dcResistance = 4,
    dcLength = 5,
    dcSection = 6,
    dcAeroCoef = 7, // alpha*1e4, optionally "-" and a shape letter
    dcSetRegulator = 8,
    dcCalcRegulator = 9, // calculated or emergency regulator
    dcRequiredFlow = 10,
    dcFlowNormal = 11,
    dcFlowEmergency = 12,
    dcVelocity = 13,
    dcDepression = 14,
    dcName = 15,
    dcGasFlow = 16, // m3/min
    dcGasPercent = 17,
    dcNaturalDraught = 18, // natural draught or thermal depression
    dcFireSpreadTime = 19,
    dcHeight = 20,
    dcPeople = 21,
    dcInclination = 22,
    dcLaminar = 23,
    dcCoalTemperature = 24,
    dcLumpDiameter = 25,
    dcCoalLoss = 26,
    dcSeam = 27,
    dcWorkingKind = 28,
    kDataColCount = 29
};

// TablVen columns.
enum TVenCol : int {
    vcNumber = 0,
    vcFanType = 1,
    vcBladeAngle = 2,
    vcA = 3,
    vcB = 4,
    vcC = 5,
    vcFlow = 6,
    vcDepression = 7,
    kVenColCount = 8
};

// TablConsumers columns.
enum TConsumerCol : int {
    ccNumber = 0,
    ccType = 1,
    ccRequired = 2,
    ccComputed = 3,
    ccProvision = 4,
    ccName = 5,
    kConsumerColCount = 6
};

// TablDavl columns.
enum TNodeCol : int {
    ncNumber = 0,
    ncPressure = 1,
    ncIncoming = 2,
    ncOutgoing = 3,
    ncX = 4,
    ncY = 5,
    ncZ = 6,
    ncZ0 = 7,
    kNodeColCount = 8
};

// The columns only a run writes, which no grid edits by any key or click:
// the branches' flows, velocity, depression, gas concentration and fire-gas
// spread time; the fans' working point; the node pressures and branch lists.
// On the consumer page also the branch number: the page is a view of the
// branch table, and a number typed there would name a branch the table does
// not hold. The regulator column is a result only on a fixed-flow branch
// (`FixedFlowRegulatorCell`): on any other it holds the typed emergency
// regulator.
inline const QList<int> kDataResultCols = {dcFlowNormal, dcFlowEmergency, dcVelocity,
                                           dcDepression, dcGasPercent,    dcFireSpreadTime};
// The regulator cell of a fixed-flow branch: the regulator its flow needs,
// which the run computes.
bool FixedFlowRegulatorCell(const TAStringGrid& data, int col, int row);
// The branch cells a run works out where the user may also type a value:
// the inclination (worked out from the nodes' heights when none is typed)
// and the regulator column (a fixed flow's regulator, the typed emergency
// regulator of any other branch). The program's figure carries a mark kept
// beside its text (the value it was written from, TAStringGrid's number);
// typing another text drops the mark, so what the user typed stays given
// and what the program wrote is worked out again at every run.
inline const QList<int> kWorkedOutCols = {dcCalcRegulator, dcInclination};
// The inclination (whole degrees, positive where the airway rises from its
// start to its end node) that an airway of `length` between nodes at the
// heights zStart and zEnd has; none where a node has no height (0 is none)
// or the length is not positive; 0 for a rise longer than the airway.
std::optional<double> InclinationFromHeights(double length, double zStart, double zEnd);
// Writes the program's figure into such a cell, marked as worked out; an
// empty text leaves the cell empty and unmarked.
void SetWorkedOutCell(TAStringGrid& data, int col, int row, const QString& text, double value);
// Whether the text of such a cell is the program's, not the user's.
bool WorkedOutCell(const TAStringGrid& data, int col, int row);
// The marks of `from` on the rows of `to` (a copy of the same rows, row for
// row), on the cells whose texts are alike.
void CopyWorkedOutMarks(const TAStringGrid& from, TAStringGrid& to);
inline const QList<int> kVenResultCols = {vcFlow, vcDepression};
inline const QList<int> kConsumerReadOnlyCols = {ccNumber, ccComputed, ccProvision};
inline const QList<int> kNodeResultCols = {ncPressure, ncIncoming, ncOutgoing};

// TablVP rows (values in column 1, captions in the fixed column 0).
enum TVPRow : int {
    vpFaceLength = 0,
    vpAdvanceRate = 1,
    vpGoafLength = 2,
    vpCoalLoss = 3,
    vpGasContent = 4,
    vpCellSize = 5,
    vpCaving = 6,
    vpSeamThickness = 7,
    vpLumpDiameter = 8,
    vpInflowTemperature = 9,
    vpFirstBranch = 10,
    vpFirstNode = 11,
    kVPRowCount = 12
};
constexpr int kVPValueCol = 1;

constexpr int kRouteMColCount = 8; // TempTableM
constexpr int kRouteSColCount = 7; // TempTableS
// The route tables' cells that name a branch ("18 Лава 1-В"): the start and
// the target of a route, after the position (TempTableM) or the team and
// position (TempTableS).
constexpr int kRouteMStartCol = 1, kRouteMTargetCol = 4;
constexpr int kRouteSStartCol = 2, kRouteSTargetCol = 3;

// Branch type codes of TablData column 3.
inline const QString kTypeFixedFlow = QStringLiteral("=");
inline const QString kTypeFan = QStringLiteral("В");
inline const QString kTypeFanStopped = QStringLiteral("ВО");
inline const QString kTypeRegulator = QStringLiteral("Р");
inline const QString kTypeNaturalDraught = QStringLiteral("ЕТ");
inline const QString kTypeFace = QStringLiteral("ОЗ");
inline const QString kTypeDeadEnd = QStringLiteral("ТЗ");
inline const QString kTypeLocalFan = QStringLiteral("ВМП");
inline const QString kTypeStability = QStringLiteral("АУ");
inline const QString kTypeStabilitySummary = QStringLiteral("УП");
inline const QString kTypeReversed = QStringLiteral("ВР");
inline const QString kTypeFire = QStringLiteral("ПЖ");
inline const QString kTypeFixedReleased = QStringLiteral("П=");

// The 11 lines of the type picker; the code is a line's first three
// characters, trimmed (TypeCodeOfPickerLine).
extern const QStringList kTypePickerLines;
QString TypeCodeOfPickerLine(const QString& line);
// A branch's type code as every command reads it: the text of column 3 with
// its blanks removed, so that "ЕТ " is "ЕТ" wherever it is read.
QString BranchTypeCode(const QString& cell);
QString BranchTypeCodeOfRow(const TAStringGrid& data, int row);
// A branch as a question or a refusal names it: its name as typed, or its
// number when it has no name (a text never reads "на ветви  указано").
QString BranchNameInText(int32_t number, const QString& name);
// "=" and "П=": a flow held at its required value (the emergency analyses
// release both).
bool IsFixedFlowType(const QString& type);
// Whether a branch of the type code (blanks removed) is solved through its
// resistance: a fan, a stopped fan, a fixed flow and a natural draught of
// `draught` other than 0 get their pressure or flow otherwise, and may have
// none. The fire's mark "ПЖ" only names the fire's place: its airway needs
// its resistance (a fan's branch so marked stays the fan, which the run
// finds by its fan row).
bool TypeNeedsResistance(const QString& type, double draught);

// Log flag words.
constexpr int kLogPlain = 0;
constexpr int kLogErrorFlag = 0x10;
constexpr int kLogBranchError = 0x10010;
constexpr int kLogBranchWarning = 0x10030;
constexpr int kLogBranchInfo = 0x10040;
constexpr int kLogNodeError = 0x20010;
constexpr int kLogNodeWarning = 0x20030;
// The bits of a flag word: the kind, the object the number names, a box.
constexpr int kLogKindMask = 0xF0;
constexpr int kLogKindError = 0x10;
constexpr int kLogKindWarning = 0x30;
constexpr int kLogKindInfo = 0x40;
constexpr int kLogBranchRef = 0x10000;
constexpr int kLogNodeRef = 0x20000;
constexpr int kLogShowBox = 0x1000000;

// The log callback of checks and loaders: (text, flag word, number).
using TLogMessageProc = std::function<void(const QString&, int, int)>;
// A Yes/No question; true for Yes.
using TQuestionProc = std::function<bool(const QString&)>;
// A message the user must see.
using TMessageProc = std::function<void(const QString&)>;

// Installed by the scheme window; unset, lines and messages are dropped and
// questions answer No.
extern TLogMessageProc LogMessageCallback;
// A branch's new name has gone into the stored routes; the open route
// windows take it too (installed by the scheme window; unset: nothing).
extern std::function<void(int32_t branchNumber, const QString& name)> RouteBranchRenamedHook;
// A branch's new number has gone into the stored routes; the open route
// windows and the route shown take it too (installed by the scheme window).
extern std::function<void(int32_t oldNumber, int32_t newNumber)> RouteBranchRenumberedHook;
// A route cell's text with the branch oldNumber named newNumber: the
// branch numbers of a route ("17,9,6"), or a cell naming a branch by its
// number, a blank and its name ("17 Штрек"). Any other text as it is.
QString RenumberedRouteText(const QString& route, int32_t oldNumber, int32_t newNumber);
QString RenumberedBranchCell(const QString& cell, int32_t oldNumber, int32_t newNumber);
// The rows of a route grid from firstRow on with the branch oldNumber named
// newNumber in the cells that name a branch and in the route cell.
void RenumberBranchInRoutes(TAStringGrid& grid, int firstRow, const QList<int>& branchCols,
                            int routeCol, int32_t oldNumber, int32_t newNumber);
// A branch cut in two: `cut` keeps its number from the cut to its end, the
// new piece `piece` runs from its old start to the cut. The ends of a branch
// row by number, as the routes' joins are read.
struct TRouteCut {
    int32_t Cut = 0, Piece = 0;
    int32_t Start = 0, End = 0;                       // the ends the cut branch had
    QHash<int32_t, std::pair<int32_t, int32_t>> Ends; // of the branch rows
};
// The cut with the ends the branch had and the ends of every branch row.
TRouteCut RouteCutOfRows(const TAStringGrid& data, int32_t cut, int32_t piece, int32_t start,
                         int32_t end);
// A route through the cut branch names both pieces in the order the route
// passes them, read from the branches before and after it: "17,9,6" through
// 9, cut into 56 from node 6 and 9 from the cut, is "17,9,56,6". A route the
// branches around it do not decide, or that already names the piece's
// number (a number it took over), stays as it is: it no longer fits the
// scheme and says so. Any other text as it is.
QString CutRouteText(const QString& route, const TRouteCut& cut);
// The route cells of a route grid from firstRow on through the cut.
void CutBranchInRoutes(TAStringGrid& grid, int firstRow, int routeCol, const TRouteCut& cut);
// The stored routes followed the cut; the open route windows and the route
// shown take it too (installed by the scheme window).
extern std::function<void(const TRouteCut& cut)> RouteBranchCutHook;
extern TQuestionProc QuestionCallback;
extern TMessageProc MessageCallback;
void LogMessage(const QString& text, int flags, int number);
bool AskQuestion(const QString& text);
void ShowMessageText(const QString& text);

// The calculation settings.
struct TCalcSettings {
    uint8_t UnitsFactor = 1; // 1 m3/s, 60 m3/min
    uint8_t Precision = 0;   // 0, 1, 2
    double RVentOst = 50;    // resistance of a stopped fan
    char Mode = 'N';         // 'N' normal, 'A' emergency
    int32_t Scheme3D = 0;    // 1: an imported scheme is shown with its real coordinates
    double RRegAv = 0.05;    // destroyed ventilation device
    double MinUgol = 3;      // degrees
    double TPog = 90;        // minutes
};
extern TCalcSettings CalcSettings;

// Scheme header values (page "Общие" and record A of the tables text).
extern QString SchemeName;
extern QString SchemeVariant;
extern QString OutsideTemperature;
extern QString MineTemperature;
extern QString OutsidePressure;
extern QString MinePressure;
extern QString SurfaceNodeText; // surface node numbers, each followed by ";"
// A new document's header: no name, variant, temperatures, pressures or
// surface nodes of the document before.
void ClearSchemeHeader();

// What a cell of the network grids takes from the user. An empty text is
// taken by every cell (a value not given); the run names what it cannot do
// without.
struct TCellRule {
    enum TKind {
        Text,     // any text (names, fan types, seams)
        Number,   // a number of Range
        Whole,    // a whole number of Range (numbers of branches, nodes, people)
        Choice,   // one of Choices, blanks ignored (type codes, the caving class)
        AeroCoef, // a number of Range, optionally "-" and a shape letter К, С or Т
        Result    // written by a run only; no user's text goes in
    };
    TKind Kind = Text;
    TNumberRange Range;
    QStringList Choices;
    // The list as the message names it.
    QString ChoicesText;
};

// The rules of a branch column and of a node column (TablData, TablDavl),
// whichever grid holds the values: a value the solver input reads from a
// file is bounded as a typed one is.
TCellRule BranchCellRule(int col);
TCellRule NodeCellRule(int col);

// Every branch type code a row may hold: the picker's and those the
// analyses write (reversed, fire, gas source, released fixed flow).
extern const QStringList kTypeCodes;

class TNetworkTables {
public:
    TNetworkTables();
    TNetworkTables(const TNetworkTables&) = delete;
    TNetworkTables& operator=(const TNetworkTables&) = delete;

    TAStringGrid TablData;      // branches: 29 columns, 2 header rows
    TAStringGrid TablVen;       // fans: 8 columns, 2 header rows
    TAStringGrid TablConsumers; // consumers: 6 columns, 2 header rows
    TAStringGrid TablDavl;      // nodes: 8 columns, 2 header rows
    TAStringGrid TablVP;        // goaf parameters: 2 columns x 12 rows, 1 fixed column
    TAStringGrid TempTableM;    // miners' routes: 8 columns, no header
    TAStringGrid TempTableS;    // rescuers' routes: 7 columns, no header
    TAStringGrid TablDanRev;    // hidden header-only copy of TablData
    TAStringGrid TablVenRev;    // hidden header-only copy of TablVen

private:
    bool m_nodeRowsTogether = false;
    QVector<int32_t> m_nodeRowsToGo; // numbers, in the order asked

public:
    // Header rows of the grids, exactly as the data window shows them.
    void BuildTablDataHeader();
    void BuildTablVenHeader();
    void BuildConsumersHeader();
    void BuildNodeHeader();
    void BuildTablVP();
    void BuildHiddenCopies();

    // TablData, TablConsumers, TablDavl, TablVen keep their header rows and
    // one empty data row; the route tables are cleared.
    void ClearTables();
    // The goaf page's values emptied; its captions stay.
    void ClearGoafParameters();
    // TablConsumers rebuilt from TablData; 0.
    int RebuildConsumers();
    // Column 15 of the branch's row, when there is one, and the branch's
    // name in the stored routes (SetRouteBranchName).
    void SetBranchName(int32_t branchNumber, const QString& name);
    // The start and target cells of the stored routes that name the branch
    // take its new name.
    void SetRouteBranchName(int32_t branchNumber, const QString& name);
    // Why the drawn branch oldNumber cannot take newNumber with its rows:
    // its branch row (or fan row) would meet a row that already has
    // newNumber, left there by an edit of the page; the message names the
    // page. Empty when it can.
    QString BranchRenumberProblem(int32_t oldNumber, int32_t newNumber) const;
    // The drawn branch oldNumber took the number newNumber: its branch row,
    // fan row and consumer row take it too, and the stored routes and the
    // open route windows (RouteBranchRenumberedHook) name it by the new
    // number. A branch taken out of the calculation (newNumber 0 or less)
    // leaves the routes naming the old number, which no branch has: they no
    // longer fit the scheme and are shown so.
    void RenumberBranchRows(int32_t oldNumber, int32_t newNumber);
    // The stored routes through a branch just cut name both pieces
    // (CutRouteText), and the open route windows are told.
    void CutBranchInStoredRoutes(int32_t cut, int32_t piece, int32_t start, int32_t end);
    // The stored routes as they stand (the rows of TempTableM and
    // TempTableS that hold text), to be put back after the tables are made
    // or read anew.
    struct TStoredRoutes {
        QList<QStringList> Miners, Rescuers;
        bool Empty() const { return Miners.isEmpty() && Rescuers.isEmpty(); }
        bool operator==(const TStoredRoutes&) const = default;
    };
    TStoredRoutes StoredRoutes() const;
    void PutStoredRoutes(const TStoredRoutes& routes);
    // Removes the node's TablDavl row when there is one.
    void DeleteNodeRow(int32_t nodeNumber);
    // A node of the drawing took the number newNumber: its row (the first of
    // oldNumber) goes with it, and the rows newNumber had, which belonged to
    // no node of the drawing, are dropped, so that the node is found with its
    // own record under its new number, or with none. With unsignedIsOwn, a
    // node numbered -k without a row of its own made k keeps the row k, which
    // the check reads as its record.
    void RenumberNodeRow(int32_t oldNumber, int32_t newNumber, bool unsignedIsOwn = false);
    // While held, the node rows that DeleteNodeRow is asked to remove leave
    // TablDavl together when it ends, as they would have one by one: a
    // command that removes many nodes does not search and shift the node
    // table once per node.
    class TNodeRowsTogether {
    public:
        explicit TNodeRowsTogether(TNetworkTables& tables);
        ~TNodeRowsTogether();
        TNodeRowsTogether(const TNodeRowsTogether&) = delete;
        TNodeRowsTogether& operator=(const TNodeRowsTogether&) = delete;

    private:
        TNetworkTables& m_tables;
    };
    // Into the current TablData row: column 4 gets first when the current
    // column is 4, column 8 second when it is 8, column 7 third when it is 7.
    void PutDeviceValues(const QString& first, const QString& second, const QString& third);

    // What a cell takes when the user types or pastes it: the quantity of
    // its column (of its row on the goaf page).
    TCellRule CellRule(const TAStringGrid& grid, int col, int row) const;
    // Why the user's text cannot stand in the cell: a text that is no
    // number of the cell's range, no whole number where one is counted, not
    // one of the cell's list, or the number of a branch or node another row
    // has. The message names the field (`field`, else CellFieldName) and
    // what it takes. Empty when the text can stand there; an empty text can
    // stand in every cell but the number of a node's row (EmptyNodeNumberText).
    QString CellValueError(const TAStringGrid& grid, int col, int row, const QString& text,
                           const QString& field = QString()) const;
    // The name the messages give a cell: its column's header rows, on the
    // goaf page its row's caption.
    QString CellFieldName(const TAStringGrid& grid, int col, int row) const;
    // Why the text cannot be the number in the row of TablData or TablDavl:
    // another row has that branch or node number (the words of the property
    // grid); empty when it can, and for any other cell.
    QString NumberInUseText(const TAStringGrid& grid, int col, int row, const QString& text) const;
    // Why the node number of a row that holds one cannot be emptied: the
    // row is that node's record, which an empty number gives to no node.
    // Empty for any other cell, and for a row without a number.
    QString EmptyNodeNumberText(const TAStringGrid& grid, int col, int row,
                                const QString& field = QString()) const;
    // A column's name as its header rows give it ("Длина м"); empty for a
    // grid without header rows.
    static QString ColumnFieldName(const TAStringGrid& grid, int col);
    // The text of a data cell as the window shows it: a number in a column
    // of numbers with the user's decimal separator (Utils_DecimalSeparator),
    // whichever separator the stored text has, a value a calculation stored
    // at full precision to four significant digits (ShownFullPrecisionText);
    // anything else as it is. The stored text stays as written, and every
    // reader takes either separator.
    QString ShownCellText(const TAStringGrid& grid, int col, const QString& text) const;
    // Row 1 of the flow columns with the display unit (SetFlowUnitHeadings).
    void SetUnitHeadings(int unitsFactor);
};

// A value to `digits` significant digits, without trailing zeros, in the
// user's decimal separator; a whole number keeps all its digits.
QString SignificantDigitsText(double v, int digits);
// A calculation stores its values in the general format, fifteen significant
// digits, and the next calculation reads them so; the windows and the scheme
// show such a value to four significant digits, as the run's flows and
// velocities. A number of at most six significant digits (as typed) and any
// other text are shown as they are.
inline constexpr int kTypedDigits = 6;
inline constexpr int kShownDigits = 4;
QString ShownFullPrecisionText(const QString& text);
// The branch columns a calculation fills at full precision: the goaf's
// resistances, section, methane and coal temperature. A typed value in them
// is shown as written.
bool IsFullPrecisionColumn(int col);

// A flow the user typed, `text` in the unit `fromUnits` (1 m3/s, 60
// m3/min), as the same air in `toUnits`: to 15 significant digits and at
// least the decimals a run of that unit writes (2 in m3/s), so that a
// switch there and back gives the typed text again ("2.50", "150", "2.50").
// A text that holds no number stays as it is.
QString ConvertedFlowText(const QString& text, int fromUnits, int toUnits);
// Every flow the user typed in the tables taken from one unit to the other:
// the branches' required flows (a fixed-flow branch's flow among them) and
// the consumers' required flows, their copy. A unit switch changes how the
// flows are shown, never what the mine is.
void ConvertTypedFlows(TNetworkTables& tables, int fromUnits, int toUnits);
// The measured flows of the branch figures ("Qф=", whole numbers as
// given) through a switch from one unit to the other: each keeps its number
// and the unit it was given in, so that it is shown as the same air in the
// new unit and as typed again after a switch back (125 m3/min reads 2,08
// m3/s, then 125 again).
void ConvertMeasuredFlows(TGCollFigure& scheme, int fromUnits, int toUnits);
// The measured flows given in the unit of the tables (files written before
// the unit was kept with them, flows typed or imported since) take that
// unit, `units`, as their own: before the tables' unit changes without a
// switch, as when a data file of the other unit is imported.
void KeepMeasuredFlowUnits(TGCollFigure& scheme, int units);

// The measured flows a user types or a workbook gives, in the unit shown:
// above 0 and not above kMaxMeasuredFlow, far beyond any mine's.
constexpr double kMaxMeasuredFlow = 100000.0;
TNumberRange MeasuredFlowRange();
// A measured flow as the scheme file keeps it: a whole number (the mark's
// Value) and the unit it is in (the mark's Flag: 0 the unit of the tables,
// 1 m3/s, 60 m3/min, 100 hundredths of m3/s).
struct TMeasuredFlow {
    int32_t Value = -1;
    uint8_t Flag = 0;
};
// The flow `value`, given in the unit shown (1 m3/s, 60 m3/min), as the
// file keeps it: a whole number as given; in m3/s with decimals, whole
// hundredths of m3/s (12,6 m3/s is 1260, shown as 12,6 again); in m3/min
// with decimals, the nearest whole (halves to even). `rounded` (when
// given) tells, in Russian, how the figure shown afterwards differs from the
// one given; it stays empty when they are the same number.
TMeasuredFlow MeasuredFlowOf(double value, int unitsShown, QString* rounded = nullptr);
// A measured flow typed over the branch mark's, in the unit shown, as Enter
// takes it: Unchanged for the figure the mark shows (either separator, any
// trailing zeros: a row confirmed as it stands), Taken with the new mark
// (an empty text: no flow, -1), Refused with the message naming `field` for
// a text that is no number or outside MeasuredFlowRange. `rounded` as for
// MeasuredFlowOf.
enum class TMeasuredFlowEntry { Unchanged, Taken, Refused };
TMeasuredFlowEntry ReadMeasuredFlowEntry(const QString& text, const TGBranchMarkRec& mark,
                                         int unitsShown, const QString& field, TMeasuredFlow& flow,
                                         QString& message, QString& rounded);

// The air of a run's flow cell, in m3/s as the run computed it, kept by the
// grid beside the text the cell shows (TAStringGrid::SetCellNumber): the
// text is that air rounded in the unit shown, and a switch of the unit, the
// consumers' supply, the stability tables and the reports work from the
// air, so that they read in both units as the run wrote them. The air goes
// with its row when rows are sorted, and stands while the cell shows the
// text it was kept with.
void NoteFlowAir(TAStringGrid& grid, int col, int row, double airPerSecond);
// The air of a flow cell: the air kept for it, else its text read in
// `units` (1 m3/s, 60 m3/min). False when the text holds no number.
bool FlowAirOf(const TAStringGrid& grid, int col, int row, int units, double& airPerSecond);

// Row 1 of the flow columns of the branch and fan grids (and the consumer
// grid when given) with the display unit: 1 m3/s, anything else m3/min.
void SetFlowUnitHeadings(TAStringGrid& branches, TAStringGrid& fans, TAStringGrid* consumers,
                         int unitsFactor);

// The one set of network tables of the program.
TNetworkTables& NetworkTables();

// Typed reads of cells through the lenient conversion (either separator,
// blanks ignored); an unreadable or empty cell gives the default.
double CellFloat(const TAStringGrid& grid, int col, int row, double def = 0.0);
int CellInt(const TAStringGrid& grid, int col, int row, int def = 0);

// The data rows (as the grid stands) removed at once, the others keeping
// their order and the current row its place, as DeleteGridRow removing them
// one by one did (the last data row emptied instead).
void DeleteGridRowsTogether(TAStringGrid& grid, const QVector<int>& rows);
