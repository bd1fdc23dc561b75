/*
 * Converts between Windows-1251 bytes and UTF-16 text. ASCII and the main Cyrillic block are
 * computed by offset, and the 64 bytes between them come from one table, which is indexed for
 * decoding and searched for encoding, so the directions cannot drift apart.
 */
#include "ACodePage.h"

#include <array>

namespace CodePage1251 {
namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F in order.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F, // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, // B8
};

// Returns an int so that -1 can mean "no byte", since 0 to 255 are all real results. U+0401 is
// found at index 40 of the table and gives 0x80 + 40 = 0xA8.
int encodeOrMinus(char16_t ch) {
    if (ch < 0x80)
        return ch;
    if (ch >= 0x0410 && ch <= 0x044F)
        return 0xC0 + (ch - 0x0410);
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[size_t(i)] == ch)
            return 0x80 + i;
    return -1;
}

} // namespace

char16_t toUnicode(unsigned char byte) {
    if (byte < 0x80)
        return byte;
    if (byte >= 0xC0)
        return char16_t(0x0410 + (byte - 0xC0));
    // The two tests above leave 0x80 to 0xBF, so the index stays within 0 to 63.
    return kHigh[byte - 0x80];
}

unsigned char fromUnicode(char16_t ch) {
    const int b = encodeOrMinus(ch);
    // A real question mark gives the same byte; canEncode tells the two cases apart.
    return b < 0 ? '?' : static_cast<unsigned char>(b);
}

bool canEncode(char16_t ch) { return encodeOrMinus(ch) >= 0; }

QString decode(const char* bytes, qsizetype length) {
    QString out;
    out.resize(length);
    QChar* d = out.data();
    for (qsizetype i = 0; i < length; ++i)
        d[i] = QChar(toUnicode(static_cast<unsigned char>(bytes[i])));
    return out;
}

QString decode(const QByteArray& bytes) { return decode(bytes.constData(), bytes.size()); }

QByteArray encode(const QString& text) {
    QByteArray out;
    out.resize(text.size());
    // Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = static_cast<char>(fromUnicode(text.at(i).unicode()));
    return out;
}

} // namespace CodePage1251
