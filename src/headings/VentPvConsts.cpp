/*
 * Holds the fixed texts of the heading module and turns typed text into numeric codes. A code is a
 * position in a list, so the code lists, the name lists and the look-ups depend on the same order:
 * inserting or moving an entry changes the meaning of codes already in use. Each list is built on
 * its first use and then shared by reference for the rest of the run. The look-ups report no
 * errors; unknown text falls back to a fixed code.
 */
#include "VentPvConsts.h"

#include "AUtils.h"

// The empty first entry keeps 0 for a method that is not set, so the real methods start at 1.
const QStringList& PvMethodCodes() {
    static const QStringList list{QString(), QStringLiteral("ОД"), QStringLiteral("СП"),
                                  QStringLiteral("ОС"), QStringLiteral("1П"), QStringLiteral("2П")};
    return list;
}

// Runs parallel to PvMethodCodes, with blanks where a method has no short name, as for codes 4 and
// 5. Entries are padded to eight characters, which keeps report columns aligned; trim them before
// comparing.
const QStringList& PvMethodShortNames() {
    static const QStringList list{QStringLiteral("        "), QStringLiteral("Одиночн."),
                                  QStringLiteral("Спарен. "), QStringLiteral("Од.со.сб"),
                                  QStringLiteral("        "), QStringLiteral("        ")};
    return list;
}

// As with the methods, the empty entry reserves 0 for a type not given, and the four real types
// are 1 to 4.
const QStringList& PvDuctTypeCodes() {
    static const QStringList list{QString(), QStringLiteral("СТ"), QStringLiteral("ГП"),
                                  QStringLiteral("Ж"), QStringLiteral("ГН")};
    return list;
}

// The trailing spaces are part of the texts and serve as padding in reports. Code 0 is a real
// means here, not an empty entry.
const QStringList& PvMeansShortNames() {
    static const QStringList list{QStringLiteral("Комбайн "), QStringLiteral("Отб.мол."),
                                  QStringLiteral("Бур.ст. "), QStringLiteral("Гидро  "),
                                  QStringLiteral("БВР    ")};
    return list;
}

// Code 0 is a real place, "У", and not a blank as in the method and duct lists. The full, short
// and pick lists have the same eight positions.
const QStringList& PvPlaceCodes() {
    static const QStringList list{QStringLiteral("У"),  QStringLiteral("П"),  QStringLiteral("СБ"),
                                  QStringLiteral("УВ"), QStringLiteral("ПВ"), QStringLiteral("СВ"),
                                  QStringLiteral("К"),  QStringLiteral("ОУ")};
    return list;
}

const QStringList& PvPlaceFullNames() {
    static const QStringList list{QStringLiteral("По углю"),
                                  QStringLiteral("По породе"),
                                  QStringLiteral("По углю с присечкой породы"),
                                  QStringLiteral("По углю в присечку с ВП"),
                                  QStringLiteral("По породе в присечку с ВП"),
                                  QStringLiteral("По углю с присечкой породы в присечку с ВП"),
                                  QStringLiteral("Квершлаг"),
                                  QStringLiteral("Очистная по углю")};
    return list;
}

// Copies the full names once and replaces only the entry for "СВ", whose full text is the longest.
// The index 5 is tied to the order of the place lists and must follow if an entry is moved.
const QStringList& PvPlaceShortNames() {
    static const QStringList list = [] {
        QStringList l = PvPlaceFullNames();
        l[5] = QStringLiteral("По углю с пр.пор.в пр.с ВП");
        return l;
    }();
    return list;
}

// Each line starts with the code, padded to two characters, then a dash and the name. PvPlaceCode
// compares the whole text, so the code has to be cut out of a picked line first; passed whole, the
// line would give 0.
const QStringList& PvPlacePickList() {
    static const QStringList list{
        QStringLiteral("У  - по углю"),
        QStringLiteral("П  - по породе"),
        QStringLiteral("СБ - по углю с присечкой породы"),
        QStringLiteral("УВ - по углю в присечку с выраб.пространством"),
        QStringLiteral("ПВ - по породе в присечку с выраб.пространством"),
        QStringLiteral("СВ - по углю с присечкой пор.в присечку с выб.пр."),
        QStringLiteral("К  - квершлаг"),
        QStringLiteral("ОУ - очистная по углю (подэтажная гидроотбойка)")};
    return list;
}

