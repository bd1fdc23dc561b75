/*
 * Turns the computed and entered data of mine faces into fixed-width Russian text tables, one
 * string per printed line. The builders take their records by const reference and change nothing
 * but the caller's string list. Small formatting helpers pad values to a column width, and table
 * builders join them with ready-made labels, so the alignment rests on the literal label lengths
 * matching those widths. Before a result is printed its presence is checked against the face's
 * result state; an absent one becomes a dash and a note below the table explains it. For the last
 * face of a ventilation series, separate predicates decide which per-position rows appear and
 * which hold dashes.
 */
#include "VentOzWriteDanMemo.h"

#include "AUtils.h"

#include <algorithm>

// A const object at namespace scope is private to its source file by default; the extern
// declaration in the included header is what makes this one linkable from elsewhere. The order of
// the names is the code order: 0 is the first, 1 the second.
const QStringList OzDriftPlaceNames = {QStringLiteral("Уголь"), QStringLiteral("Порода")};

namespace {

// "%Ns" and "%-Ns": aligned in at least n characters, never cut.
QString right(const QString& text, int n) {
    return text.rightJustified(n, QLatin1Char(' '));
}
QString left(const QString& text, int n) {
    return text.leftJustified(n, QLatin1Char(' '));
}
// A number picture with `decimals` places ("##0" 0, "#0.00" 2).
QString pic(double value, int decimals) {
    return FloatToStrPicture(value, decimals);
}
QString dashes(int n) {
    return QString(n, QLatin1Char('-'));
}
// Limits a stored layer count to what the satellite loop may index: 5 becomes 3 and -1 becomes 0,
// so layer indexes stay within 0 to 2.
int layerCount(const TOzPlast& p) {
    return std::clamp(int(p.LayerCount), 0, 3);
}

} // namespace

// Both bounds are tested before the lookup because at() must not get an index outside the list.
// With a two-name list, codes 0 and 1 give names, while -1 and 2 give an empty text that the
// caller's padding turns into a blank cell.
QString OzCodeName(const QStringList& names, int code) {
    return code >= 0 && code < names.size() ? names.at(code) : QString();
}

// Positions 1 and 3 hold small numbers inside a QChar, so unicode() turns them into table indexes;
// positions 2, 4 and 5 hold the printed character itself. A null character becomes a space to keep
// the later positions in place. A number outside its table adds nothing, and the text then comes
// out shorter.
QString SchemeCodeText(const TOzSchemeCode& code) {
    auto stored = [](QChar c) { return c.isNull() ? QStringLiteral(" ") : QString(c); };
    return OzCodeName(SchemePos1Texts, code[0].unicode()) + stored(code[1]) +
           OzCodeName(SchemePos3Texts, code[2].unicode()) + stored(code[3]) + stored(code[4]);
}

// Pads on the left, so a five-character code gets five spaces before it, and a code shortened by
// an unknown position still fills the column.
QString SchemeCodeText10(const TOzSchemeCode& code) {
    return right(SchemeCodeText(code), 10);
}

// Position 1 is compared as a number and position 2 as a Cyrillic letter; a Latin look-alike does
// not match. Code 1 accepts either letter, code 2 only the second: 1 with М is true, 2 with М is
// false, and any other first position is false.
bool OzSchemeFreshening(const TOzSchemeCode& code) {
    const int p1 = code[0].unicode();
    const QChar p2 = code[1];
    return (p1 == 1 && (p2 == QChar(u'М') || p2 == QChar(u'В'))) || (p1 == 2 && p2 == QChar(u'В'));
}

// A positive divisor wins over the units, so units 1 with divisor 60 still gives 60. With a zero
// or negative divisor, units 1 gives 1 and any other units value gives 60. The result is therefore
// above zero and can be divided by without a check.
int OzUnitDivisor(int32_t units, int32_t divisor) {
    if (divisor > 0)
        return divisor;
    return units == 1 ? 1 : 60;
}

// Two decimals, padded on the left to ten characters. A longer number is not cut, so it widens its
// row rather than losing digits.
QString FormatResultCell(double value) {
    return right(pic(value, 2), 10);
}

