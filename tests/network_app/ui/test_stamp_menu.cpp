// The title-block tool in the started program: "Штамп..." under Сервис
// opens the editor, and the scene's page decorator is installed.
#include "AEventObj.h"
#include "AModule.h"
#include "ASystem.h"
#include "CadApp.h"
#include "CadData.h"
#include "CadStamp.h"
#include "CadStamp18.h"
#include "GScene.h"
#include "RerevezirizEdezureBoot.h"
#include "ZorvanApp.h"
#include "fDrawWin.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct TSeen {
    bool decorator = false;
    QString caption;
    bool editorOpened = false;
} g_seen;

void look(int32_t, int32_t) {
    g_seen.decorator = PageDecorator == &StampPageDecorator;
    QAction* tools = DrawWin ? DrawWin->Item(QStringLiteral("miTools")) : nullptr;
    if (tools && tools->menu()) {
        const QList<QAction*> items = tools->menu()->actions();
        for (QAction* item : items)
            if (item->objectName() == QStringLiteral("miStamp")) {
                g_seen.caption = item->text();
                // The item opens the editor (closed here with Cancel).
                QTimer::singleShot(0, [] {
                    if (QWidget* modal = QApplication::activeModalWidget()) {
                        g_seen.editorOpened = modal->windowTitle() == QStringLiteral("Штамп");
                        if (auto* cancel =
                                modal->findChild<QPushButton*>(QStringLiteral("BitBtn2")))
                            cancel->click();
                    }
                });
                item->trigger();
            }
    }
    QTimer::singleShot(0, [] {
        if (DrawWin)
            DrawWin->close();
    });
}

} // namespace

TEST(StampMenu, StampItemStandsUnderToolsAndTheDecoratorIsSet) {
    const QString example =
        QCoreApplication::applicationDirPath() + QStringLiteral("/Data/Пример.grh");
    ASSERT_TRUE(QFileInfo::exists(example)) << example.toStdString();
    const QString ini = QCoreApplication::applicationDirPath() + QStringLiteral("/Vezodozadiz.ini");
    const bool iniExisted = QFile::exists(ini);
    QObject context;
    auto* timer = new QTimer(&context);
    QObject::connect(timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->accept();
    });
    timer->start(10);

    auto& m = BootModuleProcs();
    m.CadApp_Boot = CadApp_Boot;
    m.CadCore_Boot = CadCore_Boot;
    m.CadDraw_Boot = CadDraw_Boot;
    m.ZorvanApp_Boot = ZorvanApp_Boot;
    m.VentStamp_Boot = VentStamp_Boot;
    m.TryInstallMainWindowFactory = [] { TryInstallMainWindowFactory(); };
    m.ZorvanApp_InitStep = ZorvanApp_InitStep;
    m.VentStamp_ModuleInit = [] {
        ConnectBeforeRun(look, TAEvent::LastWeight);
        return VentStamp_ModuleInit();
    };
    m.ZorvanApp_DoneStep = ZorvanApp_DoneStep;

    RegisterModules();
    EXPECT_GE(ModuleRegistry_Find(QStringLiteral("VentStamp")), 0);
    InitModules();
    RunModules();
    FinalizeModules();

    EXPECT_TRUE(g_seen.decorator);
    EXPECT_EQ(g_seen.caption, QStringLiteral("Штамп..."));
    EXPECT_TRUE(g_seen.editorOpened);
    if (!iniExisted)
        QFile::remove(ini);
}
