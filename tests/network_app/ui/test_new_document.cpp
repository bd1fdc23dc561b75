// Файл → Новый after the example mine was worked on and not saved: the new
// document holds nothing of it (grids, the general data, the goaf page, the
// title block, the layers and label switches of the drawing, the results
// shown), while the settings that are the user's stay as they were.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIGrid.h"
#include "AUtils.h"
#include "CadData.h"
#include "CadView.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "StampData.h"
#include "VentGoaf.h"
#include "VentInput.h"
#include "VentRun.h"
#include "ZorvanGoaf.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fVentGrafic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include <functional>

namespace {

// What the document shows in one place, as text.
struct TProbe {
    const char* Where;
    std::function<QString()> Holds;
};

// A value of the goaf page as the data window shows it.
QString goafValue(int row) {
    const QAbstractItemModel* page = RVForm->TablVP->model();
    return page->data(page->index(row, kVPValueCol)).toString();
}

QString stampTexts() {
    QStringList texts;
    for (int i = 0; i < kStampTextCount; ++i)
        texts << StampData.Text(i);
    return texts.join(QString()).trimmed();
}

class NewDocumentTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        PlaFolder.clear();
        PhotoFolder.clear();
    }
    void TearDown() override {
        PlaFolder.clear();
        PhotoFolder.clear();
        ExampleOnScreenTest::TearDown();
    }
    QString panel3() const { return DrawWin->StatusPanels[3]->text(); }
    // The methane release the status line shows, m3/min; -1 when it shows none.
    double shownMethane() const {
        const QString prefix = QStringLiteral("Выделение метана из ВП ");
        if (!panel3().startsWith(prefix))
            return -1;
        double methane = -1;
        QString figure = panel3().mid(prefix.size()).remove(QStringLiteral("м3/мин.")).trimmed();
        return TryTextToFloat(figure, methane) ? methane : -1;
    }
    void typeGoafValue(int row, const QString& text) {
        QAbstractItemModel* page = RVForm->TablVP->model();
        ASSERT_TRUE(page->setData(page->index(row, kVPValueCol), text));
    }
    // A goaf drawn behind the example's face "Лава 1-В" (nodes 11 and 12)
    // and computed: the status line shows the example's methane release.
    void computeTheExamplesGoaf() {
        TGCollFigure& d = Doc();
        const TGPoint a = d.Nodes.GetNodePosition(11), b = d.Nodes.GetNodePosition(12);
        GoafRectangleDrawn(a, {a.X - 3000, b.Y});
        DrawWin->Item(QStringLiteral("Zad_VP_Rrl"))->trigger();
        ProcessEvents();
        ASSERT_GT(shownMethane(), 0) << panel3().toStdString();
        ASSERT_FALSE(GoafCells.isEmpty());
    }
    // Файл → Новый with the answer "Нет" to saving the changes.
    void newWithoutSaving() {
        BoxAnswers().push_back(ID::NO);
        Trigger("New1");
        BoxAnswers().clear();
        BoxCalls().clear();
    }
};

