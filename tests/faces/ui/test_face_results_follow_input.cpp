// The results the face window shows and saves are those of the input shown,
// or none: on the example face, a change of a field, of a row of page
// "Забой" or of a seam voids them in the face's record, so that neither a
// list command, a switch to another face, a save nor a reopen brings them
// back; a file saved right after a run keeps them.

#include "AStringGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "TestSupport.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzIO.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

class FaceResultsFollowInputTest : public FaceWindowTest {
protected:
    // "Длина очистного забоя" typed on page "Забой" and taken with Enter.
    static void typeLength(TOzMainForm* f, const QString& length) {
        QLineEdit* loz = row(f, ozrLoz);
        typeKeys(f, loz, length);
        pressEnter(loz);
    }
    // The face's results as a file holds them.
    static TOzRes savedResults(const QString& name) {
        TOzDataSet saved;
        EXPECT_TRUE(ReadNgiFile(saved, name)) << name.toStdString();
        return saved.OzCoalfaces.empty() ? TOzRes{} : saved.OzCoalfaces.front().Res;
    }
    static void expectNoResults(const TOzRes& r, const char* where) {
        for (const TOzFileResult& field : OzFileResults)
            EXPECT_EQ(r.*(field.Field), 0.0) << where << ": " << field.Name;
        EXPECT_EQ(r.State, TOzResState::None) << where;
    }
    // The ways a user changes the face's input after a run, and the input
    // as the saved file must hold it.
    struct TInputChange {
        const char* what;
        std::function<void(TOzMainForm*)> change;
        std::function<bool(const TOzCoalface&)> kept;
    };
    static std::vector<TInputChange> changes() {
        return {
            {"the length on page Забой",
             [](TOzMainForm* f) { typeLength(f, QStringLiteral("230")); },
             [](const TOzCoalface& c) { return c.ID.Loz == 230.0; }},
            {"a field of page Технология",
             [](TOzMainForm* f) { type(f, "nl", QStringLiteral("21")); },
             [](const TOzCoalface& c) { return c.ID.People == 21.0; }},
            {"a degassing coefficient of page Дополнительные",
             [](TOzMainForm* f) { type(f, "kdeg_npl", QStringLiteral("0,3")); },
             [](const TOzCoalface& c) { return c.ID.KdegSn == 0.3; }},
            {"a seam's gas content in the suite grid", [](TOzMainForm* f) { editSeam(f); },
             [](const TOzCoalface& c) {
                 return c.Suite.Count == 3 && c.Suite.Plast[1].ID.Xg == 20.5;
             }},
        };
    }
    // Seam k5, "Природная газоносность (с.б.м.)" 20,5, as the grid's
    // editor gives the typed text to it.
    static void editSeam(TOzMainForm* f) {
        f->PageIsxDan->setCurrentIndex(7);
        TAStringGrid* g = f->SwGrid;
        ASSERT_EQ(g->Cells(1, 3), QStringLiteral("k5"));
        g->setData(g->index(3, 6), QStringLiteral("20,5"));
    }
};

// Расчет, an input change, then the window's close answered "Да": the
// file holds the new input and no results, and reopened it shows none.
TEST_F(FaceResultsFollowInputTest, AFileSavedAfterAnInputChangeHoldsNoOldResults) {
    for (const TInputChange& c : changes()) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        calculate(f);
        ASSERT_GT(shownQoz(f), 0.0);
        c.change(f);
        QApplication::processEvents();
        EXPECT_TRUE(noFigure(f)) << "the result page is cleared";
        expectNoResults(face(0).Res, "the face's record");
        EXPECT_TRUE(f->MemoSw->toPlainText().isEmpty()) << "the suite's result page too";

        answer = ID::YES;
        f->close();
        QApplication::processEvents();
        expectNoResults(savedResults(exampleFile), "the file");
        {
            TOzDataSet saved;
            ASSERT_TRUE(ReadNgiFile(saved, exampleFile));
            EXPECT_TRUE(c.kept(saved.OzCoalfaces.front())) << "the file holds the new input";
        }

        DestroyOzWindow();
        OzData().New();
        f = CreateOzWindow(exampleFile);
        f->show();
        QApplication::processEvents();
        EXPECT_TRUE(noFigure(f)) << "reopened";
        expectNoResults(face(0).Res, "reopened");
        DestroyOzWindow();
    }
}

