// The results a scheme file keeps, after a save and the file opened again:
// current exactly when they were current at the save (the note of earlier
// data in the header and a grey working point otherwise), the normal run's
// figures kept while an emergency state was shown, and the first layer's
// name, which no file keeps, offered for no typing.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadReports.h"
#include "VentFire.h"
#include "GBranch.h"
#include "VentGas.h"
#include "GSchemeFile.h"
#include "TablesText.h"
#include "TextReports.h"
#include "VentFanCurve.h"
#include "fSettings.h"
#include "fVentGrafic.h"

#include <QComboBox>
#include <QFile>
#include <QToolButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}

// The cells of the results a file keeps: the branches' flows, velocities,
// depressions and regulators, the fans' working points, the node pressures.
QStringList keptResultCells() {
    const TNetworkTables& t = NetworkTables();
    QStringList out;
    for (int r = t.TablData.FixedRows(); r < t.TablData.RowCount(); ++r)
        for (int col : {dcNumber, dcCalcRegulator, dcFlowNormal, dcFlowEmergency, dcVelocity,
                        dcDepression, dcFireSpreadTime})
            out << t.TablData.Cells(col, r);
    for (int r = t.TablVen.FixedRows(); r < t.TablVen.RowCount(); ++r)
        for (int col : {vcNumber, vcFlow, vcDepression})
            out << t.TablVen.Cells(col, r);
    for (int r = t.TablDavl.FixedRows(); r < t.TablDavl.RowCount(); ++r)
        for (int col : {ncNumber, ncPressure, ncIncoming, ncOutgoing})
            out << t.TablDavl.Cells(col, r);
    return out;
}

class KeptResultsReopenTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        LastFireBranch = -1;
        RVForm->show();
        ProcessEvents();
    }
    void TearDown() override {
        delete GraficForm;
        ReportWindowTest::TearDown();
    }
    QString Header() const { return DrawWin->PanelSost->text(); }
    QString Saved() const { return dir.filePath(QStringLiteral("шахта.grh")); }
    // Saved under Saved(), the window emptied, the file opened again.
    void SaveAndReopen() { SaveAndReopenAs(Saved()); }
    // The graph of fan 43 with its working point.
    bool FanPointEarlier() {
        RVForm->SetActivePage(rvpFans);
        ProcessEvents();
        TAStringGrid& ven = NetworkTables().TablVen;
        EXPECT_EQ(ven.Cells(vcNumber, 2).trimmed(), QStringLiteral("43"));
        ven.SetRow(2);
        RVForm->btnVenGraf->click();
        EXPECT_NE(GraficForm, nullptr);
        if (!GraficForm)
            return false;
        const QImage picture = GraficForm->Picture();
        const bool earlier = GraficForm->Graph().WorkingPointEarlier;
        EXPECT_EQ(CountPixelsOf(picture, Qt::green) == 0, earlier);
        EXPECT_EQ(CountPixelsOf(picture, kEarlierWorkingPointColour) > 20, earlier);
        return earlier;
    }
    // The example as a data file, opened as one.
    void OpenExampleAsDataFile() {
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        const QString dan = dir.filePath(QStringLiteral("шахта.dan"));
        QFile f(dan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(WriteNetworkTablesText(false)));
        f.close();
        ASSERT_TRUE(LoadDocument(dan, 3, true));
        ASSERT_EQ(DocumentKind, 3);
    }
};

} // namespace

