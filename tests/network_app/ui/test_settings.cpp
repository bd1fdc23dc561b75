// The scheme settings dialog over the example scheme's window, and the
// module's registry keys.

#include "AAbstractSettings.h"
#include "ASettings.h"
#include "CadSettings.h"
#include "NetworkTables.h"
#include "SchemeFixtureBuilder.h"
#include "SchemeWindowFixture.h"
#include "VentColumns.h"
#include "fSettings.h"
#include "GBranch.h"
#include "SchemeConsistency.h"
#include "TestSupport.h"
#include "fData.h"
#include "AUtils.h"
#include "AUIConstants.h"
#include <QAction>
#include <QTextEdit>
#include <cmath>
#include <iostream>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <cstring>
#include <functional>

namespace {
// Drives the scheme settings dialog and the code that reads and writes its values, over a live
// scheme window. A setting moves between the registry, process-wide variables such as CalcSettings
// and PrintedColumns, the document and the dialog's controls, and the tests push a value in at one
// place and look for it at another. A form built directly needs FillSettingsControls before its
// fields are read or its buttons clicked, while a dialog opened from the menu blocks its caller,
// so its steps are queued beforehand. Message boxes are collected in BoxCalls and answered from
// BoxAnswers. Much of this state outlives a single step, so tests reset what they are about to
// compare.
class SettingsTest : public SchemeWindowTest {
protected:
    // The base goes first because the registry pointer is checked after it. The tests use
    // SchemeRegistry without checking it again, and a fatal failure here keeps gtest from running
    // the test body.
    void SetUp() override {
        SchemeWindowTest::SetUp();
        ASSERT_NE(SchemeRegistry, nullptr);
    }
    // A registry without the module's keys, read as the window's start does.
    void StartWithEmptyRegistry() {
        // Deleting the sections does not by itself change what is already in memory. The read that
        // follows is what replaces the current values with the defaults, so the two steps belong
        // together.
        for (const char* s : {"Common", "NasDlg", "OtchetTabl"})
            SchemeRegistry->DeleteSection(QString::fromLatin1(s));
        ReadCalcSettings(SchemeRegistry);
    }
};

// Gives the indices of the columns marked for printing in ascending order, so a test can compare
// the whole selection with one list and see on failure which columns differ.
QList<int> printedColumns() {
    QList<int> out;
    for (int i = 0; i < PrintedColumns.size(); ++i)
        if (PrintedColumns[i].Printed)
            out << i;
    return out;
}
} // namespace

TEST_F(SettingsTest, EmptyRegistryGivesTheDefaults) {
    // Both values differ from their defaults, 1 and 'N'. If the read skipped absent keys instead
    // of writing the defaults, 60 and 'A' would still be there at the checks below.
    CalcSettings.UnitsFactor = 60;
    CalcSettings.Mode = 'A';
    StartWithEmptyRegistry();
    EXPECT_DOUBLE_EQ(CalcSettings.RVentOst, 50);
    EXPECT_DOUBLE_EQ(CalcSettings.RRegAv, 0.05);
    EXPECT_DOUBLE_EQ(CalcSettings.MinUgol, 3);
    EXPECT_DOUBLE_EQ(CalcSettings.TPog, 90);
    EXPECT_EQ(CalcSettings.UnitsFactor, 1);
    EXPECT_EQ(CalcSettings.Mode, 'N');
    // The window's presets hold where the registry has no value.
    EXPECT_EQ(printedColumns(), (QList<int>{0, 1, 2, 4, 5, 6, 9, 11, 14, 15}));
    // Column 15 has a default width of its own, 4.0, and the others share 1.5. The index is
    // streamed so that a failure names its column.
    for (int i = 0; i < kPrintedColumnCount; ++i)
        EXPECT_DOUBLE_EQ(PrintedColumns[i].Width, i == 15 ? 4.0 : 1.5) << i;

    // A fresh array prints every column but the one stored as not printed.
    SchemeRegistry->WriteBool("OtchetTabl", "Chec3", false);
    // PrintedColumns already carries the window's presets, in which column 3 is off, so it could
    // not show whether the stored false was read. In this new array the other columns come out as
    // printed, and column 3 can be off only because of Chec3.
    TColSettings fresh(kPrintedColumnCount);
    ReadPrintedColumns(SchemeRegistry, fresh, "OtchetTabl");
    for (int i = 0; i < kPrintedColumnCount; ++i) {
        EXPECT_EQ(fresh[i].Printed, i != 3) << i;
        EXPECT_DOUBLE_EQ(fresh[i].Width, i == 15 ? 4.0 : 1.5) << i;
    }
    // Values stored as text with a point are read back.
    SchemeRegistry->WriteString("NasDlg", "RRegAv", "0.25");
    // The width key pads the column number to two digits and the flag key does not: column 7 is
    // SKol07 and Chec7. Column 7 is off in the presets and 1.5 wide by default, so both new values
    // must come from the registry.
    SchemeRegistry->WriteString("OtchetTabl", "SKol07", "2.5");
    SchemeRegistry->WriteBool("OtchetTabl", "Chec7", true);
    ReadCalcSettings(SchemeRegistry);
    EXPECT_DOUBLE_EQ(CalcSettings.RRegAv, 0.25);
    EXPECT_TRUE(PrintedColumns[7].Printed);
    EXPECT_DOUBLE_EQ(PrintedColumns[7].Width, 2.5);
    EXPECT_FALSE(PrintedColumns[3].Printed);
}

TEST_F(SettingsTest, CommonKeysReadWithDefaultsAndWrittenBack) {
    StartWithEmptyRegistry();
    TGCollFigure& d = Doc();
    ReadSchemeWindowSettings(SchemeRegistry);
    // One row ties a key of the "Common" section to its default and to a getter for the value in
    // use. Getters are needed because some values live in the document and others in global
    // variables; std::function lets lambdas with and without captures share one field.
    struct Key {
        const char* name;
        int def;
        std::function<int()> current;
    } keys[] = {
        {"GridStep", 5, [&] { return d.GridStep; }},
        {"GridColor", 0, [] { return int(GridColor); }},
        {"BackColor", 0xFFFFFF, [] { return int(BackColor); }},
        {"defLineColor", 0, [&] { return int(d.DefaultColor); }},
        {"Positiv", 0, [&] { return int(d.PositiveOnly); }},
        {"Grid", 1, [&] { return int(d.ShowGrid); }},
        {"MainFontSize", 8, [] { return MainFontSize; }},
        {"BnFontSize", 8, [] { return BnFontSize; }},
        {"ExtFontSize", 8, [] { return ExtFontSize; }},
        {"NodeFontSize", 9, [] { return NodeFontSize; }},
    };
    for (const Key& k : keys)
        EXPECT_EQ(k.current(), k.def) << k.name;

    // Changed values go to the registry and come back.
    d.GridStep = 15;
    GridColor = 0x00FF00;
    BackColor = 0xEEEEEE;
    d.DefaultColor = 0x0000FF;
    d.PositiveOnly = 1;
    d.ShowGrid = 0;
    MainFontSize = 11;
    BnFontSize = 12;
    ExtFontSize = 13;
    NodeFontSize = 14;
    d.NodeSize = 7;
    SaveSchemeWindowSettings(SchemeRegistry);
    // Runs parallel to keys, so a key added there needs its value at the same position here. Each
    // value differs from the default of its row, for example 15 against 5 for GridStep and 0
    // against 1 for Grid, so defaults written by mistake would be noticed.
    const int written[] = {15, 0x00FF00, 0xEEEEEE, 0x0000FF, 1, 0, 11, 12, 13, 14};
    for (int i = 0; i < int(std::size(keys)); ++i) {
        const QString name = QString::fromLatin1(keys[i].name);
        // The two switches are read as booleans and the rest as integers. The fallback passed is
        // one that cannot match: for Grid, written as 0, it is true, and for the integers it is
        // -12345. A key that was never written therefore fails the comparison.
        const int stored = (name == "Positiv" || name == "Grid")
                               ? int(SchemeRegistry->ReadBool("Common", name, !written[i]))
                               : SchemeRegistry->ReadInteger("Common", name, -12345);
        EXPECT_EQ(stored, written[i]) << keys[i].name;
    }
    EXPECT_EQ(SchemeRegistry->ReadInteger("Common", "SizeNodes", -1), 7);
    // The test does not change these two sizes, so they are compared with whatever the document
    // holds. The fallback of -1 again tells a missing key from a stored one.
    EXPECT_EQ(SchemeRegistry->ReadInteger("Common", "SizeUO", -1), d.SignSize);
    EXPECT_EQ(SchemeRegistry->ReadInteger("Common", "WidthDefault", -1), d.DefaultWidth);

    // "SizeNodes" is written only: the document keeps its own node size.
    d.GridStep = 5;
    GridColor = 0;
    // The values in memory are moved away from the saved ones before reading. Without this the
    // checks below would pass even if the read did nothing.
    MainFontSize = 8;
    // The registry holds 7 for the node size by now. If the read took that key, the document would
    // end with 7 instead of 3.
    d.NodeSize = 3;
    ReadSchemeWindowSettings(SchemeRegistry);
    EXPECT_EQ(d.GridStep, 15);
    EXPECT_EQ(int(GridColor), 0x00FF00);
    EXPECT_EQ(MainFontSize, 11);
    EXPECT_EQ(d.NodeSize, 3);
}

