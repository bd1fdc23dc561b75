// What the scheme window, the data window and the text reports show after
// the runs, on the example mine, as a user meets it: the pressures of the
// regulated distributions, the reports after a stability summary, the labels
// after a report window was closed and a new document after the example.
//
// VZ_GRAB_DIR=<folder> saves the pictures the tests look at.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "CadLog.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TextReports.h"
#include "VentPressure.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fOtchetRE.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <cmath>

namespace {

class LastRunShownTest : public ExampleOnScreenTest {
protected:
    void TearDown() override {
        CloseReports();
        ExampleOnScreenTest::TearDown();
    }
    // The text of the report window a report item opens.
    QString Report(const char* item) {
        const qsizetype before = OpenReportWindows().size();
        Trigger(item);
        const QList<TReportRE*> list = OpenReportWindows();
        if (list.size() != before + 1)
            return QStringLiteral("<no report window>");
        return list.last()->Editor->toPlainText();
    }
    static void CloseReports() {
        for (TReportRE* w : OpenReportWindows()) {
            w->Editor->document()->setModified(false);
            w->close();
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The scheme window made the active window again, as a click on it does.
    static void ActivateScheme() {
        DrawWin->activateWindow();
        QApplication::setActiveWindow(DrawWin);
        QApplication::processEvents();
        ASSERT_TRUE(DrawWin->isActiveWindow());
    }
    // Each numbered branch's flow label, by number.
    QHash<int32_t, QString> FlowLabels() {
        QHash<int32_t, QString> out;
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0)
                out[b->Number] = b->DataBox.Texts[0];
        return out;
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    static QStringList Column(const TAStringGrid& g, int col) {
        QStringList out;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            out << g.Cells(col, r);
        return out;
    }
    static QString NormalFlowOf(int32_t branch) {
        return NetworkTables().TablData.Cells(dcFlowNormal, FindBranchRow(branch));
    }
};

// ---- the pressures of the regulated distributions

// After "Опт.распределение" and "Идеальн.распределение" the node grid and the
// page "Давление" hold the pressures of that distribution: across every
// airway the pressure falls by the depression its row shows, and most nodes
// differ from the normal run's.
TEST_F(LastRunShownTest, TheNodeGridAndThePressurePageShowTheRegulatedRunsPressures) {
    const TAStringGrid& nodes = NetworkTables().TablDavl;
    const TAStringGrid& branches = NetworkTables().TablData;
    for (const char* item : {"N36", "N37"}) {
        SCOPED_TRACE(item);
        Trigger("Zad_ER");
        const QStringList normal = Column(nodes, ncPressure);
        const QString normalPage = RVForm->MemoDavl->toPlainText();
        Trigger(item);
        ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

        QHash<int32_t, double> pressure;
        for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
            if (const int n = CellInt(nodes, ncNumber, r); n > 0)
                pressure[n] = CellFloat(nodes, ncPressure, r);
        ASSERT_EQ(pressure.size(), 44);
        int airways = 0;
        for (int r = branches.FixedRows(); r < branches.RowCount(); ++r) {
            const int32_t number = CellInt(branches, dcNumber, r);
            if (number <= 0 || !branches.Cells(dcType, r).trimmed().isEmpty())
                continue;
            const int32_t from = CellInt(branches, dcStartNode, r);
            const int32_t to = CellInt(branches, dcEndNode, r);
            ASSERT_TRUE(pressure.contains(from) && pressure.contains(to)) << number;
            // The surface stands at 0 at every mouth: a branch from it closes
            // a loop through the surface that the walk does not follow.
            if (pressure[from] == 0 || pressure[to] == 0)
                continue;
            // The grid's values are rounded to hundredths.
            EXPECT_NEAR(pressure[from] - pressure[to], CellFloat(branches, dcDepression, r), 0.03)
                << "branch " << number;
            ++airways;
        }
        EXPECT_GT(airways, 30);

        int changed = 0;
        const QStringList regulated = Column(nodes, ncPressure);
        for (int i = 0; i < regulated.size(); ++i)
            changed += regulated[i] != normal.value(i);
        EXPECT_GT(changed, 30);
        RVForm->SetActivePage(rvpNodes);
        vztest::SaveShot(RVForm->grab().toImage(), QStringLiteral("nodes_after_%1.png").arg(item));
        // The page shows the same run as the grid.
        const QString page = RVForm->MemoDavl->toPlainText();
        EXPECT_NE(page, normalPage);
        for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r) {
            if (CellInt(nodes, ncNumber, r) > 0) {
                EXPECT_TRUE(page.contains(ShownNumberText(nodes.Cells(ncPressure, r))))
                    << "node " << nodes.Cells(ncNumber, r).toStdString();
            }
        }
    }
}

// ---- the text reports after a summary

// A stability summary leaves the emergency state; the next normal run, or
// the view "Нормальное распределение", ends it, and the general table, the
// fans and the statistics read the normal distribution again.
TEST_F(LastRunShownTest, TextReportsReadTheNormalDistributionOnceTheSummarysStateEnded) {
    const struct {
        const char* Summary;
        const char* Then;
    } cases[] = {{"Zad_ObUst", "Zad_ER"},
                 {"Zad_ObUst", "miNormVozd"},
                 {"Zad_PogUst", "Zad_ER"},
                 {"Zad_PogUst", "miNormVozd"}};
    const int rows = NetworkTables().TablData.RowCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Summary << " then " << c.Then);
        Trigger("Zad_ER");
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO); // the fire summary: by the branches' type
        Trigger(c.Summary);
        EXPECT_EQ(RVForm->ActivePage(), int(rvpStability));
        // The summary leaves the normal distribution in the grids and on the
        // scheme: its statistics name no emergency.
        EXPECT_EQ(Report("N16").split('\n').value(1), RVForm->NameVar->text());

