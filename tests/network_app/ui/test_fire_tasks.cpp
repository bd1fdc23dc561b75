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
#include "fOtchetRE.h"
#include "fVentOkno.h"
#include "fVentTeplD.h"
#include "fWait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <ostream>

namespace {

// "Уклон 1-В" rises 20 m over 310 m.
constexpr int32_t kIncline = 26;
// A refusal whose normal run replaced the flows of another run the scheme
// showed says whose flows it shows now.
const QString kNormalDrawn = QStringLiteral(" (на схеме: Нормальное воздухораспределение)");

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

// Answers every thermal dialog shown while it lives, as the user does: the
// branch each was opened for is noted, then the steps are taken.
class TThermalAnswers {
public:
    explicit TThermalAnswers(std::function<void(TTeplDForm&)> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
            if (!form || form->property("answered").toBool())
                return;
            form->setProperty("answered", true);
            Opened << form->Edit1->text();
            m_steps(*form);
        });
        m_timer.start(5);
    }
    // "Расчет", then "Выбор" of the 90 minutes it leaves current.
    static void Choose(TTeplDForm& f) {
        f.BitBtnRas->click();
        f.BitBtnVyb->click();
    }
    QStringList Opened;

private:
    std::function<void(TTeplDForm&)> m_steps;
    QTimer m_timer;
};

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
    // Branch 13 deleted on the scheme, with its row: the normal run then
    // warns that branch 35 needs a negative regulator.
    void DeleteBranch13() {
        SelectBranch(13);
        BoxAnswers().push_back(ID::YES);
        DrawWin->Item(QStringLiteral("btnDelete"))->trigger();
        ProcessEvents();
        ASSERT_LT(FindBranchRow(13), 0);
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
    EXPECT_EQ(DrawWin->Item(QStringLiteral("Zad_Pojar"))->text(),
              QStringLiteral("Пожар в выработке"));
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
    const QString draught = cell(dcNaturalDraught, kIncline);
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
    // The thermal depression of a rising working supports the air; it is the
    // fire's own, the branch table keeps its column 18.
    EXPECT_GT(FireHeatDepression, 0);
    EXPECT_GT(CurrentAnalysisResults().HeatDepression, 0);
    EXPECT_EQ(cell(dcNaturalDraught, kIncline), draught);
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
    EXPECT_EQ(BoxTexts().join('\n').toStdString(),
              "Укажите ветвь: номера 9999 нет в данных (на странице \"Сеть\" окна данных нет "
              "ветви 9999)");
    EXPECT_EQ(Fire()->toolTip(), QStringLiteral("Расчитать пожар в выработке 9999"));
    EXPECT_NE(AnalysisViewMode, 3);
}

// A branch renumbered in one of the two windows is picked on the scheme:
// every command that asks for a picked branch refuses it by its number and
// says why, and computes nothing.
TEST_F(FireTasksTest, APickedBranchTheDataDoNotHoldIsRefusedByName) {
    struct TCase {
        const char* Where; // the window where branch 18 became 118
        int32_t Picked;    // the number the scheme shows
    };
    bool first = true;
    for (const TCase& c : {TCase{"scheme", 118}, TCase{"data", 18}}) {
        for (const char* item : {"Zad_Pojar", "Zad_OtkazVU", "Zad_TD", "Zad_ROkno", "btnVenGraf"}) {
            SCOPED_TRACE(testing::Message() << c.Where << " " << item);
            // Each command on the example as opened.
            if (!first) {
                TearDown();
                SetUp();
            }
            first = false;
            // A dialog opened for some other branch is closed and noted.
            bool dialog = false;
            QTimer closer;
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (QWidget* w = QApplication::activeModalWidget()) {
                    dialog = true;
                    w->close();
                }
            });
            closer.start(5);
            TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(18));
            ASSERT_NE(b, nullptr);
            if (QString::fromLatin1(c.Where) == QStringLiteral("scheme"))
                b->Number = 118;
            else
                setCell(dcNumber, 18, QStringLiteral("118"));
            SelectBranch(c.Picked);
            BoxCalls().clear();
            DrawWin->Item(QString::fromLatin1(item))->trigger();
            ProcessEvents();
            const QString n = QString::number(c.Picked);
            EXPECT_EQ(BoxTexts().join('\n').toStdString(),
                      (QStringLiteral("Укажите ветвь: номера ") + n +
                       QStringLiteral(" нет в данных (на странице \"Сеть\" окна данных нет "
                                      "ветви ") +
                       n + QStringLiteral("), а на схеме ветвь ") + n +
                       QStringLiteral(" есть: номер изменен на схеме или в окне данных, "
                                      "сделайте их одинаковыми"))
                          .toStdString());
            EXPECT_NE(AnalysisViewMode, 3);
            EXPECT_NE(AnalysisViewMode, 2);
            EXPECT_FALSE(dialog);
        }
    }
}

