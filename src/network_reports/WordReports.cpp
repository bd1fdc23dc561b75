/*
 * Turns the network's grids and branches into delimited table text, heading line first, and
 * appends each table to one shared document. A report call pairs a text, built here or handed in
 * ready, with a TWordTableSpec of widths and alignment and passes both to append, which hands them
 * to the session behind WordServer(). Text and spec must agree on column count and separator: the
 * general table uses ";", the other texts built here use tabs. CreateWordServer has to run before
 * the first report; without a session append shows a message and returns false.
 */
#include "WordReports.h"

#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "ReportFiles.h"

#include <cmath>

namespace {

// The balance classes in index order, as the balance report names them.
const char* const kBalanceClasses[9] = {
    "В баланс не включается",   "Производительность ВГП", "Внешние утечки",
    "Поступающее в шахту",      "Выемочные участки",      "Тупиковые выработки",
    "Поддерживаемые выработки", "Внутренние утечки",      "Камеры"};

// Cells of the exchange texts: numbers with the user's separator and no
// blanks, texts as written.
QString numberCell(const QString& text) {
    return ShownNumberText(text);
}

// The grids keep their headings in rows 0 and 1; both go into one cell with a blank between them,
// because the text has a single heading line.
QString headingOf(const TAStringGrid& grid, int col) {
    return grid.Cells(col, 0) + QLatin1Char(' ') + grid.Cells(col, 1);
}

// The consumer and fan texts: heading, then the data rows, the numbers with
// the user's separator.
QString tabText(const TAStringGrid& grid, int columns) {
    QStringList heading;
    for (int c = 0; c < columns; ++c)
        heading << headingOf(grid, c);
    QStringList rows;
    // Starting at FixedRows keeps the heading rows out of the data. The heading itself is read
    // from rows 0 and 1 whatever FixedRows says.
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c)
            cells << numberCell(grid.Cells(c, r));
        rows << cells.join(QLatin1Char('\t'));
    }
    // The line feed stands between heading and rows, so a grid without data rows gives the heading
    // and a line feed, and otherwise nothing follows the last row.
    return heading.join(QLatin1Char('\t')) + QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
}

// "%8.4f" with the user's decimal separator.
QString fixed84(double value) {
    return FloatToStrFormat("%8.4f", value);
}

TReportSessionHolder& server() {
    // Built on the first call and kept until the program ends, so every report and the three
    // server functions below share one holder.
    static TReportSessionHolder holder(QStringLiteral("Отчет"));
    return holder;
}

bool append(const QString& title, const QString& text, const TWordTableSpec& spec) {
    // Asked for anew on each report, not kept, because FreeWordServer can reset the holder between
    // two reports.
    TDocxReportSession* s = WordServer();
    if (!s) {
        ShowMessageText(QStringLiteral("Отчеты Word недоступны: сервер документов не создан."));
        return false;
    }
    // The lambda refers to this call's title, text and spec, so it may run only while append has
    // not returned. It reports success itself and leaves its message argument unused; a false
    // result comes from the session.
    return s->AppendReport(
        [&](TDocxDocument& doc, QString&) {
            AppendWordTable(doc, title, text, spec);
            return true;
        },
        ShowMessageText);
}

} // namespace

QString GridToWordText(const TAStringGrid& grid, const TColSettings& columns) {
    // Column indices are collected once, so that heading and rows hold the same columns in the
    // same order. A setting's position in columns is also its grid column.
    QList<int> cols;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].Printed)
            cols << c;
    QStringList heading;
    for (int c : cols)
        heading << headingOf(grid, c);
    QStringList rows;
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r) {
        QStringList cells;
        // The name skips the number conversion, which could alter a name that looks like a number.
        for (int c : cols)
            cells << (c == dcName ? grid.Cells(c, r) : numberCell(grid.Cells(c, r)));
        rows << cells.join(QLatin1Char(';'));
    }
    return heading.join(QLatin1Char(';')) + QLatin1Char('\n') + rows.join(QLatin1Char('\n'));
}

QString ConsumersTabText(const TAStringGrid& grid) {
    return tabText(grid, kConsumerColCount);
}

QString FansTabText(const TAStringGrid& grid) {
    return tabText(grid, kVenColCount);
}

QVector<double> GeneralTableWidths(const TColSettings& columns) {
    double sum = 0;
    for (const TColSetting& c : columns)
        if (c.Printed)
            sum += c.Width;
    QVector<double> widths;
    // Guards the division below. The empty result also covers printed columns whose widths are all
    // zero, and WordReportGeneralTable takes it as the sign to refuse the report.
    if (sum <= 0)
        return widths;
    for (const TColSetting& c : columns)
        if (c.Printed)
            // Computed in double, handed over in single precision.
            widths << double(float(750.0 * c.Width / sum));
    // For example, printed widths 50 and 100 add up to 150 and give 250 and 500 points; columns
    // not printed get no entry.
    return widths;
}