// Held leaves the switch and returns an empty text. Callers test for Held themselves before
// appending, since adding that empty text would put a blank line under the table. Stored says that
// the values are not kept in the data file, None that the calculation has not been run for this
// input; the wording of Stored is singular or plural depending on whether the dash is quoted.
QString OzResultsMissingNote(TOzResState state, bool marked) {
    const QString mark = marked ? QStringLiteral("\"%1\" - ").arg(kOzNoResult) : QString();
    switch (state) {
    case TOzResState::Held:
        break;
    case TOzResState::Stored:
        return QStringLiteral("  Примечание: ") + mark +
               (marked ? QStringLiteral("величина не хранится в файле данных, ее дает Расчет")
                       : QStringLiteral("эти величины не хранятся в файле данных, их дает Расчет"));
    case TOzResState::None:
        return QStringLiteral("  Примечание: ") + mark +
               QStringLiteral("по этим исходным данным расчет не выполнен, нужен Расчет");
    }
    return QString();
}

// Adds the spaces on the left, so the text ends up against the right edge of its nine characters.
QString PadRight9(const QString& text) {
    return right(text, 9);
}

// Units 0 means the value is shown per second: 90 held per minute is printed as 1.5 with two
// decimals. Any other units value prints the held number undivided.
QString FormatAirColumn(double value, int32_t units) {
    return right(FloatToStrFixed(units != 0 ? value : value / 60.0, 2), 8);
}

// ---------------------------------------------------------------- one face

