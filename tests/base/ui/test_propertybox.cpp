/*
 * Checks a box of captioned, editable rows: its geometry, access to values by row index, the
 * moment an edit is reported, and the UI_ functions that work on the same box through a handle.
 * Entering a row records its text in EnterText; leaving it, pressing Enter or calling
 * TakeEditInProgress passes a changed text to OnValueChange, which refuses it by returning false.
 * Some tests send focus events straight to an edit, while others move the real focus, which needs
 * a shown and active window. The final test uses no widgets and compares the messages that
 * TypedValueError builds from a rule.
 */
#include "AUIPropertyBox.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives each test a new box in a window that stays hidden until the test shows it. The box is 300
// wide inside a window of 400, and the expected positions follow from the 300.
class PropertyBox : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        box = new TPropertyBox1(window.get());
        box->resize(300, 200);
    }

    // Delivers the event without moving the real focus, so it works while the window is hidden.
    // The Tab reason makes it count as truly entering or leaving the row, unlike the activation
    // and popup reasons used further down.
    void focus(QLineEdit* edit, QEvent::Type type) {
        QFocusEvent e(type, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &e);
    }

    std::unique_ptr<QWidget> window;
    // Not owned here: the window is its parent and deletes it.
    TPropertyBox1* box = nullptr;
};

} // namespace

TEST_F(PropertyBox, RowsAreLaidOutByIndex) {
    EXPECT_EQ(box->parent(), window.get());
    // The result is the index of the new row, counted from 0. The third argument makes the row
    // read-only and the fourth is the width of its edit.
    EXPECT_EQ(box->AddProperty(QStringLiteral("Длина, м"), QStringLiteral("120"), false, 100,
                               QStringLiteral("длина лавы")),
              0);
    EXPECT_EQ(box->AddProperty(QStringLiteral("Угол"), QStringLiteral("5"), true, 60, QString()),
              1);
    EXPECT_EQ(box->AddCaption(QStringLiteral("Пусто")), 2);

    // Edits end 10 short of the right edge, so left is 300 - 100 - 10 = 190 or 300 - 60 - 10 =
    // 230. Rows start at 4 and are 16 apart: 4, 20, 36. Row 2 comes from AddCaption and shows the
    // default width of 100.
    struct Case {
        int row, left, top, width;
    } cases[] = {{0, 190, 4, 100}, {1, 230, 20, 60}, {2, 190, 36, 100}};
    for (const Case& c : cases) {
        const auto& row = box->Rows[c.row];
        EXPECT_EQ(row.Edit->geometry(), QRect(c.left, c.top, c.width, 14)) << c.row;
        // For an edit of 100 the label is 300 - 100 - 25 = 175 wide and ends at 179, which leaves
        // 11 before the edit at 190.
        EXPECT_EQ(row.Label->geometry(), QRect(4, c.top, 300 - c.width - 25, 16)) << c.row;
        EXPECT_FALSE(row.Edit->hasFrame());
        EXPECT_TRUE(row.Edit->font().bold());
    }
    EXPECT_EQ(box->Rows[0].Label->toolTip(), QStringLiteral("длина лавы"));
    EXPECT_TRUE(box->Rows[1].Edit->isReadOnly());
    // A read-only row is told apart by its background, which takes the button colour of the
    // palette.
    EXPECT_EQ(box->Rows[1].Edit->palette().color(QPalette::Base),
              box->Rows[1].Edit->palette().color(QPalette::Button));
    EXPECT_FALSE(box->Rows[2].Edit->isReadOnly());

    // Edits stay at the right edge and captions fit between.
    window->show();
    box->resize(350, 200);
    QApplication::processEvents();
    EXPECT_EQ(box->Rows[0].Edit->x(), 240);
    EXPECT_EQ(box->Rows[0].Label->width(), 350 - 100 - 25);
}

TEST_F(PropertyBox, ValuesByRow) {
    box->AddCaption(QStringLiteral("a"));
    box->SetValue(0, QStringLiteral("12,5"));
    EXPECT_EQ(box->GetValue(0), QStringLiteral("12,5"));
    // There is just row 0, so 5 and -1 lie past either end: writing there is ignored and reading
    // gives an empty string.
    box->SetValue(5, QStringLiteral("x"));
    box->SetValue(-1, QStringLiteral("x"));
    EXPECT_EQ(box->GetValue(5), QString());
    EXPECT_EQ(box->GetValue(-1), QString());
}

