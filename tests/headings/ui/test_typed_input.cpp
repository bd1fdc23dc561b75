// What the heading window does not admit is refused with the field named:
// negative lengths where they are typed and at the run, required fields
// left empty at the run, a value still being typed when a tool-bar command
// runs; X0, which the calculation writes, takes no typing.

#include "AUIGrid.h"
#include "PvWindowFixture.h"
#include "TestSupport.h"
#include "VentPvData.h"
#include "VentPvDataUtils.h"

#include <QApplication>
#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PvTypedInputTest : public PvWindowTest {
protected:
    // The example's first heading alone, as its scope says.
    void openExample() {
        ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
        ASSERT_EQ(w->Edit(QStringLiteral("prvdoc"))->text(), QStringLiteral("0"));
        w->Edit(QStringLiteral("prvdoc"))->setText(QStringLiteral("1"));
        w->setWindowState(Qt::WindowNoState);
        w->resize(1600, 1000);
        w->show();
        QApplication::processEvents();
    }
    void leave(const QString& control) { emit w->Edit(control)->editingFinished(); }
    bool aBoxNames(const QString& caption, const QString& text = QString()) const {
        for (const TPvBox& b : PvBoxes())
            if (b.text.contains(caption) && b.text.contains(text))
                return true;
        return false;
    }
    QString result(const char* name) const { return w->ResultLabel(QLatin1String(name))->text(); }
    // After a run that stopped: the results show no figure of it, nor
    // zeros in their place.
    void expectNoFigures() const {
        EXPECT_EQ(result("p_hvr"), QString());
        EXPECT_EQ(result("RD_TipVmp"), QString());
        EXPECT_EQ(result("edtResQzp"), QString());
        EXPECT_EQ(result("RD_qzpf4"), QString());
    }
};

const QString kLp = QStringLiteral("Длина выработки (до ВМП), м");
const QString kLpt = QStringLiteral("Длина тупика (от сбойки), м");

// −800 typed into the heading's length and its dead end: refused where it
// is typed, named, the edit holding the heading's length again.
TEST_F(PvTypedInputTest, ANegativeLengthIsRefusedWhereItIsTyped) {
    openExample();
    struct TCase {
        const char* control;
        QString caption;
        const char* held;
    } cases[] = {{"lp", kLp, "600"}, {"lpt", kLpt, "600"}, {"edtLtr", "Длина трубопровода, м", "620"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.control);
        PvBoxes().clear();
        type(QLatin1String(c.control), QStringLiteral("-800"));
        leave(QLatin1String(c.control));
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(aBoxNames(c.caption, QStringLiteral("-800"))) << PvBoxes()[0].text.toStdString();
        EXPECT_EQ(w->Edit(QLatin1String(c.control))->text(), QLatin1String(c.held));
    }
}

// Lengths that stand negative in the heading when it is calculated (typed
// and not left, as the tool-bar button takes no focus): the run stops, the
// message names each field, no fan is chosen and no figure is shown.
TEST_F(PvTypedInputTest, ARunWithNegativeLengthsStopsAndNamesThem) {
    openExample();
    w->Calculate();
    ASSERT_NE(result("RD_TipVmp"), QString()) << "the example calculates";
    w->Edit(QStringLiteral("lp"))->setText(QStringLiteral("-800"));
    w->Edit(QStringLiteral("lpt"))->setText(QStringLiteral("-800"));
    w->edtLtr->setText(QStringLiteral("820"));
    PvBoxes().clear();
    w->btnCalc->click();
    ASSERT_EQ(PvBoxes().size(), 1u);
    const QString message = PvBoxes()[0].text;
    EXPECT_TRUE(message.contains(kLp)) << message.toStdString();
    EXPECT_TRUE(message.contains(kLpt)) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Конвейерный штрек 5-й лавы")));
    expectNoFigures();
    EXPECT_TRUE(w->Editor->toPlainText().contains(kLpt));
    vztest::SaveShot(w->grab(), QStringLiteral("heading_negative_lengths.png"));
}

