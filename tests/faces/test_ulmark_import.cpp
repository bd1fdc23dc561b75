// The seams of a suite read from a borehole column workbook.

#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentOzIOUlmark.h"
#include "WorkbookFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

class UlmarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        Utils_SetDecimalSeparator(QLatin1Char(','));
        // The suite grid: ten columns, two fixed rows, one typed seam row.
        grid = std::make_unique<TAStringGrid>(10, 3, 0, 2);
        grid->SetCells(1, 2, QStringLiteral("typed"));
        message = [this](const QString& t) { messages << t; };
        TFixtureSheet kolon{QStringLiteral("KOLON"), {}};
        kolon.Row(1, {"№", "Скв", "Пласт", "Глубина", "Мощность", "Зольность", "Влажность"});
        // Three boreholes interleaved; 17 in sheet order Д3, Д1, Д6.
        kolon.Set(2, 2, 17.0).Set(2, 3, "Д3").Set(2, 4, 312.5).Set(2, 5, 1.2).Set(2, 6, 14.0).Set(2, 7, 5.5);
        kolon.Set(3, 2, 18.0).Set(3, 3, "Д2").Set(3, 4, 100.0);
        kolon.Set(4, 2, "17").Set(4, 3, "Д1").Set(4, 4, 355.0).Set(4, 5, 0.85).Set(4, 6, 20.5).Set(4, 7, 6.0);
        kolon.Set(5, 2, 0.0).Set(5, 3, "нуль");
        kolon.Set(6, 3, "без номера");
        kolon.Set(7, 2, "abc").Set(7, 3, "текст");
        kolon.Set(8, 2, 19.0).Set(8, 3, "Д9");
        kolon.Set(9, 2, 17.0).Set(9, 3, "Д6").Set(9, 4, 402.0).Set(9, 5, 2.0);
        ASSERT_TRUE(WriteXlsxFixture(book(), {kolon}));
        TFixtureSheet other{QStringLiteral("Лист1"), {}};
        other.Set(2, 2, 17.0).Set(2, 3, "Д3");
        ASSERT_TRUE(WriteXlsxFixture(dir.filePath(QStringLiteral("other.xlsx")), {other}));
    }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
    QString book() const { return dir.filePath(QStringLiteral("kolon.xlsx")); }
    QStringList row(int r) const { return grid->Rows(r); }

    QTemporaryDir dir;
    std::unique_ptr<TAStringGrid> grid;
    QStringList messages;
    TOzImportMessageProc message;
};

} // namespace

TEST_F(UlmarkTest, TheAskedBoreholesRowsInSheetOrder) {
    ASSERT_TRUE(CheckUlmarkBorehole(book(), QStringLiteral(" 17 "), *grid, message));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(grid->FixedRows(), 2);
    EXPECT_EQ(row(2), (QStringList{"1", "Д3", "312,5", "1,2", "", "", "", "", "5,5", "14"}));
    EXPECT_EQ(row(3), (QStringList{"2", "Д1", "355", "0,85", "", "", "", "", "6", "20,5"}));
    EXPECT_EQ(row(4), (QStringList{"3", "Д6", "402", "2", "", "", "", "", "", ""}));
}

TEST_F(UlmarkTest, NoMatchLeavesOneEmptyDataRow) {
    ASSERT_TRUE(CheckUlmarkBorehole(book(), QStringLiteral("42"), *grid, message));
    EXPECT_TRUE(messages.isEmpty());
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(row(2), QStringList(10, QString()));
}

TEST_F(UlmarkTest, ABadNumberImportsNothing) {
    for (const char* text : {"", "   ", "17,5", "abc", "17a"}) {
        messages.clear();
        EXPECT_FALSE(CheckUlmarkBorehole(book(), QString::fromUtf8(text), *grid, message)) << text;
        EXPECT_EQ(messages, QStringList{QStringLiteral("Укажите № скажины")}) << text;
        ASSERT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("typed"));
    }
    // Borehole 0 takes only the rows numbered 0, never empty or text cells.
    ASSERT_TRUE(CheckUlmarkBorehole(book(), QStringLiteral("0"), *grid, message));
    ASSERT_EQ(grid->RowCount(), 3);
    EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("нуль"));
}

// A file the reader refuses is named with the reader's reason: no
// workbook, an .xls the reading helper calls damaged, a missing file; a
// workbook without the sheet is the wrong file.
TEST_F(UlmarkTest, AWrongFileLeavesTheGridAsItWas) {
    const QString notBook = dir.filePath(QStringLiteral("note.xls"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.xls"));
    for (const QString& file : {notBook, damaged}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file == notBook
                    ? QByteArray("not a workbook")
                    : QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(4096, '\0'));
    }
    const std::pair<QString, QString> cases[] = {
        {dir.filePath(QStringLiteral("other.xlsx")), QStringLiteral("Неправильный файл")},
        {notBook, QStringLiteral("Неправильный файл. Файл не является книгой Excel")},
        {damaged, QStringLiteral("Неправильный файл. Книга Excel повреждена")},
        {dir.filePath(QStringLiteral("missing.xlsx")),
         QStringLiteral("Неправильный файл. Не удалось открыть файл")},
    };
    for (const auto& [file, words] : cases) {
        SCOPED_TRACE(file.toStdString());
        messages.clear();
        EXPECT_FALSE(CheckUlmarkBorehole(file, QStringLiteral("17"), *grid, message));
        ASSERT_EQ(messages.size(), 1);
        // The missing file's reason ends with the system's words.
        EXPECT_TRUE(messages[0] == words || messages[0].startsWith(words + QStringLiteral(": ")))
            << messages[0].toStdString();
        ASSERT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("typed"));
    }
}

TEST_F(UlmarkTest, TheOlderWorkbookKindReadsAlike) {
    const QString xls = ConvertToXls(book());
    if (xls.isEmpty())
        GTEST_SKIP() << "no office converter for the .xls form";
    ASSERT_TRUE(CheckUlmarkBorehole(xls, QStringLiteral("17"), *grid, message));
    ASSERT_EQ(grid->RowCount(), 5);
    EXPECT_EQ(row(3), (QStringList{"2", "Д1", "355", "0,85", "", "", "", "", "6", "20,5"}));
}
