// The face window shows and reports the record on screen: the seam detail
// follows the suite grid at once, the protocol of another face's run says
// whose it is, and a seam number the suite lacks is named as the fault.

#include "FaceWindowFixture.h"

#include "AUIGrid.h"
#include "AUtils.h"
#include "VentOzDataPropertyBox.h"
#include "fReport.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class FaceRecordShownTest : public FaceWindowTest {
protected:
    // Page "Свита" with the cell current and the detail showing its seam
    // (the refresh timer has fired and is idle).
    static void showSeamCell(TOzMainForm* f, int row, int col) {
        f->PageIsxDan->setCurrentIndex(f->PageIsxDan->count() - 1);
        f->tblSw->setCurrentIndex(f->tblSw->model()->index(row, col));
        QApplication::processEvents();
        f->ShowSeamDetail();
        f->TimerRefresh->stop();
    }
};

#ifdef VZ_EXAMPLE_FACE_FILE

// The thickness of seam k4 typed into the grid shows in the seam detail as
// soon as Enter takes it, and so does the cell emptied: the detail shows it
// empty, never a 0,00 the grid does not hold.
TEST_F(FaceRecordShownTest, TheSeamDetailFollowsTheSuiteGridAtOnce) {
    TOzMainForm* f = openExample();
    constexpr int k4 = 2, mp = 3;
    showSeamCell(f, k4, mp);
    QLineEdit* detail = edit(f, "edtMp");
    ASSERT_EQ(detail->text(), FloatToStrPicture(0.8, 2));

    for (const auto& [typed, shown] :
         {std::pair{QStringLiteral("0,9"), 0.9}, std::pair{QString(), 0.0}}) {
        SCOPED_TRACE(typed.toStdString());
        typeCell(f->tblSw, k4, mp, typed);
        EXPECT_FALSE(f->TimerRefresh->isActive()) << "no refresh of the selection pending";
        EXPECT_EQ(f->SwGrid->Cells(mp, k4), typed);
        EXPECT_EQ(detail->text(), typed.isEmpty() ? QString() : FloatToStrPicture(shown, 2));
        EXPECT_EQ(face(0).Suite.Plast[0].ID.Mp, shown);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Two faces; the copy's k4 made 0,9 and calculated; face 1 shown: its
// protocol says that it is the run of the face in row 2, not of the face
// shown, though both carry the same number and name.
TEST_F(FaceRecordShownTest, TheProtocolOfAnotherFacesRunSaysWhoseItIs) {
    TOzMainForm* f = openExample();
    click(f, "BitBtnCopy");
    ASSERT_EQ(f->lbFace->count(), 2);
    clickFace(f, 1);
    showSeamCell(f, 2, 3);
    typeCell(f->tblSw, 2, 3, QStringLiteral("0,9"));
    calculate(f);
    ASSERT_EQ(face(1).Res.State, TOzResState::Held);
    const QString own = protocolReport(f);
    EXPECT_FALSE(own.contains(QStringLiteral("Примечание"))) << own.toStdString();

    clickFace(f, 0);
    if (const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS"); !shots.isEmpty())
        f->grab().save(shots + QStringLiteral("/protocol_of_another_face.png"));
    const QString other = protocolReport(f);
    const QString note = other.section(QLatin1Char('\n'), 0, 0);
    EXPECT_TRUE(note.contains(QStringLiteral("это протокол расчета забоя"))) << other.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("(строка 2 списка забоев)"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("а не показанного забоя"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("(строка 1 списка забоев)"))) << note.toStdString();
    // The panel of the protocol under the pages says it too.
    EXPECT_EQ(f->reProtocol->toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed(),
              note.trimmed());

    // A face inserted above moves the run's face down the list; deleted, the
    // protocol says so.
    f->lbFace->setCurrentRow(0);
    click(f, "btnInsert");
    ASSERT_EQ(f->lbFace->count(), 3);
    EXPECT_TRUE(protocolReport(f)
                    .section(QLatin1Char('\n'), 0, 0)
                    .contains(QStringLiteral("(строка 3 списка забоев)")));
    f->lbFace->setCurrentRow(2);
    click(f, "btnDelete");
    EXPECT_TRUE(protocolReport(f)
                    .section(QLatin1Char('\n'), 0, 0)
                    .contains(QStringLiteral("удален из списка")));
}

// The only face calculated and deleted: nothing on screen stands for it,
// and its protocol says that its face is gone.
TEST_F(FaceRecordShownTest, NothingOfADeletedLastFaceStaysOnScreen) {
    TOzMainForm* f = openExample();
    showSeamCell(f, 2, 3);
    calculate(f);
    ASSERT_GT(shownQoz(f), 0.0);
    ASSERT_FALSE(f->MemoSw->toPlainText().isEmpty());
    click(f, "btnDelete");
    ASSERT_EQ(f->lbFace->count(), 0);
    EXPECT_TRUE(noFigure(f));
    EXPECT_TRUE(f->MemoSw->toPlainText().isEmpty());
    EXPECT_TRUE(f->lblCurrentName->text().trimmed().isEmpty());
    EXPECT_TRUE(edit(f, "edtPlastName")->text().isEmpty());
    for (int c = 0; c < f->SwGrid->ColCount(); ++c)
        EXPECT_TRUE(f->SwGrid->Cells(c, f->SwGrid->FixedRows()).isEmpty()) << c;
    EXPECT_TRUE(protocolReport(f)
                    .section(QLatin1Char('\n'), 0, 0)
                    .contains(QStringLiteral("удален из списка")));
    EXPECT_TRUE(f->reProtocol->toPlainText().contains(QStringLiteral("удален из списка")));
}

// A mechanisation limit or a point of the gas-suction fan typed as a text
// that is no number, or negative, is named; the face keeps its value and
// the edit shows it again, so that the two never differ.
TEST_F(FaceRecordShownTest, TheFacesMechanisationAndFanRefuseWhatIsNoNumber) {
    TOzMainForm* f = openExample();
    click(f, "btnUnlock");
    const TOzSrMex mech = face(0).Mech;
    for (const char* typed : {"abc", "-1"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        type(f, "edtInstrumentMmin", QString::fromLatin1(typed));
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("\"Тип механизации: мощность мин., м\"")))
            << messages[0].toStdString();
        EXPECT_EQ(face(0).Mech.Mmin, mech.Mmin);
        EXPECT_EQ(edit(f, "edtInstrumentMmin")->text(), FloatToStrFixed(mech.Mmin, 2));
    }
    const TVentilator fan = face(0).ID.Fan;
    for (const char* typed : {"abc", "-5"}) {
        SCOPED_TRACE(typed);
        messages.clear();
        edit(f, "edtVenQ2")->setText(QString::fromLatin1(typed));
        click(f, "btnVenCalc");
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("\"Точка 2: Q, м3/с\"")))
            << messages[0].toStdString();
        EXPECT_EQ(face(0).ID.Fan.Q2, fan.Q2);
        EXPECT_EQ(face(0).ID.Fan.A, fan.A);
    }
}

