/*
 * Keeps items of one byte width in a single malloc block and builds sorting and searching on it.
 * Most changes of size go through ResizeStorage, which rounds the capacity to 4 items; Assign
 * repeats that rounding itself and AdoptStorage takes a ready block. The sorts do not know the
 * item type: they copy a pivot out with GetUntyped, then work through the virtual Compare and
 * Exchange, and can repeat each exchange on a companion vector. The 8-, 32- and 64-bit bases add
 * fills, counts and searches for their width.
 */
#include "Vectors.h"

#include <cstdlib>
#include <cstring>
#include <vector>

// ---- TVectorObject

void TVectorObject::ClassError(const QString& text) const {
    // ClassName is virtual, so the message names the concrete class. The text is joined after arg
    // has run, so a %1 inside it is not replaced by the class name.
    throw EVectorError(QStringLiteral("Class %1: ").arg(QLatin1String(ClassName())) +
                       FormatIfPercent(text));
}

void TVectorObject::ClassError(const QString& text, qint64 arg) const {
    throw EVectorError(QStringLiteral("Class %1: ").arg(QLatin1String(ClassName())) +
                       FormatIfPercent(text, arg));
}

void TVectorObject::ClassError(const QString& text, const QString& arg) const {
    throw EVectorError(QStringLiteral("Class %1: ").arg(QLatin1String(ClassName())) +
                       FormatIfPercent(text, arg));
}

// ---- TVector

TVector::TVector(int32_t itemSize) : m_itemSize(itemSize) {}

TVector::~TVector() {
    std::free(m_data);
}

void TVector::ResizeStorage(int32_t items) {
    // Adding 3 and clearing the two low bits rounds up to a multiple of 4: 0 stays 0, 5 gives 8, 8
    // stays 8. The 64-bit sum cannot overflow for a count near the int32_t limit.
    const int64_t rounded = (int64_t(items) + 3) & ~int64_t(3);
    if (rounded != m_capacity) {
        const int64_t bytes = rounded * m_itemSize;
        if (bytes > 1073741823)
            ClassError(QStringLiteral("Data too large (%d)"), bytes);
        if (bytes <= 0) {
            std::free(m_data);
            m_data = nullptr;
        } else {
            // A failed realloc leaves the old block valid, so m_data is replaced after the null
            // test and the items survive a bad_alloc.
            auto* block = static_cast<uint8_t*>(std::realloc(m_data, size_t(bytes)));
            if (!block)
                throw std::bad_alloc();
            m_data = block;
        }
        m_capacity = int32_t(rounded);
    }
    if (m_capacity > m_count)
        InitItems(m_count * m_itemSize, m_capacity - m_count);
}

// The count is left alone and the capacity is taken as given, so the caller must set a count that
// fits and keep the capacity a multiple of 4.
void TVector::AdoptStorage(uint8_t* block, int32_t capacity) {
    std::free(m_data);
    m_data = block;
    m_capacity = capacity;
}

void TVector::SetCount(int32_t n) {
    if (n < 0)
        ClassError(QStringLiteral("Wrong vector size (%d)"), n);
    // The resize comes first: it needs the old count to find where the unused slots begin, and if
    // it throws, the count still matches the storage.
    ResizeStorage(n);
    m_count = n;
}

void TVector::InitItems(int32_t byteOffset, int32_t itemCount) {
    if (itemCount > 0)
        std::memset(m_data + byteOffset, 0, size_t(itemCount));
}

void TVector::SetCapacity(int32_t n) {
    if (n < m_count)
        ClassError(QStringLiteral("Wrong vector size (%d)"), n);
    ResizeStorage(n);
}

void TVector::WriteToStream(TVStream& stream) const {
    stream.WriteInt32(m_count);
    stream.WriteInt32(m_itemSize);
    if (m_count > 0)
        stream.Write(m_data, m_count * m_itemSize);
}

void TVector::ReadVectorPart(TVStream& stream) {
    const int32_t count = stream.ReadInt32();
    const int32_t itemSize = stream.ReadInt32();
    // The typed accessors rely on the class's width: a different stored width
    // would let them address past the storage.
    if (itemSize != m_itemSize)
        ClassError(QStringLiteral("Wrong vector size (%d)"), itemSize);
    if (count < 1)
        return;
    // The 64-bit product keeps a huge count from wrapping to a small size and passing this test,
    // which stands before SetCount allocates for it.
    if (int64_t(count) * itemSize > stream.Remaining())
        stream.Error(QStringLiteral("Read after end error"));
    SetCount(count);
    stream.ReadBuffer(m_data, count * itemSize);
}

void TVector::ReadFromStream(TVStream& stream) {
    Clear();
    ReadVectorPart(stream);
}

