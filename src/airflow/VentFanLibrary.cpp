#include "VentFanLibrary.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AGridUtils.h"
#include "ANumberField.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentFanCurve.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char16_t* const kHeaderTop[kFanLibColCount] = {
    u"Признак", u"Тип ",  u"Схема", u"Угол уст.", u" Q min", u" Q max", u"Коэф.в урав.",
    u"аэрод.хар-ки", u"Hr=A*Q^2+B*Q+C", u" Q1 ", u" H1 ", u" Q2 ", u" H2 ", u" Q3 ", u" H3 "};
// The А and В under A and B are Cyrillic letters, the C is Latin.
const char16_t* const kHeaderBottom[kFanLibColCount] = {
    u"наличия", u"вентил.", u"соедин.", u"лопаток", u"м3/сек ", u"м3/сек", u"    А", u"    В",
    u"    C",     u"    ",    u"    ",    u"    ",    u"    ",    u"    ",   u"    "};

bool acceptedByFilter(const QString& line, int filter) {
    const QChar first = line.front();
    switch (filter) {
    case kFanFilterNoUnused:
        return first != QLatin1Char('-');
    case kFanFilterInUse:
        return first == QLatin1Char('+') || first == QLatin1Char('*');
    default:
        return true;
    }
}

// The fields of a line as the grid row takes them: the text before each
// ";", at most one per column; what follows the last ";" is no field, so a
// line without ";" gives none.
QStringList lineFields(const QString& line) {
    QStringList fields = line.split(QLatin1Char(';'));
    fields.removeLast();
    while (fields.size() > kFanLibColCount)
        fields.removeLast();
    return fields;
}

// True when grid row r holds exactly what the line gives.
bool rowHoldsLine(const TAStringGrid& grid, int r, const QString& line) {
    const QStringList fields = lineFields(line);
    for (int c = 0; c < kFanLibColCount; ++c)
        if (grid.Cells(c, r) != (c < fields.size() ? fields.at(c) : QString()))
            return false;
    return true;
}

} // namespace

void WriteFanLibraryHeaders(TAStringGrid& grid) {
    if (grid.ColCount() != kFanLibColCount)
        grid.SetColCount(kFanLibColCount);
    if (grid.RowCount() < kFanLibHeaderRows + 1)
        grid.SetRowCount(kFanLibHeaderRows + 1);
    if (grid.FixedCols() != 0)
        grid.SetFixedCols(0);
    if (grid.FixedRows() != kFanLibHeaderRows)
        grid.SetFixedRows(kFanLibHeaderRows);
    for (int c = 0; c < kFanLibColCount; ++c) {
        grid.SetCells(c, 0, QString::fromUtf16(kHeaderTop[c]));
        grid.SetCells(c, 1, QString::fromUtf16(kHeaderBottom[c]));
    }
}

void TFanLibraryHidden::RowInserted(int dataIndex) {
    for (QList<TLine>* list : {&Lines, &RowLines})
        for (TLine& l : *list)
            if (l.Before >= dataIndex)
                ++l.Before;
}

void TFanLibraryHidden::RowRemoved(int dataIndex) {
    RowLines.removeIf([dataIndex](const TLine& l) { return l.Before == dataIndex; });
    for (QList<TLine>* list : {&Lines, &RowLines})
        for (TLine& l : *list)
            if (l.Before > dataIndex)
                --l.Before;
}

bool ReadFanLibrary(const QString& fileName, int filter, TAStringGrid& grid,
                    TFanLibraryHidden* hidden) {
    WriteFanLibraryHeaders(grid);
    ClearGrid(grid);
    if (hidden)
        hidden->Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Whole lines, however long they are.
    const QString text = CodePage1251::decode(file.readAll());
    file.close();

    QList<QStringList> rows;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (!acceptedByFilter(line, filter)) {
            if (hidden)
                hidden->Lines.append({int(rows.size()), line});
            continue;
        }
        if (hidden)
            hidden->RowLines.append({int(rows.size()), line});
        rows.append(lineFields(line));
    }
    if (rows.isEmpty())
        return true;
    grid.SetRowCount(kFanLibHeaderRows + int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        grid.SetRows(kFanLibHeaderRows + i, rows[i]);
    return true;
}