// Нормальное, then an edit of the data without a run, saved and opened again:
// the kept flows are of earlier data, in the header, the fan graph and the
// reports' note, as they were before the save. Saved right after the run,
// the file opens current.
TEST_F(KeptResultsReopenTest, FlowsSavedAfterAnEditReopenAsEarlier) {
    const struct {
        const char* what;
        bool dataFile;
        int32_t branch;
        const char* resistance; // typed; empty: no edit
    } cases[] = {
        {"the example, saved right after the run", false, 0, ""},
        {"the example, branch 9's resistance 0,0048 -> 0,048", false, 9, "0,048"},
        {"the example, branch 1's resistance doubled", false, 1, "0,0042"},
        {"a data file, saved right after the run", true, 0, ""},
        {"a data file, branch 9's resistance 0,0048 -> 0,048", true, 9, "0,048"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.dataFile)
            OpenExampleAsDataFile();
        else
            ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        ASSERT_TRUE(GridsHoldFlows());
        const QString flow9 = cell(dcFlowNormal, 9);
        const bool edit = *c.resistance != 0;
        if (edit) {
            TypeIntoBranchRow(dcResistance, c.branch, QString::fromUtf8(c.resistance));
            ASSERT_EQ(ResultState(krFlows), TResultState::Earlier);
        }
        SaveAndReopen();
        EXPECT_EQ(cell(dcFlowNormal, 9), flow9) << "the kept flows";
        if (edit) {
            EXPECT_EQ(cell(dcResistance, c.branch), QString::fromUtf8(c.resistance));
            EXPECT_EQ(ResultState(krFlows), TResultState::Earlier);
            EXPECT_TRUE(Header().endsWith(kDataChangedSince)) << Header().toStdString();
            EXPECT_EQ(CurrentReportSource().ResultsNote, kResultsOfEarlierData);
            vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_reopened_earlier.png"));
        } else {
            EXPECT_EQ(ResultState(krFlows), TResultState::Current);
            EXPECT_FALSE(Header().contains(kDataChangedSince)) << Header().toStdString();
            EXPECT_TRUE(CurrentReportSource().ResultsNote.isEmpty());
        }
        EXPECT_EQ(FanPointEarlier(), edit);
        // A run on the data as they stand makes them current again.
        Trigger("Zad_ER");
        EXPECT_EQ(ResultState(krFlows), TResultState::Current);
        EXPECT_FALSE(Header().contains(kDataChangedSince));
    }
}

// The shipped example opens current, and so does a file that keeps no
// flows; a file with flows that says nothing of them (written by another
// program) opens with them as earlier, never as the data's.
TEST_F(KeptResultsReopenTest, AFileThatSaysNothingOfItsFlowsOpensThemAsEarlier) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_NE(ResultState(krFlows), TResultState::Earlier);
    EXPECT_FALSE(Header().contains(kDataChangedSince)) << Header().toStdString();

    Trigger("Zad_ER");
    QString error;
    ASSERT_TRUE(SaveSchemeFile(Saved(), Doc(), WriteNetworkTablesText(false), LoadedLegendText,
                               &error))
        << error.toStdString();
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(Saved()));
    ASSERT_TRUE(GridsHoldFlows());
    EXPECT_EQ(ResultState(krFlows), TResultState::Earlier);
    EXPECT_TRUE(Header().endsWith(kDataChangedSince)) << Header().toStdString();
}

// A file that another program saved while a fire was shown, with the fire's
// flows alone and nothing said of them: they open named as an emergency's,
// in the header and the reports, and as of earlier data.
TEST_F(KeptResultsReopenTest, AFileWithAnEmergencysFlowsAloneOpensThemAsAnEmergencys) {
    for (const bool dataFile : {false, true}) {
        SCOPED_TRACE(dataFile ? "a data file" : "a scheme file");
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        FireIn(29);
        const QString text = WriteNetworkTablesText(false);
        const QStringList fire = keptResultCells();
        if (dataFile) {
            const QString dan = dir.filePath(QStringLiteral("пожар.dan"));
            QFile f(dan);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(CodePage1251::encode(text));
            f.close();
            ASSERT_TRUE(LoadDocument(dan, 3, true));
        } else {
            QString error;
            ASSERT_TRUE(SaveSchemeFile(Saved(), Doc(), text, LoadedLegendText, &error))
                << error.toStdString();
            NewScheme();
            ASSERT_TRUE(OpenDocumentByName(Saved()));
            EXPECT_EQ(keptResultCells(), fire);
        }
        EXPECT_EQ(CalcSettings.Mode, 'A');
        EXPECT_TRUE(CurrentReportSource().Emergency);
        EXPECT_EQ(Header(), QStringLiteral("Аварийный режим") + kDataChangedSince);
        // A run names the normal distribution again.
        Trigger("Zad_ER");
        EXPECT_EQ(CalcSettings.Mode, 'N');
        EXPECT_FALSE(CurrentReportSource().Emergency);
    }
}

