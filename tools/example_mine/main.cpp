// Builds the example scheme "Пример.grh": an invented but plausible coal mine
// made through the program's own document API, network tables and writer.
// Usage: example_mine <output file>

#include "ExampleMine.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GSchemeFile.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "StampData.h"
#include "TablesText.h"
#include "VentOzData.h"
#include "VentOzIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Where the drawing's origin lies in the mine's coordinates, m.
constexpr double kRealOriginX = 15200;
constexpr double kRealOriginY = 23600;

// The plan's north-south distances are drawn stretched, so that the districts
// between the two levels have room for their labels at the whole-mine view.
constexpr double kPlanStretch = 2.2;

struct NodeDef {
    int number;
    double x, y, z; // mine coordinates, m
    bool surface;
    // Where the drawing moves the node from its plan place, m: a short
    // working drawn long enough for its labels.
    double drawDx = 0, drawDy = 0;
};

// Two levels: the haulage level -300 m (intake, north) and the ventilation
// level -250 m (return, south); two intake shafts in the middle, two exhaust
// shafts with main fans at the flanks.
const NodeDef kNodes[] = {
    {1, -150, 0, 210, true, -100}, // the shafts are drawn apart
    {2, -150, 0, -300, false, -100},
    {3, 300, 0, 232, true, 100}, // the auxiliary shaft stands on the hill
    {4, 300, 0, -300, false, 100},
    {5, 40, -120, -300, false, 0, 120 * kPlanStretch}, // drawn level with the shaft bottoms
    {6, 40, -400, -300, false},
    {7, 800, -400, -300, false},
    {50, 1200, -400, -300, false},
    {8, 1600, -400, -300, false},
    {17, 2400, -400, -300, false},
    {9, -800, -400, -300, false},
    {52, -1200, -400, -300, false},
    {10, -1600, -400, -300, false},
    {28, -2000, -400, -300, false},
    {11, 800, -520, -292, false},
    {12, 800, -880, -262, false},
    {13, 1600, -520, -292, false},
    {14, 1600, -880, -264, false},
    {18, 2400, -560, -296, false},
    {60, 2900, -560, -291, false}, // end of the dead-end heading, on the rise
    {26, -800, -520, -292, false},
    {27, -800, -880, -263, false},
    {33, -2000, -520, -293, false},
    {34, -2000, -880, -265, false},
    {20, 40, -1000, -250, false},
    {21, 800, -1000, -250, false},
    {51, 1200, -1000, -250, false},
    {22, 1600, -1000, -250, false},
    {23, 2400, -1000, -250, false},
    {30, 3100, -1000, -250, false},
    {31, 3100, -1000, 215, false},
    {32, 3160, -1000, 215, true, 190},
    {24, -800, -1000, -250, false},
    {53, -1200, -1000, -250, false},
    {25, -1600, -1000, -250, false},
    {35, -2000, -1000, -250, false},
    {40, -2500, -1000, -250, false},
    {41, -2500, -1000, 208, false},
    {42, -2560, -1000, 208, true, -190},
    {15, 40, -250, -300, false},
    {16, 560, -250, -300, false, -1080}, // drawn west of the crosscut
    {19, 1200, -700, -280, false},
    {29, -1200, -700, -280, false},
    {61, 3100, -1000, 235, true, 0, 500}, // the east fan's building, where surface air leaks in
};

struct BranchDef {
    int number, from, to;
    const char* type;
    const char* name;
    double length, section;
    const char* alpha;   // column 7, or "" when R is given
    double resistance;   // column 4, 0 when derived from alpha
    double required;     // column 10, 0 none
    double setRegulator; // column 8, 0 none
    const char* kind;    // working type
};

