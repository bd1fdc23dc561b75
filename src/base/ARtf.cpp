/*
 * Converts between QTextDocument and RTF, and loads and saves text files on top of that. The
 * writer goes through the blocks once, gathering fonts and colours on the way, and puts the tables
 * in front of the finished body. The reader is a single pass over the bytes: a stack restores
 * character state and destination at each closing brace, characters collect in runs, and a
 * paragraph's end flushes the runs into the current block. RtfToDocument checks the signature and
 * the brace balance before the reader starts. Input that is not RTF is decoded as plain text, with
 * code page 1251 as the last resort.
 */
#include "ARtf.h"

#include "AAtomicFile.h"
#include "ACodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace {

// Document units are screen pixels at 96 dpi; RTF measures in twips.
constexpr double TwipsPerPixel = 15.0;

// 96 pixels make one inch, 1440 twips. Rounding to the nearest twip keeps whole pixel values exact
// on the way back through fromTwips.
int toTwips(double px) {
    return int(std::lround(px * TwipsPerPixel));
}

double fromTwips(int twips) {
    return twips / TwipsPerPixel;
}

// A QFont is sized either in points or in pixels, and the unused one reads as -1. 16 pixels at 96
// dpi give 12 points.
double pointSizeOf(const QFont& font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    if (font.pixelSize() > 0)
        return font.pixelSize() * 72.0 / 96.0;
    return 12.0;
}

// ---------------------------------------------------------------- writer

class RtfWriter {
public:
    explicit RtfWriter(const QTextDocument& doc) : m_doc(doc) {}

