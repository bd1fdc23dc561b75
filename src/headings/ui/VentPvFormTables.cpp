#include "VentPvFormTables.h"

#include "AUtils.h"
#include "VentPvConsts.h"

#include <QHash>

#include <algorithm>
#include <cmath>

#define PV_FIELD(part, field)                                                                      \
    [](const TPvFace& f) { return QString(f.part.field); },                                        \
        [](TPvFace& f, const QString& t) { f.part.field = t; }

namespace {

constexpr TPvStore N = TPvStore::Normalised;
constexpr TPvStore T = TPvStore::Typed;
constexpr TPvDefault Pat = TPvDefault::Pattern;
constexpr TPvDefault Txt = TPvDefault::Text;
constexpr TPvDefault Day = TPvDefault::Date;
constexpr TPvDefault No = TPvDefault::None;

std::vector<TPvTabDef> buildTabs() {
    std::vector<TPvTabDef> tabs;
    tabs.push_back(
        {"Техн.",
         {
             {"spv", "Средства проведения", 2, N, No, PV_FIELD(Input, Spv)},
             {"mpv", "Место проведения", 2, N, No, PV_FIELD(Input, Mpv)},
             {"edtPpv", "Способ проведения", 2, N, No, PV_FIELD(Input, Ppv)},
             {"pvv", "Тип вентилятора", 0, T, No, PV_FIELD(Input, Pvv)},
             {"lp", "Длина выработки (до ВМП), м", 4, N, Pat, PV_FIELD(Input, Lp)},
             {"lpt", "Длина тупика (от сбойки), м", 4, N, Pat, PV_FIELD(Input, Lpt)},
             {"s", "Сечение в свету, м2", 5, N, Pat, PV_FIELD(Input, S)},
             {"sug", "Сечение по углю, м2", 5, N, Pat, PV_FIELD(Input, Sug)},
             {"kdeg", "Коэф.дегазации", 4, N, Pat, PV_FIELD(Input, Kdeg)},
             {"nl", "Количество людей", 2, N, Pat, PV_FIELD(Input, Nl)},
             {"j", "Производит. комбайна, т/мин", 5, N, Pat, PV_FIELD(Input, J)},
             {"lc", "Подвигание за цикл комбайна, м", 4, N, Pat, PV_FIELD(Input, Lc)},
             {"vp", "Скорость подвигания, м/сутки", 5, N, Pat, PV_FIELD(Input, Vp)},
             {"b", "Масса ВВ по углю, кг", 2, N, Pat, PV_FIELD(Input, B)},
             {"bpor", "Масса ВВ по породе, кг", 0, N, Pat, PV_FIELD(Input, Bpor)},
             {"lvz", "Подвигание за взрывание, м", 0, N, Pat, PV_FIELD(Input, Lvz)},
             {"dtr", "Диаметр трубопровода, м", 0, N, Pat, PV_FIELD(Input, Dtr)},
             {"tost", "Продолж. остановки, сут", 0, N, Pat, PV_FIELD(Input, Tost)},
             {"edtKsb", "Количество сбоек", 0, N, Txt, PV_FIELD(Input, Ksb)},
             {"Ustreg", "Возможность уст. регулятора", 0, N, Pat, PV_FIELD(Input, Ustreg)},
         },
         true});
    tabs.push_back({"Геология",
                    {
                        {"h", "Глубина разработки, м", 4, N, Pat, PV_FIELD(Input, H)},
                        {"gama", "Плотность угля, т/м3", 4, N, Pat, PV_FIELD(Input, Gama)},
                        {"vg", "Выход летучих, %", 5, N, Pat, PV_FIELD(Input, Vg)},
                        {"w", "Влажность угля, %", 5, N, Pat, PV_FIELD(Input, W)},
                        {"az", "Зольность угля, %", 5, N, Pat, PV_FIELD(Input, Az)},
                        {"prx", "Признак (Х или Xг)", 1, N, No, PV_FIELD(Input, Prx)},
                        {"x", "Метаноносность (Х или Хг), м3/т", 5, N, Pat, PV_FIELD(Input, X)},
                        {"prv", "Коэф.обводненности (табл.7.1)", 4, N, Pat, PV_FIELD(Input, Prv)},
                        {"mp", "Полная мощность пласта, м", 5, N, Pat, PV_FIELD(Input, Mp)},
                    },
                    true});
    tabs.push_back(
        {"Дополн.",
         {
             {"vmin", "Мин.скорость воздуха, м/сек", 4, N, Pat, PV_FIELD(Input, Vmin)},
             {"lpu", "Длина призабойного участка, м", 2, N, Txt, PV_FIELD(Input, Lpu)},
             {"bc", "Расст.между спарен.выработками, м", 3, N, Pat, PV_FIELD(Input, Bc)},
             {"c", "Допустимая концентрация метана,%", 4, N, Pat, PV_FIELD(Input, C)},
             {"edtC0", "Концентрация в свежей струе,%", 4, N, Txt, PV_FIELD(Input, C0)},
             {"edtC0_1", "у ВМП", 0, N, Txt, PV_FIELD(Input, C0_Vmp), true},
             {"t", "Время проветривания, мин", 3, N, Pat, PV_FIELD(Input, T)},
             {"kp", "Коэффициент регулирования (kp)", 4, N, Pat, PV_FIELD(Input, Kp)},
             {"n90", "Число поворотов труб > 90 град", 1, N, Pat, PV_FIELD(Input, N90)},
             {"n45", "Число поворотов труб > 45 град", 1, N, Pat, PV_FIELD(Input, N45)},
             {"a2", "Коэффициент  газоотдачи а2,(т.3.3)", 0, N, Pat, PV_FIELD(Input, A2)},
             {"b2", "Коэффициент газоотдачи b2,(стр.21)", 0, N, Pat, PV_FIELD(Input, B2)},
             {"lp1", "Длина участка, м", 3, N, Pat, PV_FIELD(Input, Lp1), false,
              "При разл. сечении выработки:  (от забоя)   2 участок / 3 участок"},
             {"lp2", "", 3, N, Pat, PV_FIELD(Input, Lp2), true},
             {"s1", "Сечение участка, м2", 5, N, Pat, PV_FIELD(Input, S1)},
             {"s2", "", 5, N, Pat, PV_FIELD(Input, S2), true},
             {"Hcel", "Высота подэтажа", 5, N, Pat, PV_FIELD(Input, Hcel), false,
              "Для подэтажной гидроотбойки"},
             {"TdegCel", "Время от подготовки до оч. работ,сут.", 5, N, Pat,
              PV_FIELD(Input, TdegCel)},
         },
         true});
    tabs.push_back(
        {"Трубопровод",
         {
             {"TipVmp2", "Тип 2 вентилятора", 0, T, No, PV_FIELD(Input, TipVmp2), false,
              "При разных трубопроводах:   1 труба / 2 труба"},
             {"tiptr1_1", "Тип трубопровода", 5, T, No, PV_FIELD(Input, Tiptr1_1), false,
              "1 участок (от вентиляторра)"},
             {"tiptr2_1", "", 5, T, No, PV_FIELD(Input, Tiptr2_1), true},
             {"dtr1_1", "Диаметр трубопровода, м", 5, N, Pat, PV_FIELD(Input, Dtr1_1)},
             {"dtr2_1", "", 5, N, Pat, PV_FIELD(Input, Dtr2_1), true},
             {"ltr1_1", "Длина 1 участка трубопровода, м", 5, N, Pat, PV_FIELD(Input, Ltr1_1)},
             {"ltr2_1", "", 5, N, Pat, PV_FIELD(Input, Ltr2_1), true},
             {"udpr1_1", "Уд.воздухопрониц. материала труб", 0, N, Pat, PV_FIELD(Input, Udpr1_1)},
             {"udpr2_1", "", 0, N, Pat, PV_FIELD(Input, Udpr2_1), true},
             {"lzvtr1_1", "Длина звена, м", 5, N, Pat, PV_FIELD(Input, Lzvtr1_1)},
             {"lzvtr2_1", "", 5, N, Pat, PV_FIELD(Input, Lzvtr2_1), true},
             {"spstr1_1", "Способ соединения труб", 5, T, No, PV_FIELD(Input, Spstr1_1)},
             {"spstr2_1", "", 5, T, No, PV_FIELD(Input, Spstr2_1), true},
             {"tiptr1_2", "Тип трубопровода", 5, T, No, PV_FIELD(Input, Tiptr1_2), false,
              "2 участок"},
             {"tiptr2_2", "", 5, T, No, PV_FIELD(Input, Tiptr2_2), true},
             {"dtr1_2", "Диаметр трубопровода, м", 5, N, Pat, PV_FIELD(Input, Dtr1_2)},
             {"dtr2_2", "", 5, N, Pat, PV_FIELD(Input, Dtr2_2), true},
             {"udpr1_2", "Уд.воздухопрониц. материала труб", 0, N, Pat, PV_FIELD(Input, Udpr1_2)},
             {"udpr2_2", "", 0, N, Pat, PV_FIELD(Input, Udpr2_2), true},
             {"lzvtr1_2", "Длина звена, м", 5, N, Pat, PV_FIELD(Input, Lzvtr1_2)},
             {"lzvtr2_2", "", 5, N, Pat, PV_FIELD(Input, Lzvtr2_2), true},
             {"spstr1_2", "Способ соединения труб", 5, T, No, PV_FIELD(Input, Spstr1_2)},
             {"spstr2_2", "", 5, T, No, PV_FIELD(Input, Spstr2_2), true},
         },
         true});
    tabs.push_back({"Квершлаг",
                    {
                        {"nov", "Выработка №", 3, N, Pat, PV_FIELD(Kwer, Nov)},
                        {"upp", "Угол падения пластов", 2, N, Pat, PV_FIELD(Kwer, Upp)},
                    },
                    true});
    tabs.push_back(
        {"Аналог",
         {
             {"nva", "Выработка аналог №", 3, N, Pat, PV_FIELD(Analog, Nva)},
             {"nameva", "", 0, T, No, PV_FIELD(Analog, Nameva)},
             {"la", "Длина выработки, м", 4, N, Pat, PV_FIELD(Analog, La)},
             {"sa", "Сечение выработки, м2", 5, N, Pat, PV_FIELD(Analog, Sa)},
             {"mpa", "Мощность пласта, м", 5, N, Pat, PV_FIELD(Analog, Mpa)},
             {"vpa", "Скорость проведения, м/сут", 4, N, Pat, PV_FIELD(Analog, Vpa)},
             {"vga", "Выход летучих, м", 4, N, Pat, PV_FIELD(Analog, Vga)},
             {"qa", "Расход воздуха, м3/мин", 4, N, Pat, PV_FIELD(Analog, Qa)},
             {"ca", "Концентрация метана", 4, N, Pat, PV_FIELD(Analog, Ca)},
             {"ca0", "Концентрация метана перед вентил.", 4, N, Pat, PV_FIELD(Analog, Ca0)},
             {"k0", "Коэффициент увеличения газоносн.", 4, N, Pat, PV_FIELD(Analog, K0)},
             {"datea", "Дата замера", 0, N, Day, PV_FIELD(Analog, Datea)},
             {"X_X0", "Без расчета  (X-X0)", 4, N, Pat, PV_FIELD(Analog, X_X0)},
         },
         true});
    tabs.push_back(
        {"СО2",
         {
             {"nvc", "Выработка аналог №", 3, N, Pat, PV_FIELD(CO, Nvc)},
             {"namevC", "", 0, T, Pat, PV_FIELD(CO, NamevC)},
             {"lco", "Длина выработки, м", 4, N, Pat, PV_FIELD(CO, Lco)},
             {"F1", "Константа F1", 4, N, Pat, PV_FIELD(CO, F1)},
             {"U25", "Константа U25", 4, N, Pat, PV_FIELD(CO, U25)},
             {"O2", "Степень окисления, %", 4, N, Pat, PV_FIELD(CO, O2)},
             {"tp", "Температура пород", 4, N, Pat, PV_FIELD(CO, Tp)},
             {"qco", "Расход воздуха, м3/мин", 4, N, Pat, PV_FIELD(CO, Qco)},
             {"cco", "Концентрация CO2 в выработке, %", 4, N, Pat, PV_FIELD(CO, Cco)},
             {"ccop", "Концентрация CO2 на поверхности, %", 4, N, Pat, PV_FIELD(CO, Ccop)},
             {"ccomax", "Допустимая концентрация CO2, %", 4, N, Pat, PV_FIELD(CO, Ccomax)},
             {"datec", "Дата замера", 0, N, Day, PV_FIELD(CO, Datec)},
         },
         true});
    tabs.push_back(
        {"Дизелевозы",
         {
             {"ndzv", "Количество дизелевозов", 6, N, Pat, PV_FIELD(Input, Ndzv)},
             {"TipDzv", "Тип дизелевоза", 0, T, No, PV_FIELD(Input, TipDzv)},
             {"Nmaxdzv", "Мощность двигателя дизелевоза, квт", 6, N, Pat, PV_FIELD(Input, Nmaxdzv)},
             {"Vdzv", "Объем двигателя, л", 6, N, Pat, PV_FIELD(Input, Vdzv)},
             {"NobDzv", "Количество оборотов в мин.", 6, N, Pat, PV_FIELD(Input, NobDzv)},
             {"NcylDzv", "Количество цилиндров", 6, N, Pat, PV_FIELD(Input, NcylDzv)},
             {"qvgdzv", "Выход выхлопных газов, м3/мин/квт", 6, N, Pat, PV_FIELD(Input, Qvgdzv)},
             {"CNo2", "Макс. концентрация NO2 в выхлопных газах, %", 8, N, Pat,
              PV_FIELD(Input, CNo2)},
             {"aNO2", "Допустимая концентрация NO2, %", 8, N, Pat, PV_FIELD(Input, ANO2)},
         },
         false});
    // An edit takes no more characters than its field keeps: what is typed
    // is what is stored, and what the calculation reads.
    for (TPvTabDef& tab : tabs)
        for (TPvFieldDef& f : tab.Fields)
            f.Limit = PvFieldWidth(f);
    return tabs;
}

} // namespace

