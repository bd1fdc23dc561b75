// The heading window's dialogs: the pick list, the fonts dialog, the
// diesel-locomotive library, the fan-type pick and the fan graphs.
#include "PvWindowFixture.h"

#include "AAbstractSettings.h"
#include "ACodePage.h"
#include "AUIGrid.h"
#include "CellTyping.h"
#include "SmallDisk.h"
#include "VentPvCalc.h"
#include "fPvDialogs.h"
#include "fVentBkVent.h"
#include "fVentGrafic.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

// Sends straight to the given widget whatever holds the focus. sendEvent returns only after the
// key has been handled, so callers can check the result on the next line, and it leaves the event
// on this stack frame.
void pressEnter(QWidget* target) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// The tests write the result to files opened without QIODevice::Text, so a "\r\n" in the text
// reaches the disk as it stands.
QByteArray cp1251(const QString& text) {
    return CodePage1251::encode(text);
}

} // namespace

// One pick to play through: the star label that is clicked, the full text of the list item, the
// edit that receives the choice and the exact text expected there. The Cyrillic strings are read
// as UTF-8; the object names are plain Latin.
struct TPickCase {
    int kind;
    const char* label;
    const char* item;
    const char* target;
    const char* written;
};

// How much of an item is written depends on the kind, not on the first blank: "К  - Комбайн" gives
// "К " with its blank, while "Г  - на горючую массу" gives "Г" alone. The expected texts therefore
// keep trailing blanks.
TEST_F(PvWindowTest, EachPickKindWritesItsCharacters) {
    const TPickCase cases[] = {
        {8, "L31abel1", "К  - Комбайн", "spv", "К "},
        {2, "L13abel81", "1 - 1 выработка", "prvdoc", "1"},
        {1, "L09abel89", "4  - Карагандинское", "bas", "4"},
        {3, "L19abel90", "1  - м3/мин", "pei", "1"},
        {5, "L22abel55", "Г  - на горючую массу", "prx", "Г"},
        {9, "L34abel91", "Ф  - по факт.метановыделению", "prm", "Ф"},
        {7, "L29abel77", "СП  - спаренная (2 выработки)", "edtPpv", "СП"},
        {10, "L41abel130", "ГП - гибкий с полиэтиленовым рукавом", "tiptr1_1", "ГП"},
        {13, "L44abel137", "Ж  - жесткий", "tiptr2_2", "Ж "},
        {15, "L46Label76", "БП - без прокладок", "spstr2_1", "БП"},
    };
    // The same dialog serves each case, so a pass must leave it hidden with Kind 0 before the next
    // label is clicked.
    TFWybor* pick = w->FWybor;
    ASSERT_NE(pick, nullptr);
    for (const TPickCase& c : cases) {
        auto* star = w->findChild<QLabel*>(QLatin1String(c.label));
        ASSERT_NE(star, nullptr) << c.label;
        w->PickClick(QLatin1String(c.label));
        EXPECT_EQ(pick->Kind, c.kind) << c.label;
        EXPECT_TRUE(pick->isVisible());
        EXPECT_EQ(pick->pos(), QPoint(TFWybor::DefaultLeft, TFWybor::DefaultTop));
        // Exactly one match shows that the list was filled for this kind; the assertion below also
        // keeps first() off an empty list.
        const auto found = pick->sp_wyb->findItems(QString::fromUtf8(c.item), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << c.item;
        pick->sp_wyb->setCurrentItem(found.first());
        pressEnter(pick->sp_wyb);
        EXPECT_EQ(w->Edit(QLatin1String(c.target))->text(), QString::fromUtf8(c.written))
            << c.label;
        // Kind 0 stands for "no request open"; the Enter sent after the loop relies on it.
        EXPECT_EQ(pick->Kind, 0);
        EXPECT_FALSE(pick->isVisible());
    }
    // The method picked as "СП" shows the check box at once.
    EXPECT_FALSE(w->cbVent10->isHidden());
    // A second Enter, with no request open.
    PvBoxes().clear();
    // This Enter goes to the dialog itself, not to its list. With Kind back at 0 it has no edit to
    // write to and ends in one message box.
    pressEnter(pick);
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_EQ(PvBoxes().front().text, QStringLiteral("Не известный параметр"));
}

// PickPlaceAt returns only when the list is closed, so the answer has to be queued before the
// call; the zero timer then fires inside the dialog's own event loop.
TEST_F(PvWindowTest, PlaceOfDrivageIsPreselectedAndTakenOnOk) {
    w->Edit(QStringLiteral("mpv"))->setText(QStringLiteral("ув"));
    // A timer that never ran leaves -1, which fails the check against row 3.
    int preselected = -1;
    QTimer::singleShot(0, [&] {
        preselected = w->FWybor->sp_wyb->currentRow();
        w->FWybor->sp_wyb->setCurrentRow(1); // "П  - по породе"
        pressEnter(w->FWybor->sp_wyb);
    });
    w->PickPlaceAt(200, 150);
    // The edit held "ув" in small letters and the row found is "УВ", so the match ignores case.
    EXPECT_EQ(preselected, 3); // "УВ"
    EXPECT_EQ(w->FWybor->pos(), QPoint(200, 150));
    EXPECT_EQ(w->Edit(QStringLiteral("mpv"))->text(), QStringLiteral("П "));
    // Closed without a choice: the text stays.
    QTimer::singleShot(0, [&] { w->FWybor->reject(); });
    w->PickPlaceAt(200, 150);
    EXPECT_EQ(w->Edit(QStringLiteral("mpv"))->text(), QStringLiteral("П "));
}

// The places are set on the window's own dialogs, saved once, and read back into newly made ones,
// so the values can only have come through the settings. Each dialog gets different numbers, which
// makes a mix-up between them show.
TEST_F(PvWindowTest, DialogPlacesRoundTripThroughTheRegistry) {
    w->FWybor->move(123, 145);
    w->FNastr->setGeometry(60, 70, 320, 210);
    w->FBkDzv->setGeometry(30, 40, 500, 260);
    // Each column gets its own width (51, 58, 65 and so on), so widths restored one column off
    // would fail.
    for (int c = 0; c < PvDieselShown; ++c)
        w->FBkDzv->Grid().SetColWidths(c, 51 + 7 * c);
    VentPv_SaveSettings();

    TFWybor pick(nullptr);
    pick.RestorePlace(PvRegistryRoot);
    EXPECT_EQ(pick.pos(), QPoint(123, 145));
    TFNastr fonts;
    fonts.RestorePlace(PvRegistryRoot);
    EXPECT_EQ(fonts.geometry().topLeft(), QPoint(60, 70));
    EXPECT_EQ(fonts.size(), QSize(320, 210));
    TFBkDzv diesel(nullptr);
    // The test writes no none.pvs: the column widths and the size come from the registry root, not
    // from the library file.
    diesel.Open(PvRegistryRoot, dir.filePath(QStringLiteral("none.pvs")));
    for (int c = 0; c < PvDieselShown; ++c)
        EXPECT_EQ(diesel.Grid().ColWidths(c), 51 + 7 * c) << c;
    EXPECT_EQ(diesel.size(), QSize(500, 260));
}

// The font is applied as soon as it is chosen in the inner dialog, so cancelling the outer one
// does not take it back. NastrClick blocks while the dialog is open, hence the clicks queued on
// timers.
TEST_F(PvWindowTest, AChosenFontStaysAfterCancel) {
    // Stands in for the system font dialog: it fills in the font and returns true for "chosen".
    PvChooseFontDialog() = [](QFont& font) {
        font = QFont(QStringLiteral("Liberation Serif"), 11);
        return true;
    };
    TFNastr* fonts = w->FNastr;
    QTimer::singleShot(0, [&] {
        fonts->Button3->click();
        EXPECT_EQ(fonts->Edit3->text(), QStringLiteral("Liberation Serif"));
        fonts->BitBtnCancel->click();
    });
    w->NastrClick();
    EXPECT_EQ(w->MemoOb->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(w->MemoObFontName, QStringLiteral("Liberation Serif"));
    // OK also gives the report editor and the length memo the reports font.
    QTimer::singleShot(0, [&] { fonts->BitBtnOK->click(); });
    w->NastrClick();
    EXPECT_EQ(w->RepEditor->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(w->Memo1w->font().family(), QStringLiteral("Liberation Serif"));
    // The replacement is shared state that outlives this test. It is left answering "cancelled",
    // so a later font request opens no real dialog and changes no font.
    PvChooseFontDialog() = [](QFont&) { return false; };
}

TEST_F(PvWindowTest, DieselLibraryFileCases) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    {
        // The inner block closes the file, and so flushes it, before the library opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            cp1251(QStringLiteral("Тип-А;40;3.0;\r\nбез полей\r\nТип-Б;60;4.5;2100;6;0;0.1;\r\n")));
    }
    TFBkDzv lib(w);
    lib.Open(PvRegistryRoot, file);
    TAStringGrid& g = lib.Grid();
    // Two heading rows and three lines of the file, so the data starts at row 2.
    ASSERT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.Cells(0, 2), QStringLiteral("Тип-А"));
    EXPECT_EQ(g.Cells(2, 2), QStringLiteral("3.0"));
    // The first line ends after three fields; the rest of its row reads as empty.
    EXPECT_EQ(g.Cells(3, 2), QString());
    EXPECT_EQ(g.Rows(3), QStringList(PvDieselColumns, QString())); // the line without ";"
    EXPECT_EQ(g.Cells(4, 4), QStringLiteral("6"));
    EXPECT_EQ(g.Cells(0, 0), QStringLiteral("   Тип    "));
    EXPECT_EQ(g.Cells(6, 1), QStringLiteral("    NO2,%     "));

    ASSERT_TRUE(lib.BitBtnSaveClick());
    QFile back(file);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    const QStringList lines = CodePage1251::decode(back.readAll()).split(QStringLiteral("\r\n"));
    // A short line is saved at full width: three filled fields and twelve empty ones, each closed
    // by its own ";", make 15. The blank row becomes 15 bare separators.
    EXPECT_EQ(lines.at(0), QStringLiteral("Тип-А;40;3.0;;;;;;;;;;;;;"));
    EXPECT_EQ(lines.at(0).count(QLatin1Char(';')), 15);
    EXPECT_EQ(lines.at(1), QString(15, QLatin1Char(';')));

    // "Выбор" fills the seven diesel edits.
    g.SetCurrent(0, 4);
    // Takes the grid's current row, here 4, which is the file's third line: "60" comes from column
    // 1, "6" from column 4, "0" from column 5 and "0.1" from column 6.
    lib.BitBtnVyborClick();
    EXPECT_EQ(w->Edit(QStringLiteral("TipDzv"))->text(), QStringLiteral("Тип-Б"));
    EXPECT_EQ(w->Edit(QStringLiteral("Nmaxdzv"))->text(), QStringLiteral("60"));
    EXPECT_EQ(w->Edit(QStringLiteral("NcylDzv"))->text(), QStringLiteral("6"));
    EXPECT_EQ(w->Edit(QStringLiteral("qvgdzv"))->text(), QStringLiteral("0"));
    EXPECT_EQ(w->Edit(QStringLiteral("CNo2"))->text(), QStringLiteral("0.1"));

    // A library that cannot be written is reported and the grid stays.
    lib.FileName = dir.filePath(QStringLiteral("нет/pvdzv.pvs"));
    PvBoxes().clear();
    // The folder "нет" is not there, so the file cannot be created; the save answers false and
    // shows one box.
    EXPECT_FALSE(lib.BitBtnSaveClick());
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.startsWith(QStringLiteral("Не удалось сохранить")));
}

