// The results the face window holds and shows belong to the input they were
// calculated with: an input every face shares (the order of the seams, the
// data set's header, the basin, the units) voids every face's results, in
// the data and so in the saved file; a refused edit changes nothing; after
// a reopen what the file does not keep is shown as the reports print it.

#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzIO.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FaceSharedInputsTest : public FaceWindowTest {
protected:
    // The second cell of "Порядок разработки пластов (слоев)" typed and
    // taken with Enter, as the user does.
    static void typeOrderCell(TOzMainForm* f, const QString& text) {
        f->PageIsxDan->setCurrentIndex(7);
        QApplication::processEvents();
        typeCell(f->Tabl_Mpr, 0, 1, text);
    }
    // The example face twice, both calculated, the first shown.
    TOzMainForm* twoCalculatedFaces() {
        TOzMainForm* f = openExample();
        click(f, "BitBtnCopy");
        EXPECT_EQ(f->lbFace->count(), 2);
        clickFace(f, 0);
        calculate(f);
        clickFace(f, 1);
        calculate(f);
        EXPECT_EQ(face(1).Res.State, TOzResState::Held);
        clickFace(f, 0);
        EXPECT_GT(shownQoz(f), 0.0);
        return f;
    }
};

// A shared input changed with face 1 shown: face 2 holds no results, shows
// none, and the file saved then keeps none of it.
TEST_F(FaceSharedInputsTest, ASharedInputVoidsTheResultsOfEveryFace) {
    struct TCase {
        const char* what;
        std::function<void(TOzMainForm*)> change;
    };
    const TCase cases[] = {
        {"the order of the seams", [](TOzMainForm* f) { typeOrderCell(f, QStringLiteral("3")); }},
        {"the mine on page Общие",
         [](TOzMainForm* f) { type(f, "edtObjekt", QStringLiteral("Шахта Другая")); }},
        {"the basin",
         [](TOzMainForm* f) {
             auto* basin = f->findChild<QComboBox*>(QStringLiteral("cbBas"));
             ASSERT_NE(basin, nullptr);
             basin->setCurrentIndex(basin->currentIndex() == 1 ? 2 : 1);
         }},
        {"the units", [](TOzMainForm* f) {
             type(f, "pei",
                  OzData().OzConfig.Units == 0 ? QStringLiteral("1") : QStringLiteral("0"));
         }}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = twoCalculatedFaces();
        c.change(f);
        QApplication::processEvents();
        EXPECT_EQ(face(0).Res.State, TOzResState::None);
        EXPECT_EQ(face(1).Res.State, TOzResState::None);
        EXPECT_EQ(face(1).Res.Qoz, 0.0);

        clickFace(f, 1);
        QApplication::processEvents();
        EXPECT_TRUE(noFigure(f)) << "face 2 shown";
        click(f, "btnInsert"); // a list command does not bring them back
        clickFace(f, 2);
        EXPECT_TRUE(noFigure(f));
        EXPECT_EQ(face(2).Res.State, TOzResState::None);

        click(f, "BitBtnSave");
        TOzDataSet saved;
        ASSERT_TRUE(ReadNgiFile(saved, exampleFile));
        ASSERT_EQ(saved.OzCoalfaces.size(), 3u);
        for (const TOzCoalface& s : saved.OzCoalfaces) {
            EXPECT_EQ(s.Res.State, TOzResState::None) << s.ID.Name.toStdString();
            EXPECT_EQ(s.Res.Qoz, 0.0);
        }
        DestroyOzWindow();
        OzData().New();
    }
}

// Reopened after a save right after a run: the results the file keeps are
// shown as they were, those it does not keep as the reports print them.
TEST_F(FaceSharedInputsTest, AReopenedFaceShowsNoZeroForWhatTheFileDoesNotKeep) {
    TOzMainForm* f = openExample();
    calculate(f);
    const TOzRes run = face(0).Res;
    ASSERT_GT(run.Ioz, 0.0);
    const QString qoz = edit(f, "edtResQoz")->text();
    click(f, "BitBtnSave");
    DestroyOzWindow();
    OzData().New();
    f = CreateOzWindow(exampleFile);
    f->show();
    QApplication::processEvents();
    ASSERT_EQ(face(0).Res.State, TOzResState::Stored);
    EXPECT_EQ(edit(f, "edtResQoz")->text(), qoz);
    for (const char* name :
         {"edtResIoz", "edtResIvu", "edtResQvp", "edtResX", "R_knoz", "edtResVoz", "edtResAr"})
        EXPECT_EQ(edit(f, name)->text(), kOzNoResult) << name;
}