        Trigger(c.Then);
        const QStringList general = Report("N17").split('\n');
        EXPECT_EQ(general.value(0), QStringLiteral("Нормальное воздухораспределение"));
        EXPECT_EQ(general.value(1), QStringLiteral("    О Б Щ А Я  Т А Б Л И Ц А"));
        EXPECT_EQ(general.size(), 5 + rows);
        // The example's main fan branch and its flow as the window shows it.
        EXPECT_TRUE(general.join('\n').contains(ShownNumberText(NormalFlowOf(1))));
        const QStringList fans = Report("N18").split('\n');
        EXPECT_EQ(fans.value(1),
                  QStringLiteral("    Х А Р А К Т Е Р И С Т И К А   В Е Н Т И Л Я Т О Р О В"));
        EXPECT_GT(fans.size(), 5);
        const QStringList statistics = Report("N16").split('\n');
        EXPECT_EQ(statistics.value(1), RVForm->NameVar->text());
        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        vztest::SaveShot(OpenReportWindows().last()->grab().toImage(),
                         QStringLiteral("statistics_%1_%2.png").arg(c.Summary, c.Then));
        Report("N17");
        vztest::SaveShot(OpenReportWindows().last()->grab().toImage(),
                         QStringLiteral("general_%1_%2.png").arg(c.Summary, c.Then));
        CloseReports();
    }
}

// ---- the normal view after a single analysis

// A device failure or a fire empties the normal flow column: the grids hold
// only the analysis's flows. "Нормальное распределение" then hides the
// analysis's marks and keeps its flows and header, so that no header stands
// over a scheme without flows.
TEST_F(LastRunShownTest, TheNormalViewAfterASingleAnalysisKeepsItsFlowsAndHeader) {
    const struct {
        const char* What;
        int32_t Branch;
        const char* Type; // given to the branch first, or nothing
        const char* Task;
        const char* Header;
    } cases[] = {
        {"device failure", 25, "АУ", "Zad_OtkazVU", "Отказ вент. устройства в ветви 25 "},
        {"fire", 26, nullptr, "Zad_Pojar", "Пожар в ветви 26 "},
    };
    TAStringGrid& data = NetworkTables().TablData;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Trigger("Zad_ER");
        const int row = FindBranchRow(c.Branch);
        ASSERT_GE(row, 0);
        const QString type = data.Cells(dcType, row);
        if (c.Type)
            data.SetCells(dcType, row, QString::fromUtf8(c.Type));
        Doc().Select(Doc().IndexOfBranchNumber(c.Branch));
        RefreshPropertyGrid();
        ASSERT_EQ(SelectedBranchForTask(), c.Branch);
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO); // the device's resistance: as it stands
        Trigger(c.Task);
        const QString header = Header();
        ASSERT_TRUE(header.startsWith(QString::fromUtf8(c.Header))) << header.toStdString();
        ASSERT_TRUE(NormalFlowOf(1).isEmpty()); // the single analysis's own column only
        const QHash<int32_t, QString> flows = FlowLabels();
        int shown = 0;
        for (const QString& f : flows)
            shown += !f.isEmpty();
        ASSERT_EQ(shown, 55);

        Trigger("miNormVozd");
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
        EXPECT_FALSE(Doc().MarksVisible);
        EXPECT_EQ(Header(), header);
        EXPECT_EQ(FlowLabels(), flows);
        DrawWin->PaintBox1->grab();
        vztest::SaveShot(DrawWin->grab().toImage(),
                         QStringLiteral("normal_view_after_%1.png").arg(c.Task));

        // The next normal run shows the normal distribution again.
        data.SetCells(dcType, row, type);
        Trigger("Zad_ER");
        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        EXPECT_EQ(FlowLabels().value(1), NormalFlowOf(1));
        EXPECT_FALSE(NormalFlowOf(1).isEmpty());
    }
}

