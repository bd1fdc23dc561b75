#pragma once
// List of untyped pointers. It never owns what its items point to.
//
// Items are native pointers (8 bytes on 64-bit Linux); a pointer list is never
// written to a stream, so its width is not part of any stored form.

#include "Vectors.h"

#include <memory>

class TPointerVector : public TSortableVector {
public:
    TPointerVector() : TSortableVector(int32_t(sizeof(void*))) {}
    const char* ClassName() const override { return "TPointerVector"; }

    void InitItems(int32_t byteOffset, int32_t itemCount) override;
    // Pointers are never streamed: "Method not applicable".
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;
    // The source must be a pointer vector: "Assign error" otherwise.
    void Assign(const TVector& source) override;
    // Compares the addresses as signed integers.
    int Compare(int32_t index, const void* value) const override;
    void Exchange(int32_t i, int32_t j) override;
    void GetUntyped(int32_t index, void* buffer) const override;

    virtual std::unique_ptr<TPointerVector> CreateCompatible() const;
    virtual void SetUntyped(int32_t index, const void* pointerToPointer);
    virtual void SetToDefault();
    virtual void Concat(const TPointerVector& other);

    void* Item(int32_t index) const { return items()[index]; }
    void SetItem(int32_t index, void* p) { items()[index] = p; }
    int32_t Add(void* p) {
        const int32_t at = Count();
        Insert(at, p);
        return at;
    }
    void Insert(int32_t index, void* p);
    // Takes the pointer out of from and inserts it at to (counted after the removal).
    void Move(int32_t from, int32_t to);
    int32_t IndexFrom(int32_t start, const void* p) const;
    int32_t IndexOf(const void* p) const { return IndexFrom(0, p); }

protected:
    void** items() { return reinterpret_cast<void**>(Data()); }
    void* const* items() const { return reinterpret_cast<void* const*>(Data()); }
};
