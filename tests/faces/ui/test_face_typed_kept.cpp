// What is typed into the face window, key by key, is what the face keeps:
// through Расчет, Сохранить and Открыть every field reads as it showed. A
// text field takes no more characters than the face keeps; the gas-suction
// unit's figures are the face's as soon as they are typed; a field left
// empty comes back empty.

#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "FaceWindowFixture.h"
#include "TestSupport.h"
#include "VentFanCurve.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzFields.h"
#include "VentOzWriteDanMemo.h"
#include "VentOzIO.h"
#include "fVentBkVent.h"
#include "fVentOzMain.h"
#include "fVentOzSrMex.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

#ifdef VZ_EXAMPLE_FACE_FILE

class FaceTypedKeptTest : public FaceWindowTest {
protected:
    // The page of the edit shown, so that it can take the focus.
    static QLineEdit* showEdit(TOzMainForm* f, const QString& name) {
        QLineEdit* e = f->Edit(name);
        EXPECT_NE(e, nullptr) << name.toStdString();
        if (!e)
            return nullptr;
        for (int i = 0; i < f->PageIsxDan->count(); ++i)
            if (f->PageIsxDan->widget(i)->isAncestorOf(e))
                f->PageIsxDan->setCurrentIndex(i);
        QApplication::processEvents();
        return e;
    }
    // Clicked into, emptied, typed key by key and left with Enter.
    static void keys(TOzMainForm* f, QLineEdit* e, const QString& text) {
        QElapsedTimer waited;
        waited.start();
        while (!e->hasFocus() && waited.elapsed() < 3000) {
            f->activateWindow();
            QApplication::setActiveWindow(f);
            e->setFocus();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        ASSERT_TRUE(e->hasFocus());
        e->selectAll();
        key(e, Qt::Key_Delete);
        for (const QChar ch : text)
            key(e, 0, QString(ch));
        key(e, Qt::Key_Return);
        QApplication::processEvents();
    }
    // One key pressed and released, as the keyboard sends it.
    static void key(QLineEdit* e, int code, const QString& text = QString()) {
        QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
        QApplication::sendEvent(e, &down);
        QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier, text);
        QApplication::sendEvent(e, &up);
    }
    void typeInto(TOzMainForm* f, const char* name, const QString& text) {
        QLineEdit* e = showEdit(f, QString::fromLatin1(name));
        ASSERT_NE(e, nullptr);
        keys(f, e, text);
    }
    static QString shown(TOzMainForm* f, const char* name) {
        return f->Edit(QString::fromLatin1(name))->text();
    }
    static double shownNumber(TOzMainForm* f, const char* name) {
        double v = -1;
        EXPECT_TRUE(TryTextToFloat(shown(f, name), v))
            << name << ": " << shown(f, name).toStdString();
        return v;
    }
    TOzMainForm* saveAndReopen(TOzMainForm* f) {
        click(f, "BitBtnSave");
        return reopenExample();
    }
};

