#include "NetworkReportsMenu.h"

#include "AUIWaitCursor.h"
#include "CadData.h"
#include "ExcelReports.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentInput.h"
#include "VentOptimal.h"
#include "VentPressure.h"
#include "VentRun.h"
#include "fOtchetRE.h"

#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTextEdit>

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& caption,
                 std::function<void()> handler) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, a, [handler] {
        if (handler)
            handler();
    });
    return a;
}

QMenu* addSubmenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* m = parent->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
}

QString linesText(const QStringList& lines) {
    return lines.isEmpty() ? QString() : JoinReportLines(lines);
}

// A report of the grids' results names the run whose figures it prints,
// and says first when they were computed before the data last changed.
QStringList noted(const TReportSource& source, QStringList lines, bool named = true) {
    if (lines.isEmpty())
        return lines;
    if (named && !source.FlowsTitle.isEmpty())
        lines.prepend(source.FlowsTitle);
    if (!source.ResultsNote.isEmpty())
        lines.prepend(source.ResultsNote);
    return lines;
}

// The variant line of a workbook of the grids' results, naming their run,
// with the same word.
QString variantOf(const TReportSource& source) {
    QString variant = source.Variant;
    if (!source.FlowsTitle.isEmpty())
        variant = variant.isEmpty() ? source.FlowsTitle
                                    : variant + QStringLiteral(". ") + source.FlowsTitle;
    return source.ResultsNote.isEmpty()
               ? variant
               : variant + QStringLiteral(" (") + source.ResultsNote + QLatin1Char(')');
}

// Says why a kept result is not reported: made on earlier data (`whyNot`),
// or none to report (`missing`); false when it can be reported.
bool refusedResult(const QString& whyNot, bool missing = false) {
    if (whyNot.isEmpty() && !missing)
        return false;
    ShowMessageText(whyNot.isEmpty() ? kStabilityNotComputed : whyNot);
    return true;
}

// Reports are saved beside the scheme they are about.
QString schemeFolder() {
    const QString file = CurrentSchemeFile.isEmpty() ? CurrentDocumentFile : CurrentSchemeFile;
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

} // namespace

TReportRE* OpenTextReport(const QString& text) {
    auto* window = new TReportRE;
    window->ReportEditor->DefaultFolder = schemeFolder();
    if (!text.isEmpty()) {
        if (ReportFits(window->ReportLength(), text.size()))
            window->InsertReportText(text);
        else
            ShowMessageText(kReportTooLarge);
    }
    window->show();
    return window;
}

namespace {

// A text the last run kept, its lines joined as the report joins them.
TReportRE* openKeptText(QString text) {
    text.remove(QLatin1Char('\r'));
    return OpenTextReport(text.isEmpty() ? QString()
                                         : JoinReportLines(text.split(QLatin1Char('\n'))));
}

} // namespace

TReportRE* ShowPressureReport(const TReportSource& source) {
    QString text = source.PressureText;
    // No run since the document opened: the pressures its node table keeps
    // from the file, as the page lays them out; none, with a word.
    if (text.isEmpty()) {
        const QStringList kept = KeptPressurePageLines(ReportTables(source).TablDavl);
        if (kept.isEmpty()) {
            ShowMessageText(kPressuresNotComputed);
            return nullptr;
        }
        text = kept.join(QLatin1Char('\n'));
    }
    return openKeptText(noted(source, {text}).join(QLatin1Char('\n')));
}

TReportRE* ShowGeneralTableReport(const TReportSource& source, const TColSettings& columns) {
    TUIWaitCursor wait;
    return OpenTextReport(linesText(noted(source, GeneralTableReportLines(source, columns))));
}

TReportRE* ShowStatisticsReport(const TReportSource& source, bool emergency) {
    // The counts are no run's figures: only an emergency's state is said.
    return OpenTextReport(
        linesText(noted(source, StatisticsReportLines(source, emergency), false)));
}

