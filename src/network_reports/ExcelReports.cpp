#include "ExcelReports.h"

#include "AAtomicFile.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "NetworkTables.h"
#include "ReportFiles.h"
#include "WordReports.h"

#include <stdexcept>

namespace {

using R = TXlsxSheet::Range;

// A number goes to the sheet with a decimal comma and no blanks; a text, such
// as a column heading "Нач. узел" or a fan type "ВЦ 25", stays as written.
QString numberCell(const QString& text) {
    double value = 0;
    if (!TryTextToFloat(text, value))
        return text;
    return ReplaceComma(text, QLatin1Char(','), true);
}

// textColumns: 0-based grid columns written as the texts they hold.
QString allColumnsText(const TAStringGrid& grid, int columns, const QSet<int>& textColumns = {}) {
    QString text;
    for (int r = 0; r < grid.RowCount(); ++r) {
        for (int c = 0; c < columns; ++c)
            text += (textColumns.contains(c) ? grid.Cells(c, r) : numberCell(grid.Cells(c, r))) +
                    QLatin1Char('\t');
        text += QLatin1Char('\n');
    }
    return text;
}

// The sheet columns (1-based, as pasted from column 1) of 0-based columns.
QSet<int> sheetColumns(const QSet<int>& columns) {
    QSet<int> out;
    for (int c : columns)
        out.insert(c + 1);
    return out;
}

// The columns of each report that hold a name, a code or a list (a fan's
// type, a branch's type code and category, "37,40" of the reversed
// branches, "12/-5" of the deviations): each cell goes to the sheet as the
// text the page shows, never read as a number ("37,40" is not 37,4).
const QSet<int> kFanTextColumns = {vcFanType};
const QSet<int> kConsumerTextColumns = {ccType, ccName};

// Where a report puts its table and how it frames it.
struct Layout {
    int W = 1; // columns
    int P = 5; // first paste row
    int T = 5; // first frame row
    int L = 5; // last frame row
    int H = 2; // header rows from T
    int TitleFirst = 5, TitleLast = 6;
    QString Name;
    QString Caption; // into B4 when given
    bool Titles = true;
    bool AutoFit = true;
};

void frame(TXlsxSheet& s, const Layout& l) {
    const R all{l.T, 1, l.L, l.W};
    if (l.AutoFit)
        s.AutoFitColumns(all);
    for (int edge :
         {TXlsxSheet::EdgeLeft, TXlsxSheet::EdgeTop, TXlsxSheet::EdgeBottom, TXlsxSheet::EdgeRight})
        s.SetBorder(all, edge, TXlsxSheet::WeightMedium);
    s.SetBorder(all, TXlsxSheet::InsideVertical, TXlsxSheet::WeightThin);
}

void headerAndDataRules(TXlsxSheet& s, const Layout& l) {
    s.SetBorder({l.T, 1, l.T + l.H - 1, l.W}, TXlsxSheet::EdgeBottom, TXlsxSheet::WeightMedium);
    if (l.T + l.H <= l.L)
        s.SetBorder({l.T + l.H, 1, l.L, l.W}, TXlsxSheet::InsideHorizontal, TXlsxSheet::WeightThin);
}

TXlsxSheet laidOut(const QString& text, const QString& scheme, const QString& variant,
                   const Layout& l, const QSet<int>& textColumns = {}) {
    TXlsxSheet s;
    s.PasteText(l.P, 1, text, textColumns);
    if (l.Titles) {
        s.SetText(2, 1, scheme);
        s.SetText(3, 1, variant);
    }
    if (!l.Caption.isEmpty())
        s.SetText(4, 2, l.Caption);
    frame(s, l);
    headerAndDataRules(s, l);
    s.SetPrintTitleRows(l.TitleFirst, l.TitleLast);
    s.Name = l.Name;
    return s;
}

int rowsOf(const TAStringGrid& grid) {
    return grid.RowCount();
}

bool export_(const std::function<TXlsxSheet()>& build) {
    try {
        return SaveAndOpenWorkbook(build());
    } catch (const std::exception& e) {
        const QString reason = ExceptionReason(e);
        ShowMessageText(QStringLiteral("Передача в Excel не выполнена") +
                        (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
        return false;
    }
}

} // namespace

QString GridToClipboard(const TAStringGrid& grid, const TColSettings& columns, int& count) {
    QString text;
    count = 0;
    for (int r = 0; r < grid.RowCount(); ++r) {
        count = 0;
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns[c].Printed)
                continue;
            text +=
                (c == dcName ? grid.Cells(c, r) : numberCell(grid.Cells(c, r))) + QLatin1Char('\t');
            ++count;
        }
        text += QLatin1Char('\n');
    }
    if (grid.RowCount() == 0)
        for (const TColSetting& c : columns)
            count += c.Printed ? 1 : 0;
    return text;
}

QString FanGridToClipboard(const TAStringGrid& grid) {
    return allColumnsText(grid, kVenColCount, kFanTextColumns);
}

