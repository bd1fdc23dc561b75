// What a run of the face window took is what the window shows and the
// protocol says: a default put in place of a 0 is named and shown in its
// field, a preset formula is named with the depth offset it sets, a run that
// finds an input missing shows no figure, a refusal names only its cause,
// and a result not computed reads "-".

#include "AStringGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzIO.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>

#include <gtest/gtest.h>

namespace {

class FaceRunShowsUsedTest : public FaceWindowTest {
protected:
    static QStringList protocolLines() {
        return OzData().OzProtocol.split(QStringLiteral("\r\n"));
    }
    static bool protocolHas(const QString& l) { return protocolLines().contains(l); }
    // Every result edit of the result pages.
    static QStringList resultTexts(TOzMainForm* f) {
        QStringList out;
        for (QLineEdit* e : f->findChildren<QLineEdit*>())
            if (e->objectName().startsWith(QLatin1String("edtRes")) ||
                e->objectName().startsWith(QLatin1String("R_")))
                out << e->objectName() + QStringLiteral("=") + e->text();
        out.sort();
        return out;
    }
    static void expectNoResultShown(TOzMainForm* f, const char* where) {
        for (const QString& r : resultTexts(f))
            EXPECT_TRUE(r.endsWith(QStringLiteral("=-"))) << where << ": " << r.toStdString();
    }
    static QString defaultLine(const QString& caption, const QString& value) {
        return QStringLiteral("Не задано \"") + caption + QStringLiteral("\" (0): принято ") + value;
    }
};

#ifdef VZ_EXAMPLE_FACE_FILE

// The shipped face leaves several fields 0 that the run takes a default
// for: each is named in the protocol at every run; the value taken is the
// run's, so each field (the rows of page "Забой" too) shows and saves what
// it held before the run; the figures stay those of the example.
TEST_F(FaceRunShowsUsedTest, ADefaultTakenIsNamedAndShown) {
    TOzMainForm* f = openExample();
    type(f, "edtTprov", QStringLiteral("0"));
    type(f, "kuv", QStringLiteral("0"));
    typeKeys(f, row(f, ozrVconvGate), QStringLiteral("0"));
    pressEnter(row(f, ozrVconvGate));
    ASSERT_EQ(face(0).ID.VconvGate, 0.0);
    ASSERT_EQ(face(0).ID.Tost + face(0).ID.Tpr, 0.0);
    QMap<QString, QString> before;
    for (const char* name : {"edtTprov", "kuv", "vsmax"})
        before[QString::fromLatin1(name)] = edit(f, name)->text();
    calculate(f);
    EXPECT_NEAR(shownQoz(f), 989, 0.5);

    struct TCase {
        const char* edit; // a field of the pages, or empty for a row of "Забой"
        int row;
        QString line;
        double used;
        double TIDz::*field;
    };
    const TCase cases[] = {
        {"edtTprov", -1, defaultLine(QStringLiteral("Время проветривания, мин"), "30"), 30,
         &TIDz::tVent},
        {"kuv", -1, defaultLine(QStringLiteral("Коэф, уч. условия выемки (табл.6.2)"), "1,00"), 1,
         &TIDz::Kuv},
        {"vsmax", -1, defaultLine(QStringLiteral("Мах. по ПБ скорость воздуха в оч.заб."), "4,00"),
         4, &TIDz::Vmax},
        {"", ozrVconvGate,
         defaultLine(QStringLiteral("Скорость транспорт. угля на участке (по штреку), м/с"),
                     "2,00"),
         2, &TIDz::VconvGate},
    };
    for (int run = 0; run < 2; ++run) {
        if (run == 1) {
            // Run again: each default is taken and named again.
            calculate(f);
            EXPECT_NEAR(shownQoz(f), 989, 0.5);
        }
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.line.toStdString());
            EXPECT_TRUE(protocolHas(c.line)) << OzData().OzProtocol.toStdString();
            EXPECT_EQ(face(0).ID.*(c.field), 0.0);
            if (c.row >= 0) {
                EXPECT_EQ(f->PropertyBox->Rows[size_t(c.row)].Edit->text(),
                          OzFacePropertyText(c.row, face(0)));
                EXPECT_EQ(OzFacePropertyText(c.row, face(0)), QStringLiteral("0,00"));
            } else {
                // As it was before the run: empty, or the 0 typed.
                const QString was = before.value(QString::fromLatin1(c.edit));
                EXPECT_EQ(edit(f, c.edit)->text(),
                          was.isEmpty() ? QString() : FloatToStrPicture(0, c.used == 30 ? 0 : 2));
            }
        }
    }
    // A value given is taken as it is, without a word.
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("Мин.по ПБ скорость")));
    // The time since the stop taken for two empty times is named, but it is
    // the run's: the face keeps its times as given, and its row shows so.
    EXPECT_TRUE(protocolHas(
        QStringLiteral("Не задано \"Время с остановки проведения выработки до очистных работ, "
                       "сут\" и \"Время проведения выработки, сут\" (0): принято "
                       "\"Время с остановки проведения выработки до очистных работ, сут\" 60")));
    EXPECT_EQ(face(0).ID.Tost, 0.0);
    EXPECT_EQ(f->PropertyBox->Rows[size_t(ozrTost)].Edit->text(),
              OzFacePropertyText(ozrTost, face(0)));

    click(f, "BitBtnSave");
    TOzDataSet saved;
    ASSERT_TRUE(ReadNgiFile(saved, exampleFile));
    for (const TCase& c : cases)
        EXPECT_EQ(saved.OzCoalfaces.front().ID.*(c.field), 0.0) << c.line.toStdString();
    EXPECT_EQ(saved.OzCoalfaces.front().ID.Tost, 0.0);
}

