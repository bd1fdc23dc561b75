/*
 * Registers the heading module with the host program and controls the life of its one main window.
 * VentPv_Boot publishes a table of entry points, and VentPv_ModuleInit then sets the settings root
 * and connects a callback that opens the window when the command line names a .PVI file. The
 * window is built on first need by CreatePvForms, and a null PvMainForm means there is none, which
 * the entry points here test for. On creation InitPvData picks the starting file from the settings
 * or the command line, or begins with new data.
 */
#include "VentPvApp.h"

#include "AModule.h"
#include "ASettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "AWideString.h"
#include "VentPvReportWord.h"
#include "fPvDialogs.h"
#include "fPvMain.h"

#include <QFileInfo>
#include <QLabel>

QString PvRegistryRoot;

namespace {

bool g_initialised = false;
bool g_calcDisabled = false;

// Filled by position, so the order here must follow the fields of TVentPvProcs.
constexpr TVentPvProcs kProcs = {VentPv_AskSave,           VentPv_Show,
                                 VentPv_SaveSettings,      VentPv_ShowDieselLibrary,
                                 VentPv_GetCurrentHeading, {}};

void pvBeforeRunCallback(int32_t, int32_t) {
    OpenPvFromCommandLine();
}

// Piece i of a text of pieces each ended by ";": a piece without its ";" reads
// as empty.
QString part(const QStringList& pieces, int i) {
    // The split leaves whatever follows the last ";" as the final piece, which is skipped: "a;b"
    // gives "a" for 0 and an empty text for 1.
    return i < pieces.size() - 1 ? pieces.at(i) : QString();
}

} // namespace

TVentPvProcs VentPvHolder = {};

void TPvSettingsCloser::operator()(TAbstractSettings* settings) const {
    Settings_CloseSafe(settings);
    delete settings;
}

TPvSettings OpenPvSettings(const QString& section) {
    // The section is appended directly, so the root has to end with a backslash and must be set by
    // StartPvModule first.
    return TPvSettings(Settings_CreateRegistrySafe(PvRegistryRoot + section));
}

const TVentPvProcs* VentPv_Procs() {
    return &kProcs;
}

int VentPv_Boot() {
    // Filled before registration, because the record carries the address of this table.
    VentPvHolder = kProcs;
    AWideHolder name(QStringLiteral("VentPv"));
    AModule02_Type rec{};
    rec.Version = kVentPvVersion;
    rec.Init = VentPv_ModuleInit;
    rec.Done = VentPv_ModuleDone;
    rec.Name = name.get();
    rec.Procs = &VentPvHolder;
    return System_RegisterModule(&rec);
}

bool VentPvInitialised() {
    return g_initialised;
}

int StartPvModule() {
    PvRegistryRoot = QStringLiteral("Software\\Vezodozadiz\\1.8\\Pv\\");
    ConnectBeforeRun(pvBeforeRunCallback, 2000);
    return 0;
}

extern "C" {

int32_t VentPv_ModuleInit(void) {
    // A repeated call succeeds without connecting the callback a second time.
    if (g_initialised)
        return 0;
    AWideHolder ui(QStringLiteral("UI"));
    // On failure the flag stays false, so a later call tries the whole start again.
    if (System_InitModule(ui.get()) < 0)
        return -1;
    StartPvModule();
    g_initialised = true;
    return 0;
}

void VentPv_ModuleDone(void) {
    // The window is closed while it still exists and only then deleted; clearing the flag lets the
    // module be initialised again.
    ClosePvWindow();
    FreePvForms();
    g_initialised = false;
}

bool VentPv_AskSave(void) {
    return AskSavePvData();
}

int32_t VentPv_Show(void) {
    return ShowPvWindow();
}

int32_t VentPv_SaveSettings(void) {
    if (TPvSettings settings = OpenPvSettings()) {
        if (PvMainForm)
            PvMainForm->WritePvSettings(settings.get());
    }
    return 0;
}

int32_t VentPv_ShowDieselLibrary(void) {
    // Builds the main window if there is none, since the library window is reached through it; the
    // main window is not shown here.
    CreatePvForms();
    if (PvMainForm && PvMainForm->FBkDzv) {
        PvMainForm->FBkDzv->show();
        PvMainForm->FBkDzv->raise();
    }
    return 0;
}

int32_t VentPv_GetCurrentHeading(void) {
    return PvMainForm ? PvMainForm->CurrentHeading() : 0;
}

} // extern "C"

// Returned by reference, so a caller can replace where the parameters come from; the parsing
// functions below read them only through it.
std::function<QString(int)>& PvParamSource() {
    static std::function<QString(int)> source = [](int i) { return GetParamStr(i); };
    return source;
}

QString GetPvCommandLineFile(int index) {
    const QString param = PvParamSource()(index);
    if (!param.startsWith(QLatin1Char('"')))
        return param;
    // A quoted name with blanks arrives in pieces: join them again and cut at
    // the closing quote.
    QString text;
    // An empty parameter ends the list. The pieces "C:\My and Mine.pvi" join and cut to C:\My
    // Mine.pvi.
    for (int i = 1;; ++i) {
        const QString p = PvParamSource()(i);
        if (p.isEmpty())
            break;
        text += p + QLatin1Char(' ');
    }
    text.remove(0, 1);
    const qsizetype quote = text.indexOf(QLatin1Char('"'));
    if (quote >= 0)
        text.truncate(quote);
    return text;
}