// The example worked on as a user works on it and left unsaved: the outside
// temperature typed, a distribution and its goaf computed, a layer added,
// the data labels switched on and framed, the folders of its file.
TEST_F(NewDocumentTest, NewHoldsNothingOfTheDocumentBefore) {
    DrawWin->ShowDataWindow();
    RVForm->SetActivePage(rvpGeneral);
    ProcessEvents();
    TypeIntoEdit(RVForm->Tnar, QStringLiteral("25"));
    ASSERT_EQ(OutsideTemperature, QStringLiteral("25"));
    Trigger("Zad_ER");
    RVForm->ShowFanCurve(kHeaderRows);
    ProcessEvents();
    ASSERT_TRUE(GraficForm && GraficForm->isVisible());
    computeTheExamplesGoaf();
    TGCollFigure& d = Doc();
    d.Layers.Add();
    FillLayerCombo();
    d.LabelFlow = d.LabelSection = d.LabelVelocity = d.LabelLength = d.LabelConcentration = 1;
    d.Frame = 1;
    d.FrameColor = 0x00FFFF;
    d.ArrowInside = 1;
    d.PlaFolder = TempPath(QStringLiteral("ПЛА"));
    d.PhotoFolder = TempPath(QStringLiteral("фото"));
    // What the example brings and the test relies on.
    ASSERT_FALSE(goafValue(vpFaceLength).isEmpty());
    ASSERT_FALSE(MineTemperature.isEmpty());
    ASSERT_FALSE(stampTexts().isEmpty() && StampLists.X.Count() == 0);

    newWithoutSaving();
    RVForm->resize(900, 560);
    RVForm->show();
    for (const auto& [page, name] :
         {std::pair(rvpGeneral, "new_general_page.png"), std::pair(rvpGoaf, "new_goaf_page.png")}) {
        RVForm->SetActivePage(page);
        ProcessEvents();
        vztest::SaveShot(RVForm->grab(), QString::fromLatin1(name));
    }

    std::vector<TProbe> probes;
    for (int row = 0; row < NetworkTables().TablVP.RowCount(); ++row)
        probes.push_back({"the goaf page", [row] { return goafValue(row); }});
    for (const char* edit : {"NameSh", "NameVar", "Tnar", "Tsh", "Pnar", "Psh", "edtUzPov"})
        probes.push_back({edit, [edit] {
                              auto* e = RVForm->findChild<QLineEdit*>(QString::fromLatin1(edit));
                              return e ? e->text() : QStringLiteral("<no edit>");
                          }});
    const std::vector<TProbe> others = {
        {"the header values",
         [] {
             return SchemeName + SchemeVariant + OutsideTemperature + MineTemperature +
                    OutsidePressure + MinePressure + SurfaceNodeText;
         }},
        {"the status line's methane", [this] { return panel3(); }},
        {"the goaf cells", [] { return GoafCells.isEmpty() ? QString() : QStringLiteral("kept"); }},
        {"the goaf parameters read",
         [] {
             const TGoafParameters& p = GoafParameters;
             return p.FaceLength || p.GoafLength || p.FirstBranch ? QStringLiteral("kept")
                                                                  : QString();
         }},
        {"the title block's texts", [] { return stampTexts(); }},
        {"the title block's lists",
         [] {
             const TStampLists& l = StampLists;
             return QString::number(l.X.Count() + l.Y.Count() + l.Z.Count() + l.Q.Count())
                 .remove(QLatin1Char('0'));
         }},
        {"the title block's font sizes",
         [] {
             const TStampDataRec& s = StampData;
             return QString::number(s.DesignationFontSize + s.ListXFontSize + s.ListYFontSize +
                                    s.ListZFontSize + s.ListQFontSize)
                 .remove(QLatin1Char('0'));
         }},
        {"the layers",
         [this] {
             QStringList names;
             for (const TGLayerRec& l : Doc().Layers.Items)
                 names << l.Name;
             return names.join(u',') + QLatin1Char('/') +
                    QString::number(DrawWin->cbLayer->count());
         }},
        {"the data-label switches",
         [this] {
             const TGCollFigure& n = Doc();
             return QString::number(n.LabelFlow + n.LabelSection + n.LabelVelocity + n.LabelLength +
                                    n.LabelConcentration + n.Frame + n.ArrowInside)
                 .remove(QLatin1Char('0'));
         }},
        {"the label frame's colour",
         [this] { return QString::number(Doc().FrameColor).remove(QLatin1Char('0')); }},
        {"the emergency-plan folder", [this] { return Doc().PlaFolder; }},
        {"the photo folder", [this] { return Doc().PhotoFolder; }},
        {"the branch grid",
         [] {
             const TAStringGrid& g = NetworkTables().TablData;
             return g.Rows(kHeaderRows).join(QString()) +
                    QString::number(g.RowCount() - kHeaderRows - 1).remove(QLatin1Char('0'));
         }},
        {"the stability page", [] { return RVForm->RichUst->toPlainText(); }},
        {"the fan graph",
         [] {
             return GraficForm && GraficForm->isVisible() ? QStringLiteral("shown") : QString();
         }},
    };
    probes.insert(probes.end(), others.begin(), others.end());
    // A new document's own data labels: the flow and the velocity, the two
    // switches a new scheme starts with whatever the one before had.
    const std::map<std::string, QString> expected = {{"the layers", QStringLiteral("Ветви/1")},
                                                     {"the data-label switches", "2"}};
    for (const TProbe& p : probes) {
        const auto e = expected.find(p.Where);
        EXPECT_EQ(p.Holds().toStdString(),
                  (e == expected.end() ? QString() : e->second).toStdString())
            << p.Where;
    }
}

