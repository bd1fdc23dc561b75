/*
 * Holds the network's editable tables and the rules of what their cells may contain. A typed text
 * goes through CellValueError, which takes the cell's rule from CellRule, parses and range-checks
 * the text and then looks for a duplicate number. Changes made on the scheme, such as a
 * renumbered, renamed or cut branch, are carried into the branch, fan, consumer and node rows and
 * into the stored route texts, with hooks passing route changes on. Flows are kept as text in the
 * unit shown, so a change of unit rewrites typed cells and pins drawn measurements to their old
 * unit.
 */
#include "NetworkTables.h"

#include "AGridUtils.h"
#include "ANumberField.h"
#include "AUtils.h"
#include "CalcSettingsRanges.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GTypes.h"
#include "SchemeConsistency.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

TLogMessageProc LogMessageCallback;
std::function<void(int32_t, const QString&)> RouteBranchRenamedHook;
std::function<void(int32_t, int32_t)> RouteBranchRenumberedHook;
std::function<void(const TRouteCut&)> RouteBranchCutHook;
TQuestionProc QuestionCallback;
TMessageProc MessageCallback;

// Without an installed callback the message is dropped, so code that logs can run with no window
// present.
void LogMessage(const QString& text, int flags, int number) {
    if (LogMessageCallback)
        LogMessageCallback(text, flags, number);
}

// Without a callback the answer is no, so an action that asks first is not carried out when nobody
// can be asked.
bool AskQuestion(const QString& text) {
    return QuestionCallback ? QuestionCallback(text) : false;
}

void ShowMessageText(const QString& text) {
    if (MessageCallback)
        MessageCallback(text);
}

TCalcSettings CalcSettings;

namespace {
// The drawing shows measured flows in the unit of the tables.
[[maybe_unused]] const bool g_flowUnitsTold = [] {
    // The setting is read each time the function is called, so a later change of units is
    // followed. Only 60 means per minute; any other factor counts as 1.
    FlowUnitsShown = [] { return CalcSettings.UnitsFactor == 60 ? 60 : 1; };
    return true;
}();
} // namespace

QString SchemeName;
QString SchemeVariant;
QString OutsideTemperature;
QString MineTemperature;
QString OutsidePressure;
QString MinePressure;
QString SurfaceNodeText;

void ClearSchemeHeader() {
    for (QString* value : {&SchemeName, &SchemeVariant, &OutsideTemperature, &MineTemperature,
                           &OutsidePressure, &MinePressure, &SurfaceNodeText})
        value->clear();
}

// The first three characters of each line are the code that TypeCodeOfPickerLine cuts out, so the
// padding is part of the format. The plain working must stay first, because typeRule replaces the
// first code with words, and the list must stand above kTypeCodes, which is built from it during
// static initialisation.
const QStringList kTypePickerLines = {
    QStringLiteral("         Выработка"),
    QStringLiteral("=      Фикс.расход"),
    QStringLiteral("В      Вентилятор"),
    QStringLiteral("ВО   Вентилятор остановлен"),
    QStringLiteral("Р      Регулятор"),
    QStringLiteral("ЕТ  Ест.тяга"),
    QStringLiteral("ОЗ  Очистной забой"),
    QStringLiteral("ТЗ  Тупиковый забой"),
    QStringLiteral("ВМП Место установки ВМП"),
    QStringLiteral("АУ  Анализ устойчивости"),
    QStringLiteral("УП  Сводный расчет устойчивости"),
};

// "ОЗ  Очистной забой" gives "ОЗ" and "ВМП Место установки ВМП" gives "ВМП". The first line starts
// with blanks only and gives the empty code of a plain working.
QString TypeCodeOfPickerLine(const QString& line) {
    return line.left(3).trimmed();
}

// The constructor installs this as the read-only rule of the branch grid and its hidden copy. It
// depends on the row's type, so the same column stays open for typing in rows of other types.
bool FixedFlowRegulatorCell(const TAStringGrid& data, int col, int row) {
    return col == dcCalcRegulator && IsFixedFlowType(BranchTypeCodeOfRow(data, row));
}

// Blanks are removed everywhere, not only at the ends: " В О" becomes "ВО". A cell without blanks
// is returned as it is, which spares the copy in the usual case.
QString BranchTypeCode(const QString& cell) {
    const auto blank = [](QChar c) { return c.isSpace(); };
    if (std::none_of(cell.cbegin(), cell.cend(), blank))
        return cell;
    QString code = cell;
    code.removeIf(blank);
    return code;
}

QString BranchTypeCodeOfRow(const TAStringGrid& data, int row) {
    return BranchTypeCode(data.Cells(dcType, row));
}

// A name of blanks counts as no name and the number stands in for it; a real name is returned with
// its own blanks untouched.
QString BranchNameInText(int32_t number, const QString& name) {
    return name.trimmed().isEmpty() ? QString::number(number) : name;
}

bool IsFixedFlowType(const QString& type) {
    return type == kTypeFixedFlow || type == kTypeFixedReleased;
}

// A natural draught branch needs a resistance only while its draught is 0. Fans, running, stopped
// or reversed, and fixed-flow branches need none; any other code, the empty one of a plain working
// included, does.
bool TypeNeedsResistance(const QString& type, double draught) {
    if (type == kTypeNaturalDraught)
        return draught == 0;
    return type != kTypeFan && type != kTypeFanStopped && type != kTypeReversed &&
           !IsFixedFlowType(type);
}

namespace {

// Which columns of the network grids hold numbers.
bool NumberColumn(const TNetworkTables& t, const TAStringGrid& grid, int col) {
    // Grids are recognised by their address within this object, not by content, so the hidden
    // copies TablDanRev and TablVenRev fall through to the final false.
    if (&grid == &t.TablData)
        return col >= 0 && col < kDataColCount && col != dcType && col != dcName && col != dcSeam &&
               col != dcWorkingKind;
    // The range test relies on the fan columns from the blade angle to the depression standing
    // next to each other; a text column put between them would be treated as numeric.
    if (&grid == &t.TablVen)
        return col == vcNumber || (col >= vcBladeAngle && col <= vcDepression);
    if (&grid == &t.TablConsumers)
        return col == ccNumber || col == ccRequired || col == ccComputed || col == ccProvision;
    if (&grid == &t.TablDavl)
        return col == ncNumber || col == ncPressure || (col >= ncX && col <= ncZ0);
    // The goaf's values beside their captions.
    if (&grid == &t.TablVP)
        return col == 1;
    return false;
}

// The number part of a cell: the aerodynamic coefficient may end in a shape
// suffix after a dash ("25-А"); a leading minus is a sign.
qsizetype NumberPartLength(const TNetworkTables& t, const TAStringGrid& grid, int col,
                           const QString& text) {
    if (&grid == &t.TablData && col == dcAeroCoef) {
        const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
        if (dash > 0)
            return dash;
    }
    return text.size();
}

} // namespace

// Looks for another row that already holds the typed number, in the branch and node number columns
// only. Numbers are compared by value, not as text, and the edited row is skipped so that retyping
// its own number is no clash. An unreadable text or 0 gives an empty answer. The grid still holds
// the old text at this point, which is how the node message can name both the old and the new
// number.
QString TNetworkTables::NumberInUseText(const TAStringGrid& grid, int col, int row,
                                        const QString& text) const {
    const bool branches = &grid == &TablData && col == dcNumber;
    const bool nodes = &grid == &TablDavl && col == ncNumber;
    int number = 0;
    if ((!branches && !nodes) || !TryTextToInt(text, number) || number == 0)
        return QString();
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        int other = 0;
        if (r != row && TryTextToInt(grid.Cells(col, r), other) && other == number)
            return branches ? BranchNumberInUseText()
                            : NodeNumberInUseText(TextToIntDef(grid.Cells(col, row), 0), number);
    }
    return QString();
}

