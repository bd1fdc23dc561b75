/*
 * Keeps raw addresses in the base vector's byte buffer, which items() views as an array of
 * pointers. The untyped calls take the address of a pointer variable and copy one pointer's width.
 * Insert opens a gap through the base class before storing, and Move builds on it.
 */
#include "Pointerv.h"

#include <cstring>

void TPointerVector::InitItems(int32_t byteOffset, int32_t itemCount) {
    // The offset is in bytes but the count is in items: with 8-byte pointers, offset 16 and count
    // 2 clear bytes 16 to 31.
    for (int32_t i = 0; i < itemCount; ++i)
        std::memset(Data() + byteOffset + size_t(i) * sizeof(void*), 0, sizeof(void*));
}

void TPointerVector::WriteToStream(TVStream&) const {
    ClassError(QStringLiteral("Method not applicable"));
}

void TPointerVector::ReadFromStream(TVStream&) {
    ClassError(QStringLiteral("Method not applicable"));
}

void TPointerVector::Assign(const TVector& source) {
    if (!dynamic_cast<const TPointerVector*>(&source))
        ClassError(QStringLiteral("Assign error"));
    TVector::Assign(source);
}

int TPointerVector::Compare(int32_t index, const void* value) const {
    const auto a = reinterpret_cast<intptr_t>(Item(index));
    const auto b = reinterpret_cast<intptr_t>(*static_cast<void* const*>(value));
    return a < b ? -1 : (a > b ? 1 : 0);
}

void TPointerVector::Exchange(int32_t i, int32_t j) {
    std::swap(items()[i], items()[j]);
}

void TPointerVector::GetUntyped(int32_t index, void* buffer) const {
    std::memcpy(buffer, &items()[index], sizeof(void*));
}

std::unique_ptr<TPointerVector> TPointerVector::CreateCompatible() const {
    return std::make_unique<TPointerVector>();
}

void TPointerVector::SetUntyped(int32_t index, const void* pointerToPointer) {
    std::memcpy(&items()[index], pointerToPointer, sizeof(void*));
}

void TPointerVector::SetToDefault() {
    for (int32_t i = 0; i < Count(); ++i)
        items()[i] = nullptr;
}

void TPointerVector::Concat(const TPointerVector& other) {
    const int32_t old = Count();
    // Read before SetCount, so a list can be appended to itself: [a, b] becomes [a, b, a, b].
    const int32_t n = other.Count();
    SetCount(old + n);
    for (int32_t i = 0; i < n; ++i)
        items()[old + i] = other.Item(i);
}

void TPointerVector::Insert(int32_t index, void* p) {
    InsertSpace(index);
    items()[index] = p;
}

void TPointerVector::Move(int32_t from, int32_t to) {
    if (from == to)
        return;
    void* p = Item(from);
    // The plain removal: an owning subclass must not release what moves.
    TVector::Delete(from);
    // The removal has already shifted later items down: for [a, b, c], moving 0 to 2 leaves [b,
    // c], then gives [b, c, a].
    Insert(to, p);
}

int32_t TPointerVector::IndexFrom(int32_t start, const void* p) const {
    // A negative start searches from the beginning; one at or past Count finds nothing and gives
    // -1.
    if (start < 0)
        start = 0;
    for (int32_t i = start; i < Count(); ++i)
        if (Item(i) == p)
            return i;
    return -1;
}
