// The air of the extraction section and the driver's small steps around it.

#include "AUtils.h"
#include "OzTestSupport.h"
#include "VentOzData.h"
#include "VentOzSection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Section = OzCalcTest;

TOzCoalface sectionFace(int system, int p1, char16_t p2) {
    TOzCoalface f;
    InitOzCoalface(f);
    f.ID.System = uint8_t(system);
    f.ID.Qdev = 50;
    f.ID.QleakSection = 30;
    f.SchemeCode = {QChar(p1), QChar(p2), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
    return f;
}

TEST_F(Section, LayeredShieldAndKgp) {
    for (int system : {2, 3, 4}) {
        TOzCoalface f = sectionFace(system, 0, u'М');
        ASSERT_TRUE(CalcOzSectionAir(f, 800, 0.05, 1, 1.3, 1.2, 10, 8, 1.2));
        EXPECT_NEAR(f.Res.Qvx, 1040, 1e-9);
        EXPECT_NEAR(f.Res.Quch, 1040, 1e-9);
        EXPECT_EQ(take(), QStringList{"Количество воздуха для выемочного участка Qуч = Qвх = Qоч*Kутв+Qvut1+Qvut2 = "
                                      "800,00*1,20+50,00+30,00 = 1040,00 м3/мин [7.45]"});
    }
}

TEST_F(Section, ChamberSystems) {
    TOzCoalface f = sectionFace(6, 0, u'М');
    f.ID.Nvmp = 0;
    f.ID.Qvmp = 100;
    ASSERT_TRUE(CalcOzSectionAir(f, 500, 0.05, 1, 1.3, 1.2, 10, 8, 1.2));
    EXPECT_NEAR(f.Res.Quch, 800, 1e-9); // Kd = 0.43·1.12·100/500 < 1.6
    f.ID.Nvmp = 3;
    f.ID.Qvmp = 400;
    ASSERT_TRUE(CalcOzSectionAir(f, 500, 0.05, 1, 1.3, 1.2, 10, 8, 1.2));
    EXPECT_NEAR(f.Res.Quch, 500 * (3.43 * 1.12 * 400 / 500), 1e-9);
    // No face air: no share of the local fans, no infinity.
    ASSERT_TRUE(CalcOzSectionAir(f, 0, 0.05, 1, 1.3, 1.2, 10, 8, 1.2));
    EXPECT_EQ(f.Res.Quch, 0.0);
}

TEST_F(Section, LongwallFormulas) {
    // Scheme 1В with Kутв/kо.з exactly Iуч/Iоч: [7.45].
    TOzCoalface f = sectionFace(0, 0, u'В');
    ASSERT_TRUE(CalcOzSectionAir(f, 800, 0.05, 1, 1.3, 1.2, 5, 5, 1.2));
    EXPECT_NEAR(f.Res.Quch, 800 + 80, 1e-9);
    EXPECT_EQ(f.Res.Qvx, f.Res.Quch);
    EXPECT_TRUE(take().at(0).endsWith(" м3/мин [7.45]"));
    // Without roof rocks k о.з. is 0: [7.46] instead of a division by it.
    ASSERT_TRUE(CalcOzSectionAir(f, 800, 0, 1, 1.5, 1.2, 10, 5, 0));
    EXPECT_NEAR(f.Res.Quch, 100 * 10 * 1.5 + 80, 1e-9);
    EXPECT_EQ(take(), QStringList{"Количество воздуха для выемочного участка Qуч = 100*Ivu*Knvu/(C-Co)+Qvut1+Qvut2 = "
                                  "100*10,00*1,50/(1,00-0,00)+50,00+30,00 = 1580,00 м3/мин [7.46]"});
    // No face methane: [7.46]; the entering air stays unless raised to Qоч.
    ASSERT_TRUE(CalcOzSectionAir(f, 800, 0, 1, 1.5, 1.2, 10, 0, 1.2));
    EXPECT_EQ(f.Res.Qvx, 0.0);
    // A permissible concentration not above the fresh air's stops.
    EXPECT_FALSE(CalcOzSectionAir(f, 800, 1, 1, 1.5, 1.2, 10, 5, 0));
    // Both fields named with their page and their values.
    EXPECT_EQ(messages, QStringList{"Неправильно задана допустимая концентрация метана: "
                                    "\"Допустимая конц.метана в исх.струе,%\" (страница "
                                    "\"Дополнительные\") = 1,00 должна быть больше, чем \"Конц.метана "
                                    "в свежей струе воздуха,%\" (страница \"Дополнительные\") = 1,00"});
}

TEST_F(Section, Basin9Floors) {
    OzData().OzConfig.Basin = 9;
    struct Case {
        int gatePlace;
        double qvu;
    };
    for (const Case& c : {Case{0, 200}, Case{1, 250}}) {
        TOzCoalface f = sectionFace(0, 0, u'М');
        f.ID.Qdev = f.ID.QleakSection = 0;
        f.ID.GatePlace = c.gatePlace;
        // [7.46] gives 100·1.5·1/1 = 150 with Qоч 180.
        ASSERT_TRUE(CalcOzSectionAir(f, 180, 0, 1, 1, 1.2, 1.5, 1, 1.2));
        EXPECT_EQ(f.Res.Quch, c.qvu);
    }
}

TEST_F(Section, FresheningRaisedToItsLeast) {
    TOzCoalface f = sectionFace(0, 1, u'М');
    f.ID.Sfresh = 10;
    f.ID.Vmin = 0.25;
    // [7.46] = 100·10·1/1 + 80 = Qоч·Kутв + 80: no freshening air by [7.47].
    ASSERT_TRUE(CalcOzSectionAir(f, 800, 0, 1, 1, 1.25, 10, 5, 1.2));
    EXPECT_EQ(f.Res.Qdopk, 150.0);
    EXPECT_EQ(f.Res.Qdop, 150.0);
    EXPECT_NEAR(f.Res.Quch, 1000 + 150 + 80, 1e-9);
    EXPECT_NEAR(f.Res.Qvx, 1000, 1e-9);
    const QStringList l = take();
    EXPECT_EQ(l.at(1), "Количество воздуха на подсвежение Qдоп = Qву-Qоч*Kутв-Qvut1-Qvut2 = 1080,00-800,00*1,25-50,00-30,00 = 0,0 м3/мин [7.47]");
    EXPECT_EQ(l.at(3), "Минимальное количеств воздуха на подсвежение Qдопk = 60*Svps*Vsmin = 60*10,00*0,25 = 150,00 м3/мин [7.49]");
    EXPECT_EQ(l.at(4), " Полученное по формуле [7.49] значение \"qvdop\" меньше допустимого. Проведен перерасчет.");
    EXPECT_EQ(l.last(), "Количество воздуха для выемочного участка Qуч = Qvoz*Kutv+Qdop+IDz.Qvut1+IDz.Qvut2 = 800,00*1,25+150,00+50,00+30,00 = 1230,00 м3/мин [7.47]");
}

TEST_F(Section, ShieldUnitLimitIsReported) {
    TOzCoalface f = sectionFace(3, 0, u'М');
    f.Mech.Shield = QChar(u'1');
    f.ID.Rsup = 1.0;
    f.ID.vsupmax = 6.0;
    ASSERT_TRUE(CalcOzSectionAir(f, 1000, 0.05, 1, 1.3, 1.2, 10, 8, 1.2));
    EXPECT_NEAR(f.Res.Qsupmax, 1131.12, 1e-9);
    EXPECT_EQ(take().last(), "  Полученное по формуле [7.50] значение Qуч = 1280,00 превышает \"60*sup*vsupmax\" 1131,12"
                             "Количество воздуха для выемочного участка Q уч  =1280,00 м3/мин [7.47]");
}

TEST_F(Section, PrepareFaceData) {
    TOzCoalface f;
    InitOzCoalface(f);
    f.ID.SeamNo = 1;
    // Without the suite as with it the face reads its seam's figures, not
    // what its own record held.
    f.ID.Vdaf = 12;
    f.ID.Ash = 40;
    f.ID.Moisture = 40;
    const int k = AddOzPlast(f.Suite);
    TOzPlast& p = f.Suite.Plast[size_t(k)];
    p.ID.Number = 1;
    p.ID.X = 12;
    p.ID.Xg = 14;
    p.ID.Vg = 900; // ml/g: 30 %
    p.ID.Az = 10;
    p.ID.W = 5;
    p.ID.Gama = 1.3;
    p.ID.Dip = 12;
    p.ID.Mp = 2.1;
    ASSERT_TRUE(PrepareOzFaceData(f));
    EXPECT_EQ(f.ID.Ash, 10.0);
    EXPECT_EQ(f.ID.Moisture, 5.0);
    EXPECT_EQ(f.ID.Gama, 1.3);
    EXPECT_EQ(f.ID.Dip, 12.0);
    EXPECT_EQ(f.ID.SeamThickness, 2.1);
    EXPECT_EQ(f.ID.LayerNo, 1);
    EXPECT_EQ(f.ID.C, 1.0);
    EXPECT_EQ(f.ID.Vmin, 0.25);
    EXPECT_EQ(f.ID.Vmax, 4.0);
    EXPECT_EQ(f.ID.tVent, 30.0);
    EXPECT_EQ(f.ID.Kpsh, 0.17);
    EXPECT_EQ(f.ID.Kuv, 1.0);
    EXPECT_EQ(f.ID.Vdaf, 30.0);
    EXPECT_EQ(f.ID.Tost, 60.0);
    EXPECT_EQ(f.ID.Vopt, 1.6);
    EXPECT_EQ(f.ID.Rsup, 1.0);
    EXPECT_EQ(f.ID.vsupmax, 6.0);
    EXPECT_EQ(f.ID.VconvGate, 2.0);
    EXPECT_EQ(f.ID.ChuteSpeed, 20.0);
    EXPECT_EQ(f.ID.Rweb, 0.63);
    EXPECT_EQ(f.Res.X, 12.0);
    EXPECT_EQ(f.Res.Xdaf, 14.0);
    EXPECT_EQ(f.Res.Xog, 2.5);              // basin 5, V 30
    EXPECT_NEAR(f.Res.Xo, 2.5 * 0.85, 1e-12); // on the natural mass

    // With the suite: the worked seam's data of the face's layer.
    OzData().OzConfig.SuiteFlag = 1;
    p.ID.Mp = 3.2;
    p.ID.Mb1 = 1.5;
    p.ID.Mb2 = 1.0;
    p.ID.Gama = 1.35;
    p.ID.Vg = 28;
    p.XsLayer = {11, 10, 9};
    p.Xost = 2;
    p.SatRelease = {1, 2, 3};
    p.qspPodrLayer = {0.5, 1, 1.5};
    p.qspNadrLayer = {0.5, 1, 1.5};
    for (int layer : {2, 3}) {
        f.ID.LayerNo = layer;
        ASSERT_TRUE(PrepareOzFaceData(f));
        // The content the suite left for the face's own layer.
        EXPECT_EQ(f.Res.X, layer == 2 ? 10.0 : 9.0);
        EXPECT_EQ(f.Res.Xo, 2.0);
        EXPECT_EQ(f.Res.qspTotal, layer == 2 ? 2.0 : 3.0);
        EXPECT_EQ(f.ID.Gama, 1.35);
        EXPECT_EQ(f.ID.Vdaf, 28.0);
        EXPECT_NEAR(f.ID.SeamThickness, layer == 2 ? 1.7 : 0.7, 1e-12);
    }
    // The fresh air no poorer in methane than the air may leave with: no
    // air by methane has a value, and the run stops naming both fields (an
    // allowed concentration of 0 stands for 1 %).
    f.ID.LayerNo = 1;
    struct {
        double c, c0;
        bool ok;
    } const concentrations[] = {
        {0.5, 0.6, false}, {0.5, 0.5, false}, {0, 1, false}, {0, 0.99, true}, {1.3, 0.05, true}};
    for (const auto& c : concentrations) {
        f.ID.C = c.c;
        f.ID.Co = c.c0;
        QString why;
        EXPECT_EQ(PrepareOzFaceData(f, &why), c.ok) << c.c << " " << c.c0;
        EXPECT_EQ(why.contains(QStringLiteral("\"Конц.метана в свежей струе воздуха,%\"")), !c.ok)
            << why.toStdString();
    }
    f.ID.C = 1;
    f.ID.Co = 0;
    messages.clear();
    // A layer the seam's arrays do not hold is refused, not taken as the third.
    f.ID.LayerNo = 5;
    QString why;
    EXPECT_FALSE(PrepareOzFaceData(f, &why));
    EXPECT_EQ(why, "\"Номер слоя\" (страница \"Технология\") = 5 недопустим: слой пласта может быть 1, 2 или 3");
    EXPECT_EQ(messages, QStringList{why});
    f.ID.LayerNo = 1;
    // The face's seam must be in the suite.
    messages.clear();
    f.ID.SeamNo = 4;
    EXPECT_FALSE(PrepareOzFaceData(f));
    EXPECT_EQ(messages, QStringList{"Не найден пласт 4"});
}

TEST_F(Section, SeriesFreshening) {
    TOzCoalface f;
    InitOzCoalface(f);
    f.ID.SeriesNo = 2;
    f.ID.Sfresh = 10;
    f.ID.Vmin = 0.25;
    f.SeriesQ = {0, 800, 850, 0};
    SeriesFaceAir(f);
    EXPECT_EQ(f.QdopPos[2], 150.0);
    EXPECT_EQ(f.SeriesQ[2], 950.0);
    EXPECT_EQ(take(), (QStringList{"  Q доп = 50,00", "  Q допk = 150,00 [7.49]", "  Q оч = 950,00"}));
    f.ID.SeriesNo = 4;
    const auto before = f.SeriesQ;
    SeriesFaceAir(f);
    EXPECT_EQ(f.SeriesQ, before);
    EXPECT_TRUE(take().isEmpty());
}

TEST_F(Section, IsolatedRemovalAirAndInflow) {
    EXPECT_EQ(CalcOzQvp(4, 2, 800, 1100), 300.0);
    EXPECT_EQ(CalcOzQvp(5, 2, 800, 1100), 300.0);
    EXPECT_EQ(CalcOzQvp(0, 2, 800, 1100), 0.0);
    EXPECT_EQ(CalcOzQvp(5, 0, 800, 1100), 0.0);
    EXPECT_EQ(take(), (QStringList{"Qвп = 300,00 м3/мин = 5,00 м3/с [3.22]",
                                   "Qвп = Qвх-Qоч = 1100,00-800,00 = 300,00 м3/мин = 5,00 м3/с [4.12]"}));
    EXPECT_EQ(CalcOzQvuByInflow(5, 60, 1200), 1260.0);
    EXPECT_EQ(CalcOzQvuByInflow(5, 0, 1200), 1200.0);
    EXPECT_EQ(CalcOzQvuByInflow(0, 0, 1200), 1200.0);
    EXPECT_EQ(take(), (QStringList{"Qуч = Qвх+Qоб = 1200,00+60,00 = 1260,00 м3/мин = 21,00 м3/с (стр.45 Инстр.2010)",
                                   "Qуч = Qвх = 1200,00 м3/мин = 20,00 м3/с (стр.45 Инстр.2010)",
                                   "Qуч = Qвх = 1200,00 м3/мин = 20,00 м3/с (предвар)"}));
}

// Every default the run puts in place of a 0 is named in the protocol by
// the field's caption, the face keeps it, and a field left empty is empty no
// more; a second run of the same face takes none, and a value given is taken
// without a word.
TEST_F(Section, EveryDefaultTakenIsNamed) {
    TOzCoalface f;
    InitOzCoalface(f);
    f.ID.SeamNo = 1;
    TOzPlast& p = f.Suite.Plast[size_t(AddOzPlast(f.Suite))];
    p.ID.Number = 1;
    p.ID.X = 12;
    p.ID.Gama = 1.3;
    p.ID.Mp = 2.1;
    OzSetNumberEmpty(f, &f.ID.tVent, true);
    ASSERT_TRUE(OzNumberEmpty(f, &f.ID.tVent));
    struct Case {
        double TIDz::*field;
        double used;
        const char* line;
    };
    const Case cases[] = {
        {&TIDz::C, 1, "Не задано \"Допустимая конц.метана в исх.струе,%\" (0): принято 1,00"},
        {&TIDz::Vmin, 0.25, "Не задано \"Мин.по ПБ скорость воздуха в оч.заб.\" (0): принято 0,25"},
        {&TIDz::Vmax, 4, "Не задано \"Мах. по ПБ скорость воздуха в оч.заб.\" (0): принято 4,00"},
        {&TIDz::tVent, 30, "Не задано \"Время проветривания, мин\" (0): принято 30"},
        {&TIDz::Kpsh, 0.17, "Не задано \"Коэф.утечек через ВП (табл. 7.10)\" (0): принято 0,17"},
        {&TIDz::Kuv, 1, "Не задано \"Коэф, уч. условия выемки (табл.6.2)\" (0): принято 1,00"},
        {&TIDz::Tost, 60,
         "Не задано \"Время с остановки проведения выработки до очистных работ, сут\" и \"Время "
         "проведения выработки, сут\" (0): принято \"Время с остановки проведения выработки до "
         "очистных работ, сут\" 60"},
        {&TIDz::VconvGate, 2,
         "Не задано \"Скорость транспорт. угля на участке (по штреку), м/с\" (0): принято 2,00"},
        {&TIDz::ChuteSpeed, 20,
         "Не задано \"Скор. проведения углеспус.печи,м/сут\" (0): принято 20,0"},
        {&TIDz::Rweb, 0.63, "Не задано \"Ширина захвата выемоч.машины, мин\" (0): принято 0,63"},
    };
    ASSERT_TRUE(PrepareOzFaceData(f));
    EXPECT_TRUE(hasLine("Не задано \"Номер слоя\" (0): принято 1"));
    EXPECT_EQ(f.ID.LayerNo, 1);
    for (const Case& c : cases) {
        EXPECT_EQ(f.ID.*(c.field), c.used) << c.line;
        EXPECT_TRUE(hasLine(QString::fromUtf8(c.line))) << c.line;
    }
    EXPECT_FALSE(OzNumberEmpty(f, &f.ID.tVent));

    OzData().OzProtocol.clear();
    f.ID.Vmax = 3.5;
    ASSERT_TRUE(PrepareOzFaceData(f));
    EXPECT_FALSE(OzData().OzProtocol.contains(QStringLiteral("Не задано")))
        << OzData().OzProtocol.toStdString();
    EXPECT_EQ(f.ID.Vmax, 3.5);
}

} // namespace
