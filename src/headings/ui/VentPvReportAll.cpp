#include "VentPvReportAll.h"

#include "AStringGrid.h"
#include "AUtils.h"
#include "VentPvReportWord.h"

#include <algorithm>
#include <vector>

namespace {

QString flow(double value, bool perMinute) {
    return perMinute ? FloatToStrFixed(value * 60.0, 1) : FloatToStrFixed(value, 2);
}

QString shown(const QString& text) {
    return PvShownNumbers(text);
}

// The columns of the table: the number, the name and the fans' types are
// left-aligned texts, the rest right-aligned figures.
constexpr int kColumns = 12;
constexpr bool kLeft[kColumns] = {false, true,  true,  false, false, false,
                                  false, false, false, false, false, false};
// The widths the columns have at least, as the table always had them.
constexpr int kMinWidth[kColumns] = {4, 34, 22, 8, 8, 9, 9, 8, 8, 9, 8, 8};

// Each column is as wide as its widest cell and one blank stands between two
// columns, so that no figure runs into the one beside it whatever the length
// of the names and figures.
class TColumnTable {
public:
    void row(const QStringList& cells) { m_rows.push_back({cells, QString()}); }
    // A row that gives the number and name and then a text of its own.
    void note(const QStringList& cells, const QString& text) { m_rows.push_back({cells, text}); }
    void line(const QString& text) { m_rows.push_back({{}, text, true}); }
    QStringList lines() const {
        int width[kColumns];
        std::copy(std::begin(kMinWidth), std::end(kMinWidth), std::begin(width));
        for (const TRow& r : m_rows)
            for (int c = 0; c < r.Cells.size() && c < kColumns; ++c)
                width[c] = std::max(width[c], int(r.Cells.at(c).trimmed().size()));
        int total = 0;
        for (int c = 0; c < kColumns; ++c)
            total += width[c] + (c ? 1 : 0);
        QStringList out;
        for (const TRow& r : m_rows) {
            if (r.Whole) {
                out << (r.Text == QStringLiteral("-") ? QString(total + 1, QLatin1Char('-'))
                                                      : r.Text);
                continue;
            }
            QString text;
            for (int c = 0; c < r.Cells.size() && c < kColumns; ++c) {
                const QString t = r.Cells.at(c).trimmed();
                if (c)
                    text += QLatin1Char(' ');
                text += kLeft[c] ? t.leftJustified(width[c]) : t.rightJustified(width[c]);
            }
            if (!r.Text.isEmpty())
                text += QLatin1Char(' ') + r.Text;
            // No blanks after the last figure.
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            out << text;
        }
        return out;
    }

private:
    struct TRow {
        QStringList Cells;
        QString Text;
        bool Whole = false;
    };
    std::vector<TRow> m_rows;
};

} // namespace

QStringList PvAllHeadingsTable(const TPvDataSet& data, int first, int last, bool perMinute) {
    QStringList lines;
    const QString unit = perMinute ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
    lines << QStringLiteral("   Р Е З У Л Ь Т А Т Ы   Р А С Ч Е Т А   П Р О В Е Т Р И В А Н И Я   "
                            "В Ы Р А Б О Т О К")
          << QStringLiteral("   (расход воздуха, ") + unit +
                 QStringLiteral("; газовыделение, м3/мин)");
    TColumnTable table;
    const QString rule = QStringLiteral("-");
    table.line(rule);
    table.row({QStringLiteral("№"), QStringLiteral("Наименование выработки"),
               QStringLiteral("Тип ВМП и схема"), QStringLiteral("Подача"),
               QStringLiteral("Расход"), QStringLiteral("Газовыд."), QStringLiteral("Газовыд."),
               QStringLiteral("Расход"), QStringLiteral("Расход"), QStringLiteral("Расход"),
               QStringLiteral("Депрес-"), QStringLiteral("Диаметр")});
    table.row({QString(), QString(), QString(), QStringLiteral("вент.уст"), QStringLiteral("у ВМП"),
               QStringLiteral("призаб."), QStringLiteral("уст.туп."), QStringLiteral("призаб."),
               QStringLiteral("уст.туп."), QStringLiteral("уст.выр."), QStringLiteral("сия,даПа"),
               QStringLiteral("труб, м")});
    table.line(rule);
    const int count = data.HeadingCount();
    bool any = false;
    for (int n = std::max(first, 1); n <= std::min(last, count) && !any; ++n)
        any = PvFaceHasResults(data.Faces()[n]);
    if (!any) {
        // Nothing calculated (or all forgotten): said, not a blank table.
        table.line(QStringLiteral("   ") + kPvNoResults);
        table.line(rule);
        return lines + table.lines();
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
            table.note({QString::number(face.Input.Number), name}, kPvHeadingNeedsRun);
            continue;
        }
        // A file written before it kept every result: the others are
        // unknown, not 0.
        const auto known = [&](const QString& text) { return r.Complete ? text : QString(); };
        QString fans = PvFanTypesText(r);
        fans += QLatin1Char(' ') + QString(r.Sxema1).trimmed();
        const bool fan = PvFanChosen(r);
        // Without a fan its figures are none, and the air columns show what
        // the heading needs.
        const QString none = PvNoFanFigure();
        const QString faceAir = shown(fan ? r.QzprAll.text() : r.Qzp.text());
        // The air needed at the mouth is kept in the data's unit.
        const QString mouthAir = fan ? known(flow(r.Qtupik, perMinute))
                                     : known(FloatToStrFixed(r.Qu_prin, perMinute ? 1 : 2));
        needOnly = needOnly || !fan;
        table.row({QString::number(face.Input.Number), name, fans, fan ? shown(r.Qvr) : none,
                   fan ? flow(r.Qvs, perMinute) : none, shown(r.Izp), known(shown(r.Iptupik)),
                   faceAir, mouthAir, fan ? known(flow(r.Qpp, perMinute)) : none,
                   fan ? shown(r.Hvr) : none, shown(r.Dtr)});
    }
    table.line(rule);
    lines << table.lines();
    if (needOnly)
        lines << QStringLiteral("   ") + PvNoFanNote();
    return lines;
}
