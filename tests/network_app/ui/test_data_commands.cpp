// The data-and-scheme commands of the scheme window on the example mine, the
// device library window in its two modes, the calculator and the regulated
// distributions as a user runs them from the menus.
#include "SchemeWindowFixture.h"
#include "SeparatorParams.h"
#include "SmallDisk.h"
#include "TestSupport.h"

#include "AAbstractSettings.h"
#include "ACodePage.h"
#include "AGridUtils.h"
#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUIShell.h"
#include "AUtils.h"
#include "CadDataCommands.h"
#include "CadLog.h"
#include "GBranch.h"
#include "NetworkTables.h"
#include "Rv_bvu.h"
#include "SchemeConsistency.h"
#include "SchemeFixtureBuilder.h"
#include "VentDeviceLibrary.h"
#include "VentPressure.h"
#include "VentRun.h"
#include "ZorvanApp.h"
#include "fData.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <cmath>

namespace {

QStringList column(int col) {
    const TAStringGrid& g = NetworkTables().TablData;
    QStringList out;
    for (int r = g.FixedRows(); r < g.RowCount(); ++r)
        out << g.Cells(col, r);
    return out;
}

class DataCommandsTest : public SchemeWindowTest {
protected:
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        BoxCalls().clear();
    }
    void TearDown() override {
        RunVentDeviceLibraryWindow = nullptr;
        DesktopCalculatorPrograms() = saved;
        SchemeWindowTest::TearDown();
    }
    void trigger(const char* name) {
        QAction* a = DrawWin->Item(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QStringList saved = DesktopCalculatorPrograms();
};

TEST_F(DataCommandsTest, ItemsStandInTheirMenus) {
    const struct {
        const char* name;
        const char* caption;
    } items[] = {{"N36", "Опт.распределение"},
                 {"N37", "Идеальн.распределение"},
                 {"Zad_svish", "Стрелки: свежая - исходящая"},
                 {"miViewRreg", "Ветви с заданным R"},
                 {"MGenDan", "Генерация расчетных данных"},
                 {"Serv_UdTupik", "Удаление тупиков"},
                 {"miDeleteParasiteBranchs", "Удалить ветви с отрицательными номерами"},
                 {"N12", "Калькулятор"},
                 {"miSpravVU", "База вент. устройств"}};
    for (const auto& i : items) {
        QAction* a = DrawWin->Item(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.caption));
    }
    QStringList service;
    for (QAction* a : DrawWin->Item(QStringLiteral("miTools"))->menu()->actions())
        service << a->objectName();
    EXPECT_EQ(service,
              QStringList({"miRotateBr", "MCutBranch", "MMergeBranch", "miToolsDelimer1", "MResteNBr",
                           "MResetNENd", "MResetBranch", "MResetBranchAll", "N28", "NBrnSearch",
                           "NNodeSearch", "NPlaSearch", "miToolsDelimer2", "MGenDan", "miEQ", "N38",
                           "Serv_UdTupik", "miDeleteParasiteBranchs", "miToolsDelimer3",
                           "ChangeScale", "miVentOZ", "N12", "miToolsDelimer4", "OptionsMenuItem"}));
}

TEST_F(DataCommandsTest, DeviceLibraryOpensAtItsDefaultPlaceAndPicks) {
    QTemporaryDir home;
    // Nothing stored yet: the window opens at 50, 50, large enough for its
    // four columns and buttons.
    for (const QString& section : {QStringLiteral("FBiblVU"), QStringLiteral("TablBiblVU")})
        if (SchemeRegistry)
            SchemeRegistry->DeleteSection(section);
    QRect shownAt;
    bool okEnabled = true;
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        shownAt = form.geometry();
        okEnabled = form.OKBtn->isEnabled();
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Библиотека вент. устройств"));
        EXPECT_EQ(form.SaveBtn->text(), QStringLiteral("   Сохранить"));
        EXPECT_EQ(form.Grid().Cells(vdNote, kVentDeviceHeaderRows), QStringLiteral("пример"));
        return int(QDialog::Rejected);
    };
    trigger("miSpravVU");
    EXPECT_EQ(shownAt.topLeft(), QPoint(50, 50));
    EXPECT_FALSE(okEnabled);

