/*
 * Holds attribute values in one packed byte array, laid out by a TAttrMap that gives each name a
 * type and an offset. Plain values lie in the bytes themselves; strings, pointers and owned
 * objects lie in a slot table, and the bytes hold only a 4-byte slot number. Storage grows on
 * demand, so it may be shorter than the map's layout. Binary streams carry the values in the map's
 * key order without names, so the reader needs the same map as the writer. TAutoAttrSet owns its
 * map and therefore puts it in front of the values.
 */
#include "AttrSet.h"

#include "ACodePage.h"

#include <QStringList>
#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <limits>

// GetFloat80At and SetFloat80At copy exactly 10 bytes of a long double, which holds the whole
// value only in this format. Where long double is a plain double (53 digits) the build stops here.
static_assert(std::numeric_limits<long double>::digits == 64,
              "Float80 values are the x87 extended format");

namespace {
// These types keep a slot number in the bytes instead of the value. FreeValues, ClearValue and
// AssignValues rely on this list: a reference type left out of it would have its number copied or
// wiped as if it were plain data.
bool isRefType(int t) {
    return t == atPointer || t == atAutoFree || t == atString || t == atWideString;
}
} // namespace

// ---- text conversions

QString AttrFloatToText(long double value) {
    // At most 15 significant digits are written, so rounding noise of the binary form disappears:
    // 0.1 + 0.2 gives "0.3". From 1e15 on the exponent form is used.
    return QString::number(double(value), 'g', 15);
}

// Accepts a point or a comma as the decimal separator and demands that the whole text is a number.
// Anything else, empty text included, throws with the trimmed text in the message.
long double AttrTextToFloat(const QString& text) {
    const QString trimmed = text.trimmed();
    QString s = trimmed;
    // A comma counts as the separator only when there is no point: "1,5" becomes "1.5", while
    // "1,234.5" stays as it is and fails because the parser stops at the comma.
    if (!s.contains(QLatin1Char('.')) && s.contains(QLatin1Char(',')))
        s.replace(QLatin1Char(','), QLatin1Char('.'));
    const QByteArray bytes = s.toLatin1();
    bool ok = !bytes.isEmpty() && s.size() == bytes.size();
    long double v = 0;
    if (ok) {
        const char* begin = bytes.constData();
        char* end = nullptr;
        // LC_NUMERIC stays "C", so the point is the separator here.
        v = std::strtold(begin, &end);
        ok = end == begin + bytes.size() && bytes.front() != ' ';
        // strtold also takes infinities, NaN and hexadecimal numbers, none of which count as a
        // number here.
        const QByteArray low = bytes.toLower();
        if (low.contains("inf") || low.contains("nan") || low.contains('x'))
            ok = false;
    }
    if (!ok)
        throw std::runtime_error(
            FormatIfPercent(QStringLiteral("Can't convert '%s' to float"), trimmed).toStdString());
    return v;
}

// Control codes have no visible form and are written as a number: 10 gives "#10", while 65 gives
// "A".
QString AttrCharToText(uint8_t code) {
    if (code < 32)
        return QStringLiteral("#%1").arg(code);
    return QString(QChar(CodePage1251::toUnicode(code)));
}

// The reverse of AttrCharToText. A single character is tried first, so "#" alone is the character
// itself and only a longer text such as "#10" is read as a code; "#256" is out of range and
// throws.
uint8_t AttrTextToChar(const QString& text) {
    if (text.size() == 1 && CodePage1251::canEncode(text.at(0).unicode()))
        return CodePage1251::fromUnicode(text.at(0).unicode());
    if (text.size() >= 2 && text.at(0) == QLatin1Char('#')) {
        bool ok = false;
        const int code = text.mid(1).toInt(&ok, 10);
        if (ok && code >= 0 && code <= 255)
            return uint8_t(code);
    }
    throw std::runtime_error(
        FormatIfPercent(QStringLiteral("Illegal character '%s'"), text).toStdString());
}

// ---- TAttrSet

TAttrSet::TAttrSet(TAttrMap* map) : TVector(1), m_map(map) {}

