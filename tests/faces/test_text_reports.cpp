// The fixed-width text tables of the face window's menu "Отчет".

#include "OzReportFixture.h"
#include "VentOzIO.h"
#include "VentOzReport.h"
#include "VentOzWriteDanMemo.h"

#include <QTemporaryDir>

#include <QRegularExpression>

#include <map>

namespace {

// A labelled row of the initial data: the value right-aligned in 9, " !".
QString idRow(const char* label, const char* value) {
    // The text is decoded to QString before padding, so the width counts letters, not UTF-8 bytes;
    // a Cyrillic letter takes two bytes. rightJustified never cuts: "Дл.столбы" fills the 9 places
    // exactly, and a longer value would push the closing " !" to the right.
    return QString::fromUtf8(label) + QString::fromUtf8(value).rightJustified(9) +
           QStringLiteral(" !");
}
// A row of the full results: the 69-character label, the value in 10, "!".
QString resRow(const char* label, const char* value) {
    const QString l = QString::fromUtf8(label);
    // 69 + 10 + 1 gives the 80 characters of a framed row, so a label mistyped in a test is
    // reported here and not as a puzzling mismatch in the table. It has to be EXPECT: the ASSERT
    // macros of gtest return without a value and do not compile in a function that returns a
    // QString.
    EXPECT_EQ(l.size(), 69) << l.toStdString();
    return l + QString::fromUtf8(value).rightJustified(10) + QStringLiteral("!");
}

// The builder takes the divisor as well as the units: a nonzero divisor wins, and with 0 the units
// decide (0 for m³/s, 1 for m³/min). With actual left at 0 the closing note speaks of the natural
// gas content, with 1 of the measured gas release. The list is new on each call, so no rows carry
// over from an earlier run.
QStringList resultsOf(const TOzCoalface& face, int units, int divisor, int actual = 0) {
    QStringList lines;
    BuildFaceResultsText(units, divisor, actual, lines, face);
    return lines;
}

// Matches by prefix, so one head can count a family of rows that differ further on, such as the
// accepted air of the 1st, 2nd and 3rd face. An empty head would count every line.
int countStarting(const QStringList& lines, const QString& head) {
    int n = 0;
    for (const QString& l : lines)
        n += l.startsWith(head);
    return n;
}

} // namespace

TEST_F(OzReportTest, SchemeCodeTexts) {
    // The first and third arguments are numbers looked up in name tables, while the letters are
    // printed as given: here 1 prints as "2" and 2 as "Ц". The last argument, 0, adds nothing to
    // the text.
    TOzSchemeCode code = OzScheme(1, QChar(u'М'), 2, QChar(u'В'), QChar(u'1'), 0);
    EXPECT_EQ(SchemeCodeText(code), QStringLiteral("2МЦВ1"));
    // The same five characters, padded on the left to the 10 places of a table's value column.
    EXPECT_EQ(SchemeCodeText10(code), QStringLiteral("     2МЦВ1"));
    // A code outside its name table prints nothing, never a neighbour's name.
    code[0] = QChar(ushort(7));
    // The code holds small numbers in QChar cells, so this is the value 3 and not the digit '3',
    // which would be 51. Both changed positions now lie outside their tables and drop out, while
    // the letters around them stay.
    code[2] = QChar(ushort(3));
    EXPECT_EQ(SchemeCodeText(code), QStringLiteral("МВ1"));
    // Freshening needs both a first code of 1 or 2 and the letter В in second place. The last two
    // calls break one condition at a time: М with code 2, then В with code 0.
    EXPECT_TRUE(OzSchemeFreshening(OzScheme(1, QChar(u'В'), 0, QChar(u' '), QChar(u' '), 0)));
    EXPECT_TRUE(OzSchemeFreshening(OzScheme(2, QChar(u'В'), 0, QChar(u' '), QChar(u' '), 0)));
    EXPECT_FALSE(OzSchemeFreshening(OzScheme(2, QChar(u'М'), 0, QChar(u' '), QChar(u' '), 0)));
    EXPECT_FALSE(OzSchemeFreshening(OzScheme(0, QChar(u'В'), 0, QChar(u' '), QChar(u' '), 0)));
}

