#include "VentPvReportAll.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvReportWord.h"

namespace {

QString cell(const QString& text, int width, bool left = false) {
    const QString t = text.trimmed();
    return left ? t.leftJustified(width) : t.rightJustified(width);
}

QString flow(double value, bool perMinute) {
    return perMinute ? FloatToStrFixed(value * 60.0, 1) : FloatToStrFixed(value, 2);
}

} // namespace

QStringList PvAllHeadingsTable(const TPvDataSet& data, int first, int last, bool perMinute) {
    QStringList lines;
    const QString unit = perMinute ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
    lines << QStringLiteral("   Р Е З У Л Ь Т А Т Ы   Р А С Ч Е Т А   П Р О В Е Т Р И В А Н И Я   "
                            "В Ы Р А Б О Т О К")
          << QStringLiteral("   (расход воздуха, ") + unit +
                 QStringLiteral("; газовыделение, м3/мин)");
    const QString rule = QString(157, QLatin1Char('-'));
    lines << rule;
    lines << cell(QStringLiteral("№"), 4) + QLatin1Char(' ') +
                 cell(QStringLiteral("Наименование выработки"), 34, true) + QLatin1Char(' ') +
                 cell(QStringLiteral("Тип ВМП и схема"), 22, true) +
                 cell(QStringLiteral("Подача"), 9) + cell(QStringLiteral("Расход"), 9) +
                 cell(QStringLiteral("Газовыд."), 10) + cell(QStringLiteral("Газовыд."), 10) +
                 cell(QStringLiteral("Расход"), 9) + cell(QStringLiteral("Расход"), 9) +
                 cell(QStringLiteral("Расход"), 10) + cell(QStringLiteral("Депрес-"), 9) +
                 cell(QStringLiteral("Диаметр"), 9);
    lines << cell(QString(), 4) + QLatin1Char(' ') + cell(QString(), 34, true) + QLatin1Char(' ') +
                 cell(QString(), 22, true) + cell(QStringLiteral("вент.уст"), 9) +
                 cell(QStringLiteral("у ВМП"), 9) + cell(QStringLiteral("призаб."), 10) +
                 cell(QStringLiteral("уст.туп."), 10) + cell(QStringLiteral("призаб."), 9) +
                 cell(QStringLiteral("уст.туп."), 9) + cell(QStringLiteral("уст.выр."), 10) +
                 cell(QStringLiteral("сия,даПа"), 9) + cell(QStringLiteral("труб, м"), 9);
    lines << rule;
    const int count = data.HeadingCount();
    bool any = false;
    for (int n = std::max(first, 1); n <= std::min(last, count) && !any; ++n)
        any = PvFaceHasResults(data.Faces()[n]);
    if (!any) {
        // Nothing calculated (or all forgotten): said, not a blank table.
        lines << QStringLiteral("   ") + kPvNoResults << rule;
        return lines;
    }
    bool needOnly = false;
    for (int n = std::max(first, 1); n <= std::min(last, count); ++n) {
        const TPvFace& face = data.Faces()[n];
        const TPvRD_M& r = face.Results;
        QString name = face.Input.Name;
        const QString kind = QString(face.Input.Ppv).trimmed();
        if (kind == QStringLiteral("1П"))
            name += QStringLiteral(" 1 пар.");
        else if (kind == QStringLiteral("2П"))
            name += QStringLiteral(" 2 пар.");
        else if (kind == QStringLiteral("СП"))
            name += QStringLiteral(" 2 спар.");
        if (!PvFaceHasResults(face)) {
            // Its input changed after the calculation, or it was never run.
            lines << cell(QString::number(face.Input.Number), 4) + QLatin1Char(' ') +
                         cell(name, 34, true) + QLatin1Char(' ') + kPvHeadingNeedsRun;
            continue;
        }
        // A .PVI file keeps only some results: the others are unknown, not 0.
        const auto known = [&](const QString& text) { return r.Complete ? text : QString(); };
        QString fans =
            r.TipVmp.trimmed().isEmpty() ? QStringLiteral("не подо-") : r.TipVmp.trimmed();
        if (!r.TipVmp2.trimmed().isEmpty())
            fans += QStringLiteral(" + ") + r.TipVmp2.trimmed();
        fans += QLatin1Char(' ') + QString(r.Sxema1).trimmed();
        const bool fan = PvFanChosen(r);
        // Without a fan its figures are none, and the air columns show what
        // the heading needs.
        const QString none = PvNoFanFigure();
        const QString faceAir = fan ? r.QzprAll.text() : r.Qzp.text();
        // The air needed at the mouth is kept in the data's unit.
        const QString mouthAir = fan ? known(flow(r.Qtupik, perMinute))
                                     : known(FloatToStrFixed(r.Qu_prin, perMinute ? 1 : 2));
        needOnly = needOnly || !fan;
        lines << cell(QString::number(face.Input.Number), 4) + QLatin1Char(' ') +
                     cell(name, 34, true) + QLatin1Char(' ') + cell(fans, 22, true) +
                     cell(fan ? r.Qvr.text() : none, 9) +
                     cell(fan ? flow(r.Qvs, perMinute) : none, 9) + cell(r.Izp, 10) +
                     cell(known(r.Iptupik), 10) + cell(faceAir, 9) + cell(mouthAir, 9) +
                     cell(fan ? known(flow(r.Qpp, perMinute)) : none, 10) +
                     cell(fan ? r.Hvr.text() : none, 9) + cell(r.Dtr, 9);
    }
    lines << rule;
    if (needOnly)
        lines << QStringLiteral("   ") + PvNoFanNote();
    return lines;
}