// "Импорт из файла .dan" into the open example after its run: the question
// comes first, naming the file and the branches the drawing lacks, and No
// keeps everything. Yes replaces the data and says so in the log; the
// file's flows, made on other data (or for another drawing), stand nowhere:
// not in the grids, not on the scheme, not in the header.
TEST_F(KeptResultsReopenTest, ADataFileImportedAsksFirstAndShowsNoFlowOfOtherData) {
    // The text's record of the branch with its field changed.
    auto changeBranch = [](QString& text, int32_t branch, int field, const QString& value) {
        const QString from = QStringLiteral("\r\nD;%1;").arg(branch);
        const qsizetype at = text.indexOf(from);
        ASSERT_GE(at, 0);
        const qsizetype end = text.indexOf(QLatin1Char('#'), at);
        QStringList fields = text.mid(at + 2, end - at - 2).split(QLatin1Char(';'));
        fields[1 + field] = value;
        text.replace(at + 2, end - at - 2, fields.join(QLatin1Char(';')));
    };
    struct TCase {
        const char* name;
        std::function<void(QString&)> change;
        QString undrawn; // the branches the question names
    };
    const TCase cases[] = {
        {"another day's data of the same mine",
         [&](QString& t) { changeBranch(t, 9, dcResistance, QStringLiteral("0.048")); },
         {}},
        {"a data file of another layout",
         [&](QString& t) {
             changeBranch(t, 9, dcNumber, QStringLiteral("901"));
             changeBranch(t, 12, dcNumber, QStringLiteral("902"));
         },
         QStringLiteral("901, 902")},
    };
    const QString dan = dir.filePath(QStringLiteral("другой день.dan"));
    const auto keep = DocumentDialogs().Open;
    DocumentDialogs().Open = [&](const QString&, const QString&, const QString&, int&) {
        return dan;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        const QString run = QStringLiteral("Нормальное воздухораспределение");
        ASSERT_EQ(Header(), run);
        QString text = WriteNetworkTablesText(false);
        c.change(text);
        ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(text)));
        const TGBranch* b12 = Doc().BranchAt(Doc().IndexOfBranchNumber(12));
        ASSERT_NE(b12, nullptr);
        ASSERT_FALSE(b12->DataBox.Texts[0].isEmpty());
        SchemeModified = DataGridModified = TablesModified = false;
        const QString before = WriteNetworkTablesText(false);

        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO);
        EXPECT_FALSE(OpenDataFileDialog());
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        const QString question = BoxCalls()[0].Text;
        EXPECT_EQ(BoxCalls()[0].Flags & 0xF, int(MB::YESNO));
        EXPECT_TRUE(question.contains(QDir::toNativeSeparators(dan))) << question.toStdString();
        EXPECT_TRUE(question.contains(QStringLiteral("Заменить данные схемы?")));
        EXPECT_EQ(
            question.contains(QStringLiteral("Ветвей %1 файла данных нет на схеме").arg(c.undrawn)),
            !c.undrawn.isEmpty())
            << question.toStdString();
        EXPECT_EQ(WriteNetworkTablesText(false), before);
        EXPECT_EQ(Header(), run);
        EXPECT_FALSE(b12->DataBox.Texts[0].isEmpty());

        BoxCalls().clear();
        BoxAnswers().push_back(ID::YES);
        EXPECT_TRUE(OpenDataFileDialog());
        BoxAnswers().clear();
        EXPECT_NE(WriteNetworkTablesText(false), before);
        EXPECT_FALSE(GridsHoldFlows());
        for (int i = 0; i < Doc().Count(); ++i) {
            if (const TGBranch* b = Doc().BranchAt(i)) {
                EXPECT_TRUE(b->DataBox.Texts[0].isEmpty()) << "branch " << b->Number;
            }
        }
        EXPECT_FALSE(Header().contains(QStringLiteral("воздухораспределение")))
            << Header().toStdString();
        const QStringList log = LogLines();
        EXPECT_TRUE(log.filter(QStringLiteral("Данные схемы заменены данными файла")).size() == 1)
            << log.join('\n').toStdString();
        EXPECT_EQ(log.filter(QStringLiteral("Ветвей %1 файла данных").arg(c.undrawn)).size(),
                  c.undrawn.isEmpty() ? 0 : 1)
            << log.join('\n').toStdString();
        // Closing asks to save: the scheme's file holds other data.
        EXPECT_TRUE(DocumentModifiedAny());
    }
    DocumentDialogs().Open = keep;
}

