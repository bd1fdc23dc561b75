// The data window's tables scrolled sideways every way a user scrolls them,
// on a small screen and a large one and after another file is opened: each
// caption stays over its column, the held left column of the branch table
// stays and takes clicks, and the search finds a branch with it held.
#include "SchemeWindowFixture.h"

#include "ACodePage.h"
#include "AGridUtils.h"
#include "AUIGrid.h"
#include "NetworkTables.h"
#include "Rv_bvu.h"
#include "TablesText.h"
#include "VentOzApp.h"
#include "VentPvApp.h"
#include "fData.h"
#include "fPvDialogs.h"
#include "fPvMain.h"
#include "fVentBkVent.h"
#include "fVentOzMain.h"
#include "fVentOzSrMex.h"

#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWheelEvent>

#include <cstdio>
#include <functional>
#include <string>

namespace {

struct TPage {
    const char* What;
    TRVPage Page;
    TAUIStringGrid* TRVForm::*View;
};

const TPage kPages[] = {
    {"Сеть", rvpNetwork, &TRVForm::TablData},
    {"Вентиляторы", rvpFans, &TRVForm::TablVen},
    {"Потребители", rvpConsumers, &TRVForm::TablConsumers},
    {"Узлы", rvpNodes, &TRVForm::TablDavl},
    {"Выраб. простр.", rvpGoaf, &TRVForm::TablVP},
};

struct TScroll {
    const char* What;
    std::function<void(TAUIStringGrid&)> Do;
    // Moves the current cell (and the columns as far as it needs), rather
    // than the columns alone.
    bool ByKeys = false;
};

void sideWheel(QWidget* w) {
    const QPointF at(30, 30);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(-120, 0), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

void arrowSteps(TAUIStringGrid& v, int n) {
    for (int i = 0; i < n; ++i)
        v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

const TScroll kScrolls[] = {
    {"one arrow step", [](TAUIStringGrid& v) { arrowSteps(v, 1); }},
    {"three arrow steps", [](TAUIStringGrid& v) { arrowSteps(v, 3); }},
    {"one page",
     [](TAUIStringGrid& v) {
         v.horizontalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
     }},
    {"End then Left",
     [](TAUIStringGrid& v) {
         v.setFocus();
         SendKey(&v, Qt::Key_End);
         SendKey(&v, Qt::Key_Left);
     },
     true},
    {"Tab twenty times",
     [](TAUIStringGrid& v) {
         v.setFocus();
         for (int i = 0; i < 20; ++i)
             SendKey(&v, Qt::Key_Tab);
     },
     true},
    {"sideways wheel over the cells", [](TAUIStringGrid& v) { sideWheel(v.viewport()); }},
    {"sideways wheel over the captions",
     [](TAUIStringGrid& v) { sideWheel(v.FrozenView()->viewport()); }},
};

// The columns of a table whose caption does not start where the column
// starts, as "column: caption x, cells x"; empty when every caption stands
// over its column.
std::string captionsApart(const TAUIStringGrid& v) {
    const TAStringGrid* g = v.Grid();
    const QTableView* captions = v.FrozenView();
    if (!g || g->FixedRows() == 0)
        return {};
    QStringList apart;
    for (int c = 0; c < g->ColCount(); ++c) {
        if (v.isColumnHidden(c) || captions->isColumnHidden(c)) {
            if (v.isColumnHidden(c) != captions->isColumnHidden(c))
                apart << QStringLiteral("%1: hidden in %2 only")
                             .arg(c)
                             .arg(v.isColumnHidden(c) ? "cells" : "captions");
            continue;
        }
        const int caption = captions->visualRect(captions->model()->index(0, c)).left();
        const int cells = v.visualRect(g->index(g->FixedRows(), c)).left();
        if (caption != cells)
            apart << QStringLiteral("%1 \"%2\": caption %3, cells %4")
                         .arg(c)
                         .arg(g->Cells(c, 0).trimmed())
                         .arg(caption)
                         .arg(cells);
    }
    return apart.join(QStringLiteral("; ")).toStdString();
}

class DataWindowScrollTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        DrawWin->ShowDataWindow();
        ASSERT_NE(RVForm, nullptr);
        ProcessEvents();
    }

    TAUIStringGrid* show(const TPage& p, QSize size) {
        RVForm->showNormal();
        RVForm->resize(size);
        RVForm->SetActivePage(p.Page);
        ProcessEvents();
        TAUIStringGrid* v = RVForm->*p.View;
        v->horizontalScrollBar()->setValue(0);
        v->verticalScrollBar()->setValue(0);
        v->Grid()->SetCurrent(v->HeldCols(), v->Grid()->FixedRows());
        ProcessEvents();
        return v;
    }
    int rowOfBranch(int number) const {
        return FindGridRowByInt(NetworkTables().TablData, dcNumber, number);
    }
    // Pictures of the window for a look, when asked for.
    static void keepPicture(QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("VZ_GRAB_DIR");
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath(name));
    }
};

} // namespace

