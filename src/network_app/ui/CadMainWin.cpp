#include "CadMainWin.h"
#include "CadRoutes.h"
#include "CadSettings.h"
#include "PropertySheet.h"
#include "SchemeEditor.h"

#include "AAtomicFile.h"
#include "AFormGeometryWidget.h"
#include "ASettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadEdit.h"
#include "CadImport.h"
#include "CadLog.h"
#include "CadView.h"
#include "GBranch.h"
#include "GScene.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "StampData.h"
#include "TablesText.h"
#include "TextReports.h"
#include "VentGoaf.h"
#include "VentInput.h"
#include "VentResults.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fDrawWin.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <memory>

TModifiedFlag DataGridModified;
TModifiedFlag TablesModified;
int RouteMode = 0;
TGRect StartViewRect{-500, 250, 500, -250};
namespace {
// Below any scale at which the start view fits a window.
constexpr double kLeastNewSchemeScale = 0.01;
} // namespace
QStringList PropertyNames;
QStringList PropertyValues;
bool SchemeFileDerived = false;
TAbstractSettings* SchemeRegistry = nullptr;

namespace {

const QString kRegistryKey = QStringLiteral("Software\\Vezodozadiz\\1.8\\");
const QString kOpenFilter = QStringLiteral(
    "Файлы схем вентиляции (*.grh)|*.grh|Файл Excel (*.xls, Лумирон)|*.xls;*.xlsx|Файл с данными "
    "(*.dan)|*.dan");
const QString kLoadError = QStringLiteral("Ошибка загрузки документа");
const QString kEmergencyStateText = QStringLiteral("Аварийный режим");

// The window is freed by the network module's Done; a process that ends
// without it (the display went away) must not destroy widgets after the
// application object, so the holder itself is never destroyed.
std::unique_ptr<TDrawWin>& windowHolder() {
    static auto* holder = new std::unique_ptr<TDrawWin>;
    return *holder;
}
std::unique_ptr<TAbstractSettings> g_registry;

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

} // namespace

// "Name (*.a)|*.a|..." as the Qt dialog's filter list.
QStringList DialogNameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns =
            QStringLiteral("(") + QString(parts[i + 1]).replace(';', ' ') + QLatin1Char(')');
        // A description that already ends with its patterns shows them once.
        out << (parts[i].trimmed().endsWith(patterns) ? parts[i].trimmed()
                                                      : parts[i] + QLatin1Char(' ') + patterns);
    }
    return out;
}