TEST_F(FireTasksTest, GasSpreadNeedsOneFireBranch) {
    DrawWin->Item(QStringLiteral("N13"))->trigger();
    // The box says where a branch is marked as the fire's.
    EXPECT_EQ(BoxTexts().join('\n').toStdString(),
              "Ошибка: нет ветвей с ПЖ. Чтобы отметить ветвь пожара, введите ПЖ в столбец "
              "\"Тип ветви\" ее строки на странице \"Сеть\" окна данных");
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
    EXPECT_EQ(StabilityLineCount,
              3 + lines.filter(QRegularExpression(QStringLiteral("^! *\\d+ "))).size());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    Shot(RVForm, "vz_fire_summary_page.png");
}

// Fires one after another, in level workings (the thermal dialog) and
// inclined ones, in a shaft among them: each is computed, reported, headed
// and drawn in the branch the user chose, whatever ran before.
TEST_F(FireTasksTest, FiresOneAfterAnotherEachInItsOwnBranch) {
    DrawWin->show();
    TThermalAnswers answers(TThermalAnswers::Choose);
    const int32_t fires[] = {9, 13, 26, 1, 9, 18};
    for (int32_t n : fires) {
        SCOPED_TRACE(n);
        SelectBranch(n);
        const int dialogs = answers.Opened.size();
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ProcessEvents();
        for (int i = dialogs; i < answers.Opened.size(); ++i)
            EXPECT_EQ(answers.Opened[i].toStdString(), std::to_string(n));
        const QString name = cell(dcName, n);
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (QStringLiteral("Пожар в ветви ") + QString::number(n) + QLatin1Char(' ') + name)
                      .toStdString());
        EXPECT_EQ(AnalysisViewMode, 3);
        EXPECT_EQ(IncidentBranchNumber, n);
        EXPECT_EQ(LastFireBranch, n);
        // The page's last report is this fire's, and so are the texts the
        // Word and Excel reports take.
        const QStringList lines = Page().split('\n');
        const QStringList titles = lines.filter(QStringLiteral("ПОЖАР В ВЕТВИ "));
        ASSERT_FALSE(titles.isEmpty()) << Page().toStdString();
        EXPECT_EQ(titles.last().toStdString(),
                  (QStringLiteral("ПОЖАР В ВЕТВИ ") + QString::number(n) + QLatin1Char(' ') + name)
                      .toStdString());
        EXPECT_TRUE(FireStabilityText.startsWith(QStringLiteral("Пожар в ветви ") +
                                                 QString::number(n) + QLatin1Char(' ')))
            << FireStabilityText.toStdString();
        EXPECT_EQ(CurrentAnalysisResults().FireBranch, n);
        // Its own emergency flows and spread, drawn at its branch.
        EXPECT_FALSE(cell(dcFlowEmergency, n).isEmpty());
        const int p = BranchPositionOfNumber(n);
        ASSERT_GT(p, 0);
        EXPECT_EQ(SpreadMarks[p], p);
        EXPECT_EQ(NetworkTables().TablData.Row(), FindBranchRow(n));
        Shot(DrawWin, QStringLiteral("vz_fire_in_%1.png").arg(n).toLatin1().constData());
    }
    // The level workings asked for their depression, each in its own dialog.
    EXPECT_GE(answers.Opened.size(), 2);
}

