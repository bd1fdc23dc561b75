// The start-up sequence: registration, guarded init steps, the run with its
// weighted "BeforeRun" handlers, the message loop and the shutdown order.
#include "AEventObj.h"
#include "AModule.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "AUISplash.h"
#include "RerevezirizEdezureBoot.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The handlers are plain functions that cannot capture anything, so what they see is gathered in
// these globals and compared after the shutdown.
QStringList g_log;
QStringList g_messages;
QString g_splashMemo;
QStringList g_menu;

void beforeRun100(int32_t, int32_t) {
    g_log << "BeforeRun 100";
}
void beforeRun1000(int32_t, int32_t) {
    g_log << "BeforeRun 1000";
}
// The heaviest of the logging handlers, so the splash has its final text by now. Its memo and the
// menu are copied here, because both windows are gone by the time the test compares them.
void beforeRun2000(int32_t, int32_t) {
    g_log << "BeforeRun 2000";
    if (QWidget* splash = SplashWindow())
        if (auto* memo = splash->findChild<QTextEdit*>(QStringLiteral("Memo")))
            g_splashMemo = memo->toPlainText();
    if (auto* bar = UIMainWindow() ? UIMainWindow()->findChild<QMenuBar*>() : nullptr)
        for (QAction* a : bar->actions())
            g_menu << a->objectName();
}
void afterRun(int32_t, int32_t) {
    g_log << "AfterRun";
}
// Runs after the splash closed: the loop will end as soon as it starts.
void closeMainWindowLater(int32_t, int32_t) {
    // The timer fires when events are next processed, so "loop" in the log shows that the message
    // loop was really entered. Closing the main window then lets RunModules return.
    QTimer::singleShot(0, [] {
        g_log << "loop";
        if (QWidget* w = UIMainWindow())
            w->close();
    });
}

int32_t testModuleInit() {
    return 0;
}
void testModuleDone() {
    g_log << "Done TestModule";
}

// Answers every message box, keeping its text.
void answerMessageBoxes(QObject* context) {
    // A message box blocks its caller but runs an event loop of its own, in which this timer goes
    // on ticking. The timer belongs to context and dies with it at the end of the test.
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            g_messages << box->text();
            box->accept();
        }
    });
    timer->start(10);
}

