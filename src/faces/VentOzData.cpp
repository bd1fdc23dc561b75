/*
 * Holds the working data of the face calculation and the rules for changing it. A face record
 * carries its inputs, its results and its suite of seams; TOzDataSet owns the faces, the protocol
 * and the seam order grid, and OzData gives the one shared set. Tables of field names let a caller
 * reach a number by its name or its address, and the same tables serve the marks that tell an
 * empty field from a typed 0. OzVoidResults and OzVoidSeries drop computed figures while the
 * inputs stay.
 */
#include "VentOzData.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AWideString.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// The position in the list is the stored system code, 0 to 8, so the short and the full names must
// keep the same order. Moving an entry would change the meaning of codes already held.
const QStringList SystemShortNames = {"СТ", "СП", "СЛ", "Щ", "КГП", "Г", "ПШО", "БОШ", "ВУП"};
const QStringList SystemNames = {"Дл.столбы", "Сплошная", "Слоевая", "Щитовая", "КГП",
                                 "Гидро",     "ПШО",      "БОШ",     "ВУП"};
const QStringList WinningShortNames = {"К  ", "ОМ ", "ВБ ", "БВР", "С  ", "Г  "};
const QStringList WinningNames = {"Комбайн", "Отб.мол.", "Выбур.", "БВР", "Струг", "Гидро"};
const QStringList WinningLongNames = {"К - комбайн",      "ОМ - отбойный молоток",
                                      "ВБ - выбуривание", "БВР",
                                      "С - струги",       "Г - гидромеханизация"};
const QStringList RoofControlShortNames = {"О ", "ПО", "ЧЗ", "ПЗ"};
const QStringList RoofControlNames = {"Обрушение", "Плавн.оп.", "Част.закл.", "Закладка"};
// Entry 0 is blank, so a named rock has a code from 1 to 5, and RoofRocksFromText treats index 0
// as no match.
const QStringList RoofRockShortNames = {"", "И ", "П ", "ПС", "ГС", "С "};
const QStringList RoofRockNames = {"", "Известняк", "Песчаник", "Песч.сл.", "Глин.сл.", "С"};
const QStringList ShearerSchemeShortNames = {"", "Одност.", "Челнок."};
const QStringList ShearerSchemeNames = {"0 - Не известно", "1 - одностороняя выемка угля",
                                        "2 - двухстороняя выемка угля"};
const QStringList MethodNames = {"0 - Руководство ...,1989г", "1 - (ВостНИИ, 1988г., Крамсолов)",
                                 "2 - (ВостНИИ, 1998г)",      "3 - Сорендал, 2000г",
                                 "4 - ВостНИИ, 2002г",        "5 - Инструкция, 2010г"};
const QStringList IsolatedRemovalNames = {"", "по выр-ке", "по трубе", "по скваж."};
const QStringList MixPlaceNames = {"на исходящей", "на свежей"};
const QStringList DirectionNames = {"ПР", "ПД"};
const QStringList ZeroOneTexts = {"0", "1"};
const QStringList SchemePos1Texts = {"1", "2", "3"};
const QStringList SchemePos3Texts = {"Н", "З", "Ц"};
const QStringList SchemePos6Texts = {"0", "1", "2", "3"};

// Units and UnitDivisor must agree, so both are set here together. Every value of units except 1
// gives the divisor 60.
void SetOzUnits(TOzConfig& config, int32_t units) {
    config.Units = units;
    config.UnitDivisor = units == 1 ? 1 : 60;
}

namespace {

// The header's fields a window may leave empty, by the reading's names.
double configValue(const TOzConfig& c, const QString& field) {
    if (field == QLatin1String("Units"))
        return c.Units;
    if (field == QLatin1String("GasBasis"))
        return c.GasBasis;
    if (field == QLatin1String("SuiteFlag"))
        return c.SuiteFlag;
    if (field == QLatin1String("LoadLimitMode"))
        return c.LoadLimitMode;
    if (field == QLatin1String("H0"))
        return c.H0;
    return std::numeric_limits<double>::quiet_NaN();
}

} // namespace

// The mark alone does not decide. If the field was given a value later and the mark stayed, the
// value wins and the field is not empty.
bool OzConfigNumberEmpty(const TOzConfig& config, const QString& field) {
    return config.EmptyNumbers.contains(field) && configValue(config, field) == 0.0;
}

// Marking a header field also resets its value to 0, which the marks of faces and seams do not do.
// Taking the mark off leaves the value as it is. The old mark is removed first, so a name stands
// in the list at most once.
void OzSetConfigNumberEmpty(TOzConfig& config, const QString& field, bool empty) {
    if (std::isnan(configValue(config, field)))
        return;
    config.EmptyNumbers.removeAll(field);
    if (!empty)
        return;
    config.EmptyNumbers << field;
    // The reset goes through SetOzUnits so that the divisor becomes 60 along with the zero.
    if (field == QLatin1String("Units"))
        SetOzUnits(config, 0);
    else if (field == QLatin1String("GasBasis"))
        config.GasBasis = 0;
    else if (field == QLatin1String("SuiteFlag"))
        config.SuiteFlag = 0;
    else if (field == QLatin1String("LoadLimitMode"))
        config.LoadLimitMode = 0;
    else if (field == QLatin1String("H0"))
        config.H0 = 0.0;
}

