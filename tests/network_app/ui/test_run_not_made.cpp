// A run that is not made, on the example mine as a user meets it: the header
// above the scheme says so and why, in the error colour, and no flow,
// velocity, depression or pressure of the run before stays on the scheme, in
// the grids or in the reports; once the slip is mended the run gives this
// data's flows. The data window and the scheme's data grid refuse what such
// a run cannot take: a number another row has, a text that is no number.
//
// VZ_GRAB_DIR=<folder> saves the pictures the tests look at.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIGrid.h"
#include "AUtils.h"
#include "CadLog.h"
#include "CadProps.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentInput.h"
#include "VentPressure.h"
#include "VentRun.h"
#include "fData.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>

namespace {

TAStringGrid& data() {
    return NetworkTables().TablData;
}

class RunNotMadeTest : public ExampleOnScreenTest {
protected:
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        ExampleOnScreenTest::TearDown();
    }
    static QString Header() { return DrawWin->PanelSost->text(); }
    static QColor HeaderColour() {
        return DrawWin->PanelSost->palette().color(QPalette::WindowText);
    }
    static double Flow(int32_t branch) {
        return TextToFloatDef(data().Cells(dcFlowNormal, FindBranchRow(branch)), 0.0);
    }
    TGBranch* Figure(int32_t branch) { return Doc().BranchAt(Doc().IndexOfBranchNumber(branch)); }

    // The text typed into a cell of a grid of the data window, with Enter.
    static void TypeIntoDataWindow(TAUIStringGrid* view, int row, int col, const QString& text) {
        RVForm->show();
        RVForm->SetActivePage(view == RVForm->TablDavl ? rvpNodes : rvpNetwork);
        ProcessEvents();
        TypeIntoGridCell(view, col, row, text);
    }

    // The text typed into a row of the page "Расчет" of the selected branch,
    // with Enter.
    static void TypeIntoSchemeDataGrid(int row, const QString& text) {
        QTableWidget* grid = DrawWin->DataGrid;
        DrawWin->ShowPropertyPanel();
        for (QTabWidget* tabs : DrawWin->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(grid))
                    tabs->setCurrentIndex(i);
        ProcessEvents();
        TypeIntoPropertyRow(grid, row, text);
    }

    void SelectOnScheme(int32_t branch) {
        Doc().Select(Doc().IndexOfBranchNumber(branch));
        RefreshPropertyGrid();
        ProcessEvents();
    }

    // The header says the run was not made and why; nothing a run computes
    // is shown anywhere.
    void ExpectNothingComputedShown(const QString& reason) {
        const QString header = kRunNotMadeText + reason;
        EXPECT_EQ(Header(), header);
        EXPECT_EQ(HeaderColour(), ErrorTextColor());
        EXPECT_EQ(HeaderColour(), LogLineColor(QStringLiteral("E: ")));

        const TNetworkTables& t = NetworkTables();
        int rows = 0;
        for (int r = data().FixedRows(); r < data().RowCount(); ++r) {
            if (CellInt(data(), dcNumber, r) <= 0)
                continue;
            ++rows;
            for (int col : {dcFlowNormal, dcFlowEmergency, dcVelocity, dcDepression, dcGasPercent})
                EXPECT_EQ(data().Cells(col, r), QString())
                    << "column " << col << " branch " << data().Cells(dcNumber, r).toStdString();
        }
        EXPECT_GT(rows, 50);
        for (int r = t.TablVen.FixedRows(); r < t.TablVen.RowCount(); ++r) {
            EXPECT_EQ(t.TablVen.Cells(vcFlow, r), QString()) << r;
            EXPECT_EQ(t.TablVen.Cells(vcDepression, r), QString()) << r;
        }
        for (int r = t.TablDavl.FixedRows(); r < t.TablDavl.RowCount(); ++r)
            EXPECT_EQ(t.TablDavl.Cells(ncPressure, r), QString()) << r;
        for (int r = t.TablConsumers.FixedRows(); r < t.TablConsumers.RowCount(); ++r)
            EXPECT_EQ(t.TablConsumers.Cells(ccComputed, r), QString()) << r;
        EXPECT_EQ(RVForm->MemoDavl->toPlainText(), QString());

        // The scheme's labels: flows, velocities and node pressures.
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0) {
                EXPECT_EQ(b->DataBox.Texts[0], QString()) << "branch " << b->Number;
                EXPECT_EQ(b->DataBox.Texts[2], QString()) << "branch " << b->Number;
                EXPECT_EQ(b->ActualFlow, 0.0) << "branch " << b->Number;
            }
        for (const auto& n : Doc().Nodes.Items)
            EXPECT_EQ(n.PressureText, QString()) << "node " << n.Number;

