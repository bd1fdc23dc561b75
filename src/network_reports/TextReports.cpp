#include "TextReports.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentOptimal.h"

#include <QHash>

#include <algorithm>

namespace {

// The data window's page "Устойчивость": its reports use the emergency copies.
constexpr int kStabilityPage = 6;

// Field widths of the general table's columns 0..19.
constexpr int kGeneralWidths[20] = {5, 4, 4, 5, 7, 5, 5, 5, 5, 6, 5, 7, 7, 5, 8, 15, 6, 5, 7, 8};

QString field(const QString& text, int width) {
    return text.rightJustified(width, QLatin1Char(' '), false);
}

QString emergencyLine(const QString& variant) {
    return QStringLiteral("Аварийный режим ") + variant;
}

// A data cell as the report shows it: a number with the user's separator,
// whatever the stored text has, a goaf value stored at full precision as the
// window shows it; headings and names as written.
QString shownCell(const TAStringGrid& grid, int col, int row, int nameCol = dcName) {
    const QString text = grid.Cells(col, row);
    if (row < grid.FixedRows() || col == nameCol)
        return text;
    if (nameCol == dcName && IsFullPrecisionColumn(col))
        return ShownNumberText(ShownFullPrecisionText(text));
    return ShownNumberText(text);
}

// Which grids a page's report reads: the page "Устойчивость" reads the
// emergency copies only while the emergency state lasts, and the run made
// since after it. The pages after it (the goaf's, which a goaf calculation
// shows even when it is refused) read as it does: a report prints what the
// tables hold, never nothing for the page the window happens to show.
enum class TReportGrids { Working, Emergency };

TReportGrids reportGrids(const TReportSource& source) {
    if (source.ActivePage < kStabilityPage)
        return TReportGrids::Working;
    return source.Emergency ? TReportGrids::Emergency : TReportGrids::Working;
}

// Whether a grid has a row below its headings with any text.
bool hasDataRows(const TAStringGrid& grid) {
    for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            if (!grid.Cells(c, r).trimmed().isEmpty())
                return true;
    return false;
}

// Whether the branch table holds an emergency run's figures: a fire or a
// device failure writes its flows into the emergency column, and every
// other run empties it.
bool holdsEmergencyFlows(const TAStringGrid& data) {
    for (int r = data.FixedRows(); r < data.RowCount(); ++r)
        if (!data.Cells(dcFlowEmergency, r).trimmed().isEmpty())
            return true;
    return false;
}

// The title's emergency variant, when the working grids printed hold an
// emergency run's figures; none otherwise.
const QString* emergencyTitle(const TReportSource& source, const TNetworkTables& t) {
    return holdsEmergencyFlows(t.TablData) ? &source.EmergencyVariant : nullptr;
}

bool printed(const TColSettings& columns, int col) {
    return col < columns.size() && columns[col].Printed;
}

} // namespace

const TNetworkTables& ReportTables(const TReportSource& source) {
    return source.Tables ? *source.Tables : NetworkTables();
}

std::unique_ptr<TAStringGrid> ReportConsumerTable(const TReportSource& source) {
    const TNetworkTables& t = ReportTables(source);
    const TAStringGrid& page = t.TablConsumers;
    auto grid =
        std::make_unique<TAStringGrid>(page.ColCount(), page.FixedRows() + 1, 0, page.FixedRows());
    // The page's heading rows name the flow unit.
    for (int r = 0; r < page.FixedRows(); ++r)
        grid->SetRows(r, page.Rows(r));
    BuildConsumersTable(*grid, t.TablData);
    return grid;
}

QStringList KeptConsumerReportLines(const TAStringGrid& branches, int unitsFactor) {
    const int flowCol = FlowColumnOfRun(branches);
    bool computed = false;
    for (int r = branches.FixedRows(); r < branches.RowCount() && !computed; ++r)
        computed = !branches.Cells(flowCol, r).trimmed().isEmpty();
    if (!computed)
        return {};
    const double f = unitsFactor <= 0 ? 1.0 : double(unitsFactor);
    QStringList lines = ConsumerReportHeading(uint8_t(unitsFactor));
    for (int r = branches.FixedRows(); r < branches.RowCount(); ++r) {
        double required = 0;
        if (!TryTextToFloat(branches.Cells(dcRequiredFlow, r), required) ||
            !(required / f > kConsumerListedFlow))
            continue;
        // A consumer the kept run did not reach (added since) has no flow.
        // Its air as the run computed it, in the unit shown.
        double flow = 0;
        const bool known = FlowAirOf(branches, flowCol, r, unitsFactor, flow);
        flow *= f;
        lines << ConsumerReportLine(CellInt(branches, dcNumber, r),
                                    CellInt(branches, dcStartNode, r),
                                    CellInt(branches, dcEndNode, r), required,
                                    known ? std::optional<double>(flow) : std::nullopt);
    }
    return lines << ConsumerReportEnd();
}

