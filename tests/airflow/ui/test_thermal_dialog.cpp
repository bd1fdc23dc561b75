// The dialog "Расчет тепловой депрессии" driven as a user would: the table of
// times, the choice into column 18, cancel, and refused data.

#include "AUIGrid.h"
#include "AUtils.h"
#include "NetworkArrays.h"
#include "NetworkTables.h"
#include "TestSupport.h"
#include "VentInput.h"
#include "fVentTeplD.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace {

// Fills the branch record by position: number, flow, angle, section, length, name. All are texts,
// as the dialog edits them, so a new field in the middle of TBranchFireData would shift the values
// here.
TBranchFireData Incline(const char* flow) {
    return {QStringLiteral("26"), QString::fromLatin1(flow), QStringLiteral("4"),
            QStringLiteral("10.4"), QStringLiteral("310"), QStringLiteral("Уклон 1-В")};
}

// The value the dialog must show for tau minutes on the branch of Incline with a flow of 12.5. The
// width of 6 in the format pads short numbers with blanks, so the text is trimmed before it is
// compared with a cell.
QString Expected(double tau) {
    return ReplaceComma(
               QString::asprintf("%6.2f", CheckedThermalDepression(tau, 310, 10.4, 4, 12.5)))
        .trimmed();
}

// Units is how many of the user's flow units make one unit of the calculation: 750 with 60 is 750
// / 60 = 12.5.
struct TUnitsCase {
    const char* Flow;
    int Units;
};

TEST(ThermalDialog, CalculationFillsTheTimesInTheUsersUnits) {
    // All four flows come to 12.5 in size, and all are compared with the same Expected values. So
    // the units are divided out, and the sign of the flow must not change the result.
    const TUnitsCase cases[] = {{"12.5", 1}, {"750", 60}, {"-12.5", 1}, {"-750", 60}};
    for (const TUnitsCase& c : cases) {
        TTeplDForm form(Incline(c.Flow), c.Units);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Расчет тепловой депрессии"));
        TAStringGrid& g = form.Grid();
        // One heading row and fifteen times, 10 to 150 minutes in steps of 10, so row k stands for
        // 10 * k minutes.
        ASSERT_EQ(g.RowCount(), 16);
        ASSERT_EQ(g.ColCount(), 2);
        EXPECT_EQ(g.Cells(0, 0), QStringLiteral("Время"));
        EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Депрессия"));
        form.findChild<QPushButton*>(QStringLiteral("BitBtnRas"))->click();
        for (int k = 1; k <= 15; ++k) {
            EXPECT_EQ(g.Cells(0, k), QString::number(10 * k));
            EXPECT_EQ(g.Cells(1, k), Expected(10.0 * k)) << c.Flow << " row " << k;
        }
        // The calculation leaves the cursor on row 9, column 1. ChosenDepression reads the row of
        // the cursor, hence the value for 9 * 10 = 90 minutes without any selection by the user.
        EXPECT_EQ(g.Row(), 9);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(form.ChosenDepression(), Expected(90));
    }
}

TEST(ThermalDialog, RefusedDataShowOneMessageAndNoValues) {
    QStringList shown;
    // The callback is global and holds a reference to the local list, so it has to be reset before
    // the list goes out of scope.
    MessageCallback = [&](const QString& m) { shown << m; };
    TBranchFireData d = Incline("12.5");
    d.Section = QStringLiteral("0");
    TTeplDForm form(d, 1);
    form.BitBtnRasClick();
    MessageCallback = nullptr;
    // Comparing whole lists also checks the count: the zero section is reported once, not once for
    // each of the fifteen times.
    EXPECT_EQ(shown, QStringList{QStringLiteral(
                         "Ошибка в данных при расчете тепловой депрессии (S <= 0)")});
    for (int k = 1; k <= 15; ++k)
        EXPECT_TRUE(form.Grid().Cells(1, k).isEmpty());
    EXPECT_TRUE(form.ChosenDepression().isEmpty());
}