namespace {

// The values of a data file that typing refuses in their cells, as a message
// says them: taken as the file has them.
QString typedRuleRefusalsText(const QStringList& refusals) {
    return QStringLiteral("Значения, которые не принимаются при вводе в таблицы, взяты как в "
                          "файле; проверьте их:\n") +
           refusals.join(QLatin1Char('\n'));
}

void logTypedRuleRefusals(const QStringList& refusals, const QString& shownName) {
    for (const QString& line : refusals)
        LogMessage(line + QStringLiteral(" (файл ") + shownName + QLatin1Char(')'), kLogKindWarning,
                   0);
}

QString defaultOpenDialog(const QString& folder, const QString& fileName, const QString& filter,
                          int& filterIndex) {
    QFileDialog dlg(DrawWin, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(QFileDialog::ExistingFile);
    const QStringList filters = DialogNameFilters(filter);
    dlg.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dlg.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    dlg.setDefaultSuffix(QStringLiteral("grh"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    filterIndex = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return dlg.selectedFiles().constFirst();
}

QString defaultSaveDialog(const QString& folder, const QString& fileName) {
    QFileDialog dlg(DrawWin, QString(), folder);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(QStringLiteral("Файлы схем вентиляции (*.grh)"));
    dlg.setDefaultSuffix(QStringLiteral("grh"));
    if (!fileName.isEmpty())
        dlg.selectFile(fileName);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().constFirst();
}

QString withGrhExtension(const QString& fileName) {
    const QFileInfo fi(fileName);
    return fi.absolutePath() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".grh");
}

bool g_resetLists = true;
// The tables text of the document last opened, as its file holds it.
QString g_openedTablesText;

// What a run reads beside the tables text: the calculation settings and
// the drawing's nodes (a data file's surface nodes are in its text).
QString keptResultsContext() {
    QStringList parts;
    for (double v :
         {CalcSettings.RVentOst, CalcSettings.RRegAv, CalcSettings.MinUgol, CalcSettings.TPog})
        parts << QString::number(v, 'g', 17);
    if (Scene && Scene->Document) {
        QVector<TDrawingNodeInfo> nodes = DrawingNodesOf(Scene->Document->GetNodes());
        std::sort(nodes.begin(), nodes.end(),
                  [](const TDrawingNodeInfo& a, const TDrawingNodeInfo& b) {
                      return a.Number < b.Number;
                  });
        for (const TDrawingNodeInfo& n : std::as_const(nodes))
            parts << QString::number(n.Number) + (n.Surface ? QStringLiteral("s") : QString());
    }
    return parts.join(QLatin1Char(';'));
}

// The branch grid holds an emergency's flows and no normal ones: a file
// saved while an emergency was shown by a program that keeps no normal run
// in its place. Its figures are the emergency's, never the normal run's.
bool gridsHoldEmergencyFlowsOnly() {
    return FlowColumnOfRun(NetworkTables().TablData) == dcFlowEmergency;
}

// The tables text a save writes: the grids as they stand, except that while
// an emergency is shown over the normal run it started from, the file keeps
// that normal run's results; then what the file says of its results.
QString tablesTextToSave() {
    TNetworkTables& live = NetworkTables();
    QString text;
    // The distribution whose figures the file keeps, named by its mode: an
    // emergency keeps the normal run it started from.
    TNetworkTables normal;
    const bool replaced = NormalRunToSave(live, normal);
    const int mode = replaced ? int(rmNormal) : GridsResultMode();
    const TNetworkTables* written = &live;
    if (replaced) {
        written = &normal;
        text = WriteNetworkTablesText(normal, ProgramTablesTextHeader(), StampData, StampLists,
                                      LogMessageCallback);
    } else {
        text = WriteNetworkTablesText();
    }
    if (GridsHoldFlows())
        text += KeptResultsRecordText(text, ResultState(krFlows) == TResultState::Current,
                                      keptResultsContext(),
                                      mode >= rmNormal && mode <= rmIdeal ? mode : -1, written);
    return text;
}

void afterOpenRefresh() {
    ShowSchemeHeader();
    // The surface nodes are typed only for a data file; a scheme carries them.
    if (RVForm && RVForm->edtUzPov)
        RVForm->edtUzPov->setReadOnly(DocumentKind != 3);
    if (DrawWin) {
        DrawWin->UpdateCaptions();
        DrawWin->UpdateSpatialControls();
        DrawWin->UpdateSeamMenu();
        DrawWin->UpdateTypeMenu();
    }
    RefreshSchemeAll();
}

} // namespace

TDocumentDialogs& DocumentDialogs() {
    static TDocumentDialogs dialogs{defaultOpenDialog, defaultSaveDialog};
    return dialogs;
}

// ---- the main window ---------------------------------------------------------

int InstallMainWindowFactory() {
    UI_SetMainWindowFactory([] { MainWindowFactory(); });
    return 0;
}

int MainWindowFactory() {
    return CreateMainWindow();
}

int CreateMainWindow() {
    if (DrawWin)
        return 0;
    try {
        windowHolder() = std::make_unique<TDrawWin>();
        UI_SetMainWindow(windowHolder().get(), windowHolder()->ToolBar1, nullptr, nullptr);
        windowHolder()->setWindowState(Qt::WindowMaximized);
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при создании главного окна программы"));
        return -2;
    }
    try {
        InitSchemeWindow();
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при инициалицации главного окна программы."));
        return -3;
    }
    return 0;
}

void FreeMainWindow() {
    try {
        windowHolder().reset();
    } catch (...) {
    }
    DisconnectBeforeRun(StartupDocumentHandler);
    LogMessageCallback = nullptr;
    QuestionCallback = nullptr;
    MessageCallback = nullptr;
    g_registry.reset();
    SchemeRegistry = nullptr;
}

void InitSchemeEditor() {
    StartViewRect = TGRect{-500, 250, 500, -250};
    PropertyNames = QStringList{QStringLiteral("Свойство")};
    PropertyValues = QStringList{QStringLiteral("Значение")};
    for (int i = 1; i < 30; ++i) {
        PropertyNames << QStringLiteral("1");
        PropertyValues << QStringLiteral("1");
    }
    if (!g_registry) {
        g_registry.reset(Settings_CreateRegistrySafe(kRegistryKey));
        SchemeRegistry = g_registry.get();
    }
    LocateDataFolders();
    ConnectBeforeRun(StartupDocumentHandler, 100);
    LogMessageCallback = SchemeLogCallback;
    QuestionCallback = [](const QString& text) {
        return ShowMsgBoxSafe(text, GetTitle(), MB::YESNO | MB::ICONQUESTION) == ID::YES;
    };
    MessageCallback = [](const QString& text) { ShowMsgSafe(text); };
    BackColor = 0xFFFFFF;
    RouteMode = 0;
    CreateScene(OnSchemeFigureDeleted, OnSchemeBranchChanged, OnSchemeNodeChanged);
    TGCollFigure* d = doc();
    d->SpatialViewActive = false;
    d->OnSelect = SchemeSelectionChanged;
    // Documents read later are made from this one and keep the connection.
    ConnectDocumentToTables(*d);

    static const char* const kCaptions[27] = {"Номер ветви",
                                              "Нач. узел",
                                              "Кон. узел",
                                              "Тип ветви",
                                              "Сопрот. выраб.",
                                              "Длина  м",
                                              "Сеч. кв.м",
                                              "К.аэр сопр.",
                                              "Зад.R регул",
                                              "Расч.Авар.рег.",
                                              "Треб. расх. м3/с",
                                              "Расход нор. м3/с",
                                              "Расход ав. м3/с",
                                              "Скор. м/с",
                                              "Депресс. мм.вд.ст",
                                              "Наименование выработки",
                                              "Газов м3/мин",
                                              "Конц газа,%",
                                              "Ест.т. Тепл.д.",
                                              "Вр.распр пож.,мин",
                                              "Высота выработки",
                                              "Количество людей",
                                              "Угол",
                                              "Сопр.лам.",
                                              "Темп.угля",
                                              "Диам.кусков",
                                              "Потери, %"};
    if (DrawWin && DrawWin->DataGrid) {
        QTableWidget* g = DrawWin->DataGrid;
        g->setRowCount(27);
        for (int r = 0; r < 27; ++r) {
            auto* caption = new QTableWidgetItem(QString::fromUtf8(kCaptions[r]));
            caption->setFlags(Qt::ItemIsEnabled);
            g->setItem(r, 0, caption);
            g->setItem(r, 1, new QTableWidgetItem);
        }
    }
    d->Pictures.LoadFolder(ImgFolder);
    SchemeModified = false;
    FitViewportToPaintBox();
    if (DrawWin) {
        d->ShowBranchNumbers = DrawWin->Checked(QStringLiteral("MNumBr"));
        d->ShowNodeNumbers = DrawWin->Checked(QStringLiteral("MNumNd"));
        d->ShowNames = DrawWin->Checked(QStringLiteral("MNameBr"));
        d->ShowBranchDirections = DrawWin->Checked(QStringLiteral("MOrientBr"));
    }
    SelectedBranchNumber = 0;
    d->Signs.Clear();
    d->Signs.LoadFolder(ImgFolder);
    d->LabelScale = 1.0;
    FillLayerCombo();
}

int LocateDataFolders() {
    const QString program = GetProgramDir();
    QString data = GetDataDir();
    if (!QFileInfo(data).isDir()) {
        ShowMsgSafe(QStringLiteral("Не найдена директория с данными \"%1\"").arg(data));
        const QString own = program + QStringLiteral("Data/");
        const QString up = QDir::cleanPath(program + QStringLiteral("../Data")) + QLatin1Char('/');
        if (QFileInfo(own).isDir())
            data = own;
        else if (QFileInfo(up).isDir())
            data = up;
        else
            data = program;
        SetDataDir(data);
    }
    if (QFileInfo(data + QStringLiteral("Img")).isDir()) {
        ImgFolder = data + QStringLiteral("Img/");
    } else if (QFileInfo(program + QStringLiteral("Img")).isDir()) {
        ImgFolder = program + QStringLiteral("Img/");
    } else {
        ShowMsgSafe(QStringLiteral("Не найдена директория Img"));
        ImgFolder = program;
    }
    return 0;
}

QStringList ReadFavourites(TAbstractSettings* settings) {
    const QString marks = QStringLiteral("BOOKMARKS");
    const int count = Settings_ReadIntegerSafe(settings, marks, QStringLiteral("Count"), 0);
    QStringList out;
    for (int i = 0; i < count && i < 1000; ++i) {
        QString path;
        Settings_ReadStringSafe(path, settings, marks, QStringLiteral("Path%1").arg(i), QString());
        if (!path.isEmpty())
            out << path;
    }
    return out;
}

QString ReadSchemeWindowSettings(TAbstractSettings* settings) {
    const QString common = QStringLiteral("Common");
    if (DrawWin && settings)
        LoadFormGeometry(DrawWin, settings);
    if (DrawWin) {
        DrawWin->SetChecked(QStringLiteral("MNameBr"),
                            Settings_ReadBoolSafe(settings, common, QStringLiteral("Name"), true));
        DrawWin->SetChecked(
            QStringLiteral("MNumBr"),
            Settings_ReadBoolSafe(settings, common, QStringLiteral("BranchN"), true));
        DrawWin->SetChecked(QStringLiteral("MNumNd"),
                            Settings_ReadBoolSafe(settings, common, QStringLiteral("NodeN"), true));
    }
    if (TGCollFigure* d = doc()) {
        d->ShowGrid = Settings_ReadBoolSafe(settings, common, QStringLiteral("Grid"), true);
        d->GridStep = Settings_ReadIntegerSafe(settings, common, QStringLiteral("GridStep"), 5);
    }
    BackColor =
        AColor(Settings_ReadIntegerSafe(settings, common, QStringLiteral("BackColor"), 0xFFFFFF));
    ReadCommonDisplayKeys(settings, doc());
    QString last;
    Settings_ReadStringSafe(last, settings, QStringLiteral("SYSTEM"), QStringLiteral("LastFile"),
                            QString());
    if (DrawWin) {
        DrawWin->Favourites = ReadFavourites(settings);
        DrawWin->RebuildFavouritesMenu();
    }
    return last;
}

void SaveSchemeWindowSettings(TAbstractSettings* settings) {
    if (!settings)
        return;
    const QString common = QStringLiteral("Common");
    try {
        if (DrawWin) {
            SaveFormGeometry(DrawWin, settings);
            settings->WriteBool(common, QStringLiteral("Name"),
                                DrawWin->Checked(QStringLiteral("MNameBr")));
            settings->WriteBool(common, QStringLiteral("BranchN"),
                                DrawWin->Checked(QStringLiteral("MNumBr")));
            settings->WriteBool(common, QStringLiteral("NodeN"),
                                DrawWin->Checked(QStringLiteral("MNumNd")));
        }
        if (const TGCollFigure* d = doc()) {
            settings->WriteBool(common, QStringLiteral("Grid"), d->ShowGrid != 0);
            settings->WriteInteger(common, QStringLiteral("GridStep"), d->GridStep);
        }
        settings->WriteInteger(common, QStringLiteral("BackColor"), int(BackColor));
        WriteCommonDisplayKeys(settings, doc());
        settings->WriteString(QStringLiteral("SYSTEM"), QStringLiteral("LastFile"),
                              CurrentDocumentFile);
    } catch (...) {
    }
    SaveFavourites(settings);
}

void SaveFavourites(TAbstractSettings* settings) {
    if (!settings || !DrawWin)
        return;
    try {
        const QString marks = QStringLiteral("BOOKMARKS");
        settings->WriteInteger(marks, QStringLiteral("Count"), int(DrawWin->Favourites.size()));
        for (int i = 0; i < DrawWin->Favourites.size(); ++i)
            settings->WriteString(marks, QStringLiteral("Path%1").arg(i), DrawWin->Favourites[i]);
    } catch (...) {
    }
}

void FillLayerCombo() {
    if (!DrawWin || !DrawWin->cbLayer)
        return;
    QComboBox* combo = DrawWin->cbLayer;
    combo->clear();
    if (TGCollFigure* d = doc())
        for (const TGLayerRec& layer : d->Layers.Items)
            combo->addItem(layer.Name);
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

QLabel* CreateFieldNote(QWidget* parent, const QString& name) {
    auto* note = new QLabel(parent);
    note->setObjectName(name);
    note->setFocusPolicy(Qt::NoFocus);
    note->setTextInteractionFlags(Qt::NoTextInteraction);
    note->setWordWrap(true);
    QPalette p = note->palette();
    p.setColor(QPalette::WindowText, QColor(160, 0, 0));
    note->setPalette(p);
    note->hide();
    return note;
}

void ShowFieldNote(QLabel* note, const QString& text) {
    if (!note)
        return;
    note->setText(text);
    note->show();
}

int CurrentLayer() {
    return DrawWin && DrawWin->cbLayer ? std::max(0, DrawWin->cbLayer->currentIndex()) : 0;
}

void FitViewportToPaintBox() {
    if (!DrawWin || !DrawWin->PaintBox1)
        return;
    ResizeSchemeViewport(std::max(1, DrawWin->PaintBox1->width()),
                         std::max(1, DrawWin->PaintBox1->height()), ShowAllFigures);
}

// ---- start-up document -----------------------------------------------------------

QString CommandLineDocumentName(const QStringList& params) {
    QStringList words;
    for (const QString& p : params) {
        if (p.isEmpty())
            break;
        if (words.isEmpty() && p.startsWith(QLatin1Char('-')))
            continue;
        words << p;
    }
    return words.join(QLatin1Char(' '));
}

void StartupDocumentHandler(int32_t, int32_t) {
    QStringList params;
    for (int i = 1;; ++i) {
        const QString p = GetParamStr(i);
        if (p.isEmpty())
            break;
        params << p;
    }
    OpenStartupDocument(params);
}

void OpenStartupDocument(const QStringList& params) {
    const QString last = ReadSchemeWindowSettings(SchemeRegistry);
    NewScheme();
    QString name = CommandLineDocumentName(params);
    if (!name.isEmpty() && GetSchemeFileType(name) <= 0)
        name.clear();
    const QString document = !name.isEmpty() && QFileInfo::exists(name) ? name : last;
    try {
        if (OpenDocumentFile(document) >= 0) {
            DataGridModified = false;
            TablesModified = false;
        } else if (LoadDocument(GetDataDir() + QStringLiteral("Пример.grh"), 1, true)) {
            DataGridModified = false;
            TablesModified = false;
        }
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при загрузке файла ") + document);
    }
    FillLayerCombo();
    if (TGCollFigure* d = doc()) {
        if (DrawWin)
            DrawWin->SetChecked(QStringLiteral("MOrientBr"), d->ShowBranchDirections);
        ShowSchemeView(Scene->SchemeType);
        ZoomToFit();
    }
    // The settings read at the window's start that gave way to their
    // defaults, named in the log the user first sees.
    LogReplacedCalcSettings();
}

// ---- scene notifications ---------------------------------------------------------

void OnSchemeFigureDeleted(int32_t) {
    RefreshPropertyGrid();
    RefreshSceneVisibility(ShowAllFigures);
}

void OnSchemeBranchChanged(int32_t number) {
    // A branch drawn or cut takes its row at once; documents being read or
    // imported get their rows from the tables text.
    SyncReportedBranch(number);
    if (TGCollFigure* d = doc())
        if (d->IndexOfBranchNumber(number) >= 0)
            RefreshPropertyGrid();
}

void OnSchemeNodeChanged(int32_t number) {
    EnsureNodeRow(number);
}

// ---- opening ---------------------------------------------------------------

void ClearNetworkTables() {
    ClearNetworkGrids();
    SurfaceNodeText.clear();
    NetworkTables().ClearTables();
}

void ClearSchemeDocument() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    d->ClearList();
    d->SetViewRect(TGRect{}, ShowAllFigures);
    d->SchemeKind = 0;
    Scene->SchemeType = 0;
}

void ZoomToFit() {
    TGCollFigure* d = doc();
    if (!d)
        return;
    FitViewportToPaintBox();
    if (!ZoomSchemeToFit(true)) {
        d->ZoomToRect(StartViewRect, ShowAllFigures);
        UpdateVisibleFigures();
        RedrawScheme();
    }
}

namespace {

// Nothing of the document that was open stays once another one replaced it:
// neither its runs' arrays, texts, marks and emergency state, nor the data
// window's result pages and counts, the last fire or the selection.
void forgetClosedDocument() {
    CloseRouteWindowsOfClosedDocument();
    // No tool armed on the document before acts on this one: a pending
    // rectangle, line or goaf ends, and the next click selects.
    SetToolMode(stSelect);
    ForgetRunResults();
    ForgetResultTexts();
    // Nor its routes: the one drawn and the branches excluded from them.
    RouteBranchList.clear();
    ExcludedBranches.clear();
    RouteBranches.clear();
    RouteShown = 0;
    // Nor its goaf: the cells of its last calculation and the parameters read.
    GoafCells.clear();
    GoafParameters = TGoafParameters();
    ShowResultsOnScheme();
    SelectedNodeNumber = 0;
    if (RVForm) {
        RVForm->ShowPressureText({});
        RVForm->ShowStabilityPage();
        RVForm->ShowInputCounts();
    }
    if (DrawWin)
        if (QAction* fire = DrawWin->Item(QStringLiteral("btnFire")))
            fire->setToolTip(FireButtonHint());
}

// The header names the emergency whose flows the grids keep, or the
// distribution a file's flows were run as (`keptMode`, -1 for none), or else
// the scheme kind shown.
void showKeptRunStatus(int keptMode) {
    if (CalcSettings.Mode == 'A')
        SetStatusText(QColor(Qt::red), kEmergencyStateText);
    else if (keptMode >= 0)
        SetStatusText(QColor(Qt::black), DistributionTitle(keptMode));
    else
        ShowSchemeKindStatus(Scene->SchemeType);
}

} // namespace

void NewScheme() {
    // The document goes: its plan comes back without a question whose
    // answer would mean nothing.
    LeaveSpatialView(false);
    if (DrawWin)
        DrawWin->UpdateSpatialControls();
    // The new document has no data, title block or results of its own yet:
    // nothing of the document before is shown, computed or saved with it.
    ClearSchemeHeader();
    ClearNetworkTables();
    NetworkTables().ClearGoafParameters();
    StampData.Clear();
    StampLists.Clear();
    if (RVForm)
        RVForm->ClearTables();
    ClearSchemeDocument();
    if (TGCollFigure* d = doc()) {
        // The label switches are the window's, not the file's: the fresh
        // document takes them from the menu, and every document read into it
        // later inherits them.
        if (DrawWin) {
            d->ShowNames = DrawWin->Checked(QStringLiteral("MNameBr"));
            d->ShowBranchNumbers = DrawWin->Checked(QStringLiteral("MNumBr"));
            d->ShowNodeNumbers = DrawWin->Checked(QStringLiteral("MNumNd"));
            d->ShowBranchDirections = DrawWin->Checked(QStringLiteral("MOrientBr"));
        }
        d->Nodes.Clear();
        // Nor does anything of the old drawing stay selected or grouped.
        d->SelectedNode = -1;
        d->Group.clear();
        d->CenteredNode = 0;
        // The seams and working types were the old drawing's.
        d->Plast.Reset();
        d->TipV.Items.clear();
        d->DefaultLineType = 1;
        d->DefaultColor = 0xFF0000;
        d->DefaultWidth = 1;
        d->DefaultPenWidth = 1;
        // The drawing's settings that its file keeps start afresh: one layer,
        // no data labels or frame, and the folders the user set in the
        // settings rather than those of the file read before.
        d->Layers = TGLayers();
        d->SettingsLayerIndex = 0;
        // A run's figures are shown as soon as there are any: each branch's
        // data box gives its flow and velocity, as the example's do; the
        // section, length and concentration are typed or derived data the
        // user switches on when wanted.
        d->LabelFlow = d->LabelVelocity = 1;
        d->LabelSection = d->LabelLength = d->LabelConcentration = 0;
        d->Frame = 0;
        d->FrameColor = 0;
        d->ArrowInside = 0;
        d->PlaFolder = ::PlaFolder;
        d->PhotoFolder = ::PhotoFolder;
        // The computed data are drawn (there are none until a run); the
        // measured flows, air directions, pressures and plan positions are
        // not, as they are not on a new scheme of any kind.
        d->ShowCalcData = 1;
        d->ShowFlows = d->ShowAirDirections = d->ShowPressures = 0;
        d->ShowPlaPositions = 0;
        // Every view of the new document shows it as it now stands, not as
        // the document before it did: a view shown again, or the settings
        // accepted as they are, change nothing. A new drawing's figures lie
        // in layer 0, which every kind shows; the emergency-plan kind shows
        // the plan's positions.
        TGViewRec view;
        view.LineType = d->DefaultLineType;
        view.Color = d->DefaultColor;
        view.Width = d->DefaultWidth;
        view.PenWidth = d->DefaultPenWidth;
        view.ShowBranchNumbers = d->ShowBranchNumbers;
        view.ShowNodeNumbers = d->ShowNodeNumbers;
        view.ShowNames = d->ShowNames;
        view.ShowCalcData = d->ShowCalcData;
        view.Layers[0] = 1;
        std::fill(std::begin(d->SchemeViews), std::end(d->SchemeViews), view);
        d->SchemeViews[2].ShowPlaPositions = 1;
    }
    CurrentSchemeFile.clear();
    CurrentDocumentFile.clear();
    SchemeFileDerived = false;
    if (DrawWin) {
        for (const char* item : {"MArrowQ", "MDAVL", "MsxPLA", "miQData"})
            DrawWin->SetChecked(QString::fromLatin1(item), false);
        DrawWin->SetChecked(QStringLiteral("MPrData"), true);
    }
    FitViewportToPaintBox();
    if (TGCollFigure* d = doc()) {
        // The start view is shown whole whatever zoom the document before
        // had, and the new drawing's labels, nodes and signs are sized for it.
        d->Scale = kLeastNewSchemeScale;
        d->ZoomToRect(StartViewRect, ShowAllFigures);
        d->FitSizesToView();
    }
    forgetClosedDocument();
    FillLayerCombo();
    if (DrawWin) {
        DrawWin->UpdateCaptions();
        DrawWin->UpdateTypeMenu();
        DrawWin->UpdateSeamMenu();
    }
    ShowSchemeKindStatus(0);
    RedrawAndRefresh();
}

bool LoadSchemeDocument(const QString& fileName) {
    TGCollFigure* current = doc();
    if (!current || fileName.isEmpty() || !QFileInfo::exists(fileName))
        return false;
    // The file is read into a fresh document; the open one, its tables and
    // its name stay as they are unless the whole read succeeds.
    TSchemeReadResult result;
    std::unique_ptr<TGCollFigure> fresh;
    {
        QFile f(fileName);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            fresh = current->CreateReadTarget();
            if (g_resetLists) {
                fresh->Plast.Reset();
                fresh->TipV.Items.clear();
            }
            result = ReadSchemeBytes(*fresh, bytes, CurrentLayer(), SchemeLogCallback);
        } else {
            result.Error = kLoadError;
            result.Detail = FileDeviceReason(f);
        }
    }
    if (!result.Ok) {
        SchemeLogCallback(QStringLiteral("Ошибка загрузки документа \"%1\": %2")
                              .arg(QDir::toNativeSeparators(fileName),
                                   result.Detail.isEmpty() ? QStringLiteral("неизвестная ошибка")
                                                           : result.Detail),
                          kLogKindError, 0);
        ShowMsgSafe(kLoadError);
        return false;
    }
    SetSceneDocument(std::move(fresh));
    TGCollFigure* d = doc();
    ConnectDocumentToTables(*d);
    SchemeEditor().ClearSelection();
    d->CenteredNode = 0;
    // The file keeps no junction choice: a scheme that draws them follows
    // the user's.
    if (d->Junctions)
        d->Junctions = JunctionsChoice;
    d->SchemeKind = result.SchemeKind;
    Scene->SchemeType = result.SchemeKind;
    LoadedLegendText = result.LegendText;
    FillLayerCombo();
    if (DrawWin) {
        DrawWin->SetChecked(QStringLiteral("MOrientBr"), d->ShowBranchDirections);
        DrawWin->SetChecked(QStringLiteral("MPrData"), d->ShowCalcData);
    }
    ShowSchemeView(result.SchemeKind);
    ZoomToFit();
    SchemeModified = false;
    ClearNetworkTables();
    g_openedTablesText = result.TablesText;
    ParseTablesIntoForm(result.TablesText, result.Version, false, d);
    for (const QString& m : result.Messages)
        ShowMsgSafe(m);
    return true;
}

bool OpenSchemeDocument(const QString& fileName) {
    if (!LoadSchemeDocument(fileName))
        return false;
    forgetClosedDocument();
    // A drawn node the file keeps no record of starts with an empty one,
    // named.
    if (const TGCollFigure* d = doc())
        for (int32_t node : AddMissingNodeRows(*d, NetworkTables().TablDavl))
            SchemeLogCallback(NodeRowAddedText(node), kLogNodeWarning, node);
    RebuildSolverInput(NetworkTables(), true, SchemeLogCallback);
    // The stored routes' figures as the file's data give them.
    StoredRoutesFollowData();
    // The page "Давление" shows the pressures the file keeps, as the
    // reports print them, until a run replaces them.
    if (RVForm)
        RVForm->ShowPressureText(KeptPressurePageLines(NetworkTables().TablDavl));
    ShowSchemeHeader();
    return true;
}

bool LoadDocument(const QString& fileName, int kind, bool resetLists) {
    bool result = false;
    // A scheme file is read into the plan, never into a projection. A
    // workbook or a data file leaves the view only once it has been read:
    // one refused leaves the scheme as it was shown.
    if (kind == 1)
        LeaveSpatialView();
    // Branches added to the open scheme leave it its file, its name and the
    // results it holds (from now on of earlier data).
    const bool adding = kind == 2 && !resetLists;
    TUIWaitCursor wait;
    g_resetLists = resetLists;
    g_openedTablesText.clear();
    switch (kind) {
    case 1: {
        SchemeChecked = false;
        ClearLog();
        if (OpenSchemeDocument(fileName)) {
            TNetworkTables& t = NetworkTables();
            if (gridsHoldEmergencyFlowsOnly())
                CalcSettings.Mode = 'A';
            CopyResultsToScene(*doc(), t.TablData, t.TablDavl, CalcSettings.Mode);
            CurrentSchemeFile = QFileInfo(fileName).absoluteFilePath();
            CurrentDocumentFile = CurrentSchemeFile;
            SchemeFileDerived = false;
            DocumentKind = 1;
            result = true;
        }
        break;
    }
    case 2:
        if (ImportWorkbookDocument(fileName, resetLists)) {
            result = true;
            if (adding) {
                NoteDataChanged();
                break;
            }
            CurrentDocumentFile = QFileInfo(fileName).absoluteFilePath();
            CurrentSchemeFile = withGrhExtension(CurrentDocumentFile);
            SchemeFileDerived = true;
            DocumentKind = 2;
        }
        break;
    case 3: {
        // The data file is read before the open scheme is emptied, so that
        // an unreadable file leaves everything as it was.
        // The chosen filter decides the kind, so that any file may come
        // here: one that is no data file is refused before anything changes.
        if (!QFileInfo::exists(fileName))
            break;
        QString text, error;
        if (!ReadDataFile(fileName, text, error)) {
            ShowMsgSafe(error);
            break;
        }
        NewScheme();
        g_openedTablesText = text;
        ParseTablesIntoForm(text, 0, true, doc());
        // Values typing refuses in their cells are taken as the file has
        // them, and the user is told which.
        if (const QStringList refusals = TypedRuleRefusals(NetworkTables()); !refusals.isEmpty()) {
            const QString shownName = QDir::toNativeSeparators(fileName);
            logTypedRuleRefusals(refusals, shownName);
            ShowMsgSafe(QStringLiteral("Файл данных \"%1\" открыт.\n").arg(shownName) +
                        typedRuleRefusalsText(refusals));
        }
        if (gridsHoldEmergencyFlowsOnly())
            CalcSettings.Mode = 'A';
        CurrentDocumentFile = QFileInfo(fileName).absoluteFilePath();
        CurrentSchemeFile = withGrhExtension(CurrentDocumentFile);
        SchemeFileDerived = true;
        DocumentKind = 3;
        result = true;
        break;
    }
    case 4: {
        SchemeChecked = false;
        NewScheme();
        const QString leftover = GetProgramDir() + QStringLiteral("ruxeltxt.ruxel");
        if (QFileInfo::exists(leftover))
            QFile::remove(leftover);
        break;
    }
    case 0:
        break;
    default:
        ShowMsgSafe(QStringLiteral("Не поддерживаемый тип файла."));
        return false;
    }
    afterOpenRefresh();
    // The flows a file keeps are of the data it keeps when the file says so
    // and nobody changed them since; a file that says nothing of them was
    // written elsewhere: they are taken as of earlier data, never as the
    // data's. An edit from now on makes current ones earlier, as it does a
    // run's.
    if (adding)
        return result;
    int keptMode = -1;
    if (result && GridsHoldFlows()) {
        NoteResultMade(krFlows);
        if (KeptResultsSaid(g_openedTablesText, keptResultsContext()) != TKeptResultsSaid::Current)
            NoteDataChanged();
        keptMode = KeptResultsRunMode(g_openedTablesText);
        if (keptMode > rmIdeal)
            keptMode = -1;
        SetGridsResultMode(CalcSettings.Mode == 'A' ? int(rmFire) : keptMode);
    }
    g_openedTablesText.clear();
    // The header names the distribution whose flows the file keeps, as the
    // run named it, or the emergency whose flows it keeps, with the note
    // when the flows are of earlier data; without either, the kind shown,
    // as its own from now on (what the document before it named went with
    // it).
    if (result && Scene) {
        showKeptRunStatus(keptMode);
    }
    return result;
}

bool OpenDocumentByName(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    try {
        return LoadDocument(fileName, FileTypeOfName(fileName), true);
    } catch (...) {
        ShowMsgSafe(QStringLiteral("Произошла ошибка при загрузке файла ") + fileName);
        return false;
    }
}

bool OpenDocumentCommand() {
    if (!QueryReplaceDocument())
        return false;
    const bool dan = QFileInfo(CurrentDocumentFile)
                         .suffix()
                         .compare(QStringLiteral("dan"), Qt::CaseInsensitive) == 0;
    return OpenDocumentDialog(dan ? 3 : 1, true);
}

bool OpenDocumentDialog(int filterIndex, bool resetLists, bool onlyThisKind) {
    int index = filterIndex;
    const QString name =
        DocumentDialogs().Open(GetCurrentFileFolder(), CurrentDocumentFile, kOpenFilter, index);
    if (name.isEmpty())
        return false;
    if (onlyThisKind)
        index = filterIndex;
    bool ok = false;
    try {
        ok = LoadDocument(name, index, resetLists);
    } catch (...) {
    }
    if (ok) {
        DataGridModified = false;
        TablesModified = false;
    }
    return ok;
}

namespace {

// Empties what a run writes into the tables: the branches' flows,
// velocities, depressions, gas concentrations, fire-gas times and a fixed
// flow's computed regulator, the fans' working points, the node pressures
// and branch lists, and the consumers' supply.
void clearRunResults(TNetworkTables& t) {
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r) {
        for (int c : kDataResultCols)
            t.TablData.SetCells(c, r, QString());
        if (FixedFlowRegulatorCell(t.TablData, dcCalcRegulator, r))
            t.TablData.SetCells(dcCalcRegulator, r, QString());
    }
    for (int r = t.TablVen.FixedRows(); r < t.TablVen.RowCount(); ++r)
        for (int c : kVenResultCols)
            t.TablVen.SetCells(c, r, QString());
    for (int r = t.TablDavl.FixedRows(); r < t.TablDavl.RowCount(); ++r)
        for (int c : kNodeResultCols)
            t.TablDavl.SetCells(c, r, QString());
    t.RebuildConsumers();
}

} // namespace