// Qmin 0,525 and the first point (2,5; 350) typed, the button "Пересчитать
// коэф." not pressed: the curve is refitted at once, and Расчет, Сохранить
// and Открыть keep the figures typed. The curve's coefficients, which the
// fit gives, take no typing.
TEST_F(FaceTypedKeptTest, TheFansFiguresTypedAreTheFacesWithoutTheButton) {
    TOzMainForm* f = openExample();
    const TVentilator before = face(0).ID.Fan;
    const std::pair<const char*, QString> typed[] = {{"edtVenQmin", QStringLiteral("0,525")},
                                                     {"edtVenQ1", QStringLiteral("2,5")},
                                                     {"edtVenH1", QStringLiteral("350")}};
    for (const auto& [name, text] : typed)
        typeInto(f, name, text);
    EXPECT_EQ(face(0).ID.Fan.Qmin, 0.525);
    EXPECT_EQ(face(0).ID.Fan.Q1, 2.5);
    EXPECT_EQ(face(0).ID.Fan.H1, 350.0);
    // The curve goes through the points now typed.
    TVentilator fitted = face(0).ID.Fan;
    ASSERT_TRUE(FitPumpCurve(fitted));
    EXPECT_EQ(face(0).ID.Fan.A, fitted.A);
    EXPECT_EQ(face(0).ID.Fan.B, fitted.B);
    EXPECT_EQ(face(0).ID.Fan.C, fitted.C);
    EXPECT_NE(face(0).ID.Fan.C, before.C);
    EXPECT_EQ(shown(f, "edtVenC"), FloatToStrFixed(fitted.C, 2));
    for (const char* coefficient : {"edtVenA", "edtVenB", "edtVenC"})
        EXPECT_TRUE(edit(f, coefficient)->isReadOnly()) << coefficient;
    vztest::SaveShot(f->grab(), QStringLiteral("face_fan_typed.png"));

    calculate(f);
    for (const auto& [name, text] : typed)
        EXPECT_EQ(shown(f, name), text) << "after Расчет: " << name;
    f = saveAndReopen(f);
    for (const auto& [name, text] : typed)
        EXPECT_EQ(shown(f, name), text) << "after Открыть: " << name;
    EXPECT_EQ(face(0).ID.Fan.Qmin, 0.525);
    EXPECT_EQ(face(0).ID.Fan.C, fitted.C);
}

