// What changes only how the scheme is shown, or what its file keeps beside
// the mine's data, leaves every result of the example mine current: the
// header, the one-branch device report, Статистика and the text report
// "Устойчивость". Closing still asks where the saved file differs. A command
// that changes nothing marks nothing, and the settings dialog accepted as
// opened changes nothing in any kind of document.
#include "ReportWindowFixture.h"
#include "TestSupport.h"
#include "WorkbookFixture.h"

#include "ACodePage.h"
#include "CadData.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "CadProps.h"
#include "FrimselWorkbook.h"
#include "NetworkTables.h"
#include "PropertySheet.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "TextReports.h"
#include "ZorvanApp.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fSettings.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <cstring>

namespace {

const QString kDevice53 = QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 53 ");

// The Вид menu's item of a scheme kind other than the one shown.
const char* OtherSchemeKindItem() {
    static const char* const kItems[5] = {"MsxRasch", "MsxVent", "MsxPLA", "MsxPPog", "MsxN4"};
    return kItems[(std::clamp(Scene->SchemeType, 0, 4) + 1) % 5];
}

// The settings dialog as Сервис opens it, accepted as it stands.
void AcceptSettingsAsOpened() {
    bool shown = false;
    WhenModal([&shown](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        shown = true;
        form->OKBtn->click();
    });
    QAction* a = DrawWin->Item(QStringLiteral("OptionsMenuItem"));
    ASSERT_NE(a, nullptr);
    a->trigger();
    ProcessEvents();
    EXPECT_TRUE(shown);
}

// The first item of a submenu of Вид that the document fills (working
// types, seams).
QAction* FirstSubmenuItem(const char* menuTitle) {
    for (QMenu* m : DrawWin->findChildren<QMenu*>())
        if (m->title() == QString::fromUtf8(menuTitle))
            for (QAction* a : m->actions())
                if (a->isCheckable())
                    return a;
    return nullptr;
}

class ViewMarksTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        DrawWin->resize(1200, 800);
        RVForm->show();
        ProcessEvents();
    }
    void TearDown() override {
        CloseReportWindows();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportWindowTest::TearDown();
    }

public:
    // Нормальное, then a failure of the device in branch 53 (answered Нет).
    void RunAndFailDevice() {
        Trigger("Zad_ER");
        SelectBranch(53);
        BoxAnswers().push_back(ID::NO);
        Trigger("Zad_OtkazVU");
        ASSERT_EQ(AnalysisViewMode, 2) << BoxTexts().join('\n').toStdString();
        BoxCalls().clear();
        BoxAnswers().clear();
    }
    void Run(const char* item) { Trigger(item); }
    QString Temp(const QString& name) const { return TempPath(name); }
    // Closing asks "Сохранить данные?" (and is cancelled).
    bool ClosingAsks() {
        BoxCalls().clear();
        BoxAnswers().push_back(ID::CANCEL);
        const bool closed = QueryCloseScheme();
        BoxAnswers().clear();
        const bool asked = BoxTexts().contains(QStringLiteral("Сохранить данные?"));
        EXPECT_EQ(closed, !asked);
        BoxCalls().clear();
        return asked;
    }
    void Type(int col, int32_t branch, const QString& text) {
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        TypeIntoGridCell(RVForm->TablData, col, FindBranchRow(branch), text);
        EXPECT_EQ(NetworkTables().TablData.Cells(col, FindBranchRow(branch)), text);
    }
    TGCollFigure& Figures() { return Doc(); }
    using ReportWindowTest::SelectBranch;
};

struct TViewCase {
    const char* What;
    std::function<void(ViewMarksTest&)> Do;
    bool Earlier; // the results are of earlier data afterwards
    bool Asks;    // closing asks to save afterwards
};