// --- Conversions -------------------------------------------------------------

int ShortNameIndex(const QStringList& names, const QString& text) {
    // The lists hand their codes back padded to their widths, and the
    // window shows them so: the code is the same whatever the blanks.
    const QString t = text.trimmed();
    // A blank text has to stop here, or it would match the blank entry at index 0 of the rock
    // list.
    if (t.isEmpty())
        return -1;
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).trimmed() == t)
            return i;
    return -1;
}

// An unknown or blank text falls back to code 0, the first system, so the caller cannot tell it
// from a real match.
uint8_t SystemFromText(const QString& text) {
    const int i = ShortNameIndex(SystemShortNames, text);
    return i < 0 ? 0 : uint8_t(i);
}

uint8_t RoofRocksFromText(const QString& text) {
    // An exact code wins, in either letter case. What follows handles other texts: a two-letter
    // one gives 3 or 4 by its first letter, and any other length is judged by the first letter
    // alone. "Известняк" thus gives 1, while an empty text gives 2.
    if (const int i = ShortNameIndex(RoofRockShortNames, text.toUpper()); i > 0)
        return uint8_t(i);
    if (text.isEmpty())
        return 2;
    if (text.size() == 2)
        return text.at(0) == QChar(u'П') ? 3 : 4;
    const QChar c = text.at(0).toUpper();
    if (c == QChar(u'С'))
        return 5;
    if (c == QChar(u'И'))
        return 1;
    return 2;
}

uint8_t RoofControlFromText(const QString& text) {
    if (text.isEmpty())
        return 0;
    const QChar c = text.at(0).toUpper();
    if (c == QChar(u'О'))
        return 0;
    if (c == QChar(u'Ч') || c == QChar(u'З'))
        return 2;
    // П begins two codes, so the second letter decides: "ПО" gives 1, while "ПЗ" or a lone "П"
    // gives 3.
    if (c == QChar(u'П'))
        return text.size() > 1 && text.at(1) == QChar(u'О') ? 1 : 3;
    return 1;
}

// Only a first letter У, in either case, gives 0; an empty text and all others give 1.
int32_t GatePlaceFromText(const QString& text) {
    if (text.isEmpty())
        return 1;
    return text.at(0).toUpper() == QChar(u'У') ? 0 : 1;
}

uint8_t GasBasisFromText(const QString& text) {
    return text == QStringLiteral("П") ? 0 : 1;
}

// Keeps the low byte of the number, so "257" gives 1. A text that is not a number gives 0.
uint8_t TextToByteDef(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? uint8_t(v & 0xFF) : 0;
}

bool IsTextOne(const QString& text) {
    return text == QStringLiteral("1");
}

uint8_t SystemFromCode(int32_t code) {
    return code >= 0 && code <= 8 ? uint8_t(code) : 0;
}
// These codes count from 1 while the lists count from 0: code 3 becomes index 2, "ВБ". A code
// outside 1..6 becomes 0.
uint8_t WinningFromCode(int32_t code) {
    return code >= 1 && code <= 6 ? uint8_t(code - 1) : 0;
}
// The fallback here is 1, not 0, because index 0 of the rock list is the blank entry.
uint8_t RoofRocksFromCode(int32_t code) {
    return code >= 0 && code <= 5 ? uint8_t(code) : 1;
}
uint8_t MethodFromCode(int32_t code) {
    return code >= 0 && code <= 5 ? uint8_t(code) : 0;
}

// A text that does not parse and a number outside 0..5 both end as method 0.
uint8_t MethodFromText(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return MethodFromCode(ok ? v : 0);
}

namespace {
// Turns a scheme character into its index in the list: 'З' in SchemePos3Texts gives 1. A character
// that is not listed gives 0, the same as the first entry.
int positionOf(const QStringList& texts, QChar ch) {
    const int i = texts.indexOf(QString(ch));
    return i < 0 ? 0 : i;
}
// An index beyond the last entry becomes 0 instead of being cut to the nearest end: with last = 2,
// index 3 gives 0.
int indexIn(int32_t index, int last) {
    return index >= 0 && index <= last ? int(index) : 0;
}
} // namespace

int SchemePos1FromChar(QChar ch) {
    return positionOf(SchemePos1Texts, ch);
}
int SchemePos3FromChar(QChar ch) {
    return positionOf(SchemePos3Texts, ch);
}
int SchemePos6FromChar(QChar ch) {
    return positionOf(SchemePos6Texts, ch);
}
int SchemePos1FromIndex(int32_t index) {
    return indexIn(index, 2);
}
int SchemePos3FromIndex(int32_t index) {
    return indexIn(index, 2);
}
int SchemePos6FromIndex(int32_t index) {
    return indexIn(index, 3);
}

// --- One face and its suite ----------------------------------------------------

