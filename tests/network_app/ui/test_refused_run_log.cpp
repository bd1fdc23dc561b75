// A run or check refused over branches of the branch table that the drawing
// lacks, as a user meets it on the example mine with rows added to its
// table: one red line per missing branch in both log lists, in table order,
// the last one included; each line selecting its branch's row in the branch
// table as it is written, the last one's row last (a run then goes back to
// the row the user had chosen, a check stays there); both lists showing
// their last line when the command ends; the header of a refused run saying
// "Расчет не выполнен" with nothing computed; and the hourglass over the
// whole command, whatever it shows on the way.

#include "SchemeWindowFixture.h"
#include "TestSupport.h"

#include "AUIWaitCursor.h"
#include "CadCommand.h"
#include "CadLog.h"
#include "NetworkTables.h"
#include "SchemeConsistency.h"
#include "VentRun.h"
#include "fData.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

TAStringGrid& data() {
    return NetworkTables().TablData;
}

constexpr int32_t kFirstMissing = 900001;

QString missingLine(int32_t number) {
    return QStringLiteral("E: B;%1: Ветви %1 нет на схеме").arg(number);
}

// The last line of the list stands in its visible part.
bool showsLastLine(QListWidget* list) {
    if (!list || list->count() == 0)
        return false;
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    return !last.isEmpty() && list->viewport()->rect().contains(last.center());
}