const std::vector<TViewCase>& ViewCases() {
    static const std::vector<TViewCase> cases = {
        {"Вид: another scheme kind", [](ViewMarksTest& t) { t.Run(OtherSchemeKindItem()); }, false,
         true},
        {"Вид: Расчетные данные", [](ViewMarksTest& t) { t.Run("MPrData"); }, false, true},
        {"Вид: a working type hidden",
         [](ViewMarksTest&) {
             QAction* a = FirstSubmenuItem("Типы ветвей");
             ASSERT_NE(a, nullptr);
             a->trigger();
             ProcessEvents();
         },
         false, true},
        {"Вид: a seam hidden",
         [](ViewMarksTest&) {
             QAction* a = FirstSubmenuItem("Пласты");
             ASSERT_NE(a, nullptr);
             a->trigger();
             ProcessEvents();
         },
         false, true},
        {"Задачи: Стрелки: свежая - исходящая",
         [](ViewMarksTest& t) {
             BoxAnswers() = {ID::OK, ID::OK, ID::YES};
             t.Run("Zad_svish");
             BoxAnswers().clear();
         },
         false, true},
        {"Настройки: Принять after a scheme kind switched and saved",
         [](ViewMarksTest& t) {
             t.Run(OtherSchemeKindItem());
             ASSERT_TRUE(SaveSchemeToName(t.Temp(QStringLiteral("вид.grh"))));
             ASSERT_FALSE(DocumentModifiedAny());
             AcceptSettingsAsOpened();
         },
         false, false},
        {"Сервис: Установить параметры ветви по умолчанию",
         [](ViewMarksTest& t) {
             t.SelectBranch(8);
             t.Run("MResetBranch");
         },
         false, true},
        {"Сервис: Установить параметры всех ветвей по умолчанию",
         [](ViewMarksTest& t) { t.Run("MResetBranchAll"); }, false, true},
        {"Сервис: Уменьшение (увеличение) координат",
         [](ViewMarksTest& t) {
             PropertyPrompts().Input = [](const QString&, const QString&, QString& answer) {
                 answer = QStringLiteral("2");
                 return true;
             };
             t.Run("ChangeScale");
             PropertyPrompts().Input = nullptr;
         },
         false, true},
        {"the property grid: a branch's name typed",
         [](ViewMarksTest& t) {
             t.SelectBranch(8);
             RefreshPropertyGrid();
             CommitPropertyText(PropertyRowOfCode(idBranchLine, 2), QStringLiteral("Штрек 8"));
         },
         false, true},
        {"Сеть: a branch's name typed",
         [](ViewMarksTest& t) { t.Type(dcName, 8, QStringLiteral("Штрек 8")); }, false, true},
        {"Общие: the mine's name typed",
         [](ViewMarksTest&) {
             RVForm->SetActivePage(rvpGeneral);
             ProcessEvents();
             RVForm->NameSh->setText(QStringLiteral("Шахта «Новая»"));
             emit RVForm->NameSh->editingFinished();
         },
         false, true},
        {"a rectangle drawn, then deleted",
         [](ViewMarksTest& t) {
             TGCollFigure& d = t.Figures();
             d.AddRectangle(0, {0, 0}, {500, -300});
             d.Select(d.Count() - 1);
             RefreshPropertyGrid();
             BoxAnswers() = {ID::YES};
             t.Run("btnDelete");
             BoxAnswers().clear();
         },
         false, true},
        // What an analysis reads.
        {"Сеть: a resistance typed", [](ViewMarksTest& t) { t.Type(dcResistance, 9, QStringLiteral("0.5")); },
         true, true},
        {"the property grid: branch 8 taken out of the calculation",
         [](ViewMarksTest& t) {
             t.SelectBranch(8);
             RefreshPropertyGrid();
             QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idBranchLine, 3));
             ASSERT_NE(menu, nullptr);
             for (QAction* a : menu->actions())
                 if (a->text() == QStringLiteral("Убрать из расчета"))
                     a->trigger();
             menu->close();
             ASSERT_LT(t.Figures().IndexOfBranchNumber(8), 0);
         },
         true, true},
    };
    return cases;
}

} // namespace

