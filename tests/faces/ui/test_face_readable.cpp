// The face window read as a new user reads it, on the example face: every
// air caption names the unit of the number under it, the protocol's
// formulas show the factor they apply and write every number with the
// user's separator, the face's name keeps its blanks and is shown whole, Esc
// leaves a number edit with what it held, and the save question is titled in
// Russian.

#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "AWideString.h"
#include "FaceWindowFixture.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzDataPropertyBox.h"
#include "fVentOzMain.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct TBox {
    QString Text;
    QString Caption;
};
std::vector<TBox>& Boxes() {
    static std::vector<TBox> boxes;
    return boxes;
}
int32_t RecordBox(const AWideChar* text, const AWideChar* caption, int32_t) {
    Boxes().push_back({AWideToQString(text), AWideToQString(caption)});
    return ID::NO;
}

class FaceReadableTest : public FaceWindowTest {
protected:
    static void shot(QWidget* w, const QString& name) {
        const QString shots = qEnvironmentVariable("VZ_FACE_SHOTS");
        if (!shots.isEmpty())
            w->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
    static QLabel* label(TOzMainForm* f, const char* name) {
        auto* l = f->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(l, nullptr) << name;
        return l;
    }
    static void press(QWidget* w, int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(w, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(w, &up);
    }
    static void focus(TOzMainForm* f, QWidget* w) {
        f->activateWindow();
        w->setFocus();
        QApplication::processEvents();
    }
};

// The example keeps its air in m3/min: the gas-suction air, held in m3/s,
// is shown ·60 under a caption that says m3/min; in m3/s the same captions
// say m3/s. The captions of the flows no heading names a unit for name it.
TEST_F(FaceReadableTest, TheAirCaptionsNameTheUnitOfTheirNumbers) {
    TOzMainForm* f = openExample();
    ASSERT_EQ(OzData().OzConfig.Units, 1);
    for (const bool perMinute : {true, false}) {
        type(f, "pei", perMinute ? QStringLiteral("1") : QStringLiteral("0"));
        f->CalculateSelectedCommand();
        QApplication::processEvents();
        const TOzRes& r = face(0).Res;
        ASSERT_GT(r.GasUnitQ, 1.0) << "the example removes methane by a gas-suction unit";
        const QString unit = perMinute ? QStringLiteral("м3/мин") : QStringLiteral("м3/с");
        struct TRow {
            const char* caption;
            const char* value;
            double shown; // in the unit chosen
        };
        const double div = perMinute ? 1.0 : 60.0;
        const TRow rows[] = {
            {"lblR_qvr", "R_qvr", perMinute ? r.GasUnitQ * 60.0 : r.GasUnitQ},
            {"lblResQsmk", "edtResQsmk", r.Qsmk / div},
            {"lblResQdopprit", "edtResQdopprit", r.Qdopprit},
            {"lblResQvozMax", "edtResQvozMax", r.QozMax / div},
            {"Label86", "edtResQoz", r.Qoz / div},
            {"Label66", "R_qvoz1", r.QozCH4 / div},
        };
        for (const TRow& row : rows) {
            QLabel* caption = label(f, row.caption);
            ASSERT_NE(caption, nullptr);
            EXPECT_TRUE(caption->text().endsWith(QStringLiteral(", ") + unit))
                << row.caption << ": " << caption->text().toStdString();
            EXPECT_EQ(edit(f, row.value)->text(), FloatToStrPicture(row.shown, perMinute ? 0 : 2))
                << row.value;
        }
        EXPECT_EQ(label(f, "lblR_qvr")->text(), QStringLiteral("Расход воздуха, ") + unit);
        f->PageResDan->setCurrentIndex(0);
        shot(f, perMinute ? QStringLiteral("air_per_minute") : QStringLiteral("air_per_second"));
    }
}

// Qвп in m3/min from the fan's air in m3/s: the line shows the ·60.
TEST_F(FaceReadableTest, TheProtocolShowsTheFactorItApplies) {
    TOzMainForm* f = openExample();
    f->CalculateSelectedCommand();
    const TOzRes& r = face(0).Res;
    const QString protocol = f->reProtocol->toPlainText();
    const QString head = QStringLiteral("Количество отводимого воздуха Qвп = Qvr*60/Kuttr = ") +
                         FloatToStrFixed(r.GasUnitQ, 2) + QStringLiteral("*60/");
    const qsizetype at = protocol.indexOf(head);
    ASSERT_GE(at, 0) << protocol.toStdString();
    // Qvr·60/Kuttr = Qвп, with the numbers as the line shows them.
    static const QRegularExpression numbers(QStringLiteral("\\*60/([0-9,]+) = ([0-9,]+) м3/мин"));
    const QRegularExpressionMatch m = numbers.match(protocol, at);
    ASSERT_TRUE(m.hasMatch());
    const double kuttr = TextToFloatDef(m.captured(1), 0);
    const double qvp = TextToFloatDef(m.captured(2), 0);
    ASSERT_GT(kuttr, 0.0);
    EXPECT_NEAR(r.GasUnitQ * 60.0 / kuttr, qvp, 0.02 * 60.0);
    // The protocol as the window shows it, at the line.
    QTextCursor c = f->reProtocol->textCursor();
    c.setPosition(int(at));
    f->reProtocol->setTextCursor(c);
    f->reProtocol->ensureCursorVisible();
    shot(f, QStringLiteral("protocol_qvp"));
}

// With the comma separator no number of the protocol has a point, in the
// formulas of every method the example computes with and of the suite and
// shield fixture; clause references ("[7.58]", "(II.2.8)", "табл.2.1") and
// the date keep theirs.
TEST_F(FaceReadableTest, EveryNumberOfTheProtocolHasTheUsersSeparator) {
    static const QRegularExpression clauses(QStringLiteral(
        "\\[[^\\]]*\\]"
        "|\\((?:[Тт]абл\\.\\s*)?(?:[IVXП]+\\.)?\\d+(?:\\.\\d+)+(?:\\s*(?:-|и|,)\\s*\\d+(?:\\.\\d+)+)*\\)"
        "|(?<=[A-Za-zА-Яа-яЁё]\\.)\\s*\\d+(?:\\.\\d+)*"
        "|\\b\\d\\d\\.\\d\\d\\.\\d{4}\\b"));
    static const QRegularExpression pointNumber(QStringLiteral("\\d\\.\\d"));
    int computed = 0;
    auto check = [&](TOzMainForm* f, const std::string& what) {
        f->CalculateSelectedCommand();
        const QString protocol = f->reProtocol->toPlainText();
        if (protocol.contains(QStringLiteral("Ошибки в данных")))
            return; // a method the data do not suit stops early
        ++computed;
        for (const QString& line : protocol.split(QLatin1Char('\n'))) {
            QString numbers = line;
            numbers.remove(clauses);
            EXPECT_FALSE(numbers.contains(pointNumber)) << what << ": " << line.toStdString();
        }
    };
    TOzMainForm* f = openExample();
    for (int method = 0; method <= 5; ++method) {
        OzData().OzConfig.Method = method;
        f->ConfigToForm();
        check(f, "example, method " + std::to_string(method));
    }
    EXPECT_GE(computed, 4);
    // The two lines the reader met first.
    OzData().OzConfig.Method = 0;
    f->ConfigToForm();
    f->CalculateSelectedCommand();
    const QString protocol = f->reProtocol->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Kпв = 0,67*(1+0,5/Kут.в) = 0,67*(1+0,5/")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Кн = 1,94*(I^-0,14) = 1,94*("))) << protocol.toStdString();