    // Pick mode from the branch table: the current row's texts, unchanged.
    QString chosenName;
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        EXPECT_TRUE(form.OKBtn->isEnabled());
        form.Grid().SetRow(kVentDeviceHeaderRows + 2);
        chosenName = form.Grid().Cells(vdName, kVentDeviceHeaderRows + 2);
        form.OKBtn->click();
        return form.result();
    };
    QString r, c;
    ASSERT_NE(RVForm, nullptr);
    ASSERT_TRUE(RVForm->Hooks.PickVentDevice);
    ASSERT_TRUE(RVForm->Hooks.PickVentDevice(r, c));
    TAStringGrid shipped;
    ReadVentDeviceLibrary(GetDataDir() + kVentDeviceLibraryFile, shipped);
    EXPECT_EQ(r, shipped.Cells(vdResistance, kVentDeviceHeaderRows + 2));
    EXPECT_EQ(c, shipped.Cells(vdCoefficient, kVentDeviceHeaderRows + 2));
    EXPECT_FALSE(chosenName.isEmpty());
}

TEST_F(DataCommandsTest, TypingAfterTheDoubleClickLeavesTheLibraryAlone) {
    // The double click on "Сопрот." opens the picker; the user goes on
    // typing the resistance and presses Enter.
    QString before, after;
    int columnsShown = 0;
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        form.show();
        QApplication::processEvents();
        TAUIStringGrid* grid = form.TablBiblVU;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(kVentDeviceHeaderRows, vdName));
        before = form.Grid().Cells(vdName, kVentDeviceHeaderRows);
        for (const QChar ch : QStringLiteral("0,05")) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : grid,
                                    &press);
        }
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : grid,
                                &enter);
        QApplication::processEvents();
        after = form.Grid().Cells(vdName, kVentDeviceHeaderRows);
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            columnsShown += grid->columnViewportPosition(c) + grid->columnWidth(c) <=
                            grid->viewport()->width();
        return int(QDialog::Rejected);
    };
    ASSERT_NE(RVForm, nullptr);
    RVForm->SetActivePage(rvpNetwork);
    NetworkTables().TablData.SetCol(dcResistance);
    NetworkTables().TablData.SetRow(kHeaderRows);
    RVForm->TablDataDblClick();
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(after, before);
    EXPECT_EQ(columnsShown, int(kVentDeviceColCount));
}

TEST_F(DataCommandsTest, SavingInPickModeReturnsNothingAndAFailedSaveKeepsTheWindow) {
    const QString path = TempPath(QStringLiteral("VentConstructions.bib"));
    ASSERT_TRUE(QFile::copy(GetDataDir() + kVentDeviceLibraryFile, path));
    // A copy of the library: a save here never touches the shipped file.
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        form.Grid().SetCells(vdNote, kVentDeviceHeaderRows, QStringLiteral("своя"));
        form.Grid().SetRow(kVentDeviceHeaderRows);
        form.SaveBtn->click();
        return form.result();
    };
    QString r = QStringLiteral("x"), c = QStringLiteral("y");
    EXPECT_FALSE(PickVentDevice(path, nullptr, QFont(), r, c));
    EXPECT_EQ(r, QStringLiteral("x"));
    TAStringGrid back;
    ReadVentDeviceLibrary(path, back);
    EXPECT_EQ(back.Cells(vdNote, kVentDeviceHeaderRows), QStringLiteral("своя"));

    TBiblVUForm form;
    form.LoadFile(TempPath(QStringLiteral("no/such/folder/lib.bib")));
    form.show();
    BoxCalls().clear();
    EXPECT_FALSE(form.SaveBtnClick());
    EXPECT_TRUE(form.isVisible());
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(
        QStringLiteral("Не удалось записать библиотеку вент. устройств")));
}

