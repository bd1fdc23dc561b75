// The UI's Init and Done, the main window, the message box and the about
// window's layout.
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIControls.h"
#include "AUIDialogs.h"
#include "AUIShell.h"
#include "AUIWaitCursor.h"
#include "TestSupport.h"
#include "fAbout.h"

#include "fError.h"
#include "AFormGeometryWidget.h"
#include "ScreenOfSize.h"
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// The test side owns this window and the UI gets a handle to it, which lets a test free the window
// while the UI is still running.
std::unique_ptr<QMainWindow> g_factoryWindow;
// Stands in for a program that brings its own main window. The three null handles beside the
// window are why no default panels are found when this factory is used.
void testFactory() {
    g_factoryWindow = std::make_unique<QMainWindow>();
    g_factoryWindow->setObjectName(QStringLiteral("SchemeWindow"));
    g_factoryWindow->setMenuBar(new QMenuBar(g_factoryWindow.get()));
    UI_SetMainWindow(UIHandle(g_factoryWindow.get()), nullptr, nullptr, nullptr);
}

class ShellTest : public ::testing::Test {
protected:
    // The program information and the configuration are global state, so they are set afresh
    // before each test. The title given first is the one the message box tests expect when they
    // pass no title.
    void SetUp() override {
        System_SetProgramInfo(QStringLiteral("\"Сольвиран\" 2011"), QStringLiteral("Vz"),
                              0x01080C04u, QStringLiteral("\"Сольвиран\""), 0x01080C00u,
                              QStringLiteral("ЗАО \"Тирванос\""), QString(), QString(),
                              QStringLiteral("Строка 1\r\nСтрока 2"),
                              QStringLiteral("/nonexistent/"));
        SetConfig(nullptr);
    }
    void TearDown() override {
        // The main window keeps its geometry in the configuration file; the
        // tests write none.
        SetConfig(nullptr);
        // The UI is shut down while the factory's window still exists. The factory is then taken
        // back so that the next test starts with the default window, and the window itself goes
        // last.
        UI_Done();
        UI_SetMainWindowFactory(nullptr);
        g_factoryWindow.reset();
    }
};

// A second UI_Init must return 0 and keep the window, panels and menus of the first. The pointer
// taken after the first call is compared with the one after the second to show that no window was
// built anew.
TEST_F(ShellTest, InitTwiceMakesOneDefaultWindowWithItsLayout) {
    ASSERT_EQ(UI_Init(), 0);
    QWidget* first = UIMainWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), QStringLiteral("MainForm"));
    EXPECT_EQ(UI_Init(), 0);
    EXPECT_EQ(UIMainWindow(), first);
    EXPECT_NE(UI_GetLeftPanel(), nullptr);
    EXPECT_NE(UI_GetClientPanel(), nullptr);
    EXPECT_NE(UI_GetRightPanel(), nullptr);
    EXPECT_NE(UI_GetMainToolBar(), nullptr);
    // The returned handle is the about item, not the menu bar, so the bar is looked up separately
    // among the window's children.
    AUIObject about = UI_AddDefaultMenus();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(UIObj(about)->objectName(), QStringLiteral("miAbout"));
    auto* bar = first->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    // Fatal, because the two titles below are read by index.
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("Файл"));
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("?"));
    // The workbench's page control sits in the client panel.
    EXPECT_EQ(UIWorkbench_Init(), 0);
    EXPECT_NE(UIWorkbenchPageControl(), nullptr);
    // Finished inside the test, ahead of the UI_Done in TearDown, since the page control lives in
    // a panel of the main window.
    UIWorkbench_Done();
}

// The factory has to be set before UI_Init, which is the call that asks for the window. The panels
// must then be null and not left over from a default window of an earlier test.
TEST_F(ShellTest, FactoryWindowWithoutDefaultLayout) {
    UI_SetMainWindowFactory(testFactory);
    ASSERT_EQ(UI_Init(), 0);
    EXPECT_EQ(UIMainWindow(), g_factoryWindow.get());
    EXPECT_EQ(UI_GetLeftPanel(), nullptr);
    EXPECT_EQ(UI_GetClientPanel(), nullptr);
    EXPECT_EQ(UI_GetRightPanel(), nullptr);
    EXPECT_FALSE(UI_IsDefaultMainWindow());
}

