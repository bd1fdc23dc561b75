// A checked-in data set of invented faces calculated end to end: a long-pillar
// face on a suite of four seams, its seam mined in two layers; a shield face;
// three faces ventilated in series. Each face runs through the driver, two
// runs give the same protocol, the data set read back from its own .NGI text
// gives the same results, and key results match values worked by hand.
//
// The data set was written once by the program's writer (the disabled test
// WriteFixture below rebuilds it) and is read from the fixture in every test.

#include "OzTestSupport.h"
#include "VentOzCalc.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzIO.h"

#include "AStringGrid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const QString kFixture = QStringLiteral(VZ_FIXTURES_DIR "/faces/suite_shield_series.ngi");

// Face indexes of the data set.
constexpr int kPillar = 0;
constexpr int kShield = 1;
constexpr int kSeries1 = 2; // series faces 2, 3 and 4, positions 1 to 3

void addSeam(TOzSvita& suite, int number, const char* name, double hi, double mp, double mb1, double mb2, double x,
             double vg, double dip) {
    TOzPlastID& p = suite.Plast[size_t(AddOzPlast(suite))].ID;
    p.Number = number;
    p.Name = QString::fromUtf8(name);
    p.Hi = hi;
    p.Mp = mp;
    p.Mb1 = mb1;
    p.Mb2 = mb2;
    p.X = x;
    // The content of the dry ash-free mass as the data set gives it, to
    // two decimals (the figures below were worked by hand from these).
    p.Xg = std::round(x / 0.85 * 100.0) / 100.0;
    p.Vg = vg;
    p.W = 5;
    p.Az = 10;
    p.Gama = 1.3;
    p.Dip = dip;
}

// The suite every face of the data set lies in.
void fillSuite(TOzSvita& suite) {
    addSeam(suite, 1, "k1", 470, 0.9, 0.9, 0, 14, 28, 10);
    addSeam(suite, 2, "k2", 500, 3.0, 1.6, 1.4, 15, 25, 10);
    addSeam(suite, 3, "k3", 530, 1.8, 1.8, 0, 16, 27, 12);
    addSeam(suite, 4, "k4", 560, 2.0, 2.0, 0, 17, 26, 60);
}