// m_map is taken from m_ownedMap, so the class must declare m_ownedMap first: members are
// initialised in the order of declaration, not of this list.
TAttrSet::TAttrSet(std::unique_ptr<TAttrMap> ownedMap)
    : TVector(1), m_ownedMap(std::move(ownedMap)), m_map(m_ownedMap.get()) {}

// FreeValues still walks the map here, so a map that the set only borrows must outlive the set.
TAttrSet::~TAttrSet() {
    FreeValues();
}

// Bytes that the storage lacks read as zero. With 6 bytes stored, 4 bytes at offset 4 give the two
// that exist and two zeros. This lets const readers work on short storage without growing it.
void TAttrSet::readBytes(int32_t offset, int32_t size, void* out) const {
    std::memset(out, 0, size_t(size));
    if (offset < 0 || offset >= Count())
        return;
    const int32_t n = std::min(size, Count() - offset);
    std::memcpy(out, Data() + offset, size_t(n));
}

// Makes the storage reach the end of a value of this type at the offset; it never shrinks it. The
// sum is taken in 64 bits so that an offset near the top of the int32_t range is refused instead
// of wrapping round to a small size.
void TAttrSet::Reserve(int32_t offset, int type) {
    const int64_t need = int64_t(offset) + AttrTypeSize(type);
    if (offset < 0 || need > INT32_MAX)
        ClassError(QStringLiteral("Error in parameters"));
    if (Count() < need)
        SetCount(int32_t(need));
}

// Reading grows the storage too, which is why the getters by offset built on this are not const.
// The value is copied out with memcpy because values are packed without alignment and a direct
// load could be misaligned. V must have the size that AttrTypeSize gives for the type.
template <class V> V TAttrSet::getFixed(int32_t offset, int type) {
    Reserve(offset, type);
    V v;
    std::memcpy(&v, Data() + offset, sizeof(V));
    return v;
}

template <class V> void TAttrSet::setFixed(int32_t offset, int type, V v) {
    Reserve(offset, type);
    std::memcpy(Data() + offset, &v, sizeof(V));
}

int8_t TAttrSet::GetInt8At(int32_t o) {
    return getFixed<int8_t>(o, atInt8);
}
void TAttrSet::SetInt8At(int32_t o, int8_t v) {
    setFixed(o, atInt8, v);
}
uint8_t TAttrSet::GetUInt8At(int32_t o) {
    return getFixed<uint8_t>(o, atUInt8);
}
void TAttrSet::SetUInt8At(int32_t o, uint8_t v) {
    setFixed(o, atUInt8, v);
}
bool TAttrSet::GetBoolAt(int32_t o) {
    // A byte other than 0 reads as true, although SetBoolAt writes only 0 or 1.
    return getFixed<uint8_t>(o, atBool) != 0;
}
void TAttrSet::SetBoolAt(int32_t o, bool v) {
    setFixed<uint8_t>(o, atBool, v ? 1 : 0);
}
uint8_t TAttrSet::GetCharAt(int32_t o) {
    return getFixed<uint8_t>(o, atChar);
}
void TAttrSet::SetCharAt(int32_t o, uint8_t v) {
    setFixed(o, atChar, v);
}
int16_t TAttrSet::GetInt16At(int32_t o) {
    return getFixed<int16_t>(o, atInt16);
}
void TAttrSet::SetInt16At(int32_t o, int16_t v) {
    setFixed(o, atInt16, v);
}
uint16_t TAttrSet::GetUInt16At(int32_t o) {
    return getFixed<uint16_t>(o, atUInt16);
}
void TAttrSet::SetUInt16At(int32_t o, uint16_t v) {
    setFixed(o, atUInt16, v);
}
int32_t TAttrSet::GetInt32At(int32_t o) {
    return getFixed<int32_t>(o, atInt32);
}
void TAttrSet::SetInt32At(int32_t o, int32_t v) {
    setFixed(o, atInt32, v);
}
uint32_t TAttrSet::GetUInt32At(int32_t o) {
    return getFixed<uint32_t>(o, atUInt32);
}
void TAttrSet::SetUInt32At(int32_t o, uint32_t v) {
    setFixed(o, atUInt32, v);
}
float TAttrSet::GetFloat32At(int32_t o) {
    return getFixed<float>(o, atFloat32);
}
void TAttrSet::SetFloat32At(int32_t o, float v) {
    setFixed(o, atFloat32, v);
}
double TAttrSet::GetFloat64At(int32_t o) {
    return getFixed<double>(o, atFloat64);
}
void TAttrSet::SetFloat64At(int32_t o, double v) {
    setFixed(o, atFloat64, v);
}