// A figure the face holds with more decimals than its field shows by
// default (the mechanisation's limits, the coefficients of a curve typed
// without points, a refused text put back) is shown with every digit, so
// that an edit left as shown gives the calculation the figure the face has,
// not one rounded on its way in.
TEST_F(FaceTypedKeptTest, EveryEditLeftAsShownKeepsTheFacesFigure) {
    TOzMainForm* f = openExample();
    // The window may put the faces back after a refused text: each check
    // reads the face anew.
    TVentilator& fan = face(0).ID.Fan;
    fan.Q1 = fan.Q2 = fan.Q3 = fan.H1 = fan.H2 = fan.H3 = 0;
    fan.A = -10.125;
    fan.B = 0.0625;
    fan.C = 2000.375;
    face(0).Mech.Mmin = 1.375;
    face(0).Mech.Smax = 6.125;
    clickFace(f, 0);
    click(f, "btnUnlock");
    QApplication::processEvents();
    QString before;
    WriteNgiText(OzData(), 0, before);
    QStringList left;
    for (int page = 0; page < f->PageIsxDan->count(); ++page) {
        f->PageIsxDan->setCurrentIndex(page);
        QApplication::processEvents();
        for (QLineEdit* e : f->PageIsxDan->widget(page)->findChildren<QLineEdit*>()) {
            const bool mech = e->objectName().startsWith(QLatin1String("edtInstrumentM")) ||
                              e->objectName().startsWith(QLatin1String("edtInstrumentS"));
            if ((!OzField(e->objectName()) && !mech) || e->isReadOnly() || !e->isVisible() ||
                !e->isEnabled() || f->Edit(e->objectName()) != e)
                continue;
            keys(f, e, e->text());
            left << e->objectName();
        }
    }
    EXPECT_TRUE(left.contains(QStringLiteral("edtVenA")));
    EXPECT_TRUE(left.contains(QStringLiteral("edtInstrumentMmin")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join("|").toStdString();
    QString after;
    WriteNgiText(OzData(), 0, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(face(0).ID.Fan.A, -10.125);
    EXPECT_EQ(face(0).ID.Fan.C, 2000.375);
    EXPECT_EQ(face(0).Mech.Mmin, 1.375);

    // A text refused puts back every digit the face holds.
    typeInto(f, "edtInstrumentMmin", QStringLiteral("abc"));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(shown(f, "edtInstrumentMmin"), QStringLiteral("1,375"));
    typeInto(f, "edtInstrumentMmin", shown(f, "edtInstrumentMmin"));
    EXPECT_EQ(face(0).Mech.Mmin, 1.375);
}

// The gas-suction unit's type typed is kept the same way.
TEST_F(FaceTypedKeptTest, TheFansTypeTypedIsKept) {
    TOzMainForm* f = openExample();
    typeInto(f, "TypGazUst", QStringLiteral("ВЦГ-7М"));
    EXPECT_EQ(face(0).ID.Fan.FanType, QStringLiteral("ВЦГ-7М"));
    calculate(f);
    EXPECT_EQ(shown(f, "TypGazUst"), QStringLiteral("ВЦГ-7М"));
    f = saveAndReopen(f);
    EXPECT_EQ(shown(f, "TypGazUst"), QStringLiteral("ВЦГ-7М"));
}

// A field typed, Расчет, and typed back to what it held before: the record
// took the first value at the run, so the value typed back is a change like
// any other. It is kept through Сохранить and Открыть, and the results of
// the run (of the value typed first) are no longer shown: the page shows
// none, or those of the data as they stand (Qоч 989).
TEST_F(FaceTypedKeptTest, AValueTypedBackAfterARunIsKept) {
    const struct {
        const char* name;
        QString first;
    } cases[] = {
        {"kdpl", QStringLiteral("0,30")},   // a figure the run reads
        {"pei", QStringLiteral("0")},       // the air unit, which the run does not show again
        {"edtRegnom", QStringLiteral("77-ОЗ")}, // a text of the header
        {"c1", QStringLiteral("0,50")},     // a figure the run does not read here
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOzMainForm* f = openExample();
        const QString before = shown(f, c.name);
        ASSERT_NE(before, c.first);
        typeInto(f, c.name, c.first);
        calculate(f);
        ASSERT_FALSE(noFigure(f)) << messages.join('|').toStdString();
        typeInto(f, c.name, before);
        EXPECT_EQ(shown(f, c.name), before);
        EXPECT_TRUE(noFigure(f) || shownQoz(f) == 989.0) << edit(f, "edtResQoz")->text().toStdString();
        f = saveAndReopen(f);
        EXPECT_EQ(shown(f, c.name), before) << "after Открыть";
        EXPECT_TRUE(noFigure(f) || shownQoz(f) == 989.0) << edit(f, "edtResQoz")->text().toStdString();
        DestroyOzWindow();
        OzData().New();
    }
}

// A coded field chosen from its list after Расчет (the focus in its edit,
// the list opened by Space or by its "*", a line picked, Tab) is a change
// like one typed, though the pick writes its choice into the record or the
// header at once: the data read as modified, no figure of the choice before
// is shown as the data's, and the choice comes back after Сохранить and
// Открыть; a run then computes it.
TEST_F(FaceTypedKeptTest, AChoicePickedFromAListIsAChange) {
    const struct {
        const char* name;
        const char* star; // none: the list opens by Space in the edit
        QString line;
        QString chosen;
        double qoz; // Qоч of a run after Открыть; 0: not checked here
    } cases[] = {
        {"edtMetod", nullptr, QStringLiteral("5 - "), QStringLiteral("5 - Инструкция, 2010г"), 836},
        {"pei", "Label119", QStringLiteral("0  - "), QStringLiteral("0"), 0},
        {"pri", "Label111", QStringLiteral("Ф - "), QStringLiteral("Ф"), 0},
        {"edtSrk1", nullptr, QStringLiteral("1 - "), QStringLiteral("Одност."), 1045},
        {"npo", "Label61", QStringLiteral("ПД "), QStringLiteral("ПД"), 0},
        {"OgrNagr", "Label171", QStringLiteral("1  - "), QStringLiteral("1"), 0},
        {"Skskv", nullptr, QStringLiteral("1  - "), QStringLiteral("1"), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOzMainForm* f = openExample();
        calculate(f);
        ASSERT_EQ(shownQoz(f), 989.0);
        ASSERT_FALSE(OzData().OzModified);
        ASSERT_NE(shown(f, c.name).trimmed(), c.chosen);
        pick(f, c.name, c.star, c.line);
        EXPECT_EQ(shown(f, c.name).trimmed(), c.chosen);
        EXPECT_TRUE(OzData().OzModified);
        EXPECT_TRUE(noFigure(f)) << shown(f, "edtResQoz").toStdString();
        EXPECT_EQ(face(0).Res.Qoz, 0.0);
        // Nor the figures of the other air unit under the one picked.
        EXPECT_NE(shown(f, "edtResQin"), QStringLiteral("1944,18"));
        EXPECT_NE(shown(f, "R_qvoz5"), QStringLiteral("82,04"));
        f = saveAndReopen(f);
        EXPECT_EQ(shown(f, c.name).trimmed(), c.chosen) << "after Открыть";
        EXPECT_TRUE(noFigure(f)) << "after Открыть: " << shown(f, "edtResQoz").toStdString();
        if (c.qoz > 0) {
            calculate(f);
            EXPECT_EQ(shownQoz(f), c.qoz);
        }
        DestroyOzWindow();
        OzData().New();
    }
}

// The choice the field holds picked again changes nothing: the results of
// the run stay, and the data read as unmodified.
TEST_F(FaceTypedKeptTest, TheChoiceHeldPickedAgainChangesNothing) {
    const struct {
        const char* name;
        const char* star; // none: the list opens by Space in the edit
        QString held;
    } cases[] = {
        {"edtMetod", nullptr, QStringLiteral("0 - ")},
        {"pei", "Label119", QStringLiteral("1  - ")},
        {"npo", "Label61", QStringLiteral("ПР ")},
        {"edtSpv", nullptr, QStringLiteral("К ")},
        {"edtMdren", nullptr, QStringLiteral("1  - ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOzMainForm* f = openExample();
        calculate(f);
        ASSERT_EQ(shownQoz(f), 989.0);
        const QString before = shown(f, c.name);
        pick(f, c.name, c.star, c.held);
        EXPECT_EQ(shown(f, c.name), before);
        EXPECT_EQ(shownQoz(f), 989.0);
        EXPECT_FALSE(OzData().OzModified);
        DestroyOzWindow();
        OzData().New();
    }
}

// A library window (the mechanisation, the gas-suction unit) accepted on
// the row the face already holds changes nothing: its results stay and the
// data read as unmodified. The first acceptance takes a library row, which
// is saved, so that the second is the row the face holds.
TEST_F(FaceTypedKeptTest, ALibraryRowTheFaceHoldsAcceptedAgainChangesNothing) {
    // The libraries the program ships, from its data folder.
    const QString dataDir = GetDataDir();
    const auto restore = qScopeGuard([&] { SetDataDir(dataDir); });
    SetDataDir(QFileInfo(QStringLiteral(VZ_EXAMPLE_FACE_FILE)).absolutePath() + QLatin1Char('/'));
    TOzSrMex exampleMech;
    for (const char* star : {"Label107", "Label148"}) {
        SCOPED_TRACE(star);
        const auto acceptLibraryRow = [&](TOzMainForm* f) {
            bool accepted = false;
            QTimer::singleShot(0, [&] {
                QWidget* w = QApplication::activeModalWidget();
                TAStringGrid* grid = nullptr;
                int row = -1;
                if (auto* mech = qobject_cast<TFsrMex*>(w)) {
                    // A row whose ranges the example's seam and face fit.
                    grid = &mech->Library.Grid();
                    const double m = (exampleMech.Mmin + exampleMech.Mmax) / 2;
                    const double sq = (exampleMech.Smin + exampleMech.Smax) / 2;
                    for (int r = grid->FixedRows(); r < grid->RowCount() && row < 0; ++r)
                        if (TextToFloatDef(grid->Cells(2, r), 1e9) <= m &&
                            m <= TextToFloatDef(grid->Cells(3, r), -1) &&
                            TextToFloatDef(grid->Cells(4, r), 1e9) <= sq &&
                            sq <= TextToFloatDef(grid->Cells(5, r), -1))
                            row = r;
                } else if (auto* fans = qobject_cast<TVentBkVentForm*>(w)) {
                    grid = &fans->Grid();
                    row = grid->FixedRows();
                }
                if (!grid || row < 0)
                    return;
                grid->SetRow(row);
                accepted = true;
                static_cast<QDialog*>(w)->accept();
            });
            QLabel* l = f->findChild<QLabel*>(QString::fromLatin1(star));
            ASSERT_NE(l, nullptr);
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(l, &press);
            QApplication::processEvents();
            ASSERT_TRUE(accepted);
        };
        TOzMainForm* f = openExample();
        exampleMech = face(0).Mech;
        acceptLibraryRow(f);
        f = saveAndReopen(f);
        const TOzSrMex mech = face(0).Mech;
        const TVentilator fan = face(0).ID.Fan;
        calculate(f);
        const double qoz = shownQoz(f);
        ASSERT_FALSE(OzData().OzModified);
        acceptLibraryRow(f);
        EXPECT_EQ(face(0).Mech.Name, mech.Name);
        EXPECT_EQ(face(0).ID.Fan.FanType, fan.FanType);
        EXPECT_EQ(shownQoz(f), qoz);
        EXPECT_FALSE(OzData().OzModified);
        DestroyOzWindow();
        OzData().New();
    }
}

// A field typed and typed back to what it held, and at once the "*" of a
// face's own field clicked: the field is left as the list takes the focus,
// what its typing voided comes back, and the choice goes into the face.
TEST_F(FaceTypedKeptTest, AListOpenedFromAFieldTypedBackPicksIntoTheFace) {
    TOzMainForm* f = openExample();
    calculate(f);
    ASSERT_EQ(shownQoz(f), 989.0);
    QLineEdit* kdpl = showEdit(f, "kdpl");
    const QString held = kdpl->text();
    typeKeys(f, kdpl, QStringLiteral("0,3"));
    typeKeys(f, kdpl, held);
    ASSERT_TRUE(noFigure(f));
    ASSERT_EQ(face(0).ID.Direction, QStringLiteral("ПР"));
    choose(f, nullptr, "Label61", QStringLiteral("ПД "));
    EXPECT_EQ(face(0).ID.Direction, QStringLiteral("ПД"));
    EXPECT_EQ(shown(f, "npo"), QStringLiteral("ПД"));
    EXPECT_TRUE(OzData().OzModified);
    EXPECT_TRUE(noFigure(f));
    f = saveAndReopen(f);
    EXPECT_EQ(shown(f, "npo"), QStringLiteral("ПД"));
    EXPECT_EQ(shown(f, "kdpl"), held);
}

// Every text of the window typed longer than the face keeps: the field
// takes what the face keeps and no more, and reads so after Расчет and
// after Открыть. A date keeps its four-digit year.
TEST_F(FaceTypedKeptTest, ATextFieldTakesWhatTheFaceKeepsAndReadsSoAfterOpen) {
    struct Case {
        const char* name;
        QString typed;
        QString kept;
    };
    const QString person = QStringLiteral("Иванов-Петров Иван Иванович");
    const QString longText = QString(70, QChar(u'ш'));
    const QString analog = QStringLiteral("Лава 17-бис пласта k5 (аналог)!");
    const Case cases[] = {
        {"edtDatras", QStringLiteral("17.12.2026"), QStringLiteral("17.12.2026")},
        {"datea", QStringLiteral("17.12.2026"), QStringLiteral("17.12.2026")},
        {"edtGling", person, person.left(20)},
        {"edtNachwtb", person, person.left(20)},
        {"edtRegnom", QStringLiteral("12345-67890-ABCDEF"), QStringLiteral("12345-67890-ABC")},
        {"edtObjed_", longText, longText.left(64)},
        {"edtObjekt", longText, longText.left(64)},
        {"edtTown", longText, longText.left(64)},
        {"nameva", analog + QStringLiteral("xyz"), (analog + QStringLiteral("xyz")).left(29)},
    };
    TOzMainForm* f = openExample();
    for (const Case& c : cases) {
        typeInto(f, c.name, c.typed);
        EXPECT_EQ(shown(f, c.name), c.kept) << "typed: " << c.name;
    }
    calculate(f);
    for (const Case& c : cases)
        EXPECT_EQ(shown(f, c.name), c.kept) << "after Расчет: " << c.name;
    f = saveAndReopen(f);
    for (const Case& c : cases)
        EXPECT_EQ(shown(f, c.name), c.kept) << "after Открыть: " << c.name;
}

// The face's name on page "Забой" takes its 32 characters and no more.
TEST_F(FaceTypedKeptTest, TheFacesNameTakesItsWidth) {
    TOzMainForm* f = openExample();
    const QString typed = QStringLiteral("Лава 1-17 бис, пласт k5, крыло западное");
    QLineEdit* e = row(f, ozrName);
    keys(f, e, typed);
    EXPECT_EQ(e->text(), typed.left(32));
    EXPECT_EQ(face(0).ID.Name, typed.left(32));
    f = saveAndReopen(f);
    EXPECT_EQ(row(f, ozrName)->text(), typed.left(32));
}

// "Длина выработанного пространства" and "Расстояние от забоя до зоны
// подбучивания" left empty come back empty, and Расчет names the first as
// it did before the save.
TEST_F(FaceTypedKeptTest, TheGoafsLengthsLeftEmptyComeBackEmpty) {
    TOzMainForm* f = openExample();
    typeInto(f, "Lvp", QString());
    typeInto(f, "edtLvp0", QString());
    messages.clear();
    calculate(f);
    ASSERT_FALSE(messages.isEmpty());
    const QString refused = messages.join(QLatin1Char('|'));
    EXPECT_TRUE(refused.contains(QStringLiteral("Длина выработанного пространства")))
        << refused.toStdString();
    f = saveAndReopen(f);
    EXPECT_EQ(shown(f, "Lvp"), QString());
    EXPECT_EQ(shown(f, "edtLvp0"), QString());
    messages.clear();
    calculate(f);
    EXPECT_EQ(messages.join(QLatin1Char('|')), refused);
}

// A row of page "Забой" left empty in the file shows empty after Открыть,
// and Расчет names it as a field never filled.
TEST_F(FaceTypedKeptTest, AnEmptyRowOfTheFileIsShownEmptyAndNamed) {
    TOzMainForm* f = openExample();
    OzSetNumberEmpty(face(0), &face(0).ID.Kextr, true);
    face(0).ID.Kextr = 0;
    click(f, "BitBtnSave");
    f = reopenExample();
    EXPECT_EQ(row(f, ozrKextr)->text(), QString());
    messages.clear();
    calculate(f);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.join('|').contains(
        QStringLiteral("Не задано \"Коэффициент извлечения угля %\" (страница \"Забой\")")))
        << messages.join('|').toStdString();
    EXPECT_EQ(shown(f, "edtResQoz"), kOzNoResult);
}

// Every number field of the input pages typed key by key at the largest
// value of its range, saved and opened again, reads that value.
TEST_F(FaceTypedKeptTest, EveryNumberFieldTypedAtItsLargestValueReadsSoAfterOpen) {
    TOzMainForm* f = openExample();
    std::vector<std::pair<QString, double>> typed;
    for (int page = 0; page < f->PageIsxDan->count(); ++page) {
        f->PageIsxDan->setCurrentIndex(page);
        QApplication::processEvents();
        for (QLineEdit* e : f->PageIsxDan->widget(page)->findChildren<QLineEdit*>()) {
            const TOzField* field = OzField(e->objectName());
            if (!field || e->isReadOnly() || !e->isVisible() || !e->isEnabled() ||
                f->Edit(e->objectName()) != e)
                continue;
            const TNumberRange& r = field->Range;
            double v = r.MaxIncluded ? r.Max : r.Max - (field->Whole ? 1 : 0.01);
            if (!field->Whole && r.MaxIncluded && v == std::floor(v))
                v -= 0.25; // with decimals: the longest text of the range
            const QString text = FloatToStrAtLeast(v, 0);
            keys(f, e, text);
            EXPECT_TRUE(messages.isEmpty())
                << e->objectName().toStdString() << ": " << messages.join('|').toStdString();
            messages.clear();
            typed.emplace_back(e->objectName(), v);
        }
    }
    ASSERT_GT(typed.size(), 60u);
    f = saveAndReopen(f);
    for (const auto& [name, v] : typed) {
        double read = -1;
        const QString text = f->Edit(name)->text();
        EXPECT_TRUE(TryTextToFloat(text, read)) << name.toStdString();
        // The fan's coefficients are those of the curve refitted.
        if (name == QLatin1String("edtVenA") || name == QLatin1String("edtVenB") ||
            name == QLatin1String("edtVenC"))
            continue;
        EXPECT_EQ(read, v) << name.toStdString() << " reads " << text.toStdString();
    }
}

// The rows of page "Забой" typed at the largest value of their range read
// so after Открыть.
TEST_F(FaceTypedKeptTest, EveryRowOfTheFacePageTypedAtItsLargestValueReadsSoAfterOpen) {
    TOzMainForm* f = openExample();
    std::vector<std::pair<int, double>> typed;
    for (int r = 0; r < ozrCount; ++r) {
        const TOzField* field = OzFacePropertyField(r);
        QLineEdit* e = row(f, r);
        if (!field || e->isReadOnly())
            continue;
        const TNumberRange& range = field->Range;
        double v = range.MaxIncluded ? range.Max : range.Max - (field->Whole ? 1 : 0.01);
        if (!field->Whole && range.MaxIncluded && v == std::floor(v))
            v -= 0.25;
        keys(f, e, FloatToStrAtLeast(v, 0));
        EXPECT_TRUE(messages.isEmpty())
            << OzFacePropertyCaption(r).toStdString() << ": " << messages.join('|').toStdString();
        messages.clear();
        typed.emplace_back(r, v);
    }
    ASSERT_GT(typed.size(), 15u);
    f = saveAndReopen(f);
    for (const auto& [r, v] : typed) {
        double read = -1;
        EXPECT_TRUE(TryTextToFloat(row(f, r)->text(), read))
            << OzFacePropertyCaption(r).toStdString();
        EXPECT_EQ(read, v) << OzFacePropertyCaption(r).toStdString();
    }
}

// A face of Новый holds nothing nobody typed: every number of its pages and
// rows that it holds as 0 shows empty, and so after Сохранить and Открыть
// (the depth of page "Забой" among them), and after a run, which takes the
// defaults of the empty ones for itself and names them, they are empty
// still.
TEST_F(FaceTypedKeptTest, ANewFacesFieldsNeverTypedComeBackEmpty) {
    TOzMainForm* f = openExample();
    VentOzApp_New();
    QApplication::processEvents();
    clickFace(f, 0);
    auto shownTexts = [](TOzMainForm* w) {
        QMap<QString, QString> texts;
        for (int page = 0; page < w->PageIsxDan->count(); ++page)
            for (QLineEdit* e : w->PageIsxDan->widget(page)->findChildren<QLineEdit*>())
                if (OzField(e->objectName()) && w->Edit(e->objectName()) == e)
                    texts[e->objectName()] = e->text();
        for (int r = 0; r < ozrCount; ++r)
            if (OzFacePropertyField(r))
                texts[OzFacePropertyCaption(r)] = row(w, r)->text();
        return texts;
    };
    const QMap<QString, QString> fresh = shownTexts(f);
    EXPECT_EQ(row(f, ozrDepth)->text(), QString());
    for (const char* name : {"c", "vsmin", "vsmax", "edtTprov", "kpv", "kuv", "bm", "edtNsl"})
        EXPECT_EQ(fresh.value(QString::fromLatin1(name)), QString()) << name;
    EXPECT_EQ(row(f, ozrVconvGate)->text(), QString());
    // No number of a new face shows a 0 that reads as typed, but the face's
    // number and seam and the fields a run of one system or one removal
    // asks for whenever they are empty (they show 0 until typed, and a run
    // that reads them refuses the 0).
    const QStringList keptZero = {"Lvp",
                                  "Sdren",
                                  "T_pogr",
                                  "b_kam",
                                  "edtH0",
                                  "edtLdren",
                                  "loza",
                                  "lup",
                                  "lzv",
                                  OzFacePropertyCaption(ozrNumber),
                                  OzFacePropertyCaption(ozrSeamNo),
                                  OzFacePropertyCaption(ozrLmlc)};
    for (auto it = fresh.begin(); it != fresh.end(); ++it) {
        double v = -1;
        if (!keptZero.contains(it.key()) && TryTextToFloat(it.value(), v))
            EXPECT_NE(v, 0.0) << it.key().toStdString();
    }
    chosenFile = dir.filePath(QStringLiteral("Новый.NGI"));
    click(f, "BitBtnSave");
    ASSERT_TRUE(QFile::exists(chosenFile));
    DestroyOzWindow();
    OzData().New();
    f = CreateOzWindow(chosenFile);
    f->show();
    clickFace(f, 0);
    QApplication::processEvents();
    const QMap<QString, QString> reopened = shownTexts(f);
    for (auto it = fresh.begin(); it != fresh.end(); ++it)
        EXPECT_EQ(reopened.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(row(f, ozrDepth)->text(), QString());
}

// Every number field emptied by the keyboard is either refused there (the
// message names it) or comes back empty after Сохранить and Открыть.
TEST_F(FaceTypedKeptTest, EveryNumberFieldEmptiedComesBackEmptyOrIsRefusedAtEntry) {
    TOzMainForm* f = openExample();
    QStringList emptied;
    for (int page = 0; page < f->PageIsxDan->count(); ++page) {
        f->PageIsxDan->setCurrentIndex(page);
        QApplication::processEvents();
        for (QLineEdit* e : f->PageIsxDan->widget(page)->findChildren<QLineEdit*>()) {
            const TOzField* field = OzField(e->objectName());
            if (!field || e->isReadOnly() || !e->isVisible() || !e->isEnabled() ||
                f->Edit(e->objectName()) != e)
                continue;
            keys(f, e, QString());
            EXPECT_TRUE(messages.isEmpty()) << e->objectName().toStdString();
            messages.clear();
            emptied << e->objectName();
        }
    }
    std::vector<int> rows;
    for (int r = 0; r < ozrCount; ++r) {
        const TOzField* field = OzFacePropertyField(r);
        QLineEdit* e = row(f, r);
        if (!field || e->isReadOnly())
            continue;
        keys(f, e, QString());
        if (field->Empty == TOzEmpty::Refused) {
            ASSERT_EQ(messages.size(), 1) << field->Caption.toStdString();
            EXPECT_TRUE(messages[0].contains(field->Caption)) << messages[0].toStdString();
            // The value it held comes back.
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(e, &esc);
        } else {
            EXPECT_TRUE(messages.isEmpty()) << field->Caption.toStdString();
            rows.push_back(r);
        }
        messages.clear();
    }
    ASSERT_GT(emptied.size(), 60);
    f = saveAndReopen(f);
    for (const QString& name : std::as_const(emptied))
        EXPECT_EQ(f->Edit(name)->text(), QString()) << name.toStdString();
    for (int r : rows)
        EXPECT_EQ(row(f, r)->text(), QString()) << OzFacePropertyCaption(r).toStdString();
}

#endif

} // namespace