bool OpenDataFileDialog() {
    if (!QueryReplaceDocument())
        return false;
    int index = 1;
    const QString name =
        DocumentDialogs().Open(QFileInfo(CurrentDocumentFile).absolutePath(), QString(),
                               QStringLiteral("Выбор файла данных (*.dan)|*.dan"), index);
    if (name.isEmpty())
        return false;
    // The file is read before anything changes: one that is no data file
    // is refused, and the question says what the file would bring.
    QString text, error;
    if (!QFileInfo::exists(name))
        return false;
    if (!ReadDataFile(name, text, error)) {
        ShowMsgSafe(error);
        return false;
    }
    const QString shownName = QDir::toNativeSeparators(name);
    // The file's branches against the drawing: rows it draws nowhere,
    // drawn branches it lacks and branches joining other nodes would make
    // a run compute another mine on these airways.
    QStringList differences;
    // Values typing refuses in their cells: the file's data are taken as
    // they stand, and the user is told which.
    QStringList refusals;
    // The stored routes belong to the plan's positions on the drawing, which
    // stays: a file without routes leaves the scheme's, one with routes
    // replaces them, and the question says so.
    TNetworkTables::TStoredRoutes fileRoutes;
    {
        TNetworkTables incoming;
        TTablesTextHeader header;
        TStampDataRec stamp;
        TStampLists lists;
        ReadNetworkTablesText(text, 0, true, incoming, header, stamp, lists);
        if (const TGCollFigure* d = doc()) {
            differences = DataLayoutDifferenceLines(CompareDataLayout(*d, incoming.TablData));
            // The file's node rows against the drawn nodes: a node without
            // its row, with two, or whose row is numbered 0 would lose its
            // marks.
            differences << NodeLayoutDifferenceLines(CompareNodeLayout(*d, incoming.TablDavl));
        }
        refusals = TypedRuleRefusals(incoming);
        fileRoutes = incoming.StoredRoutes();
    }
    QString question = QStringLiteral("Данные схемы (ветви, вентиляторы, узлы) будут заменены "
                                      "данными файла \"%1\"; рисунок схемы останется прежним.")
                           .arg(shownName);
    for (const QString& line : std::as_const(differences))
        question += QLatin1Char('\n') + line + QLatin1Char('.');
    if (!differences.isEmpty())
        question += QStringLiteral("\nЭтот файл, возможно, другой схемы; расчет после замены "
                                   "сверит схему с данными. Узел схемы без строки в файле "
                                   "сохранит свою прежнюю запись.");
    if (!refusals.isEmpty())
        question += QStringLiteral("\n") + typedRuleRefusalsText(refusals);
    if (const TNetworkTables::TStoredRoutes own = NetworkTables().StoredRoutes();
        !fileRoutes.Empty() && !own.Empty() && !(fileRoutes == own))
        question += QStringLiteral("\nМаршруты позиций ПЛА схемы будут заменены маршрутами файла.");
    question += QStringLiteral("\nЗаменить данные схемы?");
    if (ShowMsgBoxSafe(question, GetTitle(), MB::YESNO | MB::ICONQUESTION) != ID::YES)
        return false;

    // What stood on the scheme's own data goes with them: the normal run an
    // emergency was shown over, the emergency regime, and the calculation's
    // arrays with their flows and node pressures, which the pressure
    // reports and the arrows would read as the new data's.
    ForgetNormalRun();
    ForgetSolverInput();
    CalcSettings.Mode = 'N';
    // The measured flows on the drawing keep their air when the file's
    // tables are of the other unit.
    if (TGCollFigure* d = doc())
        KeepMeasuredFlowUnits(*d, CalcSettings.UnitsFactor);
    // A drawn node the file has no row for keeps the record it had.
    const QHash<int32_t, QStringList> nodeRecords =
        doc() ? DrawnNodeRecords(*doc(), NetworkTables().TablDavl) : QHash<int32_t, QStringList>();
    const TNetworkTables::TStoredRoutes keptRoutes =
        fileRoutes.Empty() ? NetworkTables().StoredRoutes() : TNetworkTables::TStoredRoutes{};
    ParseTablesIntoForm(text, 0, true, doc());
    const QList<int32_t> keptRecords =
        doc() ? KeepNodeRecords(*doc(), nodeRecords, NetworkTables().TablDavl) : QList<int32_t>();
    if (!keptRoutes.Empty())
        NetworkTables().PutStoredRoutes(keptRoutes);
    // The next run compares the drawing with the data it now holds, as
    // after an open.
    SchemeChecked = false;
    // Flows the file keeps stand only where it says they were made on these
    // data with this drawing and these settings; any other flows were made
    // on other data, so nothing shows them: they are emptied, and a run
    // computes the scheme's.
    const bool current = GridsHoldFlows() &&
                         KeptResultsSaid(text, keptResultsContext()) == TKeptResultsSaid::Current;
    const bool hadFlows = GridsHoldFlows();
    if (!current)
        clearRunResults(NetworkTables());
    // The open scheme's tables now hold the data file's, which its own file
    // does not: closing asks to save them. The results of the scheme's
    // own data are of earlier data from now on.
    DataGridModified = TablesModified = true;
    int keptMode = -1;
    if (current) {
        if (gridsHoldEmergencyFlowsOnly())
            CalcSettings.Mode = 'A';
        keptMode = KeptResultsRunMode(text);
        if (keptMode > rmIdeal)
            keptMode = -1;
        SetGridsResultMode(CalcSettings.Mode == 'A' ? int(rmFire) : keptMode);
        NoteResultMade(krFlows);
    } else {
        SetGridsResultMode(-1);
    }
    LogMessage(QStringLiteral("Данные схемы заменены данными файла ") + shownName, kLogKindInfo, 0);
    if (!keptRoutes.Empty())
        LogMessage(QStringLiteral("Маршруты позиций ПЛА схемы сохранены: в файле данных "
                                  "маршрутов нет"),
                   kLogKindInfo, 0);
    for (const QString& line : std::as_const(differences))
        LogMessage(line + QStringLiteral(" (файл ") + shownName + QLatin1Char(')'), kLogKindWarning,
                   0);
    for (int32_t node : keptRecords)
        LogMessage(NodeRecordKeptText(node), kLogNodeWarning, node);
    logTypedRuleRefusals(refusals, shownName);
    if (hadFlows && !current)
        LogMessage(QStringLiteral("Расходы файла данных не показаны: они рассчитаны не на этих "
                                  "данных и не на этой схеме; выполните расчет"),
                   kLogKindInfo, 0);
    ShowSchemeHeader();
    // The scheme shows the flows of the data it now holds, or none.
    ShowResultsOnScheme();
    if (Scene) {
        showKeptRunStatus(keptMode);
    }
    RefreshSchemeAll();
    return true;
}

