/*
 * Lays out a table of function pointers that C and C++ code can share, and pins that layout at
 * compile time. A caller finds a procedure by its offset alone, so position and signature together
 * form the binary contract. The hook types declared first are what the Set...Proc and Connect...
 * slots accept, which lets control pass back from the base library to the code that installed
 * them. The assertions at the end are compiled in C++ only, so a C build relies on a C++ build
 * having checked the same header.
 */
#pragma once
/*
 * The System procedure table: 64 slots, fixed forever, that every module and
 * every plug-in reaches (plug-ins get a pointer to it in Plugin_Boot).
 *
 * Plain C, so that plug-ins can be written in C. Every text parameter is an
 * AWideStr (length-prefixed, see AWideString.h); "out" texts are AWideStr*
 * whose old value the callee frees before it stores the new one.
 *
 * Every procedure of the table catches all failures itself and reports them by
 * value; none lets an exception out.
 */

#include "AModule.h"
#include "AWideString.h"

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
/* Both classes cross the table only as pointers, so a forward declaration is enough and their
   layout stays out of the contract. */
class TAbstractSettings;
class TAEvent;
extern "C" {
#else
/* C has no class keyword; the typedefs let the prototypes below use the same bare names in both
   languages. */
typedef struct TAbstractSettings TAbstractSettings;
typedef struct TAEvent TAEvent;
#endif

/* Hooks the UI installs into the base library. */
typedef void (*ASystemProc)(void);
/* Takes a title first, then text and details. System_ShowError has no title parameter, so the two
   signatures are not interchangeable. */
typedef void (*AShowErrorProc)(const AWideChar* title, const AWideChar* text,
                               const AWideChar* details);
/* Has the same parameters and result as System_MessageBox, so flags and the returned number can
   pass through unchanged. */
typedef int32_t (*AMessageBoxProc)(const AWideChar* text, const AWideChar* caption, int32_t flags);

/* An event handler: (owner id, parameter). */
typedef void (*AEventProc)(int32_t ownerId, int32_t param);

/* An unused slot; always null. */
typedef void (*AEmptySlot)(void);

/* A slot's index is its place in this struct, so members may not be reordered, removed or
   inserted. A new procedure takes the first empty slot: it would go in at 41, and the filler would
   become 22 entries starting at 42, since 42 + 22 = 64. The initialiser in ASystem02.cpp needs its
   entry at the same place, and the assertions below need the new slot. */
typedef struct ASystemProcs_Type {
    /* The text comes back through out, so the variable must hold a valid AWideStr value before the
       call: the old one is freed. */
    void (*System_GetCompanyName)(AWideStr* out);       /* 0 */
    void (*System_GetRightsNotice)(AWideStr* out);      /* 1 */
    void (*System_GetDescription)(AWideStr* out);       /* 2 */
    void (*System_GetProgramName)(AWideStr* out);       /* 3 */
    void (*System_GetProgramDir)(AWideStr* out);        /* 4 */
    void (*System_GetProductName)(AWideStr* out);       /* 5 */
    void (*System_GetProductVersionStr)(AWideStr* out); /* 6 */
    void (*System_GetProgramName2)(AWideStr* out);      /* 7 */
    void (*System_GetVersionStr)(AWideStr* out);        /* 8 */
    void (*System_GetTitle)(AWideStr* out);             /* 9 */
    void (*System_GetUrl)(AWideStr* out);               /* 10 */
    TAbstractSettings* (*System_GetConfig)(void);       /* 11 */
    bool (*System_IsFinalized)(void);                   /* 12 */
    void (*System_GetStdMenuText)(AWideStr* out, const AWideChar* menu, const AWideChar* key,
                                  const AWideChar* def);                       /* 13 */
    void (*System_ProcessMessages)(void);                                      /* 14 */
    void (*System_SetConfig)(TAbstractSettings* settings);                     /* 15 */
    void (*System_ShowError)(const AWideChar* text, const AWideChar* details); /* 16 */
    int32_t (*System_ShowMessage)(const AWideChar* text);                      /* 17 */
    int32_t (*System_MessageBox)(const AWideChar* text, const AWideChar* caption,
                                 int32_t flags);                          /* 18 */
    void (*System_Terminate)(void);                                       /* 19 */
    void (*System_SetDefaultProcessMessagesProc)(ASystemProc proc);       /* 20 */
    void (*System_SetRunProc)(ASystemProc proc);                          /* 21 */
    void (*System_SetFinalizeProc)(ASystemProc proc);                     /* 22 */
    void (*System_SetShowErrorProc)(AShowErrorProc proc);                 /* 23 */
    void (*System_SetMessageBoxProc)(AMessageBoxProc proc);               /* 24 */
    TAEvent* (*System_GetAfterRunEvent)(void);                            /* 25 */
    TAEvent* (*System_GetBeforeRunEvent)(void);                           /* 26 */
    int32_t (*System_ConnectAfterRun)(AEventProc proc, int32_t weight);   /* 27 */
    /* Takes no weight and no connection number, so the handler's address is what identifies it;
       pass the same function that was connected. */
    int32_t (*System_DisconnectAfterRun)(AEventProc proc);                /* 28 */
    int32_t (*System_ConnectBeforeRun)(AEventProc proc, int32_t weight);  /* 29 */
    int32_t (*System_DisconnectBeforeRun)(AEventProc proc);               /* 30 */
    int32_t (*System_GetModuleCount)(void);                               /* 31 */
    int32_t (*System_FindModule)(const AWideChar* name);                  /* 32 */
    /* Fills a record supplied by the caller, of the same type that System_RegisterModule reads. */
    bool (*System_GetModule)(const AWideChar* name, AModule02_Type* out); /* 33 */
    void (*System_GetModuleName)(AWideStr* out, int32_t index);           /* 34 */
    int32_t (*System_RegisterModule)(const AModule02_Type* record);       /* 35 */
    void (*System_GetParamStr)(AWideStr* out, int32_t index);             /* 36 */
    int32_t (*System_ShellExecute)(const AWideChar* operation, const AWideChar* file,
                                   const AWideChar* parameters, const AWideChar* folder); /* 37 */
    void (*System_GetDataDir)(AWideStr* out);                                             /* 38 */
    int32_t (*System_InitModule)(const AWideChar* name);                                  /* 39 */
    void (*System_RemoveModule)(const AWideChar* name);                                   /* 40 */
    /* Slots 0 to 40 are in use, so 23 more bring the table to 64. Keeping them in the struct fixes
       its size for code built against an earlier filling of the slots. */
    AEmptySlot Empty41[23]; /* 41..63 */
} ASystemProcs_Type;

#ifdef __cplusplus
} /* extern "C" */

