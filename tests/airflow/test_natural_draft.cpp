// Natural draught of the "ЕТ" mouths: the values in column 18, the refusals
// that must leave it alone, the report file and the air it drives.

#include "ACodePage.h"
#include "AUtils.h"
#include "AirflowTestNet.h"
#include "VentNaturalDraft.h"
#include "VentPressure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <optional>

using namespace airflow_test;

namespace {

const QString ET = QStringLiteral("ЕТ");

struct TDraftNet {
    TNet Net;
    std::map<int, double> Z; // node elevations
};

// Loads the network and its node elevations; returns the drawing.
QVector<TDrawingNodeInfo> LoadWithElevations(TNetworkTables& t, const TDraftNet& d) {
    const QVector<TDrawingNodeInfo> drawing = Load(t, d.Net);
    auto& g = t.TablDavl;
    g.SetRowCount(g.FixedRows() + int(d.Z.size()));
    int row = g.FixedRows();
    for (const auto& [node, z] : d.Z) {
        g.SetCells(ncNumber, row, QString::number(node));
        g.SetCells(ncZ, row, Num(z));
        ++row;
    }
    return drawing;
}

// Rows of the branches in load order.
int RowOf(int k) {
    return kHeaderRows + k;
}

// Air at 0 °C under 720 mm at the surface and 660 mm in the mine: round
// densities rho_s = 1.2 and rho_m = 1.1, so the draughts are easy to check.
TNaturalDraftHeader RoundDensityHeader() {
    return {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("720"),
            QStringLiteral("660")};
}

struct TCheckCase {
    const char* Name;
    TDraftNet Net;
    bool Ok;
    QStringList Column18; // by branch, after the check (pre-filled "3.3" in "ЕТ" rows)
    QString Message;      // the message shown, if any
    int ShownNode = 0;
    int ShownBranch = 0;  // the branch whose row the refusal shows
    TNaturalDraftHeader Header = RoundDensityHeader();
    // The drawing of a mine just drawn or opened: no scheme check has filled
    // its nodes' branch lists yet.
    bool WithoutBranchLists = false;
};

class NaturalDraftCheckTable : public ::testing::TestWithParam<TCheckCase> {};

TEST_P(NaturalDraftCheckTable, WritesOrLeavesColumn18) {
    const TCheckCase& c = GetParam();
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    auto drawing = LoadWithElevations(t, c.Net);
    if (c.WithoutBranchLists)
        for (TDrawingNodeInfo& d : drawing)
            d.HasIncoming = false;
    for (int k = 0; k < c.Net.Net.Branches.size(); ++k)
        if (c.Net.Net.Branches[k].Type == ET)
            t.TablData.SetCells(dcNaturalDraught, RowOf(k), QStringLiteral("3.3"));

    QStringList messages, log;
    int shownNode = 0, shownBranch = 0;
    TNaturalDraftHooks hooks;
    hooks.Log = [&](const QString& text, int, int) { log << text; };
    hooks.Message = [&](const QString& text) { messages << text; };
    hooks.MouthMessage = [&](const QString& text) { messages << text; };
    hooks.ShowNodeRow = [&](int32_t n) { shownNode = n; };
    hooks.ShowBranchRow = [&](int32_t n) { shownBranch = n; };

    EXPECT_EQ(NaturalDraftCheck(t, drawing, c.Header, hooks), c.Ok);
    QStringList column;
    for (int k = 0; k < c.Net.Net.Branches.size(); ++k)
        column << t.TablData.Cells(dcNaturalDraught, RowOf(k));
    EXPECT_EQ(column, c.Column18) << column.join(' ').toStdString();
    if (c.Message.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], c.Message);
    }
    EXPECT_EQ(shownNode, c.ShownNode);
    EXPECT_EQ(shownBranch, c.ShownBranch);
}

