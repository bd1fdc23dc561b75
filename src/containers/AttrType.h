#pragma once
// Attribute types: code (from 1), name and byte size of a value.
//
// Pointer, AutoFree, String and WideString values take 4 bytes in a set's
// storage. On 64-bit Linux these 4 bytes hold a 32-bit slot index into the
// set's own table of references (0 = nil or the empty text), not an address.

#include <QString>
#include <cstdint>

enum TAttrType : uint8_t {
    atInt8 = 1,
    atUInt8,
    atBool,
    atChar,
    atInt16,
    atUInt16,
    atInt32,
    atUInt32,
    atPointer,
    atAutoFree,
    atString,
    atFloat32,
    atFloat64,
    atFloat80,
    atWideString
};

constexpr int kAttrTypeCount = 15;

bool IsValidAttrType(int code);
// Name and size of a valid code; "" and 0 otherwise.
QString AttrTypeName(int code);
int32_t AttrTypeSize(int code);
// Case-insensitive (ASCII letters) lookup; an unknown name raises
// std::runtime_error "AttrTypeByName error: wrong attribute name '<name>'".
TAttrType AttrTypeByName(const QString& name);