TEST_F(PropertyBox, LargeRowsAndDotLeaders) {
    box->DotLeaders = true;
    box->SetLargeRows(true);
    box->AddCaption(QStringLiteral("Шаг"));
    box->AddCaption(QStringLiteral("Высота"));
    // The dots are part of the label text itself, 180 of them after the caption, so code that
    // reads the caption back from the label gets them too.
    EXPECT_EQ(box->Rows[0].Label->text(), QStringLiteral("Шаг") + QString(180, QLatin1Char('.')));
    // Large rows are 28 apart instead of 16, so row 1 starts at 4 + 28 = 32.
    EXPECT_EQ(box->Rows[1].Edit->geometry().top(), 32);
    EXPECT_EQ(box->Rows[1].Edit->height(), 20);
    EXPECT_EQ(box->Rows[1].Label->height(), 20);

    box->SetLargeRows(false);
    EXPECT_FALSE(box->GetLargeRows());
    EXPECT_EQ(box->Rows[1].Edit->geometry(), QRect(190, 20, 100, 14));
    EXPECT_EQ(box->Rows[1].Label->height(), 16);
    box->SetLargeRows(true);
    // Rows added while the large mode is on are 20 high, but switching the mode off and on again
    // makes them 24. The test holds both values.
    EXPECT_EQ(box->Rows[1].Edit->geometry(), QRect(190, 32, 100, 24));
    EXPECT_EQ(box->Rows[1].Label->height(), 24);
}

TEST_F(PropertyBox, ValueChangeIsReportedOnLeaving) {
    // Row 0 gives the focus somewhere to go later, and puts the edited row at index 1 so that the
    // reported index is a real check.
    box->AddCaption(QStringLiteral("a"));
    box->AddProperty(QStringLiteral("b"), QStringLiteral("1"), false, 80, QString());
    QList<std::pair<int, QString>> calls;
    // Captured by reference, so the test can turn the same handler from accepting to refusing
    // halfway through.
    bool accept = true;
    box->OnValueChange = [&](TPropertyBox1* sender, int row, const QString& text) {
        EXPECT_EQ(sender, box);
        calls.append({row, text});
        return accept;
    };
    QLineEdit* edit = box->Rows[1].Edit;

    focus(edit, QEvent::FocusIn);
    // EnterText is what the text is compared with on leaving: still "1" means no report, "2" means
    // one.
    EXPECT_EQ(box->EnterText, QStringLiteral("1"));
    focus(edit, QEvent::FocusOut);
    EXPECT_TRUE(calls.isEmpty()) << "leaving without a change calls nothing";

    focus(edit, QEvent::FocusIn);
    edit->setText(QStringLiteral("2"));
    focus(edit, QEvent::FocusOut);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], std::make_pair(1, QStringLiteral("2")));

    // A rejected value takes the focus back with the text selected (real
    // focus changes from here on).
    window->show();
    // Qt gives keyboard focus only within the active window, so setFocus below would have no
    // effect on focusWidget without this.
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    accept = false;
    edit->setFocus();
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    edit->setText(QStringLiteral("плохо"));
    box->Rows[0].Edit->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1], std::make_pair(1, QStringLiteral("плохо")));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("плохо"));
}

TEST_F(PropertyBox, TableEntries) {
    // The handle is taken back as a QObject first, so that qobject_cast can then check the actual
    // type.
    auto* created =
        qobject_cast<TPropertyBox1*>(static_cast<QObject*>(UI_CreatePropertyBox(window.get())));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->parent(), window.get());

    AWideHolder caption(QStringLiteral("Скорость")), value(QStringLiteral("4,0")),
        hint(QStringLiteral("м/с"));
    EXPECT_EQ(UI_PropertyBoxAdd(created, caption.get()), 0);
    EXPECT_EQ(UI_PropertyBoxAddEx(created, caption.get(), value.get(), hint.get(), 70), 1);
    EXPECT_EQ(created->Rows[1].Edit->width(), 70);
    EXPECT_EQ(created->Rows[0].Edit->width(), 100);
    EXPECT_FALSE(created->Rows[1].Edit->isReadOnly());

    AWideHolder out(QStringLiteral("old"));
    UI_PropertyBoxGetValue(out.out(), created, 1);
    EXPECT_EQ(out.text(), QStringLiteral("4,0"));
    // Reuses the holder that still contains "4,0", so the empty result shows that a missing row
    // clears the output instead of leaving the old text.
    UI_PropertyBoxGetValue(out.out(), created, 7);
    EXPECT_EQ(out.text(), QString());
    AWideHolder fresh(QStringLiteral("5"));
    UI_PropertyBoxSetValue(created, 0, fresh.get());
    EXPECT_EQ(created->GetValue(0), QStringLiteral("5"));

    QWidget notABox;
    // An object of another type and a null handle both give -1, which cannot be mistaken for a
    // row, since rows count from 0.
    EXPECT_EQ(UI_PropertyBoxAdd(&notABox, caption.get()), -1);
    EXPECT_EQ(UI_PropertyBoxAdd(nullptr, caption.get()), -1);
}

