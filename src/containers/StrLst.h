#pragma once
// List of owned texts over the pointer vector, the line-oriented text stream of
// the attribute text forms, and the quoting helpers of that form.
//
// Texts are compared case-insensitively (Unicode case folding, independent of
// the process locale, so that orders and stored forms do not vary by machine).
// On a binary stream a text is written in the single-byte code page.

#include "Pointerv.h"

#include <QString>

class TStrLst : public TPointerVector {
public:
    TStrLst() = default;
    ~TStrLst() override;
    const char* ClassName() const override { return "TStrLst"; }

    void SetCount(int32_t n) override;
    // Count, then each text (32-bit length and the bytes).
    void WriteToStream(TVStream& stream) const override;
    void ReadFromStream(TVStream& stream) override;
    void Assign(const TVector& source) override;
    bool EqualTo(const TVector& other) const override;
    void Delete(int32_t index) override;
    void DeleteRange(int32_t index, int32_t n) override;
    // value: the address of a const QString* (nil is the empty text).
    int Compare(int32_t index, const void* value) const override;
    std::unique_ptr<TPointerVector> CreateCompatible() const override;
    // Stores a copy of the referenced text.
    void SetUntyped(int32_t index, const void* pointerToText) override;
    void SetToDefault() override;
    void Concat(const TPointerVector& other) override;

    static int CompareStrings(const QString& a, const QString& b);
    virtual void InsertString(int32_t index, const QString& text);
    virtual int32_t AddString(const QString& text);
    virtual void MoveString(int32_t from, int32_t to);
    virtual int32_t IndexFrom(int32_t start, const QString& text) const;
    virtual int32_t LastIndexFrom(int32_t start, const QString& text) const;

    QString GetString(int32_t index) const;
    void SetString(int32_t index, const QString& text);
    int32_t IndexOf(const QString& text) const { return IndexFrom(0, text); }

private:
    void release(int32_t index);
    static QString* copyOf(const QString& text);
};

// Lines to a binary stream (ended by "\r\n") or, without one, to the standard
// output. A written line stays pending until the next WriteLine or FlushLine.
class TVTextStream {
public:
    // For writing or reading a binary stream; nullptr writes to the standard output.
    TVTextStream(TVStream* stream, bool writing);
    ~TVTextStream();
    TVTextStream(const TVTextStream&) = delete;
    TVTextStream& operator=(const TVTextStream&) = delete;

    // The next line without its line break ("\r\n" or "\n").
    virtual QString ReadLine();
    bool Eof() const;
    QString ReadTrimmedLine();
    void FlushLine();
    void WriteLine(const QString& text);

    QString Indent;
    int32_t Lines = 0;

private:
    TVStream* m_stream;
    bool m_writing;
    bool m_linePending = false;
    bool m_lineNew = false;
    QString m_line;
    int32_t m_position = 0;
};

// Text helpers; positions count from 1.
int32_t CountChar(QChar c, const QString& text);
int32_t CharPosFrom(QChar c, const QString& text, int32_t start);
QString QuoteString(const QString& text, QChar quote);
QString QuoteStringSingle(const QString& text);
QString UnquoteString(const QString& text);
bool IsAsciiWide(const QString& text);
