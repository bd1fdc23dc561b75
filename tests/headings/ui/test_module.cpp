// The heading module: its table, Init, the command line and the question
// whether to save.
#include "PvWindowFixture.h"

#include "AModule.h"

#include <QAction>
#include <QToolButton>

namespace {

// What the fake "UI" Init returns. A test sets it before VentPv_ModuleInit to make that start fail
// (-1) or succeed (0).
int32_t g_uiInitResult = 0;
int32_t fakeUiInit() {
    return g_uiInitResult;
}

// Leaves an entry named "UI" alone if one is there, so a second call adds no duplicate.
void registerFakeUi() {
    if (ModuleRegistry_Find(QStringLiteral("UI")) >= 0)
        return;
    // The holder keeps the string that rec.Name points to and lives to the end of the function, so
    // the pointer is valid throughout the registration.
    AWideHolder name(QStringLiteral("UI"));
    AModule02_Type rec{};
    rec.Init = fakeUiInit;
    rec.Name = name.get();
    System_RegisterModule(&rec);
}

} // namespace

TEST(PvModule, TableHoldsFiveProceduresInTheirSlots) {
    // The lookup by name below needs the module registered, so the boot comes first and its
    // failure ends the test.
    ASSERT_GE(VentPv_Boot(), 0);
    AModuleRecord rec;
    ASSERT_TRUE(ModuleRegistry_Get(QStringLiteral("VentPv"), rec));
    EXPECT_EQ(rec.rec.Version, 0x01080900u);
    // The record gives the table as a bare pointer, so the compiler cannot check its layout.
    // Comparing each slot with a function's address is what catches a reordered table.
    auto* procs = static_cast<const TVentPvProcs*>(rec.rec.Procs);
    ASSERT_NE(procs, nullptr);
    EXPECT_EQ(procs->AskSave, &VentPv_AskSave);
    EXPECT_EQ(procs->Show, &VentPv_Show);
    EXPECT_EQ(procs->SaveSettings, &VentPv_SaveSettings);
    EXPECT_EQ(procs->ShowDieselLibrary, &VentPv_ShowDieselLibrary);
    EXPECT_EQ(procs->GetCurrentHeading, &VentPv_GetCurrentHeading);
    for (void* slot : procs->Slots5To15)
        EXPECT_EQ(slot, nullptr);
    // Without a window there is no current heading and nothing to ask.
    EXPECT_EQ(procs->GetCurrentHeading(), 0);
    // True means "go on": a caller about to close must not be held up when no window exists.
    EXPECT_TRUE(procs->AskSave());
}

TEST(PvModule, InitRunsOnceAndFailsWithoutTheUserInterface) {
    registerFakeUi();
    g_uiInitResult = -1;
    // The failure of "UI" is passed on and leaves the module uninitialised, so the same call can
    // succeed once g_uiInitResult is 0.
    EXPECT_EQ(VentPv_ModuleInit(), -1);
    EXPECT_FALSE(VentPvInitialised());
    g_uiInitResult = 0;
    EXPECT_EQ(VentPv_ModuleInit(), 0);
    EXPECT_TRUE(VentPvInitialised());
    EXPECT_EQ(PvRegistryRoot, QStringLiteral("Software\\Vezodozadiz\\1.8\\Pv\\"));
    // A second Init returns at once and connects nothing again.
    EXPECT_EQ(VentPv_ModuleInit(), 0);
    // Done takes the flag back, so tests that run later do not inherit an initialised module.
    VentPv_ModuleDone();
    EXPECT_FALSE(VentPvInitialised());
}

struct TCommandLineCase {
    // Holds the parameters from index 1 on; the program's own name at 0 is not among them.
    QStringList params;
    QString file; // expected file name ("" when none)
    QString folder;
    bool disabled;
};

TEST(PvModule, CommandLineForms) {
    // The form with semicolons is folder;A;mode;B. Mode 1 takes B, giving "/d/B.pvi"; modes 0 and
    // 3 take A, and 3 also sets disabled. With no mode, the file comes out as the bare folder. A
    // name split at its spaces is joined again, up to the ".pvi" that ends it.
    const TCommandLineCase cases[] = {
        {{"a.pvi"}, "a.pvi", "", false},
        {{"-NOSPLASH", "b.pvi"}, "b.pvi", "", false},
        {{"-NOSPLASH", "my", "file.pvi"}, "my file.pvi", "", false},
        {{"/d/;A.pvi;1;B.pvi;"}, "/d/B.pvi", "/d/", false},
        {{"/d/;A.pvi;0;B.pvi;"}, "/d/A.pvi", "/d/", false},
        {{"/d/;A.pvi;3;B.pvi;"}, "/d/A.pvi", "/d/", true},
        {{"/d/;A.pvi"}, "/d/", "/d/", false},
        {{"\"/my", "dir/x.pvi\"", "-X"}, "/my dir/x.pvi", "", false},
        {{}, "", "", false},
    };
    for (const TCommandLineCase& c : cases) {
        PvParamSource() = [&](int i) {
            // Index 1 maps to params.at(0); an index outside the list gives an empty string, which
            // marks the end of the parameters.
            return i >= 1 && i <= c.params.size() ? c.params.at(i - 1) : QString();
        };
        QString file, folder;
        bool disabled = false;
        const bool found = ParsePvCommandLine(file, folder, &disabled);
        EXPECT_EQ(found, !c.file.isEmpty()) << c.params.join('|').toStdString();
        EXPECT_EQ(file, c.file) << c.params.join('|').toStdString();
        EXPECT_EQ(folder, c.folder) << c.params.join('|').toStdString();
        EXPECT_EQ(disabled, c.disabled) << c.params.join('|').toStdString();
    }
    // The last source refers to the loop's variable, which is gone by now, so it is replaced
    // before anything else reads the parameters.
    PvParamSource() = [](int) { return QString(); };
    // The extension is compared without regard to case and must end the name.
    EXPECT_TRUE(IsPviFileName(QStringLiteral("x.PvI")));
    EXPECT_FALSE(IsPviFileName(QStringLiteral("x.pvi.bak")));
    EXPECT_FALSE(IsPviFileName(QString()));
}