// In a narrow window beside the scheme, on a 1024x768 screen and at full
// screen every page with caption rows keeps each caption over its column
// however its cells were scrolled sideways.
TEST_F(DataWindowScrollTest, CaptionsStayOverTheirColumnsOnEveryPage) {
    const QSize sizes[] = {QSize(480, 400), QSize(1024, 740), QSize(1920, 1040)};
    QSet<QString> moved;
    for (const QSize size : sizes)
        for (const TPage& p : kPages)
            for (const TScroll& s : kScrolls) {
                TAUIStringGrid* v = show(p, size);
                const bool scrolls = v->horizontalScrollBar()->maximum() > 0;
                s.Do(*v);
                ProcessEvents();
                const std::string what =
                    std::string(p.What) + ", " + std::to_string(size.width()) + ", " + s.What;
                // A key that reaches a column beyond the window's edge scrolls.
                const int col = v->Grid()->Col();
                const bool beyond =
                    v->horizontalHeader()->sectionPosition(col) + v->columnWidth(col) >
                    v->viewport()->width();
                if (scrolls && (!s.ByKeys || beyond)) {
                    EXPECT_GT(v->horizontalScrollBar()->value(), 0) << what;
                    moved << QString::fromUtf8(p.What);
                }
                EXPECT_EQ(captionsApart(*v), "") << what;
                if (size.width() == 1024 && std::string(s.What) == "three arrow steps")
                    keepPicture(RVForm, QStringLiteral("scroll-%1.png").arg(int(p.Page)));
            }
    // The tables wider than a small window were scrolled.
    for (const char* page : {"Сеть", "Вентиляторы", "Узлы"})
        EXPECT_TRUE(moved.contains(QString::fromUtf8(page))) << page;
}

// Opening another file, a data file or the scheme again, after the branch
// table was scrolled or not, leaves every caption over its column.
TEST_F(DataWindowScrollTest, CaptionsStayOverTheirColumnsAfterAnotherFileIsOpened) {
    const QString dan = TempPath(QStringLiteral("Другая шахта.dan"));
    {
        QFile f(dan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(WriteNetworkTablesText()));
    }
    struct TOpen {
        const char* What;
        bool ScrolledBefore;
        QString File;
    };
    const TOpen opens[] = {
        {"data file, not scrolled", false, dan},
        {"data file, scrolled", true, dan},
        {"scheme, not scrolled", false, ExampleMine()},
        {"scheme, scrolled", true, ExampleMine()},
    };
    for (const TOpen& o : opens) {
        for (const TPage& p : kPages) {
            TAUIStringGrid* v = show(p, QSize(1024, 740));
            if (o.ScrolledBefore)
                arrowSteps(*v, 3);
        }
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        ASSERT_TRUE(OpenDocumentByName(o.File)) << o.What;
        ProcessEvents();
        for (const TPage& p : kPages) {
            RVForm->SetActivePage(p.Page);
            ProcessEvents();
            EXPECT_EQ(captionsApart(*(RVForm->*p.View)), "") << o.What << ", " << p.What;
        }
    }
}

