// What the user switches in the Вид menu and ticks in the settings stays as
// set: through "Принять" of the settings dialog, and through Сохранить and
// Открыть of the scheme.

#include "SchemeWindowFixture.h"

#include "CadSettings.h"
#include "fSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>

#include <functional>

namespace {

// The settings dialog as the menu opens it, handed to f while it is shown.
void WithSettingsDialog(const std::function<void(TSettingsForm&)>& f) {
    bool shown = false;
    WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        shown = true;
        f(*form);
        if (form->isVisible())
            form->CancelBtn->click();
    });
    DrawWin->Item(QStringLiteral("OptionsMenuItem"))->trigger();
    ProcessEvents();
    EXPECT_TRUE(shown);
}

struct TViewItem {
    const char* Item;
    uint8_t TGCollFigure::*Flag;
};
// The Вид switches a scheme's view holds.
const TViewItem kViewItems[] = {
    {"MNumBr", &TGCollFigure::ShowBranchNumbers}, {"MNumNd", &TGCollFigure::ShowNodeNumbers},
    {"MNameBr", &TGCollFigure::ShowNames},        {"MArrowQ", &TGCollFigure::ShowAirDirections},
    {"MDAVL", &TGCollFigure::ShowPressures},      {"miQData", &TGCollFigure::ShowFlows},
    {"MPrData", &TGCollFigure::ShowCalcData},
};

class ViewChoicesKeptTest : public ExampleOnScreenTest {
protected:
    void ExpectShown(const TViewItem& v, bool on, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(DrawWin->Checked(QString::fromLatin1(v.Item)), on);
        EXPECT_EQ(Doc().*v.Flag != 0, on);
    }
    void SaveAndOpen() {
        saveAnswer = TempPath(QStringLiteral("вид.grh"));
        ASSERT_TRUE(SaveSchemeAsCommand());
        ASSERT_TRUE(OpenDocumentByName(saveAnswer));
        ProcessEvents();
    }
};

} // namespace

// Each switch, turned either way, stays after Принять with nothing changed
// in the dialog, and after Сохранить and Открыть.
TEST_F(ViewChoicesKeptTest, EveryViewSwitchStaysAsSet) {
    for (const TViewItem& v : kViewItems) {
        SCOPED_TRACE(v.Item);
        for (int turn = 0; turn < 2; ++turn) {
            const bool on = !DrawWin->Checked(QString::fromLatin1(v.Item));
            Trigger(v.Item);
            ExpectShown(v, on, "switched");
            WithSettingsDialog([](TSettingsForm& form) { form.OKBtn->click(); });
            ExpectShown(v, on, "after Принять");
            SaveAndOpen();
            ExpectShown(v, on, "after Открыть");
        }
    }
}

// "Сопряжения" unticked in the settings stays unticked after Открыть of a
// scheme and in the next session; ticked again, it stays ticked.
TEST_F(ViewChoicesKeptTest, JunctionsStayAsTicked) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on);
        WithSettingsDialog([on](TSettingsForm& form) {
            form.CBJunctions->setChecked(on);
            form.OKBtn->click();
        });
        EXPECT_EQ(Doc().Junctions != 0, on);
        SaveAndOpen();
        EXPECT_EQ(Doc().Junctions != 0, on);
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        EXPECT_EQ(Doc().Junctions != 0, on);
        WithSettingsDialog([on](TSettingsForm& form) {
            EXPECT_EQ(form.CBJunctions->isChecked(), on);
            form.CancelBtn->click();
        });
        // The next session starts with the choice.
        WriteCommonDisplayKeys(SchemeRegistry, &Doc());
        Doc().Junctions = !on;
        ReadCommonDisplayKeys(SchemeRegistry, &Doc());
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        EXPECT_EQ(Doc().Junctions != 0, on);
    }
}
