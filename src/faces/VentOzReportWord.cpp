/*
 * Builds tables about one coal face, or takes a ready suite table, and appends them to one shared
 * Word report. Each table is first a plain text of rows ended by a line feed, with cells parted by
 * a tab or a semicolon, and the layout passed along with it has to use the same separator. The
 * report commands put up a wait message, get the table text, and hand it with title, layout and
 * note to appendReport, which writes into the session kept by session(). Results that a face
 * record does not hold appear as kOzNoResult in the two face tables.
 */
#include "VentOzReportWord.h"

#include "AUtils.h"
#include "VentOzWriteDanMemo.h"

#include <algorithm>
#include <cmath>

namespace {

// The holder is a static local: it is built at the first call and then shared by the whole
// program, so successive reports go through the same one and ResetOzReportSession acts on what
// they used.
TReportSessionHolder& session() {
    static TReportSessionHolder holder(QStringLiteral("Забои"));
    return holder;
}

QString pic(double value, int decimals) {
    return FloatToStrPicture(value, decimals);
}
// Rounded to the nearest whole number, halves to the even neighbour.
QString rounded(double value) {
    // The even rule depends on the default rounding mode of the floating-point environment: 1250.5
    // gives "1250" and 1251.5 gives "1252".
    return QString::number(qlonglong(std::nearbyint(value)));
}

const QString kWaitCaption = QStringLiteral("Ждите");
const QString kWaitText = QStringLiteral("Передача в Word...");

// Has to pass before a face is indexed: the commands cast the index to size_t, and -1 would become
// a huge number there.
bool hasFace(const TOzDataSet& data, int faceIndex) {
    return faceIndex >= 0 && faceIndex < int(data.OzCoalfaces.size());
}

bool appendReport(const QString& title, const QString& table, const TWordTableSpec& spec,
                  const QString& note, const TReportUi& ui) {
    // The lambda itself never refuses, so a false result comes from AppendReport. The note is
    // split at line feeds, each piece becoming a paragraph: "A\nB" gives A, B and a closing empty
    // paragraph. An empty note adds nothing, not even that empty paragraph.
    return OzReportSession().AppendReport(
        [&](TDocxDocument& doc, QString&) {
            AppendWordTable(doc, title, table, spec);
            if (!note.isEmpty()) {
                // The note is followed by CR CR: its paragraphs and an empty one.
                for (const QString& paragraph : note.split(QLatin1Char('\n')))
                    doc.AddParagraph(paragraph);
                doc.AddParagraph(QString());
            }
            return true;
        },
        ui.Message);
}

} // namespace

TDocxReportSession& OzReportSession() {
    return session().Use();
}

void ResetOzReportSession() {
    session().Reset();
}

// Leaves out line feeds and character 7, which Word uses in its end-of-cell mark; a carriage
// return still counts. So "a", CR, LF, "b" gives 3, and a cell mark of CR and character 7 gives 1.
// The count is in UTF-16 units, so a character outside the basic plane counts as two.
int CountOzWordTextChars(const QString& text) {
    return int(std::count_if(text.begin(), text.end(), [](QChar c) {
        return c.unicode() != 7 && c.unicode() != 10;
    }));
}

QString FormatFixed2(double value) {
    return FloatToStrFixed(value, 2);
}

// Gives the bare number. The results table states the unit once, in the heading row above the air
// rows, so a caller that prints this elsewhere has to name the unit itself.
QString FormatAirInUnits(double value, const TOzConfig& config) {
    return FormatFixed2(value / OzUnitDivisor(config.Units, config.UnitDivisor));
}

// Returns the end of a label, the cell separator and the value in one piece, so it fits only a
// table parted by ";". The value comes in per minute: 1200 gives ", м3/мин;1200" when Units is not
// 0, and otherwise ", м3/с;" followed by 1200 / 60 = 20 with two decimals.
QString FormatAirWithUnit(double value, const TOzConfig& config) {
    if (config.Units != 0)
        return QStringLiteral(", м3/мин;") + rounded(value);
    return QStringLiteral(", м3/с;") + FormatFixed2(value / 60.0);
}

