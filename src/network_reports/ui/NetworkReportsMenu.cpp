#include "NetworkReportsMenu.h"

#include "AUIWaitCursor.h"
#include "NetworkTables.h"
#include "VentRun.h"
#include "fOtchetRE.h"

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

} // namespace

TReportRE* OpenTextReport(const QString& text) {
    auto* window = new TReportRE;
    if (!text.isEmpty()) {
        if (ReportFits(window->ReportLength(), text.size()))
            window->InsertReportText(text);
        else
            ShowMessageText(kReportTooLarge);
    }
    window->show();
    return window;
}

TReportRE* ShowPressureReport(const TReportSource& source) {
    QString text = source.PressureText;
    text.remove(QLatin1Char('\r'));
    return OpenTextReport(text.isEmpty() ? QString() : JoinReportLines(text.split(QLatin1Char('\n'))));
}

TReportRE* ShowGeneralTableReport(const TReportSource& source, const TColSettings& columns) {
    TUIWaitCursor wait;
    return OpenTextReport(linesText(GeneralTableReportLines(source, columns)));
}

TReportRE* ShowStatisticsReport(const TReportSource& source, bool emergency) {
    return OpenTextReport(linesText(StatisticsReportLines(source, emergency)));
}

TReportRE* ShowStabilityReport(const TReportSource& source) {
    QString text = source.StabilityText;
    text.remove(QLatin1Char('\r'));
    return OpenTextReport(text.isEmpty() ? QString() : JoinReportLines(text.split(QLatin1Char('\n'))));
}

TReportRE* ShowFansReport(const TReportSource& source) {
    return OpenTextReport(linesText(FansReportLines(source)));
}

void ShowConsumerReport() {
    ShowReportText(ResultList.join(QLatin1Char('\n')));
}

QMenu* AddReportsMenu(QMenuBar* bar, const TReportsMenuHooks& hooks) {
    QMenu* reports = bar->addMenu(QStringLiteral("Отчеты"));
    reports->setObjectName(QStringLiteral("N14Menu"));
    reports->menuAction()->setObjectName(QStringLiteral("N14"));
    auto source = [hooks] { return hooks.Source ? hooks.Source() : TReportSource(); };

    QMenu* text = addSubmenu(reports, "N15", QStringLiteral("Отчет"));
    addItem(text, "N16", QStringLiteral("Статистика"),
            [source] { ShowStatisticsReport(source(), CalcSettings.Mode == 'A'); });
    addItem(text, "N17", QStringLiteral("Общ. таблица"),
            [source] { ShowGeneralTableReport(source(), PrintedColumns); });
    addItem(text, "N18", QStringLiteral("Вентиляторы"), [source] { ShowFansReport(source()); });
    addItem(text, "N19", QStringLiteral("Потребители"), [] { ShowConsumerReport(); });
    addItem(text, "N20", QStringLiteral("Давление"), [source] { ShowPressureReport(source()); });
    addItem(text, "N21", QStringLiteral("Устойчивость"),
            [source] { ShowStabilityReport(source()); });
    return reports;
}