TEST_F(ShellTest, DoneAfterTheOwnerFreedTheMainWindow) {
    // The network module frees its main window before the UI finalises.
    UI_SetMainWindowFactory(testFactory);
    ASSERT_EQ(UI_Init(), 0);
    // Destroys the window behind the UI's back. Both ways of asking for it must then give null and
    // not the old address.
    g_factoryWindow.reset();
    EXPECT_EQ(UIMainWindow(), nullptr);
    EXPECT_EQ(UI_GetMainWindow(), nullptr);
    // Shutting down must work without a window and must bear being repeated; TearDown then calls
    // it a third time.
    EXPECT_EQ(UI_Done(), 0);
    EXPECT_EQ(UI_Done(), 0);
}

// Passing null for all four handles drops the main window, but the tool bar handle must stay the
// one that was there before.
TEST_F(ShellTest, SetMainWindowNullKeepsTheToolBar) {
    ASSERT_EQ(UI_Init(), 0);
    AUIObject toolBar = UI_GetMainToolBar();
    UI_SetMainWindow(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(UI_GetMainWindow(), nullptr);
    EXPECT_EQ(UI_GetMainToolBar(), toolBar);
}

TEST_F(ShellTest, MessageBoxButtonsResultsAndCursor) {
    // The button is found by its object name, and its number goes with the result: Button1 with
    // ID::OK, Button2 with ID::CANCEL, Button7 with ID::NO.
    struct {
        int flags;
        const char* button;
        int expected;
    } cases[] = {
        {MB::OK, "Button1", ID::OK},
        {MB::YESNO | MB::ICONQUESTION, "Button7", ID::NO},
        {MB::YESNOCANCEL, "Button2", ID::CANCEL},
        {MB::OKCANCEL, "Button1", ID::OK},
    };
    for (const auto& c : cases) {
        // Created anew in each round, so the override cursor is set before the box opens and
        // dropped at the end of the round. That is why none may be left after the loop.
        TUIWaitCursor hourglass;
        QString caption;
        // Starts as the wait cursor so that the check for the arrow fails if the box was not seen.
        Qt::CursorShape during = Qt::WaitCursor;
        QTimer answer;
        // The box blocks in its own event loop, so the answer has to come from a timer that this
        // loop serves. The title and the cursor are read before the click, because the click ends
        // the box.
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    caption = box->windowTitle();
                    during = QApplication::overrideCursor()->shape();
                    if (auto* b = box->findChild<QPushButton*>(QString::fromLatin1(c.button)))
                        b->click();
                }
        });
        // Repeats every 10 ms until stopped or destroyed, so it does not matter if the box is not
        // yet visible at the first tick.
        answer.start(10);
        EXPECT_EQ(UIMessageBox(QStringLiteral("Сохранить данные?"), QString(), c.flags),
                  c.expected);
        // The caption passed was empty, so the box must show the program's title set in SetUp.
        EXPECT_EQ(caption, QStringLiteral("\"Сольвиран\" 2011"));
        EXPECT_EQ(during, Qt::ArrowCursor);
        // The box shows an arrow while it is open and must give the hourglass back afterwards, as
        // the work that asked the question goes on.
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A short question under a long module title: the box is wide enough for
// the title bar to show the title whole beside the window's icon and its
// three buttons, in the bold face title bars use.
TEST_F(ShellTest, MessageBoxShowsItsTitleWhole) {
    const QString title = QStringLiteral("Вентиляция подготовительных забоев");
    int width = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                // Measured while the box is still open; a width of 0 would mean that the timer did
                // not find it.
                width = box->width();
                if (const char* out = std::getenv("VZ_GRAB_DIR"))
                    box->grab().save(QDir(QString::fromLocal8Bit(out)).filePath("save_question.png"));
                box->reject();
            }
    });
    answer.start(10);
    UIMessageBox(QStringLiteral("Сохранить данные?"), title, MB::YESNOCANCEL | MB::ICONWARNING);
    QFont bold = QApplication::font();
    bold.setBold(true);
    // The icon and three title-bar buttons of at least 24 pixels each.
    EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(title) + 4 * 24) << width;
}

