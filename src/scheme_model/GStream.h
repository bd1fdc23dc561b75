#pragma once
// Little-endian binary reading and writing of the scheme and sign records.
// The reader is bounded: every read is checked against the bytes left in its
// range, and a read past the end raises TGStreamError instead of touching
// memory outside the buffer.

#include <QByteArray>
#include <QString>

#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

static_assert(std::endian::native == std::endian::little,
              "records are copied byte for byte on a little-endian machine");

class TGStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a scheme file holds, described once: the reader refuses a file beyond
// it, the writer refuses to write a document beyond it, and the commands that
// move or scale figures keep the drawing within it.
struct TSchemeFileBounds {
    // A drawing coordinate, size or offset between two: beyond this it can
    // mean nothing in a mine scheme, and sums and distances of such values
    // would leave 32 bits.
    static constexpr int32_t kMaxCoordinate = 1 << 28;
    static constexpr bool CoordinateFits(double v) {
        return v >= -kMaxCoordinate && v <= kMaxCoordinate;
    }
    // The value held within the bounds.
    static constexpr int32_t Held(int64_t v) {
        return int32_t(v < -kMaxCoordinate  ? -kMaxCoordinate
                       : v > kMaxCoordinate ? kMaxCoordinate
                                            : v);
    }
    // How far a span from low to high must shift to lie within the bounds
    // (0 when it does, or when it is wider than they are).
    static constexpr int64_t ShiftInto(int64_t low, int64_t high) {
        if (high - low > 2 * int64_t(kMaxCoordinate))
            return 0;
        if (high > kMaxCoordinate)
            return kMaxCoordinate - high;
        if (low < -kMaxCoordinate)
            return -kMaxCoordinate - low;
        return 0;
    }
};

class TGStreamReader {
public:
    TGStreamReader(const char* data, qsizetype size)
        : m_begin(data), m_pos(data), m_end(data + size) {}
    explicit TGStreamReader(const QByteArray& bytes)
        : TGStreamReader(bytes.constData(), bytes.size()) {}

    qsizetype Remaining() const { return m_end - m_pos; }
    qsizetype Position() const { return m_pos - m_begin; }
    bool AtEnd() const { return m_pos >= m_end; }

    void ReadBytes(void* out, qsizetype n) {
        Need(n);
        std::memcpy(out, m_pos, size_t(n));
        m_pos += n;
    }
    void Skip(qsizetype n) {
        Need(n);
        m_pos += n;
    }
    int32_t ReadInt32() {
        int32_t v;
        ReadBytes(&v, 4);
        return v;
    }
    // A drawing coordinate (or an offset between two): one beyond the
    // file's bounds refuses the file.
    static constexpr int32_t kMaxCoordinate = TSchemeFileBounds::kMaxCoordinate;
    int32_t ReadCoord() {
        const int32_t v = ReadInt32();
        if (!TSchemeFileBounds::CoordinateFits(v))
            throw TGStreamError("координата " + std::to_string(v) + " вне допустимых пределов");
        return v;
    }
    uint8_t ReadByte() {
        uint8_t v;
        ReadBytes(&v, 1);
        return v;
    }
    double ReadDouble() {
        double v;
        ReadBytes(&v, 8);
        return v;
    }
    // A 32-bit byte count and that many Windows-1251 bytes.
    QString ReadText();
    // The raw bytes of a text, undecoded.
    QByteArray ReadTextBytes();

    // A reader over the next n bytes; this reader moves past them.
    TGStreamReader Sub(qsizetype n) {
        Need(n);
        TGStreamReader r(m_pos, n);
        m_pos += n;
        return r;
    }

    // Checks that count records of at least recordSize bytes can still follow.
    void CheckCount(int64_t count, int64_t recordSize, const char* what) const;

private:
    void Need(qsizetype n) const {
        if (n < 0 || n > m_end - m_pos)
            throw TGStreamError("неожиданный конец данных");
    }
    const char* m_begin;
    const char* m_pos;
    const char* m_end;
};

class TGStreamWriter {
public:
    explicit TGStreamWriter(QByteArray& out) : m_out(out) {}

    qsizetype Position() const { return m_out.size(); }
    void WriteBytes(const void* data, qsizetype n) {
        m_out.append(static_cast<const char*>(data), n);
    }
    void WriteZeros(qsizetype n) { m_out.append(n, '\0'); }
    void WriteInt32(int32_t v) { WriteBytes(&v, 4); }
    // A value the reader takes as a coordinate (ReadCoord). One beyond the
    // file's bounds is written as it is and remembered with the item last
    // named by SetItem: the save that wrote it refuses the bytes.
    void WriteCoord(int32_t v) {
        if (!m_beyond && !TSchemeFileBounds::CoordinateFits(v)) {
            m_beyond = true;
            m_beyondValue = v;
            m_beyondItem = m_item;
        }
        WriteInt32(v);
    }
    void SetItem(int32_t item) { m_item = item; }
    bool BeyondBounds() const { return m_beyond; }
    int32_t BeyondValue() const { return m_beyondValue; }
    int32_t BeyondItem() const { return m_beyondItem; }
    void WriteByte(uint8_t v) { m_out.append(char(v)); }
    void WriteDouble(double v) { WriteBytes(&v, 8); }
    // Returns the bytes written (4 + the text's byte count).
    int WriteText(const QString& text);
    int WriteTextBytes(const QByteArray& bytes);
    void PatchInt32(qsizetype at, int32_t v) { std::memcpy(m_out.data() + at, &v, 4); }

private:
    QByteArray& m_out;
    bool m_beyond = false;
    int32_t m_beyondValue = 0;
    int32_t m_item = 0;
    int32_t m_beyondItem = 0;
};

// Byte count of a text as written (without its 4-byte length).
int TextByteLength(const QString& text);