// ---- saving ----------------------------------------------------------------

int SaveSchemeDocument(const QString& fileName, const QString& tablesText,
                       const QString& legendText, int version, QString* error) {
    try {
        TGCollFigure* d = doc();
        if (!d) {
            if (error)
                *error = QStringLiteral("Нет документа");
            return -1;
        }
        // The writer always writes the current format; older versions are
        // read only.
        (void)version;
        if (!SaveSchemeFile(fileName, *d, tablesText, legendText, error))
            return -1;
        CurrentDocumentFile = CurrentSchemeFile;
        return 0;
    } catch (...) {
        return -1;
    }
}

QByteArray SchemeSaveBytes() {
    TGCollFigure* d = doc();
    if (!d)
        return QByteArray();
    QByteArray bytes = WriteSchemeBytes(*d, WriteNetworkTablesText(false), LoadedLegendText);
    // A drawing beyond the file's bounds gives no bytes to compare: each
    // reading then differs from every other, so a command that may have
    // changed it marks the scheme, and closing asks (the save names the figure).
    static quint64 beyond = 0;
    if (bytes.isEmpty())
        bytes = QByteArrayLiteral("beyond the file's bounds ") + QByteArray::number(++beyond);
    return bytes;
}

void MarkSchemeIfSavedChanged(const QByteArray& before) {
    if (SchemeSaveBytes() != before)
        SchemeModified.SetForSaving();
}

