/*
 * Reads and writes numbers and texts in a fixed little-endian layout on top of a stream's Read,
 * Write and Seek, and implements the stream kept in a growing memory block. Typed reads go through
 * ReadBuffer, which turns a short read into an exception. Stored texts start with a length that is
 * checked against the bytes left before anything is allocated. Searching in a stream and in memory
 * both end in FindBytes, one of the raw block helpers at the end.
 */
#include "VStream.h"

#include "ACodePage.h"

#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// Replaces the first %d or %s and turns %% into %. Other percent signs stay, as do later
// placeholders: "%d of %d, 5%%" with 3 gives "3 of %d, 5%". The inserted text is not scanned
// again.
QString formatOne(const QString& format, const QString& replacement) {
    if (!format.contains(QLatin1Char('%')))
        return format;
    QString out;
    out.reserve(format.size() + replacement.size());
    bool used = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar n = format.at(i + 1);
            if (n == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (!used && (n == QLatin1Char('d') || n == QLatin1Char('s'))) {
                out += replacement;
                used = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString FormatIfPercent(const QString& format) {
    // Without an argument, the first %d or %s simply disappears from the text.
    return formatOne(format, QString());
}

QString FormatIfPercent(const QString& format, qint64 arg) {
    return formatOne(format, QString::number(arg));
}

QString FormatIfPercent(const QString& format, const QString& arg) {
    return formatOne(format, arg);
}

// ---- TVStream

void TVStream::Error(const QString& text) const {
    // The class name is filled in before the message is appended, so arg cannot touch percent
    // signs in the message.
    throw EVStream(QStringLiteral("Class %1:\r\n").arg(QLatin1String(ClassName())) +
                   FormatIfPercent(text));
}

void TVStream::Error(const QString& text, qint64 arg) const {
    throw EVStream(QStringLiteral("Class %1:\r\n").arg(QLatin1String(ClassName())) +
                   FormatIfPercent(text, arg));
}

void TVStream::ReadBuffer(void* buffer, int32_t count) {
    if (Read(buffer, count) != count)
        Error(QStringLiteral("Read after end error"));
}

void TVStream::WriteString(const QString& text) {
    // The stored length counts encoded bytes, so encoding has to come first.
    const QByteArray bytes = CodePage1251::encode(text);
    WriteInt32(int32_t(bytes.size()));
    Write(bytes.constData(), int32_t(bytes.size()));
}

QString TVStream::ReadString() {
    const int32_t length = ReadInt32();
    if (length < 0)
        Error(QStringLiteral("Error in parameters"));
    // A damaged length fails here instead of causing a huge allocation.
    if (length > Remaining())
        Error(QStringLiteral("Read after end error"));
    QByteArray bytes(length, Qt::Uninitialized);
    ReadBuffer(bytes.data(), length);
    return CodePage1251::decode(bytes);
}

void TVStream::WriteWideString(const QString& text) {
    // The length counts 16-bit units, not bytes; a character outside the basic plane takes two of
    // them.
    WriteInt32(int32_t(text.size()));
    for (QChar c : text) {
        uchar b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        Write(b, 2);
    }
}

QString TVStream::ReadWideString() {
    const int32_t length = ReadInt32();
    if (length < 0)
        Error(QStringLiteral("Error in parameters"));
    // Halving the remainder avoids doubling an unchecked length, which would overflow for a value
    // such as 0x60000000.
    if (length > Remaining() / 2)
        Error(QStringLiteral("Read after end error"));
    std::vector<uchar> bytes(size_t(length) * 2);
    ReadBuffer(bytes.data(), length * 2);
    QString text(length, Qt::Uninitialized);
    for (int32_t i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.data() + 2 * i));
    return text;
}

uint8_t TVStream::ReadByte() {
    uint8_t v = 0;
    ReadBuffer(&v, 1);
    return v;
}

// The byte order is fixed, so stored data reads back the same on any host.
void TVStream::WriteInt32(int32_t value) {
    uchar b[4];
    qToLittleEndian<qint32>(value, b);
    Write(b, 4);
}

int32_t TVStream::ReadInt32() {
    uchar b[4];
    ReadBuffer(b, 4);
    return qFromLittleEndian<qint32>(b);
}

void TVStream::WriteDouble(double value) {
    uchar b[8];
    qToLittleEndian<double>(value, b);
    Write(b, 8);
}

double TVStream::ReadDouble() {
    uchar b[8];
    ReadBuffer(b, 8);
    return qFromLittleEndian<double>(b);
}

// On success the stream stands at the first byte of the match. On failure it returns to where it
// started. At most maxBytes bytes are examined.
bool TVStream::Search(const void* pattern, int32_t patternLength, int32_t maxBytes) {
    if (patternLength < 1)
        return false;
    // At least twice the pattern, so there is always room for new bytes behind the tail kept from
    // the last round.
    const int32_t bufferSize = std::max(2 * patternLength, 0x8000);
    std::vector<uint8_t> buffer(size_t(bufferSize), 0);
    const int32_t start = Position();
    int32_t kept = 0;
    int32_t allowed = maxBytes;
    while (!Eof()) {
        const int32_t want = std::min(bufferSize - kept, allowed);
        const int32_t got = std::max(Read(buffer.data() + kept, want), 0);
        allowed -= got;
        const int32_t have = kept + got;
        // Also ends the search once the allowance is used up, because the kept tail alone is
        // shorter than the pattern.
        if (have < patternLength)
            break;
        const int32_t k = FindBytes(pattern, patternLength, buffer.data(), have);
        if (k >= 0) {
            // Goes back to the stream position of the first buffered byte, then on to the match.
            // With 3 bytes kept, 100 just read and the stream at 32868, the buffer starts at
            // 32765.
            Seek(Position() - got - kept + k);
            return true;
        }
        // Carries over the last patternLength - 1 bytes, so a match that straddles two reads is
        // found, while a full match cannot be seen twice.
        std::memmove(buffer.data(), buffer.data() + have - (patternLength - 1),
                     size_t(patternLength - 1));
        kept = patternLength - 1;
        if (got == 0)
            break;
    }
    Seek(start);
    return false;
}

// ---- TVBaseMemStream

TVBaseMemStream::~TVBaseMemStream() {
    std::free(m_memory);
}

// Capacity changes first, so if that throws, the size still fits the old block. Bytes gained by
// growing are not cleared.
void TVBaseMemStream::SetSize(int32_t n) {
    SetCapacity(n);
    m_size = n;
    if (m_position > n)
        m_position = n;
}

// The position just after the last byte is allowed, which is where appending starts.
void TVBaseMemStream::Seek(int32_t position) {
    // A negative position would address memory before the block.
    if (position < 0 || position > m_size)
        Error(QStringLiteral("Seek error (%d)"), position);
    m_position = position;
}

void TVBaseMemStream::SetCapacity(int32_t n) {
    // Rounds up to a multiple of 4: 5 becomes 8 and 8 stays 8. The sum is done in 64 bits so it
    // cannot overflow near the 32-bit limit.
    const int64_t rounded = (int64_t(n) + 3) & ~int64_t(3);
    if (rounded == m_capacity)
        return;
    if (rounded < 0 || rounded > INT32_MAX)
        Error(QStringLiteral("Error in parameters"));
    if (rounded == 0) {
        std::free(m_memory);
        m_memory = nullptr;
    } else {
        // Kept apart from m_memory because a failed realloc leaves the old block allocated, and it
        // must still be freed later.
        auto* block = static_cast<uint8_t*>(std::realloc(m_memory, size_t(rounded)));
        if (!block)
            throw std::bad_alloc();
        m_memory = block;
    }
    m_capacity = int32_t(rounded);
}

void TVBaseMemStream::Write(const void* buffer, int32_t count) {
    if (count <= 0)
        return;
    const int64_t end = int64_t(m_position) + count;
    // The limit is itself a multiple of 4, so rounding the capacity up still fits in 32 bits.
    if (end > INT32_MAX - 3)
        Error(QStringLiteral("Error in parameters"));
    // Overwriting bytes inside the stream leaves its size alone.
    if (end > m_size) {
        if (end > m_capacity) {
            // Grows in steps to avoid a realloc on every small write. An empty stream gets 16
            // bytes, a capacity of 100 goes to 125, rounded to 128, and above 1 MiB the step is an
            // eighth plus 128 KiB. A larger write gets the room it needs.
            int64_t inc;
            if (m_capacity > 1048576)
                inc = m_capacity / 8 + 131072;
            else if (m_capacity > 64)
                inc = m_capacity / 4;
            else
                inc = 16;
            SetCapacity(int32_t(std::min<int64_t>(std::max(m_capacity + inc, end), INT32_MAX - 3)));
        }
        m_size = int32_t(end);
    }
    std::memcpy(m_memory + m_position, buffer, size_t(count));
    m_position = int32_t(end);
}

int32_t TVBaseMemStream::Read(void* buffer, int32_t count) {
    // A negative count is handed back unchanged, and the observer is not told.
    if (count < 0)
        return count;
    int32_t n = std::min(count, m_size - m_position);
    if (n > 0) {
        std::memcpy(buffer, m_memory + m_position, size_t(n));
        m_position += n;
    } else {
        n = 0;
    }
    // Called after the position has moved, and also when nothing was left to read (n is 0).
    if (ReadObserver)
        ReadObserver->AfterRead(*this, buffer, n);
    return n;
}

bool TVBaseMemStream::Search(const void* pattern, int32_t patternLength, int32_t maxBytes) {
    // The base search goes through Read, so the observer still sees the bytes; the scan below
    // looks at memory directly.
    if (ReadObserver)
        return TVStream::Search(pattern, patternLength, maxBytes);
    const int32_t span = std::min(m_size - m_position, maxBytes);
    if (span <= 0)
        return false;
    const int32_t k = FindBytes(pattern, patternLength, m_memory + m_position, span);
    if (k < 0)
        return false;
    m_position += k;
    return true;
}

// ---- block helpers

bool MemEqual(const void* a, const void* b, int32_t byteCount) {
    if (byteCount < 0)
        return false;
    // Zero bytes are equal without looking at either pointer.
    return byteCount == 0 || std::memcmp(a, b, size_t(byteCount)) == 0;
}

void SwapMemory(void* a, void* b, int32_t byteCount) {
    auto* p = static_cast<uint8_t*>(a);
    auto* q = static_cast<uint8_t*>(b);
    for (int32_t i = 0; i < byteCount; ++i)
        std::swap(p[i], q[i]);
}

int32_t FindBytes(const void* pattern, int32_t patternLength, const void* block,
                  int32_t blockLength) {
    if (patternLength <= 0 || patternLength > blockLength)
        return -1;
    const auto* p = static_cast<const uint8_t*>(pattern);
    const auto* b = static_cast<const uint8_t*>(block);
    // The last possible start is blockLength - patternLength: 6 for a pattern of 4 in 10 bytes.
    // Checking the first byte alone avoids most calls to memcmp.
    for (int32_t i = 0; i <= blockLength - patternLength; ++i) {
        if (b[i] == p[0] && std::memcmp(b + i + 1, p + 1, size_t(patternLength - 1)) == 0)
            return i;
    }
    return -1;
}

namespace {
// Returns an index in elements, not bytes, or -1. Values are copied out with memcpy, so the block
// needs no particular alignment.
template <class T, class Eq> int32_t findFirst(const void* block, int32_t count, Eq eq) {
    const auto* b = static_cast<const uint8_t*>(block);
    for (int32_t i = 0; i < count; ++i) {
        T v;
        std::memcpy(&v, b + size_t(i) * sizeof(T), sizeof(T));
        if (eq(v))
            return i;
    }
    return -1;
}
// Scans from the end, but the index still counts from the start of the block.
template <class T, class Eq> int32_t findLast(const void* block, int32_t count, Eq eq) {
    const auto* b = static_cast<const uint8_t*>(block);
    for (int32_t i = count - 1; i >= 0; --i) {
        T v;
        std::memcpy(&v, b + size_t(i) * sizeof(T), sizeof(T));
        if (eq(v))
            return i;
    }
    return -1;
}
template <class T, class Eq> int32_t countIf(const void* block, int32_t count, Eq eq) {
    const auto* b = static_cast<const uint8_t*>(block);
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i) {
        T v;
        std::memcpy(&v, b + size_t(i) * sizeof(T), sizeof(T));
        if (eq(v))
            ++n;
    }
    return n;
}
} // namespace

int32_t FindByte(const void* block, uint8_t value, int32_t count) {
    return findFirst<uint8_t>(block, count, [=](uint8_t v) { return v == value; });
}
int32_t FindDWord(const void* block, uint32_t value, int32_t count) {
    return findFirst<uint32_t>(block, count, [=](uint32_t v) { return v == value; });
}
// Elements are matched with FpuEqual, not by comparing their bytes.
int32_t FindDouble(const void* block, const double* value, int32_t count) {
    const double x = *value;
    return findFirst<double>(block, count, [=](double v) { return FpuEqual(v, x); });
}
int32_t FindLastByte(const void* block, uint8_t value, int32_t count) {
    return findLast<uint8_t>(block, count, [=](uint8_t v) { return v == value; });
}
int32_t FindLastDWord(const void* block, uint32_t value, int32_t count) {
    return findLast<uint32_t>(block, count, [=](uint32_t v) { return v == value; });
}
int32_t FindLastDouble(const void* block, const double* value, int32_t count) {
    const double x = *value;
    return findLast<double>(block, count, [=](double v) { return FpuEqual(v, x); });
}
int32_t CountBytes(const void* block, uint8_t value, int32_t count) {
    return countIf<uint8_t>(block, count, [=](uint8_t v) { return v == value; });
}
int32_t CountDWords(const void* block, uint32_t value, int32_t count) {
    return countIf<uint32_t>(block, count, [=](uint32_t v) { return v == value; });
}
int32_t CountDoubles(const void* block, const double* value, int32_t count) {
    const double x = *value;
    return countIf<double>(block, count, [=](double v) { return FpuEqual(v, x); });
}

// count is in 4-byte elements, so 3 fills 12 bytes.
void FillDWords(void* block, int32_t count, uint32_t value) {
    auto* b = static_cast<uint8_t*>(block);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(b + size_t(i) * 4, &value, 4);
}

// value points at any 8 bytes, so a double works as well as an integer.
void FillQWords(void* block, int32_t count, const void* value) {
    auto* b = static_cast<uint8_t*>(block);
    for (int32_t i = 0; i < count; ++i)
        std::memcpy(b + size_t(i) * 8, value, 8);
}

uint64_t TotalPhysicalMemory() {
    // The system is asked once, on the first call. The result is 0 when either figure is
    // unavailable.
    static const uint64_t total = [] {
        const long pages = sysconf(_SC_PHYS_PAGES);
        const long pageSize = sysconf(_SC_PAGE_SIZE);
        // Both factors are widened first, so the product does not overflow where long has 32 bits.
        return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : uint64_t(0);
    }();
    return total;
}