// Only the first 10 bytes of a long double carry its value; the rest is padding that has no place
// in the storage, so sizeof must not be used here as getFixed does.
long double TAttrSet::GetFloat80At(int32_t o) {
    Reserve(o, atFloat80);
    long double v = 0;
    std::memcpy(&v, Data() + o, 10);
    return v;
}

void TAttrSet::SetFloat80At(int32_t o, long double v) {
    Reserve(o, atFloat80);
    std::memcpy(Data() + o, &v, 10);
}

// A reference beyond the storage reads as 0, which slot takes as no value.
uint32_t TAttrSet::refAt(int32_t offset) const {
    uint32_t ref = 0;
    readBytes(offset, 4, &ref);
    return ref;
}

void TAttrSet::writeRef(int32_t offset, uint32_t ref) {
    // Missing bytes already read as a null reference, so writing one there need not grow the
    // storage.
    if (ref == 0 && (offset < 0 || offset >= Count()))
        return;
    if (ref != 0)
        Reserve(offset, atPointer);
    // A null reference may fall on the last bytes of storage that ends inside it; only the bytes
    // that exist are written then.
    const int32_t n = std::min<int32_t>(4, Count() - offset);
    std::memcpy(Data() + offset, &ref, size_t(n));
}

// References count from 1 so that zeroed bytes mean no value: reference 3 is m_slots[2]. A number
// out of range or of a released slot gives null.
const TAttrSet::Slot* TAttrSet::slot(uint32_t ref) const {
    if (ref == 0 || ref > m_slots.size() || !m_slots[ref - 1].Used)
        return nullptr;
    return &m_slots[ref - 1];
}

// Released slots are used again, the latest first, before the table grows. For a new slot the size
// after adding is its reference, so the first one gets 1.
uint32_t TAttrSet::newSlot() {
    if (!m_freeSlots.empty()) {
        const uint32_t ref = m_freeSlots.back();
        m_freeSlots.pop_back();
        m_slots[ref - 1].Used = true;
        return ref;
    }
    m_slots.emplace_back();
    m_slots.back().Used = true;
    return uint32_t(m_slots.size());
}

void TAttrSet::releaseRef(uint32_t ref) {
    // The check keeps a slot from entering the free list twice, which would later hand the same
    // slot to two attributes.
    if (!slot(ref))
        return;
    // The old content is moved out and dies only at the end of the method, so an object's
    // destructor runs when the slot is already reset and listed as free.
    Slot dead = std::move(m_slots[ref - 1]);
    m_slots[ref - 1] = Slot();
    m_freeSlots.push_back(ref);
}

// Every change of a string, pointer or object passes through here. An empty value takes no slot
// and is stored as reference 0; the slot of the former value is released in either case.
void TAttrSet::setRefValue(int32_t offset, int type, Slot&& value) {
    const bool empty = (type == atString || type == atWideString) ? value.Text.isEmpty()
                       : type == atAutoFree                       ? !value.Object
                                                                  : !value.Pointer;
    if (empty && (offset < 0 || offset >= Count()))
        return;
    // Releasing comes before newSlot, so a replaced value gets its own slot back: if the attribute
    // held reference 2, slot 2 is freed, taken again, and 2 is written once more.
    releaseRef(refAt(offset));
    uint32_t ref = 0;
    if (!empty) {
        ref = newSlot();
        Slot& s = m_slots[ref - 1];
        s.Pointer = value.Pointer;
        s.Object = std::move(value.Object);
        s.Text = std::move(value.Text);
    }
    if (ref != 0)
        Reserve(offset, type);
    writeRef(offset, ref);
}

// Needs no Reserve, because refAt copes with short storage; an attribute without a slot gives an
// empty string.
QString TAttrSet::GetStringAt(int32_t offset) const {
    const Slot* s = slot(refAt(offset));
    return s ? s->Text : QString();
}

