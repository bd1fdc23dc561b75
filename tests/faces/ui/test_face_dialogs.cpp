// The results of the face window in both air units, the pick lists behind
// the "*" labels, the settings dialog, the mechanisation library window and
// the scheme-code dialog.

#include "ACodePage.h"
#include "ASettings.h"
#include "AStringGrid.h"
#include "AUIGrid.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "CellTyping.h"
#include "VentOzApp.h"
#include "VentOzData.h"
#include "VentOzMech.h"
#include "fVentOzMain.h"
#include "fVentOzNastr.h"
#include "fVentOzSchema.h"
#include "fVentOzSrMex.h"
#include "fVentOzWybor.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

// Drives the face window and its dialogs through Qt events and checks what they show, store and
// write. FaceDialogsTest gives each test a new window on new data and answers pick lists by a
// hook; MechLibraryTest adds a temporary folder with a small library file. A modal dialog blocks
// the call that opens it, so a test first queues a zero timer, whose callback runs inside the
// dialog's event loop, reads the dialog and presses its buttons. Checks then compare the window's
// boxes, the shared OzData() and the bytes on disk.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// With VZ_FACE_SHOTS set, the widget is saved there as a picture.
void shot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("VZ_FACE_SHOTS");
    // The result of save is dropped, so a folder that does not exist gives no picture and no test
    // failure.
    if (!dir.isEmpty() && w)
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// One request for a pick list as the hook received it, kept so that a test can check which list
// was opened and which line it was to start on.
struct TChoiceCall {
    QString title;
    QStringList items;
    int preselect = -1;
};

// Holds the window and the answers of the hooks for one test. The hooks capture `this`, so they
// must not outlive the fixture; TearDown takes them out.
class FaceDialogsTest : public ::testing::Test {
protected:
    // The hooks go in before the window is made, so a message or question raised while it is
    // created already reaches them. The point as separator is what expected texts such as "10.00"
    // rely on.
    void SetUp() override {
        Utils_SetDecimalSeparator(QLatin1Char('.'));
        OzData().New();
        SetOzMessageProc([this](const QString& t) { messages << t; });
        SetOzQuestionProc([](const QString&) { return 7; });
        SetOzChoiceProc([this](const QString& title, const QStringList& items, int preselect) {
            calls.push_back({title, items, preselect});
            // An empty `pick` stands for Cancel.
            if (pick.isEmpty())
                return -1;
            // The whole line must match, blanks included: "КГП " is found with its trailing blank
            // and not without it. A text that is not in the list gives -1 as well, so a mistyped
            // `pick` acts like Cancel and the box keeps its old text.
            return int(items.indexOf(pick));
        });
        form = CreateOzWindow();
        form->show();
    }
    // The window is destroyed while the hooks are still in place, and then the hooks are removed.
    // The font hook is cleared here too, although one test alone sets it, so that it cannot reach
    // the next test. OzModified is reset after New() to leave no unsaved change behind.
    void TearDown() override {
        form->hide();
        DestroyOzWindow();
        SetOzChoiceProc(nullptr);
        SetOzMessageProc(nullptr);
        SetOzQuestionProc(nullptr);
        SetOzFontProc(nullptr);
        OzData().New();
        OzData().OzModified = false;
        Utils_SetDecimalSeparator(QChar());
    }
    // Reads what the box shows, not what the data holds. The name must be that of an edit the form
    // knows, because the pointer is used without a check.
    QString text(const char* name) const { return form->Edit(QString::fromLatin1(name))->text(); }
    // sendEvent delivers the press at once, so by the time this returns the list has been asked
    // for and its choice written, and the caller can check straight away. A missing label fails
    // the test but leaves only this helper; the test itself runs on.
    void star(const char* name) {
        QLabel* l = form->findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(l, nullptr) << name;
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(l, &press);
    }
    // Relies on OzData().New() leaving a first face; at() throws if there is none. The reference
    // is taken afresh on each call, so nothing is kept across a change of the list of faces.
    TOzCoalface& face() { return OzData().OzCoalfaces.at(0); }

    // Made by CreateOzWindow and released by DestroyOzWindow; the fixture does not delete it.
    TOzMainForm* form = nullptr;
    QStringList messages;
    // Requests in the order they came; a test that opens several lists clears this itself or
    // counts on from the earlier ones.
    std::vector<TChoiceCall> calls;
    // The full text of the line the next list returns, read at the moment the list is asked for.
    QString pick;
};

// --- results ---------------------------------------------------------------------

