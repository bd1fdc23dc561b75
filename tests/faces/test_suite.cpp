// The seam suite: satellites released into the worked layers, influence
// distances, contents left behind, the gas content by a depth formula and the
// satellite table.

#include "OzTestSupport.h"
#include "VentOzCalcSvita.h"
#include "VentOzData.h"
#include "VentOzLog.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Suite = OzCalcTest;

using Log = OzTestLog;

TOzPlast& addSeam(TOzSvita& s, int number, const QString& name, double hi, double mp, double mb1, double x) {
    const int k = AddOzPlast(s);
    TOzPlast& p = s.Plast[size_t(k)];
    p.ID.Number = number;
    p.ID.Name = name;
    p.ID.Hi = hi;
    p.ID.Mp = mp;
    p.ID.Mb1 = mb1;
    p.ID.X = x;
    p.ID.Xg = x / 0.85;
    p.ID.Vg = 25;
    p.ID.W = 5;
    p.ID.Az = 10;
    p.ID.Gama = 1.3;
    return p;
}

// Worked seam 1 at 100 m with one satellite 20 m above it, basin 5.
TOzSvita twoSeams() {
    TOzSvita s;
    addSeam(s, 1, "k1", 100, 2, 2, 15);
    addSeam(s, 2, "k2", 80, 1, 1, 12);
    AppendSeamOrder(s, 1);
    return s;
}

TEST_F(Suite, SatelliteReleaseWorkedByHand) {
    TOzSvita s = twoSeams();
    ASSERT_TRUE(CalcSuiteMethane(0, 0, s, nullptr, 1000, 200));
    const TOzPlast& P = s.Plast[0];
    const TOzPlast& Q = s.Plast[1];
    // Residual content: basin 5, V 25 gives 2.0 on the dry ash-free mass, 1.7 on the natural.
    EXPECT_NEAR(P.Xost, 1.7, 1e-12);
    // Undermining, basin 5, dip 0, caving: Mp = (cos 0 + 1.2)·40·2 = 176 m.
    // d = 100 − 80 − 2 = 18 m; q = kv·(msp/mbr)·(X − Xo)·(1 − d/Mp) with kv 1.
    const double q = 1.0 * (1.0 / 2) * (12 - 1.7) * (1 - 18.0 / 176);
    EXPECT_NEAR(P.qspPodrLayer[0], q, 1e-9);
    EXPECT_NEAR(P.SatRelease[0], q, 1e-9);
    EXPECT_EQ(P.qspNadrLayer[0], 0.0);
    // The satellite's content is moved towards its residual by [3.29].
    EXPECT_NEAR(Q.XLayer[0], 1.7 + 10.3 * 18 / 176, 1e-9);
    // One layer only: the worked seam keeps its residual content for the next.
    EXPECT_NEAR(P.XLayer[0], 1.7, 1e-12);
    EXPECT_NEAR(P.XdafLayer[1], 2.0, 1e-12);
    EXPECT_TRUE(hasLine("--- Разрабатываемый пласт: \"k1\", вынимаемая мощность пласта 2,00 м ---"));
    EXPECT_TRUE(hasLine("Расстояние влияния пласта Mp(подраб) = Kук*mвпр*(1,2+Cos(a)) = 40,00*2,00*(1,2+Cos(0,00)) = "
                        "176,00 м (для пологих и наклонных пластов) [3.37]"));
    EXPECT_TRUE(hasLine("  Всего из спутников, qсп = qсп.подр.+сп.надр. = " + FloatToStrFixed(q, 2) + "+0,00 = " +
                        FloatToStrFixed(q, 2) + " м3/мин [3.31] (Пласт \"k1\")"));
    EXPECT_TRUE(hasLine("! " + QString("   1") + " !" + QString("k1").rightJustified(16) + "!  100,00 !" +
                        QString("17,65").rightJustified(8) + " !   15,00 !      1,70 !    1,70 !" +
                        FloatToStrPicture(q, 2).rightJustified(8) + " !"));
}

TEST_F(Suite, SeamTwiceInTheOrderRunsFourLayers) {
    TOzSvita s = twoSeams();
    s.Plast[0].ID.Mb1 = 1.2;
    s.Plast[0].ID.Mb2 = 0.8;
    AppendSeamOrder(s, 1);
    ASSERT_TRUE(CalcSuiteMethane(0, 0, s, nullptr, 1000, 200));
    EXPECT_EQ(s.Plast[0].LayerCount, 2);
    EXPECT_EQ(count("--- Разрабатываемый пласт: \"k1\", слой "), 4);
    // The last layer of the seam leaves its residual content.
    EXPECT_NEAR(s.Plast[0].XLayer[1], s.Plast[0].Xost, 1e-12);
}

TEST_F(Suite, SatelliteAtTheInfluenceDistance) {
    TOzSvita s = twoSeams();
    s.Plast[1].ID.Hi = 100 - 2 - 176; // d = Mp exactly
    ASSERT_TRUE(CalcSuiteMethane(0, 0, s, nullptr, 1000, 200));
    EXPECT_EQ(s.Plast[0].SatRelease[0], 0.0);
    EXPECT_EQ(s.Plast[1].XLayer[0], 12.0);
}

