// The mechanisation library file: reading, writing back, lookups by name and
// the shipped example library.

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUtils.h"
#include "VentOzMech.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QString& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(CodePage1251::encode(text));
}

TEST(MechLibrary, ReadsRowsHeadersAndShortLines) {
    QTemporaryDir dir;
    writeFile(dir.filePath(MechLibraryFile),
              QStringLiteral("пример;Крепь А;1,0;2.0;3;4;0,05;0,03;;\r\n"
                             "\r\n"
                             "x;Крепь Б;1.5;\r\n"
                             "без разделителей\r\n"
                             "0;Щит;1;3;2;4;0.1;0.08;1;лишнее;\r\n"));
    TOzMechLibrary lib;
    lib.LoadMechLibrary(dir.path());
    const TAStringGrid& g = lib.Grid();
    EXPECT_EQ(lib.Path(), dir.filePath(MechLibraryFile));
    EXPECT_EQ(g.ColCount(), 9);
    EXPECT_EQ(g.FixedRows(), 2);
    EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Тип крепи"));
    EXPECT_EQ(g.Cells(8, 1), QStringLiteral("щит.агр."));
    EXPECT_EQ(g.Cells(2, 0), QStringLiteral(" М о щ н"));
    ASSERT_EQ(g.RowCount(), 7); // two header rows and one row a line
    EXPECT_EQ(g.Cells(1, 2), QStringLiteral("Крепь А"));
    EXPECT_EQ(g.Rows(3), QStringList(9)); // the blank line
    EXPECT_EQ(g.Cells(2, 4), QStringLiteral("1.5"));
    EXPECT_EQ(g.Cells(3, 4), QString());
    EXPECT_EQ(g.Rows(5), QStringList(9)); // a line without ";"
    EXPECT_EQ(g.Cells(8, 6), QStringLiteral("1"));
}