// A ";" or a line break typed into a cell would shift or split the row on
// the next load: they are saved as "," and a blank, and the user is told.
TEST_F(PvWindowTest, DieselLibraryCellsKeepTheirFields) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    TFBkDzv lib(w);
    lib.Open(PvRegistryRoot, file);
    TAStringGrid& g = lib.Grid();
    // Two heading rows and a single locomotive.
    g.SetRowCount(3);
    g.SetCells(0, 2, QStringLiteral("Тип;А"));
    g.SetCells(1, 2, QStringLiteral("40"));
    g.SetCells(2, 2, QStringLiteral("3.0"));
    // A column the window keeps without showing it.
    g.SetCells(PvDieselShown, 2, QStringLiteral("40\r\n41"));
    PvBoxes().clear();
    ASSERT_TRUE(lib.BitBtnSaveClick());
    ASSERT_EQ(PvBoxes().size(), 1u);
    // The two cells are the type with ";" and the unshown column with the line break; the message
    // counts the hidden one too.
    EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("в 2 ячейк.")))
        << PvBoxes().front().text.toStdString();
    // Saving corrects the grid as well as the file, so both hold the same text afterwards.
    EXPECT_EQ(g.Cells(0, 2), QStringLiteral("Тип,А"));

    TFBkDzv again(w);
    again.Open(PvRegistryRoot, file);
    ASSERT_EQ(again.Grid().RowCount(), 3);
    EXPECT_EQ(again.Grid().Cells(0, 2), QStringLiteral("Тип,А"));
    EXPECT_EQ(again.Grid().Cells(1, 2), QStringLiteral("40"));
    // The carriage return and the line feed each become a blank, hence two between 40 and 41.
    EXPECT_EQ(again.Grid().Cells(PvDieselShown, 2), QStringLiteral("40  41"));
    EXPECT_EQ(again.Grid().Cells(2, 2), QStringLiteral("3.0"));
    const QByteArray first = vztest::ReadAll(file);
    PvBoxes().clear();
    // Saving what was just loaded finds nothing to replace: no message, and the same bytes on
    // disk.
    ASSERT_TRUE(again.BitBtnSaveClick());
    EXPECT_TRUE(PvBoxes().empty());
    EXPECT_EQ(vztest::ReadAll(file), first);
}