TEST_F(OzReportTest, InitialDataLineByLine) {
    TOzCoalface face = OzReportFace();
    // The builder appends to the list it is given, so the line already there must come out first.
    // The tables of all faces and the satellite table replace the list instead.
    QStringList lines{QStringLiteral("kept")};
    BuildFaceInitialDataText(face, lines);
    // The table is spelled out whole and in order, so a row added, dropped or moved in the builder
    // has to be changed here too. Decimals are written with a comma, and the number of decimals
    // belongs to the row: the load is printed whole, the degassing coefficient with two places.
    const QStringList expected = {
        QStringLiteral("kept"),
        QStringLiteral("              Т А Б Л И Ц А   И С Х О Д Н Ы Х   Д А Н Н Ы Х"),
        QStringLiteral("   Забой № 7  Лава 7-12                               "),
        QString(72, QLatin1Char('-')),
        QStringLiteral("!        н а и м е н о в а н и е   п а р а м е т р а        ! значение !"),
        QStringLiteral("!-----------------------------------------------------------!----------!"),
        QStringLiteral("!Номер пласта в свите!        3 !"),
        idRow("!Направление отработки!", "ПР"),
        idRow("!Количество послед. проветриваемых оч.забоев!", "1"),
        QStringLiteral("!Схема прветривания!     2МНВТ!"),
        QStringLiteral("!!    КМ-138 !"),
        idRow("!Нагрузка на забой по техн.факторам!", "1250"),
        idRow("!Коэф. дегазации пласта!", "0,25"),
        idRow("!Суммарный коэф. дегазации выработанного пространства!", "0,30"),
        idRow("!Система разработки!", "Дл.столбы"),
        idRow("!Способ выемки!", "Комбайн"),
        idRow("!Схема работы комбайна!", "Челнок."),
        idRow("!Время работы комбайна в сутки!", "18,5"),
        idRow("!Количество работающих людей!", "14"),
        idRow("!Масса одновременно взрываемых ВВ!", "0"),
        idRow("!Потери угля,%!", "8,2"),
        idRow("!Длина очистного забоя!", "220"),
        idRow("!Длина столба!", "1500"),
        idRow("!Максимальное количество воздуха, подаваемое в  забой, !", "1800"),
        idRow("!Номер последовательно проветриваемого забоя!", "0"),
        idRow("!Способ управления кровлей!", "Обрушение"),
        idRow("!Мощность пласта!", "2,10"),
        idRow("!Вынимаемая мощность пласта!", "1,90"),
        idRow("!Угол падения пласта!", "12"),
        idRow("!Природная газоносность !", "14,5"),
        idRow("!Остаточная газоносность!", "3,2"),
        idRow("!Плотность угля, т/м3!", "1,35"),
        idRow("!Выход летучих, %!", "38,5"),
        idRow("!Влажность угля, %!", "6,0"),
        idRow("!Зольность угля, %!", "12,4"),
        idRow("!Породы кровли!", "Песчаник"),
        idRow("!Коэффициент крепости пород!", "4,5"),
        idRow("!Номер слоя!", "1"),
        idRow("!Место проведения выемочного штрека!", "Уголь"),
        idRow("!Сечение выработки с подсв. струей, м2!", "12,5"),
        idRow("!Мин. по ПБ скорость воздуха в забое, м/с!", "0,25"),
        idRow("!Допустимая концентрация метана, %!", "1,00"),
        idRow("!Концентрация метана в свежей струе, %!", "0,05"),
        idRow("!Конц. метана во 2 забой при посл. проветривании, %!", "0,50"),
        idRow("!Расстояние между углесп. печами, м!", "0,0"),
        idRow("!Скорость проведения углесп. печей, м/сут.!", "0,0"),
        idRow("!Число циклов при щитовой системе!", "0"),
        idRow("!Утечки через щит.перекрытие,м3/мин!", "0"),
        idRow("!Расход воздуха для подготовительных забоев, м3/мин!", "150"),
        idRow("!Утечки на выемочном участке, м3.мин.!", "120"),
        idRow("!Площадь обнажения пласта забоем по 2 слою!", "0"),
        idRow("!Ширина усл. пояса газового дренирования!", "15,3"),
        idRow("!Время проветривания после взрывания, мин.!", "0"),
        idRow("!Время с момента обнажения невынимаемой толщи (Время обнажения надраб. слоя), "
              "сут.!",
              "90"),
        idRow("!Время с начала подготовки столба, сут.!", "120"),
        idRow("!Коэф. утечек воздуха через выр. простр. (табл.7.10)!", "1,2"),
        idRow("!Коэф. учитывающий условия выемки (табл.6.2)!", "1,0"),
        idRow("!Ширина захвата выемочной машины!", "0,80"),
        QStringLiteral("!   Лава-аналог        Лава 5-бис                      !          !"),
        idRow("!Дата замера!", "12.03.25"),
        idRow("!Нагрузка на забой, т/сут.!", "900"),
        idRow("!Вынимаемая мощность пласта, м!", "0,0"),
        idRow("!Длина очистного забоя, м!", "0"),
        idRow("!Природная газоносность, м3/т!", "0,0"),
        idRow("!Площадь обнажения 1 слоем, м2!", "0"),
        idRow("!Время с начала подготовки, сут.!", "0"),
        idRow("!Глубина разработки!", "0"),
        idRow("!Расход метана в исходящей струе забоя!", "4,50"),
        idRow("!Расход метана в поступающей струе забоя!", "0,40"),
        idRow("!Расход метана в струе подсвежения забоя!", "0,15"),
        QStringLiteral("!  !          !"),
        idRow("!Расход метана в исходящей струе участка!", "0,00"),
        idRow("!Расход метана в поступающей струе участка!", "0,00"),
        idRow("!Расход метана из выраб. пространсва!", "0,00"),
        QString(72, QLatin1Char('-')),
    };
    // Fatal on purpose: the loop below indexes both lists by the same i, and a shorter result
    // would be read past its end.
    ASSERT_EQ(lines.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;

    // The dust flag adds its row after the web width; codes outside their
    // tables print an empty cell.
    face.ID.DustFlag = QStringLiteral("1");
    // One code is set far above its table and the other below zero, so both ends of the lookup are
    // covered. The label must still be printed, with nine blanks for the value.
    face.ID.System = 20;
    face.ID.GatePlace = -1;
    // Needed because the builder appends; otherwise the second table would follow the first and
    // the size check below would fail.
    lines.clear();
    BuildFaceInitialDataText(face, lines);
    // The size is the same by balance: the "kept" line is gone and the dust row has come in.
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines.contains(idRow("!Признак проведения расчета вентиляции по пыли (0/1)!", "1")));
    EXPECT_TRUE(lines.contains(idRow("!Система разработки!", "")));
    EXPECT_TRUE(lines.contains(idRow("!Место проведения выемочного штрека!", "")));
}

