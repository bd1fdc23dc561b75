// The dialog "Расчет тепловой депрессии" driven as a user would: the table of
// times, the choice into column 18, cancel, and refused data.

#include "AUIGrid.h"
#include "TestSupport.h"
#include "AUtils.h"
#include "NetworkTables.h"
#include "fVentTeplD.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TBranchFireData Incline(const char* flow) {
    return {QStringLiteral("26"), QString::fromLatin1(flow), QStringLiteral("4"),
            QStringLiteral("10.4"), QStringLiteral("310"), QStringLiteral("Уклон 1-В")};
}

QString Expected(double tau) {
    return ReplaceComma(
               QString::asprintf("%6.2f", CheckedThermalDepression(tau, 310, 10.4, 4, 12.5)))
        .trimmed();
}

struct TUnitsCase {
    const char* Flow;
    int Units;
};

TEST(ThermalDialog, CalculationFillsTheTimesInTheUsersUnits) {
    const TUnitsCase cases[] = {{"12.5", 1}, {"750", 60}, {"-12.5", 1}, {"-750", 60}};
    for (const TUnitsCase& c : cases) {
        TTeplDForm form(Incline(c.Flow), c.Units);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Расчет тепловой депрессии"));
        TAStringGrid& g = form.Grid();
        ASSERT_EQ(g.RowCount(), 16);
        ASSERT_EQ(g.ColCount(), 2);
        EXPECT_EQ(g.Cells(0, 0), QStringLiteral("Время"));
        EXPECT_EQ(g.Cells(1, 0), QStringLiteral("Депрессия"));
        form.findChild<QPushButton*>(QStringLiteral("BitBtnRas"))->click();
        for (int k = 1; k <= 15; ++k) {
            EXPECT_EQ(g.Cells(0, k), QString::number(10 * k));
            EXPECT_EQ(g.Cells(1, k), Expected(10.0 * k)) << c.Flow << " row " << k;
        }
        EXPECT_EQ(g.Row(), 9);
        EXPECT_EQ(g.Col(), 1);
        EXPECT_EQ(form.ChosenDepression(), Expected(90));
    }
}

TEST(ThermalDialog, RefusedDataShowOneMessageAndNoValues) {
    QStringList shown;
    MessageCallback = [&](const QString& m) { shown << m; };
    TBranchFireData d = Incline("12.5");
    d.Section = QStringLiteral("0");
    TTeplDForm form(d, 1);
    form.BitBtnRasClick();
    MessageCallback = nullptr;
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
        EXPECT_EQ(shown, QStringList{QStringLiteral("Поле \"%1\": \"%2\" не является числом. "
                                                    "Введите число.")
                                         .arg(QString::fromUtf8(c.Caption),
                                              QString::fromUtf8(c.Text))});
        for (int k = 1; k <= 15; ++k)
            EXPECT_TRUE(form.Grid().Cells(1, k).isEmpty()) << c.Edit;
        EXPECT_TRUE(form.ChosenDepression().isEmpty());
    }
}

// ------------------------------------------------------------ the modal run

class ThermalDialogRun : public ::testing::Test {
protected:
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
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TTeplDForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            seenFont = form->font();
            act(*form);
        });
        return ThermalDepressionDialog(g, 1, font);
    }
    static void Click(TTeplDForm& f, const char* name) {
        f.findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }
    TNetworkTables t;
    TAStringGrid& g = t.TablData;
    int row = 0;
    QFont font{QStringLiteral("Liberation Serif"), 13};
    QFont seenFont;
};

TEST_F(ThermalDialogRun, ChoiceGoesIntoColumn18WithTheGridsFont) {
    EXPECT_TRUE(Run([](TTeplDForm& f) {
        EXPECT_EQ(f.findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(), QStringLiteral("26"));
        EXPECT_EQ(f.Edit5->text(), QStringLiteral("4"));
        f.Edit2->setText(QStringLiteral("Уклон 1-В"));
        Click(f, "BitBtnRas");
        f.Grid().SetCurrent(1, 3); // 30 minutes
        Click(f, "BitBtnVyb");
    }));
    EXPECT_EQ(seenFont.family(), font.family());
    EXPECT_EQ(seenFont.pointSize(), 13);
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), Expected(30));
    EXPECT_EQ(g.Cells(dcName, row), QStringLiteral("Уклон 1-В")); // was empty
    EXPECT_EQ(g.Cells(dcInclination, row), QStringLiteral("4"));
}

TEST_F(ThermalDialogRun, NothingChosenLeavesTheRow) {
    // "Выбор" before "Расчет": the time row holds no value.
    EXPECT_FALSE(Run([](TTeplDForm& f) {
        f.Grid().SetCurrent(1, 5);
        Click(f, "BitBtnVyb");
    }));
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), QStringLiteral("old"));
    // "Выход" after a calculation.
    EXPECT_FALSE(Run([](TTeplDForm& f) {
        Click(f, "BitBtnRas");
        Click(f, "BitBtnVyx");
    }));
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), QStringLiteral("old"));
    EXPECT_TRUE(g.Cells(dcName, row).isEmpty());
}

TEST_F(ThermalDialogRun, LooksRightOnScreen) {
    EXPECT_TRUE(Run([&](TTeplDForm& f) {
        Click(f, "BitBtnRas");
        f.resize(560, 420);
        QApplication::processEvents();
        vztest::SaveShot(f.grab(), QStringLiteral("vz_thermal_dialog.png"));
        Click(f, "BitBtnVyb");
    }));
    EXPECT_EQ(g.Cells(dcNaturalDraught, row), Expected(90));
}

} // namespace
