#pragma once
// The calculation-data window: the pages over the network tables of the open
// scheme (header, branches, fans, consumers, nodes, node pressures,
// stability texts, goaf parameters), its buttons, pickers, search and
// sorting, and the grid fonts and column widths kept in the settings store.
//
// The window only shows the tables: the data live in TNetworkTables, and
// every calculation takes them from there. What the window needs of the
// scheme window goes through TRVFormHooks, which the scheme window fills.

#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <cstdint>
#include <functional>

// The first line of the page "Давление" while its pressures were worked out
// before the data last changed.
inline const QString kPressurePageEarlier =
    QStringLiteral("=== Давление в узлах получено до изменения данных схемы ===");

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QToolButton;
class QWidget;
class TAbstractSettings;
class TModifiedFlag;
class TAStringGrid;
class TAUIStringGrid;
class TNetworkTables;

// Page indexes of PageControl1; other parts of the program rely on them.
enum TRVPage : int {
    rvpGeneral = 0,
    rvpNetwork = 1,
    rvpFans = 2,
    rvpConsumers = 3,
    rvpNodes = 4,
    rvpPressure = 5,
    rvpStability = 6,
    rvpGoaf = 7,
    rvpHidden = 8
};

// What the data window asks of the rest of the program. Every hook may be
// unset; the comment says what happens then.
struct TRVFormHooks {
    // "Расчет ест.распр.": the normal air distribution. Unset: the window
    // runs it itself over its tables and the scene's document, with the
    // hooks below.
    std::function<int()> RunAirDistribution;
    // Used by the window's own run. Unset: the log is left, no status, and
    // the results go onto the scene's document.
    std::function<void()> ClearLog;
    std::function<void(const QColor&, const QString&)> SetStatus;
    std::function<void()> ShowResults;
    // After the grids selected a branch on the scheme. Unset: nothing.
    std::function<void()> RefreshPropertyGrid;
    std::function<void()> RedrawScheme;
    // The check of the scheme window's "Показать все объекты". Unset: true.
    std::function<bool()> ShowAllFigures;
    // Shows and activates the scheme window. Unset: nothing.
    std::function<void()> ShowSchemeWindow;
    // The system calculator. Unset: nothing.
    std::function<void()> RunCalculator;
    // The device library in choosing mode: resistance and coefficient of
    // the chosen device. Unset: nothing is picked.
    std::function<bool(QString& resistance, QString& coefficient)> PickVentDevice;
    // The fan library in choosing mode: type, blade angle, A, B, C. Unset:
    // nothing is picked.
    std::function<bool(QStringList& fanTexts)> PickFan;
    // The fan graph of a row of the fan grid, with its working point.
    // Unset: nothing.
    std::function<void(const TAStringGrid& fans, int row)> ShowFanGraph;
    // The input dialog of the search (caption, prompt, in/out text; true on
    // OK). Unset: the base library's input window.
    std::function<bool(const QString&, const QString&, QString&)> AskText;
};

class TRVForm : public QMainWindow {
    Q_OBJECT
public:
    // Shows tables (the program's tables when null); sets RVForm.
    explicit TRVForm(QWidget* parent = nullptr, TNetworkTables* tables = nullptr);
    ~TRVForm() override;

    TRVFormHooks Hooks;
    // The settings store gave the window its place (LoadGridSettings).
    bool GeometryLoaded = false;