namespace {

// The largest values a typed cell may hold: far above any mine's, and small
// enough that no analysis overflows on them.
constexpr double kMaxAirwayLength = 100000; // m
constexpr double kMaxSection = 1000;        // m2
constexpr double kMaxAeroCoef = 10000;      // alpha * 1e4
constexpr double kMaxFlow = 1e6;            // m3/s or m3/min
constexpr double kMaxGasFlow = 10000;       // m3/min
constexpr double kMaxDraught = 10000;       // mm of water, either sign
constexpr double kMaxHeight = 1000;         // m
constexpr double kMaxPeople = 100000;
constexpr double kMaxLumpDiameter = 10;      // m
constexpr double kMaxCoalTemperature = 3000; // degrees C
constexpr double kAbsoluteZero = -273.15;    // degrees C
// Together with kMaxNodeMark this has to keep 2 * 1e8 + 1e5 = 200 100 000 within the scheme file's
// coordinate bound; the static_assert below stops the build otherwise.
constexpr double kMaxNodePlane = 1e8;        // m: what the drawing holds
constexpr double kMaxNodeMark = 100000;      // m
constexpr double kMaxFanCoef = 1e6;          // as the fan library takes
// A node of the table turned into the spatial view lies no farther out than
// its plane coordinates and mark together: within what a scheme file holds,
// also when the turned scheme is kept as the plan.
static_assert(2 * kMaxNodePlane + kMaxNodeMark <= TSchemeFileBounds::kMaxCoordinate);

// With loIncluded false the lower bound itself is refused: upTo(0, 100, false) rejects 0 but takes
// 0.5.
TNumberRange upTo(double lo, double hi, bool loIncluded = true) {
    TNumberRange r = TNumberRange::Between(lo, hi);
    r.MinIncluded = loIncluded;
    return r;
}

TCellRule numberRule(TNumberRange range) {
    TCellRule r;
    r.Kind = TCellRule::Number;
    r.Range = range;
    return r;
}

// Only the kind differs from numberRule, and it makes CellValueError parse the text as an integer
// before the same range test.
TCellRule wholeRule(TNumberRange range) {
    TCellRule r = numberRule(range);
    r.Kind = TCellRule::Whole;
    return r;
}

// Choices keeps the real codes for the comparison, while ChoicesText is made from a copy whose
// empty first code is replaced by words, since an empty entry would be invisible in the message.
TCellRule typeRule() {
    TCellRule r;
    r.Kind = TCellRule::Choice;
    r.Choices = kTypeCodes;
    QStringList named = kTypeCodes;
    named.first() = QStringLiteral("пусто (выработка)");
    r.ChoicesText = named.join(QStringLiteral(", "));
    return r;
}

// CellValueError accepts any text under this rule. What keeps a user from typing into result
// columns is the read-only setup in the TNetworkTables constructor.
TCellRule resultRule() {
    TCellRule r;
    r.Kind = TCellRule::Result;
    return r;
}

// Gives the rule of one branch column. The consumer page takes its type and required flow rules
// from here too, so a limit changed here applies on both pages.
TCellRule branchRule(int col) {
    const TNumberRange resistance = TNumberRange::Between(0, kMaxResistance);
    switch (col) {
    case dcNumber:
    case dcStartNode:
    case dcEndNode:
        return wholeRule(TNumberRange::Positive());
    case dcType:
        return typeRule();
    case dcResistance:
    case dcSetRegulator:
    case dcCalcRegulator: // typed: the emergency regulator of the airway
    case dcLaminar:
        return numberRule(resistance);
    case dcLength:
        return numberRule(TNumberRange::Between(0, kMaxAirwayLength));
    case dcSection:
        return numberRule(TNumberRange::Between(0, kMaxSection));
    case dcAeroCoef: {
        TCellRule r = numberRule(TNumberRange::Between(0, kMaxAeroCoef));
        // The range stays that of a plain number; the changed kind lets CellValueError split off a
        // shape suffix before parsing.
        r.Kind = TCellRule::AeroCoef;
        return r;
    }
    case dcRequiredFlow:
        return numberRule(TNumberRange::Between(0, kMaxFlow));
    case dcFlowNormal:
    case dcFlowEmergency:
    case dcVelocity:
    case dcDepression:
    case dcGasPercent:
    case dcFireSpreadTime:
        return resultRule();
    case dcGasFlow:
        return numberRule(TNumberRange::Between(0, kMaxGasFlow));
    case dcNaturalDraught:
        return numberRule(TNumberRange::Between(-kMaxDraught, kMaxDraught));
    case dcHeight:
        return numberRule(TNumberRange::Between(0, kMaxHeight));
    case dcPeople:
        return wholeRule(TNumberRange::Between(0, kMaxPeople));
    case dcInclination:
        return numberRule(TNumberRange::Between(-90, 90));
    case dcCoalTemperature:
        // The lower bound is left out, so exactly -273.15 is refused while -273 is taken.
        return numberRule(upTo(kAbsoluteZero, kMaxCoalTemperature, false));
    case dcLumpDiameter:
        return numberRule(TNumberRange::Between(0, kMaxLumpDiameter));
    case dcCoalLoss:
        return numberRule(TNumberRange::Between(0, 100));
    default: // the name, the seam and the working's kind
        return TCellRule();
    }
}

// The goaf table holds one parameter per row, so the rule is chosen by row instead of by column.
// Lengths, advance rate, seam thickness and lump diameter leave 0 out of their ranges.
TCellRule goafRule(int row) {
    switch (row) {
    case vpFaceLength:
        return numberRule(upTo(0, kMaxAirwayLength, false));
    case vpAdvanceRate:
        return numberRule(upTo(0, 1000, false));
    case vpGoafLength:
    case vpCellSize:
        return numberRule(upTo(0, kMaxAirwayLength, false));
    case vpCoalLoss:
        return numberRule(TNumberRange::Between(0, 100));
    case vpGasContent:
        return numberRule(TNumberRange::Between(0, 1000));
    // The class is compared as text, not as a number, so "2" is taken and "2.0" is refused.
    case vpCaving: {
        TCellRule r;
        r.Kind = TCellRule::Choice;
        r.Choices = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
        r.ChoicesText = QStringLiteral("1, 2, 3");
        return r;
    }
    case vpSeamThickness:
        return numberRule(upTo(0, 100, false));
    case vpLumpDiameter:
        return numberRule(upTo(0, kMaxLumpDiameter, false));
    case vpInflowTemperature: // as the natural draught takes the air's
        return numberRule(upTo(kAbsoluteZero, 100, false));
    case vpFirstBranch:
    case vpFirstNode:
        return wholeRule(TNumberRange::Positive());
    default:
        return TCellRule();
    }
}

// The number part of an aerodynamic coefficient and whether what follows
// it is a shape the run reads: "-" and one of К, С, Т in either case.
bool splitAeroCoef(const QString& text, QString& number) {
    // The search starts at position 1 so that a leading minus stays with the number. "25-К" gives
    // "25" and true; "25-А" and "25-" also give "25" but return false, because the suffix must be
    // exactly one of the known letters. A text without a dash is passed on whole.
    const qsizetype dash = text.indexOf(QLatin1Char('-'), 1);
    if (dash < 0) {
        number = text;
        return true;
    }
    number = text.left(dash).trimmed();
    const QString shape = text.mid(dash + 1);
    static const QString kLetters = QStringLiteral("КкСсТт");
    return shape.size() == 1 && kLetters.contains(shape.at(0));
}

QString enterText(const TCellRule& rule) {
    QString allowed = rule.Range.Text();
    // The range's text may already end in a full stop, and a second one is then not added.
    if (!allowed.endsWith(QLatin1Char('.')))
        allowed += QLatin1Char('.');
    return (rule.Kind == TCellRule::Whole ? QStringLiteral("Введите целое число ")
                                          : QStringLiteral("Введите число ")) +
           allowed;
}

} // namespace

// The picker's codes come first, in the picker's order, so the empty code stays at the front as
// typeRule expects. The four codes added after them can be typed into a cell although the picker
// has no line for them.
const QStringList kTypeCodes = [] {
    QStringList codes;
    for (const QString& line : kTypePickerLines)
        codes << TypeCodeOfPickerLine(line);
    codes << kTypeReversed << kTypeFire << QStringLiteral("ТВ") << kTypeFixedReleased;
    return codes;
}();

TCellRule BranchCellRule(int col) {
    return branchRule(col);
}

// The columns not named here are the pressure and the incoming and outgoing branches, which a run
// fills.
TCellRule NodeCellRule(int col) {
    switch (col) {
    case ncNumber:
        return wholeRule(TNumberRange::Positive());
    case ncX:
    case ncY:
        return numberRule(TNumberRange::Between(-kMaxNodePlane, kMaxNodePlane));
    case ncZ:
    case ncZ0:
        return numberRule(TNumberRange::Between(-kMaxNodeMark, kMaxNodeMark));
    default:
        return resultRule();
    }
}