// Rows are told apart by position, not by text, because some labels occur twice: the seam
// thickness stands at 8 and 39 and the volatile yield at 10 and 41, counting from 0. A search by
// text would find only the first of them. Position 45 is a title for the results and not an input.
const QStringList& PvInputRowLabels() {
    // The eighth label begins with a Latin C, as the reports have always printed it.
    static const QStringList list{
        QStringLiteral("Средства проведения выработки"),
        QStringLiteral("Место проведения выработки"),
        QStringLiteral("Способ проведения выработки"),
        QStringLiteral("Глубина проведения выработки, м"),
        QStringLiteral("Длина выработки, м"),
        QStringLiteral("Длина тупиковой части спар. выработок, м"),
        QStringLiteral("Длина трубопровода, м"),
        QStringLiteral("C") + QStringLiteral("ечение выработки в свету и по углю, м2"),
        QStringLiteral("Полная мощность угольных пачек пласта, м"),
        QStringLiteral("Средняя плотность угля, т/м3"),
        QStringLiteral("Выход летучих веществ, %"),
        QStringLiteral("Метаноносность угля x,x0, м3/т"),
        QStringLiteral("Коэффициент дегазации пласта, доли ед."),
        QStringLiteral("Скорость подвигания забоя, м/сут"),
        QStringLiteral("Произв. комбайна,т/мин / Подв за цикл, м"),
        QStringLiteral("Масса взрываемых ВВ по углю и породе, кг"),
        QStringLiteral("Подвигание за взрывание, м"),
        QStringLiteral("Число одновременно работающих людей"),
        QStringLiteral("Расстояние между перемычками, м"),
        QStringLiteral("Ширина целика между спар. выработками, м"),
        QStringLiteral("Диаметр трубопровода, м"),
        QStringLiteral("Минимальная скорость движения воздуха,м/с"),
        QStringLiteral("Допустимая по ПБ концентрация метана, %"),
        QStringLiteral("Концентрация метана в поступающей струе, %"),
        QStringLiteral("Время проветривания после взрывания, мин"),
        QStringLiteral("Число поворотов трубопровода на 90/45град."),
        QStringLiteral("Метаноносность угля Xг/X0г,м3/т"),
        QStringLiteral("Количество дизелевозов"),
        QStringLiteral("Тип дизелевоза"),
        QStringLiteral("Мощность дизелевоза, квт."),
        QStringLiteral("Объем двигателя, л."),
        QStringLiteral("Количество оборотов двигателя в мин."),
        QStringLiteral("Количество цилиндров"),
        QStringLiteral("Выход выхлопных газов, м3/мин,квт"),
        QStringLiteral("Макс. концентр.  NO2 в выхлопных газах, %"),
        QStringLiteral("Допустимая концетрация NO2, %"),
        QStringLiteral("Дата проведения расчета"),
        QStringLiteral("Длина выработки"),
        QStringLiteral("Площадь сечения выработки в свету, м2"),
        QStringLiteral("Полная мощность угольных пачек пласта, м"),
        QStringLiteral("Скорость подвигания забоя выработки, м/сут"),
        QStringLiteral("Выход летучих веществ, %"),
        QStringLiteral("Фактический расход воздуха,  м3/мин"),
        QStringLiteral("Концентрация метана в исходящей струе, %"),
        QStringLiteral("Концентрация метана перед вентилятором, %"),
        QStringLiteral("  Р е з у л ь т а т ы  р а с ч е т а "),
        QStringLiteral("Природная метаноносность ( X-X0 )")};
    return list;
}

// Case matters here: " СП " gives 2, but the same letters in lower case give 0, as does an empty
// text.
int PvMethodCode(const QString& text) {
    const int i = int(PvMethodCodes().indexOf(TrimText(text)));
    return i < 0 ? 0 : i;
}

// Unknown text gives 0, the same code as an empty entry, so the caller cannot tell a mistyped type
// from a missing one.
int PvDuctTypeCode(const QString& text) {
    const int i = int(PvDuctTypeCodes().indexOf(TrimText(text)));
    return i < 0 ? 0 : i;
}

// Looks only at the first character, without trimming or changing case, so a leading space or a
// lower-case letter ends in the default. That default is 4, while an empty text gives 0. The early
// return also keeps at(0) from being called on an empty string.
int PvMeansCode(const QString& text) {
    if (text.isEmpty())
        return 0;
    switch (text.at(0).unicode()) {
    // The Cyrillic letter and its Latin look-alike are both accepted, since they cannot be told
    // apart on screen. The same holds for the next pair; the two letters after that have only a
    // Cyrillic form here.
    case u'К':
    case u'K':
        return 0;
    case u'М':
    case u'M':
        return 1;
    case u'Б':
        return 2;
    case u'Г':
        return 3;
    default:
        return 4;
    }
}

// Trimming and upper-casing let " сб " match "СБ" and give 2. Unknown or empty text gives 0, which
// is also the code of "У", so a caller that must tell them apart has to check the text itself.
int PvPlaceCode(const QString& text) {
    const int i = int(PvPlaceCodes().indexOf(UpperCaseText(TrimText(text))));
    return i < 0 ? 0 : i;
}

// Case is ignored but spaces are not trimmed, so a type with a leading space counts as kind 2. An
// empty type shares kind 0 with "О".
int PvFanKind(const QString& fanType) {
    const QString t = UpperCaseText(fanType);
    if (t.isEmpty())
        return 0;
    if (t.at(0) == u'О')
        return 0;
    if (t.at(0) == u'Ц')
        return 1;
    return 2;
}

// Only the single letter "Г", in either case and with spaces around it allowed, gives 0. An empty
// or unknown text gives 1, unlike the list look-ups above, which fall back to 0.
int PvByActualRelease(const QString& text) {
    return UpperCaseText(TrimText(text)) == QStringLiteral("Г") ? 0 : 1;
}