// Follows one accepted dialog through each place it writes: the calculation settings, the
// document, the printed columns and finally the registry, from which the values are read again.
TEST_F(SettingsTest, ApplyingTheDialog) {
    StartWithEmptyRegistry();
    TGCollFigure& d = Doc();
    TSettingsForm form(&d);
    form.FillSettingsControls();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Настройка"));
    EXPECT_EQ(form.objectName(), QStringLiteral("SettingsForm"));
    EXPECT_EQ(form.PageControl1->count(), 9);
    // Fields pad to a usual number of places, which differs by field: 50 is shown as 50.0, 0.05 as
    // 0.05 and the column width 4 as 4.00.
    EXPECT_EQ(form.ERVentOst->text(), QStringLiteral("50.0"));
    EXPECT_EQ(form.ERRegAv->text(), QStringLiteral("0.05"));
    EXPECT_EQ(form.ColumnWidths[15]->text(), QStringLiteral("4.00"));
    // The form has not been shown, so isVisible would be false for every control on it. isHidden
    // reports only a control that was hidden explicitly, which is what is meant here.
    EXPECT_TRUE(form.ColumnChecks[7]->isHidden());
    EXPECT_FALSE(form.ColumnChecks[0]->isEnabled());

    form.RBUnits[1]->setChecked(true);
    form.RBPrecision[2]->setChecked(true);
    // A grid step of 0 does not reach the document: after accepting, the step is 5.
    form.UDGridStep->setValue(0);
    // The fields were filled with a decimal point, yet a comma is typed here. The number must
    // still be read, so 75,5 becomes 75.5, and the width 2,25 below becomes 2.25.
    form.ERVentOst->setText(QStringLiteral("75,5"));
    form.ColumnChecks[3]->setChecked(true);
    form.ColumnWidths[3]->setText(QStringLiteral("2,25"));
    form.UDSignSize->setValue(80);
    form.OKBtn->click();
    // 1 is QDialog's accepted result. A dialog that refused its input would still report 0, the
    // result it starts with.
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(CalcSettings.UnitsFactor, 60);
    EXPECT_EQ(CalcSettings.Precision, 2);
    EXPECT_DOUBLE_EQ(CalcSettings.RVentOst, 75.5);
    EXPECT_EQ(d.GridStep, 5);
    EXPECT_EQ(d.SignSize, 80);
    EXPECT_TRUE(SchemeModified);
    EXPECT_TRUE(PrintedColumns[3].Printed);
    EXPECT_DOUBLE_EQ(PrintedColumns[3].Width, 2.25);
    // Stored so that the next start reads them, whatever the user's separator.
    ReadCalcSettings(SchemeRegistry);
    // ReadCalcSettings has just overwritten the values in memory, so these checks concern what the
    // dialog wrote to the registry, not what it left in the variables.
    EXPECT_DOUBLE_EQ(CalcSettings.RVentOst, 75.5);
    EXPECT_DOUBLE_EQ(PrintedColumns[3].Width, 2.25);
    EXPECT_TRUE(PrintedColumns[3].Printed);
}

TEST_F(SettingsTest, ANumberFieldThatIsNoNumberKeepsTheDialogOpen) {
    StartWithEmptyRegistry();
    // Pairs an edit, by its object name, with words the message must contain. The last case is a
    // column width, whose message goes by the column's caption and not by the name of the field.
    struct Case {
        const char* field;
        const char* named;
    } cases[] = {{"ERVentOst", "Сопротивление остановленного вентилятора"},
                 {"ETPog", "Время после начала пожара"},
                 {"SKol04", "Сопротивление"}};
    for (const Case& c : cases) {
        BoxCalls().clear();
        TSettingsForm form(&Doc());
        form.FillSettingsControls();
        form.findChild<QLineEdit*>(QString::fromLatin1(c.field))->setText(QStringLiteral("abc"));
        // Cleared after filling the form, so that if the flag is set at the end, the refused
        // accept is what set it.
        SchemeModified = false;
        form.OKBtn->click();
        EXPECT_EQ(form.result(), 0) << c.field;
        ASSERT_EQ(BoxCalls().size(), 1u) << c.field;
        EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(c.named)))
            << BoxCalls()[0].Text.toStdString();
        // The same values are checked for each case, whichever field was wrong. One bad field must
        // stop the whole accept, before any of the other values is taken.
        EXPECT_DOUBLE_EQ(CalcSettings.RVentOst, 50);
        EXPECT_DOUBLE_EQ(PrintedColumns[4].Width, 1.5);
        EXPECT_FALSE(SchemeModified);
    }
}

