/*
 * Keeps flags one per byte and compares or combines them with another vector. When both operands
 * have the same dynamic type, the work is done on whole vectors; otherwise the other side is read
 * item by item through the virtual Get, so a derived class may encode its items differently. The
 * default byte travels with the items in streams and assignment.
 */
#include "Boolv.h"

#include "VectProc.h"

#include <cstring>
#include <typeinfo>

TBoolVector::TBoolVector(int32_t count, bool defaultValue)
    : TSortableVector(1), m_default(defaultValue ? 1 : 0) {
    // m_default is already set here, since InitItems fills from it. During construction a virtual
    // call reaches this class's InitItems, not a derived override.
    SetCount(count);
}

void TBoolVector::InitItems(int32_t byteOffset, int32_t itemCount) {
    if (itemCount > 0)
        std::memset(Data() + byteOffset, m_default, size_t(itemCount));
}

void TBoolVector::WriteToStream(TVStream& stream) const {
    TVector::WriteToStream(stream);
    stream.WriteByte(m_default);
}

void TBoolVector::ReadFromStream(TVStream& stream) {
    TVector::ReadFromStream(stream);
    // Must mirror WriteToStream: items first, then the default byte.
    m_default = stream.ReadByte();
}

void TBoolVector::Assign(const TVector& source) {
    const auto* b = dynamic_cast<const TBoolVector*>(&source);
    if (!b)
        ClassError(QStringLiteral("Assign error"));
    TVector::Assign(source);
    m_default = b->m_default;
}

bool TBoolVector::EqualTo(const TVector& other) const {
    const auto* b = dynamic_cast<const TBoolVector*>(&other);
    if (!b)
        ClassError(QStringLiteral("Incompatible classes"));
    if (typeid(*b) == typeid(*this))
        return TVector::EqualTo(other);
    if (b->Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (Get(i) != b->Get(i))
            return false;
    return true;
}

int TBoolVector::Compare(int32_t index, const void* value) const {
    // Bit 7 of the item is dropped but value is used whole: 0x81 against 1 gives 0.
    return int(Data()[index] & 0x7F) - int(*static_cast<const uint8_t*>(value));
}

void TBoolVector::Exchange(int32_t i, int32_t j) {
    // The first value is saved before Set overwrites it; Get and Set let derived encodings take
    // part.
    const bool a = Get(i);
    Set(i, Get(j));
    Set(j, a);
}

void TBoolVector::GetUntyped(int32_t index, void* buffer) const {
    *static_cast<uint8_t*>(buffer) = Data()[index];
}

void TBoolVector::Insert(int32_t index, bool value) {
    InsertSpace(index);
    Set(index, value);
}

void TBoolVector::Fill(bool value) {
    for (int32_t i = 0; i < Count(); ++i)
        Set(i, value);
}

const TBoolVector& TBoolVector::checkedOther(const TVector& other) const {
    const auto* b = dynamic_cast<const TBoolVector*>(&other);
    if (!b)
        ClassError(QStringLiteral("Incompatible classes"));
    // A longer operand is accepted, and its surplus items are ignored because callers loop to
    // their own Count().
    if (b->Count() < Count())
        ClassError(QStringLiteral("Wrong vector size (%d)"), b->Count());
    return *b;
}

void TBoolVector::AndVector(const TVector& other) {
    const TBoolVector& b = checkedOther(other);
    if (typeid(b) == typeid(*this)) {
        AndByteArrays(Data(), b.Data(), Count());
        return;
    }
    for (int32_t i = 0; i < Count(); ++i)
        Data()[i] = (Data()[i] != 0 && b.Get(i)) ? 1 : 0;
}

void TBoolVector::OrVector(const TVector& other) {
    const TBoolVector& b = checkedOther(other);
    if (typeid(b) == typeid(*this)) {
        OrByteArrays(Data(), b.Data(), Count());
        return;
    }
    for (int32_t i = 0; i < Count(); ++i)
        Data()[i] = (Data()[i] != 0 || b.Get(i)) ? 1 : 0;
}

void TBoolVector::XorVector(const TVector& other) {
    const TBoolVector& b = checkedOther(other);
    if (typeid(b) == typeid(*this)) {
        XorByteArrays(Data(), b.Data(), Count());
        return;
    }
    // Get yields 0 or 1, so only bit 0 can change: 1 with true becomes 0.
    for (int32_t i = 0; i < Count(); ++i)
        Data()[i] ^= uint8_t(b.Get(i));
}

void TBoolVector::NotVector() {
    NotBoolArray(Data(), Count());
}

int32_t TBoolVector::NumberOfTrue() const {
    return CountBytes(Data(), 1, Count());
}
