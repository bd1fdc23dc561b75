/*
 * Turns heading data into texts of tab-separated cells and adds them as tables to a Word document.
 * Each report command checks its heading or scope, converts the common data, lets a Build function
 * write the cells and hands them to appendReport with a title and a table layout. The captions,
 * the cells and the layout of a table are written in separate places and must agree in number and
 * order of columns. The reports share one session, held by a static object, until FreePvWordServer
 * resets it.
 */
#include "VentPvReportWord.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvCalc.h"
#include "VentPvConsts.h"
#include "VentPvDataUtils.h"
#include "VentPvReportText.h"

#include <algorithm>

namespace {

// The holder is built at the first call and not at program start, so it does not depend on the
// order in which the globals of other source files are set up.
TReportSessionHolder& session() {
    static TReportSessionHolder holder(QStringLiteral("Выработки"));
    return holder;
}

const QString kWaitCaption = QStringLiteral("Передача в Word");

QString fx(double value, int decimals) {
    return FloatToStrFixed(value, decimals);
}
QString listItem(const QStringList& list, int code) {
    return code >= 0 && code < list.size() ? list.at(code) : QString();
}

// A tab parts the cells and a line feed ends the row, so a label that contains either would break
// the table's columns or rows.
void addRow(QString& text, const QString& label, const QString& value) {
    // Stored results read from a file carry a point; the report shows every
    // number with the user's separator.
    text += label + QLatin1Char('\t') + ShownNumberText(value) + QLatin1Char('\n');
}
// Takes the literals of the tables below as UTF-8, whatever the system's code page is.
void addRow(QString& text, const char* label, const QString& value) {
    addRow(text, QString::fromUtf8(label), value);
}

// Headings count from 1, so a scope of 0 to 0 fails. With 5 headings in the data, 2 to 5 can pass
// while 2 to 6 and 4 to 3 cannot.
bool validScope(const TPvDataSet& data, int first, int last) {
    return first >= 1 && last >= first && last <= std::min(PvMaxHeadings, data.HeadingCount());
}

// Some heading of the scope holds results: a calculation's, or those a
// data file keeps (the others of it are printed blank, not as zeros).
bool anyResults(const TPvDataSet& data, int first, int last) {
    // One heading with results is enough for the whole scope; the table builders deal with those
    // that have none.
    for (int n = first; n <= last; ++n)
        if (PvFaceHasResults(data.Faces()[n]))
            return true;
    return false;
}

// The text of a stored number, or blank where the data file did not keep it.
QString known(const TPvRD_M& r, double TPvRD_M::*field, const QString& text) {
    // The member pointer names the field, so the same argument that reads a value elsewhere can
    // ask here whether the file keeps it. Complete results are shown without asking.
    return r.Complete || PviFileKeepsResult(field) ? text : QString();
}

// The callback itself reports success in every case, so a false result comes from the session. It
// refers to the title, table and layout of this call and must not be kept beyond it.
bool appendReport(const QString& title, const QString& table, const TWordTableSpec& spec,
                  const TReportUi& ui) {
    return session().Use().AppendReport(
        [&](TDocxDocument& doc, QString&) {
            AppendWordTable(doc, title, table, spec);
            return true;
        },
        ui.Message);
}

// The four-line title of the input data and the general results.
QString headingTitle(const TPvCommon& common, const char* what, const QString& name) {
    return PvDateRegLine(common) + QStringLiteral("\nТаблица\n") + QString::fromUtf8(what) +
           QLatin1Char('\n') + name;
}

} // namespace

// Hands out the holder's present pointer and does not ask for a session as CreatePvWordServer
// does. Fetch it again after FreePvWordServer instead of keeping it.
TDocxReportSession* PvWordServer() {
    return session().Current();
}

void CreatePvWordServer() {
    session().Use();
}

void FreePvWordServer() {
    session().Reset();
}

// Tabs count and line feeds do not: two letters with a tab between them and a line feed at the end
// give 3. The count is in UTF-16 units, so a character outside the basic plane counts as two.
int CountWordTextChars(const QString& text) {
    return int(std::count_if(text.begin(), text.end(),
                             [](QChar c) { return c.unicode() != 7 && c.unicode() != 10; }));
}

