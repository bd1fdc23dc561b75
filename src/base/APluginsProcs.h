#pragma once
/*
 * The Plugins procedure table (8 slots, 7 used) and the exports a plug-in
 * library offers. Plain C for plug-ins.
 *
 * A plug-in is a shared library (*.so) in a subfolder of Plugins/ beside the
 * program, exporting with C linkage:
 *   uint32_t Plugin_Version(void);  high 16 bits 0x0002 for start-up loading
 *   int32_t  Plugin_Boot(const ASystemProcs_Type* system);  < 0 rejects it
 *   int32_t  Plugin_Init(void);
 *   int32_t  Plugin_Done(void);     called before the library is unloaded
 */

#include "ASystemProcs.h"
#include "AWideString.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t (*APluginVersionProc)(void);
typedef int32_t (*APluginBootProc)(const ASystemProcs_Type* system);
typedef int32_t (*APluginInitProc)(void);
typedef int32_t (*APluginDoneProc)(void);

typedef struct APluginsProcs_Type {
    bool (*Plugins_LoadPlugin)(const AWideChar* path);   /* 0 */
    bool (*Plugins_UnloadAll)(void);                     /* 1 */
    int32_t (*Plugins_Count)(void);                      /* 2 */
    bool (*Plugins_Unload)(int32_t index);               /* 3 */
    void (*Plugins_LoadFolder)(const AWideChar* folder); /* 4 */
    int32_t (*Plugins_Init)(void);                       /* 5 */
    int32_t (*Plugins_Done)(void);                       /* 6 */
    AEmptySlot Empty7;                                   /* 7 */
} APluginsProcs_Type;

#ifdef __cplusplus
} /* extern "C" */

#include <cstddef>

#define APLUGINS_SLOT(field, slot)                                                                 \
    static_assert(offsetof(APluginsProcs_Type, field) == (slot) * sizeof(void*),                   \
                  "Plugins table slot " #slot " moved")
APLUGINS_SLOT(Plugins_LoadPlugin, 0);
APLUGINS_SLOT(Plugins_UnloadAll, 1);
APLUGINS_SLOT(Plugins_Count, 2);
APLUGINS_SLOT(Plugins_Unload, 3);
APLUGINS_SLOT(Plugins_LoadFolder, 4);
APLUGINS_SLOT(Plugins_Init, 5);
APLUGINS_SLOT(Plugins_Done, 6);
APLUGINS_SLOT(Empty7, 7);
#undef APLUGINS_SLOT
static_assert(sizeof(APluginsProcs_Type) == 8 * sizeof(void*), "Plugins table has 8 slots");
#endif
