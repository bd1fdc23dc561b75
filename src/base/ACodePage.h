#pragma once
// The legacy single-byte Cyrillic code page (Windows-1251) of the system's
// text files and "ANSI" procedure variants. One table, both directions.

#include <QByteArray>
#include <QString>

namespace CodePage1251 {

// Unicode of one byte. Every byte maps to a character (the one hole of the
// code page, 0x98, maps to U+0098), so decoding then encoding gives the bytes back.
char16_t toUnicode(unsigned char byte);

// The byte of a character; characters outside the code page give '?'.
unsigned char fromUnicode(char16_t ch);

// True when the character has a byte of its own in the code page.
bool canEncode(char16_t ch);

QString decode(const QByteArray& bytes);
QString decode(const char* bytes, qsizetype length);
QByteArray encode(const QString& text);

} // namespace CodePage1251
