#include "CadDataCommands.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUIWaitCursor.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "Rv_bvu.h"
#include "SchemeDataCommands.h"
#include "VentDeviceLibrary.h"
#include "VentGas.h"
#include "VentResults.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTextEdit>

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

bool askOkCancel(const QString& text, int icon) {
    return ShowMsgBox(text, GetTitle(), MB::OKCANCEL | icon) == ID::OK;
}

bool askYesNo(const QString& text, int icon) {
    return ShowMsgBox(text, GetTitle(), MB::YESNO | icon) == ID::YES;
}

QFont branchTableFont() {
    return RVForm && RVForm->TablData ? RVForm->TablData->font() : QApplication::font();
}

QString deviceLibraryFile() {
    return GetDataDir() + kVentDeviceLibraryFile;
}

// A regulated distribution may iterate for a minute on a large mine. Meanwhile
// the window stays alive: the status text shows the run's lines as they come
// and the windows repaint, but no command and no input reaches them until the
// run ends, since the run works on the very arrays, grids and scheme that the
// window shows. One thread: the run calls Show between its solves, and Show
// lets the window repaint.
class TRegulatedRunGuard : public QObject {
public:
    explicit TRegulatedRunGuard(const QString& caption) : m_caption(caption) {
        if (DrawWin && DrawWin->PanelSost) {
            m_oldStatus = DrawWin->PanelSost->text();
            m_oldColour = DrawWin->PanelSost->palette().color(QPalette::WindowText);
        }
        // Every command of the two windows; the data window's buttons too.
        for (QWidget* w : {static_cast<QWidget*>(DrawWin), static_cast<QWidget*>(RVForm)}) {
            if (!w)
                continue;
            for (QAction* a : w->findChildren<QAction*>())
                if (a->isEnabled()) {
                    a->setEnabled(false);
                    m_disabled << a;
                }
        }
        if (RVForm && RVForm->Panel1 && RVForm->Panel1->isEnabled()) {
            RVForm->Panel1->setEnabled(false);
            m_panel = RVForm->Panel1;
        }
        qApp->installEventFilter(this);
        m_active = true;
    }
    ~TRegulatedRunGuard() override { End(); }
    TRegulatedRunGuard(const TRegulatedRunGuard&) = delete;
    TRegulatedRunGuard& operator=(const TRegulatedRunGuard&) = delete;

    // A progress line of the run: "Итерация N", then its stage.
    void Show(const QString& line) {
        if (!m_active)
            return;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QStringLiteral("Итерация")))
            m_iteration = trimmed;
        const QString text = m_caption + QStringLiteral(": ") +
                             (m_iteration == trimmed || m_iteration.isEmpty()
                                  ? trimmed
                                  : m_iteration + QStringLiteral(", ") + trimmed);
        SetProgressStatusText(QColor(Qt::black), text);
        if (DrawWin && DrawWin->PanelSost)
            m_shown = DrawWin->PanelSost->text();
        // A repaint some twenty times a second is enough to see the run go;
        // the first line is shown at once.
        if (m_repainted.isValid() && m_repainted.elapsed() < 50)
            return;
        QApplication::processEvents(QEventLoop::AllEvents);
        m_repainted.start();
    }

    // The commands and the input back, the status text as it was unless
    // someone has written another since.
    void End() {
        if (!m_active)
            return;
        m_active = false;
        qApp->removeEventFilter(this);
        for (const QPointer<QAction>& a : std::as_const(m_disabled))
            if (a)
                a->setEnabled(true);
        m_disabled.clear();
        if (m_panel)
            m_panel->setEnabled(true);
        if (DrawWin && DrawWin->PanelSost && !m_shown.isNull() &&
            DrawWin->PanelSost->text() == m_shown)
            SetViewStatusText(m_oldColour, m_oldStatus);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A message box of the run (its verdict, an input error) answers its
        // user; Qt keeps the other windows from input while it is up.
        if (!m_active || QApplication::activeModalWidget())
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::InputMethod:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
            // Dropped, not kept for later: a click made during the run must
            // not act on the results when it ends.
            return true;
        case QEvent::ShortcutOverride:
            // Taken as overridden, so that no shortcut fires; the key itself
            // is then dropped above.
            event->accept();
            return true;
        case QEvent::Close:
            // The run needs both windows until it ends.
            if (watched == DrawWin || watched == RVForm) {
                event->ignore();
                return true;
            }
            return false;
        case QEvent::ActivationChange:
            // Coming back to the scheme window refreshes it from the grids,
            // which the run is about to rewrite: it waits for the results.
            return watched == DrawWin;
        default:
            return false;
        }
    }

private:
    QString m_caption;
    QString m_iteration;
    QString m_shown;
    QString m_oldStatus;
    QColor m_oldColour = QColor(Qt::black);
    QList<QPointer<QAction>> m_disabled;
    QPointer<QWidget> m_panel;
    QElapsedTimer m_repainted;
    bool m_active = false;
};

bool g_regulatedRunGoing = false;

// True when the distribution was made; false when it was refused (its
// header says why) or none was started because one is going.
bool runRegulated(uint8_t mode) {
    // No second run inside the first (its commands are disabled; this keeps
    // any other way in out as well).
    if (g_regulatedRunGoing)
        return false;
    struct TGoing {
        TGoing() { g_regulatedRunGoing = true; }
        ~TGoing() { g_regulatedRunGoing = false; }
    } going;
    TRunEnvironment env = SchemeRunEnvironment();
    QStringList pressure;
    env.PressureLines = &pressure;
    bool ran = false;
    {
        TRegulatedRunGuard guard(mode == 1 ? QStringLiteral("Опт.распределение")
                                           : QStringLiteral("Идеальн.распределение"));
        env.Progress = [&guard](const QString& line) { guard.Show(line); };
        // The results are shown by a window that takes commands again.
        env.ShowResults = [&guard, show = env.ShowResults] {
            guard.End();
            if (show)
                show();
        };
        TUIWaitCursor wait;
        ran = RunRegulatedDistribution(env, mode);
    }
    if (RVForm) {
        if (ran)
            RVForm->ShowPressureText(pressure);
        RVForm->ShowInputCounts();
    }
    return ran;
}

} // namespace

void GenerateDataCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    if (d->Count() == 0) {
        ShowMsgBox(QStringLiteral("Документ пуст!!!"), GetTitle(), MB::OK | MB::ICONWARNING);
        return;
    }
    const TGenerateResult r =
        GenerateDataFromScheme(*d, NetworkTables(), SurfaceNodeText, [](const QString& q) {
            return askYesNo(q, MB::ICONWARNING);
        });
    if (r != TGenerateResult::Done)
        return;
    // The tables are made anew and every branch and node renumbered: no
    // result of before is of them. The arrays (which the pressure reports
    // read), the report lines, the pages "Давление" and "Устойчивость" and
    // the header forget them, as for a document replaced.
    ForgetRunResults();
    ForgetResultTexts();
    if (RVForm) {
        RVForm->ShowPressureText({});
        RVForm->ShowStabilityPage();
        RVForm->ShowInputCounts();
    }
    ShowResultsOnScheme();
    // The tables are new and hold no run: the header names the scheme's
    // kind, not the run whose figures went with the old tables.
    if (Scene)
        ShowSchemeKindStatus(Scene->SchemeType);
    RedrawAndRefresh();
    SchemeModified = true;
    DataGridModified = true;
}

void RemoveDeadEndsCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    if (!askOkCancel(QStringLiteral("Осторожно. Проверьте узлы поверхности. Будут удалены ветви с "
                                    "висячими узлами (не узлы поверхности)."),
                     MB::ICONQUESTION))
        return;
    if (RemoveDeadEnds(*d, NetworkTables()) > 0) {
        SchemeModified = true;
        DataGridModified = true;
    }
    RedrawScheme();
}

void DeleteNegativeBranchesCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    {
        TUIWaitCursor wait;
        if (DeleteNegativeBranches(*d, NetworkTables()) > 0) {
            SchemeModified = true;
            DataGridModified = true;
            TablesModified = true;
        }
    }
    ShowResultsOnScheme();
    RunNormalAirDistributionCommand();
    RedrawScheme();
}

void RunCalculator() {
    if (!StartDesktopCalculator())
        ShowMsgBox(NoDesktopCalculatorMessage(), GetTitle(), MB::OK | MB::ICONINFORMATION);
}

void OpenVentDeviceLibrary() {
    ShowVentDeviceLibrary(deviceLibraryFile(), SchemeRegistry, branchTableFont());
}

bool PickVentDeviceForRow(QString& resistance, QString& coefficient) {
    return PickVentDevice(deviceLibraryFile(), SchemeRegistry, branchTableFont(), resistance,
                          coefficient);
}

void ColourArrowsCommand() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    // The colours tell the air of the flows shown; without any (none run
    // yet on these tables, or the tables generated anew) the arrays may
    // hold a run of other data, whose colours would be no one's.
    if (!GridsHoldFlows()) {
        ShowMessageText(QStringLiteral("Стрелки не окрашены: в таблице \"Сеть\" нет "
                                       "рассчитанных расходов, выполните расчет"));
        return;
    }
    // The gas is spread over the flows of the calculation's arrays: an
    // opening reads the tables into them and solves nothing, and an edit
    // since the run leaves flows of other data there. The flows the grids
    // keep from the file are rounded texts, no solve to spread over.
    if (!SolvedArraysOfDataAsTheyStand()) {
        ShowMessageText(ArrowsNeedRunText());
        return;
    }
    // Only the colouring's own spread runs here: no new distribution, so
    // the hourglass covers the spread and the colours.
    TUIWaitCursor wait;
    const bool coloured = ColourFreshAndOutgoingArrows(
        *d, NetworkTables(), [](const QString& q) {
            if (q.startsWith(QStringLiteral("Цвета")))
                return askOkCancel(q, MB::ICONINFORMATION);
            return askYesNo(q, MB::ICONINFORMATION);
        });
    if (!coloured)
        return;
    // The arrows' colours are the drawing's own and are saved with it; they
    // are drawn from the run's flows and change nothing a run reads.
    SchemeModified.SetForSaving();
    ShowResultsOnScheme();
    RefreshPropertyGrid();
    RedrawScheme();
}

void ShowSetResistanceBranches() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    MarkSetResistanceBranches(*d, NetworkTables());
    SetResultView(4);
    RedrawScheme();
}

// The header above the scheme names the distribution it now shows; a run
// refused says so in red with its reason, and one refused by the scheme
// check, or not made because another is going, leaves the old one standing.
void RunOptimalDistribution() {
    if (runRegulated(1))
        SetStatusText(QColor(Qt::black), DistributionTitle(rmOptimal));
}

void RunIdealDistribution() {
    if (runRegulated(2))
        SetStatusText(QColor(Qt::black), DistributionTitle(rmIdeal));
}

void InstallDataCommandHooks(TRVForm& form) {
    form.Hooks.RunCalculator = [] { RunCalculator(); };
    form.Hooks.PickVentDevice = [](QString& resistance, QString& coefficient) {
        return PickVentDeviceForRow(resistance, coefficient);
    };
}