TReportRE* ShowStabilityReport(const TReportSource& source) {
    // An earlier analysis's tables are never printed as a current one's:
    // with none current, as the Word and Excel stability reports, it says
    // none was computed; the earlier ones kept on the page are left out
    // with a word.
    if (source.StabilityText.isEmpty()) {
        ShowMessageText(kStabilityNotComputed);
        return nullptr;
    }
    QString text = source.StabilityText;
    if (source.StabilityLeftOut > 0)
        text += QStringLiteral("\n\n") + kEarlierAnalysesLeftOut;
    return openKeptText(text);
}

TReportRE* ShowFansReport(const TReportSource& source) {
    return OpenTextReport(linesText(noted(source, FansReportLines(source))));
}

void ShowConsumerReport(const TReportSource& source) {
    // The report of the last run since the document opened; before any, the
    // consumer table of the flows the file keeps; none, with a word. An
    // emergency's report list holds no consumer table, nor does the one a
    // summary leaves: the table of the flows shown is laid out from the grid.
    QStringList lines = ResultList;
    // The run's own table only while the flows are shown in its unit: its
    // heading's unit line tells; after a switch the table is laid out from
    // the grid in the unit shown.
    const QString tableHeading = ConsumerReportHeading(uint8_t(CalcSettings.UnitsFactor)).value(5);
    if (!lines.contains(tableHeading) ||
        FlowColumnOfRun(ReportTables(source).TablData) == dcFlowEmergency)
        lines = KeptConsumerReportLines(ReportTables(source).TablData, CalcSettings.UnitsFactor);
    if (lines.isEmpty()) {
        ShowMessageText(kFlowsNotComputed);
        return;
    }
    ShowReportText(noted(source, lines).join(QLatin1Char('\n')), nullptr, schemeFolder());
}

namespace {

// The title of a Word report: the scheme, its variant, the report's own
// lines and, for a report of the grids' figures, the run they are of.
QString titleOf(const TReportSource& s, std::initializer_list<const char*> lines,
                bool ofGrids = true) {
    QStringList out{s.SchemeName, s.Variant};
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    if (ofGrids && !s.FlowsTitle.isEmpty())
        out << s.FlowsTitle;
    if (!s.ResultsNote.isEmpty())
        out << s.ResultsNote;
    return out.join(QLatin1Char('\n'));
}

// The exports' pressures: those of the last run since the document opened,
// else those its node table keeps from the file; false, with a word, when
// there are none.
bool pressureTabText(const TReportSource& source, QString& text, int& count) {
    // The arrays' pressures only as a solve left them: tables read and not
    // solved hold none.
    if (SolverArraysSolved()) {
        NodePressureTabText(text, count);
        if (text.indexOf(QLatin1Char('\n')) + 1 < text.size())
            return true;
    }
    const QVector<TNodePressureText> kept = KeptNodePressures(ReportTables(source).TablDavl);
    if (kept.isEmpty()) {
        ShowMessageText(kPressuresNotComputed);
        return false;
    }
    PressureTabText(kept, text, count);
    return true;
}

} // namespace

bool WordPressureReport(const TReportSource& source) {
    QString text;
    int count = 0;
    if (!pressureTabText(source, text, count))
        return false;
    return WordReportNodePressures(titleOf(source, {"Давление в узлах"}), text);
}

bool WordFireStabilityReport(const TReportSource&, const TAnalysisResults& results) {
    // The fire made on the data as they stand, whatever analysis came after.
    if (refusedResult(results.FireWhyNot))
        return false;
    // The fire's own title and table, whatever ran after it: a fire summary
    // keeps FireStabilityText filled, and its candidates and the device
    // analysis it starts from have other figures and tables.
    if (results.Fire.Branch <= 0) {
        ShowMessageText(kStabilityNotComputed);
        return false;
    }
    return WordReportBranchStability(FireStabilityTitle(results.Fire), results.Fire.WordText);
}

bool WordDeviceStabilityReport(const TReportSource&, const TAnalysisResults& results) {
    if (refusedResult(results.DeviceWhyNot))
        return false;
    // The title prints the destroyed resistance the analysis solved with,
    // which the window dialog may have given in place of the setting.
    if (results.Device.Branch <= 0) {
        ShowMessageText(kStabilityNotComputed);
        return false;
    }
    return WordReportBranchStability(DeviceStabilityTitle(results.Device),
                                     results.Device.WordText);
}