// ---------------------------------------------------------------- texts

void BuildFaceInitialDataTable(const TOzCoalface& face, const TOzConfig& config, QString& text) {
    // The rows are added to whatever the text already holds, so the caller passes an empty string
    // to get one table. BuildSatelliteTable differs: it replaces the text.
    const TIDz& d = face.ID;
    // Each row is a label, a tab and a value, which is why WordFaceInitialData asks for the layout
    // with a tab as separator. Changing one without the other would leave the table unsplit.
    auto row = [&](const char* label, const QString& value) {
        text += QString::fromUtf8(label) + QLatin1Char('\t') + value + QLatin1Char('\n');
    };
    auto num = [&](const char* label, double value, int decimals) {
        row(label, pic(value, decimals));
    };
    // A result the record does not hold (a file keeps only some) is no 0.
    auto result = [&](const char* label, double TOzRes::*field, int decimals) {
        // The field comes as a pointer to member, so the test for a known result and the reading
        // of the value cannot drift apart to different fields. Two decimals go through
        // FormatFixed2, as in the results table; other counts go through pic.
        row(label, !OzResultKnown(face.Res, field) ? kOzNoResult
                   : decimals == 2                 ? FormatFixed2(face.Res.*field)
                                                   : pic(face.Res.*field, decimals));
    };
    // The sixth character of the scheme code, at index 5, is used by its character code and not as
    // a digit: a null character means 0 and drops the row on isolated removal, and another code
    // picks the name to print.
    const int pos6 = face.SchemeCode[5].unicode();
    text += QStringLiteral("Наименование параметра\tЗначение\n");
    num("Номер пласта в свите", d.SeamNo, 0);
    row("Направление отработки", d.Direction);
    num("Количество послед. проветриваемых оч.забоев", d.SeriesCount, 0);
    row("Схема проветривания", SchemeCodeText(face.SchemeCode));
    if (pos6 != 0)
        row("Предусматривается изолированный отвод метана",
            OzCodeName(IsolatedRemovalNames, pos6).rightJustified(10, QLatin1Char(' ')));
    row("Тип косплекса", face.Mech.Name);
    num("Нагрузка на забой по техн.факторам, т/сутки", d.ArTech, 0);
    row("Система разработки", OzCodeName(SystemNames, d.System));
    row("Способ выемки", OzCodeName(WinningNames, d.Winning));
    row("Схема работы комбайна", OzCodeName(ShearerSchemeShortNames, d.ShearerScheme));
    num("Время работы комбайна в сутки, часов", d.ShearerHours, 1);
    num("Количество работающих людей", d.People, 0);
    // A face without explosives gets no row here instead of a row with 0, so the number of rows
    // differs from face to face.
    if (d.Explosive != 0)
        num("Масса одновременно взрываемых ВВ, кг", d.Explosive, 0);
    num("Потери угля, %", d.CoalLoss, 1);
    num("Длина очистного забоя", d.Loz, 0);
    num("Длина столба", d.Lst, 0);
    num("Номер последовательно проветриваемого забоя", d.SeriesNo, 0);
    row("Способ управления кровлей", OzCodeName(RoofControlNames, d.RoofControl));
    num("Мощность пласта", d.SeamThickness, 2);
    num("Вынимаемая мощность пласта", MinedThickness(face), 2);
    num("Угол падения пласта", d.Dip, 0);
    result("Природная газоносность (с.б.м.), м3/т", &TOzRes::Xdaf, 2);
    result("Природная газоносность (г.м.), м3/т", &TOzRes::X, 2);
    result("Остаточная газоносность (с.б.м.), м3/т", &TOzRes::Xog, 2);
    result("Остаточная газоносность (г.м.), м3/т", &TOzRes::Xo, 2);
    num("Плотность угля, т/м3", d.Gama, 2);
    num("Выход летучих, %", d.Vdaf, 1);
    num("Влажность угля, %", d.Moisture, 1);
    num("Зольность угля, %", d.Ash, 1);
    row("Породы кровли", OzCodeName(RoofRockNames, d.RoofRocks));
    num("Коэффициент крепости пород", d.RockHardness, 1);
    num("Коэф. дегазации пласта", d.Kdpl, 2);
    num("Суммарный коэф. дегазации выработанного пространства", d.Kdvp, 2);
    row("Коэф. дегазации надрабатываемых пластов", FloatToStrGeneral(d.KdegSn));
    row("Коэф. дегазации подрабатываемых пластов", FloatToStrGeneral(d.KdegSp));
    row("Коэф. дегазации невынимаемой толщи", FloatToStrGeneral(d.KdegNtls));
    // OzRunValue gets the name of an input together with the value from the face record, and the
    // table prints what it returns. The rows below that call it work the same way, so their
    // figures need not equal the fields of d.
    num("Номер слоя", OzRunValue(face, QStringLiteral("edtNsl"), d.LayerNo), 0);
    row("Место проведения выемочного штрека", OzCodeName(OzDriftPlaceNames, d.GatePlace));
    num("Сечение выработки с подсв. струей, м2", d.Sfresh, 1);
    num("Мин. по ПБ скорость воздуха в забое, м/с",
        OzRunValue(face, QStringLiteral("vsmin"), d.Vmin), 2);
    num("Допустимая концентрация метана, %", OzRunValue(face, QStringLiteral("c"), d.C), 2);
    num("Концентрация метана в свежей струе, %", d.Co, 2);
    num("Конц. метана во 2 забой при посл. проветривании, %", d.C2, 2);
    // Chute spacing and speed, shield cycles and leakage through the shield are printed for system
    // codes from 3 up. With a code of 1 or 2 these four rows are missing altogether.
    if (d.System >= 3) {
        num("Расстояние между углесп. печами, м", d.ChuteSpacing, 1);
        num("Скорость проведения углесп. печей, м/сут.",
            OzRunValue(face, QStringLiteral("vsup"), d.ChuteSpeed), 1);
        num("Число циклов при щитовой системе", OzRunValue(face, QStringLiteral("ncsh"), d.Cycles),
            0);
        num("Утечки через щит.перекрытие,м3/мин", d.Qleak, 0);
    }
    num("Расход воздуха для подготовительных забоев, м3/мин", d.Qdev, 0);
    num("Утечки на выемочном участке, м3/мин.", d.QleakSection, 0);
    num("Площадь обнажения пласта забоем по 2 слою", d.Sobn, 0);
    result("Ширина усл. пояса газового дренирования", &TOzRes::Bzd, 1);
    num("Время проветривания после взрывания, мин.",
        OzRunValue(face, QStringLiteral("edtTprov"), d.tVent), 0);
    num("Время с момента обнажения невынимаемой толщи (Время обнажения надраб. слоя), сут.",
        d.Tn, 0);
    // The row shows the sum of two stored times: with Tost 120 and Tpr 30, the value handed to
    // OzRunValue is 150.
    num("Время с начала подготовки столба, сут.",
        OzRunValue(face, QStringLiteral("row:Tost"), d.Tost + d.Tpr), 0);
    result("Коэф. газоотдачи из отбитого угля", &TOzRes::A2, 3);
    num("Коэф. утечек воздуха через выр. простр.", OzRunValue(face, QStringLiteral("kpv"), d.Kpsh),
        1);
    num("Коэф. учитывающий условия выемки (табл.6.2)",
        OzRunValue(face, QStringLiteral("kuv"), d.Kuv), 1);
    num("Ширина захвата выемочной машины", OzRunValue(face, QStringLiteral("bm"), d.Rweb), 2);
    // The flag is a text, compared with "1" exactly. An empty text or another value leaves the row
    // out, so where the row appears it reads 1.
    if (d.DustFlag == QLatin1String("1"))
        row("Признак проведения расчета вентиляции по пыли (0/1)", d.DustFlag);
    // The analog face matters only for a calculation on its measured gas release, so its block is
    // printed for basis 1 and the table otherwise ends above. These figures are stored input,
    // which is why they are printed without a test for a known result.
    if (config.GasBasis == 1) {
        row("Лава-аналог", face.AnalogName);
        row("Дата замера", face.AnalogDate);
        num("Нагрузка на забой, т/сут.", face.AnalogAr, 0);
        num("Вынимаемая мощность пласта, м", face.AnalogM, 1);
        num("Длина очистного забоя, м", face.AnalogLoz, 0);
        num("Природная газоносность, м3/т", face.AnalogX, 1);
        num("Площадь обнажения 1 слоем, м2", face.AnalogSobn, 0);
        num("Время с начала подготовки, сут.", face.AnalogTpr, 0);
        num("Глубина разработки", face.AnalogDepth, 0);
        num("Расход метана в исходящей струе забоя, м3/мин.", face.AnalogQoutFace, 2);
        num("Расход метана в поступающей струе забоя, м3/мин.", face.AnalogQinFace, 2);
        // The analog block holds one intake value for both intake streams.
        num("Расход метана в струе подсвежения забоя, м3/мин.", face.AnalogQinFresh, 2);
        num("Расход метана в исходящей струе участка, м3/мин.", face.AnalogQoutSection, 2);
        num("Расход метана в поступающей струе участка, м3/мин.", face.AnalogQinSection, 2);
        num("Расход метана из выраб. пространсва, м3/мин.", face.AnalogIvp, 2);
    }
}