void BuildFaceInitialDataText(const TOzCoalface& face, QStringList& lines) {
    // Rows are appended in the order they are printed, after whatever the caller's list already
    // holds; the list is not cleared here.
    const TIDz& d = face.ID;
    // The labels are plain char literals with Cyrillic text, hence the explicit UTF-8 conversion.
    // Each label carries its own border signs; the nine-character value and the closing border add
    // eleven characters.
    auto row = [&](const char* label, const QString& value) {
        lines << QString::fromUtf8(label) + PadRight9(value) + QStringLiteral(" !");
    };
    auto num = [&](const char* label, double value, int decimals) {
        row(label, pic(value, decimals));
    };
    // Takes a pointer to a member of the results so that one argument serves both the question
    // whether the result is known and the reading of its value. An absent result shows a dash,
    // which keeps it apart from a calculated zero.
    auto result = [&](const char* label, double TOzRes::*field, int decimals) {
        row(label, OzResultKnown(face.Res, field) ? pic(face.Res.*field, decimals) : kOzNoResult);
    };
    lines << QStringLiteral("              Т А Б Л И Ц А   И С Х О Д Н Ы Х   Д А Н Н Ы Х");
    lines << QStringLiteral("   Забой № ") + pic(d.Number, 0) + QStringLiteral("  ") + left(d.Name, 40);
    lines << dashes(72);
    lines << QStringLiteral("!        н а и м е н о в а н и е   п а р а м е т р а        ! значение !");
    lines << QStringLiteral("!-----------------------------------------------------------!----------!");
    num("!Номер пласта в свите!", d.SeamNo, 0);
    row("!Направление отработки!", d.Direction);
    num("!Количество послед. проветриваемых оч.забоев!", d.SeriesCount, 0);
    // Built without the row helper because the code is already ten characters wide: ten plus the
    // border gives the same eleven characters as nine plus a space and the border.
    lines << QStringLiteral("!Схема прветривания!") + SchemeCodeText10(face.SchemeCode) +
                 QStringLiteral("!");
    lines << QStringLiteral("!!") + right(face.Mech.Name, 10) + QStringLiteral(" !");
    num("!Нагрузка на забой по техн.факторам!", d.ArTech, 0);
    num("!Коэф. дегазации пласта!", d.Kdpl, 2);
    num("!Суммарный коэф. дегазации выработанного пространства!", d.Kdvp, 2);
    row("!Система разработки!", OzCodeName(SystemNames, d.System));
    row("!Способ выемки!", OzCodeName(WinningNames, d.Winning));
    row("!Схема работы комбайна!", OzCodeName(ShearerSchemeShortNames, d.ShearerScheme));
    num("!Время работы комбайна в сутки!", d.ShearerHours, 1);
    num("!Количество работающих людей!", d.People, 0);
    num("!Масса одновременно взрываемых ВВ!", d.Explosive, 0);
    num("!Потери угля,%!", d.CoalLoss, 1);
    num("!Длина очистного забоя!", d.Loz, 0);
    num("!Длина столба!", d.Lst, 0);
    num("!Максимальное количество воздуха, подаваемое в  забой, !", d.QmaxGiven, 0);
    num("!Номер последовательно проветриваемого забоя!", d.SeriesNo, 0);
    row("!Способ управления кровлей!", OzCodeName(RoofControlNames, d.RoofControl));
    num("!Мощность пласта!", d.SeamThickness, 2);
    num("!Вынимаемая мощность пласта!", MinedThickness(face), 2);
    num("!Угол падения пласта!", d.Dip, 0);
    result("!Природная газоносность !", &TOzRes::X, 1);
    result("!Остаточная газоносность!", &TOzRes::Xo, 1);
    num("!Плотность угля, т/м3!", d.Gama, 2);
    num("!Выход летучих, %!", d.Vdaf, 1);
    num("!Влажность угля, %!", d.Moisture, 1);
    num("!Зольность угля, %!", d.Ash, 1);
    row("!Породы кровли!", OzCodeName(RoofRockNames, d.RoofRocks));
    num("!Коэффициент крепости пород!", d.RockHardness, 1);
    // This row and the others that call OzRunValue print what it returns for the face, the key and
    // the entered value, not the entered field directly. The key strings are part of that call, so
    // a changed spelling would ask for something else.
    num("!Номер слоя!", OzRunValue(face, QStringLiteral("edtNsl"), d.LayerNo), 0);
    row("!Место проведения выемочного штрека!", OzCodeName(OzDriftPlaceNames, d.GatePlace));
    num("!Сечение выработки с подсв. струей, м2!", d.Sfresh, 1);
    num("!Мин. по ПБ скорость воздуха в забое, м/с!",
        OzRunValue(face, QStringLiteral("vsmin"), d.Vmin), 2);
    num("!Допустимая концентрация метана, %!", OzRunValue(face, QStringLiteral("c"), d.C), 2);
    num("!Концентрация метана в свежей струе, %!", d.Co, 2);
    num("!Конц. метана во 2 забой при посл. проветривании, %!", d.C2, 2);
    num("!Расстояние между углесп. печами, м!", d.ChuteSpacing, 1);
    num("!Скорость проведения углесп. печей, м/сут.!",
        OzRunValue(face, QStringLiteral("vsup"), d.ChuteSpeed), 1);
    num("!Число циклов при щитовой системе!", OzRunValue(face, QStringLiteral("ncsh"), d.Cycles),
        0);
    num("!Утечки через щит.перекрытие,м3/мин!", d.Qleak, 0);
    num("!Расход воздуха для подготовительных забоев, м3/мин!", d.Qdev, 0);
    num("!Утечки на выемочном участке, м3.мин.!", d.QleakSection, 0);
    num("!Площадь обнажения пласта забоем по 2 слою!", d.Sobn, 0);
    result("!Ширина усл. пояса газового дренирования!", &TOzRes::Bzd, 1);
    num("!Время проветривания после взрывания, мин.!",
        OzRunValue(face, QStringLiteral("edtTprov"), d.tVent), 0);
    num("!Время с момента обнажения невынимаемой толщи (Время обнажения надраб. слоя), сут.!",
        d.Tn, 0);
    // Two entered times are added before the lookup: 30 and 45 days are passed on as 75. The
    // separate parts do not appear in this table.
    num("!Время с начала подготовки столба, сут.!",
        OzRunValue(face, QStringLiteral("row:Tost"), d.Tost + d.Tpr), 0);
    num("!Коэф. утечек воздуха через выр. простр. (табл.7.10)!",
        OzRunValue(face, QStringLiteral("kpv"), d.Kpsh), 1);
    num("!Коэф. учитывающий условия выемки (табл.6.2)!",
        OzRunValue(face, QStringLiteral("kuv"), d.Kuv), 1);
    num("!Ширина захвата выемочной машины!", OzRunValue(face, QStringLiteral("bm"), d.Rweb), 2);
    // The flag is a text compared with "1", so an empty or any other text leaves the row out. The
    // number of lines in the table therefore varies, and a reader of the list should not rely on
    // fixed line positions.
    if (d.DustFlag == QLatin1String("1"))
        row("!Признак проведения расчета вентиляции по пыли (0/1)!", d.DustFlag);
    // The analog face is printed whatever the gas basis says.
    lines << QStringLiteral("!   Лава-аналог        ") + left(face.AnalogName, 32) +
                 QStringLiteral("!          !");
    row("!Дата замера!", face.AnalogDate);
    num("!Нагрузка на забой, т/сут.!", face.AnalogAr, 0);
    num("!Вынимаемая мощность пласта, м!", face.AnalogM, 1);
    num("!Длина очистного забоя, м!", face.AnalogLoz, 0);
    num("!Природная газоносность, м3/т!", face.AnalogX, 1);
    num("!Площадь обнажения 1 слоем, м2!", face.AnalogSobn, 0);
    num("!Время с начала подготовки, сут.!", face.AnalogTpr, 0);
    num("!Глубина разработки!", face.AnalogDepth, 0);
    num("!Расход метана в исходящей струе забоя!", face.AnalogQoutFace, 2);
    num("!Расход метана в поступающей струе забоя!", face.AnalogQinFace, 2);
    // The analog block holds one intake value for both intake streams.
    num("!Расход метана в струе подсвежения забоя!", face.AnalogQinFresh, 2);
    lines << QStringLiteral("!  !          !");
    num("!Расход метана в исходящей струе участка!", face.AnalogQoutSection, 2);
    num("!Расход метана в поступающей струе участка!", face.AnalogQinSection, 2);
    num("!Расход метана из выраб. пространсва!", face.AnalogIvp, 2);
    lines << dashes(72);
    if (face.Res.State != TOzResState::Held)
        lines << OzResultsMissingNote(face.Res.State);
}

