/*
 * Implements a named event as a list of handlers kept sorted by ascending weight, plus free
 * functions that work on an event pointer. Connect keeps the order, so Run can simply walk the
 * list. The free functions check for a null event and then forward to the object, or build one
 * from a name in one of several text forms.
 */
#include "AEventObj.h"

#include "ACodePage.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

TAEvent::TAEvent(int32_t ownerId, const QString& name) : m_name(name), m_ownerId(ownerId) {}

// Inserts before the first heavier handler, so equal weights stay in order of connection. With
// weights 10, 20, 30, a new 20 stops at the 30 and gets index 2.
int TAEvent::Connect(AEventProc proc, int32_t weight) {
    if (!proc)
        return 0;
    const Handler entry{proc, weight};
    // No int32_t is greater than LastWeight, so the scan could find no place and the handler goes
    // straight to the end.
    if (weight != LastWeight) {
        for (qsizetype i = 0; i < m_handlers.size(); ++i) {
            if (m_handlers[i].Weight > weight) {
                m_handlers.insert(i, entry);
                return int(i);
            }
        }
    }
    m_handlers.append(entry);
    return int(m_handlers.size() - 1);
}

// A proc connected twice loses just its earliest entry, so it needs one call for each connection.
int TAEvent::Disconnect(AEventProc proc) {
    for (qsizetype i = 0; i < m_handlers.size(); ++i) {
        if (m_handlers[i].Proc == proc) {
            m_handlers.removeAt(i);
            return int(i);
        }
    }
    return -1;
}

void TAEvent::Delete(int index) {
    if (index < 0 || index >= m_handlers.size())
        throw std::out_of_range("TAEvent::Delete: handler index out of range");
    m_handlers.removeAt(index);
}

void TAEvent::Clear() {
    m_handlers.clear();
}

int TAEvent::Run(int32_t param) {
    // A copy: handlers may change the list, or free the event, while it runs.
    const QList<Handler> handlers = m_handlers;
    // Taken before the first call for the same reason as the list: a handler may free the event,
    // so the loop must not touch any member.
    const int32_t ownerId = m_ownerId;
    int completed = 0;
    for (const Handler& h : handlers) {
        try {
            h.Proc(ownerId, param);
            ++completed;
        } catch (...) {
        }
    }
    return completed;
}

void EventClear(TAEvent* event) {
    if (event)
        event->Clear();
}

int EventConnect(TAEvent* event, AEventProc proc, int32_t weight) {
    return event ? event->Connect(proc, weight) : -1;
}

int EventDisconnect(TAEvent* event, AEventProc proc) {
    return event ? event->Disconnect(proc) : -2;
}

void EventFree(TAEvent* event) {
    // The unique_ptr deletes the event at the end of the scope; a null pointer deletes nothing.
    std::unique_ptr<TAEvent> owned(event);
}

int EventCount(TAEvent* event) {
    return event ? event->Count() : -2;
}

int EventRun(TAEvent* event, int32_t param) {
    return event ? event->Run(param) : -2;
}

// The copies write at most size units and end with a terminator whenever one
// fits; the result is the name's full length.
int EventGetNamePChar(TAEvent* event, char* buffer, int32_t size) {
    if (!event)
        return -2;
    const QByteArray name = CodePage1251::encode(event->GetName());
    if (buffer && size > 0) {
        // One unit is held back for the terminator. A name of 5 bytes with size 4 copies 3 bytes,
        // ends at buffer[3] and still returns 5, so a result of size or more means the name was
        // cut. A null buffer just asks for the length.
        const int n = std::min<int>(int(name.size()), size - 1);
        std::copy_n(name.constData(), n, buffer);
        buffer[n] = '\0';
    }
    return int(name.size());
}

int EventGetNamePWChar(TAEvent* event, AWideChar* buffer, int32_t size) {
    if (!event)
        return -2;
    // The local string owns the units that utf16() points to, so it must live until the copy is
    // done.
    const QString name = event->GetName();
    if (buffer && size > 0) {
        const int n = std::min<int>(int(name.size()), size - 1);
        std::copy_n(reinterpret_cast<const AWideChar*>(name.utf16()), n, buffer);
        buffer[n] = 0;
    }
    return int(name.size());
}

TAEvent* EventCreate(int32_t ownerId, const AWideChar* name) {
    return new TAEvent(ownerId, AWideToQString(name));
}

TAEvent* EventCreatePWChar(int32_t ownerId, const AWideChar* name) {
    QString text;
    // Counts the units up to the first zero; a null name gives an event with an empty name.
    if (name) {
        qsizetype len = 0;
        while (name[len])
            ++len;
        text = QString(reinterpret_cast<const QChar*>(name), len);
    }
    return new TAEvent(ownerId, text);
}

TAEvent* EventCreatePChar(int32_t ownerId, const char* name) {
    return new TAEvent(ownerId,
                       name ? CodePage1251::decode(name, qsizetype(std::strlen(name))) : QString());
}

TAEvent* EventCreateAStr(int32_t ownerId, const AString_Type* name) {
    return new TAEvent(ownerId, name ? AWideToQString(name->Str) : QString());
}