// The value is per second. With pei set it is multiplied by 60 and printed with one decimal
// whatever decimals says: 2.5 gives 150.0, while without pei and with 2 decimals it gives 2.50.
QString PvAirText(double value, unsigned char pei, int decimals) {
    return pei != 0 ? fx(value * 60.0, 1) : fx(value, decimals);
}

// Each part is converted by itself, because a text such as 0.6/0.8 is not a number as a whole. An
// empty text stays one empty part.
QString PvShownNumbers(const QString& text) {
    QStringList parts = TrimText(text).split(QLatin1Char('/'));
    for (QString& p : parts)
        p = ShownNumberText(p);
    return parts.join(QLatin1Char('/'));
}

QString PvAirCaption(const QString& caption, unsigned char pei) {
    if (pei == 0)
        return caption;
    // The change is made in a copy, as replace works in place. Captions that already read per
    // minute do not contain the sought text and come back unchanged.
    QString text = caption;
    return text.replace(QStringLiteral("м3/с"), QStringLiteral("м3/мин"));
}

// The same expression as the first line of ReportPvInputData; change both together, or the text
// report and the Word report will begin differently.
QString PvDateRegLine(const TPvCommon& common) {
    return (common.Datras.text() + QStringLiteral("  "))
        .left(12)
        .append(common.Regnom.text())
        .left(27);
}

// ---------------------------------------------------------------- texts