// Resistances in kmu, lengths in m, sections in m2, flows in m3/s.
const BranchDef kBranches[] = {
    {1, 1, 2, "ЕТ", "Ствол главный", 510, 28.3, "", 0.0021, 0, 0, "Ствол воздухоподающий"},
    {2, 3, 4, "ЕТ", "Ствол вспомогательный", 532, 33.2, "", 0.0016, 0, 0,
     "Ствол воздухоподающий"},
    {3, 2, 5, "", "Околоствольный двор, ходок 1", 130, 18.5, "", 0.0012, 0, 0,
     "Околоствольный двор"},
    {4, 4, 5, "", "Околоствольный двор, ходок 2", 140, 18.5, "", 0.0013, 0, 0,
     "Околоствольный двор"},
    {5, 5, 15, "", "Квершлаг главный", 130, 20.0, "", 0.0009, 0, 0, "Квершлаг"},
    {6, 15, 6, "", "Квершлаг главный", 150, 20.0, "", 0.0011, 0, 0, "Квершлаг"},
    {7, 15, 16, "=", "Камера электровозного депо", 260, 12.0, "", 0.0, 2.5, 0, "Камера"},
    {8, 16, 6, "АУ", "Ходок к депо, вентиляционная дверь", 300, 9.5, "", 0.012, 0, 0.5, "Квершлаг"},
    {9, 6, 7, "", "Штрек откаточный восточный", 760, 14.2, "", 0.0048, 0, 0, "Штрек откаточный"},
    {10, 7, 50, "", "Штрек откаточный восточный", 400, 14.2, "", 0.0026, 0, 0, "Штрек откаточный"},
    {11, 50, 8, "", "Штрек откаточный восточный", 400, 14.2, "", 0.0026, 0, 0, "Штрек откаточный"},
    {12, 8, 17, "", "Штрек откаточный восточный", 800, 13.1, "", 0.0061, 0, 0, "Штрек откаточный"},
    {13, 6, 9, "", "Штрек откаточный западный", 840, 14.2, "", 0.0052, 0, 0, "Штрек откаточный"},
    {14, 9, 52, "", "Штрек откаточный западный", 400, 14.2, "", 0.0026, 0, 0, "Штрек откаточный"},
    {15, 52, 10, "", "Штрек откаточный западный", 400, 13.1, "", 0.0029, 0, 0, "Штрек откаточный"},
    {16, 10, 28, "", "Штрек откаточный западный", 400, 12.0, "", 0.0034, 0, 0, "Штрек откаточный"},
    {17, 7, 11, "УП", "Штрек конвейерный лавы 1-В", 130, 11.6, "12-К", 0, 0, 0, "Участковый штрек"},
    {18, 11, 12, "ОЗ", "Лава 1-В", 240, 5.2, "", 0.130, 14, 0, "Очистной забой"},
    {19, 12, 21, "", "Штрек вентиляционный лавы 1-В", 150, 11.6, "12-К", 0, 0, 0,
     "Участковый штрек"},
    {20, 8, 13, "УП", "Штрек конвейерный лавы 2-В", 130, 11.6, "12-К", 0, 0, 0, "Участковый штрек"},
    {21, 13, 14, "ОЗ", "Лава 2-В", 250, 5.0, "", 0.120, 12, 0, "Очистной забой"},
    {22, 14, 22, "", "Штрек вентиляционный лавы 2-В", 150, 11.6, "12-К", 0, 0, 0,
     "Участковый штрек"},
    {23, 17, 18, "ВМП", "Штрек конвейерный 3-В, место установки ВМП", 160, 12.0, "", 0.0021, 0, 0,
     "Подготовительная выработка"},
    {24, 18, 60, "ТЗ", "Штрек конвейерный 3-В, тупиковый забой", 300, 12.0, "", 0.0200, 4.5, 0,
     "Тупиковая выработка"},
    {25, 17, 23, "АУ", "Сбойка с вентиляционной дверью 3-В", 600, 9.0, "", 0.0080, 0, 1.5,
     "Сбойка с вентиляционным сооружением"},
    {26, 50, 19, "УП", "Уклон 1-В", 310, 10.4, "", 0.0045, 0, 0, "Уклон"},
    {27, 19, 51, "Р", "Уклон 1-В, перемычка с окном", 310, 10.4, "", 0.0045, 0, 6.0,
     "Внутренняя утечка"},
    {28, 9, 26, "УП", "Штрек конвейерный лавы 1-З", 130, 11.6, "12-К", 0, 0, 0, "Участковый штрек"},
    {29, 26, 27, "ОЗ", "Лава 1-З", 240, 5.1, "", 0.140, 13, 0, "Очистной забой"},
    {30, 27, 24, "", "Штрек вентиляционный лавы 1-З", 150, 11.6, "12-К", 0, 0, 0,
     "Участковый штрек"},
    {31, 28, 33, "", "Штрек конвейерный лавы 2-З", 130, 11.6, "12-К", 0, 0, 0, "Участковый штрек"},
    {32, 33, 34, "ОЗ", "Лава 2-З", 230, 5.0, "", 0.110, 11, 0, "Очистной забой"},
    {33, 34, 35, "", "Штрек вентиляционный лавы 2-З", 150, 11.6, "12-К", 0, 0, 0,
     "Участковый штрек"},
    {34, 52, 29, "УП", "Бремсберг 1-З", 310, 10.4, "", 0.0045, 0, 0, "Бремсберг"},
    {35, 29, 53, "=", "Склад взрывчатых материалов", 180, 8.2, "", 0.0, 3.0, 0, "Камера"},
    {36, 6, 20, "=", "Камера подземной подстанции", 600, 10.0, "", 0.0, 2.0, 0, "Камера"},
    {37, 20, 21, "", "Штрек вентиляционный восточный", 760, 12.8, "", 0.0060, 0, 0,
     "Штрек вентиляционный"},
    {38, 21, 51, "", "Штрек вентиляционный восточный", 400, 12.8, "", 0.0031, 0, 0,
     "Штрек вентиляционный"},
    {39, 51, 22, "", "Штрек вентиляционный восточный", 400, 12.8, "", 0.0031, 0, 0,
     "Штрек вентиляционный"},
    {40, 22, 23, "", "Штрек вентиляционный восточный", 800, 12.8, "", 0.0062, 0, 0,
     "Штрек вентиляционный"},
    {41, 23, 30, "", "Квершлаг вентиляционный восточный", 300, 14.0, "", 0.0020, 0, 0, "Квершлаг"},
    {42, 30, 31, "", "Ствол вентиляционный восточный", 465, 23.8, "", 0.0030, 0, 0,
     "Ствол вентиляционный"},
    {43, 31, 32, "В", "Канал вентилятора главного проветривания восточный", 60, 16.0, "", 0, 0, 0,
     "Канал ВГП"},
    {44, 20, 24, "", "Штрек вентиляционный западный", 840, 12.8, "", 0.0066, 0, 0,
     "Штрек вентиляционный"},
    {45, 24, 53, "", "Штрек вентиляционный западный", 400, 12.8, "", 0.0031, 0, 0,
     "Штрек вентиляционный"},
    {46, 53, 25, "", "Штрек вентиляционный западный", 400, 12.8, "", 0.0031, 0, 0,
     "Штрек вентиляционный"},
    {47, 25, 35, "", "Штрек вентиляционный западный", 400, 12.8, "", 0.0031, 0, 0,
     "Штрек вентиляционный"},
    {48, 35, 40, "", "Квершлаг вентиляционный западный", 500, 14.0, "", 0.0034, 0, 0, "Квершлаг"},
    {49, 40, 41, "", "Ствол вентиляционный западный", 458, 23.8, "", 0.0031, 0, 0,
     "Ствол вентиляционный"},
    {50, 41, 42, "В", "Канал вентилятора главного проветривания западный", 60, 16.0, "", 0, 0, 0,
     "Канал ВГП"},
    {51, 10, 25, "Р", "Сбойка с регулятором 2-З", 600, 9.0, "", 0.0090, 0, 2.0,
     "Сбойка с вентиляционным сооружением"},
    {52, 28, 35, "", "Печь разрезная 2-З (погашается)", 600, 6.0, "", 0.095, 0, 0,
     "Поддерживаемая выработка"},
    // The heading's air returns through a cut-through behind a door; the rest
    // of the local fan site's air goes on along the drift.
    {53, 60, 23, "АУ", "Сбойка вентиляционная тупикового забоя 3-В", 500, 9.0, "", 0.10, 0, 0.4,
     "Сбойка"},
    {54, 18, 23, "", "Штрек вентиляционный 3-В", 440, 12.0, "", 0.0120, 0, 0,
     "Поддерживаемая выработка"},
    // Surface air drawn into the east fan through its building and the shaft
    // top: the leak counts in the fan's output, not in the mine's intake.
    {55, 61, 31, "", "Утечки через надшахтное здание восточное", 20, 4.0, "", 9.0, 0, 0,
     "Внешняя утечка"},
};