        // The property grid of branch 1.
        SelectOnScheme(1);
        EXPECT_EQ(DrawWin->DataGrid->item(dcFlowNormal, 1)->text(), QString());
        EXPECT_EQ(DrawWin->DataGrid->item(dcVelocity, 1)->text(), QString());

        // The reports: the result list says why and lists no consumer's
        // flow; the node pressures have their heading alone.
        ASSERT_GE(ResultList.size(), 2);
        EXPECT_EQ(ResultList[0], QStringLiteral("ЕСТЕСТВЕННОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ"));
        EXPECT_EQ(ResultList[1], header);
        const QRegularExpression consumerRow(QStringLiteral("^!\\s*\\d+\\s*!"));
        for (const QString& line : ResultList)
            EXPECT_FALSE(consumerRow.match(line).hasMatch()) << line.toStdString();
        QString pressures;
        int lines = 0;
        NodePressureTabText(pressures, lines);
        EXPECT_EQ(pressures.count(QLatin1Char('\n')), 1) << pressures.toStdString();
    }

    // The whole window, as the user sees it after the run.
    static void Shot(const QString& name) {
        DrawWin->PaintBox1->grab();
        vztest::SaveShot(DrawWin->grab().toImage(), name);
    }
};

// ---- the run after a number typed twice

// A renumbering slip brings a branch number twice into the data (the grids
// refuse it now; a data file still can carry it) while the resistance of
// branch 1 was made ten times larger: the run is refused, the header says
// why (the drawn branch the data lost), and 66,98 no longer stands beside
// the new resistance. With the
// number put back the run gives the flows of the new resistance, and with
// the old resistance the example's flows again.
TEST_F(RunNotMadeTest, ANumberTwiceRefusesTheRunAndTheMendedDataRunsAgain) {
    const struct {
        int32_t Renumbered;
        int32_t Into;
    } cases[] = {{9, 13}, {54, 55}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Renumbered << " -> " << c.Into);
        Trigger("Zad_ER");
        ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        ASSERT_NEAR(Flow(1), 66.98, 0.005);
        const int row1 = FindBranchRow(1);
        const QString resistance = data().Cells(dcResistance, row1);
        ASSERT_NEAR(TextToFloatDef(resistance, 0), 0.0021, 1e-9);

        TypeIntoDataWindow(RVForm->TablData, row1, dcResistance, QStringLiteral("0,021"));
        ASSERT_EQ(data().Cells(dcResistance, row1), QStringLiteral("0,021"));
        const int slipRow = FindBranchRow(c.Renumbered);
        ASSERT_GE(slipRow, 0);
        ASSERT_GE(FindBranchRow(c.Into), 0);
        data().SetCells(dcNumber, slipRow, QString::number(c.Into));

        BoxCalls().clear();
        Trigger("Zad_ER");
        // The drawing is compared with the changed table first, as after an
        // open: the drawn branch the table no longer has refuses the run.
        const QString reason = QStringLiteral("Ветви %1 нет в расчетных данных").arg(c.Renumbered);
        EXPECT_EQ(LogLines().filter(reason).size(), 1) << LogLines().join('\n').toStdString();
        ExpectNothingComputedShown(reason);
        Shot(QStringLiteral("run_not_made_%1_%2.png").arg(c.Renumbered).arg(c.Into));

        // The slip mended: this data's flows.
        data().SetCells(dcNumber, slipRow, QString::number(c.Renumbered));
        Trigger("Zad_ER");
        EXPECT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
        EXPECT_EQ(HeaderColour(), QColor(Qt::black));
        EXPECT_NEAR(Flow(1), 35.46, 0.005);
        EXPECT_EQ(Figure(1)->DataBox.Texts[0], data().Cells(dcFlowNormal, row1));
        SelectOnScheme(1);
        EXPECT_NEAR(TextToFloatDef(DrawWin->DataGrid->item(dcFlowNormal, 1)->text(), 0), 35.46,
                    0.005);
        EXPECT_FALSE(RVForm->MemoDavl->toPlainText().isEmpty());
        Shot(QStringLiteral("run_mended_%1_%2.png").arg(c.Renumbered).arg(c.Into));

        // And the example's own resistance: its flows.
        data().SetCells(dcResistance, row1, resistance);
        Trigger("Zad_ER");
        EXPECT_NEAR(Flow(1), 66.98, 0.005);
        EXPECT_EQ(Figure(1)->DataBox.Texts[0], data().Cells(dcFlowNormal, row1));
    }
}

