#pragma once
// One Boolean per byte (0 false, 1 true) with a default for new items.

#include "Vectors.h"

class TBoolVector : public TSortableVector {
public:
    TBoolVector(int32_t count, bool defaultValue);
    const char* ClassName() const override { return "TBoolVector"; }

    bool DefaultValue() const { return m_default != 0; }

    void InitItems(int32_t byteOffset, int32_t itemCount) override;
    // The vector form, then the default as one byte.
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;
    // The source must be a TBoolVector: "Assign error" otherwise.
    void Assign(const TVector& source) override;
    // The other must be a TBoolVector: "Incompatible classes" otherwise.
    bool EqualTo(const TVector& other) const override;
    // (item and 0x7F) minus the byte, not reduced to -1, 0, 1.
    int Compare(int32_t index, const void* value) const override;
    void Exchange(int32_t i, int32_t j) override;
    void GetUntyped(int32_t index, void* buffer) const override;

    virtual bool Get(int32_t index) const { return Data()[index] != 0; }
    virtual void Set(int32_t index, bool value) { Data()[index] = value ? 1 : 0; }
    virtual void Insert(int32_t index, bool value);
    virtual void Fill(bool value);
    // The other must hold at least as many items: "Wrong vector size (%d)".
    virtual void AndVector(const TVector& other);
    virtual void OrVector(const TVector& other);
    virtual void XorVector(const TVector& other);
    virtual void NotVector();
    virtual void AndItem(int32_t index, uint8_t value) { Data()[index] &= value; }
    virtual void OrItem(int32_t index, uint8_t value) { Data()[index] |= value; }
    virtual void XorItem(int32_t index, uint8_t value) { Data()[index] ^= value; }
    virtual void NotItem(int32_t index) { Data()[index] ^= 1; }
    virtual int32_t NumberOfTrue() const;

    // The raw byte of an item.
    uint8_t Byte(int32_t index) const { return Data()[index]; }

private:
    const TBoolVector& checkedOther(const TVector& other) const;
    uint8_t m_default;
};