TEST_F(OzReportTest, FullResultsLineByLineInCubicMetresPerSecond) {
    TOzCoalface face = OzReportFace();
    // A two-digit number shows the padding in the heading of this table; the initial data table
    // prints its 7 after a single space.
    face.ID.Number = 12;
    // The divisor of a data set not yet calculated: the units decide.
    const QStringList lines = resultsOf(face, 0, 0);
    // The fixture holds air in m³/min, and the air rows divide it by 60: 120 gives 2,00, 84 gives
    // 1,40, 180 gives 3,00 and 950 gives 15,83. The air by minimum speed is printed as held, 7,25,
    // and the methane release rows stay in m³/min as their labels say.
    const QStringList expected = {
        QStringLiteral("              Р Е З У Л Ь Т А Т Ы   Р А С Ч Е Т А"),
        QStringLiteral("   Забой №  12  Лава 7-12                               "),
        QString(80, QLatin1Char('-')),
        QStringLiteral("!            н а и м е н о в а н и е   п а р а м е т р а            ! значение !"),
        QStringLiteral("!-------------------------------------------------------------------!----------!"),
        resRow("!Метаноносность угля (после подработки/надработки) (г.м.), м3/т     !", "14,46"),
        resRow("!Метаноносность угля (после подработки/надработки) (с.б.м.), м3/т   !", "17,20"),
        resRow("!Относительное метановыделение из пласта в оч.выраб., м3/т          !", "0,00"),
        resRow("!Относительное метановыделение из ВП, м3/т                          !", "0,00"),
        resRow("!Относительное метановыделение из сближенных пластов(спутников),м3/т!", "0,00"),
        resRow("!Относительное метановыделение из вмещающих пород, м3/т             !", "0,00"),
        resRow("!Абсолютное метановыделение в оч.выраб., м3/мин                     !", "4,10"),
        resRow("!Абсолютное метановыделение на выемочном уч., м3/мин                !", "6,30"),
        // The largest air the face lets through, as the window shows it (not
        // the given limit), in the unit of the line.
        resRow("!Макс.расход воздуха,который можно подать в оч.выработку, м3/с      !", "25,00"),
        QStringLiteral("!Схема проветривания выемочного участка                             !     2МНВТ!"),
        QStringLiteral("!Тип крепи (комплекса, агрегата)                                    !    КМ-138!"),
        resRow("!Нагрузка на очистной забой горнотехническим факторам, т/сут        !", "1250,40"),
        resRow("!Макс.допустимая по газовому фактору нагрузка на оч.забой,т/сут     !", "1400,60"),
        resRow("!Коэффициент дегазации пласта                                       !", "0,25"),
        resRow("!Коэффициент дегазации выработанного пространства                   !", "0,30"),
        QStringLiteral("!Расход воздуха для проветривания очистной выработки,м3/c :       !          !"),
        resRow("!   - по выделению метана                                           !", "2,00"),
        resRow("!   - по газам, образующимся при взрывных работах                   !", "0,00"),
        resRow("!   - по максимальному числу людей в очистной выработке             !", "1,40"),
        resRow("!   - по минимально допустимой скорости воздуха в очистной выработке!", "7,25"),
        resRow("!Принятый расход воздуха для проветривания очистной выработки       !", "10,21"), // 612,40 m3/min
        resRow("!Расход воздуха на подсвежение                                      !", "3,00"),
        resRow("!Расход воздуха для проветривания выемочного участка                !", "15,83"),
        resRow("!Расход воздуха для проветривания подготовительных выработок        !", "2,50"),
        resRow("!Утечки воздуха через перемычки,изолирующие ВУ от старых ВП         !", "2,00"),
        resRow("!Макс.площадь поперечного сечения призаб.пространства оч.выр-ки, м2 !", "6,10"),
        resRow("!Мин.площадь поперечного сечения призаб.пространства оч.выр-ки, м2  !", "5,50"),
        resRow("!Коэф, учитывающий утечки воздуха через выработанное пространство   !", "0,00"),
        resRow("!Коэф, учит. движение воздуха по ВП,прилегающему к призабойному     !", "1,20"),
        QString(80, QLatin1Char('-')),
        QStringLiteral("  Примечание: Расчет приведен по природной газоносности"),
        QStringLiteral("!Коэф. газоотдачи из отбитого угля!    0,123 !"),
    };
    ASSERT_EQ(lines.size(), expected.size());
    // The width check after this loop runs over rows 5 to 33. It stops before the closing rule,
    // the note and the coal coefficient row, which do not have the 80-character frame.
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    // Every framed row is 80 wide but the m³/s heading row, which is 78.
    for (int i = 5; i < expected.size() - 3; ++i)
        EXPECT_EQ(lines[i].size(), i == 20 ? 78 : 80) << "line " << i;
    // The divisor given wins over the units; by an analog face the note says so.
    EXPECT_EQ(resultsOf(face, 0, 60, 1).at(35),
              QStringLiteral("  Примечание: Расчет приведен по фактической газообильности"));
    // With units 1 and divisor 1 the figures are printed as held, so methane is 120,00 where the
    // run above gave 2,00. The unit in the heading row is two characters longer than the
    // per-second one with the same padding, which brings that row from 78 to 80.
    const QStringList perMinute = resultsOf(face, 1, 1);
    EXPECT_TRUE(perMinute.contains(
        QStringLiteral("!Расход воздуха для проветривания очистной выработки,м3/мин :       !          !")));
    EXPECT_TRUE(perMinute.contains(
        resRow("!   - по выделению метана                                           !", "120,00")));
}

