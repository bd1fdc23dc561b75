/*
 * Moves calculation settings, printed columns and display keys between a settings store and
 * program-wide variables, and removes entries from a document's tables. Reading the calculation
 * settings fills the globals and leaves notes on refused values in a list that the logging
 * function later empties, so the reading has to come first. The display keys go through file-level
 * variables and, when a document is given, through its fields as well. Deleting a table entry
 * works on the document alone: it checks the index, renumbers the figures' references, then
 * removes the entry.
 */
#include "CadSettings.h"

#include "ASettings.h"
#include "CalcSettingsRanges.h"
#include "AUtils.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "NetworkTables.h"
#include "VentColumns.h"

#include <cstring>

int32_t MainFontSize = 8, BnFontSize = 8, ExtFontSize = 8, NodeFontSize = 9;
AColor GridColor = 0;
uint8_t JunctionsChoice = 1;

namespace {
const QString kCommon = QStringLiteral("Common");
} // namespace

void PresetPrintedColumns() {
    PrintedColumns.resize(kPrintedColumnCount);
    static const int kPrinted[] = {0, 1, 2, 4, 5, 6, 9, 11, 14, 15};
    // Every column is rewritten with Printed off, so nothing of an earlier state survives. The
    // count must exceed 15, the highest index switched on below.
    for (int i = 0; i < kPrintedColumnCount; ++i)
        PrintedColumns[i] = {false, i == 15 ? 4.0 : 1.5};
    for (int i : kPrinted)
        PrintedColumns[i].Printed = true;
}

namespace {
// The settings of the last reading that gave way to their defaults, until
// the log has named them.
QStringList& replacedSettingNotes() {
    // One list shared by the reading and the logging, created on first use.
    static QStringList notes;
    return notes;
}
} // namespace

QStringList ReadCalcSettings(TAbstractSettings* settings) {
    // The preset has to come before the stored columns are read, as it overwrites the whole table.
    PresetPrintedColumns();
    ReadPrintedColumns(settings, PrintedColumns, QStringLiteral("OtchetTabl"));
    const QString nas = QStringLiteral("NasDlg");
    // A stored value outside what the quantity can have, or no number at all
    // (written by hand or by an older version), would make the analyses
    // absurd: the default stands in for it, and the log names it. A value
    // stored with a decimal comma is read as the number it is.
    QStringList& notes = replacedSettingNotes();
    notes.clear();
    for (const TCalcSettingRange& r : CalcSettingRanges()) {
        const QString stored =
            settings ? settings->readText(nas, QString::fromLatin1(r.Key)).trimmed() : QString();
        double v = r.Default;
        // An empty text counts as taken, so a missing key gives the default without a note. A text
        // such as "0,85" is turned into "0.85" before it is parsed, and only a parsed number is
        // tested against the range.
        const bool taken =
            stored.isEmpty() ||
            (TryInvariantTextToFloat(InvariantNumberText(stored), v) && r.Range.Holds(v));
        // After a refused text v may hold the out-of-range number, so the default is taken from
        // the range record again.
        CalcSettings.*r.Field = taken && !stored.isEmpty() ? v : r.Default;
        if (!taken)
            notes << QStringLiteral("Значение настройки \"%1\" (%2) недопустимо: взято %3")
                         .arg(QString::fromUtf8(r.Caption), stored,
                              ShownNumberText(QString::number(r.Default, 'g', 15)));
    }
    CalcSettings.UnitsFactor = 1;
    CalcSettings.Precision = 0;
    CalcSettings.Mode = 'N';
    CalcSettings.Scheme3D = 0;
    return notes;
}

void LogReplacedCalcSettings() {
    QStringList& notes = replacedSettingNotes();
    for (const QString& note : notes)
        LogMessage(note, kLogWarning, 0);
    // Emptied after logging, so a second call without a new reading writes nothing.
    notes.clear();
}