// Every analysis of the example run, then Файл → Новый: the new document
// shows no result, mark, text or window of any of them.
TEST_F(NewDocumentTest, NoResultOfTheDocumentBeforeIsShown) {
    AskNaturalDraftFileName = [this] { return TempPath(QStringLiteral("тяга.txt")); };
    // The thermal depression of a branch is chosen in its own window.
    const struct {
        const char* Item;
        int32_t Branch;
        bool Chosen;
    } runs[] = {{"Zad_ER", 0, false},       {"N36", 0, false},       {"N37", 0, false},
                {"Zad_OtkazVU", 25, false}, {"Zad_ObUst", 0, false}, {"Zad_TD", 26, true},
                {"Zad_Pojar", 26, false},   {"N13", 0, false},       {"Zad_PogUst", 0, false},
                {"Zad_ET", 0, false},       {"Zad_svish", 0, false}, {"miOpVetvi", 0, false}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.Item);
        if (r.Branch > 0)
            Doc().Select(Doc().IndexOfBranchNumber(r.Branch));
        if (r.Chosen)
            WhenModal([](QWidget* w) {
                if (auto* choose = w->findChild<QPushButton*>(QStringLiteral("BitBtnVyb")))
                    choose->click();
            });
        BoxAnswers().push_back(ID::NO);
        Trigger(r.Item);
        BoxAnswers().clear();
        ProcessEvents();
        ASSERT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    RVForm->ShowFanCurve(kHeaderRows);
    computeTheExamplesGoaf();
    ASSERT_FALSE(RVForm->RichUst->toPlainText().isEmpty());

    newWithoutSaving();
    AskNaturalDraftFileName = nullptr;

    auto dataRows = [](const TAStringGrid& g) {
        QStringList cells;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            cells << g.Rows(r);
        return cells.join(QString()).trimmed();
    };
    auto flag = [](bool on) { return on ? QStringLiteral("set") : QString(); };
    int marks = 0;
    for (int32_t m : ReversedBranchMarks)
        marks += m != 0;
    for (int32_t m : SpreadMarks)
        marks += m != 0;
    TNetworkTables& t = NetworkTables();
    const std::vector<std::pair<const char*, QString>> shown = {
        {"the branch grid", dataRows(t.TablData)},
        {"the fan grid", dataRows(t.TablVen)},
        {"the consumer grid", dataRows(t.TablConsumers)},
        {"the node grid", dataRows(t.TablDavl)},
        {"the emergency copy of the branches", dataRows(t.TablDanRev)},
        {"the emergency copy of the fans", dataRows(t.TablVenRev)},
        {"the miners' routes", dataRows(t.TempTableM)},
        {"the rescuers' routes", dataRows(t.TempTableS)},
        {"the counts of the general page",
         QStringList{RVForm->Label4->text(), RVForm->Label6->text(), RVForm->Label21->text(),
                     RVForm->Label22->text()}
             .join(QString())
             .remove(QLatin1Char('-'))},
        {"the pressure page", RVForm->MemoDavl->toPlainText()},
        {"the stability page", RVForm->RichUst->toPlainText()},
        {"the device summary", DeviceStabilityText},
        {"the fire summary", FireStabilityText + LastFireSummaryText},
        {"the run's result list", ResultList.join(QString())},
        {"the reversed and spread marks", QString::number(marks).remove(QLatin1Char('0'))},
        {"the emergency view", QString::number(AnalysisViewMode).remove(QLatin1Char('0'))},
        {"the regime", QString(QLatin1Char(CalcSettings.Mode)).remove(QLatin1Char('N'))},
        {"the route shown", flag(RouteShown)},
        {"the reversed branches view", flag(DrawWin->Checked(QStringLiteral("miOpVetvi")))},
        {"the fire spread view", flag(DrawWin->Checked(QStringLiteral("miFireVetvi")))},
        {"the normal view", flag(!DrawWin->Checked(QStringLiteral("miNormVozd")))},
        {"the header", DrawWin->PanelSost->text()
                           .remove(QStringLiteral("Расчетная схема"))
                           .remove(QStringLiteral("Все объекты"))},
        {"the status line's methane", panel3()},
        {"the fan graph", flag(GraficForm && GraficForm->isVisible())},
        {"the log", LogLines().join(u'\n')},
        {"the goaf cells", flag(!GoafCells.isEmpty())},
    };
    for (const auto& [what, holds] : shown)
        EXPECT_EQ(holds.toStdString(), "") << what;
}

