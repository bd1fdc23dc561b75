#pragma once
// A named event: handlers ordered by weight that the owner runs when it
// chooses; other modules connect to it without knowing each other.

#include "ASystemProcs.h"
#include "AWideString.h"

#include <QList>
#include <QString>
#include <cstdint>

class TAEvent {
public:
    // Weight of a handler that runs after all others.
    static constexpr int32_t LastWeight = 2147483647;

    struct Handler {
        AEventProc Proc = nullptr;
        int32_t Weight = 0;
    };

    TAEvent(int32_t ownerId, const QString& name);

    // Index at which the handler now stands; handlers of equal weight keep
    // the order they connected in. An empty proc adds nothing and gives 0.
    int Connect(AEventProc proc, int32_t weight);
    // Removes the first handler with the proc; its former index, or -1.
    int Disconnect(AEventProc proc);
    // Removes the handler at the index (std::out_of_range outside).
    void Delete(int index);
    void Clear();
    int Count() const { return int(m_handlers.size()); }
    QString GetName() const { return m_name; }
    int32_t OwnerId() const { return m_ownerId; }
    const QList<Handler>& Handlers() const { return m_handlers; }

    // Calls every handler with (owner id, param) in weight order; a handler
    // that throws is skipped. The number of handlers that returned normally.
    // Runs over the handlers as they stood when the run began, so handlers
    // may connect and disconnect (even free the event) while it runs.
    int Run(int32_t param);

private:
    QList<Handler> m_handlers;
    QString m_name;
    int32_t m_ownerId;
};

// Helpers that accept an absent event (nullptr).
void EventClear(TAEvent* event);                                   // nothing
int EventConnect(TAEvent* event, AEventProc proc, int32_t weight); // -1
int EventDisconnect(TAEvent* event, AEventProc proc);              // -2
void EventFree(TAEvent* event);                                    // nothing
int EventCount(TAEvent* event);                                    // -2
int EventRun(TAEvent* event, int32_t param);                       // -2
// Copies the name into buffer (at most size units, terminator included when
// it fits) and returns the name's length; -2 for no event.
int EventGetNamePChar(TAEvent* event, char* buffer, int32_t size);       // Windows-1251
int EventGetNamePWChar(TAEvent* event, AWideChar* buffer, int32_t size); // UTF-16

// Creators; the caller owns the event and frees it with EventFree.
TAEvent* EventCreate(int32_t ownerId, const AWideChar* name);       // AWideStr name
TAEvent* EventCreatePWChar(int32_t ownerId, const AWideChar* name); // zero-terminated
TAEvent* EventCreatePChar(int32_t ownerId, const char* name);       // zero-terminated, 1251
TAEvent* EventCreateAStr(int32_t ownerId, const AString_Type* name);