// The library as a new user opens it: every text of every column whole,
// every device and column in sight, the numbers with the user's decimal
// separator. The file keeps what it had: a value left as shown is written
// back as it was read, a typed one as typed, with either separator.
class DeviceLibrarySeparatorTest : public DataCommandsTest,
                                   public ::testing::WithParamInterface<QChar> {
protected:
    void TearDown() override {
        Utils_SetDecimalSeparator(QChar());
        DataCommandsTest::TearDown();
    }
    static QLineEdit* openEditor(TAUIStringGrid* view, int row, int col) {
        const QModelIndex idx = view->model()->index(row, col);
        view->setCurrentIndex(idx);
        view->edit(idx);
        QApplication::processEvents();
        return view->viewport()->findChild<QLineEdit*>();
    }
    static void typeIntoCell(TAUIStringGrid* view, int row, int col, const QString& text) {
        QLineEdit* editor = openEditor(view, row, col);
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(editor, &enter);
        QApplication::processEvents();
    }
    static int rowOf(const TAStringGrid& g, const char* name) {
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            if (g.Cells(vdName, r) == QString::fromUtf8(name))
                return r;
        return -1;
    }
};

TEST_P(DeviceLibrarySeparatorTest, OpensShowingEveryColumnAndDeviceWithTheUsersSeparator) {
    Utils_SetDecimalSeparator(GetParam());
    const QString s = GetParam();
    const QString path = TempPath(QStringLiteral("VentConstructions.bib"));
    ASSERT_TRUE(QFile::copy(GetDataDir() + kVentDeviceLibraryFile, path));
    ASSERT_NE(SchemeRegistry, nullptr);
    for (const QString& section : {QStringLiteral("FBiblVU"), QStringLiteral("TablBiblVU")})
        SchemeRegistry->DeleteSection(section);
    const char* door = "Дверь вентиляционная деревянная одинарная";
    const char* sail = "Перемычка парусная";
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        form.show();
        QApplication::processEvents();
        vztest::GrabWhenAsked(&form, QStringLiteral("device_library"), GetParam());
        TAUIStringGrid* v = form.TablBiblVU;
        const TAStringGrid& g = form.Grid();
        const QFontMetrics fm(v->font());
        for (int c = 0; c < kVentDeviceColCount; ++c)
            for (int r = 0; r < g.RowCount(); ++r)
                EXPECT_LT(fm.horizontalAdvance(g.Cells(c, r)), v->columnWidth(c) - 4)
                    << "column " << c << " row " << r;
        const int lastCol = kVentDeviceColCount - 1, lastRow = g.RowCount() - 1;
        EXPECT_LE(v->columnViewportPosition(lastCol) + v->columnWidth(lastCol),
                  v->viewport()->width());
        EXPECT_LE(v->rowViewportPosition(lastRow) + v->rowHeight(lastRow), v->viewport()->height());
        // The room beyond the columns is no more than the scroll bar's.
        EXPECT_LT(v->viewport()->width() - (v->columnViewportPosition(lastCol) + v->columnWidth(lastCol)),
                  40);

        const int doorRow = rowOf(g, door), sailRow = rowOf(g, sail);
        EXPECT_GE(doorRow, 0);
        EXPECT_GE(sailRow, 0);
        if (doorRow < 0 || sailRow < 0)
            return int(QDialog::Rejected);
        QLineEdit* editor = openEditor(v, doorRow, vdResistance);
        EXPECT_NE(editor, nullptr);
        if (editor) {
            EXPECT_EQ(editor->text(), QStringLiteral("2") + s + QStringLiteral("5"));
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(editor, &esc);
            QApplication::processEvents();
        }
        // The name "Дверь с окном 0.5 м2" is a text, not a number.
        editor = openEditor(v, rowOf(g, "Дверь с окном 0.5 м2"), vdName);
        EXPECT_EQ(editor ? editor->text() : QString(), QStringLiteral("Дверь с окном 0.5 м2"));
        if (editor) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(editor, &esc);
            QApplication::processEvents();
        }
        typeIntoCell(v, doorRow, vdResistance, QStringLiteral("2") + s + QStringLiteral("5"));
        typeIntoCell(v, sailRow, vdResistance, QStringLiteral("0,9"));
        typeIntoCell(v, sailRow, vdCoefficient, QStringLiteral("1.5"));
        form.SaveBtn->click();
        return form.result();
    };
    ShowVentDeviceLibrary(path, SchemeRegistry, QFont());
    TAStringGrid back;
    ASSERT_TRUE(ReadVentDeviceLibrary(path, back));
    const int doorRow = rowOf(back, door), sailRow = rowOf(back, sail);
    ASSERT_GE(doorRow, 0);
    ASSERT_GE(sailRow, 0);
    EXPECT_EQ(back.Cells(vdResistance, doorRow), QStringLiteral("2.5"));
    EXPECT_EQ(back.Cells(vdResistance, sailRow), QStringLiteral("0,9"));
    EXPECT_EQ(back.Cells(vdCoefficient, sailRow), QStringLiteral("1.5"));
}