QStringList linesOf(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

struct TRefusedCase {
    const char* Name;
    const char* Item; // the scheme window's menu item, or
    bool DataButton;  // the data window's "Расчет ест.распр."
    bool Run;         // a run: the header says it was not made, and the row
                      // chosen before it is the current row again
};
void PrintTo(const TRefusedCase& c, std::ostream* os) {
    *os << c.Name;
}

class RefusedRunLog : public ExampleOnScreenTest,
                      public ::testing::WithParamInterface<TRefusedCase> {
protected:
    void SetUp() override {
        ExampleOnScreenTest::SetUp();
        ASSERT_NE(RVForm, nullptr);
        RVForm->resize(900, 500);
        RVForm->show();
        ProcessEvents();
    }
    // Rows of branches that the drawing lacks, after the table's own rows.
    void AddMissingRows(int count) {
        TAStringGrid& g = data();
        const int first = g.RowCount();
        g.SetRowCount(first + count);
        for (int i = 0; i < count; ++i) {
            const int r = first + i;
            g.SetCells(dcNumber, r, QString::number(kFirstMissing + i));
            g.SetCells(dcStartNode, r, QString::number(800001 + i));
            g.SetCells(dcEndNode, r, QString::number(800002 + i));
            g.SetCells(dcName, r, QStringLiteral("Выработка %1").arg(i + 1));
        }
    }
};

TEST_P(RefusedRunLog, EveryMissingBranchIsLoggedTheLastRowSelectedAndShown) {
    const TRefusedCase& c = GetParam();
    constexpr int kMissing = 400;
    AddMissingRows(kMissing);
    // A row away from the missing ones is current before the command.
    data().SetCurrent(dcNumber, data().FixedRows());

    const int chosenRow = data().Row();

    // The rows the command selects, and the cursor each time.
    QList<int> selected;
    QList<Qt::CursorShape> shapes;
    const auto watch = QObject::connect(
        &data(), &TAStringGrid::CurrentChanged, [&selected, &shapes](int, int row) {
            selected << row;
            shapes << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                      : Qt::ArrowCursor);
        });
    if (c.DataButton) {
        RVForm->btnCalc->click();
    } else {
        QAction* a = DrawWin->Item(QString::fromLatin1(c.Item));
        ASSERT_NE(a, nullptr) << c.Item;
        a->trigger();
    }
    QObject::disconnect(watch);

    // Both lists, in the same order, one line per missing branch, the last
    // one last.
    const QStringList lines = LogLines();
    ASSERT_EQ(linesOf(RVForm->lbLogger), lines);
    QStringList missing;
    for (const QString& line : lines)
        if (line.endsWith(QStringLiteral(" нет на схеме")))
            missing << line;
    ASSERT_EQ(missing.size(), kMissing);
    for (int i = 0; i < kMissing; ++i)
        EXPECT_EQ(missing[i], missingLine(kFirstMissing + i)) << i;
    EXPECT_EQ(lines.last(), missingLine(kFirstMissing + kMissing - 1));

    // Each line selected its branch's row as it was written, the last one's
    // row last; then a run chose the row chosen before it again.
    QList<int> missingRows;
    for (int i = 0; i < kMissing; ++i)
        missingRows << FindBranchRow(kFirstMissing + i);
    ASSERT_GT(missingRows.first(), 0);
    ASSERT_GE(selected.size(), kMissing);
    EXPECT_EQ(selected.mid(0, kMissing), missingRows);
    const int endRow = c.Run ? chosenRow : missingRows.last();
    EXPECT_EQ(selected.mid(kMissing), c.Run ? QList<int>{chosenRow} : QList<int>{});
    EXPECT_EQ(data().Row(), endRow);
    EXPECT_EQ(RVForm->TablData->currentIndex().row(), endRow);

    // The command ended with both lists at their last line.
    EXPECT_TRUE(showsLastLine(DrawWin->lbLogger));
    EXPECT_TRUE(showsLastLine(RVForm->lbLogger));

    // Under the hourglass all along, and the arrow back after it.
    ASSERT_GE(shapes.size(), kMissing);
    EXPECT_EQ(shapes.count(Qt::WaitCursor), shapes.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    if (c.Run) {
        EXPECT_EQ(DrawWin->PanelSost->text(),
                  kRunNotMadeText + QStringLiteral("Ветви %1 нет на схеме").arg(kFirstMissing));
        for (int r = data().FixedRows(); r < data().RowCount(); ++r)
            EXPECT_EQ(data().Cells(dcFlowNormal, r), QString()) << r;
        const TAStringGrid& nodes = NetworkTables().TablDavl;
        for (int r = nodes.FixedRows(); r < nodes.RowCount(); ++r)
            EXPECT_EQ(nodes.Cells(ncPressure, r), QString()) << r;
    }

    // Painted as the user sees it, the lists stay where they are.
    ProcessEvents();
    EXPECT_TRUE(showsLastLine(DrawWin->lbLogger));
    EXPECT_TRUE(showsLastLine(RVForm->lbLogger));
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("refused_run_log_%1.png").arg(c.Name));
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedRunLog,
                         ::testing::Values(TRefusedCase{"normal_run", "Zad_ER", false, true},
                                           TRefusedCase{"data_window_run", nullptr, true, true},
                                           TRefusedCase{"check", "miEQ", false, false}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A line that also shows its message in a box leaves the long work it came
// from under the hourglass when the box is closed.
TEST_F(SchemeWindowTest, ALoggedMessageBoxLeavesTheHourglassStanding) {
    BoxCalls().clear();
    {
        TUIWaitCursor wait;
        SchemeLogCallback(QStringLiteral("Сообщение"), kLogKindWarning | kLogShowBox, 0);
        ASSERT_EQ(BoxTexts(), QStringList{QStringLiteral("Сообщение")});
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(LogLines(), QStringList{QStringLiteral("W: Сообщение")});
}

// ---- the busy cursor of a command

Qt::CursorShape cursorShape() {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                          : Qt::ArrowCursor;
}

// A command shows the hourglass while it works; a modal dialog it opens on
// the way (a question, a file or input dialog) shows the arrow and gives the
// hourglass back when it closes; a window it leaves open modal without
// waiting for it gives its arrow up when the command ends, and no cursor of
// the command outlives it.
TEST_F(SchemeWindowTest, ACommandShowsTheHourglassAndItsDialogsTheArrow) {
    Qt::CursorShape inDialog = Qt::WaitCursor, inInner = Qt::ArrowCursor;
    Qt::CursorShape afterDialog = Qt::ArrowCursor, afterInner = Qt::ArrowCursor;
    RunSchemeCommand([&] {
        QDialog dialog(DrawWin);
        WhenModal([&](QWidget* w) {
            inDialog = cursorShape();
            // A command run from the dialog works under the hourglass too.
            RunSchemeCommand([&] { inInner = cursorShape(); });
            afterInner = cursorShape();
            static_cast<QDialog*>(w)->accept();
        });
        dialog.exec();
        afterDialog = cursorShape();
    });
    EXPECT_EQ(inDialog, Qt::ArrowCursor);
    EXPECT_EQ(inInner, Qt::WaitCursor);
    EXPECT_EQ(afterInner, Qt::ArrowCursor);
    EXPECT_EQ(afterDialog, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A modal window opened and left shown.
    QDialog left(DrawWin);
    RunSchemeCommand([&] {
        left.setModal(true);
        left.show();
        EXPECT_EQ(cursorShape(), Qt::ArrowCursor);
    });
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    left.hide();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A command that fails on its way leaves no hourglass either.
    EXPECT_THROW(RunSchemeCommand([] { throw std::runtime_error("сбой"); }), std::runtime_error);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