// Deletes entry 2 from the layers, the working types and the seams while a branch stands on every
// entry, and then checks that the branches, the view flags and the lists on the form all follow.
TEST_F(SettingsTest, TablesChangeAtOnceAndDeletionKeepsFiguresOnTheirEntries) {
    TGCollFigure& d = Doc();
    // The document may already hold entries, so each table is only topped up to four. The names
    // added carry their index, which later shows which entry moved where.
    while (d.Layers.Count() < 4)
        d.Layers.Add();
    while (d.TipV.Count() < 4)
        d.TipV.Add(QStringLiteral("Тип %1").arg(d.TipV.Count()));
    while (d.Plast.Count() < 4)
        d.Plast.Add(QStringLiteral("Пласт %1").arg(d.Plast.Count()));
    SchemeFixtureBuilder b(d);
    QVector<TGBranch*> branches;
    // Branch k stands on entry k of all three tables: the layer is given as the last argument of
    // AddBranch, the other two are set afterwards.
    for (int k = 0; k < 4; ++k) {
        TGBranch* br = b.AddBranch(100 + k, {k * 100, 0}, {k * 100, 50}, 200 + k, 300 + k,
                                   QString(), k);
        br->WorkingTypeIndex = k;
        br->SeamIndex = k;
        branches << br;
    }
    d.SchemeViews[1].Layers[1] = 1;
    // Layer 2 is hidden while its neighbours are shown. When it is deleted, slot 2 has to change
    // from 0 to 1; with equal flags a missing shift would go unnoticed.
    d.SchemeViews[1].Layers[2] = 0;
    d.SchemeViews[1].Layers[3] = 1;

    TSettingsForm form(&d);
    form.FillSettingsControls();
    // The delete button works on the highlighted row, so the row has to be set before the click.
    // The same holds for the types and the seams.
    form.LBLayers->setCurrentRow(2);
    form.BDeleteLayer->click();
    form.LBTypes->setCurrentRow(2);
    form.BDeleteType->click();
    form.LBSeams->setCurrentRow(2);
    form.BDeleteSeam->click();
    // Entry 0 is never deleted.
    form.LBLayers->setCurrentRow(0);
    // Two separate guards are checked: the button is disabled while row 0 is highlighted, and the
    // function behind the deletion refuses index 0 by returning false, also when it is called
    // without the form.
    EXPECT_FALSE(form.BDeleteLayer->isEnabled());
    EXPECT_FALSE(DeleteSchemeTableEntry(d, TSchemeTable::Layers, 0));

    // How an index follows the deletion of entry 2: 0 and 1 lie below it and stay, 2 pointed at
    // the deleted entry and falls back to 0, and 3 moves down to 2. Without the last step the
    // branch would point past the end of a table of three.
    const int expected[4] = {0, 1, 0, 2};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(branches[k]->LayerIndex, expected[k]) << k;
        EXPECT_EQ(branches[k]->WorkingTypeIndex, expected[k]) << k;
        EXPECT_EQ(branches[k]->SeamIndex, expected[k]) << k;
    }
    EXPECT_EQ(d.Layers.Count(), 3);
    EXPECT_EQ(d.TipV.Items[2].Name, QStringLiteral("Тип 3"));
    EXPECT_EQ(d.Plast.Items[2].Name, QStringLiteral("Пласт 3"));
    EXPECT_EQ(d.SchemeViews[1].Layers[2], 1); // layer 3's visibility moved down
    // The layers are listed on the form in two places, and both lists must lose the row, or their
    // rows would no longer match the indices of the table.
    EXPECT_EQ(form.LBLayers->count(), 3);
    EXPECT_EQ(form.CLBLayers->count(), 3);

    // Additions act at once: cancelling keeps them.
    form.BAddLayer->click();
    form.BAddType->click();
    form.BAddSeam->click();
    // Adding moves the highlight to the new row. The name and line type entered next are therefore
    // stored into the new layer and not into one that existed before.
    EXPECT_EQ(form.LBLayers->currentRow(), 3);
    form.ELayerName->setText(QStringLiteral("Трубы"));
    form.CBLayerLineType->setCurrentIndex(2);
    form.BSaveLayer->click();
    form.CancelBtn->click();
    EXPECT_EQ(d.Layers.Count(), 4);
    EXPECT_EQ(d.Layers.Items[3].Name, QStringLiteral("Трубы"));
    EXPECT_EQ(d.Layers.Items[3].LineType, 2);
    // The document remembers which layer was highlighted, even when the dialog is cancelled.
    EXPECT_EQ(d.SettingsLayerIndex, 3);
    // A new entry gets a generated name that ends in its index: three types were left after the
    // deletion, so the added one is number 3.
    EXPECT_EQ(d.TipV.Items.last().Name, QStringLiteral("Выработка3"));
    EXPECT_EQ(d.Plast.Items.last().Name, QStringLiteral("Пласт 3"));
}

TEST_F(SettingsTest, AFontChosenInTheDialogStaysWhenItIsCancelled) {
    TGCollFigure& d = Doc();
    d.NamesFont = TGFontRec::Make("Arial", 10);
    TSettingsForm form(&d);
    form.FillSettingsControls();
    EXPECT_EQ(form.LNamesFont->font().pixelSize(), 15);
    // The click below runs the font dialog in a nested event loop and returns only when that
    // dialog closes. The timer is started first and fires inside that loop, where the font dialog
    // is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* fd = qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(fd, nullptr);
        QFont f(QStringLiteral("Liberation Mono"));
        f.setPointSize(12);
        fd->setCurrentFont(f);
        fd->accept();
    });
    form.BNamesFont->click();
    EXPECT_EQ(form.LNamesFont->text(), QStringLiteral("Liberation Mono, 12"));
    form.CancelBtn->click();
    // The chosen font is written to the document when the font dialog is accepted. The settings
    // dialog's cancel comes later and does not take it back.
    EXPECT_EQ(d.NamesFont.FaceName(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(d.NamesFont.Size, 12);
}

TEST_F(SettingsTest, SaveWithoutSelectionAsksToChoose) {
    TSettingsForm form(&Doc());
    form.FillSettingsControls();
    BoxCalls().clear();
    // Row -1 removes the highlight, which leaves the save buttons without a record to store into.
    // The messages are expected in the order in which the buttons are clicked below.
    form.LBTypes->setCurrentRow(-1);
    form.LBSeams->setCurrentRow(-1);
    form.LBLayers->setCurrentRow(-1);
    form.BSaveLayer->click();
    form.BSaveType->click();
    form.BSaveSeam->click();
    EXPECT_EQ(BoxTexts(), (QStringList{"Выберите слой", "Выберите тип выработки", "Выберите пласт"}));
}

// Fills every view with values that depend on its number, passes each one through the page's
// controls and compares the records byte by byte. A field that the page loads but does not store,
// or stores in the wrong place, shows up as a difference.
TEST_F(SettingsTest, EveryViewGoesThroughThePageUnchanged) {
    TGCollFigure& d = Doc();
    while (d.Layers.Count() < 3)
        d.Layers.Add();
    for (int k = 0; k < kSchemeViewCount; ++k) {
        TGViewRec& v = d.SchemeViews[k];
        v = TGViewRec{};
        v.LineType = uint8_t(1 + k % 3);
        v.Color = 0x102030 * (k + 1);
        v.Width = 3 + k;
        v.PenWidth = 1 + k;
        uint8_t* flags[8] = {&v.ShowBranchNumbers, &v.ShowNodeNumbers, &v.ShowNames,
                             &v.ShowFlows,         &v.ShowAirDirections, &v.ShowPressures,
                             &v.ShowCalcData,      &v.ShowPlaPositions};
        // The flags alternate and the pattern flips from one view to the next: view 0 gets 0, 1,
        // 0, 1 and view 1 gets 1, 0, 1, 0. Two neighbouring check boxes swapped in loading or
        // storing would change the record.
        for (int i = 0; i < 8; ++i)
            *flags[i] = uint8_t((i + k) % 2);
        for (int l = 0; l < d.Layers.Count(); ++l)
            v.Layers[l] = uint8_t((l + k) % 2);
    }
    TGViewRec before[kSchemeViewCount];
    // The snapshot is taken before the form exists, so a change made while the controls are filled
    // would be caught as well.
    std::memcpy(before, d.SchemeViews, sizeof before);
    TSettingsForm form(&d);
    form.FillSettingsControls();
    for (int k = 0; k < kSchemeViewCount; ++k) {
        form.LoadSchemeView(k);
        form.StoreSchemeView(k);
        EXPECT_EQ(std::memcmp(&before[k], &d.SchemeViews[k], sizeof(TGViewRec)), 0) << k;
    }
    // Choosing another kind in the combo keeps what was edited for the first.
    const int first = form.RememberedKind();
    form.CBView[0]->setChecked(!form.CBView[0]->isChecked());
    // The remainder wraps the last kind round to 0, so there is another kind to choose whichever
    // one the form starts with.
    const int other = (first + 1) % kSchemeViewCount;
    form.CBSchemeKind->setCurrentIndex(other);
    // Qt emits activated only when the user picks an item, not for setCurrentIndex. The signal is
    // sent by hand so that the form's reaction to a user's choice runs.
    emit form.CBSchemeKind->activated(other);
    EXPECT_EQ(form.RememberedKind(), other);
    EXPECT_NE(d.SchemeViews[first].ShowBranchNumbers, before[first].ShowBranchNumbers);
}

// Opens the dialog by way of the menu item, adds entries in it and checks that the working type
// and seam submenus of the main window are rebuilt from the changed tables.
TEST_F(SettingsTest, SubmenusRebuiltAndOpenedFromTheMenu) {
    TGCollFigure& d = Doc();
    QMenu* types = DrawWin->findChild<QMenu*>(QStringLiteral("mTipVMenu"));
    QMenu* seams = DrawWin->findChild<QMenu*>(QStringLiteral("mPlMenu"));
    ASSERT_TRUE(types && seams);
    const int typeCount = d.TipV.Count();
    bool seen = false;
    // Queued before the trigger because the dialog is modal and blocks it. The flag seen is set
    // inside, since otherwise a dialog that never opened would be noticed only through the counts.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TSettingsForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        seen = true;
        form->BAddType->click();
        form->BAddType->click();
        form->BAddSeam->click();
        form->OKBtn->click();
    });
    // "Сервис" / "Настройки..." goes through the module's table.
    QAction* item = DrawWin->findChild<QAction*>(QStringLiteral("OptionsMenuItem"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), QStringLiteral("Настройки..."));
    ASSERT_NE(CadApp_Procs()->ShowSettings, nullptr);
    item->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(d.TipV.Count(), typeCount + 2);
    // Nameless entries get no menu item.
    const auto named = [](const auto& items) {
        QStringList names;
        for (const auto& it : items)
            if (!it.Name.trimmed().isEmpty())
                names << it.Name;
        return names;
    };
    const QStringList typeNames = named(d.TipV.Items), seamNames = named(d.Plast.Items);
    EXPECT_EQ(types->actions().size(), typeNames.size());
    // Fatal, unlike the check above it, because the next step takes the last action of this menu,
    // which must exist when there are names.
    ASSERT_EQ(seams->actions().size(), seamNames.size());
    if (!seamNames.isEmpty()) {
        EXPECT_EQ(seams->actions().last()->text(), seamNames.last());
    }
}

