#pragma once
// Rich text files of the report windows. Qt reads and writes no RTF, so this
// is our own writer (Windows-1251 text with \ansicpg1251, \uN escapes for
// characters beyond the code page) and a reader for what the writer produces,
// for the common RTF of word processors as far as a text report needs it
// (paragraphs, alignment, indents, fonts, sizes, bold, italic, underline,
// colours, bullets), and for plain text.

#include <QByteArray>
#include <QString>

class QTextDocument;

// RTF of the whole document.
QByteArray RtfFromDocument(const QTextDocument& document);
// True when the bytes start with "{\rtf" (after blanks).
bool IsRtfData(const QByteArray& data);
// Replaces the document's content by the RTF. False (document cleared) when
// the data is not RTF or its groups do not balance.
bool RtfToDocument(const QByteArray& data, QTextDocument& document);
// Plain text of a file: UTF-8 when it has a UTF-8 byte-order mark or is valid
// UTF-8, otherwise Windows-1251.
QString DecodePlainText(const QByteArray& data);

// Reads an .rtf or a plain text file into the document (into a fresh copy
// first, so a failure leaves the document as it was). On failure returns
// false and a Russian message in *error.
bool LoadRichOrPlainTextFile(const QString& path, QTextDocument& document,
                             QString* error = nullptr);
// Writes the document as RTF atomically. On failure returns false, leaves an
// existing file whole and gives a Russian message in *error.
bool SaveRtfFile(const QString& path, const QTextDocument& document, QString* error = nullptr);