TEST_F(ViewMarksTest, OnlyAChangeOfWhatAnAnalysisReadsMakesTheResultsEarlier) {
    for (const TViewCase& c : ViewCases()) {
        SCOPED_TRACE(c.What);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        RunAndFailDevice();
        const QString header = DrawWin->PanelSost->text();
        ASSERT_FALSE(header.contains(kDataChangedSince));
        SchemeModified = DataGridModified = TablesModified = false;

        c.Do(*this);
        ProcessEvents();
        BoxCalls().clear();

        bool earlier = false;
        ResultHeaderText(&earlier);
        EXPECT_EQ(earlier, c.Earlier);
        EXPECT_EQ(DrawWin->PanelSost->text().contains(kDataChangedSince), c.Earlier)
            << DrawWin->PanelSost->text().toStdString();
        EXPECT_EQ(Writes("N110"), !c.Earlier) << BoxTexts().join('\n').toStdString();
        BoxCalls().clear();
        const QString statistics = ReportOf("N16");
        EXPECT_EQ(statistics.startsWith(kResultsOfEarlierData), c.Earlier)
            << statistics.left(200).toStdString();
        BoxCalls().clear();
        const QString stability = ReportOf("N21");
        EXPECT_EQ(stability.contains(kDevice53), !c.Earlier) << BoxTexts().join('\n').toStdString();
        CloseReportWindows();
        EXPECT_EQ(ClosingAsks(), c.Asks);
    }
}

// A drop-down of the property grid opened and closed without a pick
// changes nothing and marks nothing.
TEST_F(ViewMarksTest, APropertyDropDownClosedWithoutAPickMarksNothing) {
    RunAndFailDevice();
    SchemeModified = DataGridModified = TablesModified = false;
    for (const int code : {7, 23}) {
        SCOPED_TRACE(code);
        SelectBranch(8);
        RefreshPropertyGrid();
        const uint64_t generation = DataGeneration;
        QMenu* menu = ShowPropertyMenu(PropertyRowOfCode(idBranchLine, code));
        ASSERT_NE(menu, nullptr);
        ProcessEvents();
        menu->close();
        ProcessEvents();
        EXPECT_EQ(DataGeneration, generation);
        EXPECT_FALSE(DocumentModifiedAny());
    }
    EXPECT_FALSE(ClosingAsks());
}

// Row 1's Номер clicked on page Сеть (already in number order), then the
// sort tool: the order stays and so does the run.
TEST_F(ViewMarksTest, ASortThatKeepsTheOrderKeepsTheRun) {
    RunAndFailDevice();
    SchemeModified = DataGridModified = TablesModified = false;
    RVForm->SetActivePage(rvpNetwork);
    ProcessEvents();
    TAUIStringGrid* view = RVForm->TablData;
    TAStringGrid& g = NetworkTables().TablData;
    const QStringList before = g.Cols(dcNumber);
    const uint64_t generation = DataGeneration;
    RVForm->activateWindow();
    view->setFocus();
    const QModelIndex cell = view->model()->index(g.FixedRows(), dcNumber);
    view->setCurrentIndex(cell);
    ProcessEvents();
    // A click on the current cell opens its editor.
    view->edit(cell);
    ProcessEvents();
    RVForm->BitBtnSort->click();
    ProcessEvents();
    EXPECT_EQ(g.Cols(dcNumber), before);
    EXPECT_EQ(DataGeneration, generation);
    bool earlier = true;
    ResultHeaderText(&earlier);
    EXPECT_FALSE(earlier);
    EXPECT_FALSE(ClosingAsks());
}

