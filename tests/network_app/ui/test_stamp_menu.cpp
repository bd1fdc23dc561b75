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

// The shared record between the hook and the test body: look() fills g_seen while the program
// runs, and the test reads it after FinalizeModules(). The defaults are failing values, so a hook
// that never ran, or found no menu, fails the expectations. The texts are stored as copies, so
// they do not depend on the window still existing.
struct TSeen {
    bool decorator = false;
    QString caption;
    bool editorOpened = false;
    QStringList toolItems; // Сервис as the open menu shows it: "-" for a separator
} g_seen;

void look(int32_t, int32_t) {
    g_seen.decorator = PageDecorator == &StampPageDecorator;
    QAction* tools = DrawWin ? DrawWin->Item(QStringLiteral("miTools")) : nullptr;
    if (tools && tools->menu()) {
        QMenu* menu = tools->menu();
        const QList<QAction*> items = menu->actions();
        // The open menu leaves out separators at its ends and runs of them.
        menu->popup(QPoint(0, 0));
        // The popup's pending events are handled before the geometry is read, since
        // actionGeometry() is what tells a drawn separator from one the menu left out.
        QApplication::processEvents();
        for (QAction* item : items)
            if (item->isVisible() && !menu->actionGeometry(item).isEmpty())
                g_seen.toolItems << (item->isSeparator() ? QStringLiteral("-") : item->text());
        // The picture is taken only when VZ_SHOTS names a folder, and before hide(), while the
        // menu is still laid out as shown.
        if (const QByteArray dir = qgetenv("VZ_SHOTS"); !dir.isEmpty())
            menu->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/tools_menu.png"));
        menu->hide();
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
    // Closing is left to the event loop, so it happens after look() has returned.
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
    // Noted before the program starts, so that the clean-up removes only an ini that this run
    // created.
    const bool iniExisted = QFile::exists(ini);
    QObject context;
    auto* timer = new QTimer(&context);
    // Message boxes would stall the run, so any that is the active modal widget is accepted every
    // 10 ms. The cast leaves other dialogs, such as the editor, alone.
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
    // The wrapper connects look() during module start-up, then passes on the module's own result.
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
    // Сервис neither starts nor ends with a separator, nor shows two in a row.
    const QStringList& items = g_seen.toolItems;
    // Stops here on an empty list, as first() and last() need at least one item.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_NE(items.first(), QStringLiteral("-")) << items.join(u'|').toStdString();
    EXPECT_NE(items.last(), QStringLiteral("-")) << items.join(u'|').toStdString();
    // Compares each item with the one before: "A", "-", "-", "B" fails at i = 2.
    for (int i = 1; i < items.size(); ++i)
        EXPECT_FALSE(items[i] == QStringLiteral("-") && items[i - 1] == items[i])
            << items.join(u'|').toStdString();
    if (!iniExisted)
        QFile::remove(ini);
}
