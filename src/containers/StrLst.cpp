/*
 * Holds each text as a heap-allocated QString whose pointer sits in a slot of the base vector,
 * with a null slot standing for the empty text. Texts enter through copyOf and leave through
 * release, so operations that drop slots release them before the base class forgets the pointers.
 * The line stream below turns lines into single-byte text and back, keeping its own position and
 * seeking to it before it reads or writes. The remaining helpers find characters and add or strip
 * quotes.
 */
#include "StrLst.h"

#include "ACodePage.h"

#include <cstdio>

// ---- TStrLst

TStrLst::~TStrLst() {
    // The slots hold untyped pointers, so the texts are deleted here, where their type is known.
    for (int32_t i = 0; i < Count(); ++i)
        release(i);
}

// The caller takes over ownership of the returned text.
QString* TStrLst::copyOf(const QString& text) {
    return text.isEmpty() ? nullptr : std::make_unique<QString>(text).release();
}

// The slot is nulled before the text is freed on return, so releasing it again does nothing.
void TStrLst::release(int32_t index) {
    std::unique_ptr<QString> owned(static_cast<QString*>(Item(index)));
    SetItem(index, nullptr);
}

void TStrLst::SetCount(int32_t n) {
    // Only the slots being cut off are released: going from 5 to 3 frees 3 and 4. A negative n
    // frees them all, and growing frees none.
    for (int32_t i = std::max(n, 0); i < Count(); ++i)
        release(i);
    TPointerVector::SetCount(n);
}

void TStrLst::WriteToStream(TVStream& stream) const {
    stream.WriteInt32(Count());
    for (int32_t i = 0; i < Count(); ++i)
        stream.WriteString(GetString(i));
}

void TStrLst::ReadFromStream(TVStream& stream) {
    Clear();
    const int32_t n = stream.ReadInt32();
    for (int32_t i = 0; i < n; ++i)
        AddString(stream.ReadString());
}

void TStrLst::Assign(const TVector& source) {
    const auto* s = dynamic_cast<const TStrLst*>(&source);
    if (!s)
        ClassError(QStringLiteral("Assign error"));
    // Must come before Clear, which would otherwise empty the source as well.
    if (s == this)
        return;
    Clear();
    SetCount(s->Count());
    for (int32_t i = 0; i < s->Count(); ++i)
        SetItem(i, copyOf(s->GetString(i)));
}

// Case is ignored, so lists holding "Abc" and "abc" are equal. Another class is an error, not a
// plain false.
bool TStrLst::EqualTo(const TVector& other) const {
    const auto* s = dynamic_cast<const TStrLst*>(&other);
    if (!s)
        ClassError(QStringLiteral("Incompatible classes"));
    if (s->Count() != Count())
        return false;
    for (int32_t i = 0; i < Count(); ++i)
        if (CompareStrings(GetString(i), s->GetString(i)) != 0)
            return false;
    return true;
}

void TStrLst::Delete(int32_t index) {
    release(index);
    TPointerVector::Delete(index);
}

void TStrLst::DeleteRange(int32_t index, int32_t n) {
    for (int32_t i = index; i < index + n; ++i)
        release(i);
    TPointerVector::DeleteRange(index, n);
}

int TStrLst::Compare(int32_t index, const void* value) const {
    const QString* ref = *static_cast<const QString* const*>(value);
    return CompareStrings(GetString(index), ref ? *ref : QString());
}

std::unique_ptr<TPointerVector> TStrLst::CreateCompatible() const {
    return std::make_unique<TStrLst>();
}

void TStrLst::SetUntyped(int32_t index, const void* pointerToText) {
    const QString* ref = *static_cast<const QString* const*>(pointerToText);
    SetString(index, ref ? *ref : QString());
}

// The count stays the same; each slot becomes the empty text.
void TStrLst::SetToDefault() {
    for (int32_t i = 0; i < Count(); ++i)
        release(i);
}

void TStrLst::Concat(const TPointerVector& other) {
    const auto* s = dynamic_cast<const TStrLst*>(&other);
    if (!s)
        ClassError(QStringLiteral("Assign error"));
    // The count is taken once because other may be this very list: "a", "b" then becomes "a", "b",
    // "a", "b", where a live count would keep the loop running.
    const int32_t n = s->Count();
    for (int32_t i = 0; i < n; ++i)
        AddString(s->GetString(i));
}