TEST(MechLibrary, SaveKeepsNamesAndWritesNumbersWithAPoint) {
    QTemporaryDir dir;
    TOzMechLibrary lib;
    lib.LoadMechLibrary(dir.path()); // no file: an empty library
    TAStringGrid& g = lib.Grid();
    EXPECT_EQ(g.RowCount(), 3);
    g.SetRows(2, {QStringLiteral("пример 1"), QStringLiteral(" 1 КМ 130 "), QStringLiteral("1,5"),
                  QStringLiteral("2,5"), QStringLiteral("3"), QStringLiteral("4, 25"),
                  QStringLiteral("0,05"), QStringLiteral("0,03"), QString()});
    ASSERT_TRUE(WriteMechFile(lib.Path(), g));
    QFile f(lib.Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(CodePage1251::decode(f.readAll()),
              QStringLiteral("пример 1;1 КМ 130;1.5;2.5;3;4.25;0.05;0.03;;\r\n"));
    f.close();

    // Reopened, the library still holds the type, and a face finds its support.
    TOzMechLibrary reopened;
    reopened.LoadMechLibrary(dir.path());
    EXPECT_EQ(reopened.Grid().Cells(1, 2), QStringLiteral("1 КМ 130"));
    TOzSrMex m;
    ASSERT_TRUE(FindMechByName(QStringLiteral("1 КМ 130"), m, dir.path()));
    EXPECT_EQ(m.Name, QStringLiteral("1 КМ 130"));
    EXPECT_EQ(m.Mmin, 1.5);
    EXPECT_EQ(m.Smax, 4.25);
    EXPECT_EQ(m.Rmax, 0.05);
    EXPECT_EQ(m.Rmin, 0.03);
    EXPECT_FALSE(FindMechByName(QStringLiteral("1КМ130"), m, dir.path()));
    // Saved a second time, the file does not change.
    ASSERT_TRUE(WriteMechFile(reopened.Path(), reopened.Grid()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(CodePage1251::decode(f.readAll()),
              QStringLiteral("пример 1;1 КМ 130;1.5;2.5;3;4.25;0.05;0.03;;\r\n"));
    EXPECT_FALSE(WriteMechFile(dir.filePath(QStringLiteral("нет/ng7t5.ngs")), g));
}

TEST(MechLibrary, CopyByName) {
    QTemporaryDir dir;
    writeFile(dir.filePath(MechLibraryFile),
              QStringLiteral(";  КМ-1 ;1;2;3;4;5;6;;\r\n;Щит-1;1;x;3;4;5;6;1;\r\n;КМ-1;9;9;9;9;9;9;;\r\n"));
    TOzMechLibrary lib;
    lib.LoadMechLibrary(dir.path());
    struct Case {
        const char16_t* name;
        bool found;
        double mmin, mmax;
        QChar shield;
    };
    // A row whose range is no number ("x") is not copied: it would reach the
    // face as 0.
    for (const Case& c :
         {Case{u"КМ-1", true, 1, 2, QChar(u' ')}, Case{u"Щит-1", false, -1, -1, QChar(u'7')},
          Case{u"км-1", false, -1, -1, QChar(u'7')},
          Case{u"  КМ-1 ", false, -1, -1, QChar(u'7')}}) {
        TOzSrMex m;
        m.Mmin = m.Mmax = -1;
        // An earlier mark goes with a row copied whole, whose mark is empty,
        // and stays when no row is copied.
        m.Shield = QChar(u'7');
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(lib.CopyMechByName(name, m), c.found) << name.toStdString();
        EXPECT_EQ(m.Mmin, c.mmin) << name.toStdString();
        EXPECT_EQ(m.Mmax, c.mmax) << name.toStdString();
        EXPECT_EQ(m.Shield, c.shield) << name.toStdString();
        if (c.found) {
            EXPECT_EQ(m.Name, name);
        }
    }
    EXPECT_EQ(lib.FindRow(QStringLiteral("КМ-1")), 2);
}

// Type names and marks with control characters or blanks at their ends (a
// file edited by hand or by another program): each row is found by the name
// it was read with, before a save and after it, with the same values.
TEST(MechLibrary, NamesAreFoundByTheSameNameBeforeAndAfterASave) {
    QTemporaryDir dir;
    writeFile(dir.filePath(MechLibraryFile), QStringLiteral("\t;\x01КМ-1;1;2;3;4;5;6; Щ;\r\n"
                                                            ";КМ 2\t;1,5;2;3;4;5;6;1\x02;\r\n"
                                                            ";\x1f\x1f;7;7;7;7;7;7;;\r\n"));
    TOzMechLibrary first;
    first.LoadMechLibrary(dir.path());
    ASSERT_EQ(first.Grid().RowCount(), 5);
    QStringList names;
    QList<TOzSrMex> before;
    for (int r = 2; r < 5; ++r) {
        names << first.Grid().Cells(1, r);
        TOzSrMex m;
        EXPECT_EQ(first.FindRow(names.last()), r) << r;
        EXPECT_TRUE(first.CopyMechByName(names.last(), m)) << r;
        before << m;
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("КМ-1"), QStringLiteral("КМ 2"), QString()}));
    EXPECT_EQ(before[0].Shield, QChar(u'Щ'));

    ASSERT_TRUE(WriteMechFile(first.Path(), first.Grid()));
    TOzMechLibrary saved;
    saved.LoadMechLibrary(dir.path());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(saved.FindRow(names[i]), first.FindRow(names[i]));
        TOzSrMex m;
        ASSERT_TRUE(saved.CopyMechByName(names[i], m));
        EXPECT_EQ(m.Name, before[i].Name);
        EXPECT_EQ(m.Mmin, before[i].Mmin);
        EXPECT_EQ(m.Rmin, before[i].Rmin);
        EXPECT_EQ(m.Shield, before[i].Shield);
    }
    // A name typed into the grid with a blank or a tab at its end is found
    // as the save will keep it.
    saved.Grid().SetCells(1, 3, QStringLiteral(" КМ 3\t"));
    EXPECT_EQ(saved.FindRow(QStringLiteral("КМ 3")), 3);
}

