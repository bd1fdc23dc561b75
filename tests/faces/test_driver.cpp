// The face calculation driver: its checks, the heading, the steps it runs and
// the air of one face end to end.

#include "OzTestSupport.h"
#include "VentOzCalc.h"
#include "VentOzCalcUtils.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "VentOzLog.h"
#include "VentOzWriteDanMemo.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Log = OzTestLog;

class Driver : public OzFaceCalcTest {
protected:
    TOzCoalface& addFace() { return AddOzTestLongwall(); }
};

TEST_F(Driver, LongwallEndToEnd) {
    TOzCoalface& f = addFace();
    Log log;
    ASSERT_TRUE(CalculateOzFace(0, 0, &log)) << log.lines.join("\n").toStdString();
    const TOzRes& r = f.Res;
    const QStringList p = protocol();
    EXPECT_TRUE(p.at(0).startsWith("Объединение Шахта "));
    EXPECT_TRUE(p.at(0).contains(" Vezodozadiz-"));
    EXPECT_EQ(p.at(1), "Расчет проводится по Руководству 1989г");
    EXPECT_EQ(p.at(2), "Расчет проводится по природной метаноносности.");
    EXPECT_EQ(p.at(3), "Не учитывается ограничение нагрузки на забой");
    EXPECT_EQ(p.last(), " ##### Расчет закончен !");
    EXPECT_TRUE(hasLine("=== Расчет метановыделения из спутников ==="));
    // Interpolated cross-section 4 + 2·(2 − 1.4)/1.4; k о.з. of caving under sandstone 1.30.
    EXPECT_NEAR(r.SozMin, 4 + 2 * 0.6 / 1.4, 1e-12);
    EXPECT_EQ(r.Koz, 1.3);
    EXPECT_NEAR(f.ID.Kpu, 0.02, 1e-15);
    EXPECT_GT(r.Qoz, 0.0);
    EXPECT_GE(r.Quch, r.Qoz);
    EXPECT_EQ(r.Ar, 1000.0);
    EXPECT_NEAR(f.VozAux, r.SozMin * 200, 1e-9);
    EXPECT_TRUE(log.lines.isEmpty());
}

// The fields a new face leaves empty whose defaults a run takes: each run
// names every one as taken, and the face keeps them empty, in its record and
// through its file, so the next run takes and names them again.
TEST_F(Driver, DefaultsARunTakesAreTheRunsAndNamedEveryRun) {
    TOzCoalface& f = addFace();
    f.ID.LayerNo = 0;
    f.ID.VconvGate = 0;
    OzMarkNewFaceEmpty(f);
    const struct {
        double TIDz::*field;
        const char* taken;
    } defaults[] = {
        {&TIDz::C, "Не задано \"Допустимая конц.метана в исх.струе,%\" (0): принято 1,00"},
        {&TIDz::Vmin, "Не задано \"Мин.по ПБ скорость воздуха в оч.заб.\" (0): принято 0,25"},
        {&TIDz::Vmax, "Не задано \"Мах. по ПБ скорость воздуха в оч.заб.\" (0): принято 4,00"},
        {&TIDz::tVent, "Не задано \"Время проветривания, мин\" (0): принято 30"},
        {&TIDz::Kpsh, "Не задано \"Коэф.утечек через ВП (табл. 7.10)\" (0): принято 0,17"},
        {&TIDz::Kuv, "Не задано \"Коэф, уч. условия выемки (табл.6.2)\" (0): принято 1,00"},
        {&TIDz::Rweb, "Не задано \"Ширина захвата выемоч.машины, мин\" (0): принято 0,63"},
        {&TIDz::VconvGate,
         "Не задано \"Скорость транспорт. угля на участке (по штреку), м/с\" (0): принято 2,00"},
    };
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 2) {
            // Saved and read again.
            QString text;
            WriteNgiText(OzData(), 0, text);
            ASSERT_TRUE(ReadNgiText(OzData(), text));
            AppendSeamOrder(OzData().OzCoalfaces[0].Suite, 1);
            OzData().OzCoalfaces[0].Suite.Plast[0].ID.X = 15;
        }
        TOzCoalface& face = OzData().OzCoalfaces[0];
        OzData().OzProtocol.clear();
        Log log;
        ASSERT_TRUE(CalculateOzFace(0, 0, &log)) << log.lines.join("\n").toStdString();
        for (const auto& d : defaults) {
            EXPECT_TRUE(hasLine(QString::fromUtf8(d.taken))) << d.taken;
            EXPECT_EQ(face.ID.*(d.field), 0.0) << d.taken;
            EXPECT_TRUE(OzNumberEmpty(face, &(face.ID.*(d.field)))) << d.taken;
        }
        EXPECT_TRUE(hasLine("Не задано \"Номер слоя\" (0): принято 1"));
        EXPECT_EQ(face.ID.LayerNo, 0);
        EXPECT_TRUE(OzNumberEmpty(face, &face.ID.LayerNo));
        // The table of the face's data printed beside the results shows what
        // they were computed with.
        QStringList table;
        BuildFaceInitialDataText(face, table);
        for (const auto& [label, value] :
             {std::pair{"!Допустимая концентрация метана, %!", "1,00"},
              std::pair{"!Мин. по ПБ скорость воздуха в забое, м/с!", "0,25"},
              std::pair{"!Номер слоя!", "1"},
              std::pair{"!Время проветривания после взрывания, мин.!", "30"},
              std::pair{"!Коэф. учитывающий условия выемки (табл.6.2)!", "1,0"},
              std::pair{"!Ширина захвата выемочной машины!", "0,63"}})
            EXPECT_TRUE(table.contains(QString::fromUtf8(label) + PadRight9(value) + " !"))
                << label << "\n"
                << table.join('\n').toStdString();
    }
    // Results void, the table shows the face's own fields.
    OzVoidResults(OzData().OzCoalfaces[0]);
    QStringList table;
    BuildFaceInitialDataText(OzData().OzCoalfaces[0], table);
    EXPECT_TRUE(table.contains("!Допустимая концентрация метана, %!" + PadRight9("0,00") + " !"));
    (void)f;
}