TEST_F(OzReportTest, FullResultsRemovalKindsDustAndSeries) {
    TOzCoalface face = OzReportFace();
    // This label is 75 characters long, so resRow with its check for 69 cannot build the row. With
    // a value of 10 and the closing "!" the row comes to 86.
    const QString removal =
        QStringLiteral("!Предусматривается изолированный отвод метана                             !");
    ASSERT_EQ(removal.size(), 75);

    // The sixth cell of the scheme code holds the kind of isolated methane removal. Kind 1 prints
    // the removal row alone; kinds 2 and 3 also bring the three lines about the gas unit.
    face.SchemeCode[5] = QChar(ushort(1));
    QStringList lines = resultsOf(face, 1, 1);
    EXPECT_TRUE(lines.contains(removal + QStringLiteral(" по выр-ке!")));
    EXPECT_EQ(countStarting(lines, QStringLiteral("Тип газоотводящей установки;")), 0);

    for (int kind : {2, 3}) {
        face.SchemeCode[5] = QChar(ushort(kind));
        face.Res.GasUnitName = QStringLiteral("ВВЦГ-9");
        face.Res.GasUnitQ = 12.345;
        face.Res.GasUnitH = 250;
        lines = resultsOf(face, 1, 1);
        // indexOf gives -1 when the line is not found, so the fatal check after it must come
        // before lines[at + 1] and lines[at + 2] are read. Those two lines are expected directly
        // below, in this order: output, then depression.
        const int at = int(lines.indexOf(QStringLiteral("Тип газоотводящей установки;ВВЦГ-9")));
        ASSERT_GE(at, 0) << kind;
        EXPECT_EQ(lines[at + 1], QStringLiteral("Производительность вентилятора, м3/с;12,35"));
        EXPECT_EQ(lines[at + 2], QStringLiteral("Депрессия  вентиляиора, мм.в.ст.;250,00"));
        EXPECT_TRUE(lines.contains(removal + OzCodeName(IsolatedRemovalNames, kind).rightJustified(10) +
                                   QStringLiteral("!")));
    }

    // The removal kind goes back to 0 so that the dust flag is tested on its own. Without the flag
    // the dust row is not printed at all, as the full table in the test above shows.
    face.SchemeCode[5] = QChar(ushort(0));
    face.ID.DustFlag = QStringLiteral("1");
    EXPECT_TRUE(resultsOf(face, 1, 1).contains(
        resRow("!   - по пылевому фактору                                           !", "3,50")));

    // Second of three in series: no rows of one face at all.
    face.ID.SeriesCount = 3;
    // The rows depend on where the face stands in its series: the second of three prints neither
    // the rows of a single face nor those of the series, and the last one prints the rows of all
    // positions.
    face.ID.SeriesNo = 2;
    // Positions count from 1, so element 0 in each of these lists, and in SeriesHeld, is a filler.
    // The release of the third face is therefore SeriesI[3] = 3.5 and the accepted air of the
    // second is SeriesQ[2] = 500.
    face.SeriesI = {0, 1.5, 2.5, 3.5};
    face.SeriesQ = {0, 400, 500, 600};
    face.QdopPos = {0, 10, 20, 30};
    const auto both = TOzSeriesHeld::ReleaseAndAir;
    face.SeriesHeld = {TOzSeriesHeld::None, both, both, both};
    lines = resultsOf(face, 1, 1);
    for (const char* head : {"!Абсолютное метановыделение в ", "!Принятый расход",
                             "!Расход воздуха на подсвежение"})
        EXPECT_EQ(countStarting(lines, QString::fromUtf8(head)), 0) << head;
    // The third of three prints all three.
    face.ID.SeriesNo = 3;
    // The face is now the last of its series. Divisor 1 leaves the air as stored, so 500 and 30
    // are printed unchanged.
    lines = resultsOf(face, 1, 1);
    EXPECT_TRUE(lines.contains(
        resRow("!Абсолютное метановыделение в 3-ем оч.забое, м3/мин                 !", "3,50")));
    EXPECT_TRUE(lines.contains(
        resRow("!Принятый расход воздуха для проветривания 2-го очист.забоя         !", "500,00")));
    EXPECT_TRUE(lines.contains(
        resRow("!Расход воздуха на подсвежение 3-го очистного забоя                 !", "30,00")));
    // The three rows checked above come from different positions, so the counts make sure that
    // each family has exactly one row per position.
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Абсолютное метановыделение в ")), 3);
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Принятый расход")), 3);
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Расход воздуха на подсвежение")), 3);
    EXPECT_FALSE(lines.contains(OzSeriesAirLeftOutNote()));
    // A position the record does not hold prints no figure of it.
    face.SeriesHeld[2] = TOzSeriesHeld::None;
    // The figures 2.5 and 500 are still in the lists; it is the mark in SeriesHeld that turns them
    // into "-". The rows stay in place, so the numbering of the faces has no gap.
    lines = resultsOf(face, 1, 1);
    EXPECT_TRUE(lines.contains(
        resRow("!Абсолютное метановыделение в 2-ом оч.забое, м3/мин                 !", "-")));
    EXPECT_TRUE(lines.contains(
        resRow("!Принятый расход воздуха для проветривания 2-го очист.забоя         !", "-")));
    // Faces calculated by a method that gives no air of a series face (the
    // release only): the air and freshening rows are left out with a word,
    // the release rows stay.
    face.SeriesHeld = {TOzSeriesHeld::None, TOzSeriesHeld::Release, TOzSeriesHeld::Release,
                       TOzSeriesHeld::Release};
    // Left out is different from "-": with no position holding air, the six rows of air and
    // freshening go altogether and one note stands for them.
    lines = resultsOf(face, 1, 1);
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Абсолютное метановыделение в ")), 3);
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Принятый расход")), 0);
    EXPECT_EQ(countStarting(lines, QStringLiteral("!Расход воздуха на подсвежение")), 0);
    EXPECT_TRUE(lines.contains(OzSeriesAirLeftOutNote()));
}