QString ConsumerGridToClipboard(const TAStringGrid& grid) {
    return allColumnsText(grid, kConsumerColCount, kConsumerTextColumns);
}

bool GridHasData(const TAStringGrid& grid) {
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cells(c, r).trimmed().isEmpty())
                return true;
    return false;
}

TXlsxSheet GeneralTableSheet(const TAStringGrid& grid, const QString& scheme,
                             const QString& variant, const TColSettings& columns) {
    int count = 0;
    const QString text = GridToClipboard(grid, columns, count);
    if (count == 0)
        throw std::runtime_error("no printed column");
    // The name arrives as the text it is, whatever it looks like.
    int nameColumn = 0;
    for (int c = 0; c <= dcName && c < columns.size(); ++c)
        if (columns[c].Printed)
            ++nameColumn;
    QSet<int> textColumns;
    if (dcName < columns.size() && columns[dcName].Printed)
        textColumns.insert(nameColumn);
    // So does the type code ("=", "П=", "ВМП").
    int typeColumn = 0;
    for (int c = 0; c <= dcType && c < columns.size(); ++c)
        if (columns[c].Printed)
            ++typeColumn;
    if (dcType < columns.size() && columns[dcType].Printed)
        textColumns.insert(typeColumn);
    Layout l;
    l.W = count;
    l.L = rowsOf(grid) + 4;
    l.Name = QStringLiteral("Основная таблица");
    return laidOut(text, scheme, variant, l, textColumns);
}

TXlsxSheet FansSheet(const TAStringGrid& grid, const QString& scheme, const QString& variant) {
    Layout l;
    l.W = kVenColCount;
    l.L = rowsOf(grid) + 4;
    l.Name = QStringLiteral("Вентиляторы");
    l.Caption = QStringLiteral("Характеристика вентиляторов");
    return laidOut(FanGridToClipboard(grid), scheme, variant, l, sheetColumns(kFanTextColumns));
}

TXlsxSheet ConsumersSheet(const TAStringGrid& grid, const QString& scheme, const QString& variant) {
    Layout l;
    l.W = kConsumerColCount;
    l.L = rowsOf(grid) + 4;
    l.Name = QStringLiteral("Потребители");
    l.Caption = QStringLiteral("Потребители");
    return laidOut(ConsumerGridToClipboard(grid), scheme, variant, l,
                   sheetColumns(kConsumerTextColumns));
}

TXlsxSheet NodePressuresSheet(int count, const QString& text, const QString& scheme,
                              const QString& variant) {
    Layout l;
    l.W = 8;
    l.L = count + 4;
    l.Name = QStringLiteral("Давление");
    l.Caption = QStringLiteral("Давление в узлах");
    return laidOut(text, scheme, variant, l);
}

TXlsxSheet BranchStabilitySheet(const QString& text, const QString& scheme, const QString& variant,
                                int count, int titleLines) {
    // The count holds two title lines; a third (the fire's) moves the table
    // down a row, and the frame follows it so that no branch line is left out.
    const int extra = std::max(0, titleLines - 2);
    Layout l;
    l.W = 8;
    l.T = 7 + extra;
    l.L = count + 4 + extra;
    l.TitleFirst = l.T;
    l.TitleLast = l.T + 1;
    l.Name = QStringLiteral("Устойчивость");
    // The type, the name and the category of each branch line.
    return laidOut(text, scheme, variant, l, {2, 7, 8});
}

TXlsxSheet AirBalanceSheet(const QString& text, const QString& scheme, const QString& variant,
                           int count) {
    // Row 5 holds the text's title, row 6 its heading and the class lines
    // follow: the frame takes the heading and every class line.
    Layout l;
    l.W = 4;
    l.T = 6;
    l.L = count + 6;
    l.H = 1;
    l.TitleFirst = l.TitleLast = 6;
    l.Name = QStringLiteral("Баланс");
    return laidOut(text, scheme, variant, l);
}

namespace {

// The two summaries: one heading row at the paste row, every frame cell
// wrapped, top-aligned and right-aligned in columns of one width; the heading
// row taller and centred. Returns the sheet with the frame and rules drawn.
TXlsxSheet summarySheet(const QString& text, const Layout& l, double width, double headingHeight,
                        const QSet<int>& textColumns) {
    TXlsxSheet s;
    s.PasteText(l.P, 1, text, textColumns);
    const R all{l.T, 1, l.L, l.W};
    s.SetWrap(all, true);
    s.SetColumnWidth(all, width);
    s.SetRowHeight(all, 13);
    s.SetVAlign(all, TXlsxSheet::VTop);
    s.SetHAlign(all, TXlsxSheet::HRight);
    frame(s, l);
    const R heading{l.T, 1, l.T, l.W};
    s.SetBorder(heading, TXlsxSheet::EdgeBottom, TXlsxSheet::WeightMedium);
    s.SetRowHeight(heading, headingHeight);
    s.SetHAlign(heading, TXlsxSheet::HCenter);
    if (l.T + 1 <= l.L)
        s.SetBorder({l.T + 1, 1, l.L, l.W}, TXlsxSheet::InsideHorizontal, TXlsxSheet::WeightThin);
    s.SetPrintTitleRows(l.TitleFirst, l.TitleLast);
    s.Name = l.Name;
    return s;
}

Layout summaryLayout(int row, int last, int columns) {
    Layout l;
    l.W = std::max(1, columns);
    l.P = l.T = row;
    l.L = std::max(row, last);
    l.H = 1;
    l.TitleFirst = l.TitleLast = row;
    l.Name = QStringLiteral("Устойчивость");
    l.Titles = false;
    l.AutoFit = false;
    return l;
}

} // namespace

