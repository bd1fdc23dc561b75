#pragma once
// The heading window "Проветривание подготовительных забоев": the list of the
// headings of one data set, the input of one heading on nine tabs, the
// calculation with its results and log, and the .PVI file commands.

#include "FanRecords.h"
#include "VentPvData.h"

#include <QLineEdit>
#include <QMainWindow>

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QPlainTextEdit;
class QToolButton;
class TAbstractSettings;
class TAStringGrid;
class TAUIStringGrid;
class TPvReportPanel;
class TFWybor;
class TFNastr;
class TFBkDzv;

// The module's Russian name: the title of its questions.
inline QString PvModuleTitle() {
    return QStringLiteral("Вентиляция подготовительных забоев");
}

// An edit whose maximum length limits what the user types, not what the
// window writes into it (a stored text may be longer than the edit accepts).
class TPvEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TPvEdit(QWidget* parent = nullptr) : QLineEdit(parent) {}
    int Limit() const { return m_limit; }
    void SetLimit(int limit) { m_limit = limit; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_limit = 0;
};

// File names asked of the user; tests replace them. An empty result means
// the dialog was cancelled.
struct TPvFileDialogs {
    std::function<QString(const QString& filter)> Open;
    std::function<QString(const QString& filter, const QString& proposed)> Save;
};
TPvFileDialogs& PvFileDialogs();

class TPvMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TPvMainForm(QWidget* parent = nullptr);
    ~TPvMainForm() override;

    // ---- state -----------------------------------------------------------
    TPvDataSet& Data() { return m_data; }
    int CurrentHeading() const { return m_data.CurrentHeading; }
    QString PvFileName;
    // The data changed since they were read or saved (an input edit, a list
    // command); kept whatever heading is shown, until a save or an answer.
    bool PvModified = false;
    QString PvReportFileName;
    int FirstCalcHeading = 0;
    int LastCalcHeading = 0;

    // ---- controls --------------------------------------------------------
    QWidget* pnlBase0 = nullptr; // the work view
    QFrame* pnlTools = nullptr;
    QToolButton* BitBtnLoad = nullptr;
    QToolButton* BitBtnSave = nullptr;
    QToolButton* btnCalc = nullptr;
    QToolButton* ButonGrafic = nullptr;
    QToolButton* BitBtnCalc = nullptr;
    QToolButton* BitBtnWord = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QPushButton* Wyr_Tek = nullptr;
    QToolButton* btnPerspectivaDraw = nullptr;
    QToolButton* btnPerspectivaOz = nullptr;
    QToolButton* btnPerspectivaPv = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtnIns = nullptr;
    QPushButton* BitBtnDel = nullptr;
    QPushButton* BitBtnCopy = nullptr;
    TAUIStringGrid* TablWyr = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QLabel* Panel9 = nullptr;
    QTabWidget* PageRez = nullptr;
    QTextEdit* Editor = nullptr;
    QPlainTextEdit* MemoOb = nullptr;
    QPlainTextEdit* Memo1w = nullptr;
    QCheckBox* cbVent10 = nullptr;
    TPvEdit* edtLtr = nullptr;
    TPvEdit* edtX0 = nullptr;
    TAUIStringGrid* TablKwer = nullptr;
    QLabel* RD_Qzp_Vmp = nullptr;
    QLabel* RD_Kuttr = nullptr;
    QLabel* RD_dtr = nullptr;
    TPvReportPanel* pnlReport = nullptr;
    QTextEdit* RepEditor = nullptr;
    // The dialogs, made by CreatePvForms.
    TFWybor* FWybor = nullptr;
    TFNastr* FNastr = nullptr;
    TFBkDzv* FBkDzv = nullptr;
    void CreateDialogs();

    // A control of the input tabs by its name (null when there is none).
    TPvEdit* Edit(const QString& name) const;
    // A value control of the tab "Основные" by its name.
    QLabel* ResultLabel(const QString& name) const;
    QAction* MenuItem(const QString& name) const;
    TAStringGrid& List() { return m_data.List(); }
    TAStringGrid& KwerGrid();

    // ---- transfer (controls and records) ----------------------------------
    void ShowHeadingInput();
    void StoreHeadingInput(TPvFace& face, int row);
    void StoreCurrentHeading();
    void StoreCommonData();
    void ShowCommonData();
    void ClearInput();
    void UpdateVent10Visibility();
    void SelectHeadingRow(int row);
    void SyncHeadingNames();
    void ID_Modified();
    // A typed text the field does not admit (no number, a negative length,
    // a code outside its list): a message naming the field and the text; the
    // edit gets back the heading's value. False when it was refused.
    bool CheckEdit(QLineEdit* edit);
    // Takes the value being typed (an input edit, a cell of the list or of
    // the crosscut grid) as leaving it does; every command runs it first.
    // False when the value was refused: the command then stops.
    bool TakeEditInProgress();
    // The input of headings first to last (and of the tab "Общие") that a
    // calculation cannot take, each with the Russian message naming the
    // field; a heading's messages follow its number and name.
    QStringList InputErrors(int first, int last);

    // ---- list commands ----------------------------------------------------
    void BitBtnInsClick();
    void BitBtnDelClick();
    void BitBtnCopyClick();

    // ---- results ----------------------------------------------------------
    void ShowHeadingResults(const TPvFace& face);
    void ShowCurrentResults();

    // ---- file and calculation commands ------------------------------------
    void PrepareWindow();
    void Dan_NewClick();
    void Dan_LoadClick();
    // True when the data were written.
    bool Dan_SaveClick();
    bool miDanSaveAsClick();
    // True when the file was read.
    bool OpenDataFile(const QString& fileName);
    void Calculate();
    void UpdateCaption();
    void Serv_wordClick();
    void Serv_CalcClick();
    void N2Click();
    void btnPerspectivaDrawClick();
    // Disables Calculate for the whole run (a four-part command line of mode 3).
    void DisableCalculation();

    // ---- settings ---------------------------------------------------------
    void LoadPvSettings(TAbstractSettings* settings);
    void WritePvSettings(TAbstractSettings* settings);
    QString IsxDanFontName = QStringLiteral("System");
    QString ResDanFontName = QStringLiteral("System");
    QString MemoObFontName = QStringLiteral("Courier New");
    QString OtchetFontName = QStringLiteral("Courier New");

    // ---- report view and reports ------------------------------------------
    void ShowReportPanel();
    void ShowWorkPanel();
    bool ReportViewVisible() const;
    void miReportIDClick();
    void miReportRes1Click();
    void miReportResObClick();
    void Rez_ProtokolClick();
    // The passport of the first heading from the template beside the
    // program, in place of the report editor's selection.
    void miReportPasportClick();
    // The menu "Отчет" / "Word"; false when no document was written.
    bool OtchWordID1WClick();
    bool OtchWordR1WOClick();
    bool OtchWordR1W100Click();
    bool OtchWordR1WVseClick();
    // The headings a calculation started now would take (first, last).
    void CalculationScope(int& first, int& last);
    // A report file dropped on the window (after the report view was shown).
    bool DropReportFile(const QString& fileName);
    void ButtonGrafikClick();
    void NastrClick();
    // The pick behind a "*" label.
    void PickClick(const QString& labelName);
    void PickPlaceAt(int x, int y);
    void PickFanType();
    // The heading whose working records the last calculation left (0: none).
    int LastCalculatedHeading = 0;

    // The closing question: "Сохранить данные?" while the data are changed.
    bool CanClose();
    // Whether the data changed since they were last read or saved, whatever
    // heading is shown: PvModified, set also by an edit of the tabs "Общие"
    // and "Дизелевозы" or of a grid cell once a question is due.
    bool DataChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar(QWidget* parent);
    void buildMenus();
    void buildWorkView();
    QWidget* buildInputTab(const struct TPvTabDef& tab);
    QWidget* buildCommonTab();
    QScrollArea* buildResultsTab();
    void buildKwerGrid();
    void writeEdit(TPvEdit* edit, const QString& text);
    void showX0(const TPvFace& face);
    // The edit is checked by its rule when it is left; caption names it.
    void watchLeaving(TPvEdit* edit, const QString& caption);
    // The text the edit showed for the value it stands for.
    QString heldText(const QLineEdit* edit);
    bool isNumberEdit(const TPvEdit* edit) const;
    // The text being typed into a checked edit is one leaving it refuses: no
    // input yet, so nothing of the results is forgotten for it.
    bool refusedText(const QLineEdit* edit) const;
    // Why leaving the edit with its text is refused (caption names it);
    // empty when it is taken.
    QString leftEditError(const QLineEdit* edit, const QString& caption) const;
    void onListCurrentChanged(int col, int row);
    // An edit of the shown heading's input (an edit or a crosscut cell) by
    // the user, not by the window: the heading's results are forgotten.
    void onHeadingEdit(QLineEdit* edit);
    void onKwerEdit();
    // An edit of the tab "Общие" by the user; the basin, the units and the
    // methane basis change the results of every heading.
    void onCommonEdit(QLineEdit* edit);
    // Forgets the results of headings first to last in the data, and shows
    // that on the results tab and in the all-headings table.
    void forgetResults(int first, int last);
    // Forgets the run of the data before (Новые, Загрузить): the scope and
    // the last heading calculated, the working record, the all-headings
    // table, the protocol and the fan graphs.
    void forgetRun();
    // The results tab and the table along the heading for the heading.
    void showResultsPanel(const TPvFace& face);
    // The data as read or saved: nothing to ask about.
    void markSaved();
    // Makes heading `row` of the list the current one and shows its input and
    // results, the data unchanged.
    void showHeading(int row);
    bool saveTo(const QString& fileName);
    // While the data are changed, "Сохранить данные?": true when the data
    // set may be replaced (saved under a name, or not to be saved).
    bool mayReplaceData();

    TPvDataSet m_data;
    std::unique_ptr<TAStringGrid> m_kwer;
    QStackedWidget* m_views = nullptr;
    bool m_selecting = false;
    // Set while the window writes into its own controls, which is no edit.
    bool m_showing = false;
    // An edit that does not set PvModified at once (tabs "Общие" and
    // "Дизелевозы", grid cells) still waits to be asked about.
    bool m_otherEdits = false;
    // The results as they stood before the text being typed into an edit
    // forgot them: a text its edit then refuses brings them back, since the
    // edit gets back the value they were calculated with. Dropped once the
    // edit's text is taken or any other input or command changes the data.
    struct TRefusalSnapshot {
        const QLineEdit* Edit = nullptr;
        std::unique_ptr<TPvFaces> Faces;
        TVentGrafics Graphs;
        int LastCalculated = 0;
        QString Table;
        bool OtherEdits = false;
        bool Modified = false;
        QPalette Panel;
        bool ProtocolStale = false;
    } m_refusal;
    // The protocol is of a run whose results the input changed since.
    bool m_protocolStale = false;
    // "Все выработки": the table of the headings of the last run's scope,
    // or, when none of them holds results, its header and a line saying so.
    void showAllHeadingsTable();
    // The headings the last run calculated (First to Last; none when Last is
    // below First), and the heading that stopped it with the reasons shown.
    struct TProtocolRun {
        int First = 0;
        int Last = 0;
        int Stopped = 0;
        QString StoppedName;
    } m_run;
    // A heading inserted at `heading` or deleted from it (the list held
    // `countBefore` headings): the scope of the last run and the headings
    // its protocol covers follow their headings, so that every table and
    // report lists the headings of the list and no other; the all-headings
    // table is shown again.
    void followInsertedHeading(int heading, int countBefore);
    void followDeletedHeading(int heading, int countBefore);
    // The fan graphs of the heading's calculation go with its results; the
    // graphs of another heading of the same name stay.
    void dropFanGraphs(const TPvFace& face, int heading);
    // Another heading than `heading` of that name holds results: the fan
    // graphs of the name may be its.
    bool graphsOfAnother(const QString& name, int heading);
    // Heading `heading`, once named `old`, holding results: its fan graphs
    // take its name now.
    void renameFanGraphs(int heading, const QString& old);
    // A number or name typed into the list: the records and the fan graphs
    // take it, and the all-headings table prints it.
    void takeListNames();
    // Writes each row's number into the list's number cells, as Копия does
    // after it copied: a list command leaves no heading without its number.
    void numberListRows();
    void keepForRefusal(const QLineEdit* edit);
    void dropRefusal() { m_refusal = TRefusalSnapshot(); }
    void restoreRefused(const QLineEdit* edit);
    // An edit left with the text its record holds: what typing into it
    // changed comes back (true); false when it changed the value.
    bool takeLeftEdit(const QLineEdit* edit);
    bool m_calculationDisabled = false;
    bool m_acceptDrops = false;
    QWidget* pickStar(QWidget* parent, const QString& control);
};

// The one heading window; null until it is created.
extern TPvMainForm* PvMainForm;
