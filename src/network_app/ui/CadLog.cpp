#include "CadLog.h"

#include <QAction>

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIShell.h"
#include "CadApp.h"
#include "CadFans.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "CadRoutes.h"
#include "GCanvas.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentResults.h"
#include "VentRun.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

namespace {

QPointer<QListWidget> g_secondList;

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

QListWidget* schemeList() {
    return DrawWin ? DrawWin->lbLogger : nullptr;
}

// Lines are appended to the lists as they come, but laying a list out
// costs as much as the list holds: the lines written since the lists were
// last shown at their end form a batch, laid out and scrolled to once.
bool g_batchOpen = false;

// Ends the batch before a window with a log list is next painted.
class TLogPaintWatch : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (g_batchOpen && event->type() == QEvent::UpdateRequest)
            FlushLog();
        return false;
    }
};

TLogPaintWatch& paintWatch() {
    static TLogPaintWatch watch;
    return watch;
}

void openBatch() {
    if (g_batchOpen)
        return;
    g_batchOpen = true;
    for (QListWidget* list : {schemeList(), g_secondList.data()})
        if (list)
            list->window()->installEventFilter(&paintWatch());
    // Or when the event loop next runs, whichever comes first.
    QTimer::singleShot(0, &paintWatch(), [] { FlushLog(); });
}

void appendTo(QListWidget* list, const QString& line) {
    auto* item = new QListWidgetItem(line);
    item->setForeground(LogLineColor(line));
    list->addItem(item);
}

// The row of each branch number in the branch table, as the search from the
// top finds it (the first row with the number), made again when asked after
// the table changed: a check that logs thousands of branch lines selects
// each line's row without a search per line.
class TBranchRows : public QObject {
public:
    TBranchRows() {
        TAStringGrid* g = &NetworkTables().TablData;
        auto stale = [this] { m_valid = false; };
        connect(g, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex& from, const QModelIndex& to) {
                    if (from.column() <= dcNumber && dcNumber <= to.column())
                        m_valid = false;
                });
        connect(g, &QAbstractItemModel::rowsInserted, this, stale);
        connect(g, &QAbstractItemModel::rowsRemoved, this, stale);
        connect(g, &QAbstractItemModel::rowsMoved, this, stale);
        connect(g, &QAbstractItemModel::columnsInserted, this, stale);
        connect(g, &QAbstractItemModel::columnsRemoved, this, stale);
        connect(g, &QAbstractItemModel::columnsMoved, this, stale);
        connect(g, &QAbstractItemModel::layoutChanged, this, stale);
        connect(g, &QAbstractItemModel::modelReset, this, stale);
        connect(g, &TAStringGrid::FixedChanged, this, stale);
    }
    int Row(int32_t number) {
        if (!m_valid) {
            m_rows = FirstRowsOfNumbers(NetworkTables().TablData, dcNumber);
            m_valid = true;
        }
        return m_rows.value(number, -1);
    }

private:
    QHash<int, int> m_rows;
    bool m_valid = false;
};

// What SelectBranchRow does, through the index.
void selectLoggedBranchRow(int32_t number) {
    static TBranchRows rows;
    TAStringGrid& g = NetworkTables().TablData;
    const int row = rows.Row(number);
    if (row > 0)
        g.SetCurrent(g.Col(), row);
}

} // namespace

QString FormatLogLine(const QString& text, int flags, int number) {
    QString line;
    switch (flags & kLogKindMask) {
    case kLogKindError:
        line = QStringLiteral("E: ");
        break;
    case kLogKindWarning:
        line = QStringLiteral("W: ");
        break;
    case kLogKindInfo:
        line = QStringLiteral("I: ");
        break;
    default:
        break;
    }
    if (flags & kLogBranchRef)
        line += QStringLiteral("B;%1: ").arg(number);
    else if (flags & kLogNodeRef)
        line += QStringLiteral("N;%1: ").arg(number);
    return line + text;
}

