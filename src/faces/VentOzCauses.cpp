/*
 * Turns the state of a calculated face into Russian sentences that explain a missing or unusable
 * figure. Three builders each test one condition and return an empty string when it does not hold;
 * OzResultCauses runs them and collects the non-empty answers. They read the face and change
 * nothing. The two that look at computed figures do not check that those figures exist, so a
 * direct caller has to do it first, as OzResultCauses does.
 */
#include "VentOzCauses.h"

#include "AUtils.h"

namespace {

QString f2(double v) {
    return FloatToStrFixed(v, 2);
}
QString f0(double v) {
    return FloatToStrFixed(v, 0);
}

// Position 5 holds the kind as a raw code, so the 1 compared later is QChar(1) and not the digit
// '1', whose code is 49.
int removalKind(const TOzCoalface& face) {
    return face.SchemeCode[5].unicode();
}

} // namespace

QString OzNoMethaneAirCause(const TOzCoalface& face) {
    if (face.ID.System != 5)
        return QString();
    return QStringLiteral(
        "Расход воздуха по выделению метана не определяется: для гидравлической системы "
        "разработки (Г) нормы не дают ни метановыделения в очистной забой, ни расхода "
        "воздуха по нему. Расход воздуха принят по остальным факторам; проверьте его по "
        "фактическому метановыделению забоя (замерам).");
}

QString OzRemovalNotApplicableCause(int method, const TOzCoalface& face) {
    const int kind = removalKind(face);
    // Every Kutv up to and including 1.0 counts as no leakage. A 0 that was merely not computed
    // would therefore raise the cause too.
    if ((kind != 1 && kind != 2) || (method != 0 && method != 2) || face.Res.Kutv > 1.0)
        return QString();
    const int system = face.ID.System;
    const QString what = kind == 1 ? QStringLiteral("по выработке")
                                   : QStringLiteral("по трубе из дренажной выработки");
    return QStringLiteral("Изолированный отвод метана ") + what +
           QStringLiteral(" не применяется: коэффициент утечек воздуха через выработанное "
                          "пространство Kут.в = ") +
           f2(face.Res.Kutv) + QStringLiteral(" (система разработки ") + SystemNames.value(system) +
           QStringLiteral(
               "), воздух через выработанное пространство к дренажной выработке не поступает. "
               "Расход воздуха на участок рассчитан как без изолированного отвода; для отвода "
               "метана выберите отвод по скважинам.");
}

QString OzGasUnitShortCause(const TOzCoalface& face) {
    const TOzRes& r = face.Res;
    if (r.GasUnitName != QStringLiteral("не подобран"))
        return QString();
    const TVentilator& fan = face.ID.Fan;
    const QString unit = QStringLiteral("Газоотсасывающая установка \"") + fan.FanType +
                         QStringLiteral("\" не подобрана: ");
    // The record's flows are multiplied by 60 to be told per minute: 4.5 becomes 270.
    const double q = r.GasUnitQ * 60.0, need = r.GasUnitQneed * 60.0;
    QString text;
    if (r.GasUnitQ <= 0.0 && r.GasUnitH <= 0.0) {
        text =
            unit + QStringLiteral("ее характеристика не пересекает характеристику сети газоотвода");
    } else if (r.GasUnitQ < fan.Qmin || r.GasUnitQ > fan.Qmax) {
        text = unit + QStringLiteral("на сети газоотвода ее рабочая точка ") + f0(q) +
               QStringLiteral(" м3/мин лежит вне области ее работы ") + f0(fan.Qmin * 60.0) +
               QStringLiteral("..") + f0(fan.Qmax * 60.0) + QStringLiteral(" м3/мин");
    } else {
        text = unit + QStringLiteral("на сети газоотвода она дает ") + f0(q) +
               QStringLiteral(" м3/мин при депрессии ") + f0(r.GasUnitH) + QStringLiteral(" даПа");
    }
    if (need > 0.0) {
        text += QStringLiteral(", а требуется ") + f0(need) + QStringLiteral(" м3/мин при ") +
                f0(r.GasUnitHneed) + QStringLiteral(" даПа");
        // With 300 needed and 270 given, the text adds a shortfall of 30. The pressure shortfall
        // joins it only when the unit has a pressure above 0; with neither, no brackets are
        // written.
        QStringList lacks;
        if (need > q)
            lacks << f0(need - q) + QStringLiteral(" м3/мин");
        if (r.GasUnitHneed > r.GasUnitH && r.GasUnitH > 0.0)
            lacks << f0(r.GasUnitHneed - r.GasUnitH) + QStringLiteral(" даПа");
        if (!lacks.isEmpty())
            text += QStringLiteral(" (не хватает ") + lacks.join(QStringLiteral(" и ")) +
                    QStringLiteral(")");
    }
    return text + QStringLiteral(
                      ". Выберите установку большей производительности или уменьшите сопротивление "
                      "сети газоотвода.");
}

// In the Stored state neither Kutv nor GasUnitQ is among the known results, so only the methane
// cause, which rests on an input alone, can appear.
QStringList OzResultCauses(int method, const TOzCoalface& face) {
    const TOzRes& r = face.Res;
    QStringList out;
    if (r.State == TOzResState::None)
        return out;
    // A file keeps only some results: a cause is told only from those it has.
    const QString causes[] = {
        OzNoMethaneAirCause(face),
        OzResultKnown(r, &TOzRes::Kutv) ? OzRemovalNotApplicableCause(method, face) : QString(),
        OzResultKnown(r, &TOzRes::GasUnitQ) ? OzGasUnitShortCause(face) : QString()};
    for (const QString& c : causes)
        if (!c.isEmpty())
            out << c;
    return out;
}