    DestroyOzWindow();
    f = open(QStringLiteral("suite_shield_series.ngi"));
    clickFace(f, 0);
    computed = 0;
    check(f, "suite and shield fixture");
    EXPECT_EQ(computed, 1);
}

// "Лава 1-В (пример)" in the header and on page "Забой": blanks kept, the
// whole name in view, also in a narrower window.
TEST_F(FaceReadableTest, TheNameKeepsItsBlanksAndIsShownWhole) {
    TOzMainForm* f = openExample();
    const QString name = face(0).ID.Name;
    ASSERT_TRUE(name.contains(QLatin1Char(' ')));
    EXPECT_EQ(f->lblCurrentName->text().trimmed(), name);

    f->PageIsxDan->setCurrentIndex(1);
    QApplication::processEvents();
    TPropertyBox1* box = f->PropertyBox;
    QLineEdit* e = box->Rows[ozrName].Edit;
    QLabel* caption = box->Rows[ozrName].Label;
    for (const int width : {1400, 1000}) {
        f->resize(width, 900);
        QApplication::processEvents();
        EXPECT_EQ(e->text(), name);
        EXPECT_EQ(e->cursorPosition(), 0) << "the name's beginning in view";
        EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(name) + 6) << width;
        EXPECT_LE(e->geometry().right(), box->viewport()->width()) << width;
        EXPECT_LE(caption->geometry().left() + caption->fontMetrics().horizontalAdvance(
                                                  OzFacePropertyCaption(ozrName)),
                  e->geometry().left())
            << "the caption stays readable beside it";
        shot(f, QStringLiteral("face_name_%1").arg(width));
    }
    // A longer name typed grows the edit; the face list shows it as typed.
    const QString longer = QStringLiteral("Лава 1-В бис (длинное имя)");
    focus(f, e);
    e->setText(longer);
    box->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(face(0).ID.Name, longer);
    EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance(longer) + 6);
    EXPECT_TRUE(f->lbFace->item(0)->text().endsWith(longer));
}