    // The body is built first because writing it fills m_fonts and m_colors, while the tables made
    // from them have to precede the text that refers to them.
    QByteArray write() {
        QByteArray body;
        const QFont base = m_doc.defaultFont();
        bool first = true;
        for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next()) {
            // \par goes between blocks, not after the last, so reading the result back adds no
            // empty paragraph at the end.
            if (!first)
                body += "\\par\n";
            first = false;
            writeBlock(block, base, body);
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049";
        out += "{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset204 ";
            out += escapeFontName(m_fonts[i]);
            out += ";}";
        }
        // The lone semicolon is entry 0, the automatic colour, so the gathered colours are
        // numbered from 1.
        out += "}\n{\\colortbl ;";
        for (const QColor& c : m_colors) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" +
                   QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue()) + ";";
        }
        out += "}\n\\viewkind4\\uc1\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    int fontIndex(const QString& family) {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts.append(family);
            i = int(m_fonts.size()) - 1;
        }
        return i;
    }

    // Returns the colour's number in the table, one more than its place in m_colors. rgb() leaves
    // out transparency, so colours that differ only in it share an entry.
    int colorIndex(const QColor& color) {
        const QColor c = color.toRgb();
        for (int i = 0; i < m_colors.size(); ++i)
            if (m_colors[i].rgb() == c.rgb())
                return i + 1;
        m_colors.append(c);
        return int(m_colors.size());
    }

    QByteArray charProps(const QTextCharFormat& fmt, const QFont& base) {
        // Whatever the fragment's format leaves unset comes from the document's default font, so
        // the family and size written are complete.
        const QFont f = fmt.font().resolve(base);
        // \plain first, so that nothing of the paragraph's own format leaks in.
        QByteArray p = "\\plain";
        p += "\\f" + QByteArray::number(fontIndex(f.family()));
        // \fs counts half points: 10.5 points become \fs21.
        p += "\\fs" + QByteArray::number(int(std::lround(pointSizeOf(f) * 2)));
        if (f.bold())
            p += "\\b";
        if (f.italic())
            p += "\\i";
        if (f.underline())
            p += "\\ul";
        if (f.strikeOut())
            p += "\\strike";
        // Text without a brush of its own gets no \cf; after \plain it has the automatic colour.
        if (fmt.hasProperty(QTextFormat::ForegroundBrush) &&
            fmt.foreground().style() != Qt::NoBrush)
            p += "\\cf" + QByteArray::number(colorIndex(fmt.foreground().color()));
        return p;
    }

    void writeBlock(const QTextBlock& block, const QFont& base, QByteArray& out) {
        const QTextBlockFormat bf = block.blockFormat();
        // RTF paragraph properties carry over from one paragraph to the next; the reset lets the
        // code below write only what differs from the defaults.
        out += "\\pard";
        if (bf.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            out += "\\pagebb";
        switch (bf.alignment() & Qt::AlignHorizontal_Mask) {
        case Qt::AlignRight:
            out += "\\qr";
            break;
        case Qt::AlignHCenter:
            out += "\\qc";
            break;
        case Qt::AlignJustify:
            out += "\\qj";
            break;
        default:
            out += "\\ql";
            break;
        }
        const int li = toTwips(bf.leftMargin());
        const int fi = toTwips(bf.textIndent());
        const int ri = toTwips(bf.rightMargin());
        if (li)
            out += "\\li" + QByteArray::number(li);
        if (fi)
            out += "\\fi" + QByteArray::number(fi);
        if (ri)
            out += "\\ri" + QByteArray::number(ri);
        if (block.textList()) {
            // The first group marks the paragraph as bulleted, which is what RtfReader looks for.
            // The second holds the bullet as ordinary text for programs that ignore the first, and
            // RtfReader skips it.
            out += "{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'95}}";
            out += "{\\pntext\\'95\\tab}";
        }
        // The paragraph's own character format keeps an empty line's height;
        // it stands outside a group so that it is still current at \par.
        out += charProps(block.charFormat(), base) + " ";
        // Each fragment has its own group, so its format ends at the brace and the paragraph's
        // format is current again for \par.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            out += "{" + charProps(frag.charFormat(), base) + " ";
            out += escape(frag.text());
            out += "}";
        }
    }

    static QByteArray escape(const QString& text) {
        QByteArray out;
        out.reserve(text.size());
        for (QChar qc : text) {
            const char16_t ch = qc.unicode();
            if (ch == u'\\' || ch == u'{' || ch == u'}') {
                out += '\\';
                out += char(ch);
            } else if (ch == u'\t') {
                out += "\\tab ";
            } else if (ch == 0x2028 || ch == u'\n') {
                out += "\\line ";
            } else if (ch == u'\r') {
                // a stray carriage return carries no text
            } else if (ch >= 0x20 && ch < 0x7F) {
                out += char(ch);
            } else if (ch >= 0x80 && CodePage1251::canEncode(ch)) {
                // The Cyrillic capital А, U+0410, is byte C0 in code page 1251 and is written as
                // \'c0.
                const unsigned char b = CodePage1251::fromUnicode(ch);
                out += "\\'";
                out += QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                // \uN takes a signed 16-bit value; '?' stands in for readers
                // without Unicode.
                out += "\\u" + QByteArray::number(int(int16_t(ch))) + "?";
            }
        }
        return out;
    }

    // Every character that the font table would take for syntax, and the
    // blanks at either end, as \uN, so that the name reads back exactly.
    static QByteArray escapeFontName(const QString& name) {
        QByteArray out;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t ch = name[i].unicode();
            const bool edgeBlank = ch == u' ' && (i == 0 || i == name.size() - 1);
            if (ch < 0x20 || ch == u';' || ch == u'\\' || ch == u'{' || ch == u'}' || edgeBlank)
                out += "\\u" + QByteArray::number(int(ch)) + "?";
            else
                out += escape(QString(QChar(ch)));
        }
        return out;
    }

    const QTextDocument& m_doc;
    // The position in this list is the number that \f refers to, so entries are only appended
    // during a write.
    QStringList m_fonts;
    QList<QColor> m_colors;
};

// ---------------------------------------------------------------- reader

struct CharState {
    // -1 stands for no \f so far; charFormat then sets no family and the document's default
    // applies.
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    int uc = 1;
    bool skip = false; // inside a destination whose text is not shown
};

// Where characters of the current group go: into the paragraph, a font name or the end of a colour
// entry. Pn takes only the bullet mark from its control words and, like Skip, drops characters.
enum class Dest { Text, FontTable, ColorTable, Pn, Skip };

// Paragraph properties, with the indents in twips. They are kept in one member outside the group
// stack, so a closing brace does not undo them; \pard does.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0;
    int fi = 0;
    int ri = 0;
    bool bullet = false;
    bool pageBefore = false;
};

class RtfReader {
public:
    RtfReader(const QByteArray& data, QTextDocument& doc) : m_data(data), m_doc(doc) {}