TEST_F(FaceDialogsTest, ResultsFollowTheAirUnit) {
    // `field` points to a member of TOzRes, so one loop can fill a different result in each case.
    struct TCase {
        int units;
        const char* control;
        double TOzRes::*field;
        double value;
        const char* shown;
    };
    // Units 0 shows air per second with two decimals, units 1 per minute as a whole number. Qoz is
    // held per minute: 600 shows as 600 / 60 = 10.00 in units 0 and as 600 in units 1. GasUnitQ is
    // held per second, so 2.5 becomes 2.5 * 60 = 150 in units 1 and stays 2.50 in units 0.
    const TCase cases[] = {
        {0, "edtResQoz", &TOzRes::Qoz, 600, "10.00"},
        {1, "edtResQoz", &TOzRes::Qoz, 600, "600"},
        {1, "R_qvr", &TOzRes::GasUnitQ, 2.5, "150"},
        {0, "R_qvr", &TOzRes::GasUnitQ, 2.5, "2.50"},
        // Never divided, whatever the unit.
        {0, "edtResQin", &TOzRes::Qvx, 600, "600.00"},
        {0, "R_qvoz4", &TOzRes::QozDust, 300, "300.00"},
        {0, "R_qvoz5", &TOzRes::QozVmin, 120, "120.00"},
        {0, "edtResQdopprit", &TOzRes::Qdopprit, 90, "90.00"},
        {1, "edtResQdopprit", &TOzRes::Qdopprit, 90, "90"},
        // The depression follows the flow pattern.
        {1, "R_hvr", &TOzRes::GasUnitH, 12.5, "13"},
        {0, "R_hvr", &TOzRes::GasUnitH, 12.5, "12.50"},
    };
    for (const TCase& c : cases) {
        SetOzUnits(OzData().OzConfig, c.units);
        // A new face for each case leaves the other results at their defaults, so a value from an
        // earlier case cannot make a later one pass.
        TOzCoalface f;
        f.Res.*(c.field) = c.value;
        form->ShowResults(f);
        EXPECT_EQ(text(c.control), QString::fromLatin1(c.shown))
            << c.control << " in units " << c.units;
    }
    // The captions have to change with the figures: м3/мин goes with units 1 and м3/с with units
    // 0. ShowResults sets them even for a face with no results.
    SetOzUnits(OzData().OzConfig, 1);
    form->ShowResults(TOzCoalface{});
    EXPECT_EQ(form->Label86->text(), QStringLiteral("Расчетный расход воздуха, м3/мин"));
    SetOzUnits(OzData().OzConfig, 0);
    form->ShowResults(TOzCoalface{});
    EXPECT_EQ(form->Label66->text(), QStringLiteral("Требуемый расход воздуха, м3/с"));
}

TEST_F(FaceDialogsTest, LoadLimitLabelOnlyWithoutALimit) {
    for (int mode : {0, 1, 2}) {
        OzData().OzConfig.LoadLimitMode = uint8_t(mode);
        form->ShowResults(face());
        // isHidden tells whether the label itself was hidden. isVisible would also be false when
        // the label's page is not the one shown, and the check would then depend on the current
        // tab.
        EXPECT_EQ(form->lblResAgf->isHidden(), mode != 0) << mode;
    }
}

TEST_F(FaceDialogsTest, SuiteTexts) {
    // The grid of a face without seams: one empty data row.
    form->SwGrid->SetRowCount(3);
    // Clears row 2, the first row below the headings, across its 17 columns so that nothing left
    // in the grid counts as a seam.
    for (int c = 0; c < 17; ++c)
        form->SwGrid->SetCells(c, 2, QString());
    QStringList lines;
    form->BuildSuiteText(lines);
    // With no seam the text is nine lines, numbered 0 to 8; a seam adds its line at index 9.
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[0], QStringLiteral("    ОПИСАНИЕ  СВИТЫ  ПЛАСТОВ  "));

    // Values for columns 0 to 9 of the row; the columns after them stay empty.
    const QStringList row = {"3", "k3", "0.00", "2.30", "2.20", "0.00", "18.50", "30.00", "6.00", "12.00"};
    for (int c = 0; c < row.size(); ++c)
        form->SwGrid->SetCells(c, 2, row[c]);
    form->BuildSuiteText(lines);
    // The same list is passed again and ends with 10 lines, not 19, so BuildSuiteText must replace
    // what the list held.
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[9].size(), 76);
    EXPECT_EQ(lines[9], QStringLiteral("!  3 k3                0.00   2.30   2.20   0.00   18.50  30.00  6.00 12.00!"));

    // Takes the typed cells over into the face's data before the table is built. The table gives
    // some figures fewer decimals than the grid: 18.50 becomes 18.5 and 12.00 becomes 12.0.
    form->GridToSuite();
    QString table;
    form->BuildSuiteTable(table);
    const QStringList t = table.split(QLatin1Char('\n'));
    ASSERT_EQ(t.size(), 3) << table.toStdString(); // header, one seam, the empty text after the last line feed
    // Twelve columns need eleven tabs. In the seam's line ten values take nine tabs, and the two
    // empty columns at the end add the other two.
    EXPECT_EQ(t[0].count(QLatin1Char('\t')), 11);
    // The density and the dip, left empty in the grid, are printed empty.
    EXPECT_EQ(t[1], QStringLiteral("3\tk3\t0.00\t2.30\t2.20\t0.00\t18.5\t30.0\t6.0\t12.0\t\t"));
}