// A file saved current whose data another program changed, keeping what
// the file says of its flows: the flows are not of the data it holds.
TEST_F(KeptResultsReopenTest, FlowsOfDataChangedElsewhereReopenAsEarlier) {
    Trigger("Zad_ER");
    ASSERT_TRUE(SaveSchemeToName(Saved()));
    QFile f(Saved());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    f.close();
    std::unique_ptr<TGCollFigure> d = Doc().CreateReadTarget();
    const TSchemeReadResult read = ReadSchemeBytes(*d, bytes, 0);
    ASSERT_TRUE(read.Ok);
    // Branch 9's record with another resistance.
    const QString from = QStringLiteral("\r\nD;9;");
    const qsizetype at = read.TablesText.indexOf(from);
    ASSERT_GE(at, 0);
    QStringList fields = read.TablesText.mid(at + 2, read.TablesText.indexOf('#', at) - at - 2)
                             .split(QLatin1Char(';'));
    const QString before = fields.join(QLatin1Char(';'));
    fields[1 + dcResistance] = QStringLiteral("0.048");
    QString text = read.TablesText;
    text.replace(at + 2, before.size(), fields.join(QLatin1Char(';')));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(WriteSchemeBytes(*d, text, read.LegendText));
    f.close();

    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(Saved()));
    ASSERT_EQ(cell(dcResistance, 9), QStringLiteral("0.048"));
    EXPECT_EQ(ResultState(krFlows), TResultState::Earlier);
    EXPECT_TRUE(Header().endsWith(kDataChangedSince)) << Header().toStdString();
}

// A fire in 29 or a failure of device 53 shown, then Сохранить: the file
// keeps the normal run the analysis started from (its flows, velocities,
// depressions, regulators and node pressures), never the emergency's figures
// as normal ones; the scheme shown keeps the emergency state.
TEST_F(KeptResultsReopenTest, AnEmergencyStateShownKeepsTheNormalRunInTheFile) {
    for (const bool fire : {true, false}) {
        SCOPED_TRACE(fire ? "a fire in 29" : "device 53 fails");
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger("Zad_ER");
        const QStringList normal = keptResultCells();
        const QString pressures = RVForm->MemoDavl->toPlainText();
        if (fire) {
            FireIn(29);
        } else {
            SelectBranch(53);
            BoxAnswers().push_back(ID::NO);
            Trigger("Zad_OtkazVU");
            ASSERT_EQ(AnalysisViewMode, 2) << BoxTexts().join('\n').toStdString();
        }
        const QStringList emergency = keptResultCells();
        ASSERT_NE(emergency, normal);
        const QString header = Header();
        ASSERT_TRUE(SaveSchemeToName(Saved()));
        EXPECT_EQ(keptResultCells(), emergency) << "the state shown stays";
        EXPECT_EQ(Header(), header);

        NewScheme();
        ASSERT_TRUE(OpenDocumentByName(Saved()));
        EXPECT_EQ(keptResultCells(), normal);
        EXPECT_EQ(CalcSettings.Mode, 'N');
        EXPECT_EQ(ResultState(krFlows), TResultState::Current);
        EXPECT_FALSE(Header().contains(kDataChangedSince)) << Header().toStdString();
        EXPECT_EQ(RVForm->MemoDavl->toPlainText(), pressures);
    }
}

// Edits made while the emergency state is shown are saved with the normal
// run's figures, which are then of earlier data.
TEST_F(KeptResultsReopenTest, AnEditDuringAnEmergencyIsSavedWithTheNormalRunAsEarlier) {
    Trigger("Zad_ER");
    const QString flow9 = cell(dcFlowNormal, 9);
    FireIn(29);
    TypeIntoBranchRow(dcResistance, 9, QStringLiteral("0,048"));
    SaveAndReopen();
    EXPECT_EQ(cell(dcResistance, 9), QStringLiteral("0,048"));
    EXPECT_EQ(cell(dcFlowNormal, 9), flow9);
    EXPECT_TRUE(cell(dcFlowEmergency, 9).isEmpty());
    EXPECT_EQ(ResultState(krFlows), TResultState::Earlier);
    EXPECT_TRUE(Header().endsWith(kDataChangedSince)) << Header().toStdString();
}