void BuildFaceResultsTable(const TOzCoalface& face, const TOzConfig& config, QString& text) {
    // Appends to the text like the initial data table, but parts the cells by ";", so no label
    // below may contain one. The choice of rows depends on the system of working, the place of the
    // face in a series, the scheme code and, for a few rows, on a figure being other than zero.
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const int pos6 = face.SchemeCode[5].unicode();
    auto row = [&](const char* label, const QString& value) {
        text += QString::fromUtf8(label) + QLatin1Char(';') + value + QLatin1Char('\n');
    };
    // A result the record does not hold (a file keeps only some) is no 0;
    // nor is a series figure the record does not hold.
    const bool held = r.State == TOzResState::Held;
    auto known = [&](double TOzRes::*field) { return OzResultKnown(r, field); };
    // Here k is the number of the face in its series, counted from 1, and serves directly as the
    // array index. Element 0 is not read by this table.
    auto release = [&](const char* label, int k) {
        row(label, OzSeriesReleaseKnown(face, k) ? FormatFixed2(face.SeriesI[size_t(k)])
                                                 : kOzNoResult);
    };
    // The air of each face of a series stands under the heading of the air
    // rows: in its unit, as the text report prints it.
    auto air = [&](const char* label, int k, const std::array<double, 4>& values) {
        // One helper serves both the accepted air and the freshening air of a series, with the
        // array passed in. The arrays have four elements, so k may go up to 3.
        row(label, OzSeriesAirKnown(face, k) ? FormatAirInUnits(values[size_t(k)], config)
                                             : kOzNoResult);
    };
    auto fixed = [&](const char* label, double TOzRes::*field) {
        row(label, known(field) ? FormatFixed2(r.*field) : kOzNoResult);
    };
    // For values from the input record, which need no test for being known; inUnits below is for
    // calculated fields and prints kOzNoResult when the record lacks one.
    auto inUnitsValue = [&](const char* label, double value) {
        row(label, FormatAirInUnits(value, config));
    };
    auto inUnits = [&](const char* label, double TOzRes::*field) {
        row(label, known(field) ? FormatAirInUnits(r.*field, config) : kOzNoResult);
    };
    auto withUnit = [&](const char* label, double TOzRes::*field) {
        if (known(field)) {
            text +=
                QString::fromUtf8(label) + FormatAirWithUnit(r.*field, config) + QLatin1Char('\n');
            return;
        }
        // The unit as the known value would give it, without a value.
        const QString unit = FormatAirWithUnit(0.0, config);
        // A trial call with 0 gives, for instance, ", м3/с;0.00"; cutting it just after the ";"
        // leaves ", м3/с;", and kOzNoResult then fills the value cell. The position of the ";" in
        // FormatAirWithUnit is therefore relied on here.
        text += QString::fromUtf8(label) + unit.left(unit.indexOf(QLatin1Char(';')) + 1) +
                kOzNoResult + QLatin1Char('\n');
    };
    auto right10 = [](const QString& t) { return t.rightJustified(10, QLatin1Char(' ')); };
    // Number 0 means a face outside a series. Within one, the series figures belong to its last
    // face: face 3 of 3 prints the air rows of all three, while face 2 of 3 gets neither those
    // rows nor the rows of a single face.
    const bool inSeries = d.SeriesNo != 0 && d.SeriesNo == d.SeriesCount;
    // Air rows of the series only where its calculations gave them.
    const bool seriesAir = inSeries && !OzSeriesAirLeftOut(face);

    text += QStringLiteral("Наменование параметра;Значение\n");
    // The content per dry ash-free mass, as the label says.
    fixed("Метаноносность угля (после подработки/надработки) (с.б.м.), м3/т", &TOzRes::Xdaf);
    fixed("Относительное метановыделение из пласта в оч.выраб., м3/т", &TOzRes::qpl);
    fixed("Относительное метановыделение из ВП, м3/т", &TOzRes::qvp);
    fixed("Относительное метановыделение из сближенных пластов(спутников),м3/т", &TOzRes::qsp);
    fixed("Относительное метановыделение из вмещающих пород, м3/т", &TOzRes::qpor);
    fixed("Площадь поперечного сечения призаб.пространства оч.выр-ки, м2", &TOzRes::SozMin);
    withUnit("Макс.расход воздуха,который можно подать в оч.выработку", &TOzRes::QozMax);
    row("Схема проветривания выемочного участка", SchemeCodeText10(face.SchemeCode));
    if (pos6 != 0)
        row("Предусматривается изолированный отвод метана",
            right10(OzCodeName(IsolatedRemovalNames, pos6)));
    row("Тип крепи (комплекса, агрегата)", right10(face.Mech.Name));
    row("Нагрузка на очистной забой горнотехническим факторам, т/сут", rounded(d.ArTech));
    row("Макс.допустимая по газовому фактору нагрузка на оч.забой,т/сут",
        known(&TOzRes::ArGas) ? rounded(r.ArGas) : kOzNoResult);
    fixed("Скорость подвигания очистного забоя, м/сут", &TOzRes::Voz);
    // This test comes first and so wins over the series: such a face gets the two totals without a
    // breakdown by source, even when it is the last of a series.
    if (d.System == 3 || r.LowerLayerDip != 0) {
        fixed("Абсолютное метановыделение в оч.выраб., м3/мин", &TOzRes::Ipl);
        fixed("Абсолютное метановыделение на выемочном уч., м3/мин", &TOzRes::Iuch);
    } else if (d.SeriesNo == 0) {
        row("Абсолютное метановыделение, м3/мин:", QString());
        fixed("- из пласта", &TOzRes::Ipl);
        fixed("- с поверхности выработки в забой", &TOzRes::Ipov);
        fixed("- с поверхности забоя", &TOzRes::Iop);
        fixed("- из отбитого угля (всего)", &TOzRes::Iou);
        fixed("-- из отбитого угля в лаве", &TOzRes::Iou1);
        fixed("-- из отбитого угля на штреке", &TOzRes::Iou2);
        fixed("- из выработанного пространства (всего)", &TOzRes::Ivp);
        fixed("-- из потерь угля", &TOzRes::Iep);
        fixed("-- из невынимаемого слоя", &TOzRes::Insl);
        fixed("-- из спутников", &TOzRes::Isp);
        fixed("-- из вмещающих пород", &TOzRes::Ipor);
        fixed("- в очистном забое (всего)", &TOzRes::Ioz);
        fixed("- на выемочном участке (всего)", &TOzRes::Iuch);
        fixed("- Отводимое дегазаций (всего)", &TOzRes::Ideg);
        fixed("-- из пласта", &TOzRes::IdegPl);
        fixed("-- из выработанного пространства", &TOzRes::IvpDeg);
        fixed("-- из спутников", &TOzRes::IdegSp);
        // A zero removes the row instead of printing it, unlike the other removal rows above,
        // which stay in the table with a zero.
        if (r.IdegNsl != 0.0)
            fixed("-- из невынимаемого слоя", &TOzRes::IdegNsl);
    } else if (d.SeriesNo == d.SeriesCount) {
        // A series of two gives two rows and the total of the section; the third row needs a
        // series of three. Each face is tested by itself, so one missing release does not hide the
        // others.
        release("Абсолютное метановыделение в 1-ом оч.забое, м3/мин", 1);
        release("Абсолютное метановыделение в 2-ом оч.забое, м3/мин", 2);
        if (d.SeriesNo == 3)
            release("Абсолютное метановыделение в 3-ем оч.забое, м3/мин", 3);
        fixed("Абсолютное метановыделение на выемочном уч., м3/мин", &TOzRes::Iuch);
    }
    // The heading names the unit for the inUnits rows that follow, which carry bare numbers. Its
    // value cell holds one blank, so the row still has two cells like the rest.
    if (config.Units == 1)
        row("Расход воздуха для проветривания очистной выработки,м3/мин : ", QStringLiteral(" "));
    else
        row("Расход воздуха для проветривания очистной выработки,м3/c : ", QStringLiteral(" "));
    inUnits("   - по выделению метана", &TOzRes::QozCH4);
    if (r.QozBlast != 0)
        inUnits("   - по газам, образующимся при взрывных работах", &TOzRes::QozBlast);
    inUnits("   - по максимальному числу людей в очистной выработке", &TOzRes::QozPeople);
    if (d.DustFlag == QLatin1String("1"))
        fixed("   - по пылевому фактору", &TOzRes::QozDust);
    fixed("   - по минимально допустимой скорости воздуха в очистной выработке", &TOzRes::QozVmin);
    // A single face has one accepted flow, with the unit in its own label. A series prints one
    // flow per face through air, in the unit of the heading, and prints none when its air figures
    // were left out.
    if (d.SeriesNo == 0) {
        withUnit("Принятый расход воздуха для проветривания очистной выработки", &TOzRes::Qoz);
    } else if (seriesAir) {
        air("Принятый расход воздуха для проветривания 1-го очист.забоя", 1, face.SeriesQ);
        air("Принятый расход воздуха для проветривания 2-го очист.забоя", 2, face.SeriesQ);
        if (d.SeriesNo == 3)
            air("Принятый расход воздуха для проветривания 3-го очист.забоя", 3, face.SeriesQ);
    }
    inUnits("Изолированный отвод смеси", &TOzRes::Qvp);
    if (d.SeriesNo == 0) {
        // For a single face the scheme decides whether there is a freshening row; a series lists
        // the freshening of each face without that test.
        if (OzSchemeFreshening(face.SchemeCode))
            inUnits("Расход воздуха на подсвежение", &TOzRes::Qdop);
    } else if (seriesAir) {
        air("Расход воздуха на подсвежение 1-го очистного забоя", 1, face.QdopPos);
        air("Расход воздуха на подсвежение 2-го очистного забоя", 2, face.QdopPos);
        if (d.SeriesNo == 3)
            air("Расход воздуха на подсвежение 3-го очистного забоя", 3, face.QdopPos);
    }
    withUnit("Расход воздуха для проветривания выемочного участка", &TOzRes::Quch);
    inUnitsValue("Расход воздуха для проветривания подготовительных выработок", d.Qdev);
    if (pos6 == 1)
        inUnits("Расход воздуха в смесительной камере", &TOzRes::Qsmk);
    inUnitsValue("Утечки воздуха через перемычки,изолирующие ВУ от старых ВП", d.QleakSection);
    // Codes 2 and 3 of the sixth position bring in the gas removal unit, as code 1 brought in the
    // mixing chamber above. The name of the unit has its own test, while its two fan figures are
    // printed only from a record in state Held.
    if (pos6 == 2 || pos6 == 3) {
        row("Тип газоотводящей установки", OzGasUnitKnown(r) ? r.GasUnitName : kOzNoResult);
        row("Производительность вентилятора, м3/с", held ? pic(r.GasUnitQ, 2) : kOzNoResult);
        row("Депрессия  вентиляиора, мм.в.ст.", held ? pic(r.GasUnitH, 2) : kOzNoResult);
    }
    fixed("Коэффициент неравномерности газовыделения в забое", &TOzRes::KnFace);
    fixed("Коэффициент неравномерности газовыделения на участке", &TOzRes::KnSection);
    fixed("Коэф, учит. движение воздуха по ВП,прилегающему к призабойному (Коз)", &TOzRes::Koz);
    fixed("Коэф, учитывающий утечки воздуха через выработанное пространство (Кутв)", &TOzRes::Kutv);
}

