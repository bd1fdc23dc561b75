// The passport of a heading built from its template.

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AStringGrid.h"
#include "VentPvData.h"
#include "VentPvPassport.h"
#include "VentPvReportWord.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// GoogleTest finds this by argument-dependent lookup, so it stays in the global namespace beside
// QString and outside the unnamed one below. The quotes make leading and trailing blanks visible
// in a failure message, which matters for padded fields.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Each test gets its own folder and its own record of messages. The usual path is writeTemplate,
// then fill, then a comparison of the returned lines by index.
class PvPassport : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // folder that was not created.
        ASSERT_TRUE(dir.isValid());
        // Messages are collected in shown instead of being displayed; the lambda holds this, so it
        // must not outlive the fixture.
        message = [this](const QString& t) { shown << t; };
    }
    // A template of n lines "Строка i", Windows-1251, CR LF.
    QString writeTemplate(int n) {
        QString text;
        for (int i = 1; i <= n; ++i)
            text += QStringLiteral("Строка %1\r\n").arg(i);
        const QString path = dir.filePath(QStringLiteral("pvtxt%1.pvs").arg(n));
        QString reason;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a QString.
        EXPECT_TRUE(WriteFileAtomically(path, CodePage1251::encode(text), &reason));
        return path;
    }
    QStringList fill(const QString& path,
                     const QString& association = QStringLiteral("Объединение"),
                     const QString& heading = QStringLiteral("Штрек 1")) {
        // The list starts with a stale line, so the tests also prove that old contents are
        // replaced, or dropped when the template cannot be read.
        QStringList lines{QStringLiteral("old")};
        FillPassportLines(lines, path, association, QStringLiteral("Шахта"),
                          QStringLiteral("Главный"), heading, QStringLiteral("Начальник"),
                          QStringLiteral("Город"), message);
        return lines;
    }

    QTemporaryDir dir;
    QStringList shown;
    TPvPassportMessageProc message;
};

} // namespace