const QString kNoMouthRefusal = QStringLiteral(
    "На странице \"Сеть\" окна данных нет ни одной ветви с типом \"ЕТ\": естественная тяга "
    "рассчитывается для ветвей с типом \"ЕТ\" (выработок, выходящих на поверхность). Расчет "
    "естественной тяги не выполнен.");

const TDraftNet kTwoIntakes{{{{1, 1, 2, ET, 0.1}, {2, 2, 3, {}, 0.5}, {3, 4, 3, ET, 0.1}}, {}, {1, 4}},
                            {{1, 200}, {2, 100}, {3, 100}, {4, 150}}};
const TDraftNet kIntakeAndOutlet{
    {{{1, 1, 2, ET, 0.1}, {2, 2, 3, {}, 0.5}, {3, 3, 4, ET, 0.1}}, {}, {1, 4}},
    {{1, 200}, {2, 100}, {3, 100}, {4, 150}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, NaturalDraftCheckTable,
    ::testing::Values(
        TCheckCase{"TwoIntakeMouths", kTwoIntakes, true, {"0.00", "", "5.00"}, {}},
        TCheckCase{"LowerMouthAtAnOutlet", kIntakeAndOutlet, true, {"0.00", "", "-5.00"}, {}},
        // A blank before, after or inside the code: "ЕТ" as the run reads it.
        TCheckCase{"MouthsTypedWithBlanks",
                   {{{{1, 1, 2, QStringLiteral("ЕТ "), 0.1},
                      {2, 2, 3, {}, 0.5},
                      {3, 4, 3, QStringLiteral(" Е Т"), 0.1}},
                     {},
                     {1, 4}},
                    kTwoIntakes.Z},
                   true,
                   {"0.00", "", "5.00"},
                   {}},
        // Branch 3 joins two surface nodes: the end node's 150 m counts, not
        // the start node's 999 m.
        TCheckCase{"BothEndsOnTheSurface",
                   {{{{1, 1, 2, ET, 0.1}, {2, 2, 6, {}, 0.5}, {3, 5, 6, ET, 0.1}}, {}, {1, 5, 6}},
                    {{1, 200}, {2, 100}, {5, 999}, {6, 150}}},
                   true,
                   {"0.00", "", "-5.00"},
                   {}},
        TCheckCase{"SurfaceNodeWithoutElevation",
                   {kIntakeAndOutlet.Net, {{1, 200}, {2, 100}, {3, 100}, {4, 0}}},
                   false,
                   {"3.3", "", "3.3"},
                   QStringLiteral("Не указана отметка поверхности для узла 4: на странице "
                                  "\"Узлы\" в столбце \"Вертикальная отметка Z\" у него 0 или "
                                  "пусто, а 0 там считается не заданной отметкой. Задайте устью "
                                  "отметку, отличную от 0 (если за 0 принята поверхность, "
                                  "отсчитывайте отметки от уровня ниже самой глубокой "
                                  "выработки)."),
                   4},
        TCheckCase{"MouthWithoutSurfaceNode",
                   {{{{1, 1, 2, ET, 0.1}, {2, 2, 3, ET, 0.5}, {3, 3, 4, {}, 0.1}}, {}, {1, 4}},
                    {{1, 200}, {2, 100}, {3, 100}, {4, 150}}},
                   false,
                   {"3.3", "3.3", ""},
                   QStringLiteral("Ветвь с типом \"ЕТ\" должна иметь узел поверхности: у ветви 2 "
                                  "ни начальный узел 2, ни конечный узел 3 не является узлом "
                                  "поверхности"),
                   0,
                   2},
        // Branch 3 starts at surface node 4 and branch 4 ends there: the
        // node gives air and takes it, and counts as both.
        TCheckCase{"MouthAtANodeThatGivesAndTakesAir",
                   {{{{1, 1, 2, ET, 0.1},
                      {2, 2, 3, {}, 0.5},
                      {3, 4, 3, ET, 0.1},
                      {4, 3, 4, {}, 0.2}},
                     {},
                     {1, 4}},
                    {{1, 200}, {2, 100}, {3, 100}, {4, 150}}},
                   true,
                   {"0.00", "", "5.00", ""},
                   {}},
        // The downcast and the upcast share their surface node.
        TCheckCase{"ShaftsSharingOneSurfaceNode",
                   {{{{1, 1, 2, ET, 0.1}, {2, 2, 3, {}, 0.5}, {3, 3, 1, ET, 0.1}}, {}, {1}},
                    {{1, 200}, {2, 100}, {3, 100}}},
                   true,
                   {"0.00", "", "0.00"},
                   {}},
        // A mine just drawn (or saved and opened): the upcast ends at its
        // collar whatever the drawing's lists say.
        TCheckCase{"JustDrawnWithoutARun",
                   kIntakeAndOutlet,
                   true,
                   {"0.00", "", "-5.00"},
                   {},
                   0,
                   0,
                   RoundDensityHeader(),
                   true},
        // At absolute zero the density divides by zero: nothing is written.
        TCheckCase{"AbsoluteZeroTemperatures",
                   kIntakeAndOutlet,
                   false,
                   {"3.3", "", "3.3"},
                   QStringLiteral("Страница \"Общие\" окна данных. Плотность воздуха на "
                                  "поверхности не определена (температура -273 °C, давление 720 "
                                  "мм рт. ст.). Расчет естественной тяги не выполнен."),
                   0,
                   0,
                   {QStringLiteral("-273"), QStringLiteral("-273"), QStringLiteral("720"),
                    QStringLiteral("660")}},
        TCheckCase{"AbsoluteZeroInTheMineWithoutPressure",
                   kIntakeAndOutlet,
                   false,
                   {"3.3", "", "3.3"},
                   QStringLiteral("Страница \"Общие\" окна данных. Плотность воздуха в шахте "
                                  "не определена (температура -273,0 °C, давление  мм рт. ст.). "
                                  "Расчет естественной тяги не выполнен."),
                   0,
                   0,
                   {QStringLiteral("0"), QStringLiteral("-273,0"), QStringLiteral("720"),
                    QString()}},
        // Nothing to compute: said with the type the draught is computed
        // for, and nothing written.
        TCheckCase{"NoMouths",
                   {{{{1, 1, 2, {}, 0.1}, {2, 2, 3, {}, 0.5}}, {}, {1, 3}},
                    {{1, 200}, {3, 150}}},
                   false,
                   {"", ""},
                   kNoMouthRefusal}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(NaturalDraft, FailedInputStopsBeforeTheCheck) {
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    const auto drawing = LoadWithElevations(t, kIntakeAndOutlet);
    t.TablData.SetCells(dcNaturalDraught, RowOf(0), QStringLiteral("1.5"));
    t.TablData.SetCells(dcNumber, RowOf(1), QStringLiteral("1")); // duplicate number
    QStringList log, messages;
    TNaturalDraftHooks hooks;
    hooks.Log = [&](const QString& text, int, int) { log << text; };
    hooks.Message = hooks.MouthMessage = [&](const QString& text) { messages << text; };
    EXPECT_FALSE(NaturalDraftCheck(t, drawing, RoundDensityHeader(), hooks));
    EXPECT_EQ(log.size(), 1);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, RowOf(0)), QStringLiteral("1.5"));
    EXPECT_TRUE(t.TablData.Cells(dcNaturalDraught, RowOf(2)).isEmpty());
}

// A node the arrays of the last build never had (drawn since, or a document
// just opened: no build yet) takes its height at the first check.
TEST(NaturalDraft, NodesUnknownToTheLastBuildTakeTheirHeights) {
    struct TStart {
        const char* Name;
        std::function<void()> Arrays;
    };
    for (const TStart& start :
         {TStart{"opened", [] { ForgetSolverInput(); }},
          // The arrays of a network without the mouth 3 -> 4 and its node.
          TStart{"drawn since", [] {
                     PrepareNodeArrayFromDrawing(
                         {{1, true, false}, {2, false, true}, {3, false, true}});
                 }}}) {
        SCOPED_TRACE(start.Name);
        TNetworkTables t;
        CalcSettings = TCalcSettings();
        const auto drawing = LoadWithElevations(t, kIntakeAndOutlet);
        start.Arrays();
        QStringList messages;
        TNaturalDraftHooks hooks;
        hooks.Message = hooks.MouthMessage = [&](const QString& m) { messages << m; };
        EXPECT_TRUE(NaturalDraftCheck(t, drawing, RoundDensityHeader(), hooks))
            << messages.join('\n').toStdString();
        EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, RowOf(2)), QStringLiteral("-5.00"));
    }
}

