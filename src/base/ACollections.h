#pragma once
// String lists and the Collections table through which modules and plug-ins
// fill them. A list holds legacy single-byte texts: every text put in passes
// through the Windows-1251 code page, so characters outside it become '?'.
// Lists cross the tables as opaque pointers (a TStringList*).

#include "AWideString.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* AStringListHandle;

typedef struct CollectionsProcs_Type {
    int32_t (*AddAStr)(AStringListHandle list, const AString_Type* text);            // 0
    int32_t (*Add)(AStringListHandle list, const AWideChar* text);                   // 1
    int32_t (*Clear)(AStringListHandle list);                                        // 2
    int32_t (*Count)(AStringListHandle list);                                        // 3
    int32_t (*Delete)(AStringListHandle list, int32_t index);                        // 4
    int32_t (*InsertAStr)(AStringListHandle list, int32_t index, AString_Type text); // 5
    int32_t (*Insert)(AStringListHandle list, int32_t index, const AWideChar* text); // 6
    AStringListHandle (*CreateStringList)(void);                                     // 7
    int32_t (*Delete2)(AStringListHandle list, int32_t index);                       // 8
    int32_t (*Init)(void);                                                           // 9
    int32_t (*Done)(void);                                                           // 10
    void* Reserved[21];                                                              // 11..31
} CollectionsProcs_Type;

#ifdef __cplusplus
} // extern "C"

#define VZ_COLLECTIONS_SLOT(field, n)                                                              \
    static_assert(offsetof(CollectionsProcs_Type, field) == (n) * sizeof(void*), #field " slot")
VZ_COLLECTIONS_SLOT(AddAStr, 0);
VZ_COLLECTIONS_SLOT(Add, 1);
VZ_COLLECTIONS_SLOT(Clear, 2);
VZ_COLLECTIONS_SLOT(Count, 3);
VZ_COLLECTIONS_SLOT(Delete, 4);
VZ_COLLECTIONS_SLOT(InsertAStr, 5);
VZ_COLLECTIONS_SLOT(Insert, 6);
VZ_COLLECTIONS_SLOT(CreateStringList, 7);
VZ_COLLECTIONS_SLOT(Delete2, 8);
VZ_COLLECTIONS_SLOT(Init, 9);
VZ_COLLECTIONS_SLOT(Done, 10);
VZ_COLLECTIONS_SLOT(Reserved, 11);
#undef VZ_COLLECTIONS_SLOT
static_assert(sizeof(CollectionsProcs_Type) == 32 * sizeof(void*), "32 slots");

#include <QString>
#include <QStringList>

#include <stdexcept>

class EStringListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// The string list. Indexes outside the list throw EStringListError.
class TStringList {
public:
    TStringList() = default;

    int add(const QString& text);
    void insert(int index, const QString& text); // 0 .. count
    void remove(int index);                      // 0 .. count-1
    void clear() { m_items.clear(); }
    int count() const { return int(m_items.size()); }
    QString at(int index) const;
    const QStringList& items() const { return m_items; }
    // Replaces the content (each text through the code page).
    void assign(const QStringList& texts);

    // A text as the list keeps it: through Windows-1251 and back.
    static QString toListText(const QString& text);

private:
    QStringList m_items;
};

inline TStringList* StringListFromHandle(AStringListHandle h) {
    return static_cast<TStringList*>(h);
}

// Direct helpers, unguarded: a null list or a bad index throws.
int StringsAdd(TStringList* list, const QString& text);
void StringsClear(TStringList* list);
int StringsCount(TStringList* list);
void StringsDelete(TStringList* list, int index);
void StringsInsert(TStringList* list, int index, const QString& text);
// A new list; the caller owns it.
TStringList* StringListCreate();

// The table procedures (guarded: -1 on an exception, nullptr from Create).
int32_t Collections_AddAStr(AStringListHandle list, const AString_Type* text);
int32_t Collections_Add(AStringListHandle list, const AWideChar* text);
int32_t Collections_Clear(AStringListHandle list);
int32_t Collections_Count(AStringListHandle list);
int32_t Collections_Delete(AStringListHandle list, int32_t index);
int32_t Collections_InsertAStr(AStringListHandle list, int32_t index, AString_Type text);
int32_t Collections_Insert(AStringListHandle list, int32_t index, const AWideChar* text);
AStringListHandle Collections_CreateStringList();
int32_t Collections_Delete2(AStringListHandle list, int32_t index);
int32_t Collections_Init(); // 0
int32_t Collections_Done(); // 0

extern const CollectionsProcs_Type CollectionsProcs;

// --- AString_Type helpers ----------------------------------------------------

// Frees the record's old text and stores a copy of the text; 0 (exceptions
// are swallowed). The record's text must be null or a table string.
int32_t AStrAssign(AString_Type* out, const AWideChar* text);
int32_t AStrAssign(AString_Type* out, const QString& text);
// *out := a copy of the record's text (empty for a null record).
void AStrToWide(AWideStr* out, const AString_Type* text);
// The record's text (empty for a null record).
QString AStrToQString(const AString_Type* text);
// Initialisation entry of the string helpers; 0.
int32_t AStrings_Init();
#endif