// A letter or a negative number typed into a column of numbers of the
// locomotive library is refused by row and column, and the cell keeps its
// value; one the file held is refused by Сохранить, which writes nothing,
// and by Выбор, which fills no edit.
TEST_F(PvWindowTest, DieselLibraryRefusesWhatIsNoNumberOfItsRange) {
    const QString file = dir.filePath(QStringLiteral("pvdzv.pvs"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(cp1251(QStringLiteral("Пример-1;30;2.5;2200;4;0;0.10;\r\n")));
    }
    TFBkDzv lib(w);
    lib.Open(PvRegistryRoot, file);
    lib.show();
    TAStringGrid& g = lib.Grid();
    // The column typed into, the text typed, the value from the file that must survive, and the
    // column heading the message must quote.
    struct TCase {
        int col;
        const char* typed;
        const char* kept;
        const char* field;
    };
    const TCase cases[] = {
        {1, "abc", "30", "Мощность двигателя,квт."},
        {2, "-5", "2.5", "Объем двигателя, л."},
        {1, "0", "30", "Мощность двигателя,квт."},
        {6, "120", "0.10", "Макс. концетр. NO2,%"},
        // More than the heading's field keeps would reach the run cut.
        {5, "0,08755", "0", "Выход выхлопных газов,м3/мин/квт"},
    };
    // Each entry is refused, so the row still holds the file's values when the next case starts.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        PvBoxes().clear();
        ASSERT_TRUE(vztest::TypeIntoCell(lib.TablDzv, 2, c.col, QString::fromUtf8(c.typed)));
        EXPECT_EQ(g.Cells(c.col, 2), QString::fromUtf8(c.kept));
        ASSERT_EQ(PvBoxes().size(), 1u);
        const QString box = PvBoxes().front().text;
        // The message counts locomotives, not grid rows: grid row 2 is "Строка 1".
        EXPECT_TRUE(box.startsWith(QStringLiteral("Строка 1 (\"Пример-1\").")))
            << box.toStdString();
        EXPECT_TRUE(
            box.contains(QStringLiteral("\"") + QString::fromUtf8(c.field) + QStringLiteral("\"")))
            << box.toStdString();
    }
    PvBoxes().clear();
    // A decimal comma is accepted and stays in the cell as typed.
    ASSERT_TRUE(vztest::TypeIntoCell(lib.TablDzv, 2, 2, QStringLiteral("3,5")));
    EXPECT_EQ(g.Cells(2, 2), QStringLiteral("3,5"));
    EXPECT_TRUE(PvBoxes().empty());

    // As a file written elsewhere may hold them.
    const QByteArray before = vztest::ReadAll(file);
    for (const char* text : {"abc", "-5"}) {
        SCOPED_TRACE(text);
        // SetCells puts the text in without the check made on typing, just as loading a file
        // could.
        g.SetCells(2, 2, QString::fromUtf8(text));
        // The current cell starts in column 0, so finding it in column 2 afterwards shows that the
        // refused save moved it to the bad value.
        g.SetCurrent(0, 2);
        PvBoxes().clear();
        EXPECT_FALSE(lib.BitBtnSaveClick());
        EXPECT_EQ(vztest::ReadAll(file), before);
        ASSERT_EQ(PvBoxes().size(), 1u);
        EXPECT_TRUE(PvBoxes().front().text.contains(QStringLiteral("Объем двигателя, л.")));
        EXPECT_EQ(g.Col(), 2);
        EXPECT_EQ(g.Row(), 2);

        // 45 and 3.1 differ from the row's own figures, so even a partly filled heading would
        // show.
        w->Edit(QStringLiteral("Nmaxdzv"))->setText(QStringLiteral("45"));
        w->Edit(QStringLiteral("Vdzv"))->setText(QStringLiteral("3.1"));
        PvBoxes().clear();
        EXPECT_FALSE(lib.BitBtnVyborClick());
        EXPECT_EQ(PvBoxes().size(), 1u);
        EXPECT_EQ(w->Edit(QStringLiteral("Nmaxdzv"))->text(), QStringLiteral("45"));
        EXPECT_EQ(w->Edit(QStringLiteral("Vdzv"))->text(), QStringLiteral("3.1"));
        EXPECT_TRUE(lib.isVisible());
    }
    // The bad text has to go first: while it stands in the row, both buttons refuse.
    g.SetCells(2, 2, QStringLiteral("2.5"));
    EXPECT_TRUE(lib.BitBtnSaveClick());
    EXPECT_TRUE(lib.BitBtnVyborClick());
    EXPECT_EQ(w->Edit(QStringLiteral("Nmaxdzv"))->text(), QStringLiteral("30"));
    // An output the field keeps whole goes into the heading as the library
    // holds it.
    lib.show();
    PvBoxes().clear();
    // One digit shorter than the "0,08755" refused above, and accepted.
    ASSERT_TRUE(vztest::TypeIntoCell(lib.TablDzv, 2, 5, QStringLiteral("0,0875")));
    EXPECT_TRUE(PvBoxes().empty());
    EXPECT_TRUE(lib.BitBtnVyborClick());
    // Moves the edits into the heading's data, which is read next; there the typed comma has
    // become a point.
    w->StoreCurrentHeading();
    EXPECT_EQ(QString(w->Data().Faces()[1].Input.Qvgdzv), QStringLiteral("0.0875"));
}