// The check reads the tables into the arrays and solves nothing: kept
// around it, the arrays give every reader the flows and pressures of the
// run before, not an input of zeros.
TEST(NaturalDraft, KeptArraysHoldTheRunBefore) {
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    TNet net{{{1, 1, 2, ET, 0.5}, {2, 2, 3, {}, 0.3}, {3, 3, 4, QStringLiteral("В")}},
             {{3, -0.1, 0, 100}},
             {1, 4}};
    TDraftNet d{net, {{1, 200}, {2, 100}, {3, 100}, {4, 150}}};
    const auto drawing = LoadWithElevations(t, d);
    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
    double last = 0;
    ASSERT_EQ(SolveAirDistribution(0, 0, 2, false, true, last).Code, scOk);
    CalcNodePressures();
    const double flow = BranchArray[BranchPositionOfNumber(2)].Flow;
    const double pressure = NodeArray[FindNodeIndex(3)].Pressure;
    ASSERT_GT(flow, 1);
    ASSERT_LT(pressure, -1);
    {
        const TSolverArraysKept kept;
        ASSERT_TRUE(NaturalDraftCheck(t, drawing, RoundDensityHeader(), {}));
        EXPECT_EQ(BranchArray[BranchPositionOfNumber(2)].Flow, 0) << "the check's own input";
    }
    EXPECT_EQ(BranchArray[BranchPositionOfNumber(2)].Flow, flow);
    EXPECT_EQ(NodeArray[FindNodeIndex(3)].Pressure, pressure);
    QString text;
    int count = 0;
    NodePressureTabText(text, count);
    EXPECT_TRUE(text.contains(PressureText(pressure, Utils_DecimalSeparator())))
        << text.toStdString();
}

