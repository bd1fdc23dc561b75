// The regulated distributions and the refusals of the analyses on the example
// mine, as the user meets them: the flows shown balance at every node on the
// page "Сеть" (a branch the regulation turned shows a negative flow), a
// distribution that cannot be made says so in red in the header with the
// branch at fault, and a refused fire says one cause in its box, its header
// and the log, leaving the flows shown before.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "CadLog.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "fData.h"

#include <QLabel>
#include <QMap>
#include <QSet>

#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The magnitudes of the example's optimal distribution, branch by branch in
// the rows' order, as the regulation gave them before its turned branches
// were shown with their sign.
constexpr const char* kExampleOptimalMagnitudes =
    "1=57.21 2=61.03 3=57.21 4=61.03 5=118.24 6=113.01 7=5.23 8=5.23 9=64.73 "
    "10=50.02 11=49.86 12=37.86 13=51.51 14=35.85 15=32.85 16=32.67 17=14.71 "
    "18=14.71 19=14.71 20=12.00 21=12.00 22=12.00 23=35.67 24=4.50 25=2.19 26=0.16 "
    "27=0.16 28=15.66 29=15.66 30=15.66 31=15.65 32=15.65 33=15.65 34=3.00 35=3.00 "
    "36=2.00 37=2.72 38=17.43 39=17.59 40=29.59 41=67.45 42=67.45 43=71.05 44=0.72 "
    "45=14.94 46=17.94 47=18.12 48=50.79 49=50.79 50=50.79 51=0.18 52=17.02 53=4.50 "
    "54=31.17 55=3.60";

TAStringGrid& data() {
    return NetworkTables().TablData;
}

class RegulatedRunsTest : public ExampleOnScreenTest {
public:
    static QString Header() { return DrawWin->PanelSost->text(); }
    static QColor HeaderColour() {
        return DrawWin->PanelSost->palette().color(QPalette::WindowText);
    }

    // Takes a branch out of the calculation as the property grid's number
    // menu does.
    void TakeOut(int32_t branch) {
        const int index = Doc().IndexOfBranchNumber(branch);
        ASSERT_GE(index, 0) << branch;
        Doc().Select(index);
        ApplyPropertyMenuCommand(Doc(), {QStringLiteral("Убрать из расчета"), false, branch}, 3,
                                 false);
        ASSERT_EQ(data().Cells(dcNumber, FindBranchRow(-branch)), QString::number(-branch));
        Doc().Select(-1);
    }

    void EmptyResistance(int32_t branch) {
        const int row = FindBranchRow(branch);
        ASSERT_GE(row, 0);
        data().SetCells(dcResistance, row, QString());
        data().SetCells(dcAeroCoef, row, QString());
        DataGridModified = true;
    }

    // The first node under ground whose air is not kept by the flows of the
    // page "Сеть" (each branch's flow from its start node to its end node,
    // as the page shows it to two decimals), as "node: in / out"; empty when
    // every node balances.
    static QString UnbalancedNodeOnPage() {
        QSet<int32_t> surface;
        for (int i = 1; i <= NodeCount; ++i)
            if (NodeArray[i].SurfaceKind != 0)
                surface.insert(NodeArray[i].Number);
        struct TAt {
            double In = 0, Out = 0;
            int Branches = 0;
        };
        QMap<int32_t, TAt> at;
        int shown = 0;
        for (int r = data().FixedRows(); r < data().RowCount(); ++r) {
            if (CellInt(data(), dcNumber, r) <= 0)
                continue;
            double q = 0;
            if (!TryTextToFloat(data().Cells(dcFlowNormal, r), q))
                continue;
            ++shown;
            const int32_t s = CellInt(data(), dcStartNode, r);
            const int32_t e = CellInt(data(), dcEndNode, r);
            (q >= 0 ? at[s].Out : at[s].In) += std::abs(q);
            (q >= 0 ? at[e].In : at[e].Out) += std::abs(q);
            ++at[s].Branches;
            ++at[e].Branches;
        }
        if (shown == 0)
            return QStringLiteral("no flow shown");
        for (auto it = at.cbegin(); it != at.cend(); ++it) {
            if (surface.contains(it.key()))
                continue;
            // Each flow is shown rounded to 0,005.
            if (std::abs(it->In - it->Out) > 0.005 * it->Branches + 1e-9)
                return QStringLiteral("node %1: %2 in, %3 out")
                    .arg(it.key())
                    .arg(it->In, 0, 'f', 2)
                    .arg(it->Out, 0, 'f', 2);
        }
        return QString();
    }

