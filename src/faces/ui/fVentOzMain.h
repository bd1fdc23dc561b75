#pragma once
// The window of the longwall-face module: the faces of the open data set,
// the input pages of the selected face, its results, the log and the
// calculation protocol. The face records live in the module's data set
// (OzData()); the window shows them and moves its input back on the
// commands that need it.

#include "VentOzData.h"
#include "VentOzLog.h"
#include "VentOzReport.h"

#include <QHash>
#include <QMainWindow>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QWidget;
class TAStringGrid;
class TAUIStringGrid;
class TAbstractSettings;
class TPropertyBox1;
struct TIDz;
struct TOzCoalface;
struct TOzConfig;
struct TOzPlastID;
struct TOzRes;
struct TOzSrMex;
struct TVentilator;

// The four documents of the submenu "Word".
enum class TOzWordReport { SuiteInitialData, FaceInitialData, SatelliteResults, FaceResults };

// The open dialog of the borehole column import; tests replace it. Returns
// the chosen file, empty when cancelled.
using TOzWorkbookDialogProc = std::function<QString(QWidget* owner)>;
void SetOzWorkbookDialogProc(TOzWorkbookDialogProc proc);

class TOzMainForm : public QMainWindow, public IOzLog {
    Q_OBJECT
public:
    explicit TOzMainForm(QWidget* parent = nullptr);
    ~TOzMainForm() override;

    // IOzLog: lines of the log list.
    void AddToLog(const QString& text) override;
    int AddError(const QString& text, int code) override;
    int AddWarning(const QString& text, int code) override;

    // An input edit, result edit or detail edit by its control name (null when
    // there is none).
    QLineEdit* Edit(const QString& name) const;
    QAction* Item(const QString& name) const;

    // Layout, handlers, grids and the property box; once, after creation.
    void InitWindow();
    void LoadSettings(TAbstractSettings* settings);
    void SaveSettings(TAbstractSettings* settings);

    // Face list.
    void RefreshFaceList();
    void SelectFace();
    int SelectedFace() const;
    void SetSelectedFace(int index);
    void ShowFace(int index);
    void ClearLog();

    // Transfers between the controls and the records.
    void FaceToForm(const TOzCoalface& face);
    void IDzToForm(const TIDz& id);
    void FormToFace(TOzCoalface& face);
    void ConfigToForm();
    void FormToConfig(TOzConfig& config);
    void SuiteToGrid(int faceIndex);
    void GridRowToSeam(int seamIndex, TOzPlastID& seam);
    void GridToSuite();
    void OrderGridToSuite();
    int GetSeamRow() const;
    void ShowSeamDetail();
    // Takes the text of the seam-detail edit left into its cell of the
    // suite grid; a text that is no number where one stands is refused.
    void CommitSeamDetail(const QString& name);
    void ShowSchemeCode(int faceIndex);
    void ShowWinningMeans(int faceIndex);
    void ShowChamberPlace(int code);
    void ShowInflowPlace(int faceIndex);
    void ShowMechanization(const TOzSrMex& mech);
    void ShowMechWidth();
    void ShowFan(const TVentilator& fan);
    void RecalcFanCoefficients();
    void ShowMethod();
    void SetBasinControls(int basin);
    void ShowFaceProperties();
    void ShowOzPreparationTime();
    // Moves everything the window shows of the face on screen into the data
    // set: the face's input, the header, the seam grid and the order grid.
    void CommitShownFace();
    int ShownFace() const { return m_shownFace; }
    // The data set was replaced: nothing on screen belongs to a face now,
    // and no protocol to a run of these data.
    void ForgetShownFace() {
        m_shownFace = -1;
        m_run = TRunFace();
        m_runProtocol.clear();
    }
    // The protocol of the last run as the report "Протокол" prints it: when
    // the run was of another face than the one shown, or of a face since
    // deleted, a note first says whose run it is.
    QString ProtocolReportText() const;

    // Results.
    void ShowResults(const TOzCoalface& face);
    void ClearResults();
    // The causes of the shown face's results beside them; none for no face.
    void showCauses(const TOzCoalface* face);
    // The captions of the air flows name the unit chosen (pei).
    void ShowFlowUnitCaptions();
    // The nine header lines of the suite table and one line per grid row.
    void BuildSuiteText(QStringList& lines) const;
    // The tab-separated suite table of the Word report: a header line and
    // one line per seam of the selected face's suite.
    void BuildSuiteTable(QString& text) const;
    // The "*" beside a coded input: its pick list (or dialog) and what the
    // choice changes.
    void StarClicked(const QString& name);
    void ShowReport(const QString& text);
    // The menu "Отчет": a text table in the report window, a Word document
    // (false when none was written: no face selected, or the reason shown).
    bool TextReportCommand(TOzTextReport kind);
    bool WordReportCommand(TOzWordReport kind);
    // "Загрузить из файла колонок": the seams of the borehole `NomerSkv`
    // from a column workbook into the suite grid; false when nothing came in.
    bool btnUlmarkImportClick();