void InitOzCoalface(TOzCoalface& face) {
    // Sets the defaults of the inputs, but leaves the series figures and the seam records
    // themselves untouched. A reused record therefore has to be replaced by a fresh TOzCoalface
    // first, as InsertOzFace does. New and InsertOzFace also set Res.State to None after this
    // call.
    face.ID = TIDz{};
    face.ID.RoofRocks = 1;
    face.ID.Lptk = 100.0;
    face.ID.Vconv = 1.1;
    face.ID.Vptk = 1.1;
    face.ID.Cdren = 3.5;
    face.ID.DrainKind = 1;
    face.ID.MixPlace = 1;

    face.AnalogQoutFace = face.AnalogQinFace = face.AnalogQinFresh = 0.0;
    face.AnalogQoutSection = face.AnalogQinSection = 0.0;
    face.AnalogIvp = face.AnalogIpipe = face.AnalogAr = face.AnalogX = 0.0;
    face.AnalogM = face.AnalogLoz = face.AnalogDepth = face.AnalogSobn = face.AnalogTpr = 0.0;
    face.AnalogName.clear();
    face.AnalogDate.clear();

    face.Res = TOzRes{};
    // Only the count is reset; the old seam records stay in the array until AddOzPlast overwrites
    // them.
    face.Suite.Count = 0;
    // Positions 0, 2 and 5 start as code zero, not as the digit '0'; the other three start as
    // blanks.
    face.SchemeCode = {QChar(0), QChar(u' '), QChar(0), QChar(u' '), QChar(u' '), QChar(0)};
    face.Mech = TOzSrMex{};
    face.UnreadNumbers.clear();
    face.EmptyNumbers.clear();
}

// Pairs each result's name with a pointer to its field. OzResultKnown uses the same list to decide
// what a face in the Stored state knows, so adding a row here also makes that result count as
// known.
const std::array<TOzFileResult, 11> OzFileResults = {{
    {"ArGas", &TOzRes::ArGas},
    {"Qoz", &TOzRes::Qoz},
    {"Qdop", &TOzRes::Qdop},
    {"Quch", &TOzRes::Quch},
    {"QozCH4", &TOzRes::QozCH4},
    {"QozAccum", &TOzRes::QozAccum},
    {"QozBlast", &TOzRes::QozBlast},
    {"QozPeople", &TOzRes::QozPeople},
    {"QozDust", &TOzRes::QozDust},
    {"QozVmin", &TOzRes::QozVmin},
    {"QozMax", &TOzRes::QozMax},
}};

// Held means that every figure is there, Stored that only those listed in OzFileResults are, None
// that there are none. The field is passed as a member pointer, so it is matched by identity and
// not by value: a known result of 0 is still known.
bool OzResultKnown(const TOzRes& res, double TOzRes::*field) {
    switch (res.State) {
    case TOzResState::Held:
        return true;
    case TOzResState::Stored:
        return std::any_of(OzFileResults.begin(), OzFileResults.end(),
                           [field](const TOzFileResult& r) { return r.Field == field; });
    case TOzResState::None:
        break;
    }
    return false;
}

// The gas unit has its own flag for the Stored state, since none of its fields is in
// OzFileResults.
bool OzGasUnitKnown(const TOzRes& res) {
    return res.State == TOzResState::Held ||
           (res.State == TOzResState::Stored && res.GasUnitStored);
}

// Gives the value a run worked with. A non-zero held value stands as it is; for a held 0 the value
// noted under that name in Res.Taken is used. With 0 held and 0.5 noted the answer is 0.5; with
// nothing noted it stays 0.
double OzRunValue(const TOzCoalface& face, const QString& field, double held) {
    if (held != 0.0)
        return held;
    for (const auto& [name, taken] : face.Res.Taken)
        if (name == field)
            return taken;
    return held;
}

void OzVoidResults(TOzCoalface& face) {
    face.Res = TOzRes{};
    face.Res.State = TOzResState::None;
    // The loop covers the whole seam array and not just the first Count entries, so no computed
    // figure survives in a slot now out of use.
    for (TOzPlast& p : face.Suite.Plast) {
        // The ID is copied out before the record is overwritten, because it holds the seam's
        // inputs and must outlive the reset.
        const TOzPlastID id = p.ID;
        p = TOzPlast{};
        p.ID = id;
    }
}

// Clears the given position and all later ones, since those were built on it: position 2 clears 2
// and 3 and keeps 1. Index 0 of the arrays is not touched, and a position outside 1..3 does
// nothing.
void OzVoidSeries(TOzCoalface& face, int position) {
    if (position < 1 || position > 3)
        return;
    for (size_t k = size_t(position); k <= 3; ++k) {
        face.SeriesI[k] = face.SeriesQ[k] = face.QdopPos[k] = 0.0;
        face.SeriesHeld[k] = TOzSeriesHeld::None;
    }
}

// Returns the first earlier position without figures, or 0 when nothing is lacking. At SeriesNo 3
// with position 1 held and position 2 not, the answer is 2. Position 1 needs no predecessor, so it
// gives 0.
int OzSeriesPositionMissing(const TOzCoalface& face) {
    const int k = face.ID.SeriesNo;
    if (k < 2 || k > 3)
        return 0;
    for (int j = 1; j < k; ++j)
        if (face.SeriesHeld[size_t(j)] == TOzSeriesHeld::None)
            return j;
    return 0;
}