bool WordAirBalanceReport(const TReportSource& source, const TGCollFigure* document) {
    if (!document)
        return false;
    QString error;
    const std::optional<QString> text = AirBalanceText(*document, false, &error);
    if (!text) {
        ShowMessageText(error);
        return false;
    }
    QString title = QStringLiteral("Баланс воздуха в шахте");
    if (!source.FlowsTitle.isEmpty())
        title += QLatin1Char('\n') + source.FlowsTitle;
    return WordReportAirBalance(title, *text);
}

bool ExportPressuresToExcel(const TReportSource& source) {
    QString text;
    int count = 0;
    if (!pressureTabText(source, text, count))
        return false;
    return ExcelReportNodePressures(count, text, source.SchemeName, variantOf(source));
}

bool ExportStabilityToExcel(const TReportSource& source, const TAnalysisResults& results) {
    if (refusedResult(results.DeviceWhyNot, results.DeviceStabilityText.isEmpty()))
        return false;
    return ExcelReportBranchStability(results.DeviceStabilityText, source.SchemeName,
                                      source.Variant, results.StabilityLineCount,
                                      results.StabilityTitleLines);
}

bool ExcelAirBalanceReport(const TReportSource& source, const TGCollFigure* document) {
    if (!document)
        return false;
    QString error;
    std::optional<QString> text = AirBalanceText(*document, true, &error);
    if (!text) {
        ShowMessageText(error);
        return false;
    }
    // The title line names the result whose flows are summed.
    if (!source.FlowsTitle.isEmpty())
        text->insert(text->indexOf(QLatin1Char('\n')), QStringLiteral(": ") + source.FlowsTitle);
    return ExcelReportAirBalance(*text, source.SchemeName, source.Variant, 9);
}

