#pragma once
// The module record and the module registry: every module of the program is a
// named record whose procedure table clients find by the exact name.

#include "AWideString.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*AModuleInitProc)(void);
typedef void (*AModuleDoneProc)(void);

typedef struct AModule02_Type {
    uint32_t Version;     // a.b.c.d, one number a byte, a in the high byte
    AModuleInitProc Init; // < 0 is failure
    AModuleDoneProc Done; // may be null
    AWideStr Name;        // compared exactly (case-sensitive)
    void* Procs;          // the module's procedure table, may be null
    uint32_t Reserved[3]; // always zero
} AModule02_Type;

// Registry operations (also slots of the System table).
int32_t System_GetModuleCount(void);
int32_t System_FindModule(const AWideChar* name);
bool System_GetModule(const AWideChar* name, AModule02_Type* out);
void System_GetModuleName(AWideStr* out, int32_t index);
int32_t System_RegisterModule(const AModule02_Type* record);
int32_t System_InitModule(const AWideChar* name);
void System_RemoveModule(const AWideChar* name);

// Text parameters are AWideStr (length-prefixed). System_GetModule's output
// record owns its Name: the callee frees the old Name (null or an AWideStr)
// before it stores a copy, and the caller frees the copy (AWideStr_Free).

// Removes the record at the index; later ones move down. Outside: nothing.
void System_RemoveModuleAt(int32_t index);

#ifdef __cplusplus
} // extern "C"
#endif

#ifdef __cplusplus
// The System module's Boot: registers nothing; 0.
int System_Boot();

// Shutdown: closes the configuration, then runs the Done of every registered
// module in registration order and empties the registry. The plug-in loader
// ("APlugins") is finalised after all other modules, since a plug-in may have
// registered any of them and its library must stay loaded until their Done.
void FinalizeAllModules();

// Owns the Name of a record read from the registry.
class AModuleRecord {
public:
    AModuleRecord() = default;
    ~AModuleRecord() { AWideStr_Free(rec.Name); }
    AModuleRecord(const AModuleRecord&) = delete;
    AModuleRecord& operator=(const AModuleRecord&) = delete;
    AModule02_Type rec{};
};

#include <QString>

// Conveniences over the registry for the program's own units.
int ModuleRegistry_Find(const QString& name);
int ModuleRegistry_Init(const QString& name);
bool ModuleRegistry_Get(const QString& name, AModule02_Type& out); // out.Name as above
bool ModuleRegistry_Get(const QString& name, AModuleRecord& out);
int ModuleRegistry_Count();
QString ModuleRegistry_Name(int index);
void ModuleRegistry_Remove(const QString& name);
#endif
