// What is typed into the face window is what its commands use and save, and
// what a field does not admit is refused with its name: on the example face,
// a row of page "Забой" typed and taken with Enter, or still being typed
// when a command of the tool bar or the menu runs; the unit code, a negative
// face length, a run stopped by errors, and "Сохранить как" under a name
// without an extension.

#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "AStringGrid.h"
#include "AUIGrid.h"
#include "FaceWindowFixture.h"
#include "TestSupport.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "VentOzIO.h"
#include "fVentOzMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

class FaceTypedInputTest : public FaceWindowTest {
protected:
    // The example face, its file remembered for the checks of a save.
    TOzMainForm* openExample() {
        file = dir.filePath(QStringLiteral("Пример.NGI"));
        return FaceWindowTest::openExample();
    }
    // The face's length as the saved file holds it.
    double savedLength(const QString& name) const {
        TOzDataSet saved;
        EXPECT_TRUE(ReadNgiFile(saved, name)) << name.toStdString();
        return saved.OzCoalfaces.empty() ? -1.0 : saved.OzCoalfaces.front().ID.Loz;
    }
    bool messageNames(const QString& caption) const {
        for (const QString& m : messages)
            if (m.contains(caption))
                return true;
        return false;
    }
    // The result pages show "-": no figure of the stopped run.
    static void expectNoFigures(TOzMainForm* f) {
        for (const char* result :
             {"edtResQoz", "edtResQvu", "edtResQin", "edtResQvozMax", "edtResVoz", "edtResAr"}) {
            EXPECT_EQ(edit(f, result)->text(), QStringLiteral("-")) << result;
        }
        EXPECT_EQ(face(0).Res.Qoz, 0.0);
        EXPECT_EQ(face(0).Res.QozMax, 0.0);
    }
    static bool calculated(TOzMainForm* f) {
        double value = 0;
        return TryTextToFloat(edit(f, "edtResQoz")->text(), value) && value > 0;
    }
    QString file;
};

const QString kLozCaption = QStringLiteral("Длина очистного забоя, м");
const QString kUnitCaption = QStringLiteral("Ед.измерения ( 0 - м3/сек; 1-м3/мин )");

// "Длина очистного забоя" typed, Enter, then the tool bar's "Расчет": the
// face is calculated with the length typed.
TEST_F(FaceTypedInputTest, EnterTakesTheRowAndTheToolBarCalculatesWithIt) {
    TOzMainForm* f = openExample();
    ASSERT_EQ(face(0).ID.Loz, 240.0);
    QLineEdit* loz = row(f, ozrLoz);
    typeKeys(f, loz, QStringLiteral("200"));
    pressEnter(loz);
    EXPECT_EQ(face(0).ID.Loz, 200.0) << "Enter takes the value";
    EXPECT_TRUE(loz->hasFocus()) << "and the edit keeps the focus";
    click(f, "BitBtnRaschet");
    QApplication::processEvents();
    const QString protocol = f->reProtocol->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("*200,00"))) << protocol.toStdString();
    EXPECT_FALSE(protocol.contains(QStringLiteral("*240,00"))) << protocol.toStdString();
    EXPECT_TRUE(calculated(f));
    vztest::SaveShot(f->grab(), QStringLiteral("face_enter_then_toolbar.png"));
}