    // Takes the value being typed (a row of the property box, an input edit,
    // a grid cell) as leaving it does; every command runs it first. False
    // when the value was refused: the command then stops.
    bool TakeEditInProgress();
    // The input of the face that a calculation cannot take, each with the
    // Russian message naming the field: codes outside their lists, required
    // fields left empty, negative lengths, sections and counts, a face
    // length not above 0.
    QStringList InputErrors(int index) const;
    // The caption of the input page the control of that name stands on.
    QString InputPageOf(const QString& name) const;
    // The suite grid's and the seam-order grid's cells the run would read
    // wrongly: a seam's figure empty where the run needs it, or outside its
    // range; an order entry that is no whole seam number.
    QStringList SuiteInputErrors(const TOzCoalface& face) const;
    // A row of the suite grid with no text in any cell.
    bool blankSwRow(int row) const;

    // Calculation of one face; false when the face was not calculated.
    bool CalculateFace(int index);
    void CalculateSelectedCommand();

    // The window works on the open file, or modally on the face data of one
    // branch of the scheme.
    void SetModalEditMode(bool modal);
    void UpdateCaption();
    void ApplyBigFont(bool flag);
    bool BigFont() const;

    // The input-change handler: modified flag, results cleared.
    void ID_Modified();
    // A change of input: the data modified, and the results it voids gone
    // from the result pages and from the records, of the shown face or,
    // for a setting every face is calculated with, of every face. The
    // series figures go with it (of the shown face from the position it
    // shows on), unless the change is none of their data (seriesStand: a
    // header text, the air unit, the position or count of the series).
    void InputChanged(bool everyFace, bool seriesStand = false);
    // The mark of more air than the face can pass, for these results.
    void ShowAirLimit(const TOzRes& res);

    QListWidget* lbFace = nullptr;
    QListWidget* lbLog = nullptr;
    QTextEdit* reProtocol = nullptr;
    QPlainTextEdit* MemoSw = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* lblCurrentName = nullptr;
    QLabel* lblResAgf = nullptr;
    // Why a result shows no figure, or one that cannot stand (lblResCauses).
    QLabel* lblResCauses = nullptr;
    QLabel* lblA2 = nullptr;
    QLabel* Label86 = nullptr;
    QLabel* Label66 = nullptr;
    QComboBox* cbBas = nullptr;
    QTabWidget* PageIsxDan = nullptr;
    QTabWidget* PageResDan = nullptr;
    QTabWidget* ToolsPageControl = nullptr;
    QWidget* pnlBottom = nullptr;
    QWidget* pnlData = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* Panel16 = nullptr;
    TAStringGrid* SwGrid = nullptr; // the grid shown by tblSw
    TAUIStringGrid* tblSw = nullptr;
    TAUIStringGrid* Tabl_Mpr = nullptr;
    TPropertyBox1* PropertyBox = nullptr;
    QTimer* TimerRefresh = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* addEdit(QWidget* parent, const QString& name);
    void buildMenus();
    void buildToolBar(QWidget* panel);
    QWidget* buildGeneralPage();
    QWidget* buildTechPage();
    QWidget* buildExtraPage();
    QWidget* buildShieldPage();
    QWidget* buildIsolatedPage();
    QWidget* buildAnalogPage();
    QWidget* buildSuitePage();
    QWidget* buildAirPage();
    QWidget* buildMethanePage();
    // The width the result pages need to show their figures whole across:
    // with the captions on one line, or at the least (captions wrapped).
    int resultsWidth(bool least) const;
    void bindModified();
    void setText(const QString& name, const QString& text);
    QString text(const QString& name) const;
    void showFanGraph();
    // A typed limit of the mechanisation into the face; `left`: the edit was
    // left, and a text it refuses is then told and replaced by the limit.
    void commitMechLimit(const QString& name, bool left);
    void commitNomerSkv();
    void commitH0();
    // H0 as the header holds it: empty when left empty.
    QString h0Text() const;
    void basinChanged(int index);
    bool facePropertyChanged(int row, const QString& text);
    void connectNumberChecks();
    // The gas-suction unit's edits take their figure into the shown face as
    // they are left (the curve fitted again through its points); false when
    // the text is refused (told, the face's figure put back).
    void connectFanEdits();
    bool takeFanEdit(QLineEdit* edit);
    void VoidResults(bool everyFace, bool seriesStand);
    // The cells of the data set's order grid, and as they were when the
    // face was shown or last typed.
    QList<QStringList> orderRows() const;
    QList<QStringList> m_orderShown;

