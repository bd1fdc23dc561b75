/*
 * Fixes the binary layout through which plug-ins create, fill, run and free events. A client calls
 * by slot position, so the order and size of the table are a contract between separately built
 * modules. An event comes from one of the create slots, is passed back as a pointer to the others
 * and ends with the free slot. C++ builds verify the layout at compile time.
 */
#pragma once
/*
 * The Events procedure table: 32 slots, 16 used. Plain C for plug-ins.
 * Every procedure is guarded: an exception gives its failure value. "No event"
 * means a null event argument.
 */

#include "ASystemProcs.h"
#include "AWideString.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* New procedures belong in the reserved tail, with Empty16 shortened by as many slots; inserting
   one earlier would shift the later ones under existing clients. */
typedef struct AEventsProcs_Type {
    int32_t (*Events_Clear)(TAEvent* event);                                          /* 0 */
    int32_t (*Events_Connect)(TAEvent* event, AEventProc proc, int32_t weight);       /* 1 */
    int32_t (*Events_Disconnect)(TAEvent* event, AEventProc proc);                    /* 2 */
    /* The pointer must not be used in any slot after this call. */
    int32_t (*Events_Free)(TAEvent* event);                                           /* 3 */
    int32_t (*Events_Count)(TAEvent* event);                                          /* 4 */
    int32_t (*Events_GetNameAStr)(TAEvent* event, AString_Type* out);                 /* 5 */
    /* Gives the number of handlers that returned normally, which may be less than the number
       connected. */
    int32_t (*Events_Run)(TAEvent* event, int32_t param);                             /* 6 */
    TAEvent* (*Events_CreateAStr)(int32_t ownerId, const AString_Type* name);         /* 7 */
    TAEvent* (*Events_CreatePChar)(int32_t ownerId, const char* name);                /* 8 */
    TAEvent* (*Events_Create)(int32_t ownerId, const AWideChar* name);                /* 9 */
    TAEvent* (*Events_CreatePWChar)(int32_t ownerId, const AWideChar* name);          /* 10 */
    /* Returns the full length of the name in bytes, even when the buffer held less; slot 13 does
       the same in UTF-16 units. */
    int32_t (*Events_GetNamePChar)(TAEvent* event, char* buffer, int32_t size);       /* 11 */
    /* The one used slot without a result, so it cannot report a failure. */
    void (*Events_GetName)(AWideStr* out, TAEvent* event);                            /* 12 */
    int32_t (*Events_GetNamePWChar)(TAEvent* event, AWideChar* buffer, int32_t size); /* 13 */
    int32_t (*Events_Init)(void);                                                     /* 14 */
    int32_t (*Events_Done)(void);                                                     /* 15 */
    AEmptySlot Empty16[16];                                                           /* 16..31 */
} AEventsProcs_Type;

#ifdef __cplusplus
} /* extern "C" */

#include <cstddef>

/* Compares a field's offset with its slot number times the pointer size, so slot 5 must start at
   byte 40 where pointers have 8 bytes. */
#define AEVENTS_SLOT(field, slot)                                                                  \
    static_assert(offsetof(AEventsProcs_Type, field) == (slot) * sizeof(void*),                    \
                  "Events table slot " #slot " moved")
AEVENTS_SLOT(Events_Clear, 0);
AEVENTS_SLOT(Events_Connect, 1);
AEVENTS_SLOT(Events_Disconnect, 2);
AEVENTS_SLOT(Events_Free, 3);
AEVENTS_SLOT(Events_Count, 4);
AEVENTS_SLOT(Events_GetNameAStr, 5);
AEVENTS_SLOT(Events_Run, 6);
AEVENTS_SLOT(Events_CreateAStr, 7);
AEVENTS_SLOT(Events_CreatePChar, 8);
AEVENTS_SLOT(Events_Create, 9);
AEVENTS_SLOT(Events_CreatePWChar, 10);
AEVENTS_SLOT(Events_GetNamePChar, 11);
AEVENTS_SLOT(Events_GetName, 12);
AEVENTS_SLOT(Events_GetNamePWChar, 13);
AEVENTS_SLOT(Events_Init, 14);
AEVENTS_SLOT(Events_Done, 15);
AEVENTS_SLOT(Empty16, 16);
#undef AEVENTS_SLOT
/* Catches a tail of the wrong length, which the offset checks above would miss. */
static_assert(sizeof(AEventsProcs_Type) == 32 * sizeof(void*), "Events table has 32 slots");
#endif