// The lines a text takes when laid out in a width with the wrap; widest: the
// widest line.
int LinesOf(const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap,
            int& widest) {
    int lines = 0;
    widest = 0;
    // A text layout handles one paragraph at a time, so the text is split at the line feeds.
    // Carriage returns go first, as in "\r\n" they would otherwise stay at the paragraph's end.
    for (const QString& paragraph : QString(text).remove(QLatin1Char('\r')).split('\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(wrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // Without wrapping the width is a million pixels, so a paragraph stays on one line and
            // its natural width can be compared with the label. With wrapping the label's own
            // width decides where the lines break.
            line.setLineWidth(wrap == QTextOption::NoWrap ? 1e6 : width);
            // Rounded up, so that a line of 200.2 pixels counts as 201 and does not pass for one
            // that fits into 200.
            widest = std::max(widest, int(std::ceil(line.naturalTextWidth())));
            ++lines;
        }
        layout.endLayout();
    }
    return lines;
}

// Every kind of message the program shows, under the program's title and
// under a long module title: each box shows its whole text (as wide as the
// text needs up to a width that fits the screen, wrapped beyond it) and its
// whole title, and stays on the screen.
TEST_F(ShellTest, MessageBoxesShowTheirWholeTextAndTitle) {
    // The samples differ in what makes a box hard to size: a short text under a long title, long
    // sentences, a path and a file name with few places to break, given line breaks, and a whole
    // paragraph. The first field names the trace and the saved pictures.
    const struct {
        const char* What;
        QString Text;
        int Flags;
    } texts[] = {
        {"short_question", QStringLiteral("Сохранить данные?"), MB::YESNOCANCEL | MB::ICONWARNING},
        {"long_question",
         QStringLiteral("Делать расчет пожарной устойчивости в ветвях с углом больше 10.00 (да) "
                        "или по указаному типу ветви (нет)?"),
         MB::YESNOCANCEL | MB::ICONQUESTION},
        {"device_question",
         QStringLiteral("Сопротивление нарушенного устройства на ветви Сбойка с вентиляционной "
                        "дверью 3-В указано   0.6000  Изменить?"),
         MB::YESNOCANCEL | MB::ICONQUESTION},
        {"long_path",
         QStringLiteral("Документ записан в файл /home/inzhener/Документы/Шахта_Северная/"
                        "Проекты_вентиляции_2026/Горизонт_минус_450/Вариант_с_новым_вентилятором/"
                        "Отчет_по_распределению_воздуха_и_устойчивости_проветривания.docx, но "
                        "программа для его открытия не найдена. Откройте файл вручную."),
         MB::OK | MB::ICONINFORMATION},
        {"long_name",
         QStringLiteral("Файл справки не найден: ") +
             QStringLiteral("Справка_по_расчету_вентиляции_шахты_").repeated(6) +
             QStringLiteral(".hlp"),
         MB::OK | MB::ICONWARNING},
        {"several_lines",
         QStringLiteral("ВНИМАНИЕ!!!\r\nДанные из таблицы расчетов будут удалены и заменены "
                        "новыми\r\nПродолжить?"),
         MB::YESNO | MB::ICONWARNING},
        {"paragraph",
         QStringLiteral("Осторожно. Проверьте узлы поверхности. Будут удалены ветви с висячими "
                        "узлами (не узлы поверхности). Ветви, которые ведут из выработок к "
                        "поверхности, остаются только тогда, когда их узлы указаны как узлы "
                        "поверхности в заголовке схемы; удаленные ветви и их данные вернуть "
                        "можно только из сохраненного файла."),
         MB::OKCANCEL | MB::ICONQUESTION},
        {"save_error", QStringLiteral("Ошибка сохранения документа: слишком длинное имя файла"),
         MB::OK | MB::ICONERROR},
    };
    // The empty title stands for the program's own, which the box fills in; the second is wider
    // than the short messages under it.
    const QString titles[] = {QString(), QStringLiteral("Вентиляция подготовительных забоев")};
    for (const QString& title : titles) {
        for (const auto& t : texts) {
            SCOPED_TRACE(testing::Message() << t.What << " under " << title.toStdString());
            QString shownTitle;
            // Filled in by the timer while the box is open, because the box is gone when
            // UIMessageBox returns. They start empty, so the check after the call shows whether
            // the box was seen.
            QRect box, frame, screen, label;
            QString labelText;
            QFont labelFont;
            bool wraps = false;
            QTextOption::WrapMode wrap = QTextOption::NoWrap;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                        // Stopped before the events are processed, or the same handler could be
                        // entered again from inside processEvents while it is still measuring.
                        answer.stop();
                        QApplication::processEvents();
                        shownTitle = b->windowTitle();
                        box = b->geometry();
                        // With its frame, once the window manager has told
                        // its size.
                        frame = b->frameGeometry();
                        // The frame encloses the box, so a smaller one cannot be right yet and the
                        // box's own rectangle is used instead.
                        if (frame.width() < box.width() || frame.height() < box.height())
                            frame = box;
                        screen = b->screen()->availableGeometry();
                        // This is the object name Qt gives to the label with the message text. The
                        // contents rectangle leaves out the label's frame, so it is the room that
                        // the text really has.
                        if (auto* l = b->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
                            label = l->contentsRect();
                            labelText = l->text();
                            labelFont = l->font();
                            wraps = l->wordWrap();
                            // The wrap the label draws with: its text
                            // document's when it has one.
                            wrap = !wraps ? QTextOption::NoWrap : QTextOption::WordWrap;
                            // A label that draws through a text document may break lines inside
                            // words, unlike the plain word wrap assumed above. Counting with the
                            // wrong mode would give the wrong number of lines.
                            if (auto* d = l->findChild<QTextDocument*>(); d && wraps)
                                wrap = d->defaultTextOption().wrapMode();
                        }
                        const QString name =
                            QStringLiteral("message_%1%2")
                                .arg(QString::fromLatin1(t.What),
                                     title.isEmpty() ? QString() : QStringLiteral("_module"));
                        vztest::SaveShot(b->grab(), name + QStringLiteral(".png"));
                        const QString onScreen = name + QStringLiteral("_screen.png");
                        // Waiting for the window manager costs 400 ms for each box, so it is done
                        // just when a place for the picture is set.
                        if (!vztest::ShotPath(onScreen).isEmpty()) {
                            // As the screen shows it, with the title bar a
                            // window manager draws: given the time to draw it.
                            QElapsedTimer drawn;
                            drawn.start();
                            while (drawn.elapsed() < 400) {
                                QApplication::processEvents();
                                QThread::msleep(20);
                            }
                            // Read again, as the frame may have changed while the events were
                            // being handled.
                            const QRect f = b->frameGeometry();
                            vztest::SaveShot(
                                b->screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height()),
                                onScreen);
                        }
                        // Closes the box whatever buttons it has. The result does not matter here;
                        // only the measurements are checked.
                        b->done(0);
                        return;
                    }
            });
            answer.start(10);
            UIMessageBox(t.Text, title, t.Flags);
            // Harmless if the handler has already stopped it; otherwise it keeps the timer from
            // firing during the checks below.
            answer.stop();
            ASSERT_FALSE(box.isEmpty());
            EXPECT_EQ(shownTitle, title.isEmpty() ? GetTitle() : title);
            EXPECT_EQ(labelText, t.Text);

            // The whole title beside the title bar's icon and three buttons.
            QFont bold = QApplication::font();
            bold.setBold(true);
            // The screen's width caps the demand, so a title wider than the screen does not ask
            // for a box that would leave it.
            EXPECT_GE(box.width(),
                      std::min(QFontMetrics(bold).horizontalAdvance(shownTitle) + 4 * 24,
                               screen.width()));
            // On the screen.
            EXPECT_LE(frame.width(), screen.width());
            EXPECT_LE(frame.height(), screen.height());
            // The whole text: every line as wide as the label's room and all
            // lines within its height.
            int widest = 0;
            // Lays the text out a second time, apart from the label, with the label's font, width
            // and wrap. The label's size is thus compared with what the text needs and not with
            // its own size hint.
            const int lines = LinesOf(t.Text, labelFont, label.width(), wrap, widest);
            EXPECT_LE(widest, label.width()) << "wrap " << int(wrap);
            // One pixel is allowed for rounding: 3 lines of 17 pixels need 51, and a label 50
            // pixels high still passes.
            EXPECT_LE(lines * QFontMetrics(labelFont).height(), label.height() + 1)
                << lines << " lines in " << label.height() << " pixels";
        }
    }
}

