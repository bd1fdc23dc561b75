/*
 * Implements a string list whose texts are limited to the Windows-1251 characters, and its
 * procedure interface in two layers. The Strings functions work on a list pointer and report
 * errors by exceptions. The Collections functions take handles, call the first layer and turn
 * exceptions into return codes, and CollectionsProcs gathers them in a table. The AStr helpers at
 * the end copy text into and out of AString_Type records.
 */
#include "ACollections.h"

#include "ACodePage.h"

QString TStringList::toListText(const QString& text) {
    // The round trip replaces each character outside the code page by "?", so a Greek alpha is
    // stored as a question mark. Texts pass through here on add, insert and assign.
    return CodePage1251::decode(CodePage1251::encode(text));
}

int TStringList::add(const QString& text) {
    m_items.append(toListText(text));
    return int(m_items.size()) - 1;
}

void TStringList::insert(int index, const QString& text) {
    // An index equal to the count is allowed and appends; remove and at reject it.
    if (index < 0 || index > count())
        throw EStringListError("List index out of bounds");
    m_items.insert(index, toListText(text));
}

void TStringList::remove(int index) {
    if (index < 0 || index >= count())
        throw EStringListError("List index out of bounds");
    m_items.removeAt(index);
}

QString TStringList::at(int index) const {
    if (index < 0 || index >= count())
        throw EStringListError("List index out of bounds");
    return m_items.at(index);
}

void TStringList::assign(const QStringList& texts) {
    m_items.clear();
    for (const QString& t : texts)
        m_items.append(toListText(t));
}

namespace {
// Turns a null list into an exception, which the guarded procedures then report as -1.
TStringList& need(TStringList* list) {
    if (!list)
        throw std::invalid_argument("No string list");
    return *list;
}

// Keeps exceptions from crossing the procedure interface. The code -1 cannot be mistaken for an
// index or a count, but the cause of the error is lost.
template <class F> int32_t guarded(F&& body) {
    try {
        return body();
    } catch (...) {
        return -1;
    }
}
} // namespace

int StringsAdd(TStringList* list, const QString& text) {
    return need(list).add(text);
}
void StringsClear(TStringList* list) {
    need(list).clear();
}
int StringsCount(TStringList* list) {
    return need(list).count();
}
void StringsDelete(TStringList* list, int index) {
    need(list).remove(index);
}
void StringsInsert(TStringList* list, int index, const QString& text) {
    need(list).insert(index, text);
}
TStringList* StringListCreate() {
    // The list is allocated with new and handed over as a plain pointer, so nothing here deletes
    // it later.
    return new TStringList;
}

int32_t Collections_AddAStr(AStringListHandle list, const AString_Type* text) {
    return guarded([&] {
        // A null record is an error and gives -1; on success the result is the index of the new
        // text.
        if (!text)
            throw std::invalid_argument("No text");
        return StringsAdd(StringListFromHandle(list), AWideToQString(text->Str));
    });
}

int32_t Collections_Add(AStringListHandle list, const AWideChar* text) {
    return guarded([&] { return StringsAdd(StringListFromHandle(list), AWideToQString(text)); });
}

int32_t Collections_Clear(AStringListHandle list) {
    return guarded([&] {
        StringsClear(StringListFromHandle(list));
        // Success is 0 here, as in the delete and insert procedures, whereas the add procedures
        // return an index.
        return 0;
    });
}

int32_t Collections_Count(AStringListHandle list) {
    return guarded([&] { return StringsCount(StringListFromHandle(list)); });
}

int32_t Collections_Delete(AStringListHandle list, int32_t index) {
    return guarded([&] {
        StringsDelete(StringListFromHandle(list), index);
        return 0;
    });
}

int32_t Collections_InsertAStr(AStringListHandle list, int32_t index, AString_Type text) {
    return guarded([&] {
        StringsInsert(StringListFromHandle(list), index, AWideToQString(text.Str));
        return 0;
    });
}

int32_t Collections_Insert(AStringListHandle list, int32_t index, const AWideChar* text) {
    return guarded([&] {
        StringsInsert(StringListFromHandle(list), index, AWideToQString(text));
        return 0;
    });
}

AStringListHandle Collections_CreateStringList() {
    // Has its own try block because guarded returns a number, while failure here has to be a null
    // handle.
    try {
        return StringListCreate();
    } catch (...) {
        return nullptr;
    }
}

int32_t Collections_Delete2(AStringListHandle list, int32_t index) {
    return Collections_Delete(list, index);
}

int32_t Collections_Init() {
    return 0;
}
int32_t Collections_Done() {
    return 0;
}

// The table is filled by position, so the order of the entries must match the slots of
// CollectionsProcs_Type; a swapped pair would send callers to the wrong procedure.
const CollectionsProcs_Type CollectionsProcs = {
    &Collections_AddAStr,          // 0
    &Collections_Add,              // 1
    &Collections_Clear,            // 2
    &Collections_Count,            // 3
    &Collections_Delete,           // 4
    &Collections_InsertAStr,       // 5
    &Collections_Insert,           // 6
    &Collections_CreateStringList, // 7
    &Collections_Delete2,          // 8
    &Collections_Init,             // 9
    &Collections_Done,             // 10
    {},                            // 11..31 empty
};

// The result is 0 even when the output is null or the assignment throws, so a caller cannot detect
// a failure from it.
int32_t AStrAssign(AString_Type* out, const AWideChar* text) {
    try {
        if (out)
            AWideStr_Assign(&out->Str, text, AWideStr_Len(text));
    } catch (...) {
    }
    return 0;
}

int32_t AStrAssign(AString_Type* out, const QString& text) {
    try {
        if (out)
            AWideAssign(&out->Str, text);
    } catch (...) {
    }
    return 0;
}

// Unlike AStrAssign this catches nothing, so an exception from the assignment reaches the caller.
// A null record is handled as a null source text.
void AStrToWide(AWideStr* out, const AString_Type* text) {
    if (!out)
        return;
    const AWideChar* s = text ? text->Str : nullptr;
    AWideStr_Assign(out, s, AWideStr_Len(s));
}

QString AStrToQString(const AString_Type* text) {
    // A null record gives a null QString instead of an error.
    return text ? AWideToQString(text->Str) : QString();
}

int32_t AStrings_Init() {
    return 0;
}