// Picks the rule by the grid's address, then by column, or by row for the goaf table.
// CellValueError calls it for each non-empty text it checks.
TCellRule TNetworkTables::CellRule(const TAStringGrid& grid, int col, int row) const {
    if (&grid == &TablData)
        return BranchCellRule(col);
    if (&grid == &TablVen) {
        switch (col) {
        case vcNumber:
            return wholeRule(TNumberRange::Positive());
        case vcBladeAngle:
            return numberRule(TNumberRange::Between(-90, 90));
        case vcA:
        case vcB:
        case vcC:
            return numberRule(TNumberRange::Between(-kMaxFanCoef, kMaxFanCoef));
        case vcFlow:
        case vcDepression:
            return resultRule();
        default:
            return TCellRule();
        }
    }
    // The consumer page is a view of the branch table: what it takes goes
    // into the branch's row.
    if (&grid == &TablConsumers) {
        switch (col) {
        case ccType:
            return branchRule(dcType);
        case ccRequired:
            return branchRule(dcRequiredFlow);
        case ccName:
            return TCellRule();
        // The number, the computed flow and the provision are not typed on this page.
        default:
            return resultRule();
        }
    }
    if (&grid == &TablDavl)
        return NodeCellRule(col);
    if (&grid == &TablVP)
        return col == kVPValueCol ? goafRule(row) : resultRule();
    // The route tables and the hidden copies end here with a default rule, since their addresses
    // match none of the pages.
    return TCellRule();
}

// The goaf table and grids without heading rows keep a field's caption in column 0 of its own row;
// other grids give the joined column heading.
QString TNetworkTables::CellFieldName(const TAStringGrid& grid, int col, int row) const {
    if (&grid == &TablVP || grid.FixedRows() == 0)
        return grid.Cells(0, row).simplified();
    return ColumnFieldName(grid, col);
}

// Checks a text before it is stored and returns an empty string when it may be. Blank text clears
// a cell and passes, except where it would take a node's number away. Otherwise the rule's kind
// decides how the text is parsed, then come the range and last the search for the same number in
// another row. The field argument, when given, replaces the caption in the messages.
QString TNetworkTables::CellValueError(const TAStringGrid& grid, int col, int row,
                                       const QString& text, const QString& field) const {
    const QString t = TrimText(text);
    const QString name = field.isEmpty() ? CellFieldName(grid, col, row) : field;
    if (t.isEmpty())
        return EmptyNodeNumberText(grid, col, row, name);
    const TCellRule rule = CellRule(grid, col, row);
    switch (rule.Kind) {
    case TCellRule::Text:
    case TCellRule::Result:
        return QString();
    case TCellRule::Choice: {
        // Blanks inside a code do not matter: "В О" is compared as "ВО".
        const QString code = QString(t).remove(QLatin1Char(' '));
        if (rule.Choices.contains(code))
            return QString();
        return QStringLiteral("Поле \"%1\": \"%2\" не допускается. Допустимые значения: %3.")
            .arg(name, t, rule.ChoicesText);
    }
    case TCellRule::AeroCoef: {
        QString number;
        double v = 0;
        // A wrong suffix is refused even when the number before it is good: "25-А" ends here,
        // while "25-К" goes on to the range test with 25.
        if (!splitAeroCoef(t, number) || !TryTextToFloat(number, v))
            return QStringLiteral("Поле \"%1\": \"%2\" не допускается. Введите число %3, за ним "
                                  "можно \"-\" и букву формы сечения: К, С или Т.")
                .arg(name, t, rule.Range.Text());
        if (!rule.Range.Holds(v))
            return NumberOutOfRangeText(name, t, rule.Range);
        break;
    }
    case TCellRule::Number:
    case TCellRule::Whole: {
        double v = 0;
        int whole = 0;
        const bool number =
            rule.Kind == TCellRule::Whole ? TryTextToInt(t, whole) : TryTextToFloat(t, v);
        // The whole number is copied into v so that one range test serves both kinds. After a
        // failed parse the value is not used, because the next test returns first.
        if (rule.Kind == TCellRule::Whole)
            v = whole;
        if (!number)
            return QStringLiteral("Поле \"%1\": \"%2\" не является %3. %4")
                .arg(name, t,
                     rule.Kind == TCellRule::Whole ? QStringLiteral("целым числом")
                                                   : QStringLiteral("числом"),
                     enterText(rule));
        if (!rule.Range.Holds(v))
            return QStringLiteral("Поле \"%1\": значение %2 недопустимо. %3")
                .arg(name, t, enterText(rule));
        break;
    }
    }
    // Reached only by numeric kinds that passed parsing and range, so the duplicate search is
    // given a valid number.
    return NumberInUseText(grid, col, row, t);
}

// Refuses to blank the number of a node row that has one. The number named in the message is read
// from the grid, which still holds it. A row without a number may stay blank, and a row outside
// the data rows is not checked.
QString TNetworkTables::EmptyNodeNumberText(const TAStringGrid& grid, int col, int row,
                                            const QString& field) const {
    if (&grid != &TablDavl || col != ncNumber || row < grid.FixedRows() || row >= grid.RowCount())
        return QString();
    const QString number = TrimText(grid.Cells(col, row));
    if (number.isEmpty())
        return QString();
    return QStringLiteral("Поле \"%1\": номер узла %2 не может быть пустым: строка хранит "
                          "запись узла (X, Y, Z, Z0), и без номера она ничья. Номер узла меняют "
                          "на схеме, в свойстве \"Узел\".")
        .arg(field.isEmpty() ? CellFieldName(grid, col, row) : field, number);
}

// Joins the heading rows into one caption: "Сопрот." over "выраб., km" becomes "Сопрот. выраб.,
// km". Blank heading cells are skipped, so "Пласт" over an empty cell gives "Пласт" without a
// trailing blank.
QString TNetworkTables::ColumnFieldName(const TAStringGrid& grid, int col) {
    QStringList parts;
    for (int r = 0; r < grid.FixedRows(); ++r)
        if (const QString t = grid.Cells(col, r).simplified(); !t.isEmpty())
            parts << t;
    return parts.join(QLatin1Char(' '));
}

QString SignificantDigitsText(double v, int digits) {
    // Zero and non-finite values are formatted directly, because they have no usable logarithm.
    if (!std::isfinite(v) || v == 0)
        return FloatToStrGeneral(v);
    // The magnitude is the power of ten of the first digit. For 0.0123456 and 3 digits it is -2,
    // so 3 - 1 + 2 = 4 decimals give 0.0123. For 1234.6 the count would be -1 and is clamped to 0,
    // giving 1235: digits before the separator are not rounded away.
    const int magnitude = int(std::floor(std::log10(std::abs(v))));
    const int decimals = std::clamp(digits - 1 - magnitude, 0, 15);
    QString text = FloatToStrFixed(v, decimals);
    // Zeros are trimmed only behind a separator; without this test 1200 would turn into 12. If the
    // zeros took all the decimals, as in 2.00, the separator left at the end goes too, whichever
    // character it is.
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (!text.isEmpty() && !text.back().isDigit())
            text.chop(1);
    }
    return text;
}

// Shortens a number for display only when it has more significant digits than a typed one. The
// digits are counted in the text itself: "0.0012500" collects 00012500, loses the leading zeros
// and then the trailing ones, and counts as 3. An exponent's digits are not counted.
QString ShownFullPrecisionText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype end = t.indexOf(QLatin1Char('E'), 0, Qt::CaseInsensitive);
    if (end < 0)
        end = t.size();
    QString digits;
    bool fraction = false;
    for (qsizetype i = 0; i < end; ++i) {
        const QChar ch = t[i];
        if (ch.isDigit())
            digits += ch;
        else if (ch == QLatin1Char('.') || ch == QLatin1Char(','))
            fraction = true;
    }
    while (digits.startsWith(QLatin1Char('0')))
        digits.remove(0, 1);
    // Without a fraction the trailing zeros may be real digits of the number, so 1200 counts as
    // four.
    while (fraction && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    double v = 0;
    // Short or unreadable text is returned exactly as it came, with its blanks, so that a caller
    // can tell by comparison that nothing was shortened.
    if (digits.size() <= kTypedDigits || !TryTextToFloat(t, v))
        return text;
    return SignificantDigitsText(v, kShownDigits);
}

bool IsFullPrecisionColumn(int col) {
    return col == dcResistance || col == dcSection || col == dcGasFlow || col == dcLaminar ||
           col == dcCoalTemperature;
}

