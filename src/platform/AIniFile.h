#pragma once
// Stand-in for the platform's ini-file object: the system's own format,
// "[Section]" lines and "key=value" lines, with section and key names compared
// case-insensitively and values trimmed (one pair of enclosing quotes is
// dropped), lines starting with ';' are comments. Every read reads the file
// again and every change writes it through at once (atomically), so two objects
// on one file see each other's writes, as with the original.
//
// Encoding: a file with a UTF-8 or UTF-16LE byte-order mark is read as such; a
// file that is valid UTF-8 is read as UTF-8; anything else is the legacy code
// page given to the constructor. Writing keeps the file's encoding; a legacy
// (or new) file is written in the legacy code page when every character has a
// byte in it (what the original program wrote), else as UTF-8 with a
// byte-order mark. A line ends at LF, CR LF or a lone CR; the line ending of
// the file (its first LF's) is kept ("\r\n" for a new file). A value with blanks at either end or in quotes is written quoted, so
// it reads back as written; a value with a line break cannot be stored.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

class EIniFileError : public std::runtime_error {
public:
    explicit EIniFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The single-byte code page of legacy files. The defaults are Latin-1; the
// settings layer passes Windows-1251.
struct AIniCodec {
    QString (*decode)(const QByteArray& bytes) = nullptr;
    QByteArray (*encode)(const QString& text) = nullptr;
    bool (*canEncode)(char16_t ch) = nullptr;
};

class AIniFile {
public:
    // Throws EIniFileError for an empty path or a path that names a folder.
    explicit AIniFile(const QString& path, const AIniCodec& codec = {});

    QString fileName() const { return m_path; }

    QString readString(const QString& section, const QString& key, const QString& def) const;
    bool sectionExists(const QString& section) const;
    bool valueExists(const QString& section, const QString& key) const;
    QStringList readSections() const;
    // Key names of the section in file order.
    QStringList readSectionKeys(const QString& section) const;
    // "name=value" lines of the section in file order.
    QStringList readSectionValues(const QString& section) const;

    // Throw EIniFileError when the file cannot be written (or exists but
    // cannot be read, so that it is never overwritten blindly).
    void writeString(const QString& section, const QString& key, const QString& value);
    void deleteKey(const QString& section, const QString& key);
    void eraseSection(const QString& section);

private:
    enum class Encoding { Legacy, Utf8, Utf8Bom, Utf16Le };
    struct Lines {
        QStringList lines;
        Encoding encoding = Encoding::Legacy;
        QString eol = QStringLiteral("\r\n");
        bool exists = false;
    };
    Lines load(bool forWrite) const;
    void save(const Lines& content) const;

    QString m_path;
    AIniCodec m_codec;
};