// ------------------------------------------------------------ the header's numbers

struct THeaderEntry {
    const char* Name;
    THeaderNumber Field;
    const char* Text;
    double Value;         // read when accepted
    const char* Refusal;  // the message after the field's name; empty when accepted
};

const char* kFieldNames[] = {"OutsideTemperature", "MineTemperature", "OutsidePressure",
                             "MinePressure"};

QString& HeaderText(TNaturalDraftHeader& h, THeaderNumber f) {
    switch (f) {
    case THeaderNumber::OutsideTemperature:
        return h.OutsideTemperature;
    case THeaderNumber::MineTemperature:
        return h.MineTemperature;
    case THeaderNumber::OutsidePressure:
        return h.OutsidePressure;
    case THeaderNumber::MinePressure:
        break;
    }
    return h.MinePressure;
}

// Every entry a user may mistype, for each of the four fields.
std::vector<THeaderEntry> HeaderEntries() {
    std::vector<THeaderEntry> out;
    const THeaderNumber temperatures[] = {THeaderNumber::OutsideTemperature,
                                          THeaderNumber::MineTemperature};
    const THeaderNumber pressures[] = {THeaderNumber::OutsidePressure,
                                       THeaderNumber::MinePressure};
    // "@" stands for the user's decimal separator, "%1" for the entry.
    const char* tRange = ": значение %1 недопустимо. Введите число от -273@15 до 100 °C.";
    const char* pRange = ": значение %1 недопустимо. Введите число от 300 до 1500 мм рт. ст.";
    for (THeaderNumber f : temperatures) {
        out.push_back({"Empty", f, "", 0, " не заполнено. Введите число."});
        out.push_back({"Letters", f, "abc", 0, ": \"abc\" не является числом. Введите число."});
        out.push_back({"Negative", f, "-12,5", -12.5, ""});
        out.push_back({"BelowAbsoluteZero", f, "-300", 0, tRange});
        out.push_back({"Huge", f, "1e300", 0, tRange});
        out.push_back({"Overflow", f, "1e400", 0, ": \"1e400\" не является числом. Введите число."});
        out.push_back({"Comma", f, "18,5", 18.5, ""});
        out.push_back({"Point", f, " 18.5 ", 18.5, ""});
        out.push_back({"Hottest", f, "100", 100, ""});
        out.push_back({"TooHot", f, "100.5", 0, tRange});
    }
    for (THeaderNumber f : pressures) {
        out.push_back({"Empty", f, " ", 0, " не заполнено. Введите число."});
        out.push_back({"Letters", f, "7б0", 0, ": \"7б0\" не является числом. Введите число."});
        out.push_back({"Negative", f, "-748", 0, pRange});
        out.push_back({"Zero", f, "0", 0, pRange});
        out.push_back({"Huge", f, "1e300", 0, pRange});
        out.push_back({"Comma", f, "748,5", 748.5, ""});
        out.push_back({"Point", f, "748.5", 748.5, ""});
        out.push_back({"Highest", f, "300", 300, ""});
        out.push_back({"Deepest", f, "1500", 1500, ""});
    }
    return out;
}