TEST_F(Suite, InfluenceDistances) {
    struct Case {
        int basin;
        double dip, mbr, faceLength;
        bool under;
        double mp;
    };
    const double rad55 = 55 * 3.141593 / 180;
    const double kvol25 = 1.2 + (1.35 - 1.2) * (26 - 25) / 8.0;
    const Case cases[] = {
        {4, 30, 2, 200, true, 35},
        {4, 30, 2, 200, false, 35},
        {5, 55, 2, 200, true, (std::cos(rad55) + 1.2) * 40 * 2},
        {5, 55.1, 2, 200, true, 40 * 2 * (1.2 + std::cos(55.1 * 3.141593 / 180))},
        {1, 55.1, 2, 200, false, 60 * 2 * (1.2 - std::cos(55.1 * 3.141593 / 180))},
        {1, 0, 2, 250, true, 220 * ((1 + 0.05 * kvol25) * 1.3 / kvol25) * 1.0 * std::sqrt(2.0)},
        {1, 0, 2, 200, false, 60},
        {5, 0, 4, 200, true, 300},
        {5, 0, 2, 200, false, 35},
    };
    for (const Case& c : cases) {
        const double mp = InfluenceDistance(0, c.basin, 0, c.mbr, c.dip * 3.141593 / 180, 100, c.faceLength, 25, c.dip, c.under);
        EXPECT_NEAR(mp, c.mp, 1e-9) << c.basin << " " << c.dip << " " << c.under;
    }
    // Basin 8 needs the seam below H0; above it the distance is 0 with a warning.
    OzData().OzConfig.H0 = 50;
    EXPECT_NEAR(InfluenceDistance(0, 8, 0, 2, 0, 150, 200, 25, 0, true), 4.9 * 10 * 2, 1e-9);
    Log log;
    take();
    EXPECT_EQ(InfluenceDistance(0, 8, 0, 2, 0, 40, 200, 25, 0, true, &log), 0.0);
    EXPECT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines[0].startsWith("Warning: "));
}

TEST_F(Suite, KvolTable) {
    const struct {
        double v, k;
    } cases[] = {{0, 1.8}, {2, 1.8}, {8, 1.6}, {10, 1.55}, {12, 1.5}, {18, 1.35}, {26, 1.2}, {35, 1.0}, {35.01, 0.9}};
    for (const auto& c : cases)
        EXPECT_NEAR(SuiteKvol(c.v), c.k, 1e-12) << c.v;
}

TEST_F(Suite, OrderErrorsAreReportedPerEntry) {
    Log log;
    TOzSvita s = twoSeams();
    AppendSeamOrder(s, 9); // no such seam
    EXPECT_FALSE(CalcSuiteMethane(0, 0, s, &log, 1000, 200));
    EXPECT_EQ(log.lines, QStringList{"Error: Ошибки в данных по свите. В порядке отработки указан пласт 9, которого нет в свите"});
    EXPECT_GT(s.Plast[0].SatRelease[0], 0.0); // the valid entry was still calculated
    // A seam in the order four times.
    TOzSvita t = twoSeams();
    t.Plast[0].ID.Mb1 = 0.5;
    t.Plast[0].ID.Mb2 = 0.5;
    for (int i = 0; i < 3; ++i)
        AppendSeamOrder(t, 1);
    log.lines.clear();
    EXPECT_FALSE(CalcSuiteMethane(0, 0, t, &log, 1000, 200));
    EXPECT_EQ(log.lines.size(), 4);
    EXPECT_TRUE(log.lines[0].contains("более трех раз"));
}

TEST_F(Suite, LayerDataErrorsAndDefaults) {
    Log log;
    TOzSvita s = twoSeams();
    s.Plast[0].ID.Gama = 0;
    EXPECT_FALSE(CalcSuiteMethane(0, 0, s, &log, 0, 0));
    EXPECT_EQ(log.lines, (QStringList{"Warning: Не задана длина очистного забоя. Для расчета принимаем длину очистного забоя Loz = 200 м.",
                                      "Warning: Не задана нагрузка на забой в свите у пласта 1. Для расчета принимаем нагрузку на очистнй забой = 1000",
                                      "Error: Ошибки в данных по свите. Пласт \"k1\": \"Плотность угля, т/м3\" "
                                      "(страница \"Свита\") = 0"}));
    // Residual above the natural content stops the suite at once.
    TOzSvita t = twoSeams();
    t.Plast[1].ID.X = 1.0;
    EXPECT_FALSE(CalcSuiteMethane(0, 0, t, nullptr, 1000, 200));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Природная метаноносность больше остаточной (Xo > X) (1,70 > 1,00). Пласт \"k2\""));
}