// Saved right after a run, the file keeps the run's results as before, and
// reopened the window shows them.
TEST_F(FaceResultsFollowInputTest, AFileSavedRightAfterARunKeepsItsResults) {
    TOzMainForm* f = openExample();
    typeLength(f, QStringLiteral("185"));
    calculate(f);
    const TOzRes run = face(0).Res;
    const double shown = shownQoz(f);
    ASSERT_GT(run.Qoz, 0.0);
    click(f, "BitBtnSave");
    const TOzRes saved = savedResults(exampleFile);
    for (const TOzFileResult& field : OzFileResults)
        EXPECT_NEAR(saved.*(field.Field), run.*(field.Field), 0.005) << field.Name;
    EXPECT_EQ(saved.State, TOzResState::Stored);

    DestroyOzWindow();
    OzData().New();
    f = CreateOzWindow(exampleFile);
    f->show();
    QApplication::processEvents();
    EXPECT_EQ(shownQoz(f), shown);
    EXPECT_EQ(face(0).ID.Loz, 185.0);
}

// Расчет, a new length with Enter, then a list command or a switch to
// another face and back: the face shows and holds no results, and the
// next run gives those of the new length, as from a fresh file.
TEST_F(FaceResultsFollowInputTest, OldResultsDoNotComeBackAfterAListCommandOrASwitch) {
    struct TCommand {
        const char* what;
        std::function<int(TOzMainForm*)> run; // the row of the edited face after it
    };
    const TCommand commands[] = {{"Добавить забой",
                                  [](TOzMainForm* f) {
                                      click(f, "btnInsert");
                                      return 2;
                                  }},
                                 {"Копировать забой",
                                  [](TOzMainForm* f) {
                                      click(f, "BitBtnCopy");
                                      return 2;
                                  }},
                                 {"Удалить забой of the other face",
                                  [](TOzMainForm* f) {
                                      clickFace(f, 0);
                                      click(f, "btnDelete");
                                      return 0;
                                  }},
                                 {"another face and back", [](TOzMainForm* f) {
                                      clickFace(f, 0);
                                      clickFace(f, 1);
                                      return 1;
                                  }}};
    for (const TCommand& c : commands) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        // A second face before the example one.
        click(f, "btnInsert");
        ASSERT_EQ(f->lbFace->count(), 2);
        clickFace(f, 1);
        typeLength(f, QStringLiteral("175"));
        calculate(f);
        ASSERT_GT(shownQoz(f), 0.0);
        typeLength(f, QStringLiteral("150"));
        EXPECT_TRUE(noFigure(f));

        const int at = c.run(f);
        clickFace(f, at);
        QApplication::processEvents();
        ASSERT_EQ(face(at).ID.Loz, 150.0);
        EXPECT_TRUE(noFigure(f));
        expectNoResults(face(at).Res, "the edited face");
        if (QString(QLatin1String(c.what)).startsWith(QStringLiteral("Копировать")))
            expectNoResults(face(at - 1).Res, "its copy");
        DestroyOzWindow();
        OzData().New();
    }
}

// A run started from voided results gives what a run of the same input read
// from a file gives: the results of before take no part in it.
TEST_F(FaceResultsFollowInputTest, ARunAfterAChangeGivesTheResultsOfTheNewInput) {
    TOzMainForm* f = openExample();
    typeLength(f, QStringLiteral("185"));
    calculate(f);
    typeLength(f, QStringLiteral("230"));
    calculate(f);
    const TOzRes changed = face(0).Res;
    click(f, "BitBtnSave");
    DestroyOzWindow();
    OzData().New();
    f = CreateOzWindow(exampleFile);
    f->show();
    calculate(f);
    for (const TOzFileResult& field : OzFileResults)
        EXPECT_DOUBLE_EQ(face(0).Res.*(field.Field), changed.*(field.Field)) << field.Name;
    EXPECT_DOUBLE_EQ(face(0).Res.Ioz, changed.Ioz);
}