void BuildSatelliteTable(const TOzSvita& suite, QString& text) {
    // Assigning here discards what the text held before. The six headings match the six cells of a
    // row below and the six columns of OzSatelliteTableSpec; a new column has to be added in all
    // three places.
    text = QStringLiteral(
        "Номер пласта\tНаименование пласта\tМетано-носность пласта (c.б.м.), м3/т\t"
        "Метано-носность пласта после под/надраб. (ест. уголь), м3/т\t"
        "Остаточая метано-носность угля, м3/т\t"
        "Относи-тельное метано-выделение из спутников, м3/т\n");
    // The count is limited before it bounds the index into Plast: -1 gives a table of headings
    // alone, and a number above kOzMaxSeams stops at kOzMaxSeams.
    const int count = std::clamp(int(suite.Count), 0, kOzMaxSeams);
    for (int s = 0; s < count; ++s) {
        const TOzPlast& p = suite.Plast[size_t(s)];
        // A seam takes one row per layer, up to three: with two layers its number, name and
        // residual content are repeated while the other three figures change. A seam with a layer
        // count of 0 has no row.
        for (int i = 0; i < std::clamp(int(p.LayerCount), 0, 3); ++i) {
            const QStringList cells = {pic(p.ID.Number, 0), p.ID.Name,
                                       pic(p.XdafLayer[size_t(i)], 3), pic(p.XLayer[size_t(i)], 3),
                                       pic(p.Xost, 3), pic(p.SatRelease[size_t(i)], 3)};
            text += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
        }
    }
}