TEST_F(Suite, GasContentByFormula) {
    OzData().OzConfig.FormulaX = "28-5678/(H-228)";
    OzData().OzConfig.H0 = 500;
    TOzSvita s;
    addSeam(s, 1, "k1", 100, 2, 2, 0);
    addSeam(s, 2, "k2", 300, 2, 2, 0);
    double a, b, c;
    ParseGasContentFormula(QString(), a, b, c);
    EXPECT_EQ(a, 28.0);
    EXPECT_EQ(b, -5678.0);
    EXPECT_EQ(c, -228.0);
    ASSERT_TRUE(GasContentByFormula(QString(), s));
    EXPECT_EQ(s.Plast[0].ID.X, std::nearbyint((28 - 5678.0 / (600 - 228)) * 100) / 100);
    EXPECT_EQ(s.Plast[1].ID.X, std::nearbyint((28 - 5678.0 / (800 - 228)) * 100) / 100);
    EXPECT_TRUE(hasLine("Пласт k1 глубина H = 600,00 газоносность Х = " + FloatToStrFixed(s.Plast[0].ID.X, 2)));
    // A preset sets H0 too.
    ParseGasContentFormula("  шахта \"Сюрмаль\" ", a, b, c);
    EXPECT_EQ(a, 34.5);
    EXPECT_EQ(b, -13705.0);
    EXPECT_EQ(c, 447.0);
    EXPECT_EQ(OzData().OzConfig.H0, 60.0);
    // H + c = 0 has no value: the warning path, the rest not computed.
    OzData().OzConfig.H0 = 128;
    s.Plast[1].ID.X = 7;
    EXPECT_FALSE(GasContentByFormula(QString(), s));
    ASSERT_EQ(messages.size(), 1) << messages.join("|").toStdString();
    EXPECT_TRUE(messages[0].startsWith("Внимание. Не правильно определена газоносность пласта k1 глубина H = 228,00"));
    EXPECT_EQ(s.Plast[1].ID.X, 7.0);
    // Formula errors.
    messages.clear();
    OzData().OzConfig.FormulaX = "28";
    ParseGasContentFormula(QString(), a, b, c);
    EXPECT_EQ(messages.size(), 4);
    EXPECT_EQ(a, 0.0);
}

// Each run names the formula and H0 its contents come from: a preset mine
// gives both and the data set takes them, and what was typed and not taken
// is named; a typed formula is named with the H0 it ran with.
TEST_F(Suite, GasContentNamesTheFormulaAndH0Taken) {
    struct Case {
        const char* mine;
        const char* typed;
        double typedH0;
        QStringList lines;
        const char* formula; // the data set's formula after the run
        double h0;
        double x; // of seam k1 at 100 m
    };
    const Case cases[] = {
        {"",
         "30-12000/(H+400)",
         25,
         {"Природная газоносность Х определяется по формуле 30-12000/(H+400), H0 = 25,00"},
         "30-12000/(H+400)",
         25,
         30 - 12000.0 / 525},
        {"шахта \"Тальвинская\"",
         "30-12000/(H+400)",
         25,
         {"Природная газоносность Х определяется по формуле 34-13919/(H+453) (шахта "
          "\"Тальвинская\"), H0 = 45,00",
          "Заданные формула 30-12000/(H+400) и H0 = 25,00 не используются: приняты формула и H0 "
          "шахта \"Тальвинская\""},
         "34-13919/(H+453)",
         45,
         34 - 13919.0 / 598},
        {"шахта \"Ристанская\"",
         "22.9-6995/(H+400)",
         10,
         {"Природная газоносность Х определяется по формуле 22.9-6995/(H+400) (шахта "
          "\"Ристанская\"), H0 = 40,00",
          "Заданные H0 = 10,00 не используются: приняты формула и H0 шахта \"Ристанская\""},
         "22.9-6995/(H+400)",
         40,
         22.9 - 6995.0 / 540},
        {"шахта \"Сюрмаль\"",
         "34.5-13705/(H+447)",
         60,
         {"Природная газоносность Х определяется по формуле 34.5-13705/(H+447) (шахта "
          "\"Сюрмаль\"), H0 = 60,00"},
         "34.5-13705/(H+447)",
         60,
         34.5 - 13705.0 / 607},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mine);
        OzData().OzProtocol.clear();
        OzData().OzConfig.FormulaX = QString::fromUtf8(c.typed);
        OzData().OzConfig.H0 = c.typedH0;
        TOzSvita s;
        addSeam(s, 1, "k1", 100, 2, 2, 0);
        ASSERT_TRUE(GasContentByFormula(QString::fromUtf8(c.mine), s));
        const QStringList p = OzData().OzProtocol.split(QStringLiteral("\r\n"));
        ASSERT_GE(p.size(), c.lines.size() + 1);
        EXPECT_EQ(p.mid(0, c.lines.size()), c.lines);
        EXPECT_EQ(OzData().OzConfig.FormulaX, QString::fromUtf8(c.formula));
        EXPECT_EQ(OzData().OzConfig.H0, c.h0);
        EXPECT_EQ(s.Plast[0].ID.X, std::nearbyint(c.x * 100) / 100);
        EXPECT_EQ(p.value(c.lines.size()),
                  QStringLiteral("Пласт k1 глубина H = ") + FloatToStrFixed(100 + c.h0, 2) +
                      QStringLiteral(" газоносность Х = ") + FloatToStrFixed(s.Plast[0].ID.X, 2));
    }
}

} // namespace
