// The cells of the calculation-data window over the example mine as a user
// types, copies and pastes them: a value its field cannot take is refused
// by name with what the field takes, a cell or a block copied with Ctrl+C
// goes back in with Ctrl+V (into the grid or into an open cell editor),
// each value checked as typed, and the consumer page says which run's
// flows it shows.
#include "ReportWindowFixture.h"

#include "AUtils.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "SeparatorParams.h"
#include "TablesText.h"
#include "fData.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

TAStringGrid& tableOf(TAUIStringGrid* view) {
    return *view->Grid();
}

// Ctrl and the key pressed on the widget.
void pressCtrl(QWidget* w, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
    QApplication::sendEvent(w, &release);
    ProcessEvents();
}

// The cell becomes current and alone selected, as a click makes it.
void clickCell(TAUIStringGrid* view, int col, int row) {
    view->setFocus();
    view->setCurrentIndex(view->model()->index(row, col));
    view->selectionModel()->select(view->model()->index(row, col),
                                   QItemSelectionModel::ClearAndSelect);
    ProcessEvents();
}

double number(const QString& text) {
    double v = 0;
    EXPECT_TRUE(TryTextToFloat(text, v)) << text.toStdString();
    return v;
}

class DataWindowCellsTest : public ReportWindowTest {
protected:
    void SetUp() override {
        ReportWindowTest::SetUp();
        m_sep = Utils_DecimalSeparator();
        Utils_SetDecimalSeparator(QLatin1Char(','));
        RVForm->resize(1100, 700);
        RVForm->show();
        ProcessEvents();
        BoxCalls().clear();
    }
    void TearDown() override {
        Utils_SetDecimalSeparator(m_sep);
        ReportWindowTest::TearDown();
    }
    // The page of the view shown, and its first data row.
    TAUIStringGrid* Page(int page, TAUIStringGrid* TRVForm::*view) {
        RVForm->SetActivePage(page);
        ProcessEvents();
        return RVForm->*view;
    }
    // The row of the branch in the branch table (2 when the number is 0).
    static int BranchRow(int32_t branch) { return branch ? FindBranchRow(branch) : kHeaderRows; }

    QChar m_sep;
};

struct TTypedCase {
    const char* Name;
    int Page;
    TAUIStringGrid* TRVForm::*View;
    int Col;
    int Row; // the row of the view (the goaf page: its value's row)
    const char* Typed;
    const char* Message;
};

} // namespace

// A value its field cannot take is refused as typed: the cell keeps its
// text, and one message names the field and its range or list.
TEST_F(DataWindowCellsTest, ATypedValueItsFieldCannotTakeIsRefusedByName) {
    const int row18 = FindBranchRow(18);
    ASSERT_GT(row18, 0);
    const TTypedCase cases[] = {
        {"type", rvpNetwork, &TRVForm::TablData, dcType, row18, "XX",
         "Поле \"Тип ветви\": \"XX\" не допускается. Допустимые значения: пусто (выработка), =, "
         "В, ВО, Р, ЕТ, ОЗ, ТЗ, ВМП, АУ, УП, ВР, ПЖ, ТВ, П=."},
        {"length text", rvpNetwork, &TRVForm::TablData, dcLength, row18, "abc",
         "Поле \"Длина м\": \"abc\" не является числом. Введите число от 0 до 100000."},
        {"length", rvpNetwork, &TRVForm::TablData, dcLength, row18, "-5",
         "Поле \"Длина м\": значение -5 недопустимо. Введите число от 0 до 100000."},
        {"people", rvpNetwork, &TRVForm::TablData, dcPeople, row18, "2,5",
         "Поле \"Количество людей\": \"2,5\" не является целым числом. Введите целое число от 0 "
         "до 100000."},
        {"caving", rvpGoaf, &TRVForm::TablVP, kVPValueCol, vpCaving, "5",
         "Поле \"Обрушаемость пород (1,2,3)\": \"5\" не допускается. Допустимые значения: 1, 2, "
         "3."},
        {"fan", rvpFans, &TRVForm::TablVen, vcA, kHeaderRows, "abc",
         "Поле \"Коэф. А\": \"abc\" не является числом. Введите число от -1000000 до 1000000."},
        {"node", rvpNodes, &TRVForm::TablDavl, ncZ, kHeaderRows, "abc",
         "Поле \"Вертикальная отметка Z\": \"abc\" не является числом. Введите число от -100000 "
         "до 100000."},
        {"consumer", rvpConsumers, &TRVForm::TablConsumers, ccType, kHeaderRows, "в",
         "Поле \"Тип ветви\": \"в\" не допускается. Допустимые значения: пусто (выработка), =, "
         "В, ВО, Р, ЕТ, ОЗ, ТЗ, ВМП, АУ, УП, ВР, ПЖ, ТВ, П=."},
    };
    for (const TTypedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TAUIStringGrid* view = Page(c.Page, c.View);
        const QString before = tableOf(view).Cells(c.Col, c.Row);
        BoxCalls().clear();
        TypeIntoGridCell(view, c.Col, c.Row, QString::fromUtf8(c.Typed));
        ProcessEvents();
        EXPECT_EQ(tableOf(view).Cells(c.Col, c.Row), before);
        EXPECT_EQ(BoxTexts(), QStringList{QString::fromUtf8(c.Message)});
    }
    // The branch 18 is still computed as it was typed before.
    EXPECT_NE(NetworkTables().TablData.Cells(dcType, row18).trimmed(), QStringLiteral("XX"));
}