TEST_F(OzReportTest, LoadAndAirOfAllFaces) {
    TOzDataSet data;
    // Cleared so that the test starts with no faces, whatever a new data set holds.
    data.OzCoalfaces.clear();
    SetOzUnits(data.OzConfig, 1);
    QStringList lines{QStringLiteral("old")};
    // The builder replaces the list, so "old" must not survive. Ten heading lines and one closing
    // rule make 11, and face rows go in from index 10, ahead of the rule.
    BuildLoadAndAirText(data, lines);
    // An empty face array: the heading lines and the closing line.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("         ПРОВЕТРИВАНИЕ  ОЧИСТНЫХ  ВЫРАБОТОК "));
    EXPECT_EQ(lines[2], QString(115, QLatin1Char('-')));
    EXPECT_EQ(lines[8], QStringLiteral("!   !                                !        !           !        !        !      !      !м3/мин !м3/мин !м3/мин !"));
    // The closing rule is one character shorter than the one under the title, 114 against 115.
    EXPECT_EQ(lines[10], QString(114, QLatin1Char('-')));

    data.OzCoalfaces.push_back(OzReportFace());
    TOzCoalface second = OzReportFace();
    second.ID.Number = 8;
    second.ID.Name = QStringLiteral("Лава 8");
    second.Mech.Name = QStringLiteral("КМ-138/2Ш-15"); // longer than its column
    data.OzCoalfaces.push_back(second);
    BuildLoadAndAirText(data, lines);
    ASSERT_EQ(lines.size(), 13);
    // Loads are rounded to whole tonnes here: the 1250,40 and 1400,60 of the full results become
    // 1250 and 1401. The air keeps two decimals.
    EXPECT_EQ(lines[10], QStringLiteral("!  7Лава 7-12                          2МНВТ        КМ-138     1250     1401   0,25   0,30  612,40  180,00  950,00 !"));
    // The 12-character name is printed in full and not cut to its column, which moves the rest of
    // the row one place to the right.
    EXPECT_EQ(lines[11], QStringLiteral("!  8Лава 8                             2МНВТ   КМ-138/2Ш-15     1250     1401   0,25   0,30  612,40  180,00  950,00 !"));

    // The units belong to the data set, not to the call. Changing them switches the unit line of
    // the heading and divides the three air columns by 60: 612,40, 180,00 and 950,00 become 10,21,
    // 3,00 and 15,83.
    SetOzUnits(data.OzConfig, 0);
    BuildLoadAndAirText(data, lines);
    EXPECT_EQ(lines[8], QStringLiteral("!   !                                !        !           !        !        !      !      ! м3/с  ! м3/с  ! м3/с  !"));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral("   10,21    3,00   15,83 !")));
}

