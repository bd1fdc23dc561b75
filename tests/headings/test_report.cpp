// The fixed-width text reports: the input data of a heading and the header
// of the table along the heading.
#include "PvTestSupport.h"
#include "VentPvReportText.h"

#include <QRegularExpression>

namespace {

// Runs the text report builders on one heading and compares the result line by line. SetUp fills
// the common data and the heading, each test changes the fields it is about, report() builds the
// lines, and expected() turns the literals, written with a decimal point, into the separator the
// test was given as its parameter. Widths, padding and row order therefore all count.
class PvReport : public PvCalcTest {
protected:
    void SetUp() override {
        PvCalcTest::SetUp();
        common.Datras = QStringLiteral("01.02.2026");
        common.Regnom = QStringLiteral("12-34");
        SetConveyorHeading(id);
    }
    // The value part of a table row (after its 44-character label) in the
    // test's separator; texts that hold a point stay as they are.
    static QStringList expected(const QStringList& pointLines, const QStringList& keep = {}) {
        QStringList out;
        for (const QString& l : pointLines) {
            // The split at 44 leaves points inside labels alone and changes a point only between
            // two digits, so with a comma ":    620.00:" becomes ":    620,00:". The date in the
            // first line keeps its points because that line has no leading colon. Rows listed in
            // keep pass through whole.
            if (l.startsWith(QLatin1Char(':')) && l.size() > 44 && !keep.contains(l))
                out << l.left(44) + QString(l.mid(44)).replace(
                                        QRegularExpression(QStringLiteral("(\\d)\\.(\\d)")),
                                        QStringLiteral("\\1") + GetParam() + QStringLiteral("\\2"));
            else
                out << l;
        }
        return out;
    }
    static void expectLines(const QStringList& got, const QStringList& want) {
        // ASSERT needs a function returning void. On a size mismatch it leaves this helper before
        // the loop can index past the shorter list.
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].toStdString(), want[i].toStdString()) << i;
    }
    QStringList report() const {
        QStringList lines;
        // These three numbers come back in the output: 230 as the distance between the crosscuts
        // of a paired heading, 2.64 as the X-X0 result of the analog block, and 620 as the
        // pipeline length 620.00.
        ReportPvInputData(lines, common, id, analog, 230, 2.64, 620);
        return lines;
    }
    TPvCommon common;
    TPvID id;
    TPvIDAnalog analog;
};

const QStringList kHead = {
    QStringLiteral("01.02.2026  12-34"),
    QStringLiteral("Таблица"),
    QStringLiteral("Исходные данные для расчета проветривания выработки"),
    QStringLiteral("Конвейерный штрек"),
    QStringLiteral(":-----------------------------------------------------:"),
};

// Four rows depend on the flag: the driving method, the dead-end length, the distance between
// crosscuts and the pillar width. The last two show a dash for a single heading, while the
// dead-end length is left blank. Keep the order, since AnalogBlockAndLongTexts replaces rows 1 and
// 11 by index.
QStringList rowsBeforeDiesel(bool single) {
    return {
        QStringLiteral(":Средства проведения выработки             :  Комбайн :"),
        QStringLiteral(":Место проведения выработки                :   По углю"),
        single ? QStringLiteral(":Способ проведения выработки               :  Одиночн.:")
               : QStringLiteral(":Способ проведения выработки               :  Спарен. :"),
        QStringLiteral(":Глубина проведения выработки, м           :       650:"),
        QStringLiteral(":Длина выработки, м                        :       600:"),
        single ? QStringLiteral(":Длина тупиковой части спар. выработок, м  :          :")
               : QStringLiteral(":Длина тупиковой части спар. выработок, м  :    600.00:"),
        QStringLiteral(":Длина трубопровода, м                     :    620.00:"),
        QStringLiteral(":Cечение выработки в свету и по углю, м2   :12.5/ 10.2:"),
        QStringLiteral(":Полная мощность угольных пачек пласта, м  :      1.20:"),
        QStringLiteral(":Средняя плотность угля, т/м3              :      1.35:"),
        QStringLiteral(":Выход летучих веществ, %                  :     30.50:"),
        QStringLiteral(":Метаноносность угля Xг,X0г,м3/т           : 8.0/ 2.6"),
        QStringLiteral(":Коэффициент дегазации пласта, доли ед.    :      0.40:"),
        QStringLiteral(":Скорость подвигания забоя, м/сут          :      5.00:"),
        QStringLiteral(":Произв. комбайна,т/мин / Подв за цикл, м  :      0.30:"),
        QStringLiteral(":Масса взрываемых ВВ по углю и породе, кг  : 0.0/  0.0:"),
        QStringLiteral(":Подвигание за взрывание, м                :      0.00:"),
        QStringLiteral(":Число одновременно работающих людей       :         8:"),
        single ? QStringLiteral(":Расстояние между перемычками, м           :         -:")
               : QStringLiteral(":Расстояние между перемычками, м           :    230.00:"),
        single ? QStringLiteral(":Ширина целика между спар. выработками, м  :         -:")
               : QStringLiteral(":Ширина целика между спар. выработками, м  :     20.00:"),
    };
}

