#include "VentNaturalDraft.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "ANumberField.h"
#include "AUtils.h"
#include "NetworkArrays.h"

#include <QHash>

#include <algorithm>
#include <tuple>

namespace {

void Show(const TMessageProc& proc, const QString& text) {
    if (proc)
        proc(text);
    else
        ShowMessageText(text);
}

// Node positions by number after the last build of the input.
QHash<int32_t, int> NodePositions() {
    QHash<int32_t, int> index;
    index.reserve(NodeCount);
    for (int i = NodeCount; i >= 1; --i)
        index.insert(NodeArray[i].Number, i);
    return index;
}

// The node position of the branch row's surface node: its end node when that
// is on the surface, else its start node; 0 when neither is.
int SurfaceNodeOfRow(const TAStringGrid& g, int row, const QHash<int32_t, int>& nodes) {
    for (int col : {dcEndNode, dcStartNode}) {
        const int i = nodes.value(CellInt(g, col, row), 0);
        if (i >= 1 && NodeArray[i].SurfaceKind != 0)
            return i;
    }
    return 0;
}

} // namespace

QString SurfaceNodeWithoutHeightText(int32_t node) {
    return QStringLiteral("Не указана отметка поверхности для узла %1: на странице \"Узлы\" в "
                          "столбце \"Вертикальная отметка Z\" у него 0 или пусто, а 0 там "
                          "считается не заданной отметкой. Задайте устью отметку, отличную от 0 "
                          "(если за 0 принята поверхность, отсчитывайте отметки от уровня ниже "
                          "самой глубокой выработки).")
        .arg(node);
}

bool HasNaturalDraftBranch(const TAStringGrid& branches) {
    for (int row = branches.FixedRows(); row < branches.RowCount(); ++row)
        if (BranchTypeCodeOfRow(branches, row) == kTypeNaturalDraught)
            return true;
    return false;
}

QString NoNaturalDraftBranchText() {
    return QStringLiteral("На странице \"Сеть\" окна данных нет ни одной ветви с типом \"ЕТ\": "
                          "естественная тяга рассчитывается для ветвей с типом \"ЕТ\" "
                          "(выработок, выходящих на поверхность).");
}

QString HeaderNumberCaption(THeaderNumber field) {
    switch (field) {
    case THeaderNumber::OutsideTemperature:
        return QStringLiteral("Температура наружного воздуха");
    case THeaderNumber::MineTemperature:
        return QStringLiteral("Температура воздуха в шахте");
    case THeaderNumber::OutsidePressure:
        return QStringLiteral("Барометрическое давл.на поверхн");
    case THeaderNumber::MinePressure:
        return QStringLiteral("Барометрическое давл. в шахте");
    }
    return {};
}

QString HeaderNumberError(THeaderNumber field, const QString& text, bool required,
                          double& value) {
    const bool temperature = field == THeaderNumber::OutsideTemperature ||
                             field == THeaderNumber::MineTemperature;
    // Absolute zero to the hottest air of a working; the air pressure over
    // the highest mines to that in the deepest ones.
    TNumberRange range = temperature ? TNumberRange::Between(-273.15, 100)
                                     : TNumberRange::Between(300, 1500);
    range.Unit = temperature ? QStringLiteral("°C") : QStringLiteral("мм рт. ст.");
    QString message;
    ReadNumberField(HeaderNumberCaption(field), text, range, value, message, !required);
    return message;
}

double AirDensity(double pressureMm, double temperature) {
    return 0.455 * pressureMm / (temperature + 273.0);
}