// The example with its pipeline's diameter emptied under the method of
// 2000: the run asks for it by name, the field stays empty (no diameter of
// the run's own is shown or saved), and after a switch to the guide of 2002
// it is asked for again. A scheme without its letter is asked for by name
// and page, and nothing is computed.
TEST_F(FaceRunShowsUsedTest, ARefusedFieldStaysEmptyAndIsAskedAfterASwitch) {
    TOzMainForm* f = openExample();
    face(0).SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(2)};
    type(f, "Ltr", QStringLiteral("1000"));
    type(f, "Dtr", QString());
    const QString asked =
        QStringLiteral("Не задано \"Диаметр трубопровода,м\" (страница \"Из.отвод\")");
    for (const int method : {3, 3, 4}) {
        SCOPED_TRACE(method);
        OzData().OzConfig.Method = uint8_t(method);
        messages.clear();
        calculate(f);
        EXPECT_TRUE(messages.join('\n').contains(asked)) << messages.join('|').toStdString();
        EXPECT_TRUE(noFigure(f));
        EXPECT_EQ(edit(f, "Dtr")->text(), QString());
        EXPECT_EQ(face(0).ID.Dtr, 0.0);
    }
    click(f, "BitBtnSave");
    f = reopenExample();
    EXPECT_EQ(edit(f, "Dtr")->text(), QString());

    face(0).SchemeCode[1] = QChar(u' ');
    OzData().OzConfig.Method = 0;
    messages.clear();
    calculate(f);
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral(
        "Не задано \"Схема вентиляции\" (страница \"Технология\"): список \"2.направл.выдачи "
        "исход.из лавы струи\" (В, М или К)")))
        << messages.join('|').toStdString();
    EXPECT_TRUE(noFigure(f));
}