TEST_F(SettingsTest, PagesAsTheUserSeesThem) {
    const char* out = std::getenv("VZ_GRAB_DIR");
    // The pages are only meant to be looked at, so the test is skipped unless a folder is given.
    // It then writes one picture per tab, from settings_0.png upwards.
    if (!out)
        GTEST_SKIP() << "VZ_GRAB_DIR not set";
    TSettingsForm form(&Doc());
    form.FillSettingsControls();
    form.show();
    for (int p = 0; p < form.PageControl1->count(); ++p) {
        form.PageControl1->setCurrentIndex(p);
        // Lets the newly chosen page be laid out and painted before it is grabbed.
        QApplication::processEvents();
        form.grab().save(QDir(QString::fromLocal8Bit(out)).filePath(QStringLiteral("settings_%1.png").arg(p)));
    }
}

// ------------------------------------------- calculation values and their range

namespace {

// Base for tests of the calculation values and their ranges. It opens the example mine, so that
// analyses have a network to run on, and starts from default settings.
class CalcValuesTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
        StartWithEmptyRegistry();
        // Cleared last, so that a message shown while the document was opened is not counted among
        // those a test expects.
        BoxCalls().clear();
    }
    void TearDown() override {
        // Tests here change the decimal separator for the whole program, so it is reset with a
        // null character. The registry section is deleted and read again so that the settings in
        // memory also return to defaults; the base goes last because SchemeRegistry is still
        // needed for that.
        Utils_SetDecimalSeparator(QChar());
        for (const char* s : {"NasDlg"})
            SchemeRegistry->DeleteSection(QString::fromLatin1(s));
        ReadCalcSettings(SchemeRegistry);
        SettingsTest::TearDown();
    }
    // The device failure of the current row's branch, the destroyed
    // resistance kept (answer No); the flow the data window then shows.
    double DeviceFailureFlow(int32_t branch) {
        TAStringGrid& g = NetworkTables().TablData;
        // The branch is made current in the data table and then selected in the scheme as well.
        // The loop is needed because a branch's number is not its index in the document.
        g.SetRow(FindBranchRow(branch));
        for (int i = 0; i < Doc().Count(); ++i)
            if (const TGBranch* b = Doc().BranchAt(i); b && b->Number == branch)
                Doc().Select(i);
        // The answer has to be waiting before the command is triggered, since the question comes
        // up while trigger is still running.
        BoxAnswers().push_back(ID::NO);
        DrawWin->Item(QStringLiteral("Zad_OtkazVU"))->trigger();
        // A cell without a number gives -1. That passes the caller's check after a refused run,
        // which only limits the size of the value, and fails the one after a normal run, which
        // wants a flow above 0.
        return TextToFloatDef(g.Cells(dcFlowEmergency, FindBranchRow(branch)), -1);
    }
};

