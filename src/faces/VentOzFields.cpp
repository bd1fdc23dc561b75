/*
 * Judges and names the numeric inputs of a face from one table of ranges, captions, pages and
 * rules for an empty field. The table is written as literal rows, turned into a hash by name on
 * first use, and only read after that. A typed text is trimmed, checked for being empty, then for
 * its range and for a fraction; a number held by the face is first turned into text and goes the
 * same way, so both meet one rule. The rest builds messages, finding the quoted caption in a text
 * and putting the page or group beside it. Captions are therefore part of the logic as well as
 * what the window shows.
 */
#include "VentOzFields.h"

#include "AUtils.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The inclusion flags stay as Between sets them; the variants below clear one of them for
// quantities that may not reach that end.
TNumberRange upTo(double hi) {
    return TNumberRange::Between(0, hi);
}
// The argument is the upper limit, not the lower one: above(1000) means greater than 0, with 1000
// as the top. It suits a quantity such as the face's length, which the formulas divide by.
TNumberRange above(double hi) {
    TNumberRange r = TNumberRange::Between(0, hi);
    r.MinIncluded = false;
    return r;
}
// A coefficient of a share: 0 (none) and above, below 1.
TNumberRange share() {
    TNumberRange r = TNumberRange::Between(0, 1);
    // A share of exactly 1 is kept out because the release before degassing is found by dividing
    // by one minus the share. With 0.2 a remainder of 1.6 goes back to 2.0; with 1 there would be
    // nothing to divide by.
    r.MaxIncluded = false;
    return r;
}

// A share of the coal's mass in per cent: what is left is coal.
TNumberRange shareOfMass() {
    // Each percentage is judged by itself: moisture 60 and ash 50 both pass here although together
    // they leave no coal. A calculation that needs the combustible share has to test the sum, as
    // CalcAnalog2002 does.
    TNumberRange r = upTo(100);
    r.MaxIncluded = false;
    return r;
}

constexpr double kLength = 20000;   // m: workings, pipelines, panels
constexpr double kAir = 20000;      // m3/min through one face or section
constexpr double kMethane = 1000;   // m3/min of methane from one source
constexpr double kDays = 10000;     // days
// A seam number runs from 1 to this limit, while the face's own number starts at 0 and may be ten
// times larger, up to 999990.
constexpr double kSeamNumber = 99999;

// One row in literal form, filled by position, so the order of the members must match the order in
// rows(). The group stands last with a default, which lets rows with a unique caption leave it
// out. The pointers lead to string literals and need no owner.
struct TRow {
    const char* name;
    const char* caption;
    TNumberRange range;
    TOzEmpty empty;
    bool whole;
    const char* group = nullptr;
};

using E = TOzEmpty;

// The headings the page "Аналог" shows above its measured releases: the
// face's and the section's streams share their captions.
constexpr const char* kAnalogFace = "Метановыделение в очистном забое, м3/мин";
constexpr const char* kAnalogSection = "Метановыделение на выемочном участке, м3/мин";