TEST_F(OzReportTest, AirByFactorsOfAllFaces) {
    TOzDataSet data;
    data.OzCoalfaces.clear();
    SetOzUnits(data.OzConfig, 0);
    QStringList lines;
    // Even without faces the table has its ten heading lines and the closing rule, with the unit
    // named in the second line.
    BuildAirByFactorsText(data, lines);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[1], QStringLiteral("    Количество воздуха по основным факторам, м3/сек  "));
    EXPECT_EQ(lines[10], QString(107, QLatin1Char('-')));

    data.OzCoalfaces.push_back(OzReportFace());
    BuildAirByFactorsText(data, lines);
    ASSERT_EQ(lines.size(), 12);
    // Methane 120 m³/min prints 2,00 in m³/s; dust and minimum speed as stored.
    EXPECT_EQ(lines[10], QStringLiteral("!  7Лава 7-12                            5,50     2,00      0,00      1,40      3,50      7,25     30,00  !"));
    // The same face in the other unit: methane, people and the limit in the last column change by
    // a factor of 60 (30,00 to 1800,00), while the area 5,50 does not. That last column is the
    // limit given in the initial data, not the 25,00 m³/s that the full results print as the
    // largest air.
    SetOzUnits(data.OzConfig, 1);
    BuildAirByFactorsText(data, lines);
    EXPECT_EQ(lines[1], QStringLiteral("    Количество воздуха по основным факторам, м3/мин  "));
    EXPECT_EQ(lines[10], QStringLiteral("!  7Лава 7-12                            5,50   120,00      0,00     84,00      3,50      7,25   1800,00  !"));
}