void TAttrSet::SetStringAt(int32_t offset, const QString& v) {
    Slot s;
    s.Text = v;
    setRefValue(offset, atString, std::move(s));
}

void* TAttrSet::GetPointerAt(int32_t offset) {
    Reserve(offset, atPointer);
    const Slot* s = slot(refAt(offset));
    return s ? s->Pointer : nullptr;
}

// Stores the address only: the set never deletes what it points to, unlike SetAutoFreeAt, which
// takes the object over. Because of the Reserve, even a null pointer makes the storage reach this
// value.
void TAttrSet::SetPointerAt(int32_t offset, void* p) {
    Slot s;
    s.Pointer = p;
    Reserve(offset, atPointer);
    setRefValue(offset, atPointer, std::move(s));
}

// The object stays owned by the set; the returned pointer dies when the value is replaced or
// cleared.
TVectorObject* TAttrSet::GetAutoFreeAt(int32_t offset) {
    Reserve(offset, atAutoFree);
    const Slot* s = slot(refAt(offset));
    return s ? s->Object.get() : nullptr;
}

void TAttrSet::SetAutoFreeAt(int32_t offset, std::unique_ptr<TVectorObject> object) {
    Slot s;
    s.Object = std::move(object);
    Reserve(offset, atAutoFree);
    setRefValue(offset, atAutoFree, std::move(s));
}

void TAttrSet::FreeValues() {
    // Every held object and string goes; the reference bytes of the defined
    // reference attributes are zeroed so that no stale slot index survives.
    if (m_map) {
        for (int32_t i = 0; i < m_map->Count(); ++i) {
            const int t = m_map->TypeAt(i);
            const int32_t o = m_map->OffsetAt(i);
            if (isRefType(t) && o < Count())
                std::memset(Data() + o, 0, size_t(std::min<int32_t>(4, Count() - o)));
        }
    }
    // Numbering starts again at 1 after this, so a leftover reference 1 in the bytes would name
    // the next value stored, whichever attribute that belongs to. The zeroing above prevents it.
    m_slots.clear();
    m_freeSlots.clear();
}

void TAttrSet::Clear() {
    FreeValues();
    SetCount(0);
}

// Relies on the map giving 0 for a name it does not know, so 0 can never be the code of a defined
// type.
int TAttrSet::DefinedType(const QString& name) const {
    const int t = m_map->AttrType(name);
    if (t == 0)
        ClassError(QStringLiteral("attribute '%s' not defined"), name);
    return t;
}

// The buffer must hold a live object of the matching kind: a QString for both string types, a
// pointer for the reference types, a whole long double for atFloat80, else AttrTypeSize bytes.
// Strings are assigned, since overwriting a QString with zero bytes would destroy its state.
void TAttrSet::ZeroValue(int type, void* buffer) {
    switch (type) {
    case atString:
    case atWideString:
        *static_cast<QString*>(buffer) = QString();
        break;
    case atPointer:
        *static_cast<void**>(buffer) = nullptr;
        break;
    case atAutoFree:
        *static_cast<TVectorObject**>(buffer) = nullptr;
        break;
    case atFloat80:
        *static_cast<long double*>(buffer) = 0;
        break;
    default:
        if (IsValidAttrType(type))
            std::memset(buffer, 0, size_t(AttrTypeSize(type)));
    }
}

// Here type says what buffer points to and has to be a known code; matching it to the defined type
// is up to the caller. An undefined name fails in the map's Offset.
void TAttrSet::GetValue(const QString& name, int type, void* buffer) const {
    const int32_t offset = m_map->Offset(name);
    if (!IsValidAttrType(type))
        ClassError(QStringLiteral("Error in parameters"));
    // A value never stored reads as zero, empty or null, and the storage stays as it is.
    if (offset >= Count()) {
        ZeroValue(type, buffer);
        return;
    }
    switch (type) {
    case atString:
    case atWideString:
        *static_cast<QString*>(buffer) = GetStringAt(offset);
        break;
    // The slot is read directly because GetPointerAt would grow the storage, which a const method
    // cannot do.
    case atPointer: {
        const Slot* s = slot(refAt(offset));
        *static_cast<void**>(buffer) = s ? s->Pointer : nullptr;
        break;
    }
    case atAutoFree: {
        const Slot* s = slot(refAt(offset));
        *static_cast<TVectorObject**>(buffer) = s ? s->Object.get() : nullptr;
        break;
    }
    case atFloat80: {
        long double v = 0;
        readBytes(offset, 10, &v);
        *static_cast<long double*>(buffer) = v;
        break;
    }
    default:
        readBytes(offset, AttrTypeSize(type), buffer);
    }
}

