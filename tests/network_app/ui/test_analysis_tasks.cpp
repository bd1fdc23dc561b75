// The analysis items of the menu Задачи on the example mine, as a user runs
// them: natural draught with its report file, and the thermal depression of
// an inclined working through its dialog.
#include "SchemeWindowFixture.h"
#include "SeparatorParams.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "AGridUtils.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadReports.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "TextReports.h"
#include "VentNaturalDraft.h"
#include "VentPressure.h"
#include "VentRun.h"
#include "VentStability.h"
#include "VentTeplD.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fVentTeplD.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}
void setCell(int col, int32_t branch, const QString& text) {
    NetworkTables().TablData.SetCells(col, FindBranchRow(branch), text);
}

QStringList readReport(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = CodePage1251::decode(f.readAll()).split(QStringLiteral("\r\n"));
    lines.removeLast();
    return lines;
}

class AnalysisTasksTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        BoxCalls().clear(); // the data folder's warnings on opening
        AskNaturalDraftFileName = [this] {
            ++reportAsked;
            return reportName;
        };
    }
    void TearDown() override {
        AskNaturalDraftFileName = nullptr;
        SchemeWindowTest::TearDown();
    }
    int reportAsked = 0;
    QString reportName;
};

TEST_F(AnalysisTasksTest, ItemsStandInTheirPlaces) {
    QMenu* run = DrawWin->findChild<QMenu*>(QStringLiteral("miRunMenu"));
    ASSERT_NE(run, nullptr);
    QStringList names;
    for (QAction* a : run->actions())
        names << a->objectName();
    const int er = names.indexOf(QStringLiteral("Zad_ER"));
    const int n8 = names.indexOf(QStringLiteral("N8"));
    const int td = names.indexOf(QStringLiteral("Zad_TD"));
    const int n11 = names.indexOf(QStringLiteral("N11"));
    const int et = names.indexOf(QStringLiteral("Zad_ET"));
    EXPECT_TRUE(er >= 0 && er < n8 && n8 < td && td < n11 && n11 < et) << names.join(' ').toStdString();
    EXPECT_EQ(DrawWin->Item(QStringLiteral("Zad_TD"))->text(),
              QStringLiteral("Расчет тепловой депрессии выработки"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("Zad_ET"))->text(),
              QStringLiteral("Расчет естественной тяги"));
}