TEST_F(OzReportTest, SatellitesOfTheSuite) {
    const TOzCoalface face = OzReportFace();
    QStringList lines{QStringLiteral("old")};
    // This builder also replaces the list. It writes 11 heading lines and then one row per layer
    // of a worked seam: two for seam 2 and one for seam 3 make 14.
    BuildSatelliteText(face.Suite, lines);
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], QStringLiteral("   МЕТАНОВЫДЕЛЕНИЕ ИЗ СПУТНИКОВ "));
    EXPECT_EQ(lines[1], QString(45, QLatin1Char('-')));
    EXPECT_EQ(lines[10], QStringLiteral("!------!--------!--------!--------!---------!"));
    // Seam 1 is not worked; seam 2 gives two layers with one residual content.
    EXPECT_EQ(lines[11], QStringLiteral("!     2   18,250   15,100    3,500    1,234 !"));
    EXPECT_EQ(lines[12], QStringLiteral("!     2   16,500   13,750    3,500    0,500 !"));
    // A worked seam whose satellites release nothing still gets its row, with 0,000.
    EXPECT_EQ(lines[13], QStringLiteral("!     3   17,200   14,460    4,500    0,000 !"));

    TOzSvita empty;
    // An empty suite leaves the heading alone; unlike the tables of all faces, this one has no
    // closing rule.
    BuildSatelliteText(empty, lines);
    EXPECT_EQ(lines.size(), 11);
}

TEST_F(OzReportTest, ReportEntryNeedsAFaceAndFollowsTheUnitsAfterOpening) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TOzDataSet written;
    written.OzCoalfaces = {OzReportFace()};
    SetOzUnits(written.OzConfig, 0);
    const QString file = dir.filePath(QStringLiteral("faces.ngi"));
    // The data goes through a file so that the report runs on a data set as it is after opening,
    // with the units chosen before writing and no calculation in between.
    ASSERT_TRUE(WriteNgiFile(written, file));

    TOzDataSet data;
    ASSERT_TRUE(ReadNgiFile(data, file));
    QString text;
    ASSERT_TRUE(BuildOzTextReport(data, 0, TOzTextReport::FaceResults, text));
    EXPECT_TRUE(text.contains(
        resRow("!   - по выделению метана                                           !", "2,00") +
        QStringLiteral("\r\n")));
    // Lines are joined with CRLF and the last one ends with it too, so splitting the text later
    // gives one empty string at the end.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // A divisor left unset still follows the units.
    data.OzConfig.UnitDivisor = 0;
    ASSERT_TRUE(BuildOzTextReport(data, 0, TOzTextReport::FaceResults, text));
    EXPECT_TRUE(text.contains(
        resRow("!   - по выделению метана                                           !", "2,00")));

    // No face selected: the single-face reports do nothing.
    for (TOzTextReport kind : {TOzTextReport::FaceInitialData, TOzTextReport::FaceResults,
                               TOzTextReport::Satellites}) {
        // The text is filled first so that the check below proves a refused call empties it and
        // does not leave the previous report standing.
        text = QStringLiteral("x");
        EXPECT_FALSE(BuildOzTextReport(data, -1, kind, text));
        EXPECT_TRUE(text.isEmpty());
        // The data set has one face, so index 1 is the first one past the end and is refused just
        // as -1 is.
        EXPECT_FALSE(BuildOzTextReport(data, 1, kind, text));
    }
    // The table covers all faces and does not need a selected one, so -1 is accepted here.
    EXPECT_TRUE(BuildOzTextReport(data, -1, TOzTextReport::LoadAndAir, text));
    EXPECT_TRUE(text.startsWith(QStringLiteral("         ПРОВЕТРИВАНИЕ  ОЧИСТНЫХ  ВЫРАБОТОК \r\n")));
}

