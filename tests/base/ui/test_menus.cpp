// Menus merged by weight, tool buttons and the control registries.
#include "AUIControls.h"
#include "AUIShell.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// Reads the item names back in display order from either kind of menu parent: a menu bar holds its
// actions itself, an action holds them in its submenu. A null parent, another type of object or an
// action without a menu gives an empty list, so a failed lookup shows up as a list mismatch.
QStringList childNames(QObject* parent) {
    QStringList names;
    QWidget* container = nullptr;
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        container = bar;
    else if (auto* action = qobject_cast<QAction*>(parent))
        container = action->menu<QMenu*>();
    if (container)
        for (QAction* a : container->actions())
            names << a->objectName();
    return names;
}

// Shared by the tests below and not reset between them, so a test zeroes the counter just before
// the action it counts. The sender keeps its last value, so it means something only beside a count
// that has just changed.
int g_clicks = 0;
QObject* g_sender = nullptr;
void countClick(AUIObject sender, void*) {
    ++g_clicks;
    g_sender = UIObj(sender);
}
// Adds 100 instead of 1 so that one counter tells which handler ran: 1 is countClick alone, 100
// this one alone, 101 both.
void otherClick(AUIObject, void*) {
    g_clicks += 100;
}

// The expected names carry the "mi" prefix that AddChildMenuItem puts before the name it is given,
// so "New" is looked for as "miNew".
struct TWeightCase {
    int newWeight;
    QStringList expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TWeightCase. It names the failing weight in the test output.
void PrintTo(const TWeightCase& c, std::ostream* os) { *os << "weight " << c.newWeight; }

class MenuWeights : public ::testing::TestWithParam<TWeightCase> {};

// Siblings registered with 100, 200 and 10000; the new item lands before the
// registered sibling with the next higher weight.
TEST_P(MenuWeights, NewItemGoesBeforeTheNextHeavierSibling) {
    QMenuBar bar;
    AddChildMenuItem(&bar, QStringLiteral("A"), QStringLiteral("А"), nullptr, 100);
    AddChildMenuItem(&bar, QStringLiteral("B"), QStringLiteral("Б"), nullptr, 200);
    AddChildMenuItem(&bar, QStringLiteral("Help"), QStringLiteral("?"), nullptr, 10000);
    // Added last, when the weights of all three siblings are known. With 180, A (100) is not
    // heavier and B (200) is, so the item lands between them.
    QObject* item = AddChildMenuItem(&bar, QStringLiteral("New"), QStringLiteral("Новый"), nullptr,
                                     GetParam().newWeight);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(childNames(&bar), GetParam().expected);
}

// The cases sit on the boundaries: 200 ties with B and goes on to the next heavier sibling, Help;
// 20000 finds none heavier and is appended; 0 is an ordinary weight below 100 and comes first.
INSTANTIATE_TEST_SUITE_P(Weights, MenuWeights,
                         ::testing::Values(TWeightCase{180, {"miA", "miNew", "miB", "miHelp"}},
                                           TWeightCase{200,
                                                       {"miA", "miB", "miNew",
                                                        "miHelp"}}, // equal weights do not attract
                                           TWeightCase{100, {"miA", "miNew", "miB", "miHelp"}},
                                           TWeightCase{50, {"miNew", "miA", "miB", "miHelp"}},
                                           TWeightCase{20000, {"miA", "miB", "miHelp", "miNew"}},
                                           TWeightCase{0, {"miNew", "miA", "miB", "miHelp"}}));

// A weight of 10000 attracts lighter items, the largest int does not. Here 500 finds no sibling to
// go before, since A is lighter and Last does not count, so the item is appended after Last.
TEST(Menus, MaxIntSiblingNeverAttracts) {
    QMenuBar bar;
    AddChildMenuItem(&bar, QStringLiteral("A"), QStringLiteral("А"), nullptr, 100);
    AddChildMenuItem(&bar, QStringLiteral("Last"), QStringLiteral("Последний"), nullptr,
                     std::numeric_limits<int32_t>::max());
    AddChildMenuItem(&bar, QStringLiteral("New"), QStringLiteral("Новый"), nullptr, 500);
    EXPECT_EQ(childNames(&bar), (QStringList{"miA", "miLast", "miNew"}));
}

TEST(Menus, ItemAddedTwiceIsFoundAndKeepsItsFirstHandler) {
    QMenuBar bar;
    QObject* file =
        AddChildMenuItem(&bar, QStringLiteral("File"), QStringLiteral("Файл"), nullptr, 100);
    QObject* first =
        AddChildMenuItem(file, QStringLiteral("Exit"), QStringLiteral("Выход"), countClick, 10000);
    // Caption, handler and weight all differ from the first call, so anything taken over from the
    // second one would show in the checks below.
    QObject* second =
        AddChildMenuItem(file, QStringLiteral("Exit"), QStringLiteral("Другое"), otherClick, 10);
    EXPECT_EQ(first, second);
    EXPECT_EQ(childNames(file), QStringList{"miExit"});
    auto* action = qobject_cast<QAction*>(first);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Выход"));
    g_clicks = 0;
    action->trigger();
    // A replaced handler would give 100 here, and a second connected one 101.
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_sender, first);
}

