/*
 * Offers events both to plug-ins with C linkage and to the program's own C++ code. The Events_
 * procedures call the helpers of AEventObj and turn exceptions into return values; a constant
 * table collects them and EventsHolder starts as its copy. The AEvents0 functions call through
 * that holder, so replacing or emptying it redirects or disables them from the next call.
 * AEvents_Boot registers the module through SystemHolder, whose find and register slots must be
 * filled first.
 */
#include "AEvents.h"

#include "AModule.h"
#include "ASystem.h"

#include <cstring>

extern "C" {

// Like its neighbours, it catches everything, because an exception must not escape into a caller
// that may be plain C.
int32_t Events_Clear(TAEvent* event) {
    try {
        EventClear(event);
        return 0;
    } catch (...) {
        return -1;
    }
}

// Here -1 stands for a null event as well as for an exception, while an index of 0 or more is the
// helper's own result.
int32_t Events_Connect(TAEvent* event, AEventProc proc, int32_t weight) {
    try {
        return EventConnect(event, proc, weight);
    } catch (...) {
        return -1;
    }
}

int32_t Events_Disconnect(TAEvent* event, AEventProc proc) {
    try {
        return EventDisconnect(event, proc);
    } catch (...) {
        return -1;
    }
}

int32_t Events_Free(TAEvent* event) {
    try {
        EventFree(event);
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t Events_Count(TAEvent* event) {
    try {
        return EventCount(event);
    } catch (...) {
        return -1;
    }
}

// The event is tested before the record, so with both null the result is -2. A missing record
// gives -1, the same value as an exception.
int32_t Events_GetNameAStr(TAEvent* event, AString_Type* out) {
    try {
        if (!event)
            return -2;
        if (!out)
            return -1;
        AWideAssign(&out->Str, event->GetName());
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t Events_Run(TAEvent* event, int32_t param) {
    try {
        return EventRun(event, param);
    } catch (...) {
        return -1;
    }
}

TAEvent* Events_CreateAStr(int32_t ownerId, const AString_Type* name) {
    try {
        return EventCreateAStr(ownerId, name);
    } catch (...) {
        return nullptr;
    }
}

TAEvent* Events_CreatePChar(int32_t ownerId, const char* name) {
    try {
        return EventCreatePChar(ownerId, name);
    } catch (...) {
        return nullptr;
    }
}

TAEvent* Events_Create(int32_t ownerId, const AWideChar* name) {
    try {
        return EventCreate(ownerId, name);
    } catch (...) {
        return nullptr;
    }
}

// Needs no guard of its own, since Events_Create already catches.
TAEvent* Events_Create2(int32_t ownerId, const AWideChar* name) {
    return Events_Create(ownerId, name);
}

TAEvent* Events_CreatePWChar(int32_t ownerId, const AWideChar* name) {
    try {
        return EventCreatePWChar(ownerId, name);
    } catch (...) {
        return nullptr;
    }
}

int32_t Events_GetNamePChar(TAEvent* event, char* buffer, int32_t size) {
    try {
        return EventGetNamePChar(event, buffer, size);
    } catch (...) {
        return -1;
    }
}

// With no return value, a failure cannot be seen by the caller. A null event assigns an empty text
// rather than leaving the old one in place.
void Events_GetName(AWideStr* out, TAEvent* event) {
    try {
        AWideAssign(out, event ? event->GetName() : QString());
    } catch (...) {
    }
}

int32_t Events_GetNamePWChar(TAEvent* event, AWideChar* buffer, int32_t size) {
    try {
        return EventGetNamePWChar(event, buffer, size);
    } catch (...) {
        return -1;
    }
}

int32_t Events_Init(void) {
    return 0;
}
int32_t Events_Done(void) {
    return 0;
}

} // extern "C"

int Events_InitUnit() {
    return 0;
}

namespace {

// The entries are matched to slots by position alone. Events_Clear, Events_Free and Events_Count
// share one signature, so swapping them would still compile; the offset checks in the header cover
// the fields, not this list. The final braces leave the reserved slots null.
constexpr AEventsProcs_Type kEventsProcs = {
    Events_Clear,
    Events_Connect,
    Events_Disconnect,
    Events_Free,
    Events_Count,
    Events_GetNameAStr,
    Events_Run,
    Events_CreateAStr,
    Events_CreatePChar,
    Events_Create,
    Events_CreatePWChar,
    Events_GetNamePChar,
    Events_GetName,
    Events_GetNamePWChar,
    Events_Init,
    Events_Done,
    {},
};

int32_t moduleInit() {
    return AEvents_ModuleInit();
}
void moduleDone() {
    AEvents_ModuleDone();
}

} // namespace

extern const AEventsProcs_Type EventsProcs = kEventsProcs;
// constinit makes the copy part of constant initialisation, so constructors of other static
// objects can already call through the holder.
constinit AEventsProcs_Type EventsHolder = kEventsProcs;

// Null pointers after the memset are what the AEvents0 functions test for, so emptying the holder
// turns their calls into failure values instead of jumps through stale pointers.
int SetEventsProcs(const AEventsProcs_Type* procs) {
    if (procs)
        EventsHolder = *procs;
    else
        std::memset(&EventsHolder, 0, sizeof(EventsHolder));
    return 0;
}

int AEvents_ModuleInit() {
    return 0;
}
void AEvents_ModuleDone() {}

int AEvents_Boot() {
    const QString name = QStringLiteral("AEvents");
    AWideHolder wideName(name);
    const auto find = SystemHolder.System_FindModule;
    const auto reg = SystemHolder.System_RegisterModule;
    // Both System slots are needed, so they are tested before either is called.
    if (!find || !reg)
        return -2;
    // A result of 0 or more means that the name is already registered; a second record is then not
    // added.
    if (find(wideName.get()) >= 0)
        return -3;
    AModule02_Type record{};
    record.Version = 0x00020600;
    record.Init = moduleInit;
    record.Done = moduleDone;
    // The record borrows the text, so wideName has to outlive the call to reg.
    record.Name = wideName.get();
    record.Procs = nullptr;
    return reg(&record);
}

namespace AEvents0 {

// In this group -2 means an empty slot, but Disconnect, Count and Run also pass on -2 for a null
// event. Clear, Connect and Free have no such overlap with the default table.
int Clear(TAEvent* event) {
    return EventsHolder.Events_Clear ? EventsHolder.Events_Clear(event) : -2;
}
int Connect(TAEvent* event, AEventProc proc, int32_t weight) {
    return EventsHolder.Events_Connect ? EventsHolder.Events_Connect(event, proc, weight) : -2;
}
int Disconnect(TAEvent* event, AEventProc proc) {
    return EventsHolder.Events_Disconnect ? EventsHolder.Events_Disconnect(event, proc) : -2;
}
int Free(TAEvent* event) {
    return EventsHolder.Events_Free ? EventsHolder.Events_Free(event) : -2;
}
int Count(TAEvent* event) {
    return EventsHolder.Events_Count ? EventsHolder.Events_Count(event) : -2;
}
int Run(TAEvent* event, int32_t param) {
    return EventsHolder.Events_Run ? EventsHolder.Events_Run(event, param) : -2;
}
TAEvent* Create(int32_t ownerId, const QString& name) {
    if (!EventsHolder.Events_Create)
        return nullptr;
    // The holder keeps the converted name alive until the provider returns.
    AWideHolder n(name);
    return EventsHolder.Events_Create(ownerId, n.get());
}
TAEvent* CreatePWChar(int32_t ownerId, const QString& name) {
    if (!EventsHolder.Events_CreatePWChar)
        return nullptr;
    AWideHolder n(name); // zero-terminated as well
    static const AWideChar empty = 0;
    // If the holder has no text pointer, a static zero unit takes its place, so the provider gets
    // a terminated name and not null.
    return EventsHolder.Events_CreatePWChar(ownerId, n.get() ? n.get() : &empty);
}
QString GetName(TAEvent* event) {
    if (!EventsHolder.Events_GetName)
        return {};
    AWideHolder text;
    EventsHolder.Events_GetName(text.out(), event);
    return text.text();
}
int Init() {
    return EventsHolder.Events_Init ? EventsHolder.Events_Init() : -2;
}
int Done() {
    return EventsHolder.Events_Done ? EventsHolder.Events_Done() : -2;
}

} // namespace AEvents0