void BuildInputDataTable(const TPvID& id, const TPvIDAnalog& a, double lperem, const double* xr,
                         QString& text) {
    const bool single = id.Ppv == 1;
    // Spv 4 brings in the rows on explosives and on the airing time after a blast. For other means
    // they are left out here, while the text report prints them for every heading.
    const bool blasting = id.Spv == 4;
    // Ppv 4 and 5 are shown under the name of code 3; other codes keep their own.
    const int kind = id.Ppv == 4 || id.Ppv == 5 ? 3 : id.Ppv;
    // The text is added to and not cleared, so the caller starts with an empty one.
    // BuildLengthTable and BuildAllHeadingsRows assign it instead.
    text += QStringLiteral("Наименование показателей\tЗначения\n");
    addRow(text, "Средства проведения выработки", TrimText(listItem(PvMeansShortNames(), id.Spv)));
    addRow(text, "Место проведения выработки", listItem(PvPlaceFullNames(), id.Mpv));
    addRow(text, "Способ проведения выработки", TrimText(listItem(PvMethodShortNames(), kind)));
    addRow(text, "Глубина проведения выработки, м", fx(id.H, 0));
    addRow(text, "Длина выработки, м", fx(id.Lp, 0));
    addRow(text, "Длина тупиковой части спар. выработок, м",
           single ? QString(10, QLatin1Char(' ')) : fx(id.Lpt, 0));
    addRow(text, "Длина трубопровода, м", fx(id.Ltr, 0));
    addRow(text, "Cечение выработки в свету и по углю, м2",
           fx(id.S, 1) + QLatin1Char('/') + fx(id.Sug, 1));
    addRow(text, "Полная мощность угольных пачек пласта, м", fx(id.Mp, 2));
    addRow(text, "Средняя плотность угля, т/м3", fx(id.Gama, 2));
    addRow(text, "Выход летучих веществ, %", fx(id.Vg, 2));
    // The row stays in the table when Prm is not 0, but with blanks for the two methane contents.
    if (id.Prm != 0)
        addRow(text, "Метаноносность угля x,x0, м3/т", QString(9, QLatin1Char(' ')));
    else
        addRow(text, "Метаноносность угля Xг/X0г,м3/т",
               fx(id.XIn, 1) + QLatin1Char('/') + fx(id.X0, 1));
    addRow(text, "Коэффициент дегазации пласта, доли ед.", fx(id.Kdeg, 2));
    addRow(text, "Скорость подвигания забоя, м/сут", fx(id.Vp, 1));
    addRow(text, "Произв. комбайна,т/мин / Подв за цикл, м",
           fx(id.J, 2) + QLatin1Char('/') + fx(id.Lc, 2));
    if (blasting) {
        addRow(text, "Масса взрываемых ВВ по углю и породе, кг",
               fx(id.B, 1) + QLatin1Char('/') + fx(id.Bpor, 1));
        addRow(text, "Подвигание за взрывание, м", fx(id.Lvz, 1));
    }
    addRow(text, "Число одновременно работающих людей", fx(id.Nl, 0));
    addRow(text, "Расстояние между перемычками, м", single ? QStringLiteral("-") : fx(lperem, 0));
    addRow(text, "Ширина целика между спар. выработками, м",
           single ? QStringLiteral("-") : fx(id.Bc, 0));
    // A heading without diesel locomotives gets none of these rows.
    if (id.Ndzv > 0) {
        addRow(text, "Количество дизелевозов", fx(id.Ndzv, 0));
        addRow(text, "Тип дизелевоза", TrimText(id.TipDzv));
        addRow(text, "Мощность дизелевоза, квт.", fx(id.Nmaxdzv, 1));
        // The six engine figures are shown together or not at all: a single zero among them hides
        // all six, while the count, type and power above remain.
        if (id.Vdzv != 0 && id.NobDzv != 0 && id.NcylDzv != 0 && id.Qvgdzv != 0 && id.CNo2 != 0 &&
            id.ANO2 != 0) {
            addRow(text, "Объем двигателя, л.", fx(id.Vdzv, 4));
            addRow(text, "Количество оборотов двигателя в мин.", fx(id.NobDzv, 4));
            addRow(text, "Количество цилиндров", fx(id.NcylDzv, 4));
            addRow(text, "Выход выхлопных газов, м3/мин,квт", fx(id.Qvgdzv, 4));
            addRow(text, "Макс. концентр.  NO2 в выхлопных газах, %", fx(id.CNo2, 4));
            addRow(text, "Допустимая концетрация NO2, %", fx(id.ANO2, 4));
        }
    }
    addRow(text, "Диаметр трубопровода, м", PvInputDiameterText(id, 1));
    for (const TPvInputRow& r : PvDuctInputRows(id))
        addRow(text, r.Label, r.Value);
    addRow(text, "Минимальная скорость движения воздуха,м/с", fx(id.Vmin, 2));
    addRow(text, "Допустимая по ПБ концентрация метана, %", fx(id.C, 2));
    addRow(text, "Концентрация метана в поступающей струе, %", fx(id.C0, 2));
    if (blasting)
        addRow(text, "Время проветривания после взрывания, мин", fx(id.T, 1));
    addRow(text, "Число поворотов трубопровода на 90/45град.",
           fx(id.N90, 0) + QLatin1Char('/') + fx(id.N45, 0));
    // The data of the analogue heading matter only for Prm 1. A null xr means that no Xr is known
    // for this heading, and its cell stays empty.
    if (id.Prm == 1) {
        addRow(text, "Наименование выработки-аналога", TrimText(a.Nameva));
        addRow(text, "Дата проведения расчета", TrimText(a.Datea));
        addRow(text, "Длина выработки", fx(a.La, 2));
        addRow(text, "Площадь сечения выработки в свету, м2", fx(a.Sa, 2));
        addRow(text, "Полная мощность угольных пачек пласта, м", fx(a.Mpa, 2));
        addRow(text, "Скорость подвигания забоя выработки, м/сут", fx(a.Vpa, 2));
        addRow(text, "Выход летучих веществ, %", fx(a.Vga, 2));
        addRow(text, "Фактический расход воздуха,  м3/мин", fx(a.Qa, 2));
        addRow(text, "Концентрация метана в исходящей струе, %", fx(a.Ca, 2));
        addRow(text, "Концентрация метана перед вентилятором, %", fx(a.Ca0, 2));
        addRow(text, "  Р е з у л ь т а т ы  р а с ч е т а ", QString());
        addRow(text, "Природная метаноносность ( X-X0 )", xr ? fx(*xr, 2) : QString());
    }
}