// A scheme holding only its digit (a new face's) is asked for by its field
// and page before the goaf's leakage is taken from it; with its letter the
// face runs.
TEST_F(Driver, ASchemeWithoutItsLetterIsAskedForByName) {
    TOzCoalface& f = addFace();
    for (const QChar letter : {QChar(u' '), QChar(0)}) {
        f.SchemeCode[1] = letter;
        Log log;
        messages.clear();
        OzData().OzProtocol.clear();
        EXPECT_FALSE(CalculateOzFace(0, 0, &log));
        // Named with the control that opens the dialog.
        const QString asked = "Не задано \"Схема вентиляции\" (страница \"Технология\"): список "
                              "\"2.направл.выдачи исход.из лавы струи\" (В, М или К) диалога "
                              "\"Схема проветривания выемочного участка\" (поле \"Схема "
                              "вентиляции\", страница \"Технология\"; диалог открывает \"*\" в "
                              "конце строки поля или щелчок по ее клеткам)";
        EXPECT_TRUE(messages.contains(asked)) << messages.join('|').toStdString();
        EXPECT_TRUE(log.lines.contains("Error: " + asked));
        EXPECT_FALSE(hasLineStarting("Коэффициент утечек"));
    }
    f.SchemeCode[1] = QChar(u'В');
    Log log;
    EXPECT_TRUE(CalculateOzFace(0, 0, &log)) << log.lines.join("\n").toStdString();
}

TEST_F(Driver, AirShownInCubicMetresPerSecond) {
    addFace();
    ASSERT_TRUE(CalculateOzFace(0, 0, nullptr));
    const TOzRes perMinute = OzData().OzCoalfaces[0].Res;
    OzData().OzCoalfaces.clear();
    TOzCoalface& f = addFace();
    SetOzUnits(OzData().OzConfig, 0);
    ASSERT_TRUE(CalculateOzFace(0, 0, nullptr));
    // The inlet air and two factors are shown divided by 60; the accepted and
    // the section air stay in m³/min.
    EXPECT_NEAR(f.Res.Qvx * 60, perMinute.Qvx, 1e-9);
    EXPECT_NEAR(f.Res.QozVmin * 60, perMinute.QozVmin, 1e-9);
    EXPECT_EQ(f.Res.Qoz, perMinute.Qoz);
    EXPECT_EQ(f.Res.Quch, perMinute.Quch);
}

TEST_F(Driver, ChecksBeforeTheHeading) {
    struct Case {
        int method;
        std::function<void(TOzCoalface&)> change;
        QString text;
        bool box;
    };
    const Case cases[] = {
        {0, [](TOzCoalface&) { OzData().OzConfig.Basin = 0; }, "Не задан \"Код бассейна\" (страница \"Общие\")", false},
        {4, [](TOzCoalface&) {},
         "При расчете по Временной инструкции 2002 г необходимо указать изолированный отвод метана: "
         "список \"6.Изолированный отвод метана\" диалога \"Схема проветривания выемочного участка\" "
         "(поле \"Схема вентиляции\", страница \"Технология\"; диалог открывает \"*\" в конце "
         "строки поля или щелчок по ее клеткам)",
         true},
        {5, [](TOzCoalface&) {},
         "При расчете по Инструкции 2010 г необходимо указать изолированный отвод метана: "
         "список \"6.Изолированный отвод метана\" диалога \"Схема проветривания выемочного участка\" "
         "(поле \"Схема вентиляции\", страница \"Технология\"; диалог открывает \"*\" в конце "
         "строки поля или щелчок по ее клеткам)",
         true},
        {0, [](TOzCoalface& f) { f.SchemeCode[5] = QChar(2); },
         "\"Тип газоотсасывающей установки\" (страница \"Из.отвод\"): не задана характеристика "
         "установки (коэффициенты A, B, C)",
         true},
        // A seam number the suite lacks is the fault, not the thickness or
        // the mechanisation it would leave at 0.
        {0, [](TOzCoalface& f) { f.ID.SeamNo = 520; },
         "\"Номер пласта в свите\" (страница \"Забой\") = 520: такого пласта нет в свите (номера пластов свиты: 1)", false},
        {0, [](TOzCoalface& f) { f.Suite.Count = 0; },
         "\"Номер пласта в свите\" (страница \"Забой\") = 1: свита пластов не заполнена (страница \"Свита\")", false},
    };
    for (const Case& c : cases) {
        OzData().OzCoalfaces.clear();
        OzData().OzConfig.Basin = 5;
        OzData().OzProtocol.clear();
        messages.clear();
        TOzCoalface& f = addFace();
        c.change(f);
        EXPECT_FALSE(CalculateOzFace(0, c.method, nullptr)) << c.text.toStdString();
        EXPECT_EQ(protocol(), QStringList{c.text});
        EXPECT_EQ(messages.contains(c.text), c.box);
    }
}