// The example face (the 1989 guide, an underground gas-suction unit on a
// drainage drift) with "Длина выемочного столба" or the drift's length 0:
// Расчет stops naming the field, and every result reads "-", the unit's duty
// point too; a run never shows figures of a drift without resistance.
TEST_F(FaceResultsFollowInputTest, ADrainageDriftFaceWithoutItsLengthsStopsAndShowsNoFigure) {
    struct Case {
        const char* what;
        std::function<void(TOzMainForm*)> change;
        QString named;
    };
    const Case cases[] = {
        {"pillar",
         [](TOzMainForm* f) {
             QLineEdit* lst = row(f, ozrLst);
             typeKeys(f, lst, QStringLiteral("0"));
             pressEnter(lst);
         },
         // Every run reads the panel's length: asked for before any figure.
         "Не задано \"Длина выемочного столба, м\" (страница \"Забой\")"},
        {"drift",
         [](TOzMainForm* f) {
             QLineEdit* e = edit(f, "edtLdren");
             e->setText(QStringLiteral("0"));
             emit e->editingFinished();
         },
         "\"Длина дренажной выработки, м\" (страница \"Из.отвод\") = 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        calculate(f);
        ASSERT_FALSE(noFigure(f));
        c.change(f);
        QApplication::processEvents();
        messages.clear();
        calculate(f);
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(),
                                [&](const QString& m) { return m.contains(c.named); }))
            << messages.join("|").toStdString();
        for (const char* result : {"edtResQoz", "edtResQvu", "edtResQin", "edtResQvp", "edtResAgf", "R_qvr", "R_hvr",
                                   "R_TypGazUst"})
            EXPECT_EQ(edit(f, result)->text(), kOzNoResult) << result;
        EXPECT_TRUE(OzData().OzProtocol.contains(c.named));
        f->hide();
        DestroyOzWindow();
        OzData().New();
    }
}

// A seam edited on page "Свита" after a run: the air, the face's record and
// the suite's result page hold nothing of the run; the next run follows
// the new gas content.
TEST_F(FaceResultsFollowInputTest, ASuiteEditVoidsTheResults) {
    TOzMainForm* f = openExample();
    ASSERT_EQ(OzData().OzConfig.SuiteFlag, 1);
    calculate(f);
    const double before = face(0).Res.Qoz;
    ASSERT_GT(before, 0.0);
    ASSERT_FALSE(f->MemoSw->toPlainText().isEmpty());
    vztest::SaveShot(f->grab(), QStringLiteral("face_suite_before_edit.png"));
    editSeam(f);
    QApplication::processEvents();
    vztest::SaveShot(f->grab(), QStringLiteral("face_suite_after_edit.png"));
    EXPECT_TRUE(noFigure(f));
    expectNoResults(face(0).Res, "the face's record");
    EXPECT_TRUE(f->MemoSw->toPlainText().isEmpty());
    EXPECT_TRUE(OzData().OzModified);
    // Removing a seam row is a change of the suite as well.
    calculate(f);
    ASSERT_GT(face(0).Res.Qoz, 0.0);
    EXPECT_NE(face(0).Res.Qoz, before) << "the run takes the new gas content";
    f->SwGrid->SetRowCount(f->SwGrid->RowCount() + 1);
    expectNoResults(face(0).Res, "after a row added");
}

// A setting every face is calculated with voids the results of every face.
TEST_F(FaceResultsFollowInputTest, ASettingOfTheDataSetVoidsEveryFacesResults) {
    TOzMainForm* f = openExample();
    click(f, "BitBtnCopy");
    for (int i : {0, 1}) {
        clickFace(f, i);
        calculate(f);
        ASSERT_GT(face(i).Res.Qoz, 0.0);
    }
    type(f, "OgrNagr", QStringLiteral("1"));
    expectNoResults(face(0).Res, "the other face");
    expectNoResults(face(1).Res, "the face shown");
}

} // namespace