// Every entry a user may mistype, in each of the four fields, through the
// dialog's "Принять": a value outside the quantity's range is refused with
// the field named, the dialog stays open and nothing is taken.
TEST_F(CalcValuesTest, EachFieldRefusesWhatTheQuantityCannotBe) {
    // The pointer to member lets one loop set and check any of the four settings. The value in
    // before is the setting's default and is also what must remain after a refusal.
    struct Field {
        const char* edit;
        const char* caption;
        double TCalcSettings::*value;
        double before;
    } const fields[] = {
        {"ERVentOst", "Сопротивление остановленного вентилятора", &TCalcSettings::RVentOst, 50},
        {"ERRegAv", "Сопротивление нарушенного вент.устройства", &TCalcSettings::RRegAv, 0.05},
        {"EMinUgol", "Мин.угол наклона выработки при моделировании пожара",
         &TCalcSettings::MinUgol, 3},
        {"ETPog", "Время после начала пожара при расчете устойчивости схемы", &TCalcSettings::TPog,
         90}};
    // In taken, -1 can mark a refusal because no field accepts a negative number. The rows probe
    // the limits: 91 is refused only for the angle, which ends at 90, 0 only for the time, which
    // must be above 0, and 1441 passes for the two resistances but not for the time, which ends at
    // 1440. The resistances end at 1000000.
    struct Entry {
        const char* text;
        QChar separator;
        // Taken, per field in the order above; -1 where refused.
        double taken[4];
        const char* said; // words of the message where refused
    } const entries[] = {
        {"", '.', {-1, -1, -1, -1}, "не заполнено"},
        {"abc", '.', {-1, -1, -1, -1}, "не является числом"},
        {"-0,05", ',', {-1, -1, -1, -1}, "недопустимо"},
        {"-0.05", '.', {-1, -1, -1, -1}, "недопустимо"},
        {"1e300", '.', {-1, -1, -1, -1}, "недопустимо"},
        {"inf", '.', {-1, -1, -1, -1}, "не является числом"},
        {"91", '.', {91, 91, -1, 91}, "недопустимо"},
        {"-90", '.', {-1, -1, -1, -1}, "недопустимо"},
        {"0,07", ',', {0.07, 0.07, 0.07, 0.07}, ""},
        {"0.07", '.', {0.07, 0.07, 0.07, 0.07}, ""},
        {"0", '.', {0, 0, 0, -1}, "недопустимо"},
        {"90", '.', {90, 90, 90, 90}, ""},
        {"1440", '.', {1440, 1440, -1, 1440}, "недопустимо"},
        {"1441", '.', {1441, 1441, -1, -1}, "недопустимо"},
        {"1000000", '.', {1e6, 1e6, -1, -1}, "недопустимо"},
        {"1000001", '.', {-1, -1, -1, -1}, "недопустимо"},
    };
    for (int f = 0; f < 4; ++f) {
        TSettingsForm form(&Doc());
        form.FillSettingsControls();
        for (const Entry& e : entries) {
            SCOPED_TRACE(std::string(fields[f].edit) + " <- \"" + e.text + "\"");
            Utils_SetDecimalSeparator(e.separator);
            // Put back for each entry, since an entry accepted earlier in the loop has changed the
            // setting and the check after a refusal compares with this value.
            CalcSettings.*fields[f].value = fields[f].before;
            BoxCalls().clear();
            // The form is used for all entries of a field. An accepted entry leaves the result at
            // 1, and without the reset the next refusal would look like an acceptance.
            form.setResult(0);
            form.findChild<QLineEdit*>(QString::fromLatin1(fields[f].edit))
                ->setText(QString::fromUtf8(e.text));
            form.OKBtn->click();
            if (e.taken[f] < 0) {
                EXPECT_EQ(form.result(), 0);
                ASSERT_EQ(BoxCalls().size(), 1u);
                // The caption is looked for together with its quotation marks, so the message must
                // give the full name of the field and not just a part of it.
                EXPECT_TRUE(BoxCalls()[0].Text.contains(
                    QStringLiteral("\"%1\"").arg(QString::fromUtf8(fields[f].caption))))
                    << BoxCalls()[0].Text.toStdString();
                EXPECT_TRUE(BoxCalls()[0].Text.contains(QString::fromUtf8(e.said)))
                    << BoxCalls()[0].Text.toStdString();
                EXPECT_DOUBLE_EQ(CalcSettings.*fields[f].value, fields[f].before);
            } else {
                EXPECT_EQ(form.result(), 1);
                EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
                EXPECT_DOUBLE_EQ(CalcSettings.*fields[f].value, e.taken[f]);
            }
        }
    }
}

// A stored value with more digits than the dialog's usual places is shown
// with all of them, so that "Принять" without an edit keeps it, in memory
// and in the registry.
TEST_F(CalcValuesTest, AcceptingUneditedKeepsEveryDigit) {
    const struct {
        const char* edit;
        const char* typed;
        double value;
    } fields[] = {{"ERVentOst", "50,125", 50.125},
                  {"ERRegAv", "0,00001", 0.00001},
                  {"EMinUgol", "3,25", 3.25},
                  {"ETPog", "90,0625", 90.0625},
                  {"SKol04", "1,555", 1.555}};
    // Finds the setting that belongs to an edit by its object name. Whatever is not one of the
    // four calculation values falls through to the width of column 4, which is right for SKol04,
    // the last row of the table.
    auto number = [](const char* edit) {
        return QString::fromLatin1(edit) == QStringLiteral("ERVentOst") ? CalcSettings.RVentOst
               : QString::fromLatin1(edit) == QStringLiteral("ERRegAv") ? CalcSettings.RRegAv
               : QString::fromLatin1(edit) == QStringLiteral("EMinUgol") ? CalcSettings.MinUgol
               : QString::fromLatin1(edit) == QStringLiteral("ETPog")   ? CalcSettings.TPog
                                                                         : PrintedColumns[4].Width;
    };
    Utils_SetDecimalSeparator(QLatin1Char(','));
    for (const auto& f : fields) {
        SCOPED_TRACE(f.edit);
        {
            // The inner block destroys this form before the next is made, so the forms below have
            // to fill their fields from the stored settings and not from leftover controls.
            TSettingsForm form(&Doc());
            form.FillSettingsControls();
            form.findChild<QLineEdit*>(QString::fromLatin1(f.edit))->setText(QString::fromUtf8(f.typed));
            form.OKBtn->click();
            ASSERT_EQ(form.result(), 1) << BoxTexts().join('\n').toStdString();
        }
        EXPECT_DOUBLE_EQ(number(f.edit), f.value);
        // Opened again and accepted as it stands, twice.
        for (int i = 0; i < 2; ++i) {
            // Two rounds, because a loss in turning the number into text and back could appear
            // only once the result is converted again. The text must match what was typed, and the
            // number is compared exactly, without the tolerance allowed above.
            TSettingsForm form(&Doc());
            form.FillSettingsControls();
            EXPECT_EQ(form.findChild<QLineEdit*>(QString::fromLatin1(f.edit))->text(),
                      QString::fromUtf8(f.typed));
            if (i == 1 && QString::fromLatin1(f.edit) == QStringLiteral("ERRegAv")) {
                form.PageControl1->setCurrentIndex(5);
                form.show();
                QApplication::processEvents();
                vztest::SaveShot(form.grab(), QStringLiteral("vz_settings_digits_kept.png"));
            }
            form.OKBtn->click();
            ASSERT_EQ(form.result(), 1);
            EXPECT_EQ(number(f.edit), f.value);
        }
        // The passes so far could have succeeded on the values in memory alone. Reading the
        // registry again shows that the stored text kept the digits too.
        ReadCalcSettings(SchemeRegistry);
        EXPECT_EQ(number(f.edit), f.value);
    }
    EXPECT_TRUE(BoxCalls().empty()) << BoxTexts().join('\n').toStdString();
}