// Gives the text to draw, not the text to store: the grid is not changed, so the full precision
// stays in the cell. Long numbers of the full-precision columns are shortened first; otherwise a
// plain number only has its decimal separator changed to the one in use.
QString TNetworkTables::ShownCellText(const TAStringGrid& grid, int col,
                                      const QString& text) const {
    if (!NumberColumn(*this, grid, col))
        return text;
    if (&grid == &TablData && IsFullPrecisionColumn(col)) {
        const QString shown = ShownFullPrecisionText(text);
        if (shown != text)
            return shown;
    }
    const QChar sep = Utils_DecimalSeparator();
    const QChar other = sep == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    // Only the part before a shape suffix is examined, so a suffix does not keep the number from
    // being read.
    const qsizetype n = NumberPartLength(*this, grid, col, text);
    const QString number = text.left(n);
    double value = 0;
    // Only a plain number with one separator, the other one: a grouped or
    // odd text is shown as stored.
    if (number.count(other) != 1 || number.contains(sep) ||
        !TryTextToFloat(number.trimmed(), value))
        return text;
    // The replacement is made in the whole text at the position found in its number part, which
    // keeps the suffix: with a comma in use "2.5-К" becomes "2,5-К".
    QString shown = text;
    shown[number.indexOf(other)] = sep;
    return shown;
}

// Both units are reduced to 60 or 1 first, and equal units return the text unchanged. The value
// goes through m3/s: 90 m3/min is 90 / 60 * 1 = 1.5 m3/s. Blank, unreadable or non-finite text is
// returned as it was.
QString ConvertedFlowText(const QString& text, int fromUnits, int toUnits) {
    const double from = fromUnits == 60 ? 60.0 : 1.0;
    const double to = toUnits == 60 ? 60.0 : 1.0;
    double v = 0;
    if (from == to || !TryTextToFloat(text, v) || !std::isfinite(v))
        return text;
    // The product's last binary digit is no digit of the air: 2.53 m3/s is
    // 151.8 m3/min, not 151.79999999999998.
    const double converted = QString::number(v / from * to, 'g', 15).toDouble();
    return FloatToStrAtLeast(converted, to == 1.0 ? 2 : 0);
}

// Rewrites the required flows in the branch table and in the consumer view together, so that both
// pages show the same figure. It must run once per change of unit: the cells do not record their
// unit, and a second run would turn 2 into 120 and then into 7200.
void ConvertTypedFlows(TNetworkTables& tables, int fromUnits, int toUnits) {
    auto convert = [&](TAStringGrid& grid, int col) {
        if (col >= grid.ColCount())
            return;
        for (int row = grid.FixedRows(); row < grid.RowCount(); ++row)
            if (const QString text = grid.Cells(col, row); !text.trimmed().isEmpty())
                if (const QString shown = ConvertedFlowText(text, fromUnits, toUnits);
                    shown != text)
                    grid.SetCells(col, row, shown);
    };
    convert(tables.TablData, dcRequiredFlow);
    convert(tables.TablConsumers, ccRequired);
}

// No figure is changed here. When the unit really changes, flows that relied on the tables' unit
// are marked with the old one, so they keep their meaning under the new setting.
void ConvertMeasuredFlows(TGCollFigure& scheme, int fromUnits, int toUnits) {
    if ((fromUnits == 60) != (toUnits == 60))
        KeepMeasuredFlowUnits(scheme, fromUnits);
}

// A value of -1 is no measurement and is passed over, as is a mark whose flag already keeps its
// own unit. A flow of 120 entered while the tables showed m3/min has flag 0; it gets flag 60 here
// and still means 120 m3/min after the tables change to m3/s.
void KeepMeasuredFlowUnits(TGCollFigure& scheme, int units) {
    for (int i = 0; i < scheme.Count(); ++i)
        if (TGBranch* b = scheme.BranchAt(i);
            b && b->FlowMark.Value != -1 && !FlowUnitIsKept(b->FlowMark.Flag))
            b->FlowMark.Flag = units == 60 ? 60 : 1;
}

// Zero is left out of the range: a measurement is removed by blanking the field, which
// ReadMeasuredFlowEntry handles before it applies this range.
TNumberRange MeasuredFlowRange() {
    TNumberRange range;
    range.Min = 0;
    range.MinIncluded = false;
    range.Max = kMaxMeasuredFlow;
    return range;
}

namespace {

QString flowUnitName(int units) {
    return units == 60 ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
}

// The number a text shows, read on either separator.
bool shownNumber(const QString& text, double& v) {
    return TryTextToFloat(TrimText(text), v);
}

} // namespace

// Turns a typed flow into the whole number and unit flag that a mark stores. In m3/s, 5 is kept as
// 5 with flag 0, while 3.367 is scaled by 100 and kept as 337 hundredths. If rounded is given, it
// receives a note when the stored figure differs from the typed one and is emptied otherwise.
TMeasuredFlow MeasuredFlowOf(double value, int unitsShown, QString* rounded) {
    TMeasuredFlow flow;
    const bool perSecond = unitsShown != 60;
    if (perSecond && value != std::round(value)) {
        // The file keeps whole numbers: m3/s with decimals go in as
        // hundredths of m3/s, the figures a run shows.
        flow.Value = RoundEven(value * kFlowHundredthsPerSecond);
        flow.Flag = kFlowHundredthsPerSecond;
    } else {
        // In m3/min decimals are not kept: 120.4 is stored as 120, and the check below reports the
        // difference.
        flow.Value = RoundEven(value);
        flow.Flag = 0; // the unit of the tables, the one shown
    }
    if (rounded) {
        rounded->clear();
        // The stored value is formatted and read back just as it will be shown, so the note
        // compares the typed figure with what the user is going to see.
        TGBranchMarkRec mark;
        mark.Value = flow.Value;
        mark.Flag = flow.Flag;
        const QString shown = MeasuredFlowText(mark, unitsShown == 60 ? 60 : 1);
        double after = 0;
        // A sum such as 3,36 + 1 is no exact binary figure: the figure
        // shown differs when it differs beyond that noise.
        if (shownNumber(shown, after) &&
            std::abs(after - value) > 1e-9 * std::max(1.0, std::abs(value))) {
            const QString unit = flowUnitName(unitsShown);
            *rounded = QStringLiteral("%1 %2 сохранен как %3 %2")
                           .arg(FloatToStrGeneral(value), unit, shown);
        }
    }
    return flow;
}

// Decides what a typed measured flow does to its mark. The order matters: blank text removes a
// flow, the figure already shown leaves the mark alone, and only then is a new number read and
// range-checked. On Refused the message holds the reason and flow is not touched; on Taken flow
// holds the new content, and rounded may hold a note for the user.
TMeasuredFlowEntry ReadMeasuredFlowEntry(const QString& text, const TGBranchMarkRec& mark,
                                         int unitsShown, const QString& field, TMeasuredFlow& flow,
                                         QString& message, QString& rounded) {
    // Both texts are emptied first, so a caller that reuses its strings does not show a message
    // from an earlier entry.
    message.clear();
    rounded.clear();
    const QString typed = TrimText(text);
    const QString shown = MeasuredFlowText(mark, unitsShown);
    double was = 0, v = 0;
    if (typed.isEmpty()) {
        if (mark.Value == -1)
            return TMeasuredFlowEntry::Unchanged;
        flow = TMeasuredFlow{};
        return TMeasuredFlowEntry::Taken;
    }
    // The figure shown, confirmed as it stands, is the flow kept: not the
    // rounded figure read back.
    if (mark.Value != -1 && shownNumber(shown, was) && shownNumber(typed, v) && v == was)
        return TMeasuredFlowEntry::Unchanged;
    TNumberRange range = MeasuredFlowRange();
    range.Unit = flowUnitName(unitsShown);
    if (!ReadNumberField(field, typed, range, v, message))
        return TMeasuredFlowEntry::Refused;
    flow = MeasuredFlowOf(v, unitsShown, &rounded);
    return TMeasuredFlowEntry::Taken;
}

// Gives the angle in whole degrees, positive when the branch rises from start to end. With length
// 100, start -200 and end -150 the height difference is 50, asin(0.5) is 30, and the result is 30;
// swapping the ends gives -30. A height of 0 counts as not given, and a length that is not above 0
// gives no angle either.
std::optional<double> InclinationFromHeights(double length, double zStart, double zEnd) {
    if (!(length > 0) || zStart == 0 || zEnd == 0)
        return std::nullopt;
    const double dz = std::abs(zStart - zEnd);
    // A height difference greater than the length has no arcsine, so the angle is then taken as 0.
    const double a = dz > length ? 0 : std::nearbyint(std::asin(dz / length) * 180 / M_PI);
    return zStart > zEnd ? -a : a;
}

// Keeps the unrounded value beside the displayed text. The text is written before the number,
// because the number belongs to the text now in the cell. An empty text or a non-finite value
// drops the stored number, so no old one is left behind.
void SetWorkedOutCell(TAStringGrid& data, int col, int row, const QString& text, double value) {
    data.SetCells(col, row, text);
    if (text.isEmpty() || !std::isfinite(value))
        data.ForgetCellNumber(col, row);
    else
        data.SetCellNumber(col, row, value);
}