    void read() {
        m_doc.clear();
        m_cursor = QTextCursor(&m_doc);
        // The whole load is one edit block, closed after the last flush, so the document treats it
        // as a single change.
        m_cursor.beginEditBlock();
        CharState state;
        Dest dest = Dest::Text;
        QList<std::pair<CharState, Dest>> stack;
        // The state as the document's own group closes: the last paragraph
        // (an empty one keeps its size) is ended with it, not with the
        // defaults outside the document.
        std::optional<CharState> documentEnd;
        int pendingSkip = 0;
        qsizetype i = 0;
        const qsizetype n = m_data.size();
        while (i < n) {
            const char c = m_data[i];
            if (c == '{') {
                // State and destination are saved together: the bold of {\b x} and the skipping of
                // an unwanted group both end at the matching brace.
                stack.append({state, dest});
                ++i;
                continue;
            }
            if (c == '}') {
                // Stores an entry whose name was not ended by a semicolon. After a semicolon the
                // name is already empty and the call adds nothing.
                if (dest == Dest::FontTable)
                    endFontEntry();
                if (stack.size() == 1 && dest == Dest::Text && !documentEnd)
                    documentEnd = state;
                if (!stack.isEmpty()) {
                    state = stack.last().first;
                    dest = stack.last().second;
                    stack.removeLast();
                }
                // Fallback text does not reach past the end of its group.
                pendingSkip = 0;
                ++i;
                continue;
            }
            // Bare line breaks only lay out the RTF source; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                ++i;
                if (pendingSkip > 0) {
                    --pendingSkip;
                    continue;
                }
                emitChar(CodePage1251::toUnicode(uchar(c)), state, dest);
                continue;
            }
            // control symbol or word
            ++i;
            if (i >= n)
                break;
            const char s = m_data[i];
            if (!std::isalpha(uchar(s))) {
                ++i;
                if (s == '\'') {
                    bool ok = false;
                    // Exactly two hex digits belong to the escape. If they do not parse, no
                    // character comes out, though both places are passed over.
                    const int b = m_data.mid(i, 2).toInt(&ok, 16);
                    i += 2;
                    if (pendingSkip > 0) {
                        --pendingSkip;
                        continue;
                    }
                    if (ok)
                        emitChar(CodePage1251::toUnicode(uchar(b)), state, dest, true);
                } else if (s == '*') {
                    // Leaves the loop turn before the reset below, so the mark lasts until the
                    // next control word takes it as star.
                    m_starPending = true;
                    continue;
                } else if (s == '\\' || s == '{' || s == '}') {
                    if (pendingSkip > 0)
                        --pendingSkip;
                    else
                        emitChar(char16_t(s), state, dest);
                } else if (s == '~') {
                    emitChar(char16_t(0x00A0), state, dest);
                } else if (s == '_') {
                    // U+2011 is the non-breaking hyphen, and U+00A0 above the non-breaking space.
                    emitChar(char16_t(0x2011), state, dest);
                } else if (s == '\r' || s == '\n') {
                    // A backslash before a line break means the same as \par.
                    if (dest == Dest::Text && !state.skip)
                        endParagraph(state);
                }
                m_starPending = false;
                continue;
            }
            qsizetype start = i;
            while (i < n && std::isalpha(uchar(m_data[i])))
                ++i;
            const QByteArray word = m_data.mid(start, i - start);
            std::optional<int> param;
            // \li-360 splits into the word li and the value -360. A number too big for int is
            // clamped, and one too big for 64 bits leaves the word without a value.
            if (i < n && (m_data[i] == '-' || std::isdigit(uchar(m_data[i])))) {
                qsizetype ps = i;
                ++i;
                while (i < n && std::isdigit(uchar(m_data[i])))
                    ++i;
                bool ok = false;
                const long long v = m_data.mid(ps, i - ps).toLongLong(&ok);
                if (ok)
                    param = int(std::clamp(v, -2147483647LL, 2147483647LL));
            }
            // One blank after a control word is its delimiter; a second one is text.
            if (i < n && m_data[i] == ' ')
                ++i;
            const bool star = m_starPending;
            m_starPending = false;
            // Handled here rather than in controlWord because it sets pendingSkip, which is local
            // to this loop. Negative values are 16-bit wraps: -1279 gives 64257, U+FB01.
            if (word == "u") {
                int v = param.value_or(0);
                if (v < 0)
                    v += 65536;
                emitChar(char16_t(v & 0xFFFF), state, dest, true);
                pendingSkip = state.uc;
                continue;
            }
            if (pendingSkip > 0) {
                // a control word in the fallback text counts as one character
                --pendingSkip;
                continue;
            }
            controlWord(word, param, star, state, dest);
        }
        // The last paragraph has no \par, so its runs are still waiting here. flushParagraph is
        // used instead of endParagraph, which would add an empty block.
        flushParagraph(documentEnd.value_or(state));
        m_cursor.endEditBlock();
    }