// Working types with the air-balance class an engineer gives them: only the
// intake shafts count the air that enters the mine, the fan channels what
// the main fans draw, the east fan building's leak what they draw from the
// surface past the mine; underground, air is counted where it is used (a
// face, the dead-end heading, a kept working, a chamber) or where it leaks (a
// door, a regulator), and the airways that carry it there and back are left
// out of the balance. The depot's air goes on to the districts and so counts
// twice, as in a measured balance.
const char* const kKinds[][2] = {
    // name, air-balance class
    {"Ствол воздухоподающий", "3"},
    {"Ствол вентиляционный", "0"},
    {"Околоствольный двор", "0"},
    {"Квершлаг", "0"},
    {"Штрек откаточный", "0"},
    {"Штрек вентиляционный", "0"},
    {"Участковый штрек", "0"},
    {"Очистной забой", "4"},
    {"Подготовительная выработка", "0"},
    {"Тупиковая выработка", "5"},
    {"Сбойка", "0"},
    {"Сбойка с вентиляционным сооружением", "7"},
    {"Внутренняя утечка", "7"},
    {"Уклон", "0"},
    {"Бремсберг", "0"},
    {"Поддерживаемая выработка", "6"},
    {"Камера", "8"},
    {"Канал ВГП", "1"},
    {"Внешняя утечка", "2"},
};