// A message higher than the screen (a run refused over many fields) shows
// on a laptop's screen with its buttons on it: its text scrolls in the box,
// all of it reached by the scroll bar.
TEST_F(ShellTest, AMessageHigherThanTheScreenScrollsWithItsButtonsOnIt) {
    QStringList lines;
    for (int i = 1; i <= 70; ++i)
        lines << QStringLiteral("Поле \"Поле номер %1\" на странице \"Техн.\" не заполнено. "
                                "Введите число.")
                     .arg(i);
    // The heading and the 70 fields make 71 lines. Already at 11 pixels a line that is 781 pixels,
    // more than the 728 of the area set below, so the text has to scroll at common font sizes.
    const QString text = QStringLiteral("Ошибки в данных:\n") + lines.join(QLatin1Char('\n'));
    // A screen of 1366x768 less a panel of 40 pixels.
    const QRect area(0, 0, 1366, 728);
    // Makes the box fit itself to a laptop's area whatever screen the tests run on. The frame and
    // the buttons are later compared with the same rectangle.
    SetScreenWorkAreaOverride(area);
    // One button and two buttons, since each of them has to stay within reach.
    for (const int flags : {int(MB::OK | MB::ICONERROR), int(MB::YESNO | MB::ICONQUESTION)}) {
        SCOPED_TRACE(flags);
        QRect frame, button;
        // Stays -1 if the box has no scroll area, while 0 would mean that there is one but nothing
        // to scroll. The check for more than 0 rules out both.
        int scrollRange = -1;
        QString shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) {
                    answer.stop();
                    QApplication::processEvents();
                    frame = b->frameGeometry();
                    QList<QAbstractButton*> buttons = b->buttons();
                    // Joins the buttons into one rectangle in screen coordinates, so a single
                    // check covers them all. Joining with the empty starting rectangle gives the
                    // first button's own.
                    for (QAbstractButton* k : buttons)
                        button |= QRect(k->mapToGlobal(QPoint()), k->size());
                    if (auto* l = b->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
                        shown = l->text();
                    if (auto* sc = b->findChild<QScrollArea*>(QStringLiteral("MessageScroll")))
                        scrollRange = sc->verticalScrollBar()->maximum();
                    vztest::SaveShot(b->grab(), QStringLiteral("message_higher_than_screen.png"));
                    // Ends the box through one of its real buttons, which works for both sets of
                    // flags.
                    buttons.front()->click();
                    return;
                }
        });
        answer.start(10);
        UIMessageBox(text, QString(), flags);
        answer.stop();
        ASSERT_FALSE(frame.isEmpty());
        EXPECT_EQ(shown, text);
        EXPECT_TRUE(area.contains(frame)) << vztest::RectText(frame).toStdString();
        EXPECT_TRUE(area.contains(button)) << vztest::RectText(button).toStdString();
        EXPECT_GT(scrollRange, 0);
    }
    // The override is shared by the whole process, so it is reset to a null rectangle before other
    // tests measure against their screen.
    SetScreenWorkAreaOverride(QRect());
}

