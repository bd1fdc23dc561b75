#pragma once
// The example mine in a scheme window whose Word documents and Excel
// workbooks go into a run folder of the test and are noted instead of
// opened, and the answer a user gives to every thermal dialog of a fire.

#include "SchemeWindowFixture.h"

#include "GBranch.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "ReportFiles.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "WordReports.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fVentTeplD.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

// Every thermal dialog shown while it lives: "Расчет", then "Выбор".
class TThermalChosen {
public:
    TThermalChosen() {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
            if (!form || form->property("answered").toBool())
                return;
            form->setProperty("answered", true);
            form->BitBtnRas->click();
            form->BitBtnVyb->click();
        });
        m_timer.start(5);
    }

private:
    QTimer m_timer;
};

class ReportWindowTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        SetReportRunFolder(dir.filePath(QStringLiteral("run")));
        DocumentOpener = [this](const QString& f) {
            opened << f;
            return true;
        };
        FreeWordServer();
        CreateWordServer();
        BoxCalls().clear();
        DrawWin->show();
    }
    void TearDown() override {
        FreeWordServer();
        DocumentOpener = OpenWithDesktop;
        SetReportRunFolder(QString());
        SchemeWindowTest::TearDown();
    }
    void SelectBranch(int32_t number) {
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == number)
                Doc().Select(i);
        ASSERT_EQ(SelectedBranchForTask(), number);
    }
    void Trigger(const char* item) {
        QAction* a = DrawWin->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(a, nullptr) << item;
        a->trigger();
        ProcessEvents();
    }
    // "Пожар в выработке" in the branch, the thermal dialogs answered.
    void FireIn(int32_t branch) {
        SelectBranch(branch);
        TThermalChosen chosen;
        Trigger("Zad_Pojar");
        ASSERT_EQ(AnalysisViewMode, 3) << BoxTexts().join('\n').toStdString();
        BoxCalls().clear();
    }
    // The text typed into the branch's row on the page Сеть of the data
    // window, as a user types it.
    void TypeIntoBranchRow(int col, int32_t branch, const QString& text) {
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
        TypeIntoGridCell(RVForm->TablData, col, FindBranchRow(branch), text);
    }
    // The text of the report window an item opens; empty when none opens.
    QString ReportOf(const char* item) {
        const qsizetype before = OpenReportWindows().size();
        Trigger(item);
        const QList<TReportRE*> list = OpenReportWindows();
        return list.size() == before + 1 ? list.last()->Editor->toPlainText() : QString();
    }
    // The item writes a document or a workbook (true), or says why not.
    bool Writes(const char* item) {
        const qsizetype before = opened.size();
        Trigger(item);
        return opened.size() == before + 1;
    }

    // The documents and workbooks written, in order.
    QStringList opened;
};