// ---------------------------------------------------------------- layouts

TWordTableSpec OzFaceTableSpec(QChar separator) {
    // The separator is a parameter because the two face tables differ in it: a tab for the initial
    // data, ";" for the results. Column numbers in the alignments count from 1, while the widths
    // are listed from the first column on.
    TWordTableSpec s;
    s.Landscape = false;
    s.Separator = separator;
    s.Columns = 2;
    s.Widths = {350, 70};
    s.Aligns = {{TWordAlignOp::Column, 1, TDocxDocument::AlignLeft},
                {TWordAlignOp::Column, 2, TDocxDocument::AlignRight}};
    return s;
}

TWordTableSpec OzSuiteTableSpec() {
    // The separator and the number of columns keep the defaults of TWordTableSpec, as the table
    // text comes ready from the caller. The general alignment of the data rows is listed first and
    // the exception for column 2 after it.
    TWordTableSpec s;
    s.Landscape = true;
    s.Widths = {40, 100};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 2, TDocxDocument::AlignLeft}};
    return s;
}

TWordTableSpec OzSatelliteTableSpec() {
    // Starts from the suite layout to keep its landscape page and alignments, then sets a width
    // for each of the six columns. No separator is set, so the tabs of BuildSatelliteTable rely on
    // the default that the suite layout uses too.
    TWordTableSpec s = OzSuiteTableSpec();
    s.Columns = 6;
    s.Widths = {50, 150, 75, 75, 75, 75};
    return s;
}

