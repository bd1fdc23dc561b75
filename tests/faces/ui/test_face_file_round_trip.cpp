// What the face window shows goes through Сохранить and Открыть as it was
// shown: every digit typed, the coal's conveyor speeds, the fields left
// empty (asked for by Расчет as before), the gas-suction unit a run chose,
// and no computed-looking 0 where there is no result.

#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "TestSupport.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzIO.h"
#include "VentOzWriteDanMemo.h"
#include "fVentOzMain.h"
#include "fVentOzWybor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QComboBox>
#include <QMouseEvent>
#include <QLabel>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

#ifdef VZ_EXAMPLE_FACE_FILE

class FaceFileRoundTripTest : public FaceWindowTest {
protected:
    // The page of the input edit shown, so that it can take the focus.
    static QLineEdit* showEdit(TOzMainForm* f, const char* name) {
        QLineEdit* e = edit(f, name);
        for (int i = 0; i < f->PageIsxDan->count(); ++i)
            if (f->PageIsxDan->widget(i)->isAncestorOf(e))
                f->PageIsxDan->setCurrentIndex(i);
        QApplication::processEvents();
        return e;
    }
    // Typed key by key and left with Enter, as the user does.
    static void typeInto(TOzMainForm* f, const char* name, const QString& text) {
        QLineEdit* e = showEdit(f, name);
        if (text.isEmpty()) {
            // Emptied: what it holds selected and deleted.
            typeKeys(f, e, e->text());
            e->selectAll();
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(e, &del);
            ASSERT_TRUE(e->text().isEmpty());
        } else {
            typeKeys(f, e, text);
        }
        pressEnter(e);
        emit e->editingFinished();
        QApplication::processEvents();
    }
    static QString shown(TOzMainForm* f, const char* name) { return edit(f, name)->text(); }
    // Сохранить, then the file opened again in a new window.
    TOzMainForm* saveAndReopen(TOzMainForm* f) {
        click(f, "BitBtnSave");
        return reopenExample();
    }
    static void showSuitePage(TOzMainForm* f) {
        f->PageIsxDan->setCurrentIndex(7);
        QApplication::processEvents();
    }
};

// 0,325 for the pipeline's diameter, 0,093 for the borehole's and 0,125 for
// the goaf's leakage coefficient, typed on the example face (its removal by
// a pipeline and a gas-suction unit): saved and opened again they read as typed, and Расчет
// gives the section the air it gave before the save.
TEST_F(FaceFileRoundTripTest, TypedDecimalsReadAsTypedAndGiveTheSameSectionAir) {
    TOzMainForm* f = openExample();
    const std::pair<const char*, QString> typed[] = {{"Dtr", QStringLiteral("0,325")},
                                                     {"Dskv", QStringLiteral("0,093")},
                                                     {"kpv", QStringLiteral("0,125")}};
    for (const auto& [name, text] : typed)
        typeInto(f, name, text);
    messages.clear();
    calculate(f);
    const QString section = shown(f, "edtResQvu");
    const QString faceAir = shown(f, "edtResQoz");
    ASSERT_NE(section, kOzNoResult) << messages.join('|').toStdString();
    const QString protocol = OzData().OzProtocol;
    f = saveAndReopen(f);
    for (const auto& [name, text] : typed)
        EXPECT_EQ(shown(f, name), text) << name;
    EXPECT_EQ(face(0).ID.Dtr, 0.325);
    EXPECT_EQ(face(0).ID.Dskv, 0.093);
    EXPECT_EQ(face(0).ID.Kpsh, 0.125);
    calculate(f);
    EXPECT_EQ(shown(f, "edtResQvu"), section);
    EXPECT_EQ(shown(f, "edtResQoz"), faceAir);
    // The run after the reopen writes the same figures as the one before it
    // (the first line holds the time of the run); the defaults the first run
    // took and named are the face's values by then, and the second takes none
    // of them again; one the run takes for itself only (the time since the
    // stop) is named by both.
    const auto withoutDefaults = [](const QString& text) {
        QStringList l = text.section(QStringLiteral("\r\n"), 1, -1).split(QStringLiteral("\r\n"));
        l.removeIf([](const QString& t) { return t.startsWith(QStringLiteral("Не задано \"")); });
        return l;
    };
    EXPECT_EQ(withoutDefaults(OzData().OzProtocol), withoutDefaults(protocol));
}

