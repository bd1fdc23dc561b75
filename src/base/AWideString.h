#pragma once
/*
 * Wide strings that cross the procedure tables between the program and its
 * plug-ins: length-prefixed UTF-16, zero-terminated, allocated and freed
 * through one allocator.
 *
 * Layout: a 32-bit byte count (without the terminator) stands immediately
 * before the first character; an AWideStr points at the first character, so
 * it reads as a zero-terminated UTF-16 text. A null AWideStr is the empty text.
 *
 * The functions are inline over the C library's malloc and free. Program and
 * plug-ins share the one C library of the process, so either side may free or
 * reassign what the other allocated. An "out text" parameter is an AWideStr*
 * whose old value the callee frees before it stores the new one.
 *
 * This header is plain C so that plug-ins can be written in C as well.
 */

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint16_t AWideChar;
typedef AWideChar* AWideStr;

/* A copy of len UTF-16 units of text (text may be null when len is 0).
   Returns null for an empty text or when memory runs out. */
static inline AWideStr AWideStr_Alloc(const AWideChar* text, uint32_t len) {
    if (len == 0)
        return NULL;
    if (len > (UINT32_MAX - sizeof(uint32_t) - sizeof(AWideChar)) / sizeof(AWideChar))
        return NULL;
    uint32_t bytes = len * (uint32_t)sizeof(AWideChar);
    unsigned char* block = (unsigned char*)malloc(sizeof(uint32_t) + bytes + sizeof(AWideChar));
    if (!block)
        return NULL;
    memcpy(block, &bytes, sizeof(uint32_t));
    AWideStr s = (AWideStr)(block + sizeof(uint32_t));
    if (text)
        memcpy(s, text, bytes);
    else
        memset(s, 0, bytes);
    s[len] = 0;
    return s;
}

/* Number of UTF-16 units of the text; 0 for null. */
static inline uint32_t AWideStr_Len(const AWideChar* s) {
    if (!s)
        return 0;
    uint32_t bytes;
    memcpy(&bytes, (const unsigned char*)s - sizeof(uint32_t), sizeof(uint32_t));
    return bytes / (uint32_t)sizeof(AWideChar);
}

static inline void AWideStr_Free(AWideStr s) {
    if (s)
        free((unsigned char*)s - sizeof(uint32_t));
}

/* Frees *out and stores a copy of the text in it. */
static inline void AWideStr_Assign(AWideStr* out, const AWideChar* text, uint32_t len) {
    if (!out)
        return;
    AWideStr fresh = AWideStr_Alloc(text, len);
    AWideStr_Free(*out);
    *out = fresh;
}

/* The base library's string record: its first field is the wide string, the
   other bytes are never read. */
typedef struct AString_Type {
    AWideStr Str;
    uint8_t Reserved[16 - sizeof(AWideStr)];
} AString_Type;

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(AString_Type) == 16, "AString_Type is a 16-byte record");

#include <QString>

// Conversions between QString and the table strings, for the program's side.
inline QString AWideToQString(const AWideChar* s) {
    return s ? QString(reinterpret_cast<const QChar*>(s), qsizetype(AWideStr_Len(s))) : QString();
}

inline AWideStr QStringToAWide(const QString& text) {
    return AWideStr_Alloc(reinterpret_cast<const AWideChar*>(text.utf16()),
                          uint32_t(text.size()));
}

inline void AWideAssign(AWideStr* out, const QString& text) {
    AWideStr_Assign(out, reinterpret_cast<const AWideChar*>(text.utf16()), uint32_t(text.size()));
}

// Owns one AWideStr for the length of a scope, for callers of out-text slots.
class AWideHolder {
public:
    AWideHolder() = default;
    explicit AWideHolder(const QString& text) : m_s(QStringToAWide(text)) {}
    ~AWideHolder() { AWideStr_Free(m_s); }
    AWideHolder(const AWideHolder&) = delete;
    AWideHolder& operator=(const AWideHolder&) = delete;
    AWideStr* out() { return &m_s; }
    AWideStr get() const { return m_s; }
    QString text() const { return AWideToQString(m_s); }

private:
    AWideStr m_s = nullptr;
};
#endif
