/*
 * Turns the network tables, title block and header values into one text of tagged records, and
 * back. A record is a letter, fields ended by ";", then "#". On reading, forEachRecord cuts the
 * text, TTablesTextReader files the records into grids and header, its Finish trims the grids, and
 * readKeptAir then gives flows back their unrounded values from the closing "r" record. On
 * writing, TTablesTextWriter frames the cells, and the kept-results record is built separately
 * from the finished text. Data files join the same reading path after decoding, line-end repair
 * and a refusal check.
 */
#include "TablesText.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AGridUtils.h"
#include "AUtils.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "NetworkArrays.h"
#include "SchemeConsistency.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <optional>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// Log flag for a replaced character in a record that belongs to no branch; with a branch number
// kLogBranchWarning is used instead.
constexpr int kWarningFlag = 0x30;

// Fields of a cleaned record: the text after the first ";", each field ended
// by ";"; text after the last ";" is no field. hasSeparator tells whether the
// record held a ";" at all.
QStringList recordFields(const QString& record, bool& hasSeparator) {
    // "D;5;1;2;" gives the three fields 5, 1 and 2, while "D;5;1" gives just 5, because the 1 has
    // no closing ";".
    QStringList fields;
    const int first = record.indexOf(QLatin1Char(';'));
    hasSeparator = first >= 0;
    if (!hasSeparator)
        return fields;
    int start = first + 1;
    for (;;) {
        const int end = record.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            break;
        fields.append(record.mid(start, end - start));
        start = end + 1;
    }
    return fields;
}

// k counts from 1, as in the header record. A field the record lacks comes back as an empty
// string, so short records need no check by the caller.
QString field(const QStringList& fields, int k) {
    return fields.value(k - 1);
}

// Writes the fields into a row from column 0; the column after the last
// field is emptied. Fields past the grid's columns are dropped.
void putRow(TAStringGrid& grid, int row, const QStringList& fields) {
    // The grid grows as records arrive, because their number is not known beforehand; Finish sets
    // the final row count.
    if (row >= grid.RowCount())
        grid.SetRowCount(row + 1);
    const int cols = grid.ColCount();
    for (int k = 0; k < fields.size() && k < cols; ++k)
        grid.SetCells(k, row, fields.at(k));
    if (fields.size() < cols)
        grid.SetCells(int(fields.size()), row, QString());
}

// Gives def when the text is empty or blank, so a missing header field reads like the default
// letter.
QChar firstLetter(const QString& text, QChar def) {
    const QString t = text.trimmed();
    return t.isEmpty() ? def : t.at(0);
}

// A completed record without its final "#" and one leading and one
// trailing CR LF.
void cleanRecord(QString& record) {
    // The "#" has to go first: while it stands at the end, a CR LF before it is not at the end and
    // would stay. The leading CR LF is the one written after the previous record's "#", which
    // opens the next record when line ends do not cut.
    if (record.endsWith(QLatin1Char('#')))
        record.chop(1);
    if (record.startsWith(kCrLf))
        record.remove(0, 2);
    if (record.endsWith(kCrLf))
        record.chop(2);
}

// Cuts the text into records and hands each completed one to `take`, as
// written. lineEnds: a line end also ends a record (.dan files).
template <class Take>
void forEachRecord(const QString& text, bool lineEnds, Take&& take) {
    // Collects characters until a record is complete. What is left without an end when the scan
    // stops is dropped when lineEnds is off; this is how the lone CR after the last "#"
    // disappears.
    QString record;
    // The last character of the text is never part of a record.
    const qsizetype last = text.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        record.append(text.at(i));
        bool complete = record.endsWith(QLatin1Char('#'));
        // With line ends on, "D;1;#" is complete at its "#", and the CR LF behind it then forms a
        // record of its own, which cleans to nothing. The last position also completes a record of
        // two or more characters, so a final line without "#" still counts.
        if (!complete && lineEnds && record.size() >= 2) {
            complete = record.endsWith(kCrLf);
            if (!complete && i == last - 1) {
                complete = true;
                // The text's final CR LF is cut in half by the scan; its CR
                // would otherwise stick to the last record.
                if (record.endsWith(QLatin1Char('\r')) && text.endsWith(kCrLf))
                    record.chop(1);
            }
        }
        if (complete) {
            // The record is handed over before it is cleared, so a receiver that wants to keep or
            // change it takes a copy.
            take(record);
            record.clear();
        }
    }
}

// Serves one read: the counters start at zero and give the next free row of each table. Dispatch
// takes the records in text order, then Finish runs once. Tables, header, stamp and lists are held
// by reference and must outlive the reader.
class TTablesTextReader {
public:
    TTablesTextReader(int version, TNetworkTables& tables, TTablesTextHeader& header,
                      TStampDataRec& stamp, TStampLists& lists)
        : m_version(version), m_t(tables), m_h(header), m_stamp(stamp), m_lists(lists) {}