TEST_F(AnalysisTasksTest, NaturalDraughtOfTheTwoIntakeShaftsAndItsReport) {
    // The two intake shafts are the natural-draught mouths (210 m and 232 m).
    ASSERT_EQ(cell(dcType, 1), QStringLiteral("ЕТ"));
    ASSERT_EQ(cell(dcType, 2), QStringLiteral("ЕТ"));
    reportName = TempPath(QStringLiteral("тяга.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    EXPECT_EQ(reportAsked, 1);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    // -5 C, 748 mm outside; 18 C, 776 mm in the mine.
    const double rs = 0.455 * 748 / 268, rm = 0.455 * 776 / 291;
    const double h1 = rs * 22, h2 = rm * 22;
    EXPECT_EQ(cell(dcNaturalDraught, 1), FloatToStrPoint(h1 - std::min(h1, h2), 2));
    EXPECT_EQ(cell(dcNaturalDraught, 2), FloatToStrPoint(h2 - std::min(h1, h2), 2));
    const QStringList lines = readReport(reportName);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[0], SchemeName);
    EXPECT_EQ(lines[8], QStringLiteral("1;210;") + cell(dcNaturalDraught, 1) +
                            QStringLiteral(";Ствол главный"));
    EXPECT_EQ(lines[9], QStringLiteral("2;232;") + cell(dcNaturalDraught, 2) +
                            QStringLiteral(";Ствол вспомогательный"));

    // Cancel in the save dialog: nothing written, nothing reported.
    QFile::remove(reportName);
    reportName.clear();
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    EXPECT_EQ(reportAsked, 2);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
}

// On a mine just opened (no run, no scheme check since), a shaft that ends
// at its collar reaches the surface: its natural draught is computed, and
// the report written, as after a run.
TEST_F(AnalysisTasksTest, AnUpcastEndingAtItsCollarIsComputedWithoutARunBefore) {
    // The example's return ends at the fan drift's collar: without its fan,
    // the drift is the natural-draught mouth of the return.
    const TGCollNode& nodes = Doc().Nodes;
    int32_t upcast = 0;
    const TAStringGrid& data = NetworkTables().TablData;
    for (int r = data.FixedRows(); r < data.RowCount() && upcast == 0; ++r) {
        const int i = nodes.IndexOf(CellInt(data, dcEndNode, r));
        if (i >= 0 && nodes.Items[i].NodeKind == 1)
            upcast = CellInt(data, dcNumber, r);
    }
    ASSERT_GT(upcast, 0);
    TAStringGrid& fans = NetworkTables().TablVen;
    const int fanRow = FindGridRowByInt(fans, vcNumber, upcast);
    if (fanRow >= fans.FixedRows())
        DeleteGridRow(fans, fanRow);
    setCell(dcType, upcast, QStringLiteral("ЕТ"));
    setCell(dcResistance, upcast, QStringLiteral("0,01"));
    reportName = TempPath(QStringLiteral("тяга.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(reportAsked, 1) << LogLines().join('\n').toStdString();
    bool ok = false;
    EXPECT_LE(cell(dcNaturalDraught, upcast).toDouble(&ok), 0); // an outlet's draught
    EXPECT_TRUE(ok) << cell(dcNaturalDraught, upcast).toStdString();
    const QStringList lines = readReport(reportName);
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^%1;[^;]+;%2;")
                                                  .arg(upcast)
                                                  .arg(QRegularExpression::escape(
                                                      cell(dcNaturalDraught, upcast)))))
                  .size(),
              1)
        << lines.join('\n').toStdString();
}

// The command reads the tables into the calculation's arrays for its check
// and solves nothing: the pressure reports and the arrows still read the run
// the grids and the header show, with the word that the data changed since
// where the draughts changed, and without it where they did not.
TEST_F(AnalysisTasksTest, AfterTheNaturalDraughtTheReadersReadTheRunShown) {
    // The run with the shafts' draughts: node 2 at -8,61, node 31 at -150,82.
    reportName = TempPath(QStringLiteral("тяга.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    const auto pressure = [](int32_t node) { return NodeArray[FindNodeIndex(node)].Pressure; };
    ASSERT_NEAR(pressure(2), -8.61, 0.005);
    ASSERT_NEAR(pressure(31), -150.82, 0.005);
    QString before;
    int count = 0;
    NodePressureTabText(before, count);
    ASSERT_TRUE(before.contains(PressureText(pressure(2), Utils_DecimalSeparator())));
    const QString outside = OutsideTemperature;
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "draughts changed" : "draughts as they were");
        // A colder day: other draughts.
        if (changed)
            OutsideTemperature = QStringLiteral("-25");
        const QString draught = cell(dcNaturalDraught, 1);
        DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
        ASSERT_EQ(cell(dcNaturalDraught, 1) != draught, changed);
        QString after;
        NodePressureTabText(after, count);
        EXPECT_EQ(after, before);
        EXPECT_EQ(CurrentReportSource().ResultsNote, changed ? kResultsOfEarlierData : QString());
        // Branch 18 carries the face's return air.
        BoxAnswers().assign({ID::OK, ID::YES});
        DrawWin->Item(QStringLiteral("Zad_svish"))->trigger();
        const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(18));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->ArrowMark.Color, clBlue);
    }
    OutsideTemperature = outside;
}

