#pragma once
// The module record and the module registry: every module of the program is a
// named record whose procedure table clients find by the exact name.

#include "AWideString.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t (*AModuleInitProc)(void);
typedef void (*AModuleDoneProc)(void);

typedef struct AModule02_Type {
    uint32_t Version;      // a.b.c.d, one number a byte, a in the high byte
    AModuleInitProc Init;  // < 0 is failure
    AModuleDoneProc Done;  // may be null
    AWideStr Name;         // compared exactly (case-sensitive)
    void* Procs;           // the module's procedure table, may be null
    uint32_t Reserved[3];  // always zero
} AModule02_Type;

// Registry operations (also slots of the System table).
int32_t System_GetModuleCount(void);
int32_t System_FindModule(const AWideChar* name);
bool System_GetModule(const AWideChar* name, AModule02_Type* out);
void System_GetModuleName(AWideStr* out, int32_t index);
int32_t System_RegisterModule(const AModule02_Type* record);
int32_t System_InitModule(const AWideChar* name);
void System_RemoveModule(const AWideChar* name);

#ifdef __cplusplus
} // extern "C"

#include <QString>

// Conveniences over the registry for the program's own units.
int ModuleRegistry_Find(const QString& name);
int ModuleRegistry_Init(const QString& name);
bool ModuleRegistry_Get(const QString& name, AModule02_Type& out);
void ModuleRegistry_Remove(const QString& name);
#endif
