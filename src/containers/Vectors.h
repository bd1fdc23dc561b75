#pragma once
// Vector core of the container library: contiguous items of one byte width with
// a count and a capacity that is always 0 or a multiple of 4 items. Indices are
// 0-based and unchecked (callers keep them in range), as the hot loops of the
// route search need.
//
// Errors are EVectorError with the message "Class <class name>: <text>".

#include "VStream.h"

#include <QString>
#include <cstdint>
#include <stdexcept>

class EVectorError : public std::runtime_error {
public:
    explicit EVectorError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// Root of the library's classes.
class TVectorObject {
public:
    TVectorObject() = default;
    TVectorObject(const TVectorObject&) = delete;
    TVectorObject& operator=(const TVectorObject&) = delete;
    virtual ~TVectorObject() = default;
    virtual const char* ClassName() const { return "TVectorObject"; }

    [[noreturn]] void ClassError(const QString& text) const;
    [[noreturn]] void ClassError(const QString& text, qint64 arg) const;
    [[noreturn]] void ClassError(const QString& text, const QString& arg) const;
};

class TVector : public TVectorObject {
public:
    explicit TVector(int32_t itemSize);
    ~TVector() override;
    const char* ClassName() const override { return "TVector"; }

    int32_t Count() const { return m_count; }
    int32_t Capacity() const { return m_capacity; }
    int32_t ItemSize() const { return m_itemSize; }
    uint8_t* Data() { return m_data; }
    const uint8_t* Data() const { return m_data; }

    // Storage becomes n rounded up to 4 items; items from the old count to the
    // new capacity get the default item. Shrinking releases storage.
    virtual void SetCount(int32_t n);
    virtual void InitItems(int32_t byteOffset, int32_t itemCount);
    // Below the count: "Wrong vector size (%d)".
    virtual void SetCapacity(int32_t n);
    // count, item size, items.
    virtual void WriteToStream(TVStream& stream) const;
    // Clear, then the same fields. A stored item size other than this vector's
    // and a count the stream cannot hold are refused before any item is read.
    virtual void ReadFromStream(TVStream& stream);
    virtual void InsertSpace(int32_t index);
    virtual void Assign(const TVector& source);
    virtual void CopyRange(int32_t destIndex, const TVector& source, int32_t first, int32_t last);
    virtual void ExchangeRange(int32_t i, int32_t j, int32_t n);
    virtual bool EqualTo(const TVector& other) const;
    virtual void Delete(int32_t index);
    virtual void DeleteRange(int32_t index, int32_t n);
    virtual void Clear() { SetCount(0); }
    virtual int32_t StreamSize() const { return m_count * m_itemSize + 12; }
    virtual void Pack() { SetCapacity(m_count); }

protected:
    // The storage resize behind every operation that changes the capacity.
    void ResizeStorage(int32_t items);
    void ReadVectorPart(TVStream& stream);
    void SetCountRaw(int32_t n) { m_count = n; }
    // Takes over a block of capacity items (malloc'ed), freeing the old one.
    void AdoptStorage(uint8_t* block, int32_t capacity);

private:
    uint8_t* m_data = nullptr;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_itemSize;
};

class TSortableVector : public TVector {
public:
    using TVector::TVector;
    const char* ClassName() const override { return "TSortableVector"; }

    // -1, 0, 1 as item index is below, equal to or above *value.
    virtual int Compare(int32_t index, const void* value) const = 0;
    virtual void Exchange(int32_t i, int32_t j) = 0;
    virtual void GetUntyped(int32_t index, void* buffer) const = 0;
    virtual void SortRange(int32_t l, int32_t r);
    virtual void SortRangeDesc(int32_t l, int32_t r);
    virtual void Sort() { SortRange(0, Count() - 1); }
    virtual void SortDesc() { SortRangeDesc(0, Count() - 1); }

    // Ascending sort that repeats every exchange on the companion.
    void SortRangeWith(int32_t l, int32_t r, TSortableVector& companion);
    void SortWith(TSortableVector& companion) { SortRangeWith(0, Count() - 1, companion); }
    void Reverse();

private:
    void quickSort(int32_t l, int32_t r, void* pivot, int direction, TSortableVector* companion);
};

class TBase8Vector : public TSortableVector {
public:
    TBase8Vector() : TSortableVector(1) {}
    const char* ClassName() const override { return "TBase8Vector"; }
    void GetUntyped(int32_t index, void* buffer) const override;
    void FillItems(int32_t byteOffset, int32_t itemCount, uint8_t value);
    int32_t FindFrom(int32_t start, uint8_t value) const;
    int32_t FindLastFrom(int32_t start, uint8_t value) const;
    int32_t CountValue(uint8_t value) const;
};

class TBase32Vector : public TSortableVector {
public:
    TBase32Vector() : TSortableVector(4) {}
    const char* ClassName() const override { return "TBase32Vector"; }
    void GetUntyped(int32_t index, void* buffer) const override;
    void FillItems(int32_t byteOffset, int32_t itemCount, uint32_t value);
    int32_t FindFrom(int32_t start, uint32_t value) const;
    int32_t FindLastFrom(int32_t start, uint32_t value) const;
    int32_t CountValue(uint32_t value) const;
};

class TBase64Vector : public TSortableVector {
public:
    TBase64Vector() : TSortableVector(8) {}
    const char* ClassName() const override { return "TBase64Vector"; }
    void GetUntyped(int32_t index, void* buffer) const override;
    void FillItems(int32_t byteOffset, int32_t itemCount, double value);
    int32_t FindFrom(int32_t start, double value) const;
    int32_t FindLastFrom(int32_t start, double value) const;
    int32_t CountValue(double value) const;
};