TEST_F(AnalysisTasksTest, TheDraughtMovesTheShaftsFlowByWhatItsSizeSays) {
    // The shafts keep their own resistance when a draught acts in them: the
    // 1,25 mm that the check writes into the main shaft moves its air by
    // about 1,5 m3/s, not by the 21 m3/s that losing the shaft's resistance
    // would give.
    auto flow = [](int32_t branch) { return TextToFloatDef(cell(dcFlowNormal, branch), 0.0); };
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    const double shaft1 = flow(1), shaft2 = flow(2);
    ASSERT_GT(shaft1, 10);
    reportName = TempPath(QStringLiteral("тяга.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    ASSERT_NEAR(TextToFloatDef(cell(dcNaturalDraught, 1), 0.0), 1.25, 1e-9);
    ClearLog();
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    for (const QString& line : LogLines())
        EXPECT_FALSE(line.contains(QStringLiteral("Ошибка"))) << line.toStdString();
    EXPECT_GT(flow(1) - shaft1, 1.0);
    EXPECT_LT(flow(1) - shaft1, 2.0);
    // The other intake gives up part of what the main shaft gains.
    EXPECT_LT(flow(2), shaft2);
    EXPECT_GT(flow(2), shaft2 - 2.0);
}

TEST_F(AnalysisTasksTest, ReportFileIsProposedBesideTheSchemeAsAText) {
    // The scheme saved in a folder of its own: the dialog opens there with a
    // name and the text filter, never in the program's folder.
    AskNaturalDraftFileName = nullptr;
    const QString folder = TempPath(QStringLiteral("шахта"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(SaveSchemeToName(folder + QStringLiteral("/Пример.grh")));
    setCell(dcType, 1, QStringLiteral("ЕТ"));
    struct TSeen {
        bool Asked = false;
        QString Directory, Proposed, Filter;
        QStringList Filters;
    } seen;
    auto answer = [&](const QString& typed) {
        QTimer::singleShot(0, [&, typed] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            seen.Asked = true;
            EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
            seen.Directory = QDir(dialog->directory()).canonicalPath();
            seen.Proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            seen.Filters = dialog->nameFilters();
            seen.Filter = dialog->selectedNameFilter();
            if (const char* out = std::getenv("VZ_GRAB_DIR"))
                dialog->grab().save(
                    QDir(QString::fromLocal8Bit(out)).filePath("natural_draught_save.png"));
            dialog->selectFile(typed);
            QMetaObject::invokeMethod(dialog, "accept");
        });
    };
    answer(folder + QStringLiteral("/тяга"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    ASSERT_TRUE(seen.Asked);
    EXPECT_EQ(seen.Directory, QDir(folder).canonicalPath());
    EXPECT_NE(seen.Directory, QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    EXPECT_EQ(seen.Proposed, QStringLiteral("Пример - естественная тяга.txt"));
    EXPECT_EQ(seen.Filter, QStringLiteral("Текстовые файлы (*.txt)"));
    EXPECT_TRUE(seen.Filters.contains(QStringLiteral("Текстовые файлы (*.txt)")));
    // A name typed without an extension is given the text file's.
    EXPECT_EQ(readReport(folder + QStringLiteral("/тяга.txt")).value(0), SchemeName);
}

TEST_F(AnalysisTasksTest, RefusedCheckAsksForNoFile) {
    setCell(dcType, 1, QStringLiteral("ЕТ"));
    setCell(dcNaturalDraught, 1, QStringLiteral("1.25"));
    TAStringGrid& nodes = NetworkTables().TablDavl;
    nodes.SetCells(ncZ, FindNodeRow(1), QStringLiteral("0"));
    reportName = TempPath(QStringLiteral("never.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    EXPECT_EQ(reportAsked, 0);
    EXPECT_FALSE(QFile::exists(reportName));
    // The node, its page and column, and that 0 there is no height.
    EXPECT_EQ(BoxTexts().join('\n'), SurfaceNodeWithoutHeightText(1));
    for (const char* said : {"узла 1", "\"Узлы\"", "\"Вертикальная отметка Z\"",
                             "0 там считается не заданной отметкой"})
        EXPECT_TRUE(BoxTexts().join('\n').contains(QString::fromUtf8(said))) << said;
    EXPECT_EQ(cell(dcNaturalDraught, 1), QStringLiteral("1.25"));
}

TEST_F(AnalysisTasksTest, UnwritableReportIsShown) {
    setCell(dcType, 1, QStringLiteral("ЕТ"));
    reportName = TempPath(QStringLiteral("нет/папки/тяга.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxTexts()[0].startsWith(QStringLiteral("Не удалось записать файл отчета")));
}

// A mine without a natural-draught mouth: the command says so, naming the
// type, before it asks for any of the header's values, and writes no report,
// whether the values of page "Общие" are typed or empty.
TEST_F(AnalysisTasksTest, WithoutAnEtBranchNothingIsAskedNorWritten) {
    setCell(dcType, 1, QString());
    setCell(dcType, 2, QStringLiteral("В"));
    const QString draught1 = cell(dcNaturalDraught, 1);
    QString* const values[] = {&OutsideTemperature, &MineTemperature, &OutsidePressure,
                               &MinePressure};
    QStringList typed;
    for (QString* v : values)
        typed << *v;
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "values empty" : "values typed");
        for (QString* v : values)
            if (empty)
                v->clear();
        BoxCalls().clear();
        reportName = TempPath(QStringLiteral("тяга.txt"));
        DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
        EXPECT_EQ(BoxTexts().join('\n').toStdString(),
                  "На странице \"Сеть\" окна данных нет ни одной ветви с типом \"ЕТ\": "
                  "естественная тяга рассчитывается для ветвей с типом \"ЕТ\" (выработок, "
                  "выходящих на поверхность). Расчет естественной тяги не выполнен.");
        EXPECT_EQ(reportAsked, 0);
        EXPECT_FALSE(QFile::exists(reportName));
        EXPECT_EQ(cell(dcNaturalDraught, 1), draught1);
    }
    for (int k = 0; k < 4; ++k)
        *values[k] = typed[k];
}

// A mouth typed on a branch under ground: the refusal names the branch and
// its nodes, and the data window shows its row.
TEST_F(AnalysisTasksTest, AnEtBranchWithoutASurfaceNodeIsNamed) {
    setCell(dcType, 26, QStringLiteral("ЕТ"));
    reportName = TempPath(QStringLiteral("never.txt"));
    DrawWin->Item(QStringLiteral("Zad_ET"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n'),
              QStringLiteral("Ветвь с типом \"ЕТ\" должна иметь узел поверхности: у ветви 26 ни "
                             "начальный узел %1, ни конечный узел %2 не является узлом "
                             "поверхности")
                  .arg(cell(dcStartNode, 26).trimmed(), cell(dcEndNode, 26).trimmed()));
    EXPECT_EQ(reportAsked, 0);
    EXPECT_FALSE(QFile::exists(reportName));
    EXPECT_EQ(NetworkTables().TablData.Row(), FindBranchRow(26));
    EXPECT_EQ(RVForm->ActivePage(), int(rvpNetwork));
}

TEST_F(AnalysisTasksTest, ThermalDepressionOfTheIncline) {
    // "Уклон 1-В" rises 20 m over 310 m.
    SelectedBranchNumber = 26;
    bool shown = false;
    QString chosen;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        EXPECT_EQ(form->Edit1->text(), QStringLiteral("26"));
        EXPECT_EQ(form->Edit5->text(), cell(dcInclination, 26));
        EXPECT_FALSE(form->Edit6->text().isEmpty()); // the normal run's flow
        form->findChild<QPushButton*>(QStringLiteral("BitBtnRas"))->click();
        for (int k = 1; k <= 15; ++k)
            EXPECT_FALSE(form->Grid().Cells(1, k).isEmpty()) << k;
        EXPECT_EQ(form->Grid().Row(), 9);
        EXPECT_EQ(form->Grid().Col(), 1);
        QApplication::processEvents();
        vztest::SaveShot(form->grab(), QStringLiteral("vz_zad_td_dialog.png"));
        chosen = form->ChosenDepression();
        form->findChild<QPushButton*>(QStringLiteral("BitBtnVyb"))->click();
    });
    DrawWin->Item(QStringLiteral("Zad_TD"))->trigger();
    ASSERT_TRUE(shown);
    EXPECT_FALSE(chosen.isEmpty());
    EXPECT_EQ(cell(dcNaturalDraught, 26), chosen);
    EXPECT_GT(TextToFloatDef(chosen, 0), 0); // a rising working supports the air
}

// The door's crosscut has a long name: the dialog shows it from its first
// letter and whole, and every number with the user's separator.
class ThermalDialogSeparatorTest : public AnalysisTasksTest,
                                   public ::testing::WithParamInterface<QChar> {
protected:
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        AnalysisTasksTest::TearDown();
    }
};

TEST_P(ThermalDialogSeparatorTest, NameFromItsStartAndNumbersWithTheUsersSeparator) {
    Utils_SetDecimalSeparator(GetParam());
    const QChar other = GetParam() == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    SelectedBranchNumber = 25;
    // Stored with a point, as a data file keeps them.
    setCell(dcSection, 25, QStringLiteral("9.5"));
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        shown = true;
        QApplication::processEvents();
        vztest::GrabWhenAsked(form, QStringLiteral("thermal_dialog"), GetParam());
        EXPECT_EQ(form->Edit2->text(), QStringLiteral("Сбойка с вентиляционной дверью 3-В"));
        ExpectTextShownWhole(form->Edit2);
        EXPECT_EQ(form->Edit4->text(), QStringLiteral("9") + GetParam() + QStringLiteral("5"));
        for (QLineEdit* e : {form->Edit3, form->Edit5, form->Edit6})
            EXPECT_FALSE(e->text().contains(other)) << e->text().toStdString();
        form->BitBtnVyx->click();
    });
    DrawWin->Item(QStringLiteral("Zad_TD"))->trigger();
    EXPECT_TRUE(shown);
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, ThermalDialogSeparatorTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

TEST_F(AnalysisTasksTest, ThermalDepressionWithoutABranch) {
    // The current row is an empty row below the branches.
    SelectedBranchNumber = 0;
    TAStringGrid& g = NetworkTables().TablData;
    g.SetRowCount(g.RowCount() + 1);
    g.SetRow(g.RowCount() - 1);
    ASSERT_EQ(g.Row(), g.RowCount() - 1);
    DrawWin->Item(QStringLiteral("Zad_TD"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(), "Укажите ветвь");
}

// ------------------------------------------------------------ device failure

class DeviceTasksTest : public AnalysisTasksTest {
protected:
    void SetUp() override {
        AnalysisTasksTest::SetUp();
        // The door of "Сбойка с вентиляционной дверью 3-В" becomes a device
        // branch in the data window, and the branch is selected on the scheme.
        setCell(dcType, 25, QStringLiteral("АУ"));
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == 25)
                Doc().Select(i);
        ASSERT_EQ(SelectedBranchForTask(), 25);
        DrawWin->resize(1100, 760);
        RVForm->resize(1100, 600);
    }
    void Shot(QWidget* w, const char* name) {
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QString::fromLatin1(name));
    }
    QString Page() const { return RVForm->RichUst->toPlainText(); }
};

TEST_F(DeviceTasksTest, DeviceFailureAnsweredNo) {
    BoxAnswers().push_back(ID::NO);
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(
        QStringLiteral("Сопротивление нарушенного устройства на ветви Сбойка с вентиляционной")))
        << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(BoxCalls()[0].Flags & MB::TYPEMASK, MB::YESNOCANCEL);
    EXPECT_TRUE(Page().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 25 Сбойка с вентиляционной дверью 3-В")))
        << Page().toStdString();
    EXPECT_EQ(RVForm->ActivePage(), int(rvpStability));
    EXPECT_EQ(AnalysisViewMode, 2);
    EXPECT_EQ(IncidentBranchNumber, 25);
    EXPECT_EQ(CalcSettings.Mode, 'A');
    EXPECT_EQ(DrawWin->PanelSost->text(),
              QStringLiteral("Отказ вент. устройства в ветви 25 Сбойка с вентиляционной дверью 3-В"));
    EXPECT_FALSE(DeviceStabilityText.isEmpty());
    EXPECT_GE(StabilityLineCount, 4);
    Shot(RVForm, "vz_device_failure_page.png");
    Shot(DrawWin, "vz_device_failure_scheme.png");

    // The reversed branches of that analysis, marked.
    DrawWin->Item(QStringLiteral("miOpVetvi"))->trigger();
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miOpVetvi")));
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("miNormVozd")));
    int marked = 0;
    for (int32_t m : ReversedBranchMarks)
        marked += m;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            const int p = BranchPositionOfNumber(b->Number);
            EXPECT_EQ(b->NegativeFlowMark != 0, p >= 1 && ReversedBranchMarks[p] > 0) << b->Number;
        }
    Shot(DrawWin, "vz_reversed_branches.png");
    (void)marked;
}

// The door's branch without a name: the question names it by its number.
TEST_F(DeviceTasksTest, QuestionNamesAnUnnamedBranchByItsNumber) {
    setCell(dcName, 25, QString());
    BoxAnswers().push_back(ID::CANCEL);
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(
        QStringLiteral("Сопротивление нарушенного устройства на ветви 25 указано ")))
        << BoxTexts().join('\n').toStdString();
}

