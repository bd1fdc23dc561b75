// The scheme window's "PV" button: slot 1 of the heading module's table,
// reached through the module registry.
#include "SchemeWindowFixture.h"

#include "AModule.h"

#include <QAction>

namespace {

int g_shown = 0;
int32_t recordShow(void) {
    ++g_shown;
    return 0;
}
int32_t (*g_table[16])(void) = {};

// A heading module of the test's own, with the table of procedures given.
void RegisterHeadingModule(void* procs) {
    AWideHolder name(QStringLiteral("VentPv"));
    AModule02_Type rec{};
    rec.Name = name.get();
    rec.Procs = procs;
    ASSERT_GE(System_RegisterModule(&rec), 0);
}

} // namespace

TEST_F(SchemeWindowTest, PvButtonCallsSlotOneOfTheHeadingModule) {
    QAction* pv = DrawWin->Item(QStringLiteral("btnPerspectivaPv"));
    ASSERT_NE(pv, nullptr);
    EXPECT_EQ(pv->text(), QStringLiteral("PV"));
    g_shown = 0;
    pv->trigger(); // no heading module: nothing happens
    EXPECT_EQ(g_shown, 0);

    g_table[1] = recordShow;
    RegisterHeadingModule(g_table);
    pv->trigger();
    EXPECT_EQ(g_shown, 1);
    ModuleRegistry_Remove(QStringLiteral("VentPv"));
}

namespace {

int g_asked = 0;
bool g_answer = false;
bool recordAskSave(void) {
    ++g_asked;
    return g_answer;
}

} // namespace

// Closing the program asks the heading window about its unsaved data (slot 0
// of its table) before the scheme window goes: its Отмена keeps both open.
TEST_F(SchemeWindowTest, ClosingTheProgramAsksTheHeadingWindowFirst) {
    bool (*table[16])(void) = {};
    table[0] = recordAskSave;
    RegisterHeadingModule(table);
    DrawWin->show();
    g_asked = 0;
    g_answer = false;
    EXPECT_FALSE(DrawWin->close());
    EXPECT_EQ(g_asked, 1);
    EXPECT_TRUE(DrawWin->isVisible());
    g_answer = true;
    EXPECT_TRUE(DrawWin->close());
    EXPECT_EQ(g_asked, 2);
    ModuleRegistry_Remove(QStringLiteral("VentPv"));
}
