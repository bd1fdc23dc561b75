// The fan library window: opening a library, its buttons, what it keeps of
// the file and of the user's edits, and the pick and browse calls.

#include "ACodePage.h"
#include "ARegistrySettings.h"
#include "AStringGrid.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIGrid.h"
#include "AUtils.h"
#include "AWideString.h"
#include "CellTyping.h"
#include "TestSupport.h"
#include "VentFanCurve.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace {

// Process-wide log of box texts. It is static because the box procedure is installed as a plain
// function with no context argument, so a fixture member would be out of its reach. It outlives
// each test, which is why SetUp empties it.
QStringList& boxTexts() {
    static QStringList texts;
    return texts;
}
// Answers queued ahead of the click that raises the boxes, used up first in, first out, one per
// box. An empty queue means OK, so a test queues something only where the answer matters.
std::deque<int>& boxAnswers() {
    static std::deque<int> answers;
    return answers;
}
// Answers each box at once, so a click that raises one returns to the test without a user. Only
// the text is kept; the caption and the flags are ignored.
int32_t recordBox(const AWideChar* text, const AWideChar*, int32_t) {
    boxTexts() << AWideToQString(text);
    if (boxAnswers().empty())
        return ID::OK;
    const int a = boxAnswers().front();
    boxAnswers().pop_front();
    return a;
}

// Fifteen fields a line: mark, type, scheme, blade angle, Qmin, Qmax, the coefficients A, B, C,
// then Q1, H1 to Q3, H3. The coefficients belong to the points, as H = A*Q*Q + B*Q + C: for the
// first fan at Q = 50, -69,45 + 113,89 + 275,556 gives about 320, its H1. The "-" line is the
// unused fan that the filter hides, and the last line mixes both decimal separators.
const QByteArray kLibrary = CodePage1251::encode(QStringLiteral(
    "+;ПримерВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;190;\r\n"
    "-;ПримерВО-4;1;20;30;90;-0,024;1,08;201,6;35;210;60;180;85;120;\r\n"
    "*;ПримерВМ-6;1;0;2;7;-6,25;18,75;372,188;2.5;380;4.5;330;6.5;230;\r\n"));