    // Routes one record by its first letter, case-sensitively. The record is taken by value
    // because cleaning changes it.
    void Dispatch(QString record) {
        cleanRecord(record);
        // Blank lines and the CR LF left after a "#" end here; past this point at(0) is valid.
        if (record.isEmpty())
            return;
        bool sep = false;
        const QStringList fields = recordFields(record, sep);
        switch (record.at(0).unicode()) {
        case 'A':
            readHeader(fields);
            break;
        case 'D':
            if (sep)
                readBranch(fields);
            break;
        case 'N':
            if (sep)
                readNode(fields);
            break;
        // Fan rows go below the fixed heading rows. The M and S tables have no such offset and are
        // filled from row 0.
        case 'V':
            if (sep)
                putRow(m_t.TablVen, m_t.TablVen.FixedRows() + m_venCount++, fields);
            break;
        case 'M':
            if (sep)
                putRow(m_t.TempTableM, m_mCount++, fields);
            break;
        case 'S':
            // The row is the number of S records so far plus the number of P records so far: the
            // first S record lands in row 0, or in row 1 if one P record came before it. The
            // writer puts P after S, so its own texts start at row 0.
            if (sep)
                putRow(m_t.TempTableS, m_sCount++ + m_pCount, fields);
            break;
        case 'P':
            // One P record fills the value column downwards: field 0 goes to row 0, field 1 to row
            // 1. Fields past the last row are dropped, and rows without a field keep their value.
            for (int k = 0; k < fields.size() && k < m_t.TablVP.RowCount(); ++k)
                m_t.TablVP.SetCells(kVPValueCol, k, fields.at(k));
            ++m_pCount;
            break;
        case 'U':
            // Everything after the first ";" is taken whole, not as fields, because this text
            // contains ";" of its own. Without a ";" the text becomes empty.
            m_h.SurfaceNodeText =
                sep ? record.mid(record.indexOf(QLatin1Char(';')) + 1) : QString();
            break;
        case 'E':
            readStamp(fields, sep);
            break;
        case 'Q':
            readList(fields, m_stamp.ListQFontSize, m_lists.Q);
            break;
        case 'X':
            readList(fields, m_stamp.ListXFontSize, m_lists.X);
            break;
        case 'Y':
            readList(fields, m_stamp.ListYFontSize, m_lists.Y);
            break;
        case 'Z':
            readList(fields, m_stamp.ListZFontSize, m_lists.Z);
            break;
        case 'w':
            // Kept aside until Finish, since the marks are checked against the final row count and
            // against cell texts that may not be read yet. If there are several such records, the
            // last one counts.
            m_workedOut = fields;
            m_workedOutRead = true;
            break;
        // The "r" record with the kept results also passes through here unread; readKeptAir finds
        // it again in the whole text.
        default:
            break; // unknown tags are skipped
        }
    }

    // Must follow the last Dispatch. The row counts are settled first, because both ways of
    // marking cells below walk the finished tables.
    void Finish() {
        SetGridRowCount(m_t.TablData, m_t.TablData.FixedRows() + m_dataCount);
        SetGridRowCount(m_t.TablVen, m_t.TablVen.FixedRows() + m_venCount);
        SetGridRowCount(m_t.TablDavl, m_t.TablDavl.FixedRows() + m_nodeCount);
        // One row more than was read, so the route tables end with an empty row; the writer skips
        // such rows.
        m_t.TempTableM.SetRowCount(m_mCount + 1);
        m_t.TempTableS.SetRowCount(m_sCount + m_pCount + 1);
        m_h.TypedInclinations.clear();
        // The presence of the record decides, not its content: a "w" record without any marks says
        // that no figure was worked out, while a text without the record has to be judged from its
        // figures.
        if (m_workedOutRead)
            readWorkedOutMarks(m_workedOut, m_t.TablData);
        else
            m_h.TypedInclinations = MarkWorkedOutCellsOfOlderText(m_t.TablData, m_t.TablDavl);
    }

private:
    // Reads by position and must match the A record in WriteNetworkTablesText. Fields 5 to 8 are
    // passed over; the writer puts constants there.
    void readHeader(const QStringList& f) {
        m_h.SchemeName.clear();
        m_h.SchemeVariant.clear();
        m_h.SchemeName = field(f, 1);
        m_h.SchemeVariant = field(f, 2);
        // Anything but 60, including an empty or unreadable field, becomes 1, so the rest of the
        // code meets only these two factors.
        m_h.UnitsFactor = TextToIntDef(field(f, 3).trimmed(), 1) == 60 ? 60 : 1;
        // The inverse of precisionLetter: S is 1, T is 2, other letters such as D are 0. A blank
        // field counts as T and so gives 2.
        switch (firstLetter(field(f, 4), QLatin1Char('T')).unicode()) {
        case 'S':
            m_h.Precision = 1;
            break;
        case 'T':
            m_h.Precision = 2;
            break;
        default:
            m_h.Precision = 0;
            break;
        }
        m_h.OutsideTemperature = field(f, 9);
        m_h.MineTemperature = field(f, 10);
        m_h.OutsidePressure = field(f, 11);
        m_h.MinePressure = field(f, 12);
        m_h.HeaderRead = true;
    }

    void readBranch(QStringList f) {
        for (QString& s : f)
            for (QChar& c : s)
                if (c.unicode() < 31)
                    c = QLatin1Char('#');
        // Rows are filled in the order of the D records. The "w" marks and the kept air name rows
        // by that order, so no record may be skipped or moved here.
        putRow(m_t.TablData, m_t.TablData.FixedRows() + m_dataCount++, f);
    }

    void readNode(const QStringList& f) {
        TAStringGrid& g = m_t.TablDavl;
        const int row = g.FixedRows() + m_nodeCount++;
        putRow(g, row, f);
        if (m_version < kNodeXYZVersion) {
            // Older texts carry Z, X, Y.
            const QString z = g.Cells(ncX, row);
            // At this point column ncX holds Z, ncY holds X and ncZ holds Y. With Z saved above,
            // the values move round: a record with 300, 10, 20 ends as X 10, Y 20, Z 300. The
            // order of the three writes matters, since each one overwrites a column the previous
            // one has already copied.
            g.SetCells(ncX, row, g.Cells(ncY, row));
            g.SetCells(ncY, row, g.Cells(ncZ, row));
            g.SetCells(ncZ, row, z);
        }
    }

    // Field 0 is the font size and fields 1 to 16 are the texts. A shorter record changes just the
    // texts it has; the later ones keep what the stamp held before.
    void readStamp(const QStringList& f, bool sep) {
        if (!sep)
            return;
        if (f.isEmpty())
            return;
        m_stamp.DesignationFontSize = TextToIntDef(f.at(0).trimmed(), 0);
        for (int i = 0; i < kStampTextCount && i + 1 < f.size(); ++i)
            m_stamp.Text(i) = f.at(i + 1);
    }

