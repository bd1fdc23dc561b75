/*
 * Formats a heading's data as lines of fixed width. ReportPvInputData lays out the input block and
 * takes its diameter and duct rows from PvInputDiameterText and PvDuctInputRows, which return bare
 * texts without borders so that the Word table can use them too. PvLengthTableLines starts with
 * the header and adds the rows of the last calculation, the stored results or a note that there
 * are none. The functions work on their arguments alone and keep no state between calls.
 */
#include "VentPvReportText.h"

#include "AUtils.h"
#include "VentPvCalc.h"
#include "VentPvConsts.h"
#include "VentPvReportWord.h"

namespace {

// "%Ns": right-aligned in at least n characters, never cut.
QString s(const QString& text, int n = 10) {
    return text.rightJustified(n, QLatin1Char(' '));
}
// "%N.Df" with the user's decimal separator.
QString f(double v, int n, int decimals) {
    // The width is a minimum: a number longer than n keeps all its characters and pushes the
    // closing border of its line to the right.
    return s(FloatToStrFixed(v, decimals), n);
}
QString f10(double v, int decimals = 2) {
    return f(v, 10, decimals);
}
// A code outside the list gives an empty text, so an unknown choice prints blank instead of
// reading past the end.
QString listItem(const QStringList& list, int code) {
    return code >= 0 && code < list.size() ? list.at(code) : QString();
}

} // namespace

QString PvInputDiameterText(const TPvID& id, int decimals) {
    // Zero stands for a diameter not given. With Dtr 0.8 and Dtr1_1 0.6 the text shows 0.8; only
    // when both are 0 does the word for a selection appear.
    if (id.Dtr != 0)
        return FloatToStrFixed(id.Dtr, decimals);
    if (id.Dtr1_1 != 0)
        return FloatToStrFixed(id.Dtr1_1, decimals);
    return QStringLiteral("подбор");
}

QList<TPvInputRow> PvDuctInputRows(const TPvID& id) {
    QList<TPvInputRow> rows;
    if (!TrimText(id.TipVmp2).isEmpty())
        rows.push_back({QStringLiteral("Тип 2-го вентилятора"), TrimText(id.TipVmp2)});
    // The joint is held by reference, so an entry is good only while id lives; the table does not
    // leave this function.
    struct TSection {
        int duct, section;
        unsigned char type;
        const QString& joint;
        double diameter, length, permeability, link;
    };
    // Section 2 gets a length of 0 here, and the length row below is written for section 1 only,
    // so this 0 is not printed. It also lets one blank test serve the four entries.
    const TSection sections[] = {
        {1, 1, id.Tiptr1_1, id.Spstr1_1, id.Dtr1_1, id.Ltr1_1, id.Udpr1_1, id.Lzvtr1_1},
        {1, 2, id.Tiptr1_2, id.Spstr1_2, id.Dtr1_2, 0, id.Udpr1_2, id.Lzvtr1_2},
        {2, 1, id.Tiptr2_1, id.Spstr2_1, id.Dtr2_1, id.Ltr2_1, id.Udpr2_1, id.Lzvtr2_1},
        {2, 2, id.Tiptr2_2, id.Spstr2_2, id.Dtr2_2, 0, id.Udpr2_2, id.Lzvtr2_2},
    };
    for (const TSection& t : sections) {
        const QString joint = TrimText(t.joint);
        // A section is left out only if all its fields are blank or zero. Once one is given, its
        // other rows are written as well: a link of 10 alone still prints a diameter of zero.
        if (t.type == 0 && joint.isEmpty() && t.diameter == 0 && t.length == 0 &&
            t.permeability == 0 && t.link == 0)
            continue;
        const QString head =
            QStringLiteral("Трубопровод %1, участок %2: ").arg(t.duct).arg(t.section);
        // value() gives an empty text for a type code without an entry, so the joint still shows
        // after the slash.
        rows.push_back({head + QStringLiteral("тип/соедин."),
                        PvDuctTypeCodes().value(t.type) + QLatin1Char('/') + joint});
        rows.push_back({head + QStringLiteral("диаметр, м"), FloatToStrFixed(t.diameter, 2)});
        if (t.section == 1)
            rows.push_back({head + QStringLiteral("длина, м"), FloatToStrFixed(t.length, 0)});
        rows.push_back(
            {head + QStringLiteral("уд.возд.прониц."), FloatToStrFixed(t.permeability, 4)});
        rows.push_back({head + QStringLiteral("звено, м"), FloatToStrFixed(t.link, 1)});
    }
    return rows;
}