// "Средства проведения" and "Количество людей" emptied: the run stops with
// both named, instead of reckoning no people.
TEST_F(PvTypedInputTest, RequiredFieldsLeftEmptyStopTheRun) {
    openExample();
    w->Calculate();
    const QString people = result("RD_qzpf4");
    ASSERT_NE(people, FloatToStrFixed(0, 3));
    // A code outside the list is refused where it is typed; a small letter
    // too, as the calculation would read "к" as blasting.
    for (const QString& typed : {QStringLiteral("Х"), QStringLiteral("к")}) {
        PvBoxes().clear();
        type(QStringLiteral("spv"), typed);
        leave(QStringLiteral("spv"));
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(aBoxNames(QStringLiteral("Средства проведения"), QStringLiteral("К, М, Б, ВВ, Г")))
            << PvBoxes()[0].text.toStdString();
        EXPECT_EQ(w->Edit(QStringLiteral("spv"))->text(), QStringLiteral("К"));
    }

    PvBoxes().clear();
    type(QStringLiteral("spv"), QString());
    leave(QStringLiteral("spv"));
    type(QStringLiteral("nl"), QString());
    leave(QStringLiteral("nl"));
    EXPECT_TRUE(PvBoxes().empty()) << "emptying a field while typing is no error yet";
    w->MenuItem(QStringLiteral("Rascet"))->trigger();
    ASSERT_EQ(PvBoxes().size(), 1u);
    const QString message = PvBoxes()[0].text;
    EXPECT_TRUE(message.contains(QStringLiteral(
                    "\"Средства проведения\" на странице \"Техн.\" не заполнено")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral(
                    "\"Количество людей\" на странице \"Техн.\" не заполнено")))
        << message.toStdString();
    expectNoFigures();
}

// A value being typed when a tool-bar command runs is checked first: the
// command stops at a value the field does not admit.
TEST_F(PvTypedInputTest, ToolBarCommandsTakeTheValueBeingTyped) {
    openExample();
    TPvEdit* lp = w->Edit(QStringLiteral("lp"));
    w->PageControl1->setCurrentIndex(1);
    w->activateWindow();
    lp->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(lp->hasFocus());
    type(QStringLiteral("lp"), QStringLiteral("-5"));
    w->btnCalc->click();
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(aBoxNames(kLp, QStringLiteral("-5")));
    EXPECT_EQ(lp->text(), QStringLiteral("600"));
    EXPECT_TRUE(w->Editor->toPlainText().isEmpty()) << "nothing was calculated";

    // Typed and saved with the tool bar: the file holds it.
    type(QStringLiteral("lp"), QStringLiteral("650"));
    saveAnswer = dir.filePath(QStringLiteral("typed"));
    w->PvFileName.clear();
    w->BitBtnSave->click();
    TPvDataSet saved;
    ASSERT_TRUE(ReadPviFile(dir.filePath(QStringLiteral("typed.pvi")), saved).Ok);
    EXPECT_EQ(QString(saved.Faces()[1].Input.Lp), QStringLiteral("650"));
}

// A heading's name being typed in the list when the tool bar saves: the
// file holds the name typed.
TEST_F(PvTypedInputTest, ANameBeingTypedInTheListIsSaved) {
    openExample();
    const QModelIndex cell = w->TablWyr->model()->index(1, 1);
    w->activateWindow();
    w->TablWyr->setFocus();
    w->TablWyr->setCurrentIndex(cell);
    w->TablWyr->edit(cell);
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(w->TablWyr->indexWidget(cell));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QApplication::processEvents();
    if (QApplication::focusWidget() != editor)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    editor->setText(QStringLiteral("Штрек новый"));
    saveAnswer = dir.filePath(QStringLiteral("named.pvi"));
    w->PvFileName.clear();
    w->BitBtnSave->click();
    TPvDataSet saved;
    ASSERT_TRUE(ReadPviFile(saveAnswer, saved).Ok);
    EXPECT_EQ(QString(saved.Faces()[1].Input.Name), QStringLiteral("Штрек новый"));
}

// X0 is the calculation's: the edit takes no typing, and the file keeps
// what the calculation found.
TEST_F(PvTypedInputTest, X0TakesNoTyping) {
    openExample();
    w->Calculate();
    const QString computed = QString(w->Data().Faces()[1].Input.X0);
    ASSERT_FALSE(computed.isEmpty());
    EXPECT_TRUE(w->edtX0->isReadOnly());
    const QString shown = w->edtX0->text();
    for (const QChar ch : QStringLiteral("2.6")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w->edtX0, &press);
    }
    EXPECT_EQ(w->edtX0->text(), shown);
    saveAnswer = dir.filePath(QStringLiteral("x0.pvi"));
    ASSERT_TRUE(w->miDanSaveAsClick());
    TPvDataSet saved;
    ASSERT_TRUE(ReadPviFile(saveAnswer, saved).Ok);
    EXPECT_EQ(QString(saved.Faces()[1].Input.X0), computed);
}

} // namespace