    // Esc in a number edit or a property row: back to what it held, and out
    // of the editor.
    bool escapeEdit(QObject* watched);

    QHash<QString, QLineEdit*> m_edits;
    // The boxes of coded fields that show a choice and take no typing, with
    // the "*" whose list or dialog they open as it does.
    QHash<QObject*, QString> m_starBoxes;
    // The texts the seam-detail edits got when the seam was last shown.
    QHash<QString, QString> m_seamDetailShown;
    // The checked number edits with their texts when they took the focus.
    QHash<QObject*, QString> m_numberEditTexts;
    // The checks made when such an edit is left: false when its text was
    // refused (the edit then holds the value again and keeps the focus).
    QHash<QObject*, std::function<bool()>> m_leaveChecks;
    // The errors the calculation reports, for the message that ends it.
    QStringList m_runErrors;
    QHash<QString, QAction*> m_items;
    QHash<QString, QToolButton*> m_buttons;
    int m_shownFace = -1;
    bool m_filling = false;
    // The controls show a record (no input of the user's yet) while this is
    // set; m_dirty marks input typed since the face was shown.
    bool m_showing = false;
    bool m_dirty = false;
    // The results as they stood before the text being typed into a checked
    // edit voided them: a text the edit then refuses brings them back, since
    // the edit gets back the value they were calculated with. Dropped once
    // the text is taken or any other input or command changes the data.
    struct TRefusalSnapshot {
        const QObject* Edit = nullptr;
        std::vector<TOzCoalface> Faces;
        QString SuiteText;
        bool Modified = false;
        bool Dirty = false;
        bool ProtocolStale = false;
        // The edit's text of what the record held before the input began:
        // left with it, the field was not changed.
        QString Held;
    } m_refusal;
    // The data as they stood when a pick list opened, with the texts the
    // bound edits would show of them: a pick writes its choice into the
    // record before the edit shows it, and the edit compares with these.
    struct TBeforePick {
        TRefusalSnapshot Input;
        QHash<QString, QString> Held;
    };
    std::optional<TBeforePick> m_beforePick;
    // The data as they stand now, for a snapshot.
    TRefusalSnapshot inputNow() const;
    // The texts the bound edits would show of what the shown face's record
    // and the header hold now.
    QHash<QString, QString> heldTexts();
    // The protocol is of a run before the input last changed.
    bool m_protocolStale = false;
    // The protocol the last run wrote: data opened or made new since have
    // a protocol that does not begin with it.
    QString m_runProtocol;
    // The face of the last run: its row of the list, kept in step with the
    // list commands (-1 when it was deleted, or there was no run), and its
    // number and name as they were at the run.
    struct TRunFace {
        int Index = -1;
        bool Deleted = false;
        int Number = 0;
        QString Name;
    } m_run;
    // A face was inserted at the row, or the row's face deleted: the run's
    // face keeps its place in the list.
    void faceInserted(int row);
    void faceDeleted(int row);
    // The note that the protocol is not of the face shown (empty when it is).
    QString runFaceNote() const;
    // The protocol panel shows the run's protocol with that note.
    void showProtocolPanel();
    // The seam of the grid's current row in the detail edits; intoSuite: it
    // is moved into the face's suite as well (only showing a face leaves
    // the suite as the face holds it).
    void showSeamDetail(bool intoSuite);
    // No face left in the list: the panels that showed one are emptied.
    void showNoFace();
    const QObject* m_changingEdit = nullptr; // the checked edit whose text changes
    void keepForRefusal(const QLineEdit* edit);
    void dropRefusal() { m_refusal = TRefusalSnapshot(); }
    void restoreRefused(const QObject* edit);
    // An edit left: its text is taken, unless it is the text the window
    // showed, when what typing voided comes back.
    void takeLeftEdit(const QLineEdit* edit);
    // The texts the window last wrote into its bound edits.
    QHash<const QObject*, QString> m_shownTexts;
    // The text the edit would show of what the shown face's record and the
    // header hold now; while it is worked out, setText fills m_heldTexts.
    QString heldText(const QLineEdit* edit);
    QHash<QString, QString>* m_heldTexts = nullptr;
    bool m_modal = false;
    QString m_lastHint;
};

// The window's settings root in the per-user registry.
extern const QString kOzSettingsRoot;