QColor LogLineColor(const QString& line) {
    if (line.startsWith(QStringLiteral("E: ")))
        return ErrorTextColor();
    if (line.startsWith(QStringLiteral("W: ")))
        return QColor(160, 100, 0);
    if (line.startsWith(QStringLiteral("I: ")))
        return QColor(0, 0, 180);
    return QColor(Qt::black);
}

void SetSecondLogList(QListWidget* list) {
    g_secondList = list;
}

int AddLogLine(const QString& text) {
    if (g_secondList)
        appendTo(g_secondList, text);
    QListWidget* list = schemeList();
    if (list)
        appendTo(list, text);
    if (list || g_secondList)
        openBatch();
    return list ? list->count() - 1 : -1;
}

void FlushLog() {
    if (!g_batchOpen)
        return;
    g_batchOpen = false;
    for (QListWidget* list : {schemeList(), g_secondList.data()})
        if (list)
            list->scrollToBottom();
}

int AddLogLineAlias(const QString& text) {
    return AddLogLine(text);
}

void ClearLog() {
    if (g_secondList)
        g_secondList->clear();
    if (DrawWin && DrawWin->lbLogger)
        DrawWin->lbLogger->clear();
}

void SchemeLogCallback(const QString& text, int flags, int number) {
    AddLogLine(FormatLogLine(text, flags, number));
    if (flags & kLogBranchRef)
        selectLoggedBranchRow(number);
    if (flags & kLogShowBox) {
        // The lines so far stand in the lists beside the box. The box shows
        // the arrow itself and gives the long work its hourglass back.
        FlushLog();
        ShowMsgBoxSafe(text, GetTitle(), flags & kLogKindMask);
    }
}

bool ParseLogReference(const QString& line, QChar& kind, int32_t& number) {
    QString s = line;
    if (s.startsWith(QLatin1Char('E')) || s.startsWith(QLatin1Char('I')) ||
        s.startsWith(QLatin1Char('W')))
        s.remove(0, 3);
    if (s.isEmpty())
        return false;
    kind = s.at(0);
    s.remove(0, 2);
    const int p = s.indexOf(QLatin1Char(':'));
    if (p <= 0)
        return false;
    bool ok = false;
    number = s.left(p).trimmed().toInt(&ok);
    return ok;
}

void FollowLogEntry(QListWidget* list) {
    if (!list || !list->currentItem())
        return;
    QChar kind;
    int32_t number = 0;
    if (!ParseLogReference(list->currentItem()->text(), kind, number))
        return;
    if (kind == QLatin1Char('B')) {
        CadApp_ShowBranch(number);
    } else if (kind == QLatin1Char('N')) {
        if (CenterSchemeOnNode(number, ShowAllFigures))
            RedrawScheme();
    }
}

void FollowSelectedLogLine() {
    if (DrawWin)
        FollowLogEntry(DrawWin->lbLogger);
}

namespace {

// A text of the window that tells a result, with what it was made on.
struct TResultText {
    QString Text;
    TResultStamp Made;
    bool Earlier() const { return StampState(Made, false) == TResultState::Earlier; }
    QString Shown() const { return Earlier() ? Text + kDataChangedSince : Text; }
    // The label shows this result, with or without the note.
    bool ShownBy(const QLabel* label) const {
        return label && Made.Made &&
               (label->text() == Text || label->text() == Text + kDataChangedSince);
    }
};
TResultText g_header;
TResultText g_goaf;
// The run whose figures the grids hold, as its header named it, and the
// header's colour: a refusal's header stands above them for a while, a view
// never replaces it.
TResultText g_shown;
QColor g_shownColour;
// The result mode of the grids' figures when the header named them: a
// header not set since other figures came names none of them.
int g_shownMode = -1;

} // namespace

bool GridsHoldFlows() {
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        if (!g.Cells(dcFlowNormal, r).trimmed().isEmpty() ||
            !g.Cells(dcFlowEmergency, r).trimmed().isEmpty())
            return true;
    return false;
}