// A fire not computed is not shown as made: the thermal dialog left with
// "Выход", or a refused entry followed by "Выбор", says so in the header;
// the scheme shows the normal distribution without the marks of the fire
// before, and the page gets no empty title under the old report.
TEST_F(FireTasksTest, AFireNotComputedSaysSoInTheHeader) {
    DrawWin->show();
    ProcessEvents();
    // A long header wraps in its own room: the left panel keeps its width,
    // so the branch's values stay in sight.
    const int panelWidth = DrawWin->PageBook->width();
    SelectBranch(kIncline);
    DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
    ASSERT_EQ(AnalysisViewMode, 3);
    const QString page = Page();
    ASSERT_TRUE(page.contains(QStringLiteral("ПОЖАР В ВЕТВИ 26 ")));
    const QString header =
        kRunNotMadeText + QStringLiteral("пожар в ветви 13: тепловая депрессия не выбрана");
    const struct {
        const char* what;
        std::function<void(TTeplDForm&)> steps;
        const char* said;
    } cases[] = {{"Выход", [](TTeplDForm& f) { f.BitBtnVyx->click(); }, ""},
                 {"Угол 95, Расчет, Выбор",
                  [](TTeplDForm& f) {
                      f.Edit5->setText(QStringLiteral("95"));
                      f.BitBtnRas->click();
                      f.BitBtnVyb->click();
                  },
                  "Угол наклона"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BoxCalls().clear();
        TThermalAnswers answers(c.steps);
        SelectBranch(13);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ProcessEvents();
        ASSERT_EQ(answers.Opened, QStringList{QStringLiteral("13")});
        if (*c.said) {
            ASSERT_EQ(BoxCalls().size(), 1u);
            EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.said)))
                << BoxCalls()[0].Text.toStdString();
        } else {
            EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        }
        // The first refusal leaves the normal flows where the fire's were.
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (header + (&c == &cases[0] ? kNormalDrawn : QString())).toStdString());
        EXPECT_EQ(DrawWin->PanelSost->palette().color(QPalette::WindowText), ErrorTextColor());
        ProcessEvents();
        EXPECT_EQ(DrawWin->PageBook->width(), panelWidth);
        EXPECT_EQ(Page().toStdString(), page.toStdString());
        EXPECT_EQ(AnalysisViewMode, 0);
        EXPECT_EQ(CalcSettings.Mode, 'N');
        EXPECT_TRUE(FireStabilityText.isEmpty());
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
        // The scheme: the normal flows the grids hold, no reversed or
        // spread marks of the fire before.
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
                EXPECT_EQ(b->NegativeFlowMark, 0) << b->Number;
            }
        EXPECT_FALSE(cell(dcFlowNormal, 13).isEmpty());
        const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(13));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->DataBox.Texts[0], cell(dcFlowNormal, 13));
        Shot(DrawWin, "vz_fire_not_made.png");
    }
}