void BuildResultsTable(const TPvFace& face, unsigned char pei, bool diesel, QString& text) {
    const TPvRD_M& r = face.Results;
    // Both read the field through its member pointer and go blank if a data file did not keep it.
    // They differ only in decimals per second, 3 for the requirements and 2 for the fan's air; per
    // minute both give one.
    auto req = [&](double TPvRD_M::*f) { return known(r, f, PvAirText(r.*f, pei, 3)); };
    auto air = [&](double TPvRD_M::*f) { return known(r, f, PvAirText(r.*f, pei, 2)); };
    // For the captions that name a unit of air, which has to follow pei as the values do.
    auto airRow = [&](const char* caption, const QString& value) {
        addRow(text, PvAirCaption(QString::fromUtf8(caption), pei), value);
    };
    text += QStringLiteral("Наименование параметров\tЗначение\n");
    // A group title has no value but still gets its tab, so the row keeps its two cells.
    addRow(text, "Метановыделение, м3/мин :", QString());
    addRow(text, "- в призабойное пространство", r.Izp.text());
    addRow(text, "- в тупиковую часть", r.Iptupik.text());
    addRow(text, "- суммарное на устье воздуховыдающей выработки", r.Ip.text());
    airRow("Требуемый расход воздуха, м3/с :", QString());
    addRow(text, "- в забое :", r.Qzp.text());
    addRow(text, "  -- по миним.скорости воздуха", req(&TPvRD_M::Qzp1));
    addRow(text, "  -- по выделению метана", req(&TPvRD_M::Qzp2));
    addRow(text, "  -- по газам, образ.при взрывах", req(&TPvRD_M::Qzp3));
    addRow(text, "  -- по макс.числу людей в выр-ке", req(&TPvRD_M::Qzp4));
    // The air needed at the mouth of the dead end is kept in the data's unit.
    addRow(text, "- в устье тупика",
           known(r, &TPvRD_M::Qu_prin, FloatToStrFixed(r.Qu_prin, pei != 0 ? 1 : 2)));
    if (diesel)
        addRow(text, "  -- по дизелевозам (в тупике и выработке)", req(&TPvRD_M::QpDzv));
    // No fan chosen gives no fan figures: none stands as a 0.
    const bool fan = PvFanChosen(r);
    // Only figures that depend on a fan go through this; the requirements above hold without one.
    // The argument is worked out before the test, so the field is read in either case and only its
    // text is replaced.
    const auto fanFigure = [&](const QString& value) { return fan ? value : PvNoFanFigure(); };
    airRow("Расход воздуха по произв. вентилятора, м3/с:", QString());
    addRow(text, "- в забое", fanFigure(r.QzprAll.text()));
    addRow(text, "- в устье тупика", fanFigure(air(&TPvRD_M::Qtupik)));
    airRow("Подача вентиляционной установки, м3/с", fanFigure(r.Qvr.text()));
    airRow("Расход воздуха в месте устан. ВМП, м3/с", fanFigure(air(&TPvRD_M::Qvs)));
    addRow(text, "Расход в устье воздуховыдающей выработки", fanFigure(air(&TPvRD_M::Qpp)));
    addRow(text, "Депрессия трубопровода, даПа", fanFigure(r.Hvr.text()));
    addRow(text, "Тип ВМП ", PvFanTypesText(r));
    addRow(text, "Способ соединения", r.Sxema1.text());
    // Dtr is a text that may hold several diameters joined by a slash, so it cannot be formatted
    // as one number.
    addRow(text, "Диаметр  трубопровода, м", PvShownNumbers(r.Dtr));
    addRow(text, "Коэф.утечек трубопровода", r.Kuttr.text());
}