namespace {

// A view's name in the header: the flows the scheme shows stand under it,
// so once the data changed since their run it says so as well.
struct TViewText {
    QString Text;
    bool Set = false;
    QString Shown() const {
        const bool earlier = ResultState(krFlows) == TResultState::Earlier && GridsHoldFlows();
        return earlier ? Text + kDataChangedSince : Text;
    }
    bool ShownBy(const QLabel* label) const {
        return label && Set && (label->text() == Text || label->text() == Text + kDataChangedSince);
    }
};
TViewText g_view;

QLabel* goafPanel() {
    return DrawWin ? DrawWin->StatusPanels[3] : nullptr;
}

void setHeader(const QColor& colour, const QString& text) {
    if (!DrawWin || !DrawWin->PanelSost)
        return;
    QPalette pal = DrawWin->PanelSost->palette();
    pal.setColor(QPalette::WindowText, colour);
    DrawWin->PanelSost->setPalette(pal);
    DrawWin->PanelSost->setText(text);
}

} // namespace

void SetStatusText(const QColor& colour, const QString& text) {
    // The header set again as the window shows it (a dialog puts back what
    // it read) stays what it was: a result as old as it was, or no result.
    if (!DrawWin || !DrawWin->PanelSost)
        return;
    if (DrawWin->PanelSost->text() == text &&
        (g_header.ShownBy(DrawWin->PanelSost) || g_view.ShownBy(DrawWin->PanelSost))) {
        setHeader(colour, text);
        return;
    }
    // The header names the flows the grids hold: it is as old as they are.
    g_header = {text, ResultStamp(krFlows)};
    // A run not made names no figures: those shown stay the last run's.
    if (!text.startsWith(kRunNotMadeText)) {
        g_shown = g_header;
        g_shownColour = colour;
        g_shownMode = GridsResultMode();
    }
    setHeader(colour, g_header.Shown());
}

QString ShownRunHeader() {
    return g_shown.Made.Made && g_shownMode == GridsResultMode() && GridsHoldFlows() ? g_shown.Text
                                                                                     : QString();
}

namespace {

// While the grids hold a run's figures the scheme shows them: the header
// names that run whatever view, kind or layer is chosen.
bool showsRunFigures() {
    return g_shown.Made.Made && !g_shown.Text.isEmpty() && g_shownMode == GridsResultMode() &&
           GridsHoldFlows();
}

} // namespace

void SetViewStatusText(const QColor& colour, const QString& text) {
    QString name = text;
    if (name.endsWith(kDataChangedSince))
        name.chop(kDataChangedSince.size());
    // The header of a result put back (after a run's progress) stays that
    // result's.
    if (g_header.Made.Made && name == g_header.Text) {
        g_view = {};
        setHeader(colour, g_header.Shown());
        return;
    }
    if (showsRunFigures()) {
        g_view = {};
        g_header = g_shown;
        setHeader(g_shownColour, g_header.Shown());
        return;
    }
    g_view = {name, true};
    setHeader(colour, g_view.Shown());
}

void SetProgressStatusText(const QColor& colour, const QString& text) {
    setHeader(colour, text);
}

void ShowGoafMethaneText(const QString& text) {
    if (text.isEmpty()) {
        if (g_goaf.ShownBy(goafPanel()))
            goafPanel()->clear();
        g_goaf = {};
        return;
    }
    g_goaf = {text, StampNow()};
    if (QLabel* panel = goafPanel())
        panel->setText(text);
}

void RefreshResultTexts() {
    if (DrawWin) {
        if (g_header.ShownBy(DrawWin->PanelSost))
            DrawWin->PanelSost->setText(g_header.Shown());
        else if (g_view.ShownBy(DrawWin->PanelSost))
            DrawWin->PanelSost->setText(g_view.Shown());
        if (g_goaf.ShownBy(goafPanel()))
            goafPanel()->setText(g_goaf.Shown());
    }
    RouteWindowsFollowData();
    // The fan graph's working point is of the flows the grids hold.
    RefreshFanGraph();
    // So are the data window's counts and pressures, and the analyses of
    // its page "Устойчивость" are of the data or marked.
    if (RVForm)
        RVForm->RefreshResultPages();
}