// A cell counts as worked out when its column can be, it has a stored number and its text is not
// blank. A text without a stored number beside it is therefore taken as typed.
bool WorkedOutCell(const TAStringGrid& data, int col, int row) {
    double value = 0;
    return kWorkedOutCols.contains(col) && row >= data.FixedRows() &&
           data.CellNumber(col, row, value) && !data.Cells(col, row).trimmed().isEmpty();
}

// A stored number is copied only where both grids show the same text in the same row, so a cell
// that has been retyped does not inherit a value that belongs to another text. Rows beyond the
// shorter grid are not compared.
void CopyWorkedOutMarks(const TAStringGrid& from, TAStringGrid& to) {
    const int rows = std::min(from.RowCount(), to.RowCount());
    for (int r = from.FixedRows(); r < rows; ++r)
        for (int col : kWorkedOutCols) {
            double value = 0;
            if (from.CellNumber(col, r, value) && from.Cells(col, r) == to.Cells(col, r))
                to.SetCellNumber(col, r, value);
        }
}

// The number is kept in m3/s whatever unit the text shows, which is the form FlowAirOf returns
// without conversion. A non-finite value changes nothing.
void NoteFlowAir(TAStringGrid& grid, int col, int row, double airPerSecond) {
    if (std::isfinite(airPerSecond))
        grid.SetCellNumber(col, row, airPerSecond);
}

// Returns a cell's flow in m3/s. The stored number is preferred, since the text may be rounded;
// without it the text is read and divided by 60 when the tables show m3/min, so "90" gives 1.5.
// Blank or unreadable text returns false.
bool FlowAirOf(const TAStringGrid& grid, int col, int row, int units, double& airPerSecond) {
    // A number is kept only beside a flow's text, and only while it stands.
    if (grid.CellNumber(col, row, airPerSecond))
        return true;
    double value = 0;
    if (!TryTextToFloat(grid.Cells(col, row).trimmed(), value) || !std::isfinite(value))
        return false;
    airPerSecond = value / (units == 60 ? 60.0 : 1.0);
    return true;
}

// Writes the unit into the second heading row, index 1. Each block first tests that the grid has
// that row and column, so a smaller grid is left alone, and consumers may be null. Only the
// headings change here; the figures are converted by ConvertTypedFlows.
void SetFlowUnitHeadings(TAStringGrid& branches, TAStringGrid& fans, TAStringGrid* consumers,
                         int unitsFactor) {
    const bool perSecond = unitsFactor == 1;
    if (branches.RowCount() > 1 && branches.ColCount() > dcFlowNormal) {
        branches.SetCells(dcFlowNormal, 1,
                          perSecond ? QStringLiteral("нор.реж, м3/с")
                                    : QStringLiteral("нор.реж, м3/мин"));
        branches.SetCells(dcRequiredFlow, 1,
                          perSecond ? QStringLiteral("расх.,м3/с")
                                    : QStringLiteral("расх.,м3/мин"));
    }
    if (branches.RowCount() > 1 && branches.ColCount() > dcFlowEmergency)
        branches.SetCells(dcFlowEmergency, 1,
                          perSecond ? QStringLiteral("ав.реж, м3/с")
                                    : QStringLiteral("ав.реж, м3/мин"));
    if (fans.RowCount() > 1 && fans.ColCount() > vcFlow)
        fans.SetCells(vcFlow, 1,
                      perSecond ? QStringLiteral("воздуха, м3/с")
                                : QStringLiteral("воздуха, м3/мин"));
    if (consumers && consumers->RowCount() > 1 && consumers->ColCount() > ccComputed) {
        consumers->SetCells(ccRequired, 1,
                            perSecond ? QStringLiteral("расход, м3/с")
                                      : QStringLiteral("расход, м3/мин"));
        NameConsumerFlowColumns(*consumers, branches);
    }
}

void TNetworkTables::SetUnitHeadings(int unitsFactor) {
    SetFlowUnitHeadings(TablData, TablVen, &TablConsumers, unitsFactor);
}

double CellFloat(const TAStringGrid& grid, int col, int row, double def) {
    return TextToFloatDef(grid.Cells(col, row), def);
}

// Blanks inside the text are dropped, so "1 200" reads as 1200; an empty or unreadable cell gives
// def.
int CellInt(const TAStringGrid& grid, int col, int row, int def) {
    // Blanks of a formatted number are dropped, as the grid lookups do.
    QString t = grid.Cells(col, row);
    t.remove(QLatin1Char(' '));
    return TextToIntDef(t, def);
}

namespace {

// Each pair holds the texts of heading rows 0 and 1 of one column, so the grid needs both rows and
// at least count columns before the call.
void setHeader(TAStringGrid& grid, const char* const (*texts)[2], int count) {
    for (int c = 0; c < count; ++c) {
        grid.SetCells(c, 0, QString::fromUtf8(texts[c][0]));
        grid.SetCells(c, 1, QString::fromUtf8(texts[c][1]));
    }
}

// An entry's position is its column number, so a new column needs its heading at the same place.
// The texts are more than decoration: ColumnFieldName joins them into the field names that error
// messages quote.
const char* const kDataHeader[kDataColCount][2] = {
    {"Номер", "ветви"},        {"Нач.", "узел"},
    {"Кон.", "узел"},          {"Тип ", "ветви"},
    {"Сопрот.", "выраб., km"}, {"Длина", "  м  "},
    {"Сеч. ", "кв.м "},        {"К.аэр", "сопр."},
    {"Зад.R", "регул, km"},    {"Расч.R", "Авар.рег."},
    {"Треб.", "расх."},        {"Расход.", "нор.реж"},
    {"Расход ", "ав.реж "},    {"Скор.", " м/с "},
    {"Депресс.", "мм.вд.ст"},  {" Наименование  ", "  выработки    "},
    {"Газов.", "м3/мин"},      {"Конц.", "газа,%"},
    {"Ест.т. ", "Тепл.д."},    {"Вр.распр", "пож.,мин"},
    {"Высота", "выр-ки"},      {"Количество", "людей"},
    {"Угол", "наклона"},       {"Сопр.", "ламинарное"},
    {"Температура", "угля"},   {"Диаметр", "кусков"},
    {"Потери", "угля, %"},     {"Пласт", ""},
    {" Вид ", "ветви"},
};

const char* const kVenHeader[kVenColCount][2] = {
    {"Номер", "ветви"},
    {"Тип", "вентилятора"},
    {"Угол", "лопаток"},
    {"Коэф.", "  А  "},
    {"Коэф.", "  В  "},
    {"Коэф.", "  С  "},
    {" Расход  ", "воздуха, м3/с"},
    {"Депрессия", "мм.вд.ст."},
};

const char* const kConsumerHeader[kConsumerColCount][2] = {
    {"Номер", "ветви"},
    {" Тип ", "ветви"},
    {"Требуемый", "расход"},
    {"Расчетный", "расход"},
    {"Обеспеченность,", "    %     "},
    {"Наименование", " "},
};

const char* const kNodeHeader[kNodeColCount][2] = {
    {"  №  ", "узла"},
    {"Давление", "мм.вод.ст"},
    {"Входящие", " ветви "},
    {"Исходящие", " ветви "},
    {"Координата", "  Х       "},
    {"Координата", "  Y   "},
    {"Вертикальная", "  отметка Z "},
    {"Отметка", "поверхности Z0"},
};

// The position is the row in the goaf table, the same number that goafRule switches on, so
// captions and rules have to be reordered together.
const char* const kVPCaptions[kVPRowCount] = {
    "Длина очистного забоя, м",
    "Скорость подвигания очистного забоя, м",
    "Длина выработанного пространства, м",
    "Потери угля, %",
    "Природная газоносность угля, м3/т",
    "Размер ячейки по длине ВП (dY), м",
    "Обрушаемость пород (1,2,3)",
    "Вынимаемая мощность пласта, м",
    "Диаметр кусков породы, м",
    "Температура поступающего воздуха , град",
    "Номер начальной ветви ВП",
    "Номер начального узла ВП",
};

void makeEditable(TAStringGrid& grid) {
    grid.SetEditable(true);
}

} // namespace

