/*
 * Keeps the list of loaded plug-in libraries and takes each through its checks, its Init, its Done
 * and the unloading. loadPlugin lists a library only after its exports, version and boot check
 * pass; Init is a separate, later pass over the list. List order is load order, and the indexes of
 * all functions refer to it, so they shift when an entry leaves. The extern "C" procedures that
 * can run plug-in code catch exceptions before they reach a C caller, and fill the table that
 * APlugins0 calls through PluginsHolder. APlugins_Boot has to run before loading, since without it
 * no boot check is installed.
 */
#include "APlugins.h"

#include "AAbstractSettings.h"
#include "AModule.h"
#include "ASystem.h"

#include <QDir>

#include <cstring>
#include <vector>

// Both are read at each load. With these values only the high 16 bits count: a plug-in giving
// 0x00030205 passes, one giving 0x00020600 is refused.
std::uint32_t RequiredPluginVersion = 0x00030100;
std::uint32_t PluginVersionMask = 0xFFFF0000;

namespace {

// A local static is built on first use, so the list is ready even for a call made while other
// globals are being constructed.
std::vector<TAPluginRec>& plugins() {
    static std::vector<TAPluginRec> list;
    return list;
}

APluginBootCheck g_bootCheck = nullptr;

// Null when the library lacks the export. The cast cannot check a signature, so T must match the
// typedef in APluginsProcs.h for that name.
template <typename T> T exportOf(ALibHandle handle, const char* name) {
    void* proc = nullptr;
    if (!System_GetProcAddress(handle, QLatin1String(name), &proc))
        return nullptr;
    return reinterpret_cast<T>(proc);
}

bool isListed(ALibHandle handle) {
    for (const TAPluginRec& rec : plugins())
        if (rec.Handle == handle)
            return true;
    return false;
}

bool loadPlugin(const QString& path) {
    // Must be asked before the load, which may itself register the path; afterwards a new name
    // could not be told from an old one.
    const bool wasRegistered = Libraries_IndexOfName(path) >= 0;
    const ALibHandle handle = System_LoadLibrary(path);
    if (!handle)
        return false;
    // The same library listed twice would be finalised and unloaded twice.
    if (isListed(handle)) {
        if (!wasRegistered) {
            // This load took a reference of its own (another name of the
            // same file): give it back without touching the listed entry.
            Libraries_FreeAt(Libraries_IndexOfName(path));
        }
        return false;
    }
    // From here on the library is held but not listed, so every refusal has to free the handle
    // itself.
    const auto init = exportOf<APluginInitProc>(handle, "Plugin_Init");
    const auto done = exportOf<APluginDoneProc>(handle, "Plugin_Done");
    const auto version = exportOf<APluginVersionProc>(handle, "Plugin_Version");
    if (!init || !done || !version) {
        System_FreeLibrary(handle);
        return false;
    }
    bool versionOk = false;
    // A throwing Plugin_Version counts as a wrong version. Left uncaught here, it would skip the
    // System_FreeLibrary below.
    try {
        versionOk = (version() & PluginVersionMask) == (RequiredPluginVersion & PluginVersionMask);
    } catch (...) {
        versionOk = false;
    }
    if (!versionOk) {
        System_FreeLibrary(handle);
        return false;
    }
    // Runs before the library is listed, so during its Plugin_Boot the plug-in is not yet counted
    // or found by index.
    if (g_bootCheck && !g_bootCheck(handle)) {
        System_FreeLibrary(handle);
        return false;
    }
    plugins().push_back(TAPluginRec{handle, init, done});
    return true;
}

void loadPluginsInFolder(const QDir& folder) {
    // Sorting by name fixes the load order, and with it the order of Init and Done. The result of
    // each load is ignored, so a refused file does not stop the next one.
    const QStringList files = folder.entryList(
        {QStringLiteral("*.so")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files)
        loadPlugin(folder.filePath(file));
}

// Finalises and unloads one plug-in that is no longer in the list.
void finishPlugin(const TAPluginRec& rec) {
    // An exception from Done is swallowed so that the library is still unloaded. The record must
    // be the caller's own copy, as the list entry is already erased.
    try {
        if (rec.DoneProc)
            rec.DoneProc();
    } catch (...) {
    }
    System_FreeLibrary(rec.Handle);
}

int32_t moduleInit() {
    return InitPlugins();
}
void moduleDone() {
    DonePlugins();
}

} // namespace

bool Plugins_LoadPluginPath(const QString& path) {
    try {
        return loadPlugin(path);
    } catch (...) {
        return false;
    }
}

void Plugins_LoadFolderPath(const QString& folder) {
    QString path = folder;
    // Takes paths written with backslashes: "Plugins\Fans" becomes "Plugins/Fans".
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QDir root(path);
    // Only the subfolders hold plug-ins; files standing in the folder itself
    // are not loaded.
    const QStringList subfolders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& sub : subfolders)
        loadPluginsInFolder(QDir(root.filePath(sub)));
}