// The output in column 5 falls into three classes: 0, 1, and any other positive number. The
// shipped rows together must cover all three, so the flags gather over the whole loop.
TEST_F(PvWindowTest, ShippedDieselLibraryReachesEveryExhaustRule) {
    TFBkDzv* lib = w->FBkDzv;
    ASSERT_NE(lib, nullptr);
    const TAStringGrid& g = lib->Grid();
    // The two heading rows are taken off: six to eight locomotives.
    ASSERT_GE(g.RowCount() - 2, 6);
    ASSERT_LE(g.RowCount() - 2, 8);
    bool none = false, computed = false, given = false;
    for (int r = 2; r < g.RowCount(); ++r) {
        const QString type = g.Cells(0, r);
        EXPECT_TRUE(type.startsWith(QStringLiteral("Пример-"))) << r;
        EXPECT_LE(type.size(), 10);
        EXPECT_FALSE(type.contains(QLatin1Char(' ')));
        // -1 belongs to none of the three classes, so an output left unread could set no flag.
        double power = 0, exhaust = -1;
        ASSERT_TRUE(TryTextToFloat(g.Cells(1, r), power));
        EXPECT_GE(power, 30.0);
        EXPECT_LE(power, 120.0);
        for (int c = 2; c < PvDieselShown; ++c)
            EXPECT_FALSE(g.Cells(c, r).isEmpty()) << r << " " << c;
        ASSERT_TRUE(TryTextToFloat(g.Cells(5, r), exhaust));
        none |= exhaust == 0.0;
        computed |= exhaust == 1.0;
        given |= exhaust > 0.0 && exhaust != 1.0;
    }
    EXPECT_TRUE(none && computed && given);
    // The star beside the type shows the library.
    w->PickClick(QStringLiteral("Label132"));
    EXPECT_TRUE(lib->isVisible());
}