// Puts the rows of the whole scope under one line of captions. The unit comes from the common
// data, because stored results have to be written out in it here.
void BuildLengthTable(const TPvDataSet& data, int first, int last, QString& text) {
    const unsigned char pei = ConvertPvCommon(data.Common).Pei;
    // Eleven captions, in the order of the cells in the rows, as PvLengthTableSpec expects. They
    // are fixed in м3/мин and do not go through PvAirCaption.
    static const char* const captions[] = {"Длина выра ботки/ тупика",
                                           "Длина трубо провода",
                                           "Тип ВМП и схема соединения",
                                           "Подача вент. ус тановки, м3/мин",
                                           "Расход воздуха у ВМП, м3/мин",
                                           "Газовыд. в призаб. простр., м3/мин",
                                           "Газовыд. в устье тупика, м3/мин",
                                           "Расход воздуха в призаб. простр., м3/мин",
                                           "Расход воздуха в выра ботке, м3/мин",
                                           "Депрес сия трубо провода, дапа",
                                           "Диаметр трубо провода, м"};
    QStringList heading;
    for (const char* c : captions)
        heading << QString::fromUtf8(c);
    text = heading.join(QLatin1Char('\t')) + QLatin1Char('\n');
    // The clamping keeps the index within 1 to PvMaxHeadings even if the scope was not checked
    // before. An empty range leaves the captions alone in the table.
    for (int n = std::max(first, 1); n <= std::min(last, PvMaxHeadings); ++n) {
        const TPvFace& face = data.Faces()[n];
        // The ready rows of a calculation come first; only if there are none is the row of stored
        // results made.
        QString rows = face.LengthText2;
        // Results a data file kept: the one row they give.
        if (rows.isEmpty() && PvFaceHasResults(face))
            rows = PvStoredLengthCells(face, pei != 0);
        // Only a line feed may end a row here. With the CRs removed, the trailing line ends cut
        // and a single one added below, rows a and b followed by an empty line become just a and
        // b, and no empty row parts two headings.
        rows.remove(QLatin1Char('\r'));
        while (rows.endsWith(QLatin1Char('\n')))
            rows.chop(1);
        // A heading without rows is passed over without a trace, whereas BuildAllHeadingsRows
        // gives it a row with a note.
        if (!rows.isEmpty())
            text += rows + QLatin1Char('\n');
    }
}

// Gives twelve cells in the order of the captions in BuildAllHeadingsRows, or only three for a
// heading without results: number, name and a note that it must be calculated. The line end is
// left to the caller.
QString BuildHeadingRow(int number, const QString& name, const TPvFace& face, unsigned char pei) {
    const TPvRD_M& r = face.Results;
    // Its input changed after the calculation, or it was never run.
    if (!PvFaceHasResults(face))
        return QStringList{QString::number(number), name, kPvHeadingNeedsRun}.join(
            QLatin1Char('\t'));
    // A heading without a chosen fan keeps an empty or blank type.
    // Two fans are named both, as the panel names them.
    const QString tip = PvFanTypesText(r);
    // Without a fan its figures are none, and the air columns show what the
    // heading needs.
    const bool fan = PvFanChosen(r);
    // One text stands for every missing fan figure, so the row keeps its twelve cells and the
    // later columns do not move.
    const QString none = PvNoFanFigure();
    // The order is that of the captions, so a new cell needs a caption and a width too. Qvs,
    // Qtupik and Qpp are kept per second and go through PvAirText, which multiplies by 60 if
    // needed. Qu_prin is already in the data's unit: it gets no factor, only its decimals change.
    const QStringList cells = {
        QString::number(number),
        name,
        tip + QLatin1Char(' ') + r.Sxema1.text(),
        fan ? r.Qvr.text() : none,
        fan ? known(r, &TPvRD_M::Qvs, PvAirText(r.Qvs, pei, 2)) : none,
        r.Izp.text(),
        r.Complete ? r.Iptupik.text() : QString(),
        fan ? r.QzprAll.text() : r.Qzp.text(),
        fan ? known(r, &TPvRD_M::Qtupik, PvAirText(r.Qtupik, pei, 2))
            : known(r, &TPvRD_M::Qu_prin, FloatToStrFixed(r.Qu_prin, pei != 0 ? 1 : 2)),
        fan ? known(r, &TPvRD_M::Qpp, PvAirText(r.Qpp, pei, 2)) : none,
        fan ? r.Hvr.text() : none,
        PvShownNumbers(r.Dtr)};
    // Trimming removes the blank that the joined type and scheme leave when one of them is empty.
    // The numbers get the user's separator here, cell by cell, since this row does not pass
    // through addRow.
    QStringList trimmed;
    for (const QString& c : cells)
        trimmed << ShownNumberText(TrimText(c));
    return trimmed.join(QLatin1Char('\t'));
}