// The order of the rows carries meaning. table() walks them from the top, and a row takes the page
// of the nearest run start at or above it, so moving a row into another run silently changes the
// page its messages name. The page comments between the rows are not read by the code.
std::vector<TRow> rows() {
    return {
        // Page "Забой": the property box's rows, by the record's field.
        {"row:Number", "Номер", upTo(kSeamNumber * 10), E::Refused, true},
        {"row:SeamNo", "Номер пласта в свите", TNumberRange::Between(1, kSeamNumber), E::Refused, true},
        {"row:Depth", "Глубина разработки, м", upTo(3000), E::Refused, false},
        {"row:Loz", "Длина очистного забоя, м", above(1000), E::Refused, false},
        {"row:Lst", "Длина выемочного столба, м", upTo(kLength), E::Refused, false},
        {"row:Lptk", "Длина ПТК (погрузочного конвеера), м", upTo(2000), E::Refused, false},
        {"row:Lmlc", "Ширина межлавного целика, м", upTo(1000), E::Refused, false},
        {"row:ArTech", "Нагрузка на забой, т/сут", upTo(100000), E::Refused, false},
        {"row:CoalLoss", "Эксплутационные потери угля, %", upTo(100), E::None, false},
        {"row:Kextr", "Коэффициент извлечения угля %", upTo(100), E::Refused, false},
        {"row:Vconv", "Скорость транспортирования угля по очистному забою, м/с", upTo(10),
         E::Refused, false},
        {"row:VconvGate", "Скорость транспорт. угля на участке (по штреку), м/с", upTo(10),
         E::Default, false},
        {"row:Vptk", "Скорость транспортирования угля по перегружателю, м/с", upTo(10),
         E::Refused, false},
        {"row:Tn", "Время обнажения надраб. слоя, сут", upTo(kDays), E::None, false},
        {"row:Tost", "Время с остановки проведения выработки до очистных работ, сут",
         upTo(kDays), E::None, false},
        {"row:Tpr", "Время проведения выработки, сут", upTo(kDays), E::None, false},
        {"row:Vdev", "Скорость проведения подготовительной выработки, м/сут", upTo(200), E::None,
         false},
        {"row:Sdev", "Площадь поперечного сечения подготовительной выработки в свету, м2",
         upTo(100), E::None, false},
        {"row:Iob",
         "Кол-во метана, выделяющегося в обособленно проветриваемой конвейерной выработке, м3/мин",
         upTo(kMethane), E::None, false},

        // Page "Технология".
        {"tm", "Время работы комбайна в сутки, час", upTo(24), E::Refused, false},
        {"nl", "Количество людей", upTo(1000), E::Refused, true},
        {"edtQfoz", "Макс.подача воздуха в оч.з,м3/мин", upTo(kAir), E::None, false},
        {"kdpl", "Коэф.дегазации пласта", share(), E::None, false},
        {"edtKdvp", "Коэф.дегазации выраб.простр.", share(), E::None, false},
        {"kdeg_npl", "Коэф.дегазации надраб. пластов", share(), E::None, false},
        {"kdeg_ppl", "Коэф.дегазации подраб. пластов", share(), E::None, false},
        {"kdeg_ntls", "Коэф.дегазации невыним. толщи", share(), E::None, false},
        {"edtFsr", "Крепость пород", upTo(25), E::Refused, false},
        {"b", "Масса одноврем.взрываемых ВВ, кг", upTo(10000), E::None, false},
        {"edtTprov", "Время проветривания, мин", upTo(1440), E::Default, false},
        {"npos", "Кол.посл.проветриваемых забоев", upTo(3), E::None, true},
        {"ipos", "Номер послед.проветр.забоя", upTo(3), E::None, true},

        // Page "Дополнительные".
        {"svps", "Сечение вентиляционного штрека,м2", upTo(100), E::Refused, false},
        {"vsmin", "Мин.по ПБ скорость воздуха в оч.заб.", upTo(2), E::Default, false},
        {"vsmax", "Мах. по ПБ скорость воздуха в оч.заб.", upTo(10), E::Default, false},
        {"c", "Допустимая конц.метана в исх.струе,%", upTo(2), E::Default, false},
        {"c0", "Конц.метана в свежей струе воздуха,%", upTo(1), E::None, false},
        {"c1", "Конц.метана во 2-ой послед забой, %", upTo(2), E::None, false},
        {"qvut2", "Утечки на выемочном участке,м3/мин", upTo(kAir), E::None, false},
        {"qvut1", "Расход возд.для подг.выраб,м3/мин", upTo(kAir), E::None, false},
        {"sobn", "Площадь обнаж.пласта по 2-му слою,м2", upTo(1e6), E::None, false},
        {"a2", "Коэф.газоотдачи угля, (табл. 3,3)", upTo(1), E::None, false},
        {"kpv", "Коэф.утечек через ВП (табл. 7.10)", upTo(1), E::Default, false},
        {"kuv", "Коэф, уч. условия выемки (табл.6.2)", upTo(5), E::Default, false},
        {"bm", "Ширина захвата выемоч.машины, мин", upTo(5), E::Default, false},

        // Page "ЩО, ПШО".
        {"lup", "Расст.между углеспускными печами, м", upTo(1000), E::Refused, false},
        {"vsup", "Скор. проведения углеспус.печи,м/сут", upTo(200), E::Default, false},
        {"ncsh", "Число циклов взрывания в сутки", upTo(100), E::None, true},
        {"qvut", "Утечки через щит.перекрытие,м3/мин", upTo(kAir), E::None, false},
        {"b_kam", "Ширина камеры (столба), м", upTo(1000), E::Refused, false},
        {"N_uglsp", "Количество углеспусков (печей)", upTo(1000), E::None, true},
        {"D_cykl", "Кол-во угля, отбиваемое за цикл, т", upTo(100000), E::None, false},
        {"j_pogr", "Производительность погрузки, т/мин.", upTo(1000), E::None, false},
        {"T_pogr", "Продолжительность погрузки, мин.", upTo(1440), E::Refused, false},
        {"Q_vmp", "Производительность ВМП, м3/мин", upTo(kAir), E::None, false},
        {"N_vmp", "Количество ВМП на участке", upTo(100), E::None, true},

        // Page "Из.отвод".
        {"Lvp", "Длина выработанного пространства, м", upTo(kLength), E::Refused, false},
        {"edtLvp0", "Расстояние от забоя до зоны подбучивания, м", upTo(kLength), E::None, false},
        {"Hl", "Давление на сопряж. с оч. забоем, мм.в.ст.", TNumberRange::Between(-2000, 2000),
         E::None, false},
        {"edtLdren", "Длина дренажной выработки, м", upTo(kLength), E::Refused, false},
        {"Sdren", "Сечение дренажной выработки,м", upTo(100), E::Refused, false},
        {"edtCdren", "Доп.конц. метана в дренажной выр.,%", upTo(100), E::None, false},
        {"Ltr", "Длина трубопровода,м", upTo(kLength), E::None, false},
        {"Dtr", "Диаметр трубопровода,м", upTo(5), E::None, false},
        {"lzv", "Длина звена трубопровода,м", upTo(100), E::Refused, false},
        {"edtKstpr", "Коэф.стыковой воздухопроницаемости", upTo(1), E::None, false},
        {"c_tr", "Допустимая конц. метана в трубопроводе,%", upTo(100), E::None, false},
        {"c_smk", "Доп.конц. метана в смес. камере, %", upTo(100), E::None, false},
        {"Lskv", "Длина скважины, м", upTo(5000), E::None, false},
        {"Dskv", "Диаметр скважины, м", upTo(5), E::None, false},
        {"Nskv", "Количество скважин", upTo(10000), E::None, true},
        {"Rogp", "Сопротивление огнепреградителя, км", upTo(10000), E::None, false},
        {"Npov", "Количество поворотов труб", upTo(10000), E::None, true},
        // The gas-suction unit's curve H = A·Q² + B·Q + C (Q in m3/s, H in daPa)
        // and the points it is drawn through.
        {"edtVenQmin", "Газоотсасывающая установка: Qmin, м3/с", upTo(1000), E::None, false},
        {"edtVenQmax", "Газоотсасывающая установка: Qmax, м3/с", upTo(1000), E::None, false},
        {"edtVenQ1", "Газоотсасывающая установка: точка 1, Q, м3/с", upTo(1000), E::None, false},
        {"edtVenQ2", "Газоотсасывающая установка: точка 2, Q, м3/с", upTo(1000), E::None, false},
        {"edtVenQ3", "Газоотсасывающая установка: точка 3, Q, м3/с", upTo(1000), E::None, false},
        {"edtVenH1", "Газоотсасывающая установка: точка 1, H, даПа", upTo(1e5), E::None, false},
        {"edtVenH2", "Газоотсасывающая установка: точка 2, H, даПа", upTo(1e5), E::None, false},
        {"edtVenH3", "Газоотсасывающая установка: точка 3, H, даПа", upTo(1e5), E::None, false},
        {"edtVenA", "Газоотсасывающая установка: коэффициент A характеристики",
         TNumberRange::Between(-1e6, 1e6), E::None, false},
        {"edtVenB", "Газоотсасывающая установка: коэффициент B характеристики",
         TNumberRange::Between(-1e6, 1e6), E::None, false},
        {"edtVenC", "Газоотсасывающая установка: коэффициент C характеристики",
         TNumberRange::Between(-1e6, 1e6), E::None, false},

        // Page "Аналог".
        {"aa", "Нагрузка на забой,т/сут", upTo(100000), E::None, false},
        {"mba", "Вынимаемая мощность пласта,м", upTo(50), E::None, false},
        {"loza", "Длина очистного забоя,м", upTo(1000), E::Refused, false},
        {"xa", "Природная метаноносность пласта", upTo(100), E::None, false},
        {"ha", "Глубина разработки,м", upTo(3000), E::None, false},
        {"iozvix1", "- в исходящей струе", upTo(kMethane), E::None, false, kAnalogFace},
        {"iozvx1", "- в основной подающей струе", upTo(kMethane), E::None, false, kAnalogFace},
        {"iozvx2", "- в подсвежающей струе", upTo(kMethane), E::None, false, kAnalogFace},
        {"ivuvix1", "- в исходящей струе", upTo(kMethane), E::None, false, kAnalogSection},
        {"ivuvx1", "- в подающей струе", upTo(kMethane), E::None, false, kAnalogSection},
        {"Ivpa", "- из выработан. пространства", upTo(kMethane), E::None, false, kAnalogSection},
        {"Ideg", "- отводимый дегазацией", upTo(kMethane), E::None, false, kAnalogSection},

        // Page "Свита": the suite grid's columns and the seam-order grid.
        {"seam:Number", "Номер пласта", TNumberRange::Between(1, kSeamNumber), E::Refused, true},
        {"seam:Hi", "Расстояние от верхнего, м", upTo(5000), E::Refused, false},
        {"seam:Mp", "Полная мощность угольных пачек (mп), м", upTo(50), E::Refused, false},
        {"seam:Mb1", "Вынимаемая мощность 1 сл (с прослоями) (mв.пр), м", upTo(50), E::Refused,
         false},
        {"seam:Mb2", "Вынимаемая мощность 2 сл (с прослоями) (mв.пр), м", upTo(50), E::None,
         false},
        {"seam:Xg", "Природная газоносность (с.б.м.), м3/т", upTo(100), E::Refused, false},
        // Per cent, or ml/g above 90 (the calculation divides it by 30).
        {"seam:Vg", "Выход летучих, % (vg<=90)", above(3000), E::Refused, false},
        {"seam:W", "Влажность угля, %", shareOfMass(), E::Refused, false},
        {"seam:Az", "Зольность угля, %", shareOfMass(), E::Refused, false},
        {"seam:Dip", "Угол падения, град", upTo(90), E::Refused, false},
        {"seam:Gama", "Плотность угля, т/м3", upTo(3), E::Refused, false},
        {"seam:Pu", "Потери угля", upTo(100), E::None, false},
        {"seam:Tob", "Время обнажения", upTo(kDays), E::Default, false},
        {"order", "Порядок разработки пластов (слоев)", TNumberRange::Between(1, kSeamNumber),
         E::None, true},

        // Page "Общие" and the face's mechanisation.
        {"edtH0", "H0", TNumberRange::Between(-3000, 3000), E::None, false},
        {"edtInstrumentMmin", "Тип механизации: мощность мин., м", upTo(20), E::Refused, false},
        {"edtInstrumentMmax", "Тип механизации: мощность макс., м", upTo(20), E::Refused, false},
        {"edtInstrumentSmin", "Тип механизации: сечение мин., м2", upTo(100), E::Refused, false},
        {"edtInstrumentSmax", "Тип механизации: сечение макс., м2", upTo(100), E::Refused, false},
    };
}

