// Every number a heading calculation reads is finite and within what its
// quantity can have: the locomotive library bounds its columns as typed, at
// Сохранить and at Выбор; the heading's own fields are bounded where typed
// and at Расчет, and a field whose 0 is impossible for the heading is
// refused at Расчет by its name when empty.

#include "ACodePage.h"
#include "AUIGrid.h"
#include "CellTyping.h"
#include "PvWindowFixture.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "VentPvCalc.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"
#include "VentPvFormTables.h"
#include "fPvDialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

class PvInputBoundsTest : public PvWindowTest {
protected:
    // The example's first heading alone, as its scope says.
    void openExample() {
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
    // Sets the heading's fields and runs; the one message box it showed.
    QString runWith(const std::vector<std::pair<const char*, QString>>& fields) {
        for (const auto& [control, text] : fields)
            w->Edit(QLatin1String(control))->setText(text);
        PvBoxes().clear();
        w->Calculate();
        return PvBoxes().size() == 1 ? PvBoxes().front().text : QString();
    }
    void writeLibrary(const QString& file, const QString& text) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(text));
    }
};

// The page of the heading window a control is on.
QString pageOf(const char* control) {
    for (const TPvTabDef& tab : PvInputTabs())
        for (const TPvFieldDef& f : tab.Fields)
            if (QLatin1String(f.Control) == QLatin1String(control))
                return QString::fromUtf8(tab.Caption);
    return QString();
}

struct TLibraryCase {
    int col;
    const char* text;
    const char* field;
};
// A value far beyond any locomotive in every column of numbers.
const TLibraryCase kHugeLocomotive[] = {
    {1, "1e300", "Мощность двигателя,квт."},          {2, "1e300", "Объем двигателя, л."},
    {3, "1e300", "Количество оборотов в мин."},       {4, "1e300", "Количетсво цилиндров"},
    {5, "1e300", "Выход выхлопных газов,м3/мин/квт"}, {6, "1e300", "Макс. концетр. NO2,%"},
    {1, "5000", "Мощность двигателя,квт."},
};

} // namespace

// Typed into the locomotive library: refused by row and column, the cell
// keeping its value.
TEST_F(PvInputBoundsTest, LocomotiveLibraryRefusesAHugeNumberAsTyped) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    writeLibrary(file, QStringLiteral("Пример-1;30;2.5;2200;4;0;0.10;\r\n"));
    TFBkDzv lib(w);
    lib.Open(PvRegistryRoot, file);
    lib.show();
    const QStringList before = lib.Grid().Rows(2);
    for (const TLibraryCase& c : kHugeLocomotive) {
        SCOPED_TRACE(c.field);
        PvBoxes().clear();
        ASSERT_TRUE(vztest::TypeIntoCell(lib.TablDzv, 2, c.col, QString::fromUtf8(c.text)));
        EXPECT_EQ(lib.Grid().Rows(2), before);
        ASSERT_EQ(PvBoxes().size(), 1u);
        const QString box = PvBoxes().front().text;
        EXPECT_TRUE(box.startsWith(QStringLiteral("Строка 1 (\"Пример-1\").")))
            << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.field))))
            << box.toStdString();
    }
}

// Held by the file: Сохранить writes nothing and Выбор fills no edit, each
// showing the cell; the heading keeps its locomotive.
TEST_F(PvInputBoundsTest, LocomotiveLibraryRefusesAHugeNumberAtSaveAndPick) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    for (const TLibraryCase& c : kHugeLocomotive) {
        SCOPED_TRACE(c.field);
        QStringList cells = {"Пример-1", "30", "2.5", "2200", "4", "0", "0.10"};
        cells[c.col] = QString::fromUtf8(c.text);
        writeLibrary(file, cells.join(QLatin1Char(';')) + QStringLiteral(";\r\n"));
        const QByteArray before = vztest::ReadAll(file);
        TFBkDzv lib(w);
        lib.Open(PvRegistryRoot, file);
        lib.Grid().SetCurrent(0, 2);
        PvBoxes().clear();
        EXPECT_FALSE(lib.BitBtnSaveClick());
        EXPECT_EQ(vztest::ReadAll(file), before);
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(PvBoxes().front().text.contains(QString::fromUtf8(c.field)));
        EXPECT_EQ(lib.Grid().Col(), c.col);

        w->Edit(QStringLiteral("Nmaxdzv"))->setText(QStringLiteral("45"));
        w->Edit(QStringLiteral("TipDzv"))->setText(QStringLiteral("Свой"));
        PvBoxes().clear();
        lib.Grid().SetCurrent(0, 2);
        EXPECT_FALSE(lib.BitBtnVyborClick());
        EXPECT_EQ(PvBoxes().size(), 1u);
        EXPECT_EQ(w->Edit(QStringLiteral("Nmaxdzv"))->text(), QStringLiteral("45"));
        EXPECT_EQ(w->Edit(QStringLiteral("TipDzv"))->text(), QStringLiteral("Свой"));
    }
}

