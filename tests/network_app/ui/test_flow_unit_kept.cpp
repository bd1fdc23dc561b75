// A switch of the flow unit changes how a flow is shown, never the air: a
// measured flow reads the same air in either unit, through a data file of
// the other unit and through Сохранить and Открыть, and reads as typed after
// a switch there and back; the last run's flows read as the run wrote them
// after a switch there and back, the consumers' supply is the same in both
// units, and the reports print in the unit shown.
#include "ReportWindowFixture.h"
#include "TestSupport.h"

#include "ACodePage.h"
#include "CadLog.h"
#include "CadMainWin.h"
#include "SchemeConsistency.h"
#include "TablesText.h"
#include "TextReports.h"
#include "fSettings.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>

namespace {

class FlowUnitKeptTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        Utils_SetDecimalSeparator(QLatin1Char(','));
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        ReportWindowTest::TearDown();
    }
    TGBranch* Branch(int32_t number) { return Doc().BranchAt(Doc().IndexOfBranchNumber(number)); }
    // The measured flow of the branch as its property row shows it.
    QString MeasuredFlowShown(int32_t number) {
        SelectBranch(number);
        RefreshPropertyGrid();
        QTableWidget* g = DrawWin->PropGrid;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text() == QStringLiteral("Факт.расход"))
                return g->item(r, 1) ? g->item(r, 1)->text() : QString();
        return QStringLiteral("<no row>");
    }
    // Types the text into the branch's row "Факт.расход" (or leaves the row
    // as it stands, without a text) and presses Enter, as the user does.
    void EnterMeasuredFlow(int32_t number, const QString* typed) {
        SelectBranch(number);
        RefreshPropertyGrid();
        QTableWidget* g = DrawWin->PropGrid;
        int row = -1;
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, 0) && g->item(r, 0)->text() == QStringLiteral("Факт.расход"))
                row = r;
        ASSERT_GT(row, 0);
        g->setFocus();
        g->setCurrentCell(row, 1);
        g->editItem(g->item(row, 1));
        auto* editor = g->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        if (typed)
            editor->setText(*typed);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &key);
        QApplication::processEvents();
        QApplication::processEvents();
    }
    QStringList Column(const TAStringGrid& g, int col) const {
        QStringList out;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            out << g.Cells(col, r);
        return out;
    }
};