void CopyOzFace(TOzCoalface& target, const TOzCoalface& source) {
    // A copy onto itself must end here, or the clearing below would wipe the face's own series
    // figures.
    if (&target == &source)
        return;
    target = source; // QString is copy-on-write: the copies stay independent
    // The figures of the series positions were computed on the source's
    // record, with the data it held at each position; the copy never held
    // them, and a later position calculated on it would read them as its
    // own, and keep reading them whatever the source's face 1 becomes. So
    // would the results of a later position, which were made from them.
    if (target.ID.SeriesNo >= 2 && target.ID.SeriesNo <= 3)
        OzVoidResults(target);
    OzVoidSeries(target, 1);
}

namespace {

// Where each number field the file reading names lives; the names are those of
// the records (a fan's and a mechanisation's fields under "Fan." and "Mech.").
template <class Record> struct TNumberPlace {
    // The value is read as a double whatever the field's own type, and the place is the field's
    // address inside that very record. Addresses are what lets a caller holding only a pointer to
    // a field find its name.
    const char* name;
    double (*value)(const Record&);
    const void* (*place)(const Record&);
};

// clang-format off
#define VZ_OZ_PLACE(Record, prefix, field)                                                         \
    { #field, [](const Record& r) { return double(r.prefix field); },                            \
      [](const Record& r) -> const void* { return &r.prefix field; } }

// The prefix reaches the member but is not part of the name: ID.Loz is listed as "Loz". A nested
// member keeps its inner path, as in "Fan.Qmin" or "Mech.Mmin", because that path is in the macro
// argument.
#define VZ_OZ_ID(field) VZ_OZ_PLACE(TOzCoalface, ID., field)
#define VZ_OZ_FACE(field) VZ_OZ_PLACE(TOzCoalface, , field)
// A number field missing from this table cannot be read by name, marked empty or removed from the
// unread list through its address.
const TNumberPlace<TOzCoalface> kFaceNumbers[] = {
    VZ_OZ_ID(Number),         VZ_OZ_ID(Depth),          VZ_OZ_ID(SeamNo),
    VZ_OZ_ID(SeriesCount),    VZ_OZ_ID(ArTech),         VZ_OZ_ID(Kdpl),
    VZ_OZ_ID(Kdvp),           VZ_OZ_ID(System),         VZ_OZ_ID(Winning),
    VZ_OZ_ID(ShearerScheme),  VZ_OZ_ID(ShearerHours),   VZ_OZ_ID(People),
    VZ_OZ_ID(Explosive),      VZ_OZ_ID(CoalLoss),       VZ_OZ_ID(Loz),
    VZ_OZ_ID(Lst),            VZ_OZ_ID(QmaxGiven),      VZ_OZ_ID(SeriesNo),
    VZ_OZ_ID(RoofControl),    VZ_OZ_ID(KdegSn),         VZ_OZ_ID(KdegSp),
    VZ_OZ_ID(KdegNtls),       VZ_OZ_ID(Kextr),          VZ_OZ_FACE(Mech.Mmin),
    VZ_OZ_FACE(Mech.Mmax),    VZ_OZ_FACE(Mech.Smin),    VZ_OZ_FACE(Mech.Smax),
    VZ_OZ_ID(Lptk),           VZ_OZ_ID(Lmlc),           VZ_OZ_ID(SeamThickness),
    VZ_OZ_ID(Dip),            VZ_OZ_ID(Gama),           VZ_OZ_ID(Vdaf),
    VZ_OZ_ID(Moisture),       VZ_OZ_ID(Ash),            VZ_OZ_ID(RoofRocks),
    VZ_OZ_ID(RockHardness),   VZ_OZ_ID(LayerNo),        VZ_OZ_ID(GatePlace),
    VZ_OZ_ID(Sfresh),         VZ_OZ_ID(Vmin),           VZ_OZ_ID(C),
    VZ_OZ_ID(Co),             VZ_OZ_ID(C2),             VZ_OZ_ID(ChuteSpacing),
    VZ_OZ_ID(ChuteSpeed),     VZ_OZ_ID(Cycles),         VZ_OZ_ID(Qleak),
    VZ_OZ_ID(Qdev),           VZ_OZ_ID(QleakSection),   VZ_OZ_ID(Sobn),
    VZ_OZ_ID(tVent),          VZ_OZ_ID(Tn),             VZ_OZ_ID(Tost),
    VZ_OZ_ID(A2Given),        VZ_OZ_ID(Kpsh),           VZ_OZ_ID(Kuv),
    VZ_OZ_ID(Rweb),           VZ_OZ_ID(Bkam),           VZ_OZ_ID(Nchutes),
    VZ_OZ_ID(Dcykl),          VZ_OZ_ID(Jpogr),          VZ_OZ_ID(Tpogr),
    VZ_OZ_ID(Qvmp),           VZ_OZ_ID(Nvmp),           VZ_OZ_ID(VconvGate),
    VZ_OZ_ID(Vconv),          VZ_OZ_ID(Vptk),
    VZ_OZ_ID(Vmax),           VZ_OZ_ID(Tpr),            VZ_OZ_ID(Iob),
    VZ_OZ_ID(Vdev),           VZ_OZ_ID(Sdev),           VZ_OZ_ID(Lvp),
    VZ_OZ_ID(Hjunction),      VZ_OZ_ID(Ldren),          VZ_OZ_ID(Sdren),
    VZ_OZ_ID(DrainKind),      VZ_OZ_ID(Cdren),          VZ_OZ_ID(Ltr),
    VZ_OZ_ID(Dtr),            VZ_OZ_ID(Lzv),            VZ_OZ_ID(QvuDop),
    VZ_OZ_ID(Npov),           VZ_OZ_ID(Ctr),            VZ_OZ_ID(MixPlace),
    VZ_OZ_ID(Lskv),           VZ_OZ_ID(Dskv),           VZ_OZ_ID(BoreLining),
    VZ_OZ_ID(Nskv),           VZ_OZ_ID(Csmk),           VZ_OZ_ID(LeakPlace),
    VZ_OZ_ID(Kstpr),          VZ_OZ_ID(Rogp),           VZ_OZ_ID(Lvp0),
    VZ_OZ_ID(Fan.Qmin),       VZ_OZ_ID(Fan.Qmax),       VZ_OZ_ID(Fan.A),
    VZ_OZ_ID(Fan.B),          VZ_OZ_ID(Fan.C),          VZ_OZ_ID(Fan.Q1),
    VZ_OZ_ID(Fan.H1),         VZ_OZ_ID(Fan.Q2),         VZ_OZ_ID(Fan.H2),
    VZ_OZ_ID(Fan.Q3),         VZ_OZ_ID(Fan.H3),         VZ_OZ_FACE(AnalogAr),
    VZ_OZ_FACE(AnalogM),      VZ_OZ_FACE(AnalogLoz),    VZ_OZ_FACE(AnalogX),
    VZ_OZ_FACE(AnalogSobn),   VZ_OZ_FACE(AnalogTpr),    VZ_OZ_FACE(AnalogDepth),
    VZ_OZ_FACE(AnalogQoutFace), VZ_OZ_FACE(AnalogQinFace), VZ_OZ_FACE(AnalogQinFresh),
    VZ_OZ_FACE(AnalogQoutSection),
    VZ_OZ_FACE(AnalogQinSection), VZ_OZ_FACE(AnalogIvp), VZ_OZ_FACE(AnalogIpipe),
};
#undef VZ_OZ_ID
#undef VZ_OZ_FACE

#define VZ_OZ_SEAM(field) VZ_OZ_PLACE(TOzPlastID, , field)
// These places are taken inside a TOzPlastID, so a seam field is looked up through its seam record
// and is not found among the face's fields.
const TNumberPlace<TOzPlastID> kSeamNumbers[] = {
    VZ_OZ_SEAM(Number), VZ_OZ_SEAM(Hi), VZ_OZ_SEAM(Mp),  VZ_OZ_SEAM(Mb1),  VZ_OZ_SEAM(Mb2),
    VZ_OZ_SEAM(Xg),     VZ_OZ_SEAM(Vg), VZ_OZ_SEAM(W),   VZ_OZ_SEAM(Az),   VZ_OZ_SEAM(Dip),
    VZ_OZ_SEAM(Gama),   VZ_OZ_SEAM(Pu), VZ_OZ_SEAM(Tob),
};
#undef VZ_OZ_SEAM

#define VZ_OZ_CONFIG(field) VZ_OZ_PLACE(TOzConfig, , field)
const TNumberPlace<TOzConfig> kConfigNumbers[] = {
    VZ_OZ_CONFIG(Basin),  VZ_OZ_CONFIG(Units),         VZ_OZ_CONFIG(SuiteFlag),
    VZ_OZ_CONFIG(Method), VZ_OZ_CONFIG(LoadLimitMode), VZ_OZ_CONFIG(H0),
};
#undef VZ_OZ_CONFIG
#undef VZ_OZ_PLACE
// clang-format on

template <class Record, size_t N>
const TNumberPlace<Record>* placeNamed(const TNumberPlace<Record> (&places)[N],
                                       const QString& field) {
    for (const TNumberPlace<Record>& p : places)
        if (field == QLatin1String(p.name))
            return &p;
    return nullptr;
}

// NaN tells the caller that the name is unknown, which a 0 could not, as 0 is a possible value of
// a field.
template <class Record, size_t N>
double numberAt(const TNumberPlace<Record> (&places)[N], const Record& r, const QString& field) {
    const TNumberPlace<Record>* p = placeNamed(places, field);
    return p ? p->value(r) : std::numeric_limits<double>::quiet_NaN();
}

// Where the face keeps the named field; null for an unknown name or a seam not
// in the suite.
const void* faceFieldPlace(const TOzCoalface& face, const QString& field, int32_t seam) {
    // A negative seam means a field of the face itself; from 0 up it is the seam's row in the
    // suite.
    if (seam < 0) {
        const TNumberPlace<TOzCoalface>* p = placeNamed(kFaceNumbers, field);
        return p ? p->place(face) : nullptr;
    }
    // The count is capped by the array size, so a count that is too large cannot lead past the
    // last seam.
    if (seam >= std::min(face.Suite.Count, kOzMaxSeams))
        return nullptr;
    const TNumberPlace<TOzPlastID>* p = placeNamed(kSeamNumbers, field);
    return p ? p->place(face.Suite.Plast[size_t(seam)].ID) : nullptr;
}

} // namespace