TXlsxSheet FireStabilitySummarySheet(const QString& text, int count) {
    const Layout l = summaryLayout(4, count + 1, 7);
    // The branch with its name, and the list of the branches the fire
    // reverses.
    TXlsxSheet s = summarySheet(text, l, 10, 35, {1, 7});
    if (5 <= l.L) {
        s.AutoFitColumns({5, 7, l.L, 7});
        s.SetHAlign({5, 7, l.L, 7}, TXlsxSheet::HLeft);
        s.SetColumnWidth({5, 1, l.L, 1}, 25);
        s.SetHAlign({5, 1, l.L, 1}, TXlsxSheet::HLeft);
    }
    return s;
}

TXlsxSheet DeviceStabilitySummarySheet(const QString& text, int count, int columns) {
    const Layout l = summaryLayout(5, count, columns);
    // The device's branch with its name, and each consumer's deviations
    // "from the required / from the normal flow".
    QSet<int> textColumns = {1};
    for (int c = 6; c <= l.W; ++c)
        textColumns.insert(c);
    TXlsxSheet s = summarySheet(text, l, 13, 45, textColumns);
    s.SetColumnWidth({1, 1, l.L, 1}, 25);
    s.SetHAlign({1, 1, l.L, 1}, TXlsxSheet::HLeft);
    if (l.W >= 6) {
        s.AutoFitColumns({5, 6, l.L, l.W});
        s.SetHAlign({5, 6, l.L, l.W}, TXlsxSheet::HCenter);
    }
    return s;
}

bool SaveAndOpenWorkbook(const TXlsxSheet& sheet) {
    const QString file = NextReportFile(QStringLiteral("Книга"), QStringLiteral(".xlsx"));
    QString error;
    if (!sheet.Save(file, &error)) {
        ShowMessageText(error);
        return false;
    }
    OpenReportDocument(file);
    return true;
}

bool ExcelReportGeneralTable(const TAStringGrid& grid, const QString& scheme,
                             const QString& variant, const TColSettings& columns) {
    bool any = false;
    for (const TColSetting& c : columns)
        any = any || c.Printed;
    if (!any) {
        ShowMessageText(kNoPrintedColumns);
        return false;
    }
    return export_([&] { return GeneralTableSheet(grid, scheme, variant, columns); });
}

bool ExcelReportFans(const TAStringGrid& grid, const QString& scheme, const QString& variant) {
    return export_([&] { return FansSheet(grid, scheme, variant); });
}

bool ExcelReportConsumers(const TAStringGrid& grid, const QString& scheme, const QString& variant) {
    if (!GridHasData(grid)) {
        ShowMessageText(kNoConsumers);
        return false;
    }
    return export_([&] { return ConsumersSheet(grid, scheme, variant); });
}

bool ExcelReportNodePressures(int count, const QString& text, const QString& scheme,
                              const QString& variant) {
    // An empty workbook tells nothing: the message alone.
    if (text.isEmpty()) {
        ShowMessageText(kNoPressures);
        return false;
    }
    return export_([&] { return NodePressuresSheet(count, text, scheme, variant); });
}

bool ExcelReportBranchStability(const QString& text, const QString& scheme, const QString& variant,
                                int count, int titleLines) {
    if (text.isEmpty()) {
        ShowMessageText(kStabilityNotComputed);
        return false;
    }
    return export_([&] { return BranchStabilitySheet(text, scheme, variant, count, titleLines); });
}

bool ExcelReportAirBalance(const QString& text, const QString& scheme, const QString& variant,
                           int count) {
    return export_([&] { return AirBalanceSheet(text, scheme, variant, count); });
}

bool ExcelReportFireStabilitySummary(const QString& text, int count) {
    if (text.isEmpty()) {
        ShowMessageText(kStabilityNotComputed);
        return false;
    }
    return export_([&] { return FireStabilitySummarySheet(text, count); });
}

bool ExcelReportDeviceStabilitySummary(const QString& text, int count, int columns) {
    if (text.isEmpty()) {
        ShowMessageText(kStabilityNotComputed);
        return false;
    }
    return export_([&] { return DeviceStabilitySummarySheet(text, count, columns); });
}