// These rows follow the diesel rows or, when there are none, come straight after
// rowsBeforeDiesel().
const QStringList kTail = {
    QStringLiteral(":Диаметр трубопровода, м                   :      0.80:"),
    QStringLiteral(":Минимальная скорость движения воздуха,м/с :      0.25:"),
    QStringLiteral(":Допустимая по ПБ концентрация метана, %   :      1.00:"),
    QStringLiteral(":Концентрация метана в поступающей струе, %:      0.05:"),
    QStringLiteral(":Время проветривания после взрывания, мин  :     30.00:"),
    QStringLiteral(":Число поворотов трубопровода на 90/45град.:      2.00:"),
};

TEST_P(PvReport, SingleHeading) {
    // A line already in the list must survive in first place, which shows that the report appends
    // and does not clear.
    QStringList lines{QStringLiteral("кept")};
    ReportPvInputData(lines, common, id, analog, 230, 2.64, 620);
    const QStringList want = expected(QStringList{QStringLiteral("кept")} + kHead + rowsBeforeDiesel(true) + kTail);
    expectLines(lines, want);
}

TEST_P(PvReport, PairedHeadingWithDieselRows) {
    // Switching the kind from single to paired fills in the four rows that rowsBeforeDiesel(false)
    // changes.
    id.Ppv = 2;
    // A number of diesel locomotives above zero brings in the nine rows listed in diesel, placed
    // between the common rows and the tail.
    id.Ndzv = 2;
    id.TipDzv = QStringLiteral("ДЛ-Пример");
    id.Nmaxdzv = 45;
    id.Vdzv = 3.5;
    id.NobDzv = 2000;
    id.NcylDzv = 4;
    id.Qvgdzv = 0.0125;
    id.CNo2 = 0.05;
    // Four decimals are printed, so 0.00025 is expected as 0.0003.
    id.ANO2 = 0.00025;
    const QStringList diesel = {
        QStringLiteral(":Количество дизелевозов                    :         2:"),
        QStringLiteral(":Тип дизелевоза                            : ДЛ-Пример:"),
        QStringLiteral(":Мощность дизелевоза, л.с.                 :     45.00:"),
        QStringLiteral(":Объем двигателя, л.                       :    3.5000:"),
        QStringLiteral(":Количество оборотов двигателя в мин.      : 2000.0000:"),
        QStringLiteral(":Количество цилиндров                      :    4.0000:"),
        QStringLiteral(":Выход выхлопных газов, м3/мин,квт         :    0.0125:"),
        QStringLiteral(":Макс. концентр.  NO2 в выхлопных газах, % :    0.0500:"),
        QStringLiteral(":Допустимая концетрация NO2, %:            :    0.0003:"),
    };
    expectLines(report(), expected(kHead + rowsBeforeDiesel(false) + diesel + kTail));
}

