#pragma once
// The Events module: its procedure table, the executable's Events holder with
// checked call wrappers, and the module record "AEvents".

#include "AEventObj.h"
#include "AEventsProcs.h"

#include <QString>

// Table procedures (guarded; failure values per slot).
extern "C" {
int32_t Events_Clear(TAEvent* event);                                    // 0 also for no event
int32_t Events_Connect(TAEvent* event, AEventProc proc, int32_t weight); // -1 no event
int32_t Events_Disconnect(TAEvent* event, AEventProc proc);              // -1 absent, -2 no event
int32_t Events_Free(TAEvent* event);                                     // 0 also for no event
int32_t Events_Count(TAEvent* event);                                    // -2 no event
int32_t Events_GetNameAStr(TAEvent* event, AString_Type* out);           // 0; -2 no event
int32_t Events_Run(TAEvent* event, int32_t param);                       // -2 no event
TAEvent* Events_CreateAStr(int32_t ownerId, const AString_Type* name);
TAEvent* Events_CreatePChar(int32_t ownerId, const char* name);
TAEvent* Events_Create(int32_t ownerId, const AWideChar* name);
TAEvent* Events_CreatePWChar(int32_t ownerId, const AWideChar* name);
int32_t Events_GetNamePChar(TAEvent* event, char* buffer, int32_t size);
void Events_GetName(AWideStr* out, TAEvent* event);
int32_t Events_GetNamePWChar(TAEvent* event, AWideChar* buffer, int32_t size);
int32_t Events_Init(void);
int32_t Events_Done(void);
// A second entry of Events_Create.
TAEvent* Events_Create2(int32_t ownerId, const AWideChar* name);
}

int Events_InitUnit(); // 0

// Module record "AEvents" (no table pointer: clients use the holder).
int AEvents_ModuleInit(); // 0
void AEvents_ModuleDone();
// Registers "AEvents" through the System holder; -3 when already registered.
int AEvents_Boot();

// The static Events table and the executable's Events holder (filled before
// main() runs).
extern const AEventsProcs_Type EventsProcs;
extern AEventsProcs_Type EventsHolder;
// Copies all 32 slots into the Events holder (nullptr empties it); 0.
int SetEventsProcs(const AEventsProcs_Type* procs);

// Calls through the Events holder; an empty slot gives -2, nullptr or an empty
// text ("provider missing").
namespace AEvents0 {
int Clear(TAEvent* event);
int Connect(TAEvent* event, AEventProc proc, int32_t weight);
int Disconnect(TAEvent* event, AEventProc proc);
int Free(TAEvent* event);
int Count(TAEvent* event);
int Run(TAEvent* event, int32_t param);
TAEvent* Create(int32_t ownerId, const QString& name);       // through Events_Create
TAEvent* CreatePWChar(int32_t ownerId, const QString& name); // through Events_CreatePWChar
QString GetName(TAEvent* event);
int Init();
int Done();
} // namespace AEvents0