// An analysis never changes the mine's input: a fire in either shaft, whose
// column 18 is its natural draught, and in a drift leaves the normal run,
// the device failure and the saved file as they were.
TEST_F(FireTasksTest, TheNormalRunAfterAFireGivesTheFlowsOfBefore) {
    DrawWin->show();
    TThermalAnswers answers(TThermalAnswers::Choose);
    const auto column = [](int col) {
        QStringList out;
        const TAStringGrid& g = NetworkTables().TablData;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            out << g.Cells(dcNumber, r) + QLatin1Char('=') + g.Cells(col, r);
        return out;
    };
    const auto normalRun = [&] {
        DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
        ProcessEvents();
        return column(dcFlowNormal);
    };
    const auto deviceFailure = [&](int32_t n) {
        SelectBranch(n);
        BoxAnswers().push_back(ID::NO);
        DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
        ProcessEvents();
        return cell(dcFlowEmergency, n);
    };
    const QStringList draughts = column(dcNaturalDraught);
    const QStringList flows = normalRun();
    ASSERT_NEAR(TextToFloatDef(cell(dcFlowNormal, 1), 0), 66.98, 0.005);
    ASSERT_NEAR(TextToFloatDef(cell(dcFlowNormal, 2), 0), 71.45, 0.005);
    const QString failure = deviceFailure(25);
    ASSERT_FALSE(failure.isEmpty());
    for (int32_t n : {1, 2, 26}) {
        SCOPED_TRACE(n);
        SelectBranch(n);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ProcessEvents();
        ASSERT_EQ(AnalysisViewMode, 3);
        EXPECT_EQ(column(dcNaturalDraught), draughts);
        EXPECT_EQ(normalRun(), flows);
        EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
        EXPECT_EQ(deviceFailure(25), failure);
    }
    Shot(DrawWin, "vz_normal_after_fires.png");
    // Saved and opened again: the file holds the mine's data, not a fire's.
    const QString path = TempPath(QStringLiteral("после пожара.grh"));
    ASSERT_TRUE(SaveSchemeToName(path));
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    ASSERT_TRUE(OpenDocumentByName(path));
    EXPECT_EQ(column(dcNaturalDraught), draughts);
    EXPECT_EQ(normalRun(), flows);
}

// The question of a device failure opens the window dialog on the failure's
// own branch, also after a fire in a shaft, and the resistance accepted
// there is the one of the branch analysed.
TEST_F(FireTasksTest, TheDeviceFailuresDialogOpensOnItsOwnBranchAfterAFire) {
    DrawWin->show();
    TThermalAnswers answers(TThermalAnswers::Choose);
    SelectBranch(1);
    DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
    ProcessEvents();
    ASSERT_EQ(AnalysisViewMode, 3);
    for (int32_t n : {8, 9}) {
        SCOPED_TRACE(n);
        SelectBranch(n);
        BoxCalls().clear();
        BoxAnswers().push_back(ID::YES);
        QString number, name, section, resistance;
        const double S = TextToFloatDef(cell(dcSection, n), 0);
        ASSERT_GT(S, 0);
        WhenModal([&](QWidget* w) {
            auto* d = qobject_cast<TCalcWindowDialog*>(w);
            ASSERT_NE(d, nullptr);
            number = d->Edit1->text();
            name = d->Edit2->text();
            section = d->Edit4->text();
            d->Edit3->setText(QString::number(S / 2));
            d->BitBtnRas->click();
            resistance = d->Edit5->text();
            vztest::SaveShot(d->grab(), QStringLiteral("vz_device_window_%1.png").arg(n));
            d->BitBtnVyb->click();
        });
        DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
        ProcessEvents();
        EXPECT_EQ(number.toStdString(), std::to_string(n));
        EXPECT_EQ(name.toStdString(), cell(dcName, n).toStdString());
        EXPECT_EQ(section.toStdString(), ShownNumberText(cell(dcSection, n)).toStdString());
        ASSERT_FALSE(resistance.isEmpty());
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (QStringLiteral("Отказ вент. устройства в ветви ") + QString::number(n) +
                   QLatin1Char(' ') + cell(dcName, n))
                      .toStdString());
        EXPECT_EQ(AnalysisViewMode, 2);
        EXPECT_EQ(IncidentBranchNumber, n);
        const QStringList lines = Page().split('\n');
        const QStringList titles = lines.filter(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ "));
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles.last().toStdString(),
                  (QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ ") + QString::number(n) + QLatin1Char(' ') +
                   cell(dcName, n))
                      .toStdString());
        const QStringList said =
            lines.filter(QStringLiteral("Сопротивление нарушенного устройства"));
        ASSERT_FALSE(said.isEmpty());
        EXPECT_TRUE(said.last().endsWith(FloatToStrFormat("%8.4f", TextToFloatDef(resistance, 0))))
            << said.last().toStdString();
        Shot(DrawWin, QStringLiteral("vz_device_after_fire_%1.png").arg(n).toLatin1().constData());
    }
}