// Gives each test a temporary folder with a freshly written library, so a test may save over the
// file without touching the shipped data or the next test.
class FanLibraryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        boxTexts().clear();
        boxAnswers().clear();
        SetMessageBoxProc(recordBox);
        // The expected cell texts, such as "1,00000", are written with a comma, so the separator
        // is pinned here instead of left to the machine's locale.
        Utils_SetDecimalSeparator(QLatin1Char(','));
        // The file is flushed and closed when f goes out of scope at the end of SetUp, before the
        // test body opens it.
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLibrary);
    }
    // The graph window, the box procedure and the separator are global and would otherwise carry
    // over into the next test. Deleting a null GraficForm does nothing, so tests that never open
    // the graph need no special case.
    void TearDown() override {
        delete GraficForm;
        SetMessageBoxProc(nullptr);
        Utils_SetDecimalSeparator(QChar());
    }
    QString file() const { return dir.filePath(QStringLiteral("Ventilators.bib")); }
    // A file that can't be opened gives empty bytes, which then fail the caller's comparison.
    QByteArray fileBytes() const {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Lists the fan names as the grid shows them, filter applied. Data starts after the fixed
    // heading rows, so with two of those the first fan is in row 2, the number used throughout
    // these tests.
    QStringList types(const TVentBkVentForm& form) const {
        QStringList out;
        const TAStringGrid& g = form.Grid();
        for (int r = g.FixedRows(); r < g.RowCount(); ++r)
            out << g.Cells(flType, r);
        return out;
    }
    // Runs the check on the modal library window once it is open.
    static void whenModal(const std::function<void(TVentBkVentForm&)>& act) {
        // Has to be queued before the call that opens the window: that call blocks in its own
        // event loop, and the zero timer fires inside it. The action is captured by value because
        // whenModal has returned by then; whatever the action itself captures by reference must
        // live until the modal call ends.
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(*form);
            // Without this an action that leaves the window open would keep the modal call from
            // returning, and the test would hang.
            if (form->isVisible())
                form->reject();
        });
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FanLibraryWindow, OpensTheLibraryWithItsControls) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Справочник вентиляторов"));
    // Never placed: every column in sight (within the screen), and rows
    // for a screenful of fans.
    EXPECT_EQ(form.geometry().topLeft(), QPoint(10, 10));
    EXPECT_GE(form.height(), 480);
    // Column positions and the viewport width are final only after the window is shown and its
    // layout events are handled, so the measuring below comes after both.
    form.show();
    QApplication::processEvents();
    const QTableView& view = *form.TablkVent;
    const int screenWidth = form.screen()->availableGeometry().width();
    int shown = 0;
    // Adds one for each column whose right edge still lies inside the viewport, so a column cut
    // off at the edge is not counted.
    for (int c = 0; c < kFanLibColCount; ++c)
        shown += view.columnViewportPosition(c) + view.columnWidth(c) <= view.viewport()->width();
    // A window narrower than the screen had room for its full width, so all the columns must fit.
    // One that reached the screen's limit can't promise that and must show at least seven.
    if (form.width() < screenWidth - 20)
        EXPECT_EQ(shown, int(kFanLibColCount));
    else
        EXPECT_GT(shown, 6);
    form.hide();
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Button1", "Добавить"},       {"Button2", "Удалить"},
                   {"Grafic", "График"},          {"Save", "Сохранить"},
                   {"Raschet", "Расчет коэф."},   {"btnOk", "Выбор"},
                   {"btnShowAll", "Показать все"}};
    for (const auto& b : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
    }
    auto* grid = form.findChild<TAUIStringGrid*>(QStringLiteral("TablkVent"));
    ASSERT_NE(grid, nullptr);
    // One column for each of the fifteen fields of a library line, the mark included.
    EXPECT_EQ(grid->Grid()->ColCount(), 15);
    EXPECT_EQ(grid->Grid()->FixedRows(), 2);
    EXPECT_EQ(types(form), (QStringList{"ПримерВО-1", "ПримерВО-4", "ПримерВМ-6"}));
    EXPECT_FALSE(form.Modified());
}

TEST_F(FanLibraryWindow, ShowAllHidesUnusedFansAndSavingKeepsThem) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    form.btnShowAll->click();
    // The window opened with every line, so this click switches to the view without "-" fans. The
    // rows close up: ПримерВМ-6 moves from row 4 to row 3, where the edit below finds it.
    EXPECT_EQ(types(form), (QStringList{"ПримерВО-1", "ПримерВМ-6"}));
    EXPECT_TRUE(boxTexts().isEmpty()) << "nothing to lose, nothing asked";

    // Edit the shown rows and save: the unused fan stays in its place.
    form.Grid().SetCurrent(flQmax, 3);
    form.Grid().SetCells(flQmax, 3, QStringLiteral("8"));
    EXPECT_TRUE(form.Modified());
    form.Save->click();
    EXPECT_FALSE(form.Modified());
    const QString text = CodePage1251::decode(fileBytes());
    // The text ends with a line break, so splitting leaves an empty last piece; it is skipped to
    // make the count that of the fans.
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("-;ПримерВО-4;")));
    // The edit turned Qmax from 7 into 8 in the third line of the file, though the fan was in the
    // second data row of the filtered grid. The save has to map shown rows back to file lines.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("*;ПримерВМ-6;1;0;2;8;")));
}

TEST_F(FanLibraryWindow, ReloadAsksBeforeDiscardingEdits) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    form.Grid().SetCells(flType, 2, QStringLiteral("Изменен"));

    // No must stop both the reload and the switch of the filter, hence the check below that all
    // three fans are still listed.
    boxAnswers().push_back(ID::NO);
    form.btnShowAll->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_EQ(form.Grid().Cells(flType, 2), QStringLiteral("Изменен")) << "kept on No";
    EXPECT_EQ(types(form).size(), 3);

    // Yes drops the edit and reads the file again: the first fan has its old name back, the unused
    // one is hidden and the window counts as unmodified.
    boxAnswers().push_back(ID::YES);
    form.btnShowAll->click();
    EXPECT_EQ(types(form), (QStringList{"ПримерВО-1", "ПримерВМ-6"}));
    EXPECT_FALSE(form.Modified());
}