std::optional<QString> AirBalanceText(const TGCollFigure& doc, bool forExcel, QString* error) {
    double sums[9] = {};
    for (int i = 0; i < doc.Count(); ++i) {
        const TGBranch* b = doc.BranchAt(i);
        if (!b)
            continue;
        RTipVyr type;
        doc.TipV.Get(b->WorkingTypeIndex, type);
        // Keeps the index inside sums. The first branch with a class out of range ends the whole
        // balance, so no partial table is returned.
        if (type.Balance < 0 || type.Balance > 8) {
            if (error)
                *error = QStringLiteral("Ошибка в индексе баланса для ветви ") +
                         QString::number(b->Number);
            return std::nullopt;
        }
        // A branch without a flow adds nothing; either separator is read.
        double q = 0;
        // The direction of a flow does not matter: -12.5 adds 12.5 to its class.
        if (TryTextToFloat(b->DataBox.Texts[0], q))
            sums[type.Balance] += std::fabs(q);
    }
    QString text;
    // This line must stay first: ExcelAirBalanceReport inserts the run's title before the first
    // line feed of the text.
    if (forExcel)
        text += QStringLiteral("Баланс воздуха в шахте\n");
    // The data boxes hold the flows in the unit of the calculation.
    text += QStringLiteral("Наименование\tКоличество воздуха по модели, ") +
            (CalcSettings.UnitsFactor == 60 ? QStringLiteral("м3/мин") : QStringLiteral("м3/с")) +
            QStringLiteral("\tРасчетное количество\t% от общего количества\n");
    for (int k = 0; k < 9; ++k) {
        const QString sum = FloatToStrFormat("%8.1f", sums[k]);
        // Four cells to a line, the last two holding one blank each, as AirBalanceSpec has four
        // widths. Each line ends with a line feed, the last one too, unlike the grid texts.
        text += QString::fromUtf8(kBalanceClasses[k]) + QLatin1Char('\t') + sum +
                QStringLiteral("\t \t \n");
    }
    return text;
}

TWordTableSpec GeneralTableSpec(const TColSettings& columns) {
    TWordTableSpec s;
    s.Landscape = true;
    // Must be the separator GridToWordText joins its cells with.
    s.Separator = QLatin1Char(';');
    s.Widths = GeneralTableWidths(columns);
    s.Columns = int(s.Widths.size());
    return s;
}

TWordTableSpec ConsumersSpec() {
    TWordTableSpec s;
    s.Columns = 6;
    s.Widths = {45, 45, 70, 70, 100, 120};
    // Alignment columns count from 1: column 6 is the last of the six.
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 6, TDocxDocument::AlignLeft}};
    return s;
}

TWordTableSpec FansSpec() {
    TWordTableSpec s;
    s.Columns = 8;
    s.Widths = {45, 80, 55, 60, 60, 50, 60, 65};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 2, TDocxDocument::AlignLeft}};
    return s;
}

TWordTableSpec NodePressuresSpec() {
    TWordTableSpec s;
    s.Widths = {45, 60, 45, 60, 45, 60, 45, 60};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 6, TDocxDocument::AlignLeft}};
    s.BoldHeading = false;
    return s;
}

TWordTableSpec BranchStabilitySpec() {
    TWordTableSpec s;
    s.Widths = {45, 40, 66, 75, 65, 70, 120};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 7, TDocxDocument::AlignLeft}};
    return s;
}

TWordTableSpec DeviceSummarySpec() {
    TWordTableSpec s;
    s.Landscape = true;
    // Only five widths are listed, while the column count of a device summary varies and is
    // carried in TAnalysisResults::SummaryColumns.
    s.Widths = {150, 70, 85, 80, 80};
    s.ExtraWidth = 55;
    for (int c : {2, 3, 4, 5})
        s.Aligns << TWordAlignOp{TWordAlignOp::Column, c, TDocxDocument::AlignRight};
    return s;
}

TWordTableSpec FireSummarySpec() {
    TWordTableSpec s;
    s.Landscape = true;
    s.Widths = {150, 60, 60, 60, 50, 60, 150};
    for (int c : {2, 3})
        s.Aligns << TWordAlignOp{TWordAlignOp::Column, c, TDocxDocument::AlignRight};
    return s;
}