// Values written into the registry outside the dialog (by hand, or by an
// older version) give way to the defaults on reading, and the log names each
// once; a value with a decimal comma is the number it reads.
TEST_F(CalcValuesTest, StoredValuesOutsideTheirRangeGiveWayToTheDefaults) {
    // The setting is expected to equal taken after the read, and named tells whether the log must
    // mention it. For instance -0.05 for RRegAv gives the default 0.05 and a log line, while 0,07
    // is read as 0.07 and logs nothing.
    const struct {
        const char* key;
        const char* stored;
        double TCalcSettings::*value;
        double taken;
        bool named;
    } cases[] = {{"RRegAv", "-0.05", &TCalcSettings::RRegAv, 0.05, true},
                 {"RRegAv", "-0,05", &TCalcSettings::RRegAv, 0.05, true},
                 {"RRegAv", "abc", &TCalcSettings::RRegAv, 0.05, true},
                 {"MinUgol", "1e300", &TCalcSettings::MinUgol, 3, true},
                 {"MinUgol", "-91", &TCalcSettings::MinUgol, 3, true},
                 {"TPog", "-5", &TCalcSettings::TPog, 90, true},
                 {"TPog", "0", &TCalcSettings::TPog, 90, true},
                 {"TPog", "abc", &TCalcSettings::TPog, 90, true},
                 {"RVentOst", "-50", &TCalcSettings::RVentOst, 50, true},
                 {"RRegAv", "0.07", &TCalcSettings::RRegAv, 0.07, false},
                 {"RRegAv", "0,07", &TCalcSettings::RRegAv, 0.07, false},
                 {"MinUgol", "45", &TCalcSettings::MinUgol, 45, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        // Emptying the section leaves the key of this case as the only stored one. The other
        // settings take their defaults silently, so exactly one log line can be expected.
        SchemeRegistry->DeleteSection(QStringLiteral("NasDlg"));
        SchemeRegistry->WriteString(QStringLiteral("NasDlg"), QString::fromLatin1(c.key),
                                    QString::fromLatin1(c.stored));
        QStringList logged;
        // The callback is swapped for one that writes into a local list, which it holds by
        // reference. The old one must be back before the list goes out of scope at the end of the
        // pass.
        const TLogMessageProc old = LogMessageCallback;
        LogMessageCallback = [&](const QString& text, int, int) { logged << text; };
        ReadCalcSettings(SchemeRegistry);
        // The first call reports what the read replaced, and the second must find nothing left to
        // report. Were the record not used up, the list would hold two lines and the size check
        // below would fail.
        LogReplacedCalcSettings();
        LogReplacedCalcSettings(); // once
        LogMessageCallback = old;
        EXPECT_DOUBLE_EQ(CalcSettings.*c.value, c.taken);
        if (c.named) {
            ASSERT_EQ(logged.size(), 1);
            EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Значение настройки \"")))
                << logged[0].toStdString();
            // The line quotes the stored text as it was written, so -0,05 appears with its comma
            // and abc as abc. That lets the user find the entry in the registry.
            EXPECT_TRUE(logged[0].contains(
                QStringLiteral("(%1) недопустимо: взято ").arg(QString::fromLatin1(c.stored))))
                << logged[0].toStdString();
        } else {
            EXPECT_TRUE(logged.isEmpty()) << logged.join('\n').toStdString();
        }
    }
}