TEST_F(FaceDialogsTest, MethodFiveGreysItsRows) {
    OzData().OzConfig.Method = 5;
    form->ShowMethod();
    EXPECT_EQ(text("edtMetod"), QStringLiteral("5 - Инструкция, 2010г"));
    EXPECT_FALSE(form->Edit(QStringLiteral("edtResIpov"))->isEnabled());
    EXPECT_FALSE(form->Edit(QStringLiteral("R_qvoz11"))->isEnabled());
    // Going back to another method must enable the boxes again, so ShowMethod has to set their
    // state both ways and not just switch them off.
    OzData().OzConfig.Method = 2;
    form->ShowMethod();
    EXPECT_TRUE(form->Edit(QStringLiteral("edtResIpov"))->isEnabled());
}

// --- pick lists ------------------------------------------------------------------

TEST_F(FaceDialogsTest, PickListsWriteTheirChoice) {
    struct TCase {
        const char* label;
        const char* pick;
        const char* control;
        const char* shown;
    };
    const TCase cases[] = {
        {"Label77", "ПО  - плавное опускание", "uk", "ПО"},
        {"lblPor", "ГС - глинистые сланцы", "edtPor", "ГС"},
        {"Label53", "ПР  - в присечку к выраб.пространству", "mpv", "ПР"},
        {"Label1", "КГП ", "sr", "КГП"},
        {"Label171", "1  - учитывать при расчете расхода воздуха (без фомул 6.2 и 6.16)", "OgrNagr",
         "1"},
        {"Label119", "1  - куб.м/мин.", "pei", "1"},
        {"Label111", "Ф - по фактическому газовыделению", "pri", "Ф"},
        {"Label116", "1 - с расчетом газовыделения по свите", "Prp", "1"},
        {"Label61", "ПД  - по падению", "npo", "ПД"},
        {"Label59", "0 - Не известно", "edtSrk1", ""},
        {"Label59", "2 - двухстороняя выемка угля", "edtSrk1", "Челнок."},
        {"Label187", "шахта \"Сюрмаль\";34.5-13705/(H+447);", "FormX", "34.5-13705/(H+447);"},
        {"Label187", "шахта \"Ристанская\";22.9-6995/(H+400)", "NameSh", "шахта \"Ристанская\""},
    };
    for (const TCase& c : cases) {
        pick = QString::fromUtf8(c.pick);
        star(c.label);
        // Trimmed because a box may hold blanks around its code.
        EXPECT_EQ(text(c.control).trimmed(), QString::fromUtf8(c.shown)) << c.label;
    }
    // The choices must reach the data as well as the boxes. FormulaX holds the formula of the last
    // Label187 case, since that one replaced the first.
    EXPECT_EQ(OzData().OzConfig.LoadLimitMode, 1);
    EXPECT_EQ(OzData().OzConfig.GasBasis, 1);
    EXPECT_EQ(OzData().OzConfig.FormulaX, QStringLiteral("22.9-6995/(H+400)"));
    EXPECT_EQ(face().ID.Direction, QStringLiteral("ПД"));
    EXPECT_TRUE(OzData().OzModified);
}

TEST_F(FaceDialogsTest, ListsOpenOnTheFacesValue) {
    // The values go straight into the data and the window is not refreshed, so a preselected 3 or
    // 2 below must have been read from the face and not from the box.
    face().ID.BoreLining = 3;
    face().ID.DrainKind = 2;
    pick = QStringLiteral("1  - бетон");
    star("Label149");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].title, QStringLiteral("Крепление (проведение) скважин :"));
    EXPECT_EQ(calls[0].preselect, 3);
    EXPECT_EQ(face().ID.BoreLining, 1);
    EXPECT_EQ(text("Skskv"), QStringLiteral("1"));

    pick.clear(); // Cancel, or OK with no line selected
    star("Label146");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].preselect, 2);
    // Cancel leaves the value the list opened on, here 2.
    EXPECT_EQ(face().ID.DrainKind, 2);

    // `pick` is still empty, so this list is cancelled too and the box keeps the "О" of a new
    // face.
    star("Label77");
    EXPECT_EQ(text("uk").trimmed(), QStringLiteral("О"));
}

TEST_F(FaceDialogsTest, AFaceListNeedsAFace) {
    // Row -1 leaves no face selected. These lists write into the current face, so without one they
    // must not even open.
    form->lbFace->setCurrentRow(-1);
    for (const char* l : {"Label146", "Label172", "lblMsmkEdit", "Label61", "Label149", "Label78",
                          "Label59", "Label9", "Label107", "Label148"})
        star(l);
    EXPECT_TRUE(calls.empty());
}