bool SaveSchemeToName(const QString& fileName) {
    // The nodes the file gets are those the fingerprint of its results reads.
    if (TGCollFigure* d = doc())
        d->RecountNodeUse();
    const QString tables = tablesTextToSave();
    QString error;
    const QString keepScheme = CurrentSchemeFile;
    CurrentSchemeFile = QFileInfo(fileName).absoluteFilePath();
    if (SaveSchemeDocument(fileName, tables, LoadedLegendText, kSchemeFileVersion, &error) < 0) {
        CurrentSchemeFile = keepScheme;
        ShowMsgBoxSafe(error.isEmpty() ? QStringLiteral("Ошибка сохранения документа") : error,
                       GetTitle(), MB::ICONERROR);
        return false;
    }
    CurrentDocumentFile = CurrentSchemeFile;
    SchemeFileDerived = false;
    DocumentKind = 1;
    SchemeModified = false;
    DataGridModified = false;
    TablesModified = false;
    if (DrawWin)
        DrawWin->UpdateCaptions();
    return true;
}

bool SaveSchemeCommand() {
    LeaveSpatialView();
    if (DrawWin)
        DrawWin->UpdateSpatialControls();
    if (TGCollFigure* d = doc())
        d->RecountNodeUse();
    if (!CurrentSchemeFile.isEmpty() && !SchemeFileDerived)
        return SaveSchemeToName(CurrentSchemeFile);
    return SaveSchemeAsCommand();
}