// A device failure the user leaves, at the question or in the window
// dialog, says in the header that it was not made; the page keeps the
// report before it without an empty title, and the scheme shows the normal
// distribution without the picture of the failure before.
TEST_F(FireTasksTest, ACancelledDeviceFailureSaysItWasNotMade) {
    DrawWin->show();
    SelectBranch(8);
    BoxAnswers().push_back(ID::NO);
    DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
    ProcessEvents();
    ASSERT_EQ(AnalysisViewMode, 2);
    const QString page = Page();
    ASSERT_TRUE(page.contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 8 ")));
    const QString what = kRunNotMadeText + QStringLiteral("отказ вент. устройства в ветви 51: ");
    const struct {
        const char* where;
        int answer;
        const char* said;
    } cases[] = {{"window dialog", ID::YES, "сопротивление нарушенного устройства не задано"},
                 {"question", ID::CANCEL, "отменен"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        SelectBranch(51);
        BoxAnswers().push_back(c.answer);
        bool shown = false;
        if (c.answer == ID::YES)
            WhenModal([&](QWidget* w) {
                auto* d = qobject_cast<TCalcWindowDialog*>(w);
                ASSERT_NE(d, nullptr);
                shown = true;
                EXPECT_EQ(d->Edit1->text(), QStringLiteral("51"));
                d->BitBtnVyx->click();
            });
        DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
        ProcessEvents();
        EXPECT_EQ(shown, c.answer == ID::YES);
        // The first refusal leaves the normal flows where the failure's were.
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (what + QString::fromUtf8(c.said) + (&c == &cases[0] ? kNormalDrawn : QString()))
                      .toStdString());
        EXPECT_EQ(DrawWin->PanelSost->palette().color(QPalette::WindowText), ErrorTextColor());
        EXPECT_EQ(Page().toStdString(), page.toStdString());
        EXPECT_EQ(AnalysisViewMode, 0);
        EXPECT_EQ(IncidentBranchNumber, 0);
        EXPECT_TRUE(DeviceStabilityText.isEmpty());
        EXPECT_EQ(CalcSettings.Mode, 'N');
        EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miNormVozd")));
        const TGBranch* b = Doc().BranchAt(Doc().IndexOfBranchNumber(8));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->DataBox.Texts[0], cell(dcFlowNormal, 8));
        Shot(DrawWin, "vz_device_not_made.png");
    }
}

} // namespace