    // Field 0 is the font size, the rest are lines. The list is emptied first, so a repeated
    // record replaces the lines instead of adding to them. Lines past the list's capacity are
    // refused by Add and dropped. A record without fields changes nothing.
    static void readList(const QStringList& f, int32_t& fontSize, TStampList& list) {
        if (f.isEmpty())
            return;
        fontSize = TextToIntDef(f.at(0).trimmed(), 0);
        list.Clear();
        for (int k = 1; k < f.size(); ++k)
            list.Add(f.at(k));
    }

    // The record of the cells the program worked out ("w"), read after the
    // rows it speaks of.
    static void readWorkedOutMarks(const QStringList& f, TAStringGrid& data) {
        // The first field is the format version. Another version leaves the cells unmarked, and
        // Finish does not fall back to judging the figures in that case.
        if (f.isEmpty() || f.at(0).trimmed() != QLatin1String("1"))
            return;
        for (int k = 1; k < f.size(); ++k) {
            const qsizetype eq = f.at(k).indexOf(QLatin1Char('='));
            bool ok = false;
            const int col = f.at(k).left(eq).toInt(&ok);
            // Without "=" eq is -1 and left() returns the whole field, which could still be a
            // number, so eq is tested as well as ok.
            if (eq < 1 || !ok || !kWorkedOutCols.contains(col))
                continue;
            for (const QString& item : f.at(k).mid(eq + 1).split(QLatin1Char(','))) {
                // The mark's row counted from the first data row; one beyond
                // the table (a damaged file) is skipped, compared before it
                // is added so that no number overflows.
                bool number = false;
                const int mark = item.toInt(&number);
                if (!number || mark < 0 || mark >= data.RowCount() - data.FixedRows())
                    continue;
                // With two fixed rows, marks 0 and 3 mean grid rows 2 and 5.
                const int row = data.FixedRows() + mark;
                double value = 0;
                // The number is taken from the cell's own text; a cell whose text is no number
                // gets no mark.
                if (TryTextToFloat(data.Cells(col, row).trimmed(), value))
                    data.SetCellNumber(col, row, value);
            }
        }
    }

    int m_version;
    QStringList m_workedOut;
    bool m_workedOutRead = false;
    TNetworkTables& m_t;
    TTablesTextHeader& m_h;
    TStampDataRec& m_stamp;
    TStampLists& m_lists;
    int m_dataCount = 0, m_nodeCount = 0, m_venCount = 0, m_mCount = 0, m_sCount = 0, m_pCount = 0;
};

// Declared ahead because readKeptAir needs it before its definition near the end. The default
// argument stands here and must not be repeated there.
QStringList keptResultsFields(const QString& text, qsizetype* lineStart = nullptr);

// Whether `shown`, a flow's text in `units` (1 m3/s, 60 m3/min), is the air
// `air` (m3/s) rounded to the decimals the text shows: a text written from
// that air, not one changed since.
bool roundsTo(double air, int units, const QString& shown) {
    // Example in m3/s: air 17.641 against "17.6" has one decimal, so half a step is 0.05 and the
    // difference 0.041 fits; against "17.7" the difference is 0.059 and the text counts as
    // changed.
    const QString t = shown.trimmed();
    double v = 0;
    if (!std::isfinite(air) || !TryTextToFloat(t, v) || !std::isfinite(v))
        return false;
    // Both "." and "," may be the decimal sign. The decimals are counted in the text, so "17.60"
    // demands a closer match than "17.6".
    const qsizetype point =
        std::max(t.lastIndexOf(QLatin1Char('.')), t.lastIndexOf(QLatin1Char(',')));
    const int decimals = point < 0 ? 0 : int(t.size() - point - 1);
    const double half = 0.5 * std::pow(10.0, -decimals);
    // The kept air is in m3/s whatever the text shows: 17.641 with units 60 is 1058.46 and agrees
    // with "1058", whose half step is 0.5.
    const double q = air * (units == 60 ? 60.0 : 1.0);
    // The small additions absorb floating-point error, so a value lying exactly on the half step
    // still counts as rounded to the text.
    return std::abs(q - v) <= half * (1 + 1e-9) + 1e-12 * std::abs(v);
}

// The grid of the tables a kept-air field names by its tag.
TAStringGrid* keptAirGrid(TNetworkTables& t, QChar tag) {
    // The pointer refers into the tables passed in. An unknown tag gives null, and the caller
    // skips that field.
    if (tag == QLatin1Char('D'))
        return &t.TablData;
    if (tag == QLatin1Char('V'))
        return &t.TablVen;
    return nullptr;
}

// The air the text's kept-results record keeps, given back to the flows
// whose texts round it: "D12=17.641,,36.84" is the air of column 12 of the
// branch rows as the text lists them, empty for a row without; "V" the fan
// rows.
void readKeptAir(const QString& text, TNetworkTables& t, int units) {
    // Needs the finished grids: it compares with the cell texts and stops at the last row, so it
    // has to run after Finish.
    const QStringList fields = keptResultsFields(text);
    // Fields 0 to 3 are the tag, the version, the fingerprint and the run mode; the air starts at
    // field 4.
    for (int k = 4; k < fields.size(); ++k) {
        const QString& f = fields[k];
        const qsizetype eq = f.indexOf(QLatin1Char('='));
        // At least a letter and one more character must stand before the "=".
        if (eq < 2)
            continue;
        TAStringGrid* g = keptAirGrid(t, f.at(0));
        bool ok = false;
        const int col = f.mid(1, eq - 1).toInt(&ok);
        if (!g || !ok || col < 0 || col >= g->ColCount())
            continue;
        // Empty items are kept by split, so the item's index is the row's place: in
        // "17.641,,36.84" the third item belongs to the third data row.
        const QStringList airs = f.mid(eq + 1).split(QLatin1Char(','));
        for (int i = 0; i < airs.size(); ++i) {
            const int row = g->FixedRows() + i;
            if (row >= g->RowCount())
                break;
            bool number = false;
            const double air = airs[i].toDouble(&number);
            // An empty item is no number and leaves its row alone. A cell whose text no longer
            // rounds the kept air was changed afterwards, and its text wins.
            if (number && roundsTo(air, units, g->Cells(col, row)))
                g->SetCellNumber(col, row, air);
        }
    }
}

