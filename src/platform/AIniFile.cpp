#include "AIniFile.h"

#include "AAtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString latin1Decode(const QByteArray& bytes) {
    return QString::fromLatin1(bytes);
}
QByteArray latin1Encode(const QString& text) {
    return text.toLatin1();
}
bool latin1CanEncode(char16_t ch) {
    return ch < 0x100;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// "[Name]" → true and the trimmed name.
bool sectionHeader(const QString& line, QString& name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    return true;
}

// "key = value" → true, the trimmed key and the trimmed value with one pair
// of enclosing quotes removed. Comments and lines without '=' are no entries.
bool keyLine(const QString& line, QString& key, QString* value = nullptr) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    key = t.left(eq).trimmed();
    if (value) {
        QString v = t.mid(eq + 1).trimmed();
        if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
            v.back() == v.front())
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return true;
}

// Index range [begin, end) of the lines of the first section with the name
// (begin is the header line); -1 when absent.
struct Range {
    int header = -1;
    int end = -1;
};

Range findSection(const QStringList& lines, const QString& section) {
    Range r;
    QString name;
    for (int i = 0; i < lines.size(); ++i) {
        if (!sectionHeader(lines[i], name))
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(name, section))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = int(lines.size());
    return r;
}

int findKeyLine(const QStringList& lines, const Range& r, const QString& key) {
    if (r.header < 0)
        return -1;
    QString k;
    for (int i = r.header + 1; i < r.end; ++i)
        if (keyLine(lines[i], k) && sameName(k, key))
            return i;
    return -1;
}

// Bytes with something beyond ASCII that are valid UTF-8: how a file
// without a mark is told to be UTF-8 rather than the legacy code page.
bool readsAsUtf8(const QByteArray& bytes) {
    bool beyondAscii = false;
    for (char b : bytes)
        if (uchar(b) >= 0x80) {
            beyondAscii = true;
            break;
        }
    if (!beyondAscii)
        return false;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = dec.decode(bytes);
    return !dec.hasError();
}

} // namespace

AIniFile::AIniFile(const QString& path, const AIniCodec& codec) : m_path(path), m_codec(codec) {
    if (!m_codec.decode || !m_codec.encode || !m_codec.canEncode)
        m_codec = AIniCodec{&latin1Decode, &latin1Encode, &latin1CanEncode};
    if (path.isEmpty())
        throw EIniFileError(QStringLiteral("Не указано имя файла настроек"));
    if (QFileInfo(path).isDir())
        throw EIniFileError(QStringLiteral("%1 является папкой").arg(path));
}

AIniFile::Lines AIniFile::load(bool forWrite) const {
    Lines content;
    QFile f(m_path);
    if (!f.exists())
        return content;
    if (!f.open(QIODevice::ReadOnly)) {
        if (forWrite)
            throw EIniFileError(QStringLiteral("Не удалось прочитать файл %1: %2")
                                    .arg(m_path, FileDeviceReason(f)));
        return content;
    }
    content.exists = true;
    const QByteArray bytes = f.readAll();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
        content.encoding = Encoding::Utf8Bom;
    } else if (bytes.startsWith("\xFF\xFE")) {
        // Taken unit by unit, so that a lone surrogate survives the next write.
        const qsizetype units = (bytes.size() - 2) / 2;
        text.resize(units);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(uchar(bytes[2 + 2 * i]) | (uchar(bytes[3 + 2 * i]) << 8)));
        content.encoding = Encoding::Utf16Le;
    } else {
        // Plain ASCII reads the same either way and stays legacy.
        if (readsAsUtf8(bytes)) {
            text = QString::fromUtf8(bytes);
            content.encoding = Encoding::Utf8;
        } else {
            text = m_codec.decode(bytes);
        }
    }
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    if (lf >= 0)
        content.eol = (lf > 0 && text.at(lf - 1) == QLatin1Char('\r')) ? QStringLiteral("\r\n")
                                                                       : QStringLiteral("\n");
    // A line ends at LF, CR LF or a CR alone, so that no value read holds a
    // line break (which no write could store again).
    // (Split by hand: a UTF-16 file may hold a lone surrogate, which a
    // regular expression refuses.)
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        content.lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    content.lines.append(text.mid(start));
    if (!content.lines.isEmpty() && content.lines.back().isEmpty())
        content.lines.removeLast(); // the final line ending
    return content;
}