// The shipped library opens without a refusal, saves byte for byte and
// every row is picked into the heading.
TEST_F(PvInputBoundsTest, ShippedLocomotiveLibraryOpensSavesAndPicks) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "pvdzv.pvs"), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray shipped = vztest::ReadAll(file);
    TFBkDzv lib(w);
    lib.Open(PvRegistryRoot, file);
    EXPECT_EQ(PvDieselRowsError(lib.Grid(), 2, lib.Grid().RowCount() - 1), QString());
    PvBoxes().clear();
    ASSERT_TRUE(lib.BitBtnSaveClick());
    EXPECT_TRUE(PvBoxes().empty());
    EXPECT_EQ(vztest::ReadAll(file), shipped);
    for (int r = 2; r < lib.Grid().RowCount(); ++r) {
        lib.Grid().SetCurrent(0, r);
        EXPECT_TRUE(lib.BitBtnVyborClick()) << r;
        EXPECT_EQ(w->Edit(QStringLiteral("TipDzv"))->text(), lib.Grid().Cells(0, r));
    }
}

// A number far beyond its quantity in a field of the heading: refused where
// it is typed and, standing in the heading, at Расчет by the field's name;
// no figure of a run is shown.
TEST_F(PvInputBoundsTest, AHugeNumberInAHeadingFieldIsRefusedByName) {
    openExample();
    w->Calculate();
    ASSERT_NE(result("RD_TipVmp"), QString()) << "the example calculates";
    const QString example = result("edtResQzp");
    struct TCase {
        std::vector<std::pair<const char*, QString>> set;
        const char* control;
        const char* text;
        const char* caption;
    } cases[] = {
        {{{"ndzv", "1"}}, "Nmaxdzv", "2e300", "Мощность двигателя дизелевоза, квт"},
        {{}, "s", "1e300", "Сечение в свету, м2"},
        {{}, "mp", "1e30", "Полная мощность пласта, м"},
        {{}, "x", "1e300", "Метаноносность"},
        {{}, "kdeg", "1e30", "Коэф.дегазации"},
        {{}, "vg", "150", "Выход летучих, %"},
        {{{"ndzv", "1"}, {"Nmaxdzv", "60"}, {"qvgdzv", "0.1"}},
         "CNo2",
         "1e300",
         "Макс. концентрация NO2 в выхлопных газах, %"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        openExample();
        const QString control = QLatin1String(c.control);
        const QString held = w->Edit(control)->text();
        // Typed and left.
        type(control, QString::fromUtf8(c.text));
        PvBoxes().clear();
        emit w->Edit(control)->editingFinished();
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(PvBoxes().front().text.contains(QString::fromUtf8(c.caption)))
            << PvBoxes().front().text.toStdString();
        EXPECT_EQ(w->Edit(control)->text(), held);
        // Standing in the heading when it is calculated.
        std::vector<std::pair<const char*, QString>> set = c.set;
        set.emplace_back(c.control, QString::fromUtf8(c.text));
        const QString message = runWith(set);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.caption))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("недопустимо"))) << message.toStdString();
        EXPECT_EQ(result("RD_TipVmp"), QString());
        EXPECT_EQ(result("edtResQzp"), QString());
        EXPECT_FALSE(w->Editor->toPlainText().contains(QStringLiteral("E+")));
    }
    // The example as it stands still gives its results.
    openExample();
    EXPECT_EQ(runWith({}), QString());
    EXPECT_EQ(result("edtResQzp"), example);
}