void ReportPvInputData(QStringList& lines, const TPvCommon& common, const TPvID& id,
                       const TPvIDAnalog& analog, double lperem, std::optional<double> xr,
                       double ltr) {
    const QString colon = QStringLiteral(":");
    // Ppv 1 has no figures of paired headings: the dead-end length is left blank, and the
    // partition distance and pillar width print as a dash.
    const bool single = id.Ppv == 1;
    // A label brings its own opening and middle colon, and row adds the closing one. With close
    // false the line ends with the value itself, as the blank fillers need, which carry their own
    // colon.
    auto row = [&](const char* label, const QString& value, bool close = true) {
        lines.append(QString::fromUtf8(label) + value + (close ? colon : QString()));
    };
    // A date of 10 characters and the two blanks fill the 12 exactly, which leaves 15 for the
    // number before the cut at 27. A shorter date is not padded, so the number then begins further
    // left.
    lines.append((common.Datras.text() + QStringLiteral("  "))
                     .left(12)
                     .append(common.Regnom.text())
                     .left(27));
    lines.append(QStringLiteral("Таблица"));
    lines.append(QStringLiteral("Исходные данные для расчета проветривания выработки"));
    lines.append(id.Name);
    lines.append(QStringLiteral(":-----------------------------------------------------:"));
    row(":Средства проведения выработки             :", s(listItem(PvMeansShortNames(), id.Spv)));
    row(":Место проведения выработки                :", s(listItem(PvPlaceShortNames(), id.Mpv)),
        false);
    row(":Способ проведения выработки               :", s(listItem(PvMethodShortNames(), id.Ppv)));
    row(":Глубина проведения выработки, м           :", f10(id.H, 0));
    row(":Длина выработки, м                        :", f10(id.Lp, 0));
    if (single)
        row(":Длина тупиковой части спар. выработок, м  :", QStringLiteral("          :"), false);
    else
        row(":Длина тупиковой части спар. выработок, м  :", f10(id.Lpt));
    row(":Длина трубопровода, м                     :", f10(ltr));
    // 4 + 1 + 5 characters make the same 10 columns as a single value, which keeps the closing
    // colon in line.
    row(":Cечение выработки в свету и по углю, м2   :",
        f(id.S, 4, 1) + QStringLiteral("/") + f(id.Sug, 5, 1));
    row(":Полная мощность угольных пачек пласта, м  :", f10(id.Mp));
    row(":Средняя плотность угля, т/м3              :", f10(id.Gama));
    row(":Выход летучих веществ, %                  :", f10(id.Vg));
    // With Prm other than 0 the methane contents are left blank; for Prm 1 the data of the
    // analogue heading follow at the end of the report.
    if (id.Prm == 0)
        row(":Метаноносность угля Xг,X0г,м3/т           :",
            f(id.XIn, 4, 1) + QStringLiteral("/") + f(id.X0, 4, 1), false);
    else
        row(":Метаноносность угля x,x0, м3/т            :", QStringLiteral("         :"), false);
    row(":Коэффициент дегазации пласта, доли ед.    :", f10(id.Kdeg));
    row(":Скорость подвигания забоя, м/сут          :", f10(id.Vp));
    row(":Произв. комбайна,т/мин / Подв за цикл, м  :", f10(id.J));
    row(":Масса взрываемых ВВ по углю и породе, кг  :",
        f(id.B, 4, 1) + QStringLiteral("/") + f(id.Bpor, 5, 1));
    row(":Подвигание за взрывание, м                :", f10(id.Lvz));
    row(":Число одновременно работающих людей       :", f10(id.Nl, 0));
    row(":Расстояние между перемычками, м           :",
        single ? s(QStringLiteral("-")) : f10(lperem));
    row(":Ширина целика между спар. выработками, м  :",
        single ? s(QStringLiteral("-")) : f10(id.Bc));
    // The engine figures are printed here even when they are zero, while the Word table shows them
    // only if all six are given.
    if (id.Ndzv > 0) {
        row(":Количество дизелевозов                    :", s(QString::number(id.Ndzv)));
        row(":Тип дизелевоза                            :", s(id.TipDzv));
        row(":Мощность дизелевоза, л.с.                 :", f10(id.Nmaxdzv));
        row(":Объем двигателя, л.                       :", f10(id.Vdzv, 4));
        row(":Количество оборотов двигателя в мин.      :", f10(id.NobDzv, 4));
        row(":Количество цилиндров                      :", f10(id.NcylDzv, 4));
        row(":Выход выхлопных газов, м3/мин,квт         :", f10(id.Qvgdzv, 4));
        row(":Макс. концентр.  NO2 в выхлопных газах, % :", f10(id.CNo2, 4));
        row(":Допустимая концетрация NO2, %:            :", f10(id.ANO2, 4));
    }
    row(":Диаметр трубопровода, м                   :", s(PvInputDiameterText(id, 2)));
    // These labels come without borders, so they are padded to 42, the width of the fixed labels,
    // to meet the middle colon. The longest, that of the air permeability, has 26 + 15 = 41
    // characters; a label over 42 would not be cut but would shift its colon.
    for (const TPvInputRow& r : PvDuctInputRows(id))
        lines.append(QLatin1Char(':') + r.Label.leftJustified(42) + QLatin1Char(':') + s(r.Value) +
                     colon);
    row(":Минимальная скорость движения воздуха,м/с :", f10(id.Vmin));
    row(":Допустимая по ПБ концентрация метана, %   :", f10(id.C));
    row(":Концентрация метана в поступающей струе, %:", f10(id.C0));
    row(":Время проветривания после взрывания, мин  :", f10(id.T));
    row(":Число поворотов трубопровода на 90/45град.:", f10(id.N90));
    // Only Prm 1 works from an analogue heading. For other values the report ends here, without
    // the closing rule.
    if (id.Prm != 1)
        return;
    const QString empty = QStringLiteral("          :");
    lines.append(QStringLiteral(":                              :         :"));
    row(":  Д а н н ы е  д л я  р а с ч е т а  п о  :", empty, false);
    row(":  фактической газообильности              :", empty, false);
    row(":Наименование выработки-аналога            :", s(analog.Nameva));
    row(":Дата проведения расчета                   :", s(analog.Datea));
    row(":Длина выработки                           :", f10(analog.La));
    row(":Площадь сечения выработки в свету, м2     :", f10(analog.Sa));
    row(":Полная мощность угольных пачек пласта, м  :", f10(analog.Mpa));
    row(":Скорость подвигания забоя выработки, м/сут:", f10(analog.Vpa));
    row(":Выход летучих веществ, %                  :", f10(analog.Vga));
    row(":Фактический расход воздуха,  м3/мин       :", f10(analog.Qa));
    row(":Концентрация метана в исходящей струе, %  :", f10(analog.Ca));
    row(":Концентрация метана перед вентилятором, % :", f10(analog.Ca0));
    row(":  Р е з у л ь т а т ы  р а с ч е т а      :", empty, false);
    // A missing Xr prints as a dash, so that it cannot be taken for a computed 0.
    row(":Природная метаноносность ( X-X0 )         :", xr ? f10(*xr) : s(QStringLiteral("-")));
    lines.append(QStringLiteral(":---------------------------------------------------:"));
}