// Opens a gap at index without writing an item there; the caller fills it. A full vector grows 0,
// 4, 8, 12, 28, 44, 60, 76 and then by a quarter: 76 asks for 95, which ResizeStorage rounds to
// 96.
void TVector::InsertSpace(int32_t index) {
    if (m_count == m_capacity) {
        int32_t grown;
        if (m_capacity <= 8)
            grown = m_capacity + 4;
        else if (m_capacity <= 64)
            grown = m_capacity + 16;
        else
            grown = m_capacity + m_capacity / 4;
        ResizeStorage(grown);
    }
    if (index < m_count)
        std::memmove(m_data + size_t(index + 1) * m_itemSize, m_data + size_t(index) * m_itemSize,
                     size_t(m_count - index) * m_itemSize);
    ++m_count;
}

void TVector::Assign(const TVector& source) {
    if (source.m_itemSize != m_itemSize)
        ClassError(QStringLiteral("Assign error"));
    if (&source == this)
        return;
    const int64_t rounded = (int64_t(source.m_count) + 3) & ~int64_t(3);
    if (rounded != m_capacity) {
        const int64_t bytes = rounded * m_itemSize;
        // Sized from the source's count, not its capacity, so slack in the source is not carried
        // over.
        auto* block =
            bytes > 0 ? static_cast<uint8_t*>(std::realloc(m_data, size_t(bytes))) : nullptr;
        if (bytes > 0 && !block)
            throw std::bad_alloc();
        if (bytes <= 0)
            std::free(m_data);
        m_data = block;
        m_capacity = int32_t(rounded);
    }
    m_count = source.m_count;
    if (m_count > 0)
        std::memcpy(m_data, source.m_data, size_t(m_count) * m_itemSize);
}

void TVector::CopyRange(int32_t destIndex, const TVector& source, int32_t first, int32_t last) {
    if (source.m_itemSize != m_itemSize)
        ClassError(QStringLiteral("Assign error"));
    // Both ends are included, so first 2 and last 4 copy three items; last below first copies
    // nothing.
    const int32_t n = last - first + 1;
    if (n <= 0)
        return;
    if (m_count < destIndex + n)
        SetCount(destIndex + n);
    // The source may be this vector with overlapping ranges, hence memmove. Its data pointer is
    // read after SetCount, which may have moved the block.
    std::memmove(m_data + size_t(destIndex) * m_itemSize,
                 source.m_data + size_t(first) * m_itemSize, size_t(n) * m_itemSize);
}

void TVector::ExchangeRange(int32_t i, int32_t j, int32_t n) {
    if (n > 0)
        SwapMemory(m_data + size_t(i) * m_itemSize, m_data + size_t(j) * m_itemSize,
                   n * m_itemSize);
}

bool TVector::EqualTo(const TVector& other) const {
    return m_count == other.m_count && MemEqual(m_data, other.m_data, m_count * m_itemSize);
}

void TVector::Delete(int32_t index) {
    if (index < m_count - 1)
        std::memmove(m_data + size_t(index) * m_itemSize, m_data + size_t(index + 1) * m_itemSize,
                     size_t(m_count - index - 1) * m_itemSize);
    --m_count;
    // Storage shrinks once more than a quarter is idle: with capacity 16, going from 12 to 11
    // items leaves 5 idle, above 4, and the capacity drops to 12.
    if (m_capacity - m_count > m_capacity / 4)
        ResizeStorage(m_count);
}

void TVector::DeleteRange(int32_t index, int32_t n) {
    if (n <= 0)
        return;
    const int32_t tail = m_count - index - n;
    if (tail > 0)
        std::memmove(m_data + size_t(index) * m_itemSize, m_data + size_t(index + n) * m_itemSize,
                     size_t(tail) * m_itemSize);
    m_count -= n;
    ResizeStorage(m_count);
}

// ---- TSortableVector

