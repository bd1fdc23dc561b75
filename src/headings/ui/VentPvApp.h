#pragma once
// The heading module "VentPv": its record and 16-slot table, its start-up
// (the registry root and the "BeforeRun" handler that opens a .PVI file named
// on the command line), the creation of the heading window and the question
// whether to save changed data.

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

constexpr uint32_t kVentPvVersion = 0x01080900;

extern "C" {
// Slots 0 to 4 are filled; 5 to 15 stay empty.
typedef struct TVentPvProcs {
    bool (*AskSave)(void);              /* 0 */
    int32_t (*Show)(void);              /* 1 */
    int32_t (*SaveSettings)(void);      /* 2 */
    int32_t (*ShowDieselLibrary)(void); /* 3 */
    int32_t (*GetCurrentHeading)(void); /* 4 */
    void* Slots5To15[11];
} TVentPvProcs;

bool VentPv_AskSave(void);
int32_t VentPv_Show(void);
int32_t VentPv_SaveSettings(void);
int32_t VentPv_GetCurrentHeading(void);
int32_t VentPv_ShowDieselLibrary(void);
int32_t VentPv_ModuleInit(void);
void VentPv_ModuleDone(void);
}

static_assert(sizeof(TVentPvProcs) == 16 * sizeof(void*), "16 slots");
static_assert(offsetof(TVentPvProcs, AskSave) == 0 * sizeof(void*));
static_assert(offsetof(TVentPvProcs, Show) == 1 * sizeof(void*));
static_assert(offsetof(TVentPvProcs, SaveSettings) == 2 * sizeof(void*));
static_assert(offsetof(TVentPvProcs, ShowDieselLibrary) == 3 * sizeof(void*));
static_assert(offsetof(TVentPvProcs, GetCurrentHeading) == 4 * sizeof(void*));

// The module's own copy of its table, made by VentPv_Boot.
extern TVentPvProcs VentPvHolder;
const TVentPvProcs* VentPv_Procs();

// Copies the table into the holder and registers "VentPv"; the index.
int VentPv_Boot();
bool VentPvInitialised();

// "Software\Vezodozadiz\1.8\Pv\" once the module has started.
extern QString PvRegistryRoot;
int StartPvModule();

class TAbstractSettings;
// A settings object on PvRegistryRoot + section, closed and freed with its
// holder; null when the store cannot be opened.
struct TPvSettingsCloser {
    void operator()(TAbstractSettings* settings) const;
};
using TPvSettings = std::unique_ptr<TAbstractSettings, TPvSettingsCloser>;
TPvSettings OpenPvSettings(const QString& section = QString());

// The command line as the module reads it: parameter i (from 1). Tests
// replace the source; the default is the program's own command line.
std::function<QString(int)>& PvParamSource();
QString GetPvCommandLineFile(int index);
// The name from the first parameter that does not start with "-", joined with
// the non-empty parameters after it by blanks.
QString PvCommandLineName();
// The file named on the command line: a plain name (the name that opened the
// window), or the four parts folder;name;mode;second name;. Mode 3 sets
// `calcDisabled`.
bool ParsePvCommandLine(QString& fileName, QString& folder, bool* calcDisabled = nullptr);
bool IsPviFileName(const QString& name);
// Creates and shows the heading window when the command line names a .PVI
// file; 0.
int OpenPvFromCommandLine();

// The window and its dialogs, once; then its data.
void CreatePvForms();
void InitPvData();
// True when the window may go on: data unchanged, saved, or let go.
bool AskSavePvData();
int ShowPvWindow();
void ClosePvWindow();
// Frees the window (the module's end, and tests).
void FreePvForms();