// A value still being typed when a command runs is taken first: each
// command works on it, and what it saves holds it.
TEST_F(FaceTypedInputTest, EveryCommandTakesTheValueBeingTyped) {
    struct TCase {
        const char* what;
        QString typed;
        std::function<void(TOzMainForm*)> command;
        std::function<void()> check;
    };
    const TCase cases[] = {
        {"tool bar Расчет", QStringLiteral("210"),
         [](TOzMainForm* f) { click(f, "BitBtnRaschet"); },
         [this] {
             EXPECT_TRUE(OzMainForm()->reProtocol->toPlainText().contains(QStringLiteral("*210,00")));
             EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
         }},
        {"tool bar Сохранить", QStringLiteral("160"),
         [](TOzMainForm* f) { click(f, "BitBtnSave"); },
         [this] {
             EXPECT_EQ(savedLength(file), 160.0);
             EXPECT_FALSE(OzData().OzModified);
         }},
        {"menu Сохранить как", QStringLiteral("170"),
         [](TOzMainForm* f) { f->Item(QStringLiteral("miSaveAs"))->trigger(); },
         [this] {
             EXPECT_EQ(savedLength(chosenFile), 170.0);
         }},
        {"closing", QStringLiteral("180"), [](TOzMainForm* f) { f->close(); },
         [this] {
             // The typed value is a change the closing question is about.
             EXPECT_EQ(questions, QStringList{QStringLiteral("Сохранить данные?")});
             EXPECT_EQ(savedLength(file), 180.0);
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TOzMainForm* f = openExample();
        messages.clear();
        questions.clear();
        answer = ID::YES;
        chosenFile = dir.filePath(QStringLiteral("копия.NGI"));
        QFile::remove(chosenFile);
        QLineEdit* loz = row(f, ozrLoz);
        typeKeys(f, loz, c.typed);
        c.command(f);
        QApplication::processEvents();
        EXPECT_EQ(face(0).ID.Loz, c.typed.toDouble());
        c.check();
        f->hide();
        DestroyOzWindow();
    }
}

// The unit code admits 0 or 1: 2 and "abc" are refused where they are
// typed, an empty field at the run; the data set keeps its unit and no air
// is shown in mixed units.
TEST_F(FaceTypedInputTest, TheUnitCodeIsZeroOrOne) {
    TOzMainForm* f = openExample();
    ASSERT_EQ(OzData().OzConfig.Units, 1);
    for (const QString& typed : {QStringLiteral("2"), QStringLiteral("abc")}) {
        SCOPED_TRACE(typed.toStdString());
        messages.clear();
        type(f, "pei", typed);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(kUnitCaption)) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(typed)) << messages[0].toStdString();
        EXPECT_EQ(edit(f, "pei")->text(), QStringLiteral("1")) << "the edit holds the unit again";
        click(f, "BitBtnRaschet");
        EXPECT_EQ(OzData().OzConfig.Units, 1);
        EXPECT_EQ(OzData().OzConfig.UnitDivisor, 1);
    }
    // Emptied, it is refused at the run, named, and nothing is calculated.
    messages.clear();
    type(f, "pei", QString());
    click(f, "BitBtnRaschet");
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ошибки в данных"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(kUnitCaption)) << messages[0].toStdString();
    // The header holds it empty, as the edit does: no earlier unit comes
    // back through a save.
    EXPECT_TRUE(OzConfigNumberEmpty(OzData().OzConfig, QStringLiteral("Units")));
    expectNoFigures(f);
}

// A negative face length is refused when typed (Enter), named; a face whose
// length is not above 0 (as a file may hold it) is not calculated: the
// message names the field and no figure of the stopped run is shown.
TEST_F(FaceTypedInputTest, ANegativeLengthIsRefusedAndAStoppedRunShowsNoFigure) {
    TOzMainForm* f = openExample();
    QLineEdit* loz = row(f, ozrLoz);
    typeKeys(f, loz, QStringLiteral("-50"));
    pressEnter(loz);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(kLozCaption)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("-50"))) << messages[0].toStdString();
    EXPECT_EQ(face(0).ID.Loz, 240.0);
    EXPECT_TRUE(loz->hasFocus()) << "the row keeps the focus";
    // Still refused when a command takes it.
    click(f, "BitBtnRaschet");
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(face(0).ID.Loz, 240.0);
    EXPECT_TRUE(f->reProtocol->toPlainText().isEmpty());

    // Esc gives the row back its length; a length held by the record.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(loz, &esc);
    QApplication::processEvents();
    EXPECT_EQ(loz->text(), QStringLiteral("240"));
    messages.clear();
    click(f, "BitBtnRaschet");
    ASSERT_TRUE(calculated(f)) << "the example calculates";
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    for (const double held : {-50.0, 0.0}) {
        SCOPED_TRACE(held);
        face(0).ID.Loz = held;
        f->ShowFaceProperties();
        messages.clear();
        click(f, "BitBtnRaschet");
        QApplication::processEvents();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Ошибки в данных")));
        EXPECT_TRUE(messages[0].contains(kLozCaption)) << messages[0].toStdString();
        expectNoFigures(f);
        EXPECT_TRUE(f->reProtocol->toPlainText().contains(QStringLiteral("Расчет прекращен")));
        EXPECT_TRUE(f->reProtocol->toPlainText().contains(kLozCaption));
    }
    vztest::SaveShot(f->grab(), QStringLiteral("face_stopped_run.png"));
}

// A run the calculation itself stops names its errors in the message, and
// shows no figure of it.
TEST_F(FaceTypedInputTest, TheCalculationsOwnErrorsAreNamed) {
    TOzMainForm* f = openExample();
    click(f, "BitBtnRaschet");
    ASSERT_TRUE(calculated(f));
    // No basin: its norms are the calculation's own to miss.
    f->cbBas->setCurrentIndex(0);
    messages.clear();
    click(f, "BitBtnRaschet");
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Не задан \"Код бассейна\" (страница \"Общие\")")))
        << messages[0].toStdString();
    expectNoFigures(f);
}

