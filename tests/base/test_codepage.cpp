/*
 * Checks the conversion between Windows-1251 bytes and UTF-16 against the iconv of the C library.
 * Every byte value is decoded, encoded back and compared with iconv wherever that defines the
 * byte. Whole texts and characters outside the code page are tested on their own.
 */
#include "ACodePage.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

// The reference decoder of the C library, for every byte it defines.
bool iconvDecode(unsigned char byte, char16_t& out) {
    iconv_t cd = iconv_open("UTF-16LE", "CP1251");
    if (cd == iconv_t(-1))
        return false;
    char in[1] = {static_cast<char>(byte)};
    char buf[8] = {};
    char* pin = in;
    char* pout = buf;
    size_t inLeft = 1, outLeft = sizeof buf;
    const size_t r = iconv(cd, &pin, &inLeft, &pout, &outLeft);
    iconv_close(cd);
    // One character takes two bytes in UTF-16, so exactly 6 of the 8 must be left; anything else
    // counts as undefined.
    if (r == size_t(-1) || outLeft != sizeof buf - 2)
        return false;
    // The low byte comes first in UTF-16LE.
    out = char16_t(static_cast<unsigned char>(buf[0]) | (static_cast<unsigned char>(buf[1]) << 8));
    return true;
}

TEST(CodePage1251, EveryByteRoundTripsAndMatchesTheReference) {
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const char16_t u = CodePage1251::toUnicode(static_cast<unsigned char>(b));
        EXPECT_EQ(CodePage1251::fromUnicode(u), b) << "byte " << b;
        EXPECT_TRUE(CodePage1251::canEncode(u));
        char16_t ref = 0;
        if (iconvDecode(static_cast<unsigned char>(b), ref)) {
            EXPECT_EQ(u, ref) << "byte " << b;
            ++compared;
        }
    }
    EXPECT_GE(compared, 255); // all but the code page's hole at 0x98
}

TEST(CodePage1251, CyrillicTextBothWays) {
    const QString text = QStringLiteral("Ёлка ёж №5 «Сольвиран» — Її Ґґ");
    const QByteArray bytes = CodePage1251::encode(text);
    // One byte for each character; it also guards the access to bytes[0].
    ASSERT_EQ(bytes.size(), text.size());
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xA8); // Ё
    EXPECT_EQ(CodePage1251::decode(bytes), text);
}

TEST(CodePage1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Each foreign character gives one question mark, so the length is kept.
    EXPECT_EQ(CodePage1251::encode(QStringLiteral("a\u4E2Db\u00E9")), QByteArray("a?b?"));
    EXPECT_FALSE(CodePage1251::canEncode(u'\u4E2D'));
}

} // namespace