    static QStringList FlowsShown() {
        QStringList out;
        for (int r = data().FixedRows(); r < data().RowCount(); ++r)
            out << data().Cells(dcNumber, r) + QLatin1Char('=') + data().Cells(dcFlowNormal, r);
        return out;
    }
};

// Each case: what the user changed, the distribution run, and whether it
// must be refused (naming a branch) or shown with flows that balance at
// every node, and whether a distribution shown comes with the verdict that
// the fans cannot supply every consumer.
TEST_F(RegulatedRunsTest, DistributionsShownBalanceAndRefusalsNameTheBranch) {
    enum TExpect { Balanced, Refused };
    const auto faces = [](std::initializer_list<int32_t> branches, const char* flow) {
        return [branches = std::vector<int32_t>(branches), flow](RegulatedRunsTest&) {
            for (int32_t branch : branches)
                data().SetCells(dcRequiredFlow, FindBranchRow(branch), QString::fromUtf8(flow));
            DataGridModified = true;
        };
    };
    const struct {
        const char* What;
        std::function<void(RegulatedRunsTest&)> Change;
        const char* Item;
        const char* Title;
        TExpect Expect;
        int32_t Named; // the branch the refusal must name, 0: any
        bool Verdict = false;
    } cases[] = {
        {"untouched, optimal", {}, "N36", "Опт.распределение", Balanced, 0},
        {"untouched, ideal", {}, "N37", "Идеальн.распределение", Balanced, 0},
        {"face 29 at 30, optimal", faces({29}, "30"), "N36", "Опт.распределение", Balanced, 0,
         true},
        {"face 29 at 30, ideal", faces({29}, "30"), "N37", "Идеальн.распределение", Balanced, 0,
         true},
        {"faces 29 and 32 at 60, optimal", faces({29, 32}, "60"), "N36", "Опт.распределение",
         Balanced, 0, true},
        {"faces 29 and 32 at 60, ideal", faces({29, 32}, "60"), "N37", "Идеальн.распределение",
         Balanced, 0, true},
        {"branch 5 taken out, optimal", [](RegulatedRunsTest& t) { t.TakeOut(5); }, "N36",
         "Опт.распределение", Balanced, 0, true},
        {"branch 5 taken out, ideal", [](RegulatedRunsTest& t) { t.TakeOut(5); }, "N37",
         "Идеальн.распределение", Balanced, 0, true},
        {"branch 42's resistance emptied, optimal",
         [](RegulatedRunsTest& t) { t.EmptyResistance(42); }, "N36", "Опт.распределение", Refused,
         42},
        {"branch 42's resistance emptied, ideal",
         [](RegulatedRunsTest& t) { t.EmptyResistance(42); }, "N37", "Идеальн.распределение",
         Refused, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        if (c.Change)
            c.Change(*this);
        const QStringList before = FlowsShown();
        BoxCalls().clear();
        Trigger(c.Item);
        const bool refused = Header().startsWith(kRunNotMadeText);
        if (c.Expect == Balanced) {
            EXPECT_FALSE(refused) << Header().toStdString();
        }
        if (c.Expect == Refused) {
            EXPECT_TRUE(refused) << Header().toStdString();
        }
        if (refused) {
            const QString prefix =
                kRunNotMadeText + QString::fromUtf8(c.Title) + QStringLiteral(": ");
            EXPECT_TRUE(Header().startsWith(prefix)) << Header().toStdString();
            EXPECT_EQ(HeaderColour(), ErrorTextColor());
            if (c.Named > 0) {
                EXPECT_TRUE(Header().contains(QStringLiteral("ветвь %1 ").arg(c.Named)))
                    << Header().toStdString();
            } else {
                EXPECT_TRUE(Header().contains(QStringLiteral("ветвь ")) ||
                            Header().contains(QStringLiteral("узел ")))
                    << Header().toStdString();
            }
            // The reason stands in the log as said; the flows shown before
            // stay, and no box tells of another cause.
            // The header adds that the flows shown are of the data before.
            QString reason = Header().mid(prefix.size());
            if (reason.endsWith(kDataChangedSince))
                reason.chop(kDataChangedSince.size());
            EXPECT_FALSE(LogLines().filter(reason).isEmpty())
                << reason.toStdString() << "\n"
                << LogLines().join('\n').toStdString();
            EXPECT_EQ(FlowsShown().join(' ').toStdString(), before.join(' ').toStdString());
            EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        } else {
            EXPECT_EQ(Header().toStdString(), c.Title);
            EXPECT_EQ(UnbalancedNodeOnPage().toStdString(), "");
            EXPECT_EQ(BoxTexts().contains(
                          QStringLiteral("Обеспечение потребителей невозможно. См.Потребители")),
                      c.Verdict)
                << BoxTexts().join('\n').toStdString();
        }
    }
}

// The example's optimal distribution turns the branches whose air runs
// against their drawing; their flows are shown with the sign, and the
// magnitudes are those the regulation gave before they were.
TEST_F(RegulatedRunsTest, OptimalDistributionOfTheExampleKeepsItsFlows) {
    Trigger("N36");
    ASSERT_EQ(Header(), QStringLiteral("Опт.распределение"));
    QStringList magnitudes;
    int negative = 0;
    for (int r = data().FixedRows(); r < data().RowCount(); ++r) {
        const QString q = data().Cells(dcFlowNormal, r);
        negative += q.startsWith(QLatin1Char('-'));
        magnitudes << data().Cells(dcNumber, r) + QLatin1Char('=') +
                          (q.startsWith(QLatin1Char('-')) ? q.mid(1) : q);
    }
    EXPECT_GT(negative, 0);
    if (qEnvironmentVariableIsSet("VZ_DUMP_FLOWS"))
        std::printf("%s\n", qPrintable(magnitudes.join(' ')));
    EXPECT_EQ(magnitudes.join(' ').toStdString(), std::string(kExampleOptimalMagnitudes));
}

// A fire in 29 after branch 5 was taken out of the calculation: one cause,
// naming branch 5 and the command that brings it back, in the box, the
// header and the log, and the flows shown before stay shown.
TEST_F(RegulatedRunsTest, AFireRefusedForABranchTakenOutSaysOneCause) {
    Trigger("Zad_ER");
    TakeOut(5);
    const QStringList before = FlowsShown();
    Doc().Select(Doc().IndexOfBranchNumber(29));
    BoxCalls().clear();
    Trigger("Zad_Pojar");
    ASSERT_EQ(BoxTexts().size(), 1) << BoxTexts().join('\n').toStdString();
    const QString box = BoxTexts().front();
    EXPECT_TRUE(box.startsWith(QStringLiteral("В сети есть ветви с отрицательным номером")));
    EXPECT_TRUE(box.contains(QStringLiteral("ветвь 5 ")));
    EXPECT_TRUE(box.contains(QStringLiteral("\"Ввести в расчет\"")));
    // The header adds that the flows shown are of the data before.
    EXPECT_EQ(Header().toStdString(),
              (kRunNotMadeText + QStringLiteral("пожар в ветви 29: ") + box + kDataChangedSince)
                  .toStdString());
    EXPECT_EQ(HeaderColour(), ErrorTextColor());
    const QStringList errors = LogLines().filter(QStringLiteral("E: "));
    ASSERT_EQ(errors.size(), 1) << LogLines().join('\n').toStdString();
    EXPECT_TRUE(errors.front().endsWith(box)) << errors.front().toStdString();
    EXPECT_TRUE(LogLines().filter(QStringLiteral("W: ")).isEmpty())
        << LogLines().join('\n').toStdString();
    EXPECT_EQ(FlowsShown().join(' ').toStdString(), before.join(' ').toStdString());
}

// The summaries on data their runs refuse: the header says in red that the
// summary was not made, naming the branch at fault, and no box gives
// another cause (no "no branches" for a network whose run was refused).
TEST_F(RegulatedRunsTest, SummariesRefusedSayTheirOneCause) {
    const struct {
        const char* What;
        std::function<void(RegulatedRunsTest&)> Change;
        const char* Item;
        std::deque<int> Answers; // the fire summary's question
        const char* Named;
    } cases[] = {
        {"42's resistance emptied, device summary",
         [](RegulatedRunsTest& t) { t.EmptyResistance(42); },
         "Zad_ObUst",
         {},
         "ветвь 42 "},
        {"42's resistance emptied, fire summary",
         [](RegulatedRunsTest& t) { t.EmptyResistance(42); },
         "Zad_PogUst",
         {ID::YES},
         "ветвь 42 "},
        {"branch 5 taken out, fire summary",
         [](RegulatedRunsTest& t) { t.TakeOut(5); },
         "Zad_PogUst",
         {},
         "ветвь 5 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        c.Change(*this);
        BoxCalls().clear();
        BoxAnswers() = c.Answers;
        Trigger(c.Item);
        BoxAnswers().clear();
        EXPECT_TRUE(Header().startsWith(kRunNotMadeText)) << Header().toStdString();
        EXPECT_TRUE(Header().contains(QString::fromUtf8(c.Named))) << Header().toStdString();
        EXPECT_EQ(HeaderColour(), ErrorTextColor());
        for (const QString& box : BoxTexts()) {
            if (!box.startsWith(QStringLiteral("Делать расчет"))) {
                EXPECT_TRUE(Header().contains(box)) << box.toStdString();
            }
        }
    }
}

} // namespace