namespace {

// The text of the report window a report item opens; empty when none opens.
QString ReportOf(const char* item) {
    const qsizetype before = OpenReportWindows().size();
    DrawWin->Item(QString::fromLatin1(item))->trigger();
    QApplication::processEvents();
    const QList<TReportRE*> list = OpenReportWindows();
    return list.size() == before + 1 ? list.last()->Editor->toPlainText() : QString();
}

void CloseReports() {
    EXPECT_TRUE(CloseReportWindows());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// A fire, then Нормальное: the page "Устойчивость" still holds the fire's
// tables, but no report gives them as the current analysis. The text
// stability report says it was not computed, as the Word and Excel ones do;
// the other text reports print the normal run.
TEST_F(FireTasksTest, AfterAFireAndANormalRunNoReportPrintsTheFire) {
    SelectBranch(9);
    {
        TThermalAnswers answers(TThermalAnswers::Choose);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
    }
    ASSERT_EQ(AnalysisViewMode, 3);
    ASSERT_TRUE(Page().contains(QStringLiteral("ПОЖАР В ВЕТВИ 9"))) << Page().toStdString();
    // While the fire is the analysis shown, its text report prints it.
    EXPECT_TRUE(ReportOf("N21").contains(QStringLiteral("ПОЖАР В ВЕТВИ 9")));
    CloseReports();

    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    ASSERT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
    ASSERT_TRUE(Page().contains(QStringLiteral("ПОЖАР В ВЕТВИ 9")));
    for (const char* item : {"N21", "miReportWordUst1", "N111"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        EXPECT_TRUE(ReportOf(item).isEmpty());
        EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("Устойчивость не расчитана")});
    }
    for (const char* item : {"N16", "N17", "N18", "N20"}) {
        SCOPED_TRACE(item);
        BoxCalls().clear();
        const QString text = ReportOf(item);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(QStringLiteral("Аварийный режим"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("ПОЖАР"))) << text.toStdString();
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
    }
    CloseReports();

    // Opened again, the scheme has no analysis at all: the page is empty and
    // the stability reports have nothing to print.
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    EXPECT_TRUE(Page().isEmpty());
    BoxCalls().clear();
    EXPECT_TRUE(ReportOf("N21").isEmpty());
    EXPECT_FALSE(ReportOf("N16").contains(QStringLiteral("Аварийный режим")));
    CloseReports();
}

// Without branch 13 the example cannot give branch 35 its fixed flow by
// regulation: the normal run warns of the negative regulator, and no fire,
// device failure or fire summary after it shows flows of thousands of m3/s;
// an analysis that could not be balanced is refused under a header that
// names the branch.
TEST_F(FireTasksTest, WithoutBranch13NoAnalysisShowsFlowsOfThousands) {
    DeleteBranch13();
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("Zad_ER"))->trigger();
    EXPECT_EQ(LogLines()
                  .filter(QStringLiteral("Недопустимый режим: для ветви 35 требуется "
                                         "отрицательное сопротивление регулятора"))
                  .size(),
              1)
        << LogLines().join('\n').toStdString();

    // Made with sane flows, or refused naming a branch.
    const auto expectSaneOrRefused = [&](int viewMode) {
        if (AnalysisViewMode != viewMode) {
            EXPECT_TRUE(DrawWin->PanelSost->text().startsWith(kRunNotMadeText))
                << DrawWin->PanelSost->text().toStdString();
            EXPECT_TRUE(DrawWin->PanelSost->text().contains(QStringLiteral("ветвь ")))
                << DrawWin->PanelSost->text().toStdString();
            return;
        }
        const TAStringGrid& g = NetworkTables().TablData;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            EXPECT_LT(std::abs(CellFloat(g, dcFlowEmergency, r)), 1000)
                << g.Cells(dcNumber, r).toStdString() << "\n"
                << LogLines().join('\n').toStdString();
        EXPECT_FALSE(LogLines().filter(QStringLiteral("равновесие не достигнуто")).size() > 0)
            << LogLines().join('\n').toStdString();
    };
    {
        TThermalAnswers answers(TThermalAnswers::Choose);
        SelectBranch(32);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ProcessEvents();
        SCOPED_TRACE("fire in 32");
        expectSaneOrRefused(3);
        EXPECT_EQ(LogLines()
                      .filter(QStringLiteral("Ветвь 35: отрицательное сопротивление регулятора"))
                      .size(),
                  1)
            << LogLines().join('\n').toStdString();
    }
    {
        SelectBranch(25);
        BoxCalls().clear();
        BoxAnswers().push_back(ID::NO);
        DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
        ProcessEvents();
        SCOPED_TRACE("device in 25");
        expectSaneOrRefused(2);
    }
    {
        TThermalAnswers answers(TThermalAnswers::Choose);
        BoxCalls().clear();
        BoxAnswers().push_back(ID::YES); // by inclination
        DrawWin->Item(QStringLiteral("Zad_PogUst"))->trigger();
        ProcessEvents();
        const QStringList lines = FireStabilityText.split('\n', Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 20) << FireStabilityText.toStdString();
        for (const QString& line : lines.mid(1)) {
            const QStringList f = line.split('\t');
            ASSERT_GE(f.size(), 7) << line.toStdString();
            if (f[6].startsWith(QStringLiteral("не рассчитано")))
                continue;
            EXPECT_LT(std::abs(TextToFloatDef(f[1].trimmed(), 1e9)), 1000) << line.toStdString();
        }
    }
}