// The page each run of rows above is on, by the first field of the run
// (the mechanisation stands on "Технология").
const char* pageStartingAt(const char* name) {
    // The names here must be the first rows of their runs in rows(). If one is renamed there and
    // not here, its whole run stays on the page before it. A page may be entered twice:
    // "Технология" starts at "tm" and again at "edtInstrumentMmin", after the rows of "Свита".
    static const char* const kPages[][2] = {
        {"row:Number", "Забой"},  {"tm", "Технология"}, {"svps", "Дополнительные"},
        {"lup", "ЩО, ПШО"},       {"Lvp", "Из.отвод"},  {"aa", "Аналог"},
        {"seam:Number", "Свита"}, {"edtH0", "Свита"},   {"edtInstrumentMmin", "Технология"},
    };
    for (const auto& p : kPages)
        if (qstrcmp(p[0], name) == 0)
            return p[1];
    // Null means that the row starts no run, so the caller keeps the page it has.
    return nullptr;
}

// Where 0 is no value of the quantity: a face has people, rocks of some
// strength, a fresh-air drift of some section, a depth, a panel, a load; its
// coal has a density.
// The example face and the shipped data hold none of these as 0.
bool zeroIsNone(const QString& name) {
    // The ranges of these fields still accept 0, so the flag is a separate mark for the code that
    // checks a run's inputs. The face's length and the volatile yield are not listed, because
    // their ranges leave 0 out already.
    static const QStringList kNone = {"row:Depth", "row:Lst", "row:ArTech", "row:Kextr", "tm",
                                      "nl",        "edtFsr",  "svps",       "seam:Gama"};
    return kNone.contains(name);
}