// The range of k is tested first, and the short-circuit keeps SeriesHeld from being indexed with a
// bad position. A result state of None overrides whatever the position still holds, so leftovers
// of an earlier calculation are not shown.
bool OzSeriesReleaseKnown(const TOzCoalface& face, int k) {
    return k >= 1 && k <= 3 && face.Res.State != TOzResState::None &&
           face.SeriesHeld[size_t(k)] != TOzSeriesHeld::None;
}

// Stricter than the release test: a position that holds only its release passes there and fails
// here, so its release row shows a number while its air counts as absent.
bool OzSeriesAirKnown(const TOzCoalface& face, int k) {
    return k >= 1 && k <= 3 && face.Res.State != TOzResState::None &&
           face.SeriesHeld[size_t(k)] == TOzSeriesHeld::ReleaseAndAir;
}

// True when the face closes its series and some position up to its own holds a release without
// air. For a series of two holding release with air, then release alone, it is true. A position
// holding nothing does not count: its rows stay in the table and show dashes. The result state is
// not looked at here.
bool OzSeriesAirLeftOut(const TOzCoalface& face) {
    if (face.ID.SeriesNo == 0 || face.ID.SeriesNo != face.ID.SeriesCount)
        return false;
    // Caps the scan at position 3, the highest one the series predicates accept.
    const int n = std::min(face.ID.SeriesNo, 3);
    for (int k = 1; k <= n; ++k)
        if (face.SeriesHeld[size_t(k)] == TOzSeriesHeld::Release)
            return true;
    return false;
}

// Names no dash, unlike the other note, because in this case the air rows are dropped from the
// table altogether.
QString OzSeriesAirLeftOutNote() {
    return QStringLiteral("  Примечание: расход воздуха и подсвежение последовательно проветриваемых "
                          "забоев не рассчитаны: их расход воздуха по выделению метана по этой "
                          "методике (или для этой системы разработки) не определяется");
}

