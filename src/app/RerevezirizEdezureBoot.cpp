/*
 * Runs the program from start to exit. ProgramMain creates the QApplication, installs translations
 * and font substitutes, fixes number formatting, then hands over to RunProgramSequence, which
 * registers, initialises, runs and finalises the modules. These phases share the entry table
 * returned by BootModuleProcs, so it has to be filled before RegisterModules starts. An empty
 * entry is skipped, and a failing guarded initialisation step is reported to the user without
 * ending the start-up.
 */
#include "RerevezirizEdezureBoot.h"

#include "ACollections0.h"
#include "AFontFaces.h"
#include "ACollectionsModule.h"
#include "AEvents.h"
#include "AModule.h"
#include "APlugins.h"
#include "ASettingsModule.h"
#include "ASystem.h"
#include "AUIShell.h"
#include "AUISplash.h"
#include "AUtilsModule.h"
#include "ZorvanAbout.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <clocale>
#include <memory>

const char* const kProgramName = "Vezodozadiz";

namespace {

constexpr std::uint32_t kVersion = 0x01080C04u;
constexpr std::uint32_t kProductVersion = 0x01080C00u;

const QString kProductName = QStringLiteral("\"Сольвиран\"");
const QString kCompany = QStringLiteral("ЗАО \"Тирванос\"");
const QString kUrl = QStringLiteral("https://tirvanos.example/solviran");

void showStepError(const QString& message) {
    ShowMsgSafe(message);
}

// One guarded start-up step: an exception shows the step's own message and
// the start-up goes on with the next step.
template <class F> void guardedStep(const QString& message, F&& step) {
    // The step is abandoned at the point of the throw: if System_Init fails, the splash
    // initialisation and default menus of the same step are skipped too, but the next guarded step
    // still runs.
    try {
        step();
    } catch (...) {
        showStepError(message);
    }
}

// Drops the returned number, so the result code of a module entry has no influence on the
// sequence.
void callIf(const std::function<int()>& f) {
    if (f)
        f();
}

void callIf(const std::function<void()>& f) {
    if (f)
        f();
}

// Data folder: "Data/" of the program folder, else "../Data/" of it.
void findDataFolder() {
    // When neither folder exists the data directory stays as it was set before.
    if (QFileInfo(GetDataDir()).isDir())
        return;
    // For a program folder "/opt/app/bin/" this gives "/opt/app/Data/". cleanPath resolves the
    // ".." and leaves no trailing slash, so the slash is added back.
    const QString up =
        QDir::cleanPath(GetProgramDir() + QStringLiteral("../Data")) + QLatin1Char('/');
    if (QFileInfo(up).isDir())
        SetDataDir(up);
}

} // namespace

TBootModuleProcs& BootModuleProcs() {
    // Built on the first call and shared from then on, so main can fill it before any other
    // start-up code has run.
    static TBootModuleProcs procs;
    return procs;
}

QString ProgramTitle() {
    return kProductName + QStringLiteral(" 2011");
}

QString ProgramDescription() {
    return QStringList{
        QStringLiteral("Программный комплекс \"Сольвиран\":"),
        QStringLiteral("- расчет распределения воздуха по сети горных выработок;"),
        QStringLiteral("- расчет вентиляции подготовительных забоев;"),
        QStringLiteral("- расчет вентиляции очистных забоев."),
        QStringLiteral("Приобретение программы и сопровождение: ЗАО \"Тирванос\","),
        QStringLiteral("отдел программного обеспечения, support@tirvanos.example"),
    }
        .join(QStringLiteral("\r\n"));
}

void RegisterModules() {
    auto& m = BootModuleProcs();
    // The base parts are registered before the application modules.
    System_Boot();
    ACollections_Boot();
    AEvents_Boot();
    APlugins_Boot();
    UI_Boot();
    UISplash_Boot();
    UIWorkbench_Boot();
    Utils_Boot();
    Settings_Boot();
    callIf(m.CadApp_Boot);
    callIf(m.CadCore_Boot);
    callIf(m.CadDraw_Boot);
    callIf(m.ZorvanApp_Boot);
    callIf(m.VentOzApp_Boot);
    callIf(m.VentPv_Boot);
    callIf(m.VentStamp_Boot);
    System_SetProgramInfo(ProgramTitle(), QString::fromLatin1(kProgramName), kVersion, kProductName,
                          kProductVersion, kCompany, QString(), kUrl, ProgramDescription(),
                          QStringLiteral(".\\Data\\"));
    // Comes after System_SetProgramInfo, which is given the default data path, so that a folder
    // found here is the last one set.
    findDataFolder();
}