TEST(Menus, RegisteredItemOfAnotherFormPlacesNewItems) {
    // A module's own form menu: its items are entered with their weights, the
    // other modules' items are merged between them.
    QMenuBar bar;
    // addAction bypasses AddChildMenuItem, so the prefixed object name is set by hand; the lookup
    // of "Service" at the end depends on it.
    auto* file = bar.addAction(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("miFile"));
    auto* service = bar.addAction(QStringLiteral("Сервис"));
    service->setObjectName(QStringLiteral("miService"));
    // These calls supply the weights that the next insertion is compared with: 200 is above 100
    // and below 500, so View goes between the two.
    UI_RegisterMenuItem(UIHandle(&bar), UIHandle(file), 100);
    UI_RegisterMenuItem(UIHandle(&bar), UIHandle(service), 500);
    AddChildMenuItem(&bar, QStringLiteral("View"), QStringLiteral("Вид"), nullptr, 200);
    EXPECT_EQ(childNames(&bar), (QStringList{"miFile", "miView", "miService"}));
    // Found by name: the form's own item with its own handler.
    EXPECT_EQ(AddChildMenuItem(&bar, QStringLiteral("Service"), QStringLiteral("x"), nullptr, 1),
              service);
}

TEST(Menus, SeparatorAndNullParent) {
    QMenuBar bar;
    // The caption "-" alone turns the item into a separator; the name plays no part in it.
    auto* sep = qobject_cast<QAction*>(
        AddChildMenuItem(&bar, QStringLiteral("Sep"), QStringLiteral("-"), nullptr, 1));
    ASSERT_NE(sep, nullptr);
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(AddChildMenuItem(nullptr, QStringLiteral("X"), QStringLiteral("X"), nullptr, 1),
              nullptr);
    int index = 0;
    // This function returns a number, so a null parent is reported as -2 where AddChildMenuItem
    // returns null.
    EXPECT_EQ(FindOrInsertMenuItem(nullptr, QStringLiteral("X"), QString(), 1, &index), -2);
}

TEST(Menus, MainMenuItemsByParentName) {
    QMainWindow window;
    auto* bar = new QMenuBar(&window);
    window.setMenuBar(bar);
    // UI_AddMenuItem receives only the name of the parent, no menu handle, so the main window has
    // to be set before the first call.
    UI_SetMainWindow(UIHandle(&window), nullptr, nullptr, nullptr);
    AWideHolder service(QStringLiteral("Service")), stamp(QStringLiteral("Stamp")),
        caption(QStringLiteral("Штамп...")), missing(QStringLiteral("NoSuchMenu")),
        empty{QString()}, serviceCaption(QStringLiteral("Сервис"));
    // Service must exist before Stamp is added, because the next call finds its parent by this
    // name.
    ASSERT_NE(UI_AddMenuItem(empty.get(), service.get(), serviceCaption.get(), nullptr, 0, 500),
              nullptr);
    AUIObject item = UI_AddMenuItem(service.get(), stamp.get(), caption.get(), nullptr, 0, 180);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(UIObj(item)->objectName(), QStringLiteral("miStamp"));
    // A parent that is no top-level item gives nothing and adds nothing.
    int before = MenuItemRegistryCount();
    EXPECT_EQ(UI_AddMenuItem(missing.get(), stamp.get(), caption.get(), nullptr, 0, 1), nullptr);
    EXPECT_EQ(MenuItemRegistryCount(), before);
    // The window is local to this test, so it is withdrawn as the main window before it is
    // destroyed.
    UI_SetMainWindow(nullptr, nullptr, nullptr, nullptr);
}

