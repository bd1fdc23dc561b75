#pragma once
// Dictionary from case-insensitive string keys to untyped references, on the
// red-black tree. The dictionary never frees its values unless asked to.

#include "RBTree.h"
#include "Vectors.h"

class EDicError : public std::runtime_error {
public:
    explicit EDicError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

struct TDicRecord {
    QString Key;
    void* Value = nullptr;
};

class TDic : public TRBTree<TDicRecord> {
public:
    using TRBTree<TDicRecord>::TRBTree;
    // True when the key was new; otherwise the old value is replaced (not freed).
    bool Put(const QString& key, void* value);
    // "Key '%s' not found" (EDicError) when absent.
    void Remove(const QString& key);
    // The value field of the key's node, nullptr when absent.
    void** FindValue(const QString& key) const;
};

class TStrPtrDic : public TDic {
public:
    TStrPtrDic();
    // Locale-independent, case-insensitive comparison mapped to -1, 0, 1.
    static int CompareKeys(const QString& a, const QString& b);
    // Frees every value as a TVectorObject (only for dictionaries that hold such).
    void FreeValues();
};