// A number far beyond any face's figure (1e300, a slip) is refused by the
// field's name at the run, which then shows no figure, whatever the field:
// one never negative, one any number, one whose 0 means something; and in
// the suite grid as it is typed, the cell keeping its value.
TEST_F(FaceTypedInputTest, ANumberBeyondAnyFacesFigureIsRefusedByName) {
    const struct {
        const char* edit;
        const char* caption;
    } cases[] = {{"nl", "Количество людей"},
                 {"vsmin", "Мин.по ПБ скорость воздуха в оч.заб."},
                 {"b", "Масса одноврем.взрываемых ВВ, кг"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit);
        TOzMainForm* f = openExample();
        edit(f, c.edit)->setText(QStringLiteral("1e300"));
        messages.clear();
        click(f, "BitBtnRaschet");
        QApplication::processEvents();
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(
            messages.last().contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.caption))))
            << messages.last().toStdString();
        expectNoFigures(f);
        DestroyOzWindow();
        OzData().New();
    }
    TOzMainForm* f = openExample();
    f->PageIsxDan->setCurrentIndex(7);
    QApplication::processEvents();
    const QString before = f->SwGrid->Cells(6, 2);
    messages.clear();
    typeCell(f->tblSw, 2, 6, QStringLiteral("1e300"));
    QApplication::processEvents();
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Природная газоносность")))
        << messages[0].toStdString();
    EXPECT_EQ(f->SwGrid->Cells(6, 2), before);
}

// An emptied edit whose 0 no face can have (a section, the rock strength, a
// length, the mechanisation's range) and a layer outside 1 to 3 are refused
// by the field's name at the run, which then shows no figure; a layer outside
// them is refused where it is typed as well, and the face keeps its layer. An
// emptied edit whose 0 means something (no blasting, no degassing, a time the
// calculation puts in its place), an empty layer or layer 0 (the first) run.
TEST_F(FaceTypedInputTest, AnEmptiedSectionOrRockStrengthAndALayerOutsideItsSeamAreRefusedByName) {
    struct TCase {
        const char* edit;
        const char* text;
        const char* caption; // null: the run goes through
    };
    const TCase cases[] = {
        {"svps", "", "Сечение вентиляционного штрека,м2"},
        {"edtFsr", "", "Крепость пород"},
        {"Lvp", " ", "Длина выработанного пространства, м"},
        {"edtInstrumentSmin", "", "Тип механизации: сечение мин., м2"},
        {"edtNsl", "4", "Номер слоя"},
        {"edtNsl", "-2", "Номер слоя"},
        {"b", "", nullptr},
        {"kdpl", "", nullptr},
        {"edtTprov", "", nullptr},
        {"edtNsl", "", nullptr},
        {"edtNsl", "0", nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.edit) + " \"" + c.text + "\"");
        TOzMainForm* f = openExample();
        const QString text = QString::fromUtf8(c.text);
        // Being typed when Расчет is clicked.
        edit(f, c.edit)->setText(text);
        messages.clear();
        click(f, "BitBtnRaschet");
        QApplication::processEvents();
        if (!c.caption) {
            EXPECT_TRUE(calculated(f)) << messages.join('|').toStdString();
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            DestroyOzWindow();
            OzData().New();
            continue;
        }
        const QString caption = QString::fromUtf8(c.caption);
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Ошибки в данных")));
        EXPECT_TRUE(messages.last().contains(QStringLiteral("\"%1\"").arg(caption)))
            << messages.last().toStdString();
        expectNoFigures(f);
        EXPECT_TRUE(f->reProtocol->toPlainText().contains(caption));
        DestroyOzWindow();
        OzData().New();
        if (text.trimmed().isEmpty())
            continue;
        // A layer typed and left: refused there, by name, and not taken.
        f = openExample();
        messages.clear();
        type(f, c.edit, text);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].contains(caption)) << messages[0].toStdString();
        EXPECT_EQ(face(0).ID.LayerNo, 1);
        EXPECT_EQ(edit(f, c.edit)->text(), QStringLiteral("1"));
        DestroyOzWindow();
        OzData().New();
    }
}

// "Сохранить как" under a name without an extension writes a .NGI file, as
// the open dialog lists it; a name with an extension stays as it is.
TEST_F(FaceTypedInputTest, SaveAsGivesANameWithoutExtensionTheNgiOne) {
    TOzMainForm* f = openExample();
    struct TCase {
        const char* typed;
        const char* written;
    } cases[] = {{"Лава2", "Лава2.NGI"}, {"Лава3.ngi", "Лава3.ngi"}};
    for (const TCase& c : cases) {
        chosenFile = dir.filePath(QString::fromUtf8(c.typed));
        f->Item(QStringLiteral("miSaveAs"))->trigger();
        const QString written = dir.filePath(QString::fromUtf8(c.written));
        EXPECT_TRUE(QFile::exists(written)) << c.written;
        EXPECT_EQ(OzData().OzFileName, written);
        EXPECT_TRUE(f->windowTitle().endsWith(QString::fromUtf8(c.written)));
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Лава2"))));
}

} // namespace