// A face read from a file holds only the results of its R line; one whose
// input changed holds none. The tables print what the face holds and "-"
// for the rest, with a note saying that Расчет gives it, never a 0,00.
TEST_F(OzReportTest, ATablePrintsOnlyTheResultsTheFaceHolds) {
    TOzDataSet data;
    data.OzCoalfaces = {OzReportFace()};
    data.OzCoalfaces[0].SchemeCode[5] = QChar(ushort(2)); // a gas-suction unit
    data.OzCoalfaces[0].Res.GasUnitName = QStringLiteral("ВГУ-1");
    data.OzCoalfaces[0].Res.QozBlast = 30; // no stored 0,00 among the rows
    SetOzUnits(data.OzConfig, 1);
    const QString accepted =
        resRow("!Принятый расход воздуха для проветривания очистной выработки       !", "612,40");
    const QString methane = "!Абсолютное метановыделение в оч.выраб., м3/мин                     !";
    // Finds 0,00 only as a whole figure, bounded by a space, "!", ";" or the end of the line.
    // Plain text search would also hit the tail of 30,00, which is what the blasting air set above
    // prints.
    const QRegularExpression zero(QStringLiteral("(^|[ !;])0,00($|[ !;])"));
    // Captures the data set by reference, so each call reports the state set just before it. The
    // result is split into lines to let whole rows be compared.
    auto report = [&](TOzTextReport kind) {
        QString text;
        EXPECT_TRUE(BuildOzTextReport(data, 0, kind, text));
        return text.split(QStringLiteral("\r\n"));
    };
    const TOzTextReport kinds[] = {TOzTextReport::FaceInitialData, TOzTextReport::FaceResults,
                                   TOzTextReport::LoadAndAir, TOzTextReport::AirByFactors,
                                   TOzTextReport::Satellites};
    // The reports of a face that still holds its run's results, kept by kind as the baseline for
    // the comparison below. They must be taken before the state is changed.
    std::map<TOzTextReport, QStringList> held;
    for (TOzTextReport kind : kinds) {
        held[kind] = report(kind);
        for (TOzResState state : {TOzResState::Stored, TOzResState::None})
            for (bool marked : {true, false})
                EXPECT_FALSE(held[kind].contains(OzResultsMissingNote(state, marked)))
                    << "a run's results need no note";
    }
    EXPECT_TRUE(held[TOzTextReport::FaceResults].contains(accepted));
    EXPECT_TRUE(
        held[TOzTextReport::FaceResults].contains(resRow(methane.toUtf8().constData(), "4,10")));

    for (TOzResState state : {TOzResState::Stored, TOzResState::None}) {
        SCOPED_TRACE(int(state));
        // Only the state changes; the figures stay in the record. A "-" below therefore comes from
        // the state, not from a value that happens to be zero.
        data.OzCoalfaces[0].Res.State = state;
        for (TOzTextReport kind : kinds) {
            SCOPED_TRACE(int(kind));
            // Lines are compared by content and not by index, because the note adds a line and
            // shifts those after it. Rows also found in the baseline are input data or figures
            // still held; a row that differs must carry the "-" mark and no bare 0,00.
            const QStringList lines = report(kind);
            // Every line the run printed otherwise now has "-" for its value.
            const QString note = OzResultsMissingNote(state, kind != TOzTextReport::Satellites);
            EXPECT_TRUE(lines.contains(note));
            for (const QString& line : lines) {
                if (!held[kind].contains(line) && line != note) {
                    EXPECT_TRUE(line.contains(kOzNoResult)) << line.toStdString();
                    EXPECT_FALSE(line.contains(zero)) << line.toStdString();
                }
            }
        }
        // The full results are checked by row as well, since the loop above would accept a row
        // that had simply disappeared. The methane release, the gas unit and the coal coefficient
        // have to be there with "-" in both states.
        const QStringList results = report(TOzTextReport::FaceResults);
        EXPECT_TRUE(results.contains(resRow(methane.toUtf8().constData(), "-")));
        EXPECT_TRUE(results.contains(QStringLiteral("Тип газоотводящей установки;-")));
        EXPECT_TRUE(
            results.contains(QStringLiteral("!Коэф. газоотдачи из отбитого угля!        - !")));
        // The air the file keeps is printed as kept; with no results, not.
        EXPECT_EQ(results.contains(accepted), state == TOzResState::Stored);
    }
}