bool SaveSchemeAsCommand() {
    // The file gets the plan: the spatial view's points are not the scheme's.
    LeaveSpatialView();
    if (DrawWin)
        DrawWin->UpdateSpatialControls();
    if (TGCollFigure* d = doc())
        d->RecountNodeUse();
    const QString name = DocumentDialogs().Save(GetCurrentFileFolder(), CurrentSchemeFile);
    if (name.isEmpty())
        return false;
    return SaveSchemeToName(name);
}

// ---- closing ---------------------------------------------------------------

bool DocumentModifiedAny() {
    // A header value typed into the data window and not yet left counts:
    // it is saved with the scheme.
    return SchemeModified || DataGridModified || TablesModified ||
           (RVForm && RVForm->HeaderTyped());
}

bool QueryCloseScheme() {
    // Routes built and not yet stored first, so that stored they are saved
    // with the scheme.
    if (!QueryRoutesNotStored())
        return false;
    if (!DocumentModifiedAny())
        return true;
    switch (ShowMsgBoxSafe(QStringLiteral("Сохранить данные?"), GetTitle(),
                           MB::YESNOCANCEL | MB::ICONQUESTION)) {
    case ID::YES:
        return SaveSchemeCommand();
    case ID::NO:
        return true;
    default:
        return false;
    }
}

