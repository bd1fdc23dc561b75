// The numbers of the face window's page Свита and its edits: a text that is
// no number is refused by name and changes nothing; a field left as it
// stands, retyped or untouched, marks nothing and keeps the results.

#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzData.h"
#include "fReport.h"
#include "fVentOzMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FaceNumberCellsTest : public FaceWindowTest {
protected:
    // The page Свита shown.
    static void showSuitePage(TOzMainForm* f) {
        f->PageIsxDan->setCurrentIndex(7);
        QApplication::processEvents();
    }
    // The first seam of the suite current, its detail shown.
    static void showFirstSeam(TOzMainForm* f) {
        showSuitePage(f);
        f->tblSw->setCurrentIndex(f->tblSw->model()->index(2, 2));
        f->ShowSeamDetail();
    }
    // The example face calculated and saved: nothing marked, results held.
    TOzMainForm* calculatedExample() {
        TOzMainForm* f = openExample();
        calculate(f);
        click(f, "BitBtnSave");
        EXPECT_FALSE(OzData().OzModified);
        EXPECT_EQ(face(0).Res.State, TOzResState::Held);
        return f;
    }
};

// The suite grid's columns that belong to no seam (the face's length, its
// load, the roof control) take no typed text, which nothing would keep; a
// seam's own columns still do.
TEST_F(FaceNumberCellsTest, TheSuiteColumnsOfNoSeamTakeNoTypedText) {
    TOzMainForm* f = openExample();
    showSuitePage(f);
    const QAbstractItemModel* m = f->tblSw->model();
    for (int col = 0; col < f->SwGrid->ColCount(); ++col) {
        const bool ofNoSeam = col == 10 || col == 13 || col == 16;
        EXPECT_EQ(bool(m->flags(m->index(2, col)) & Qt::ItemIsEditable), !ofNoSeam) << col;
    }
}

// "x" in the third cell of the seam order (and the like elsewhere on the
// page): the message names the field, the cell keeps its number, and the
// faces keep their results.
TEST_F(FaceNumberCellsTest, ATextThatIsNoNumberIsRefusedByNameAndVoidsNothing) {
    struct TCase {
        const char* what;
        QString caption;
        QString text;
        std::function<void(TOzMainForm*)> type;
        std::function<QString(TOzMainForm*)> held; // what the input holds there
    };
    const TCase cases[] = {
        {"the third cell of the seam order", QStringLiteral("Порядок разработки пластов (слоев)"),
         QStringLiteral("x"),
         [](TOzMainForm* f) {
             showSuitePage(f);
             typeCell(f->Tabl_Mpr, 0, 2, QStringLiteral("x"));
         },
         [](TOzMainForm*) { return OzData().OrderGrid().Cells(2, 0); }},
        {"a seam's distance in the suite grid", QStringLiteral("Расстояние от верхнего, м"),
         QStringLiteral("abc"),
         [](TOzMainForm* f) {
             showSuitePage(f);
             typeCell(f->tblSw, 2, 2, QStringLiteral("abc"));
         },
         [](TOzMainForm* f) { return f->SwGrid->Cells(2, 2); }},
        {"a seam's distance in its detail", QStringLiteral("Расстояние от верхнего, м"),
         QStringLiteral("abc"),
         [](TOzMainForm* f) {
             showFirstSeam(f);
             type(f, "edtPlastHi", QStringLiteral("abc"));
         },
         [](TOzMainForm* f) { return f->SwGrid->Cells(2, 2); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = calculatedExample();
        showFirstSeam(f);
        const QString held = c.held(f);
        const double qoz = face(0).Res.Qoz;
        const double shown = shownQoz(f);
        messages.clear();

        c.type(f);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{BadNumberText(c.caption, c.text)});
        EXPECT_EQ(c.held(f), held);
        EXPECT_FALSE(OzData().OzModified);
        EXPECT_EQ(face(0).Res.State, TOzResState::Held);
        EXPECT_EQ(face(0).Res.Qoz, qoz);
        EXPECT_EQ(shownQoz(f), shown);
        DestroyOzWindow();
        OzData().New();
    }
}

// A field left as it stands, on the edits' pages and the page Свита: the
// data are not marked, closing asks nothing, and the results stay.
TEST_F(FaceNumberCellsTest, AFieldLeftAsItStandsMarksNothing) {
    // Emptied and typed again as it stood, then left.
    auto retype = [](TOzMainForm* f, const char* name) {
        QLineEdit* e = edit(f, name);
        const QString stood = e->text();
        e->setText(QString());
        e->setText(stood);
        emit e->editingFinished();
    };
    struct TCase {
        const char* what;
        std::function<void(TOzMainForm*)> leave;
    };
    const TCase cases[] = {
        {"the number of people", [&](TOzMainForm* f) { retype(f, "nl"); }},
        {"the mine on page Общие", [&](TOzMainForm* f) { retype(f, "edtObjekt"); }},
        {"the seam's volatile yield, shown rounded, left untouched",
         [](TOzMainForm* f) {
             showFirstSeam(f);
             emit edit(f, "edtVg")->editingFinished();
         }},
        {"the seam's distance retyped", [&](TOzMainForm* f) {
             showFirstSeam(f);
             retype(f, "edtPlastHi");
         }}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = calculatedExample();
        const double shown = shownQoz(f);
        c.leave(f);
        QApplication::processEvents();
        EXPECT_FALSE(OzData().OzModified);
        EXPECT_EQ(face(0).Res.State, TOzResState::Held);
        EXPECT_EQ(shownQoz(f), shown);
        questions.clear();
        f->close();
        EXPECT_TRUE(questions.isEmpty()) << questions.join(QLatin1Char('|')).toStdString();
        DestroyOzWindow();
        OzData().New();
    }
}

// "Протокол" after an input change says that it is the protocol of the run
// before; reopened, with no run, it says that there is none.
TEST_F(FaceNumberCellsTest, TheProtocolReportSaysWhenItIsNotOfTheInputShown) {
    const QString earlier = QStringLiteral("Примечание: протокол предыдущего расчета");
    TOzMainForm* f = calculatedExample();
    const QString run = protocolReport(f);
    ASSERT_FALSE(run.trimmed().isEmpty());
    EXPECT_FALSE(run.contains(earlier));
    const QString people = edit(f, "nl")->text();
    type(f, "nl", people == QStringLiteral("9") ? QStringLiteral("8") : QStringLiteral("9"));
    EXPECT_TRUE(protocolReport(f).trimmed().startsWith(earlier));

    f = reopenExample();
    const QString reopened = protocolReport(f);
    EXPECT_TRUE(reopened.contains(QStringLiteral("Протокола нет"))) << reopened.toStdString();
}

} // namespace
