// Every result the scheme window shows or reports on the example mine belongs
// to the data as they stand, or says that it does not: the stability reports,
// the summaries' workbooks and documents, the header, the goaf's figure and
// the routes after an edit of the data, a distribution run or the opening of
// another document.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "CadLog.h"
#include "CadRoutes.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NetworkReportsMenu.h"
#include "NetworkTables.h"
#include "OfficeReadback.h"
#include "ReportFiles.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentSearchRoads.h"
#include "WordReports.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fVentTeplD.h"
#include "fWayPeople.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

using namespace docxfx;

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

const QString kDevice53 = QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 53 ");
const QString kFire29 = QStringLiteral("ПОЖАР В ВЕТВИ 29 ");
const QString kFire9 = QStringLiteral("ПОЖАР В ВЕТВИ 9 ");

class ResultsCurrencyTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        LastFireBranch = -1;
        DrawWin->resize(1200, 800);
        RVForm->show();
        ProcessEvents();
    }
    void TearDown() override {
        CloseReportWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete FormPeople.data();
        RouteMode = 0;
        ReportWindowTest::TearDown();
    }
    // "Отказ вентиляционного устройства" with the setting's resistance.
    void DeviceFailure(int32_t branch) {
        SelectBranch(branch);
        BoxAnswers().push_back(ID::NO);
        Trigger("Zad_OtkazVU");
        ASSERT_EQ(AnalysisViewMode, 2) << BoxTexts().join('\n').toStdString();
        BoxCalls().clear();
    }
    void Fire(int32_t branch) { FireIn(branch); }
    // A value typed into the branch's row of the data window, as a user
    // types it.
    void Type(int col, int32_t branch, const QString& text) {
        TypeIntoBranchRow(col, branch, text);
        ASSERT_EQ(cell(col, branch), text);
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    QString Panel3() const { return DrawWin->StatusPanels[3]->text(); }
};

} // namespace

// Nothing computed (a fresh start): the text report says so, as the Word
// and Excel ones do, instead of an empty window.
TEST_F(ResultsCurrencyTest, WithNothingComputedTheStabilityReportSaysSo) {
    EXPECT_TRUE(ReportOf("N21").isEmpty());
    EXPECT_EQ(BoxTexts(), QStringList{kStabilityNotComputed});
}

// A device failure, then a distribution run (with or without an edit of
// branch 9 before it) and a fire: the page keeps both analyses, the report
// prints the fire alone and says that earlier ones were left out.
TEST_F(ResultsCurrencyTest, TheStabilityReportPrintsNoAnalysisMadeBeforeARunOrAnEdit) {
    for (const bool edit : {false, true}) {
        SCOPED_TRACE(edit ? "an edit before the run" : "no edit");
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        DeviceFailure(53);
        if (edit) {
            Type(dcResistance, 9, QStringLiteral("0.5"));
        }
        Trigger("btnExtCalc");
        Fire(29);
        const QString page = RVForm->RichUst->toPlainText();
        ASSERT_TRUE(page.contains(kDevice53)) << page.toStdString();
        ASSERT_TRUE(page.contains(kFire29));

        const QString report = ReportOf("N21");
        EXPECT_TRUE(report.contains(kFire29)) << report.toStdString();
        EXPECT_FALSE(report.contains(kDevice53)) << report.toStdString();
        EXPECT_TRUE(report.trimmed().endsWith(kEarlierAnalysesLeftOut)) << report.toStdString();
        CloseReportWindows();
    }
}

// With no run and no edit between them, a device failure and a fire are
// both the data's analyses: the report prints both, in their order.
TEST_F(ResultsCurrencyTest, AnalysesOfUnchangedDataAreAllPrinted) {
    DeviceFailure(53);
    Fire(9);
    const QString report = ReportOf("N21");
    const qsizetype device = report.indexOf(kDevice53), fire = report.indexOf(kFire9);
    EXPECT_GE(device, 0) << report.toStdString();
    EXPECT_GT(fire, device) << report.toStdString();
    EXPECT_FALSE(report.contains(kEarlierAnalysesLeftOut));

    // An edit afterwards makes both earlier: nothing is current any more.
    Type(dcResistance, 9, QStringLiteral("0.5"));
    BoxCalls().clear();
    EXPECT_TRUE(ReportOf("N21").isEmpty());
    EXPECT_EQ(BoxTexts(), QStringList{kStabilityNotComputed});
}