// A fire whose thermal depression cannot be computed (its branch lacks the
// length or the section) says so by the branch and the fields it lacks,
// from the fire command and from the spread of the "ПЖ" branch alike, on a
// mine whose normal run warns on the way: never the run's warning instead.
TEST_F(FireTasksTest, AFireWithoutTheNumbersOfItsDepressionNamesThem) {
    DeleteBranch13();
    const struct {
        const char* what;
        const char* length;
        const char* section;
        const char* missing;
    } cases[] = {
        {"no length, no section", "", "", "длина, сечение"},
        {"no section", nullptr, "", "сечение"},
        {"a length in letters", "сто", nullptr, "длина (\"сто\")"},
    };
    const QString length = cell(dcLength, kIncline), section = cell(dcSection, kIncline);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setCell(dcLength, kIncline, c.length ? QString::fromUtf8(c.length) : length);
        setCell(dcSection, kIncline, c.section ? QString::fromUtf8(c.section) : section);
        const QString why =
            QStringLiteral("Ошибка в данных при расчете тепловой депрессии: в ветви 26 не заданы "
                           "числом: ") +
            QString::fromUtf8(c.missing);
        BoxCalls().clear();
        SelectBranch(kIncline);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ProcessEvents();
        EXPECT_FALSE(
            LogLines().filter(QStringLiteral("Недопустимый режим: для ветви 35")).isEmpty())
            << LogLines().join('\n').toStdString();
        // The first refusal's normal run gives the scheme flows again, after
        // branch 13 took the earlier ones away: the header says whose.
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (kRunNotMadeText + QStringLiteral("пожар в ветви 26: ") + why +
                   (&c == &cases[0] ? kNormalDrawn : QString()))
                      .toStdString());
        EXPECT_EQ(BoxTexts().join('\n').toStdString(), why.toStdString());
        EXPECT_NE(AnalysisViewMode, 3);

        setCell(dcType, kIncline, QStringLiteral("ПЖ"));
        BoxCalls().clear();
        EXPECT_FALSE(RunGasSpreadTime());
        EXPECT_EQ(DrawWin->PanelSost->text().toStdString(),
                  (kRunNotMadeText + QStringLiteral("пожар в ветви 26: ") + why).toStdString());
        setCell(dcType, kIncline, QString());
    }
}

