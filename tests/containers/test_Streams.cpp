/*
 * Exercises an in-memory stream and a set of raw memory-block helpers, comparing error texts in
 * full and stored data byte by byte. One shared position serves both reading and writing, so tests
 * that read back what they wrote first seek to 0. Failures are turned into text by streamError,
 * and an observer attached to a stream steers its search onto a second code path. The block
 * helpers need no stream and are checked on small local arrays.
 */
#include "VStream.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Copies the whole contents from the first byte, whatever the current position, and leaves that
// position alone.
std::vector<uint8_t> bytesOf(const TVMemStream& s) {
    return std::vector<uint8_t>(s.Memory(), s.Memory() + s.Size());
}

// Returns a null string when nothing is thrown, so a missing error shows up as a text mismatch.
// Exceptions of other types pass through and fail the test.
QString streamError(const std::function<void()>& f) {
    try {
        f();
    } catch (const EVStream& e) {
        return e.Message();
    }
    return QString();
}

class CountingObserver : public TVStreamObserver {
public:
    void AfterRead(TVStream&, const void*, int32_t count) override {
        ++calls;
        bytes += count;
    }
    int calls = 0;
    int64_t bytes = 0;
};
} // namespace

TEST(MemStream, NewStreamAndReadsPastTheEnd) {
    TVMemStream s;
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_TRUE(s.Eof());
    char buf[10];
    EXPECT_EQ(s.Read(buf, 10), 0);
    // A negative count comes back unchanged instead of raising; a plain read past the end likewise
    // just returns 0.
    EXPECT_EQ(s.Read(buf, -3), -3);
    uint8_t b;
    // ReadBuffer demands the full count, so the shortage that Read merely reports becomes an
    // exception here.
    EXPECT_EQ(streamError([&] { s.ReadBuffer(&b, 1); }),
              "Class TVMemStream:\r\nRead after end error");
}

TEST(MemStream, GrowthRule) {
    TVMemStream s;
    const char five[5] = {1, 2, 3, 4, 5};
    s.Write(five, 5);
    EXPECT_EQ(s.Size(), 5);
    EXPECT_EQ(s.Position(), 5);
    // Capacity does not simply double: 5 bytes give 16, but the jump to 105 gives 108, the next
    // multiple of four.
    EXPECT_EQ(s.Capacity(), 16);
    std::vector<char> hundred(100, 7);
    s.Write(hundred.data(), 100);
    EXPECT_EQ(s.Size(), 105);
    EXPECT_EQ(s.Capacity(), 108);
}