// A text refused when typed, and refused again when its row or edit is
// left, keeps the face's value and its results: in the record and shown.
TEST_F(FaceSharedInputsTest, ARefusedEditKeepsTheResults) {
    struct TCase {
        const char* what;
        std::function<void(TOzMainForm*)> refuse;
    };
    const TCase cases[] = {{"-50 as the length, Enter, then another tab",
                            [](TOzMainForm* f) {
                                QLineEdit* loz = row(f, ozrLoz);
                                typeKeys(f, loz, QStringLiteral("-50"));
                                pressEnter(loz);
                                QApplication::processEvents();
                                f->PageIsxDan->tabBar()->setFocus(Qt::MouseFocusReason);
                                f->PageIsxDan->setCurrentIndex(2);
                                QApplication::processEvents();
                            }},
                           {"a negative number of people",
                            [](TOzMainForm* f) {
                                f->PageIsxDan->setCurrentIndex(2);
                                type(f, "nl", QStringLiteral("-5"));
                            }},
                           {"the people emptied, then a negative number",
                            [](TOzMainForm* f) {
                                f->PageIsxDan->setCurrentIndex(2);
                                QLineEdit* e = edit(f, "nl");
                                e->setText(QString());
                                e->setText(QStringLiteral("-5"));
                                emit e->editingFinished();
                            }},
                           {"a code outside its list",
                            [](TOzMainForm* f) { type(f, "OgrNagr", QStringLiteral("7")); }}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Results read from the file, as the user had them.
        TOzMainForm* f = openExample();
        calculate(f);
        click(f, "BitBtnSave");
        DestroyOzWindow();
        OzData().New();
        f = CreateOzWindow(exampleFile);
        f->show();
        clickFace(f, 0);
        QApplication::processEvents();
        const TOzRes before = face(0).Res;
        const double length = face(0).ID.Loz;
        ASSERT_EQ(before.State, TOzResState::Stored);
        const double shown = shownQoz(f);
        ASSERT_GT(shown, 0.0);
        messages.clear();

        c.refuse(f);
        EXPECT_FALSE(messages.isEmpty()) << "refused";
        EXPECT_EQ(face(0).ID.Loz, length);
        EXPECT_EQ(face(0).Res.State, TOzResState::Stored);
        EXPECT_EQ(face(0).Res.Qoz, before.Qoz);
        EXPECT_EQ(shownQoz(f), shown);
        DestroyOzWindow();
        OzData().New();
    }
}

// Новый or Открыть after a run: the protocol of that run is no more the
// data's, neither in the report "Протокол" nor on the page.
TEST_F(FaceSharedInputsTest, NewOrOpenedDataKeepNoProtocolOfTheRunBefore) {
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "Открыть" : "Новый");
        TOzMainForm* f = openExample();
        calculate(f);
        ASSERT_FALSE(OzData().OzProtocol.isEmpty());
        ASSERT_FALSE(f->reProtocol->toPlainText().isEmpty());
        if (open) {
            chosenFile = copyFixture(QStringLiteral("two_faces_point.ngi"));
            answer = ID::NO;
            VentOzApp_OpenFile();
            ASSERT_EQ(OzData().OzFileName, chosenFile);
        } else {
            VentOzApp_New();
        }
        QApplication::processEvents();
        // Only what showing the face notes about its mechanisation.
        for (const QString& line :
             OzData().OzProtocol.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains(QStringLiteral("механизации"))) << line.toStdString();
        EXPECT_TRUE(f->reProtocol->toPlainText().isEmpty());
        EXPECT_EQ(f->lbLog->count(), 0);
        DestroyOzWindow();
        OzData().New();
    }
}

} // namespace