// The buffer follows the same kinds as in GetValue. Room is made before the switch, so the plain
// copy at the end stays inside the storage.
void TAttrSet::SetValue(const QString& name, int type, const void* buffer) {
    const int32_t offset = m_map->Offset(name);
    if (!IsValidAttrType(type))
        ClassError(QStringLiteral("Error in parameters"));
    Reserve(offset, type);
    switch (type) {
    case atString:
    case atWideString:
        SetStringAt(offset, *static_cast<const QString*>(buffer));
        break;
    case atPointer:
        SetPointerAt(offset, *static_cast<void* const*>(buffer));
        break;
    case atAutoFree:
        // The set becomes the owner of the object passed by address, so the caller must not delete
        // it afterwards.
        SetAutoFreeAt(offset,
                      std::unique_ptr<TVectorObject>(*static_cast<TVectorObject* const*>(buffer)));
        break;
    case atFloat80:
        SetFloat80At(offset, *static_cast<const long double*>(buffer));
        break;
    default:
        std::memcpy(Data() + offset, buffer, size_t(AttrTypeSize(type)));
    }
}

bool TAttrSet::GetBool(const QString& name) const {
    uint8_t v = 0;
    GetValue(name, atBool, &v);
    return v != 0;
}
void TAttrSet::SetBool(const QString& name, bool v) {
    const uint8_t b = v ? 1 : 0;
    SetValue(name, atBool, &b);
}
int32_t TAttrSet::GetInt32(const QString& name) const {
    int32_t v = 0;
    GetValue(name, atInt32, &v);
    return v;
}
void* TAttrSet::GetPointer(const QString& name) const {
    void* p = nullptr;
    GetValue(name, atPointer, &p);
    return p;
}
void TAttrSet::SetPointer(const QString& name, void* p) {
    SetValue(name, atPointer, &p);
}
double TAttrSet::GetFloat64(const QString& name) const {
    double v = 0;
    GetValue(name, atFloat64, &v);
    return v;
}
void TAttrSet::SetFloat64(const QString& name, double v) {
    SetValue(name, atFloat64, &v);
}
QString TAttrSet::GetString(const QString& name) const {
    QString s;
    GetValue(name, atString, &s);
    return s;
}
void TAttrSet::SetString(const QString& name, const QString& v) {
    SetValue(name, atString, &v);
}
TVectorObject* TAttrSet::GetAutoFree(const QString& name) const {
    TVectorObject* o = nullptr;
    GetValue(name, atAutoFree, &o);
    return o;
}
void TAttrSet::SetAutoFree(const QString& name, std::unique_ptr<TVectorObject> object) {
    // Goes past SetValue so that the object is held by a unique_ptr all the way; if the name is
    // undefined, the object is freed as the exception leaves.
    SetAutoFreeAt(m_map->Offset(name), std::move(object));
}

QString TAttrSet::GetAsString(const QString& name) const {
    const int32_t offset = m_map->Offset(name);
    const int type = DefinedType(name);
    if (offset >= Count())
        return QString();
    uint8_t raw[16] = {};
    readBytes(offset, std::min(AttrTypeSize(type), 16), raw);
    // The argument serves only to name the type; its value is overwritten with the leading bytes
    // of raw. The copy avoids reading raw through a pointer of another type.
    auto as = [&raw](auto v) {
        std::memcpy(&v, raw, sizeof v);
        return v;
    };
    switch (type) {
    case atInt8:
        return QString::number(as(int8_t()));
    case atUInt8:
        return QString::number(as(uint8_t()));
    case atBool:
        return raw[0] ? QStringLiteral("True") : QStringLiteral("False");
    case atChar:
        return AttrCharToText(raw[0]);
    case atInt16:
        return QString::number(as(int16_t()));
    case atUInt16:
        return QString::number(as(uint16_t()));
    case atInt32:
        return QString::number(as(int32_t()));
    case atUInt32:
        return QString::number(as(uint32_t()));
    case atString:
    case atWideString:
        return GetStringAt(offset);
    case atFloat32:
        return AttrFloatToText(as(float()));
    case atFloat64:
        return AttrFloatToText(as(double()));
    case atFloat80: {
        long double v = 0;
        std::memcpy(&v, raw, 10);
        return AttrFloatToText(v);
    }
    // Pointers and owned objects have no text form.
    default:
        return QString();
    }
}

