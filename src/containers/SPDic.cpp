/*
 * Looks up, stores and removes values by building a probe record around the key and handing it to
 * the tree's search. Only the values are untyped, so freeing them is a separate step that needs to
 * know their class.
 */
#include "SPDic.h"

#include "StrLst.h"

bool TDic::Put(const QString& key, void* value) {
    Node* n;
    // On a miss n is the parent for InsertAt, which saves a second search.
    if (Find(TDicRecord{key, nullptr}, n)) {
        n->Rec.Value = value;
        return false;
    }
    InsertAt(TDicRecord{key, value}, n);
    return true;
}

void TDic::Remove(const QString& key) {
    Node* n = FindNode(TDicRecord{key, nullptr});
    if (!n)
        throw EDicError(FormatIfPercent(QStringLiteral("Key '%s' not found"), key));
    DeleteNode(n);
}

void** TDic::FindValue(const QString& key) const {
    Node* n = FindNode(TDicRecord{key, nullptr});
    return n ? &n->Rec.Value : nullptr;
}

TStrPtrDic::TStrPtrDic()
    : TDic([](const TDicRecord& a, const TDicRecord& b) { return CompareKeys(a.Key, b.Key); }) {}

int TStrPtrDic::CompareKeys(const QString& a, const QString& b) {
    return TStrLst::CompareStrings(a, b);
}

void TStrPtrDic::FreeValues() {
    ForEach([](TDicRecord& r) {
        // The cast from void* adjusts nothing, so the value must have been stored as a
        // TVectorObject pointer. Keys stay in the dictionary with null values.
        std::unique_ptr<TVectorObject> owned(static_cast<TVectorObject*>(r.Value));
        r.Value = nullptr;
    });
}