void AIniFile::save(const Lines& content) const {
    QString text;
    for (const QString& line : content.lines)
        text += line + content.eol;
    // The file keeps its encoding; a legacy file turns to UTF-8 with a mark
    // only when a character has no byte in the legacy code page.
    QByteArray bytes;
    switch (content.encoding) {
    case Encoding::Utf16Le:
        bytes.reserve(2 + 2 * text.size());
        bytes.append("\xFF\xFE", 2);
        for (QChar ch : std::as_const(text)) {
            bytes.append(char(ch.unicode() & 0xFF));
            bytes.append(char(ch.unicode() >> 8));
        }
        break;
    case Encoding::Utf8:
        bytes = text.toUtf8();
        break;
    case Encoding::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case Encoding::Legacy: {
        bool legacy = true;
        for (QChar ch : std::as_const(text))
            if (!m_codec.canEncode(ch.unicode())) {
                legacy = false;
                break;
            }
        if (legacy) {
            bytes = m_codec.encode(text);
            // Legacy bytes that happen to form valid UTF-8 would be read as
            // UTF-8 next time (the reading guesses by validity): such a text
            // goes UTF-8 with a mark too.
            legacy = !readsAsUtf8(bytes);
        }
        if (!legacy)
            bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    }
    }
    QString reason;
    if (!WriteFileAtomically(m_path, bytes, &reason))
        throw EIniFileError(QStringLiteral("Не удалось записать файл %1: %2").arg(m_path, reason));
}

QString AIniFile::readString(const QString& section, const QString& key, const QString& def) const {
    const Lines c = load(false);
    const Range r = findSection(c.lines, section);
    if (r.header < 0)
        return def;
    QString k, v;
    for (int i = r.header + 1; i < r.end; ++i)
        if (keyLine(c.lines[i], k, &v) && sameName(k, key))
            return v;
    return def;
}

bool AIniFile::sectionExists(const QString& section) const {
    return findSection(load(false).lines, section).header >= 0;
}

bool AIniFile::valueExists(const QString& section, const QString& key) const {
    const Lines c = load(false);
    return findKeyLine(c.lines, findSection(c.lines, section), key) >= 0;
}

QStringList AIniFile::readSections() const {
    QStringList names;
    QString name;
    for (const QString& line : load(false).lines)
        if (sectionHeader(line, name) && !names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    return names;
}

QStringList AIniFile::readSectionKeys(const QString& section) const {
    QStringList keys;
    const Lines c = load(false);
    const Range r = findSection(c.lines, section);
    QString k;
    for (int i = r.header + 1; r.header >= 0 && i < r.end; ++i)
        if (keyLine(c.lines[i], k) && !keys.contains(k, Qt::CaseInsensitive))
            keys.append(k);
    return keys;
}

QStringList AIniFile::readSectionValues(const QString& section) const {
    QStringList out;
    const Lines c = load(false);
    const Range r = findSection(c.lines, section);
    QStringList seen;
    QString k, v;
    for (int i = r.header + 1; r.header >= 0 && i < r.end; ++i) {
        // A repeated key reads as its first line, as lookups do.
        if (keyLine(c.lines[i], k, &v) && !seen.contains(k, Qt::CaseInsensitive)) {
            seen.append(k);
            out.append(k + QLatin1Char('=') + v);
        }
    }
    return out;
}

namespace {

// The value as it stands after "=": quoted when the reader would otherwise
// trim its blanks or take its own quotes away, so that it reads back as
// written.
QString storedValue(const QString& value) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')))
        throw EIniFileError(
            QStringLiteral("Значение с переводом строки нельзя записать в файл настроек"));
    if (value.isEmpty())
        return value;
    const bool blanks = value.front().isSpace() || value.back().isSpace();
    const bool quoted = value.size() >= 2 &&
                        (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
                        value.back() == value.front();
    return (blanks || quoted) ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

void AIniFile::writeString(const QString& section, const QString& key, const QString& rawValue) {
    const QString value = storedValue(rawValue);
    Lines c = load(true);
    const Range r = findSection(c.lines, section);
    if (r.header < 0) {
        if (!c.lines.isEmpty() && !c.lines.back().trimmed().isEmpty())
            c.lines.append(QString());
        c.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        c.lines.append(key + QLatin1Char('=') + value);
        save(c);
        return;
    }
    const int at = findKeyLine(c.lines, r, key);
    if (at >= 0) {
        QString k;
        keyLine(c.lines[at], k);
        c.lines[at] = k + QLatin1Char('=') + value; // the key keeps its spelling
    } else {
        // After the last non-blank line of the section.
        int pos = r.end;
        while (pos - 1 > r.header && c.lines[pos - 1].trimmed().isEmpty())
            --pos;
        c.lines.insert(pos, key + QLatin1Char('=') + value);
    }
    save(c);
}

void AIniFile::deleteKey(const QString& section, const QString& key) {
    Lines c = load(true);
    const int at = findKeyLine(c.lines, findSection(c.lines, section), key);
    if (at < 0)
        return;
    c.lines.removeAt(at);
    save(c);
}

void AIniFile::eraseSection(const QString& section) {
    Lines c = load(true);
    const Range r = findSection(c.lines, section);
    if (r.header < 0)
        return;
    c.lines.remove(r.header, r.end - r.header);
    save(c);
}