double OzConfigNumber(const TOzConfig& config, const QString& field) {
    return numberAt(kConfigNumbers, config, field);
}

double OzFaceNumber(const TOzCoalface& face, const QString& field, int32_t seam) {
    if (seam < 0)
        return numberAt(kFaceNumbers, face, field);
    if (seam >= std::min(face.Suite.Count, kOzMaxSeams))
        return std::numeric_limits<double>::quiet_NaN();
    return numberAt(kSeamNumbers, face.Suite.Plast[size_t(seam)].ID, field);
}

// Each unread entry is resolved from its name and seam to an address and dropped when that is the
// given field. A null field has to be refused first: entries with an unknown name also resolve to
// null and would all be erased.
void OzForgetUnreadNumber(TOzCoalface& face, const void* field) {
    if (!field)
        return;
    std::erase_if(face.UnreadNumbers, [&](const TOzUnreadNumber& u) {
        return faceFieldPlace(face, u.Field, u.Seam) == field;
    });
    // A value typed for it: the field is no longer empty.
    OzSetNumberEmpty(face, field, false);
}

namespace {

// The reverse of placeNamed: it finds the name by comparing addresses. The pointer must point into
// this same record, since a field of a copy has another address.
template <class Record, size_t N>
const char* nameAt(const TNumberPlace<Record> (&places)[N], const Record& r, const void* field) {
    for (const TNumberPlace<Record>& p : places)
        if (p.place(r) == field)
            return p.name;
    return nullptr;
}

// A field is empty when its name is in the list and its value is still 0. If Loz was marked and
// later set to 120, it is not empty, although the mark remains.
template <class Record, size_t N>
bool emptyAt(const TNumberPlace<Record> (&places)[N], const Record& r, const QStringList& empty,
             const void* field) {
    if (empty.isEmpty() || !field)
        return false;
    const char* name = nameAt(places, r, field);
    if (!name || !empty.contains(QLatin1String(name)))
        return false;
    // Only a field that still holds nothing: a value set since counts.
    for (const TNumberPlace<Record>& p : places)
        if (p.place(r) == field)
            return p.value(r) == 0.0;
    return false;
}

// Changes the list of marks and not the value. The name is removed before it is added, so repeated
// marking leaves one entry, and an address that is not in the table changes nothing.
template <class Record, size_t N>
void markAt(const TNumberPlace<Record> (&places)[N], const Record& r, QStringList& empty,
            const void* field, bool mark) {
    const char* name = field ? nameAt(places, r, field) : nullptr;
    if (!name)
        return;
    const QString n = QLatin1String(name);
    empty.removeAll(n);
    if (mark)
        empty << n;
}

} // namespace