// ---------------------------------------------------------------- reports

bool WordFaceInitialData(const TOzDataSet& data, int faceIndex, const TReportUi& ui) {
    if (!hasFace(data, faceIndex))
        return false;
    // The guard is a named local, so it lives until the function returns and covers both building
    // the table and writing it. It comes after the face check, so a command without a face ends
    // without a wait message.
    const TReportWaitGuard wait(ui, kWaitCaption, kWaitText);
    const TOzCoalface& face = data.OzCoalfaces[size_t(faceIndex)];
    QString table;
    BuildFaceInitialDataTable(face, data.OzConfig, table);
    const QString title = QStringLiteral("Исходные данные по забою\n") + face.ID.Name +
                          QStringLiteral("\nТаблица \n");
    return appendReport(title, table, OzFaceTableSpec(QLatin1Char('\t')),
                        OzResultsMissingNote(face.Res.State), ui);
}

bool WordFaceResults(const TOzDataSet& data, int faceIndex, const TReportUi& ui) {
    if (!hasFace(data, faceIndex))
        return false;
    const TReportWaitGuard wait(ui, kWaitCaption, kWaitText);
    const TOzCoalface& face = data.OzCoalfaces[size_t(faceIndex)];
    QString table;
    BuildFaceResultsTable(face, data.OzConfig, table);
    const QString title = QStringLiteral("Результаты расчета по забою\n") + face.ID.Name +
                          QStringLiteral("\nТаблица \n");
    // The note grows line by line, each part separated by a line feed so that appendReport makes
    // it a paragraph. With missing results and left-out series air it has three: the two warnings
    // and the remark on the gas basis. With neither, the remark stands alone, so this report has a
    // note in every case.
    QString note = OzResultsMissingNote(face.Res.State);
    if (OzSeriesAirLeftOut(face))
        note += (note.isEmpty() ? QString() : QStringLiteral("\n")) + OzSeriesAirLeftOutNote();
    if (!note.isEmpty())
        note += QLatin1Char('\n');
    note += data.OzConfig.GasBasis != 0
                ? QStringLiteral("  Примечание: Расчет произведен по фактической газообильности")
                : QStringLiteral("  Примечание: Расчет произведен по природной газоносности");
    return appendReport(title, table, OzFaceTableSpec(QLatin1Char(';')), note, ui);
}

bool WordSuiteInitialData(const QString& suiteTable, const TReportUi& ui) {
    // No face is checked here: the suite table arrives as finished text, and it may be reported
    // without a face being selected.
    const TReportWaitGuard wait(ui, kWaitCaption, kWaitText);
    return appendReport(QStringLiteral("Исходные данные по свите\nТаблица\n"), suiteTable,
                        OzSuiteTableSpec(), QString(), ui);
}

bool WordSatelliteResults(const TOzDataSet& data, int faceIndex, const TReportUi& ui) {
    if (!hasFace(data, faceIndex))
        return false;
    const TReportWaitGuard wait(ui, kWaitCaption, kWaitText);
    const TOzCoalface& face = data.OzCoalfaces[size_t(faceIndex)];
    QString table;
    // The builder prints the suite figures without asking whether they were calculated, so the
    // note made from the state of the results is what tells the reader about missing ones.
    BuildSatelliteTable(face.Suite, table);
    // The suite's values come from a calculation only; no file keeps them.
    return appendReport(
        QStringLiteral("Результаты расчета метановыделения из спутников\nТаблица \n"), table,
        OzSatelliteTableSpec(), OzResultsMissingNote(face.Res.State, false), ui);
}