// Prepare carries the two texts into the controls, so it is called again after DetailText changes.
// Without details the second button is disabled; clicking it before that second call would do
// nothing.
TEST_F(ShellTest, ErrorWindowWithoutDetails) {
    TErrorForm form;
    form.ShortText = QStringLiteral("Файл не найден");
    form.Prepare();
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Файл не найден"));
    EXPECT_FALSE(form.SpeedButton2->isEnabled());
    EXPECT_TRUE(form.SpeedButton1->isChecked());
    form.DetailText = QStringLiteral("Подробности");
    form.Prepare();
    form.SpeedButton2->click();
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Подробности"));
}

TEST_F(ShellTest, DialogFrames) {
    // The number of buttons depends on the kind, and kind 5 has none. Its frame must still be
    // created and have a form.
    struct {
        int kind;
        int buttons;
    } cases[] = {{0, 1}, {1, 2}, {6, 3}, {5, 0}};
    for (const auto& c : cases) {
        TAUIDialog* frame = CreateAUIDialog(c.kind);
        ASSERT_NE(frame, nullptr);
        // Takes over the form, so it is deleted at the end of each round even when a check fails.
        std::unique_ptr<QDialog> form(frame->Form);
        EXPECT_EQ(form->findChildren<QPushButton*>().size(), c.buttons) << c.kind;
        EXPECT_EQ(UI_GetDialogForm(frame), form.get());
    }
}