// A coded field shown in a box the user cannot type in opens its list, as
// the "*" beside it does, on a click and on a key typed in the box; the box
// keeps nothing typed, and Tab passes it by.
TEST_F(FaceDialogsTest, ACodedBoxOpensItsListAsItsStarDoes) {
    struct TCase {
        const char* box;
        const char* opens; // the list's title, or the dialog's object name
    };
    const TCase cases[] = {
        {"edtMetod", "Методика изолированного отвода метана:"},
        {"edtSpv", "Средство выемки угля :"},
        {"edtSrk1", "Схема работы комбайна :"},
        {"edtMdren", "Вид дренажной выработки :"},
        {"edtMprit", "Место подвода дополнительных притечек воздуха"},
        {"edtMsmk", "Расположение смесительной камеры :"},
        {"Skskv", "Крепление (проведение) скважин :"},
        {"edtSP1", "OzVentSchemaForm"},
        {"edtSP6", "OzVentSchemaForm"},
        {"edtInstrumentName", "FsrMex"},
    };
    enum TWay { Click, Key, Tab };
    // Each box is tried three ways. A click and a typed "2" must open exactly one list or dialog,
    // Tab must open none, and the text must be the same afterwards in all three.
    for (const TCase& c : cases)
        for (const TWay way : {Click, Key, Tab}) {
            SCOPED_TRACE(std::string(c.box) + " way " + std::to_string(int(way)));
            QLineEdit* e = form->Edit(QString::fromLatin1(c.box));
            ASSERT_NE(e, nullptr);
            ASSERT_TRUE(e->isReadOnly());
            const QString before = e->text();
            calls.clear();
            pick.clear();
            QStringList opened;
            // A dialog of its own is closed as Cancel.
            QTimer timer;
            // A local timer stops when it goes out of scope, so a callback that did not run cannot
            // fire later and write to an `opened` that is gone.
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    opened << d->objectName();
                    d->reject();
                }
            });
            // Started before the event is sent: if a dialog opens, sendEvent does not return until
            // the callback has rejected it.
            timer.start(0);
            if (way == Click) {
                QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2),
                                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(e, &press);
            } else {
                // The typed key carries the text "2" as a real key press would; Tab carries none.
                QKeyEvent press(QEvent::KeyPress, way == Key ? Qt::Key_2 : Qt::Key_Tab,
                                Qt::NoModifier, way == Key ? QStringLiteral("2") : QString());
                QApplication::sendEvent(e, &press);
            }
            // When the box led to the hook or to nothing, no dialog loop ran, and this lets the
            // pending timer fire here.
            QApplication::processEvents();
            // Joins the two sources into one list: dialogs were added by the timer under their
            // object name, pick lists come from the hook under their title. Comparing the whole
            // list also catches a box that opens two things.
            for (const TChoiceCall& call : calls)
                opened << call.title;
            EXPECT_EQ(opened, way == Tab ? QStringList() : QStringList{QString::fromUtf8(c.opens)});
            EXPECT_EQ(e->text(), before);
        }
}

TEST_F(FaceDialogsTest, TheListDialog) {
    // Without the hook RunOzChoice shows the real dialog.
    SetOzChoiceProc(nullptr);
    const QStringList items = {QStringLiteral("0  - куб.м/с"), QStringLiteral("1  - куб.м/мин.")};
    // Starts at a value that is neither a row nor the -1 of Cancel, so it cannot pass for a
    // result.
    int chosen = -2;
    // Enter in the list takes the selected line.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TOzChoiseForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Label1->text(), QStringLiteral("Единица"));
        d->sp_wyb->setCurrentRow(1);
        shot(d, QStringLiteral("pick_list"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(d->sp_wyb, &enter);
    });
    chosen = RunOzChoice(QStringLiteral("Единица"), items, -1);
    // The result is the row index in `items`, counted from 0, not the digit in the line's text.
    EXPECT_EQ(chosen, 1);
    // Enter with no line selected changes nothing.
    QTimer::singleShot(0, [] {
        auto* d = qobject_cast<TOzChoiseForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(d->sp_wyb, &enter);
    });
    EXPECT_EQ(RunOzChoice(QStringLiteral("Единица"), items, -1), -1);
    // The preselected line is the one taken when nothing else is touched.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QListWidget*>()->itemClicked(nullptr); });
    EXPECT_EQ(RunOzChoice(QStringLiteral("Единица"), items, 0), 0);
}

// --- settings dialog -------------------------------------------------------------