private:
    // Acts on the caller's state and destination by reference. The order of the tests matters:
    // destinations come before formatting, so that inside the font table \f names the entry being
    // defined instead of changing the text's font.
    void controlWord(const QByteArray& w, std::optional<int> p, bool star, CharState& st,
                     Dest& dest) {
        // A switch without a number turns on, as does any number but 0: \b and \b1 set bold, \b0
        // clears it.
        const bool on = !p || *p != 0;
        if (w == "fonttbl") {
            dest = Dest::FontTable;
        } else if (w == "colortbl") {
            dest = Dest::ColorTable;
            m_colors.clear();
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        } else if (w == "pn" && star) {
            dest = Dest::Pn;
        } else if (star || w == "stylesheet" || w == "info" || w == "pict" || w == "header" ||
                   w == "footer" || w == "headerl" || w == "headerr" || w == "headerf" ||
                   w == "footerl" || w == "footerr" || w == "footerf" || w == "fldinst" ||
                   w == "object" || w == "pntext" || w == "pntxtb" || w == "pntxta" ||
                   w == "listtable" || w == "listoverridetable" || w == "filetbl" ||
                   w == "revtbl" || w == "rsidtbl" || w == "generator" || w == "xmlnstbl") {
            if (dest == Dest::Pn && (w == "pntxtb" || w == "pntxta")) {
                dest = Dest::Skip;
                return;
            }
            // Starred words other than \pn land here as well. No end has to be tracked, since the
            // closing brace brings the earlier destination back.
            dest = Dest::Skip;
        } else if (dest == Dest::Pn) {
            // The mark is set on the paragraph and so outlives the \pn group; the next \pard
            // clears it.
            if (w == "pnlvlblt")
                m_para.bullet = true;
        } else if (dest == Dest::FontTable) {
            if (w == "f")
                m_fontIndex = p.value_or(0);
        } else if (dest == Dest::ColorTable) {
            if (w == "red")
                m_red = p.value_or(0);
            else if (w == "green")
                m_green = p.value_or(0);
            else if (w == "blue")
                m_blue = p.value_or(0);
            // Tells an explicit black, \red0\green0\blue0, from an entry with no components at
            // all.
            m_colorSet = m_colorSet || w == "red" || w == "green" || w == "blue";
        } else if (w == "par") {
            if (dest == Dest::Text)
                endParagraph(st);
        } else if (w == "pard") {
            // A \page just before keeps its break for this paragraph.
            const bool pageBefore = m_para.pageBefore;
            m_para = ParaState();
            m_para.pageBefore = pageBefore;
        } else if (w == "pagebb") {
            m_para.pageBefore = true;
        } else if (w == "plain") {
            // \plain resets character formatting only; the fallback count is not part of that and
            // has to survive.
            const int uc = st.uc;
            const bool skip = st.skip;
            st = CharState();
            st.uc = uc;
            st.skip = skip;
        } else if (w == "b") {
            st.bold = on;
        } else if (w == "i") {
            st.italic = on;
        } else if (w == "ul") {
            st.underline = on;
        } else if (w == "ulnone") {
            st.underline = false;
        } else if (w == "strike") {
            st.strike = on;
        } else if (w == "fs") {
            st.halfPoints = p.value_or(24);
        } else if (w == "f") {
            st.font = p.value_or(0);
        } else if (w == "cf") {
            st.color = p.value_or(0);
        } else if (w == "uc") {
            st.uc = std::max(0, p.value_or(1));
        } else if (w == "ql") {
            m_para.align = Qt::AlignLeft;
        } else if (w == "qr") {
            m_para.align = Qt::AlignRight;
        } else if (w == "qc") {
            m_para.align = Qt::AlignHCenter;
        } else if (w == "qj") {
            m_para.align = Qt::AlignJustify;
        } else if (w == "li") {
            m_para.li = p.value_or(0);
        } else if (w == "fi") {
            m_para.fi = p.value_or(0);
        } else if (w == "ri") {
            m_para.ri = p.value_or(0);
        } else if (w == "tab") {
            emitChar(u'\t', st, dest);
        } else if (w == "line") {
            // U+2028 breaks the line within a Qt block; escape turns it back into \line.
            emitChar(char16_t(0x2028), st, dest);
        } else if (w == "page") {
            if (dest == Dest::Text) {
                // endParagraph clears the page break flag, so it has to be set after the call to
                // apply to the next paragraph.
                endParagraph(st);
                m_para.pageBefore = true;
            }
        } else if (w == "emdash") {
            emitChar(char16_t(0x2014), st, dest);
        } else if (w == "endash") {
            emitChar(char16_t(0x2013), st, dest);
        } else if (w == "bullet") {
            emitChar(char16_t(0x2022), st, dest);
        } else if (w == "lquote") {
            emitChar(char16_t(0x2018), st, dest);
        } else if (w == "rquote") {
            emitChar(char16_t(0x2019), st, dest);
        } else if (w == "ldblquote") {
            emitChar(char16_t(0x201C), st, dest);
        } else if (w == "rdblquote") {
            emitChar(char16_t(0x201D), st, dest);
        }
    }

    // `literal`: the character came escaped (\uN or \'hh), so in the font
    // table it is part of the name, never the end of the entry.
    void emitChar(char16_t ch, const CharState& st, Dest dest, bool literal = false) {
        switch (dest) {
        case Dest::Text:
            if (st.skip)
                return;
            // Neighbouring characters of equal format join one run even across group borders, so
            // {\b a}{\b b} gives a single run.
            if (m_runs.isEmpty() || !sameFormat(m_runs.last().first, st))
                m_runs.append({st, QString()});
            m_runs.last().second.append(QChar(ch));
            return;
        case Dest::FontTable:
            // Unescaped blanks before the name are dropped, and blanks inside it stay. Escaped
            // ones count as part of the name, which is how the edge blanks from escapeFontName
            // come back.
            if (ch == u';' && !literal)
                endFontEntry();
            else if (!(ch == u' ' && !literal && m_fontName.isEmpty()))
                m_fontName.append(QChar(ch));
            return;
        case Dest::ColorTable:
            if (ch == u';') {
                // an entry without components is the automatic colour
                m_colors.append(m_colorSet
                                    ? QColor(std::clamp(m_red, 0, 255), std::clamp(m_green, 0, 255),
                                             std::clamp(m_blue, 0, 255))
                                    : QColor());
                // Cleared for the next entry, where a component that is not given counts as 0.
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
            return;
        default:
            return;
        }
    }

    void endFontEntry() {
        const QString name = m_fontName;
        if (!name.isEmpty() && m_fontIndex >= 0)
            m_fontNames.insert(m_fontIndex, name);
        m_fontName.clear();
    }

    // uc and skip are left out, as they do not change how the text looks.
    static bool sameFormat(const CharState& a, const CharState& b) {
        return a.font == b.font && a.halfPoints == b.halfPoints && a.bold == b.bold &&
               a.italic == b.italic && a.underline == b.underline && a.strike == b.strike &&
               a.color == b.color;
    }

    QTextCharFormat charFormat(const CharState& st) const {
        QTextCharFormat f;
        const auto it = m_fontNames.find(st.font);
        if (it != m_fontNames.end())
            f.setFontFamilies({*it});
        f.setFontPointSize(st.halfPoints / 2.0);
        f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(st.italic);
        f.setFontUnderline(st.underline);
        f.setFontStrikeOut(st.strike);
        // Entry 0 is usually the automatic colour, stored as an invalid QColor. It and a number
        // outside the table set no foreground, so the text keeps the default colour.
        if (st.color >= 0 && st.color < m_colors.size() && m_colors[st.color].isValid())
            f.setForeground(m_colors[st.color]);
        return f;
    }

    // The flush formats the current block before insertBlock opens the next. Alignment, indents
    // and bullet carry over until \pard, but a page break applies to one paragraph only.
    void endParagraph(const CharState& st) {
        flushParagraph(st);
        m_cursor.insertBlock();
        m_para.pageBefore = false;
    }

    void flushParagraph(const CharState& st) {
        QTextBlockFormat bf;
        bf.setAlignment(m_para.align);
        bf.setLeftMargin(fromTwips(m_para.li));
        bf.setTextIndent(fromTwips(m_para.fi));
        bf.setRightMargin(fromTwips(m_para.ri));
        if (m_para.pageBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // Replaces the whole block format, including what insertBlock copied from the paragraph
        // before, such as its list. Joining a list therefore comes after this call.
        m_cursor.setBlockFormat(bf);
        // An empty paragraph keeps the format of its (empty) run or the
        // current state, so its line height survives.
        const CharState blockState = m_runs.isEmpty() ? st : m_runs.first().first;
        m_cursor.setBlockCharFormat(charFormat(blockState));
        for (const auto& run : m_runs)
            m_cursor.insertText(run.second, charFormat(run.first));
        m_runs.clear();
        if (m_para.bullet) {
            const QTextBlock block = m_cursor.block();
            // Bulleted paragraphs in a row join the list of the one before; any other block
            // between them starts a new list.
            const QTextBlock prev = block.previous();
            if (prev.isValid() && prev.textList())
                prev.textList()->add(block);
            else
                m_cursor.createList(QTextListFormat::ListDisc);
        }
    }

    const QByteArray& m_data;
    QTextDocument& m_doc;
    QTextCursor m_cursor;
    ParaState m_para;
    // The text of the current paragraph, held back until its end because the paragraph properties
    // can still change up to then.
    QList<std::pair<CharState, QString>> m_runs;
    QHash<int, QString> m_fontNames;
    QString m_fontName;
    int m_fontIndex = -1;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    bool m_starPending = false;
};

// Checks that each brace has its partner, in order: "}{" fails at once although its counts match.
bool groupsBalance(const QByteArray& data) {
    int depth = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == '\\') {
            ++i; // the escaped character never opens or closes a group
            continue;
        }
        if (c == '{')
            ++depth;
        else if (c == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

} // namespace

QByteArray RtfFromDocument(const QTextDocument& document) {
    return RtfWriter(document).write();
}

// Looks past leading blanks and line breaks and leaves out the version digit, so {\rtf1 and a bare
// {\rtf both pass.
bool IsRtfData(const QByteArray& data) {
    qsizetype i = 0;
    while (i < data.size() &&
           (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t'))
        ++i;
    return data.mid(i, 5) == "{\\rtf";
}

bool RtfToDocument(const QByteArray& data, QTextDocument& document) {
    // Both checks run before the reader, so refused data leaves an empty document and not a
    // half-read one.
    if (!IsRtfData(data) || !groupsBalance(data)) {
        document.clear();
        return false;
    }
    RtfReader(data, document).read();
    return true;
}

QString DecodePlainText(const QByteArray& data) {
    if (data.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(data.mid(3));
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF")) {
        // The Utf16 decoder takes the byte order from the mark and drops the mark from the text.
        QStringDecoder dec(QStringDecoder::Utf16);
        return dec.decode(data);
    }
    // Stateless makes a sequence cut off at the end of the data an error instead of the start of a
    // next piece.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens on conversion to QString, so hasError has an answer only after this
    // line. Text in code page 1251 seldom passes as UTF-8: "Пр" is CF F0, and F0 cannot follow CF.
    const QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    return CodePage1251::decode(data);
}

bool LoadRichOrPlainTextFile(const QString& path, QTextDocument& document, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error =
                QStringLiteral("Не удалось открыть файл %1: %2").arg(path, FileDeviceReason(file));
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll returns whatever it got, so a failed read shows only in the file's error state.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("Ошибка чтения файла %1").arg(path);
        return false;
    }
    if (IsRtfData(data)) {
        // Tested here as well because RtfToDocument clears the document on bad data; this way a
        // damaged file leaves the caller's document as it was and gets its own message.
        if (!groupsBalance(data)) {
            if (error)
                *error = QStringLiteral("Файл %1 поврежден: нарушена структура RTF").arg(path);
            return false;
        }
        RtfToDocument(data, document);
        return true;
    }
    document.setPlainText(DecodePlainText(data));
    return true;
}

bool SaveRtfFile(const QString& path, const QTextDocument& document, QString* error) {
    QString reason;
    // The RTF is complete in memory before the write starts.
    if (!WriteFileAtomically(path, RtfFromDocument(document), &reason)) {
        if (error)
            *error = QStringLiteral("Не удалось сохранить файл %1: %2").arg(path, reason);
        return false;
    }
    return true;
}