TEST_F(FanLibraryWindow, AddAndDeleteRowsKeepHiddenLinesInPlace) {
    TVentBkVentForm form;
    // With the unused fan hidden the grid holds ПримерВО-1 in row 2 and ПримерВМ-6 in row 3.
    // ПримерВО-4 lies between them in the file only.
    form.OpenLibrary(file(), kFanFilterNoUnused, false, nullptr);
    form.Grid().SetRow(2);
    form.Button1->click();
    EXPECT_EQ(form.Grid().Row(), 3) << "the new row follows the current one";
    form.Grid().SetRows(3, {"+", "Новый"});
    // The inserted row pushed ПримерВМ-6 from row 3 down to row 4, so that is the fan deleted
    // here.
    form.Grid().SetRow(4);
    form.Button2->click();
    EXPECT_EQ(types(form), (QStringList{"ПримерВО-1", "Новый"}));
    form.Save->click();
    // Read back into a separate grid with no filter, because the window's own grid can't show
    // where the hidden line ended up.
    TAStringGrid all;
    ReadFanLibrary(file(), kFanFilterAll, all);
    QStringList written;
    for (int r = all.FixedRows(); r < all.RowCount(); ++r)
        written << all.Cells(flType, r);
    // The new fan was added after ПримерВО-1, so it is written directly behind it and ahead of the
    // hidden line, which keeps its place although its shown neighbour is gone.
    EXPECT_EQ(written, (QStringList{"ПримерВО-1", "Новый", "ПримерВО-4"}));
}

TEST_F(FanLibraryWindow, FitOfTheCurrentRow) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    TAStringGrid& g = form.Grid();
    // The points (1; 2), (2; 5) and (3; 10) lie exactly on H = Q*Q + 1, so the fit must give A =
    // 1, B = 0 and C = 1. A and B are written with five decimals, C with three.
    g.SetRows(3, {"+", "F", "1", "30", "", "", "", "", "", "1", "2", "2", "5", "3", "10"});
    g.SetCurrent(flQ1, 3);
    form.Raschet->click();
    EXPECT_EQ(g.Cells(flA, 3), QStringLiteral("1,00000"));
    EXPECT_EQ(g.Cells(flB, 3), QStringLiteral("0,00000"));
    EXPECT_EQ(g.Cells(flC, 3), QStringLiteral("1,000"));
    // Rising pressures are no fan's: fitted, with a warning naming them.
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("H2 = 5 не меньше H1 = 2")))
        << boxTexts()[0].toStdString();
    boxTexts().clear();

    // Now Q1 and Q2 are both 1 with different pressures. No parabola passes through two points at
    // one flow, so the fit is refused outright, unlike the rising points above, which only bring a
    // warning.
    g.SetCells(flQ2, 3, QStringLiteral("1"));
    form.Raschet->click();
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Неправильно заданы точки")});
    EXPECT_EQ(g.Cells(flA, 3), QStringLiteral("1,00000")) << "nothing changed";
}