// A resistance or coefficient that is no number, negative or beyond any
// device's is refused as it is typed, and at "Сохранить" when the grid holds
// one (as a file written by hand may give it): the message names the row and
// the column, the cell keeps its value, and a refused table is not written.
// The shipped library opens and is saved byte for byte as it was.
TEST_P(DeviceLibrarySeparatorTest, RefusesAResistanceOrCoefficientThatIsNoNumber) {
    Utils_SetDecimalSeparator(GetParam());
    const QString path = TempPath(QStringLiteral("VentConstructions.bib"));
    ASSERT_TRUE(QFile::copy(GetDataDir() + kVentDeviceLibraryFile, path));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray shipped = vztest::ReadAll(path);

    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        form.SaveBtn->click();
        return form.result();
    };
    ShowVentDeviceLibrary(path, nullptr, QFont());
    EXPECT_EQ(vztest::ReadAll(path), shipped);
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();

    const struct {
        const char* device;
        int col;
        const char* text;
        const char* why;
    } cases[] = {
        {"Перемычка парусная", vdResistance, "abc", "\"abc\" не является числом"},
        {"Перемычка глухая деревянная", vdResistance, "-4", "значение -4 недопустимо"},
        {"Перемычка кирпичная с дверью", vdResistance, "1e300", "значение 1e300 недопустимо"},
        {"Окно в перемычке 1 м2", vdCoefficient, "x,5", "\"x,5\" не является числом"},
        {"Кроссинг (воздушный мост)", vdCoefficient, "inf", "\"inf\" не является числом"},
    };
    const auto expectNamed = [&](int row, int col, const char* why) {
        ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
        const QString text = BoxCalls()[0].Text;
        EXPECT_TRUE(text.contains(QStringLiteral("Строка %1").arg(row - kVentDeviceHeaderRows + 1)))
            << text.toStdString();
        EXPECT_TRUE(text.contains(col == vdResistance ? QStringLiteral("\"Аэрод. сопрот.\"")
                                                      : QStringLiteral("\"Коэф.аэрод. сопротивления\"")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(why))) << text.toStdString();
    };
    RunVentDeviceLibraryWindow = [&](TBiblVUForm& form) {
        form.show();
        ProcessEvents();
        TAUIStringGrid* v = form.TablBiblVU;
        TAStringGrid& g = form.Grid();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            const int row = rowOf(g, c.device);
            EXPECT_GE(row, 0);
            if (row < 0)
                continue;
            const QString before = g.Cells(c.col, row);
            // Typed.
            BoxCalls().clear();
            typeIntoCell(v, row, c.col, QString::fromUtf8(c.text));
            ProcessEvents();
            EXPECT_EQ(g.Cells(c.col, row), before);
            expectNamed(row, c.col, c.why);
            // In the grid at "Сохранить".
            g.SetCells(c.col, row, QString::fromUtf8(c.text));
            BoxCalls().clear();
            form.SaveBtn->click();
            ProcessEvents();
            expectNamed(row, c.col, c.why);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(vztest::ReadAll(path), shipped);
            vztest::GrabWhenAsked(&form, QStringLiteral("device_library_refused"), GetParam());
            g.SetCells(c.col, row, before);
        }
        // Either separator and an empty coefficient are taken.
        const int sail = rowOf(g, "Перемычка парусная");
        BoxCalls().clear();
        typeIntoCell(v, sail, vdResistance, QStringLiteral("0,85"));
        typeIntoCell(v, sail, vdCoefficient, QStringLiteral("1.5"));
        typeIntoCell(v, sail, vdCoefficient, QString());
        ProcessEvents();
        EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
        EXPECT_EQ(g.Cells(vdResistance, sail), QStringLiteral("0,85"));
        return int(QDialog::Rejected);
    };
    ShowVentDeviceLibrary(path, nullptr, QFont());
    EXPECT_EQ(vztest::ReadAll(path), shipped);
}