class HeaderNumbers : public ::testing::TestWithParam<THeaderEntry> {};

// The check the data window makes as the user leaves the edit, and the one
// the calculation makes: a refused entry names its field, and the
// calculation writes nothing into column 18.
TEST_P(HeaderNumbers, AreReadOrRefusedWithTheFieldsName) {
    const THeaderEntry& c = GetParam();
    const QString text = QString::fromUtf8(c.Text);
    const QString typed = text.trimmed();
    QString refusal;
    if (*c.Refusal) {
        refusal = QStringLiteral("Поле \"") + HeaderNumberCaption(c.Field) + QLatin1Char('"') +
                  QString::fromUtf8(c.Refusal)
                      .replace(QLatin1Char('@'), Utils_DecimalSeparator())
                      .replace(QStringLiteral("%1"), typed);
    }
    double value = -1;
    EXPECT_EQ(HeaderNumberError(c.Field, text, true, value).toStdString(), refusal.toStdString());
    EXPECT_EQ(value, c.Value);
    // While typing an empty field may stay empty; nothing else changes.
    EXPECT_EQ(HeaderNumberError(c.Field, text, false, value).toStdString(),
              (typed.isEmpty() ? QString() : refusal).toStdString());

    TNetworkTables t;
    CalcSettings = TCalcSettings();
    const auto drawing = LoadWithElevations(t, kIntakeAndOutlet);
    for (int k : {0, 2})
        t.TablData.SetCells(dcNaturalDraught, RowOf(k), QStringLiteral("3.3"));
    TNaturalDraftHeader header = RoundDensityHeader();
    HeaderText(header, c.Field) = text;
    QStringList messages;
    TNaturalDraftHooks hooks;
    hooks.Message = hooks.MouthMessage = [&](const QString& m) { messages << m; };
    EXPECT_EQ(NaturalDraftCheck(t, drawing, header, hooks), refusal.isEmpty());
    if (refusal.isEmpty()) {
        EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        EXPECT_NE(t.TablData.Cells(dcNaturalDraught, RowOf(2)), QStringLiteral("3.3"));
    } else {
        // Run from the scheme window, the refusal says where the field is.
        EXPECT_EQ(messages.join('\n').toStdString(),
                  (QStringLiteral("Страница \"Общие\" окна данных. ") + refusal +
                   QStringLiteral(" Расчет естественной тяги не выполнен."))
                      .toStdString());
        for (int k : {0, 2})
            EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, RowOf(k)), QStringLiteral("3.3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HeaderNumbers, ::testing::ValuesIn(HeaderEntries()),
                         [](const auto& info) {
                             return std::string(kFieldNames[int(info.param.Field)]) +
                                    info.param.Name;
                         });

// Either decimal separator gives the same draughts as the whole number.
TEST(NaturalDraft, BothSeparatorsGiveTheSameDraughts) {
    auto draughts = [](const TNaturalDraftHeader& h) {
        TNetworkTables t;
        CalcSettings = TCalcSettings();
        const auto drawing = LoadWithElevations(t, kTwoIntakes);
        EXPECT_TRUE(NaturalDraftCheck(t, drawing, h, {}));
        return t.TablData.Cells(dcNaturalDraught, RowOf(2));
    };
    const QString whole = draughts({"-5", "18", "748", "776"});
    EXPECT_NE(whole, QStringLiteral("0.00"));
    EXPECT_EQ(draughts({"-5,0", "18,0", "748,0", "776,0"}), whole);
    EXPECT_EQ(draughts({"-5.0", "18.0", "748.0", "776.0"}), whole);
}

TEST(NaturalDraft, AirDensityOfTheExample) {
    EXPECT_NEAR(AirDensity(720, 0), 1.2, 1e-12);
    EXPECT_NEAR(AirDensity(660, 0), 1.1, 1e-12);
    EXPECT_NEAR(AirDensity(760, 20), 0.455 * 760 / 293, 1e-12);
}

// ------------------------------------------------------------ report

class NaturalDraftReport : public ::testing::Test {
protected:
    void SetUp() override {
        CalcSettings = TCalcSettings();
        drawing = LoadWithElevations(t, kIntakeAndOutlet);
        t.TablData.SetCells(dcName, RowOf(0), QStringLiteral("Ствол №1"));
        t.TablData.SetCells(dcName, RowOf(2), QStringLiteral("Штольня"));
        ASSERT_TRUE(dir.isValid());
    }
    QStringList ReadBack(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList lines = CodePage1251::decode(bytes).split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    const QStringList kHeader{
        QStringLiteral("Шахта Примерная"),
        QStringLiteral("Вариант 2"),
        QStringLiteral("Расчет естественной тяги"),
        QStringLiteral("Температура наружного воздуха 0"),
        QStringLiteral("Температура воздуха в шахте 0"),
        QStringLiteral("Барометрическое давление на поверхности/в шахте, мм.рт.ст. 720/660"),
        QStringLiteral("                                                      Таблица"),
        QStringLiteral(
            "Номер ветви; Отметка поверхности, м; Естественная тяга, мм.вд.ст.;  Наименование")};
    TNetworkTables t;
    QVector<TDrawingNodeInfo> drawing;
    QTemporaryDir dir;
};

TEST_F(NaturalDraftReport, MatchesTheLayoutLineByLine) {
    ASSERT_TRUE(NaturalDraftCheck(t, drawing, RoundDensityHeader(), {}));
    const QString path = dir.filePath(QStringLiteral("тяга.txt"));
    QString error;
    ASSERT_TRUE(WriteNaturalDraftReport(
        path,
        NaturalDraftReportLines(t.TablData, QStringLiteral("Шахта Примерная"),
                                QStringLiteral("Вариант 2"), RoundDensityHeader()),
        error))
        << error.toStdString();
    QStringList expected = kHeader;
    expected << QStringLiteral("1;200;0.00;Ствол №1") << QStringLiteral("3;150;-5.00;Штольня");
    EXPECT_EQ(ReadBack(path), expected);
}

// Without an "ЕТ" branch there is no draught and no report: the check says
// so before it reads the header, whatever the header holds, and leaves the
// column as it was.
TEST_F(NaturalDraftReport, WithoutMouthsTheCheckIsRefusedBeforeTheHeader) {
    for (int k = 0; k < 3; ++k) {
        t.TablData.SetCells(dcType, RowOf(k), k == 1 ? QStringLiteral("ЕТП") : QString());
        t.TablData.SetCells(dcNaturalDraught, RowOf(k), QStringLiteral("1.5"));
    }
    const struct {
        const char* Name;
        TNaturalDraftHeader Header;
    } headers[] = {{"typed", RoundDensityHeader()},
                   {"empty", {}},
                   {"not a number", {QStringLiteral("abc"), {}, QStringLiteral("0"), {}}}};
    for (const auto& h : headers) {
        SCOPED_TRACE(h.Name);
        QStringList messages, log;
        TNaturalDraftHooks hooks;
        hooks.Log = [&](const QString& text, int, int) { log << text; };
        hooks.Message = hooks.MouthMessage = [&](const QString& m) { messages << m; };
        EXPECT_FALSE(NaturalDraftCheck(t, drawing, h.Header, hooks));
        EXPECT_EQ(messages, QStringList{kNoMouthRefusal});
        EXPECT_TRUE(log.isEmpty()) << log.join('\n').toStdString();
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(t.TablData.Cells(dcNaturalDraught, RowOf(k)), QStringLiteral("1.5"));
    }
}

TEST_F(NaturalDraftReport, UnwritableFolderIsReported) {
    const QString path = dir.filePath(QStringLiteral("нет/такой/папки/тяга.txt"));
    QString error;
    EXPECT_FALSE(WriteNaturalDraftReport(path, kHeader, error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Не удалось записать файл отчета"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(NaturalDraftReport, FailedWriteKeepsTheOldFile) {
    // A folder in the file's place: the old report elsewhere stays whole.
    const QString path = dir.filePath(QStringLiteral("old.txt"));
    QString error;
    ASSERT_TRUE(WriteNaturalDraftReport(path, {QStringLiteral("старый")}, error));
    QDir(dir.path()).mkdir(QStringLiteral("busy.txt"));
    EXPECT_FALSE(WriteNaturalDraftReport(dir.filePath(QStringLiteral("busy.txt")), kHeader, error));
    EXPECT_EQ(ReadBack(path), QStringList{QStringLiteral("старый")});
}

// ------------------------------------------------------------ the air it drives

struct TSanityCase {
    const char* Name;
    const char* Outside; // temperature
    const char* Mine;
    bool InAtLowerMouth;
};

class NaturalDraftAir : public ::testing::TestWithParam<TSanityCase> {};

TEST_P(NaturalDraftAir, ColdOutsideAirEntersBelow) {
    const TSanityCase& c = GetParam();
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    // Mouth 1 at 200 m, mouth 4 at 150 m, no fan; a loop underground.
    const TDraftNet net{{{{1, 1, 2, ET, 0.05},
                          {2, 2, 3, {}, 0.4},
                          {3, 2, 3, {}, 0.9},
                          {4, 3, 5, {}, 0.2},
                          {5, 5, 4, ET, 0.05}},
                         {},
                         {1, 4}},
                        {{1, 200}, {2, 20}, {3, 20}, {5, 20}, {4, 150}}};
    const auto drawing = LoadWithElevations(t, net);
    const TNaturalDraftHeader header{QString::fromLatin1(c.Outside), QString::fromLatin1(c.Mine),
                                     QStringLiteral("760"), QStringLiteral("765")};
    ASSERT_TRUE(NaturalDraftCheck(t, drawing, header, {}));

    int32_t arcs = 0;
    ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
    double last = 0;
    const TSolveStatus s = SolveAirDistribution(0, 0, 2, false, true, last);
    ASSERT_EQ(s.Code, scOk);
    const double upper = BranchArray[BranchPositionOfNumber(1)].Flow; // 1 -> 2
    const double lower = BranchArray[BranchPositionOfNumber(5)].Flow; // 5 -> 4
    EXPECT_GT(std::abs(upper), 1e-3);
    EXPECT_NEAR(upper, lower, 1e-6);
    if (c.InAtLowerMouth)
        EXPECT_LT(lower, 0) << "air must enter at the lower mouth 4";
    else
        EXPECT_GT(upper, 0) << "air must enter at the higher mouth 1";
    EXPECT_LT(WorstConservation(), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Cases, NaturalDraftAir,
                         ::testing::Values(TSanityCase{"ColdOutside", "-15", "18", true},
                                           TSanityCase{"WarmOutside", "30", "12", false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ a draught in its shaft

// One loop: the mouth 1 -> 2 of type "ЕТ" with its own resistance and
// draught, an airway 2 -> 3 of 0.3 and a fan 3 -> 1 of H = 100 - 0.1 Q^2.
// Around the loop 100 + h = (R + Rreg + 0.3 + 0.1) Q^2: the shaft keeps its
// resistance and the draught adds its pressure; a mouth drawn as the
// draught's source alone (R = 0) adds the pressure only.
struct TShaftCase {
    const char* Name;
    double R, SetRegulator, Draught;
};

class DraughtInItsShaft : public ::testing::TestWithParam<TShaftCase> {};

TEST_P(DraughtInItsShaft, MatchesTheLoopByHand) {
    const TShaftCase& c = GetParam();
    TNetworkTables t;
    CalcSettings = TCalcSettings();
    TNet net{{{1, 1, 2, ET, c.R, 0, c.Draught, 0, c.SetRegulator},
              {2, 2, 3, {}, 0.3},
              {3, 3, 1, QStringLiteral("В")}},
             {{3, -0.1, 0, 100}},
             {1}};
    const auto drawing = Load(t, net);
    const double r = c.R + c.SetRegulator;
    const double q = std::sqrt((100 + c.Draught) / (r + 0.3 + 0.1));
    // From the Newton estimate and, as the fallback does, from zero flows.
    for (const bool cold : {false, true}) {
        SCOPED_TRACE(cold ? "from zero" : "from the estimate");
        std::optional<TColdStart> zero;
        if (cold)
            zero.emplace();
        int32_t arcs = 0;
        ASSERT_TRUE(BuildSolverInput(t, drawing, imNatural, {}, arcs));
        double last = 0;
        QStringList log;
        const TSolveStatus s = SolveAirDistribution(
            0, 0, 2, false, true, last, [&](const QString& text, int, int) { log << text; });
        ASSERT_EQ(s.Code, scOk);
        EXPECT_TRUE(log.isEmpty()) << log.join(QLatin1Char('\n')).toStdString();
        const double tolerance = cold ? 2 * last : 1e-6 * q;
        for (int n : {1, 2, 3})
            EXPECT_NEAR(BranchArray[BranchPositionOfNumber(n)].Flow, q, tolerance)
                << "branch " << n;
        // The mouth's pressure drop: its own loss less the draught.
        EXPECT_NEAR(SolverDrop(BranchPositionOfNumber(1)), r * q * q - c.Draught, 1e-4);
        EXPECT_EQ(BranchCount, 3);
        EXPECT_EQ(ArcCount, 3);
        EXPECT_LT(WorstConservation(), 1e-6);
        EXPECT_LT(WorstCycleResidual(), 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DraughtInItsShaft,
    ::testing::Values(TShaftCase{"WithTheFan", 0.5, 0, 2}, TShaftCase{"AgainstTheFan", 0.5, 0, -2},
                      TShaftCase{"RegulatorInTheShaft", 0.5, 0.2, 2},
                      TShaftCase{"SourceAlone", 0, 0, 2}, TShaftCase{"NoDraught", 0.5, 0, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