// Each entry in each point of a good fan's row: letters, an empty required
// point, a negative or overflowing value are refused with the point named
// and nothing written; both separators are read.
TEST_F(FanLibraryWindow, EachPointIsReadOrRefusedByName) {
    // In the order of the point columns, so index i picks both the value to spoil and the name the
    // message must begin with.
    static const char* const names[] = {"Q1", "H1", "Q2", "H2", "Q3", "H3"};
    const QStringList good = {"50", "320", "80", "280", "110", "190"};
    const struct {
        const char* text;
        QChar separator;
        const char* said; // words of the message; empty: fitted
    } entries[] = {
        {"", ',', "не заполнено"},      {"abc", ',', "не является числом"},
        {"-5", ',', "недопустимо"},     {"1e300", ',', "недопустимо"},
        {"1000001", ',', "недопустимо"},
        {"inf", ',', "не является числом"}, {"1e999", '.', "не является числом"},
    };
    // Seven entries at six points, less the empty one at Q3 and H3, make forty cases. "1e300"
    // reads as a number and is refused for its size, while "1e999" does not fit a double and is
    // reported as no number at all.
    for (const auto& e : entries) {
        Utils_SetDecimalSeparator(e.separator);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(std::string(names[i]) + " <- \"" + e.text + "\"");
            // An empty third point is a curve through two points.
            if (i >= 4 && !*e.text)
                continue;
            boxTexts().clear();
            TVentBkVentForm form;
            form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
            TAStringGrid& g = form.Grid();
            QStringList points = good;
            points[i] = QString::fromUtf8(e.text);
            // The letters in the A, B and C cells are markers: finding them intact after the click
            // proves that a refused fit wrote nothing.
            g.SetRows(3, QStringList{"+", "F", "1", "30", "", "", "a", "b", "c"} + points);
            g.SetCurrent(flQ1, 3);
            form.Raschet->click();
            ASSERT_EQ(boxTexts().size(), 1);
            EXPECT_TRUE(boxTexts()[0].contains(QString::fromUtf8(e.said)))
                << boxTexts()[0].toStdString();
            EXPECT_TRUE(boxTexts()[0].startsWith(
                QStringLiteral("Поле \"%1\"").arg(QString::fromLatin1(names[i]))))
                << boxTexts()[0].toStdString();
            EXPECT_EQ((QStringList{g.Cells(flA, 3), g.Cells(flB, 3), g.Cells(flC, 3)}),
                      (QStringList{"a", "b", "c"}));
        }
    }
    // Either separator, and an empty third point.
    for (QChar sep : {QLatin1Char(','), QLatin1Char('.')}) {
        Utils_SetDecimalSeparator(sep);
        for (const QStringList& points :
             {QStringList{"1,5", "260", "2,5", "230", "3,5", "170"},
              QStringList{"1.5", "260", "2.5", "230", "3.5", "170"},
              QStringList{"1.5", "260", "2,5", "230", "", ""}}) {
            boxTexts().clear();
            TVentBkVentForm form;
            form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
            TAStringGrid& g = form.Grid();
            g.SetRows(3, QStringList{"+", "F", "1", "30", "", "", "a", "b", "c"} + points);
            g.SetCurrent(flQ1, 3);
            form.Raschet->click();
            EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
            double a = 0;
            EXPECT_TRUE(TryTextToFloat(g.Cells(flA, 3), a)) << g.Cells(flA, 3).toStdString();
            // The pressures 260, 230, 170 at flows one apart drop by 30 and then by 60, so A is
            // (-60 + 30) / 2 = -15 and the curve opens downwards. The start value 0 would fail
            // here too if the cell were not read.
            EXPECT_LT(a, 0);
        }
    }
}