QVector<TNodePressureText> KeptNodePressures(const TAStringGrid& nodes) {
    QVector<TNodePressureText> out;
    const QChar sep = Utils_DecimalSeparator();
    for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r) {
        int number = 0;
        double pressure = 0;
        if (TryTextToInt(nodes.Cells(ncNumber, r), number) && number > 0 &&
            TryTextToFloat(nodes.Cells(ncPressure, r), pressure))
            out.push_back({number, PressureText(pressure, sep)});
    }
    std::stable_sort(
        out.begin(), out.end(),
        [](const TNodePressureText& a, const TNodePressureText& b) { return a.Number < b.Number; });
    return out;
}

QStringList KeptPressurePageLines(const TAStringGrid& nodes) {
    const QVector<TNodePressureText> kept = KeptNodePressures(nodes);
    if (kept.isEmpty())
        return {};
    QStringList lines = PressureTableHeading(false);
    AppendPressureTableRows(lines, kept);
    return lines;
}

QString JoinReportLines(const QStringList& lines) {
    return lines.join(QStringLiteral("\r\n"));
}

bool ReportFits(qsizetype existingChars, qsizetype textChars) {
    return existingChars + textChars < kReportSizeLimit;
}

TColSettings ColumnsForFlowsOf(const TColSettings& columns, const TAStringGrid& grid) {
    TColSettings out = columns;
    if (FlowColumnOfRun(grid) == dcFlowEmergency && printed(columns, dcFlowNormal) &&
        !printed(columns, dcFlowEmergency) && dcFlowEmergency < out.size()) {
        out[dcFlowEmergency] = {true, columns[dcFlowNormal].Width};
        out[dcFlowNormal].Printed = false;
    }
    return out;
}

QStringList TextReportGeneralTable(const TAStringGrid& grid, const TColSettings& columns,
                                   const QString* emergencyVariant) {
    QStringList lines;
    if (emergencyVariant)
        lines << emergencyLine(*emergencyVariant);
    lines << QStringLiteral("    О Б Щ А Я  Т А Б Л И Ц А");

    QList<int> cols;
    QString rule = QStringLiteral("!");
    for (int c = 0; c < 20; ++c)
        if (printed(columns, c)) {
            cols << c;
            rule += QString(kGeneralWidths[c] + 1, QLatin1Char('-'));
        }
    rule[rule.size() - 1] = QLatin1Char('!');
    rule[0] = QLatin1Char('-');
    QString middle = rule;
    middle[0] = QLatin1Char('!');

    lines << rule;
    // Every row is printed, however large the mine; the report's size limit
    // is what guards the window.
    for (int row = 0; row < grid.RowCount(); ++row) {
        QString line = QStringLiteral("!");
        for (int c : cols)
            line += field(shownCell(grid, c, row), kGeneralWidths[c]) + QLatin1Char('!');
        lines << line;
        if (row == 1)
            lines << middle;
    }
    lines << rule;
    return lines;
}

