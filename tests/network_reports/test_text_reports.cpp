// The fixed-width text reports and the plain table text.

#include "AUtils.h"
#include "ReportFixtures.h"
#include "TextReports.h"

#include <gtest/gtest.h>

using namespace reportfx;

namespace {

QString joined(const QStringList& lines) {
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

struct SeparatorGuard {
    explicit SeparatorGuard(QChar c) { Utils_SetDecimalSeparator(c); }
    ~SeparatorGuard() { Utils_SetDecimalSeparator(QChar()); }
};

} // namespace

TEST(GeneralTableReport, SmallGridMatchesTheHandWrittenText) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    const QStringList lines = TextReportGeneralTable(g, defaultPrintedColumns());
    EXPECT_EQ(joined(lines), readFixture(QStringLiteral("general_table.txt")));
}

TEST(GeneralTableReport, LargeMineKeepsEveryBranch) {
    TAStringGrid g;
    g.SetColCount(kDataColCount);
    g.SetRowCount(2 + 2000);
    g.SetFixedRows(2);
    for (int r = 2; r < g.RowCount(); ++r)
        g.SetCells(0, r, QString::number(r - 1));
    const QStringList lines = TextReportGeneralTable(g, defaultPrintedColumns());
    // Title, three rules, two heading rows and every data row.
    ASSERT_EQ(lines.size(), 1 + 3 + 2 + 2000);
    EXPECT_TRUE(lines[lines.size() - 2].startsWith(QStringLiteral("! 2000!")));
}