// A face added with "+" shows empty what every run needs and it holds
// nothing of, and the run asks for each of them by its caption and page in
// its one message, before any figure.
TEST_F(FaceRunShowsUsedTest, AFaceAddedAsksForWhatItHoldsNothingOf) {
    TOzMainForm* f = openExample();
    click(f, "btnInsert");
    clickFace(f, 0);
    QApplication::processEvents();
    ASSERT_EQ(face(0).ID.Name, QStringLiteral("-=ОЗ=-"));
    for (const char* name : {"edtFsr", "nl", "tm", "svps"})
        EXPECT_TRUE(edit(f, name)->text().isEmpty()) << name;
    messages.clear();
    calculate(f);
    EXPECT_TRUE(noFigure(f));
    ASSERT_FALSE(messages.isEmpty());
    const QString said = messages.last();
    for (const char* named :
         {"Не задано \"Крепость пород\" (страница \"Технология\")",
          "Не задано \"Количество людей\" (страница \"Технология\")",
          "Не задано \"Время работы комбайна в сутки, час\" (страница \"Технология\")",
          "Не задано \"Глубина разработки, м\" (страница \"Забой\")"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(named))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("не заполнено"))) << said.toStdString();
}

// After an edit, and after a refused run, no result of the pages shows a
// figure: every one reads "-", the advance rate too.
TEST_F(FaceRunShowsUsedTest, NoResultReadsAFigureAfterAnEditOrARefusal) {
    TOzMainForm* f = openExample();
    calculate(f);
    ASSERT_NE(edit(f, "edtResVoz")->text(), QStringLiteral("-"));
    type(f, "nl", QStringLiteral("21"));
    QApplication::processEvents();
    expectNoResultShown(f, "after an edit");

    calculate(f);
    ASSERT_NE(edit(f, "edtResVoz")->text(), QStringLiteral("-"));
    type(f, "edtKdvp", QStringLiteral("0,5"));
    OzData().OzConfig.Basin = 0;
    f->cbBas->setCurrentIndex(0);
    calculate(f);
    expectNoResultShown(f, "after a refused run");
}

// Method 1 needs the boreholes' count: without it the run stops on the
// warning and shows no figure.
TEST_F(FaceRunShowsUsedTest, AMissingBoreholeCountStopsTheRun) {
    TOzMainForm* f = openExample();
    OzData().OzConfig.Method = 1;
    face(0).SchemeCode[5] = QChar(3);
    // The example's face has no boreholes: their length and diameter, which
    // the run asks for first, are given, the count alone left out.
    type(f, "Lskv", QStringLiteral("100"));
    type(f, "Dskv", QStringLiteral("0,6"));
    type(f, "Nskv", QStringLiteral("0"));
    calculate(f);
    ASSERT_TRUE(messages.join('\n').contains(QStringLiteral("Не указано кол-во скважин")))
        << messages.join('|').toStdString();
    EXPECT_TRUE(noFigure(f));
    expectNoResultShown(f, "method 1 without boreholes");
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral(" ##### Расчет закончен !")));
}

// A panel face whose page "ЩО, ПШО" is empty, on a scheme with isolated
// removal of the second digit: the refusal names the empty data, never the
// scheme.
TEST_F(FaceRunShowsUsedTest, ARefusalNamesOnlyItsCause) {
    for (const char* system : {"Щ", "КГП", "ПШО", "БОШ", "ВУП"}) {
        SCOPED_TRACE(system);
        TOzMainForm* f = openExample();
        face(0).SchemeCode = {QChar(1), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(2)};
        type(f, "sr", QString::fromUtf8(system));
        messages.clear();
        calculate(f);
        const QString said = messages.join('\n');
        EXPECT_TRUE(said.startsWith(QStringLiteral("Ошибки в данных:\n"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("Система разработки ") + QString::fromUtf8(system) +
                                  QStringLiteral(": не задано \"")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("необходимо указать схему 2 или 3")))
            << said.toStdString();
        EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("необходимо указать схему 2 или 3")));
        EXPECT_TRUE(noFigure(f));
        DestroyOzWindow();
        OzData().New();
    }
}