// The program's start: the settings are read as the window is made, the
// start-up document opened (which empties the log), and then each replaced
// setting stands in both logs, once, where the user sees it.
TEST_F(CalcValuesTest, ReplacedSettingsAreNamedInTheLogAtTheStart) {
    SchemeRegistry->DeleteSection(QStringLiteral("NasDlg"));
    const struct {
        const char* key;
        const char* stored;
        const char* caption;
    } stored[] = {{"MinUgol", "1e300", "Мин.угол наклона выработки при моделировании пожара"},
                  {"TPog", "0", "Время после начала пожара при расчете устойчивости схемы"},
                  {"RRegAv", "abc", "Сопротивление нарушенного вент.устройства"},
                  {"RVentOst", "-0,05", "Сопротивление остановленного вентилятора"}};
    // Written while no window runs: a closing window writes its own values.
    FreeMainWindow();
    {
        // With the main window gone, the test opens the program's registry key itself. The pointer
        // releases it at the end of the block, before the new window reads the settings.
        const std::unique_ptr<TAbstractSettings> registry(
            Settings_CreateRegistrySafe(QStringLiteral("Software\\Vezodozadiz\\1.8\\")));
        ASSERT_NE(registry, nullptr);
        for (const auto& v : stored)
            registry->WriteString(QStringLiteral("NasDlg"), QString::fromLatin1(v.key),
                                  QString::fromLatin1(v.stored));
    }
    ASSERT_EQ(CreateMainWindow(), 0);
    OpenStartupDocument({ExampleMine()});
    ProcessEvents();
    ASSERT_GT(Doc().Count(), 0);
    QStringList dataLog;
    for (int i = 0; i < RVForm->lbLogger->count(); ++i)
        dataLog << RVForm->lbLogger->item(i)->text();
    // The scheme window and the data window keep separate lists, and both are checked against the
    // same expected lines.
    for (const QStringList& log : {LogLines(), dataLog}) {
        for (const auto& v : stored) {
            SCOPED_TRACE(v.key);
            // The expected text stops before the value that was taken, so the test does not depend
            // on how the default is formatted. The filter counts lines containing the text, and a
            // size of 1 rules out both a missing line and a repeated one.
            const QString line =
                QStringLiteral("W: Значение настройки \"%1\" (%2) недопустимо: взято ")
                    .arg(QString::fromUtf8(v.caption), QString::fromLatin1(v.stored));
            EXPECT_EQ(log.filter(line).size(), 1) << log.join('\n').toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(CalcSettings.MinUgol, 3);
    EXPECT_DOUBLE_EQ(CalcSettings.TPog, 90);
    EXPECT_DOUBLE_EQ(CalcSettings.RRegAv, 0.05);
    EXPECT_DOUBLE_EQ(CalcSettings.RVentOst, 50);
    DrawWin->resize(1100, 760);
    DrawWin->show();
    vztest::SaveShot(DrawWin->grab(), QStringLiteral("vz_settings_replaced_log.png"));
}

// A device failure does not run on a destroyed-device resistance below 0,
// which made the example's branch 1 carry tens of thousands of m3/s; the
// message names the setting. With the default the example's analysis runs.
TEST_F(CalcValuesTest, DeviceFailureRefusesANegativeDestroyedResistance) {
    // Assigned directly in memory, past the checks of the dialog and of the registry reader, so
    // that the analysis has to refuse the value itself.
    CalcSettings.RRegAv = -0.05;
    const double refused = DeviceFailureFlow(1);
    // One box means that the refusal came alone: the question about the destroyed resistance, for
    // which an answer was queued, was not reached.
    ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxCalls()[0].Text.startsWith(QStringLiteral(
        "Недопустимое значение настройки \"Сопротивление нарушенного вент.устройства\"")))
        << BoxCalls()[0].Text.toStdString();
    EXPECT_FALSE(RVForm->RichUst->toPlainText().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ")));
    EXPECT_LT(std::abs(refused), 1000);
    // The queued No was not used up by the refused run. Left in place, it would still be in the
    // queue when the next run adds its own.
    BoxAnswers().clear();

    BoxCalls().clear();
    CalcSettings.RRegAv = 0.05;
    const double flow = DeviceFailureFlow(1);
    EXPECT_TRUE(RVForm->RichUst->toPlainText().contains(QStringLiteral("АНАЛИЗ ДЛЯ ВЕТВИ 1")));
    EXPECT_GT(flow, 0);
    EXPECT_LT(flow, 1000);

    // The summary of all devices refuses it too.
    BoxCalls().clear();
    CalcSettings.RRegAv = -0.05;
    // This command goes over all devices and has its own way into the calculation, so the check
    // made for a single device does not prove that this one is covered.
    DrawWin->Item(QStringLiteral("Zad_ObUst"))->trigger();
    ASSERT_EQ(BoxCalls().size(), 1u) << BoxTexts().join('\n').toStdString();
    EXPECT_TRUE(BoxCalls()[0].Text.contains(
        QStringLiteral("\"Сопротивление нарушенного вент.устройства\"")));
}

// The fire summary does not run on an angle beyond the vertical or on a
// time not above 0.
TEST_F(CalcValuesTest, FireSummaryRefusesAnAngleOrTimeOutsideItsRange) {
    const struct {
        double TCalcSettings::*value;
        double bad;
        const char* caption;
    } cases[] = {
        {&TCalcSettings::MinUgol, 1e300, "Мин.угол наклона выработки при моделировании пожара"},
        {&TCalcSettings::TPog, -90, "Время после начала пожара при расчете устойчивости схемы"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // Puts every setting back to its default first, so that in each case exactly one value is
        // out of range and the message can only concern that one.
        ReadCalcSettings(SchemeRegistry);
        CalcSettings.*c.value = c.bad;
        BoxCalls().clear();
        BoxAnswers().clear();
        BoxAnswers().push_back(ID::YES); // by inclination, were it asked
        DrawWin->Item(QStringLiteral("Zad_PogUst"))->trigger();
        const QStringList texts = BoxTexts();
        // Counts only the refusals that name this setting, not all boxes, because the run may also
        // ask its question about the inclination.
        EXPECT_EQ(texts.filter(QStringLiteral("Недопустимое значение настройки \"%1\"")
                                   .arg(QString::fromUtf8(c.caption)))
                      .size(),
                  1)
            << texts.join('\n').toStdString();
        EXPECT_FALSE(RVForm->RichUst->toPlainText().contains(
            QStringLiteral("АНАЛИЗ УСТОЙЧИВОСТИ СХЕМЫ ПРИ ПОЖАРАХ")));
    }
}

// Compares the whole message, where the other tests look for parts of it. The value is quoted as
// typed, with its comma, and the text gives the limits of the field.
TEST_F(CalcValuesTest, RefusedValueAsTheUserSeesIt) {
    TSettingsForm form(&Doc());
    form.FillSettingsControls();
    form.PageControl1->setCurrentIndex(5);
    form.ERRegAv->setText(QStringLiteral("-0,05"));
    form.show();
    QApplication::processEvents();
    vztest::SaveShot(form.grab(), QStringLiteral("settings_refused_value.png"));
    form.OKBtn->click();
    ASSERT_EQ(BoxCalls().size(), 1u);
    EXPECT_EQ(BoxCalls()[0].Text.toStdString(),
              QStringLiteral("Поле \"Сопротивление нарушенного вент.устройства\": значение -0,05 "
                             "недопустимо. Введите число от 0 до 1000000.")
                  .toStdString());
}

} // namespace

// ---- the list pages show and store the highlighted record

namespace {

// The settings dialog as the menu opens it, handed to f while it is shown.
void WithSettingsDialog(const std::function<void(TSettingsForm&)>& f) {
    // Lives in this function and is changed from inside the callback. That works because trigger
    // returns only after the dialog has closed; if no dialog appeared, the check at the end fails.
    bool shown = false;
    WhenModal([&](QWidget* w) {
        auto* form = qobject_cast<TSettingsForm*>(w);
        ASSERT_NE(form, nullptr);
        shown = true;
        // Starts on the layers page, since rows can be clicked with the mouse only on a page that
        // is showing. Callers that need another page switch to it themselves.
        form->PageControl1->setCurrentIndex(4);
        ProcessEvents();
        f(*form);
        // Closes the dialog if f left it open, for example by returning early from a failed
        // assertion; otherwise the trigger below would not return. After OK or cancel the form is
        // no longer visible and is left alone.
        if (form->isVisible())
            form->CancelBtn->click();
    });
    DrawWin->Item(QStringLiteral("OptionsMenuItem"))->trigger();
    ProcessEvents();
    EXPECT_TRUE(shown);
}

// Sends a real mouse click to the middle of a row, so the list must be shown and laid out. Setting
// the current row would not do here, as Qt signals no change when the row is already the current
// one, and that is the case these tests are after.
void ClickListRow(QListWidget* list, int row) {
    ASSERT_NE(list->item(row), nullptr);
    ClickAt(list->viewport(), list->visualItemRect(list->item(row)).center());
}

} // namespace

// A layer added and accepted is highlighted when the dialog opens again; its
// fields are its own, and Сохранить stores them into it unchanged.
TEST_F(SettingsTest, AReopenedLayerPageShowsAndStoresTheHighlightedLayer) {
    TGCollFigure& d = Doc();
    // The indices below rely on this: with one layer at the start, the added one is entry 1.
    ASSERT_EQ(d.Layers.Count(), 1);
    WithSettingsDialog([](TSettingsForm& form) {
        form.BAddLayer->click();
        EXPECT_EQ(form.ELayerName->text(), QStringLiteral("Слой 1"));
        EXPECT_EQ(form.UDLayerWidth->value(), 1);
        form.OKBtn->click();
    });
    ASSERT_EQ(d.Layers.Count(), 2);
    // A copy, not a reference, because the second dialog changes the record and the untouched
    // fields are compared with it afterwards.
    const TGLayerRec added = d.Layers.Items[1];

    WithSettingsDialog([&](TSettingsForm& form) {
        ASSERT_EQ(form.LBLayers->currentRow(), 1);
        EXPECT_EQ(form.ELayerName->text(), added.Name);
        EXPECT_EQ(form.UDLayerWidth->value(), added.Width);
        EXPECT_EQ(form.UDLayerPenWidth->value(), added.PenWidth);
        // Stores the fields exactly as they were shown. The line type, colour and pen width
        // compared at the end would differ if the page had been showing another layer's values.
        form.BSaveLayer->click();
        // A name and a width typed and not stored stay when the layer's
        // highlighted row is clicked again, and Принять keeps them.
        form.ELayerName->setText(QStringLiteral("Кабели"));
        form.UDLayerWidth->setValue(7);
        ClickListRow(form.LBLayers, 1);
        EXPECT_EQ(form.ELayerName->text(), QStringLiteral("Кабели"));
        EXPECT_EQ(form.UDLayerWidth->value(), 7);
        form.OKBtn->click();
    });
    ASSERT_EQ(d.Layers.Count(), 2);
    EXPECT_EQ(d.Layers.Items[0].Name, QStringLiteral("Ветви"));
    EXPECT_EQ(d.Layers.Items[1].Name, QStringLiteral("Кабели"));
    EXPECT_EQ(d.Layers.Items[1].Width, 7);
    EXPECT_EQ(d.Layers.Items[1].PenWidth, added.PenWidth);
    EXPECT_EQ(d.Layers.Items[1].LineType, added.LineType);
    EXPECT_EQ(d.Layers.Items[1].Color, added.Color);
}

// The working types and the seams: a click on the highlighted row keeps
// what was typed for its record, and a balance class the list does not hold
// is kept by Сохранить instead of taking the class of the type shown before.
TEST_F(SettingsTest, TypeAndSeamPagesShowTheHighlightedRecord) {
    TGCollFigure& d = Doc();
    // The third argument is the balance class. The first type uses 4, which has a button on the
    // page, and the second uses 42, which has none, so moving from one to the other shows whether
    // the earlier button stays checked.
    const int drift = d.TipV.AddItem(QStringLiteral("Штрек"), 1, 4, 0xFF, 1);
    const int old = d.TipV.AddItem(QStringLiteral("Старый"), 0, 42, 0, 1);
    const int seam = d.Plast.Add(QStringLiteral("k5"));
    TSettingsForm form(&d);
    form.FillSettingsControls();
    form.show();
    ProcessEvents();

    form.LBTypes->setCurrentRow(drift);
    EXPECT_TRUE(form.RGBalance->button(4)->isChecked());
    form.ETypeName->setText(QStringLiteral("Штрек откаточный"));
    ClickListRow(form.LBTypes, drift);
    EXPECT_EQ(form.ETypeName->text(), QStringLiteral("Штрек откаточный"));
    EXPECT_TRUE(form.RGBalance->button(4)->isChecked());

    form.LBTypes->setCurrentRow(old);
    // Moving the highlight stored the typed name into the type being left, although its save
    // button was not clicked.
    EXPECT_EQ(d.TipV.Items[drift].Name, QStringLiteral("Штрек откаточный"));
    // A checked id of -1 means that no button of the group is on. Saving in this state must leave
    // the class at 42 rather than write -1 or the 4 of the type shown before.
    EXPECT_EQ(form.RGBalance->checkedId(), -1);
    form.BSaveType->click();
    RTipVyr t;
    ASSERT_TRUE(d.TipV.Get(old, t));
    EXPECT_EQ(t.Balance, 42);
    EXPECT_EQ(t.Name, QStringLiteral("Старый"));

    form.LBSeams->setCurrentRow(seam);
    form.ESeamName->setText(QStringLiteral("k6"));
    ClickListRow(form.LBSeams, seam);
    EXPECT_EQ(form.ESeamName->text(), QStringLiteral("k6"));
    form.CancelBtn->click();
}

// "Принять" with every field as it stood, or retyped as it stood, leaves the
// scheme unchanged: closing asks nothing. A value changed in the dialog marks
// it. (The example's file holds a grid step and a view's widths of 0, which
// the dialog cannot show and the first "Принять" sets as it shows them.)
TEST_F(SettingsTest, AcceptedAsItStoodMarksNothing) {
    ASSERT_TRUE(OpenDocumentByName(ExampleMine()));
    WithSettingsDialog([](TSettingsForm& form) { form.OKBtn->click(); });
    // The accept before this may have changed the scheme, so the flags are cleared only after it.
    // From here on, a set flag comes from the dialogs that follow.
    SchemeModified = DataGridModified = TablesModified = false;
    WithSettingsDialog([](TSettingsForm& form) { form.OKBtn->click(); });
    EXPECT_FALSE(SchemeModified);
    WithSettingsDialog([](TSettingsForm& form) {
        // Goes through the setters with the value already there. What counts for the flag is
        // whether a value differs in the end, not whether a control was touched or the save button
        // clicked.
        form.UDNodeSize->setValue(form.UDNodeSize->value());
        form.ERRegAv->setText(form.ERRegAv->text());
        form.ELayerName->setText(form.ELayerName->text());
        form.BSaveLayer->click();
        form.OKBtn->click();
    });
    EXPECT_FALSE(SchemeModified);
    WithSettingsDialog([](TSettingsForm& form) {
        form.UDNodeSize->setValue(form.UDNodeSize->value() + 1);
        form.OKBtn->click();
    });
    EXPECT_TRUE(SchemeModified);
}

// A name typed on a list page for one record, and not stored with
// Сохранить, goes into that record when the highlight moves to another one,
// when its own highlighted row is clicked and when the dialog is accepted;
// only Отмена of the dialog drops it; the fields left as shown keep what the
// record holds, also values the page cannot show.
TEST_F(SettingsTest, ANameTypedOnAListPageIsKeptWhenItsRecordIsLeft) {
    // Describes a list page by its tab, by pointers to its list and name edit, and by a function
    // reading a stored name from the document, so one body can run for layers, types and seams. In
    // each table entry 1 is edited and entry 0 is its neighbour.
    struct Page {
        const char* What;
        int Tab;
        QListWidget* TSettingsForm::*List;
        QLineEdit* TSettingsForm::*Name;
        std::function<QString(const TGCollFigure&, int)> Stored;
    };
    const Page pages[] = {
        {"Слои", 4, &TSettingsForm::LBLayers, &TSettingsForm::ELayerName,
         [](const TGCollFigure& d, int i) { return d.Layers.Items[i].Name; }},
        {"Типы ветвей", 7, &TSettingsForm::LBTypes, &TSettingsForm::ETypeName,
         [](const TGCollFigure& d, int i) { return d.TipV.Items[i].Name; }},
        {"Пласты", 8, &TSettingsForm::LBSeams, &TSettingsForm::ESeamName,
         [](const TGCollFigure& d, int i) { return d.Plast.Items[i].Name; }},
    };
    // How the record is left: another row clicked (and the first one again),
    // its own highlighted row clicked, or only Принять.
    // Or its own row clicked and the dialog cancelled, which drops it.
    enum TLeave { kOtherRow, kSameRow, kAcceptOnly, kCancel };
    const std::pair<TLeave, const char*> leaves[] = {{kOtherRow, ", another row clicked"},
                                                     {kSameRow, ", its own row clicked"},
                                                     {kAcceptOnly, ", Принять"},
                                                     {kCancel, ", its own row clicked, Отмена"}};
    for (const Page& page : pages) {
        for (const auto& [leave, how] : leaves) {
            SCOPED_TRACE(std::string(page.What) + how);
            TGCollFigure& d = Doc();
            // Every combination of page and way of leaving starts from a new scheme, because the
            // previous pass has renamed a record and may have set the modified flag.
            NewScheme();
            SchemeModified = false;
            while (d.Layers.Count() < 2)
                d.Layers.Add();
            d.Layers.Items[1].Name = QStringLiteral("Слой 1");
            d.Layers.Items[1].Width = 2000; // more than the page shows
            d.TipV.Clear();
            d.TipV.Add(QString());
            // A line type and a balance class the page has no entry for.
            d.TipV.AddItem(QStringLiteral("Штрек"), 9, 42, 0xFF, 1);
            d.Plast.Reset();
            d.Plast.Add(QStringLiteral("k5"));
            // Both names are taken before the dialog opens, as they are what the neighbour must
            // still hold at the end and what the edited record returns to when the dialog is
            // cancelled.
            const QString other = page.Stored(d, 0);
            const QString typedOver = page.Stored(d, 1);
            WithSettingsDialog([&](TSettingsForm& form) {
                form.PageControl1->setCurrentIndex(page.Tab);
                ProcessEvents();
                QListWidget* list = form.*page.List;
                ClickListRow(list, 1);
                ASSERT_EQ(list->currentRow(), 1);
                (form.*page.Name)->setText(QStringLiteral("Новое имя"));
                if (leave == kOtherRow) {
                    ClickListRow(list, 0);
                    // Checks three things about leaving the record: the edit shows the neighbour's
                    // name, the list already shows the new name in row 1, and going back brings
                    // that name into the edit again.
                    EXPECT_EQ((form.*page.Name)->text(), other);
                    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Новое имя"));
                    ClickListRow(list, 1);
                    EXPECT_EQ((form.*page.Name)->text(), QStringLiteral("Новое имя"));
                } else if (leave == kSameRow || leave == kCancel) {
                    ClickListRow(list, 1);
                    EXPECT_EQ(list->currentRow(), 1);
                    EXPECT_EQ((form.*page.Name)->text(), QStringLiteral("Новое имя"));
                }
                (leave == kCancel ? form.CancelBtn : form.OKBtn)->click();
            });
            EXPECT_EQ(page.Stored(d, 1),
                      leave == kCancel ? typedOver : QStringLiteral("Новое имя"));
            EXPECT_EQ(page.Stored(d, 0), other);
            // Checked for all three pages, because accepting the dialog goes over the records
            // highlighted on the others too. Width 2000, line type 9 and class 42 cannot be shown
            // by the controls, so writing every control back would replace them.
            EXPECT_EQ(d.Layers.Items[1].Width, 2000);
            EXPECT_EQ(d.TipV.Items[1].LineType, 9);
            EXPECT_EQ(d.TipV.Items[1].Balance, 42);
            EXPECT_EQ(d.TipV.Items[1].Color, 0xFF);
            // Cancelling drops the only change, so the scheme must stay unmarked; the other three
            // ways store a new name and must mark it.
            EXPECT_EQ(bool(SchemeModified), leave != kCancel);
        }
    }
}