// A range the face's least section needs, left empty, or a range whose мин
// is above its макс: the row is named with the column, is not saved and is
// copied into no face; an empty resistance, equal bounds and a blank row are
// taken.
TEST(MechLibrary, AnEmptyOrInvertedRangeIsRefusedByRowAndColumn) {
    struct TCase {
        const char* row; // the second support's line
        int col;         // -1: taken
        const char* why;
    };
    const TCase cases[] = {
        {";КМ-2;;1.6;2.6;3.8;0.08;0.05;;", 2,
         "Строка 2 (\"КМ-2\"). Поле \"Мощность мин., м\" не заполнено. Введите число."},
        {";КМ-2;1.0;1.6;2.6; ;0.08;0.05;;", 5,
         "Строка 2 (\"КМ-2\"). Поле \"Сечение макс., м2\" не заполнено. Введите число."},
        {";КМ-2;2.0;1.6;2.6;3.8;0.08;0.05;;", 2,
         "Строка 2 (\"КМ-2\"). Поле \"Мощность мин., м\": значение 2.0 недопустимо. Введите "
         "число от 0 до 1,6 (не больше значения поля \"Мощность макс., м\")."},
        {";КМ-2;1.0;1.6;4,5;3.8;0.08;0.05;;", 4,
         "Строка 2 (\"КМ-2\"). Поле \"Сечение мин., м2\": значение 4,5 недопустимо. Введите "
         "число от 0 до 3,8 (не больше значения поля \"Сечение макс., м2\")."},
        {";КМ-2;1.0;1.6;2.6;3.8;;;;", -1, ""},
        {";КМ-2;1.6;1.6;3.8;3.8;0.08;0.05;;", -1, ""},
    };
    Utils_SetDecimalSeparator(QLatin1Char(','));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.row);
        QTemporaryDir dir;
        const QString text = QStringLiteral(";КМ-1;0.8;1.2;2.1;3.0;0.09;0.06;;\r\n") +
                             QString::fromUtf8(c.row) + QStringLiteral("\r\n;;;;;;;;;\r\n");
        writeFile(dir.filePath(MechLibraryFile), text);
        TOzMechLibrary lib;
        lib.LoadMechLibrary(dir.path());
        int col = -1, row = -1;
        const QString why = MechLibraryError(lib.Grid(), &col, &row);
        TOzSrMex m;
        m.Mmin = 7;
        QString refused;
        const bool copied = lib.CopyMechByName(QStringLiteral("КМ-2"), m, &refused);
        if (c.col < 0) {
            EXPECT_TRUE(why.isEmpty()) << why.toStdString();
            EXPECT_TRUE(copied) << refused.toStdString();
            continue;
        }
        EXPECT_EQ(why, QString::fromUtf8(c.why));
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(row, 3);
        EXPECT_FALSE(copied);
        EXPECT_EQ(refused, why);
        EXPECT_EQ(m.Mmin, 7.0);
        EXPECT_FALSE(lib.CopyMechRow(3, m));
        EXPECT_EQ(m.Mmin, 7.0);
    }
    Utils_SetDecimalSeparator(QChar());
}

TEST(MechLibrary, ShippedExamples) {
    TOzMechLibrary lib;
    lib.LoadMechLibrary(QStringLiteral(VZ_DATA_DIR));
    const TAStringGrid& g = lib.Grid();
    ASSERT_GE(g.RowCount() - 2, 12);
    int shields = 0;
    for (int r = 2; r < g.RowCount(); ++r) {
        EXPECT_EQ(g.Cells(0, r), QStringLiteral("пример"));
        EXPECT_TRUE(g.Cells(1, r).startsWith(QStringLiteral("Пример")));
        EXPECT_FALSE(g.Cells(1, r).contains(QLatin1Char(' ')));
        TOzSrMex m;
        ASSERT_TRUE(lib.CopyMechByName(g.Cells(1, r), m));
        EXPECT_GT(m.Mmin, 0.0);
        EXPECT_LT(m.Mmin, m.Mmax);
        EXPECT_LT(m.Smin, m.Smax);
        EXPECT_LT(m.Rmin, m.Rmax);
        shields += m.Shield == QChar(u'1');
    }
    EXPECT_EQ(shields, 2);
    // Every row is one a face can take, and a save writes the file as shipped.
    EXPECT_EQ(MechLibraryError(g), QString());
    QTemporaryDir dir;
    const QString saved = dir.filePath(MechLibraryFile);
    ASSERT_TRUE(WriteMechFile(saved, g));
    QFile shipped(lib.Path()), written(saved);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), shipped.readAll());
}

} // namespace