TEST(MemStream, SeekAndSetSize) {
    TVMemStream s;
    std::vector<char> ten(10, 1);
    s.Write(ten.data(), 10);
    // A position equal to the size is legal and means end of stream; 11 is the first one refused.
    s.Seek(10);
    EXPECT_TRUE(s.Eof());
    struct Case {
        int32_t pos;
        const char* message;
    };
    for (const Case c : {Case{11, "Class TVMemStream:\r\nSeek error (11)"},
                         Case{-1, "Class TVMemStream:\r\nSeek error (-1)"},
                         Case{INT32_MIN, "Class TVMemStream:\r\nSeek error (-2147483648)"}}) {
        EXPECT_EQ(streamError([&] { s.Seek(c.pos); }), c.message);
        // A refused seek must leave the position where it was.
        EXPECT_EQ(s.Position(), 10);
    }
    s.Seek(8);
    // Shrinking below the current position pulls it back, here from 8 to 3, so it never lies past
    // the end.
    s.SetSize(3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(streamError([&] { s.SetCapacity(-8); }), "Class TVMemStream:\r\nError in parameters");
}

TEST(MemStream, TypedValuesLayoutAndRoundTrip) {
    TVMemStream s;
    s.WriteString("abc");
    s.WriteString("");
    s.WriteWideString(QStringLiteral("Жx"));
    s.WriteString(QStringLiteral("Ёж"));
    s.WriteInt32(-2);
    s.WriteByte(200);
    s.WriteDouble(1.25);
    // Each string is a little-endian 32-bit length followed by its characters, with no terminator.
    // A wide string counts 16-bit units, so two characters take four bytes (0x0416 is stored as 16
    // 04). A narrow one uses one byte per character, even for Cyrillic. The final 8 bytes belong
    // to the double, which is checked by size and by reading it back.
    const std::vector<uint8_t> expected = {3, 0, 0, 0,    97,   98,   99,   0,    0,    0,
                                           0, 2, 0, 0,    0,    0x16, 0x04, 'x',  0,    2,
                                           0, 0, 0, 0xA8, 0xE6, 0xFE, 0xFF, 0xFF, 0xFF, 200};
    const auto all = bytesOf(s);
    ASSERT_EQ(all.size(), expected.size() + 8);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), all.begin()));
    s.Seek(0);
    EXPECT_EQ(s.ReadString(), "abc");
    EXPECT_EQ(s.ReadString(), "");
    EXPECT_EQ(s.ReadWideString(), QStringLiteral("Жx"));
    EXPECT_EQ(s.ReadString(), QStringLiteral("Ёж"));
    EXPECT_EQ(s.ReadInt32(), -2);
    EXPECT_EQ(s.ReadByte(), 200);
    EXPECT_EQ(s.ReadDouble(), 1.25);
    EXPECT_TRUE(s.Eof());
}