TFanLibrarySaveResult WriteFanLibrary(const QString& fileName, TAStringGrid& grid,
                                      const TFanLibraryHidden* hidden) {
    TFanLibrarySaveResult result;
    QList<TFanLibraryHidden::TLine> pending = hidden ? hidden->Lines : QList<TFanLibraryHidden::TLine>{};
    QString out;
    int next = 0;
    const auto putHiddenBefore = [&](int dataIndex) {
        while (next < pending.size() && pending[next].Before <= dataIndex) {
            out += pending[next].Text + QStringLiteral("\r\n");
            ++next;
        }
    };
    QHash<int, QString> rowLines;
    if (hidden)
        for (const TFanLibraryHidden::TLine& l : hidden->RowLines)
            rowLines.insert(l.Before, l.Text);
    const int first = grid.FixedRows();
    for (int r = first; r < grid.RowCount(); ++r) {
        putHiddenBefore(r - first);
        const auto read = rowLines.constFind(r - first);
        if (read != rowLines.constEnd() && rowHoldsLine(grid, r, *read)) {
            out += *read + QStringLiteral("\r\n");
            continue;
        }
        QString line;
        bool any = false;
        for (int c = 0; c < kFanLibColCount; ++c) {
            QString cell = grid.Cells(c, r);
            if (MakeLibraryFieldSafe(cell)) {
                grid.SetCells(c, r, cell);
                ++result.ReplacedCells;
            }
            any = any || !cell.trimmed().isEmpty();
            line += cell + QLatin1Char(';');
        }
        // A row of nothing (the empty row of an empty grid) is no fan.
        if (any)
            out += line + QStringLiteral("\r\n");
    }
    putHiddenBefore(std::numeric_limits<int>::max());

    QString reason;
    if (!WriteFileAtomically(fileName, CodePage1251::encode(out), &reason)) {
        result.Error = QStringLiteral("Не удалось записать файл ") + fileName +
                       QStringLiteral(": ") + reason;
        return result;
    }
    result.Ok = true;
    return result;
}

namespace {

// Far above any fan's flow (m3/s) or pressure (mm of water column), and far
// beyond any fan's coefficients: a value of 1e300 gives a curve of nonsense.
constexpr double kFanValueLimit = 1e6;

// The connection scheme is a number too: the heading calculation draws the
// fans by its code.
bool isNumberColumn(int col) {
    return col >= flScheme && col <= flH3;
}

// A flow or pressure is never negative; the coefficients of the curve take
// either sign (A is negative for every fan). A blade angle is one of a
// quarter turn either way, and the schemes are numbered 1 to 4.
TNumberRange fanColumnRange(int col) {
    if (col == flScheme)
        return TNumberRange::Between(1, 4);
    if (col == flAngle)
        return TNumberRange::Between(-90, 90);
    if (col == flA || col == flB || col == flC)
        return TNumberRange::Between(-kFanValueLimit, kFanValueLimit);
    return TNumberRange::Between(0, kFanValueLimit);
}

} // namespace

QString FanLibraryColumnCaption(int col) {
    switch (col) {
    case flQmin:
        return QStringLiteral("Q min, м3/сек");
    case flQmax:
        return QStringLiteral("Q max, м3/сек");
    case flA:
        return QStringLiteral("Коэффициент A");
    case flB:
        return QStringLiteral("Коэффициент B");
    case flC:
        return QStringLiteral("Коэффициент C");
    case flQ1:
        return QStringLiteral("Q1");
    case flH1:
        return QStringLiteral("H1");
    case flQ2:
        return QStringLiteral("Q2");
    case flH2:
        return QStringLiteral("H2");
    case flQ3:
        return QStringLiteral("Q3");
    case flH3:
        return QStringLiteral("H3");
    default:
        if (col < 0 || col >= kFanLibColCount)
            return QString();
        return (QString::fromUtf16(kHeaderTop[col]).trimmed() + QLatin1Char(' ') +
                QString::fromUtf16(kHeaderBottom[col]).trimmed())
            .trimmed();
    }
}

QString FanLibraryCellError(const TAStringGrid& grid, int col, int row, const QString& text) {
    if (!isNumberColumn(col))
        return QString();
    return LibraryCellError(row - grid.FixedRows() + 1, grid.Cells(flType, row),
                            FanLibraryColumnCaption(col), text, fanColumnRange(col));
}