// Rebuilds the shared node array in the document's order. Numbers of zero or below are left out,
// and a number met twice is entered once, as FindNodeIndex sees those already added.
void rebuildNodeArrayFromScheme(const TGCollFigure& doc) {
    NodeCount = 0;
    for (const TGCustomNode& n : doc.Nodes.Items)
        if (n.Number > 0 && FindNodeIndex(n.Number) < 0)
            AddNodeNumber(n.Number);
}

} // namespace

// Fills header, stamp and lists just from the records present, so values the caller put there
// beforehand serve as defaults. The tables, by contrast, are emptied first. Without a document the
// node array stays as it is.
void ReadNetworkTablesText(const QString& text, int version, bool lineEnds, TNetworkTables& tables,
                           TTablesTextHeader& header, TStampDataRec& stamp, TStampLists& lists,
                           const TGCollFigure* doc) {
    for (TAStringGrid* g : {&tables.TablData, &tables.TablVen, &tables.TablDavl})
        ClearGrid(*g);
    // Route and goaf values of a previous document must not survive a read.
    ClearGrid(tables.TempTableM);
    ClearGrid(tables.TempTableS);
    tables.ClearGoafParameters();

    TTablesTextReader reader(version, tables, header, stamp, lists);
    // The reader takes its own copy of the record, because Dispatch cleans it.
    forEachRecord(text, lineEnds, [&reader](const QString& record) { reader.Dispatch(record); });
    reader.Finish();
    // After Finish, for the final rows, and after the A record, for the units in which the flow
    // texts are compared.
    readKeptAir(text, tables, header.UnitsFactor);
    if (doc)
        rebuildNodeArrayFromScheme(*doc);
}

// Reads into the program's own tables and globals. The header is loaded with the current settings
// first, so a text without an A record keeps them. The scheme's name, variant and surface-node
// text are not preloaded and become empty when their records are absent.
void ParseTablesIntoForm(const QString& text, int version, bool lineEnds, const TGCollFigure* doc) {
    TTablesTextHeader h;
    h.Precision = CalcSettings.Precision;
    h.UnitsFactor = CalcSettings.UnitsFactor;
    h.OutsideTemperature = OutsideTemperature;
    h.MineTemperature = MineTemperature;
    h.OutsidePressure = OutsidePressure;
    h.MinePressure = MinePressure;
    ReadNetworkTablesText(text, version, lineEnds, NetworkTables(), h, StampData, StampLists, doc);
    // Said once, as the text is opened: the angle stays as the user gave it.
    if (LogMessageCallback)
        for (const QString& branch : std::as_const(h.TypedInclinations))
            LogMessageCallback(
                QStringLiteral("Ветвь %1: угол наклона %2 не следует из отметок Z ее узлов и "
                               "принят как заданный пользователем")
                    .arg(branch,
                         NetworkTables()
                             .TablData
                             .Cells(dcInclination, FindGridRowByInt(NetworkTables().TablData,
                                                                    dcNumber, branch.toInt()))
                             .trimmed()),
                kLogBranchInfo, branch.toInt());
    // The counterpart of ProgramTablesTextHeader: a value added to the header has to be copied in
    // both places, or it is lost on saving or on opening.
    SurfaceNodeText = h.SurfaceNodeText;
    SchemeName = h.SchemeName;
    SchemeVariant = h.SchemeVariant;
    OutsideTemperature = h.OutsideTemperature;
    MineTemperature = h.MineTemperature;
    OutsidePressure = h.OutsidePressure;
    MinePressure = h.MinePressure;
    CalcSettings.UnitsFactor = uint8_t(h.UnitsFactor);
    CalcSettings.Precision = uint8_t(h.Precision);
    // The read brings the plain header rows back; the flow columns keep
    // the unit the calculation shows them in.
    NetworkTables().SetUnitHeadings(CalcSettings.UnitsFactor);
}

// Replaces the characters that would break the framing: ";" would end the field, "#" the record,
// and a control character such as CR or LF the line. One character replaces one, so the length
// stays: "a;b#" becomes "a,b№". The result tells whether anything was changed.
bool SanitizeTablesCell(QString& cell) {
    bool changed = false;
    for (QChar& c : cell) {
        if (c == QLatin1Char(';')) {
            c = QLatin1Char(',');
            changed = true;
        } else if (c == QLatin1Char('#')) {
            c = QChar(0x2116); // "№"
            changed = true;
        } else if (c.unicode() < 32) {
            c = QLatin1Char(' ');
            changed = true;
        }
    }
    return changed;
}

QString TablesCharsReplacedText(const QString& field) {
    return QStringLiteral("Поле \"%1\": символы \";\" и \"#\" файл данных не хранит; "
                          "они заменены на \",\" и \"№\".")
        .arg(field);
}

namespace {

// Collects records into one string; the order of the calls is the order in the text. It is the
// writing side of recordFields and cleanRecord, so a change of framing concerns all three.
class TTablesTextWriter {
public:
    explicit TTablesTextWriter(const TLogMessageProc& log) : m_log(log) {}