void TAttrSet::SetAsString(const QString& name, const QString& text) {
    const int32_t offset = m_map->Offset(name);
    const int type = DefinedType(name);
    switch (type) {
    case atInt8:
    case atUInt8:
    case atInt16:
    case atUInt16:
    case atInt32:
    case atUInt32: {
        bool ok = false;
        // Parsing in 64 bits covers the ranges of all six integer types, signed and unsigned, with
        // one call.
        const qint64 v = text.trimmed().toLongLong(&ok, 10);
        if (!ok)
            throw EConvertError(("'" + text + "' is not a valid integer value").toStdString());
        const uint64_t bits = uint64_t(v);
        Reserve(offset, type);
        // The low bytes are stored, which is the two's complement form for each width: -1 as
        // atInt16 stores FF FF. A number too large for the type keeps only its low part, so 300 in
        // a one-byte type becomes 44.
        std::memcpy(Data() + offset, &bits, size_t(AttrTypeSize(type)));
        break;
    }
    case atBool: {
        QString up = text.trimmed();
        // Raising the Latin letters lets "yes" and "Yes" match the list. A word in neither list is
        // refused and the stored value stays.
        for (auto& c : up)
            if (c.unicode() >= 'a' && c.unicode() <= 'z')
                c = QChar(c.unicode() - 32);
        static const QStringList yes = {
            "TRUE", "YES", "Y", "1", QStringLiteral("ДА"), QStringLiteral("Д")};
        static const QStringList no = {
            "FALSE", "NO", "N", "0", QStringLiteral("НЕТ"), QStringLiteral("Н")};
        if (yes.contains(up))
            SetBoolAt(offset, true);
        else if (no.contains(up))
            SetBoolAt(offset, false);
        else
            ClassError(QStringLiteral("attribute '%s' has different type"), name);
        break;
    }
    case atChar:
        // Empty text stands for character code 0, which AttrTextToChar itself would refuse.
        SetCharAt(offset, text.isEmpty() ? 0 : AttrTextToChar(text));
        break;
    case atString:
    case atWideString:
        SetStringAt(offset, text);
        break;
    case atFloat32:
        SetFloat32At(offset, float(AttrTextToFloat(text)));
        break;
    case atFloat64:
        SetFloat64At(offset, double(AttrTextToFloat(text)));
        break;
    case atFloat80:
        SetFloat80At(offset, AttrTextToFloat(text));
        break;
    default:
        // Pointers and objects cannot be made from text. Blank text is let through without
        // touching the value, because that is what GetAsString gives for them and WriteText
        // writes.
        if (!text.trimmed().isEmpty())
            ClassError(QStringLiteral("attribute '%s' has different type"), name);
    }
}

void TAttrSet::ClearValue(const QString& name) {
    const int32_t offset = m_map->Offset(name);
    const int type = DefinedType(name);
    if (int64_t(offset) + AttrTypeSize(type) > Count())
        return;
    // The slot must be released while the bytes still hold its number; once they are zeroed it
    // could not be found and its content would stay until FreeValues.
    if (isRefType(type))
        releaseRef(refAt(offset));
    std::memset(Data() + offset, 0, size_t(AttrTypeSize(type)));
}