void BuildAllHeadingsRows(const TPvDataSet& data, unsigned char pei, int first, int last,
                          QString& text) {
    // Twelve captions for the twelve cells of BuildHeadingRow, written per second; PvAirCaption
    // turns those on air to minutes below, while the methane ones are per minute already.
    static const char* const captions[] = {"Номер",
                                           "Нименование выработки",
                                           "Тип ВМП и схема соединения",
                                           "Подача вент. ус тановки, м3/с",
                                           "Расход воздуха у ВМП, м3/с",
                                           "Газовыд. в призаб. простр., м3/мин",
                                           "Газовыд. в устье тупика, м3/мин",
                                           "Расход воздуха в призаб. простр., м3/с",
                                           "Расход воздуха в исх. тупика, м3/с",
                                           "Расход воздуха на устье воздуховыд. выраб., м3/с",
                                           "Депрес сия трубо провода, даПа",
                                           "Диаметр трубо провода, м"};
    QStringList heading;
    for (const char* c : captions)
        heading << PvAirCaption(QString::fromUtf8(c), pei);
    text = heading.join(QLatin1Char('\t')) + QLatin1Char('\n');
    // Limited to valid indexes as in BuildLengthTable, but here every heading of the range gets a
    // row.
    for (int n = std::max(first, 1); n <= std::min(last, PvMaxHeadings); ++n) {
        const TPvFace& face = data.Faces()[n];
        // A copy, since the ending is meant for the report only and must not get into the
        // heading's input.
        QString name = face.Input.Name;
        // Compares the kind as typed in the input, without converting it to a code. A heading of
        // kind 2П has 2 пар. added to its name; a kind that matches none of the three leaves the
        // name as it is.
        const QString kind = TrimText(face.Input.Ppv);
        if (kind == QStringLiteral("1П"))
            name += QStringLiteral(" 1 пар.");
        else if (kind == QStringLiteral("2П"))
            name += QStringLiteral(" 2 пар.");
        else if (kind == QStringLiteral("СП"))
            name += QStringLiteral(" 2 спар.");
        // The number the list shows, as every other table and message gives it.
        text += BuildHeadingRow(face.Input.Number, name, face, pei) + QLatin1Char('\n');
    }
}

// ---------------------------------------------------------------- layouts

TWordTableSpec PvInputTableSpec() {
    // Columns, widths and column alignments belong together: two columns need two widths, and the
    // column numbers in Aligns count from 1. PvResultsTableSpec builds on this layout, so a change
    // here reaches both tables.
    TWordTableSpec s;
    s.Landscape = false;
    s.Columns = 2;
    s.Widths = {350, 70};
    s.Aligns = {{TWordAlignOp::Column, 1, TDocxDocument::AlignLeft},
                {TWordAlignOp::Column, 2, TDocxDocument::AlignRight}};
    return s;
}

TWordTableSpec PvResultsTableSpec() {
    // Differs from the input table only in its narrower label column, 250 instead of 350.
    TWordTableSpec s = PvInputTableSpec();
    s.Widths = {250, 70};
    return s;
}

TWordTableSpec PvLengthTableSpec() {
    TWordTableSpec s;
    s.Landscape = true;
    s.FontSize = 11;
    s.Columns = 11;
    // One width for each of the eleven columns. Column 3, the fan type with its connection, gets
    // the most room and is the one aligned left, as it holds text among numbers.
    s.Widths = {50, 55, 75, 60, 55, 65, 65, 55, 55, 60, 60};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 3, TDocxDocument::AlignLeft}};
    return s;
}

TWordTableSpec PvAllHeadingsTableSpec() {
    TWordTableSpec s;
    s.Landscape = true;
    s.Columns = 12;
    // One width for each of the twelve columns, the widest for the heading's name. Columns 2 and 3
    // hold text and are aligned left, the numbers right.
    s.Widths = {50, 125, 55, 50, 50, 50, 50, 50, 50, 50, 50, 50};
    s.Aligns = {{TWordAlignOp::DataRows, 0, TDocxDocument::AlignRight},
                {TWordAlignOp::Column, 2, TDocxDocument::AlignLeft},
                {TWordAlignOp::Column, 3, TDocxDocument::AlignLeft}};
    return s;
}

