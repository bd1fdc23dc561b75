/*
 * Runs menu commands on the open scheme and shares one legend editor between the commands that
 * show and close it.
 */
#include "SchemeCommands.h"

#include "ASystem.h"
#include "CadData.h"
#include "CadLog.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "ReportFiles.h"
#include "SchemeRepair.h"
#include "fDrawWin.h"
#include "fLegend.h"

#include <QPointer>

void CheckAndRepairSchemeCommand() {
    TGCollFigure* d = Scene ? Scene->Document.get() : nullptr;
    if (!d)
        return;
    // The flag is only raised here, so a pass that repairs nothing leaves earlier unsaved edits
    // marked.
    if (RepairNegativeNodeNumbers(*d, SchemeLogCallback) > 0)
        SchemeModified = true;
    RedrawScheme();
}

QString ProgramHelpFile() {
    return GetProgramDir() + QStringLiteral("Doc/Vezodozadiz.hlp");
}

void ShowProgramHelp() {
    const QString path = ProgramHelpFile();
    if (!OpenExistingDocument(path))
        ShowMsgSafe(QStringLiteral("Файл справки не найден: ") + path);
}

namespace {
// QPointer turns null when the form is deleted, so a destroyed editor reads as none.
QPointer<TLegendForm>& legendEditor() {
    static QPointer<TLegendForm> kept;
    return kept;
}
} // namespace

void ShowLegendEditor() {
    TLegendForm* holder = legendEditor().data();
    legendEditor() = TLegendForm::ShowFor(holder, DrawWin, LoadedLegendText);
}

bool CloseLegendEditor() {
    TLegendForm* editor = legendEditor().data();
    if (!editor || !editor->isVisible())
        return true;
    // The user sees which text the question is about.
    editor->raise();
    editor->activateWindow();
    // close() returns false when the form refuses to close, and that becomes the answer.
    return editor->close();
}