int TStrLst::CompareStrings(const QString& a, const QString& b) {
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TStrLst::InsertString(int32_t index, const QString& text) {
    // The slot is opened empty first, then given its text.
    Insert(index, nullptr);
    SetItem(index, copyOf(text));
}

int32_t TStrLst::AddString(const QString& text) {
    const int32_t at = Count();
    InsertString(at, text);
    return at;
}

void TStrLst::MoveString(int32_t from, int32_t to) {
    if (from == to)
        return;
    // A copy is needed because Delete frees the text. The target index applies after the removal:
    // moving 0 to 2 in a, b, c, d gives b, c, a, d.
    const QString text = GetString(from);
    Delete(from);
    InsertString(to, text);
}

int32_t TStrLst::IndexFrom(int32_t start, const QString& text) const {
    for (int32_t i = std::max(start, 0); i < Count(); ++i)
        if (CompareStrings(GetString(i), text) == 0)
            return i;
    return -1;
}

int32_t TStrLst::LastIndexFrom(int32_t start, const QString& text) const {
    // A start beyond the end begins at the last text; a negative start finds nothing.
    for (int32_t i = std::min(start, Count() - 1); i >= 0; --i)
        if (CompareStrings(GetString(i), text) == 0)
            return i;
    return -1;
}

QString TStrLst::GetString(int32_t index) const {
    const auto* s = static_cast<const QString*>(Item(index));
    return s ? *s : QString();
}

void TStrLst::SetString(int32_t index, const QString& text) {
    release(index);
    SetItem(index, copyOf(text));
}

// ---- TVTextStream

TVTextStream::TVTextStream(TVStream* stream, bool writing)
    : m_stream(stream), m_writing(writing || !stream) {
    if (m_stream && !m_writing)
        m_position = m_stream->Position();
    else if (m_stream)
        m_position = m_stream->Position();
}

TVTextStream::~TVTextStream() {
    // A pending line is never lost.
    if (m_writing && m_linePending)
        FlushLine();
}

QString TVTextStream::ReadLine() {
    if (m_linePending && !m_lineNew) {
        m_linePending = false;
        const QString line = m_line;
        m_line.clear();
        return line;
    }
    if (!m_stream || m_writing)
        return QString();
    QByteArray bytes;
    // Seeking on each call lets other code move the stream between lines.
    m_stream->Seek(m_position);
    char c;
    while (m_stream->Read(&c, 1) == 1) {
        if (c == '\n')
            break;
        bytes.append(c);
    }
    m_position = m_stream->Position();
    // Only a "\r" at the end of the line is dropped; one inside the line is kept.
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return CodePage1251::decode(bytes);
}

bool TVTextStream::Eof() const {
    // A writer has nothing to read, so it reports the end at once.
    if (m_writing)
        return true;
    if (m_linePending && !m_lineNew)
        return false;
    return !m_stream || m_stream->Size() <= m_position;
}

QString TVTextStream::ReadTrimmedLine() {
    QString line = ReadLine();
    qsizetype b = 0;
    qsizetype e = line.size();
    // Strips control characters as well as spaces, since everything up to code 32 counts as blank.
    // A line of blanks only ends with b equal to e and comes back empty.
    while (b < e && line.at(b).unicode() <= 32)
        ++b;
    while (e > b && line.at(e - 1).unicode() <= 32)
        --e;
    return line.mid(b, e - b);
}

void TVTextStream::FlushLine() {
    if (m_writing && m_linePending) {
        if (m_stream) {
            m_stream->Seek(m_position);
            const QByteArray bytes = CodePage1251::encode(m_line) + "\r\n";
            m_stream->Write(bytes.constData(), int32_t(bytes.size()));
            m_position = m_stream->Position();
        } else {
            // The standard output gets the local encoding and a bare "\n", unlike the stream.
            std::fputs((m_line.toLocal8Bit() + '\n').constData(), stdout);
        }
    }
    m_linePending = false;
    m_lineNew = false;
    m_line.clear();
}

void TVTextStream::WriteLine(const QString& text) {
    // The previous line goes out first. The new one is held with the current Indent, so changing
    // Indent later does not affect it, and Lines already counts it.
    FlushLine();
    m_linePending = true;
    m_lineNew = true;
    m_line = Indent + text;
    ++Lines;
}

// ---- text helpers

int32_t CountChar(QChar c, const QString& text) {
    return int32_t(text.count(c));
}

int32_t CharPosFrom(QChar c, const QString& text, int32_t start) {
    if (start <= 0)
        start = 1;
    if (text.size() < start)
        return 0;
    // Converts between 1-based positions and 0-based indexes. Looking for "a" in "banana" from
    // position 3 searches from index 2, finds index 3 and returns 4; 0 means not found.
    const qsizetype k = text.indexOf(c, start - 1);
    return k < 0 ? 0 : int32_t(k + 1);
}

QString QuoteString(const QString& text, QChar quote) {
    QString out;
    // Room for the text, one extra character per inner quote and the two outer quotes: it's takes
    // 4 + 1 + 2 = 7.
    out.reserve(text.size() + CountChar(quote, text) + 2);
    out += quote;
    for (QChar c : text) {
        out += c;
        if (c == quote)
            out += c;
    }
    out += quote;
    return out;
}

QString QuoteStringSingle(const QString& text) {
    return QuoteString(text, QLatin1Char('\''));
}

QString UnquoteString(const QString& text) {
    if (text.size() < 2)
        return text;
    QChar q;
    if (text.front() == QLatin1Char('\'') && text.back() == QLatin1Char('\''))
        q = QLatin1Char('\'');
    else if (text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"'))
        q = QLatin1Char('"');
    else
        return text;
    QString out;
    // Index of the last character inside the quotes. Keeping the pair test below within it stops
    // an inner quote from pairing with the closing one.
    const qsizetype last = text.size() - 2;
    for (qsizetype i = 1; i <= last; ++i) {
        const QChar c = text.at(i);
        out += c;
        // A doubled quote yields one; a single inner quote is kept as it is.
        if (c == q && i + 1 <= last && text.at(i + 1) == q)
            ++i;
    }
    return out;
}

// The empty text counts as ASCII.
bool IsAsciiWide(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}