// A setting of the data set left empty, and a gas-content formula that is
// none (basin 3 with the suite), give the run nothing to compute with: it
// stops, the field named, and shows no figure. A formula that is one runs.
TEST_F(Driver, AnEmptySettingOrAFormulaThatIsNoneStopsTheRun) {
    struct Case {
        std::function<void(TOzConfig&)> change;
        QString named;
    };
    const Case cases[] = {
        {[](TOzConfig& c) { OzSetConfigNumberEmpty(c, QStringLiteral("Units"), true); }, "Ед.измерения"},
        {[](TOzConfig& c) { OzSetConfigNumberEmpty(c, QStringLiteral("GasBasis"), true); },
         "Пр. расч. по факт.газов."},
        {[](TOzConfig& c) { OzSetConfigNumberEmpty(c, QStringLiteral("SuiteFlag"), true); },
         "Расчет газовыделения в свите"},
        {[](TOzConfig& c) { OzSetConfigNumberEmpty(c, QStringLiteral("LoadLimitMode"), true); },
         "Ограничение нагрузки по газу"},
        {[](TOzConfig& c) {
             c.Basin = 3;
             c.FormulaX = QStringLiteral("28");
         },
         "Ошибка в формуле газоносности (поле \"Формула\", страница \"Свита\"): \"28\""},
        {[](TOzConfig& c) {
             c.Basin = 3;
             c.FormulaX.clear();
         },
         "Ошибка в формуле газоносности (поле \"Формула\", страница \"Свита\"): \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        OzData().OzCoalfaces.clear();
        OzData().OzProtocol.clear();
        OzData().OzConfig.Basin = 5;
        OzData().OzConfig.FormulaX.clear();
        OzData().OzConfig.EmptyNumbers.clear();
        OzData().OzConfig.SuiteFlag = 1;
        SetOzUnits(OzData().OzConfig, 1);
        TOzCoalface& f = addFace();
        c.change(OzData().OzConfig);
        Log log;
        EXPECT_FALSE(CalculateOzFace(0, 0, &log));
        EXPECT_TRUE(log.lines.join("\n").contains(c.named) || OzData().OzProtocol.contains(c.named))
            << log.lines.join("\n").toStdString() << OzData().OzProtocol.toStdString();
        EXPECT_FALSE(hasLine(" ##### Расчет закончен !"));
        EXPECT_NE(f.Res.State, TOzResState::Held);
    }
    // The formula typed right runs.
    OzData().OzCoalfaces.clear();
    OzData().OzProtocol.clear();
    OzData().OzConfig.EmptyNumbers.clear();
    OzData().OzConfig.Basin = 3;
    OzData().OzConfig.FormulaX = QStringLiteral("40-6000/(H+400)");
    addFace();
    Log log;
    EXPECT_TRUE(CalculateOzFace(0, 0, &log)) << log.lines.join("\n").toStdString();
    EXPECT_TRUE(hasLine("Природная газоносность Х определяется по формуле 40-6000/(H+400), H0 = 0,00"));
}

TEST_F(Driver, CoreChecks) {
    struct Case {
        int method;
        std::function<void(TOzCoalface&)> change;
        QString error;
    };
    const Case cases[] = {
        {0, [](TOzCoalface& f) { f.ID.Kdpl = 1; },
         "\"Коэф.дегазации пласта\" (страница \"Технология\") = 1,00: коэффициент дегазации должен "
         "быть меньше 1"},
        {0, [](TOzCoalface& f) { f.ID.Kdvp = 1.5; },
         "\"Коэф.дегазации выраб.простр.\" (страница \"Технология\") = 1,50: коэффициент дегазации "
         "должен быть меньше 1"},
        // Both at once, in one message.
        {0,
         [](TOzCoalface& f) {
             f.ID.Kdpl = 1.2;
             f.ID.Kdvp = 1;
         },
         "\"Коэф.дегазации пласта\" (страница \"Технология\") = 1,20: коэффициент дегазации должен "
         "быть меньше 1\n\"Коэф.дегазации выраб.простр.\" (страница \"Технология\") = 1,00: "
         "коэффициент дегазации должен быть меньше 1"},
        {0,
         [](TOzCoalface& f) {
             f.SchemeCode = {QChar(0), QChar(u'К'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(2)};
             f.ID.Fan.A = -0.1;
         },
         "\"Схема вентиляции\" (страница \"Технология\"): при изолированном отводе метана схема "
         "должна быть 2-К или 3-К (диалог открывает \"*\" в конце строки поля или щелчок по ее "
         "клеткам)"},
        {1, [](TOzCoalface&) {},
         "\"Схема вентиляции\" (страница \"Технология\"): методикой 1988 года предусмотрен только "
         "газоотвод с поверхности (изолированный отвод метана 3 - с помощью вент. установки на "
         "поверхности; диалог открывает \"*\" в конце строки поля или щелчок по ее клеткам)"},
        {0, [](TOzCoalface& f) { f.Mech.Mmax = 1.8; },
         "\"Тип механизации\" (страница \"Технология\"): сечение забоя по средству механизации не "
         "определено"},
        {0, [](TOzCoalface& f) { f.ID.SeriesCount = 4; },
         "Последовательно проветриваемых забоев может быть не более трех"},
    };
    for (const Case& c : cases) {
        OzData().OzCoalfaces.clear();
        Log log;
        TOzCoalface& f = addFace();
        c.change(f);
        EXPECT_FALSE(CalculateOzFace(0, c.method, &log)) << c.error.toStdString();
        EXPECT_TRUE(log.lines.contains("Error: " + c.error)) << log.lines.join("|").toStdString();
    }
    // Kdpl 0.99 passes the check.
    OzData().OzCoalfaces.clear();
    TOzCoalface& f = addFace();
    f.ID.Kdpl = 0.99;
    Log log;
    CalculateOzFace(0, 0, &log);
    EXPECT_FALSE(log.lines.join("|").contains("коэффициент дегазации должен быть меньше 1"));
}

TEST_F(Driver, ShieldSectionDepression) {
    TOzCoalface& f = addFace();
    f.ID.System = 3;
    f.ID.Cycles = 3;
    f.ID.ChuteSpacing = 10;
    f.ID.ShearerHours = 12;
    ASSERT_TRUE(CalculateOzFace(0, 0, nullptr));
    EXPECT_EQ(f.Huch, 10.0);
    EXPECT_TRUE(hasLine("Hуч = 10,00 [6.13], принято Rтн = 0,10 кмюрг, Qуч = 10 m3/cек"));
    EXPECT_GT(f.ShieldQ1, 0.0);
}

// The face volume and a3 use the seam's dip and volatile yield from the
// first calculation on, not the face's own values that the calculation
// overwrites with the seam's.
TEST_F(Driver, FirstCalculationUsesTheSeamsDipAndVolatiles) {
    for (int system : {0, 3}) {
        OzData().OzCoalfaces.clear();
        TOzCoalface& f = addFace();
        f.ID.System = uint8_t(system);
        f.ID.Cycles = 3;
        f.ID.ChuteSpacing = 10;
        f.ID.ShearerHours = 12;
        f.ID.Dip = 0;
        f.ID.Vdaf = 0;
        f.Suite.Plast[0].ID.Dip = 60;
        ASSERT_TRUE(CalculateOzFace(0, 0, nullptr)) << system;
        const double volume = f.VozAux, a3 = f.Alfa3;
        EXPECT_EQ(f.ID.Dip, 60.0);
        EXPECT_EQ(f.ID.Vdaf, 25.0);
        ASSERT_TRUE(CalculateOzFace(0, 0, nullptr)) << system;
        EXPECT_EQ(f.VozAux, volume) << system;
        EXPECT_EQ(f.Alfa3, a3) << system;
        // a3 of a volatile yield of 25 %: between 0.28 at 18 and 0.43 at 26.
        EXPECT_NEAR(a3, 0.28 + (0.43 - 0.28) * 7.0 / 8.0, 1e-9) << system;
    }
}

TEST_F(Driver, LastFaceOfASeries) {
    TOzCoalface& f = addFace();
    f.ID.SeriesCount = 3;
    f.SeriesQ = {0, 600, 700, 0};
    for (int i = 1; i <= 3; ++i) {
        f.ID.SeriesNo = i;
        ASSERT_TRUE(CalculateOzFace(0, 0, nullptr)) << i;
    }
    EXPECT_NEAR(f.Res.Quch, f.SeriesQ[3] * f.Res.Kutv, 1e-9);
    EXPECT_TRUE(hasLine("  Q уч = " + FloatToStrFixed(f.Res.Quch, 2)));
}

// A later position runs only on the earlier positions' figures the record
// holds, each refused naming the first one missing; a run of a position
// leaves the later ones while its figures come out the same, and voids them
// when its data gave others.
TEST_F(Driver, APositionOfASeriesRunsOnTheEarlierOnesOfItsRecord) {
    TOzCoalface& f = addFace();
    f.ID.SeriesCount = 3;
    auto runAt = [&](int k) {
        f.ID.SeriesNo = k;
        messages.clear();
        return CalculateOzFace(0, 0, nullptr);
    };
    for (int k : {3, 2}) {
        EXPECT_FALSE(runAt(k)) << k;
        ASSERT_EQ(messages.size(), 1u) << k;
        EXPECT_TRUE(messages[0].contains("рассчитайте сначала забой 1")) << messages[0].toStdString();
    }
    ASSERT_TRUE(runAt(1));
    EXPECT_FALSE(runAt(3));
    EXPECT_TRUE(messages.value(0).contains("рассчитайте сначала забой 2")) << messages.value(0).toStdString();
    // The stopped run at 3 leaves position 1.
    EXPECT_EQ(f.SeriesHeld[1], TOzSeriesHeld::ReleaseAndAir);
    ASSERT_TRUE(runAt(2));
    ASSERT_TRUE(runAt(3));
    const auto held = f.SeriesHeld;
    const auto air = f.SeriesQ;
    ASSERT_TRUE(runAt(1));
    EXPECT_EQ(f.SeriesHeld, held);
    EXPECT_EQ(f.SeriesQ, air);
    f.ID.ArTech = 1200;
    ASSERT_TRUE(runAt(1));
    EXPECT_EQ(f.SeriesHeld[2], TOzSeriesHeld::None);
    EXPECT_EQ(f.SeriesHeld[3], TOzSeriesHeld::None);
    EXPECT_FALSE(runAt(3));
}

// A position beyond the series' count names no face of that series: the
// face is refused naming both fields, whatever its record holds, and the
// positions within the count run as before.
TEST_F(Driver, APositionBeyondTheSeriesCountIsRefusedByName) {
    TOzCoalface& f = addFace();
    struct TCase {
        int count, position;
    } cases[] = {{2, 3}, {1, 2}, {0, 3}};
    for (const TCase& c : cases) {
        f.ID.SeriesCount = c.count;
        f.ID.SeriesNo = c.position;
        messages.clear();
        EXPECT_FALSE(CalculateOzFace(0, 0, nullptr)) << c.count << ' ' << c.position;
        ASSERT_EQ(messages.size(), 1u) << c.count << ' ' << c.position;
        const QString& m = messages[0];
        EXPECT_TRUE(m.contains(QStringLiteral("\"Номер послед.проветр.забоя\" (страница \"Технология\") = %1")
                                   .arg(c.position)) &&
                    m.contains(QStringLiteral("\"Кол.посл.проветриваемых забоев\" (страница \"Технология\") = %1")
                                   .arg(c.count)))
            << m.toStdString();
    }
    f.ID.SeriesCount = 2;
    f.ID.SeriesNo = 1;
    EXPECT_TRUE(CalculateOzFace(0, 0, nullptr));
    f.ID.SeriesNo = 2;
    EXPECT_TRUE(CalculateOzFace(0, 0, nullptr));
}

// A written .NGI text with field `index` (counted after the tag) of the
// `nth` line tagged `tag` replaced by `value`.
QString withField(const QString& text, const QString& tag, int nth, int index,
                  const QString& value) {
    QStringList lines = text.split(QStringLiteral("\r\n"));
    int seen = 0;
    for (QString& l : lines) {
        if (l.section(QLatin1Char(';'), 0, 0) != tag || seen++ != nth)
            continue;
        QStringList fields = l.split(QLatin1Char(';'));
        fields[index + 1] = value;
        l = fields.join(QLatin1Char(';'));
    }
    return lines.join(QStringLiteral("\r\n"));
}

// The lines of the protocol that name a number taken as 0.
QStringList takenAsZeroLines(const QStringList& protocol) {
    QStringList out;
    for (const QString& l : protocol)
        if (l.startsWith(QStringLiteral("Не число в ")))
            out << l;
    return out;
}

TEST_F(Driver, FileTextsThatAreNoNumbersAreNamedInTheProtocolUntilTyped) {
    addFace().AnalogQinFace = 3.5;
    QString clean;
    WriteNgiText(OzData(), 0, clean);
    struct Case {
        const char* tag;
        int index;
        const char* text;
        const char* line; // the protocol's line; empty when the field is read after all
    };
    const Case cases[] = {
        {"P", 13, "228м", "Не число в общих данных: H0 = \"228м\", принято 0"},
        {"N", 2, "шестьсот",
         "Не число в данных очистного забоя \"Лава\": Depth = \"шестьсот\", принято 0"},
        {"T", 14, "2,0",
         "Не число в данных очистного забоя \"Лава\": ShearerScheme = \"2,0\", принято 0"},
        {"T", 16, "1o", "Не число в данных очистного забоя \"Лава\": People = \"1o\", принято 0"},
        {"I", 26, "-0,1x",
         "Не число в данных очистного забоя \"Лава\": Fan.A = \"-0,1x\", принято 0"},
        // The analog's main intake has a field of its own beside the
        // freshening stream's.
        {"A", 10, "четыре",
         "Не число в данных очистного забоя \"Лава\": AnalogQinFace = \"четыре\", принято 0"},
        {"S", 2, "сто",
         "Не число в данных очистного забоя \"Лава\", пласт \"k1\": Hi = \"сто\", принято 0"},
    };
    QString spoilt = clean;
    QStringList expected;
    for (const Case& c : cases) {
        spoilt =
            withField(spoilt, QString::fromLatin1(c.tag), 0, c.index, QString::fromUtf8(c.text));
        if (*c.line)
            expected << QString::fromUtf8(c.line);
    }

    QTemporaryDir dir;
    auto calculateFile = [&](const QString& text) {
        const QString file = dir.filePath(QStringLiteral("лава.ngi"));
        EXPECT_TRUE(OzWriteTextFile(file, text));
        EXPECT_TRUE(ReadNgiFile(OzData(), file));
        OzData().OzProtocol.clear();
        CalculateOzFace(0, 0, nullptr);
        return takenAsZeroLines(take());
    };
    EXPECT_EQ(calculateFile(clean), QStringList());
    // The file opens and its numbers read as ever: an unread text is 0.
    EXPECT_EQ(calculateFile(spoilt), expected);
    TOzCoalface& f = OzData().OzCoalfaces.at(0);
    EXPECT_EQ(f.ID.Depth, 0.0);
    EXPECT_EQ(f.ID.People, 0.0);
    EXPECT_EQ(f.ID.ShearerScheme, 0);
    EXPECT_EQ(f.ID.Fan.A, 0.0);
    EXPECT_EQ(f.Suite.Plast[0].ID.Hi, 0.0);
    EXPECT_EQ(OzData().OzConfig.H0, 0.0);
    EXPECT_EQ(f.AnalogQinFace, 0.0);
    // Named once in every calculation.
    CalculateOzFace(0, 0, nullptr);
    EXPECT_EQ(takenAsZeroLines(take()), expected);

    // Values set since replace the texts: those fields are named no more.
    f.ID.Depth = 600;
    f.ID.People = 10;
    QStringList rest = expected;
    rest.removeAt(3);
    rest.removeAt(1);
    CalculateOzFace(0, 0, nullptr);
    EXPECT_EQ(takenAsZeroLines(take()), rest);
    f.ID.Depth = 0; // and stay forgotten when set back to 0
    CalculateOzFace(0, 0, nullptr);
    EXPECT_EQ(takenAsZeroLines(take()), rest);

    // Saving writes the numbers taken, as before, so the file reopens clean.
    const QString saved = dir.filePath(QStringLiteral("сохранен.ngi"));
    ASSERT_TRUE(WriteNgiFile(OzData(), saved));
    ASSERT_TRUE(ReadNgiFile(OzData(), saved));
    CalculateOzFace(0, 0, nullptr);
    EXPECT_EQ(takenAsZeroLines(take()), QStringList());
}

// Every number field of the file that the reading names is one the
// calculation can look up, so none is left out of the protocol.
TEST_F(Driver, EveryNumberFieldOfTheFileCanBeNamed) {
    addFace();
    QString clean;
    WriteNgiText(OzData(), 0, clean);
    QStringList lines = clean.split(QStringLiteral("\r\n"));
    for (QString& l : lines) {
        const QString tag = l.section(QLatin1Char(';'), 0, 0);
        if (!QStringLiteral("PNTGDIAS").contains(tag) || tag.isEmpty())
            continue;
        QStringList fields = l.split(QLatin1Char(';'));
        for (int i = 1; i < fields.size(); ++i) {
            double v = 0;
            if (TryTextToFloat(fields[i].trimmed(), v))
                fields[i] = QStringLiteral("x");
        }
        l = fields.join(QLatin1Char(';'));
    }
    ASSERT_TRUE(ReadNgiText(OzData(), lines.join(QStringLiteral("\r\n"))));
    TOzCoalface& f = OzData().OzCoalfaces.at(0);
    const size_t remembered = OzData().OzConfig.UnreadNumbers.size() + f.UnreadNumbers.size();
    EXPECT_GT(remembered, 120u);
    EXPECT_EQ(size_t(OzFieldsTakenAsZero(OzData().OzConfig, f).size()), remembered);
}

// --- the face's seam, found by its number ----------------------------------------

// The example face "Лава 1-В" on seam k5 of the suite k4, k5, k6 (rows 1 to
// 3, numbered 1 to 3), its mechanisation widened so that every seam's
// thickness fits, with the suite's seams renumbered and put in the rows
// given: seam k of the example (0 k4, 1 k5, 2 k6) gets the number beside
// it, the face and the seam order the number given to k5.
class ExampleSeam : public OzFaceCalcTest {
protected:
    struct TRow {
        int seam;
        int number;
    };
    TOzCoalface& example(const std::vector<TRow>& rows, int faceSeam) {
        TOzDataSet read;
        const bool ok = ReadNgiFile(read, QStringLiteral(VZ_EXAMPLE_FACE_FILE));
        EXPECT_TRUE(ok);
        OzData().OzConfig = read.OzConfig;
        SetOzUnits(OzData().OzConfig, 1);
        OzData().OzCoalfaces = read.OzCoalfaces;
        TOzCoalface& f = OzData().OzCoalfaces.at(0);
        f.Mech.Mmin = 0.5;
        f.Mech.Mmax = 3.0;
        f.Mech.Smin = 2.0;
        f.Mech.Smax = 6.2;
        const TOzSvita given = f.Suite;
        for (size_t i = 0; i < rows.size(); ++i) {
            TOzPlastID& p = f.Suite.Plast[i].ID;
            p = given.Plast[size_t(rows[i].seam)].ID;
            p.Number = rows[i].number;
            // As the suite's grid gives it to the calculation.
            p.X = XdafToXgm(p.Az, p.W, p.Xg);
        }
        f.ID.SeamNo = faceSeam;
        ClearSeamOrder(f.Suite);
        AppendSeamOrder(f.Suite, faceSeam);
        return f;
    }
    // The figures of a run that a seam's data reach.
    static std::vector<std::pair<const char*, double>> figures(const TOzCoalface& f) {
        const TOzRes& r = f.Res;
        return {{"Qoz", r.Qoz},       {"Quch", r.Quch},    {"Qvx", r.Qvx},
                {"X", r.X},           {"Xdaf", r.Xdaf},    {"Xo", r.Xo},
                {"Ioz", r.Ioz},       {"Iuch", r.Iuch},    {"qspTotal", r.qspTotal},
                {"SozMin", r.SozMin}, {"Kutv", r.Kutv},    {"mp", f.ID.SeamThickness},
                {"Dip", f.ID.Dip},    {"Gama", f.ID.Gama}, {"Ash", f.ID.Ash},
                {"Vdaf", f.ID.Vdaf}};
    }
};

// Rows in another order than their numbers, or numbers with gaps: the face
// is calculated on its own seam, every figure of it, as with the suite
// numbered 1, 2, 3 in the order of its rows; with the suite's gas calculation
// and without it.
TEST_F(ExampleSeam, RowsInAnyOrderAndNumbersWithGapsGiveTheFiguresOfTheFacesSeam) {
    struct TCase {
        const char* what;
        std::vector<TRow> rows;
        int faceSeam;
    };
    const TCase cases[] = {
        {"rows numbered 2, 1, 3", {{1, 2}, {0, 1}, {2, 3}}, 2},
        {"numbers 1, 3, 5", {{0, 1}, {1, 3}, {2, 5}}, 3},
        {"numbers 5, 3, 1 from the bottom seam up", {{2, 5}, {1, 3}, {0, 1}}, 3},
        {"the face's seam in the last row", {{0, 7}, {2, 9}, {1, 4}}, 4},
    };
    // Without the suite's calculation the face keeps its own coal data.
    const auto setUp = [](TOzCoalface& f, int suite) {
        OzData().OzConfig.SuiteFlag = suite;
        if (suite == 0) {
            f.ID.Gama = 1.32;
            f.ID.Moisture = 6;
            f.ID.Ash = 10;
            f.ID.Vdaf = 28;
            f.ID.Dip = 7;
        }
    };
    for (const int suite : {1, 0}) {
        SCOPED_TRACE(suite ? "with the suite's gas calculation" : "without it");
        setUp(example({{0, 1}, {1, 2}, {2, 3}}, 2), suite);
        Log plainLog;
        ASSERT_TRUE(CalculateOzFace(0, OzData().OzConfig.Method, &plainLog))
            << plainLog.lines.join('\n').toStdString();
        const auto expected = figures(OzData().OzCoalfaces.at(0));
        const TOzRes& plain = OzData().OzCoalfaces.at(0).Res;
        ASSERT_GT(plain.Qoz, 0.0);
        if (suite == 1) {
            // The example's own figures, as they were before any renumbering
            // was taken by the seam's number.
            EXPECT_NEAR(plain.Qoz, 989.39, 0.005);
            EXPECT_NEAR(plain.Quch, 1942.59, 0.005);
            EXPECT_NEAR(plain.X, 13.86, 1e-9);
        }
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.what);
            TOzCoalface& f = example(c.rows, c.faceSeam);
            setUp(f, suite);
            Log log;
            ASSERT_TRUE(CalculateOzFace(0, OzData().OzConfig.Method, &log))
                << log.lines.join('\n').toStdString();
            const auto got = figures(f);
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i].second, expected[i].second,
                            1e-9 * (1 + std::abs(expected[i].second)))
                    << got[i].first;
        }
    }
}

