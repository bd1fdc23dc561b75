// The fire items of the scheme window on the example mine, as a user runs
// them: a fire in an inclined working, the fire button, the spread of the
// fire gases from the "ПЖ" branch and the fire summary.
#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUtils.h"
#include "CadLog.h"
#include "CadReports.h"
#include "GBranch.h"
#include "GFigure.h"
#include "GScene.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentFire.h"
#include "VentRun.h"
#include "VentStability.h"
#include "ZorvanApp.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTimer>

namespace {

// "Уклон 1-В" rises 20 m over 310 m.
constexpr int32_t kIncline = 26;

QString cell(int col, int32_t branch) {
    return NetworkTables().TablData.Cells(col, FindBranchRow(branch));
}
void setCell(int col, int32_t branch, const QString& text) {
    NetworkTables().TablData.SetCells(col, FindBranchRow(branch), text);
}
QStringList types() {
    QStringList out;
    const TAStringGrid& g = NetworkTables().TablData;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Cells(dcType, r);
    return out;
}

class FireTasksTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        BoxCalls().clear();
        LastFireBranch = -1;
        DrawWin->resize(1100, 760);
        RVForm->resize(1100, 600);
    }
    void SelectBranch(int32_t number) {
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == number)
                Doc().Select(i);
        ASSERT_EQ(SelectedBranchForTask(), number);
    }
    void Shot(QWidget* w, const char* name) {
        QApplication::processEvents();
        vztest::SaveShot(w->grab(), QString::fromLatin1(name));
    }
    QString Page() const { return RVForm->RichUst->toPlainText(); }
    QAction* Fire() const { return DrawWin->Item(QStringLiteral("btnFire")); }
};

TEST_F(FireTasksTest, ItemsAndButtonBeforeTheFirstFire) {
    QMenu* run = DrawWin->findChild<QMenu*>(QStringLiteral("miRunMenu"));
    ASSERT_NE(run, nullptr);
    QStringList names;
    for (QAction* a : run->actions())
        names << a->objectName();
    const int td = names.indexOf(QStringLiteral("Zad_TD"));
    const int fire = names.indexOf(QStringLiteral("Zad_Pojar"));
    const int summary = names.indexOf(QStringLiteral("Zad_PogUst"));
    const int n11 = names.indexOf(QStringLiteral("N11"));
    EXPECT_TRUE(td >= 0 && td < fire && fire < summary && summary < n11)
        << names.join(' ').toStdString();
    EXPECT_EQ(names.last(), QStringLiteral("N13"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("Zad_Pojar"))->text(), QStringLiteral("Пожар в выработке"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("Zad_PogUst"))->text(),
              QStringLiteral("Сводный расчет устойчивости при пожарах"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("N13"))->text(),
              QStringLiteral("Расчет времени распр. газов"));
    EXPECT_EQ(DrawWin->Item(QStringLiteral("miFireVetvi"))->text(),
              QStringLiteral("Распространение пожара"));
    // No fire yet: the button has no hint and does nothing.
    ASSERT_NE(Fire(), nullptr);
    EXPECT_TRUE(Fire()->toolTip().isEmpty());
    Fire()->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(AnalysisViewMode, 0);
}

TEST_F(FireTasksTest, FireInTheIncline) {
    SelectBranch(kIncline);
    const QStringList before = types();
    DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(types(), before);
    EXPECT_EQ(AnalysisViewMode, 3);
    EXPECT_EQ(IncidentBranchNumber, kIncline);
    EXPECT_EQ(LastFireBranch, kIncline);
    EXPECT_EQ(LastFireBranchName, cell(dcName, kIncline));
    EXPECT_EQ(CalcSettings.Mode, 'A');
    EXPECT_EQ(Fire()->toolTip(), QStringLiteral("Расчитать пожар в выработке 26"));
    EXPECT_EQ(DrawWin->PanelSost->text(),
              QStringLiteral("Пожар в ветви 26 ") + cell(dcName, kIncline));
    EXPECT_EQ(DrawWin->PanelSost->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miOpVetvi")));
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miQData")));
    // The thermal depression of a rising working supports the air.
    EXPECT_GT(TextToFloatDef(cell(dcNaturalDraught, kIncline), 0), 0);
    EXPECT_TRUE(Page().contains(QStringLiteral("ПОЖАР В ВЕТВИ 26 ") + cell(dcName, kIncline)))
        << Page().toStdString();
    EXPECT_TRUE(Page().contains(QStringLiteral("Критическая депрессия          нет")));
    EXPECT_FALSE(FireStabilityText.isEmpty());
    EXPECT_FALSE(cell(dcFlowEmergency, kIncline).isEmpty());
    // The gases reach the incline itself and the branches downstream.
    const int p = BranchPositionOfNumber(kIncline);
    ASSERT_GT(p, 0);
    EXPECT_EQ(SpreadMarks[p], p);
    int reached = 0;
    for (int32_t m : SpreadMarks)
        reached += m > 0;
    EXPECT_GT(reached, 1);
    EXPECT_FALSE(cell(dcFireSpreadTime, kIncline).isEmpty());

    const TAnalysisResults r = CurrentAnalysisResults();
    EXPECT_EQ(r.FireBranch, kIncline);
    EXPECT_EQ(r.CriticalDepression, 0);
    EXPECT_EQ(r.StabilityTitleLines, 3);
    EXPECT_FALSE(r.StabilityReportText.isEmpty());
    Shot(DrawWin, "vz_fire_reversed.png");

    // The spread of the fire gases, in red.
    DrawWin->Item(QStringLiteral("miFireVetvi"))->trigger();
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("miOpVetvi")));
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            const int q = BranchPositionOfNumber(b->Number);
            EXPECT_EQ(b->NegativeFlowMark != 0, q >= 1 && SpreadMarks[q] > 0) << b->Number;
        }
    Shot(DrawWin, "vz_fire_spread.png");
    Shot(RVForm, "vz_fire_page.png");
    // Close up at the incline: the fire picture at its middle.
    ASSERT_TRUE(CenterSchemeOnNode(50, true));
    const QSize view = DrawWin->PaintBox1->size();
    for (int k = 0; k < 3; ++k)
        ZoomSchemeInAt(TGPoint{view.width() / 2, view.height() / 2}, true);
    RedrawScheme();
    Shot(DrawWin, "vz_fire_spread_close.png");
    DrawWin->Item(QStringLiteral("miOpVetvi"))->trigger();
    Shot(DrawWin, "vz_fire_reversed_close.png");

    // The button repeats the fire in the same working.
    AnalysisViewMode = 0;
    Fire()->trigger();
    EXPECT_EQ(AnalysisViewMode, 3);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
}

