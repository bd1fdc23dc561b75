/*
 * Maps attribute type codes to names and storage sizes and back through one constant table. Code
 * and name lookups share that table, so its row order has to follow the enum.
 */
#include "AttrType.h"

#include "VStream.h"

#include <stdexcept>

namespace {
struct TypeRow {
    const char* name;
    int32_t size;
};
// Row i describes code i + 1: code 14 reads kTypes[13], which is Float80 with 10 bytes.
constexpr TypeRow kTypes[kAttrTypeCount] = {
    {"Int8", 1},   {"UInt8", 1},   {"Bool", 1},    {"Char", 1},     {"Int16", 2},
    {"UInt16", 2}, {"Int32", 4},   {"UInt32", 4},  {"Pointer", 4},  {"AutoFree", 4},
    {"String", 4}, {"Float32", 4}, {"Float64", 8}, {"Float80", 10}, {"WideString", 4}};

QString asciiUpper(const QString& s) {
    QString out = s;
    // Only a to z change, whatever the locale; other letters must match exactly. The caller's
    // string stays untouched because out is a copy.
    for (auto& c : out)
        if (c.unicode() >= 'a' && c.unicode() <= 'z')
            c = QChar(c.unicode() - 32);
    return out;
}
} // namespace

bool IsValidAttrType(int code) {
    return code >= 1 && code <= kAttrTypeCount;
}

QString AttrTypeName(int code) {
    return IsValidAttrType(code) ? QString::fromLatin1(kTypes[code - 1].name) : QString();
}

int32_t AttrTypeSize(int code) {
    return IsValidAttrType(code) ? kTypes[code - 1].size : 0;
}

TAttrType AttrTypeByName(const QString& name) {
    const QString up = asciiUpper(name);
    for (int i = 0; i < kAttrTypeCount; ++i)
        if (asciiUpper(QString::fromLatin1(kTypes[i].name)) == up)
            return TAttrType(i + 1);
    throw std::runtime_error(("AttrTypeByName error: " +
                              FormatIfPercent(QStringLiteral("wrong attribute name '%s'"), name))
                                 .toStdString());
}