// Emergency-plan position of a branch number.
const std::map<int, int> kPlaPositions = {{18, 1}, {21, 2}, {24, 3}, {29, 4}, {32, 5}};

// The scheme: plan position with the elevation lifting the drawing, so that
// shafts show as vertical lines; world units are tenths of a metre.
TGPoint drawPoint(const NodeDef& n) {
    return {int32_t(std::lround((n.x + n.drawDx) * 10)),
            int32_t(std::lround((n.y * kPlanStretch + (n.z + 300) * 1.6 + n.drawDy) * 10))};
}

// Data boxes (Q and V) stand where no other label is at the whole-mine
// view, also with the node pressures shown: below and right of the middle
// of a level working, to the right of a steep one and clear of the pressure
// of its upper node. The anchor is the box's upper left corner; a box is
// about 1900 world units wide and 1000 high, a branch number stands above a
// level working and to the left of a steep one, a node number to the upper
// left of its node and the node's pressure (about 1500 wide) right of it,
// below the node. Where a short working, a bend or a slope leaves no such
// room, the box is placed by hand beside a point of the drawing.
TGPoint dataBoxAt(int branch, TGPoint p, TGPoint q, bool bent) {
    const TGPoint mid{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
    if (bent) // inside the bend, which lies 3000 units west of the middle
        return {mid.X - 2500, mid.Y + 550};
    switch (branch) {
    case 3: // the shaft bottom: above the drifts, clear of the pressures
        return {p.X + 500, p.Y + 1560};
    case 4:
        return {q.X + 850, q.Y + 1560};
    case 7: // above the depot's drift
        return {p.X - 2500, p.Y + 1050};
    case 8: // below the depot's slanting drift
        return {p.X, p.Y - 1300};
    case 11: // clear of the pressure at node 50 and the number of the drift at node 8
        return {mid.X - 450, mid.Y - 60};
    case 14: // clear of the pressure at node 52 and the number of the drift at node 9
        return {mid.X - 500, mid.Y - 60};
    case 43: // above the east fan's channel
        return {p.X + 300, p.Y + 1610};
    case 50: // above the west fan's channel
        return {q.X + 100, q.Y + 1600};
    case 53: // right of the slanting cut-through
        return {mid.X + 800, mid.Y + 270};
    }
    if (std::abs(q.X - p.X) < std::abs(q.Y - p.Y))
        return {mid.X + 60, std::min(mid.Y + 700, std::max(p.Y, q.Y) - 550)};
    return {mid.X + 40, mid.Y - 60};
}

// Width of a digit of the label fonts in world units (size 110 at the
// whole-mine view).
constexpr int32_t kDigitWidth = 216;

QString num(double v) {
    return v == 0 ? QString() : QString::number(v, 'g', 10);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: example_mine <output file>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);

    TGCollFigure doc;
    doc.DefaultColor = 0;
    doc.DefaultWidth = 2;
    doc.NodeSize = 40;
    doc.SignSize = 300;
    doc.ArrowSize = 5;
    // The arrow is 5 x ArrowScale world units long (75 m): about fifteen
    // pixels at the whole-mine view.
    doc.ArrowScale = 150;
    doc.DataOffset = 40;
    doc.GridStep = 50;
    doc.ShowNames = doc.ShowBranchNumbers = doc.ShowNodeNumbers = 1;
    // What each scheme view shows: branch and node numbers, air directions
    // and the computed flow and velocity in each branch's data box; names
    // only where the drawing has room for them.
    doc.LabelFlow = doc.LabelVelocity = 1;
    for (int v = 0; v < kSchemeViewCount; ++v) {
        TGViewRec& view = doc.SchemeViews[v];
        view.ShowBranchNumbers = view.ShowNodeNumbers = 1;
        view.ShowCalcData = view.ShowAirDirections = 1;
        view.ShowNames = 0;
        // Every kind shows the whole drawing: the example has no figures
        // that belong to one kind only.
        std::fill(std::begin(view.Layers), std::end(view.Layers), uint8_t(1));
    }
    // Label fonts sized for the whole mine (world units are tenths of a metre),
    // so that numbers and flows read at the zoom that shows a district.
    for (TGFontRec* f : {&doc.NamesFont, &doc.BranchNumberFont, &doc.DataFont, &doc.NodeNumberFont})
        f->Size = 110;
    doc.Plast.Add(QStringLiteral("k5 (учебный)"));
    std::map<QString, int> kindIndex;
    for (const auto& k : kKinds)
        kindIndex[QString::fromUtf8(k[0])] =
            doc.TipV.AddItem(QString::fromUtf8(k[0]), 0, QByteArray(k[1]).toInt(), 0, 1);
    const int seam = doc.Plast.IndexOfName(QStringLiteral("k5 (учебный)"));

    std::map<int, const NodeDef*> nodes;
    for (const NodeDef& n : kNodes)
        nodes[n.number] = &n;

    TOzDataSet face;
    BuildExampleFaceDataSet(face);
    QString faceText;
    WriteNgiText(face, 0, faceText);

    SchemeFixtureBuilder build(doc);
    TNetworkTables t;
    TAStringGrid& data = t.TablData;
    data.SetRowCount(kHeaderRows + int(std::size(kBranches)));
    int row = kHeaderRows;
    for (const BranchDef& b : kBranches) {
        const NodeDef& a = *nodes.at(b.from);
        const NodeDef& c = *nodes.at(b.to);
        const QString name = QString::fromUtf8(b.name);
        TGBranch* f;
        const TGPoint p = drawPoint(a), q = drawPoint(c);
        if (b.number == 52 || b.number == 25) {
            // Drawn round the parallel workings.
            f = build.AddPolyline(b.number, {p, {(p.X + q.X) / 2 - 3000, (p.Y + q.Y) / 2}, q},
                                  b.from, b.to, name);
        } else {
            f = build.AddBranch(b.number, p, q, b.from, b.to, name);
        }
        f->DataBox.Anchor = dataBoxAt(b.number, p, q, b.number == 52 || b.number == 25);
        f->DataBox.Placed = 1;
        f->WorkingTypeIndex = kindIndex.at(QString::fromUtf8(b.kind));
        // Emergency-plan positions (examples) on the faces and the heading,
        // whose escape routes the route windows store.
        if (const auto pla = kPlaPositions.find(b.number); pla != kPlaPositions.end()) {
            f->PlaPosition = pla->second;
            f->PlaMark.Value = pla->second;
            f->PlaMark.MarkVisible = 1;
            f->PlaMark.Color = 0xFFFFFF;
        }
        // The face of the example face data set carries them in its comment,
        // as the face window stores them.
        if (b.number == kExampleFaceBranch)
            f->Comment = faceText;
        f->ArrowMark.Color = 255; // red: an arrow stands out on its black branch
        f->SeamIndex = seam;

        data.SetCells(dcNumber, row, QString::number(b.number));
        data.SetCells(dcStartNode, row, QString::number(b.from));
        data.SetCells(dcEndNode, row, QString::number(b.to));
        data.SetCells(dcType, row, QString::fromUtf8(b.type));
        data.SetCells(dcResistance, row, num(b.resistance));
        data.SetCells(dcLength, row, num(b.length));
        data.SetCells(dcSection, row, num(b.section));
        data.SetCells(dcAeroCoef, row, QString::fromUtf8(b.alpha));
        data.SetCells(dcSetRegulator, row, num(b.setRegulator));
        data.SetCells(dcRequiredFlow, row, num(b.required));
        data.SetCells(dcName, row, name);
        data.SetCells(dcHeight, row, num(std::round(std::sqrt(b.section) * 10) / 10));
        data.SetCells(dcSeam, row, QStringLiteral("k5 (учебный)"));
        data.SetCells(dcWorkingKind, row, QString::fromUtf8(b.kind));
        if (QString::fromUtf8(b.type) == kTypeFace) {
            data.SetCells(dcGasFlow, row, QStringLiteral("1.8"));
            data.SetCells(dcPeople, row, QStringLiteral("12"));
        }
        ++row;
    }
    for (const NodeDef& n : kNodes) {
        const int i = doc.Nodes.IndexOf(n.number);
        if (n.surface)
            doc.Nodes.SetNodeKind(i, 1);
        // Node numbers stand to the upper left of their node: the data
        // boxes lie to the right of the workings and below them.
        doc.Nodes.Items[i].LabelDX = -(int32_t(QString::number(n.number).size()) * kDigitWidth + 60);
    }

    TAStringGrid& davl = t.TablDavl;
    davl.SetRowCount(kHeaderRows + int(std::size(kNodes)));
    row = kHeaderRows;
    QString surface;
    for (const NodeDef& n : kNodes) {
        davl.SetCells(ncNumber, row, QString::number(n.number));
        // The mine's grid puts the shafts well away from the origin: a real
        // X = Y = 0 would read as a node without coordinates.
        davl.SetCells(ncX, row, QString::number(n.x + kRealOriginX));
        davl.SetCells(ncY, row, QString::number(n.y + kRealOriginY));
        davl.SetCells(ncZ, row, QString::number(n.z));
        davl.SetCells(ncZ0, row, QStringLiteral("212"));
        ++row;
        if (n.surface)
            surface += QString::number(n.number) + QLatin1Char(';');
    }

    // Two main fans: H = A*Q^2 + B*Q + C, mm of water, Q in m3/s.
    TAStringGrid& ven = t.TablVen;
    ven.SetRowCount(kHeaderRows + 2);
    ven.SetRows(2, {"43", "ВЦ-25 (пример)", "30", "-0.0120", "0.30", "200", "", ""});
    ven.SetRows(3, {"50", "ВЦ-25 (пример)", "25", "-0.0140", "0.28", "190", "", ""});

    // The goaf of the face "Лава 1-В" (240 m long, seam k5 1.9 m thick, 14 m3/t):
    // no lattice is drawn in the example, so its first branch and node numbers
    // stay empty until the user draws one with "Выработанное пространство".
    const char* const goaf[kVPRowCount] = {"240", "3",   "300", "6",  "14", "10",
                                           "2",   "1.9", "0.4", "21", "",   ""};
    for (int r = 0; r < kVPRowCount; ++r)
        t.TablVP.SetCells(kVPValueCol, r, QString::fromUtf8(goaf[r]));

    TTablesTextHeader header;
    header.SchemeName = QStringLiteral("Шахта «Примерная»");
    header.SchemeVariant = QStringLiteral("Пример: учебная схема, данные вымышлены");
    header.SurfaceNodeText = surface;
    header.Precision = 1;
    header.UnitsFactor = 1;
    header.OutsideTemperature = QStringLiteral("-5");
    header.MineTemperature = QStringLiteral("18");
    header.OutsidePressure = QStringLiteral("748");
    header.MinePressure = QStringLiteral("776");

    TStampDataRec stamp;
    stamp.Designation = QStringLiteral("ПР-001-ВС");
    stamp.Stage = QStringLiteral("П");
    stamp.Sheet = QStringLiteral("1");
    stamp.Sheets = QStringLiteral("1");
    stamp.Surname1 = QStringLiteral("Иванов");
    stamp.Surname2 = QStringLiteral("Петров");
    stamp.Surname3 = QStringLiteral("Сидорова");
    stamp.Role1 = QStringLiteral("Разраб.");
    stamp.Role2 = QStringLiteral("Провер.");
    stamp.Role3 = QStringLiteral("Н.контр.");
    stamp.DesignationFontSize = 14;
    stamp.ListXFontSize = 12;
    stamp.ListYFontSize = 10;
    stamp.ListZFontSize = 9;
    stamp.ListQFontSize = 14;
    TStampLists lists;
    lists.X.Add(QStringLiteral("Шахта «Примерная»"));
    lists.X.Add(QStringLiteral("(учебный пример)"));
    lists.Y.Add(QStringLiteral("Проект проветривания"));
    lists.Z.Add(QStringLiteral("Схема вентиляции"));
    lists.Z.Add(QStringLiteral("горных выработок"));
    lists.Q.Add(QStringLiteral("Пример"));

    // A title, and signs at the fans, the regulators and the local fan.
    build.AddText(QStringLiteral("Шахта «Примерная» - схема вентиляции (учебный пример)"),
                  {-20000, 11000}, TGFontRec::Make(QStringLiteral("Arial"), 400, 0, 1));
    // A caption under the drawing, which also keeps the lowest data boxes
    // inside the picture when the whole mine is fitted to the view.
    build.AddText(QStringLiteral("Q - расход воздуха, м3/с; V - скорость воздуха, м/с. "
                                 "Все данные вымышлены (учебный пример)."),
                  {-20000, -22700}, TGFontRec::Make(QStringLiteral("Arial"), 200, 0, 0));
    auto at = [&](int node) { return drawPoint(*nodes.at(node)); };
    build.AddSign(QStringLiteral("Вентилятор главного проветривания"), at(32), 300, 0);
    build.AddSign(QStringLiteral("Вентилятор главного проветривания"), at(42), 300, 180);
    build.AddSign(QStringLiteral("Вентиляционная дверь"), at(17), 300, 90);
    build.AddSign(QStringLiteral("Регулятор"), at(10), 300, 90);
    build.AddSign(QStringLiteral("ВМП"), at(18), 300, 90);

    auto save = [&] {
        const QString text =
            WriteNetworkTablesText(t, header, stamp, lists, [](const QString& m, int, int) {
                QTextStream(stderr) << m << '\n';
            });
        QString error;
        if (!SaveSchemeFile(out, doc, text, QString(), &error)) {
            QTextStream(stderr) << "example_mine: " << error << '\n';
            return false;
        }
        return true;
    };
    QDir().mkpath(QFileInfo(out).absolutePath());
    // The routes are worked out on the scheme as the program reads it, then
    // stored with it.
    if (!save())
        return 1;
    QString error;
    if (!StoreExampleRoutes(out, kPlaPositions, t, error)) {
        QTextStream(stderr) << "example_mine: routes: " << error << '\n';
        return 1;
    }
    if (!save())
        return 1;
    const QString faceFile = QFileInfo(out).absolutePath() + QStringLiteral("/Пример.NGI");
    if (!WriteNgiFile(face, faceFile)) {
        QTextStream(stderr) << "example_mine: cannot write " << faceFile << '\n';
        return 1;
    }
    return 0;
}