TEST_F(FaceDialogsTest, AFontStaysAfterCancelLargeRowsNeedOk) {
    // Stands in for the font dialog: it changes the font it is given, and true means the user
    // accepted.
    SetOzFontProc([](QFont& f) {
        f.setFamily(QStringLiteral("Liberation Mono"));
        f.setPointSize(11);
        return true;
    });
    // The start value is remembered because the test toggles the box and does not assume whether
    // large rows are on.
    const bool big = form->BigFont();
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        // click() returns after the font hook has run, so Edit1 can be read at once.
        d->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        shot(d, QStringLiteral("settings"));
        EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("Edit1"))->text(),
                  QStringLiteral("Liberation Mono"));
        d->findChild<QCheckBox*>(QStringLiteral("cbBigFont"))->toggle();
        d->findChild<QPushButton*>(QStringLiteral("BitBtnCancel"))->click();
    });
    VentOzApp_ShowSettings();
    // The dialog was cancelled, yet the font is applied as soon as it is chosen. The large rows
    // wait for OK, so their toggle is lost.
    EXPECT_EQ(form->PageIsxDan->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(form->BigFont(), big);

    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        d->findChild<QCheckBox*>(QStringLiteral("cbBigFont"))->toggle();
        d->findChild<QPushButton*>(QStringLiteral("Button3"))->click();
        d->findChild<QPushButton*>(QStringLiteral("BitBtnOK"))->click();
    });
    VentOzApp_ShowSettings();
    // Changed once in all: the toggle of the cancelled dialog was dropped, and the one confirmed
    // here turns `big` into its opposite.
    EXPECT_EQ(form->BigFont(), !big);
    EXPECT_EQ(form->MemoSw->font().family(), QStringLiteral("Liberation Mono"));
}

// --- mechanisation library ---------------------------------------------------

class MechLibraryTest : public FaceDialogsTest {
protected:
    // The base SetUp comes first because the message hook and the window must be there. Fields in
    // the file follow the grid's columns from 0: column 1 is the type, 2 and 3 the least and
    // greatest thickness, 4 and 5 the section, 6 and 7 the resistance, 8 the shield mark. Two
    // heading rows put КМ-1 in grid row 2, КМ-2 in row 3 and КМ-3 in row 4.
    void SetUp() override {
        FaceDialogsTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The file name is appended directly to the folder, so the folder has to end with a slash.
        folder = dir.path() + QLatin1Char('/');
        const QString text = QStringLiteral("пример;КМ-1;0.80;1.20;2.10;3.00;0.090;0.060;;\r\n"
                                            "пример;КМ-2;1.00;1.60;2.60;3.80;0.080;0.050;Щ;\r\n"
                                            "пример;КМ-3;1.40;2.80;3.10;6.20;0.070;0.040;;\r\n");
        QFile f(folder + MechLibraryFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(CodePage1251::encode(text));
        // Closed before it is read back, so that buffered bytes are in the file when `original` is
        // taken.
        f.close();
        original = readFile();
    }
    // A file that cannot be opened gives an empty array, which differs from `original` and so
    // fails the comparison.
    QByteArray readFile() const {
        QFile f(folder + MechLibraryFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Gives null unless the active modal dialog is the library window, so it is called from a
    // queued callback while that window is open.
    static TFsrMex* window() { return qobject_cast<TFsrMex*>(QApplication::activeModalWidget()); }
    // The text set into the cell of the row: "Сохранить" refuses it by name,
    // makes the cell current and writes nothing; the cell then gets back
    // what it held.
    void expectSaveRefused(TFsrMex& w, const vztest::TRefusedCell& c, int row) {
        // SetCells puts the text in without the cell editor, so it is the check made on saving
        // that is tested. The old text is kept to put the grid back into a state that can be
        // saved, since callers go on using the same window.
        TAStringGrid& g = w.Library.Grid();
        const QString before = g.Cells(c.col, row);
        g.SetCells(c.col, row, QString::fromUtf8(c.text));
        messages.clear();
        EXPECT_FALSE(w.SaveClick());
        expectNamed(c);
        EXPECT_EQ(g.Row(), row);
        EXPECT_EQ(g.Col(), c.col);
        EXPECT_EQ(readFile(), original);
        g.SetCells(c.col, row, before);
    }
    // The choice for a face on "КМ-2", the grid changed by `change` before
    // OK: the window stays open, Cancel then closes it and `mech` gets
    // nothing.
    void expectPickRefused(const std::function<void(TAStringGrid&)>& change, TOzSrMex& mech) {
        // Local variables may be captured by reference because ChooseMech does not return before
        // the window is closed. `stayed` is read between OK and Cancel; without the Cancel a
        // window that rightly stayed open would block the test for good.
        bool stayed = false;
        QTimer::singleShot(0, [&] {
            TFsrMex* w = window();
            ASSERT_NE(w, nullptr);
            change(w->Library.Grid());
            w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
            stayed = w->isVisible();
            w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
        });
        QString name = QStringLiteral("КМ-2");
        EXPECT_FALSE(ChooseMech(kOzSettingsRoot, name, mech, folder));
        EXPECT_TRUE(stayed) << "OK on the row keeps the window open";
    }
    // One message, naming the second support ("КМ-2"), the field and why.
    void expectNamed(const vztest::TRefusedCell& c) const {
        // Supports are counted from 1 and heading rows are not: grid row 3 less two heading rows
        // is index 1, which the message calls "Строка 2".
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Строка 2 (\"КМ-2\")")))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("\"%1\"").arg(QString::fromUtf8(c.field))))
            << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.why))) << messages[0].toStdString();
    }

    QTemporaryDir dir;
    QString folder;
    QByteArray original;
};