// ---- the labels after a report window

// A report opened over the summary's state and closed again: the scheme,
// active again, shows the flows it showed before, not the emergency column.
TEST_F(LastRunShownTest, AReportOpenedAndClosedChangesNothingOnTheScheme) {
    Trigger("Zad_ER");
    Trigger("Zad_ObUst");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    const QHash<int32_t, QString> before = FlowLabels();
    int flows = 0;
    for (auto it = before.begin(); it != before.end(); ++it) {
        EXPECT_EQ(it.value(), NormalFlowOf(it.key())) << "branch " << it.key();
        flows += !it.value().isEmpty();
    }
    ASSERT_EQ(flows, 55);
    for (const char* item : {"N16", "N17", "N21"}) {
        SCOPED_TRACE(item);
        ActivateScheme();
        Report(item);
        OpenReportWindows().last()->activateWindow();
        QApplication::processEvents();
        CloseReports();
        ActivateScheme();
        EXPECT_EQ(FlowLabels(), before);
        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    }
    DrawWin->PaintBox1->grab();
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("labels_after_report.png"));
}

// ---- a new document

// "Новый" after a run of the example: the reports, the data window and the
// status know nothing of the example any more.
TEST_F(LastRunShownTest, ANewDocumentKeepsNothingOfTheOneBefore) {
    Trigger("Zad_ER");
    Doc().Select(Doc().IndexOfBranchNumber(37));
    RefreshPropertyGrid();
    ASSERT_TRUE(DrawWin->pnlNameStat->text().startsWith(QStringLiteral("Ветвь 37")));
    ASSERT_FALSE(RVForm->MemoDavl->toPlainText().isEmpty());

    Trigger("New1");
    ASSERT_EQ(Doc().Count(), 0);
    EXPECT_EQ(Report("N16").split('\n'),
              QStringList({QString(), QString(), QStringLiteral("Количество ветвей -"),
                           QStringLiteral("Количество узлов -")}));
    vztest::SaveShot(OpenReportWindows().last()->grab().toImage(),
                     QStringLiteral("new_statistics.png"));
    // Title, three rules and the empty grid's rows: no branch of the example.
    const TAStringGrid& branches = NetworkTables().TablData;
    EXPECT_LE(branches.RowCount(), 3);
    EXPECT_EQ(Report("N17").split('\n').size(), 4 + branches.RowCount());
    // No pressure computed or kept: the report says so, in no window.
    BoxCalls().clear();
    EXPECT_EQ(Report("N20"), QStringLiteral("<no report window>"));
    EXPECT_EQ(BoxTexts(), QStringList{kPressuresNotComputed});
    EXPECT_TRUE(ResultList.isEmpty()) << ResultList.join('\n').toStdString();
    EXPECT_TRUE(DrawWin->pnlNameStat->text().isEmpty())
        << DrawWin->pnlNameStat->text().toStdString();
    EXPECT_NE(Header(), QStringLiteral("Нормальное воздухораспределение"));
    EXPECT_EQ(SelectedBranchForTask(), 0);
    // The Word and Excel pressures: their heading line alone.
    QString pressures;
    int lines = 0;
    NodePressureTabText(pressures, lines);
    EXPECT_EQ(pressures.count(QLatin1Char('\n')), 1) << pressures.toStdString();
    EXPECT_TRUE(FireButtonHint().isEmpty());
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("new_document.png"));
}

} // namespace