QMenu* AddReportsMenu(QMenuBar* bar, const TReportsMenuHooks& hooks) {
    QMenu* reports = bar->addMenu(QStringLiteral("Отчеты"));
    reports->setObjectName(QStringLiteral("N14Menu"));
    reports->menuAction()->setObjectName(QStringLiteral("N14"));
    auto source = [hooks] { return hooks.Source ? hooks.Source() : TReportSource(); };

    QMenu* text = addSubmenu(reports, "N15", QStringLiteral("Отчет"));
    addItem(text, "N16", QStringLiteral("Статистика"), [source] {
        // An emergency's title only over an emergency's figures: a
        // summary leaves the normal distribution in the grids.
        const TReportSource s = source();
        ShowStatisticsReport(s, FlowColumnOfRun(ReportTables(s).TablData) == dcFlowEmergency);
    });
    addItem(text, "N17", QStringLiteral("Общ. таблица"),
            [source] { ShowGeneralTableReport(source(), PrintedColumns); });
    addItem(text, "N18", QStringLiteral("Вентиляторы"), [source] { ShowFansReport(source()); });
    addItem(text, "N19", QStringLiteral("Потребители"), [source] { ShowConsumerReport(source()); });
    addItem(text, "N20", QStringLiteral("Давление"), [source] { ShowPressureReport(source()); });
    addItem(text, "N21", QStringLiteral("Устойчивость"),
            [source] { ShowStabilityReport(source()); });

    auto analysis = [hooks] { return hooks.Analysis ? hooks.Analysis() : TAnalysisResults(); };
    auto document = [hooks] { return hooks.Document ? hooks.Document() : nullptr; };
    QMenu* word = addSubmenu(reports, "Word1", QStringLiteral("Word"));
    addItem(word, "N22", QStringLiteral("Общая таблица"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        const TAStringGrid& data = ReportTables(s).TablData;
        WordReportGeneralTable(titleOf(s, {"Таблица", "Данные о выработках"}), data,
                               ColumnsForFlowsOf(PrintedColumns, data));
    });
    addItem(word, "N23", QStringLiteral("Потребители"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        WordReportConsumers(titleOf(s, {"Потребители"}), *ReportConsumerTable(s));
    });
    addItem(word, "N24", QStringLiteral("Вентиляторы"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        WordReportFans(titleOf(s, {"Вентиляторы"}), ReportTables(s).TablVen);
    });
    addItem(word, "N25", QStringLiteral("Давление"), [source] {
        TUIWaitCursor wait;
        WordPressureReport(source());
    });
    addItem(word, "miReportWordUst1", QStringLiteral("Устойчивость при пожарах для 1 ветви"),
            [source, analysis] { WordFireStabilityReport(source(), analysis()); });
    addItem(word, "N110", QStringLiteral("Устойчивость при разрушении вент.устройства для 1 ветви"),
            [source, analysis] { WordDeviceStabilityReport(source(), analysis()); });
    addItem(word, "N26", QStringLiteral("Сводный расчет устойчивости схемы для вент.устройств"),
            [source, analysis] {
                const TAnalysisResults r = analysis();
                if (refusedResult(r.DeviceSummaryWhyNot, r.DeviceSummaryText.isEmpty()))
                    return;
                WordReportDeviceStabilitySummary(
                    titleOf(source(),
                            {"Анализ устойчивости схемы при нарушении вентиляционных устройств",
                             "Отклонение расхода воздуха в ветвях относительно требуемого "
                             "количества воздуха, %"},
                            false),
                    r.DeviceSummaryText);
            });
    addItem(word, "N27", QStringLiteral("Сводный расчет устойчивости схемы при пожарах"),
            [source, analysis] {
                // The summary's table, not that of a fire in one branch.
                const TAnalysisResults r = analysis();
                if (refusedResult(r.FireSummaryWhyNot, r.FireSummaryText.isEmpty()))
                    return;
                WordReportFireStabilitySummary(
                    titleOf(source(), {"Анализ устойчивости схемы при пожарах"}, false),
                    r.FireSummaryText);
            });
    addItem(word, "miReportWordBalans", QStringLiteral("Баланс воздуха"),
            [source, document] { WordAirBalanceReport(source(), document()); });

    QMenu* excel = addSubmenu(reports, "Excel1", QStringLiteral("Excel"));
    addItem(excel, "N29", QStringLiteral("Общая таблица"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        const TAStringGrid& data = ReportTables(s).TablData;
        ExcelReportGeneralTable(data, s.SchemeName, variantOf(s),
                                ColumnsForFlowsOf(PrintedColumns, data));
    });
    addItem(excel, "N30", QStringLiteral("Потребители"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        ExcelReportConsumers(*ReportConsumerTable(s), s.SchemeName, variantOf(s));
    });
    addItem(excel, "N31", QStringLiteral("Вентиляторы"), [source] {
        TUIWaitCursor wait;
        const TReportSource s = source();
        ExcelReportFans(ReportTables(s).TablVen, s.SchemeName, variantOf(s));
    });
    addItem(excel, "N32", QStringLiteral("Давление"), [source] {
        TUIWaitCursor wait;
        ExportPressuresToExcel(source());
    });
    addItem(excel, "N111", QStringLiteral("Устойчивость для 1 ветви"),
            [source, analysis] { ExportStabilityToExcel(source(), analysis()); });
    addItem(excel, "N33", QStringLiteral("Сводный расчет устойчивости схемы для вент.устройств"),
            [analysis] {
                const TAnalysisResults r = analysis();
                if (refusedResult(r.DeviceSummaryWhyNot))
                    return;
                // The summary's own counts: the analyses after it change the
                // shared line count.
                ExcelReportDeviceStabilitySummary(r.DeviceSummaryText, r.SummaryLineCount,
                                                  r.SummaryColumns);
            });
    addItem(excel, "N34", QStringLiteral("Сводный расчет устойчивости схемы при пожарах"),
            [analysis] {
                const TAnalysisResults r = analysis();
                if (refusedResult(r.FireSummaryWhyNot))
                    return;
                ExcelReportFireStabilitySummary(r.FireSummaryText, r.FireSummaryLineCount);
            });
    addItem(excel, "N35", QStringLiteral("Баланс воздуха"), [source, document] {
        TUIWaitCursor wait;
        ExcelAirBalanceReport(source(), document());
    });
    return reports;
}