void TAttrSet::WriteToStream(TVStream& stream) const {
    // Storage beyond the map's last value holds none of its values; stated,
    // it would make the reader take room that no stream fills.
    const int32_t n = std::min(Count(), m_map->Extent());
    // This is the size of the storage, not of the data that follows, since strings are written in
    // full. With an atInt32 at 0, an atFloat64 at 4 and 20 bytes of storage, 12 is written; with
    // only 4 bytes of storage, 4 is written and the second value is left out.
    stream.WriteInt32(n);
    if (n <= 0)
        return;
    for (int32_t i = 0; i < m_map->Count(); ++i) {
        const int t = m_map->TypeAt(i);
        const int32_t o = m_map->OffsetAt(i);
        if (o >= n)
            continue;
        if (t == atString) {
            stream.WriteString(GetStringAt(o));
        } else if (t == atWideString) {
            stream.WriteWideString(GetStringAt(o));
        } else {
            uint8_t raw[16];
            readBytes(o, AttrTypeSize(t), raw);
            // A reference means nothing outside this set (the reader takes
            // it as nil): it is written as nil, so that the stream depends
            // on the values alone.
            if (t == atPointer || t == atAutoFree)
                std::memset(raw, 0, 4);
            stream.Write(raw, AttrTypeSize(t));
        }
    }
}

void TAttrSet::ReadFromStream(TVStream& stream) {
    // Held values go before anything is read, so they are lost even if the stream turns out to be
    // bad.
    FreeValues();
    const int32_t n = stream.ReadInt32();
    if (n < 0)
        ClassError(QStringLiteral("Wrong vector size (%d)"), n);
    // The stated size must fit what the map places and what the stream still
    // holds, so that a corrupted size never allocates before it fails.
    qint64 needed = 0, extent = 0;
    for (int32_t i = 0; i < m_map->Count(); ++i) {
        const int t = m_map->TypeAt(i);
        const int32_t o = m_map->OffsetAt(i);
        extent = std::max<qint64>(extent, qint64(o) + AttrTypeSize(t));
        // A string takes at least the 4 bytes counted here, however short it is, so needed is a
        // lower bound of what the stream must still hold.
        if (o < n)
            needed += (t == atString || t == atWideString) ? 4 : AttrTypeSize(t);
    }
    // With an extent of 12 and 12 bytes left, a stated size of 1000000 is refused, as it exceeds
    // 24.
    if (needed > stream.Remaining() || n > extent + stream.Remaining())
        stream.Error(QStringLiteral("Read after end error"));
    SetCount(0);
    SetCount(n);
    if (n == 0)
        return;
    for (int32_t i = 0; i < m_map->Count(); ++i) {
        const int t = m_map->TypeAt(i);
        const int32_t o = m_map->OffsetAt(i);
        if (o >= n)
            continue;
        if (t == atString) {
            SetStringAt(o, stream.ReadString());
        } else if (t == atWideString) {
            SetStringAt(o, stream.ReadWideString());
        } else {
            uint8_t raw[16] = {};
            stream.ReadBuffer(raw, AttrTypeSize(t));
            // References of another process mean nothing here: they read as nil.
            if (t == atPointer || t == atAutoFree)
                std::memset(raw, 0, 4);
            // The stream holds the whole value even when the stated size ends inside it. With n =
            // 6 and an atInt32 at 4, four bytes are read and two are stored, so the copy cannot
            // run past the end.
            std::memcpy(Data() + o, raw, size_t(std::min(AttrTypeSize(t), n - o)));
        }
    }
}

void TAttrSet::Assign(const TVector& source) {
    const auto* s = dynamic_cast<const TAttrSet*>(&source);
    if (!s)
        ClassError(QStringLiteral("Incompatible classes"));
    AssignValues(*s);
}