// The file keeps no name or style of the first layer: they are not offered
// for typing; every other layer's are.
TEST_F(KeptResultsReopenTest, TheFirstLayersNameIsNotOfferedForTyping) {
    TGCollFigure& d = Doc();
    d.Layers.Add();
    TSettingsForm form(&d);
    form.FillSettingsControls();
    for (const int layer : {0, 1, 0}) {
        SCOPED_TRACE(layer);
        form.LBLayers->setCurrentRow(layer);
        EXPECT_EQ(form.ELayerName->isReadOnly(), layer == 0);
        for (QWidget* w : std::initializer_list<QWidget*>{form.CBLayerLineType, form.UDLayerWidth,
                                                          form.UDLayerPenWidth, form.BLayerColor})
            EXPECT_EQ(w->isEnabled(), layer != 0) << w->objectName().toStdString();
        EXPECT_EQ(form.ELayerName->text(), d.Layers.Items[layer].Name);
    }
    form.LBLayers->setCurrentRow(0);
    form.BSaveLayer->click();
    EXPECT_EQ(d.Layers.Items[0].Name, QStringLiteral("Ветви"));
}

namespace {

// The arrow colour of every branch figure of the drawing, by number.
QMap<int32_t, AColor> arrowColours(const TGCollFigure& d) {
    QMap<int32_t, AColor> out;
    for (int i = 0; i < d.Count(); ++i)
        if (const TGBranch* b = d.BranchAt(i); b && b->Number > 0)
            out.insert(b->Number, b->ArrowMark.Color);
    return out;
}

} // namespace

// "Стрелки: свежая - исходящая" spreads the gas over the flows of the
// calculation's arrays. After Нормальное or Опт. it colours the example's
// return air blue; once the file is opened again (its tables read, nothing
// solved) or the data are edited, the arrays hold no run of the data shown:
// the command says to run a calculation and colours nothing, where it
// coloured every return-air branch as fresh air from flows of 0. The run
// again colours as before.
TEST_F(KeptResultsReopenTest, ArrowsAreColouredOnlyFromARunOfTheDataAsTheyStand) {
    const QList<int32_t> returnAir = {18, 19, 21, 22, 29, 30, 32, 33, 37, 38, 39,
                                      40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};
    const struct {
        const char* run;
        bool reopen; // else branch 9's resistance typed 0,048
    } cases[] = {{"Zad_ER", true}, {"N36", true}, {"Zad_ER", false}, {"N36", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.run) + (c.reopen ? ", saved and opened again" : ", an edit"));
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        Trigger(c.run);
        BoxCalls().clear();
        Trigger("Zad_svish");
        ASSERT_EQ(BoxTexts(),
                  QStringList{QStringLiteral("Цвета стрелок будут изменены!  Продолжить?")});
        const QMap<int32_t, AColor> coloured = arrowColours(Doc());
        for (int32_t n : returnAir)
            EXPECT_EQ(coloured.value(n), clBlue) << "branch " << n << " after the run";
        EXPECT_EQ(coloured.values().count(clRed), coloured.size() - returnAir.size());

        // The colour the file keeps for an arrow the command never coloured,
        // so that a colouring shows.
        for (int i = 0; i < Doc().Count(); ++i)
            if (TGBranch* b = Doc().BranchAt(i))
                b->ArrowMark.Color = 0;
        if (c.reopen)
            SaveAndReopen();
        else
            TypeIntoBranchRow(dcResistance, 9, QStringLiteral("0,048"));
        const QMap<int32_t, AColor> before = arrowColours(Doc());
        ASSERT_EQ(before.values().count(AColor(0)), before.size());
        BoxCalls().clear();
        Trigger("Zad_svish");
        EXPECT_EQ(BoxTexts(), QStringList{ArrowsNeedRunText()});
        EXPECT_EQ(arrowColours(Doc()), before);

        BoxCalls().clear();
        Trigger(c.run);
        Trigger("Zad_svish");
        const QMap<int32_t, AColor> again = arrowColours(Doc());
        if (c.reopen) {
            EXPECT_EQ(again, coloured);
        }
        for (int32_t n : returnAir)
            EXPECT_EQ(again.value(n), clBlue) << "branch " << n << " after the run again";
    }
}