// Appends the whole result table of one face. The units choose the wording of some labels, units
// and divisor together set the number that air values are divided by, and actual only selects the
// closing note about the gas basis.
void BuildFaceResultsText(int32_t units, int32_t divisor, int32_t actual, QStringList& lines,
                          const TOzCoalface& face) {
    const TIDz& d = face.ID;
    const TOzRes& r = face.Res;
    const double div = OzUnitDivisor(units, divisor);
    // The sixth position of the scheme code is a number: 0 leaves the removal row out, other
    // values index the removal names, and 2 or 3 also bring the three gas unit lines.
    const int pos6 = face.SchemeCode[5].unicode();
    auto row = [&](const char* label, double value) {
        lines << QString::fromUtf8(label) + FormatResultCell(value) + QStringLiteral("!");
    };
    // A result the record does not hold (a file keeps only some) is no 0.
    const bool held = r.State == TOzResState::Held;
    // The value is evaluated by the caller even when known is false, so arguments must be readable
    // in either case; the flag only decides whether the number or a ten-character dash cell is
    // printed.
    auto rowIf = [&](const char* label, bool known, double value) {
        lines << QString::fromUtf8(label) +
                     (known ? FormatResultCell(value) : right(kOzNoResult, 10)) +
                     QStringLiteral("!");
    };
    // This parameter hides the function's own divisor. Its default of 1.0 prints the value as
    // held, so a row meant for the display unit has to pass div explicitly.
    auto res = [&](const char* label, double TOzRes::*field, double divisor = 1.0) {
        rowIf(label, OzResultKnown(r, field), r.*field / divisor);
    };
    auto text = [&](const char* label, const QString& value) {
        lines << QString::fromUtf8(label) + value + QStringLiteral("!");
    };
    lines << QStringLiteral("              Р Е З У Л Ь Т А Т Ы   Р А С Ч Е Т А");
    lines << QStringLiteral("   Забой № ") + right(pic(d.Number, 0), 3) + QStringLiteral("  ") +
                 left(d.Name, 40);
    lines << dashes(80);
    lines << QStringLiteral(
        "!            н а и м е н о в а н и е   п а р а м е т р а            ! значение !");
    lines << QStringLiteral(
        "!-------------------------------------------------------------------!----------!");
    res("!Метаноносность угля (после подработки/надработки) (г.м.), м3/т     !", &TOzRes::X);
    res("!Метаноносность угля (после подработки/надработки) (с.б.м.), м3/т   !", &TOzRes::Xdaf);
    res("!Относительное метановыделение из пласта в оч.выраб., м3/т          !", &TOzRes::qpl);
    res("!Относительное метановыделение из ВП, м3/т                          !", &TOzRes::qvp);
    res("!Относительное метановыделение из сближенных пластов(спутников),м3/т!", &TOzRes::qsp);
    res("!Относительное метановыделение из вмещающих пород, м3/т             !", &TOzRes::qpor);
    // Only the last face of a series reports the whole series; an earlier one, such as number 1 of
    // 2, gets neither the series rows nor the single-face rows that need number 0.
    const bool inSeries = d.SeriesNo != 0 && d.SeriesNo == d.SeriesCount;
    // Air rows of the series only where its calculations gave them.
    const bool seriesAir = inSeries && !OzSeriesAirLeftOut(face);
    // The order of these cases matters: system 3 or a non-zero LowerLayerDip prints Ipl even for a
    // face in a series. Otherwise a lone face prints Ioz and the last face of a series prints one
    // row per position. An earlier face of a series matches no case and gets no such row.
    if (d.System == 3 || r.LowerLayerDip != 0) {
        res("!Абсолютное метановыделение в оч.выраб., м3/мин                     !", &TOzRes::Ipl);
    } else if (d.SeriesNo == 0) {
        res("!Абсолютное метановыделение в оч.выраб., м3/мин                     !", &TOzRes::Ioz);
    } else if (inSeries) {
        rowIf("!Абсолютное метановыделение в 1-ом оч.забое, м3/мин                 !",
              OzSeriesReleaseKnown(face, 1), face.SeriesI[1]);
        rowIf("!Абсолютное метановыделение в 2-ом оч.забое, м3/мин                 !",
              OzSeriesReleaseKnown(face, 2), face.SeriesI[2]);
        if (d.SeriesNo == 3)
            rowIf("!Абсолютное метановыделение в 3-ем оч.забое, м3/мин                 !",
                  OzSeriesReleaseKnown(face, 3), face.SeriesI[3]);
    }
    res("!Абсолютное метановыделение на выемочном уч., м3/мин                !", &TOzRes::Iuch);
    // The largest air the face's section lets through, as the window shows
    // it: in the unit of the data set.
    res(units == 1 ? "!Макс.расход воздуха,который можно подать в оч.выработку, м3/мин    !"
                   : "!Макс.расход воздуха,который можно подать в оч.выработку, м3/с      !",
        &TOzRes::QozMax, div);
    text("!Схема проветривания выемочного участка                             !",
         SchemeCodeText10(face.SchemeCode));
    // A non-zero position beyond the name table still prints the row, with ten blanks in the value
    // cell.
    if (pos6 != 0)
        text("!Предусматривается изолированный отвод метана                             !",
             right(OzCodeName(IsolatedRemovalNames, pos6), 10));
    text("!Тип крепи (комплекса, агрегата)                                    !",
         right(face.Mech.Name, 10));
    row("!Нагрузка на очистной забой горнотехническим факторам, т/сут        !", d.ArTech);
    res("!Макс.допустимая по газовому фактору нагрузка на оч.забой,т/сут     !", &TOzRes::ArGas);
    row("!Коэффициент дегазации пласта                                       !", d.Kdpl);
    row("!Коэффициент дегазации выработанного пространства                   !", d.Kdvp);
    if (units == 1)
        lines << QStringLiteral(
            "!Расход воздуха для проветривания очистной выработки,м3/мин :       !          !");
    else
        lines << QStringLiteral(
            "!Расход воздуха для проветривания очистной выработки,м3/c :       !          !");
    res("!   - по выделению метана                                           !", &TOzRes::QozCH4,
        div);
    res("!   - по газам, образующимся при взрывных работах                   !", &TOzRes::QozBlast,
        div);
    res("!   - по максимальному числу людей в очистной выработке             !", &TOzRes::QozPeople,
        div);
    if (d.DustFlag == QLatin1String("1"))
        res("!   - по пылевому фактору                                           !",
            &TOzRes::QozDust);
    res("!   - по минимально допустимой скорости воздуха в очистной выработке!", &TOzRes::QozVmin);
    // A lone face shows its own accepted air. The last face of a series shows the air of each
    // position, the third only if it is number 3; the rows vanish when any position was calculated
    // without air, and the note further down explains why.
    if (d.SeriesNo == 0) {
        res("!Принятый расход воздуха для проветривания очистной выработки       !", &TOzRes::Qoz, div);
    } else if (seriesAir) {
        rowIf("!Принятый расход воздуха для проветривания 1-го очист.забоя         !",
              OzSeriesAirKnown(face, 1), face.SeriesQ[1] / div);
        rowIf("!Принятый расход воздуха для проветривания 2-го очист.забоя         !",
              OzSeriesAirKnown(face, 2), face.SeriesQ[2] / div);
        if (d.SeriesNo == 3)
            rowIf("!Принятый расход воздуха для проветривания 3-го очист.забоя         !",
                  OzSeriesAirKnown(face, 3), face.SeriesQ[3] / div);
    }
    // For a lone face the row depends on the scheme providing freshening air. In a series that is
    // not asked: each position's row shows its stored figure or a dash.
    if (d.SeriesNo == 0) {
        if (OzSchemeFreshening(face.SchemeCode))
            res("!Расход воздуха на подсвежение                                      !",
                &TOzRes::Qdop, div);
    } else if (seriesAir) {
        rowIf("!Расход воздуха на подсвежение 1-го очистного забоя                 !",
              OzSeriesAirKnown(face, 1), face.QdopPos[1] / div);
        rowIf("!Расход воздуха на подсвежение 2-го очистного забоя                 !",
              OzSeriesAirKnown(face, 2), face.QdopPos[2] / div);
        if (d.SeriesNo == 3)
            rowIf("!Расход воздуха на подсвежение 3-го очистного забоя                 !",
                  OzSeriesAirKnown(face, 3), face.QdopPos[3] / div);
    }
    res("!Расход воздуха для проветривания выемочного участка                !", &TOzRes::Quch, div);
    row("!Расход воздуха для проветривания подготовительных выработок        !", d.Qdev / div);
    row("!Утечки воздуха через перемычки,изолирующие ВУ от старых ВП         !", d.QleakSection / div);
    res("!Макс.площадь поперечного сечения призаб.пространства оч.выр-ки, м2 !", &TOzRes::SozMax);
    res("!Мин.площадь поперечного сечения призаб.пространства оч.выр-ки, м2  !", &TOzRes::SozMin);
    // These lines separate label and value with a semicolon and do not use the table cell. The
    // unit's name has its own test, while both fan figures need results held whole, so the name
    // can appear above two dashes.
    if (pos6 == 2 || pos6 == 3) {
        lines << QStringLiteral("Тип газоотводящей установки;") +
                     (OzGasUnitKnown(r) ? r.GasUnitName : kOzNoResult);
        lines << QStringLiteral("Производительность вентилятора, м3/с;") +
                     (held ? pic(r.GasUnitQ, 2) : kOzNoResult);
        lines << QStringLiteral("Депрессия  вентиляиора, мм.в.ст.;") +
                     (held ? pic(r.GasUnitH, 2) : kOzNoResult);
    }
    res("!Коэф, учитывающий утечки воздуха через выработанное пространство   !", &TOzRes::Kutv);
    res("!Коэф, учит. движение воздуха по ВП,прилегающему к призабойному     !", &TOzRes::Koz);
    lines << dashes(80);
    if (!held)
        lines << OzResultsMissingNote(r.State);
    // Independent of the previous note, so both can follow one table: the first speaks of dashes,
    // this one of rows left out.
    if (OzSeriesAirLeftOut(face))
        lines << OzSeriesAirLeftOutNote();
    lines << (actual != 0 ? QStringLiteral("  Примечание: Расчет приведен по фактической газообильности")
                          : QStringLiteral("  Примечание: Расчет приведен по природной газоносности"));
    // Printed below the closing rule and the notes, with three decimals in a nine-character cell.
    lines << QStringLiteral("!Коэф. газоотдачи из отбитого угля!") +
                 PadRight9(OzResultKnown(r, &TOzRes::A2) ? pic(r.A2, 3) : kOzNoResult) +
                 QStringLiteral(" !");
}