TWordTableSpec AirBalanceSpec() {
    TWordTableSpec s;
    s.RightMargin = 30;
    s.LeftMargin = 30;
    s.Landscape = false;
    s.Widths = {150, 70, 85, 80};
    return s;
}

// ---------------------------------------------------------------- server

TDocxReportSession* WordServer() {
    return server().Current();
}

void CreateWordServer() {
    server().Use();
}

void FreeWordServer() {
    server().Reset();
}

// ---------------------------------------------------------------- reports

bool WordReportGeneralTable(const QString& title, const TAStringGrid& grid,
                            const TColSettings& columns) {
    // Without a printed column there is no table to share the width by.
    if (GeneralTableWidths(columns).isEmpty()) {
        ShowMessageText(kNoPrintedColumns);
        return false;
    }
    // Text and spec come from the same column settings, so the cells of a line match the widths in
    // number.
    return append(title, GridToWordText(grid, columns), GeneralTableSpec(columns));
}

bool WordReportConsumers(const QString& title, const TAStringGrid& consumers) {
    return append(title, ConsumersTabText(consumers), ConsumersSpec());
}

bool WordReportFans(const QString& title, const TAStringGrid& fans) {
    return append(title, FansTabText(fans), FansSpec());
}

// This report and those after it take a ready text: the caller lays out the lines, and they must
// follow the column layout of the spec named here.
bool WordReportNodePressures(const QString& title, const QString& text) {
    return append(title, text, NodePressuresSpec());
}

bool WordReportBranchStability(const QString& title, const QString& text) {
    return append(title, text, BranchStabilitySpec());
}

bool WordReportDeviceStabilitySummary(const QString& title, const QString& text) {
    return append(title, text, DeviceSummarySpec());
}

bool WordReportFireStabilitySummary(const QString& title, const QString& text) {
    return append(title, text, FireSummarySpec());
}

bool WordReportAirBalance(const QString& title, const QString& text) {
    return append(title, text, AirBalanceSpec());
}

// Two title lines. A critical depression of exactly 0 means there is none and prints as a word;
// any other value is padded to eight characters, so 3.14159 becomes two blanks and 3.1416 with the
// user's separator.
QString FireStabilityTitle(const TBranchAnalysisReport& fire) {
    return QStringLiteral("Пожар в ветви ") + QString::number(fire.Branch) + QLatin1Char(' ') +
           fire.Name + QLatin1Char('\n') + QStringLiteral("Тепловая депрессия  ") +
           FloatToStrFixed(fire.HeatDepression, 2) + QStringLiteral("  Критическая депрессия  ") +
           (fire.CriticalDepression == 0 ? QStringLiteral("нет ") : fixed84(fire.CriticalDepression));
}

// The set resistance is a text taken from the table, so it passes through numberCell; the
// destroyed one is a number and is formatted with four decimals.
QString DeviceStabilityTitle(const TBranchAnalysisReport& device) {
    return QStringLiteral("Анализ устойчивости для ветви ") + QString::number(device.Branch) +
           QLatin1Char(' ') + device.Name + QLatin1Char('\n') +
           QStringLiteral("Сопротивление вент.устройства  ") + numberCell(device.DeviceResistance) +
           QStringLiteral("  Сопротивление нарушенного устройства ") +
           fixed84(device.DestroyedResistance);
}

namespace {

// Fills only what a title needs from the branch's row; the table text stays unset. When no row has
// the number, name and resistance keep their defaults and the title still names the branch by
// number.
TBranchAnalysisReport reportOfRow(const TAStringGrid& grid, int branch) {
    TBranchAnalysisReport r;
    r.Branch = branch;
    const int row = FindGridRowByInt(grid, dcNumber, branch);
    if (row >= 0) {
        r.Name = grid.Cells(dcName, row);
        r.DeviceResistance = grid.Cells(dcSetRegulator, row);
    }
    return r;
}

} // namespace

QString FireStabilityTitle(const TAStringGrid& grid, int branch, double heatDepression,
                           double criticalDepression) {
    TBranchAnalysisReport r = reportOfRow(grid, branch);
    r.HeatDepression = heatDepression;
    r.CriticalDepression = criticalDepression;
    return FireStabilityTitle(r);
}

// The set resistance is read from the row as it stands now, so after an edit of the table it can
// differ from the one a kept analysis prints through the other overload.
QString DeviceStabilityTitle(const TAStringGrid& grid, int branch, double destroyedResistance) {
    TBranchAnalysisReport r = reportOfRow(grid, branch);
    r.DestroyedResistance = destroyedResistance;
    return DeviceStabilityTitle(r);
}