int PvFieldWidth(const TPvFieldDef& field) {
    constexpr int probe = 1000;
    TPvFace face;
    field.Set(face, QString(probe, QLatin1Char('9')));
    const int kept = int(field.Get(face).size());
    return kept >= probe ? 0 : kept;
}

int PvFieldDecimals(const QString& control) {
    static const QHash<QString, int> decimals = [] {
        QHash<QString, int> d;
        auto set = [&d](int n, std::initializer_list<const char*> controls) {
            for (const char* c : controls)
                d.insert(QLatin1String(c), n);
        };
        // Lengths and sections to the centimetre and the hundredth of a
        // square metre; a seam's thickness and the diameters to the
        // millimetre; percentages to the hundredth.
        set(2, {"lp",     "lpt",     "edtLtr", "lp1",  "lp2", "ltr1_1", "ltr2_1",    "la",
                "lco",    "lpu",     "bc",     "Hcel", "lc",  "lvz",    "TablKwer1", "s",
                "sug",    "s1",      "s2",     "sa",   "vg",  "w",      "az",        "c",
                "edtC0",  "edtC0_1", "vga",    "ca",   "ca0", "O2",     "cco",       "ccop",
                "ccomax", "kdeg",    "prv",    "vp",   "vpa", "gama",   "x",         "X_X0",
                "vmin",   "kp",      "k0",     "Vdzv", "F1",  "U25"});
        set(3, {"dtr",       "dtr1_1",   "dtr2_1",   "dtr1_2",  "dtr2_2",  "mp",      "mpa",
                "TablKwer2", "j",        "udpr1_1",  "udpr2_1", "udpr1_2", "udpr2_2", "lzvtr1_1",
                "lzvtr2_1",  "lzvtr1_2", "lzvtr2_2", "a2",      "b2",      "qvgdzv",  "CNo2"});
        // The allowed NO2 is a few hundred-thousandths (0.00025).
        set(5, {"aNO2"});
        set(1, {"b", "bpor", "h", "qa", "qco", "tp", "Nmaxdzv", "NobDzv"});
        return d;
    }();
    return decimals.value(control, 0);
}