TEST(MemStream, CorruptedStringLengthsAreRefused) {
    struct Case {
        // Just three bytes follow the length, so 4 narrow or 2 wide characters are already too
        // many. For 0x40000000 wide characters the byte size is 0x80000000, which overflows a
        // signed 32-bit value, so the check must not rely on that product.
        int32_t length;
        bool wide;
        const char* message;
    };
    const Case cases[] = {
        {-1, false, "Class TVMemStream:\r\nError in parameters"},
        {INT32_MIN, false, "Class TVMemStream:\r\nError in parameters"},
        {4, false, "Class TVMemStream:\r\nRead after end error"},
        {0x7FFFFFFF, false, "Class TVMemStream:\r\nRead after end error"},
        {-5, true, "Class TVMemStream:\r\nError in parameters"},
        {2, true, "Class TVMemStream:\r\nRead after end error"},
        {0x40000000, true, "Class TVMemStream:\r\nRead after end error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        TVMemStream s;
        s.WriteInt32(c.length);
        s.Write("abc", 3); // fewer bytes than claimed
        s.Seek(0);
        EXPECT_EQ(streamError([&] { c.wide ? s.ReadWideString() : s.ReadString(); }), c.message);
    }
}

TEST(MemStream, SearchFastAndGenericForms) {
    // A pattern across the first read boundary and one across the second and
    // third reads of the generic search; both forms agree.
    std::vector<uint8_t> data(3 * 32768 + 100, 0);
    const uint8_t pattern[4] = {9, 8, 7, 6};
    struct Case {
        int32_t at;
    };
    // Offset 5 is the plain case, lying well inside the first read. The other two split the four
    // pattern bytes between reads, which fails unless the tail of one read is carried into the
    // next.
    for (const Case c : {Case{32768 - 2}, Case{2 * 32768 - 3 - 1}, Case{5}}) {
        SCOPED_TRACE(c.at);
        std::vector<uint8_t> d = data;
        std::copy(pattern, pattern + 4, d.begin() + c.at);
        for (bool observed : {false, true}) {
            TVMemStream s;
            s.Write(d.data(), int32_t(d.size()));
            // Starting at 1 instead of 0 shows that the resulting position is counted from the
            // start of the stream, not from where the search began.
            s.Seek(1);
            CountingObserver obs;
            if (observed)
                s.ReadObserver = &obs;
            EXPECT_TRUE(s.Search(pattern, 4, INT32_MAX));
            EXPECT_EQ(s.Position(), c.at);
            if (observed) {
                // Proves that the observed search really went through reads that notify the
                // observer, not through the direct memory form.
                EXPECT_GT(obs.calls, 0);
            }
        }
    }
    for (bool observed : {false, true}) {
        TVMemStream s;
        s.Write(data.data(), int32_t(data.size()));
        s.Seek(17);
        CountingObserver obs;
        if (observed)
            s.ReadObserver = &obs;
        EXPECT_FALSE(s.Search(pattern, 4, INT32_MAX));
        // An unsuccessful search restores the starting position, although the generic form has
        // read to the end by then.
        EXPECT_EQ(s.Position(), 17);
        EXPECT_FALSE(s.Search(pattern, 0, INT32_MAX));
    }
}

TEST(BlockHelpers, FindCountFill) {
    const uint8_t bytes[] = {1, 2, 3, 2, 1};
    EXPECT_EQ(FindByte(bytes, 2, 5), 1);
    EXPECT_EQ(FindLastByte(bytes, 2, 5), 3);
    EXPECT_EQ(CountBytes(bytes, 1, 5), 2);
    EXPECT_EQ(FindByte(bytes, 9, 5), -1);
    // A zero or negative count means an empty block: searches give -1 and counts give 0.
    EXPECT_EQ(FindByte(bytes, 1, 0), -1);
    EXPECT_EQ(CountBytes(bytes, 1, -1), 0);
    const uint8_t pat[] = {3, 2};
    EXPECT_EQ(FindBytes(pat, 2, bytes, 5), 2);
    // The pattern is longer than the block, so it must be rejected before any comparison reads
    // past the end.
    EXPECT_EQ(FindBytes(pat, 2, bytes, 1), -1);
    EXPECT_EQ(FindBytes(pat, 0, bytes, 5), -1);
    // Zero bytes are equal whatever the pointers, while a negative length is unequal even for a
    // block compared with itself.
    EXPECT_TRUE(MemEqual(bytes, pat, 0));
    EXPECT_FALSE(MemEqual(bytes, bytes, -1));
    uint32_t dw[4];
    FillDWords(dw, 4, 0xABCD);
    EXPECT_EQ(CountDWords(dw, 0xABCD, 4), 4);
    EXPECT_EQ(FindLastDWord(dw, 0xABCD, 4), 3);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double d[] = {1.0, -0.0, nan, 0.0};
    const double zero = 0.0;
    EXPECT_EQ(CountDoubles(d, &zero, 4), 3); // -0, NaN (unordered) and +0
    // The first match is -0.0 at index 1 and the last is +0.0 at index 3, so the sign of zero
    // plays no part.
    EXPECT_EQ(FindDouble(d, &zero, 4), 1);
    EXPECT_EQ(FindLastDouble(d, &zero, 4), 3);
    double q[3];
    FillQWords(q, 3, &d[0]);
    EXPECT_EQ(q[2], 1.0);
    uint8_t a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
    SwapMemory(a, b, 3);
    EXPECT_EQ(a[0], 4);
    EXPECT_EQ(b[2], 3);
    EXPECT_GT(TotalPhysicalMemory(), 0u);
}

TEST(BlockHelpers, FormatIfPercent) {
    // Without a percent sign the text is returned as it stands and the argument is ignored. Once
    // formatting runs, a doubled percent sign collapses to one.
    EXPECT_EQ(FormatIfPercent("Assign error", 5), "Assign error");
    EXPECT_EQ(FormatIfPercent("Seek error (%d)", 7), "Seek error (7)");
    EXPECT_EQ(FormatIfPercent("Key '%s' not found", QStringLiteral("ключ")),
              "Key 'ключ' not found");
    EXPECT_EQ(FormatIfPercent("100%% of %d", 3), "100% of 3");
}