// Built on the first call and shared from then on; the language guarantees that a local static is
// set up once, even when threads race for it. Nothing changes the hash afterwards, which is what
// lets OzField hand out pointers into it.
const QHash<QString, TOzField>& table() {
    static const QHash<QString, TOzField> fields = [] {
        QHash<QString, TOzField> out;
        // Kept outside the loop so that the page carries over from row to row. "nl" starts no run
        // and takes "Технология" from "tm" just above it.
        QString page;
        for (const TRow& r : rows()) {
            if (const char* starts = pageStartingAt(r.name))
                page = QString::fromUtf8(starts);
            TOzField f;
            f.Page = page;
            // Names are plain ASCII, while captions, groups and pages hold Cyrillic. Those must be
            // decoded as UTF-8, or they would come out garbled and no longer match the captions in
            // messages.
            f.Name = QString::fromLatin1(r.name);
            f.Caption = QString::fromUtf8(r.caption);
            f.Range = r.range;
            f.Empty = r.empty;
            f.Whole = r.whole;
            // Without a group the member stays empty, which fieldOnPage reads as a sign that
            // caption and page are enough to find the field.
            if (r.group)
                f.Group = QString::fromUtf8(r.group);
            f.ZeroIsNone = zeroIsNone(f.Name);
            // Inserting under a key that is already there replaces the old entry, so the names in
            // rows() must be unique: of two equal ones just the later would remain.
            out.insert(f.Name, f);
        }
        return out;
    }();
    return fields;
}