// ---- the run after a resistance or a fan erased

// Branch 2's resistance erased in the data window (it has no coefficient to
// compute one from), or a fan row added with "+" and given only its branch:
// the run is refused by the branch, not solved with a short circuit or a fan
// of no pressure; with the cell or the row put back the example's flows
// return.
TEST_F(RunNotMadeTest, AnErasedResistanceOrAFanRowWithoutItsFanRefusesTheRun) {
    Trigger("Zad_ER");
    ASSERT_NEAR(Flow(1), 66.98, 0.005);
    TAStringGrid& fans = NetworkTables().TablVen;
    const int32_t fan = CellInt(fans, vcNumber, fans.FixedRows());
    ASSERT_GT(fan, 0);

    const int row2 = FindBranchRow(2);
    const QString resistance = data().Cells(dcResistance, row2);
    ASSERT_FALSE(resistance.isEmpty());
    ASSERT_TRUE(data().Cells(dcAeroCoef, row2).trimmed().isEmpty());
    TypeIntoDataWindow(RVForm->TablData, row2, dcResistance, QString());
    ASSERT_EQ(data().Cells(dcResistance, row2), QString());
    Trigger("Zad_ER");
    ExpectNothingComputedShown(QStringLiteral("Ошибка: ветвь 2 не задано сопротивление выработки, "
                                              "и оно не вычисляется: нужны длина, сечение и "
                                              "К.аэр больше 0"));
    data().SetCells(dcResistance, row2, resistance);
    Trigger("Zad_ER");
    EXPECT_NEAR(Flow(1), 66.98, 0.005);

    RVForm->show();
    RVForm->SetActivePage(rvpFans);
    fans.SetCurrent(vcNumber, fans.FixedRows());
    RVForm->btnVenAdd->click();
    const int added = fans.FixedRows() + 1;
    TypeIntoGridCell(RVForm->TablVen, vcNumber, added, QString::number(fan));
    ASSERT_EQ(fans.Cells(vcNumber, added), QString::number(fan));
    // A second row for the fan's branch: neither curve is taken without a word.
    Trigger("Zad_ER");
    ExpectNothingComputedShown(QStringLiteral("Ошибка: ") + FanRowsRepeatedText(fan, 1, 2));
    RVForm->btnVenDelete->click();
    Trigger("Zad_ER");
    EXPECT_NEAR(Flow(1), 66.98, 0.005);

    // The fan's one row with its curve erased.
    const QString a = fans.Cells(vcA, fans.FixedRows());
    const QString b = fans.Cells(vcB, fans.FixedRows());
    const QString c = fans.Cells(vcC, fans.FixedRows());
    for (int col : {vcA, vcB, vcC})
        fans.SetCells(col, fans.FixedRows(), QString());
    Trigger("Zad_ER");
    ExpectNothingComputedShown(QStringLiteral("Ошибка: ветвь %1: вентилятор не задан (коэффициенты "
                                              "А, В, С не заполнены)")
                                   .arg(fan));
    fans.SetCells(vcA, fans.FixedRows(), a);
    fans.SetCells(vcB, fans.FixedRows(), b);
    fans.SetCells(vcC, fans.FixedRows(), c);
    Trigger("Zad_ER");
    EXPECT_NEAR(Flow(1), 66.98, 0.005);
}

// ---- the run after a dead end