// A run stopped by the face's input names the face and why in its protocol.
// The seam number 520 of a suite of three seams is that reason, not the
// thickness or the mechanisation it would leave at 0.
TEST_F(FaceRecordShownTest, ASeamNumberTheSuiteLacksIsNamedByTheRun) {
    TOzMainForm* f = openExample();
    QLineEdit* seamNo = row(f, ozrSeamNo);
    typeKeys(f, seamNo, QStringLiteral("520"));
    pressEnter(seamNo);
    QApplication::processEvents();
    ASSERT_EQ(face(0).ID.SeamNo, 520) << "typed before the suite is filled, the number is taken";
    ASSERT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    calculate(f);
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    const QString why = QStringLiteral(
        "\"Номер пласта в свите\" (страница \"Забой\") = 520: такого пласта нет в свите (номера пластов свиты: 1, 2, 3)");
    EXPECT_TRUE(messages[0].contains(why)) << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("механизации"))) << messages[0].toStdString();
    const QString protocol = protocolReport(f);
    EXPECT_TRUE(protocol.contains(QStringLiteral(" ##### Ошибки в данных.Расчет прекращен.")));
    EXPECT_TRUE(
        protocol.contains(QStringLiteral("Расчет забоя № %1 \"%2\" (строка 1 списка забоев) "
                                         "прекращен: ")
                              .arg(face(0).ID.Number)
                              .arg(face(0).ID.Name) +
                          why))
        << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("Примечание"))) << protocol.toStdString();
}

#endif

} // namespace