TEST_F(DeviceTasksTest, CancelComputesNothing) {
    BoxAnswers().push_back(ID::CANCEL);
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    EXPECT_FALSE(Page().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ")));
    EXPECT_NE(AnalysisViewMode, 2);
}

TEST_F(DeviceTasksTest, NoBranchSelected) {
    Doc().Select(-1);
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(), "Укажите ветвь");
    EXPECT_TRUE(Page().isEmpty());
}

TEST_F(DeviceTasksTest, SummaryFillsItsTable) {
    DrawWin->Item(QStringLiteral("Zad_ObUst"))->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const QStringList lines = Page().split('\n');
    ASSERT_GE(lines.size(), 8) << Page().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ НАРУШЕНИИ ВЕНТИЛЯЦИОННЫХ СООРУЖЕНИЙ"));
    EXPECT_EQ(lines.filter(QStringLiteral("|  25 ")).size(), 1) << Page().toStdString();
    // The example's four faces and its local fan make five columns.
    EXPECT_EQ(lines[3].count(QLatin1Char('(')), 5) << lines[3].toStdString();
    EXPECT_TRUE(DeviceSummaryText.contains(QStringLiteral("25 Сбойка с вентиляционной дверью 3-В\t")));
    EXPECT_EQ(RVForm->ActivePage(), int(rvpStability));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Shot(RVForm, "vz_device_summary_page.png");
}