bool OzNumberEmpty(const TOzCoalface& face, const void* field) {
    return emptyAt(kFaceNumbers, face, face.EmptyNumbers, field);
}

void OzSetNumberEmpty(TOzCoalface& face, const void* field, bool empty) {
    markAt(kFaceNumbers, face, face.EmptyNumbers, field, empty);
}

// Works on the seam record alone, whose marks live in its own EmptyNumbers and so move with it
// when the ID is copied.
bool OzSeamNumberEmpty(const TOzPlastID& seam, const void* field) {
    return emptyAt(kSeamNumbers, seam, seam.EmptyNumbers, field);
}

void OzSetSeamNumberEmpty(TOzPlastID& seam, const void* field, bool empty) {
    markAt(kSeamNumbers, seam, seam.EmptyNumbers, field, empty);
}

// Returns the row of the new seam, or -1 when the suite is full or its count is negative. The slot
// is overwritten with a fresh record because ClearOzSvita leaves old data in place.
int32_t AddOzPlast(TOzSvita& suite) {
    if (suite.Count >= kOzMaxSeams || suite.Count < 0)
        return -1;
    const int32_t i = suite.Count++;
    suite.Plast[size_t(i)] = TOzPlast{};
    return i;
}

void ClearOzSvita(TOzSvita& suite) {
    suite.Count = 0;
}

// Gives the rows, counted from 0, of all seams with this number. Numbers may repeat in a suite,
// hence a list and not a single row.
std::vector<int32_t> OzSeamsNumbered(const TOzSvita& suite, int32_t number) {
    std::vector<int32_t> seams;
    const int n = std::clamp<int>(suite.Count, 0, kOzMaxSeams);
    for (int i = 0; i < n; ++i)
        if (suite.Plast[size_t(i)].ID.Number == number)
            seams.push_back(i);
    return seams;
}

// A missing number and a repeated one both give -1, so a caller never picks one of several seams
// by chance. OzFaceSeamError tells the two cases apart in words.
int32_t OzOnlySeam(const TOzSvita& suite, int32_t number) {
    const std::vector<int32_t> seams = OzSeamsNumbered(suite, number);
    return seams.size() == 1 ? seams.front() : -1;
}

QString OzSeamRowsText(const TOzSvita& suite, const std::vector<int32_t>& seams) {
    QStringList rows;
    // Rows are shown counted from 1, so index 0 reads as "строка 1".
    for (const int32_t i : seams)
        rows << QStringLiteral("строка %1 (\"%2\")").arg(i + 1).arg(suite.Plast[size_t(i)].ID.Name);
    return rows.join(QStringLiteral(", "));
}