    // One record; the cells are made safe for the record framing.
    void Record(QChar tag, const QStringList& cells, const QString& where = QString(),
                int branch = 0) {
        // Cells 5 and 1 with tag D give "D;5;1;#" and CR LF. The ";" after the last cell is
        // needed, because recordFields drops text that no ";" ends.
        m_text += tag;
        m_text += QLatin1Char(';');
        for (QString cell : cells) {
            // The cell is a copy, so the table keeps its original text. Sanitizing stands before
            // the test of the log on purpose: in the other order, cells would go out unreplaced
            // when there is no log.
            if (SanitizeTablesCell(cell) && m_log) {
                const QString msg = QStringLiteral("Символы \";\" и \"#\" недопустимы в ячейке "
                                                   "таблицы (%1): заменены")
                                        .arg(where.isEmpty() ? QString(tag) : where);
                m_log(msg, branch > 0 ? kLogBranchWarning : kWarningFlag, branch);
            }
            m_text += cell;
            m_text += QLatin1Char(';');
        }
        m_text += QLatin1Char('#');
        m_text += kCrLf;
    }

    // For text that brings its own ";". Nothing is replaced here, so the caller has to remove "#"
    // and control characters first.
    void Raw(QChar tag, const QString& rest) {
        m_text += tag;
        m_text += QLatin1Char(';');
        m_text += rest;
        m_text += QLatin1Char('#');
        m_text += kCrLf;
    }

    QString Text() const { return m_text; }

private:
    // Held by reference, so the log must live as long as the writer.
    const TLogMessageProc& m_log;
    QString m_text;
};

QStringList rowCells(const TAStringGrid& g, int row, int cols) {
    QStringList cells;
    cells.reserve(cols);
    for (int c = 0; c < cols; ++c)
        cells.append(g.Cells(c, row));
    return cells;
}

// Used for the route tables, whose empty rows are not written. A gap between two filled rows
// therefore closes when the text is read back.
bool rowHasText(const TAStringGrid& g, int row, int cols) {
    for (int c = 0; c < cols; ++c)
        if (!g.Cells(c, row).isEmpty())
            return true;
    return false;
}

// The letters readHeader understands; values other than 1 and 2 are written as D and read back as
// 0.
QString precisionLetter(int precision) {
    switch (precision) {
    case 1:
        return QStringLiteral("S");
    case 2:
        return QStringLiteral("T");
    default:
        return QStringLiteral("D");
    }
}

} // namespace

QString WriteNetworkTablesText(const TNetworkTables& t, const TTablesTextHeader& h,
                               const TStampDataRec& stamp, const TStampLists& lists,
                               const TLogMessageProc& log) {
    TTablesTextWriter w(log);
    // The positions are the ones readHeader counts from 1: units in field 3, the precision letter
    // in field 4, the temperatures and pressures in fields 9 to 12. A new value can go at the end
    // without moving these.
    w.Record(QLatin1Char('A'),
             {h.SchemeName, h.SchemeVariant, QString::number(h.UnitsFactor == 60 ? 60 : 1),
              precisionLetter(h.Precision), QString(), QStringLiteral("N"), QStringLiteral("M"),
              QStringLiteral("0"), h.OutsideTemperature, h.MineTemperature, h.OutsidePressure,
              h.MinePressure});
    // The font size goes first and the texts follow in index order, as readStamp expects.
    QStringList e{QString::number(stamp.DesignationFontSize)};
    for (int i = 0; i < kStampTextCount; ++i)
        e.append(stamp.Text(i));
    w.Record(QLatin1Char('E'), e);
    auto list = [&w](QChar tag, int32_t size, const TStampList& l) {
        QStringList cells{QString::number(size)};
        cells += l.Items();
        w.Record(tag, cells);
    };
    list(QLatin1Char('Q'), stamp.ListQFontSize, lists.Q);
    list(QLatin1Char('X'), stamp.ListXFontSize, lists.X);
    list(QLatin1Char('Y'), stamp.ListYFontSize, lists.Y);
    list(QLatin1Char('Z'), stamp.ListZFontSize, lists.Z);

    // The surface-node text keeps its own ";" separators.
    QString surface = h.SurfaceNodeText;
    // Raw does not clean, so the characters that would end the record or the line are replaced
    // here, while ";" stays.
    for (QChar& c : surface)
        if (c == QLatin1Char('#') || c.unicode() < 32)
            c = QLatin1Char(' ');
    w.Raw(QLatin1Char('U'), surface);

    // Empty rows are written too. That keeps a row's place among the D records equal to its
    // distance from the first data row, which the "w" marks and the kept air rely on.
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r)
        w.Record(QLatin1Char('D'), rowCells(t.TablData, r, kDataColCount),
                 QStringLiteral("ветви, строка %1").arg(r), CellInt(t.TablData, dcNumber, r));
    for (int r = t.TablDavl.FixedRows(); r < t.TablDavl.RowCount(); ++r)
        w.Record(QLatin1Char('N'), rowCells(t.TablDavl, r, kNodeColCount),
                 QStringLiteral("узлы, строка %1").arg(r));
    for (int r = t.TablVen.FixedRows(); r < t.TablVen.RowCount(); ++r)
        w.Record(QLatin1Char('V'), rowCells(t.TablVen, r, kVenColCount),
                 QStringLiteral("вентиляторы, строка %1").arg(r));
    for (int r = 0; r < t.TempTableM.RowCount(); ++r)
        if (rowHasText(t.TempTableM, r, kRouteMColCount))
            w.Record(QLatin1Char('M'), rowCells(t.TempTableM, r, kRouteMColCount));
    for (int r = 0; r < t.TempTableS.RowCount(); ++r)
        if (rowHasText(t.TempTableS, r, kRouteSColCount))
            w.Record(QLatin1Char('S'), rowCells(t.TempTableS, r, kRouteSColCount));
    // The value column becomes a single record, one field per row from the top, and is read back
    // the same way.
    QStringList p;
    for (int r = 0; r < kVPRowCount; ++r)
        p.append(t.TablVP.Cells(kVPValueCol, r));
    w.Record(QLatin1Char('P'), p);
    // Which figures the program worked out, by column and by the place of
    // their row among the D records: a record older readers skip.
    w.Raw(QLatin1Char('w'), WorkedOutMarksText(t.TablData) + QLatin1Char(';'));
    return w.Text();
}