TEST(ThermalDialog, ATextThatIsNoNumberIsNamedAndNothingIsComputed) {
    struct TCase {
        const char* Edit;
        const char* Text;
        const char* Caption;
    };
    // A letter o in place of a zero, an empty field, a word, and a number with two points. The
    // captions are the names by which the message must point to the field.
    const TCase cases[] = {{"Edit3", "1o", "Длина выработки, м"},
                           {"Edit4", "", "Сечение выработки, м2"},
                           {"Edit5", "шесть", "Угол наклона, град."},
                           {"Edit6", "12.5.1", "Расход воздуха до пожара"}};
    for (const TCase& c : cases) {
        QStringList shown;
        MessageCallback = [&](const QString& m) { shown << m; };
        TTeplDForm form(Incline("12.5"), 1);
        form.findChild<QLineEdit*>(QString::fromLatin1(c.Edit))->setText(QString::fromUtf8(c.Text));
        form.BitBtnRasClick();
        MessageCallback = nullptr;
        // The first character decides the wording: an empty text ends at once with the terminating
        // zero and expects "не заполнено"; any other text is expected to be quoted back in the
        // message.
        const QString expected =
            *c.Text ? QStringLiteral("Поле \"%1\": \"%2\" не является числом. Введите число.")
                          .arg(QString::fromUtf8(c.Caption), QString::fromUtf8(c.Text))
                    : QStringLiteral("Поле \"%1\" не заполнено. Введите число.")
                          .arg(QString::fromUtf8(c.Caption));
        EXPECT_EQ(shown, QStringList{expected});
        for (int k = 1; k <= 15; ++k)
            EXPECT_TRUE(form.Grid().Cells(1, k).isEmpty()) << c.Edit;
        EXPECT_TRUE(form.ChosenDepression().isEmpty());
    }
}

// Each entry in each field, after a good calculation: a refused one leaves
// the table empty, so "Выбор" has nothing to store; an accepted one fills
// it with finite numbers only.
TEST(ThermalDialog, EachFieldAfterAGoodCalculation) {
    const struct {
        const char* Edit;
        const char* Caption;
    } fields[] = {{"Edit3", "Длина выработки, м"},
                  {"Edit4", "Сечение выработки, м2"},
                  {"Edit5", "Угол наклона, град."},
                  {"Edit6", "Расход воздуха до пожара"}};
    // Computes and Said are indexed by the position in fields, so both must keep the order length,
    // section, angle, flow. An accepted entry has an empty Said. For example "-90" is refused as a
    // length or section but is a valid angle and a valid flow, while "91" is too steep for an
    // angle.
    const struct {
        const char* Text;
        QChar Separator;
        bool Computes[4]; // length, section, angle, flow
        const char* Said[4]; // words of the message where refused
    } entries[] = {
        {"", '.', {false, false, false, false}, {"не заполнено", "не заполнено", "не заполнено",
                                                  "не заполнено"}},
        {"abc", '.', {false, false, false, false},
         {"не является числом", "не является числом", "не является числом",
          "не является числом"}},
        {"-5", '.', {false, false, true, true}, {"недопустимо", "недопустимо", "", ""}},
        {"1e300", '.', {true, true, false, false},
         {"", "", "недопустимо", "не является конечным числом"}},
        {"inf", '.', {false, false, false, false},
         {"не является числом", "не является числом", "не является числом",
          "не является числом"}},
        {"91", '.', {true, true, false, true}, {"", "", "недопустимо", ""}},
        {"-90", '.', {false, false, true, true}, {"недопустимо", "недопустимо", "", ""}},
        {"0", '.', {false, false, true, false}, {"(X <= 0)", "(S <= 0)", "", "(Q <= 0)"}},
        {"7,5", ',', {true, true, true, true}, {"", "", "", ""}},
        {"7.5", '.', {true, true, true, true}, {"", "", "", ""}},
    };
    for (const auto& e : entries) {
        // Set before the form exists, so the first calculation, Expected and the typed entry all
        // work under the same separator. With a comma, "7,5" must be read as seven and a half, and
        // the point in the "10.4" of Incline must still be understood.
        Utils_SetDecimalSeparator(e.Separator);
        for (int f = 0; f < 4; ++f) {
            SCOPED_TRACE(std::string(fields[f].Edit) + " <- \"" + e.Text + "\"");
            // Collects from before the first calculation, so an empty list at the end means that
            // neither the good calculation nor the second one complained.
            QStringList shown;
            MessageCallback = [&](const QString& m) { shown << m; };
            TTeplDForm form(Incline("12.5"), 1);
            form.BitBtnRasClick();
            // Proves that the table was full, without which the empty cells checked after a
            // refusal would say nothing.
            ASSERT_EQ(form.ChosenDepression(), Expected(90));
            form.findChild<QLineEdit*>(QString::fromLatin1(fields[f].Edit))
                ->setText(QString::fromUtf8(e.Text));
            // An edit alone makes the table stale.
            EXPECT_TRUE(form.ChosenDepression().isEmpty());
            form.BitBtnRasClick();
            MessageCallback = nullptr;
            for (int k = 1; k <= 15; ++k) {
                const QString v = form.Grid().Cells(1, k);
                double d = 0;
                if (e.Computes[f])
                    EXPECT_TRUE(TryTextToFloat(v, d)) << k << ": " << v.toStdString();
                else
                    EXPECT_TRUE(v.isEmpty()) << k << ": " << v.toStdString();
            }
            if (e.Computes[f]) {
                EXPECT_TRUE(shown.isEmpty()) << shown.join('\n').toStdString();
                EXPECT_FALSE(form.ChosenDepression().isEmpty());
            } else {
                // Stops the test on a wrong count, because shown[0] is read right after it.
                ASSERT_EQ(shown.size(), 1);
                EXPECT_TRUE(shown[0].contains(QString::fromUtf8(e.Said[f])))
                    << shown[0].toStdString();
                // Messages of the calculation itself, such as "(S <= 0)", and the one about a
                // number that is not finite are left out of the caption check; the others must
                // name the field in quotes.
                if (!QString::fromUtf8(e.Said[f]).startsWith(QLatin1Char('(')) &&
                    !QString::fromUtf8(e.Said[f]).contains(QStringLiteral("конечным"))) {
                    EXPECT_TRUE(shown[0].contains(
                        QStringLiteral("\"%1\"").arg(QString::fromUtf8(fields[f].Caption))))
                        << shown[0].toStdString();
                }
                EXPECT_TRUE(form.ChosenDepression().isEmpty());
            }
        }
    }
    // The separator is shared by the whole program and outlives this test, so the last entry's
    // choice is taken back for the tests that follow.
    Utils_SetDecimalSeparator(QChar());
}