// A branch deleted on the scheme leaves a node with one branch: the check
// of scheme and data refuses the run, the header names the node and the
// reason, and the flow of the branch left at the node is gone with all the
// others.
TEST_F(RunNotMadeTest, ADeadEndRefusesTheRunAndSaysWhere) {
    Trigger("Zad_ER");
    ASSERT_EQ(Header(), QStringLiteral("Нормальное воздухораспределение"));
    // A branch whose end node, not at the surface, has one other branch
    // (leaving it).
    QHash<int32_t, int> use;
    QSet<int32_t> surface;
    for (const auto& n : Doc().Nodes.Items)
        if (n.NodeKind == 1)
            surface << n.Number;
    for (int i = 0; i < Doc().Count(); ++i)
        if (const TGBranch* b = Doc().BranchAt(i); b && b->Number > 0)
            ++use[b->StartNode], ++use[b->EndNode];
    int32_t deleted = 0, node = 0, left = 0;
    for (int i = 0; i < Doc().Count() && !deleted; ++i) {
        const TGBranch* b = Doc().BranchAt(i);
        if (!b || b->Number <= 0 || use[b->EndNode] != 2 || surface.contains(b->EndNode))
            continue;
        // Its start node keeps two branches or more: one dead end alone.
        if (use[b->StartNode] < 4 && !surface.contains(b->StartNode))
            continue;
        for (int j = 0; j < Doc().Count(); ++j)
            if (const TGBranch* o = Doc().BranchAt(j);
                o && o != b && o->Number > 0 && o->StartNode == b->EndNode) {
                deleted = b->Number;
                node = b->EndNode;
                left = o->Number;
            }
    }
    ASSERT_GT(deleted, 0);
    ASSERT_FALSE(Figure(left)->DataBox.Texts[0].isEmpty());

    SelectOnScheme(deleted);
    BoxAnswers().push_back(ID::YES);
    Trigger("btnDelete");
    ASSERT_LT(Doc().IndexOfBranchNumber(deleted), 0);
    ASSERT_LT(FindBranchRow(deleted), 0);

    Trigger("Zad_ER");
    ExpectNothingComputedShown(
        QStringLiteral("узел %1: В узле только исходящие ветви, если это узел поверхности, "
                       "укажите это в свойствах узла")
            .arg(node) +
        kDeadEndWayOut);
    // The way out names the command by the menu path the window has.
    QStringList paths;
    for (const QMenu* menu : DrawWin->findChildren<QMenu*>())
        for (const QAction* a : menu->actions())
            if (a->objectName() == QStringLiteral("Serv_UdTupik"))
                paths << menu->title().remove(QLatin1Char('&')) + QStringLiteral(" → ") + a->text();
    ASSERT_EQ(paths.size(), 1);
    EXPECT_TRUE(kDeadEndWayOut.contains(paths[0])) << paths[0].toStdString();
    EXPECT_EQ(Figure(left)->DataBox.Texts[0], QString());
    Shot(QStringLiteral("run_not_made_dead_end.png"));
}

// ---- the data window refuses a number another row has

struct TNumberCase {
    const char* Name;
    bool Nodes;       // the node grid, else the branch grid
    int32_t Row;      // the row of this branch or node
    const char* Text; // typed into its number
    bool Taken;
};
void PrintTo(const TNumberCase& c, std::ostream* os) {
    *os << c.Name;
}

class DataWindowNumber : public RunNotMadeTest,
                         public ::testing::WithParamInterface<TNumberCase> {};