TOzCoalface& addFace(TOzDataSet& data, int number, const char* name, int seam) {
    TOzCoalface& f = data.OzCoalfaces[size_t(data.AddOzFace(number, QString::fromUtf8(name), 520))];
    TIDz& d = f.ID;
    d.SeamNo = seam;
    d.LayerNo = 1;
    d.ShearerScheme = 2;
    d.Loz = 200;
    d.Lst = 1200;
    d.Vconv = 1.1;
    d.VconvGate = 2;
    d.RoofRocks = 2;
    d.Kextr = 95;
    d.ArTech = 1200;
    d.CoalLoss = 3;
    d.People = 12;
    d.Co = 0.05;
    d.C = 1;
    d.C2 = 1;
    d.Sfresh = 8;
    d.Vmin = 0.25;
    d.RockHardness = 4;
    d.Kpsh = 0.1;
    d.Qdev = 20;
    d.QleakSection = 30;
    d.Direction = QStringLiteral("ПР");
    f.Mech.Name = QStringLiteral("ПримерКМ-4");
    f.Mech.Mmin = 1.2;
    f.Mech.Mmax = 2.4;
    f.Mech.Smin = 4;
    f.Mech.Smax = 7;
    // Scheme 2В: freshening air at the return side.
    f.SchemeCode = {QChar(1), QChar(u'В'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
    fillSuite(f.Suite);
    return f;
}

// The data set as it was first built; the fixture holds its .NGI text.
void buildDataSet(TOzDataSet& data) {
    data.OzCoalfaces.clear();
    TOzConfig& c = data.OzConfig;
    c = TOzConfig{};
    c.Association = QStringLiteral("Пример-Уголь");
    c.Mine = QStringLiteral("Шахта Примерная");
    c.Town = QStringLiteral("Примерск");
    c.ChiefEngineer = QStringLiteral("Иванов И.И.");
    c.SectionChief = QStringLiteral("Петров П.П.");
    c.RegNo = QStringLiteral("ПР-1");
    c.CalcDate = QStringLiteral("01.02.26");
    c.Basin = 5;
    c.SuiteFlag = 1;
    SetOzUnits(c, 1);

    addFace(data, 1, "Лава 2-1 столбы", 2); // long pillars on the first layer of k2

    TOzCoalface& shield = addFace(data, 2, "Щит 4-1", 4); // steep k4 under a shield
    shield.ID.System = 3;
    shield.ID.Cycles = 3;
    shield.ID.ChuteSpacing = 10;
    shield.ID.ShearerHours = 12;
    shield.ID.ArTech = 400;
    shield.ID.Loz = 60;
    shield.ID.People = 8;

    for (int i = 1; i <= 3; ++i) { // three faces of k3 ventilated in series
        TOzCoalface& f = addFace(data, 2 + i, i == 1 ? "Лава 3-1" : i == 2 ? "Лава 3-2" : "Лава 3-3", 3);
        f.ID.SeriesCount = 3;
        f.ID.SeriesNo = i;
        f.ID.ArTech = 600 + 100 * i;
        f.ID.Loz = 150;
    }

    // The seam-order grid of the suite page: k2 mined in two layers.
    TAStringGrid& g = data.OrderGrid();
    g.SetCells(0, 0, QStringLiteral("2"));
    g.SetCells(1, 0, QStringLiteral("2"));
}

// What the face window does before a calculation: the order grid becomes the
// suite's mining order, and each seam's content per mined mass comes from its
// content per dry ash-free mass (the text carries only the latter).
void prepareAsTheWindowDoes(TOzDataSet& data, TOzCoalface& f) {
    for (int i = 0; i < f.Suite.Count; ++i) {
        TOzPlastID& p = f.Suite.Plast[size_t(i)].ID;
        p.X = XdafToXgm(p.Az, p.W, p.Xg);
    }
    ClearSeamOrder(f.Suite);
    const TAStringGrid& g = data.OrderGrid();
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            AppendSeamOrder(f.Suite, g.Cells(c, r).trimmed().toInt());
}

// Key results of a face, compared between runs.
std::vector<double> keyResults(const TOzCoalface& f) {
    const TOzRes& r = f.Res;
    return {r.SozMin, r.Koz,    r.Kutv,    r.Voz,      r.X,     r.Xo,      r.qspTotal, r.Ioz,   r.Iuch,
            r.Ivp,    r.QozCH4, r.QozBlast, r.QozPeople, r.QozVmin, r.QozDust, r.Qoz,   r.Qdop, r.Qdopk,
            r.Qvx,    r.Quch,   r.Ar,      f.VozAux,   f.Huch,  f.SeriesQ[1], f.SeriesQ[2], f.SeriesQ[3],
            f.QdopPos[2], f.QdopPos[3]};
}

class DataSet : public OzCalcTest {
protected:
    void SetUp() override {
        OzCalcTest::SetUp();
        saved.swap(OzData().OzCoalfaces);
        savedConfig = OzData().OzConfig;
    }
    void TearDown() override {
        OzData().OzCoalfaces.swap(saved);
        OzData().OzConfig = savedConfig;
        OzData().OrderGrid().SetRowCount(1);
        for (int c = 0; c < OzData().OrderGrid().ColCount(); ++c)
            OzData().OrderGrid().SetCells(c, 0, QString());
        OzCalcTest::TearDown();
    }

    // Calculates every face of the module's data set in turn; the protocol of
    // each face, from its own heading line on. A series is one record per face:
    // the series values a face leaves are what the next face of the series
    // starts from, as if one record were calculated at positions 1, 2, 3.
    QList<QStringList> calculateAll(OzTestLog& log) {
        QList<QStringList> protocols;
        TOzDataSet& data = OzData();
        SetOzUnits(data.OzConfig, data.OzConfig.Units);
        for (size_t i = 0; i < data.OzCoalfaces.size(); ++i) {
            TOzCoalface& f = data.OzCoalfaces[i];
            prepareAsTheWindowDoes(data, f);
            if (f.ID.SeriesNo > 1) {
                const TOzCoalface& prev = data.OzCoalfaces[i - 1];
                f.SeriesI = prev.SeriesI;
                f.SeriesQ = prev.SeriesQ;
                f.QdopPos = prev.QdopPos;
                f.SeriesHeld = prev.SeriesHeld;
            }
            data.OzProtocol.clear();
            EXPECT_TRUE(CalculateOzFace(int(i), 0, &log)) << "face " << i << "\n"
                                                          << log.lines.join("\n").toStdString();
            protocols << protocol();
        }
        return protocols;
    }

    std::vector<TOzCoalface> saved;
    TOzConfig savedConfig;
};

// Rebuilds the fixture from buildDataSet with the program's writer; run it
// with --gtest_also_run_disabled_tests after changing the data set.
TEST_F(DataSet, DISABLED_WriteFixture) {
    TOzDataSet data;
    buildDataSet(data);
    ASSERT_TRUE(WriteNgiFile(data, kFixture));
}

TEST_F(DataSet, FixtureHoldsTheBuiltDataSet) {
    TOzDataSet built;
    buildDataSet(built);
    QString expected;
    WriteNgiText(built, 0, expected);
    TOzDataSet read;
    ASSERT_TRUE(ReadNgiFile(read, kFixture));
    QString actual;
    WriteNgiText(read, 0, actual);
    EXPECT_EQ(actual, expected);
    ASSERT_EQ(read.OzCoalfaces.size(), 5u);
    EXPECT_EQ(read.OzCoalfaces[kPillar].Suite.Count, 4);
    EXPECT_EQ(read.OzCoalfaces[kShield].ID.System, 3);
    EXPECT_EQ(read.OzCoalfaces[kSeries1 + 2].ID.SeriesNo, 3);
}

TEST_F(DataSet, EveryFaceCalculatesEndToEnd) {
    ASSERT_TRUE(ReadNgiFile(OzData(), kFixture));
    OzTestLog log;
    const QList<QStringList> protocols = calculateAll(log);
    ASSERT_EQ(protocols.size(), 5);
    for (int i = 0; i < protocols.size(); ++i) {
        const QStringList& p = protocols[i];
        ASSERT_FALSE(p.isEmpty()) << i;
        EXPECT_TRUE(p.first().startsWith("Пример-Уголь Шахта Примерная ")) << i;
        EXPECT_EQ(p.last(), " ##### Расчет закончен !") << i;
        for (double v : keyResults(OzData().OzCoalfaces[size_t(i)]))
            EXPECT_TRUE(std::isfinite(v)) << i;
        const TOzRes& r = OzData().OzCoalfaces[size_t(i)].Res;
        EXPECT_GT(r.Qoz, 0.0) << i;
        EXPECT_GE(r.Quch, r.Qoz) << i;
    }
    // The pillar face's seam is worked in two layers, named twice in the
    // order: every entry runs both layers, four layer runs in all.
    EXPECT_EQ(protocols[kPillar].count("   МЕТАНОВЫДЕЛЕНИЕ ИЗ СПУТНИКОВ"), 4);
    EXPECT_TRUE(log.lines.filter("Error:").isEmpty()) << log.lines.join("\n").toStdString();
}

TEST_F(DataSet, TwoRunsGiveTheSameProtocol) {
    ASSERT_TRUE(ReadNgiFile(OzData(), kFixture));
    OzTestLog log;
    QList<QStringList> first = calculateAll(log);
    ASSERT_TRUE(ReadNgiFile(OzData(), kFixture));
    QList<QStringList> second = calculateAll(log);
    ASSERT_EQ(first.size(), second.size());
    for (int i = 0; i < first.size(); ++i) {
        ASSERT_FALSE(first[i].isEmpty());
        // The heading line carries the date and time of the run.
        first[i].removeFirst();
        second[i].removeFirst();
        EXPECT_EQ(first[i], second[i]) << "face " << i;
    }
}

TEST_F(DataSet, ReadBackFromItsTextGivesTheSameResults) {
    ASSERT_TRUE(ReadNgiFile(OzData(), kFixture));
    OzTestLog log;
    calculateAll(log);
    std::vector<std::vector<double>> before;
    for (const TOzCoalface& f : OzData().OzCoalfaces)
        before.push_back(keyResults(f));
    QString text;
    WriteNgiText(OzData(), 0, text);

    ASSERT_TRUE(ReadNgiText(OzData(), text));
    ASSERT_EQ(OzData().OzCoalfaces.size(), before.size());
    calculateAll(log);
    for (size_t i = 0; i < before.size(); ++i) {
        const std::vector<double> after = keyResults(OzData().OzCoalfaces[i]);
        for (size_t k = 0; k < after.size(); ++k)
            EXPECT_DOUBLE_EQ(after[k], before[i][k]) << "face " << i << " result " << k;
    }
}

// Values worked by hand from the face data (basin 5, method of 1989, m³/min).
TEST_F(DataSet, KeyResultsMatchHandWork) {
    ASSERT_TRUE(ReadNgiFile(OzData(), kFixture));
    OzTestLog log;
    calculateAll(log);
    const auto& faces = OzData().OzCoalfaces;

    // Long pillars on k2, first layer: mined thickness mb = Mb1 = 1.6 m.
    {
        const TOzCoalface& f = faces[kPillar];
        const TOzRes& r = f.Res;
        // Cross-section interpolated in the mechanisation's range 1.2..2.4 m,
        // 4..7 m²: S = 4 + (7 − 4)·(1.6 − 1.2)/(2.4 − 1.2) = 5.00 m².
        EXPECT_NEAR(r.SozMin, 5.0, 1e-12);
        // k о.з. for caving under roof rocks of kind 2: 1.30.
        EXPECT_EQ(r.Koz, 1.3);
        // Face volume S·Lоч = 5·200 = 1000 m³.
        EXPECT_NEAR(f.VozAux, 1000.0, 1e-9);
        // Advance Vоч = Aр/(Lоч·mb·γ·Kи) = 1200/(200·1.6·1.3·0.95) = 1200/395.2
        // = 3.0364 m/day.
        EXPECT_NEAR(r.Voz, 1200.0 / 395.2, 1e-9);
        // Goaf leakage without layers, scheme 2В: Kутв = 1 + 0.7·mb·e^(0.15·fкр
        // − 0.24·S) + kпв = 1 + 0.7·1.6·e^(0.6 − 1.2) + 0.1 = 1 + 1.12·0.548812
        // + 0.1 = 1.714669.
        EXPECT_NEAR(r.Kutv, 1.0 + 1.12 * std::exp(-0.6) + 0.1, 1e-9);
        EXPECT_NEAR(r.Kutv, 1.714669, 1e-6);
        // By the people: 6·12 = 72; by the least speed: 60·S·vmin·kоз =
        // 60·5·0.25·1.3 = 97.5 m³/min.
        EXPECT_NEAR(r.QozPeople, 72.0, 1e-12);
        EXPECT_NEAR(r.QozVmin, 97.5, 1e-9);
        // Least freshening air 60·Sвп·vmin = 60·8·0.25 = 120 m³/min; entering
        // air Qвх = Qоч·Kутв; section air Qуч = Qоч·Kутв + Qдоп + 20 + 30.
        EXPECT_NEAR(r.Qdopk, 120.0, 1e-12);
        EXPECT_GE(r.Qdop, 120.0);
        EXPECT_NEAR(r.Qvx, r.Qoz * r.Kutv, 1e-9);
        EXPECT_NEAR(r.Quch, r.Qoz * r.Kutv + r.Qdop + 50.0, 1e-9);
        // k2 is the first seam of the order: the face's layer takes its
        // natural content X = 15, not what the order's second entry of k2
        // left of it. Drained belt of a volatile yield of 25 % over 60 days,
        // not halved at X 15: 16 m.
        EXPECT_NEAR(r.X, 15.0, 0.005);
        EXPECT_EQ(r.Bzd, 16.0);
        // Unevenness Kн = 1.94·I^−0.14 of the face and of the section; air by
        // methane Qоч = 100·Iоч·Kн/(C − C0) with C − C0 = 1 − 0.05 = 0.95. With
        // Iоч = 6.28 and Iуч = 15.26 m³/min: Kн = 1.50 and 1.32, Qоч = 991.27,
        // the largest of 991.27, 72 and 97.5.
        EXPECT_NEAR(r.KnFace, 1.94 * std::pow(r.Ioz, -0.14), 1e-12);
        EXPECT_NEAR(r.KnSection, 1.94 * std::pow(r.Iuch, -0.14), 1e-12);
        EXPECT_NEAR(r.QozCH4, 100.0 * r.Ioz * r.KnFace / 0.95, 1e-9);
        EXPECT_EQ(r.Qoz, r.QozCH4);
        EXPECT_NEAR(r.Qoz, 991.27, 0.005);
        // Scheme 2В takes the section air by the section's release:
        // Qуч = 100·Iуч·Kн.уч/(C − C0) + 20 + 30 = 2178.03;
        // freshening Qдоп = 2178.03 − 991.27·1.714669 − 50 = 428.33, above 120.
        EXPECT_NEAR(r.Quch, 100.0 * r.Iuch * r.KnSection / 0.95 + 50.0, 1e-9);
        EXPECT_NEAR(r.Quch, 2178.03, 0.005);
        EXPECT_NEAR(r.Qdop, r.Quch - r.Qoz * r.Kutv - 50.0, 1e-9);
        EXPECT_NEAR(r.Qdop, 428.33, 0.01);
        // The suite: k2 has the residual content of basin 5 below X = 15.
        EXPECT_EQ(f.Suite.Plast[1].LayerCount, 2);
        EXPECT_LT(r.Xo, 15.0);
    }
    // Shield face on k4 (mb = 2.0 m, below 3.5).
    {
        const TOzCoalface& f = faces[kShield];
        const TOzRes& r = f.Res;
        // S = 4 + 3·(2.0 − 1.2)/1.2 = 6.00 m².
        EXPECT_NEAR(r.SozMin, 6.0, 1e-12);
        // Section depression 0.1·10·10 = 10 mm at Qуч 10 m³/s.
        EXPECT_EQ(f.Huch, 10.0);
        // k ащ of the shield system is 14; Kутв of the shield system at a
        // thickness up to 3.5 m is 1.70.
        EXPECT_EQ(f.ShieldQ2, 14.0);
        EXPECT_EQ(r.Kutv, 1.7);
        // By the people 6·8 = 48. Section air first Qуч = Qоч·1.7 + 20 + 30;
        // scheme 2В then leaves Qдоп = Qуч − Qоч·1.7 − 50 = 0, below the least
        // 60·8·0.25 = 120, so Qдоп = 120, Qуч = Qоч·1.7 + 120 + 50 and the
        // entering air Qвх = Qоч·1.7.
        EXPECT_NEAR(r.QozPeople, 48.0, 1e-12);
        // The least speed asks 60·S·vmin·kоз = 60·6·0.25·1.3 = 117; the
        // methane the shield formula gives the face (I оч.пл) asks more by
        // Qоч = 100·Iоч·Kн/(C − Co), and governs.
        EXPECT_EQ(r.Ioz, r.Ipl);
        EXPECT_GT(r.Ioz, 0.0);
        EXPECT_NEAR(r.QozCH4, 100 * r.Ioz * r.KnFace / (f.ID.C - f.ID.Co), 1e-9);
        EXPECT_GT(r.QozCH4, 117.0);
        EXPECT_EQ(r.Qoz, r.QozCH4);
        EXPECT_NEAR(r.Quch, r.Qoz * 1.7 + 120 + 50, 1e-9);
        EXPECT_NEAR(r.Qdop, 120.0, 1e-12);
        EXPECT_NEAR(r.Qvx, r.Qoz * 1.7, 1e-9);
        EXPECT_NEAR(r.Quch, r.Qoz * 1.7 + 170.0, 1e-9);
    }
    // The series on k3 (mb = 1.8 m): the air of position k is that of k − 1
    // plus at least the least freshening air 60·8·0.25 = 120 m³/min.
    {
        const TOzCoalface& f3 = faces[kSeries1 + 2];
        // S = 4 + 3·(1.8 − 1.2)/1.2 = 5.50 m².
        EXPECT_NEAR(f3.Res.SozMin, 5.5, 1e-12);
        // Kутв = 1 + 0.7·1.8·e^(0.6 − 0.24·5.5) + 0.1 = 1 + 1.26·e^(−0.72) + 0.1
        // = 1 + 1.26·0.486752 + 0.1 = 1.713307.
        EXPECT_NEAR(f3.Res.Kutv, 1.713307, 1e-6);
        for (int k = 2; k <= 3; ++k) {
            const TOzCoalface& f = faces[size_t(kSeries1 + k - 1)];
            EXPECT_NEAR(f.Res.Qdopk, 120.0, 1e-12) << k;
            EXPECT_GE(f.QdopPos[size_t(k)], 120.0) << k;
            EXPECT_NEAR(f.SeriesQ[size_t(k)], f.SeriesQ[size_t(k - 1)] + f.QdopPos[size_t(k)], 1e-9) << k;
        }
        // The last face takes the section air Qуч = Qоч(3)·Kутв: with the
        // series air 1595.34 m³/min, 1595.34·1.713307 = 2733.30.
        EXPECT_NEAR(f3.Res.Quch, f3.SeriesQ[3] * f3.Res.Kutv, 1e-9);
        EXPECT_NEAR(f3.Res.Quch, 2733.30, 0.01);
    }
}

} // namespace