// ------------------------------------------------------------ the modal run

class ThermalDialogRun : public ::testing::Test {
protected:
    // The branch sits in the second data row and the first stays empty, so a test can move the
    // cursor away from it. The text "old" marks a draught cell that nobody has written to, and the
    // name is left empty to show whether the dialog fills it.
    void SetUp() override {
        g.SetRowCount(kHeaderRows + 2);
        row = kHeaderRows + 1;
        g.SetCells(dcNumber, row, QStringLiteral("26"));
        g.SetCells(dcLength, row, QStringLiteral("310"));
        g.SetCells(dcSection, row, QStringLiteral("10.4"));
        g.SetCells(dcFlowNormal, row, QStringLiteral("12.5"));
        g.SetCells(dcInclination, row, QStringLiteral("4"));
        g.SetCells(dcNaturalDraught, row, QStringLiteral("old"));
        g.SetRow(row);
    }
    // Runs the dialog; act gets the dialog while it is shown.
    bool Run(const std::function<void(TTeplDForm&)>& act) {
        // The dialog blocks in its own event loop, so the actions are queued beforehand and fire
        // once that loop runs. The references captured here stay valid because Run does not return
        // earlier. The actions have to end with a click that closes the dialog, or the call below
        // would wait for ever.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seenFont = form->font();
            act(*form);
        });
        return ThermalDepressionDialog(g, row, 1, font);
    }
    static void Click(TTeplDForm& f, const char* name) {
        f.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    TNetworkTables t;
    // Refers into t, so t has to be declared first.
    TAStringGrid& g = t.TablData;
    int row = 0;
    QFont font{QStringLiteral("Liberation Serif"), 13};
    // A copy, since the dialog is gone when the test compares the fonts.
    QFont seenFont;
};

TEST_F(ThermalDialogRun, ChoiceGoesIntoColumn18WithTheGridsFont) {
    // The row named, not the current one (which the log and the user move).
    g.SetRow(kHeaderRows);
    EXPECT_TRUE(Run([](TTeplDForm& f) {
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("26"));
        EXPECT_EQ(f.Edit5->text(), QStringLiteral("4"));
        f.Edit2->setText(QStringLiteral("Уклон 1-В"));
        Click(f, "BitBtnRas");
        // Moves away from the row 9 that the calculation selects, so the stored value proves that
        // the cursor decides and not the default.
        f.Grid().SetCurrent(1, 3); // 30 minutes
        Click(f, "BitBtnVyb");
    }));
    EXPECT_EQ(seenFont.family(), font.family());
    EXPECT_EQ(seenFont.pointSize(), 13);
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), Expected(30));
    EXPECT_EQ(g.Cells(dcName, row), QStringLiteral("Уклон 1-В")); // was empty
    EXPECT_EQ(g.Cells(dcInclination, row), QStringLiteral("4"));
}

