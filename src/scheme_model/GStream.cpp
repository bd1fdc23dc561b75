/*
 * Reads and writes texts as a 32-bit byte count followed by Windows-1251 bytes, and checks record
 * counts against the data that is left.
 */
#include "GStream.h"

#include "ACodePage.h"

#include <string>

QString TGStreamReader::ReadText() {
    const int32_t n = ReadInt32();
    // Checked before decoding, because decode gets only a raw pointer and this length.
    if (n < 0 || n > Remaining())
        throw TGStreamError("длина текста " + std::to_string(n) + " выходит за конец данных");
    QString s = CodePage1251::decode(m_pos, n);
    m_pos += n;
    return s;
}

QByteArray TGStreamReader::ReadTextBytes() {
    const int32_t n = ReadInt32();
    if (n < 0 || n > Remaining())
        throw TGStreamError("длина текста " + std::to_string(n) + " выходит за конец данных");
    QByteArray b(m_pos, n);
    m_pos += n;
    return b;
}

void TGStreamReader::CheckCount(int64_t count, int64_t recordSize, const char* what) const {
    if (count < 0)
        throw TGStreamError(std::string("отрицательное число ") + what);
    // Dividing avoids the overflow that count * recordSize could cause: with 100 bytes left and
    // 12-byte records, 8 pass and 9 are refused.
    if (recordSize > 0 && count > int64_t(Remaining()) / recordSize)
        throw TGStreamError(std::string("число ") + what + " " + std::to_string(count) +
                            " больше, чем осталось данных");
}

int TGStreamWriter::WriteText(const QString& text) {
    return WriteTextBytes(CodePage1251::encode(text));
}

int TGStreamWriter::WriteTextBytes(const QByteArray& bytes) {
    WriteInt32(int32_t(bytes.size()));
    m_out.append(bytes);
    return 4 + int(bytes.size());
}

int TextByteLength(const QString& text) {
    // Every character is one byte in the code page (unknown ones become '?').
    return int(text.size());
}
