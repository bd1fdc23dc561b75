// The face module in the started program: "Вентиляция очистных забоев" under
// Сервис opens the face window, the scheme window reaches the module's table,
// and the end of the program closes the window without a question when
// nothing was typed.
#include "AEventObj.h"
#include "AModule.h"
#include "ASystem.h"
#include "CadApp.h"
#include "CadData.h"
#include "GScene.h"
#include "RerevezirizEdezureBoot.h"
#include "VentOzApp.h"
#include "VentOzApp1.h"
#include "VentOzApp18.h"
#include "VentOzData.h"
#include "ZorvanApp.h"
#include "fDrawWin.h"
#include "fVentOzMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Filled by look() while the program runs and checked after FinalizeModules, when the face window
// no longer exists to be asked.
struct TSeen {
    QString caption;
    bool firstItem = false;
    bool windowShown = false;
    int faces = 0;
    bool holderFilled = false;
} g_seen;

// Runs inside RunModules: it opens the face window through the menu item, as a user would, and
// notes the results instead of checking them there.
void look(int32_t, int32_t) {
    g_seen.holderFilled = VentOzAppHolder.EditModal != nullptr;
    QAction* tools = DrawWin ? DrawWin->Item(QStringLiteral("miTools")) : nullptr;
    if (tools && tools->menu()) {
        const QList<QAction*> items = tools->menu()->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->text() == QStringLiteral("Вентиляция очистных забоев")) {
                g_seen.caption = items[i]->text();
                // Index 0 means that the item stands at the top of the menu.
                g_seen.firstItem = i == 0;
                items[i]->trigger();
                TOzMainForm* f = OzMainForm();
                g_seen.windowShown = f && f->isVisible();
                g_seen.faces = f ? f->lbFace->count() : 0;
            }
    }
    // The close is posted, not made directly, so it happens once events are being processed.
    // Closing the scheme window is what lets RunModules return.
    QTimer::singleShot(0, [] {
        if (DrawWin)
            DrawWin->close();
    });
}

} // namespace

TEST(FaceMenu, TheFaceWindowOpensFromTools) {
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/Vezodozadiz.ini");
    // Remembered so that the end of the test removes only a settings file that this run created,
    // never one that was there before.
    const bool iniExisted = QFile::exists(ini);
    QStringList questions;
    // Stands in for the question box: the text is recorded and an answer returned at once, so an
    // unexpected question fails the check below instead of stopping the run.
    SetOzQuestionProc([&](const QString& t) {
        questions << t;
        return 7;
    });
    QObject context;
    // Every 10 ms a message box that is the active modal window is accepted, since nobody is there
    // to press its button. The timer belongs to context and goes with it.
    auto* timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    timer->start(10);

    auto& m = BootModuleProcs();
    // Starts from an empty table, so that only the procedures assigned below are set.
    m = TBootModuleProcs{};
    m.CadApp_Boot = CadApp_Boot;
    m.CadCore_Boot = CadCore_Boot;
    m.CadDraw_Boot = CadDraw_Boot;
    m.ZorvanApp_Boot = ZorvanApp_Boot;
    m.VentOzApp_Boot = VentOzApp_Boot;
    m.TryInstallMainWindowFactory = [] { TryInstallMainWindowFactory(); };
    m.ZorvanApp_InitStep = ZorvanApp_InitStep;
    // Wraps the module's own init to connect look() first; the init's result is passed on
    // unchanged.
    m.VentOzApp_ModuleInit = [] {
        ConnectBeforeRun(look, TAEvent::LastWeight);
        return VentOzApp_ModuleInit();
    };
    m.VentOzApp_ModuleDone = VentOzApp_ModuleDone;
    m.ZorvanApp_DoneStep = ZorvanApp_DoneStep;

    // The order matters: the registry is looked up once the modules are registered, look() is
    // connected during the init, and it is called by the run.
    RegisterModules();
    EXPECT_GE(ModuleRegistry_Find(QStringLiteral("VentOzApp")), 0);
    InitModules();
    RunModules();
    FinalizeModules();

    EXPECT_TRUE(g_seen.holderFilled);
    EXPECT_EQ(g_seen.caption, QStringLiteral("Вентиляция очистных забоев"));
    EXPECT_TRUE(g_seen.firstItem);
    EXPECT_TRUE(g_seen.windowShown);
    EXPECT_EQ(g_seen.faces, 1);
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(OzMainForm(), nullptr);
    // The procedure captures the local list by reference, so it must not stay registered after the
    // test.
    SetOzQuestionProc(nullptr);
    if (!iniExisted)
        QFile::remove(ini);
}