// The suite grid's columns by the seam field each shows.
const char* const kSeamColumnNames[16] = {"seam:Number", nullptr,     "seam:Hi",  "seam:Mp",
                                          "seam:Mb1",    "seam:Mb2",  "seam:Xg",  "seam:Vg",
                                          "seam:W",      "seam:Az",   nullptr,    "seam:Dip",
                                          "seam:Gama",   nullptr,     "seam:Pu",  "seam:Tob"};

// Gives a held number the form a message shows. OzFieldValueError passes this text on to the
// check, so the result has to be readable as a number again.
QString shownValue(const TOzField& field, double v) {
    // A count or a number of something is shown as the whole number it is.
    if (field.Whole && v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(qint64(v));
    // A slip far beyond any figure is shown short.
    return std::abs(v) < 1e7 ? FloatToStrFixed(v, 2) : QString::number(v, 'g', 6);
}

// Replaces the range message for fields that count or number something, so that the user reads
// both demands at once: a whole number, and its limits in the words of the range.
QString wholeText(const TOzField& field, const QString& typed) {
    QString allowed = field.Range.Text();
    // The three texts go into one arg call on purpose. Should the user type "%3", it stays as
    // typed, whereas chained calls would fill it in.
    return QStringLiteral("Поле \"%1\": значение %2 недопустимо. Введите целое число %3.")
        .arg(field.Caption, typed, allowed);
}

} // namespace