// ---------------------------------------------------------------- reports

bool WordHeadingInputData(const TPvDataSet& data, int heading, const TReportUi& ui) {
    // The index is tested before the face is touched. A wrong one ends the command without a
    // message.
    if (!TPvFaces::IsValid(heading))
        return false;
    const TReportWaitGuard wait(ui, kWaitCaption, QString());
    const TPvFace& face = data.Faces()[heading];
    // The current heading's own input, whichever heading was calculated last.
    TPvWork w;
    // Converts into a local work area, so PvWork() still holds the last calculation for the
    // comparison below.
    ConvertHeadingInput(data.Common, face, w);
    const TPvWork& last = PvWork();
    // PvWork() may belong to another heading. Its Xr is used only if number and name both agree
    // and the face holds a fan type; otherwise a null pointer goes on and the cell stays empty.
    const bool calculated = last.ID.Number == w.ID.Number && last.ID.Name == w.ID.Name &&
                            !face.Results.TipVmp.isEmpty();
    const double xr = last.RD.Xr;
    QString table;
    BuildInputDataTable(w.ID, w.IDA, w.ID.Lpt, calculated ? &xr : nullptr, table);
    return appendReport(
        headingTitle(w.Common, "Исходные данные для расчета проветривания выработки", w.ID.Name),
        table, PvInputTableSpec(), ui);
}

bool WordHeadingResults(const TPvDataSet& data, int heading, const TReportUi& ui) {
    if (!TPvFaces::IsValid(heading))
        return false;
    // Unlike the input data, this report needs results, either calculated or read from a file. The
    // user is told before the wait notice comes up.
    if (!PvFaceHasResults(data.Faces()[heading])) {
        ui.Show(kPvNoResults);
        return false;
    }
    // The guard lives until the function returns, so it covers both the building of the table and
    // the writing. It stands after the checks, and a refused command shows no wait notice.
    const TReportWaitGuard wait(ui, kWaitCaption, QString());
    const TPvFace& face = data.Faces()[heading];
    const TPvCommon common = ConvertPvCommon(data.Common);
    QString table;
    // The row on diesel locomotives depends on the count as typed: a blank field or one that holds
    // no number gives the default 0 and no row.
    BuildResultsTable(face, common.Pei, TextToIntDef(TrimText(face.Input.Ndzv), 0) > 0, table);
    return appendReport(headingTitle(common, "Общие результаты расчетов", face.Input.Name), table,
                        PvResultsTableSpec(), ui);
}

bool WordHeadingResultsByLength(const TPvDataSet& data, int first, int last, const TReportUi& ui) {
    // The order matters: anyResults indexes the faces without a check of its own, and the || skips
    // it when the scope is not valid.
    if (!validScope(data, first, last) || !anyResults(data, first, last)) {
        ui.Show(kPvNoResults);
        return false;
    }
    const TReportWaitGuard wait(ui, kWaitCaption, QString());
    QString table;
    BuildLengthTable(data, first, last, table);
    const QString title = QStringLiteral("Результаты расчета по выработке\n") +
                          data.Faces()[first].Input.Name + QStringLiteral("\nТаблица ");
    return appendReport(title, table, PvLengthTableSpec(), ui);
}

bool WordAllHeadingsResults(const TPvDataSet& data, int first, int last, const TReportUi& ui) {
    // Before the first calculation the scope is 0 to 0: no results to show.
    if (!validScope(data, first, last) || !anyResults(data, first, last)) {
        ui.Show(kPvNoResults);
        return false;
    }
    const TPvCommon common = ConvertPvCommon(data.Common);
    // Headings of the scope that have no results still get their row with a note, since the test
    // above asks for only one that has them.
    QString table;
    BuildAllHeadingsRows(data, common.Pei, first, last, table);
    const QString title = PvDateRegLine(common) +
                          QStringLiteral("\nТаблица\nРезультаты расчета проветривания выработок");
    return appendReport(title, table, PvAllHeadingsTableSpec(), ui);
}