// The sizes given to the grids here are only starting values; the Build methods set the final
// shape and headings. The order matters for BuildHiddenCopies, which reads the finished branch and
// fan headings. The two route tables are not made editable.
TNetworkTables::TNetworkTables()
    : TablData(kDataColCount, kHeaderRows + 1, 0, kHeaderRows),
      TablVen(kVenColCount, kHeaderRows + 1, 0, kHeaderRows),
      TablConsumers(kConsumerColCount, kHeaderRows + 1, 0, kHeaderRows), TablDavl(7, 5, 0, 1),
      TablVP(2, kVPRowCount, 1, 0), TempTableM(kRouteMColCount, 1, 0, 0),
      TempTableS(kRouteSColCount, 1, 0, 0), TablDanRev(10, 5, 0, kHeaderRows),
      TablVenRev(9, 3, 0, kHeaderRows) {
    TablData.SetName(QStringLiteral("TablData"));
    TablVen.SetName(QStringLiteral("TablVen"));
    TablConsumers.SetName(QStringLiteral("TablConsumers"));
    TablDavl.SetName(QStringLiteral("TablDavl"));
    TablVP.SetName(QStringLiteral("TablVP"));
    TempTableM.SetName(QStringLiteral("TempTableM"));
    TempTableS.SetName(QStringLiteral("TempTableS"));
    TablDanRev.SetName(QStringLiteral("TablDanRev"));
    TablVenRev.SetName(QStringLiteral("TablVenRev"));
    BuildNodeHeader();
    BuildTablVP();
    BuildTablDataHeader();
    BuildTablVenHeader();
    BuildConsumersHeader();
    BuildHiddenCopies();
    for (TAStringGrid* g :
         {&TablData, &TablVen, &TablConsumers, &TablDavl, &TablVP, &TablDanRev, &TablVenRev})
        makeEditable(*g);
    // A result is written only by a run.
    for (TAStringGrid* g : {&TablData, &TablDanRev}) {
        // Three rules work together: whole result columns are closed to typing,
        // FixedFlowRegulatorCell closes the computed regulator in fixed-flow rows, and
        // WorkedOutCell tells the grid which values were derived and not typed.
        g->SetReadOnlyCols(kDataResultCols);
        g->SetReadOnlyRule(FixedFlowRegulatorCell);
        g->SetWorkedOutRule(WorkedOutCell);
    }
    TablVen.SetReadOnlyCols(kVenResultCols);
    TablVenRev.SetReadOnlyCols(kVenResultCols);
    TablConsumers.SetReadOnlyCols(kConsumerReadOnlyCols);
    TablDavl.SetReadOnlyCols(kNodeResultCols);
}

// The row count is only ever raised, so rebuilding the heading keeps the data rows, and there is
// always one row below the fixed ones. The fan, consumer and node headings are built in the same
// way.
void TNetworkTables::BuildTablDataHeader() {
    TablData.SetColCount(kDataColCount);
    if (TablData.RowCount() < kHeaderRows + 1)
        TablData.SetRowCount(kHeaderRows + 1);
    TablData.SetFixedRows(kHeaderRows);
    setHeader(TablData, kDataHeader, kDataColCount);
}

void TNetworkTables::BuildTablVenHeader() {
    TablVen.SetColCount(kVenColCount);
    if (TablVen.RowCount() < kHeaderRows + 1)
        TablVen.SetRowCount(kHeaderRows + 1);
    TablVen.SetFixedRows(kHeaderRows);
    setHeader(TablVen, kVenHeader, kVenColCount);
}

void TNetworkTables::BuildConsumersHeader() {
    TablConsumers.SetColCount(kConsumerColCount);
    if (TablConsumers.RowCount() < kHeaderRows + 1)
        TablConsumers.SetRowCount(kHeaderRows + 1);
    TablConsumers.SetFixedRows(kHeaderRows);
    setHeader(TablConsumers, kConsumerHeader, kConsumerColCount);
}

void TNetworkTables::BuildNodeHeader() {
    TablDavl.SetColCount(kNodeColCount);
    if (TablDavl.RowCount() < kHeaderRows + 1)
        TablDavl.SetRowCount(kHeaderRows + 1);
    TablDavl.SetFixedRows(kHeaderRows);
    setHeader(TablDavl, kNodeHeader, kNodeColCount);
}

// Captions stand in the fixed column 0 and values in the column beside it; there are no heading
// rows, which is why field names are read from the row itself.
void TNetworkTables::BuildTablVP() {
    TablVP.SetColCount(2);
    TablVP.SetRowCount(kVPRowCount);
    TablVP.SetFixedCols(1);
    TablVP.SetDefaultRowHeight(30);
    TablVP.SetColWidths(0, 250);
    for (int r = 0; r < kVPRowCount; ++r)
        TablVP.SetCells(0, r, QString::fromUtf8(kVPCaptions[r]));
}

void TNetworkTables::BuildHiddenCopies() {
    // Header-only copies: the source's shape and its two header rows.
    auto copy = [](const TAStringGrid& from, TAStringGrid& to) {
        to.SetColCount(from.ColCount());
        to.SetRowCount(from.RowCount());
        to.SetFixedRows(from.FixedRows());
        for (int c = 0; c < from.ColCount(); ++c)
            for (int r = 0; r < kHeaderRows && r < to.RowCount(); ++r)
                to.SetCells(c, r, from.Cells(c, r));
    };
    copy(TablData, TablDanRev);
    copy(TablVen, TablVenRev);
}

// The four network pages keep their heading rows, while the route tables have none and are cleared
// whole. The goaf values and the scheme's header fields are not touched; ClearGoafParameters and
// ClearSchemeHeader empty those.
void TNetworkTables::ClearTables() {
    for (TAStringGrid* g : {&TablData, &TablConsumers, &TablDavl, &TablVen})
        SetGridHeaderRows(*g, kHeaderRows);
    ClearGrid(TempTableM);
    ClearGrid(TempTableS);
}

// Only the value column is emptied, because the captions in column 0 are written once, by
// BuildTablVP.
void TNetworkTables::ClearGoafParameters() {
    for (int r = 0; r < TablVP.RowCount(); ++r)
        TablVP.SetCells(kVPValueCol, r, QString());
}

int TNetworkTables::RebuildConsumers() {
    return BuildConsumersTable(TablConsumers, TablData);
}

// The stored routes are renamed even when the branch has no row in the table, since they carry the
// name in their own text.
void TNetworkTables::SetBranchName(int32_t branchNumber, const QString& name) {
    const int row = FindGridRowByInt(TablData, dcNumber, branchNumber);
    if (row > 0)
        TablData.SetCells(dcName, row, name);
    SetRouteBranchName(branchNumber, name);
}

// Replaces the text after the branch number in the route end cells. The blank in the prefix keeps
// branch 18 from matching a cell of branch 180. Cells already right are not written again, and the
// hook is called last, whether or not a cell changed. Branches with a number of 0 or below are
// ignored.
void TNetworkTables::SetRouteBranchName(int32_t branchNumber, const QString& name) {
    if (branchNumber <= 0)
        return;
    // The start and target cells of the stored routes name a branch as its
    // number, a blank and its name ("18 Лава 1-В").
    const QString prefix = QString::number(branchNumber) + QLatin1Char(' ');
    const QString text = prefix + name;
    auto rename = [&](TAStringGrid& g, std::initializer_list<int> cols) {
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c : cols)
                if (const QString cell = g.Cells(c, r);
                    cell.trimmed().startsWith(prefix) && cell != text)
                    g.SetCells(c, r, text);
    };
    rename(TempTableM, {kRouteMStartCol, kRouteMTargetCol});
    rename(TempTableS, {kRouteSStartCol, kRouteSTargetCol});
    if (RouteBranchRenamedHook)
        RouteBranchRenamedHook(branchNumber, name);
}

// With 18 renumbered to 25, "3,18,180" becomes "3,25,180": whole entries are compared, so 180 is
// not affected. Unless an entry was replaced, the text is returned as it was, which lets callers
// see by comparison whether to write the cell.
QString RenumberedRouteText(const QString& route, int32_t oldNumber, int32_t newNumber) {
    const QString oldText = QString::number(oldNumber);
    QStringList pieces = route.split(QLatin1Char(','));
    bool changed = false;
    for (QString& piece : pieces) {
        bool ok = false;
        piece.trimmed().toInt(&ok);
        // Not a list of branch numbers ("Путь не найден"): nothing to follow.
        if (!ok)
            return route;
        if (piece.trimmed() == oldText) {
            piece = QString::number(newNumber);
            changed = true;
        }
    }
    return changed ? pieces.join(QLatin1Char(',')) : route;
}