// A negative pressure (now refused) or points out of order gave a rising
// curve without a word; points that are no falling characteristic are
// fitted with a warning that names them.
TEST_F(FanLibraryWindow, PointsThatAreNoFallingCharacteristicAreNamed) {
    const struct {
        QStringList points;
        QStringList named;
    } cases[] = {
        {{"80", "280", "50", "320", "110", "190"}, {"Q2 = 50 не больше Q1 = 80"}},
        {{"50", "190", "80", "280", "110", "320"},
         {"H2 = 280 не меньше H1 = 190", "H3 = 320 не меньше H2 = 280"}},
        {{"50", "320", "110", "190", "80", "280"},
         {"Q3 = 80 не больше Q2 = 110", "H3 = 280 не меньше H2 = 190"}},
        {{"50", "280", "80", "320", "", ""}, {"H2 = 320 не меньше H1 = 280"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points.join(' ').toStdString());
        boxTexts().clear();
        TVentBkVentForm form;
        form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
        TAStringGrid& g = form.Grid();
        g.SetRows(3, QStringList{"+", "F", "1", "30", "", "", "a", "b", "c"} + c.points);
        g.SetCurrent(flQ1, 3);
        form.Raschet->click();
        ASSERT_EQ(boxTexts().size(), 1);
        EXPECT_TRUE(boxTexts()[0].startsWith(
            QStringLiteral("Точки не образуют падающую характеристику вентилятора")))
            << boxTexts()[0].toStdString();
        // Only the listed pairs are looked for, and the message may name more: in the first case
        // H2 = 320 is also above H1 = 280.
        for (const QString& n : c.named)
            EXPECT_TRUE(boxTexts()[0].contains(n)) << boxTexts()[0].toStdString();
        // The loop variable is a reference into the array, so comparing addresses tells the first
        // case; one picture is enough.
        if (&c == &cases[0]) {
            form.resize(1100, 300);
            form.show();
            QApplication::processEvents();
            vztest::SaveShot(form.grab(), QStringLiteral("fan_library_points_out_of_order.png"));
        }
        // The marker is gone: unlike a refused entry, points out of order are still fitted and the
        // coefficients written.
        EXPECT_NE(g.Cells(flA, 3), QStringLiteral("a"));
    }
}

// Every shipped library passes the cell checks: opened and saved by
// "Сохранить", it is written as it was, without a word.
TEST_F(FanLibraryWindow, ShippedLibrariesSaveUnchanged) {
    for (const char* name : {"Ventilators.bib", "pv7k25.pvs"}) {
        SCOPED_TRACE(name);
        const QString copy = dir.filePath(QString::fromLatin1(name));
        // QFile::copy does not overwrite, and SetUp has already put a Ventilators.bib into this
        // folder.
        QFile::remove(copy);
        ASSERT_TRUE(QFile::copy(QStringLiteral(VZ_DATA_DIR "/") + QString::fromLatin1(name), copy));
        // The copy takes over the permissions of its source. From a read-only data folder it would
        // be read-only as well, and the save would fail for a reason that has nothing to do with
        // the library.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        QFile original(copy);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray before = original.readAll();
        original.close();
        TVentBkVentForm form;
        form.OpenLibrary(copy, kFanFilterAll, false, nullptr);
        // Cleared after opening, so that only what the save says is counted.
        boxTexts().clear();
        form.Save->click();
        EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('\n').toStdString();
        EXPECT_FALSE(form.Modified());
        QFile after(copy);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        // Compared as bytes, so a change of encoding, line ends, separators or number format shows
        // up as well as a changed value.
        EXPECT_EQ(after.readAll(), before);
    }
}

// The shipped libraries' fans fit as before, without a word: the
// coefficients are those of the parabola through their points.
TEST_F(FanLibraryWindow, ShippedLibrariesFitAsBeforeWithoutAWord) {
    for (const char* name : {"Ventilators.bib", "pv7k25.pvs"}) {
        SCOPED_TRACE(name);
        TVentBkVentForm form;
        // Opened in place, not as a copy: the fit changes only cells of the grid, and nothing is
        // saved here.
        form.OpenLibrary(QStringLiteral(VZ_DATA_DIR "/") + QString::fromLatin1(name),
                         kFanFilterAll, false, nullptr);
        TAStringGrid& g = form.Grid();
        int fitted = 0;
        for (int r = g.FixedRows(); r < g.RowCount(); ++r) {
            if (g.Cells(flQ1, r).trimmed().isEmpty())
                continue; // a heading fan's first line names it only
            double p[6] = {};
            // Relies on the six point columns standing side by side from flQ1 on in the order Q1,
            // H1, Q2, H2, Q3, H3, which is also the order FitParabola takes them in.
            for (int k = 0; k < 6; ++k)
                ASSERT_TRUE(TryTextToFloat(g.Cells(flQ1 + k, r), p[k])) << r;
            double a = 0, b = 0, c = 0;
            ASSERT_TRUE(FitParabola(a, b, c, p[0], p[1], p[2], p[3], p[4], p[5])) << r;
            boxTexts().clear();
            g.SetCurrent(flQ1, r);
            form.Raschet->click();
            EXPECT_TRUE(boxTexts().isEmpty()) << r << boxTexts().join('\n').toStdString();
            // The cell holds rounded text, so the expected value is put through the same rounding:
            // five decimals for A and B, three for C.
            EXPECT_EQ(g.Cells(flA, r), FloatToStrFixed(a, 5)) << r;
            EXPECT_EQ(g.Cells(flB, r), FloatToStrFixed(b, 5)) << r;
            EXPECT_EQ(g.Cells(flC, r), FloatToStrFixed(c, 3)) << r;
            ++fitted;
        }
        // Guards against an empty pass: if the library did not load or every row was skipped, the
        // loop would check nothing.
        EXPECT_GE(fitted, 10);
    }
}

TEST_F(FanLibraryWindow, FailedSaveIsShownAndTheEditsStay) {
    TVentBkVentForm form;
    // The folder "missing" does not exist, so there is nothing to read on opening and the save
    // can't create the file either.
    form.OpenLibrary(dir.filePath(QStringLiteral("missing/Ventilators.bib")), kFanFilterAll,
                     false, nullptr);
    // Two heading rows and one blank row, which leaves a place to type the first fan.
    EXPECT_EQ(form.Grid().RowCount(), 3) << "a missing file opens empty";
    EXPECT_TRUE(boxTexts().isEmpty()) << "and without a message";
    form.Grid().SetCells(flType, 2, QStringLiteral("Новый"));
    form.Save->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Не удалось")));
    // Still modified after the failed save, so the edits are not taken for saved ones.
    EXPECT_TRUE(form.Modified());
    EXPECT_EQ(form.Grid().Cells(flType, 2), QStringLiteral("Новый"));
}

TEST_F(FanLibraryWindow, SeparatorTypedIntoACellIsReplacedWithAWarning) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    // A text cell: the angle is a number, and "30;35" is refused there.
    form.Grid().SetCells(flType, 2, QStringLiteral("ВО;1"));
    form.Save->click();
    ASSERT_EQ(boxTexts().size(), 1);
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("\";\""))) << boxTexts()[0].toStdString();
    EXPECT_EQ(form.Grid().Cells(flType, 2), QStringLiteral("ВО,1"));
    TAStringGrid back;
    ReadFanLibrary(file(), kFanFilterAll, back);
    // The whole row is compared, not just the name, since a stray separator would show in the
    // cells after it. The grid was corrected too, so the window and the file agree.
    EXPECT_EQ(back.Rows(2), form.Grid().Rows(2));
}