void TSortableVector::quickSort(int32_t l, int32_t r, void* pivot, int direction,
                                TSortableVector* companion) {
    // Recurses into the left part and loops on the right. For 3, 1, 2 the pivot 1 gives 1, 3, 2,
    // then the loop takes the last two with pivot 3 and ends with 1, 2, 3.
    while (l < r) {
        // The pivot is a copy because Exchange may move the item it came from. One buffer serves
        // all levels: a level has finished comparing before it recurses, and the loop reloads it.
        GetUntyped(l + (r - l) / 2, pivot);
        int32_t i = l;
        int32_t j = r;
        do {
            // The comparisons are strict, so items equal to the pivot stop both scans and keep
            // them inside the range. Multiplying by -1 turns the same loop into a descending sort.
            while (direction * Compare(i, pivot) < 0)
                ++i;
            while (direction * Compare(j, pivot) > 0)
                --j;
            if (i <= j) {
                Exchange(i, j);
                if (companion)
                    companion->Exchange(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            quickSort(l, j, pivot, direction, companion);
        l = i;
    }
}

void TSortableVector::SortRange(int32_t l, int32_t r) {
    if (l >= r)
        return;
    std::vector<uint8_t> pivot(size_t(ItemSize()) + 16);
    quickSort(l, r, pivot.data(), 1, nullptr);
}

void TSortableVector::SortRangeDesc(int32_t l, int32_t r) {
    if (l >= r)
        return;
    std::vector<uint8_t> pivot(size_t(ItemSize()) + 16);
    quickSort(l, r, pivot.data(), -1, nullptr);
}

// The companion is exchanged at the same indices, so it must hold items up to r; its own values
// are not compared.
void TSortableVector::SortRangeWith(int32_t l, int32_t r, TSortableVector& companion) {
    if (l >= r)
        return;
    std::vector<uint8_t> pivot(size_t(ItemSize()) + 16);
    quickSort(l, r, pivot.data(), 1, &companion);
}

void TSortableVector::Reverse() {
    const int32_t n = Count();
    for (int32_t i = 0; i < n / 2; ++i)
        Exchange(i, n - 1 - i);
}

// ---- item-width bases

void TBase8Vector::GetUntyped(int32_t index, void* buffer) const {
    std::memcpy(buffer, Data() + index, 1);
}

void TBase8Vector::FillItems(int32_t byteOffset, int32_t itemCount, uint8_t value) {
    if (itemCount > 0)
        std::memset(Data() + byteOffset, value, size_t(itemCount));
}

int32_t TBase8Vector::FindFrom(int32_t start, uint8_t value) const {
    if (start < 0)
        start = 0;
    if (start >= Count())
        return -1;
    // The search counts from start, so start is added to a hit but not to the -1 of a miss.
    const int32_t k = FindByte(Data() + start, value, Count() - start);
    return k < 0 ? -1 : k + start;
}

int32_t TBase8Vector::FindLastFrom(int32_t start, uint8_t value) const {
    if (start >= Count())
        start = Count() - 1;
    // Searches items 0 to start, which is start + 1 of them, from the beginning of the data, so
    // the result needs no shift. An empty vector arrives here with start at -1.
    return start < 0 ? -1 : FindLastByte(Data(), value, start + 1);
}

int32_t TBase8Vector::CountValue(uint8_t value) const {
    return CountBytes(Data(), value, Count());
}

void TBase32Vector::GetUntyped(int32_t index, void* buffer) const {
    std::memcpy(buffer, Data() + size_t(index) * 4, 4);
}

// The offset is in bytes but the count is in items, so item 3 begins at offset 12.
void TBase32Vector::FillItems(int32_t byteOffset, int32_t itemCount, uint32_t value) {
    FillDWords(Data() + byteOffset, itemCount, value);
}

int32_t TBase32Vector::FindFrom(int32_t start, uint32_t value) const {
    if (start < 0)
        start = 0;
    if (start >= Count())
        return -1;
    const int32_t k = FindDWord(Data() + size_t(start) * 4, value, Count() - start);
    return k < 0 ? -1 : k + start;
}

int32_t TBase32Vector::FindLastFrom(int32_t start, uint32_t value) const {
    if (start >= Count())
        start = Count() - 1;
    return start < 0 ? -1 : FindLastDWord(Data(), value, start + 1);
}

int32_t TBase32Vector::CountValue(uint32_t value) const {
    return CountDWords(Data(), value, Count());
}

void TBase64Vector::GetUntyped(int32_t index, void* buffer) const {
    std::memcpy(buffer, Data() + size_t(index) * 8, 8);
}

void TBase64Vector::FillItems(int32_t byteOffset, int32_t itemCount, double value) {
    FillQWords(Data() + byteOffset, itemCount, &value);
}

int32_t TBase64Vector::FindFrom(int32_t start, double value) const {
    if (start < 0)
        start = 0;
    if (start >= Count())
        return -1;
    const int32_t k = FindDouble(Data() + size_t(start) * 8, &value, Count() - start);
    return k < 0 ? -1 : k + start;
}

int32_t TBase64Vector::FindLastFrom(int32_t start, double value) const {
    if (start >= Count())
        start = Count() - 1;
    return start < 0 ? -1 : FindLastDouble(Data(), &value, start + 1);
}

int32_t TBase64Vector::CountValue(double value) const {
    return CountDoubles(Data(), &value, Count());
}