// ---------------------------------------------------------------- all faces

void BuildLoadAndAirText(const TOzDataSet& data, QStringList& lines) {
    // The list is cleared before use, so anything the caller had in it is lost. Units 0 selects
    // the per-second header, matching the test in FormatAirColumn; header and numbers must keep
    // agreeing on that.
    const int32_t units = data.OzConfig.Units;
    lines.clear();
    lines << QStringLiteral("         ПРОВЕТРИВАНИЕ  ОЧИСТНЫХ  ВЫРАБОТОК ");
    lines << QStringLiteral("    Нагрузка и расход воздуха на очистной забой  ");
    lines << dashes(115);
    lines << QStringLiteral("!Ном!        Наименование            ! Схема  ! Тип крепи !Нагрузка на забой! Коэффициент !     Расход воздуха    !");
    lines << QStringLiteral("!за-!         очистного              !проветр.!(комплекса,! ----------------!  дегазации  !-----------------------!");
    lines << QStringLiteral("!боя!           забоя                ! выемоч-! агрегата) ! по ГТФ,!по газу,!-------------!  в    !  на   !  на   !");
    lines << QStringLiteral("!   !                                ! ного   !           !  т/сут !  т/сут !пласта! спут-!забое, !подсве-!участке!");
    lines << QStringLiteral("!   !                                ! участка!           !        !        !      ! ника !       ! жение,!       !");
    if (units != 0)
        lines << QStringLiteral("!   !                                !        !           !        !        !      !      !м3/мин !м3/мин !м3/мин !");
    else
        lines << QStringLiteral("!   !                                !        !           !        !        !      !      ! м3/с  ! м3/с  ! м3/с  !");
    lines << QStringLiteral("!---!--------------------------------!--------!-----------!--------!--------!------!------!-------!-------!-------!");
    // One note serves the whole table. It starts at Held and keeps the largest state met, so the
    // order of the enumerators decides which note wins when faces differ, and Held has to stay the
    // lowest. With no faces it remains Held and no note is added.
    TOzResState missing = TOzResState::Held;
    for (const TOzCoalface& face : data.OzCoalfaces) {
        const TIDz& d = face.ID;
        const TOzSchemeCode& c = face.SchemeCode;
        const TOzRes& r = face.Res;
        missing = std::max(missing, r.State);
        auto air = [&](double TOzRes::*field) {
            return OzResultKnown(r, field) ? FormatAirColumn(r.*field, units)
                                           : right(kOzNoResult, 8);
        };
        const QString agf = OzResultKnown(r, &TOzRes::ArGas) ? pic(r.ArGas, 0) : kOzNoResult;
        auto stored = [](QChar ch) { return ch.isNull() ? QStringLiteral(" ") : QString(ch); };
        // The five positions are joined here rather than through SchemeCodeText because the last
        // is padded to four characters: four single characters plus four fill the eight-character
        // scheme column.
        const QString scheme = OzCodeName(SchemePos1Texts, c[0].unicode()) + stored(c[1]) +
                               OzCodeName(SchemePos3Texts, c[2].unicode()) + stored(c[3]) +
                               left(stored(c[4]), 4);
        lines << QStringLiteral("!") + right(pic(d.Number, 0), 3) + left(d.Name, 33) +
                     QStringLiteral("  ") + scheme + right(face.Mech.Name, 11) +
                     right(pic(d.ArTech, 0), 9) + right(agf, 9) + right(pic(d.Kdpl, 2), 7) +
                     right(pic(d.Kdvp, 2), 7) + air(&TOzRes::Qoz) + air(&TOzRes::Qdop) +
                     air(&TOzRes::Quch) + QStringLiteral(" !");
    }
    lines << dashes(114);
    if (missing != TOzResState::Held)
        lines << OzResultsMissingNote(missing);
}