// "Фиксирование левой колонки" holds the branch numbers at the left while the
// other columns scroll; a click on a number selects that number, and the
// search finds branch 8 in it.
TEST_F(DataWindowScrollTest, HeldBranchNumbersStayTakeClicksAndAreSearched) {
    TAUIStringGrid* v = show(kPages[0], QSize(1024, 740));
    TAStringGrid& g = *v->Grid();
    RVForm->BitBtn5->click();
    ProcessEvents();
    ASSERT_EQ(v->HeldCols(), 1);
    const int numberWidth = g.ColWidths(dcNumber);
    for (const TScroll& s : kScrolls) {
        v->horizontalScrollBar()->setValue(0);
        g.SetCurrent(dcStartNode, g.FixedRows());
        ProcessEvents();
        s.Do(*v);
        ProcessEvents();
        EXPECT_GT(v->horizontalScrollBar()->value(), 0) << s.What;
        EXPECT_EQ(v->visualRect(g.index(g.FixedRows(), dcNumber)).left(), 0) << s.What;
        EXPECT_EQ(captionsApart(*v), "") << s.What;
        if (s.ByKeys) {
            EXPECT_GE(v->visualRect(g.index(g.Row(), g.Col())).left(), numberWidth) << s.What;
        }
    }
    arrowSteps(*v, 3);
    ProcessEvents();
    keepPicture(RVForm, QStringLiteral("held-number.png"));

    // A click on branch 5's number selects that number.
    const int row5 = rowOfBranch(5);
    ASSERT_GE(row5, g.FixedRows());
    g.SetCurrent(dcLength, row5);
    ProcessEvents();
    const int scrolled = v->horizontalScrollBar()->value();
    ClickAt(v->viewport(), v->visualRect(g.index(row5, dcNumber)).center());
    EXPECT_EQ(g.Col(), dcNumber);
    EXPECT_EQ(g.Row(), row5);
    EXPECT_EQ(v->horizontalScrollBar()->value(), scrolled);

    // F4 for branch 8 finds it, from the top and from below it.
    QAction* find = RVForm->findChild<QAction*>(QStringLiteral("Serv_Find"));
    ASSERT_NE(find, nullptr);
    QString prompt;
    RVForm->Hooks.AskText = [&](const QString&, const QString& p, QString& text) {
        prompt = p;
        text = QStringLiteral("8");
        return true;
    };
    for (int start : {g.FixedRows(), g.RowCount() - 1}) {
        BoxCalls().clear();
        g.SetCurrent(dcNumber, start);
        find->trigger();
        ProcessEvents();
        EXPECT_EQ(prompt, QStringLiteral("Укажите Номер ветви"));
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        EXPECT_EQ(g.Row(), rowOfBranch(8)) << start;
        EXPECT_EQ(g.Col(), dcNumber);
    }

    // Still held in a wider window and after another file is opened.
    for (const QString& file : {QString(), ExampleMine()}) {
        if (file.isEmpty())
            RVForm->resize(1400, 740);
        else
            ASSERT_TRUE(OpenDocumentByName(file));
        ProcessEvents();
        arrowSteps(*v, 3);
        ProcessEvents();
        EXPECT_EQ(v->HeldCols(), 1);
        EXPECT_GT(v->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(v->visualRect(g.index(g.FixedRows(), dcNumber)).left(), 0);
        EXPECT_EQ(captionsApart(*v), "");
    }

    // Let go, the numbers scroll with the rest again.
    RVForm->BitBtn5->click();
    ProcessEvents();
    EXPECT_EQ(v->HeldCols(), 0);
    v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
    ProcessEvents();
    EXPECT_LT(v->visualRect(g.index(g.FixedRows(), dcNumber)).left(), 0);
    EXPECT_EQ(captionsApart(*v), "");
}

namespace {

// Shows the page that holds the widget in every page control above it.
void bringForward(QWidget* w) {
    for (QWidget *child = w, *p = w->parentWidget(); p; child = p, p = p->parentWidget()) {
        if (auto* stack = qobject_cast<QStackedWidget*>(p)) {
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                tabs->setCurrentWidget(child);
            else
                stack->setCurrentWidget(child);
        }
    }
}

} // namespace

// Every grid of the face and heading windows and of the libraries keeps its
// captions over its columns and its fixed column at the left, however it is
// scrolled, at every window size.
TEST_F(DataWindowScrollTest, EveryOtherWindowsGridKeepsItsCaptionsOverItsColumns) {
    const QString face = TempPath(QStringLiteral("Пример.NGI"));
    ASSERT_TRUE(
        QFile::copy(QFileInfo(ExampleMine()).absolutePath() + QStringLiteral("/Пример.NGI"), face));
    QFile(face).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    CreatePvForms();
    ASSERT_NE(PvMainForm, nullptr);
    TVentBkVentForm fans;
    TBiblVUForm devices;
    TFsrMex mechanisation;
    const std::pair<const char*, QWidget*> windows[] = {
        {"очистные забои", CreateOzWindow(face)},
        {"подготовительные выработки", PvMainForm},
        {"дизелевозы", PvMainForm->FBkDzv},
        {"вентиляторы", &fans},
        {"вентсооружения", &devices},
        {"механизация", &mechanisation},
    };
    const QSize sizes[] = {QSize(420, 420), QSize(1024, 740), QSize(1920, 1040)};
    QStringList scrolled;
    int grids = 0;
    for (const auto& [name, window] : windows) {
        ASSERT_NE(window, nullptr) << name;
        window->showNormal();
        for (const QSize size : sizes) {
            window->resize(size);
            for (TAUIStringGrid* v : window->findChildren<TAUIStringGrid*>()) {
                bringForward(v);
                ProcessEvents();
                if (!v->isVisible() || !v->Grid())
                    continue;
                ++grids;
                const std::string what = std::string(name) + " " + v->objectName().toStdString() +
                                         " " + std::to_string(window->width());
                for (const TScroll& s : kScrolls) {
                    if (s.ByKeys)
                        continue; // the windows' own keys are theirs
                    v->horizontalScrollBar()->setValue(0);
                    ProcessEvents();
                    s.Do(*v);
                    ProcessEvents();
                    EXPECT_EQ(captionsApart(*v), "") << what << ", " << s.What;
                    for (int c = 0; c < v->HeldCols(); ++c)
                        EXPECT_EQ(v->visualRect(v->Grid()->index(v->Grid()->FixedRows(), c)).left(),
                                  v->horizontalHeader()->sectionPosition(c))
                            << what << ", " << s.What;
                }
                if (v->horizontalScrollBar()->maximum() > 0) {
                    scrolled << QString::fromStdString(what);
                    keepPicture(
                        window,
                        QStringLiteral("%1-%2.png").arg(v->objectName()).arg(window->width()));
                }
            }
        }
        window->hide();
    }
    EXPECT_GE(grids, 6);
    // The wide tables scroll sideways in a narrow window.
    EXPECT_FALSE(scrolled.isEmpty());
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        std::fprintf(stderr, "scrolled: %s\n",
                     scrolled.join(QStringLiteral(", ")).toUtf8().constData());
    DestroyOzWindow();
    FreePvForms();
}