// Replaces all values by those of s. Owned objects are never carried over, since two sets would
// then delete the same object; plain pointers are copied as addresses and strings as text.
void TAttrSet::AssignValues(const TAttrSet& s) {
    if (&s == this)
        return;
    FreeValues();
    const int32_t n = m_map->Count();
    // With a shared map the offsets agree, so the bytes are copied in one go and only the
    // references need work afterwards.
    if (s.m_map == m_map) {
        TVector::Assign(s);
        for (int32_t i = 0; i < n; ++i) {
            const int t = m_map->TypeAt(i);
            const int32_t o = m_map->OffsetAt(i);
            if (!isRefType(t) || o >= Count())
                continue;
            const Slot* from = s.slot(s.refAt(o));
            // The copied bytes hold slot numbers of the source. They are zeroed first, because
            // setRefValue releases the reference it finds, and that number could belong to a slot
            // this set has just filled for another attribute.
            writeRef(o, 0);
            if (!from || t == atAutoFree)
                continue;
            Slot copy;
            copy.Pointer = from->Pointer;
            copy.Text = from->Text;
            setRefValue(o, t, std::move(copy));
        }
        return;
    }
    // With different maps values are matched by name and type, and each lands at this map's own
    // offset. Names known only to the source are ignored.
    SetCount(0);
    int32_t max = 0;
    for (int32_t i = 0; i < n; ++i) {
        const QString name = m_map->NameAt(i);
        const int t = m_map->TypeAt(i);
        const int32_t b = m_map->OffsetAt(i);
        const int32_t d = AttrTypeSize(t);
        // A name the source lacks, or holds with another type, is absent.
        if (s.m_map->AttrType(name) != t)
            continue;
        const int32_t c = s.m_map->Offset(name);
        if (t == atString || t == atWideString) {
            const QString text = c < s.Count() ? s.GetStringAt(c) : QString();
            if (text.isEmpty())
                continue;
            SetStringAt(b, text);
        } else if (t == atPointer) {
            const Slot* from = c < s.Count() ? s.slot(s.refAt(c)) : nullptr;
            if (c >= s.Count())
                continue;
            SetPointerAt(b, from ? from->Pointer : nullptr);
        } else {
            if (c >= s.Count() || t == atAutoFree)
                continue;
            uint8_t raw[16];
            s.readBytes(c, d, raw);
            Reserve(b, t);
            std::memcpy(Data() + b, raw, size_t(d));
        }
        max = std::max(max, b + d);
    }
    if (Count() > max)
        SetCount(max);
}

void TAttrSet::WriteText(TVTextStream& text) const {
    for (int32_t i = 0; i < m_map->Count(); ++i) {
        const QString name = m_map->NameAt(i);
        const int t = m_map->TypeAt(i);
        QString value = GetAsString(name);
        // Strings are quoted so that blanks at their ends survive the trimming in ReadText.
        if (t == atString || t == atWideString)
            value = QuoteStringSingle(value);
        text.WriteLine(name + QLatin1Char('=') + value);
    }
}

// Reads exactly one line per definition, as there is no closing mark. The name is taken from the
// line itself, so the order of the lines does not matter.
void TAttrSet::ReadText(TVTextStream& text) {
    const int32_t n = m_map->Count();
    for (int32_t i = 0; i < n; ++i) {
        const QString line = text.ReadLine();
        // The first equals sign separates, so a value may contain further ones.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            ClassError(QStringLiteral("Wrong text stream format"));
        SetAsString(line.left(eq).trimmed(), UnquoteString(line.mid(eq + 1).trimmed()));
    }
}

// ---- TAutoAttrSet

TAutoAttrSet::TAutoAttrSet() : TAttrSet(std::make_unique<TAttrMap>()) {}

void TAutoAttrSet::WriteToStream(TVStream& stream) const {
    Map()->WriteToStream(stream);
    TAttrSet::WriteToStream(stream);
}

void TAutoAttrSet::ReadFromStream(TVStream& stream) {
    // The old values must go while the old map is in place: FreeValues finds the references
    // through the map's offsets, which the next map may lay out differently.
    FreeValues();
    SetCount(0);
    Map()->ReadFromStream(stream);
    TAttrSet::ReadFromStream(stream);
}

void TAutoAttrSet::Assign(const TVector& source) {
    const auto* s = dynamic_cast<const TAttrSet*>(&source);
    if (!s)
        ClassError(QStringLiteral("Incompatible classes"));
    // Without this check the set would empty itself before copying from itself.
    if (s == this)
        return;
    FreeValues();
    SetCount(0);
    // The map makes its definitions anew and may choose other offsets than the source, so the
    // values are copied after it, by name.
    Map()->Assign(*s->Map());
    AssignValues(*s);
}

void TAutoAttrSet::WriteText(TVTextStream& text) const {
    Map()->WriteText(text);
    TAttrSet::WriteText(text);
}

void TAutoAttrSet::ReadText(TVTextStream& text) {
    FreeValues();
    SetCount(0);
    // The map's text ends with its closing brace; the value lines follow, and their number is the
    // count of the definitions just read.
    Map()->ReadText(text);
    TAttrSet::ReadText(text);
}
