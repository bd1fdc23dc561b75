#pragma once
// The example mine in a scheme window whose Word documents and Excel
// workbooks go into a run folder of the test and are noted instead of
// opened and read back, and the answer a user gives to every thermal dialog
// of a fire.

#include "SchemeWindowFixture.h"

#include "AWorkbookReader.h"
#include "CadMainWin.h"
#include "GBranch.h"
#include "GFigure.h"
#include "NetworkTables.h"
#include "OfficeReadback.h"
#include "ReportFiles.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "WordReports.h"
#include "ZorvanTasks.h"
#include "fData.h"
#include "fOtchetRE.h"
#include "fReport.h"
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
        // Report windows have no parent: the scheme window's close frees them.
        EXPECT_TRUE(CloseReportWindows());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // The text of the modal report window the item opens; "<none>" when it
    // opens none.
    QString ModalReport(const char* item) {
        QString text = QStringLiteral("<none>");
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* w = qobject_cast<TReportForm*>(QApplication::activeModalWidget())) {
                text = w->Editor->toPlainText();
                w->close();
            }
        });
        timer.start();
        Trigger(item);
        return text;
    }
    // The table of the last Word report appended.
    QList<QStringList> LastWordTable() const {
        QList<QStringList> rows;
        if (opened.isEmpty() || !opened.last().endsWith(QStringLiteral(".docx")))
            return rows;
        const QList<docxfx::Block> t = docxfx::tables(docxfx::readDocx(opened.last()));
        if (t.isEmpty())
            return rows;
        for (const QList<docxfx::CellInfo>& r : t.last().Rows) {
            QStringList cells;
            for (const docxfx::CellInfo& c : r)
                cells << c.Text.trimmed();
            rows << cells;
        }
        return rows;
    }
    // The rows of the last workbook's sheet, numbers as texts.
    QList<QStringList> LastSheetRows() const {
        QList<QStringList> rows;
        if (opened.isEmpty() || !opened.last().endsWith(QStringLiteral(".xlsx")))
            return rows;
        TAWorkbook book;
        if (!book.Open(opened.last()) || book.SheetNames().isEmpty())
            return rows;
        const TWorkbookSheet* s = book.Sheet(book.SheetNames().first());
        for (int r = 1; r <= s->LastRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= s->LastCol(); ++c) {
                const TWorkbookCell cell = s->Cell(r, c);
                cells << (cell.Kind == TWorkbookCellKind::Number
                              ? QString::number(cell.Number, 'g', 15)
                              : cell.Text.trimmed());
            }
            rows << cells;
        }
        return rows;
    }
    // Saved under the name, the window emptied, the file opened again.
    void SaveAndReopenAs(const QString& file) {
        ASSERT_TRUE(SaveSchemeToName(file));
        NewScheme();
        ASSERT_TRUE(OpenDocumentByName(file));
        ProcessEvents();
    }

    // The documents and workbooks written, in order.
    QStringList opened;
};