void InitModules() {
    auto& m = BootModuleProcs();
    UI_SetAboutBoxSize(380, 280);
    UI_SetDefaultWindowState(2);
    UI_SetAboutProc(ShowAboutProc);
    // The factory is offered before the base step below, which asks whether the main window is
    // still the default one. The calls up to here and the two Init calls that follow are not
    // guarded: an exception from them leaves InitModules.
    callIf(m.TryInstallMainWindowFactory);
    ACollections0_Init();
    AEvents0::Init();

    guardedStep(QStringLiteral("Произошла ошибка при инициализации базовых модулей"), [] {
        System_Init();
        UISplash_ModuleInit();
        // The UI's own main window carries the default menus until a module
        // brings its main window and menus.
        if (UI_IsDefaultMainWindow())
            UI_AddDefaultMenus();
    });
    // The entry is tested outside the guard because calling an empty std::function throws, and the
    // user would then see an initialisation error for a module that simply is not part of the
    // program.
    if (m.ZorvanApp_InitStep)
        guardedStep(QStringLiteral("Произошла ошибка при инициализации \"схема вентиляции\""), [&] {
            SplashStep(QStringLiteral("Инициализируем схему вентиляции"));
            SplashStep(QString());
            m.ZorvanApp_InitStep();
        });
    if (m.InitFireModule)
        guardedStep(
            QStringLiteral(
                "Произошла ошибка при инициализации \"модуль расчета пожарной устойчивости\""),
            [&] {
                SplashStep(QStringLiteral("Инициализируем модуль расчета пожарной устойчивости"));
                SplashStep(QString());
                m.InitFireModule();
            });
    if (m.VentOzApp_ModuleInit)
        guardedStep(QStringLiteral("Произошла ошибка при инициализации \"очистные забои\""), [&] {
            SplashStep(QStringLiteral("Инициализируем очистные забои"));
            SplashStep(QString());
            m.VentOzApp_ModuleInit();
        });
    if (m.VentPv_ModuleInit)
        guardedStep(QStringLiteral("Произошла ошибка при инициализации \"подготовительные забои\""),
                    [&] {
                        SplashStep(QStringLiteral("Инициализируем подготовительные забои"));
                        m.VentPv_ModuleInit();
                    });
    if (m.VentStamp_ModuleInit)
        guardedStep(QStringLiteral("Произошла ошибка при инициализации \"VentStamp\""),
                    [&] { m.VentStamp_ModuleInit(); });
    // Plugins come after the built-in modules have had their turn. If loading the folder throws,
    // APlugins0::Init is skipped.
    guardedStep(QStringLiteral("Произошла ошибка при инициализации \"Plugins\""), [] {
        APlugins_LoadFolder(GetProgramDir() + QStringLiteral("Plugins/"));
        APlugins0::Init();
    });
    SplashStep(QStringLiteral("Запуск программы"));
    SplashStep(QString());
}

int RunModules() {
    return System_Run();
}

void FinalizeModules() {
    auto& m = BootModuleProcs();
    // Application modules are closed in the reverse of their initialisation order: VentPv,
    // VentOzApp, the fire module, then ZorvanApp. The UI and the remaining base modules go last.
    UISplash_ModuleDone();
    callIf(m.VentPv_ModuleDone);
    callIf(m.VentOzApp_ModuleDone);
    callIf(m.DoneFireModule);
    callIf(m.ZorvanApp_DoneStep);
    UI_Done();
    FinalizeAllModules();
}

int RunProgramSequence() {
    RegisterModules();
    InitModules();
    // The result of the run is not passed on; the sequence returns 0 whatever System_Run gave.
    RunModules();
    FinalizeModules();
    return 0;
}

QString CommandLineFile(const QStringList& params) {
    // Only leading options are skipped. The words "-s", "my", "mine.dat", "-x" give "my mine.dat
    // -x", so a path with blanks that arrived unquoted is put together again, and later words with
    // a dash stay in it.
    for (qsizetype i = 0; i < params.size(); ++i)
        if (!params[i].startsWith(QLatin1Char('-')))
            return params.mid(i).join(QLatin1Char(' '));
    return {};
}

QString BootCommandLineFile() {
    QStringList params;
    // Counts from 1 to leave out the program's own name. The first empty text ends the list, so an
    // empty argument hides those behind it.
    for (int i = 1;; ++i) {
        QString p = GetParamStr(i);
        if (p.isEmpty())
            break;
        params << p;
    }
    return CommandLineFile(params);
}

namespace {

// Texts that Qt 6 moved to a new context, so that the shipped Russian
// translations no longer find them: the type column of the file dialogs.
class TMissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class calls itself empty while no file is loaded, and installTranslator would then
    // report failure.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* = nullptr,
                      int = -1) const override {
        // A null string tells Qt that this translator has no answer, so the next installed one is
        // asked.
        if (!context || !sourceText ||
            qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return QString();
        static const struct {
            const char* Source;
            const char16_t* Russian;
        } kTexts[] = {{"Folder", u"Папка"},   {"Drive", u"Диск"},
                      {"File", u"Файл"},      {"%1 File", u"Файл %1"},
                      {"Alias", u"Псевдоним"}, {"Shortcut", u"Ярлык"},
                      {"Unknown", u"Неизвестный"}};
        for (const auto& t : kTexts)
            if (qstrcmp(sourceText, t.Source) == 0)
                return QString::fromUtf16(t.Russian);
        return QString();
    }
};

} // namespace

bool InstallQtTranslations(QCoreApplication& app) {
    // Qt's own dialogs and buttons speak the program's language, whatever
    // the user's locale says.
    auto translator = std::make_unique<QTranslator>();
    // On failure the unique_ptr deletes the translator, and Qt's own texts stay untranslated.
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Ownership moves to the application object, which keeps the translator alive for as long as
    // it may be asked.
    translator.release()->setParent(&app);
    // Qt asks the translator installed last first, so this one answers for its few texts and lets
    // the others through to qtbase_ru. Its failure does not change the result.
    auto missing = std::make_unique<TMissingQtTexts>();
    if (QCoreApplication::installTranslator(missing.get()))
        missing.release()->setParent(&app);
    return true;
}

int ProgramMain(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallQtTranslations(app);
    InstallFontSubstitutes();
    // Number formatting of the C library never follows the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    // The locale is set after QApplication is constructed, because on Unix that constructor
    // applies the user's locale to the C library.
    return RunProgramSequence();
}