QString PvCommandLineName() {
    QString name;
    bool started = false;
    for (int i = 1;; ++i) {
        const QString p = PvParamSource()(i);
        if (p.isEmpty())
            break;
        if (!started) {
            // Only switches before the name are skipped; once it has started, a piece beginning
            // with "-" belongs to it.
            if (p.startsWith(QLatin1Char('-')))
                continue;
            started = true;
            name = p;
        } else {
            name += QLatin1Char(' ') + p;
        }
    }
    return name;
}

// Takes a plain name or the form folder;file;mode;other file; with each piece closed by ";". The
// flag is only ever set here, so the caller clears it first.
bool ParsePvCommandLine(QString& fileName, QString& folder, bool* calcDisabled) {
    fileName.clear();
    folder.clear();
    const QString param1 = PvParamSource()(1);
    QString text = GetPvCommandLineFile(1);
    if (text.isEmpty())
        return false;
    if (!text.contains(QLatin1Char(';'))) {
        // The name that opened the window, not a switch before it.
        if (!param1.startsWith(QLatin1Char('"')))
            text = PvCommandLineName();
        fileName = text;
        return !fileName.isEmpty();
    }
    const QStringList pieces = text.split(QLatin1Char(';'));
    folder = part(pieces, 0);
    // Folder and name are joined as they stand, so the folder brings its own separator.
    // C:\D\;a.pvi;1;b.pvi; yields C:\D\b.pvi, while mode 3 keeps a.pvi and disables the
    // calculation.
    fileName = folder + part(pieces, 1);
    const int mode = TextToIntDef(TrimText(part(pieces, 2)), 0);
    if (mode == 1)
        fileName = folder + part(pieces, 3);
    else if (mode == 3 && calcDisabled)
        *calcDisabled = true;
    return true;
}

bool IsPviFileName(const QString& name) {
    if (name.isEmpty())
        return false;
    return UpperCaseText(TrimText(ExtractFileExt(name))) == QStringLiteral(".PVI");
}

int OpenPvFromCommandLine() {
    const QString name = PvCommandLineName();
    if (!name.isEmpty() && IsPviFileName(name)) {
        CreatePvForms();
        ShowPvWindow();
    }
    return 0;
}

void CreatePvForms() {
    if (PvMainForm)
        return;
    // Assigned before InitPvData, which works on PvMainForm and returns at once when it is null.
    PvMainForm = new TPvMainForm;
    PvMainForm->PrepareWindow();
    InitPvData();
    PvMainForm->CreateDialogs();
}

void InitPvData() {
    TPvMainForm* w = PvMainForm;
    if (!w)
        return;
    CreatePvWordServer();
    w->PvFileName.clear();
    if (TPvSettings settings = OpenPvSettings())
        w->LoadPvSettings(settings.get());
    QString fileName, folder;
    g_calcDisabled = false;
    // A command-line file replaces the name from the settings only if it is a .PVI file that
    // exists.
    if (ParsePvCommandLine(fileName, folder, &g_calcDisabled) && IsPviFileName(fileName) &&
        QFileInfo::exists(fileName))
        w->PvFileName = fileName;
    if (!IsPviFileName(w->PvFileName))
        w->PvFileName.clear();
    // Held aside so that a name which fails to open is not left over as the window's file.
    const QString candidate = w->PvFileName;
    w->PvFileName.clear();
    w->PvModified = false;
    // A file that cannot be read is reported, and the window starts with new
    // data.
    if (candidate.isEmpty() || !w->OpenDataFile(candidate)) {
        w->Dan_NewClick();
        // Nothing the user typed: closing right away asks nothing.
        w->PvModified = false;
        w->Panel9->setPalette(QPalette());
    }
    w->PvReportFileName.clear();
    w->UpdateCaption();
    if (g_calcDisabled)
        w->DisableCalculation();
}

// True means the caller may go on: nothing changed, the data was saved, or the user discarded it.
// Any answer but yes or no keeps the window open.
bool AskSavePvData() {
    TPvMainForm* w = PvMainForm;
    if (!w || !w->DataChanged())
        return true;
    const int answer = ShowMsgBoxSafe(QStringLiteral("Сохранить данные?"), PvModuleTitle(),
                                      MB::YESNOCANCEL | MB::ICONWARNING);
    if (answer == ID::YES) {
        // Only a successful save lets the window go on.
        if (!w->Dan_SaveClick())
            return false;
        w->PvModified = false;
        return true;
    }
    if (answer == ID::NO) {
        w->PvModified = false;
        return true;
    }
    return false;
}

int ShowPvWindow() {
    CreatePvForms();
    if (PvMainForm) {
        PvMainForm->show();
        PvMainForm->raise();
        PvMainForm->activateWindow();
    }
    return 0;
}

void ClosePvWindow() {
    // An exception stops here, so VentPv_ModuleDone still goes on to free the window.
    try {
        if (PvMainForm)
            PvMainForm->close();
    } catch (...) {
    }
}

void FreePvForms() {
    delete PvMainForm;
    // Must be reset, since CreatePvForms builds a new window only when the pointer is null.
    PvMainForm = nullptr;
}