// Letters typed into a number: Esc gives the edit back what it held and
// leaves it, without a message; the face keeps its number.
TEST_F(FaceReadableTest, EscLeavesANumberEditWithWhatItHeld) {
    TOzMainForm* f = openExample();
    // A row of page "Забой", after the box refused the letters once.
    f->PageIsxDan->setCurrentIndex(1);
    QApplication::processEvents();
    TPropertyBox1* box = f->PropertyBox;
    QLineEdit* depth = box->Rows[ozrDepth].Edit;
    const double before = face(0).ID.Depth;
    const QString held = depth->text();
    focus(f, depth);
    ASSERT_TRUE(depth->hasFocus());
    depth->setText(QStringLiteral("шестьсот"));
    box->setFocus();
    QApplication::processEvents(); // refused: the edit takes the focus back
    ASSERT_EQ(messages.size(), 1);
    ASSERT_TRUE(depth->hasFocus());
    press(depth, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(depth->hasFocus());
    EXPECT_EQ(depth->text(), held);
    EXPECT_EQ(face(0).ID.Depth, before);
    EXPECT_EQ(messages.size(), 1);

    // A checked edit of an input page, before it is left.
    f->PageIsxDan->setCurrentIndex(2);
    QLineEdit* people = edit(f, "nl");
    focus(f, people);
    ASSERT_TRUE(people->hasFocus());
    const QString peopleHeld = people->text();
    people->setText(QStringLiteral("8OO"));
    press(people, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(people->hasFocus());
    EXPECT_EQ(people->text(), peopleHeld);
    EXPECT_EQ(messages.size(), 1);
}

// The question about unsaved data is titled with the module's name.
TEST_F(FaceReadableTest, TheSaveQuestionIsTitledInRussian) {
    openExample();
    SetOzQuestionProc(nullptr);
    Boxes().clear();
    SetMessageBoxProc(RecordBox);
    OzData().OzModified = true;
    VentOzApp_AskSave(true);
    SetMessageBoxProc(nullptr);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].Text, QStringLiteral("Сохранить данные?"));
    EXPECT_EQ(Boxes()[0].Caption, QStringLiteral("Вентиляция очистных забоев"));
}

} // namespace