// The pointer leads into the shared table, so it stays good for the run of the program and must
// not be deleted. The caller has to test it, since names outside the table give null.
const TOzField* OzField(const QString& name) {
    const auto it = table().constFind(name);
    return it == table().constEnd() ? nullptr : &it.value();
}

const TOzField* OzSeamColumnField(int col) {
    // The bounds are tested before the array is read. Columns 1, 10 and 13 hold null because they
    // show text; column 12, for example, leads to "seam:Gama".
    if (col < 0 || col >= int(std::size(kSeamColumnNames)) || !kSeamColumnNames[col])
        return nullptr;
    return OzField(QLatin1String(kSeamColumnNames[col]));
}

const TOzField& OzOrderField() {
    // Dereferenced without a test, so the row "order" has to stay in rows() under that name.
    return *OzField(QStringLiteral("order"));
}

// An empty result means that the text is accepted. The check for an empty text comes first,
// because what it means depends on the field and not on the range.
QString OzFieldTextError(const TOzField& field, const QString& text, bool onLeaving) {
    const QString typed = TrimText(text);
    if (typed.isEmpty()) {
        // Fields that read empty as none or as a default pass at once. A field that must be typed
        // passes only while the user is leaving it, so that a half-filled page can still be moved
        // through.
        if (field.Empty != TOzEmpty::Refused || onLeaving)
            return QString();
        return QStringLiteral("Поле \"%1\" не заполнено. Введите число.").arg(field.Caption);
    }
    // Leaving the field, 0 passes where only the calculation needs more.
    TNumberRange range = field.Range;
    // Works on a copy, so the table keeps its strict range. The face's length of 0 is let pass on
    // leaving and refused before a calculation; a seam number, whose range starts at 1, is not
    // affected.
    if (onLeaving && range.Min == 0)
        range.MinIncluded = true;
    double value = 0;
    QString message;
    if (!ReadNumberField(field.Caption, typed, range, value, message, true)) {
        // Here the text is a number but lies outside the limits, such as -3 people, and the
        // message is exchanged for the one that also asks for a whole number. Text that is no
        // number keeps the reader's own message.
        if (field.Whole && !message.isEmpty() && TryTextToFloat(typed, value))
            return wholeText(field, typed);
        return message;
    }
    // Inside the range but with a fraction: 2.5 people ends here, while 2.0 equals its floor and
    // passes.
    if (field.Whole && value != std::floor(value))
        return wholeText(field, typed);
    return QString();
}

QString OzFieldValueError(const TOzField& field, double value) {
    // The check runs in its strict form, as before a calculation, so a face length of 0 is
    // refused. When the check returns an empty text, no caption is found in it and it comes back
    // empty, still meaning accepted.
    return OzFieldOnPageText(field, OzFieldTextError(field, shownValue(field, value)));
}

bool OzFieldNumber(const TOzField& field, const QString& text, double& value) {
    // Set before the check, so the caller gets 0 and no older value when the text is refused.
    value = 0;
    if (!OzFieldTextError(field, text).isEmpty())
        return false;
    // An empty text that got this far belongs to a field that allows it, so the answer is true
    // with 0. Empty "kdpl" gives 0 and true; empty "nl" has been refused above.
    return TrimText(text).isEmpty() || TryTextToFloat(TrimText(text), value);
}

namespace {

// "<caption>" (страница "<page>"), with the heading the field stands under
// where another field of the page has its caption.
QString fieldOnPage(const QString& name, const QString& page) {
    // A name the table does not hold is shown as it is, in quotes. The page comes from the caller
    // and not from the field, so the caller decides which page is named.
    const TOzField* field = OzField(name);
    const QString caption = QStringLiteral("\"%1\"").arg(field ? field->Caption : name);
    // Without the heading, "iozvix1" and "ivuvix1" would read exactly alike: both have the caption
    // "- в исходящей струе" on the page "Аналог".
    if (field && !field->Group.isEmpty())
        return caption +
               QStringLiteral(" (группа \"%1\", страница \"%2\")").arg(field->Group, page);
    return caption + QStringLiteral(" (страница \"%1\")").arg(page);
}

} // namespace