QString OzFaceSeamError(const TOzCoalface& face) {
    const TOzSvita& suite = face.Suite;
    const int32_t number = face.ID.SeamNo;
    const std::vector<int32_t> seams = OzSeamsNumbered(suite, number);
    // Exactly one match is the only good case and gives an empty text. Otherwise the message tells
    // apart a repeated number, an empty suite and a number that the suite lacks, and the last
    // lists the numbers there are.
    if (seams.size() == 1)
        return QString();
    const QString head =
        QStringLiteral("\"Номер пласта в свите\" (страница \"Забой\") = %1").arg(number);
    if (seams.size() > 1)
        return head + QStringLiteral(" указан у нескольких пластов свиты: ") +
               OzSeamRowsText(suite, seams);
    const int count = std::clamp<int>(suite.Count, 0, kOzMaxSeams);
    if (count == 0)
        return head + QStringLiteral(": свита пластов не заполнена (страница \"Свита\")");
    QStringList numbers;
    for (int i = 0; i < count; ++i)
        numbers << QString::number(suite.Plast[size_t(i)].ID.Number);
    return head + QStringLiteral(": такого пласта нет в свите (номера пластов свиты: %1)")
                      .arg(numbers.join(QStringLiteral(", ")));
}

QString OzFaceLayerError(const TOzCoalface& face) {
    const int32_t layer = face.ID.LayerNo;
    // A layer of 0 is let through as well, since MinedThickness treats it like layer 1.
    if (layer >= 0 && layer <= 3)
        return QString();
    return QStringLiteral("\"Номер слоя\" (страница \"Технология\") = %1 недопустим: слой пласта "
                          "может быть 1, 2 или 3")
        .arg(layer);
}

// Layers 1 and 2 have their own thickness, and the third gets what is left of Mp: with Mp = 6, Mb1
// = 2.5 and Mb2 = 2 it is 1.5. The result is 0 when the seam is missing or its number repeats. A
// layer above 3 would also take the remainder, so OzFaceLayerError should be asked first.
double MinedThickness(const TOzCoalface& face) {
    const int32_t i = OzOnlySeam(face.Suite, face.ID.SeamNo);
    if (i < 0)
        return 0.0;
    const TOzPlastID& p = face.Suite.Plast[size_t(i)].ID;
    if (face.ID.LayerNo <= 1)
        return p.Mb1;
    if (face.ID.LayerNo == 2)
        return p.Mb2;
    return p.Mp - p.Mb1 - p.Mb2;
}

// A value of 0 or less, or one that no longer fits, is dropped without notice; the caller sees it
// only by OrderCount staying the same.
void AppendSeamOrder(TOzSvita& suite, int32_t value) {
    if (value <= 0 || suite.OrderCount < 0 || suite.OrderCount >= kOzMaxOrder)
        return;
    suite.Order[size_t(suite.OrderCount++)] = value;
}

void ClearSeamOrder(TOzSvita& suite) {
    suite.OrderCount = 0;
}

// --- The data set --------------------------------------------------------------

TOzDataSet::TOzDataSet() : m_orderGrid(std::make_unique<TAStringGrid>(kOzOrderGridCols, 1, 0, 0)) {
    m_orderGrid->SetName(QStringLiteral("Tabl_Mpr"));
}

TOzDataSet::~TOzDataSet() = default;

// Appends a face with the defaults and returns its index. The name is cut to kOzWidthFaceName
// characters. Growing the vector may move the faces, so references and field addresses taken
// earlier must not be used afterwards.
int32_t TOzDataSet::AddOzFace(int32_t number, const QString& name, double depth) {
    OzCoalfaces.emplace_back();
    TOzCoalface& face = OzCoalfaces.back();
    InitOzCoalface(face);
    face.ID.Number = number;
    face.ID.Name = name.left(kOzWidthFaceName);
    face.ID.Depth = depth;
    return int32_t(OzCoalfaces.size() - 1);
}

void OzMarkNewFaceEmpty(TOzCoalface& face) {
    // Every number a new face holds as 0 is one nobody typed: it is empty,
    // shown and saved so, and each run decides from that (asks for it, takes
    // it as none, or takes its default and names it). Not so the number and
    // the seam, the codes of the pick lists (0 is their first item), what
    // the run works out of the seam, and the fields of one system or one
    // removal that the window asks for whenever they are empty: those stay
    // 0 until typed.
    static const QStringList kKept = {
        "Number",        "SeamNo",    "System",    "Winning",  "ShearerScheme", "RoofControl",
        "RoofRocks",     "GatePlace", "DrainKind", "MixPlace", "LeakPlace",     "BoreLining",
        "SeamThickness", "Dip",       "Gama",      "Vdaf",     "Moisture",      "Ash",
        "ChuteSpacing",  "Bkam",      "Tpogr",     "Lvp",      "Ldren",         "Sdren",
        "Lzv",           "AnalogLoz", "Lptk",      "Lmlc"};
    // Fields with a default other than 0, such as Vconv at 1.1, are passed over by the value test,
    // so this must run after InitOzCoalface.
    for (const TNumberPlace<TOzCoalface>& p : kFaceNumbers)
        if (p.value(face) == 0.0 && !kKept.contains(QLatin1String(p.name)))
            markAt(kFaceNumbers, face, face.EmptyNumbers, p.place(face), true);
}