    // ---- controls, by the names the program knows them
    QWidget* Panel1 = nullptr;
    QToolButton* btnCalc = nullptr;
    QToolButton* btnCalculator = nullptr;
    QToolButton* BitBtn5 = nullptr;
    QToolButton* btnFind = nullptr;
    QToolButton* BitBtnSort = nullptr;
    QToolButton* btnShowDrawWin = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QListWidget* lbLogger = nullptr;
    // Shown while the grids' results precede a change of the data.
    QLabel* lblEarlierResults = nullptr;
    // page "Общие"
    QLineEdit* NameSh = nullptr;
    QLineEdit* NameVar = nullptr;
    QLineEdit* NameVarAv = nullptr;
    QLineEdit* Tnar = nullptr;
    QLineEdit* Tsh = nullptr;
    QLineEdit* Pnar = nullptr;
    QLineEdit* Psh = nullptr;
    QLineEdit* edtUzPov = nullptr;
    QLabel* Label4 = nullptr;  // branches
    QLabel* Label6 = nullptr;  // nodes
    QLabel* Label21 = nullptr; // intakes
    QLabel* Label22 = nullptr; // outlets
    QLabel* LNote = nullptr;   // what a header edit did with ";" or "#"; takes no keys
    // grids
    TAUIStringGrid* TablData = nullptr;
    TAUIStringGrid* TablVen = nullptr;
    TAUIStringGrid* TablConsumers = nullptr;
    TAUIStringGrid* TablDavl = nullptr;
    TAUIStringGrid* TablVP = nullptr;
    TAUIStringGrid* TempTableM = nullptr;
    TAUIStringGrid* TempTableS = nullptr;
    TAUIStringGrid* TablDanRev = nullptr;
    TAUIStringGrid* TablVenRev = nullptr;
    QListWidget* VybTip = nullptr;
    QToolButton* btnVenAdd = nullptr;
    QToolButton* btnVenDelete = nullptr;
    QToolButton* btnVenGraf = nullptr;
    QToolButton* btnVenEdit = nullptr;
    QToolButton* btnConsumerAdd = nullptr;
    QToolButton* btnConsumerDelete = nullptr;
    QPlainTextEdit* MemoDavl = nullptr;
    QTextEdit* RichUst = nullptr;
    QMenu* NodePopup = nullptr;

    TNetworkTables& Tables() const { return *m_tables; }

    // ---- building (once, by the scheme window right after creating it)
    void BuildRuntimePages();
    void BuildTablDataHeader();
    void BuildNodePage();
    QWidget* AddPage(QTabWidget* pageControl, const QString& caption);

    // ---- settings: geometry, column widths, fonts
    void SaveGridSettings(TAbstractSettings* settings);
    void LoadGridSettings(TAbstractSettings* settings);

    // ---- operations other parts of the program call
    void ClearTables();
    void DeleteNodeRow(int32_t nodeNumber);
    int RebuildConsumers();
    void SetBranchName(int32_t branchNumber, const QString& name);
    void PutDeviceValues(const QString& first, const QString& second, const QString& third);
    void ShowFanCurve(int row);
    void ClearNodeColumn();
    void AddConsumer();
    // The scheme header values into the page "Общие".
    void ShowSchemeHeader();
    // A header edit holds a text typed and not yet left (it marks the data
    // changed when it is left).
    bool HeaderTyped() const;
    // The counts of the last solver input into the page "Общие"; once the
    // data changed since, "-" until a run counts them again.
    void ShowInputCounts();
    // The node-pressure report into the page "Давление", under a note while
    // the flows it was worked out from are of earlier data.
    void ShowPressureText(const QStringList& lines);
    // The report as given, without the page's note (what the reports print).
    QString PressureText() const;
    // The page "Устойчивость" laid out from the journal of analyses, each
    // entry the reports leave out under its note.
    void ShowStabilityPage();
    // The pages kept from a calculation ("Общие" counts, "Давление",
    // "Устойчивость") say again whether the data changed since; told after
    // every change of the data and of the results shown.
    void RefreshResultPages();
    void SearchCurrentColumn();
    void SortActivePage(int pageIndex);
    void ShowRowOnScheme();
    // The branch of TablData's current row selected on the scheme and
    // remembered as the current branch.
    void SelectDataRowBranch();
    // The remembered current branch selected on the scheme.
    void SelectCurrentBranch();
    // Leaving the consumer page: its current branch is remembered; its
    // edits went into TablData as they were typed.
    void ApplyConsumerEdits();
    // Node number remembered by ShowRowOnScheme on the node page (0 none).
    int32_t CurrentNode() const { return m_currentNode; }
    int ActivePage() const;
    // Set while the window turns to the row of a figure selected on the
    // scheme: the focus leaving a grid then chooses nothing on the scheme.
    bool FollowingScheme = false;
    void SetActivePage(int index);

    // A text typed into a cell of the window's grids, its editor still open,
    // is taken as leaving the cell takes it, with the grid's checks; false
    // when it was refused (the cell keeps its value, the message follows).
    // The scheme window runs it before a click or a command acts.
    bool TakeEditInProgress();
    bool EditInProgress() const;
    // The object is the open cell editor of one of the grids, or within it.
    bool IsCellEditor(const QObject* object) const;