#include <cstddef>

/* Measures offsets in pointers rather than bytes, so one list serves 32-bit and 64-bit builds:
   slot 33 is byte 132 in the first and byte 264 in the second. */
#define ASYSTEM_SLOT(field, slot)                                                                  \
    static_assert(offsetof(ASystemProcs_Type, field) == (slot) * sizeof(void*),                    \
                  "System table slot " #slot " moved")
ASYSTEM_SLOT(System_GetCompanyName, 0);
ASYSTEM_SLOT(System_GetRightsNotice, 1);
ASYSTEM_SLOT(System_GetDescription, 2);
ASYSTEM_SLOT(System_GetProgramName, 3);
ASYSTEM_SLOT(System_GetProgramDir, 4);
ASYSTEM_SLOT(System_GetProductName, 5);
ASYSTEM_SLOT(System_GetProductVersionStr, 6);
ASYSTEM_SLOT(System_GetProgramName2, 7);
ASYSTEM_SLOT(System_GetVersionStr, 8);
ASYSTEM_SLOT(System_GetTitle, 9);
ASYSTEM_SLOT(System_GetUrl, 10);
ASYSTEM_SLOT(System_GetConfig, 11);
ASYSTEM_SLOT(System_IsFinalized, 12);
ASYSTEM_SLOT(System_GetStdMenuText, 13);
ASYSTEM_SLOT(System_ProcessMessages, 14);
ASYSTEM_SLOT(System_SetConfig, 15);
ASYSTEM_SLOT(System_ShowError, 16);
ASYSTEM_SLOT(System_ShowMessage, 17);
ASYSTEM_SLOT(System_MessageBox, 18);
ASYSTEM_SLOT(System_Terminate, 19);
ASYSTEM_SLOT(System_SetDefaultProcessMessagesProc, 20);
ASYSTEM_SLOT(System_SetRunProc, 21);
ASYSTEM_SLOT(System_SetFinalizeProc, 22);
ASYSTEM_SLOT(System_SetShowErrorProc, 23);
ASYSTEM_SLOT(System_SetMessageBoxProc, 24);
ASYSTEM_SLOT(System_GetAfterRunEvent, 25);
ASYSTEM_SLOT(System_GetBeforeRunEvent, 26);
ASYSTEM_SLOT(System_ConnectAfterRun, 27);
ASYSTEM_SLOT(System_DisconnectAfterRun, 28);
ASYSTEM_SLOT(System_ConnectBeforeRun, 29);
ASYSTEM_SLOT(System_DisconnectBeforeRun, 30);
ASYSTEM_SLOT(System_GetModuleCount, 31);
ASYSTEM_SLOT(System_FindModule, 32);
ASYSTEM_SLOT(System_GetModule, 33);
ASYSTEM_SLOT(System_GetModuleName, 34);
ASYSTEM_SLOT(System_RegisterModule, 35);
ASYSTEM_SLOT(System_GetParamStr, 36);
ASYSTEM_SLOT(System_ShellExecute, 37);
ASYSTEM_SLOT(System_GetDataDir, 38);
ASYSTEM_SLOT(System_InitModule, 39);
ASYSTEM_SLOT(System_RemoveModule, 40);
/* Checks where the filler starts, so a procedure added before it without adjusting this line stops
   the build. */
ASYSTEM_SLOT(Empty41, 41);
#undef ASYSTEM_SLOT
/* Catches a wrong filler length, which the offset checks cannot see: with Empty41[22] every slot
   above would still be in place, but the table would be one pointer short. */
static_assert(sizeof(ASystemProcs_Type) == 64 * sizeof(void*), "System table has 64 slots");
#endif