// Branch 19 starts at node 12, whose height the run reads from the page
// "Узлы". Cleared there, or typed 0 (no mark, as for the run), the angle of
// branch 19 is unknown: the fire and the thermal-depression dialog ask it,
// naming node 12, and never work one out as if node 12 lay at height 0.
TEST_F(FireTasksTest, AnAngleFromANodeWithoutAHeightIsAsked) {
    const struct {
        const char* Name;
        const char* Height;
        const char* Item;
    } cases[] = {
        {"cleared, fire", "", "Zad_Pojar"},
        {"typed 0, fire", "0", "Zad_Pojar"},
        {"cleared, dialog", "", "Zad_TD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ASSERT_EQ(CellInt(NetworkTables().TablData, dcStartNode, FindBranchRow(19)), 12);
        ASSERT_TRUE(cell(dcInclination, 19).trimmed().isEmpty());
        RVForm->show();
        RVForm->SetActivePage(rvpNodes);
        ProcessEvents();
        TypeIntoGridCell(RVForm->TablDavl, ncZ, FindNodeRow(12), QString::fromUtf8(c.Height));
        QString angle, hint;
        TThermalAnswers answers([&](TTeplDForm& f) {
            angle = f.Edit5->text();
            hint = f.Edit5->placeholderText();
            f.BitBtnVyx->click();
        });
        BoxCalls().clear();
        SelectBranch(19);
        DrawWin->Item(QString::fromLatin1(c.Item))->trigger();
        ProcessEvents();
        ASSERT_EQ(answers.Opened, QStringList{QStringLiteral("19")});
        EXPECT_TRUE(angle.isEmpty()) << angle.toStdString();
        EXPECT_TRUE(hint.contains(QStringLiteral("узла 12"))) << hint.toStdString();
        EXPECT_NE(AnalysisViewMode, 3);
        EXPECT_TRUE(cell(dcInclination, 19).trimmed().isEmpty());
    }
}

namespace {

// The gas-spread time after another analysis: its figures are those of the
// fire in the one branch typed "ПЖ", and the scheme says so at once.
struct TGasSpreadCase {
    const char* Name;
    // The fire computed before (0: none), shown with its spread drawn.
    int32_t FireBefore;
};
void PrintTo(const TGasSpreadCase& c, std::ostream* os) {
    *os << c.Name;
}

class GasSpreadAfter : public FireTasksTest,
                       public ::testing::WithParamInterface<TGasSpreadCase> {};

TEST_P(GasSpreadAfter, NamesAndDrawsTheFireOfThePzBranch) {
    constexpr int32_t kFire = 20;
    const int32_t before = GetParam().FireBefore;
    TThermalAnswers answers(TThermalAnswers::Choose);
    if (before > 0) {
        SelectBranch(before);
        DrawWin->Item(QStringLiteral("Zad_Pojar"))->trigger();
        ASSERT_EQ(AnalysisViewMode, 3);
        DrawWin->Item(QStringLiteral("miFireVetvi"))->trigger();
        ASSERT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
    }
    // The user types "ПЖ" into the fire branch's row of the data window.
    RVForm->show();
    RVForm->SetActivePage(rvpNetwork);
    ProcessEvents();
    TypeIntoGridCell(RVForm->TablData, dcType, FindBranchRow(kFire), QStringLiteral("ПЖ"));
    ASSERT_EQ(cell(dcType, kFire), QStringLiteral("ПЖ"));
    BoxCalls().clear();
    DrawWin->Item(QStringLiteral("N13"))->trigger();
    ProcessEvents();
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

    // The header names the fire computed, as of the data as they stand.
    EXPECT_EQ(DrawWin->PanelSost->text(),
              QStringLiteral("Пожар в ветви 20 ") + cell(dcName, kFire));
    EXPECT_EQ(IncidentBranchNumber, kFire);
    EXPECT_EQ(LastFireBranch, kFire);
    EXPECT_EQ(AnalysisViewMode, 3);
    // Its spread is drawn at once: the branches the gases reach, and only
    // they, marked.
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miFireVetvi")));
    const int p = BranchPositionOfNumber(kFire);
    ASSERT_GT(p, 0);
    EXPECT_EQ(SpreadMarks[p], p);
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
            const int q = BranchPositionOfNumber(b->Number);
            EXPECT_EQ(b->NegativeFlowMark != 0, q >= 1 && SpreadMarks[q] > 0) << b->Number;
        }
    for (int32_t reached : {20, 21, 22})
        EXPECT_NE(Doc().BranchAt(Doc().IndexOfBranchNumber(reached))->NegativeFlowMark, 0)
            << reached;
    EXPECT_TRUE(cell(dcFireSpreadTime, 17).isEmpty());
    // One line in the log, naming the fire computed and, when another fire
    // was shown, that one.
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("Время распространения газов рассчитано для "
                                                 "пожара в ветви 20 ")))
        << lines[0].toStdString();
    const bool another = before > 0 && before != kFire;
    EXPECT_EQ(lines[0].contains(QStringLiteral("а не для показанного до этого пожара в ветви ") +
                                QString::number(before)),
              another)
        << lines[0].toStdString();
    Shot(DrawWin, "vz_gas_spread_after_fire.png");
}

INSTANTIATE_TEST_SUITE_P(Cases, GasSpreadAfter,
                         ::testing::Values(TGasSpreadCase{"AfterAFireElsewhere", 17},
                                           TGasSpreadCase{"AfterTheSameFire", 20},
                                           TGasSpreadCase{"WithoutAFireBefore", 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

} // namespace