    // ---- event handlers
    void btnCalcClick();
    void btnCalculatorClick();
    void BitBtn5Click();
    void TablDataDblClick();
    void TablVenDblClick();
    void TablDataExit();
    void TablVenExit();
    void TablConsumersExit();
    void edtUzPovExit();
    void btnVenAddClick();
    void btnVenDeleteClick();
    void btnConsumerDeleteClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void focusMoved(QWidget* old, QWidget* now);
    void buildPanel();
    void buildMenu();
    void buildGeneralPage(QWidget* page);
    void buildNetworkPage(QWidget* page);
    void buildFanPage(QWidget* page);
    void buildConsumerPage(QWidget* page);
    TAUIStringGrid* makeGrid(TAStringGrid& grid, QWidget* parent);
    // A committed edit of a cell marks the flag; one of keptColumn (a name,
    // shown and kept but read by no analysis) only for saving.
    // The grid takes Ctrl+C and Ctrl+V (copyCells, pasteCells) too.
    void watchEdits(TAUIStringGrid* view, TModifiedFlag& flag, int keptColumn = -1);
    // Ctrl+C: the selected data cells (else the current one) onto the
    // clipboard as a block, a tab between cells and a line end between
    // rows, as tables copy them.
    void copyCells(TAUIStringGrid* view);
    // A block of cells into the grid from the cell (col, row) on, each value
    // checked as if typed there; a value refused leaves every cell as it
    // was and one message names the cell and the cause. The columns only a
    // run writes are passed over. False when refused.
    bool pasteCells(TAUIStringGrid* view, int col, int row, const QString& block);
    void fitDefaultWidths();
    void applyRowHeights();
    void showTypePicker();
    void takePickerLine(int line);
    void hidePicker();
    bool selectBranchOnScheme(int32_t number, bool centre);
    int runOwnAirDistribution();
    // A cell of the consumer page typed by the user: the required flow, type
    // or name goes into the branch's row as typed.
    void consumerCellTyped(int col, int row);
    // TablData changed: the consumer page is built anew when shown.
    void consumersStale();
    void showConsumers();
    // A node's coordinate typed on page "Узлы" goes onto the scheme's node.
    void nodeCellTyped(int col, int row);
    // The left panel shown anew when it shows the branch or node whose row
    // the user changed here.
    void panelFollows(int32_t branch, int32_t node);

    void showPressurePage();
    void showCounts();

    TNetworkTables* m_tables = nullptr;
    bool m_built = false;
    // The pressure report as given and whether the page shows its note.
    QStringList m_pressureLines;
    bool m_pressureNoted = false;
    // What the page "Устойчивость" was last laid out from.
    uint64_t m_stabilityRevision = ~uint64_t(0);
    QStringList m_stabilityNotes;
    // The counts shown and the data generation they were counted on.
    int32_t m_counts[4] = {0, 0, 0, 0}; // branches, nodes, intakes, outlets
    uint64_t m_countsGeneration = 0;
    int32_t m_currentNode = 0;
    bool m_consumersStale = true;
    bool m_consumersQueued = false;
    bool m_writingBack = false;
    QMetaObject::Connection m_focusWatch;
    // The header texts as last shown or accepted: a refused number goes
    // back to them, and only a text left otherwise marks the data changed.
    QHash<const QLineEdit*, QString> m_headerShown;
    // The modified flag of each editable grid, and its column kept only for
    // saving (watchEdits).
    QHash<const TAUIStringGrid*, std::pair<TModifiedFlag*, int>> m_editFlags;
};

// The one data window; null before it is made and after it is freed.
extern TRVForm* RVForm;

// Finds the text (exact, case-sensitive) in the column of the view's grid
// from firstRow to lastRow, each cell and the text compared as the view
// shows them (a number with the user's decimal separator, whichever one
// was typed or stored); the first match becomes the current cell, and
// when it lay outside the visible rows the top row becomes the match row -
// 2 (never above the header rows). False when firstRow > lastRow or nothing
// matches.
bool FindTextInColumn(TAUIStringGrid& view, const QString& text, int col, int lastRow,
                      int firstRow);
// The first data row shown below the header rows, the last row shown whole,
// and scrolling a row to the top.
int GridTopRow(const TAUIStringGrid& view);
int GridBottomRow(const TAUIStringGrid& view);
void SetGridTopRow(TAUIStringGrid& view, int row);
