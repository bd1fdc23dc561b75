// What the user gave the run stays what it is: a fan row stands only for a
// branch that is a fan (refused where it is typed and at the run, and never
// shown with a fan's figures), an inclination typed into a branch row is
// neither rounded nor turned by a run, nor by the save after it, and an
// emergency regulator cleared stays cleared through every save.

#include "SchemeWindowFixture.h"

#include "AGridUtils.h"
#include "AUtils.h"
#include "GBranch.h"
#include "NetworkTables.h"
#include "fData.h"

#include <QApplication>
#include <QToolButton>

namespace {

class GivenValuesKeptTest : public ExampleOnScreenTest {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        ExampleOnScreenTest::TearDown();
    }
    static TNetworkTables& tables() { return NetworkTables(); }
    static int dataRow(int number) { return FindGridRowByInt(tables().TablData, dcNumber, number); }
};

} // namespace

TEST_F(GivenValuesKeptTest, AFanRowForABranchThatIsNoFanIsRefusedByName) {
    ASSERT_EQ(tables().TablData.Cells(dcType, dataRow(36)), "=");
    DrawWin->ShowDataWindow();
    RVForm->SetActivePage(rvpFans);
    ProcessEvents();
    TAStringGrid& fans = tables().TablVen;
    const int rows = fans.RowCount();
    RVForm->TablVen->setCurrentIndex(RVForm->TablVen->model()->index(rows - 1, vcNumber));
    RVForm->btnVenAdd->click();
    ASSERT_EQ(fans.RowCount(), rows + 1);
    const int row = rows;

    // Typed: refused by name, the cell stays empty. A fan's number is taken.
    BoxCalls().clear();
    TypeIntoGridCell(RVForm->TablVen, vcNumber, row, QStringLiteral("36"));
    ProcessEvents();
    EXPECT_TRUE(fans.Cells(vcNumber, row).isEmpty());
    EXPECT_EQ(BoxTexts(), QStringList{"Номер ветви 36: ветвь 36 не является вентилятором (тип "
                                      "\"=\"), строка вентилятора для нее не принимается."});
    BoxCalls().clear();
    TypeIntoGridCell(RVForm->TablVen, vcNumber, row, QStringLiteral("43"));
    EXPECT_EQ(fans.Cells(vcNumber, row), "43");
    EXPECT_TRUE(BoxTexts().isEmpty());

    // As a file may hold it: the run refuses it by name and writes no
    // figures on the fan page.
    fans.SetCells(vcNumber, row, QStringLiteral("36"));
    LogLines();
    Trigger("Zad_ER");
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(QStringLiteral("E: B;36: Ошибка: ветвь 36 не является вентилятором "
                                            "(тип \"=\"), строка вентилятора для нее не "
                                            "принимается")))
        << log.join('\n').toStdString();
    EXPECT_TRUE(fans.Cells(vcFlow, row).isEmpty());
    EXPECT_TRUE(fans.Cells(vcDepression, row).isEmpty());
}

TEST_F(GivenValuesKeptTest, AGivenInclinationStaysAsGivenThroughARunAndASave) {
    // Branch 9 runs between nodes with heights; branch 10 is given none and
    // gets the one the run works out.
    const int given = dataRow(9), workedOut = dataRow(10);
    tables().TablData.SetCells(dcInclination, given, QStringLiteral("-1,31"));
    tables().TablData.SetCells(dcInclination, workedOut, QString());
    Trigger("Zad_ER");
    ASSERT_FALSE(tables().TablData.Cells(dcFlowNormal, given).isEmpty())
        << LogLines().join('\n').toStdString();
    EXPECT_EQ(tables().TablData.Cells(dcInclination, given), "-1,31");
    const QString worked = tables().TablData.Cells(dcInclination, workedOut);

    // A second run keeps it too, and so does the save.
    Trigger("Zad_ER");
    EXPECT_EQ(tables().TablData.Cells(dcInclination, given), "-1,31");
    const QString saved = TempPath(QStringLiteral("уклон.grh"));
    saveAnswer = saved;
    ASSERT_TRUE(SaveSchemeAsCommand());
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(saved));
    EXPECT_EQ(tables().TablData.Cells(dcInclination, dataRow(9)), "-1,31");
    EXPECT_EQ(tables().TablData.Cells(dcInclination, dataRow(10)), worked);
}

namespace {

// What a run worked out is marked apart from what the user typed, and the
// save while a fire is shown keeps what the user cleared: an emergency
// regulator typed into branch 19, cleared while a fire in 18 is shown, is
// gone after Сохранить and Открыть, while the fixed flow's regulator the
// normal run found is kept.
TEST_F(GivenValuesKeptTest, ARegulatorClearedWhileAFireIsShownStaysClearedThroughASave) {
    TAStringGrid& data = tables().TablData;
    data.SetCells(dcCalcRegulator, dataRow(19), QStringLiteral("0,5"));
    Trigger("Zad_ER");
    EXPECT_TRUE(WorkedOutCell(data, dcInclination, dataRow(19)));
    EXPECT_FALSE(WorkedOutCell(data, dcCalcRegulator, dataRow(19)));
    EXPECT_TRUE(WorkedOutCell(data, dcCalcRegulator, dataRow(7)));
    const QString fixedRegulator = data.Cells(dcCalcRegulator, dataRow(7));
    ASSERT_FALSE(fixedRegulator.isEmpty());

    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == 18)
            Doc().Select(i);
    Trigger("Zad_Pojar");
    ASSERT_FALSE(data.Cells(dcFlowEmergency, dataRow(19)).isEmpty());
    data.SetCells(dcCalcRegulator, dataRow(19), QString());

    const QString saved = TempPath(QStringLiteral("регулятор.grh"));
    saveAnswer = saved;
    ASSERT_TRUE(SaveSchemeAsCommand());
    NewScheme();
    ASSERT_TRUE(OpenDocumentByName(saved));
    EXPECT_EQ(tables().TablData.Cells(dcCalcRegulator, dataRow(19)), QString());
    EXPECT_EQ(tables().TablData.Cells(dcCalcRegulator, dataRow(7)), fixedRegulator);
    EXPECT_TRUE(WorkedOutCell(tables().TablData, dcCalcRegulator, dataRow(7)));
    EXPECT_TRUE(WorkedOutCell(tables().TablData, dcInclination, dataRow(19)));
}

} // namespace