// A width and height of 0 ask for the default memo size; other values are taken as the memo's
// size. The client width is the memo's plus 96 on the left and 8 on the right: 96 + 249 + 8 = 353,
// or 96 + 380 + 8 = 484.
struct TAboutCase {
    QString url;
    int width;
    int height;
    QSize memo;
    int clientWidth;
};

TEST_F(ShellTest, AboutWindowLayout) {
    // At the default size a link costs the memo 10 pixels of height, 103 instead of 113. A size
    // given by the caller is kept with or without the link.
    const TAboutCase cases[] = {
        {QString(), 0, 0, {249, 113}, 96 + 249 + 8},
        {QStringLiteral("https://tirvanos.example/"), 0, 0, {249, 103}, 96 + 249 + 8},
        {QString(), 380, 280, {380, 280}, 484},
        {QStringLiteral("https://tirvanos.example/"), 380, 280, {380, 280}, 484},
    };
    for (const auto& c : cases) {
        // Set again for each case because the link address is part of the program information, and
        // before the window is built from it.
        System_SetProgramInfo(QStringLiteral("\"Сольвиран\" 2011"), QStringLiteral("Vz"),
                              0x01080C04u, QStringLiteral("\"Сольвиран\""), 0x01080C00u,
                              QStringLiteral("ЗАО \"Тирванос\""), QString(), c.url,
                              QStringLiteral("Описание"), QString());
        TAboutForm about;
        about.Setup(c.width, c.height);
        QPushButton* permit = about.AddButton(160, 100, nullptr, QStringLiteral("Разрешение"));
        EXPECT_EQ(about.Memo->size(), c.memo) << c.url.toStdString() << c.width;
        EXPECT_EQ(about.width(), c.clientWidth);
        // For a memo 280 pixels high this is 40 + 280 + 34 + 8 = 362 plus the height of the link
        // label.
        EXPECT_EQ(about.height(), 40 + c.memo.height() + about.LinkLabel->height() + 34 + 8);
        EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
        EXPECT_EQ(about.lbName->text(), QStringLiteral("\"Сольвиран\""));
        const QString memo = about.Memo->toPlainText();
        // The version is packed one byte to a part: 0x01080C04 gives 1, 8, 12 and 4, as 0x0C is
        // 12.
        EXPECT_TRUE(memo.contains(QStringLiteral("Версия: 1.8.12.4")));
        EXPECT_TRUE(memo.contains(QStringLiteral("Компания: ЗАО \"Тирванос\"")));
        // Bottom panel along the bottom, the link just above it, OK at the right.
        EXPECT_EQ(about.BottomPanel->geometry(), QRect(0, about.height() - 34, about.width(), 34));
        EXPECT_EQ(about.LinkLabel->y() + about.LinkLabel->height() + 4, about.BottomPanel->y());
        // Counted from the right edge: at a width of 353 the button starts at 353 - 4 - 75 = 274.
        // The added button ends at 160 + 100 = 260, so the two do not overlap even in the narrow
        // window.
        EXPECT_EQ(about.OkButton->geometry(), QRect(about.width() - 4 - 75, 4, 75, 25));
        EXPECT_EQ(permit->geometry(), QRect(160, 4, 100, 25));
        // An empty picture is accepted only when the application has no window icon to show.
        EXPECT_FALSE(about.Image1->picture().isNull() && !QApplication::windowIcon().isNull());
        if (qEnvironmentVariableIsSet("VZ_GRAB_DIR") && c.width == 380 && !c.url.isEmpty())
            about.grab().save(QDir(qEnvironmentVariable("VZ_GRAB_DIR")).filePath("about.png"));
    }
}

} // namespace