void BuildAirByFactorsText(const TOzDataSet& data, QStringList& lines) {
    const bool perSecond = data.OzConfig.Units == 0;
    lines.clear();
    lines << QStringLiteral("         ПРОВЕТРИВАНИЕ  ОЧИСТНЫХ  ВЫРАБОТОК ");
    lines << (perSecond ? QStringLiteral("    Количество воздуха по основным факторам, м3/сек  ")
                        : QStringLiteral("    Количество воздуха по основным факторам, м3/мин  "));
    lines << dashes(107);
    lines << QStringLiteral("!Ном!          Наименование          !Сечение,!по выде-!по газам,!по макси-!по пыле- !по миним.!по максим.!");
    lines << QStringLiteral("!за-!           очистного            !   м2   ! лению  !образую- !мальному !вому фак-!скорости !скорости  !");
    lines << QStringLiteral("!боя!            забоя               !        ! метана !щимся при!числу лю-!тору     !воздуха в!воздуха в !");
    lines << QStringLiteral("!   !                                !        !        !взрывных !дей в    !         !очистном !очистном  !");
    lines << QStringLiteral("!   !                                !        !        !работах  !очистном !         !забое    !забое     !");
    lines << QStringLiteral("!   !                                !        !        !         !забое    !         !         !          !");
    lines << QStringLiteral("!---!--------------------------------!--------!--------!---------!---------!---------!---------!----------!");
    // Air is held per minute, so 60 converts it to the per-second display and 1 leaves it as it
    // is.
    const double div = perSecond ? 60.0 : 1.0;
    TOzResState missing = TOzResState::Held;
    for (const TOzCoalface& face : data.OzCoalfaces) {
        const TOzRes& r = face.Res;
        missing = std::max(missing, r.State);
        // The width comes with each call because the columns differ, and the divisor because not
        // every column is converted; the section area passes 1.0.
        auto n = [&](double TOzRes::*field, double divisor, int width) {
            return right(OzResultKnown(r, field) ? pic(r.*field / divisor, 2) : kOzNoResult, width);
        };
        // The last column is a product of two results, so it is printed only if both are known.
        // With QozMax 1200, Koz 1.2 and a divisor of 60 the cell shows 24.00.
        const bool limit = OzResultKnown(r, &TOzRes::QozMax) && OzResultKnown(r, &TOzRes::Koz);
        lines << QStringLiteral("!") + right(pic(face.ID.Number, 0), 3) + left(face.ID.Name, 32) +
                     n(&TOzRes::SozMin, 1.0, 9) + n(&TOzRes::QozCH4, div, 9) +
                     n(&TOzRes::QozBlast, div, 10) + n(&TOzRes::QozPeople, div, 10) +
                     n(&TOzRes::QozDust, 1.0, 10) + n(&TOzRes::QozVmin, 1.0, 10) +
                     right(limit ? pic(r.QozMax * r.Koz / div, 2) : kOzNoResult, 10) +
                     QStringLiteral("  !");
    }
    lines << dashes(107);
    if (missing != TOzResState::Held)
        lines << OzResultsMissingNote(missing);
}