// The device summary, branch 9's resistance times ten and Нормальное: the
// summary's Word and Excel reports say that the data changed since it was
// made; the fire summary was never made. A summary followed by a fire on
// unchanged data is still written.
TEST_F(ResultsCurrencyTest, ASummaryOfEarlierDataIsNotWritten) {
    SelectBranch(8);
    Trigger("Zad_ObUst");
    ASSERT_FALSE(DeviceSummaryText.isEmpty());
    const double r9 = cell(dcResistance, 9).toDouble();
    Type(dcResistance, 9, QString::number(r9 * 10));
    Trigger("Zad_ER");
    for (const char* item : {"N26", "N33"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        EXPECT_FALSE(Writes(item));
        EXPECT_EQ(BoxTexts(), QStringList{kStabilityEarlier});
    }
    for (const char* item : {"N27", "N34"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        EXPECT_FALSE(Writes(item));
        EXPECT_EQ(BoxTexts(), QStringList{kStabilityNotComputed});
    }

    // Made again, then a fire and a run: the data are those of the summary.
    SelectBranch(8);
    Trigger("Zad_ObUst");
    Fire(29);
    Trigger("Zad_ER");
    BoxCalls().clear();
    EXPECT_TRUE(Writes("N26")) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(Writes("N33")) << BoxTexts().join('\n').toStdString();
}

// The spread of the gases of a fire in branch 26 ("ПЖ"), then its
// resistance 0,0045 -> 0,045: the fire's Word report is of earlier data.
TEST_F(ResultsCurrencyTest, TheGasSpreadFireIsNotWrittenAfterAnEdit) {
    NetworkTables().TablData.SetCells(dcType, FindBranchRow(26), QStringLiteral("ПЖ"));
    Trigger("N13");
    ASSERT_EQ(FireAnalysisReport.Branch, 26) << BoxTexts().join('\n').toStdString();
    BoxCalls().clear();
    EXPECT_TRUE(Writes("miReportWordUst1")) << BoxTexts().join('\n').toStdString();

    Type(dcResistance, 26, QStringLiteral("0.045"));
    BoxCalls().clear();
    EXPECT_FALSE(Writes("miReportWordUst1"));
    EXPECT_EQ(BoxTexts(), QStringList{kStabilityEarlier});
}

// "Опт.распределение", then a required flow typed: the header says that the
// data changed since the distribution, and so does the air balance's title;
// a run of the data as they stand says nothing more.
TEST_F(ResultsCurrencyTest, TheHeaderAndTheBalanceSayTheDataChangedSinceTheRun) {
    Trigger("N36");
    ASSERT_EQ(Header(), QStringLiteral("Опт.распределение"));
    Type(dcRequiredFlow, 18, QStringLiteral("20"));
    EXPECT_EQ(Header(), QStringLiteral("Опт.распределение") + kDataChangedSince);
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_header_data_changed.png"));

    ASSERT_TRUE(Writes("miReportWordBalans")) << BoxTexts().join('\n').toStdString();
    const DocInfo d = readDocx(opened.last());
    QStringList texts;
    for (const Block& b : d.Blocks)
        texts << b.Text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Опт.распределение") + kDataChangedSince))
        << texts.join('\n').toStdString();

    // Settings put the header back as it read it: it stays what it was.
    SetStatusText(QColor(Qt::black), Header());
    EXPECT_EQ(Header(), QStringLiteral("Опт.распределение") + kDataChangedSince);

    Trigger("Zad_ER");
    EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
}

// The goaf's methane: after its gas content is doubled the figure says it is
// of earlier data; another document opened shows none of it.
TEST_F(ResultsCurrencyTest, TheGoafFigureFollowsTheDataAndTheDocument) {
    DrawTheExamplesGoaf();
    Trigger("Zad_VP_Rrl");
    const QString figure = Panel3();
    ASSERT_TRUE(figure.startsWith(QStringLiteral("Выделение метана из ВП "))) << figure.toStdString();
    ASSERT_FALSE(figure.endsWith(kDataChangedSince));

    RVForm->SetActivePage(rvpGoaf);
    ProcessEvents();
    TAStringGrid& vp = NetworkTables().TablVP;
    const double gas = vp.Cells(kVPValueCol, vpGasContent).toDouble();
    TypeIntoGridCell(RVForm->TablVP, kVPValueCol, vpGasContent, QString::number(gas * 2));
    EXPECT_EQ(Panel3(), figure + kDataChangedSince);

    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_FALSE(Panel3().contains(QStringLiteral("Выделение метана"))) << Panel3().toStdString();
}

// A fire in "Лава 1-З", the miners' routes of its position built, then the
// length of a branch of the route edited: building again says the fire is
// of earlier data and builds nothing on it.
TEST_F(ResultsCurrencyTest, ARouteIsNotBuiltOnAFireOfEarlierData) {
    for (TAStringGrid* stored : {&NetworkTables().TempTableM, &NetworkTables().TempTableS}) {
        stored->SetRowCount(1);
        for (int c = 0; c < stored->ColCount(); ++c)
            stored->SetCells(c, 0, QString());
    }
    Fire(18);
    ASSERT_EQ(FirePlaPosition, 1);
    Trigger("WayWorker");
    ASSERT_FALSE(FormPeople.isNull());
    TAStringGrid& g = FormPeople->Grid();
    g.SetCells(0, 1, QStringLiteral("18 Лава 1-В"));
    g.SetCells(2, 1, TFormPeople::TargetKinds()[0]);
    g.SetCurrent(5, 1);
    Trigger("ToolCreate");
    const QString route = g.Cells(6, 1), length = g.Cells(4, 1);
    ASSERT_FALSE(route.isEmpty());
    ASSERT_NE(route, QStringLiteral("Путь не найден"));
    // Building the route marks the scheme for saving, not its data changed.
    BoxCalls().clear();
    g.SetCurrent(5, 1);
    Trigger("ToolCreate");
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(g.Cells(6, 1), route);

    QVector<int32_t> branches;
    ParseRouteText(route, branches);
    ASSERT_FALSE(branches.isEmpty());
    const int32_t edited = branches.first();
    Type(dcLength, edited, QString::number(cell(dcLength, edited).toDouble() * 4));
    EXPECT_TRUE(FormPeople->TextMain->text().endsWith(
        QStringLiteral("(данные изменены после расчета пожара)")))
        << FormPeople->TextMain->text().toStdString();
    BoxCalls().clear();
    g.SetCurrent(5, 1);
    Trigger("ToolCreate");
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxTexts()[0].startsWith(
        QStringLiteral("Маршрут не построен: данные схемы изменены после расчета пожара в ветви 18")))
        << BoxTexts()[0].toStdString();
    EXPECT_EQ(g.Cells(4, 1), length);
}

// Stored routes through a branch deleted since: the window says which branch
// is missing, and Показать маршрут draws no route with a gap.
TEST_F(ResultsCurrencyTest, StoredRoutesThroughADeletedBranchSayWhichIsMissing) {
    // The example's position 4 keeps a route through branch 13.
    TAStringGrid& m = NetworkTables().TempTableM;
    int row = -1;
    for (int r = 0; r < m.RowCount(); ++r)
        if (m.Cells(0, r).trimmed() == QStringLiteral("4")) {
            QVector<int32_t> route;
            ParseRouteText(m.Cells(kRouteMColCount - 1, r), route);
            if (route.contains(13)) {
                row = r;
                break;
            }
        }
    ASSERT_GE(row, 0) << "no stored route of position 4 through branch 13";
    // Branch 13 deleted on the scheme, its row with it.
    ASSERT_EQ(SelectBranchByNumber(13), 0);
    RefreshPropertyGrid();
    BoxAnswers() = {ID::YES};
    Trigger("btnDelete");
    ASSERT_LT(Doc().IndexOfBranchNumber(13), 0);
    ASSERT_LT(FindBranchRow(13), 0);

    // A figure of position 4 opens its stored routes.
    int at = -1;
    for (int i = 0; i < Doc().Count() && at < 0; ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->PlaMark.Value == 4)
            at = i;
    ASSERT_GE(at, 0);
    Doc().Select(at);
    BoxCalls().clear();
    Trigger("WayWorker");
    ASSERT_FALSE(FormPeople.isNull());
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_TRUE(BoxTexts()[0].contains(QStringLiteral("нет в схеме: 13"))) << BoxTexts()[0].toStdString();

    // The row of the route through 13, shown: a word, and nothing drawn.
    TAStringGrid& g = FormPeople->Grid();
    int shown = -1;
    for (int r = 1; r < g.RowCount(); ++r) {
        QVector<int32_t> route;
        ParseRouteText(g.Cells(6, r), route);
        if (route.contains(13))
            shown = r;
    }
    ASSERT_GE(shown, 1);
    g.SetCurrent(6, shown);
    BoxCalls().clear();
    Trigger("ToolView");
    ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral("Маршрут не показан: ветвей 13 нет в схеме")))
        << BoxTexts()[0].toStdString();
    EXPECT_EQ(RouteShown, 0);
    EXPECT_TRUE(RouteBranches.isEmpty());
}