// Has to come before any rows are added, since it empties the list. The columns are plain text: a
// change of a column's width here must be made in the code that builds the rows as well.
void ReportPvLengthHeader(QStringList& lines) {
    lines.clear();
    lines << QStringLiteral("   П А Р А М Е Т Р Ы   И   С Р Е Д С Т В А   П Р О В Е Д Е Н И Я")
          << QString(77, QLatin1Char('-'))
          << QStringLiteral(
                 "!Длина!Длина!Тип и   !Подача!Расход!Угол!Метановыде-!  Расход   !деп-  !диа- !")
          << QStringLiteral(
                 "!выра-!вен- !схемы   !венти-!возду-!раз-!ление,     !  воздуха  !рессия!метр !")
          << QStringLiteral(
                 "!ботки!тиля-!соедине-!ляци- !ха в  !вор.!   м3/мин  !   м3/мин  !трубо-!тру- !")
          << QStringLiteral(
                 "!-----!цион-!ния ВМП !онной !месте !ло- !-----------!-----------!прово-!бо-  !")
          << QStringLiteral(
                 "!тупи-!ного !        !уста- !устан.!па- ! в   ! в   ! в   ! в   !да,   !про- !")
          << QStringLiteral(
                 "!ка,  !става!        !новки,!ВМП   !ток,!приз.!устье!приз.!устье!      !вода,!")
          << QStringLiteral(
                 "!  м  !     !        !м3/мин!м3/мин!град!прост!тупик!прост!тупик! даПа !  м  !")
          << QStringLiteral(
                 "!-----!-----!--------!------!------!----!-----!-----!-----!-----!------!-----!");
}

// Rows of a calculation win over stored results, and the note that there are none comes last. The
// result is not empty in any of the three cases, since the header is always there.
QStringList PvLengthTableLines(const TPvFace& face, bool perMinute) {
    QStringList lines;
    ReportPvLengthHeader(lines);
    if (!face.LengthText1.isEmpty()) {
        // Works on a copy, because replace changes the string in place and the face is const.
        // Without the replacement each line would keep a CR at its end, and callers that add CR LF
        // would write it twice. A text that ends in a line end leaves an empty last line in the
        // list.
        lines << QString(face.LengthText1)
                     .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                     .split(QLatin1Char('\n'));
        if (!PvFanChosen(face.Results))
            lines << PvNoFanNote();
    } else if (PvFaceHasResults(face)) {
        // Results read from a file: their row, and what only a run gives.
        lines << PvStoredLengthRows(face, perMinute)
              << QStringLiteral("Результаты из файла данных. Пустые графы и строки по длине "
                                "выработки - после команды \"Расчет\".");
        if (!PvFanChosen(face.Results))
            lines << PvNoFanNote();
    } else {
        // A report of the heading prints the table: it says why it is empty.
        lines << kPvNoResults;
    }
    return lines;
}