INSTANTIATE_TEST_SUITE_P(BothSeparators, DeviceLibrarySeparatorTest, vztest::BothSeparators(),
                         vztest::SeparatorParamName());

TEST_F(DataCommandsTest, PlacementIsStoredUnderItsKeys) {
    ASSERT_NE(SchemeRegistry, nullptr);
    {
        TBiblVUForm form;
        form.SetSettings(SchemeRegistry);
        form.setGeometry(70, 80, 500, 300);
        form.Grid().SetColWidths(2, 133);
    }
    EXPECT_EQ(SchemeRegistry->ReadInteger(QStringLiteral("FBiblVU"), QStringLiteral("Widhs"), 0), 500);
    EXPECT_EQ(SchemeRegistry->ReadInteger(QStringLiteral("fbiblvu"), QStringLiteral("Left"), 0), 70);
    EXPECT_EQ(SchemeRegistry->ReadInteger(QStringLiteral("TablBiblVU"), QStringLiteral("ColWidths2"), 0),
              133);
    TBiblVUForm again;
    again.RestorePlacement(SchemeRegistry);
    EXPECT_EQ(again.geometry(), QRect(70, 80, 500, 300));
    EXPECT_EQ(again.Grid().ColWidths(2), 133);
}

TEST_F(DataCommandsTest, CalculatorOrAClearMessage) {
    DesktopCalculatorPrograms() = {QStringLiteral("vz-no-such-calculator")};
    trigger("N12");
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(QStringLiteral("Калькулятор не найден")));
    BoxCalls().clear();
    DesktopCalculatorPrograms() = {QStringLiteral("true")};
    RVForm->btnCalculatorClick();
    EXPECT_TRUE(BoxCalls().empty());
}

TEST_F(DataCommandsTest, OptimalAndIdealDistributionsFromTheMenu) {
    trigger("Zad_ER");
    for (const char* item : {"N36", "N37"}) {
        SCOPED_TRACE(item);
        trigger(item);
        const TAStringGrid& g = NetworkTables().TablData;
        int consumers = 0;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            const double required = CellFloat(g, dcRequiredFlow, r);
            if (!(required > 0.09))
                continue;
            ++consumers;
            EXPECT_GE(std::abs(CellFloat(g, dcFlowNormal, r)),
                      std::trunc(required * 10) / 10 - 1e-3)
                << "branch " << g.Cells(dcNumber, r).toStdString();
        }
        EXPECT_GE(consumers, 4);
        // The ideal distribution's report is named as the ideal one.
        EXPECT_EQ(ResultList.first(), item == std::string("N36")
                                          ? QStringLiteral("ОПТИМАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ")
                                          : QStringLiteral("ИДЕАЛЬНОЕ ВОЗДУХОРАСПРЕДЕЛЕНИЕ"));
        EXPECT_GE(ResultList.filter(QStringLiteral("!  18 !")).size(), 1)
            << ResultList.join('\n').toStdString();
        EXPECT_FALSE(BoxTexts().join(' ').contains(QStringLiteral("невозможно")));
    }
}

// Watches the scheme window while a regulated distribution runs: what the
// status text shows each time it is painted, the scheme's paints, and the
// input that reaches the windows.
class TRunWatch : public QObject {
public:
    struct TShown {
        QString Text;
        bool CommandsOff;
    };
    TRunWatch() {
        DrawWin->PanelSost->installEventFilter(this);
        DrawWin->PaintBox1->installEventFilter(this);
        DrawWin->installEventFilter(this);
    }
    ~TRunWatch() override {
        if (DrawWin) {
            DrawWin->PanelSost->removeEventFilter(this);
            DrawWin->PaintBox1->removeEventFilter(this);
            DrawWin->removeEventFilter(this);
        }
    }
    static bool commandsOff() {
        return !DrawWin->Item(QStringLiteral("N36"))->isEnabled() &&
               !DrawWin->Item(QStringLiteral("Open1"))->isEnabled();
    }
    std::vector<TShown> Status;
    int SchemePaintsInRun = 0;
    int InputInRun = 0;
    bool Grabbing = false; // a picture taken by the test is no repaint

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && Grabbing)
            return false;
        if (event->type() == QEvent::Paint && watched == DrawWin->PanelSost)
            Status.push_back({DrawWin->PanelSost->text(), commandsOff()});
        if (event->type() == QEvent::Paint && watched == DrawWin->PaintBox1 && commandsOff())
            ++SchemePaintsInRun;
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) &&
            commandsOff())
            ++InputInRun;
        return false;
    }
};