TEST(Registries, EntriesOfDestroyedObjectsAreErased) {
    // A new object at a freed object's address must not inherit its handler.
    auto bar = std::make_unique<QMenuBar>();
    int before = MenuItemRegistryCount();
    QObject* item =
        AddChildMenuItem(bar.get(), QStringLiteral("X"), QStringLiteral("X"), countClick, 1);
    EXPECT_EQ(MenuItemRegistryCount(), before + 1);
    EXPECT_EQ(FindUIObject(item), item);
    // Destroying the bar also destroys its item. From here on the pointer is just an address to
    // look up, and the test does not dereference it.
    bar.reset();
    EXPECT_EQ(MenuItemRegistryCount(), before);
    EXPECT_EQ(FindUIObject(item), nullptr);

    QWidget parent;
    RegisterUIObject(&parent);
    QWidget* button = CreateBitButton(&parent);
    SetControlOnClick(button, countClick);
    QObject* stale = button;
    // The temporary owner deletes the button at the end of this statement, and the QWidget
    // destructor removes it from its parent, so the form will not delete it again. The address was
    // copied beforehand for the lookup.
    std::unique_ptr<QWidget>{button}.reset();
    EXPECT_EQ(FindUIObject(stale), nullptr);
}

TEST(Controls, ButtonsDispatchAndToolButtonsKeepCreationOrder) {
    QWidget form;
    RegisterUIObject(&form);
    QToolBar* bar = qobject_cast<QToolBar*>(CreateToolBar(&form));
    ASSERT_NE(bar, nullptr);
    AWideHolder open(QStringLiteral("OpenBtn")), save(QStringLiteral("SaveBtn")),
        text(QStringLiteral("О")), hint(QStringLiteral("Открыть"));
    // Save comes first with a last argument of 10, Open second with 5. The buttons stay in the
    // order of the calls, so unlike menu weights this number does not sort them.
    AUIObject second =
        UI_AddToolButton(UIHandle(bar), save.get(), text.get(), hint.get(), countClick, 0, 10);
    AUIObject first =
        UI_AddToolButton(UIHandle(bar), open.get(), text.get(), hint.get(), nullptr, 0, 5);
    ASSERT_NE(first, nullptr);
    auto* b = bar->findChild<QPushButton*>(QStringLiteral("SaveBtn"));
    ASSERT_EQ(b, UIObj(second));
    EXPECT_EQ(b->size(), QSize(24, 24));
    EXPECT_EQ(b->toolTip(), QStringLiteral("Открыть"));
    QList<QAction*> actions = bar->actions();
    ASSERT_EQ(actions.size(), 2);
    // A toolbar wraps each added widget in an action, so the button has to be fetched through
    // widgetForAction to check its position.
    EXPECT_EQ(bar->widgetForAction(actions[0]), UIObj(second));
    g_clicks = 0;
    b->click();
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_sender, b);
}

TEST(Controls, TextOnlyForRegisteredControls) {
    QWidget form;
    RegisterUIObject(&form);
    AUIObject label = UI_CreateLabel(UIHandle(&form));
    AWideHolder text(QStringLiteral("Узел"));
    EXPECT_EQ(UI_SetText2(label, text.get()), 0);
    AWideHolder out;
    QLabel unregistered;
    // A genuine QLabel that was never registered is refused with -1 and its text stays empty:
    // being a widget is not enough.
    EXPECT_EQ(UI_SetText2(UIHandle(&unregistered), text.get()), -1);
    EXPECT_TRUE(unregistered.text().isEmpty());
    UI_SetText(UIHandle(&form), text.get());
    UI_GetText(out.out(), UIHandle(&form));
    EXPECT_EQ(out.text(), QStringLiteral("Узел"));
}