QString PvLongestNumberText(const QString& control) {
    const TNumberRange range = PvFieldRange(control);
    const int n = PvFieldDecimals(control);
    const QString top = FloatToStrPoint(range.Max, n);
    const QString bottom = FloatToStrPoint(range.Min, n);
    return bottom.size() > top.size() ? bottom : top;
}

const std::vector<TPvTabDef>& PvInputTabs() {
    static const std::vector<TPvTabDef> tabs = buildTabs();
    return tabs;
}

const std::vector<TPvCommonDef>& PvCommonFields() {
    static const std::vector<TPvCommonDef> fields = {
        {"objed", "Объединение", 0, &TPvCommonTexts::Objed, true},
        {"objekt", "Шахта", 0, &TPvCommonTexts::Objekt, true},
        {"town", "Город", 0, &TPvCommonTexts::Town, true},
        {"gling", "ФИО гл.инженера", 0, &TPvCommonTexts::Gling, true},
        {"nachwtb", "ФИО нач.участка", 0, &TPvCommonTexts::Nachwtb, true},
        {"regnom", "Рег. номер", 0, &TPvCommonTexts::Regnom, true},
        {"datras", "Дата", 0, &TPvCommonTexts::Datras, true},
        {"prvdoc", "Признак документа", 1, &TPvCommonTexts::Prvdoc},
        {"bas", "Код бассейна", 1, &TPvCommonTexts::Bas},
        {"pei", "Ед.измерения количества", 1, &TPvCommonTexts::Pei},
        {"prm", "Пр. расч. по факт.газов.", 1, &TPvCommonTexts::Prm},
    };
    return fields;
}