QString OzFieldPlaceText(const QString& name, const QString& page) {
    return fieldOnPage(name, page);
}

namespace {

// The message with the first "<caption>" in it replaced by named; a message
// that names a page already stays as it is.
QString named(const QString& message, const QString& caption, const QString& place) {
    // The quotes are searched for together with the caption, so the same words elsewhere in the
    // sentence are not taken for the field's name.
    const QString quoted = QStringLiteral("\"%1\"").arg(caption);
    const qsizetype at = message.indexOf(quoted);
    if (at < 0 || message.contains(QStringLiteral("(страница")))
        return message;
    // Replacing works in place, hence the copy. It covers the one span that was found, so the text
    // the user typed further on in the message stays untouched.
    QString out = message;
    return out.replace(at, quoted.size(), place);
}

} // namespace

// The message must name the field by exactly this caption in quotes. «Поле "Количество людей" не
// заполнено» becomes «Поле "Количество людей" (страница "Технология") не заполнено».
QString OzFieldOnPageText(const TOzField& field, const QString& message) {
    if (field.Page.isEmpty())
        return message;
    return named(message, field.Caption, fieldOnPage(field.Name, field.Page));
}

// Without a table entry there is no group to add, so caption and page must be enough to find the
// field.
QString OzCaptionOnPageText(const QString& message, const QString& caption, const QString& page) {
    if (page.isEmpty())
        return message;
    return named(message, caption,
                 QStringLiteral("\"%1\" (страница \"%2\")").arg(caption, page));
}

QString OzFieldNotGivenText(const QString& name, const QString& page) {
    return QStringLiteral("Не задано ") + fieldOnPage(name, page);
}

QString OzFieldNeededText(const QString& name) {
    // The page is looked up in the table, so this is for names the table holds. Where the
    // calculation itself knows the page, OzFieldNotGivenText takes it directly.
    const TOzField* field = OzField(name);
    return OzFieldNotGivenText(name, field ? field->Page : QString());
}

QString OzFieldTakenAsZeroText(const QString& name, const QString& page) {
    return OzFieldNotGivenText(name, page) + QStringLiteral(": принято 0");
}

QString OzSchemeDialogOpenText() {
    return QStringLiteral("диалог открывает \"*\" в конце строки поля или щелчок по ее клеткам");
}

QString OzSchemeListPlaceText(int list, const QString& choices) {
    static const char* const kLists[] = {
        "1. степень обособленности разбавления вредностей по источникам выделения",
        "2.направл.выдачи исход.из лавы струи",
        "3.проветривание очистных выработок",
        "4.направл.движения воздуха по оч.заб.",
        "5.взаимное напр.свежей и исход.струи",
        "6.Изолированный отвод метана",
    };
    // A number outside 1 to 6 is pulled to the nearest list, 0 to the first and 9 to the sixth, so
    // the index stays inside the array.
    const int i = std::clamp(list, 1, int(std::size(kLists))) - 1;
    // The choices bring their own leading space and brackets, so leaving them out leaves no gap
    // before the next word.
    return QStringLiteral("список \"%1\"%2 диалога \"Схема проветривания выемочного участка\" "
                          "(поле \"Схема вентиляции\", страница \"Технология\"; %3)")
        .arg(QString::fromUtf8(kLists[i]),
             choices.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(choices),
             OzSchemeDialogOpenText());
}

QString OzAllowedConcentrationText(double c, double c0) {
    // Both fields stand on this page, so it is fixed here. Comparing the two concentrations is
    // left to the caller; this function just words the refusal.
    const QString page = QStringLiteral("Дополнительные");
    return QStringLiteral("Неправильно задана допустимая концентрация метана: ") +
           OzFieldPlaceText(QStringLiteral("c"), page) + QStringLiteral(" = ") +
           FloatToStrFixed(c, 2) + QStringLiteral(" должна быть больше, чем ") +
           OzFieldPlaceText(QStringLiteral("c0"), page) + QStringLiteral(" = ") +
           FloatToStrFixed(c0, 2);
}