TEST(Boot, SequenceRunsInOrderAndGoesOnAfterAFailingStep) {
    QObject context;
    answerMessageBoxes(&context);
    // The default main window keeps its geometry in the configuration file
    // beside the program; the test leaves no file behind.
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/Vezodozadiz.ini");
    // Noted before anything runs, so that the cleanup at the end deletes a file made by the test
    // but never one that was there before.
    const bool iniExisted = QFile::exists(ini);
    auto& m = BootModuleProcs();
    // Makes a step that logs its name and reports success. It keeps just the pointer, which is
    // enough for the string literals passed here.
    auto record = [](const char* name) {
        return [name] {
            g_log << QString::fromLatin1(name);
            return 0;
        };
    };
    m.CadApp_Boot = record("CadApp_Boot");
    m.ZorvanApp_Boot = [] {
        g_log << "ZorvanApp_Boot";
        // The holder owns the name and stays alive until the registration call has returned.
        AWideHolder name(QStringLiteral("TestModule"));
        AModule02_Type rec{};
        rec.Version = 1;
        rec.Init = testModuleInit;
        rec.Done = testModuleDone;
        rec.Name = name.get();
        return System_RegisterModule(&rec);
    };
    m.VentStamp_Boot = record("VentStamp_Boot");
    // The return type has to be written out: the body only throws, so it would otherwise be
    // deduced as void and not fit a step that returns a number.
    m.ZorvanApp_InitStep = []() -> int {
        g_log << "ZorvanApp_InitStep";
        throw std::runtime_error("start failed");
    };
    m.InitFireModule = record("InitFireModule");
    m.VentOzApp_ModuleInit = [] {
        g_log << "VentOzApp_ModuleInit";
        // Handlers connected in another order than their weights.
        ConnectBeforeRun(beforeRun2000, 2000);
        ConnectBeforeRun(beforeRun100, 100);
        ConnectBeforeRun(beforeRun1000, 1000);
        // LastWeight puts this handler behind the three others, so the window is not asked to
        // close before they have run.
        ConnectBeforeRun(closeMainWindowLater, TAEvent::LastWeight);
        ConnectAfterRun(afterRun, 0);
        return 0;
    };
    m.VentPv_ModuleInit = record("VentPv_ModuleInit");
    m.VentPv_ModuleDone = [] { g_log << "VentPv_ModuleDone"; };
    m.VentOzApp_ModuleDone = [] { g_log << "VentOzApp_ModuleDone"; };
    m.ZorvanApp_DoneStep = [] { g_log << "ZorvanApp_DoneStep"; };

    RegisterModules();
    // The boot steps run inside RegisterModules, so TestModule, registered by one of them, already
    // stands at the end of the list.
    const QStringList registered = [] {
        QStringList names;
        for (int i = 0; i < ModuleRegistry_Count(); ++i)
            names << ModuleRegistry_Name(i);
        return names;
    }();
    EXPECT_EQ(registered, (QStringList{"ACollections", "AEvents", "APlugins", "UI", "UISplash",
                                       "UIWorkbench", "Utils", "Settings", "TestModule"}));
    EXPECT_EQ(GetTitle(), QStringLiteral("\"Сольвиран\" 2011"));
    EXPECT_EQ(GetVersionStr(), QStringLiteral("1.8.12.4"));

    InitModules();
    RunModules();
    FinalizeModules();

    // The failing step is logged and InitFireModule still follows it. The handlers appear as 100,
    // 1000, 2000 although they were connected as 2000, 100, 1000. The done steps run in the
    // reverse order of their init steps, and the registered module is finished last.
    EXPECT_EQ(
        g_log,
        (QStringList{"CadApp_Boot", "ZorvanApp_Boot", "VentStamp_Boot", "ZorvanApp_InitStep",
                     "InitFireModule", "VentOzApp_ModuleInit", "VentPv_ModuleInit", "BeforeRun 100",
                     "BeforeRun 1000", "BeforeRun 2000", "loop", "AfterRun", "VentPv_ModuleDone",
                     "VentOzApp_ModuleDone", "ZorvanApp_DoneStep", "Done TestModule"}));
    // One box for the one failing step. It names the part that failed and does not show the text
    // of the exception.
    EXPECT_EQ(g_messages, QStringList{QStringLiteral(
                              "Произошла ошибка при инициализации \"схема вентиляции\"")});
    EXPECT_TRUE(g_splashMemo.contains(QStringLiteral("Инициализируем схему вентиляции")));
    EXPECT_TRUE(g_splashMemo.contains(QStringLiteral("Инициализируем очистные забои")));
    EXPECT_TRUE(g_splashMemo.endsWith(QStringLiteral("Запуск программы")));
    EXPECT_EQ(g_menu, (QStringList{"miFile", "miHelp"}));
    // Every module was finalised; the UI and the splash twice without harm.
    EXPECT_EQ(ModuleRegistry_Count(), 0);
    EXPECT_EQ(UIMainWindow(), nullptr);
    EXPECT_EQ(SplashWindow(), nullptr);
    EXPECT_EQ(UI_Done(), 0);
    // The table of steps is shared, so it is emptied to keep these lambdas out of any later start
    // in the same process.
    m = TBootModuleProcs{};
    if (!iniExisted)
        QFile::remove(ini);
}

struct TCommandLineCase {
    QStringList params;
    QString file;
};

TEST(Boot, CommandLineFileJoinsTheWordsFromTheFirstNonSwitch) {
    // Leading switches are skipped in either case of letters, and the rest is joined with blanks,
    // which restores a path that was split at a space: "C:\\Шахты\\Схема" and "№1.grh" become one
    // name. After the first word that is no switch, "-x" counts as part of the name.
    const TCommandLineCase cases[] = {
        {{}, {}},
        {{"-NOSPLASH"}, {}},
        {{"-nosplash", "C:\\Шахты\\Схема", "№1.grh"}, "C:\\Шахты\\Схема №1.grh"},
        {{"a.NGI", "-x"}, "a.NGI -x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandLineFile(c.params), c.file) << c.params.join(' ').toStdString();
}

} // namespace