TEST_F(MechLibraryTest, ChooseStartsOnTheFacesSupportAndCopiesTheRow) {
    int current = -1;
    QTimer::singleShot(0, [&] {
        TFsrMex* w = window();
        ASSERT_NE(w, nullptr);
        current = w->Library.Grid().Row();
        shot(w, QStringLiteral("mech_library"));
        w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    QString name = QStringLiteral("КМ-2");
    TOzSrMex mech;
    EXPECT_TRUE(ChooseMech(kOzSettingsRoot, name, mech, folder));
    // КМ-2 is the second support, so it stands in row 3, below two heading rows.
    EXPECT_EQ(current, 3);
    EXPECT_DOUBLE_EQ(mech.Mmax, 1.6);
    EXPECT_EQ(mech.Shield, QChar(u'Щ'));
}

// OK copies the row chosen, by its type as a save keeps it: a type typed
// with blanks at its ends, or one that another row has as well.
TEST_F(MechLibraryTest, OkCopiesTheRowChosenWithItsTypeAsSaved) {
    struct TCase {
        const char* typed;
        const char* name;
    };
    // The first case is saved as КМ-3 without its blanks. The second gives row 4 the type that row
    // 2 has too.
    for (const TCase& c : {TCase{"  КМ-3 ", "КМ-3"}, TCase{"КМ-1", "КМ-1"}}) {
        SCOPED_TRACE(c.typed);
        QTimer::singleShot(0, [&] {
            TFsrMex* w = window();
            ASSERT_NE(w, nullptr);
            TAStringGrid& g = w->Library.Grid();
            g.SetCells(1, 4, QString::fromUtf8(c.typed));
            g.SetRow(4);
            w->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        QString name = QStringLiteral("КМ-2");
        TOzSrMex mech;
        EXPECT_TRUE(ChooseMech(kOzSettingsRoot, name, mech, folder));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(mech.Name, QString::fromUtf8(c.name));
        // 1.4 and 6.2 belong to row 4. A lookup by the name КМ-1 would have found row 2 with 0.80
        // and 3.00 instead.
        EXPECT_DOUBLE_EQ(mech.Mmin, 1.4);
        EXPECT_DOUBLE_EQ(mech.Smax, 6.2);
        // Neither OK nor the choice wrote the library.
        EXPECT_EQ(readFile(), original);
    }
}

TEST_F(MechLibraryTest, CancelCopiesNothingAndSavesNothing) {
    QTimer::singleShot(0, [&] {
        TFsrMex* w = window();
        ASSERT_NE(w, nullptr);
        w->Library.Grid().SetCells(2, 2, QStringLiteral("9.99"));
        w->findChild<QPushButton*>(QStringLiteral("btnCancel"))->click();
    });
    QString name = QStringLiteral("КМ-1");
    TOzSrMex mech;
    // A value that is not in the library shows whether `mech` was touched.
    mech.Mmin = 7;
    EXPECT_FALSE(ChooseMech(kOzSettingsRoot, name, mech, folder));
    EXPECT_DOUBLE_EQ(mech.Mmin, 7);
    EXPECT_EQ(readFile(), original);
}

TEST_F(MechLibraryTest, SaveWritesAndAFailedSaveIsShown) {
    TFsrMex w;
    w.LoadMechLibrary(folder);
    // Typed with a comma, the number must be written with a point, whatever separator the user
    // types.
    w.Library.Grid().SetCells(2, 2, QStringLiteral("0,85"));
    EXPECT_TRUE(w.SaveClick());
    EXPECT_TRUE(readFile().contains("0.85;"));
    TFsrMex broken;
    // Loading from a folder that does not exist must leave a window that can still be used; the
    // failure shows when it tries to write.
    broken.LoadMechLibrary(folder + QStringLiteral("no_such_folder/"));
    EXPECT_FALSE(broken.SaveClick());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("Не удалось сохранить библиотеку")));
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral(": папка не найдена")))
        << messages.last().toStdString();
}

// "abc" or a negative range, typed into a cell, in the grid at "Сохранить"
// or in the file at a choice, is refused by row and field: the cell keeps its
// value, nothing is written and no face takes it.
TEST_F(MechLibraryTest, ARangeThatIsNoNumberOrNegativeIsRefusedByRowAndField) {
    // Columns of a case: grid column, text typed, name of the field in the message, reason given.
    // 1e300 is a valid number, so it is its size that is refused, not its form.
    const vztest::TRefusedCell cases[] = {
        {2, "abc", "Мощность мин., м", "\"abc\" не является числом"},
        {5, "-5", "Сечение макс., м2", "значение -5 недопустимо"},
        {6, "1e300", "Удельное сопротивление макс.", "значение 1e300 недопустимо"},
    };
    TFsrMex w;
    w.LoadMechLibrary(folder);
    // The cell editor needs a shown window, and the events let the view lay itself out before a
    // cell is typed into.
    w.show();
    QApplication::processEvents();
    TAStringGrid& g = w.Library.Grid();
    constexpr int row = 3; // "КМ-2", the second support
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString before = g.Cells(c.col, row);
        messages.clear();
        // The first of two barriers: the text goes through the cell editor, which refuses it and
        // leaves the old value. expectSaveRefused then goes round the editor to test the second.
        ASSERT_TRUE(vztest::TypeIntoCell(w.TablSrMex, row, c.col, QString::fromUtf8(c.text)));
        EXPECT_EQ(g.Cells(c.col, row), before);
        expectNamed(c);

        expectSaveRefused(w, c, row);
    }
    // Either separator and an empty cell are taken.
    messages.clear();
    // 1,05 stays below the 1.60 in the next column, so it passes the check of least against
    // greatest. Column 7 may be empty, unlike columns 2 and 4, which a face needs.
    g.SetCells(2, row, QStringLiteral("1,05"));
    g.SetCells(7, row, QString());
    EXPECT_TRUE(w.SaveClick());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