TEST_F(PropertyBox, LooksLikeAPropertyList) {
    box->DotLeaders = true;
    box->AddProperty(QStringLiteral("Длина лавы, м"), QStringLiteral("180"), false, 80, QString());
    box->AddProperty(QStringLiteral("Вынимаемая мощность, м"), QStringLiteral("2,1"), true, 80,
                     QString());
    box->AddCaption(QStringLiteral("Скорость подачи"));
    window->show();
    QApplication::processEvents();
    const QImage image = box->grab().toImage();
    ASSERT_FALSE(image.isNull());
    // Only a non-null image is asserted; the look itself is for a person to judge. The picture is
    // written only when the variable names a folder, so an ordinary run leaves no file.
    if (qEnvironmentVariableIsSet("VZ_GRAB_DIR"))
        image.save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("propertybox.png"));
}

// Enter takes the value at once, the focus staying in the row; a command
// takes the row being typed in; a refused text stays refused when the row
// is left again.
TEST_F(PropertyBox, EnterAndCommandsTakeTheValueBeingTyped) {
    box->AddProperty(QStringLiteral("Длина, м"), QStringLiteral("240"), false, 80, QString());
    box->AddProperty(QStringLiteral("Ширина, м"), QStringLiteral("5"), false, 80, QString());
    QList<std::pair<int, QString>> calls;
    // Refuses by the text alone, anything that starts with a minus, so accepted and refused values
    // can be mixed without a switch.
    box->OnValueChange = [&](TPropertyBox1*, int row, const QString& text) {
        calls.append({row, text});
        return !text.startsWith(QLatin1Char('-'));
    };
    window->show();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    QLineEdit* edit = box->Rows[0].Edit;
    edit->setFocus();
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no keyboard focus";
    // True means that the command may go on, which includes the case where there was nothing to
    // report.
    EXPECT_TRUE(box->TakeEditInProgress()) << "nothing typed: nothing to take";
    EXPECT_TRUE(calls.isEmpty());

    edit->setText(QStringLiteral("200"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], std::make_pair(0, QStringLiteral("200")));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Enter moves the baseline from "240" to the accepted "200", so the row now counts as
    // unchanged until something else is typed.
    EXPECT_EQ(box->EnterText, QStringLiteral("200"));

    // Typed, then a command: taken once, not again when the row is left.
    edit->setText(QStringLiteral("160"));
    EXPECT_TRUE(box->TakeEditInProgress());
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(calls[1], std::make_pair(0, QStringLiteral("160")));
    box->Rows[1].Edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(calls.size(), 2);

    // Refused: the command stops, the row keeps the focus and the text
    // selected, and leaving it with the same text asks again.
    edit->setFocus();
    edit->setText(QStringLiteral("-50"));
    EXPECT_FALSE(box->TakeEditInProgress());
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("-50"));
    box->Rows[1].Edit->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(calls.size(), 4) << "the refused text is judged again";
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // Back in the row with the refused text, leaving it once more judges it
    // again; so does a command while the focus is outside the box.
    box->Rows[1].Edit->setFocus();
    // Counted before the events are processed: the report is made while the focus is moving,
    // whereas the return of the focus is expected only after processEvents.
    EXPECT_EQ(calls.size(), 5);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    auto* other = new QLineEdit(window.get());
    other->show();
    other->setFocus();
    EXPECT_EQ(calls.size(), 6);
    // No events have run since the focus went to the outside edit, so the box has to remember the
    // refused row by itself. It asks the handler a seventh time and stops the command.
    EXPECT_FALSE(box->TakeEditInProgress());
    EXPECT_EQ(calls.size(), 7);
    // Given back its value, the row holds nothing refused.
    box->SetValue(0, QStringLiteral("160"));
    other->setFocus();
    EXPECT_TRUE(box->TakeEditInProgress());
    // The count stays at 7: SetValue has cleared the refusal, so neither leaving nor the command
    // asks again.
    EXPECT_EQ(calls.size(), 7);
    QApplication::processEvents();
}