void TOzDataSet::InsertOzFace(int32_t index) {
    // The size is taken before the vector grows, because it is the largest position a face can be
    // inserted at.
    const auto oldSize = int64_t(OzCoalfaces.size());
    OzCoalfaces.emplace_back();
    // A new face has no results until it is calculated.
    OzCoalfaces.back().Res.State = TOzResState::None;
    // A position past the old end appends a face with the defaults at the end.
    if (index < 0) {
        OzMarkNewFaceEmpty(OzCoalfaces.back());
        return;
    }
    const size_t at = size_t(std::min<int64_t>(index, oldSize));
    // Copies from the back, so that each face is moved on before its slot is overwritten.
    // Inserting at 1 into A, B, C leaves A, a free slot, B, C.
    for (size_t i = OzCoalfaces.size() - 1; i > at; --i)
        OzCoalfaces[i] = OzCoalfaces[i - 1];
    TOzCoalface& face = OzCoalfaces[at];
    // A new record, not the one that stood there: nothing of that face (its
    // series figures, its seams, the working values of its run) stays.
    face = TOzCoalface{};
    InitOzCoalface(face);
    face.Res.State = TOzResState::None;
    // The number follows the position, counted from 1: a face inserted at index 1 gets 2. The
    // faces behind it keep the numbers they had.
    face.ID.Number = int32_t(at) + 1;
    face.ID.Name = QStringLiteral("-=ОЗ=-");
    OzMarkNewFaceEmpty(face);
}

// A negative index is taken as 0 and so removes the first face. An index past the end, or an empty
// list, changes nothing.
void TOzDataSet::DeleteOzFace(int32_t index) {
    if (index < 0)
        index = 0;
    if (size_t(index) >= OzCoalfaces.size())
        return;
    OzCoalfaces.erase(OzCoalfaces.begin() + index);
}

// Zeroes the satellite release in the seams in use of every face; other results stay.
void TOzDataSet::ClearSatelliteRelease() {
    for (TOzCoalface& face : OzCoalfaces) {
        const int n = std::clamp<int>(face.Suite.Count, 0, kOzMaxSeams);
        for (int i = 0; i < n; ++i)
            face.Suite.Plast[size_t(i)].SatRelease = {0.0, 0.0, 0.0};
    }
}

// Ends the line with CR and LF, unlike AppendOzProtocol, which adds the text as it is. The return
// value is 0 in every case and carries no news.
int TOzDataSet::AddOzProtocolLine(const QString& text) {
    OzProtocol += text;
    OzProtocol += QStringLiteral("\r\n");
    return 0;
}

void TOzDataSet::AppendOzProtocol(const QString& text) {
    OzProtocol += text;
}

// Resets the header, leaves a single uncalculated face and one blank row in the order grid, and
// forgets the file name. The protocol text is not cleared here.
void TOzDataSet::New() {
    OzConfig = TOzConfig{};
    OzConfig.Basin = 5;
    SetOzUnits(OzConfig, 0);
    OzCoalfaces.clear();
    AddOzFace(0, QStringLiteral("Новая"), 0.0);
    OzCoalfaces.front().Res.State = TOzResState::None; // not calculated yet
    m_orderGrid->SetRowCount(1);
    for (int c = 0; c < m_orderGrid->ColCount(); ++c)
        m_orderGrid->SetCells(c, 0, QString());
    OzFileName.clear();
}

// Takes over the header, the faces and the order grid; the file name and the protocol stay as they
// were. The header and the faces are moved out, so the other set should not be read afterwards.
void TOzDataSet::TakeContents(TOzDataSet& other) {
    OzConfig = std::move(other.OzConfig);
    OzCoalfaces = std::move(other.OzCoalfaces);
    TAStringGrid& src = *other.m_orderGrid;
    TAStringGrid& dst = *m_orderGrid;
    // The grid object stays and its rows are copied in. Its columns may grow but do not shrink,
    // while the row count follows the source exactly.
    dst.SetColCount(std::max(dst.ColCount(), src.ColCount()));
    dst.SetRowCount(src.RowCount());
    for (int r = 0; r < src.RowCount(); ++r)
        dst.SetRows(r, src.Rows(r));
}

TOzDataSet& OzData() {
    // Created at the first call and shared by all callers, so the free functions below write to
    // the same protocol.
    static TOzDataSet data;
    return data;
}

int AddOzProtocolLine(const QString& text) {
    return OzData().AddOzProtocolLine(text);
}
void AppendOzProtocol(const QString& text) {
    OzData().AppendOzProtocol(text);
}

namespace {
TOzMessageProc& messageProc() {
    // Being local to the function, the handler exists from the first call on, even when that comes
    // from another file's static initialisation.
    static TOzMessageProc proc;
    return proc;
}
} // namespace

void SetOzMessageProc(TOzMessageProc proc) {
    messageProc() = std::move(proc);
}
TOzMessageProc OzMessageProc() {
    return messageProc();
}

// An installed handler replaces the message window entirely; the system window appears only when
// none is set.
void OzShowMessage(const QString& text) {
    if (messageProc()) {
        messageProc()(text);
        return;
    }
    AWideHolder t(text);
    System_ShowMessage(t.get());
}

// The text is written in code page 1251 and not in Unicode. The result and the reason come
// straight from the writer, so the caller has to check them.
bool OzWriteTextFile(const QString& path, const QString& text, QString* reason) {
    return WriteFileAtomically(path, CodePage1251::encode(text), reason);
}