void APlugins_LoadFolder(const QString& folder) {
    // The version test lives in globals, so it is swapped for the duration of the load and put
    // back on both ways out. Inside, a plug-in giving 0x00020600 passes; with the initial values
    // it is refused.
    const std::uint32_t required = RequiredPluginVersion;
    const std::uint32_t mask = PluginVersionMask;
    RequiredPluginVersion = 0x00020000;
    PluginVersionMask = 0xFFFF0000;
    try {
        Plugins_LoadFolderPath(folder);
    } catch (...) {
        RequiredPluginVersion = required;
        PluginVersionMask = mask;
        throw;
    }
    RequiredPluginVersion = required;
    PluginVersionMask = mask;
}

void SetPluginBootCheck(APluginBootCheck check) {
    g_bootCheck = check;
}

// A library without Plugin_Boot is refused, as is one whose boot throws or returns a negative
// number; 0 is enough to pass. The plug-in gets the address of the program's own System holder,
// not a copy.
bool PluginBootCheck(ALibHandle handle) {
    try {
        const auto boot = exportOf<APluginBootProc>(handle, "Plugin_Boot");
        if (!boot)
            return false;
        return boot(&SystemHolder) >= 0;
    } catch (...) {
        return false;
    }
}

int CallPluginInit(int index) {
    try {
        if (index < 0 || size_t(index) >= plugins().size())
            return -1;
        // The pointer is copied out before the call, because the Init may load or unload plug-ins
        // and so move the list's entries.
        const APluginInitProc init = plugins()[size_t(index)].InitProc;
        return init ? init() : -1;
    } catch (...) {
        return -1;
    }
}

int CallPluginDone(int index) {
    try {
        if (index < 0 || size_t(index) >= plugins().size())
            return -1;
        const APluginDoneProc done = plugins()[size_t(index)].DoneProc;
        return done ? done() : -1;
    } catch (...) {
        return -1;
    }
}

int IndexOfPlugin(const QString& name) {
    const auto& list = plugins();
    for (size_t i = 0; i < list.size(); ++i)
        if (Libraries_GetModuleName(list[i].Handle) == name)
            return int(i);
    return -1;
}

int Plugins_CountList() {
    return int(plugins().size());
}

// An index outside the list gives a record of null pointers, so callers test Handle before using
// it.
TAPluginRec Plugins_At(int index) {
    if (index < 0 || size_t(index) >= plugins().size())
        return {};
    return plugins()[size_t(index)];
}

// Two passes: the plug-ins named in the configuration, then the whole list. The first does not
// take a plug-in out of the second, so the Init of a named one runs in both. Results are ignored:
// a failing Init neither stops the others nor unlists its plug-in.
int InitPlugins() {
    if (TAbstractSettings* config = GetConfig()) {
        // An empty or unknown name is skipped and does not end the search, so InitPlugin2 works
        // without InitPlugin0 and InitPlugin1.
        for (int i = 0; i < 8; ++i) {
            const QString name = config->readText(QStringLiteral("Boot"),
                                                  QStringLiteral("InitPlugin%1").arg(i), QString());
            if (name.isEmpty())
                continue;
            const int index = IndexOfPlugin(name);
            if (index >= 0)
                CallPluginInit(index);
        }
    }
    // A plug-in's Init may load or unload plug-ins: the count is read anew.
    for (int i = 0; i < Plugins_CountList(); ++i)
        CallPluginInit(i);
    return 0;
}

int DonePlugins() {
    Plugins_UnloadAll();
    return 0;
}

