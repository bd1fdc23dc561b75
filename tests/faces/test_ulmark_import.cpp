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
#include <variant>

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
        kolon.Set(5, 2, 0.0).Set(5, 3, "нуль").Set(5, 4, 50.0).Set(5, 5, 1.0).Set(5, 6, 10.0).Set(5, 7, 3.0);
        kolon.Set(6, 3, "без номера");
        kolon.Set(7, 2, "abc").Set(7, 3, "текст");
        kolon.Set(8, 2, 19.0).Set(8, 3, "Д9");
        kolon.Set(9, 2, 17.0).Set(9, 3, "Д6").Set(9, 4, 402.0).Set(9, 5, 2.0).Set(9, 6, 0.0).Set(9, 7, 4.0);
        ASSERT_TRUE(WriteXlsxFixture(book(), {kolon}));
        sheet = kolon;
        TFixtureSheet other{QStringLiteral("Лист1"), {}};
        other.Set(2, 2, 17.0).Set(2, 3, "Д3");
        ASSERT_TRUE(WriteXlsxFixture(dir.filePath(QStringLiteral("other.xlsx")), {other}));
    }
    void TearDown() override { Utils_SetDecimalSeparator(QChar()); }
    QString book() const { return dir.filePath(QStringLiteral("kolon.xlsx")); }
    QStringList row(int r) const { return grid->Rows(r); }
    // Expects the import to refuse with one message and the grid untouched.
    void expectRefused(const QString& file, const QString& borehole, const QString& words) {
        messages.clear();
        EXPECT_FALSE(CheckUlmarkBorehole(file, borehole, *grid, message));
        EXPECT_EQ(messages, QStringList{words});
        ASSERT_EQ(grid->RowCount(), 3);
        EXPECT_EQ(grid->Cells(1, 2), QStringLiteral("typed"));
    }

    QTemporaryDir dir;
    TFixtureSheet sheet; // the sheet of kolon.xlsx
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
    EXPECT_EQ(row(4), (QStringList{"3", "Д6", "402", "2", "", "", "", "", "4", "0"}));
}

// The seams typed in the suite stay when the sheet has no row of the
// borehole, and the message names it.
TEST_F(UlmarkTest, ABoreholeNotInTheSheetLeavesTheSuiteWithAMessage) {
    expectRefused(book(), QStringLiteral("42"),
                  QStringLiteral("Скважины № 42 нет в листе \"KOLON\" файла \"kolon.xlsx\"; "
                                 "свита не изменена."));
}

// Every cell the calculation takes (depth, thickness, ash, moisture) is a
// number of its range, or it is named by its place and what it holds, and
// nothing is imported.
TEST_F(UlmarkTest, ACellThatIsNoNumberOfItsRangeIsNamedAndImportsNothing) {
    using TValue = std::variant<double, QString, bool>;
    struct TCase {
        int col;
        TValue value; // an empty text: the cell is left empty
        const char* named;
    };
    const QString header = QStringLiteral("Колонка скважины № 17 не загружена, свита не изменена:\n");
    const TCase cases[] = {
        {5, QStringLiteral("12,5 м"),
         "Лист \"KOLON\", строка 4, столбец E. Поле \"Полная мощность угольных пачек (mп), "
         "м\": \"12,5 м\" не является числом. Введите число."},
        {4, QString(),
         "Лист \"KOLON\", строка 4, столбец D. Поле \"Расстояние от верхнего, м\" не "
         "заполнено. Введите число."},
        {6, QStringLiteral("нет"),
         "Лист \"KOLON\", строка 4, столбец F. Поле \"Зольность угля, %\": \"нет\" не "
         "является числом. Введите число."},
        {7, QString(),
         "Лист \"KOLON\", строка 4, столбец G. Поле \"Влажность угля, %\" не заполнено. "
         "Введите число."},
        {5, 0.0,
         "Лист \"KOLON\", строка 4, столбец E. Поле \"Полная мощность угольных пачек (mп), "
         "м\": значение 0 недопустимо. Введите число больше 0."},
        {6, 120.0,
         "Лист \"KOLON\", строка 4, столбец F. Поле \"Зольность угля, %\": значение 120 "
         "недопустимо. Введите число от 0 до 100."},
        {4, -5.0,
         "Лист \"KOLON\", строка 4, столбец D. Поле \"Расстояние от верхнего, м\": значение -5 "
         "недопустимо. Введите число не меньше 0."},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.named);
        // Row 4 is the second seam of borehole 17.
        TFixtureSheet bad = sheet;
        bad.Put(4, c.col, c.value);
        const QString file = dir.filePath(QStringLiteral("bad.xlsx"));
        ASSERT_TRUE(WriteXlsxFixture(file, {bad}));
        expectRefused(file, QStringLiteral("17"), header + QString::fromUtf8(c.named));
    }

    // Every refused cell is named, not the first only; the seam name may stay
    // empty, and rows of other boreholes are not read.
    TFixtureSheet two = sheet;
    two.Put(2, 3, QString()).Put(2, 7, QString()).Put(9, 5, QString());
    const QString file = dir.filePath(QStringLiteral("two.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(file, {two}));
    expectRefused(
        file, QStringLiteral("17"),
        header +
            QStringLiteral("Лист \"KOLON\", строка 2, столбец G. Поле \"Влажность угля, %\" не "
                           "заполнено. Введите число.\nЛист \"KOLON\", строка 9, столбец E. Поле "
                           "\"Полная мощность угольных пачек (mп), м\" не заполнено. Введите "
                           "число."));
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