TEST(Controls, EditReaders) {
    QWidget form;
    RegisterUIObject(&form);
    AUIObject edit = UI_CreateEdit(UIHandle(&form));
    auto* line = qobject_cast<QLineEdit*>(UIObj(edit));
    ASSERT_NE(line, nullptr);
    // Comma and point both work as the decimal separator, an empty edit reads as 0, and text that
    // is no number fails.
    struct {
        const char* text;
        bool ok;
        double value;
    } cases[] = {{"1,5", true, 1.5}, {"1.5", true, 1.5}, {"", true, 0.0}, {"abc", false, 7.0}};
    for (auto& c : cases) {
        line->setText(QString::fromUtf8(c.text));
        // Set to 7 on every pass, so that "abc" can be seen to leave the output alone while the
        // empty text overwrites it with 0.
        double v = 7.0;
        EXPECT_EQ(UI_GetEditFloat(edit, &v), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
    // Starts at a value other than zero, so the 0.0 below proves that the blank date was written
    // and not merely accepted.
    double date = 5;
    line->setText(QStringLiteral("  .  .  "));
    EXPECT_TRUE(UI_GetEditDate(edit, &date));
    EXPECT_EQ(date, 0.0);
    // 31 February has the right form but is no date. The read fails and leaves the whole text
    // selected, ready to be typed over.
    line->setText(QStringLiteral("31.02.2011"));
    EXPECT_FALSE(UI_GetEditDate(edit, &date));
    EXPECT_EQ(line->selectedText(), QStringLiteral("31.02.2011"));
    EXPECT_EQ(UI_CreateEditEx(UIHandle(&form), 2, nullptr, 0, 0, 10), nullptr);
}

TEST(Controls, PageChangeReachesHandlerOnlyAfterItIsSet) {
    QWidget form;
    RegisterUIObject(&form);
    AUIObject pages = UI_CreatePageControl(UIHandle(&form));
    ASSERT_NE(pages, nullptr);
    AWideHolder a(QStringLiteral("PageA")), b(QStringLiteral("PageB")), c(QStringLiteral("А"));
    UI_AddPage(pages, a.get(), c.get());
    UI_AddPage(pages, b.get(), c.get());
    auto* tabs = qobject_cast<QTabWidget*>(UIObj(pages));
    g_clicks = 0;
    // The first page added to a QTabWidget becomes current, so index 1 is a real change, and it
    // passes without a call because no handler is set yet.
    tabs->setCurrentIndex(1);
    EXPECT_EQ(g_clicks, 0);
    UI_SetOnChange(pages, countClick);
    UI_SetOnChange(pages, countClick); // set twice: still one call per change
    tabs->setCurrentIndex(0);
    EXPECT_EQ(g_clicks, 1);
    EXPECT_EQ(g_sender, tabs);
}

TEST(Controls, ProgressBarStepsAndStartsOverPastTheEnd) {
    QWidget form;
    RegisterUIObject(&form);
    AUIObject bar = UI_CreateProgressBar(UIHandle(&form), 100);
    int last = 0;
    for (int i = 0; i < 10; ++i)
        last = UI_StepProgressBar(bar);
    EXPECT_EQ(last, 100);
    // Ten steps of 10 have filled the bar to 100. The eleventh would pass the end, so it starts
    // over and returns 10, not 0 or 110.
    EXPECT_EQ(UI_StepProgressBar(bar), 10);
}

TEST(Controls, AlignedChildrenFillTheirParent) {
    QWidget form;
    form.resize(300, 200);
    RegisterUIObject(&form);
    AUIObject top = UI_CreatePanel(UIHandle(&form), 0);
    // Top alignment keeps the height of 30 but replaces the width of 10 with the full 300 of the
    // form.
    UI_SetSize(top, 10, 30);
    UI_SetAlign(top, UIAlign::Top);
    AUIObject client = UI_CreatePanel(UIHandle(&form), 0);
    // The client panel gets what the top panel leaves: it starts at 30 and is 200 - 30 = 170 high.
    UI_SetAlign(client, UIAlign::Client);
    EXPECT_EQ(static_cast<QWidget*>(UIObj(top))->geometry(), QRect(0, 0, 300, 30));
    EXPECT_EQ(static_cast<QWidget*>(UIObj(client))->geometry(), QRect(0, 30, 300, 170));
    form.resize(400, 300);
    // The form is never shown, and Qt holds back the resize event of a hidden widget, so the
    // layout is requested directly. The client height becomes 300 - 30 = 270.
    RealignChildren(&form);
    EXPECT_EQ(static_cast<QWidget*>(UIObj(client))->geometry(), QRect(0, 30, 400, 270));
}

} // namespace
