/*
 * Checks that a text document written as RTF reads back the same, and that RTF from elsewhere,
 * plain text and damaged input are told apart. Most tests build a QTextDocument, send it through
 * RtfFromDocument and RtfToDocument with roundTrip, and compare text and formats; some also look
 * at the bytes in between. The file tests do the same through SaveRtfFile and
 * LoadRichOrPlainTextFile. They also require that a failed load leaves the document alone and a
 * failed save leaves the old file alone.
 */
#include "ARtf.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives the format of one character, counted from the start of a paragraph. QTextCursor reports
// the format of the character before it, hence the + 1. The cast only satisfies the cursor's
// constructor; nothing is changed.
QTextCharFormat charFormat(const QTextDocument& doc, int block, int offset) {
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(doc.findBlockByNumber(block).position() + offset + 1);
    return c.charFormat();
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. The RTF is handed
// back so that a test can also check the bytes.
QByteArray roundTrip(const QTextDocument& in, QTextDocument& out) {
    const QByteArray rtf = RtfFromDocument(in);
    EXPECT_TRUE(RtfToDocument(rtf, out));
    return rtf;
}

} // namespace

TEST(Rtf, TextRoundTripsThroughTheCodePageAndUnicodeEscapes) {
    struct Case {
        const char* name;
        QString text;
        QByteArray expectedPiece; // a piece the writer must produce
    } cases[] = {
        {"Cyrillic", QStringLiteral("Отчет по шахте №5: Ёё"), "\\'ce\\'f2\\'f7\\'e5\\'f2"},
        {"NumberSign", QStringLiteral("№"), "\\'b9"},
        {"BeyondCodePage", QStringLiteral("Q ≥ 5 м³/с, Ω"), "\\u8805?"},
        {"NegativeEscape", QStringLiteral("\uFB01"), "\\u-1279?"},
        {"SurrogatePair", QStringLiteral("𝛼 and 😀"), "\\u-10187?"},
        {"RtfSpecials", QStringLiteral("a\\b {c} d"), "a\\\\b \\{c\\} d"},
        {"TabsAndLines", QStringLiteral("1\t2\n3\n\n4"), "1\\tab 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        doc.setPlainText(c.text);
        QTextDocument back;
        const QByteArray rtf = roundTrip(doc, back);
        EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1251"));
        EXPECT_TRUE(rtf.contains(c.expectedPiece)) << rtf.constData();
        for (char ch : rtf)
            ASSERT_LT(static_cast<unsigned char>(ch), 0x80) << "RTF stays 7-bit";
        EXPECT_EQ(back.toPlainText(), c.text);
        EXPECT_EQ(back.blockCount(), doc.blockCount());
    }
}

TEST(Rtf, ParagraphAndCharacterFormatsRoundTrip) {
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    // Formats the paragraph that an empty document already has; insertBlock here would leave an
    // empty one in front.
    c.setBlockFormat(centred);
    QTextCharFormat title;
    title.setFontFamilies({QStringLiteral("Times New Roman")});
    title.setFontPointSize(14);
    title.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("Заголовок"), title);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignRight);
    indented.setLeftMargin(40);
    // A negative first-line indent against a left margin of 40 makes a hanging paragraph, so the
    // sign must survive too.
    indented.setTextIndent(-20);
    indented.setRightMargin(12);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Courier New")});
    plain.setFontPointSize(10);
    c.insertBlock(indented, plain);
    c.insertText(QStringLiteral("обычный "), plain);
    QTextCharFormat styled = plain;
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setForeground(QColor(200, 10, 30));
    c.insertText(QStringLiteral("выделенный"), styled);

    c.insertBlock(QTextBlockFormat(), plain);
    // Turns the current paragraph into the first list item. The plain insertBlock below copies the
    // block format and so stays in the list, while the later one with a fresh QTextBlockFormat
    // leaves it.
    c.createList(QTextListFormat::ListDisc);
    c.insertText(QStringLiteral("пункт 1"), plain);
    c.insertBlock();
    c.insertText(QStringLiteral("пункт 2"), plain);
    c.insertBlock(QTextBlockFormat(), plain);
    c.insertText(QStringLiteral("конец"), plain);

    QTextDocument back;
    roundTrip(doc, back);
    ASSERT_EQ(back.blockCount(), 5);
    EXPECT_EQ(back.toPlainText(),
              QStringLiteral("Заголовок\nобычный выделенный\nпункт 1\nпункт 2\nконец"));

    const QTextBlock b0 = back.findBlockByNumber(0);
    // The mask drops the vertical alignment bits, which are not under test.
    EXPECT_EQ(b0.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const QTextCharFormat f0 = charFormat(back, 0, 0);
    EXPECT_EQ(f0.fontFamilies().toStringList().value(0), QStringLiteral("Times New Roman"));
    EXPECT_DOUBLE_EQ(f0.fontPointSize(), 14);
    EXPECT_EQ(f0.fontWeight(), QFont::Bold);

    const QTextBlockFormat b1 = back.findBlockByNumber(1).blockFormat();
    EXPECT_EQ(b1.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(b1.leftMargin(), 40);
    EXPECT_DOUBLE_EQ(b1.textIndent(), -20);
    EXPECT_DOUBLE_EQ(b1.rightMargin(), 12);
    const QTextCharFormat normal = charFormat(back, 1, 0);
    EXPECT_FALSE(normal.fontItalic());
    EXPECT_EQ(normal.fontWeight(), QFont::Normal);
    // The plain run before it has 8 characters, offsets 0 to 7, so offset 9 is the second letter
    // of the styled run.
    const QTextCharFormat marked = charFormat(back, 1, 9);
    EXPECT_TRUE(marked.fontItalic());
    EXPECT_TRUE(marked.fontUnderline());
    EXPECT_EQ(marked.foreground().color(), QColor(200, 10, 30));

    ASSERT_NE(back.findBlockByNumber(2).textList(), nullptr);
    // Both items must belong to one list object; two lists of one item each would show the same
    // text.
    EXPECT_EQ(back.findBlockByNumber(2).textList(), back.findBlockByNumber(3).textList());
    EXPECT_EQ(back.findBlockByNumber(4).textList(), nullptr);
}

TEST(Rtf, ReadsWordProcessorRtf) {
    // As another word processor writes it: a generator destination, \uc with
    // fallback text, a colour table with the automatic entry, hex bytes and a
    // final \par.
    const QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg1251\\deff0\\deflang1049"
        "{\\fonttbl{\\f0\\fswiss\\fcharset204{\\*\\panose 020b0604020202020204}Arial;}"
        "{\\f1\\fmodern\\fcharset204 Courier New;}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
        "{\\*\\generator Some Writer 1.0;}\\viewkind4\\uc1 \r\n"
        "\\pard\\qc\\f0\\fs28 \\'cf\\'f0\\'e8\\'ec\\'e5\\'f0 \\b\\cf1 "
        "\\u8805\\'3f\\b0\\cf0  \\uc2\\u937 xx\\uc1 !\\par\r\n"
        "\\pard\\f1\\fs20 {\\i \\~line}\\line two\\tab end\\par\r\n"
        "}";
    QTextDocument doc;
    ASSERT_TRUE(RtfToDocument(rtf, doc));
    // The last \par opens one more, empty paragraph, hence 3 and not 2.
    ASSERT_EQ(doc.blockCount(), 3);
    EXPECT_EQ(doc.findBlockByNumber(0).text(), QStringLiteral("Пример ≥ Ω!"));
    EXPECT_EQ(doc.findBlockByNumber(1).text(), QStringLiteral("\u00A0line\u2028two\tend"));
    // Offset 7 is the sign after the six letters and the blank, where \b and \cf1 are in force.
    // Colour 0 is the automatic entry, so \cf1 is the red one, and \fs28 counts half points, which
    // makes 14.
    const QTextCharFormat bold = charFormat(doc, 0, 7);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(bold.fontFamilies().toStringList().value(0), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(bold.fontPointSize(), 14);
    const QTextCharFormat italic = charFormat(doc, 1, 1);
    EXPECT_TRUE(italic.fontItalic());
    EXPECT_EQ(italic.fontFamilies().toStringList().value(0), QStringLiteral("Courier New"));
    // Offset 6 is the "t" of "two": the no-break space, four letters and the line separator take 0
    // to 5. The italic was set inside the braces and must not reach it.
    EXPECT_FALSE(charFormat(doc, 1, 6).fontItalic()) << "a group ends its formatting";
    EXPECT_EQ(doc.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

// The refused texts have no header, a group left open and a closing brace too many. An escaped
// brace is plain text and does not count towards the balance, and white space before the header is
// allowed.
TEST(Rtf, RejectsWhatIsNotRtf) {
    QTextDocument doc;
    EXPECT_FALSE(RtfToDocument("plain text", doc));
    EXPECT_FALSE(RtfToDocument("{\\rtf1 unbalanced {\\b group}", doc));
    EXPECT_FALSE(RtfToDocument("{\\rtf1 too many}}", doc));
    EXPECT_TRUE(IsRtfData("\r\n  {\\rtf1}"));
    EXPECT_TRUE(RtfToDocument("{\\rtf1 \\{ not a group}", doc));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("{ not a group"));
}

TEST(Rtf, PlainTextIsUtf8OrTheCodePage) {
    // In UTF-8 the byte CE needs a following byte from 80 to BF. F2 is not one, so the text is
    // read in the code page instead.
    EXPECT_EQ(DecodePlainText(QByteArray("\xCE\xF2\xF7\xE5\xF2")), QStringLiteral("Отчет"));
    EXPECT_EQ(DecodePlainText(QStringLiteral("Отчет").toUtf8()), QStringLiteral("Отчет"));
    // The byte order mark is dropped and does not become a character of the text.
    EXPECT_EQ(DecodePlainText("\xEF\xBB\xBF" + QStringLiteral("Ж").toUtf8()), QStringLiteral("Ж"));
}

TEST(RtfFile, SavesAtomicallyAndReadsBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Отчет.rtf"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("Депрессия, даПа\nQ ≥ 12,5 м³/с"));
    QString error;
    ASSERT_TRUE(SaveRtfFile(path, doc, &error)) << error.toStdString();
    // Exactly one entry: no temporary file may stay beside the report.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Отчет.rtf")});

    QTextDocument back;
    ASSERT_TRUE(LoadRichOrPlainTextFile(path, back, &error));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());

    const QString txt = dir.filePath(QStringLiteral("plain.txt"));
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The RTF mark stands on the second line, so the file must be read as plain text and keep its
    // brace and backslash. The bytes are not valid UTF-8, and the CR LF pair makes one paragraph
    // break.
    f.write("\xD1\xF2\xF0\xEE\xEA\xE0 1\r\n{\\rtf not at start");
    f.close();
    ASSERT_TRUE(LoadRichOrPlainTextFile(txt, back, &error));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Строка 1\n{\\rtf not at start"));
}

TEST(RtfFile, FailuresAreReportedAndChangeNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A file where a folder is expected: the save cannot happen.
    const QString blocker = dir.filePath(QStringLiteral("file"));
    QFile f(blocker);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("текст"));
    QString error;
    EXPECT_FALSE(SaveRtfFile(blocker + QStringLiteral("/out.rtf"), doc, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось сохранить файл")))
        << error.toStdString();

    error.clear();
    EXPECT_FALSE(LoadRichOrPlainTextFile(dir.filePath(QStringLiteral("нет.rtf")), doc, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось открыть файл")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("текст"));

    const QString broken = dir.filePath(QStringLiteral("broken.rtf"));
    QFile b(broken);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    // Both groups are left open, so the fault shows only at the end of the data. The document must
    // still hold its earlier text, which means that reading may not fill it piece by piece.
    b.write("{\\rtf1 {\\b cut short");
    b.close();
    EXPECT_FALSE(LoadRichOrPlainTextFile(broken, doc, &error));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("текст"));
}

TEST(Rtf, AFullDiskFailsTheSaveAndKeepsTheOldReport) {
    QTemporaryDir tmp;
    const QString disk = tmp.filePath(QStringLiteral("disk"));
    // Declared after tmp and so destroyed before it: the small disk is done with before the folder
    // that holds it is deleted.
    const vztest::ScopedSmallDisk mounted(disk, 256 * 1024);
    if (!mounted.Mounted())
        GTEST_SKIP() << "a private tmpfs needs root";
    const QString path = disk + QStringLiteral("/Отчет1.rtf");
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("старый отчет"));
    QString error;
    ASSERT_TRUE(SaveRtfFile(path, doc, &error));
    const QByteArray old = vztest::ReadAll(path);
    vztest::FillDisk(disk, 4096);
    // Each letter takes four bytes as a hex escape, so the texts come to about 8 KiB and 160 KiB.
    // Both saves must fail, whatever the size.
    for (const qsizetype size : {qsizetype(2 * 1024), qsizetype(40 * 1024)}) {
        SCOPED_TRACE(size);
        doc.setPlainText(QString(size, u'ж'));
        error.clear();
        EXPECT_FALSE(SaveRtfFile(path, doc, &error));
        EXPECT_TRUE(error.endsWith(QStringLiteral("недостаточно места на диске")))
            << error.toStdString();
        // The old report is compared byte for byte, so a save may not write over it before the new
        // data is known to fit.
        EXPECT_EQ(vztest::ReadAll(path), old);
    }
}

namespace {

// What a reader sees of a document: every block's text, page-break policy and
// character format, and every fragment's text and format.
std::string describe(const QTextDocument& doc) {
    QStringList out;
    // Fonts are resolved against the document's default font, so a size left unset equals the same
    // size set outright. Two documents can be compared this way only if their default fonts are
    // the same.
    auto fmt = [&doc](const QTextCharFormat& f) {
        return QStringLiteral("%1/%2/%3%4%5%6")
            .arg(f.font().resolve(doc.defaultFont()).family())
            .arg(f.font().resolve(doc.defaultFont()).pointSizeF())
            .arg(f.fontWeight() >= QFont::Bold ? "b" : "")
            .arg(f.fontItalic() ? "i" : "")
            .arg(f.fontUnderline() ? "u" : "")
            .arg(f.fontStrikeOut() ? "s" : "");
    };
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QString line = QStringLiteral("[%1]").arg(int(b.blockFormat().pageBreakPolicy()));
        // An empty paragraph has no fragments, so the loop below would say nothing of its font;
        // its own character format is written out instead.
        if (b.text().isEmpty())
            line += QStringLiteral("empty ") + fmt(b.charFormat());
        for (auto it = b.begin(); !it.atEnd(); ++it)
            line += QStringLiteral("{%1|%2}").arg(it.fragment().text(),
                                                 fmt(it.fragment().charFormat()));
        out << line;
    }
    return out.join(u'\n').toStdString();
}

} // namespace

// A report the program wrote reopens as the same text with the same formats.
TEST(Rtf, OwnReportsReopenUnchanged) {
    struct Case {
        const char* name;
        std::function<void(QTextCursor&)> build;
    } cases[] = {
        {"empty paragraph keeps its font size",
         [](QTextCursor& c) {
             // This format belongs to a paragraph without text, so the writer has to store it with
             // the paragraph itself.
             QTextCharFormat big;
             big.setFontPointSize(20);
             big.setFontFamilies({QStringLiteral("Courier New")});
             c.insertText(QStringLiteral("до"));
             c.insertBlock(QTextBlockFormat(), big);
             QTextCharFormat small;
             small.setFontPointSize(9);
             c.insertBlock(QTextBlockFormat(), small);
             c.insertText(QStringLiteral("после"), small);
         }},
        {"a last empty paragraph keeps its font size",
         [](QTextCursor& c) {
             // The empty paragraph is the last one here, where no later text follows to carry its
             // size.
             QTextCharFormat small;
             small.setFontPointSize(9);
             c.insertText(QStringLiteral("текст"), small);
             c.insertBlock(QTextBlockFormat(), small);
         }},
        {"control characters and a semicolon in a font name",
         [](QTextCursor& c) {
             QTextCharFormat f;
             // The literal is split because "d" is a hex digit and would be taken into the \x01
             // escape. In RTF a semicolon ends a font table entry, so a name that contains one
             // must be escaped to come back whole.
             f.setFontFamilies({QStringLiteral("Od\x01" "d;Font\tX")});
             f.setFontPointSize(11);
             c.insertText(QStringLiteral("шрифт"), f);
         }},
        {"form feed inside a paragraph",
         [](QTextCursor& c) { c.insertText(QStringLiteral("лист 1\fлист 2")); }},
        {"object replacement character",
         [](QTextCursor& c) { c.insertText(QStringLiteral("a") + QChar(0xFFFC) + "b"); }},
        {"page break before a paragraph",
         [](QTextCursor& c) {
             c.insertText(QStringLiteral("первая страница"));
             QTextBlockFormat page;
             // The break is a property of the paragraph, not a character in the text, so
             // toPlainText cannot show its loss; describe writes the policy out for this.
             page.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
             c.insertBlock(page);
             c.insertText(QStringLiteral("вторая страница"));
         }},
    };
    for (const Case& k : cases) {
        QTextDocument doc;
        doc.setDefaultFont(QFont(QStringLiteral("Arial"), 12));
        QTextCursor c(&doc);
        k.build(c);
        QTextDocument back;
        // Needed for the comparison: describe fills unset font properties from each document's own
        // default font.
        back.setDefaultFont(doc.defaultFont());
        const QByteArray rtf = roundTrip(doc, back);
        EXPECT_EQ(back.toPlainText().toStdU16String(), doc.toPlainText().toStdU16String())
            << k.name;
        EXPECT_EQ(describe(back), describe(doc)) << k.name << "\n" << rtf.toStdString();
        // From the first reopening on, saving and reopening changes nothing.
        const QByteArray again = RtfFromDocument(back);
        QTextDocument third;
        // The third document gets the same default font as well, so that a difference in the RTF
        // can only come from the reading and writing.
        third.setDefaultFont(doc.defaultFont());
        ASSERT_TRUE(RtfToDocument(again, third));
        EXPECT_EQ(RtfFromDocument(third).toStdString(), again.toStdString()) << k.name;
    }
}