// The coal's speed on the face conveyor typed as 2 m/s (and the stage
// loader's 1,7): saved and opened again the rows read so, and Расчет gives the
// face the air it gave before the save.
TEST_F(FaceFileRoundTripTest, TheConveyorSpeedsTypedStayThroughTheFile) {
    TOzMainForm* f = openExample();
    const std::pair<int, QString> typed[] = {{ozrVconv, QStringLiteral("2")},
                                             {ozrVptk, QStringLiteral("1,7")}};
    for (const auto& [r, text] : typed) {
        QLineEdit* e = row(f, r);
        typeKeys(f, e, text);
        pressEnter(e);
    }
    EXPECT_EQ(face(0).ID.Vconv, 2.0);
    calculate(f);
    const QString faceAir = shown(f, "edtResQoz");
    ASSERT_NE(faceAir, kOzNoResult) << messages.join('|').toStdString();
    f = saveAndReopen(f);
    EXPECT_EQ(face(0).ID.Vconv, 2.0);
    EXPECT_EQ(face(0).ID.Vptk, 1.7);
    for (const auto& [r, text] : typed) {
        double v = 0;
        EXPECT_TRUE(TryTextToFloat(row(f, r)->text(), v));
        EXPECT_EQ(v, TextToFloatDef(text, -1)) << row(f, r)->text().toStdString();
    }
    calculate(f);
    EXPECT_EQ(shown(f, "edtResQoz"), faceAir);
}

// The face's seam's gas content and ash left empty: Расчет names them;
// saved and opened again the cells are still empty and Расчет names them
// as before, never computing with a 0.
TEST_F(FaceFileRoundTripTest, SeamFiguresLeftEmptyStayEmptyAndAreAskedFor) {
    TOzMainForm* f = openExample();
    showSuitePage(f);
    const int gas = 6, ash = 9, seamRow = 3; // k5, the face's seam
    typeCell(f->tblSw, seamRow, gas, QString());
    typeCell(f->tblSw, seamRow, ash, QString());
    messages.clear();
    calculate(f);
    ASSERT_EQ(messages.size(), 1);
    const QString refused = messages[0];
    EXPECT_TRUE(refused.contains(QStringLiteral("Природная газоносность (с.б.м.)")))
        << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("Зольность угля"))) << refused.toStdString();
    EXPECT_EQ(shown(f, "edtResQvu"), kOzNoResult);

    f = saveAndReopen(f);
    showSuitePage(f);
    EXPECT_EQ(f->SwGrid->Cells(gas, seamRow), QString());
    EXPECT_EQ(f->SwGrid->Cells(ash, seamRow), QString());
    EXPECT_FALSE(f->SwGrid->Cells(gas, seamRow - 1).isEmpty()) << "the other seams keep theirs";
    vztest::SaveShot(f->grab(), QStringLiteral("face_reopened_empty_seam_figures.png"));
    // The Word table of the suite prints them empty too.
    QString table;
    f->BuildSuiteTable(table);
    const QStringList k5 = table.split(QLatin1Char('\n')).value(2).split(QLatin1Char('\t'));
    ASSERT_EQ(k5.size(), 12) << table.toStdString();
    EXPECT_EQ(k5[1], QStringLiteral("k5"));
    EXPECT_EQ(k5[6], QString());
    EXPECT_EQ(k5[9], QString());
    EXPECT_FALSE(k5[7].isEmpty());
    messages.clear();
    calculate(f);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], refused);
    EXPECT_EQ(shown(f, "edtResQvu"), kOzNoResult);
}

// A field of an input page left empty comes back empty, and is still read
// as nothing of it (no degassing).
TEST_F(FaceFileRoundTripTest, AnInputFieldLeftEmptyComesBackEmpty) {
    TOzMainForm* f = openExample();
    typeInto(f, "kdpl", QString());
    calculate(f);
    const QString section = shown(f, "edtResQvu");
    f = saveAndReopen(f);
    EXPECT_EQ(shown(f, "kdpl"), QString());
    EXPECT_EQ(shown(f, "edtKdvp"), QStringLiteral("0,00")) << "a 0 stays a 0";
    calculate(f);
    EXPECT_EQ(shown(f, "edtResQvu"), section);
}