TEST_F(DataCommandsTest, RegulatedRunShowsItsLinesAndTakesNoCommands) {
    DrawWin->show();
    QApplication::processEvents();
    const QString before = DrawWin->PanelSost->text();
    TRunWatch watch;
    // What a user might do while the run goes on, done at its first
    // repaint: close the window, start the other distribution, press a key
    // and click on the scheme.
    bool probed = false, offInRun = false, closed = true, nestedRan = true;
    QTimer::singleShot(0, [&] {
        probed = true;
        offInRun = TRunWatch::commandsOff() && !DrawWin->Item(QStringLiteral("N37"))->isEnabled();
        closed = DrawWin->close();
        DrawWin->Item(QStringLiteral("N37"))->trigger();
        RunIdealDistribution();
        // A second run would have finished with its consumer table.
        nestedRan = !ResultList.filter(QStringLiteral("Д А Н Н Ы Е")).isEmpty();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(DrawWin, &key);
        ClickOnScheme(QPoint(40, 40));
        // The window as the user sees it in the run.
        watch.Grabbing = true;
        vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_regulated_running.png"));
        watch.Grabbing = false;
    });
    // The scheme has a repaint waiting when the run starts.
    DrawWin->PaintBox1->update();
    const int figures = Doc().Count();
    trigger("N36");

    ASSERT_TRUE(probed);
    EXPECT_TRUE(offInRun);
    EXPECT_FALSE(closed);
    EXPECT_FALSE(nestedRan);
    EXPECT_EQ(watch.InputInRun, 0);
    EXPECT_GE(watch.SchemePaintsInRun, 1);
    // The status text was painted with the run's first line while the
    // commands were off.
    ASSERT_FALSE(watch.Status.empty());
    EXPECT_EQ(watch.Status.front().Text, QStringLiteral("Опт.распределение: Итерация 1"));
    EXPECT_TRUE(watch.Status.front().CommandsOff);
    // The report holds the lines the status showed, and the run finished.
    EXPECT_TRUE(ResultList.contains(QStringLiteral("Итерация 1")));
    EXPECT_FALSE(ResultList.filter(QStringLiteral("Д А Н Н Ы Е")).isEmpty());
    // Afterwards: the window open, its commands back (those off before
    // stay off), the header naming the distribution now shown, nothing
    // deleted.
    EXPECT_TRUE(DrawWin->isVisible());
    EXPECT_FALSE(TRunWatch::commandsOff());
    EXPECT_TRUE(DrawWin->Item(QStringLiteral("N37"))->isEnabled());
    EXPECT_FALSE(DrawWin->Item(QStringLiteral("File_FR_Dastrom"))->isEnabled());
    EXPECT_NE(before, QStringLiteral("Опт.распределение"));
    EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Опт.распределение"));
    EXPECT_EQ(Doc().Count(), figures);
    EXPECT_TRUE(RVForm->Panel1->isEnabled());
}

// The verdict's message box comes up in the middle of the run, while the
// windows take no input: the box itself must take the user's key.
TEST_F(DataCommandsTest, MessageBoxOfARegulatedRunTakesTheUsersKey) {
    TAStringGrid& g = NetworkTables().TablData;
    int face = -1;
    for (int r = g.FixedRows(); r < g.RowCount() && face < 0; ++r)
        if (CellFloat(g, dcRequiredFlow, r) > 0.09)
            face = r;
    ASSERT_GE(face, 0);
    g.SetCells(dcRequiredFlow, face, QStringLiteral("5000")); // beyond any fan
    SetMessageBoxProc(UI_MessageBox);
    QString boxText;
    bool forced = false;
    int ticks = 0;
    QTimer timer;
    timer.setInterval(5);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (boxText.isEmpty())
            if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                boxText = label->text();
        // Enter, as the user presses it; closed by force only when the key
        // never arrives, so that a failure does not hang the test.
        if (++ticks < 200) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &enter);
        } else {
            forced = true;
            box->close();
        }
    });
    timer.start();
    trigger("N36");
    timer.stop();
    SetMessageBoxProc(RecordBox);
    EXPECT_EQ(boxText, QStringLiteral("Обеспечение потребителей невозможно. См.Потребители"));
    EXPECT_FALSE(forced);
    EXPECT_TRUE(ResultList.contains(QStringLiteral("Обеспечение потребителей невозможно")));
    EXPECT_FALSE(ResultList.filter(QStringLiteral("Д А Н Н Ы Е")).isEmpty());
    EXPECT_TRUE(DrawWin->Item(QStringLiteral("N36"))->isEnabled());
}