TEST_P(PvReport, AnalogBlockAndLongTexts) {
    // With Prm at 1 the methane content row changes its label and loses its values, and the analog
    // block is added after the tail.
    id.Prm = 1;
    id.Mpv = 2; // a place name longer than ten characters widens its row
    analog.Nameva = QStringLiteral("Штрек-аналог №1");
    analog.Datea = QStringLiteral("04.02.26");
    analog.La = 500;
    analog.Sa = 11;
    analog.Mpa = 1.1;
    analog.Vpa = 4;
    analog.Vga = 31;
    analog.Qa = 300;
    analog.Ca = 0.6;
    analog.Ca0 = 0.05;
    QStringList rows = rowsBeforeDiesel(true);
    rows[1] = QStringLiteral(":Место проведения выработки                :По углю с присечкой породы");
    rows[11] = QStringLiteral(":Метаноносность угля x,x0, м3/т            :         :");
    // This row goes into keep because its date looks like decimals to the pattern: with a comma,
    // 04.02.26 would turn into 04,02,26.
    const QString date = QStringLiteral(":Дата проведения расчета                   :  04.02.26:");
    const QStringList block = {
        QStringLiteral(":                              :         :"),
        QStringLiteral(":  Д а н н ы е  д л я  р а с ч е т а  п о  :          :"),
        QStringLiteral(":  фактической газообильности              :          :"),
        QStringLiteral(":Наименование выработки-аналога            :Штрек-аналог №1:"),
        date,
        QStringLiteral(":Длина выработки                           :    500.00:"),
        QStringLiteral(":Площадь сечения выработки в свету, м2     :     11.00:"),
        QStringLiteral(":Полная мощность угольных пачек пласта, м  :      1.10:"),
        QStringLiteral(":Скорость подвигания забоя выработки, м/сут:      4.00:"),
        QStringLiteral(":Выход летучих веществ, %                  :     31.00:"),
        QStringLiteral(":Фактический расход воздуха,  м3/мин       :    300.00:"),
        QStringLiteral(":Концентрация метана в исходящей струе, %  :      0.60:"),
        QStringLiteral(":Концентрация метана перед вентилятором, % :      0.05:"),
        QStringLiteral(":  Р е з у л ь т а т ы  р а с ч е т а      :          :"),
        QStringLiteral(":Природная метаноносность ( X-X0 )         :      2.64:"),
        QStringLiteral(":---------------------------------------------------:"),
    };
    expectLines(report(), expected(kHead + rows + kTail + block, {date}));
}

TEST_P(PvReport, FirstLineAndHeader) {
    common.Regnom = QStringLiteral("РН-0123456789АБ");
    EXPECT_EQ(report().first(), QStringLiteral("01.02.2026  РН-0123456789АБ"));
    // Ten characters of date, two spaces and fifteen of registration number make 27, so nothing is
    // cut off.
    EXPECT_EQ(report().first().size(), 27);
    // Short values are not padded either: the two spaces follow the date directly.
    common.Datras = QStringLiteral("1.2.26");
    common.Regnom = QStringLiteral("7");
    EXPECT_EQ(report().first(), QStringLiteral("1.2.26  7"));

    // Unlike the input data report, this call replaces what the list held: the old text is gone
    // and ten header lines remain.
    QStringList lines{QStringLiteral("старый текст"), QString()};
    ReportPvLengthHeader(lines);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], QStringLiteral("   П А Р А М Е Т Р Ы   И   С Р Е Д С Т В А   П Р О В Е Д Е Н И Я"));
    EXPECT_EQ(lines[1], QString(77, QLatin1Char('-')));
    // The frame lines are 78 characters wide, one more than the dashed line above them. Table rows
    // have to match this width to line up.
    for (int i = 2; i < 10; ++i) {
        EXPECT_EQ(lines[i].size(), 78) << i;
    }
    EXPECT_EQ(lines[9], QStringLiteral("!-----!-----!--------!------!------!----!-----!-----!-----!-----!------!-----!"));
}

// A TEST_P suite runs nothing until it is instantiated with its parameters.
PV_INSTANTIATE(PvReport);

} // namespace
