// The whole program with its scheme modules: the scheme window is the main
// window, the example scheme opens before the message loop, and the shutdown
// frees the window before the UI closes.
#include "AEventObj.h"
#include "AModule.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "CadApp.h"
#include "CadData.h"
#include "GScene.h"
#include "RerevezirizEdezureBoot.h"
#include "ZorvanApp.h"
#include "fDrawWin.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Filled by the timer in answerMessageBoxes and read after shutdown.
QStringList g_messages;
// Values copied while the window is alive, because DrawWin and Scene are null by the time the
// checks run. The defaults fail those checks if lookAndClose is not reached: 0 figures is not
// above 10, and -1 is not 0.
struct TSeen {
    bool mainIsSchemeWindow = false;
    int figures = 0;
    QString schemeFile;
    int secondInit = -1;
    QStringList menus;
    bool openAfterExitCancelled = false;
} g_seen;

// A modal box blocks its caller in a nested event loop, but timers still fire there, so polling
// every 10 ms can record the text and close the box. The timer is a child of context and ends with
// it.
void answerMessageBoxes(QObject* context) {
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            g_messages << box->text();
            box->accept();
        }
    });
    timer->start(10);
}

// Runs after the start-up document opened: looks, then closes the window.
void lookAndClose(int32_t, int32_t) {
    g_seen.mainIsSchemeWindow = DrawWin && UIMainWindow() == DrawWin;
    // -1 marks a missing scene or document, as opposed to an empty one.
    g_seen.figures = Scene && Scene->Document ? Scene->Document->Count() : -1;
    g_seen.schemeFile = CurrentSchemeFile;
    g_seen.secondInit = CadApp_Init();
    if (DrawWin)
        for (QAction* a : DrawWin->menuBar()->actions())
            g_seen.menus << a->text().remove(QLatin1Char('&'));
    // "Выход" asks about unsaved data; the answer Cancel keeps the window.
    if (auto* exit = DrawWin ? DrawWin->findChild<QAction*>(QStringLiteral("miExit")) : nullptr) {
        // The flag makes the exit command ask its question. It is dropped again below so that the
        // later close meets an unmodified scheme.
        SchemeModified = true;
        exit->trigger();
        g_seen.openAfterExitCancelled = DrawWin && DrawWin->isVisible();
        SchemeModified = false;
    }
    // Closing waits for the event loop, so the window does not go away underneath the caller of
    // this hook. DrawWin is tested again because the call runs later.
    QTimer::singleShot(0, [] {
        if (DrawWin)
            DrawWin->close();
    });
}

} // namespace

TEST(Program, StartsWithTheExampleInTheSchemeWindowAndEndsInOrder) {
    const QString example =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Data/Пример.grh");
    ASSERT_TRUE(QFileInfo::exists(example)) << example.toStdString();
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/Vezodozadiz.ini");
    // Remembered so that the end of the test deletes the settings file only if this run created
    // it.
    const bool iniExisted = QFile::exists(ini);
    QObject context;
    answerMessageBoxes(&context);

    auto& m = BootModuleProcs();
    m.CadApp_Boot = CadApp_Boot;
    m.CadCore_Boot = CadCore_Boot;
    m.CadDraw_Boot = CadDraw_Boot;
    m.ZorvanApp_Boot = ZorvanApp_Boot;
    m.TryInstallMainWindowFactory = [] { TryInstallMainWindowFactory(); };
    m.ZorvanApp_InitStep = ZorvanApp_InitStep;
    m.ZorvanApp_DoneStep = ZorvanApp_DoneStep;
    // This slot carries the test's own hook; LastWeight places it after the other handlers.
    m.VentStamp_ModuleInit = [] {
        ConnectBeforeRun(lookAndClose, TAEvent::LastWeight);
        return 0;
    };

    RegisterModules();
    QStringList registered;
    for (int i = 0; i < ModuleRegistry_Count(); ++i)
        registered << ModuleRegistry_Name(i);
    // mid(8) runs to the end of the list, so exactly eleven modules must be registered, with these
    // three last.
    EXPECT_EQ(registered.mid(8), (QStringList{"CadApp", "CadCore", "ZorvanApp"}));

    InitModules();
    EXPECT_TRUE(ZorvanAppInitialised());
    EXPECT_TRUE(CadAppInitialised);
    // Returns once lookAndClose has had the window closed; the modules are finalized only after
    // that.
    RunModules();
    FinalizeModules();

    EXPECT_TRUE(g_seen.mainIsSchemeWindow);
    EXPECT_GT(g_seen.figures, 10);
    EXPECT_EQ(g_seen.schemeFile, QFileInfo(example).absoluteFilePath());
    EXPECT_EQ(g_seen.secondInit, 0);
    EXPECT_EQ(g_seen.menus.mid(0, 3), (QStringList{QStringLiteral("Файл"), QStringLiteral("Вид"),
                                                   QStringLiteral("Задачи")}));
    EXPECT_TRUE(g_seen.openAfterExitCancelled);
    EXPECT_TRUE(g_messages.contains(QStringLiteral("Сохранить данные?")));
    EXPECT_EQ(DrawWin, nullptr);
    EXPECT_EQ(Scene, nullptr);
    EXPECT_EQ(ModuleRegistry_Count(), 0);
    EXPECT_TRUE(g_messages.filter(QStringLiteral("Ошибка")).isEmpty())
        << g_messages.join('\n').toStdString();
    if (!iniExisted)
        QFile::remove(ini);
}
