#pragma once
// Binary streams of the container library, the raw block helpers the vectors
// search and fill with, and the conditional message formatter of its errors.
//
// Every multi-byte value is little-endian. 8-bit texts are written in the
// system's single-byte code page (Windows-1251); wide texts as UTF-16 units.

#include <QString>
#include <cstdint>
#include <stdexcept>

// Error of the streams: "Class <name>:\r\n<text>".
class EVStream : public std::runtime_error {
public:
    explicit EVStream(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

// The format text unchanged when it holds no '%'; otherwise its first "%d" or
// "%s" replaced by the argument ("%%" gives one '%').
QString FormatIfPercent(const QString& format);
QString FormatIfPercent(const QString& format, qint64 arg);
QString FormatIfPercent(const QString& format, const QString& arg);

class TVStream;

// Told of every read of a memory stream once it is set on the stream.
class TVStreamObserver {
public:
    virtual ~TVStreamObserver() = default;
    virtual void AfterRead(TVStream& stream, const void* buffer, int32_t count) = 0;
};

class TVStream {
public:
    TVStream() = default;
    TVStream(const TVStream&) = delete;
    TVStream& operator=(const TVStream&) = delete;
    virtual ~TVStream() = default;

    virtual const char* ClassName() const { return "TVStream"; }

    virtual int32_t Position() const = 0;
    virtual int32_t Size() const = 0;
    virtual void SetSize(int32_t n) = 0;
    virtual void Seek(int32_t position) = 0;
    virtual bool Eof() const { return Position() >= Size(); }
    virtual void Write(const void* buffer, int32_t count) = 0;
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Looks for the pattern from the position on within at most maxBytes bytes;
    // on success the position stands on the first byte of the match.
    virtual bool Search(const void* pattern, int32_t patternLength, int32_t maxBytes);

    // Read that raises "Read after end error" when fewer bytes came.
    void ReadBuffer(void* buffer, int32_t count);

    // Length in bytes (signed 32-bit), then the code-page bytes.
    void WriteString(const QString& text);
    // Length and bytes; the length is checked against what remains, so a
    // corrupted length never reads or allocates past the stream.
    QString ReadString();
    // Length in UTF-16 units, then 2 bytes per unit.
    void WriteWideString(const QString& text);
    QString ReadWideString();
    void WriteByte(uint8_t value) { Write(&value, 1); }
    uint8_t ReadByte();
    void WriteInt32(int32_t value);
    int32_t ReadInt32();
    void WriteDouble(double value);
    double ReadDouble();

    // Bytes between the position and the end.
    int32_t Remaining() const { return Size() > Position() ? Size() - Position() : 0; }

    TVStreamObserver* ReadObserver = nullptr;

    [[noreturn]] void Error(const QString& text) const;
    [[noreturn]] void Error(const QString& text, qint64 arg) const;
};

// The byte block behind a memory stream; capacity is 0 or a multiple of 4.
class TVBaseMemStream : public TVStream {
public:
    TVBaseMemStream() = default;
    ~TVBaseMemStream() override;
    const char* ClassName() const override { return "TVBaseMemStream"; }

    int32_t Position() const override { return m_position; }
    int32_t Size() const override { return m_size; }
    void SetSize(int32_t n) override;
    // A position beyond the size or below 0 raises "Seek error (%d)".
    void Seek(int32_t position) override;
    void Write(const void* buffer, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    bool Search(const void* pattern, int32_t patternLength, int32_t maxBytes) override;

    virtual void SetCapacity(int32_t n);
    int32_t Capacity() const { return m_capacity; }
    const uint8_t* Memory() const { return m_memory; }

private:
    uint8_t* m_memory = nullptr;
    int32_t m_position = 0;
    int32_t m_size = 0;
    int32_t m_capacity = 0;
};

class TVMemStream : public TVBaseMemStream {
public:
    const char* ClassName() const override { return "TVMemStream"; }
};

// Block helpers. Counts are item counts; a count of 0 or less finds nothing.
// Doubles compare as the floating-point unit does: an unordered pair (a NaN on
// either side) counts as equal, and +0 equals -0.
bool MemEqual(const void* a, const void* b, int32_t byteCount);
void SwapMemory(void* a, void* b, int32_t byteCount);
int32_t FindBytes(const void* pattern, int32_t patternLength, const void* block,
                  int32_t blockLength);
int32_t FindByte(const void* block, uint8_t value, int32_t count);
int32_t FindDWord(const void* block, uint32_t value, int32_t count);
int32_t FindDouble(const void* block, const double* value, int32_t count);
int32_t FindLastByte(const void* block, uint8_t value, int32_t count);
int32_t FindLastDWord(const void* block, uint32_t value, int32_t count);
int32_t FindLastDouble(const void* block, const double* value, int32_t count);
int32_t CountBytes(const void* block, uint8_t value, int32_t count);
int32_t CountDWords(const void* block, uint32_t value, int32_t count);
int32_t CountDoubles(const void* block, const double* value, int32_t count);
void FillDWords(void* block, int32_t count, uint32_t value);
void FillQWords(void* block, int32_t count, const void* value);

inline bool FpuEqual(double a, double b) {
    return !(a < b) && !(a > b);
}

// Total physical memory of the machine in bytes, asked once.
uint64_t TotalPhysicalMemory();