QString RenumberedBranchCell(const QString& cell, int32_t oldNumber, int32_t newNumber) {
    const QString prefix = QString::number(oldNumber) + QLatin1Char(' ');
    const QString t = cell.trimmed();
    // The cut starts one character before the prefix ends, which keeps the blank: for "18 Лава"
    // and 25 the prefix has 3 characters, mid(2) is " Лава", and the result is "25 Лава".
    return t.startsWith(prefix) ? QString::number(newNumber) + t.mid(prefix.size() - 1) : cell;
}

// Gathers what CutRouteText needs to know: the numbers of both parts, the nodes the branch joined
// before the cut, and the end nodes of each branch in the table. If a number occurs in several
// rows the first one counts, and numbers of 0 or below are left out.
TRouteCut RouteCutOfRows(const TAStringGrid& data, int32_t cut, int32_t piece, int32_t start,
                         int32_t end) {
    TRouteCut c;
    c.Cut = cut;
    c.Piece = piece;
    c.Start = start;
    c.End = end;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        const int32_t n = CellInt(data, dcNumber, r);
        if (n > 0 && !c.Ends.contains(n))
            c.Ends.insert(n, {CellInt(data, dcStartNode, r), CellInt(data, dcEndNode, r)});
    }
    return c;
}

// Replaces a cut branch in a route by its two parts in the order they are walked. The new piece
// lies at the old start and the cut number keeps the end side. Say branch 5 ran from node 10 to 20
// and its piece is 9: route "3,5,7", with branch 3 ending at node 10, becomes "3,9,5,7", and the
// opposite route "7,5,3" becomes "7,5,9,3".
QString CutRouteText(const QString& route, const TRouteCut& cut) {
    // A branch that starts and ends at one node gives no way to tell from its neighbours which
    // part comes first, so the route is left alone.
    if (cut.Cut <= 0 || cut.Piece <= 0 || cut.Start == cut.End)
        return route;
    QVector<int32_t> list;
    for (const QString& piece : route.split(QLatin1Char(','))) {
        bool ok = false;
        const int n = piece.trimmed().toInt(&ok);
        // Not a list of branch numbers ("Путь не найден"): nothing to follow.
        if (!ok)
            return route;
        list << n;
    }
    // A route that already holds the piece is returned unchanged, so applying the same cut twice
    // does not insert it twice.
    if (!list.contains(cut.Cut) || list.contains(cut.Piece))
        return route;
    // Which of the cut branch's old ends a neighbour in the route meets: 1
    // its start, 2 its end, 0 neither or both.
    const auto meets = [&](int32_t neighbour) {
        const auto it = cut.Ends.constFind(neighbour);
        if (neighbour == cut.Cut || it == cut.Ends.constEnd())
            return 0;
        const bool start = it->first == cut.Start || it->second == cut.Start;
        const bool end = it->first == cut.End || it->second == cut.End;
        // A neighbour that touches both old ends, such as a parallel branch, says as little about
        // the direction as one that touches neither.
        return start == end ? 0 : start ? 1 : 2;
    };
    QVector<int32_t> out;
    for (int i = 0; i < list.size(); ++i) {
        if (list[i] != cut.Cut) {
            out << list[i];
            continue;
        }
        // Entered at its start: the piece comes first.
        int entered = 0;
        if (i > 0)
            entered = meets(list[i - 1]);
        // If the branch before decides nothing, the one after it does, in reverse: leaving at the
        // end (2) means entered at the start, 3 - 2 = 1, and leaving at the start means entered at
        // the end. An undecided neighbour gives 3, which is reset to 0 below.
        if (entered == 0 && i + 1 < list.size())
            entered = 3 - meets(list[i + 1]);
        if (entered == 3) // the next one decides nothing either
            entered = 0;
        if (entered == 0 && list.size() == 1)
            entered = 1; // a route of this branch alone runs as it is drawn
        // When the direction stays unknown the whole route is returned as it was, since a guessed
        // order could describe a path that does not join up.
        if (entered == 0)
            return route;
        out << (entered == 1 ? cut.Piece : cut.Cut) << (entered == 1 ? cut.Cut : cut.Piece);
    }
    QStringList numbers;
    for (int32_t n : out)
        numbers << QString::number(n);
    return numbers.join(QLatin1Char(','));
}

void CutBranchInRoutes(TAStringGrid& grid, int firstRow, int routeCol, const TRouteCut& cut) {
    for (int r = firstRow; r < grid.RowCount(); ++r)
        if (const QString cell = grid.Cells(routeCol, r), text = CutRouteText(cell, cut);
            text != cell)
            grid.SetCells(routeCol, r, text);
}

// Updates the cells that name a branch as number and name, and the route column that lists
// numbers. firstRow lets a grid with headings skip them; the stored route tables have none and
// pass 0.
void RenumberBranchInRoutes(TAStringGrid& grid, int firstRow, const QList<int>& branchCols,
                            int routeCol, int32_t oldNumber, int32_t newNumber) {
    for (int r = firstRow; r < grid.RowCount(); ++r) {
        for (int c : branchCols)
            if (const QString cell = grid.Cells(c, r),
                renamed = RenumberedBranchCell(cell, oldNumber, newNumber);
                renamed != cell)
                grid.SetCells(c, r, renamed);
        if (const QString cell = grid.Cells(routeCol, r),
            renamed = RenumberedRouteText(cell, oldNumber, newNumber);
            renamed != cell)
            grid.SetCells(routeCol, r, renamed);
    }
}

namespace {

// The first row of the grid with the number (its text, blanks ignored).
int rowOfNumber(const TAStringGrid& grid, int col, int32_t number) {
    const QString text = QString::number(number);
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        if (grid.Cells(col, r).trimmed() == text)
            return r;
    return -1;
}

// The row a drawn branch owns: under its number, or under the number of
// the other sign (a branch taken out of the calculation or put back whose
// row has not followed yet).
int ownRow(const TAStringGrid& grid, int col, int32_t number) {
    const int row = rowOfNumber(grid, col, number);
    return row >= 0 || number == 0 ? row : rowOfNumber(grid, col, -number);
}

} // namespace

// Takes a copy of both route tables without their blank rows, in the form PutStoredRoutes writes
// back. Rows can therefore move up when a copy is restored.
TNetworkTables::TStoredRoutes TNetworkTables::StoredRoutes() const {
    const auto rows = [](const TAStringGrid& g) {
        QList<QStringList> out;
        for (int r = 0; r < g.RowCount(); ++r)
            if (const QStringList cells = g.Rows(r); !cells.join(QString()).trimmed().isEmpty())
                out << cells;
        return out;
    };
    return {rows(TempTableM), rows(TempTableS)};
}

void TNetworkTables::PutStoredRoutes(const TStoredRoutes& routes) {
    const auto put = [](TAStringGrid& g, const QList<QStringList>& rows) {
        ClearGrid(g);
        // The grid keeps at least one row even when there are no routes to put in.
        g.SetRowCount(std::max<int>(1, int(rows.size())));
        for (int r = 0; r < rows.size(); ++r)
            g.SetRows(r, rows[r]);
    };
    put(TempTableM, routes.Miners);
    put(TempTableS, routes.Rescuers);
}

// Has to be asked before RenumberBranchRows, which leaves a row as it is when the new number is
// taken and says nothing. A clash needs two different rows, the branch's own and one already under
// the new number. Changing -5 to 5 while the row still reads 5 is no clash, because ownRow finds
// that same row.
QString TNetworkTables::BranchRenumberProblem(int32_t oldNumber, int32_t newNumber) const {
    if (oldNumber == newNumber)
        return {};
    const auto taken = [&](const TAStringGrid& g, int col, const QString& page) -> QString {
        const int own = ownRow(g, col, oldNumber);
        const int other = rowOfNumber(g, col, newNumber);
        if (own < 0 || other < 0 || other == own)
            return {};
        return QStringLiteral("Номер ветви не изменен: номер %1 уже есть в таблице страницы "
                              "\"%2\" (строка, которой нет на схеме), а ветвь %3 имеет там свою "
                              "строку. Исправьте или удалите строку %1 на странице \"%2\".")
            .arg(newNumber)
            .arg(page)
            .arg(oldNumber);
    };
    if (QString why = taken(TablData, dcNumber, QStringLiteral("Сеть")); !why.isEmpty())
        return why;
    return taken(TablVen, vcNumber, QStringLiteral("Вентиляторы"));
}