QString FanLibraryError(const TAStringGrid& grid, int* col, int* row, int firstRow, int lastRow) {
    return FirstGridCellError(
        grid, firstRow, lastRow, flScheme, flH3,
        [&grid](int c, int r, const QString& text) {
            return FanLibraryCellError(grid, c, r, text);
        },
        col, row);
}

void GetVentilator(const TAStringGrid& grid, int row, TVentilator& fan) {
    const auto num = [&](int col) { return TextToFloatDef(grid.Cells(col, row), 0.0); };
    fan.FanType = grid.Cells(flType, row);
    fan.BladeAngle = grid.Cells(flAngle, row).left(4);
    fan.Qmin = num(flQmin);
    fan.Qmax = num(flQmax);
    fan.A = num(flA);
    fan.B = num(flB);
    fan.C = num(flC);
    fan.Q1 = num(flQ1);
    fan.Q2 = num(flQ2);
    fan.Q3 = num(flQ3);
    fan.H1 = num(flH1);
    fan.H2 = num(flH2);
    fan.H3 = num(flH3);
}

void GetPumpRecStr(const TAStringGrid& grid, int row, TPumpRecStr& rec) {
    rec.Fields[0] = grid.Cells(flType, row);
    rec.Fields[1] = grid.Cells(flAngle, row);
    rec.Fields[2] = grid.Cells(flA, row);
    rec.Fields[3] = grid.Cells(flB, row);
    rec.Fields[4] = grid.Cells(flC, row);
}

bool FitFanCurve(TAStringGrid& grid, int row, QString* message, QString* warning) {
    const auto say = [](QString* out, const QString& text) {
        if (out)
            *out = text;
    };
    say(message, QString());
    say(warning, QString());
    // Q1, H1, Q2, H2 must be typed; Q3 and H3 may be left empty for a curve
    // through two points. A typed point is a number from 0 to a million: a
    // letter read as 0 or a negative pressure would bend the curve unseen.
    static const char* const kNames[] = {"Q1", "H1", "Q2", "H2", "Q3", "H3"};
    double v[6] = {};
    for (int i = 0; i < 6; ++i) {
        const QString text = grid.Cells(flQ1 + i, row);
        if (i >= 4 && text.trimmed().isEmpty())
            continue;
        QString bad;
        if (!ReadNumberField(QString::fromLatin1(kNames[i]), text, fanColumnRange(flQ1 + i), v[i],
                             bad)) {
            say(message, bad);
            return false;
        }
    }
    double a = 0, b = 0, c = 0;
    // Points far beyond any fan's (1e300) overflow the fit: no "inf" or
    // "nan" goes into the library.
    if (!FitParabola(a, b, c, v[0], v[1], v[2], v[3], v[4], v[5]) || !std::isfinite(a) ||
        !std::isfinite(b) || !std::isfinite(c)) {
        say(message, QStringLiteral("Неправильно заданы точки"));
        return false;
    }
    grid.SetCells(flA, row, FloatToStrFixed(a, 5));
    grid.SetCells(flB, row, FloatToStrFixed(b, 5));
    grid.SetCells(flC, row, FloatToStrFixed(c, 3));
    // A fan's characteristic falls: the flow grows from point to point and
    // the pressure drops. Points otherwise are most likely mistyped; the
    // curve through them is kept, and the points are named.
    const int points = (v[4] == 0 || v[5] == 0) ? 2 : 3;
    const auto shown = [&](int i) {
        return QStringLiteral("%1 = %2")
            .arg(QString::fromLatin1(kNames[i]), ShownNumberText(QString::number(v[i], 'g', 15)));
    };
    QStringList wrong;
    for (int k = 1; k < points; ++k) {
        const int q0 = 2 * (k - 1), q1 = 2 * k;
        if (!(v[q1] > v[q0]))
            wrong << shown(q1) + QStringLiteral(" не больше ") + shown(q0);
        if (!(v[q1 + 1] < v[q0 + 1]))
            wrong << shown(q1 + 1) + QStringLiteral(" не меньше ") + shown(q0 + 1);
    }
    if (!wrong.isEmpty())
        say(warning, QStringLiteral("Точки не образуют падающую характеристику вентилятора "
                                    "(расход должен расти от точки к точке, давление - "
                                    "падать): ") +
                         wrong.join(QStringLiteral("; ")) +
                         QStringLiteral(". Коэффициенты рассчитаны; проверьте точки."));
    return true;
}