// Gives "1" and then one field per column with marks, such as "1;8=0,3" for the first and fourth
// data rows of a column 8. Without marks the result is just "1", and the record is still written,
// which keeps the reader from treating the text as an older one. The caller adds the ";" that
// closes the last field.
QString WorkedOutMarksText(const TAStringGrid& data) {
    QString out = QStringLiteral("1");
    for (int col : kWorkedOutCols) {
        QString rows;
        for (int r = data.FixedRows(); r < data.RowCount(); ++r)
            if (WorkedOutCell(data, col, r))
                rows += (rows.isEmpty() ? QString() : QStringLiteral(",")) +
                        QString::number(r - data.FixedRows());
        if (!rows.isEmpty())
            out += QLatin1Char(';') + QString::number(col) + QLatin1Char('=') + rows;
    }
    return out;
}

// For texts without a "w" record: a figure that equals what the run would work out is marked as
// worked out. Returns the numbers of the branches whose inclination does not follow from the node
// heights and so counts as typed.
QStringList MarkWorkedOutCellsOfOlderText(TAStringGrid& data, const TAStringGrid& nodes) {
    struct TNodeMarks {
        double X = 0, Y = 0, Z = 0;
    };
    QHash<int, TNodeMarks> marks;
    marks.reserve(nodes.RowCount());
    // An empty, unreadable or infinite value counts as 0, which for a height below means that none
    // is given.
    const auto number = [](const TAStringGrid& g, int col, int row) {
        double v = 0;
        return TryTextToFloat(g.Cells(col, row).trimmed(), v) && std::isfinite(v) ? v : 0.0;
    };
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r) {
        const int n = CellInt(nodes, ncNumber, r);
        // Rows without a number are skipped, and of several rows with one number the first counts.
        if (n != 0 && !marks.contains(n))
            marks.insert(n, {number(nodes, ncX, r), number(nodes, ncY, r), number(nodes, ncZ, r)});
    }
    QStringList typed;
    for (int r = data.FixedRows(); r < data.RowCount(); ++r) {
        // A fixed flow's regulator is what the run found it to need.
        double regulator = 0;
        if (FixedFlowRegulatorCell(data, dcCalcRegulator, r) &&
            TryTextToFloat(data.Cells(dcCalcRegulator, r).trimmed(), regulator))
            data.SetCellNumber(dcCalcRegulator, r, regulator);
        const QString text = data.Cells(dcInclination, r).trimmed();
        double angle = 0;
        // A branch without a readable angle is neither marked nor reported as typed.
        if (text.isEmpty() || !TryTextToFloat(text, angle))
            continue;
        // The angle the run works out from the heights, with the length it
        // takes: the typed one, or the nodes' distance where that is not
        // longer than the rise.
        const TNodeMarks s = marks.value(CellInt(data, dcStartNode, r));
        // A node missing from the table gives three zeros, the same as a node without coordinates.
        const TNodeMarks e = marks.value(CellInt(data, dcEndNode, r));
        double length = number(data, dcLength, r);
        // The rise counts only when both ends have a height other than 0; otherwise it is taken as
        // 0.
        const double dz = s.Z != 0 && e.Z != 0 ? std::abs(s.Z - e.Z) : 0.0;
        const double h = std::hypot(s.X - e.X, s.Y - e.Y);
        // A length not above the rise cannot belong to a sloping branch, so the nodes' distance
        // replaces it, rounded to two decimals. With length 0, a horizontal distance of 30 and a
        // rise of 40 it becomes 50. Nodes lying at one point in plan leave the length as typed.
        if (length <= dz && h > 0)
            length = std::nearbyint(std::sqrt(h * h + dz * dz) * 100) / 100;
        const std::optional<double> worked = InclinationFromHeights(length, s.Z, e.Z);
        // The tolerance is half a step of the second decimal: a worked angle of 12.3449 agrees
        // with the text "12.34", but not with "12.35". What is stored is the worked angle, not the
        // rounded text. When no angle can be worked out, the text counts as typed.
        if (worked && std::abs(*worked - angle) < 0.005)
            data.SetCellNumber(dcInclination, r, *worked);
        else
            typed << QString::number(CellInt(data, dcNumber, r));
    }
    return typed;
}

// Writes the program's own state. With logReplacedCells false an empty log is passed, and
// characters are replaced without a message.
QString WriteNetworkTablesText(bool logReplacedCells) {
    return WriteNetworkTablesText(NetworkTables(), ProgramTablesTextHeader(), StampData, StampLists,
                                  logReplacedCells ? LogMessageCallback : TLogMessageProc());
}

// Collects the header values from the globals. TypedInclinations is not filled, being a result of
// reading.
TTablesTextHeader ProgramTablesTextHeader() {
    TTablesTextHeader h;
    h.SchemeName = SchemeName;
    h.SchemeVariant = SchemeVariant;
    h.SurfaceNodeText = SurfaceNodeText;
    h.Precision = CalcSettings.Precision;
    h.UnitsFactor = CalcSettings.UnitsFactor;
    h.OutsideTemperature = OutsideTemperature;
    h.MineTemperature = MineTemperature;
    h.OutsidePressure = OutsidePressure;
    h.MinePressure = MinePressure;
    return h;
}