void ReadCommonDisplayKeys(TAbstractSettings* settings, TGCollFigure* doc) {
    auto readInt = [&](const char* key, int def) {
        return Settings_ReadIntegerSafe(settings, kCommon, QString::fromLatin1(key), def);
    };
    GridColor = AColor(readInt("GridColor", 0));
    MainFontSize = readInt("MainFontSize", 8);
    BnFontSize = readInt("BnFontSize", 8);
    ExtFontSize = readInt("ExtFontSize", 8);
    NodeFontSize = readInt("NodeFontSize", 9);
    if (doc) {
        doc->DefaultColor = AColor(readInt("defLineColor", 0));
        doc->PositiveOnly =
            Settings_ReadBoolSafe(settings, kCommon, QStringLiteral("Positiv"), false) ? 1 : 0;
    }
    JunctionsChoice =
        Settings_ReadBoolSafe(settings, kCommon, QStringLiteral("Junctions"), true) ? 1 : 0;
    // A document whose Junctions is 0 keeps it, whatever the stored choice.
    if (doc && doc->Junctions)
        doc->Junctions = JunctionsChoice;
}

void WriteCommonDisplayKeys(TAbstractSettings* settings, const TGCollFigure* doc) {
    if (!settings)
        return;
    auto write = [&](const char* key, int value) {
        settings->WriteInteger(kCommon, QString::fromLatin1(key), value);
    };
    write("GridColor", int(GridColor));
    write("MainFontSize", MainFontSize);
    write("BnFontSize", BnFontSize);
    write("ExtFontSize", ExtFontSize);
    write("NodeFontSize", NodeFontSize);
    settings->WriteBool(kCommon, QStringLiteral("Junctions"), JunctionsChoice != 0);
    if (doc) {
        write("defLineColor", int(doc->DefaultColor));
        settings->WriteBool(kCommon, QStringLiteral("Positiv"), doc->PositiveOnly != 0);
        // Written for other programs; the document's own values win on reading.
        write("SizeNodes", doc->NodeSize);
        write("SizeUO", doc->SignSize);
        write("WidthDefault", doc->DefaultWidth);
    }
}

QString InvariantNumberText(const QString& text) {
    QString t = text;
    // Blanks inside the number go too: "1 234,5" becomes "1234.5".
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.trimmed();
}

namespace {
// The index after deleting entry k: k goes to 0, above k down by one.
int32_t shifted(int32_t index, int k) {
    // With k = 2 the indexes 0, 1, 2, 3, 4 become 0, 1, 0, 2, 3.
    if (index == k)
        return 0;
    return index > k ? index - 1 : index;
}
} // namespace

bool DeleteSchemeTableEntry(TGCollFigure& doc, TSchemeTable table, int k) {
    int count = 0;
    switch (table) {
    case TSchemeTable::Layers:
        count = doc.Layers.Count();
        break;
    case TSchemeTable::WorkingTypes:
        count = doc.TipV.Count();
        break;
    case TSchemeTable::Seams:
        count = doc.Plast.Count();
        break;
    }
    // Also refuses every k for an empty table, whose count is 0.
    if (k <= 0 || k >= count)
        return false;
    for (int i = 0; i < doc.Count(); ++i) {
        TGCustomFigure* f = doc.GetFigure(i);
        if (!f)
            continue;
        // Any figure has a layer, while working type and seam are looked up on branches only.
        if (table == TSchemeTable::Layers) {
            f->LayerIndex = shifted(f->LayerIndex, k);
            continue;
        }
        auto* b = dynamic_cast<TGBranch*>(f);
        if (!b)
            continue;
        if (table == TSchemeTable::WorkingTypes)
            b->WorkingTypeIndex = shifted(b->WorkingTypeIndex, k);
        else
            b->SeamIndex = shifted(b->SeamIndex, k);
    }
    switch (table) {
    case TSchemeTable::Layers:
        doc.Layers.Delete(k);
        // Each layer's Index must equal its position again after the gap closes.
        for (int i = 0; i < doc.Layers.Count(); ++i)
            doc.Layers.Items[i].Index = i;
        for (TGViewRec& v : doc.SchemeViews) {
            // A view has no flag for a layer beyond its array, so nothing moves then.
            if (k < int(sizeof v.Layers)) {
                // The ranges overlap, hence memmove. With k = 2, flag 3 moves to 2, flag 4 to 3,
                // and the freed last one becomes 0.
                std::memmove(v.Layers + k, v.Layers + k + 1, sizeof v.Layers - k - 1);
                v.Layers[sizeof v.Layers - 1] = 0;
            }
        }
        if (doc.SettingsLayerIndex >= k)
            doc.SettingsLayerIndex = shifted(doc.SettingsLayerIndex, k);
        break;
    case TSchemeTable::WorkingTypes:
        doc.TipV.Delete(k);
        break;
    case TSchemeTable::Seams:
        doc.Plast.Delete(k);
        break;
    }
    return true;
}