// A preset mine of the regional panel gives the formula and H0 of the run:
// the protocol names the preset, its formula and H0, and says that the
// formula and H0 the data set held beside it are not taken; the panel shows
// what the run took, and so does the file. (A formula typed over the
// mine's gives the mine up: see the file round trip's tests.)
TEST_F(FaceRunShowsUsedTest, APresetMineIsNamedAndShownWithItsH0) {
    TOzMainForm* f = openExample();
    f->cbBas->setCurrentIndex(3);
    type(f, "Prp", QStringLiteral("1"));
    OzData().OzConfig.MineName = QStringLiteral("шахта \"Тальвинская\"");
    OzData().OzConfig.FormulaX = QStringLiteral("30-12000/(H+400)");
    f->ConfigToForm();
    type(f, "edtH0", QStringLiteral("25"));
    calculate(f);
    EXPECT_TRUE(protocolHas(QStringLiteral("Природная газоносность Х определяется по формуле "
                                           "34-13919/(H+453) (шахта \"Тальвинская\"), H0 = 45,00")))
        << OzData().OzProtocol.toStdString();
    EXPECT_TRUE(protocolHas(QStringLiteral("Заданные формула 30-12000/(H+400) и H0 = 25,00 не "
                                           "используются: приняты формула и H0 шахта "
                                           "\"Тальвинская\"")));
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("по формуле 30-12000")));
    // Seam k4 at 470 m: X = 34 − 13919/(470 + 45 + 453).
    EXPECT_TRUE(protocolHas(QStringLiteral("Пласт k4 глубина H = 515,00 газоносность Х = ") +
                            FloatToStrFixed(std::nearbyint((34 - 13919.0 / 968) * 100) / 100, 2)));
    double h0 = 0;
    ASSERT_TRUE(TryTextToFloat(edit(f, "edtH0")->text(), h0));
    EXPECT_EQ(h0, 45.0);
    EXPECT_EQ(edit(f, "FormX")->text(), QStringLiteral("34-13919/(H+453)"));
    click(f, "BitBtnSave");
    f = reopenExample();
    ASSERT_TRUE(TryTextToFloat(edit(f, "edtH0")->text(), h0));
    EXPECT_EQ(h0, 45.0);
    EXPECT_EQ(edit(f, "FormX")->text(), QStringLiteral("34-13919/(H+453)"));
}

// The example's seam k5 worked in two layers of 1,6 m by the layered system
// under the 2010 instruction, the unmined layer degassed by 0,3 at 900 t a
// day: its degassing and the total are flows per minute, as the result page
// and the protocol show them.
TEST_F(FaceRunShowsUsedTest, TheUnminedLayerDegassingIsShownPerMinute) {
    TOzMainForm* f = openExample();
    OzData().OzConfig.Method = 5;
    type(f, "sr", QStringLiteral("СЛ"));
    type(f, "edtNsl", QStringLiteral("1"));
    type(f, "kdeg_ntls", QStringLiteral("0,3"));
    f->PageIsxDan->setCurrentIndex(7);
    TAStringGrid* g = f->SwGrid;
    ASSERT_EQ(g->Cells(1, 3), QStringLiteral("k5"));
    g->setData(g->index(3, 3), QStringLiteral("3,2"));
    g->setData(g->index(3, 4), QStringLiteral("1,6"));
    calculate(f);
    const TOzRes& r = face(0).Res;
    ASSERT_EQ(r.Ar, 900.0) << messages.join('|').toStdString();
    EXPECT_EQ(edit(f, "edtResIdeg_nsl")->text(), QStringLiteral("0,75"));
    // The total: the other parts of the face (none degassed here) and 0,75.
    EXPECT_NEAR(r.Ideg, r.IdegSp + r.IdegPl + r.IvpDeg + r.IdegNsl, 1e-12);
    EXPECT_EQ(edit(f, "edtResIdeg")->text(), FloatToStrFixed(r.Ideg, 2));
    EXPECT_NEAR(r.Ideg, 0.75, 0.005);
    EXPECT_TRUE(OzData().OzProtocol.contains(QStringLiteral(
        "Количество отводимого метана дегазацией из невынимаемого слоя Iдег.нсл = "
        "qnsl/(1-Kdeg_ntls)*Kdeg_ntls*Ar/1440 = 2,795/(1-0,30)*0,30*900/1440 = 0,75 м3/мин")))
        << OzData().OzProtocol.toStdString();
}

#endif

} // namespace