void BuildSatelliteText(const TOzSvita& suite, QStringList& lines) {
    lines.clear();
    lines << QStringLiteral("   МЕТАНОВЫДЕЛЕНИЕ ИЗ СПУТНИКОВ ");
    lines << dashes(45);
    lines << QStringLiteral("!Номер !Метано- !Метано- ! Оста-  ! Относ.  !");
    lines << QStringLiteral("!пласта!носность!носность! точная ! метано- !");
    lines << QStringLiteral("!      !пласта  !пласта  ! метано-! выделе- !");
    lines << QStringLiteral("!      !(с.б.м.)!(после  ! нос-   ! ние из  !");
    lines << QStringLiteral("!      ! м3/т   !подраб./! ность  ! спутни- !");
    lines << QStringLiteral("!      !        !надраб.,! угля   ! ков,    !");
    lines << QStringLiteral("!      !        ! г.м.)  ! (г.м.) !   м3/т  !");
    lines << QStringLiteral("!      !        !  м3/т  !  м3/т  !         !");
    lines << QStringLiteral("!------!--------!--------!--------!---------!");
    // The stored count is limited before it drives the loop, so a negative one prints no rows and
    // one that is too large stops at kOzMaxSeams.
    const int count = std::clamp(int(suite.Count), 0, kOzMaxSeams);
    for (int s = 0; s < count; ++s) {
        const TOzPlast& p = suite.Plast[size_t(s)];
        // One row per layer: a seam with two layers appears twice under the same number, and one
        // with none is skipped. Xost belongs to the seam and repeats on each of its rows, while
        // the other three figures are taken by layer. The values are printed without asking
        // whether a result is known.
        for (int i = 0; i < layerCount(p); ++i) {
            auto n = [](double v) { return right(pic(v, 3), 9); };
            lines << QStringLiteral("! ") + right(pic(p.ID.Number, 0), 5) + n(p.XdafLayer[size_t(i)]) +
                         n(p.XLayer[size_t(i)]) + n(p.Xost) + n(p.SatRelease[size_t(i)]) +
                         QStringLiteral(" !");
        }
    }
}