TEST_F(FanLibraryWindow, ClosingWithEditsOffersToSave) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    form.show();
    form.Grid().SetCells(flType, 2, QStringLiteral("Изменен"));
    // Cancel must leave both the window and the edit, because the second attempt to close still
    // has to have something to save.
    boxAnswers().push_back(ID::CANCEL);
    form.reject();
    EXPECT_TRUE(form.isVisible()) << "Cancel keeps the window";
    boxAnswers().push_back(ID::YES);
    form.reject();
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(CodePage1251::decode(fileBytes()).startsWith(QStringLiteral("+;Изменен;")));
}

TEST_F(FanLibraryWindow, KeepsItsPlaceAndColumnWidthsInTheSettings) {
    TARegistrySettings settings(QStringLiteral("Software\\VzTest\\FanLibrary\\"));
    {
        // The inner block destroys the first window before the second one opens. Its size and
        // widths must be in the settings by then, without any button having been pressed.
        TVentBkVentForm form;
        form.OpenLibrary(file(), kFanFilterAll, false, &settings);
        form.setGeometry(50, 60, 700, 420);
        form.Grid().SetColWidths(flType, 171);
    }
    TVentBkVentForm again;
    again.OpenLibrary(file(), kFanFilterAll, false, &settings);
    EXPECT_EQ(again.geometry().size(), QSize(700, 420));
    EXPECT_EQ(again.Grid().ColWidths(flType), 171);
}

TEST_F(FanLibraryWindow, GraphOfTheCurrentFan) {
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    form.Grid().SetRow(2);
    form.Grafic->click();
    // The button opens the graph without blocking, so the click has returned and the window can be
    // examined here directly.
    ASSERT_NE(GraficForm, nullptr);
    EXPECT_TRUE(GraficForm->isVisible());
    EXPECT_FALSE(GraficForm->isModal());
    // The three measured points are drawn in blue beside the red curve.
    const QImage& img = GraficForm->Picture();
    // Counts pixels of exactly pure blue and pure red; blended edge pixels are left out. The blue
    // limit asks for more than twenty pixels a point on average.
    int blue = 0, red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            blue += img.pixel(x, y) == QColor(Qt::blue).rgb();
            red += img.pixel(x, y) == QColor(Qt::red).rgb();
        }
    EXPECT_GT(blue, 3 * 20);
    EXPECT_GT(red, 100);
}