QStringList TextReportFans(const TAStringGrid& branchGrid, const TAStringGrid& fanGrid,
                           const QString* emergencyVariant) {
    QStringList lines;
    if (emergencyVariant)
        lines << emergencyLine(*emergencyVariant);
    lines << QStringLiteral("    Х А Р А К Т Е Р И С Т И К А   В Е Н Т И Л Я Т О Р О В");
    const QString closing = QString(64, QLatin1Char('-')) + QLatin1Char('!');
    lines << closing;

    // The last branch row of each number, found once.
    QHash<QString, int> rowOfNumber;
    for (int row = 2; row < branchGrid.RowCount(); ++row)
        rowOfNumber.insert(branchGrid.Cells(dcNumber, row).trimmed(), row);

    for (int row = 0; row < fanGrid.RowCount(); ++row) {
        const QString number = fanGrid.Cells(vcNumber, row);
        QString name;
        if (row < fanGrid.FixedRows()) {
            // The heading lines carry the name column's heading.
            name = branchGrid.Cells(dcName, 0);
        } else {
            // A fan without a branch row gets no name rather than the name of
            // the fan before it.
            const auto it = rowOfNumber.constFind(number.trimmed());
            if (it != rowOfNumber.constEnd())
                name = branchGrid.Cells(dcName, *it);
        }
        QString line = QStringLiteral("!") + field(number, 5) + QLatin1Char('!') +
                       field(fanGrid.Cells(vcFanType, row).left(15), 15) + QLatin1Char('!') +
                       field(shownCell(fanGrid, vcBladeAngle, row, -1), 7) + QLatin1Char('!') +
                       field(shownCell(fanGrid, vcFlow, row, -1), 7) + QLatin1Char('!') +
                       field(shownCell(fanGrid, vcDepression, row, -1), 9) + QLatin1Char('!') +
                       field(name, 15) + QLatin1Char('!');
        lines << line;
        if (row == 1)
            lines << QStringLiteral("!") + QString(63, QLatin1Char('-')) + QLatin1Char('!');
    }
    lines << closing;
    return lines;
}

QStringList StatisticsReportLines(const TReportSource& source, bool emergency) {
    return {source.SchemeName, emergency ? emergencyLine(source.EmergencyVariant) : source.Variant,
            QStringLiteral("Количество ветвей") + QLatin1Char(' ') + source.BranchCount,
            QStringLiteral("Количество узлов") + QLatin1Char(' ') + source.NodeCount};
}

QStringList GeneralTableReportLines(const TReportSource& source, const TColSettings& columns) {
    const TNetworkTables& t = ReportTables(source);
    switch (reportGrids(source)) {
    case TReportGrids::Working:
        return TextReportGeneralTable(t.TablData, ColumnsForFlowsOf(columns, t.TablData));
    case TReportGrids::Emergency:
        // The emergency copies when an analysis left them; else the grids,
        // which hold the emergency run's figures when there is one, as the
        // Word and Excel tables print them.
        if (hasDataRows(t.TablDanRev))
            return TextReportGeneralTable(t.TablDanRev, ColumnsForFlowsOf(columns, t.TablDanRev),
                                          &source.EmergencyVariant);
        return TextReportGeneralTable(t.TablData, ColumnsForFlowsOf(columns, t.TablData),
                                      emergencyTitle(source, t));
    }
    return {};
}

QStringList FansReportLines(const TReportSource& source) {
    const TNetworkTables& t = ReportTables(source);
    switch (reportGrids(source)) {
    case TReportGrids::Working:
        return TextReportFans(t.TablData, t.TablVen);
    case TReportGrids::Emergency:
        if (hasDataRows(t.TablVenRev))
            return TextReportFans(t.TablDanRev, t.TablVenRev, &source.EmergencyVariant);
        return TextReportFans(t.TablData, t.TablVen, emergencyTitle(source, t));
    }
    return {};
}

QString BuildPlainTableText(const QString& schemeName, const QString& variant,
                            const QString& branchCount, const QString& nodeCount,
                            const TAStringGrid& grid, const TColSettings& columns) {
    QStringList lines;
    lines << QString::number(columns.size());
    QString widths;
    QList<int> cols;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].Printed) {
            cols << c;
            widths += FloatToStrFixed(columns[c].Width, 2) + QLatin1Char(' ');
        }
    lines << widths;
    lines << schemeName;
    if (!variant.isEmpty())
        lines << variant;
    lines << QStringLiteral("Количество ветвей ") + branchCount;
    lines << QStringLiteral("Количество узлов ") + nodeCount;
    lines << QString(60, QLatin1Char(' ')) + QStringLiteral("Таблица");
    QStringList heading;
    for (int c : cols)
        heading << grid.Cells(c, 0) + QLatin1Char(' ') + grid.Cells(c, 1);
    lines << heading.join(QStringLiteral(" ;"));
    for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
        QStringList cells;
        for (int c : cols)
            cells << grid.Cells(c, row);
        lines << cells.join(QStringLiteral("; "));
    }
    return JoinReportLines(lines);
}