// For tests of the start itself: the base SetUp brings a window, and freeing it leaves PvMainForm
// null until the test creates one.
class PvStartTest : public PvWindowTest {
protected:
    void SetUp() override {
        PvWindowTest::SetUp();
        FreePvForms(); // each case starts the window itself
    }
};

TEST_F(PvStartTest, APviAfterASwitchOpensTheWindowWithThatFile) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    params = {QStringLiteral("-NOSPLASH"), example};
    OpenPvFromCommandLine();
    ASSERT_NE(PvMainForm, nullptr);
    EXPECT_TRUE(PvMainForm->isVisible());
    EXPECT_EQ(PvMainForm->PvFileName, example);
    // New data has one heading, so more than one proves that the file was read.
    EXPECT_GT(PvMainForm->Data().HeadingCount(), 1);
    EXPECT_FALSE(PvMainForm->PvModified);
}

TEST_F(PvStartTest, ModeThreeDisablesCalculate) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    // The mode is the third part: 3 keeps the first name, example.pvi, and turns calculation off
    // both on the button and in the menu.
    params = {dir.path() + QStringLiteral("/;example.pvi;3;other.pvi;")};
    CreatePvForms();
    ASSERT_NE(PvMainForm, nullptr);
    EXPECT_EQ(PvMainForm->PvFileName, example);
    EXPECT_FALSE(PvMainForm->btnCalc->isEnabled());
    EXPECT_FALSE(PvMainForm->MenuItem(QStringLiteral("Rascet"))->isEnabled());
}

TEST_F(PvStartTest, AnotherNameOrAMissingFileStartsWithNewData) {
    params = {QStringLiteral("scheme.grh")};
    OpenPvFromCommandLine();
    EXPECT_EQ(PvMainForm, nullptr); // not a heading file: no window
    params = {dir.filePath(QStringLiteral("gone.pvi"))};
    OpenPvFromCommandLine();
    ASSERT_NE(PvMainForm, nullptr);
    EXPECT_TRUE(PvMainForm->PvFileName.isEmpty());
    EXPECT_EQ(PvMainForm->Data().HeadingCount(), 1);
}

TEST_F(PvStartTest, AskSaveOnlyWhenChangedAndTrueOnlyAfterASave) {
    CreatePvForms();
    // The window that the base SetUp stored in w has been freed, so w must point to the new one
    // before it is used.
    w = PvMainForm;
    EXPECT_TRUE(AskSavePvData());
    EXPECT_TRUE(PvBoxes().empty());
    w->PvModified = true;
    PvAnswers() = {ID::YES};
    saveAnswer.clear(); // the save dialog cancelled
    EXPECT_FALSE(AskSavePvData());
    EXPECT_TRUE(w->PvModified);
    EXPECT_EQ(PvBoxes().back().caption, QStringLiteral("Вентиляция подготовительных забоев"));
    PvAnswers() = {ID::YES};
    saveAnswer = dir.filePath(QStringLiteral("asked.pvi"));
    EXPECT_TRUE(AskSavePvData());
    EXPECT_FALSE(w->PvModified);
    EXPECT_TRUE(QFile::exists(saveAnswer));
    // The successful save cleared the flag, and without a change no question would be asked.
    w->PvModified = true;
    PvAnswers() = {ID::CANCEL};
    EXPECT_FALSE(AskSavePvData());
    // No counts as permission to go on and drops the flag, although nothing was written.
    PvAnswers() = {ID::NO};
    EXPECT_TRUE(AskSavePvData());
    EXPECT_FALSE(w->PvModified);
}

TEST_F(PvStartTest, SettingsRoundTripThroughTheRegistry) {
    const QString example = copyFixture(QStringLiteral("example.pvi"));
    CreatePvForms();
    ASSERT_TRUE(PvMainForm->OpenDataFile(example));
    PvMainForm->OtchetFontName = QStringLiteral("Liberation Serif");
    // The file name and the font live in the window, so they are saved before it is freed.
    VentPv_SaveSettings();
    FreePvForms();
    CreatePvForms(); // the last file comes back
    ASSERT_NE(PvMainForm, nullptr);
    EXPECT_EQ(PvMainForm->PvFileName, example);
    EXPECT_EQ(PvMainForm->OtchetFontName, QStringLiteral("Liberation Serif"));
}
