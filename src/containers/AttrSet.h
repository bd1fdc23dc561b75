#pragma once
// Attribute set: the values of one object, as a byte vector laid out by an
// attribute map that many sets may share. Bytes beyond the storage read as
// zero; reading a fixed-size value by offset reserves its bytes.
//
// Pointer, AutoFree, String and WideString values take 4 bytes in the storage.
// On 64-bit Linux those 4 bytes are a 32-bit slot index (0 = nil or empty) into
// the set's own reference table, never an address; the binary form writes the
// index, and reading gives nil for Pointer and AutoFree values, whose
// references mean nothing in another process.

#include "AttrMap.h"

#include <memory>
#include <vector>

// Conversion error of the integer texts.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TAttrSet : public TVector {
public:
    explicit TAttrSet(TAttrMap* map);
    ~TAttrSet() override;
    const char* ClassName() const override { return "TAttrSet"; }

    TAttrMap* Map() const { return m_map; }

    // N, then the values below N in key order (String and WideString as texts).
    // The storage size (up to the end of the map's last value), then the
    // values in key order; what is written reads back to the same values and
    // writes again to the same bytes.
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;
    // Same map: a copy with own strings and nil AutoFree values. Other map: by
    // name; a name the source lacks, or holds with another type, reads as zero.
    void Assign(const TVector& source) override;
    void Clear() override;

    // buffer types: the C++ type of the value; String and WideString a QString,
    // Pointer a void*, AutoFree a TVectorObject* (SetValue takes ownership).
    virtual void GetValue(const QString& name, int type, void* buffer) const;
    virtual void SetValue(const QString& name, int type, const void* buffer);
    virtual QString GetAsString(const QString& name) const;
    virtual void SetAsString(const QString& name, const QString& text);
    virtual void WriteText(TVTextStream& text) const;
    virtual void ReadText(TVTextStream& text);
    virtual void ClearValue(const QString& name);

    void FreeValues();
    int AttrType(const QString& name) const { return m_map->AttrType(name); }
    int DefinedType(const QString& name) const;
    void Reserve(int32_t offset, int type);
    static void ZeroValue(int type, void* buffer);

    int8_t GetInt8At(int32_t offset);
    void SetInt8At(int32_t offset, int8_t v);
    uint8_t GetUInt8At(int32_t offset);
    void SetUInt8At(int32_t offset, uint8_t v);
    bool GetBoolAt(int32_t offset);
    void SetBoolAt(int32_t offset, bool v);
    uint8_t GetCharAt(int32_t offset);
    void SetCharAt(int32_t offset, uint8_t v);
    int16_t GetInt16At(int32_t offset);
    void SetInt16At(int32_t offset, int16_t v);
    uint16_t GetUInt16At(int32_t offset);
    void SetUInt16At(int32_t offset, uint16_t v);
    int32_t GetInt32At(int32_t offset);
    void SetInt32At(int32_t offset, int32_t v);
    uint32_t GetUInt32At(int32_t offset);
    void SetUInt32At(int32_t offset, uint32_t v);
    float GetFloat32At(int32_t offset);
    void SetFloat32At(int32_t offset, float v);
    double GetFloat64At(int32_t offset);
    void SetFloat64At(int32_t offset, double v);
    long double GetFloat80At(int32_t offset);
    void SetFloat80At(int32_t offset, long double v);
    QString GetStringAt(int32_t offset) const;
    void SetStringAt(int32_t offset, const QString& v);
    QString GetWideStringAt(int32_t offset) const { return GetStringAt(offset); }
    void SetWideStringAt(int32_t offset, const QString& v) { SetStringAt(offset, v); }
    void* GetPointerAt(int32_t offset);
    void SetPointerAt(int32_t offset, void* p);
    TVectorObject* GetAutoFreeAt(int32_t offset);
    void SetAutoFreeAt(int32_t offset, std::unique_ptr<TVectorObject> object);

    bool GetBool(const QString& name) const;
    void SetBool(const QString& name, bool v);
    int32_t GetInt32(const QString& name) const;
    void* GetPointer(const QString& name) const;
    void SetPointer(const QString& name, void* p);
    double GetFloat64(const QString& name) const;
    void SetFloat64(const QString& name, double v);
    QString GetString(const QString& name) const;
    void SetString(const QString& name, const QString& v);
    TVectorObject* GetAutoFree(const QString& name) const;
    void SetAutoFree(const QString& name, std::unique_ptr<TVectorObject> object);

protected:
    // A set that owns its map (freed after the values).
    explicit TAttrSet(std::unique_ptr<TAttrMap> ownedMap);
    void AssignValues(const TAttrSet& source);

private:
    struct Slot {
        void* Pointer = nullptr;
        std::unique_ptr<TVectorObject> Object;
        QString Text;
        bool Used = false;
    };
    void readBytes(int32_t offset, int32_t size, void* out) const;
    template <class V> V getFixed(int32_t offset, int type);
    template <class V> void setFixed(int32_t offset, int type, V v);
    uint32_t refAt(int32_t offset) const;
    void writeRef(int32_t offset, uint32_t ref);
    const Slot* slot(uint32_t ref) const;
    uint32_t newSlot();
    void releaseRef(uint32_t ref);
    void setRefValue(int32_t offset, int type, Slot&& value);

    std::unique_ptr<TAttrMap> m_ownedMap;
    TAttrMap* m_map;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_freeSlots;
};

// A set with a private map; its stream and text forms carry the map first.
class TAutoAttrSet : public TAttrSet {
public:
    TAutoAttrSet();
    const char* ClassName() const override { return "TAutoAttrSet"; }
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;
    void Assign(const TVector& source) override;
    void WriteText(TVTextStream& text) const override;
    void ReadText(TVTextStream& text) override;
};

// Text conversions of the attribute values.
QString AttrFloatToText(long double value);
long double AttrTextToFloat(const QString& text);
QString AttrCharToText(uint8_t code);
uint8_t AttrTextToChar(const QString& text);