TEST_F(FireTasksTest, FireInAWesternFaceReversesTheCrossCut) {
    // "Лава 1-З" rises with its air; its fire turns branch 37 round.
    SelectBranch(29);
    DrawWin->resize(1400, 900);
    DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    const int p = BranchPositionOfNumber(37);
    ASSERT_GT(p, 0);
    EXPECT_EQ(ReversedBranchMarks[p], 1);
    EXPECT_TRUE(Page().contains(QStringLiteral("!  37 !"))) << Page().toStdString();
    const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(37));
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->NegativeFlowMark, 0); // the reversed-branch view is on
    Shot(DrawWin, "vz_fire_west_reversed.png");
    DrawWin->Item(QStringLiteral("miFireVetvi"))->trigger();
    Shot(DrawWin, "vz_fire_west_spread.png");
}

TEST_F(FireTasksTest, ButtonOfADeletedBranchAsksForABranch) {
    LastFireBranch = 9999;
    Fire()->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(), "Укажите ветвь");
    EXPECT_EQ(Fire()->toolTip(), QStringLiteral("Расчитать пожар в выработке 9999"));
    EXPECT_NE(AnalysisViewMode, 3);
}

TEST_F(FireTasksTest, GasSpreadNeedsOneFireBranch) {
    DrawWin->Item(QStringLiteral("N13"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(), "Ошибка: нет ветвей с ПЖ");
    BoxCalls().clear();
    setCell(dcType, kIncline, QStringLiteral("ПЖ"));
    setCell(dcType, 25, QStringLiteral("ПЖ"));
    DrawWin->Item(QStringLiteral("N13"))->trigger();
    EXPECT_EQ(BoxTexts().join('\n').toStdString(), "Ошибка: больше одной ветви с ПЖ");
    BoxCalls().clear();

    // One fire: its flows and its spread, whatever row was current.
    setCell(dcType, 25, QString());
    NetworkTables().TablData.SetRow(FindBranchRow(1));
    const QStringList before = types();
    ASSERT_TRUE(RunGasSpreadTime());
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(types(), before);
    EXPECT_TRUE(Page().contains(QStringLiteral("ПОЖАР В ВЕТВИ 26 "))) << Page().toStdString();
    const int p = BranchPositionOfNumber(kIncline);
    EXPECT_EQ(SpreadMarks[p], p);
    EXPECT_FALSE(cell(dcFireSpreadTime, kIncline).isEmpty());
}

TEST_F(FireTasksTest, SummaryByInclination) {
    SelectBranch(kIncline);
    const QStringList before = types();
    BoxAnswers().push_back(ID::YES);
    // The wait window, looked at while the summary runs: it counts the
    // candidates done of all.
    QStringList counts;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* form = DrawWin->findChild<TWaitForm*>()) {
            if (counts.isEmpty()) {
                vztest::SaveShot(form->grab(), QStringLiteral("vz_fire_summary_wait.png"));
            }
            counts << form->lblText->text();
        }
    });
    watch.start(0);
    DrawWin->Item(QStringLiteral("Zad_PogUst"))->trigger();
    watch.stop();
    ASSERT_FALSE(counts.isEmpty());
    const QRegularExpression count(QStringLiteral("^Рассчитано (\\d+) из (\\d+)$"));
    int last = -1, total = -1;
    for (const QString& text : counts) {
        const QRegularExpressionMatch m = count.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_GE(m.captured(1).toInt(), last);
        last = m.captured(1).toInt();
        total = m.captured(2).toInt();
    }
    EXPECT_GT(total, 0);
    EXPECT_LE(last, total);
    ASSERT_FALSE(BoxCalls().empty());
    EXPECT_EQ(BoxCalls()[0].Text,
              QStringLiteral("Делать расчет пожарной устойчивости в ветвях с углом больше 3.00 "
                             "(да) или по указаному типу ветви (нет)?"));
    EXPECT_EQ(BoxCalls()[0].Flags & MB::TYPEMASK, MB::YESNO);
    EXPECT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_EQ(types(), before);
    const QStringList lines = Page().split('\n');
    ASSERT_GE(lines.size(), 7) << Page().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ"));
    EXPECT_EQ(lines.filter(QStringLiteral("!  26 ")).size(), 1) << Page().toStdString();
    EXPECT_TRUE(FireStabilityText.startsWith(QStringLiteral("Наименование ветви с пожаром\t")));
    EXPECT_TRUE(FireStabilityText.contains(QStringLiteral("\n26 ")));
    EXPECT_TRUE(DeviceStabilityText.isEmpty());
    EXPECT_EQ(StabilityLineCount, 3 + lines.filter(QRegularExpression(QStringLiteral("^! *\\d+ "))).size());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Shot(RVForm, "vz_fire_summary_page.png");
}

} // namespace