// An angle a run wrote is worked out again from the heights as they are
// now; "Выбор" stores the dialog's angle as worked out when it came from the
// heights unchanged, as the user's when the user changed it.
TEST_F(ThermalDialogRun, AnAngleFromTheHeightsIsStoredAsWorkedOutATypedOneAsTyped) {
    g.SetCells(dcStartNode, row, QStringLiteral("1"));
    g.SetCells(dcEndNode, row, QStringLiteral("2"));
    g.SetCells(dcResistance, row, QStringLiteral("0.0045"));
    TAStringGrid& nodes = t.TablDavl;
    nodes.SetRowCount(kHeaderRows + 2);
    // The ends lie 20 apart in height over a length of 310, which is an angle of about 3.7
    // degrees; the dialog is expected to show it as 4.
    for (auto [r, number, z] :
         {std::tuple{kHeaderRows, "1", "-300"}, std::tuple{kHeaderRows + 1, "2", "-280"}}) {
        nodes.SetCells(ncNumber, r, QString::fromLatin1(number));
        nodes.SetCells(ncZ, r, QString::fromLatin1(z));
    }
    // The drawn nodes, as the comparison of the scheme with the data gives them.
    NodeCount = 0;
    AddNodeNumber(1);
    AddNodeNumber(2);
    int32_t arcs = 0;
    // The tables and the drawn nodes must fit together before the dialog is opened, so a failure
    // ends the test here.
    ASSERT_TRUE(ReadSolverTables(t, 0, {}, arcs));
    struct TCase {
        const char* Typed; // into the dialog's angle, nullptr: left as shown
        const char* Stored;
        bool WorkedOut;
    };
    // Both rounds start from a planted angle of 9 marked as worked out, which the dialog must
    // replace by 4. In the second round the user types 6, so storing has to write "6" and also
    // clear the mark.
    for (const TCase& c : {TCase{nullptr, "4", true}, TCase{"6", "6", false}}) {
        SCOPED_TRACE(c.Stored);
        // What an earlier run worked out from other heights.
        SetWorkedOutCell(g, dcInclination, row, QStringLiteral("9.00"), 9);
        EXPECT_TRUE(Run([&](TTeplDForm& f) {
            EXPECT_EQ(f.Edit5->text(), QStringLiteral("4"));
            if (c.Typed)
                f.Edit5->setText(QString::fromLatin1(c.Typed));
            Click(f, "BitBtnRas");
            f.Grid().SetCurrent(1, 3);
            Click(f, "BitBtnVyb");
        }));
        EXPECT_EQ(g.Cells(dcInclination, row), QString::fromLatin1(c.Stored));
        EXPECT_EQ(WorkedOutCell(g, dcInclination, row), c.WorkedOut);
    }
}

TEST_F(ThermalDialogRun, NothingChosenLeavesTheRow) {
    // "Выбор" before "Расчет": the time row holds no value.
    EXPECT_FALSE(Run([](TTeplDForm& f) {
        // Row 5 is the time of 50 minutes. The click still closes the dialog, but Run reports
        // false because nothing was stored.
        f.Grid().SetCurrent(1, 5);
        Click(f, "BitBtnVyb");
    }));
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), QStringLiteral("old"));
    // "Выход" after a calculation.
    EXPECT_FALSE(Run([](TTeplDForm& f) {
        // Here row 9 does hold a value and is current, so it is the button alone that keeps the
        // row unchanged.
        Click(f, "BitBtnRas");
        Click(f, "BitBtnVyx");
    }));
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), QStringLiteral("old"));
    EXPECT_TRUE(g.Cells(dcName, row).isEmpty());
}

// The flow of 1e300 filled the table with "inf" and "Выбор" wrote it into
// the branch; a refused "Расчет" left the earlier table to be chosen.
TEST_F(ThermalDialogRun, ARefusedCalculationLeavesNothingToChoose) {
    // A number too large, a zero, a word and an empty field: each is refused in a different way,
    // and all must end with the same empty table.
    for (const char* flow : {"1e300", "0", "abc", ""}) {
        SCOPED_TRACE(flow);
        QStringList shown;
        MessageCallback = [&](const QString& m) { shown << m; };
        EXPECT_FALSE(Run([&](TTeplDForm& f) {
            Click(f, "BitBtnRas");
            f.Edit6->setText(QString::fromLatin1(flow));
            Click(f, "BitBtnRas");
            // Goes back to the row that held the value for 90 minutes after the first, good
            // calculation; a table left over from it would be stored by the click below.
            f.Grid().SetCurrent(1, 9);
            QApplication::processEvents();
            if (std::string(flow) == "1e300")
                vztest::SaveShot(f.grab(), QStringLiteral("vz_thermal_dialog_refused.png"));
            Click(f, "BitBtnVyb");
        }));
        MessageCallback = nullptr;
        // The single message comes from the second calculation. The first one succeeds, and
        // choosing from an empty row adds no message of its own.
        EXPECT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        EXPECT_EQ(g.Cells(dcNaturalDraught, row), QStringLiteral("old"));
        EXPECT_TRUE(g.Cells(dcName, row).isEmpty());
    }
}

TEST_F(ThermalDialogRun, LooksRightOnScreen) {
    EXPECT_TRUE(Run([&](TTeplDForm& f) {
        Click(f, "BitBtnRas");
        f.resize(560, 420);
        // Lets the resize and the repaint happen before the picture is taken.
        QApplication::processEvents();
        vztest::SaveShot(f.grab(), QStringLiteral("vz_thermal_dialog.png"));
        Click(f, "BitBtnVyb");
    }));
    // No row was selected, so the choice is the row 9 set by the calculation.
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), Expected(90));
}

} // namespace