void ForgetResultTexts() {
    if (g_goaf.ShownBy(goafPanel()))
        goafPanel()->clear();
    g_goaf = {};
    g_header = {};
    g_view = {};
    g_shown = {};
}

QString ResultHeaderText(bool* earlier) {
    if (earlier)
        *earlier = g_header.Earlier();
    return g_header.Text;
}

QString ShownRunText(bool* earlier) {
    if (!showsRunFigures()) {
        if (earlier)
            *earlier = false;
        return QString();
    }
    if (earlier)
        *earlier = g_shown.Earlier();
    return g_shown.Text;
}

void SetStatusTextAlias(const QColor& colour, const QString& text) {
    SetStatusText(colour, text);
}

void RedrawScheme() {
    if (!DrawWin || !DrawWin->PaintBox1)
        return;
    if (TGCollFigure* d = doc())
        DrawWin->StatusPanels[1]->setText(QString::number(RoundEven(d->Scale * 100)));
    DrawWin->SyncScrollBars();
    DrawWin->PaintBox1->repaint();
}

void RefreshPropertyGrid() {
    RefreshFigureGrids();
}

void UpdateVisibleFigures() {
    if (TGCollFigure* d = doc())
        d->UpdateVisibleList(ShowAllFigures, Scene->SchemeType);
}

void RefreshSchemeAll() {
    UpdateVisibleFigures();
    RefreshPropertyGrid();
    RedrawScheme();
}

void RedrawAndRefresh() {
    RedrawScheme();
    RefreshPropertyGrid();
}

void ShowSchemeView(int kind) {
    TGCollFigure* d = doc();
    if (!d)
        return;
    d->ApplySchemeView(kind);
    // The kind shown is the kind asked for; the document only keeps it.
    if (kind >= 0 && kind < kSchemeViewCount)
        d->SchemeKind = kind;
    Scene->SchemeType = d->SchemeKind;
    if (DrawWin) {
        DrawWin->SetChecked(QStringLiteral("MNumBr"), d->ShowBranchNumbers);
        DrawWin->SetChecked(QStringLiteral("MNumNd"), d->ShowNodeNumbers);
        DrawWin->SetChecked(QStringLiteral("MNameBr"), d->ShowNames);
        DrawWin->SetChecked(QStringLiteral("MArrowQ"), d->ShowAirDirections);
        DrawWin->SetChecked(QStringLiteral("MDAVL"), d->ShowPressures);
        DrawWin->SetChecked(QStringLiteral("MPrData"), d->ShowCalcData);
        DrawWin->SetChecked(QStringLiteral("miQData"), d->ShowFlows);
    }
    ShowSchemeKindStatus(kind);
}

void ShowSchemeKindStatus(int kind) {
    // With every object shown the status says so, not a kind no item checks.
    const bool all = DrawWin && DrawWin->Checked(QStringLiteral("MsxAll"));
    SetViewStatusText(QColor(Qt::black),
                      all ? QStringLiteral("Все объекты") : SchemeKindName(kind));
}

void SetResultView(int k) {
    static const char* const kItems[] = {"miOpVetvi", "miFireVetvi", "miOtrVetvi", "miNormVozd",
                                         "miViewRreg"};
    if (DrawWin)
        for (const char* name : kItems)
            DrawWin->SetChecked(QString::fromLatin1(name), false);
    QString checked;
    switch (k) {
    case 1:
        checked = QStringLiteral("miOpVetvi");
        break;
    case 2:
        checked = QStringLiteral("miFireVetvi");
        break;
    case 3:
        checked = QStringLiteral("miOtrVetvi");
        break;
    case 4:
        checked = QStringLiteral("miViewRreg");
        break;
    default:
        checked = QStringLiteral("miNormVozd");
        RouteShown = 0;
        break;
    }
    if (DrawWin)
        DrawWin->SetChecked(checked, true);
    // An open route window shows the analysis the scheme shows.
    RouteWindowsFollowAnalysis();
    RedrawScheme();
}

void ShowSchemeHeader() {
    // The header values live in the network module's globals; the data
    // window shows them when it exists.
    if (RVForm)
        RVForm->ShowSchemeHeader();
}