TEST_F(DataCommandsTest, GenerateDataAsksAndNoKeepsEverything) {
    trigger("Zad_ER");
    const QStringList numbers = column(dcNumber);
    BoxAnswers() = {ID::NO};
    trigger("MGenDan");
    EXPECT_EQ(column(dcNumber), numbers);
    EXPECT_FALSE(SchemeModified);

    BoxAnswers() = {ID::YES};
    trigger("MGenDan");
    const TGCollFigure& d = Doc();
    const TAStringGrid& g = NetworkTables().TablData;
    ASSERT_EQ(g.RowCount(), g.FixedRows() + d.Count());
    int expected = 0;
    for (int f = 0; f < d.Count(); ++f)
        if (const TGBranch* b = d.BranchAt(f)) {
            EXPECT_EQ(b->Number, ++expected);
            EXPECT_EQ(g.Cells(dcNumber, g.FixedRows() + f), QString::number(expected));
        }
    EXPECT_TRUE(SchemeModified);
    // The run of before is of other numbers: no report, page or header
    // shows its figures under the new ones.
    QString pressures;
    int lines = 0;
    NodePressureTabText(pressures, lines);
    EXPECT_EQ(lines, 2) << pressures.toStdString();
    EXPECT_TRUE(ResultList.isEmpty());
    EXPECT_TRUE(RVForm->MemoDavl->toPlainText().isEmpty());
    EXPECT_FALSE(DrawWin->PanelSost->text().startsWith(QStringLiteral("Нормальное")))
        << DrawWin->PanelSost->text().toStdString();
}

TEST_F(DataCommandsTest, ArrowsKeepColumn17AndNegativeBranchesGoBeforeTheRun) {
    trigger("Zad_ER");
    const QStringList gas = column(dcGasPercent);
    trigger("Zad_svish");
    EXPECT_EQ(column(dcGasPercent), gas);
    const TGBranch* face = Doc().BranchAt(Doc().IndexOfBranchNumber(18));
    const TGBranch* intake = Doc().BranchAt(Doc().IndexOfBranchNumber(1));
    EXPECT_EQ(face->ArrowMark.Color, clBlue);
    EXPECT_EQ(intake->ArrowMark.Color, clRed);

    // A branch left out of the calculation goes with its row; the run then
    // succeeds without it.
    // (Between nodes of its own: nodes numbered as the mine's shaft mouths at
    // other points would be second nodes of those numbers, and deleting the
    // branch takes the mine's own node records with them, which the check
    // before the run then refuses.)
    SchemeFixtureBuilder(Doc()).AddBranch(-500, {0, 0}, {1000, 1000}, 9001, 9002);
    const int figures = Doc().Count();
    trigger("miDeleteParasiteBranchs");
    EXPECT_EQ(Doc().Count(), figures - 1);
    EXPECT_LT(Doc().IndexOfBranchNumber(-500), 0);
    EXPECT_EQ(DrawWin->PanelSost->text(), QStringLiteral("Нормальное воздухораспределение"));
}

TEST_F(DataCommandsTest, SetResistanceView) {
    trigger("miViewRreg");
    EXPECT_TRUE(DrawWin->Checked(QStringLiteral("miViewRreg")));
    EXPECT_FALSE(DrawWin->Checked(QStringLiteral("miNormVozd")));
    for (int number : {25, 27})
        EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(number))->NegativeFlowMark, 1) << number;
    EXPECT_EQ(Doc().BranchAt(Doc().IndexOfBranchNumber(18))->NegativeFlowMark, 0);
}

} // namespace