// The summaries with nothing to analyse: every "АУ" retyped for the
// devices, every "УП" retyped and the answer "by type" for the fires. Each
// says in a box and in the header what is missing; the page keeps what it
// held, with no table of headings alone.
TEST_F(DeviceTasksTest, SummariesWithoutACandidateSaySo) {
    TAStringGrid& g = NetworkTables().TablData;
    const struct {
        const char* Item;
        const char* Type;
        const char* Header;
    } cases[] = {
        {"Zad_ObUst", "АУ",
         "Расчет не выполнен: сводный расчет устойчивости для вент.устр.: Нет ветвей с "
         "вентиляционными устройствами: ни одна ветвь не имеет тип \"АУ\""},
        {"Zad_PogUst", "УП",
         "Расчет не выполнен: сводный расчет устойчивости при пожарах: Нет ветвей для расчета "
         "пожарной устойчивости по типу ветви: ни одна ветвь не имеет тип \"УП\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Item);
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (g.Cells(dcType, r).trimmed() == QString::fromUtf8(c.Type))
                g.SetCells(dcType, r, QString());
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO);
        DrawWin->Item(QString::fromLatin1(c.Item))->trigger();
        QApplication::processEvents();
        const QString header = QString::fromUtf8(c.Header);
        EXPECT_TRUE(DrawWin->PanelSost->text().startsWith(header))
            << DrawWin->PanelSost->text().toStdString();
        const QString said = header.mid(header.indexOf(QStringLiteral("Нет ветвей")));
        EXPECT_EQ(BoxTexts().filter(said).size(), 1) << BoxTexts().join('\n').toStdString();
        EXPECT_FALSE(Page().contains(QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ")))
            << Page().toStdString();
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The summary's "Норм. расход" and "Авар. расход" are in the unit of the
// calculation, named in their heads, as "Общ. таблица" shows the flows:
// before, they stood in m3/s without a unit whichever unit was chosen.
TEST_F(DeviceTasksTest, SummaryFlowsInTheUnitOfTheCalculation) {
    const struct {
        int units;
        const char* unit;
        double normal8; // branch 8's normal flow in that unit
    } cases[] = {{60, "м3/мин", 150}, {1, "м3/с", 2.5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        ChooseFlowUnit(c.units);
        BoxCalls().clear();
        DrawWin->Item(QStringLiteral("Zad_ObUst"))->trigger();
        ProcessEvents();
        ASSERT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        // The page, and the report "Устойчивость" that prints it.
        DrawWin->findChild<QAction*>(QStringLiteral("N21"))->trigger();
        ProcessEvents();
        ASSERT_FALSE(OpenReportWindows().isEmpty());
        TReportRE* report = OpenReportWindows().last();
        for (const QString& text : {Page(), report->Editor->toPlainText()}) {
            const QStringList lines = text.split('\n');
            const int head = int(lines.indexOf(
                QRegularExpression(QStringLiteral("^\\|.*Норм. расход\\|Авар. расход\\|.*"))));
            ASSERT_GE(head, 0) << text.toStdString();
            const QStringList unitCells = lines[head + 1].split('|');
            ASSERT_GE(unitCells.size(), 6);
            EXPECT_EQ(unitCells[4].trimmed().toStdString(), c.unit);
            EXPECT_EQ(unitCells[5].trimmed().toStdString(), c.unit);
            const QStringList row = lines.filter(QRegularExpression(QStringLiteral("^\\|   8 ")));
            ASSERT_EQ(row.size(), 1) << text.toStdString();
            const QStringList cells = row[0].split('|');
            ASSERT_GE(cells.size(), 6);
            double normal = 0;
            ASSERT_TRUE(TryTextToFloat(cells[4].trimmed(), normal)) << row[0].toStdString();
            EXPECT_NEAR(normal, c.normal8, 0.005) << row[0].toStdString();
            // The same flow as "Общ. таблица" shows for the branch.
            double shown = 0;
            ASSERT_TRUE(TryTextToFloat(cell(dcFlowNormal, 8), shown));
            EXPECT_NEAR(normal, shown, c.units == 60 ? 0.5 : 0.005);
        }
        EXPECT_TRUE(DeviceSummaryText.startsWith(
            QStringLiteral("Наименование ветви с вент. устройством\tСечение выработки, "
                           "м2\tСопротивление вент. устройств \tНормальный расход воздуха, ") +
            QString::fromUtf8(c.unit) + QStringLiteral("\tАварийный расход воздуха, ") +
            QString::fromUtf8(c.unit)))
            << DeviceSummaryText.left(200).toStdString();
        report->Editor->document()->setModified(false);
        CloseReportWindows();
    }
}

// The log is emptied when a calculation starts: the error of a command
// refused before (no "ПЖ" branch for the spread of gases) does not stand
// under a later good run, whichever it is.
TEST_F(AnalysisTasksTest, AnEarlierCommandsErrorIsNotShownUnderALaterGoodRun) {
    const auto dataLog = [] {
        QStringList out;
        for (int i = 0; i < RVForm->lbLogger->count(); ++i)
            out << RVForm->lbLogger->item(i)->text();
        return out;
    };
    const auto select = [this](int32_t n) {
        Doc().Select(Doc().IndexOfBranchNumber(n));
        ASSERT_EQ(SelectedBranchForTask(), n);
    };
    const struct {
        const char* item;
        int32_t branch;
    } runs[] = {{"Zad_ER", 0}, {"N36", 0}, {"Zad_OtkazVU", 25}, {"Zad_Pojar", 26}, {"Zad_ER", 0}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.item);
        DrawWin->Item(QStringLiteral("N13"))->trigger();
        ASSERT_FALSE(LogLines().filter(QStringLiteral("Ошибка: нет ветвей с ПЖ")).isEmpty());
        if (r.branch > 0)
            select(r.branch);
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO);
        DrawWin->Item(QString::fromLatin1(r.item))->trigger();
        BoxAnswers().clear();
        ProcessEvents();
        EXPECT_TRUE(LogLines().filter(QStringLiteral("ПЖ")).isEmpty())
            << LogLines().join('\n').toStdString();
        EXPECT_TRUE(dataLog().filter(QStringLiteral("ПЖ")).isEmpty())
            << dataLog().join('\n').toStdString();
        EXPECT_NE(DrawWin->PanelSost->palette().color(QPalette::WindowText), ErrorTextColor())
            << DrawWin->PanelSost->text().toStdString();
    }
    DrawWin->resize(1100, 760);
    DrawWin->show();
    ProcessEvents();
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_log_after_good_run.png"));
}

} // namespace

// A command whose result goes to the data window's page "Устойчивость"
// brings that window to the front at the page, the window having been
// closed or left behind the scheme window before.
TEST_F(DeviceTasksTest, StabilityResultsComeToTheFrontAtTheirPage) {
    struct Case {
        const char* item;
        std::vector<int> answers;
        const char* firstLine;
        bool closedBefore;
    } cases[] = {
        {"Zad_ObUst", {}, "АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ НАРУШЕНИИ ВЕНТИЛЯЦИОННЫХ СООРУЖЕНИЙ", false},
        {"Zad_PogUst", {ID::YES}, "АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ", true},
        {"Zad_OtkazVU", {ID::NO}, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        BoxCalls().clear();
        BoxAnswers().assign(c.answers.begin(), c.answers.end());
        RVForm->SetActivePage(rvpNetwork);
        if (c.closedBefore)
            RVForm->hide();
        DrawWin->show();
        ProcessEvents();
        for (int i = 0; i < 2; ++i) {
            DrawWin->raise();
            DrawWin->activateWindow();
            QApplication::setActiveWindow(DrawWin);
            ProcessEvents();
        }
        ASSERT_EQ(QApplication::activeWindow(), DrawWin);

        DrawWin->Item(QString::fromLatin1(c.item))->trigger();
        ProcessEvents();
        if (c.firstLine) {
            EXPECT_TRUE(Page().startsWith(QString::fromUtf8(c.firstLine))) << Page().toStdString();
        }
        EXPECT_TRUE(RVForm->isVisible());
        EXPECT_FALSE(RVForm->isMinimized());
        EXPECT_EQ(RVForm->ActivePage(), int(rvpStability));
        EXPECT_EQ(QApplication::activeWindow(), RVForm);
    }
}