// The window losing the activation (a message box, another window, its
// closing) leaves no row: what is typed is taken when the row is left or a
// command takes it.
TEST_F(PropertyBox, LosingTheActivationTakesNothing) {
    box->AddProperty(QStringLiteral("Длина, м"), QStringLiteral("240"), false, 80, QString());
    QStringList calls;
    box->OnValueChange = [&](TPropertyBox1*, int, const QString& text) {
        calls << text;
        return true;
    };
    QLineEdit* edit = box->Rows[0].Edit;
    focus(edit, QEvent::FocusIn);
    edit->setText(QStringLiteral("200"));
    for (const Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(edit, &out);
        // Coming back must not record "200" as the new entry text. Otherwise the real leaving
        // below would find no change and the edit would never be reported.
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(edit, &in);
    }
    EXPECT_TRUE(calls.isEmpty());
    focus(edit, QEvent::FocusOut);
    EXPECT_EQ(calls, QStringList{QStringLiteral("200")});
}

TEST(TypedValueRule, MessagesNameTheFieldAndTheText) {
    // Four rules cover the combinations: a required choice from a list, a required positive
    // number, an optional number not below 0, and any finite number.
    TTypedValueRule unit;
    unit.Required = true;
    unit.Allowed = {QStringLiteral("0"), QStringLiteral("1")};
    TTypedValueRule length;
    length.Range = TTypedValueRule::Positive;
    length.Required = true;
    TTypedValueRule count;
    count.Range = TTypedValueRule::NotNegative;
    TTypedValueRule number;
    number.Number = true;
    const QString u = QStringLiteral("Ед.измерения");
    struct TCase {
        const TTypedValueRule* rule;
        const char* text;
        // True while the user is only leaving the field, when unfinished input is tolerated; false
        // when the values are about to be used. A required field may be left empty, and a positive
        // one may be left at 0, but both are refused at the run. Hence -50 is refused in both
        // modes with different wording: not less than 0 on leaving, greater than 0 at the run.
        // Numbers too large for a double, such as 1e400, count as no number, and messages quote
        // the text without its outer spaces.
        bool leaving;
        const char* message; // empty: admitted
    } cases[] = {
        {&unit, "1", false, ""},
        {&unit, " 0 ", false, ""},
        {&unit, "2", false, "Поле \"Ед.измерения\": \"2\" не допускается. Допустимые значения: 0, 1."},
        {&unit, "abc", true, "Поле \"Ед.измерения\": \"abc\" не допускается. Допустимые значения: 0, 1."},
        {&unit, "", true, ""},
        {&unit, "", false, "Поле \"Ед.измерения\" не заполнено. Введите значение."},
        {&length, "-50", true,
         "Поле \"Ед.измерения\": значение -50 недопустимо. Введите число не меньше 0."},
        {&length, "-50", false,
         "Поле \"Ед.измерения\": значение -50 недопустимо. Введите число больше 0."},
        {&length, "0", true, ""},
        {&length, "0", false,
         "Поле \"Ед.измерения\": значение 0 недопустимо. Введите число больше 0."},
        {&length, " 1e400 ", true,
         "Поле \"Ед.измерения\": \"1e400\" не является числом. Введите число."},
        {&length, "12,5", false, ""},
        {&count, "0", false, ""},
        {&count, "", false, ""},
        {&count, "x", false, "Поле \"Ед.измерения\": \"x\" не является числом. Введите число."},
        {&count, "-0,5", true,
         "Поле \"Ед.измерения\": значение -0,5 недопустимо. Введите число не меньше 0."},
        {&number, "-1e300", false, ""},
        {&number, "inf", false, "Поле \"Ед.измерения\": \"inf\" не является числом. Введите число."},
        {&number, "-1e400", false,
         "Поле \"Ед.измерения\": \"-1e400\" не является числом. Введите число."},
    };
    // The text and the mode are printed on failure because many cases share this one check.
    for (const TCase& c : cases)
        EXPECT_EQ(TypedValueError(u, QString::fromUtf8(c.text), *c.rule, c.leaving),
                  QString::fromUtf8(c.message))
            << c.text << (c.leaving ? " leaving" : " at the run");
}