bool PvNumberField(const TPvFieldDef& field) {
    return field.Store == TPvStore::Normalised &&
           (field.Default == TPvDefault::Pattern || field.Default == TPvDefault::Text);
}

QString PvCommonStoredText(const TPvCommonDef& field, const QString& text) {
    return field.Text ? TrimText(text) : PvNormalisedText(text);
}

QString PvStoredText(const QString& text, TPvStore store) {
    if (store == TPvStore::Typed)
        return text;
    return PvNormalisedText(text);
}

QString PvDefaultText(const TPvFieldDef& field, const QDate& today) {
    switch (field.Default) {
    case TPvDefault::None:
        return QString();
    case TPvDefault::Date:
        return PvDefaultDateText(today);
    case TPvDefault::Text:
    case TPvDefault::Pattern: {
        // The core's defaults of a new heading hold the zero of each pattern
        // with a point; the window shows it with the user's separator.
        TPvFace face;
        ApplyPvInputDefaults(face, today);
        QString text = field.Get(face);
        if (field.Default == TPvDefault::Pattern)
            text.replace(QLatin1Char('.'), Utils_DecimalSeparator());
        return text;
    }
    }
    return QString();
}

TTypedValueRule PvFieldRule(const QString& control) {
    TTypedValueRule rule;
    auto codes = [&](bool required, QStringList allowed, QStringList also = {}) {
        rule.Required = required;
        rule.Allowed = std::move(allowed);
        rule.AlsoAllowed = std::move(also);
        return rule;
    };
    const QString c = control;
    // The codes of the pick lists; the means and the method of drivage are
    // matched exactly, as the calculation reads them; the method may stay
    // empty.
    if (c == QLatin1String("spv")) {
        // Read by its first letter as written: a small "к" would be blasting.
        rule.CaseSensitive = true;
        return codes(true, {"К", "М", "Б", "ВВ", "Г"}, {"K", "M"});
    }
    if (c == QLatin1String("mpv"))
        return codes(true, {"У", "П", "СБ", "УВ", "ПВ", "СВ", "К", "ОУ"});
    if (c == QLatin1String("edtPpv")) {
        // The run reads no method as neither a single heading nor a pair,
        // half of it as one and half as the other: it is given.
        rule.CaseSensitive = true;
        return codes(true, {"ОД", "СП", "ОС", "1П", "2П"});
    }
    if (c == QLatin1String("prx"))
        return codes(false, {"Е", "Г"}, {"E"});
    if (c == QLatin1String("prvdoc") || c == QLatin1String("pei"))
        return codes(true, {"0", "1"});
    if (c == QLatin1String("bas"))
        return codes(true, {"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    if (c == QLatin1String("prm"))
        return codes(true, {"Г", "Ф"});
    // The people in the heading: an emptied edit would be no people at all.
    rule.Required = c == QLatin1String("nl");
    return rule;
}

namespace {

// Far above any heading, duct, section or engine of a mine, and far below
// where the calculation's products leave the numbers it prints.
constexpr double kLength = 100000; // m
constexpr double kSection = 1000;  // m2
constexpr double kDiameter = 5;    // m
constexpr double kDays = 100000;   // sut
constexpr double kCount = 1000;    // people, bends, crosscuts
constexpr double kHeadingNumber = 100000;
constexpr double kConstant = 1e6; // analog's air, CO2 constants

QHash<QString, TNumberRange> buildRanges() {
    const auto upTo = [](double max) { return TNumberRange::Between(0, max); };
    const auto above = [](double max) {
        TNumberRange r = TNumberRange::Between(0, max);
        r.MinIncluded = false;
        return r;
    };
    QHash<QString, TNumberRange> r;
    for (const char* c : {"lpt", "edtLtr", "lp1", "lp2", "ltr1_1", "ltr2_1", "la", "lco"})
        r.insert(QLatin1String(c), upTo(kLength));
    for (const char* c : {"sug", "s1", "s2", "sa"})
        r.insert(QLatin1String(c), upTo(kSection));
    for (const char* c : {"dtr", "dtr1_1", "dtr2_1", "dtr1_2", "dtr2_2"})
        r.insert(QLatin1String(c), upTo(kDiameter));
    for (const char* c : {"vg", "w", "az", "c", "edtC0", "edtC0_1", "vga", "ca", "ca0", "O2", "cco",
                          "ccop", "ccomax", "CNo2", "aNO2"})
        r.insert(QLatin1String(c), upTo(100)); // %
    for (const char* c : {"nl", "n90", "n45", "edtKsb"})
        r.insert(QLatin1String(c), upTo(kCount));
    for (const char* c : {"nov", "nva", "nvc"})
        r.insert(QLatin1String(c), upTo(kHeadingNumber));
    for (const char* c : {"udpr1_1", "udpr2_1", "udpr1_2", "udpr2_2", "lzvtr1_1", "lzvtr2_1",
                          "lzvtr1_2", "lzvtr2_2"})
        r.insert(QLatin1String(c), upTo(1000)); // dm3/(s*m), m
    for (const char* c : {"tost", "TdegCel"})
        r.insert(QLatin1String(c), upTo(kDays));
    for (const char* c : {"qa", "qco", "F1", "U25"})
        r.insert(QLatin1String(c), upTo(kConstant));
    // The heading's own length and section.
    r.insert(QStringLiteral("lp"), above(kLength));
    r.insert(QStringLiteral("s"), above(kSection));
    r.insert(QStringLiteral("kdeg"), upTo(1));
    r.insert(QStringLiteral("j"), upTo(100));   // t/min
    r.insert(QStringLiteral("lc"), upTo(100));  // m
    r.insert(QStringLiteral("vp"), upTo(1000)); // m/sut
    r.insert(QStringLiteral("vpa"), upTo(1000));
    r.insert(QStringLiteral("b"), upTo(10000)); // kg
    r.insert(QStringLiteral("bpor"), upTo(10000));
    r.insert(QStringLiteral("lvz"), upTo(100));
    r.insert(QStringLiteral("Ustreg"), upTo(1)); // no or yes
    r.insert(QStringLiteral("h"), upTo(5000));   // m
    r.insert(QStringLiteral("gama"), upTo(5));   // t/m3
    r.insert(QStringLiteral("x"), upTo(100));    // m3/t
    r.insert(QStringLiteral("X_X0"), upTo(100));
    r.insert(QStringLiteral("prv"), upTo(1));
    r.insert(QStringLiteral("mp"), upTo(50)); // m
    r.insert(QStringLiteral("mpa"), upTo(50));
    r.insert(QStringLiteral("vmin"), upTo(20)); // m/s
    r.insert(QStringLiteral("lpu"), upTo(1000));
    r.insert(QStringLiteral("bc"), upTo(1000));
    r.insert(QStringLiteral("t"), upTo(10000)); // min
    // The regulation coefficient: 1.0 for a fan of fixed supply, 1.1 for
    // one regulated; 0 only while the field is typed.
    r.insert(QStringLiteral("kp"), TNumberRange::Between(1, 1.1));
    r.insert(QStringLiteral("a2"), upTo(10));
    r.insert(QStringLiteral("b2"), upTo(10));
    r.insert(QStringLiteral("Hcel"), upTo(1000)); // m
    r.insert(QStringLiteral("upp"), upTo(90));    // degrees
    r.insert(PvCrosscutControl(1), upTo(kLength));
    r.insert(PvCrosscutControl(2), upTo(50)); // m
    r.insert(QStringLiteral("k0"), upTo(100));
    r.insert(QStringLiteral("tp"), TNumberRange::Between(-100, 100)); // degrees C
    r.insert(QStringLiteral("ndzv"), upTo(100));
    r.insert(QStringLiteral("Nmaxdzv"), upTo(1000)); // kW
    r.insert(QStringLiteral("Vdzv"), upTo(100));     // l
    r.insert(QStringLiteral("NobDzv"), upTo(10000)); // 1/min
    r.insert(QStringLiteral("NcylDzv"), upTo(32));
    // m3/(min*kW); exactly 1 asks for it to be worked out from the engine.
    r.insert(QStringLiteral("qvgdzv"), upTo(10));
    return r;
}

} // namespace

TNumberRange PvFieldRange(const QString& control) {
    static const QHash<QString, TNumberRange> ranges = buildRanges();
    return ranges.value(control);
}

bool PvFieldNeeded(const QString& control, const TPvFace& face, const TPvCommonTexts* common) {
    const TPvID_M& in = face.Input;
    const QString c = control;
    if (c == QLatin1String("lp") || c == QLatin1String("s") || c == QLatin1String("mp") ||
        c == QLatin1String("kp"))
        return true;
    // A part of a varying section that has a length.
    if (c == QLatin1String("s1"))
        return TextToFloatDef(in.Lp1, 0.0) > 0;
    if (c == QLatin1String("s2"))
        return TextToFloatDef(in.Lp2, 0.0) > 0;
    // The coal broken in the face: its density; the face zone where a
    // machine cuts (blasting reckons the advance per round instead).
    if (c == QLatin1String("gama"))
        return TextToFloatDef(in.Sug, 0.0) > 0;
    const bool blasting = PvMeansCode(TrimText(in.Spv)) == 4;
    if (c == QLatin1String("lpu"))
        return !blasting;
    // The coal's surfaces give off methane by the advance, unless the
    // heading is driven in rock (no methane is reckoned) or is a crosscut;
    // a machine's output gives the time of a cut, unless the heading stands
    // (a stoppage) or is blasted.
    const int place = PvPlaceCode(in.Mpv);
    if (c == QLatin1String("vp"))
        return place != 1 && place != 6;
    if (c == QLatin1String("j"))
        return place != 1 && !blasting && !(TextToFloatDef(in.Tost, 0.0) != 0);
    // The methane content the release is reckoned from: the coal's own, or
    // the analog heading's measurements unless X-X0 is given outright.
    if (common && place != 1) {
        const bool byAnalog = PvByActualRelease(common->Prm) != 0;
        if (c == QLatin1String("x"))
            return !byAnalog;
        if (c == QLatin1String("vpa") || c == QLatin1String("mpa") || c == QLatin1String("k0") ||
            c == QLatin1String("la"))
            return byAnalog && !(TextToFloatDef(face.Analog.X_X0, 0.0) != 0);
    }
    if (c == QLatin1String("lvz") || c == QLatin1String("prv"))
        return blasting;
    // Blasting needs explosive: a heading in rock (wholly, beside the goaf,
    // a crosscut) on rock unless some is on coal, any other on coal unless
    // some is on rock.
    const bool inRock = place == 1 || place == 4 || place == 6;
    if (c == QLatin1String("b"))
        return blasting && !inRock && !(TextToFloatDef(in.Bpor, 0.0) > 0);
    if (c == QLatin1String("bpor"))
        return blasting && inRock && !(TextToFloatDef(in.B, 0.0) > 0);
    // The dead end of a pair or of a heading with crosscuts gives the
    // distance between the partitions.
    if (c == QLatin1String("lpt"))
        return PvMethodCode(TrimText(in.Ppv)) >= 2;
    // The pillar's height where the heading is driven for its degassing;
    // the dip of the seams a crosscut crosses.
    if (c == QLatin1String("Hcel"))
        return PvPlaceCode(in.Mpv) == 7;
    if (c == QLatin1String("upp"))
        return PvPlaceCode(in.Mpv) == 6;
    // A duct part of the new flexible type: its links and its permeability.
    static const QStringList ductParts = {"1_1", "2_1", "1_2", "2_2"};
    for (const QString& part : ductParts)
        if (c == QStringLiteral("lzvtr") + part || c == QStringLiteral("udpr") + part) {
            const QString type = part == QLatin1String("1_1")   ? QString(in.Tiptr1_1)
                                 : part == QLatin1String("2_1") ? QString(in.Tiptr2_1)
                                 : part == QLatin1String("1_2") ? QString(in.Tiptr1_2)
                                                                : QString(in.Tiptr2_2);
            return PvDuctTypeCode(type) == 4;
        }
    // A locomotive named (picked from the library or typed) is counted: an
    // empty count would leave its air out without a word.
    if (c == QLatin1String("ndzv"))
        return !TrimText(in.TipDzv).isEmpty();
    // Locomotives in the heading need air by their engines: the exhaust
    // given (not 0) is scaled by the NO2; exactly 1 is worked out from the
    // engine's volume, speed and cylinders.
    if (!(TextToFloatDef(in.Ndzv, 0.0) > 0))
        return false;
    const double exhaust = TextToFloatDef(in.Qvgdzv, 0.0);
    if (c == QLatin1String("Nmaxdzv"))
        return true;
    if (c == QLatin1String("CNo2"))
        return exhaust != 0;
    if (c == QLatin1String("Vdzv") || c == QLatin1String("NobDzv") || c == QLatin1String("NcylDzv"))
        return exhaust == 1.0;
    return false;
}

QString PvNumberFieldError(const QString& control, const QString& caption, const QString& text,
                           bool required, bool aboveZero, bool onLeaving) {
    TNumberRange range = PvFieldRange(control);
    if (onLeaving) {
        // 0 passes while typed where only the run needs more.
        if (range.Min >= 0) {
            range.Min = 0;
            range.MinIncluded = true;
        }
        required = false;
    } else if (aboveZero && range.Min <= 0) {
        range.Min = 0;
        range.MinIncluded = false;
        required = true;
    }
    double value = 0;
    QString message;
    if (ReadNumberField(caption, text, range, value, message, !required) &&
        PvWholeNumberField(control) && value != std::floor(value))
        // A count read as a whole number would drop the part silently: 0,5
        // locomotive would be none.
        message = QStringLiteral("Поле \"%1\": значение %2 недопустимо. Введите целое число %3.")
                      .arg(caption, TrimText(text), range.Text());
    return message;
}

bool PvWholeNumberField(const QString& control) {
    static const QStringList whole = {"nl",  "n90", "n45", "edtKsb", "Ustreg",
                                      "nov", "nva", "nvc", "ndzv",   "NcylDzv"};
    return whole.contains(control);
}

QString PvCrosscutControl(int col) {
    return col == 1 || col == 2 ? QStringLiteral("TablKwer%1").arg(col) : QString();
}

QString PvCrosscutCaption(int col, int seam) {
    return (col == 1 ? QStringLiteral("Расстояние до пласта %1")
                     : QStringLiteral("Мощность пласта %1"))
        .arg(seam);
}

QStringList PvCrosscutErrors(const TPvFace& face) {
    QStringList errors;
    if (PvPlaceCode(face.Input.Mpv) != 6)
        return errors;
    for (int i = 0; i < PvKwerRows; ++i) {
        const TPvKwerPair& seam = face.Kwer.Kwer[size_t(i)];
        const QString distance = PvNumberFieldError(
            PvCrosscutControl(1), PvCrosscutCaption(1, i + 1), seam.Distance, false, false, false);
        // A seam crossed at a distance gives off methane by its thickness.
        const bool crossed = TextToFloatDef(seam.Distance, 0.0) > 0;
        const QString thickness =
            PvNumberFieldError(PvCrosscutControl(2), PvCrosscutCaption(2, i + 1), seam.Thickness,
                               crossed, crossed, false);
        for (const QString& e : {distance, thickness})
            if (!e.isEmpty())
                errors << e;
    }
    return errors;
}
