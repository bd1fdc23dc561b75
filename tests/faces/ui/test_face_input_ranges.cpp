// Every number of the face window has its own range and its own meaning of
// empty: on the example face, a field or cell typed beyond its range, an
// emptied figure of the face's seam, a fraction where a whole number
// belongs, refused by name with no figure of the run shown or saved; a face
// calculated without the suite from seams typed by hand; a seam added and
// typed that keeps the others; the full results printing the window's air.

#include "ACodePage.h"
#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "fReport.h"
#include "fVentOzMain.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

#ifdef VZ_EXAMPLE_FACE_FILE

class FaceInputRangesTest : public FaceWindowTest {
protected:
    static void showSuitePage(TOzMainForm* f) {
        f->PageIsxDan->setCurrentIndex(7);
        QApplication::processEvents();
    }
    bool saidOnce(const QString& caption) const {
        int n = 0;
        for (const QString& m : messages)
            n += m.contains(caption) ? 1 : 0;
        return n == 1;
    }
    // No figure of a run on the result pages ("-", as for a face not
    // calculated), in the face, or in the file a save writes.
    void expectNoFigures(TOzMainForm* f) {
        for (const char* result : {"edtResQoz", "edtResQvu", "edtResQin", "edtResQvozMax",
                                   "R_qvoz1", "R_qvoz5"}) {
            EXPECT_EQ(edit(f, result)->text(), QStringLiteral("-")) << result;
        }
        EXPECT_NE(face(0).Res.State, TOzResState::Held);
        click(f, "BitBtnSave");
        TOzDataSet saved;
        ASSERT_TRUE(ReadNgiFile(saved, exampleFile));
        ASSERT_FALSE(saved.OzCoalfaces.empty());
        EXPECT_EQ(saved.OzCoalfaces.front().Res.State, TOzResState::None);
        EXPECT_EQ(saved.OzCoalfaces.front().Res.QozCH4, 0.0);
    }
    static QString shown(TOzMainForm* f, const char* name) { return edit(f, name)->text(); }
    // A text report of the menu "Отчет" as its window shows it.
    static QString report(TOzMainForm* f, const char* item) {
        QString text;
        QTimer::singleShot(0, [&] {
            if (auto* r = qobject_cast<TReportForm*>(QApplication::activeModalWidget())) {
                text = r->Editor->toPlainText();
                r->close();
            }
        });
        f->Item(QString::fromLatin1(item))->trigger();
        QApplication::processEvents();
        return text;
    }
    // The example's file with one field of one line replaced, opened.
    TOzMainForm* openExampleWith(const QString& tag, int index, const QString& value) {
        TOzMainForm* f = openExample();
        DestroyOzWindow();
        QFile file(exampleFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = CodePage1251::decode(file.readAll()).split(QStringLiteral("\r\n"));
        file.close();
        bool replaced = false;
        for (QString& l : lines) {
            QStringList fields = l.split(QLatin1Char(';'));
            if (!replaced && fields.value(0) == tag && index < fields.size()) {
                fields[index] = value;
                l = fields.join(QLatin1Char(';'));
                replaced = true;
            }
        }
        EXPECT_TRUE(replaced) << tag.toStdString() << " " << index;
        EXPECT_TRUE(OzWriteTextFile(exampleFile, lines.join(QStringLiteral("\r\n"))));
        OzData().New();
        f = CreateOzWindow(exampleFile);
        f->show();
        clickFace(f, 0);
        QApplication::processEvents();
        return f;
    }
};

// As the window shows air in m3/min: whole (989,39 in the protocol).
const QString kFaceAir = QStringLiteral("989");

// The example's figures, as every other case leaves them when its input is
// refused.
TEST_F(FaceInputRangesTest, TheExampleKeepsItsFigures) {
    TOzMainForm* f = openExample();
    calculate(f);
    EXPECT_EQ(shown(f, "edtResQoz"), kFaceAir);
    EXPECT_EQ(shown(f, "edtResQvu"), QStringLiteral("1944"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// A figure of the face's own seam emptied in the suite grid, or a seam
// order's cell holding a fraction: Расчет refuses it by name, once, and
// shows, keeps and saves no figure.
TEST_F(FaceInputRangesTest, AnEmptiedSeamFigureOrAFractionInTheOrderStopsTheRunByName) {
    struct TCase {
        const char* what;
        QString caption;
        std::function<void(TOzMainForm*)> type;
    };
    const TCase cases[] = {
        {"the face's seam's volatile yield emptied", QStringLiteral("Выход летучих"),
         [](TOzMainForm* f) { typeCell(f->tblSw, 3, 7, QString()); }},
        {"its moisture emptied", QStringLiteral("Влажность угля"),
         [](TOzMainForm* f) { typeCell(f->tblSw, 3, 8, QString()); }},
        {"its ash emptied", QStringLiteral("Зольность угля"),
         [](TOzMainForm* f) { typeCell(f->tblSw, 3, 9, QString()); }},
        {"a satellite's volatile yield emptied", QStringLiteral("Выход летучих"),
         [](TOzMainForm* f) { typeCell(f->tblSw, 2, 7, QString()); }},
        {"the seam order's cell 2,5", QStringLiteral("Порядок разработки пластов"),
         [](TOzMainForm*) {
             // As a file may hold it: the cell takes no such text as typed.
             OzData().OrderGrid().SetCells(0, 0, QStringLiteral("2,5"));
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        showSuitePage(f);
        c.type(f);
        messages.clear();
        calculate(f);
        EXPECT_TRUE(saidOnce(c.caption)) << messages.join('|').toStdString();
        EXPECT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        vztest::SaveShot(f->grab(), QStringLiteral("face_refused_%1.png").arg(&c - cases));
        expectNoFigures(f);
        DestroyOzWindow();
        OzData().New();
    }
}

// A number typed beyond the range of its quantity, or a fraction where a
// whole number belongs, is refused by name as it is typed: the field and the
// cell keep their value, and Расчет gives the example's figures.
TEST_F(FaceInputRangesTest, ANumberBeyondItsRangeIsRefusedByNameAsTyped) {
    struct TCase {
        const char* what;
        QString caption;
        QString typed;
        std::function<void(TOzMainForm*, const QString&)> type;
        std::function<QString(TOzMainForm*)> held;
    };
    auto field = [](const char* name) {
        return [name](TOzMainForm* f, const QString& t) { type(f, name, t); };
    };
    auto text = [](const char* name) { return [name](TOzMainForm* f) { return shown(f, name); }; };
    const TCase cases[] = {
        {"allowed methane -1", QStringLiteral("Допустимая конц.метана в исх.струе"),
         QStringLiteral("-1"), field("c"), text("c")},
        {"least air speed 5000", QStringLiteral("Мин.по ПБ скорость воздуха в оч.заб."),
         QStringLiteral("5000"), field("vsmin"), text("vsmin")},
        {"leakage coefficient 500", QStringLiteral("Коэф.утечек через ВП"),
         QStringLiteral("500"), field("kpv"), text("kpv")},
        {"methane in the fresh air 500", QStringLiteral("Конц.метана в свежей струе воздуха,%"),
         QStringLiteral("500"), field("c0"), text("c0")},
        {"people 12,5", QStringLiteral("Количество людей"), QStringLiteral("12,5"), field("nl"),
         text("nl")},
        {"the seam order's cell 2,5", QStringLiteral("Порядок разработки пластов"),
         QStringLiteral("2,5"),
         [](TOzMainForm* f, const QString& t) {
             showSuitePage(f);
             typeCell(f->Tabl_Mpr, 0, 0, t);
         },
         [](TOzMainForm*) { return OzData().OrderGrid().Cells(0, 0); }},
        {"a seam's number 1,5", QStringLiteral("Номер пласта"), QStringLiteral("1,5"),
         [](TOzMainForm* f, const QString& t) {
             showSuitePage(f);
             typeCell(f->tblSw, 2, 0, t);
         },
         [](TOzMainForm* f) { return f->SwGrid->Cells(0, 2); }},
        {"a seam's volatile yield -5", QStringLiteral("Выход летучих"), QStringLiteral("-5"),
         [](TOzMainForm* f, const QString& t) {
             showSuitePage(f);
             typeCell(f->tblSw, 3, 7, t);
         },
         [](TOzMainForm* f) { return f->SwGrid->Cells(7, 3); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        const QString before = c.held(f);
        messages.clear();
        c.type(f, c.typed);
        QApplication::processEvents();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.front().contains(c.caption)) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(c.typed)) << messages.front().toStdString();
        EXPECT_EQ(c.held(f), before);
        messages.clear();
        calculate(f);
        EXPECT_EQ(shown(f, "edtResQoz"), kFaceAir);
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        DestroyOzWindow();
        OzData().New();
    }
}

// The same numbers held by a file (typed elsewhere, or by an older program):
// Расчет refuses them by name, with one message and no figure.
TEST_F(FaceInputRangesTest, ANumberOfTheFileBeyondItsRangeStopsTheRunByName) {
    struct TCase {
        const char* tag;
        int index;
        const char* value;
        QString caption;
    };
    const TCase cases[] = {
        {"D", 4, "-1", QStringLiteral("Допустимая конц.метана в исх.струе")},
        {"D", 3, "5000", QStringLiteral("Мин.по ПБ скорость воздуха в оч.заб.")},
        {"D", 19, "500", QStringLiteral("Коэф.утечек через ВП")},
        {"D", 5, "500", QStringLiteral("Конц.метана в свежей струе воздуха,%")},
        // The fresh air as rich in methane as the air may leave with.
        {"D", 5, "1", QStringLiteral("Неправильно задана допустимая концентрация метана")},
        {"M", 1, "2.5", QStringLiteral("Порядок разработки пластов")},
        {"S", 1, "1e300", QStringLiteral("Номер пласта")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.index) + " " + c.value);
        TOzMainForm* f = openExampleWith(QString::fromLatin1(c.tag), c.index,
                                         QString::fromLatin1(c.value));
        messages.clear();
        calculate(f);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.front().contains(c.caption)) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(QString::fromLatin1(c.value)) ||
                    QString::fromLatin1(c.value) == QLatin1String("1"))
            << messages.front().toStdString();
        expectNoFigures(f);
        DestroyOzWindow();
        OzData().New();
    }
}

// The example's face in basin 1, ventilated by scheme 1М without isolated
// removal, its goaf not degassed and "Закладка" picked: "по выделению
// метана" shows the air by methane of the protocol's [7.21] line, and the
// face's air is at least that.
TEST_F(FaceInputRangesTest, Scheme1MWithFullBackfillShowsItsAirByMethane) {
    TOzMainForm* f = openExample();
    f->cbBas->setCurrentIndex(1);
    face(0).SchemeCode = {QChar(0), QChar(u'М'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
    type(f, "edtKdvp", QStringLiteral("0"));
    edit(f, "uk")->setText(QStringLiteral("ПЗ"));
    messages.clear();
    calculate(f);
    ASSERT_EQ(face(0).Res.State, TOzResState::Held) << messages.join('|').toStdString();
    EXPECT_EQ(face(0).ID.RoofControl, 3);
    EXPECT_EQ(face(0).Res.Kutv, 1.0);
    double figure = -1;
    for (const QString& l : protocolReport(f).split(QLatin1Char('\n'))) {
        if (l.trimmed().endsWith(QStringLiteral(" м3/с [7.21]"))) {
            EXPECT_TRUE(
                TryTextToFloat(l.section(QStringLiteral(" = "), -2, -2).section(' ', 0, 0), figure))
                << l.toStdString();
        }
    }
    double shown = -1;
    EXPECT_TRUE(TryTextToFloat(edit(f, "R_qvoz1")->text(), shown))
        << edit(f, "R_qvoz1")->text().toStdString();
    EXPECT_GT(figure, 0.0);
    EXPECT_NEAR(shown, figure, 0.5);
    EXPECT_GE(shownQoz(f), shown);
}

// The gas-suction unit's curve held by a file beyond any fan's: Расчет
// refuses it by name, with one message and no figure.
TEST_F(FaceInputRangesTest, AFanCoefficientOfTheFileBeyondItsRangeStopsTheRunByName) {
    struct TCase {
        int index;
        const char* value;
        double TVentilator::*field;
        QString caption;
        QString shown;
    };
    const TCase cases[] = {
        {27, "1e300", &TVentilator::A, QStringLiteral("коэффициент A характеристики"),
         QStringLiteral("1e+300")},
        {28, "2000000", &TVentilator::B, QStringLiteral("коэффициент B характеристики"),
         QStringLiteral("2000000")},
        {29, "-1e300", &TVentilator::C, QStringLiteral("коэффициент C характеристики"),
         QStringLiteral("-1e+300")},
        {31, "1e300", &TVentilator::H1, QStringLiteral("точка 1, H, даПа"),
         QStringLiteral("1e+300")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " " + c.value);
        TOzMainForm* f =
            openExampleWith(QStringLiteral("I"), c.index, QString::fromLatin1(c.value));
        ASSERT_EQ(face(0).ID.Fan.*(c.field), QString::fromLatin1(c.value).toDouble());
        messages.clear();
        calculate(f);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.front().contains(c.caption)) << messages.front().toStdString();
        EXPECT_TRUE(messages.front().contains(c.shown)) << messages.front().toStdString();
        expectNoFigures(f);
        DestroyOzWindow();
        OzData().New();
    }
}

// The example's face without the suite, its two seams typed by hand into
// an emptied grid (the second added with "Добавить пласт"): the face reads
// its own seam's density, moisture, ash, volatile yield, dip and thickness,
// and is calculated.
TEST_F(FaceInputRangesTest, AFaceWithSeamsTypedByHandIsCalculatedWithoutTheSuite) {
    TOzMainForm* f = openExample();
    type(f, "Prp", QStringLiteral("0"));
    showSuitePage(f);
    while (f->SwGrid->RowCount() > f->SwGrid->FixedRows() + 1) {
        f->SwGrid->SetRow(f->SwGrid->FixedRows());
        click(f, "btnPlastDelete");
    }
    for (int c = 0; c < f->SwGrid->ColCount(); ++c)
        if (c != 10 && c != 13 && c != 16)
            typeCell(f->tblSw, 2, c, QString());
    const QStringList seams[] = {
        {"1", "k4", "0", "0,8", "0,8", "0", "13,5", "30", "6", "12", "", "7", "1,32"},
        {"2", "k5", "40", "1,9", "1,9", "0", "16,5", "28", "6", "10", "", "7", "1,32"},
    };
    for (int s = 0; s < 2; ++s) {
        if (s == 1)
            click(f, "btnPlastNew");
        for (int c = 0; c < seams[s].size(); ++c)
            if (c != 10)
                typeCell(f->tblSw, 2 + s, c, seams[s].at(c));
    }
    messages.clear();
    calculate(f);
    EXPECT_FALSE(messages.join('|').contains(QStringLiteral("Ошибки в данных")))
        << messages.join('|').toStdString();
    double air = 0;
    EXPECT_TRUE(TryTextToFloat(shown(f, "edtResQoz"), air) && air > 0)
        << shown(f, "edtResQoz").toStdString();
    EXPECT_EQ(face(0).Res.State, TOzResState::Held);
    EXPECT_EQ(face(0).ID.Gama, 1.32);
    EXPECT_EQ(face(0).ID.Vdaf, 28.0);
    EXPECT_EQ(face(0).ID.Moisture, 6.0);
    EXPECT_EQ(face(0).ID.Ash, 10.0);
    EXPECT_EQ(face(0).ID.SeamThickness, 1.9);
}

// The first seam selected, "Добавить пласт", and the new seam typed into the
// detail panel: the new row takes it, the first seam stays.
TEST_F(FaceInputRangesTest, ASeamAddedAndTypedKeepsTheFirstSeam) {
    TOzMainForm* f = openExample();
    showSuitePage(f);
    f->tblSw->setCurrentIndex(f->tblSw->model()->index(2, 0));
    f->ShowSeamDetail();
    ASSERT_EQ(shown(f, "edtPlastName"), QStringLiteral("k4"));
    const int rows = f->SwGrid->RowCount();
    click(f, "btnPlastNew");
    QApplication::processEvents();
    ASSERT_EQ(f->SwGrid->RowCount(), rows + 1);
    EXPECT_EQ(f->SwGrid->Row(), rows);
    EXPECT_EQ(shown(f, "edtPlastName"), QString());
    EXPECT_EQ(shown(f, "edtPlastNum"), QString());
    // Nothing worked out of figures not yet typed.
    for (const char* derived : {"edtX", "edtXog", "edtXo", "edtVg", "edtGama"})
        EXPECT_EQ(shown(f, derived), QString()) << derived;
    type(f, "edtPlastNum", QStringLiteral("4"));
    type(f, "edtPlastName", QStringLiteral("k7"));
    EXPECT_EQ(f->SwGrid->Cells(0, rows), QStringLiteral("4"));
    EXPECT_EQ(f->SwGrid->Cells(1, rows), QStringLiteral("k7"));
    EXPECT_EQ(f->SwGrid->Cells(0, 2), QStringLiteral("1"));
    EXPECT_EQ(f->SwGrid->Cells(1, 2), QStringLiteral("k4"));
    vztest::SaveShot(f->grab(), QStringLiteral("face_seam_added.png"));
}

// "Полные результаты по забою" prints the air the window shows, in the unit
// its lines name: m3/min as the example holds it, and m3/s.
TEST_F(FaceInputRangesTest, TheFullResultsPrintTheWindowsAirInTheUnitTheyName) {
    for (const QString& units : {QStringLiteral("1"), QStringLiteral("0")}) {
        SCOPED_TRACE(units.toStdString());
        TOzMainForm* f = openExample();
        type(f, "pei", units);
        calculate(f);
        const QString text = report(f, "miFaceResults");
        const QString unit = units == QLatin1String("1") ? QStringLiteral("м3/мин")
                                                         : QStringLiteral("м3/с");
        auto line = [&](const QString& start) {
            for (const QString& l : text.split(QLatin1Char('\n')))
                if (l.startsWith(start))
                    return l;
            return QString();
        };
        // Each line's figure beside the window's, as near as the window's
        // rounding shows it (whole m3/min, or m3/s with two decimals).
        const double near = units == QLatin1String("1") ? 0.5 : 0.005;
        auto expectSame = [&](const QString& start, const char* result) {
            const QString l = line(start);
            double printed = -1, window = -2;
            EXPECT_TRUE(TryTextToFloat(l.section(QLatin1Char('!'), 2, 2), printed))
                << l.toStdString();
            EXPECT_TRUE(TryTextToFloat(shown(f, result), window)) << result;
            EXPECT_NEAR(printed, window, near) << l.toStdString();
            return l;
        };
        const QString most =
            expectSame(QStringLiteral("!Макс.расход воздуха,который можно подать"), "edtResQvozMax");
        EXPECT_TRUE(most.contains(unit + QStringLiteral(" "))) << most.toStdString();
        EXPECT_GT(face(0).Res.QozMax, 0.0);
        expectSame(QStringLiteral("!Принятый расход воздуха для проветривания очистной"),
                   "edtResQoz");
        expectSame(QStringLiteral("!Расход воздуха для проветривания выемочного участка"),
                   "edtResQvu");
        DestroyOzWindow();
        OzData().New();
    }
}

#endif

} // namespace