TEST_F(MechLibraryTest, ASupportWhoseRangeIsNoNumberIsNotChosenNorLookedUp) {
    // Opening for writing empties the file, so the library now holds two supports and the second
    // has "abc" for its least thickness.
    QFile f(folder + MechLibraryFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(
        CodePage1251::encode(QStringLiteral("пример;КМ-1;0.80;1.20;2.10;3.00;0.090;0.060;;\r\n"
                                            "пример;КМ-2;abc;1.60;2.60;3.80;0.080;0.050;Щ;\r\n")));
    f.close();
    TOzSrMex mech;
    mech.Mmin = 7;
    // The callback changes nothing, as the bad value comes from the file.
    expectPickRefused([](TAStringGrid&) {}, mech);
    // One message in all means that loading such a file gives no warning of its own; it is the
    // choice of the row that is refused.
    ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\"abc\" не является числом")));
    EXPECT_DOUBLE_EQ(mech.Mmin, 7);

    messages.clear();
    QString refused;
    // The lookup shows no message but returns the reason through its last argument, and leaves
    // `mech` as it was.
    EXPECT_FALSE(FindMechByName(QStringLiteral("КМ-2"), mech, folder, &refused));
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Строка 2 (\"КМ-2\")"))) << refused.toStdString();
    EXPECT_DOUBLE_EQ(mech.Mmin, 7);
    // One bad row does not close the library to the others.
    EXPECT_TRUE(FindMechByName(QStringLiteral("КМ-1"), mech, folder));
}

// An emptied range the face needs, or a мин above its макс, set in the grid:
// "Сохранить" refuses it by row and field, shows the cell and writes
// nothing; the pick of the row refuses it too, the window stays open and no
// face takes it. With the row mended both go through.
TEST_F(MechLibraryTest, AnEmptyOrInvertedRangeIsRefusedAtSaveAndAtThePick) {
    // A blank counts as empty. 1,9 is above the 1.60 of КМ-2 and 4.5 above its 3.80, and the
    // message names that limit as 1.6 or 3.8 while repeating the typed text as it was.
    const vztest::TRefusedCell cases[] = {
        {2, "", "Мощность мин., м", "не заполнено"},
        {4, " ", "Сечение мин., м2", "не заполнено"},
        {2, "1,9", "Мощность мин., м",
         "значение 1,9 недопустимо. Введите число от 0 до 1.6 (не больше значения поля "
         "\"Мощность макс., м\")."},
        {4, "4.5", "Сечение мин., м2",
         "значение 4.5 недопустимо. Введите число от 0 до 3.8 (не больше значения поля "
         "\"Сечение макс., м2\")."},
    };
    constexpr int row = 3; // "КМ-2", the second support
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        {
            TFsrMex w;
            w.LoadMechLibrary(folder);
            // Puts the current cell away from row 3, so finding it there after the save shows that
            // the refusal moved it.
            w.Library.Grid().SetCurrent(1, 2);
            expectSaveRefused(w, c, row);
            messages.clear();
            // The cell has its old text back, so this save succeeds and writes the file. The next
            // case compares the file with `original` again, so an unchanged grid has to give the
            // same bytes.
            EXPECT_TRUE(w.SaveClick());
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        }
        TOzSrMex mech;
        mech.Mmin = 7;
        messages.clear();
        expectPickRefused(
            [&](TAStringGrid& g) { g.SetCells(c.col, row, QString::fromUtf8(c.text)); }, mech);
        expectNamed(c);
        EXPECT_DOUBLE_EQ(mech.Mmin, 7);
    }
}