// The page "Устойчивость" reads the emergency copies only while the
// emergency state lasts; after a normal run it reads that run.
TEST(GeneralTableReport, PageAndEmergencyStateDecideTheGridsAndTheEmergencyLine) {
    TNetworkTables t;
    t.TablData.SetCells(0, 2, QStringLiteral("77"));
    t.TablDanRev.SetRowCount(3);
    t.TablDanRev.SetCells(0, 2, QStringLiteral("88"));
    TReportSource s;
    s.Tables = &t;
    s.EmergencyVariant = QStringLiteral("Пожар в стволе");
    struct Case {
        int page;
        bool emergency;
        const char* first;
        const char* number;
    } cases[] = {{0, false, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"},
                 {5, false, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"},
                 {5, true, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"},
                 {6, true, "Аварийный режим Пожар в стволе", "   88"},
                 {6, false, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"},
                 // The pages after it (the goaf's, shown by a goaf
                 // calculation, refused or not) read as it does.
                 {7, false, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"},
                 {7, true, "Аварийный режим Пожар в стволе", "   88"},
                 {8, false, "    О Б Щ А Я  Т А Б Л И Ц А", "   77"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.page << (c.emergency ? " emergency" : " normal"));
        s.ActivePage = c.page;
        s.Emergency = c.emergency;
        const QStringList lines = GeneralTableReportLines(s, defaultPrintedColumns());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines[0], QString::fromUtf8(c.first));
        EXPECT_TRUE(lines.join('\n').contains(QStringLiteral("!") + QString::fromUtf8(c.number) +
                                              QStringLiteral("!")));
        // The fans' table reads the same grids.
        EXPECT_FALSE(FansReportLines(s).isEmpty());
    }
}

TEST(GeneralTableReport, RuleLinesFollowThePrintedFields) {
    TColSettings cols(kPrintedColumnCount);
    for (auto& c : cols)
        c.Printed = false;
    cols[0].Printed = true;
    cols[19].Printed = true; // "%8s"
    cols[20].Printed = true; // beyond the general table's columns
    TAStringGrid g;
    g.SetColCount(kDataColCount);
    g.SetRowCount(3);
    g.SetFixedRows(2);
    g.SetCells(0, 2, QStringLiteral("5"));
    g.SetCells(19, 2, QStringLiteral("12.5"));
    Utils_SetDecimalSeparator(QLatin1Char(','));
    const QStringList lines = TextReportGeneralTable(g, cols);
    Utils_SetDecimalSeparator(QChar());
    EXPECT_EQ(lines[1], QStringLiteral("---------------!"));
    EXPECT_EQ(lines[4], QStringLiteral("!--------------!"));
    EXPECT_EQ(lines[5], QStringLiteral("!    5!    12,5!"));
    EXPECT_EQ(lines[6], QStringLiteral("---------------!"));
}

// A goaf value the calculation stored at full precision stands in its field
// as the window shows it; a typed one as written.
TEST(GeneralTableReport, FullPrecisionValuesKeepTheirFields) {
    TColSettings cols(kPrintedColumnCount);
    for (auto& c : cols)
        c.Printed = false;
    cols[0].Printed = true;
    cols[4].Printed = true; // "%7s"
    cols[6].Printed = true; // "%5s"
    TAStringGrid g;
    g.SetColCount(kDataColCount);
    g.SetRowCount(4);
    g.SetFixedRows(2);
    g.SetCells(0, 2, QStringLiteral("118"));
    g.SetCells(dcResistance, 2, QStringLiteral("0.603050250347251"));
    g.SetCells(dcSection, 2, QStringLiteral("18.7466666666667"));
    g.SetCells(0, 3, QStringLiteral("5"));
    g.SetCells(dcResistance, 3, QStringLiteral("0.0123"));
    g.SetCells(dcSection, 3, QStringLiteral("12.5"));
    const SeparatorGuard comma(QLatin1Char(','));
    const QStringList lines = TextReportGeneralTable(g, cols);
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[5], QStringLiteral("!  118! 0,6031!18,75!"));
    EXPECT_EQ(lines[6], QStringLiteral("!    5! 0,0123! 12,5!"));
}

TEST(FansReport, NamesFromTheBranchRowsAndNoneForAMissingBranch) {
    TAStringGrid branches;
    fillSmallBranchGrid(branches);
    TAStringGrid fans;
    fans.SetColCount(kVenColCount);
    fans.SetRowCount(5);
    fans.SetFixedRows(2);
    fans.SetRows(0, {"Номер", "Тип вентилятора", "Угол", "", "", "", "Расход", "Депрессия"});
    fans.SetRows(1, {"ветви", "", "лоп.", "", "", "", "м3/с", "мм"});
    fans.SetRows(2, {"1", "ВЦ-25М главного проветривания", "30", "", "", "", "45.67", "210.5"});
    fans.SetRows(3, {"7", "ВОД-21", "-15", "", "", "", "12", "95"});
    fans.SetRows(4, {"10", "ВОД-30", "25", "", "", "", "75.77", "180"});
    const QStringList lines = TextReportFans(branches, fans);
    const QStringList expected{"    Х А Р А К Т Е Р И С Т И К А   В Е Н Т И Л Я Т О Р О В",
                               "----------------------------------------------------------------!",
                               "!Номер!Тип вентилятора!   Угол! Расход!Депрессия!   Наименование!",
                               "!ветви!               !   лоп.!   м3/с!       мм!   Наименование!",
                               "!---------------------------------------------------------------!",
                               "!    1!ВЦ-25М главного!     30!  45.67!    210.5! Ствол клетевой!",
                               "!    7!         ВОД-21!    -15!     12!       95!               !",
                               "!   10!         ВОД-30!     25!  75.77!      180!    Вент. ствол!",
                               "----------------------------------------------------------------!"};
    EXPECT_EQ(lines, expected);
}

TEST(FansReport, EmergencyPageUsesTheCopiesWhileTheStateLasts) {
    TNetworkTables t;
    t.TablVenRev.SetRowCount(3);
    t.TablVenRev.SetCells(0, 2, QStringLiteral("4"));
    t.TablDanRev.SetRowCount(3);
    t.TablDanRev.SetCells(0, 2, QStringLiteral("4"));
    t.TablDanRev.SetCells(15, 2, QStringLiteral("Штольня"));
    TReportSource s;
    s.Tables = &t;
    s.ActivePage = 6;
    s.Emergency = true;
    s.EmergencyVariant = QStringLiteral("A1");
    const QStringList lines = FansReportLines(s);
    EXPECT_EQ(lines[0], QStringLiteral("Аварийный режим A1"));
    EXPECT_TRUE(lines[6].endsWith(QStringLiteral("        Штольня!")));
    // Once the emergency state ended the page reports the working grids.
    s.Emergency = false;
    EXPECT_EQ(FansReportLines(s).value(0),
              QStringLiteral("    Х А Р А К Т Е Р И С Т И К А   В Е Н Т И Л Я Т О Р О В"));
}

// No analysis fills the emergency copies: on the page "Устойчивость" in the
// emergency state the general table and the fans print the grids, as their
// Word and Excel forms do, and the title names the emergency only when the
// grids hold an emergency run's flows (a single fire's, not the normal ones
// a summary or a refused run leaves).
TEST(GeneralTableReport, EmergencyTitleOnlyOverAnEmergencyRunsFigures) {
    const struct {
        const char* What;
        const char* EmergencyFlow; // column 12 of branch 7
        const char* NormalFlow;    // column 11
        bool Titled;
    } cases[] = {
        {"a single fire's flows", "12.5", "", true},
        {"the normal flows a summary or a refused run leaves", "", "11.25", false},
        {"no flows at all", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TNetworkTables t;
        t.TablData.SetRowCount(3);
        t.TablData.SetCells(dcNumber, 2, QStringLiteral("7"));
        t.TablData.SetCells(dcName, 2, QStringLiteral("Ствол"));
        t.TablData.SetCells(dcFlowEmergency, 2, QString::fromUtf8(c.EmergencyFlow));
        t.TablData.SetCells(dcFlowNormal, 2, QString::fromUtf8(c.NormalFlow));
        t.TablVen.SetRowCount(3);
        t.TablVen.SetCells(vcNumber, 2, QStringLiteral("7"));
        t.TablVen.SetCells(vcFlow, 2, QStringLiteral("64.25"));
        TReportSource s;
        s.Tables = &t;
        s.ActivePage = 6;
        s.Emergency = true;
        s.EmergencyVariant = QStringLiteral("A1");
        const QStringList general = GeneralTableReportLines(s, defaultPrintedColumns());
        const QStringList fans = FansReportLines(s);
        ASSERT_FALSE(general.isEmpty());
        ASSERT_FALSE(fans.isEmpty());
        EXPECT_EQ(general[0] == QStringLiteral("Аварийный режим A1"), c.Titled) << general[0].toStdString();
        EXPECT_EQ(fans[0] == QStringLiteral("Аварийный режим A1"), c.Titled) << fans[0].toStdString();
        // The branch's row and the fan's figures are printed.
        EXPECT_TRUE(general.join('\n').contains(QStringLiteral("!    7!"))) << general.join('\n').toStdString();
        EXPECT_TRUE(fans.join('\n').contains(QStringLiteral("  64.25!"))) << fans.join('\n').toStdString();
    }
}

// While the grids hold an emergency's flows (the normal column empty) the
// general table prints the emergency column in the place of the normal one,
// so that the table prints the flows it is about; over the normal flows, or
// with the emergency column printed already, the columns stay as chosen.
TEST(GeneralTableReport, AnEmergencysTablePrintsItsFlows) {
    const struct {
        const char* What;
        const char* EmergencyFlow; // column 12 of branch 7
        const char* NormalFlow;    // column 11
        bool EmergencyPrinted;     // column 12 chosen as well
        const char* Printed;       // the flow printed in the row
        const char* Heading;       // the heading of its column
    } cases[] = {
        {"a fire's flows", "12.5", "", false, "12.5", "ав.реж"},
        {"the normal flows", "", "11.25", false, "11.25", "нор.реж"},
        {"a fire's flows, both columns chosen", "12.5", "", true, "12.5", "нор.реж"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TNetworkTables t;
        t.TablData.SetRowCount(3);
        t.TablData.SetCells(dcFlowNormal, 0, QStringLiteral("Расход"));
        t.TablData.SetCells(dcFlowNormal, 1, QStringLiteral("нор.реж"));
        t.TablData.SetCells(dcFlowEmergency, 0, QStringLiteral("Расход"));
        t.TablData.SetCells(dcFlowEmergency, 1, QStringLiteral("ав.реж"));
        t.TablData.SetCells(dcNumber, 2, QStringLiteral("7"));
        t.TablData.SetCells(dcFlowEmergency, 2, QString::fromUtf8(c.EmergencyFlow));
        t.TablData.SetCells(dcFlowNormal, 2, QString::fromUtf8(c.NormalFlow));
        TColSettings columns = defaultPrintedColumns();
        columns[dcFlowEmergency].Printed = c.EmergencyPrinted;
        TReportSource s;
        s.Tables = &t;
        const QString general = GeneralTableReportLines(s, columns).join('\n');
        EXPECT_TRUE(general.contains(QString::fromUtf8(c.Printed))) << general.toStdString();
        EXPECT_TRUE(general.contains(QString::fromUtf8(c.Heading))) << general.toStdString();
        // The Word and Excel tables take the same columns.
        const TColSettings chosen = ColumnsForFlowsOf(columns, t.TablData);
        int printed = 0;
        for (const TColSetting& col : chosen)
            printed += col.Printed;
        EXPECT_EQ(printed, 10 + int(c.EmergencyPrinted));
    }
}

TEST(StatisticsReport, VariantOrEmergencyLine) {
    TReportSource s;
    s.SchemeName = QStringLiteral("Шахта Северная");
    s.Variant = QStringLiteral("Вариант 2");
    s.EmergencyVariant = QStringLiteral("Пожар");
    s.BranchCount = QStringLiteral("154");
    s.NodeCount = QStringLiteral("121");
    EXPECT_EQ(StatisticsReportLines(s, false),
              QStringList({"Шахта Северная", "Вариант 2", "Количество ветвей 154",
                           "Количество узлов 121"}));
    EXPECT_EQ(StatisticsReportLines(s, true),
              QStringList({"Шахта Северная", "Аварийный режим Пожар", "Количество ветвей 154",
                           "Количество узлов 121"}));
}

TEST(PlainTableText, SeparatorsAndWidthsByTheDecimalSeparator) {
    TAStringGrid g;
    fillSmallBranchGrid(g);
    TColSettings cols = defaultPrintedColumns();
    for (auto& c : cols)
        c.Printed = false;
    cols[0].Printed = true;
    cols[15].Printed = true;
    cols[21].Printed = true;
    g.SetCells(21, 0, QStringLiteral("Люди"));
    g.SetCells(21, 2, QStringLiteral("12"));
    struct Case {
        QChar sep;
        const char* widths;
    } cases[] = {{QLatin1Char('.'), "1.50 4.00 1.50 "}, {QLatin1Char(','), "1,50 4,00 1,50 "}};
    for (const Case& c : cases) {
        SeparatorGuard guard(c.sep);
        const QString text = BuildPlainTableText(QStringLiteral("Шахта"), QStringLiteral("В1"),
                                                 QStringLiteral("3"), QStringLiteral("3"), g, cols);
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        const QStringList expected{"23",
                                   QString::fromUtf8(c.widths),
                                   "Шахта",
                                   "В1",
                                   "Количество ветвей 3",
                                   "Количество узлов 3",
                                   QString(60, QLatin1Char(' ')) + QStringLiteral("Таблица"),
                                   "Номер ветви ;Наименование выработки ;Люди ",
                                   "1; Ствол клетевой; 12",
                                   "2; Очистной забой 1-й лавы; ",
                                   "10; Вент. ствол; "};
        EXPECT_EQ(lines, expected);
    }
    // An empty variant leaves its line out.
    const QString noVariant = BuildPlainTableText(
        QStringLiteral("Шахта"), QString(), QStringLiteral("3"), QStringLiteral("3"), g, cols);
    EXPECT_EQ(noVariant.split(QStringLiteral("\r\n"))[3], QStringLiteral("Количество ветвей 3"));
}

TEST(ReportLimit, SumMustStayBelowTheLimit) {
    EXPECT_TRUE(ReportFits(0, kReportSizeLimit - 1));
    EXPECT_FALSE(ReportFits(0, kReportSizeLimit));
    EXPECT_FALSE(ReportFits(1, kReportSizeLimit - 1));
    EXPECT_EQ(JoinReportLines({"a", "b"}), QStringLiteral("a\r\nb"));
}

// The consumer table of the flows a file keeps: the consumers a run lists
// (a required flow above 0.09 m3/s, in either flow unit), with the flows as
// the branch table holds them, and nothing when no branch holds a flow.
TEST(KeptResultsReports, ConsumersOfTheFlowsTheBranchTableHolds) {
    SeparatorGuard comma(QLatin1Char(','));
    struct Row {
        const char* number;
        const char* required;
        const char* flow;
    };
    const struct {
        const char* what;
        int unitsFactor;
        std::vector<Row> rows;
        QStringList listed; // branch numbers; empty: no table at all
    } cases[] = {
        {"m3/s",
         1,
         {{"5", "2.5", "2,0"}, {"6", "0,09", "1"}, {"7", "", "3"}, {"8", "0,1", ""}},
         {"5", "8"}},
        {"m3/min", 60, {{"5", "6", "5"}, {"6", "5,3", "9"}, {"7", "120", "90"}}, {"5", "7"}},
        {"no flow computed", 1, {{"5", "2.5", ""}, {"6", "3", " "}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TAStringGrid g(kDataColCount, 2 + int(c.rows.size()), 0, 2);
        for (int i = 0; i < int(c.rows.size()); ++i) {
            g.SetCells(dcNumber, 2 + i, QString::fromLatin1(c.rows[i].number));
            g.SetCells(dcStartNode, 2 + i, QStringLiteral("1"));
            g.SetCells(dcEndNode, 2 + i, QStringLiteral("2"));
            g.SetCells(dcRequiredFlow, 2 + i, QString::fromLatin1(c.rows[i].required));
            g.SetCells(dcFlowNormal, 2 + i, QString::fromLatin1(c.rows[i].flow));
        }
        const QStringList lines = KeptConsumerReportLines(g, c.unitsFactor);
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(lines.isEmpty()) << lines.join('\n').toStdString();
            continue;
        }
        QStringList numbers;
        for (const QString& l : lines)
            if (l.startsWith(QLatin1Char('!')) && l.mid(1, 4).trimmed().toInt() > 0)
                numbers << l.mid(1, 4).trimmed();
        EXPECT_EQ(numbers, c.listed);
        EXPECT_TRUE(
            lines.contains(QStringLiteral("        Д А Н Н Ы Е   О   П О Т Р Е Б И Т Е Л Я Х")));
    }
    // Branch 5 of the first case: 2,5 required, 2,0 flowing, 80 %.
    TAStringGrid g(kDataColCount, 3, 0, 2);
    g.SetRows(2, {"5", "1", "2"});
    g.SetCells(dcRequiredFlow, 2, QStringLiteral("2.5"));
    g.SetCells(dcFlowNormal, 2, QStringLiteral("2,0"));
    EXPECT_TRUE(KeptConsumerReportLines(g, 1).contains(
        QStringLiteral("!   5 !   1    !   2 !   2,5     !   2,0   !  80,0   ! ") +
        QString(25, QLatin1Char(' ')) + QStringLiteral("!")));
    // A consumer whose flow the table does not hold (added after the run)
    // shows "-" for its flow and supply, never a computed-looking 0.
    g.SetRowCount(4);
    g.SetRows(3, {"8", "1", "2"});
    g.SetCells(dcRequiredFlow, 3, QStringLiteral("1,5"));
    EXPECT_TRUE(KeptConsumerReportLines(g, 1).contains(
        QStringLiteral("!   8 !   1    !   2 !   1,5     !     -   !     -   ! ") +
        QString(25, QLatin1Char(' ')) + QStringLiteral("!")))
        << KeptConsumerReportLines(g, 1).join('\n').toStdString();
}

// The pressures the node table keeps, in node number order; rows without a
// number or a pressure are not listed.
TEST(KeptResultsReports, PressuresTheNodeTableKeeps) {
    SeparatorGuard comma(QLatin1Char(','));
    TAStringGrid g(kNodeColCount, 6, 0, 2);
    g.SetRows(2, {"12", "-115.834"});
    g.SetRows(3, {"3", "0"});
    g.SetRows(4, {"", "5"});
    g.SetRows(5, {"7", ""});
    const QVector<TNodePressureText> kept = KeptNodePressures(g);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].Number, 3);
    EXPECT_EQ(kept[0].Pressure, QStringLiteral("    0,00"));
    EXPECT_EQ(kept[1].Number, 12);
    EXPECT_EQ(kept[1].Pressure, QStringLiteral(" -115,83"));
}