// A face's seam number that no row has, or that two rows have, and a seam
// order entry that two rows have, are refused naming the number and the
// rows; a layer outside 1 to 3 is refused by its name, never taken as
// another; an empty layer (0) is the first.
TEST_F(ExampleSeam, ANumberOfNoSeamOrOfTwoAndALayerOutsideItsSeamAreRefusedByName) {
    struct TCase {
        const char* what;
        std::vector<TRow> rows;
        int faceSeam;
        std::function<void(TOzCoalface&)> change;
        QString error; // empty: the run goes through
    };
    const auto none = [](TOzCoalface&) {};
    const TCase cases[] = {
        {"a number no row has",
         {{0, 1}, {1, 2}, {2, 3}},
         4,
         none,
         "\"Номер пласта в свите\" (страница \"Забой\") = 4: такого пласта нет в свите (номера пластов свиты: 1, 2, 3)"},
        {"a number two rows have",
         {{0, 2}, {1, 2}, {2, 3}},
         2,
         none,
         "\"Номер пласта в свите\" (страница \"Забой\") = 2 указан у нескольких пластов свиты: строка 1 (\"k4\"), "
         "строка 2 (\"k5\")"},
        {"an order entry two rows have",
         {{0, 3}, {1, 2}, {2, 3}},
         2,
         [](TOzCoalface& f) { AppendSeamOrder(f.Suite, 3); },
         "Ошибки в данных по свите. В порядке отработки указан пласт 3, а этот номер указан у "
         "нескольких пластов свиты: строка 1 (\"k4\"), строка 3 (\"k6\")"},
        {"layer 4",
         {{0, 1}, {1, 2}, {2, 3}},
         2,
         [](TOzCoalface& f) { f.ID.LayerNo = 4; },
         "\"Номер слоя\" (страница \"Технология\") = 4 недопустим: слой пласта может быть 1, 2 или 3"},
        {"layer -2",
         {{0, 1}, {1, 2}, {2, 3}},
         2,
         [](TOzCoalface& f) { f.ID.LayerNo = -2; },
         "\"Номер слоя\" (страница \"Технология\") = -2 недопустим: слой пласта может быть 1, 2 или 3"},
        {"layer 0, the first",
         {{0, 1}, {1, 2}, {2, 3}},
         2,
         [](TOzCoalface& f) { f.ID.LayerNo = 0; },
         QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzCoalface& f = example(c.rows, c.faceSeam);
        c.change(f);
        Log log;
        messages.clear();
        OzData().OzProtocol.clear();
        const bool ran = CalculateOzFace(0, OzData().OzConfig.Method, &log);
        if (c.error.isEmpty()) {
            EXPECT_TRUE(ran) << log.lines.join('\n').toStdString();
            // The first layer is the run's, named in its protocol; the face
            // keeps its layer as given.
            EXPECT_EQ(f.ID.LayerNo, 0);
            EXPECT_TRUE(hasLine("Не задано \"Номер слоя\" (0): принято 1"))
                << protocol().join('\n').toStdString();
            continue;
        }
        EXPECT_FALSE(ran);
        EXPECT_TRUE(log.lines.contains("Error: " + c.error)) << log.lines.join('\n').toStdString();
        EXPECT_TRUE(hasLine(c.error)) << protocol().join('\n').toStdString();
        EXPECT_EQ(f.Res.State, TOzResState::None);
    }
}

// The example face ventilated by scheme 1М without isolated removal, its
// goaf not degassed and its roof held by full backfill (basin 1 gives
// Kут.в 1): the air by methane is the figure of its [7.21] line, the face
// gets at least that, and only the check of local accumulations is left out.
// With caving the air by methane is computed as ever.
TEST_F(ExampleSeam, Scheme1MWithFullBackfillKeepsItsAirByMethane) {
    struct TCase {
        const char* what;
        int roofControl;
        bool backfill;
    };
    for (const TCase& c : {TCase{"full backfill", 3, true}, TCase{"caving", 0, false}}) {
        SCOPED_TRACE(c.what);
        TOzCoalface& f = example({{0, 1}, {1, 2}, {2, 3}}, 2);
        OzData().OzConfig.Basin = 1;
        f.SchemeCode = {QChar(0), QChar(u'М'), QChar(0), QChar(u'в'), QChar(u'п'), QChar(0)};
        f.ID.Kdvp = 0;
        f.ID.RoofControl = uint8_t(c.roofControl);
        OzData().OzProtocol.clear();
        Log log;
        ASSERT_TRUE(CalculateOzFace(0, OzData().OzConfig.Method, &log))
            << log.lines.join('\n').toStdString();
        // The figure of the last [7.21] line: the pass the load was taken in.
        double figure = -1;
        const QString tail = QStringLiteral(" м3/с [7.21]");
        for (const QString& l : protocol()) {
            if (l.startsWith(QStringLiteral("Кол-во воздуха по выделению метана Qоч")) &&
                l.endsWith(tail)) {
                ASSERT_TRUE(TryTextToFloat(
                    l.section(QStringLiteral(" = "), -2, -2).section(QLatin1Char(' '), 0, 0),
                    figure))
                    << l.toStdString();
            }
        }
        const TOzRes& r = f.Res;
        EXPECT_GT(figure, 0.0);
        EXPECT_NEAR(r.QozCH4, figure, 0.005);
        EXPECT_GE(r.Qoz, r.QozCH4);
        EXPECT_EQ(r.Kutv == 1.0, c.backfill) << r.Kutv;
        EXPECT_EQ(hasLineStarting(
                      QStringLiteral("Проверка по местным скоплениям метана не производится")),
                  c.backfill);
    }
}

// A suite of two seams, the face on layer 1 of seam 1 (the example's k5)
// and seam 2 30 m below it. The face takes its seam as it stood when its
// layer was first worked: a seam worked after it does not relieve it, one
// worked before it does, and the seam listed again (worked in two layers)
// does not take from the face what its first working gave.
TEST_F(ExampleSeam, OnlySeamsWorkedBeforeTheFacesSeamRelieveIt) {
    const auto run = [this](const std::vector<int32_t>& order, bool twoLayers) {
        TOzCoalface& f = example({{1, 1}, {2, 2}}, 1);
        f.Suite.Count = 2;
        f.Suite.Plast[1].ID.Hi = f.Suite.Plast[0].ID.Hi + 30;
        if (twoLayers) {
            f.Suite.Plast[0].ID.Mb1 = 1.0;
            f.Suite.Plast[0].ID.Mb2 = 0.9;
        }
        ClearSeamOrder(f.Suite);
        for (const int32_t seam : order)
            AppendSeamOrder(f.Suite, seam);
        Log log;
        EXPECT_TRUE(CalculateOzFace(0, OzData().OzConfig.Method, &log))
            << log.lines.join('\n').toStdString() << messages.join('|').toStdString();
        return f;
    };
    struct TCase {
        const char* what;
        std::vector<int32_t> order, same;
        bool twoLayers;
    };
    const TCase cases[] = {
        {"the face's seam first, then seam 2", {1, 2}, {1}, false},
        {"the face's seam twice", {1, 1}, {1}, true},
        {"the face's seam, seam 2, the face's seam", {1, 2, 1}, {1}, true},
        {"seam 2, then the face's seam twice", {2, 1, 1}, {2, 1}, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TOzCoalface expectedFace = run(c.same, c.twoLayers);
        ASSERT_GT(expectedFace.Res.QozCH4, 0.0);
        const TOzCoalface face = run(c.order, c.twoLayers);
        const auto expected = figures(expectedFace);
        const auto got = figures(face);
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i].second, expected[i].second,
                        1e-9 * (1 + std::abs(expected[i].second)))
                << got[i].first;
        EXPECT_NEAR(face.Res.QozCH4, expectedFace.Res.QozCH4, 1e-9 * expectedFace.Res.QozCH4);
    }
    // Seam 2 worked first: the face's seam relieved, never below its residual.
    const TOzCoalface alone = run({1}, false);
    EXPECT_NEAR(alone.Res.X, 13.86, 1e-9);
    const TOzCoalface relieved = run({2, 1}, false);
    const std::pair<const char*, double TOzRes::*> lower[] = {{"X", &TOzRes::X},
                                                              {"Ioz", &TOzRes::Ioz},
                                                              {"QozCH4", &TOzRes::QozCH4},
                                                              {"Qoz", &TOzRes::Qoz}};
    for (const auto& [name, field] : lower) {
        EXPECT_GT(relieved.Res.*field, 0.0) << name;
        EXPECT_LE(relieved.Res.*field, alone.Res.*field) << name;
    }
    EXPECT_LT(relieved.Res.X, alone.Res.X);
    EXPECT_GE(relieved.Res.X, relieved.Res.Xo);
}

} // namespace