// A measured flow typed in one unit, then switched, saved and opened, and a
// data file of the other unit imported: the mark reads the same air each
// time, and the number typed when the unit it was typed in is shown again.
TEST_F(FlowUnitKeptTest, AMeasuredFlowKeepsItsAir) {
    const struct {
        const char* name;
        int typedUnits;
        int32_t typed;
        const char* inOther; // shown in the other unit
    } cases[] = {
        {"68 m3/s", 1, 68, "4080"},
        {"125 m3/min", 60, 125, "2,08"},
        {"4080 m3/min", 60, 4080, "68"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ASSERT_EQ(CalcSettings.UnitsFactor, 1);
        // The data file of the example, in m3/s.
        const QString dan = dir.filePath(QStringLiteral("пример.dan"));
        ASSERT_TRUE(WriteFileBytes(dan, CodePage1251::encode(WriteNetworkTablesText(false))));
        const int other = c.typedUnits == 1 ? 60 : 1;
        if (c.typedUnits != 1)
            ChooseFlowUnit(c.typedUnits);
        TGBranch* b = Branch(12);
        ASSERT_NE(b, nullptr);
        b->FlowMark.Value = c.typed;
        b->FlowMark.MarkVisible = 1;
        const QString typed = QString::number(c.typed);
        EXPECT_EQ(MeasuredFlowShown(12), typed);

        ChooseFlowUnit(other);
        EXPECT_EQ(MeasuredFlowShown(12), QString::fromUtf8(c.inOther));
        ChooseFlowUnit(c.typedUnits);
        EXPECT_EQ(MeasuredFlowShown(12), typed);

        // Saved in the other unit and opened again.
        ChooseFlowUnit(other);
        SaveAndReopenAs(dir.filePath(QStringLiteral("факт.grh")));
        ASSERT_EQ(CalcSettings.UnitsFactor, other);
        EXPECT_EQ(MeasuredFlowShown(12), QString::fromUtf8(c.inOther));
        ChooseFlowUnit(c.typedUnits);
        EXPECT_EQ(MeasuredFlowShown(12), typed);

        // In m3/min, the example's own data of m3/s imported: the program
        // turns to m3/s, the mark to the same air in m3/s.
        ChooseFlowUnit(60);
        const QString perMinute = MeasuredFlowShown(12);
        openAnswer = dan;
        SchemeModified = DataGridModified = TablesModified = false;
        BoxAnswers().push_back(ID::YES);
        ASSERT_TRUE(OpenDataFileDialog());
        BoxAnswers().clear();
        ASSERT_EQ(CalcSettings.UnitsFactor, 1);
        EXPECT_EQ(MeasuredFlowShown(12), c.typedUnits == 1 ? typed : QString::fromUtf8(c.inOther))
            << "in m3/min it read " << perMinute.toStdString();
        NewScheme();
    }
}

// A measured flow typed into the branch's property row, Enter: the air
// typed, shown after Enter and after Сохранить and Открыть (a figure the
// file cannot keep rounded, and said); a text that is no number refused
// naming the row; a figure confirmed as it stands keeps the flow kept.
TEST_F(FlowUnitKeptTest, AMeasuredFlowTypedIsKeptAsTyped) {
    const struct {
        const char* name;
        int units;       // shown while typing
        int32_t was;     // the flow before, in m3/min (-1: none)
        const char* typed; // nullptr: the row confirmed as it stands
        const char* shown; // after Enter and after Открыть
        const char* said;  // the message box, empty for none
    } cases[] = {
        {"12,6 m3/s", 1, -1, "12,6", "12,6", ""},
        {"2,5 m3/s", 1, -1, "2,5", "2,5", ""},
        {"12,6 m3/min", 60, -1, "12,6", "13",
         "Факт.расход 12,6 м3/мин сохранен как 13 м3/мин: файл схемы хранит расход целым "
         "числом."},
        {"abc", 1, 125, "abc", "2,08",
         "Поле \"Факт.расход\": \"abc\" не является числом. Введите число."},
        {"2,08 confirmed", 1, 125, nullptr, "2,08", ""},
        {"2.08 typed", 1, 125, "2.08", "2,08", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        ASSERT_EQ(CalcSettings.UnitsFactor, 1);
        if (c.was != -1) {
            // 125 m3/min, given in m3/min, read in m3/s.
            ChooseFlowUnit(60);
            Branch(12)->FlowMark.Value = c.was;
            Branch(12)->FlowMark.MarkVisible = 1;
            ChooseFlowUnit(1);
        }
        if (c.units != 1)
            ChooseFlowUnit(c.units);
        BoxCalls().clear();
        const QString typed = c.typed ? QString::fromUtf8(c.typed) : QString();
        EnterMeasuredFlow(12, c.typed ? &typed : nullptr);
        EXPECT_EQ(BoxTexts(), *c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList());
        EXPECT_EQ(MeasuredFlowShown(12), QString::fromUtf8(c.shown));
        EXPECT_NE(Branch(12)->FlowMark.Value, 0);
        if (c.was != -1) {
            // The flow kept is the one given, 125 m3/min.
            ChooseFlowUnit(60);
            EXPECT_EQ(MeasuredFlowShown(12), QStringLiteral("125"));
            ChooseFlowUnit(c.units);
        }
        SaveAndReopenAs(dir.filePath(QStringLiteral("факт.grh")));
        ASSERT_EQ(CalcSettings.UnitsFactor, c.units);
        EXPECT_EQ(MeasuredFlowShown(12), QString::fromUtf8(c.shown));
        if (c.units != 1)
            ChooseFlowUnit(1);
        NewScheme();
    }
}

// The last run's flows switched to m3/min and back without a run read as
// the run wrote them, in the grids, on the scheme and in the reports; the
// consumers' supply is the same in both units.
TEST_F(FlowUnitKeptTest, TheRunsFlowsSwitchedThereAndBackReadAsBefore) {
    const TNetworkTables& t = NetworkTables();
    for (const int runUnits : {1, 60}) {
        SCOPED_TRACE(runUnits);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        if (runUnits != 1)
            ChooseFlowUnit(runUnits);
        Trigger("Zad_ER");
        ASSERT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
        const QStringList flows = Column(t.TablData, dcFlowNormal);
        const QStringList fans = Column(t.TablVen, vcFlow);
        const QStringList supply = Column(t.TablConsumers, ccProvision);
        ASSERT_FALSE(supply.filter(QRegularExpression(QStringLiteral("\\d"))).isEmpty());

        const int other = runUnits == 1 ? 60 : 1;
        ChooseFlowUnit(other);
        EXPECT_EQ(Column(t.TablConsumers, ccProvision), supply);
        // The text report of the consumers is in the unit shown.
        const QString report = ModalReport("N19");
        EXPECT_TRUE(
            report.contains(other == 1 ? QStringLiteral("куб.м/с") : QStringLiteral("куб.м/м")))
            << report.toStdString();
        EXPECT_FALSE(
            report.contains(other == 1 ? QStringLiteral("куб.м/м") : QStringLiteral("куб.м/с")))
            << report.toStdString();

        ChooseFlowUnit(runUnits);
        EXPECT_EQ(Column(t.TablData, dcFlowNormal), flows);
        EXPECT_EQ(Column(t.TablVen, vcFlow), fans);
        EXPECT_EQ(Column(t.TablConsumers, ccProvision), supply);
        const TGBranch* b12 = Branch(12);
        ASSERT_NE(b12, nullptr);
        EXPECT_EQ(b12->DataBox.Texts[0], t.TablData.Cells(dcFlowNormal, FindBranchRow(12)));
        NewScheme();
    }
}

// The example run, saved in one unit and opened again, shown in either: the
// flows, the fans' flows, the consumers' flows and supply and the consumer
// report read as the run showed them in that unit, a fixed flow held
// exactly at 100,0 %, and the air behind every flow is the run's own.
TEST_F(FlowUnitKeptTest, TheRunsFiguresReadTheSameAfterSaveAndOpen) {
    const TNetworkTables& t = NetworkTables();
    const struct {
        const char* name;
        int runUnits, savedUnits, shownUnits;
    } cases[] = {
        {"run, saved and read in m3/s", 1, 1, 1},
        {"run, saved and read in m3/min", 60, 60, 60},
        {"run in m3/s, saved in m3/min, read in m3/s", 1, 60, 1},
        {"run and saved in m3/min, read in m3/s", 60, 60, 1},
        {"run and saved in m3/s, read in m3/min", 1, 1, 60},
    };
    auto airs = [](const TAStringGrid& g, int col) {
        QStringList out;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            double air = 0;
            out << (g.CellNumber(col, r, air) ? QString::number(air, 'g', 17) : QString());
        }
        return out;
    };
    const QString file = dir.filePath(QStringLiteral("расчет.grh"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        if (c.runUnits != 1)
            ChooseFlowUnit(c.runUnits);
        Trigger("Zad_ER");
        ASSERT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
        if (c.shownUnits != c.runUnits)
            ChooseFlowUnit(c.shownUnits);
        const QStringList flows = Column(t.TablData, dcFlowNormal);
        const QStringList fans = Column(t.TablVen, vcFlow);
        const QStringList consumers = Column(t.TablConsumers, ccComputed);
        const QStringList supply = Column(t.TablConsumers, ccProvision);
        const QStringList air = airs(t.TablData, dcFlowNormal);
        // The consumer report as laid out from the grid's flows.
        const QStringList report = KeptConsumerReportLines(t.TablData, c.shownUnits);
        ASSERT_FALSE(air.filter(QRegularExpression(QStringLiteral("\\d"))).isEmpty());

        if (c.savedUnits != c.shownUnits)
            ChooseFlowUnit(c.savedUnits);
        SaveAndReopenAs(file);
        ASSERT_EQ(CalcSettings.UnitsFactor, c.savedUnits);
        if (c.shownUnits != c.savedUnits)
            ChooseFlowUnit(c.shownUnits);
        EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
        // The consumers' page as the data window shows it.
        NetworkTables().RebuildConsumers();
        EXPECT_EQ(Column(t.TablData, dcFlowNormal), flows);
        EXPECT_EQ(Column(t.TablVen, vcFlow), fans);
        EXPECT_EQ(Column(t.TablConsumers, ccComputed), consumers);
        EXPECT_EQ(Column(t.TablConsumers, ccProvision), supply);
        EXPECT_EQ(airs(t.TablData, dcFlowNormal), air);
        EXPECT_EQ(KeptConsumerReportLines(t.TablData, c.shownUnits), report);
        for (int r = t.TablConsumers.FixedRows(); r < t.TablConsumers.RowCount(); ++r)
            if (t.TablConsumers.Cells(ccType, r).trimmed() == QStringLiteral("=")) {
                EXPECT_EQ(t.TablConsumers.Cells(ccProvision, r).trimmed().replace(',', '.'),
                          QStringLiteral("100.0"))
                    << "fixed flow " << t.TablConsumers.Cells(ccNumber, r).toStdString();
            }
        NewScheme();
    }
}

// A fixed flow the run holds exactly is supplied at 100,0 % in either unit.
TEST_F(FlowUnitKeptTest, AFixedFlowHeldReadsAHundredPercent) {
    const TNetworkTables& t = NetworkTables();
    for (const int units : {1, 60}) {
        SCOPED_TRACE(units);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        if (units != 1)
            ChooseFlowUnit(units);
        Trigger("Zad_ER");
        bool seen = false;
        for (int r = t.TablConsumers.FixedRows(); r < t.TablConsumers.RowCount(); ++r) {
            if (t.TablConsumers.Cells(ccType, r).trimmed() != QStringLiteral("="))
                continue;
            seen = true;
            EXPECT_EQ(t.TablConsumers.Cells(ccProvision, r).trimmed().replace(',', '.'),
                      QStringLiteral("100.0"))
                << "consumer " << t.TablConsumers.Cells(ccNumber, r).toStdString();
        }
        EXPECT_TRUE(seen);
        NewScheme();
    }
}

} // namespace