// An emptied field whose 0 the heading cannot have is refused at Расчет by
// its name; where 0 has a meaning for the heading the run goes on.
TEST_F(PvInputBoundsTest, AnEmptiedFieldThatCannotBeZeroIsRefusedByName) {
    struct TCase {
        std::vector<std::pair<const char*, QString>> set;
        const char* control;
        const char* caption;
    } cases[] = {
        {{}, "mp", "Полная мощность пласта, м"},
        {{{"lp1", "100"}}, "s1", "Сечение участка, м2"},
        {{{"lp2", "50"}}, "s2", "Сечение участка, м2"},
        {{}, "lpu", "Длина призабойного участка, м"},
        {{{"ndzv", "1"}, {"Nmaxdzv", "60"}, {"qvgdzv", "1"}, {"Vdzv", "4"}, {"NobDzv", "2000"}},
         "NcylDzv",
         "Количество цилиндров"},
        {{{"tiptr1_1", "ГН"}, {"udpr1_1", "4.5"}}, "lzvtr1_1", "Длина звена, м"},
        {{{"mpv", "ОУ"}, {"TdegCel", "100"}}, "Hcel", "Высота подэтажа"},
        {{}, "gama", "Плотность угля, т/м3"},
        {{}, "kp", "Коэффициент регулирования (kp)"},
        // The advance and the machine's output the coal's methane is
        // reckoned by; the content of the coal itself.
        {{}, "vp", "Скорость подвигания, м/сутки"},
        {{}, "j", "Производит. комбайна, т/мин"},
        {{}, "x", "Метаноносность (Х или Хг), м3/т"},
        // The dead end of a pair (the distance between the partitions).
        {{{"edtPpv", "ОС"}}, "lpt", "Длина тупика (от сбойки), м"},
        // Blasting without any explosive on coal or rock: a heading on coal
        // is asked for the explosive on coal, one in rock (wholly, beside
        // the goaf, a crosscut) for that on rock.
        {{{"spv", "ВВ"}, {"lvz", "1.5"}, {"prv", "0.8"}, {"bpor", "0"}},
         "b",
         "Масса ВВ по углю, кг"},
        {{{"mpv", "П"}, {"spv", "ВВ"}, {"lvz", "1.5"}, {"prv", "0.8"}, {"b", "0"}},
         "bpor",
         "Масса ВВ по породе, кг"},
        {{{"mpv", "ПВ"}, {"spv", "ВВ"}, {"lvz", "1.5"}, {"prv", "0.8"}, {"b", "0"}},
         "bpor",
         "Масса ВВ по породе, кг"},
        // A locomotive named without its count.
        {{{"TipDzv", "ДЛ-1"}, {"Nmaxdzv", "45"}}, "ndzv", "Количество дизелевозов"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        openExample();
        std::vector<std::pair<const char*, QString>> set = c.set;
        set.emplace_back(c.control, QString());
        const QString message = runWith(set);
        EXPECT_TRUE(message.contains(QStringLiteral("Поле \"%1\" на странице \"%2\" не заполнено")
                                         .arg(QString::fromUtf8(c.caption), pageOf(c.control))))
            << message.toStdString();
        EXPECT_EQ(result("RD_TipVmp"), QString());
        // 0 is refused the same way.
        set.back().second = QStringLiteral("0");
        const QString zero = runWith(set);
        EXPECT_TRUE(
            zero.contains(QStringLiteral("Поле \"%1\" на странице \"%2\": значение 0 недопустимо")
                              .arg(QString::fromUtf8(c.caption), pageOf(c.control))))
            << zero.toStdString();
    }
    // 0 means something here: no second or third part of the heading, no
    // degassing, the calculation's own minimum speed and standard diameter.
    for (const char* control : {"s1", "s2", "kdeg", "vmin", "dtr", "Hcel", "NcylDzv", "lzvtr1_1"}) {
        SCOPED_TRACE(control);
        openExample();
        const QString message = runWith({{control, QString()}});
        EXPECT_FALSE(message.contains(QStringLiteral("Ошибки в данных"))) << message.toStdString();
        EXPECT_FALSE(w->Editor->toPlainText().contains(QStringLiteral("Расчет прекращен")));
    }
}

// A crosscut reads its crossed seams from the grid: a distance or thickness
// that is no number or beyond any seam is refused as typed and at Расчет,
// and so is a seam at a distance without a thickness, or a crosscut
// without the dip of its seams, each by its name.
TEST_F(PvInputBoundsTest, ACrosscutsSeamsAreNumbersOfTheirRange) {
    openExample();
    w->show();
    TAStringGrid& kwer = w->KwerGrid();
    PvBoxes().clear();
    ASSERT_TRUE(vztest::TypeIntoCell(w->TablKwer, 2, 1, QStringLiteral("1e300")));
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("\"Расстояние до пласта 1\"")))
        << PvBoxes().front().text.toStdString();
    EXPECT_EQ(kwer.Cells(1, 2), QString());
    PvBoxes().clear();
    ASSERT_TRUE(vztest::TypeIntoCell(w->TablKwer, 3, 2, QStringLiteral("abc")));
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("\"Мощность пласта 2\"")));

    struct TCase {
        const char* distance;
        const char* thickness;
        const char* upp;
        const char* named;
    } cases[] = {
        {"20", "", "30", "Поле \"Мощность пласта 1\" на странице \"Квершлаг\" не заполнено"},
        {"20", "0", "30",
         "Поле \"Мощность пласта 1\" на странице \"Квершлаг\": значение 0 недопустимо"},
        {"20", "1e30", "30",
         "Поле \"Мощность пласта 1\" на странице \"Квершлаг\": значение 1e30 недопустимо"},
        {"1e30", "1.2", "30",
         "Поле \"Расстояние до пласта 1\" на странице \"Квершлаг\": значение 1e30 недопустимо"},
        {"20", "1.2", "", "Поле \"Угол падения пластов\" на странице \"Квершлаг\" не заполнено"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.named);
        openExample();
        w->Edit(QStringLiteral("mpv"))->setText(QStringLiteral("К"));
        w->Edit(QStringLiteral("upp"))->setText(QString::fromUtf8(c.upp));
        kwer.SetCells(1, 2, QString::fromUtf8(c.distance));
        kwer.SetCells(2, 2, QString::fromUtf8(c.thickness));
        const QString message = runWith({});
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.named))) << message.toStdString();
        EXPECT_EQ(result("RD_TipVmp"), QString());
    }
    // A heading that is no crosscut does not read the grid.
    openExample();
    kwer.SetCells(1, 2, QStringLiteral("20"));
    kwer.SetCells(2, 2, QString());
    EXPECT_FALSE(runWith({}).contains(QStringLiteral("Ошибки в данных")));
}