// Ctrl+C on a cell and Ctrl+V on another copy its value, as typing it
// would: the data are changed and nothing is said.
TEST_F(DataWindowCellsTest, CtrlCAndCtrlVCopyACellsValue) {
    const struct {
        const char* Name;
        int Page;
        TAUIStringGrid* TRVForm::*View;
        int Col, From, To;
    } cases[] = {
        {"length", rvpNetwork, &TRVForm::TablData, dcLength, BranchRow(18), BranchRow(18) + 1},
        {"section", rvpNetwork, &TRVForm::TablData, dcSection, BranchRow(1), BranchRow(18)},
        {"goaf", rvpGoaf, &TRVForm::TablVP, kVPValueCol, vpSeamThickness, vpLumpDiameter},
        {"node", rvpNodes, &TRVForm::TablDavl, ncX, kHeaderRows, kHeaderRows + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TAUIStringGrid* view = Page(c.Page, c.View);
        TAStringGrid& g = tableOf(view);
        ASSERT_FALSE(g.Cells(c.Col, c.From).trimmed().isEmpty());
        g.SetCells(c.Col, c.To, QStringLiteral("1"));
        ASSERT_NE(number(g.Cells(c.Col, c.From)), 1.0);
        DataGridModified = false;
        BoxCalls().clear();
        clickCell(view, c.Col, c.From);
        pressCtrl(view, Qt::Key_C);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), ShownNumberText(g.Cells(c.Col, c.From)));
        clickCell(view, c.Col, c.To);
        pressCtrl(view, Qt::Key_V);
        EXPECT_EQ(number(g.Cells(c.Col, c.To)), number(g.Cells(c.Col, c.From)));
        EXPECT_TRUE(DataGridModified);
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        EXPECT_EQ(OpenCellEditor(view), nullptr);
    }
}