// A goaf built on the new mine takes the new mine's parameters: with none
// given it asks for them; with the new face it gives the new face's release,
// never the example's.
TEST_F(NewDocumentTest, AGoafOnTheNewMineTakesTheNewMinesParameters) {
    computeTheExamplesGoaf();
    newWithoutSaving();
    const TGPoint face = {10000, 10000}, corner = {7000, 8000};
    GoafRectangleDrawn(face, corner);
    EXPECT_EQ(Doc().Count(), 0);
    EXPECT_TRUE(BoxTexts().join('\n').contains(QStringLiteral("Не задана длина очистного забоя")))
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(RVForm->ActivePage(), rvpGoaf);

    // The new mine's parameters, its face 200 m where the example's is 240.
    const struct {
        int Row;
        const char* Value;
    } typed[] = {{vpFaceLength, "200"},   {vpAdvanceRate, "3"},
                 {vpGoafLength, "300"},   {vpCoalLoss, "12"},
                 {vpGasContent, "14"},    {vpCellSize, "10"},
                 {vpCaving, "2"},         {vpSeamThickness, "1.9"},
                 {vpLumpDiameter, "0.4"}, {vpInflowTemperature, "21"}};
    for (const auto& t : typed)
        typeGoafValue(t.Row, QString::fromLatin1(t.Value));
    BoxCalls().clear();
    GoafRectangleDrawn(face, corner);
    ASSERT_EQ(Doc().Count(), 8 + 17 * 30) << BoxTexts().join('\n').toStdString();
    RunGoafCalculation();
    ProcessEvents();
    const double newMine = shownMethane();
    EXPECT_GT(newMine, 0) << panel3().toStdString();

    // The same lattice with the example's face length gives the example's
    // release: the new mine's figure is not that one.
    typeGoafValue(vpFaceLength, QStringLiteral("240"));
    RunGoafCalculation();
    ProcessEvents();
    const double examples = shownMethane();
    EXPECT_GT(examples, 0) << panel3().toStdString();
    EXPECT_GT(std::abs(newMine - examples), 0.01) << newMine << " " << examples;
    typeGoafValue(vpFaceLength, QStringLiteral("200"));
    RunGoafCalculation();
    ProcessEvents();
    EXPECT_DOUBLE_EQ(shownMethane(), newMine);
}

// What is the user's and not the document's stays as the user left it.
TEST_F(NewDocumentTest, TheUsersSettingsStay) {
    const TCalcSettings before = CalcSettings;
    CalcSettings.UnitsFactor = 60;
    CalcSettings.RVentOst = 75;
    CalcSettings.TPog = 60;
    PlaFolder = TempPath(QStringLiteral("планы"));
    PhotoFolder = TempPath(QStringLiteral("снимки"));
    Doc().ShowGrid = 1;
    Doc().GridStep = 25;
    newWithoutSaving();
    const std::vector<std::pair<const char*, std::pair<QString, QString>>> kept = {
        {"the flow unit", {QString::number(CalcSettings.UnitsFactor), "60"}},
        {"a stopped fan's resistance", {QString::number(CalcSettings.RVentOst), "75"}},
        {"the time after a fire", {QString::number(CalcSettings.TPog), "60"}},
        {"the session's plan folder", {PlaFolder, TempPath(QStringLiteral("планы"))}},
        {"the new document's plan folder", {Doc().PlaFolder, TempPath(QStringLiteral("планы"))}},
        {"the new document's photo folder",
         {Doc().PhotoFolder, TempPath(QStringLiteral("снимки"))}},
        {"the grid shown", {QString::number(Doc().ShowGrid), "1"}},
        {"the grid step", {QString::number(Doc().GridStep), "25"}},
    };
    for (const auto& [what, values] : kept)
        EXPECT_EQ(values.first.toStdString(), values.second.toStdString()) << what;
    CalcSettings = before;
}

} // namespace