// The shipped example's headings pass every check and the window's run
// gives each the results the calculation gives it on its own.
TEST_F(PvInputBoundsTest, TheShippedExampleRunsAsTheCalculationDoes) {
    const QString file = dir.filePath(QStringLiteral("Пример.pvi"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "Пример.pvi"), file));
    QFile(file).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    TPvDataSet alone;
    ASSERT_TRUE(LoadPviFile(file, alone).Ok);
    ASSERT_TRUE(CalculatePvHeadings(alone, 1, alone.HeadingCount(),
                                    QStringLiteral(VZ_DATA_DIR "pv7k25.pvs")));
    ASSERT_TRUE(w->OpenDataFile(file));
    ASSERT_EQ(w->Edit(QStringLiteral("prvdoc"))->text(), QStringLiteral("0"));
    PvBoxes().clear();
    w->Calculate();
    for (const TPvBox& b : PvBoxes())
        ADD_FAILURE() << b.text.toStdString();
    ASSERT_EQ(w->Data().HeadingCount(), alone.HeadingCount());
    for (int n = 1; n <= alone.HeadingCount(); ++n) {
        SCOPED_TRACE(n);
        const TPvRD_M& a = alone.Faces()[n].Results;
        const TPvRD_M& b = w->Data().Faces()[n].Results;
        EXPECT_TRUE(a.Complete);
        EXPECT_EQ(QString(b.TipVmp), QString(a.TipVmp));
        EXPECT_EQ(QString(b.Qvr), QString(a.Qvr));
        EXPECT_EQ(QString(b.Hvr), QString(a.Hvr));
        EXPECT_EQ(QString(b.Qzp), QString(a.Qzp));
        EXPECT_EQ(b.Qu_prin, a.Qu_prin);
    }
}