// Carries a branch's new number into the branch, fan and consumer rows and then into the routes.
// Without a row of its own a branch leaves the tables unchanged, and a row already standing under
// the new number then serves it.
void TNetworkTables::RenumberBranchRows(int32_t oldNumber, int32_t newNumber) {
    if (oldNumber == newNumber)
        return;
    const QString text = QString::number(newNumber);
    // A branch without a row of its own may find one already under its new
    // number (typed there on the page): it is the branch's from now on.
    if (const int row = ownRow(TablData, dcNumber, oldNumber);
        row >= 0 && rowOfNumber(TablData, dcNumber, newNumber) < 0)
        TablData.SetCells(dcNumber, row, text);
    if (const int row = ownRow(TablVen, vcNumber, oldNumber);
        row >= 0 && rowOfNumber(TablVen, vcNumber, newNumber) < 0)
        TablVen.SetCells(vcNumber, row, text);
    // The consumer page is a view of the branch rows.
    for (int r = TablConsumers.FixedRows(); r < TablConsumers.RowCount(); ++r)
        if (TablConsumers.Cells(ccNumber, r).trimmed() == QString::number(oldNumber))
            TablConsumers.SetCells(ccNumber, r, text);
    // Routes list positive numbers, so a change of sign, which takes a branch out of the
    // calculation or puts it back, does not reach their texts or the hook.
    if (oldNumber <= 0 || newNumber <= 0)
        return;
    // The list of branch numbers stands in the last column of each route table, hence the column
    // count less one.
    RenumberBranchInRoutes(TempTableM, 0, {kRouteMStartCol, kRouteMTargetCol}, kRouteMColCount - 1,
                           oldNumber, newNumber);
    RenumberBranchInRoutes(TempTableS, 0, {kRouteSStartCol, kRouteSTargetCol}, kRouteSColCount - 1,
                           oldNumber, newNumber);
    if (RouteBranchRenumberedHook)
        RouteBranchRenumberedHook(oldNumber, newNumber);
}

// start and end are the nodes the branch joined before the cut, while the neighbours' ends are
// read from the branch table as it stands now. The same TRouteCut is passed to the hook, so routes
// held elsewhere can be cut by the same data.
void TNetworkTables::CutBranchInStoredRoutes(int32_t cut, int32_t piece, int32_t start,
                                             int32_t end) {
    if (cut <= 0 || piece <= 0)
        return;
    const TRouteCut c = RouteCutOfRows(TablData, cut, piece, start, end);
    CutBranchInRoutes(TempTableM, 0, kRouteMColCount - 1, c);
    CutBranchInRoutes(TempTableS, 0, kRouteSColCount - 1, c);
    if (RouteBranchCutHook)
        RouteBranchCutHook(c);
}

// While a TNodeRowsTogether object lives, the number is only noted and the row stays in the table;
// its destructor deletes all noted rows in one pass.
void TNetworkTables::DeleteNodeRow(int32_t nodeNumber) {
    if (m_nodeRowsTogether) {
        m_nodeRowsToGo << nodeNumber;
        return;
    }
    const int row = FindGridRowByInt(TablDavl, ncNumber, nodeNumber);
    if (row > 0)
        DeleteGridRow(TablDavl, row);
}

// Moves a node's record to its new number and removes rows that already stood under that number.
// The first row under the old number is the node's own. Without one, a row under the new number is
// used: as it is when only the sign changed and unsignedIsOwn is set, otherwise emptied first. For
// example, -12 becoming 12 with a row 12 present and unsignedIsOwn set keeps that row and its
// marks.
void TNetworkTables::RenumberNodeRow(int32_t oldNumber, int32_t newNumber, bool unsignedIsOwn) {
    if (oldNumber == newNumber)
        return;
    TAStringGrid& g = TablDavl;
    int own = -1;
    QVector<int> stale;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
        const QString cell = g.Cells(ncNumber, r);
        if (cell.trimmed().isEmpty())
            continue;
        const int n = CellInt(g, ncNumber, r);
        if (n == oldNumber && own < 0)
            own = r;
        else if (n == newNumber)
            stale << r;
    }
    // A record of no node that gives way is named with its marks, so that
    // what the user gave there can be typed again.
    for (int r : std::as_const(stale))
        if (NodeRowHoldsMarks(g, r) && !(own < 0 && unsignedIsOwn && oldNumber == -newNumber &&
                                         r == stale.first()))
            LogMessage(QStringLiteral("Узел %1: строка таблицы узлов с этим номером не была "
                                      "записью ни одного узла схемы; ее отметки (X %2, Y %3, "
                                      "Z %4, Z0 %5) узлу не переданы и удалены")
                           .arg(newNumber)
                           .arg(g.Cells(ncX, r), g.Cells(ncY, r), g.Cells(ncZ, r),
                                g.Cells(ncZ0, r)),
                       kLogNodeWarning, newNumber);
    if (own >= 0) {
        g.SetCells(ncNumber, own, QString::number(newNumber));
    } else if (!stale.isEmpty() && unsignedIsOwn && oldNumber == -newNumber) {
        // The row without the sign was the node's record all along.
        stale.removeFirst();
    } else if (!stale.isEmpty()) {
        // The node had no record: it keeps the row's place, emptied.
        const int row = stale.takeFirst();
        // The marks in this row belonged to no node of the scheme, so they are wiped before the
        // node takes the row over.
        ClearGridRow(g, row);
        g.SetCells(ncNumber, row, QString::number(newNumber));
    }
    // The rows are deleted last because deletion shifts the row indexes held in own and stale.
    DeleteGridRowsTogether(g, stale);
}

// From here until destruction DeleteNodeRow queues numbers instead of deleting rows. The state is
// a single flag, so these objects must not be nested: the first one destroyed ends the queueing
// for both.
TNetworkTables::TNodeRowsTogether::TNodeRowsTogether(TNetworkTables& tables) : m_tables(tables) {
    m_tables.m_nodeRowsTogether = true;
}

TNetworkTables::TNodeRowsTogether::~TNodeRowsTogether() {
    m_tables.m_nodeRowsTogether = false;
    // The queue is taken out and left empty in one step, so the next group starts without old
    // numbers.
    const QVector<int32_t> numbers = std::exchange(m_tables.m_nodeRowsToGo, {});
    if (numbers.isEmpty())
        return;
    // Each number's first row still in the table, as one by one.
    TNumberRows rows(m_tables.TablDavl, ncNumber);
    QVector<int> going;
    for (int32_t number : numbers)
        if (const int row = rows.Take(number); row >= 0)
            going << row;
    DeleteGridRowsTogether(m_tables.TablDavl, going);
}

// The selected column decides which of the three values is used: first for the resistance, second
// for the set regulator, third for the aerodynamic coefficient. In any other column, or with a
// heading row selected, nothing is written.
void TNetworkTables::PutDeviceValues(const QString& first, const QString& second,
                                     const QString& third) {
    const int row = TablData.Row();
    if (row < TablData.FixedRows())
        return;
    switch (TablData.Col()) {
    case dcResistance:
        TablData.SetCells(dcResistance, row, first);
        break;
    case dcSetRegulator:
        TablData.SetCells(dcSetRegulator, row, second);
        break;
    case dcAeroCoef:
        TablData.SetCells(dcAeroCoef, row, third);
        break;
    default:
        break;
    }
}

// The tables are created by the first call and live until the program ends, so the returned
// reference can be kept.
TNetworkTables& NetworkTables() {
    static std::unique_ptr<TNetworkTables> tables;
    if (!tables)
        tables = std::make_unique<TNetworkTables>();
    return *tables;
}

// Deletes several rows with one reordering instead of shifting the grid once per row. The row
// numbers must be distinct and inside the grid, because the count removed at the end is the size
// of the list. With six rows and rows 3 and 4 to go, the order becomes 0, 1, 2, 5, 3, 4, and the
// last two rows are cut off.
void DeleteGridRowsTogether(TAStringGrid& grid, const QVector<int>& rows) {
    if (rows.size() < 2) {
        for (int r : rows)
            DeleteGridRow(grid, r);
        return;
    }
    QVector<bool> gone(grid.RowCount(), false);
    for (int r : rows)
        gone[r] = true;
    QList<int> order;
    order.reserve(grid.RowCount());
    for (int r = 0; r < grid.RowCount(); ++r)
        if (!gone[r])
            order << r;
    // If only the heading rows would be left, the grid is cleared by ClearGrid instead of having
    // its last data row removed.
    if (order.size() == grid.FixedRows()) {
        ClearGrid(grid);
        return;
    }
    // The rows to delete are added at the end because PermuteRows takes an order that names every
    // row of the grid.
    for (int r = 0; r < grid.RowCount(); ++r)
        if (gone[r])
            order << r;
    grid.PermuteRows(order);
    grid.RemoveRows(grid.RowCount() - int(rows.size()), int(rows.size()));
}