namespace {

// What the settings dialog can change in a document's display.
struct TShownState {
    uint8_t BranchNumbers, NodeNumbers, Names;
    int32_t Width, PenWidth, DataOffset, ArrowShift;
    AColor Color;
    QByteArray Views;
    bool operator==(const TShownState&) const = default;
};

TShownState ShownState(const TGCollFigure& d) {
    return {d.ShowBranchNumbers,
            d.ShowNodeNumbers,
            d.ShowNames,
            d.DefaultWidth,
            d.DefaultPenWidth,
            d.DataOffsetPx,
            d.ArrowShiftPx,
            d.DefaultColor,
            QByteArray(reinterpret_cast<const char*>(d.SchemeViews), sizeof d.SchemeViews)};
}

std::ostream& operator<<(std::ostream& os, const TShownState& s) {
    return os << "numbers " << int(s.BranchNumbers) << " nodes " << int(s.NodeNumbers) << " names "
              << int(s.Names) << " width " << s.Width << " pen " << s.PenWidth << " offsets "
              << s.DataOffset << "/" << s.ArrowShift << " colour " << s.Color;
}

} // namespace

// Принять as opened, on a data file opened in a fresh window and after a
// drawn scheme, on the drawn scheme itself, and on each after a view switch
// and a save: nothing changes, nothing is marked, a save writes the same
// bytes. A data file opened after a scheme shows as one opened first.
TEST_F(ViewMarksTest, SettingsAcceptedAsOpenedChangeNothingInAnyDocument) {
    const QString dan = TempPath(QStringLiteral("шахта.dan"));
    {
        QFile f(dan);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(WriteNetworkTablesText()));
    }
    auto check = [this](const char* what) {
        SCOPED_TRACE(what);
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "as opened" : "after a view switch and a save");
            if (pass == 1) {
                Run(OtherSchemeKindItem());
                ASSERT_TRUE(SaveSchemeToName(TempPath(QStringLiteral("вид.grh"))));
            }
            SchemeModified = DataGridModified = TablesModified = false;
            const TShownState shown = ShownState(Doc());
            const QByteArray saved = SchemeSaveBytes();
            const uint64_t generation = DataGeneration;
            AcceptSettingsAsOpened();
            EXPECT_EQ(ShownState(Doc()), shown);
            EXPECT_EQ(SchemeSaveBytes(), saved);
            EXPECT_EQ(DataGeneration, generation);
            EXPECT_FALSE(DocumentModifiedAny());
        }
    };

    // A fresh window, the data file its first document.
    FreeMainWindow();
    ASSERT_EQ(CreateMainWindow(), 0);
    NewScheme();
    DrawWin->show();
    for (const char* item : {"MNumBr", "MNumNd", "MNameBr"})
        DrawWin->SetChecked(QString::fromLatin1(item), true);
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(dan));
    ASSERT_EQ(DocumentKind, 3);
    const TShownState first = ShownState(Doc());
    EXPECT_EQ(first.BranchNumbers, 1);
    EXPECT_EQ(first.NodeNumbers, 1);
    EXPECT_EQ(first.Names, 1);
    EXPECT_GT(first.Width, 0);
    EXPECT_GT(first.PenWidth, 0);
    check("a data file first");

    // The drawn scheme, then the data file after it.
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    check("the drawn scheme");
    for (const char* item : {"MNumBr", "MNumNd", "MNameBr"})
        DrawWin->SetChecked(QString::fromLatin1(item), true);
    ASSERT_TRUE(OpenDocumentByName(dan));
    const TShownState next = ShownState(Doc());
    EXPECT_EQ(QByteArray(next.Views), QByteArray(first.Views));
    EXPECT_EQ(next.Width, first.Width);
    EXPECT_EQ(next.PenWidth, first.PenWidth);
    EXPECT_EQ(next.Color, first.Color);
    check("a data file after the scheme");

    // A workbook imported as the whole scheme.
    const QString book = TempPath(QStringLiteral("сеть.xlsx"));
    ASSERT_TRUE(WriteXlsxFixture(book, GridNetworkWorkbook(3, 3, 6)));
    openAnswer = book;
    openIndex = 2;
    SchemeModified = DataGridModified = TablesModified = false;
    Run("Imp_FrimselAll");
    ASSERT_EQ(DocumentKind, 2) << BoxTexts().join('\n').toStdString();
    check("a workbook import");
}