TEST_F(FanLibraryWindow, PickAndBrowseTheLibraryOfTheDataFolder) {
    const QString oldData = GetDataDir();
    // The pick and browse calls take no file name; they find Ventilators.bib through the data
    // folder, so it is pointed at the temporary one and put back at the end.
    SetDataDir(dir.path() + QLatin1Char('/'));

    whenModal([](TVentBkVentForm& form) {
        EXPECT_TRUE(form.btnOk->isEnabled());
        // Two heading rows and three fans: the unused one is offered as well.
        EXPECT_EQ(form.Grid().RowCount(), 5) << "every line";
        form.Grid().SetRow(4);
        form.btnOk->click();
    });
    TPumpRecStr rec;
    ASSERT_TRUE(PickFanRecStr(nullptr, rec));
    // The text record starts with type, blade angle, A, B and C, in the file's own notation. The
    // scheme and the flow limits, which stand between them in the line, are not among these five.
    EXPECT_EQ(QStringList(rec.Fields.begin(), rec.Fields.begin() + 5),
              (QStringList{"ПримерВМ-6", "0", "-6,25", "18,75", "372,188"}));

    whenModal([](TVentBkVentForm& form) {
        form.Grid().SetRow(2);
        form.btnOk->click();
    });
    TVentilator fan;
    ASSERT_TRUE(PickFanFromLibrary(nullptr, fan));
    EXPECT_EQ(fan.FanType, QStringLiteral("ПримерВО-1"));
    EXPECT_DOUBLE_EQ(fan.A, -0.02778);
    EXPECT_DOUBLE_EQ(fan.H3, 190);

    // An empty action: whenModal then rejects the window itself, which is how a user closes it
    // without choosing.
    whenModal([](TVentBkVentForm&) {});
    EXPECT_FALSE(PickFanFromLibrary(nullptr, fan)) << "closed without a choice";

    bool browsed = false;
    whenModal([&](TVentBkVentForm& form) {
        browsed = true;
        EXPECT_FALSE(form.btnOk->isEnabled());
        EXPECT_EQ(form.FileName(), dir.path() + QStringLiteral("/Ventilators.bib"));
    });
    BrowseFanLibrary(nullptr);
    // The checks inside the action count only if it ran; the flag proves that the browse call
    // really opened the window.
    EXPECT_TRUE(browsed);
    SetDataDir(oldData);
}