// A block of two rows copied from the table fills two rows from the cell
// it is pasted into, whether into the grid or into the cell's open editor,
// and no message speaks of what the text did not hold.
TEST_F(DataWindowCellsTest, ABlockPastedFillsItsRowsFromTheCell) {
    for (const bool intoEditor : {false, true}) {
        SCOPED_TRACE(intoEditor ? "into the editor" : "into the grid");
        TAUIStringGrid* view = Page(rvpNetwork, &TRVForm::TablData);
        TAStringGrid& g = tableOf(view);
        const int from = BranchRow(1), to = BranchRow(18);
        // Length and section of two rows, copied as a block.
        view->setFocus();
        view->setCurrentIndex(g.index(from, dcLength));
        view->selectionModel()->select(
            QItemSelection(g.index(from, dcLength), g.index(from + 1, dcSection)),
            QItemSelectionModel::ClearAndSelect);
        pressCtrl(view, Qt::Key_C);
        const QString block = QGuiApplication::clipboard()->text();
        EXPECT_EQ(block.count(QLatin1Char('\n')), 1) << block.toStdString();
        EXPECT_EQ(block.count(QLatin1Char('\t')), 2) << block.toStdString();
        for (int r : {to, to + 1})
            for (int c : {dcLength, dcSection})
                g.SetCells(c, r, QStringLiteral("1"));
        DataGridModified = false;
        BoxCalls().clear();

        clickCell(view, dcLength, to);
        if (intoEditor) {
            view->edit(g.index(to, dcLength));
            ProcessEvents();
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            ASSERT_NE(editor, nullptr);
            pressCtrl(editor, Qt::Key_V);
        } else {
            pressCtrl(view, Qt::Key_V);
        }
        for (int k : {0, 1})
            for (int c : {dcLength, dcSection})
                EXPECT_EQ(number(g.Cells(c, to + k)), number(g.Cells(c, from + k)))
                    << "row " << k << " column " << c;
        EXPECT_TRUE(BoxTexts().isEmpty()) << BoxTexts().join('\n').toStdString();
        EXPECT_TRUE(DataGridModified);
        EXPECT_EQ(OpenCellEditor(view), nullptr);
        vztest::GrabWhenAsked(
            RVForm, intoEditor ? QStringLiteral("block_editor") : QStringLiteral("block_grid"),
            Utils_DecimalSeparator());
    }
}