extern "C" {

bool Plugins_LoadPlugin(const AWideChar* path) {
    try {
        return loadPlugin(AWideToQString(path));
    } catch (...) {
        return false;
    }
}

bool Plugins_UnloadAll(void) {
    try {
        // Each entry leaves the list before its Done runs, so a Done that
        // unloads plug-ins itself cannot make one be unloaded twice.
        auto& list = plugins();
        // Tested anew each round, so a plug-in loaded by another's Done is finalised too.
        while (!list.empty()) {
            const TAPluginRec rec = list.front();
            list.erase(list.begin());
            finishPlugin(rec);
        }
        return true;
    } catch (...) {
        return false;
    }
}

int32_t Plugins_Count(void) {
    return int32_t(plugins().size());
}

bool Plugins_Unload(int32_t index) {
    try {
        auto& list = plugins();
        if (index < 0 || size_t(index) >= list.size())
            return false;
        const TAPluginRec rec = list[size_t(index)];
        // Later plug-ins move down: after unloading 1 of 0, 1, 2, the former 2 answers to index 1.
        // A caller unloading several must allow for this.
        list.erase(list.begin() + index);
        finishPlugin(rec);
        return true;
    } catch (...) {
        return false;
    }
}

void Plugins_LoadFolder(const AWideChar* folder) {
    try {
        Plugins_LoadFolderPath(AWideToQString(folder));
    } catch (...) {
    }
}

int32_t Plugins_Init(void) {
    try {
        return InitPlugins();
    } catch (...) {
        return -1;
    }
}

int32_t Plugins_Done(void) {
    try {
        return DonePlugins();
    } catch (...) {
        return -1;
    }
}

} // extern "C"

namespace {
// Filled by position, so the order must follow the slots of APluginsProcs_Type; the closing null
// is the unused slot 7.
constexpr APluginsProcs_Type kPluginsProcs = {
    Plugins_LoadPlugin, Plugins_UnloadAll, Plugins_Count, Plugins_Unload,
    Plugins_LoadFolder, Plugins_Init,      Plugins_Done,  nullptr,
};
} // namespace

extern const APluginsProcs_Type PluginsProcs = kPluginsProcs;
// Filled before any constructor runs, so calls through APlugins0 work even during static
// initialisation. Unlike PluginsProcs, it can be replaced.
constinit APluginsProcs_Type PluginsHolder = kPluginsProcs;

// Null clears every slot, after which the APlugins0 calls return their fallback values instead of
// jumping through a null pointer.
int SetPluginsProcs(const APluginsProcs_Type* procs) {
    if (procs)
        PluginsHolder = *procs;
    else
        std::memset(&PluginsHolder, 0, sizeof(PluginsHolder));
    return 0;
}

int APlugins_Boot() {
    // Installed before the registry is asked, so the check is in place even when the result is -1.
    SetPluginBootCheck(PluginBootCheck);
    const QString name = QStringLiteral("APlugins");
    if (ModuleRegistry_Find(name) >= 0)
        return -1;
    AWideHolder wideName(name);
    AModule02_Type record{};
    record.Version = 0x00020600;
    record.Init = moduleInit;
    record.Done = moduleDone;
    record.Name = wideName.get();
    // The registry offers no procedure table for this module; its procedures are reached through
    // PluginsHolder.
    record.Procs = nullptr;
    return System_RegisterModule(&record);
}

namespace APlugins0 {

bool LoadPlugin(const QString& path) {
    if (!PluginsHolder.Plugins_LoadPlugin)
        return false;
    // The holder is a named local so that the wide text outlives the call.
    AWideHolder p(path);
    return PluginsHolder.Plugins_LoadPlugin(p.get());
}
bool UnloadAll() {
    return PluginsHolder.Plugins_UnloadAll ? PluginsHolder.Plugins_UnloadAll() : false;
}
int Count() {
    return PluginsHolder.Plugins_Count ? PluginsHolder.Plugins_Count() : -2;
}
bool Unload(int index) {
    return PluginsHolder.Plugins_Unload ? PluginsHolder.Plugins_Unload(index) : false;
}
void LoadFolder(const QString& folder) {
    if (!PluginsHolder.Plugins_LoadFolder)
        return;
    AWideHolder f(folder);
    PluginsHolder.Plugins_LoadFolder(f.get());
}
// The codes differ: -2 is an empty slot, while the program's own Plugins_Init gives -1 for an
// exception and 0 otherwise.
int Init() {
    return PluginsHolder.Plugins_Init ? PluginsHolder.Plugins_Init() : -2;
}
int Done() {
    return PluginsHolder.Plugins_Done ? PluginsHolder.Plugins_Done() : -2;
}

} // namespace APlugins0
