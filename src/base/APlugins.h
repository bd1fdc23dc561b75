#pragma once
// The plug-in loader ("APlugins"): loads, checks and boots plug-in libraries,
// initialises them at start-up and finalises and unloads them at shutdown.

#include "ALibraries.h"
#include "APluginsProcs.h"

#include <QString>
#include <cstdint>

struct TAPluginRec {
    ALibHandle Handle = nullptr;
    APluginInitProc InitProc = nullptr;
    APluginDoneProc DoneProc = nullptr;
};

// Version test: (Plugin_Version AND mask) must equal (required AND mask).
// 0x00030100 / 0xFFFF0000 at start; APlugins_LoadFolder uses 0x00020000 while
// it loads.
extern std::uint32_t RequiredPluginVersion;
extern std::uint32_t PluginVersionMask;

// Table procedures (guarded).
extern "C" {
// Loads and checks one library; true when it joined the plug-in list. A
// library that is already a listed plug-in is refused (it would be finalised
// and unloaded twice).
bool Plugins_LoadPlugin(const AWideChar* path);
bool Plugins_UnloadAll(void); // Plugin_Done and unload each in load order; true
int32_t Plugins_Count(void);
bool Plugins_Unload(int32_t index);               // false outside the list
void Plugins_LoadFolder(const AWideChar* folder); // *.so of every subfolder, by name
int32_t Plugins_Init(void);                       // InitPlugins; 0
int32_t Plugins_Done(void);                       // DonePlugins; 0
}

// C++ forms of the above.
bool Plugins_LoadPluginPath(const QString& path);
void Plugins_LoadFolderPath(const QString& folder);

// The start-up loader: the folder's subfolders with the start-up version test.
void APlugins_LoadFolder(const QString& folder);

// The boot check run on every loaded library (nullptr: none, all pass).
using APluginBootCheck = bool (*)(ALibHandle handle);
void SetPluginBootCheck(APluginBootCheck check);
// Calls the library's Plugin_Boot with the System holder; true when >= 0.
bool PluginBootCheck(ALibHandle handle);

// [Boot] "InitPlugin0".."InitPlugin7" of the configuration first, then every
// plug-in's Plugin_Init in load order; 0.
int InitPlugins();
// Plugins_UnloadAll; 0.
int DonePlugins();
// The export's result; -1 on an exception or an index outside the list.
int CallPluginInit(int index);
int CallPluginDone(int index);
// Index of the first plug-in whose library file name without extension is the
// name exactly, or -1.
int IndexOfPlugin(const QString& name);
// The listed plug-ins in load order.
int Plugins_CountList();
TAPluginRec Plugins_At(int index);

// Module record "APlugins": Init = InitPlugins, Done = DonePlugins. Installs
// PluginBootCheck and registers the record; -1 when already registered.
int APlugins_Boot();

// The static Plugins table and the executable's Plugins holder.
extern const APluginsProcs_Type PluginsProcs;
extern APluginsProcs_Type PluginsHolder;
int SetPluginsProcs(const APluginsProcs_Type* procs); // nullptr empties; 0

// Calls through the Plugins holder; an empty slot gives -2, false or nothing.
namespace APlugins0 {
bool LoadPlugin(const QString& path);
bool UnloadAll();
int Count();
bool Unload(int index);
void LoadFolder(const QString& folder);
int Init();
int Done();
} // namespace APlugins0