// A block of which one value is refused changes nothing, and one message
// names the row, the field and the cause; a block too large for the table
// the same. A name holding ";" is taken with the replacement told once.
TEST_F(DataWindowCellsTest, ARefusedPasteChangesNothingAndSaysWhere) {
    TAUIStringGrid* view = Page(rvpNetwork, &TRVForm::TablData);
    TAStringGrid& g = tableOf(view);
    const int row = BranchRow(18);
    const int32_t next = CellInt(g, dcNumber, row + 1);
    const struct {
        const char* Name;
        int Col, Row;
        QString Block;
        QString Message;
    } cases[] = {
        {"second row", dcLength, row, QStringLiteral("510\n-5"),
         QStringLiteral("Вставка не выполнена (ветвь %1). Поле \"Длина м\": значение -5 "
                        "недопустимо. Введите число от 0 до 100000.")
             .arg(next)},
        {"type", dcType, row, QStringLiteral("XX"),
         QStringLiteral("Вставка не выполнена (ветвь 18). Поле \"Тип ветви\": \"XX\" не "
                        "допускается. Допустимые значения: пусто (выработка), =, В, ВО, Р, ЕТ, "
                        "ОЗ, ТЗ, ВМП, АУ, УП, ВР, ПЖ, ТВ, П=.")},
        {"result only", dcFlowNormal, row, QStringLiteral("12"),
         QStringLiteral("Вставка не выполнена (ветвь 18). Поле \"Расход. нор.реж\" заполняет "
                        "расчет: в него ничего не вставляется.")},
        {"past the last column", dcWorkingKind, row, QStringLiteral("a\tb"),
         QStringLiteral("Вставка не выполнена (ветвь 18). Скопированный блок (строк: 1, "
                        "столбцов: 2), вставляемый с поля \"Вид ветви\", выходит за край "
                        "таблицы: строк в ней от этой %1, столбцов от этого 1.")
             .arg(g.RowCount() - row)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QVector<QStringList> before;
        for (int r = 0; r < g.RowCount(); ++r)
            before << g.Rows(r);
        DataGridModified = false;
        BoxCalls().clear();
        clickCell(view, c.Col, c.Row);
        QGuiApplication::clipboard()->setText(c.Block);
        pressCtrl(view, Qt::Key_V);
        for (int r = 0; r < g.RowCount(); ++r)
            ASSERT_EQ(g.Rows(r), before[r]) << r;
        EXPECT_FALSE(DataGridModified);
        // The flow's heading row names the unit after a run.
        QStringList said = BoxTexts();
        for (QString& s : said)
            s.replace(QRegularExpression(QStringLiteral("нор\\.реж, м3/м?и?н?с?")),
                      QStringLiteral("нор.реж"));
        EXPECT_EQ(said, QStringList{c.Message});
    }

    BoxCalls().clear();
    clickCell(view, dcName, row);
    QGuiApplication::clipboard()->setText(QStringLiteral("Лава; 1-бис"));
    pressCtrl(view, Qt::Key_V);
    EXPECT_EQ(g.Cells(dcName, row), QStringLiteral("Лава, 1-бис"));
    EXPECT_EQ(BoxTexts(),
              QStringList{TablesCharsReplacedText(QStringLiteral("Наименование выработки"))});
}

// After a fire the consumer page shows the fire's flows under a caption
// that names the emergency; after the normal run again, the normal flows
// under the plain one.
TEST_F(DataWindowCellsTest, TheConsumerPageNamesTheRunOfItsFlows) {
    TAStringGrid& data = NetworkTables().TablData;
    const TAStringGrid& cons = NetworkTables().TablConsumers;
    auto consumerFlow = [&](int32_t branch) {
        for (int r = cons.FixedRows(); r < cons.RowCount(); ++r)
            if (CellInt(cons, ccNumber, r) == branch)
                return cons.Cells(ccComputed, r);
        return QStringLiteral("<none>");
    };
    const struct {
        const char* Name;
        std::function<void()> Run;
        int FlowCol;
        const char* Caption;
    } cases[] = {
        {"normal", [this] { Trigger("Zad_ER"); }, dcFlowNormal, "расход, м3/"},
        {"fire", [this] { FireIn(29); }, dcFlowEmergency, "ав.реж, м3/"},
        {"normal again", [this] { Trigger("Zad_ER"); }, dcFlowNormal, "расход, м3/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Run();
        RVForm->SetActivePage(rvpConsumers);
        ProcessEvents();
        const QString flow = data.Cells(c.FlowCol, FindBranchRow(18));
        ASSERT_FALSE(flow.trimmed().isEmpty());
        EXPECT_EQ(consumerFlow(18), flow);
        EXPECT_TRUE(cons.Cells(ccComputed, 1).startsWith(QString::fromUtf8(c.Caption)))
            << cons.Cells(ccComputed, 1).toStdString();
        EXPECT_EQ(cons.Cells(ccProvision, 1).contains(QStringLiteral("ав.реж")),
                  c.FlowCol == dcFlowEmergency);
        vztest::GrabWhenAsked(RVForm, QStringLiteral("consumers_") + QString::fromUtf8(c.Name),
                              Utils_DecimalSeparator());
        RVForm->SetActivePage(rvpNetwork);
        ProcessEvents();
    }
}

// The surface nodes of a data file are node numbers, each followed by ";":
// a text the run would read as other numbers is refused by name and the
// edit shows the nodes it had; numbers are taken in the stored form.
TEST_F(DataWindowCellsTest, TheSurfaceNodesTakeOnlyNodeNumbers) {
    const int kindBefore = DocumentKind;
    DocumentKind = 3;
    RVForm->edtUzPov->setReadOnly(false);
    const struct {
        const char* Typed;
        const char* Kept;    // SurfaceNodeText after leaving the edit
        const char* Message; // empty: taken
    } cases[] = {
        {"1; 2 ;7", "1;2;7;", ""},
        {"1;-5;", "5;",
         "Поле \"Узлы поверхности\": \"-5\" не является номером узла. Введите номера узлов, "
         "целые числа больше 0, каждый с \";\" после него."},
        {"1.5;", "5;",
         "Поле \"Узлы поверхности\": \"1.5\" не является номером узла. Введите номера узлов, "
         "целые числа больше 0, каждый с \";\" после него."},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        SurfaceNodeText = QStringLiteral("5;");
        RVForm->edtUzPov->setText(QString::fromUtf8(c.Typed));
        BoxCalls().clear();
        RVForm->edtUzPovExit();
        ProcessEvents();
        EXPECT_EQ(SurfaceNodeText, QString::fromUtf8(c.Kept));
        EXPECT_EQ(RVForm->edtUzPov->text(), SurfaceNodeText);
        EXPECT_EQ(BoxTexts(),
                  *c.Message ? QStringList{QString::fromUtf8(c.Message)} : QStringList());
    }
    DocumentKind = kindBefore;
}