bool NaturalDraftCheck(TNetworkTables& tables, const QVector<TDrawingNodeInfo>& drawing,
                       const TNaturalDraftHeader& header, const TNaturalDraftHooks& hooks) {
    // The header as typed, before the network: each side's temperature, then
    // its pressure. At -273 °C or below the density has no value whatever the
    // pressure, and the draughts computed from it would be written into every
    // "ЕТ" row as if they were true.
    const QString notDone = QStringLiteral(" Расчет естественной тяги не выполнен.");
    // Nothing to compute without a mouth: told before the header is asked
    // for, so that no value is typed for a calculation that cannot be made.
    if (!HasNaturalDraftBranch(tables.TablData)) {
        Show(hooks.Message, NoNaturalDraftBranchText() + notDone);
        return false;
    }
    // The four values stand on a page of their own: the refusal says where.
    const QString page = QStringLiteral("Страница \"Общие\" окна данных. ");
    double rhoSurface = 0, rhoMine = 0;
    for (const auto& [rho, where, tField, tText, pField, pText] :
         {std::tuple(&rhoSurface, "на поверхности", THeaderNumber::OutsideTemperature,
                     &header.OutsideTemperature, THeaderNumber::OutsidePressure,
                     &header.OutsidePressure),
          std::tuple(&rhoMine, "в шахте", THeaderNumber::MineTemperature, &header.MineTemperature,
                     THeaderNumber::MinePressure, &header.MinePressure)}) {
        double t = 0, p = 0;
        QString error = HeaderNumberError(tField, *tText, true, t);
        if (error.isEmpty() && !(t + 273.0 > 0))
            error = QStringLiteral("Плотность воздуха %1 не определена (температура %2 °C, "
                                   "давление %3 мм рт. ст.).")
                        .arg(QString::fromUtf8(where), TrimText(*tText), TrimText(*pText));
        if (error.isEmpty())
            error = HeaderNumberError(pField, *pText, true, p);
        if (!error.isEmpty()) {
            Show(hooks.Message, page + error + notDone);
            return false;
        }
        *rho = AirDensity(p, t);
    }

    // The elevations and surface kinds come from this build; a failed build
    // leaves the node array half filled, and its reasons are in the log.
    int32_t arcs = 0;
    if (!BuildSolverInput(tables, drawing, imNatural, hooks.Log, arcs))
        return false;

    TAStringGrid& g = tables.TablData;
    const QHash<int32_t, int> nodes = NodePositions();
    struct TMouth {
        int Row;
        int Node; // position of the surface node
    };
    QVector<TMouth> mouths;
    double zMax = 0, zMin = 9999;
    for (int row = g.FixedRows(); row < g.RowCount(); ++row) {
        if (BranchTypeCodeOfRow(g, row) != kTypeNaturalDraught)
            continue;
        const int node = SurfaceNodeOfRow(g, row, nodes);
        if (node == 0) {
            const int32_t number = CellInt(g, dcNumber, row);
            Show(hooks.Message,
                 QStringLiteral("Ветвь с типом \"ЕТ\" должна иметь узел поверхности: у ветви %1 "
                                "ни начальный узел %2, ни конечный узел %3 не является узлом "
                                "поверхности")
                     .arg(number)
                     .arg(CellInt(g, dcStartNode, row))
                     .arg(CellInt(g, dcEndNode, row)));
            if (hooks.ShowBranchRow)
                hooks.ShowBranchRow(number);
            return false;
        }
        const double z = NodeArray[node].Z;
        if (z == 0) {
            const int32_t number = NodeArray[node].Number;
            Show(hooks.Message, SurfaceNodeWithoutHeightText(number));
            if (hooks.ShowNodeRow)
                hooks.ShowNodeRow(number);
            return false;
        }
        zMax = std::max(zMax, z);
        zMin = std::min(zMin, z);
        mouths.push_back({row, node});
    }

    // The column weight of each mouth, kept to the five decimals the value
    // has as a cell text; the draught is its excess over the lightest one.
    QVector<double> weights;
    weights.reserve(mouths.size());
    double hMin = 9999999;
    for (const TMouth& m : mouths) {
        const double z = NodeArray[m.Node].Z;
        const double h = rhoSurface * (zMax - z) + rhoMine * (z - zMin);
        weights.push_back(TextToFloatDef(FloatToStrPoint(h, 5), 0.0));
        hMin = std::min(hMin, h);
    }

    // Every mouth must open to the surface in the sense of its draught before
    // any value is written, so that a refusal leaves column 18 as it was.
    QVector<double> draughts;
    draughts.reserve(mouths.size());
    for (int k = 0; k < mouths.size(); ++k) {
        const int row = mouths[k].Row;
        // The intake and outlet lists of this build: a surface node at which
        // branches both start and end is in both.
        const bool intake = IsInSurfaceList1(CellInt(g, dcStartNode, row));
        const bool outlet = IsInSurfaceList2(CellInt(g, dcEndNode, row));
        if (!intake && !outlet) {
            const int32_t number = CellInt(g, dcNumber, row);
            Show(hooks.MouthMessage,
                 QStringLiteral("Ветвь с естественной тягой должна иметь выход на пверхность ") +
                     QString::number(number));
            if (hooks.ShowBranchRow)
                hooks.ShowBranchRow(number);
            return false;
        }
        double d = weights[k] - hMin;
        if (outlet)
            d = -d;
        draughts.push_back(d == 0 ? 0.0 : d); // no "-0.00"
    }
    for (int k = 0; k < mouths.size(); ++k)
        g.SetCells(dcNaturalDraught, mouths[k].Row, FloatToStrPoint(draughts[k], 2));
    return true;
}

QStringList NaturalDraftReportLines(const TAStringGrid& branches, const QString& schemeName,
                                    const QString& variantName,
                                    const TNaturalDraftHeader& header) {
    QStringList lines;
    lines << schemeName << variantName << QStringLiteral("Расчет естественной тяги")
          << QStringLiteral("Температура наружного воздуха ") + header.OutsideTemperature
          << QStringLiteral("Температура воздуха в шахте ") + header.MineTemperature
          << QStringLiteral("Барометрическое давление на поверхности/в шахте, мм.рт.ст. ") +
                 header.OutsidePressure + QLatin1Char('/') + header.MinePressure
          << QStringLiteral("                                                      Таблица")
          << QStringLiteral("Номер ветви; Отметка поверхности, м; Естественная тяга, "
                            "мм.вд.ст.;  Наименование");
    const QHash<int32_t, int> nodes = NodePositions();
    for (int row = kHeaderRows; row < branches.RowCount(); ++row) {
        if (BranchTypeCodeOfRow(branches, row) != kTypeNaturalDraught)
            continue;
        // A row the check did not reach has no surface node: its elevation
        // stays empty rather than a made-up 0.
        const int node = SurfaceNodeOfRow(branches, row, nodes);
        const QString z = node > 0 ? FloatToStrGeneral(NodeArray[node].Z) : QString();
        lines << branches.Cells(dcNumber, row) + QLatin1Char(';') + z + QLatin1Char(';') +
                     branches.Cells(dcNaturalDraught, row) + QLatin1Char(';') +
                     branches.Cells(dcName, row);
    }
    return lines;
}

bool WriteNaturalDraftReport(const QString& fileName, const QStringList& lines, QString& error) {
    error.clear();
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += CodePage1251::encode(line) + QByteArrayLiteral("\r\n");
    QString reason;
    if (!WriteFileAtomically(fileName, bytes, &reason)) {
        error = QStringLiteral("Не удалось записать файл отчета \"") + fileName +
                QStringLiteral("\": ") + reason;
        return false;
    }
    return true;
}