// Every kind of field left empty stays empty through Сохранить and Открыть
// and is asked for by Расчет as before, never computed with as the 0 or the
// earlier value the file would otherwise give back: the mechanisation's
// limits (unlocked by "Р"), the seam's number in the grid and in the seam
// detail, and the codes of page "Общие".
TEST_F(FaceFileRoundTripTest, EveryKindOfFieldLeftEmptyStaysEmptyAndIsAskedFor) {
    const int seamRow = 3; // k5, the face's seam
    auto emptyEdit = [this](const char* name) {
        return [this, name](TOzMainForm* f) { typeInto(f, name, QString()); };
    };
    auto emptyLimit = [this](const char* name) {
        return [this, name](TOzMainForm* f) {
            click(f, "btnUnlock");
            typeInto(f, name, QString());
        };
    };
    auto shownEdit = [](const char* name) {
        return [name](TOzMainForm* f) { return shown(f, name); };
    };
    auto seamNumberCell = [seamRow](TOzMainForm* f) {
        showSuitePage(f);
        return f->SwGrid->Cells(0, seamRow);
    };
    struct Case {
        const char* what;
        std::function<void(TOzMainForm*)> empty;
        std::function<QString(TOzMainForm*)> shown;
        QString named;
    };
    const Case cases[] = {
        {"Mmin", emptyLimit("edtInstrumentMmin"), shownEdit("edtInstrumentMmin"), "мощность мин."},
        {"Mmax", emptyLimit("edtInstrumentMmax"), shownEdit("edtInstrumentMmax"), "мощность макс."},
        {"Smin", emptyLimit("edtInstrumentSmin"), shownEdit("edtInstrumentSmin"), "сечение мин."},
        {"Smax", emptyLimit("edtInstrumentSmax"), shownEdit("edtInstrumentSmax"), "сечение макс."},
        {"seam number in the grid",
         [seamRow](TOzMainForm* f) {
             showSuitePage(f);
             typeCell(f->tblSw, seamRow, 0, QString());
         },
         seamNumberCell, "Номер пласта"},
        {"seam number in the detail",
         [this, seamRow](TOzMainForm* f) {
             showSuitePage(f);
             f->tblSw->setCurrentIndex(f->tblSw->model()->index(seamRow, 1));
             f->ShowSeamDetail();
             if (!f->Panel4->isVisible())
                 click(f, "btnPlastDetail");
             QApplication::processEvents();
             typeInto(f, "edtPlastNum", QString());
         },
         seamNumberCell, "Номер пласта"},
        {"pei", emptyEdit("pei"), shownEdit("pei"), "Ед.измерения"},
        {"pri", emptyEdit("pri"), shownEdit("pri"), "Пр. расч. по факт.газов."},
        {"Prp", emptyEdit("Prp"), shownEdit("Prp"), "Расчет газовыделения в свите"},
        {"OgrNagr", emptyEdit("OgrNagr"), shownEdit("OgrNagr"), "Ограничение нагрузки по газу"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        c.empty(f);
        ASSERT_EQ(c.shown(f), QString());
        messages.clear();
        calculate(f);
        ASSERT_EQ(messages.size(), 1);
        const QString refused = messages[0];
        EXPECT_TRUE(refused.contains(c.named)) << refused.toStdString();
        EXPECT_TRUE(noFigure(f));

        f = saveAndReopen(f);
        EXPECT_EQ(c.shown(f), QString());
        messages.clear();
        calculate(f);
        EXPECT_EQ(messages, QStringList{refused});
        EXPECT_TRUE(noFigure(f));
        f->hide();
        DestroyOzWindow();
        OzData().New();
    }
}

// A mine picked for the gas-content formula can be given up: by the list's
// last line, or by typing a formula of one's own. Расчет then takes the
// formula typed and names it; a file saved keeps no mine.
TEST_F(FaceFileRoundTripTest, AMinesFormulaCanBeGivenUpForOneTyped) {
    QString pick;
    SetOzChoiceProc([&pick](const QString&, const QStringList& items, int) { return int(items.indexOf(pick)); });
    const QString mine = QStringLiteral("шахта \"Ристанская\";22.9-6995/(H+400)");
    const QString own = QStringLiteral("30-12000/(H+400)");
    const QString used = QStringLiteral("Природная газоносность Х определяется по формуле ") + own;
    auto star = [](TOzMainForm* f) {
        QLabel* l = f->findChild<QLabel*>(QStringLiteral("Label187"));
        ASSERT_NE(l, nullptr);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(l, &press);
    };
    auto protocolHas = [](const QString& head) {
        for (const QString& l : OzData().OzProtocol.split(QStringLiteral("\r\n")))
            if (l.startsWith(head))
                return true;
        return false;
    };
    struct Case {
        const char* how;
        bool byList; // the list's last line, else the formula typed over the mine's
    };
    for (const Case& c : {Case{"by the list", true}, Case{"by typing", false}}) {
        SCOPED_TRACE(c.how);
        TOzMainForm* f = openExample();
        f->cbBas->setCurrentIndex(3);
        typeInto(f, "Prp", QStringLiteral("1"));
        showSuitePage(f);
        pick = mine;
        star(f);
        ASSERT_EQ(shown(f, "NameSh"), QStringLiteral("шахта \"Ристанская\""));
        if (c.byList) {
            typeInto(f, "FormX", own);
            pick = OzGasFormulaOwnLine;
            star(f);
        } else {
            typeInto(f, "FormX", own);
        }
        calculate(f);
        EXPECT_EQ(shown(f, "NameSh"), QString());
        EXPECT_EQ(shown(f, "FormX"), own);
        EXPECT_TRUE(protocolHas(used)) << OzData().OzProtocol.toStdString();
        EXPECT_FALSE(protocolHas(QStringLiteral("Заданные формула")));

        f = saveAndReopen(f);
        showSuitePage(f);
        EXPECT_EQ(shown(f, "NameSh"), QString());
        EXPECT_EQ(shown(f, "FormX"), own);
        calculate(f);
        EXPECT_TRUE(protocolHas(used));
        f->hide();
        DestroyOzWindow();
        OzData().New();
    }
    SetOzChoiceProc(nullptr);
}

// The gas-suction unit a run chose is shown after Открыть; what a file does
// not keep, and a face not calculated, show "-", never a 0.
TEST_F(FaceFileRoundTripTest, TheRemovalFansNameIsShownAfterOpenAndNoResultIsADash) {
    TOzMainForm* f = openExample();
    // Not calculated yet.
    for (const char* result : {"edtResQoz", "edtResQvu", "R_qvoz1", "edtResIdeg", "R_TypGazUst"})
        EXPECT_EQ(shown(f, result), kOzNoResult) << result;
    calculate(f);
    const QString unit = shown(f, "R_TypGazUst");
    ASSERT_FALSE(unit.isEmpty());
    ASSERT_NE(unit, kOzNoResult);
    f = saveAndReopen(f);
    f->PageResDan->setCurrentIndex(0);
    vztest::SaveShot(f->grab(), QStringLiteral("face_reopened_results.png"));
    EXPECT_EQ(shown(f, "R_TypGazUst"), unit);
    EXPECT_NE(shown(f, "edtResQoz"), kOzNoResult) << "a result the file keeps";
    EXPECT_EQ(shown(f, "edtResIdeg"), kOzNoResult) << "one it does not";
    // An input changed: no result of it stands.
    typeInto(f, "nl", QStringLiteral("13"));
    for (const char* result : {"edtResQoz", "edtResQvu", "edtResAr", "R_TypGazUst", "edtResX"})
        EXPECT_EQ(shown(f, result), kOzNoResult) << result;
    // A face added to the list has no result either.
    click(f, "btnInsert");
    clickFace(f, 0);
    EXPECT_EQ(shown(f, "edtResQoz"), kOzNoResult);
    EXPECT_EQ(shown(f, "R_TypGazUst"), kOzNoResult);
}

#endif

} // namespace