bool QueryReplaceDocument() {
    return QueryCloseScheme();
}

bool NewSchemeCommand() {
    if (!QueryReplaceDocument())
        return false;
    NewScheme();
    DataGridModified = false;
    TablesModified = false;
    SchemeModified = false;
    ClearLog();
    return true;
}

bool OpenFavouriteCommand(const QString& path) {
    // A favourite keeps the path it was added with; a file moved or deleted
    // since is said so, and the open scheme and its log stay as they are.
    if (!QFileInfo(path).isFile()) {
        ShowMsgBoxSafe(QStringLiteral("Файл \"%1\" не найден.\nВозможно, он перемещен, "
                                      "переименован или удален.")
                           .arg(QDir::toNativeSeparators(path)),
                       GetTitle(), MB::OK | MB::ICONERROR);
        return false;
    }
    if (!QueryReplaceDocument())
        return false;
    if (!LoadDocument(path, 1, true))
        return false;
    DataGridModified = false;
    TablesModified = false;
    SurfaceNodeText.clear();
    return true;
}

int ShowBranchOnScheme(int32_t number) {
    TGCollFigure* d = doc();
    if (!d || !CenterViewOnBranch(*d, number, ShowAllFigures))
        return 0;
    RedrawScheme();
    RefreshPropertyGrid();
    return 0;
}