TEST_P(DataWindowNumber, ANumberInUseIsRefusedAndTheOldOneKept) {
    const TNumberCase& c = GetParam();
    TAStringGrid& g = c.Nodes ? NetworkTables().TablDavl : data();
    const int col = c.Nodes ? int(ncNumber) : int(dcNumber);
    const int row = c.Nodes ? FindNodeRow(c.Row) : FindBranchRow(c.Row);
    ASSERT_GE(row, 0);
    DataGridModified = false;
    BoxCalls().clear();
    TypeIntoDataWindow(c.Nodes ? RVForm->TablDavl : RVForm->TablData, row, col,
                       QString::fromUtf8(c.Text));
    const QString typed = QString::fromUtf8(c.Text);
    if (c.Taken) {
        EXPECT_EQ(g.Cells(col, row), typed);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        return;
    }
    EXPECT_EQ(g.Cells(col, row), QString::number(c.Row));
    const QString message = c.Nodes ? NodeNumberInUseText(c.Row, typed.toInt())
                                    : QStringLiteral("Значение ветви уже используется");
    EXPECT_EQ(BoxTexts(), QStringList{message});
    if (!c.Nodes) {
        EXPECT_FALSE(DataGridModified);
    }
    vztest::SaveShot(RVForm->grab().toImage(), QStringLiteral("number_%1.png").arg(c.Name));
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, DataWindowNumber,
    ::testing::Values(TNumberCase{"Branch9Into13", false, 9, "13", false},
                      TNumberCase{"Branch54Into55", false, 54, "55", false},
                      TNumberCase{"Branch9Into13WithBlanks", false, 9, " 13 ", false},
                      TNumberCase{"Branch9IntoAFreeNumber", false, 9, "913", true},
                      TNumberCase{"Branch9KeepsItsOwn", false, 9, "9", true},
                      TNumberCase{"Node2IntoNode3", true, 2, "3", false},
                      TNumberCase{"Node2IntoAFreeNumber", true, 2, "902", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- the scheme's data grid refuses a text that is no number

struct TFieldCase {
    const char* Name;
    int Row;             // the row of the page "Расчет": the column of the data
    const char* Caption; // the field as the message names it
    const char* Text;
    bool Taken;
    QChar Separator;
};
void PrintTo(const TFieldCase& c, std::ostream* os) {
    *os << c.Name;
}

class SchemeDataField : public RunNotMadeTest, public ::testing::WithParamInterface<TFieldCase> {};

TEST_P(SchemeDataField, ATextThatIsNoNumberIsRefusedAndTheOldValueKept) {
    const TFieldCase& c = GetParam();
    Utils_SetDecimalSeparator(c.Separator);
    SelectOnScheme(9);
    const int row = FindBranchRow(9);
    const QString old = data().Cells(c.Row, row);
    const QString typed = QString::fromUtf8(c.Text);
    BoxCalls().clear();
    TypeIntoSchemeDataGrid(c.Row, typed);
    QTableWidget* grid = DrawWin->DataGrid;
    if (c.Taken) {
        EXPECT_EQ(data().Cells(c.Row, row), typed);
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        double value = 0;
        if (c.Row != dcName) {
            EXPECT_TRUE(TryTextToFloat(data().Cells(c.Row, row), value));
        }
        return;
    }
    EXPECT_EQ(data().Cells(c.Row, row), old);
    EXPECT_EQ(grid->item(c.Row, 1)->text(), NetworkTables().ShownCellText(data(), c.Row, old));
    // The message names the field and the numbers it takes, as the data
    // window's cell does.
    const QString range = c.Row == dcResistance ? QStringLiteral("от 0 до 1000000")
                          : c.Row == dcLength   ? QStringLiteral("от 0 до 100000")
                                                : QStringLiteral("от 0 до 1000");
    const QString message =
        c.Row == dcNumber
            ? QStringLiteral("Значение ветви уже используется")
            : QStringLiteral("Поле \"%1\": \"%2\" не является числом. Введите число %3.")
                  .arg(QString::fromUtf8(c.Caption), typed, range);
    EXPECT_EQ(BoxTexts(), QStringList{message});
    // The cell stays current for another try.
    EXPECT_EQ(grid->currentRow(), c.Row);
    vztest::SaveShot(DrawWin->grab().toImage(), QStringLiteral("field_%1.png").arg(c.Name));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, SchemeDataField,
    ::testing::Values(TFieldCase{"ResistanceLetters", dcResistance, "Сопрот. выраб.", "abc", false,
                                 ','},
                      TFieldCase{"LengthThreeParts", dcLength, "Длина м", "1,2,3", false, ','},
                      TFieldCase{"LengthThreePartsPoint", dcLength, "Длина м", "1.2.3", false, '.'},
                      TFieldCase{"SectionLetters", dcSection, "Сеч. кв.м", "5,3м", false, ','},
                      TFieldCase{"NumberInUse", dcNumber, "Номер ветви", "13", false, ','},
                      TFieldCase{"ResistanceComma", dcResistance, "", "0,021", true, ','},
                      TFieldCase{"ResistancePointOnComma", dcResistance, "", "0.021", true, ','},
                      TFieldCase{"LengthCommaOnPoint", dcLength, "", "12,5", true, '.'},
                      TFieldCase{"NameTakesText", dcName, "", "Штрек 1.2", true, ','}),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