namespace {

// The lower-case letter is one that Dispatch skips, so the record can follow the tables text
// without disturbing the read.
const QString kKeptResultsTag = QStringLiteral("r;");
const QString kKeptResultsVersion = QStringLiteral("1");

// The text as the file holds it (single-byte), with the context.
QString keptResultsFingerprint(const QString& text, const QString& context) {
    // The line feed separates text and context in the hashed bytes. Writer and checker must pass
    // the same context, or the fingerprints differ even for an unchanged text.
    QCryptographicHash h(QCryptographicHash::Sha1);
    h.addData(text.toUtf8());
    h.addData(QByteArrayView("\n"));
    h.addData(context.toUtf8());
    return QString::fromLatin1(h.result().toHex());
}

// The kept-air fields of the flow columns of one grid, in the order its
// rows are written.
void appendKeptAir(QString& out, QChar tag, const TAStringGrid& g,
                   std::initializer_list<int> cols) {
    // The comma is added before the value is looked at, so a row without a kept number still holds
    // its place in the list.
    for (int col : cols) {
        QString list;
        bool any = false;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            if (r > g.FixedRows())
                list += QLatin1Char(',');
            double air = 0;
            if (g.CellNumber(col, r, air) && std::isfinite(air)) {
                // The shortest form that reads back as the same double, with "." as the decimal
                // sign, so the comma remains free to separate rows.
                list += QString::number(air, 'g', QLocale::FloatingPointShortest);
                any = true;
            }
        }
        // A column without a single kept number gets no field at all.
        if (any)
            out += tag + QString::number(col) + QLatin1Char('=') + list + QLatin1Char(';');
    }
}

} // namespace

QString KeptResultsRecordText(const QString& text, bool current, const QString& context,
                              int runMode, const TNetworkTables* tables) {
    // Encoding and decoding first reduces the text to what the file can hold. Otherwise a
    // character outside the code page would be hashed in one form here and in another after
    // reading, and the results would seem outdated.
    const QString print =
        current ? keptResultsFingerprint(CodePage1251::decode(CodePage1251::encode(text)), context)
                : QString();
    // The run's mode and then the air of its flows are fields after the
    // fingerprint, which readers that know only the fingerprint leave alone.
    QString air;
    if (tables) {
        appendKeptAir(air, QLatin1Char('D'), tables->TablData, {dcFlowNormal, dcFlowEmergency});
        appendKeptAir(air, QLatin1Char('V'), tables->TablVen, {vcFlow});
    }
    // A negative mode means none is recorded. With mode 2 and no air the record is "r;1;", the
    // fingerprint, ";2;#"; results that are not current leave the fingerprint empty, as in
    // "r;1;;2;#".
    QString run = runMode >= 0 ? QString::number(runMode) + QLatin1Char(';') : QString();
    // Air without a mode still needs the empty mode field, because readKeptAir starts at field 4.
    if (!air.isEmpty() && run.isEmpty())
        run = QStringLiteral(";");
    return kKeptResultsTag + kKeptResultsVersion + QLatin1Char(';') + print + QLatin1Char(';') +
           run + air + QLatin1Char('#') + kCrLf;
}

namespace {

// The fields of the record that ends the text, and where its line starts;
// none when the text ends otherwise.
QStringList keptResultsFields(const QString& text, qsizetype* lineStart) {
    // The record stands last; what stands before it is what it speaks of.
    const QString end = QStringLiteral("#") + kCrLf;
    if (!text.endsWith(end))
        return {};
    // The search starts at the "#", before the closing line feed, and so finds the end of the
    // previous line. When the record is the whole text nothing is found, and -1 + 1 gives 0.
    const qsizetype start = text.lastIndexOf(QLatin1Char('\n'), text.size() - end.size()) + 1;
    if (QStringView(text).mid(start).startsWith(kKeptResultsTag) == false)
        return {};
    const QStringList fields =
        text.mid(start, text.size() - end.size() - start).split(QLatin1Char(';'));
    // Another version is treated as no record. Callers may read fields[2] of a non-empty result
    // without a further check.
    if (fields.size() < 3 || fields[1] != kKeptResultsVersion)
        return {};
    // Set on success alone; on an empty result the caller's value stays.
    if (lineStart)
        *lineStart = start;
    return fields;
}

} // namespace

// Gives -1 when there is no record, no mode field, or a mode that is unreadable or negative.
int KeptResultsRunMode(const QString& text) {
    const QStringList fields = keptResultsFields(text);
    int mode = -1;
    if (fields.size() < 4 || !TryTextToInt(fields[3], mode) || mode < 0)
        return -1;
    return mode;
}

// Compares the fingerprint in the record with one taken over the text before it. Nothing means
// there is no record; Earlier means the results do not belong to this text and context.
TKeptResultsSaid KeptResultsSaid(const QString& text, const QString& context) {
    qsizetype lineStart = 0;
    const QStringList fields = keptResultsFields(text, &lineStart);
    if (fields.isEmpty())
        return TKeptResultsSaid::Nothing;
    // The writer leaves the fingerprint empty when the results were not current at saving, so
    // there is nothing to compare.
    if (fields[2].isEmpty())
        return TKeptResultsSaid::Earlier;
    return fields[2] == keptResultsFingerprint(text.left(lineStart), context)
               ? TKeptResultsSaid::Current
               : TKeptResultsSaid::Earlier;
}