// Only the first row of a group carries the type in column 1; the detail rows below leave it
// blank. The test picks a detail row and expects the type of the nearest filled row above it.
TEST_F(PvWindowTest, FanTypeFromADetailRowTakesItsGroup) {
    QString expected;
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TVentBkVentForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        const TAStringGrid& g = form->Grid();
        int detail = -1;
        // Stops at the first row with column 1 blank and column 3 filled. The first data row is
        // passed over, as it has no group row above it.
        for (int r = g.FixedRows(); r < g.RowCount() && detail < 0; ++r)
            if (g.Cells(1, r).trimmed().isEmpty() && r > g.FixedRows() &&
                !g.Cells(3, r).trimmed().isEmpty())
                detail = r;
        ASSERT_GT(detail, 0);
        // Walks up from the detail row to the first non-blank type: with "A", "", "" in column 1
        // and the second row picked, it ends at "A".
        for (int r = detail; r >= g.FixedRows() && expected.isEmpty(); --r)
            expected = g.Cells(1, r).trimmed();
        form->Grid().SetCurrent(1, detail);
        form->btnOk->click();
    });
    // Cleared first, so that the flag checked at the end can only come from the pick.
    w->PvModified = false;
    w->PickClick(QStringLiteral("L21abel78"));
    // Without this, an empty type would match an edit left empty.
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(w->Edit(QStringLiteral("pvv"))->text(), expected);
    EXPECT_TRUE(w->PvModified);
}

TEST_F(PvWindowTest, FanGraphsNeedACalculation) {
    // The graphs are kept outside the window, so those of an earlier calculation could still be
    // there and the refusal would not appear.
    ClearFanGraphs();
    PvBoxes().clear();
    w->ButonGrafic->click();
    ASSERT_EQ(PvBoxes().size(), 1u);
    EXPECT_TRUE(PvBoxes().front().text.startsWith(QStringLiteral("Графиков вентиляторов нет")));

    ASSERT_TRUE(w->OpenDataFile(copyFixture(QStringLiteral("example.pvi"))));
    w->Calculate();
    // With no graphs the button would show the message again instead of the graph window.
    ASSERT_FALSE(PvVentGrafics().isEmpty());
    bool shown = false;
    // The flag turns true only if the modal window is the graph form and its picture is not null.
    // reject() then ends the modal loop, which lets the click below return.
    QTimer::singleShot(0, [&] {
        if (auto* graph = qobject_cast<TGraficForm*>(QApplication::activeModalWidget())) {
            shown = !graph->Picture().isNull();
            graph->reject();
        }
    });
    w->ButonGrafic->click();
    EXPECT_TRUE(shown);
}