TEST_F(PvPassport, TwentyLinesGiveTwentySevenInOrder) {
    const QStringList lines = fill(writeTemplate(20));
    auto t = [](int i) { return QStringLiteral("Строка %1").arg(i); };
    // Seven insertions into 20 lines give 27. They land at indexes 1, 2, 7, 12, 15, 17 and 23 of
    // the finished list, and the later tests rely on these positions. The heading name is inserted
    // twice, at 12 and 23.
    QStringList expected{t(1), QStringLiteral("Объединение").rightJustified(50),
                         QStringLiteral("Шахта").rightJustified(50)};
    for (int i = 2; i <= 5; ++i)
        expected << t(i);
    expected << QStringLiteral("Главный").rightJustified(71);
    for (int i = 6; i <= 9; ++i)
        expected << t(i);
    expected << QStringLiteral("Штрек 1").rightJustified(43) << t(10) << t(11)
             << QStringLiteral("Начальник").rightJustified(46) << t(12)
             << QStringLiteral("Город").rightJustified(45);
    for (int i = 13; i <= 17; ++i)
        expected << t(i);
    expected << QStringLiteral("Штрек 1").rightJustified(43) << t(18) << t(19) << t(20);
    EXPECT_EQ(lines.size(), 27);
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(PvPassport, FieldWidthsAndShortTemplates) {
    const QString path = writeTemplate(20);
    EXPECT_EQ(fill(path, QStringLiteral("1234567890")).at(1),
              QString(40, QLatin1Char(' ')) + QStringLiteral("1234567890"));
    // Sixty characters exceed the width of 50, and the text must come back whole: the width pads
    // but never cuts.
    const QString sixty(60, QChar(u'А'));
    EXPECT_EQ(fill(path, sixty).at(1), sixty);
    // An empty control gives blanks of the field's width.
    EXPECT_EQ(fill(path, QString(), QString()).at(1), QString(50, QLatin1Char(' ')));
    EXPECT_EQ(fill(path, QString(), QString()).at(12), QString(43, QLatin1Char(' ')));
    // A short template gets the insertions its lines reach; no final line
    // end is needed.
    const QString six = dir.filePath(QStringLiteral("six.pvs"));
    QString reason;
    // Both CR LF and a bare LF end a line here. Six lines reach the insertions at 1, 2 and 7 but
    // not the one at 12, so 6 + 3 = 9.
    ASSERT_TRUE(WriteFileAtomically(
        six, CodePage1251::encode(QStringLiteral("a\r\nb\r\nc\nd\re\r\nf")), &reason));
    EXPECT_EQ(fill(six).size(), 9);
}

TEST_F(PvPassport, AMissingTemplateGivesTheMessageAndNoText) {
    const QString missing = dir.filePath(QStringLiteral("none.pvs"));
    EXPECT_TRUE(fill(missing).isEmpty());
    EXPECT_EQ(shown, QStringList{QStringLiteral("Неверный формат файла")});
    EXPECT_TRUE(BuildPassportText(missing, {}, {}, {}, {}, {}, {}, message).isEmpty());
}

TEST_F(PvPassport, TheShippedTemplateTakesEveryInsertion) {
    const QString shipped = QStringLiteral(VZ_PROGRAM_FILES "/pvtxt.pvs");
    const QString text = BuildPassportText(
        shipped, QStringLiteral("ОАО «Пример»"), QStringLiteral("шахта «Примерная»"),
        QStringLiteral("И. И. Иванов"), QStringLiteral("Штрек 1"), QStringLiteral("П. П. Петров"),
        QStringLiteral("Примерск"), message);
    EXPECT_TRUE(shown.isEmpty());
    // The text ends with CR LF, so the split leaves one empty item at the end. It is checked and
    // removed, so that the size counts real lines.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_TRUE(lines.last().isEmpty());
    lines.removeLast();
    ASSERT_GE(lines.size(), 27);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("пример")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ШАБЛОН")));
    // Whole items are compared, padding included, so this counts just the two inserted lines and
    // not a mention of the heading inside other text.
    EXPECT_EQ(lines.count(QStringLiteral("Штрек 1").rightJustified(43)), 2);
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("ОАО «Пример»"));
    EXPECT_EQ(lines[7].trimmed(), QStringLiteral("И. И. Иванов"));
    EXPECT_TRUE(lines[14].startsWith(QStringLiteral("Начальник участка")));
    EXPECT_EQ(lines[15].trimmed(), QStringLiteral("П. П. Петров"));
    EXPECT_EQ(lines[17].trimmed(), QStringLiteral("Примерск"));
    // Twice run, the passport comes twice.
    EXPECT_EQ((text + text).count(QStringLiteral("П А С П О Р Т")), 2);
}

TEST_F(PvPassport, TheDataSetNamesItsFirstHeadingWhicheverIsCurrent) {
    TPvDataSet data;
    // Row 0 is the header, so three headings need four rows.
    data.List().SetRowCount(4);
    for (int n = 1; n <= 3; ++n)
        data.List().SetCells(1, n, QStringLiteral("Выработка %1").arg(n));
    // The last heading is made current, yet the name expected at 12 and 23 is that of heading 1.
    data.CurrentHeading = 3;
    data.Common.Objed = QStringLiteral(" Объединение ");
    data.Common.Town = QString();
    const QStringList lines =
        BuildPvPassportText(data, writeTemplate(20), message).split(QStringLiteral("\r\n"));
    // The template's 27 lines, then the figures of the heading it is for.
    ASSERT_GT(lines.size(), 28);
    EXPECT_EQ(lines[27], QString());
    EXPECT_EQ(lines[28], QStringLiteral("Результаты расчета проветривания выработки:"));
    EXPECT_TRUE(lines.contains(kPvNoResults));
    // The outer blanks of the field are kept and count towards the width: 13 characters get 37
    // blanks before them.
    EXPECT_EQ(lines[1], QStringLiteral(" Объединение ").rightJustified(50));
    EXPECT_EQ(lines[12], QStringLiteral("Выработка 1").rightJustified(43));
    EXPECT_EQ(lines[23], QStringLiteral("Выработка 1").rightJustified(43));
    EXPECT_EQ(lines[17], QString(45, QLatin1Char(' ')));
}