QString DataFileText(const QByteArray& bytes) {
    // Line by line: CR LF, LF or a lone CR end a line; each line gets CR LF.
    const QString text = CodePage1251::decode(bytes);
    QString out;
    // Just an estimate that leaves room for added CR characters; a longer result still grows as
    // needed.
    out.reserve(text.size() + text.size() / 16 + 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QStringView(text).mid(start, i - start);
            out += kCrLf;
            // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty
            // line.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    // A last line without an end gets one too. A non-empty result thus ends with CR LF, and the
    // scan in forEachRecord, which leaves out the last character, cuts into the line end and not
    // into data.
    if (start < n) {
        out += QStringView(text).mid(start);
        out += kCrLf;
    }
    return out;
}

namespace {

// The refusal of a file's bytes, whose decoded text the caller gives when it
// has already read it, so that the file is decoded once.
QString dataFileRefusal(const QString& fileName, const QByteArray& bytes,
                        const QString* decoded) {
    // An empty result means that the bytes are accepted. The scheme check comes before the
    // zero-byte check, so that a scheme file gets the message telling how to open it.
    const QString name = QStringLiteral("Файл \"%1\" ").arg(fileName);
    // A scheme file holds the tables text among its blocks, and read as
    // lines its records would fill rows with garbage.
    if (bytes.startsWith(QByteArray(kSchemeMagic, sizeof kSchemeMagic)))
        return name + QStringLiteral("является схемой вентиляции и не является файлом с "
                                     "данными. Откройте его как схему: тип файлов \"Файлы "
                                     "схем вентиляции (*.grh)\".");
    // No text holds a zero byte; a picture, a workbook or a program does.
    if (bytes.contains('\0'))
        return name + QStringLiteral("не является файлом с данными: это не текстовый файл.");
    const QString text = decoded ? *decoded : DataFileText(bytes);
    bool hasRow = false;
    // The same cleaning and the same demand for a ";" as in Dispatch, so an accepted file has at
    // least one record that fills a row.
    forEachRecord(text, true, [&hasRow](QString record) {
        cleanRecord(record);
        const QChar tag = record.isEmpty() ? QChar() : record.at(0);
        if ((tag == QLatin1Char('D') || tag == QLatin1Char('N') || tag == QLatin1Char('V')) &&
            record.contains(QLatin1Char(';')))
            hasRow = true;
    });
    if (!hasRow)
        return name + QStringLiteral("не является файлом с данными: в нём нет ни одной строки "
                                     "ветвей, узлов или вентиляторов.");
    return QString();
}

} // namespace

QString DataFileRefusal(const QString& fileName, const QByteArray& bytes) {
    return dataFileRefusal(fileName, bytes, nullptr);
}

// On success text holds the decoded file and error is empty; on failure text stays empty and error
// gives the reason.
bool ReadDataFile(const QString& fileName, QString& text, QString& error) {
    text.clear();
    error.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось открыть файл \"%1\": %2")
                    .arg(fileName, FileDeviceReason(f));
        return false;
    }
    const QByteArray bytes = f.readAll();
    // readAll returns what it got before a failure, so an error has to be asked for separately, or
    // a part of the file would pass as the whole.
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("Не удалось прочитать файл \"%1\": %2")
                    .arg(fileName, FileDeviceReason(f));
        return false;
    }
    // Decoded once, for the check and the read; a file with a zero byte is
    // refused before its text is looked at.
    const QString decoded = bytes.contains('\0') ? QString() : DataFileText(bytes);
    error = dataFileRefusal(fileName, bytes, &decoded);
    if (!error.isEmpty())
        return false;
    text = decoded;
    return true;
}

bool LoadDataFile(const QString& fileName, const TGCollFigure* doc, QString* error) {
    // A missing file gives false without touching error, unlike a file that cannot be read or is
    // refused. A caller that tells them apart has to pass in an empty string.
    if (!QFileInfo::exists(fileName))
        return false;
    QString text, why;
    if (!ReadDataFile(fileName, text, why)) {
        if (error)
            *error = why;
        return false;
    }
    // The tables are replaced only after the file has been accepted, so a refused file leaves the
    // current data in place.
    ParseTablesIntoForm(text, 0, true, doc);
    return true;
}

// Lists the cells whose text the tables' own check rejects, at most `shown` of them, and a closing
// line counts the rest.
QStringList TypedRuleRefusals(const TNetworkTables& tables, int shown) {
    QStringList lines;
    int count = 0;
    const auto check = [&](const TAStringGrid& grid, const QString& page, const QString& rowKind,
                           int keyCol, std::initializer_list<int> keys) {
        for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
            for (int c = 0; c < grid.ColCount(); ++c) {
                // Key columns are passed over; the branch or node number in keyCol serves to name
                // the row in the message.
                if (std::find(keys.begin(), keys.end(), c) != keys.end())
                    continue;
                const QString why = tables.CellValueError(grid, c, r, grid.Cells(c, r));
                if (why.isEmpty())
                    continue;
                // Counting goes on past the limit: with 13 refusals and shown at 10 there are ten
                // lines and a last one that says 3.
                if (++count > shown)
                    continue;
                QString where = page;
                if (keyCol >= 0)
                    where +=
                        QStringLiteral(", %1 %2").arg(rowKind, grid.Cells(keyCol, r).trimmed());
                lines << where + QStringLiteral(": ") + why;
            }
    };
    check(tables.TablData, QStringLiteral("Сеть"), QStringLiteral("ветвь"), dcNumber,
          {dcNumber, dcStartNode, dcEndNode});
    check(tables.TablVen, QStringLiteral("Вентиляторы"), QStringLiteral("ветвь"), vcNumber,
          {vcNumber});
    check(tables.TablDavl, QStringLiteral("Узлы"), QStringLiteral("узел"), ncNumber, {ncNumber});
    // This table has no number column, so -1 leaves the message with the page name alone.
    check(tables.TablVP, QStringLiteral("Выраб. простр."), QString(), -1, {});
    if (count > shown)
        lines << QStringLiteral("И еще значений вне допустимых: %1.").arg(count - shown);
    return lines;
}