// Нормальное, then an edit: the reports of the grids' results (pressures,
// general table, fans, consumers) say first that their values were
// computed before the data changed; after a run again they do not.
TEST_F(ResultsCurrencyTest, ReportsOfResultsSayTheyPrecedeAnEdit) {
    Trigger("Zad_ER");
    const char* const items[] = {"N16", "N17", "N18", "N20"};
    for (const char* item : items) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(ReportOf(item).startsWith(kResultsOfEarlierData));
    }
    Type(dcResistance, 9, QStringLiteral("0.5"));
    for (const char* item : items) {
        SCOPED_TRACE(item);
        const QString text = ReportOf(item);
        EXPECT_TRUE(text.startsWith(kResultsOfEarlierData)) << text.left(200).toStdString();
    }
    ASSERT_TRUE(Writes("N22")) << BoxTexts().join('\n').toStdString();
    QStringList texts;
    for (const Block& b : readDocx(opened.last()).Blocks)
        texts << b.Text;
    EXPECT_TRUE(texts.contains(kResultsOfEarlierData)) << texts.join('\n').toStdString();

    Trigger("Zad_ER");
    for (const char* item : items) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(ReportOf(item).startsWith(kResultsOfEarlierData));
    }
}

namespace {

// The page "Устойчивость" as lines.
QStringList stabilityPage() {
    return RVForm->RichUst->toPlainText().split(QLatin1Char('\n'));
}

// The note the page shows above the entry of the line that begins with
// `line` (empty for none): every analysis begins with its title,
// "АНАЛИЗ УСТОЙЧИВОСТИ ..."; "<missing>" when no line begins so.
QString noteAbove(const QStringList& page, const QString& line) {
    for (int i = 0; i < page.size(); ++i) {
        if (!page[i].startsWith(line))
            continue;
        int title = i;
        while (title > 0 && !page[title].startsWith(QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ")))
            --title;
        return title > 0 && page[title - 1].startsWith(QStringLiteral("===")) ? page[title - 1]
                                                                              : QString();
    }
    return QStringLiteral("<missing>");
}

const QString kDeviceSummaryTitle =
    QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ НАРУШЕНИИ ВЕНТИЛЯЦИОННЫХ СООРУЖЕНИЙ");
const QString kFireSummaryTitle = QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ");
const QString kFire18 = QStringLiteral("ПОЖАР В ВЕТВИ 18 ");

} // namespace

// A summary on the page, then an edit or none, then Нормальное or a fire in
// 18: the summary's table stands under a note saying why the reports leave
// it out (the data changed since; made before the last distribution run),
// or, made on the data as they stand, unmarked; the fire after it is the
// data's and unmarked. Each summary clears the page first. The report
// prints the current tables and never a note.
TEST_F(ResultsCurrencyTest, ThePageMarksEveryAnalysisTheReportsLeaveOut) {
    enum TEdit { None, Resistance18, Height11 };
    const struct {
        const char* Name;
        const char* Summary;
        TEdit Edit;
        bool FireAfter; // else Нормальное
        QString Note;   // above the summary
    } cases[] = {
        {"device summary, R18 x4, normal", "Zad_ObUst", Resistance18, false,
         kStabilityEntryEarlier},
        {"fire summary, Z11 -200, fire 18", "Zad_PogUst", Height11, true, kStabilityEntryEarlier},
        {"fire summary, fire 18", "Zad_PogUst", None, true, QString()},
        {"device summary, fire 18", "Zad_ObUst", None, true, QString()},
        {"fire summary, normal", "Zad_PogUst", None, false, kStabilityEntryBeforeRun},
        {"device summary, normal", "Zad_ObUst", None, false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        SelectBranch(8);
        const bool fires = QByteArray(c.Summary) == "Zad_PogUst";
        {
            TThermalChosen chosen;
            if (fires)
                BoxAnswers().push_back(ID::YES); // by inclination
            Trigger(c.Summary);
        }
        BoxCalls().clear();
        const QString title = fires ? kFireSummaryTitle : kDeviceSummaryTitle;
        const QStringList made = stabilityPage();
        ASSERT_EQ(made.value(0), title) << made.join('\n').toStdString();

        if (c.Edit == Resistance18) {
            Type(dcResistance, 18, QString::number(cell(dcResistance, 18).toDouble() * 4));
        } else if (c.Edit == Height11) {
            RVForm->SetActivePage(rvpNodes);
            ProcessEvents();
            TypeIntoGridCell(RVForm->TablDavl, ncZ, FindNodeRow(11), QStringLiteral("-200"));
        }
        if (c.FireAfter)
            Fire(18);
        else
            Trigger("Zad_ER");
        const QStringList page = stabilityPage();
        EXPECT_EQ(noteAbove(page, title).toStdString(), c.Note.toStdString()) << page.join('\n').toStdString();
        // The summary's table whole, below its note.
        const qsizetype at = page.indexOf(title);
        ASSERT_GE(at, 0);
        EXPECT_EQ(page.mid(at, made.size()), made);
        if (c.FireAfter) {
            EXPECT_EQ(noteAbove(page, kFire18).toStdString(), "") << page.join('\n').toStdString();
        }

        const QString report = ReportOf("N21");
        EXPECT_FALSE(report.contains(QStringLiteral("==="))) << report.toStdString();
        EXPECT_EQ(report.contains(title), c.Note.isEmpty()) << report.toStdString();
        CloseReportWindows();
        BoxCalls().clear();
    }
}

// A device failure, an edit, a run again: the note follows the data: the
// analysis of earlier data is marked, and an analysis made afterwards is
// not; Открыть of another document leaves none of them.
TEST_F(ResultsCurrencyTest, TheStabilityPageNotesFollowTheData) {
    DeviceFailure(53);
    EXPECT_EQ(noteAbove(stabilityPage(), kDevice53).toStdString(), "");
    Type(dcResistance, 9, QStringLiteral("0.5"));
    EXPECT_EQ(noteAbove(stabilityPage(), kDevice53).toStdString(), kStabilityEntryEarlier.toStdString());
    Fire(29);
    const QStringList page = stabilityPage();
    EXPECT_EQ(noteAbove(page, kDevice53).toStdString(), kStabilityEntryEarlier.toStdString()) << page.join('\n').toStdString();
    EXPECT_EQ(noteAbove(page, kFire29).toStdString(), "") << page.join('\n').toStdString();
    vztest::SaveShot(RVForm->grab(), QStringLiteral("vz_stability_page_noted.png"));

    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_TRUE(RVForm->RichUst->toPlainText().isEmpty());
}

// Нормальное, then an edit: the page "Давление" shows the run's pressures
// under a note, and the pressure report prints them without it (as before,
// under its own line); the data window says above every page that the
// grids' results precede the change. Saved and opened again, the file's
// pressures say the same; a run again takes both notes away.
TEST_F(ResultsCurrencyTest, ThePressurePageSaysTheDataChangedSinceItsRun) {
    const auto earlierShown = [] { return RVForm->lblEarlierResults->isVisibleTo(RVForm); };
    EXPECT_FALSE(earlierShown());
    Trigger("Zad_ER");
    const QString pressures = RVForm->MemoDavl->toPlainText();
    ASSERT_FALSE(pressures.isEmpty());
    const QString report = ReportOf("N20");
    CloseReportWindows();
    EXPECT_FALSE(earlierShown());

    Type(dcResistance, 18, QString::number(cell(dcResistance, 18).toDouble() * 4));
    const QString noted = kPressurePageEarlier + QLatin1Char('\n') + pressures;
    EXPECT_EQ(RVForm->MemoDavl->toPlainText().toStdString(), noted.toStdString());
    EXPECT_TRUE(earlierShown());
    EXPECT_EQ(RVForm->lblEarlierResults->text(), kResultsOfEarlierData);
    RVForm->SetActivePage(rvpPressure);
    vztest::SaveShot(RVForm->grab(), QStringLiteral("vz_pressure_page_noted.png"));
    const QString earlier = ReportOf("N20");
    EXPECT_FALSE(earlier.contains(kPressurePageEarlier)) << earlier.left(300).toStdString();
    EXPECT_TRUE(earlier.startsWith(kResultsOfEarlierData)) << earlier.left(300).toStdString();
    EXPECT_TRUE(earlier.endsWith(report.mid(report.indexOf(QLatin1Char('\n')))));
    CloseReportWindows();

    SaveAndReopenAs(TempPath(QStringLiteral("edited.grh")));
    EXPECT_EQ(RVForm->MemoDavl->toPlainText().toStdString(), noted.toStdString());
    EXPECT_TRUE(earlierShown());

    Trigger("Zad_ER");
    const QString again = RVForm->MemoDavl->toPlainText();
    EXPECT_FALSE(again.contains(kPressurePageEarlier));
    EXPECT_NE(again, pressures) << "the run of the resistance typed";
    EXPECT_FALSE(earlierShown());
}

// "Разбить ветвь" after a run: the page "Общие" counts the data (56
// branches, 45 nodes) or shows "-", never the run's 55 and 44; the next run
// counts them.
TEST_F(ResultsCurrencyTest, TheCountsOfGeneralAreThoseOfTheData) {
    Trigger("Zad_ER");
    ASSERT_EQ(RVForm->Label4->text(), QStringLiteral("55"));
    ASSERT_EQ(RVForm->Label6->text(), QStringLiteral("44"));
    SelectBranch(9);
    Trigger("MCutBranch");
    ASSERT_GE(FindBranchRow(56), 0);
    for (const auto& [label, data] : {std::pair{RVForm->Label4, "56"}, {RVForm->Label6, "45"}}) {
        const QString shown = label->text();
        EXPECT_TRUE(shown == QLatin1String(data) || shown == QStringLiteral("-"))
            << shown.toStdString();
    }
    Trigger("Zad_ER");
    EXPECT_EQ(RVForm->Label4->text(), QStringLiteral("56"));
    EXPECT_EQ(RVForm->Label6->text(), QStringLiteral("45"));
}
