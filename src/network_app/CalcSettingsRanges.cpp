#include "CalcSettingsRanges.h"

#include "AUtils.h"

namespace {
// A day after the fire started: the heated zone then already runs through
// any working, and much longer times overflow the heat exchange's exponent.
constexpr double kMaxFireMinutes = 1440;

TNumberRange upTo(TNumberRange r, double max) {
    r.Max = max;
    return r;
}
} // namespace

const QVector<TCalcSettingRange>& CalcSettingRanges() {
    static const QVector<TCalcSettingRange> ranges = {
        {&TCalcSettings::RVentOst, "RVentOst", "Сопротивление остановленного вентилятора", 50,
         TNumberRange::Between(0, kMaxResistance)},
        {&TCalcSettings::RRegAv, "RRegAv", "Сопротивление нарушенного вент.устройства", 0.05,
         TNumberRange::Between(0, kMaxResistance)},
        // A least inclination: a size of an angle, up to a vertical working.
        {&TCalcSettings::MinUgol, "MinUgol", "Мин.угол наклона выработки при моделировании пожара",
         3, TNumberRange::Between(0, 90)},
        {&TCalcSettings::TPog, "TPog", "Время после начала пожара при расчете устойчивости схемы",
         90, upTo(TNumberRange::Positive(), kMaxFireMinutes)},
    };
    return ranges;
}

const TCalcSettingRange& CalcSettingRange(double TCalcSettings::*field) {
    for (const TCalcSettingRange& r : CalcSettingRanges())
        if (r.Field == field)
            return r;
    return CalcSettingRanges().front();
}

QString CalcSettingProblem(std::initializer_list<double TCalcSettings::*> fields,
                           const TCalcSettings& settings) {
    for (double TCalcSettings::*field : fields) {
        const TCalcSettingRange& r = CalcSettingRange(field);
        const double v = settings.*field;
        if (r.Range.Holds(v))
            continue;
        return QStringLiteral("Недопустимое значение настройки \"%1\": %2. Допустимо число %3. "
                              "Исправьте его: Сервис - Настройки, страница \"Параметры расчета\".")
            .arg(QString::fromUtf8(r.Caption),
                 ShownNumberText(QString::number(v, 'g', 15)), r.Range.Text());
    }
    return QString();
}