// "abc" or a negative flow, typed into a cell (the blade angle and the
// connection scheme are numbers too), in the grid at "Сохранить" or
// in the file at "Выбор", is refused by row and column: the cell keeps its
// value, nothing is written and no pick takes it. A negative coefficient is
// a fan's.
TEST_F(FanLibraryWindow, ANumberCellRefusesWhatNoFanHasByRowAndColumn) {
    const QByteArray original = fileBytes();
    TVentBkVentForm form;
    form.OpenLibrary(file(), kFanFilterAll, false, nullptr);
    form.show();
    QApplication::processEvents();
    TAStringGrid& g = form.Grid();
    // Messages count fans from 1 without the two heading rows, so grid row 3 is "Строка 2" in the
    // expected text.
    constexpr int row = 3; // "ПримерВО-4", the second fan
    const vztest::TRefusedCell cases[] = {
        {flQmin, "abc", "Q min, м3/сек", "\"abc\" не является числом"},
        {flQmin, "-5", "Q min, м3/сек", "значение -5 недопустимо"},
        {flH2, "1e300", "H2", "значение 1e300 недопустимо"},
        {flA, "x", "Коэффициент A", "\"x\" не является числом"},
        {flAngle, "abc", "Угол уст. лопаток", "\"abc\" не является числом"},
        {flAngle, "1e300", "Угол уст. лопаток", "значение 1e300 недопустимо"},
        {flScheme, "x", "Схема соедин.", "\"x\" не является числом"},
        {flScheme, "5", "Схема соедин.", "значение 5 недопустимо"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto expectNamed = [&] {
            ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
            const QString text = boxTexts()[0];
            EXPECT_TRUE(text.startsWith(QStringLiteral("Строка 2 (\"ПримерВО-4\")")))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.field))))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
        };
        const QString before = g.Cells(c.col, row);
        boxTexts().clear();
        // First way in: through the cell's editor, where the entry is refused as soon as it is
        // typed and the old value stays.
        ASSERT_TRUE(vztest::TypeIntoCell(form.TablkVent, row, c.col, QString::fromUtf8(c.text)));
        EXPECT_EQ(g.Cells(c.col, row), before);
        expectNamed();

        // Second way: SetCells bypasses the editor and leaves the bad value in the grid, so it is
        // the check made by the save that has to catch it.
        g.SetCells(c.col, row, QString::fromUtf8(c.text));
        boxTexts().clear();
        form.Save->click();
        expectNamed();
        // The refused save also moves the current cell to the offending one.
        EXPECT_EQ(g.Row(), row);
        EXPECT_EQ(g.Col(), c.col);
        EXPECT_EQ(fileBytes(), original);
        // Put back, or the next case would find two bad cells and might be told of this one.
        g.SetCells(c.col, row, before);
    }
    // A negative coefficient, either separator and an empty cell are taken.
    boxTexts().clear();
    g.SetCells(flA, row, QStringLiteral("-0.03"));
    g.SetCells(flQmin, row, QStringLiteral("30,5"));
    g.SetCells(flQ3, row, QString());
    form.Save->click();
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join('|').toStdString();
    EXPECT_FALSE(form.Modified());
    form.hide();
}

TEST_F(FanLibraryWindow, AFanWhoseNumbersAreNoNumbersIsNotPicked) {
    const QString oldData = GetDataDir();
    SetDataDir(dir.path() + QLatin1Char('/'));
    {
        // Overwrites the library from SetUp. The block closes the file before the pick call reads
        // it.
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(QStringLiteral(
            "+;ПримерВО-1;1;30;40;120;-0,02778;2,27778;275,556;50;320;80;280;110;190;\r\n"
            "+;ПримерВО-9;1;30;abc;120;-0,02;2;275;50;320;80;280;110;190;\r\n")));
    }
    bool stayed = false;
    whenModal([&](TVentBkVentForm& form) {
        form.Grid().SetRow(3);
        form.btnOk->click();
        // Noted right after the click, since whenModal closes a window that is still open once the
        // action ends.
        stayed = form.isVisible();
    });
    TVentilator fan;
    // A marker value: a pick that fails must leave the caller's fan as it was.
    fan.FanType = QStringLiteral("прежний");
    EXPECT_FALSE(PickFanFromLibrary(nullptr, fan));
    EXPECT_TRUE(stayed) << "Выбор on the row keeps the window open";
    ASSERT_EQ(boxTexts().size(), 1) << boxTexts().join('|').toStdString();
    EXPECT_TRUE(boxTexts()[0].startsWith(QStringLiteral("Строка 2 (\"ПримерВО-9\")")));
    EXPECT_TRUE(boxTexts()[0].contains(QStringLiteral("\"Q min, м3/сек\"")));
    EXPECT_EQ(fan.FanType, QStringLiteral("прежний"));
    SetDataDir(oldData);
}

TEST_F(FanLibraryWindow, Screenshot) {
    // Makes pictures for looking at and checks nothing, so it runs only when a folder for them is
    // given.
    const QString shots = qEnvironmentVariable("VZ_SHOT_DIR");
    if (shots.isEmpty())
        GTEST_SKIP() << "no VZ_SHOT_DIR";
    TVentBkVentForm form;
    form.OpenLibrary(QStringLiteral(VZ_DATA_DIR "/Ventilators.bib"), kFanFilterAll, false,
                     nullptr);
    form.show();
    QApplication::processEvents();
    form.grab().save(shots + QStringLiteral("/fan_library.png"));
    form.resize(1100, 420);
    QApplication::processEvents();
    form.grab().save(shots + QStringLiteral("/fan_library_wide.png"));
}