// Every support of the shipped library opens, saves unchanged and is picked.
TEST_F(MechLibraryTest, TheShippedLibrarySavesUnchangedAndEveryRowIsPicked) {
    // QFile::copy does not overwrite, so the small library from SetUp has to go first.
    QFile::remove(folder + MechLibraryFile);
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(VZ_DATA_DIR "/") + MechLibraryFile, folder + MechLibraryFile));
    // A copy takes over the permissions of its source; if that is read-only, the save below would
    // fail.
    QFile(folder + MechLibraryFile).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray shipped = readFile();
    TFsrMex w;
    w.LoadMechLibrary(folder);
    ASSERT_TRUE(w.SaveClick());
    EXPECT_EQ(readFile(), shipped);
    // `w` stays open as the reference for the names, while each choice opens a window of its own.
    const int rows = w.Library.Grid().RowCount();
    ASSERT_GT(rows, kMechHeaderRows);
    for (int r = kMechHeaderRows; r < rows; ++r) {
        SCOPED_TRACE(r);
        QTimer::singleShot(0, [&] {
            TFsrMex* d = window();
            ASSERT_NE(d, nullptr);
            d->Library.Grid().SetRow(r);
            d->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
        });
        // Starts empty, so a name that matches the grid must have come from the row chosen.
        QString name;
        TOzSrMex mech;
        EXPECT_TRUE(ChooseMech(kOzSettingsRoot, name, mech, folder));
        EXPECT_EQ(name, w.Library.Grid().Cells(1, r));
        EXPECT_GT(mech.Mmax, 0.0);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
}

// --- scheme code ---------------------------------------------------------------

TEST_F(FaceDialogsTest, SchemeCodeOfANewFace) {
    TOzSchemeCode code = face().SchemeCode;
    std::unique_ptr<TAbstractSettings> s(Settings_CreateRegistrySafe(kOzSettingsRoot));
    QStringList selected;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TOzVentSchemaForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        // Notes the first character of the selected line in each list, or "-" where none is
        // selected.
        for (QListWidget* l : d->List)
            selected << (l->currentItem() && l->currentItem()->isSelected() ? l->currentItem()->text().left(1)
                                                                            : QStringLiteral("-"));
        shot(d, QStringLiteral("scheme_code"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtnWyr"))->click();
    });
    EXPECT_TRUE(SchemeCodeDialog(code, s.get()));
    EXPECT_EQ(selected, (QStringList{"1", "-", "Н", "-", "-", "0"}));
    // Lists 1, 3 and 4 had no line selected, yet their positions hold a letter after OK.
    EXPECT_EQ(code[1], QChar(u'В'));
    EXPECT_EQ(code[3], QChar(u'в'));
    EXPECT_EQ(code[4], QChar(u'в'));
    // The first position holds the line's index and not its digit: 0 for the line "1".
    EXPECT_EQ(code[0].unicode(), 0);
    // The fallback of -1 tells a stored width from a missing one.
    EXPECT_GE(s->ReadInteger(QStringLiteral("OzVentSchemaForm"), QStringLiteral("Width"), -1), 0);

    // Cancel keeps every position, changed lists or not; the place is saved.
    s->DeleteSection(QStringLiteral("OzVentSchemaForm"));
    const TOzSchemeCode before = code;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TOzVentSchemaForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->List[1]->setCurrentRow(2);
        d->List[5]->setCurrentRow(3);
        d->findChild<QPushButton*>(QStringLiteral("BitBtn5"))->click();
    });
    EXPECT_FALSE(SchemeCodeDialog(code, s.get()));
    EXPECT_EQ(code, before);
    EXPECT_GE(s->ReadInteger(QStringLiteral("OzVentSchemaForm"), QStringLiteral("Width"), -1), 0);
}

TEST_F(FaceDialogsTest, SchemeCodeFromTheWindow) {
    // Queued before the click on the label, because star() does not return until the dialog is
    // closed.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TOzVentSchemaForm*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->List[0]->setCurrentRow(2);
        d->List[1]->setCurrentRow(1);
        d->List[5]->setCurrentRow(3);
        d->findChild<QPushButton*>(QStringLiteral("BitBtnWyr"))->click();
    });
    star("Label9");
    // The first list counts from 1 and the last from 0, so row 2 of the first and row 3 of the
    // last both show "3".
    EXPECT_EQ(text("edtSP1"), QStringLiteral("3"));
    EXPECT_EQ(text("edtSP2"), QStringLiteral("М"));
    EXPECT_EQ(text("edtSP6"), QStringLiteral("3"));
    EXPECT_EQ(face().SchemeCode[5].unicode(), 3);
}

TEST_F(FaceDialogsTest, ACodeOutsideItsTableShowsNothing) {
    // Positions 0 and 5 hold numbers as character codes, so these are the values 7 and 9 and not
    // the digits. Like 40 and 200 below they lie past their tables, and ShowFace has to leave the
    // boxes empty.
    face().SchemeCode[0] = QChar(char16_t(7));
    face().SchemeCode[5] = QChar(char16_t(9));
    face().ID.Winning = 40;
    face().ID.System = 200;
    form->ShowFace(0);
    EXPECT_EQ(text("edtSP1"), QString());
    EXPECT_EQ(text("edtSP6"), QString());
    EXPECT_EQ(text("edtSpv"), QString());
    EXPECT_EQ(text("sr"), QString());
}

} // namespace
