/*
 * Holds one data set (from OzData) and at most one window, and moves face data between them, .NGI
 * files and a branch's text. Commands that replace the data first take the edit in progress and
 * ask about modified data, then read or reset the data set and let refreshWindow show it. A
 * non-zero OzBranchNo means that a branch is being edited, and saving then ends the local event
 * loop of OzEditModal instead of writing a file. The entries of the module table catch exceptions
 * where they do real work, so that none crosses the C interface.
 */
#include "VentOzApp.h"

#include "AFormGeometryWidget.h"
#include "ASettings.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "FanRecords.h"
#include "VentOzData.h"
#include "VentOzIO.h"
#include "fVentBkVent.h"
#include "fVentOzMain.h"
#include "fVentOzNastr.h"
#include "fVentOzWybor.h"
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextEdit>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>

#include <memory>

namespace {

// A QPointer turns null by itself when the widget is destroyed elsewhere, so callers test form()
// each time instead of keeping a raw pointer between commands.
QPointer<TOzMainForm>& form() {
    static QPointer<TOzMainForm> f;
    return f;
}

// Empty until SetOzFileDialogProc fills it; askFileName tests for that and falls back to the Qt
// dialogs.
TOzFileDialogProc& fileProc() {
    static TOzFileDialogProc p;
    return p;
}

TOzQuestionProc& questionProc() {
    static TOzQuestionProc p;
    return p;
}

// Points to the loop on the stack of OzEditModal while it runs, and is null otherwise. It must be
// reset before that function returns.
QEventLoop* g_modalLoop = nullptr;
bool g_modalOk = false;

TOzDataSet& data() {
    return OzData();
}

const QString kNgiFilter = QStringLiteral("Данные(ngi) (*.ngi);;Все(*.*) (*)");

// The dialog starts at the data set's own file, or in the data directory when there is none yet.
// An empty result means cancelled, which callers treat as "do nothing".
QString askFileName(bool save) {
    if (fileProc())
        return fileProc()(save);
    QWidget* owner = form();
    const QString start = data().OzFileName.isEmpty() ? GetDataDir() : data().OzFileName;
    return save ? QFileDialog::getSaveFileName(owner, QStringLiteral("Сохранить как"), start,
                                               kNgiFilter)
                : QFileDialog::getOpenFileName(owner, QStringLiteral("Открыть"), start, kNgiFilter);
}

int askQuestion(const QString& text) {
    if (questionProc())
        return questionProc()(text);
    // Titled with the module's Russian name, as its menu item reads.
    return ShowMsgBoxSafe(text, QStringLiteral("Вентиляция очистных забоев"), 0x33);
}

// What is being typed in the window is taken first; false when it was
// refused (the command then stops).
bool takeEditInProgress() {
    TOzMainForm* f = form();
    return !f || f->TakeEditInProgress();
}

// A name without an extension is given the data set's one, so that the
// open dialog lists the file.
QString withNgiExtension(const QString& name) {
    // "face1" becomes "face1.NGI", while "face1.txt" keeps its own extension because its suffix is
    // not empty.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".NGI") : name;
}

// The first face selected and shown, the caption brought up to date; the
// protocol and the log of a run of the data before are gone with them.
void refreshWindow() {
    // Cleared before the window is looked up, so the protocol goes even when no window exists.
    data().OzProtocol.clear();
    TOzMainForm* f = form();
    if (!f)
        return;
    f->ClearLog();
    if (f->reProtocol)
        f->reProtocol->clear();
    f->ForgetShownFace();
    f->ConfigToForm();
    f->RefreshFaceList();
    // An empty list has no row 0 to select; SelectFace still runs then, so the page follows the
    // list in both cases.
    if (f->lbFace->count() > 0)
        f->SetSelectedFace(0);
    f->SelectFace();
    f->UpdateCaption();
}

// Each call makes a fresh settings object owned by the caller, which frees it at the end of its
// scope.
std::unique_ptr<TAbstractSettings> rootSettings() {
    return std::unique_ptr<TAbstractSettings>(Settings_CreateRegistrySafe(kOzSettingsRoot));
}

// Reads the file; the data set and the window stay as they were when the
// file cannot be read. With takeName the file becomes the data set's file.
bool loadFile(const QString& fileName, bool takeName) {
    TOzMainForm* f = form();
    if (f)
        f->ClearResults();
    QFile probe(fileName);
    // Opening the file once beforehand separates a missing or locked file from one with bad
    // contents, and leaves the data set untouched in the first case. An empty name counts as
    // unreadable too.
    if (fileName.isEmpty() || !probe.open(QIODevice::ReadOnly)) {
        OzShowMessage(QStringLiteral("Не удается открыть файл ") + fileName);
        return false;
    }
    probe.close();
    bool ok = false;
    int emptyLine = 0;
    try {
        ok = ReadNgiFile(data(), fileName, &emptyLine);
    } catch (...) {
        OzShowMessage(QStringLiteral("Произошла ошибка при чтении файла"));
        return false;
    }
    // The reader itself names an unknown record; a line without a record
    // type is told here, or the window would just stay as it was.
    if (!ok && emptyLine > 0)
        OzShowMessage(QStringLiteral("Произошла ошибка при чтении файла %1: строка %2 пуста или "
                                     "не начинается с типа записи")
                          .arg(fileName)
                          .arg(emptyLine));
    if (!ok)
        return false;
    // Without takeName the data set keeps its former file name, so a later save goes to that file
    // and not to the one just read. The name is set before refreshWindow, which updates the
    // caption.
    if (takeName)
        data().OzFileName = fileName;
    refreshWindow();
    // Cleared last, so that changes reported while the window is being filled do not count as the
    // user's.
    data().OzModified = false;
    return true;
}

} // namespace

TOzMainForm* OzMainForm() {
    return form();
}

void SetOzFileDialogProc(TOzFileDialogProc proc) {
    fileProc() = std::move(proc);
}

void SetOzQuestionProc(TOzQuestionProc proc) {
    questionProc() = std::move(proc);
}

TOzMainForm* CreateOzWindow(const QString& fileName) {
    // Leaves the state of a branch edit: with 0 here, VentOzApp_AskSave writes to a file again.
    data().OzBranchNo = 0;
    if (!form()) {
        auto* f = new TOzMainForm;
        // Stored before InitWindow and LoadSettings, so that code reached from them through form()
        // already finds the window.
        form() = f;
        f->InitWindow();
        {
            auto s = rootSettings();
            f->LoadSettings(s.get());
        }
        // The remembered name is taken from the data set after LoadSettings has run, hence the
        // order. VentOzApp_New clears that name again, so a file that failed to load is not the
        // target of the next save.
        if (fileName.isEmpty()) {
            // A remembered file that is gone or unreadable starts new data.
            const QString remembered = data().OzFileName;
            if (remembered.isEmpty() || !QFileInfo::exists(remembered) || !loadFile(remembered, true))
                VentOzApp_New();
        }
    }
    TOzMainForm* f = form();
    if (!fileName.isEmpty())
        loadFile(ExpandFileName(fileName), true);
    // Normal mode is set on each call; VentOzApp_LoadData_Q, which also comes through here,
    // switches to modal mode afterwards.
    f->SetModalEditMode(false);
    f->UpdateCaption();
    // Makes sure that a face is shown when the list has rows but none is selected.
    if (f->lbFace->count() > 0 && f->SelectedFace() < 0) {
        f->SetSelectedFace(0);
        f->SelectFace();
    }
    return f;
}

// Changes the data set's file name but not the stored one; VentOzApp_OpenFile calls
// StoreOzFileName itself after a successful read.
bool LoadOzFile(const QString& fileName) {
    return loadFile(fileName, true);
}

// Only writes. The file name and OzModified are left to the callers, which change them after true,
// so a failed save keeps the data marked as modified.
bool SaveOzFile(const QString& fileName) {
    QString reason;
    if (!WriteNgiFile(data(), fileName, &reason)) {
        // Both values go into one arg call, so a "%2" inside the file name is not taken for the
        // place of the reason.
        OzShowMessage(QStringLiteral("Не удалось сохранить файл %1: %2. Данные не сохранены.")
                          .arg(fileName, reason));
        return false;
    }
    return true;
}

void StoreOzFileName(const QString& fileName) {
    auto s = rootSettings();
    if (s)
        s->WriteString(QStringLiteral("FOZmain"), QStringLiteral("FileName"), fileName);
}

// Replaces the data like opening does, but through loadFile with takeName false, so neither the
// data set's file name nor the stored one changes.
void ImportOzFile() {
    if (!takeEditInProgress() || !VentOzApp_AskSave(true))
        return;
    const QString name = askFileName(false);
    if (name.isEmpty())
        return;
    loadFile(ExpandFileName(name), false);
}

bool OzCloseQuery() {
    if (!data().OzModified)
        return true;
    if (!VentOzApp_AskSave(true))
        return false;
    // After the answer "No", VentOzApp_AskSave returns true with the flag still set. It is cleared
    // here, so that a second close does not ask again.
    data().OzModified = false;
    return true;
}

bool IsOzCommandLineFile(const QString& param) {
    // The extension is trimmed before the comparison, so "face1.ngi " with a trailing blank
    // matches as ".NGI".
    return UpperCaseText(ExtractFileExt(param).trimmed()) == QStringLiteral(".NGI");
}

// Both handler arguments are ignored; the file comes from the program's first parameter. An
// exception ends here and does not stop the start of the program.
void OpenOzFromCommandLine(int32_t, int32_t) {
    try {
        const QString param = GetParamStr(1);
        if (!IsOzCommandLineFile(param))
            return;
        TOzMainForm* f = CreateOzWindow(param.trimmed());
        f->show();
    } catch (...) {
    }
}

bool ChooseOzFan(TVentilator& fan) {
    auto s = rootSettings();
    return PickFanFromLibrary(s.get(), fan);
}

void ShowOzFanLibrary() {
    auto s = rootSettings();
    BrowseFanLibrary(s.get());
}

void OzNewCommand() {
    if (!takeEditInProgress() || !VentOzApp_AskSave(true))
        return;
    VentOzApp_New();
}

// Does nothing when no modal edit runs. The pointer is cleared at once, so a second call before
// the loop has returned cannot overwrite the first answer.
void OzEndModal(bool ok) {
    if (!g_modalLoop)
        return;
    g_modalOk = ok;
    g_modalLoop->quit();
    g_modalLoop = nullptr;
}

bool OzModalRunning() {
    return g_modalLoop != nullptr;
}

// Runs the window as a modal editor: loads the text, spins a local event loop until OzEndModal or
// another quit, then writes the data back. The text is rewritten only after OK; on cancel or a
// failed load the caller's string stays as it was.
bool OzEditModal(int32_t branch, QString& text) {
    if (VentOzApp_LoadData_Q(text) != 0)
        return false;
    TOzMainForm* f = form();
    // Must follow the load, because VentOzApp_LoadData_Q goes through CreateOzWindow, which sets
    // the number to 0. Set earlier, it would be lost and Save would write to a file.
    data().OzBranchNo = branch;
    f->UpdateCaption();
    QEventLoop loop;
    g_modalLoop = &loop;
    // Reset before the loop, so that an end without OzEndModal(true) counts as cancelled and no
    // answer of an earlier edit is left over.
    g_modalOk = false;
    f->setWindowModality(Qt::ApplicationModal);
    f->show();
    loop.exec();
    g_modalLoop = nullptr;
    const bool ok = g_modalOk;
    if (f->isVisible())
        f->close();
    // The window is reused, so it is hidden and made non-modal again for its next normal showing.
    f->hide();
    f->setWindowModality(Qt::NonModal);
    if (ok) {
        // The form's general data must reach OzConfig first, since WriteNgiText writes from the
        // data set and not from the window.
        f->FormToConfig(data().OzConfig);
        WriteNgiText(data(), 0, text);
    }
    return ok;
}

// An empty text is valid and starts a new face. The order matters: CreateOzWindow sets normal mode
// and may load the remembered file, so modal mode and the branch's own data have to come after it.
int32_t VentOzApp_LoadData_Q(const QString& text) {
    try {
        CreateOzWindow();
        TOzMainForm* f = form();
        f->hide();
        f->SetModalEditMode(true);
        f->ClearResults();
        if (!text.isEmpty()) {
            bool ok = false;
            try {
                ok = ReadNgiText(data(), text);
            } catch (...) {
                ok = false;
            }
            // A text that is not face data is not edited: the branch keeps it.
            if (!ok) {
                OzShowMessage(QStringLiteral("Произошла ошибка при чтении данных"));
                return -1;
            }
        } else {
            VentOzApp_New();
        }
        refreshWindow();
        data().OzModified = false;
        return 0;
    } catch (...) {
        return -1;
    }
}

// ------------------------------------------------------------ table entries

void VentOzApp_Show(void) {
    try {
        TOzMainForm* f = CreateOzWindow();
        f->show();
        f->raise();
        f->activateWindow();
    } catch (...) {
    }
}

void VentOzApp_ClearLog(void) {
    if (TOzMainForm* f = form())
        f->ClearLog();
}

int32_t VentOzApp_GetSelectedFace(void) {
    TOzMainForm* f = form();
    return f ? f->SelectedFace() : -1;
}

// The question comes before the file dialog, so a cancelled or failed save leaves the data in
// place. The name is stored in the settings only after the file was read.
void VentOzApp_OpenFile(void) {
    try {
        if (!VentOzApp_AskSave(true))
            return;
        const QString name = askFileName(false);
        if (name.isEmpty())
            return;
        const QString full = ExpandFileName(name);
        data().OzBranchNo = 0;
        if (loadFile(full, true))
            StoreOzFileName(full);
    } catch (...) {
    }
}

// With ask set, unmodified data returns true at once; 6 (Yes) goes on to save, 2 (Cancel) returns
// false, and another answer such as 7 returns true without saving. Without ask it saves even when
// nothing is modified.
bool VentOzApp_AskSave(bool ask) {
    try {
        if (!takeEditInProgress())
            return false;
        if (ask) {
            if (!data().OzModified)
                return true;
            const int answer = askQuestion(QStringLiteral("Сохранить данные?"));
            if (answer == ID::CANCEL)
                return false;
            if (answer != ID::YES)
                return true;
        }
        TOzMainForm* f = form();
        // The writers read the data set, so the face on screen is committed before the save. This
        // also holds for a branch, whose text OzEditModal writes once the loop has ended.
        if (f)
            f->CommitShownFace();
        if (data().OzBranchNo != 0) {
            // Cleared before the loop ends, so that OzCloseQuery finds nothing to ask about when
            // OzEditModal closes the window.
            data().OzModified = false;
            OzEndModal(true);
            return true;
        }
        if (data().OzFileName.isEmpty()) {
            const QString name = askFileName(true);
            if (name.isEmpty())
                return false;
            const QString full = ExpandFileName(withNgiExtension(name));
            if (!SaveOzFile(full))
                return false;
            // The new name is taken over only after the write succeeded; after a failure the data
            // set still has no name and the next save asks again.
            data().OzFileName = full;
            StoreOzFileName(full);
            if (f)
                f->UpdateCaption();
        } else if (!SaveOzFile(data().OzFileName)) {
            return false;
        }
        data().OzModified = false;
        return true;
    } catch (...) {
        return false;
    }
}

// Asks for a name even when the data set has one. The old name, the stored one and OzModified stay
// as they were when the dialog is cancelled or the write fails.
void VentOzApp_SaveAs(void) {
    try {
        if (!takeEditInProgress())
            return;
        const QString name = askFileName(true);
        if (name.isEmpty())
            return;
        const QString full = ExpandFileName(withNgiExtension(name));
        TOzMainForm* f = form();
        if (f)
            f->CommitShownFace();
        if (!SaveOzFile(full))
            return;
        data().OzFileName = full;
        StoreOzFileName(full);
        data().OzModified = false;
        if (f)
            f->UpdateCaption();
    } catch (...) {
    }
}

// Resets the general data and leaves exactly one face, so the list has a row to select. The
// cleared file name makes the next save ask for one.
void VentOzApp_New(void) {
    try {
        TOzConfig& c = data().OzConfig;
        c.Association.clear();
        c.Mine.clear();
        c.Town.clear();
        c.ChiefEngineer.clear();
        c.SectionChief.clear();
        c.RegNo.clear();
        c.CalcDate.clear();
        c.BoreholeNo.clear();
        c.MineName.clear();
        c.Basin = 5;
        c.H0 = 0;
        c.FormulaX.clear();
        TOzCoalface face;
        InitOzCoalface(face);
        OzMarkNewFaceEmpty(face);
        face.ID.Name = QStringLiteral("Новая");
        face.Res.State = TOzResState::None; // not calculated yet
        data().OzCoalfaces.assign(1, face);
        data().OzFileName.clear();
        refreshWindow();
    } catch (...) {
    }
}

void VentOzApp_ShowSettings(void) {
    try {
        TOzMainForm* f = form();
        if (!f)
            return;
        TOzNastr dialog(f);
        dialog.SetBigFont(f->BigFont());
        dialog.SetFonts(f->PageIsxDan, f->MemoSw, f->PageResDan);
        if (dialog.exec() == QDialog::Accepted)
            f->ApplyBigFont(dialog.GetBigFont());
        // Runs after Cancel as well as after OK, so the dialog's geometry is kept either way.
        auto s = rootSettings();
        SaveFormGeometryEx(&dialog, s.get(), QStringLiteral("OzNastr"));
    } catch (...) {
    }
}

bool VentOzApp_ChooseShearerScheme(void) {
    try {
        const int index = VentOzApp_GetSelectedFace();
        auto& faces = data().OzCoalfaces;
        if (index < 0 || index >= int(faces.size()))
            return false;
        // The dialog works on a 32-bit copy, because the face keeps the scheme in one byte. The
        // face changes only when a scheme was chosen.
        int32_t v = faces[size_t(index)].ID.ShearerScheme;
        if (!ChooseOzShearerScheme(v))
            return false;
        faces[size_t(index)].ID.ShearerScheme = uint8_t(v);
        return true;
    } catch (...) {
        return false;
    }
}

bool VentOzApp_ChooseBoreholeLining(int32_t* index) {
    try {
        // A null pointer gives false without opening the dialog.
        return index && ChooseOzBoreholeLining(*index);
    } catch (...) {
        return false;
    }
}

bool VentOzApp_ChooseDrainageWorking(int32_t* index) {
    try {
        return index && ChooseOzDrainageWorking(*index);
    } catch (...) {
        return false;
    }
}

bool VentOzApp_EditModal(int32_t branch, AWideStr* text) {
    try {
        if (!text)
            return false;
        QString t = AWideToQString(*text);
        if (!OzEditModal(branch, t))
            return false;
        // The new string is made before the old one is freed, so an exception during the
        // conversion leaves the caller's text whole. The caller owns the new string.
        AWideStr fresh = QStringToAWide(t);
        AWideStr_Free(*text);
        *text = fresh;
        return true;
    } catch (...) {
        return false;
    }
}

int32_t VentOzApp_LoadData(const AWideChar* text) {
    try {
        return VentOzApp_LoadData_Q(AWideToQString(text));
    } catch (...) {
        return -1;
    }
}

// Returns -1 without a window, without a selected face or when the typed input was refused. A 0
// says that CalculateFace was called, not what it found.
int32_t VentOzApp_CalculateSelected(void) {
    try {
        TOzMainForm* f = form();
        if (!f || f->SelectedFace() < 0)
            return -1;
        if (!f->TakeEditInProgress())
            return -1;
        f->CalculateFace(f->SelectedFace());
        return 0;
    } catch (...) {
        return -1;
    }
}

int32_t VentOzApp_SaveData(int32_t flag, AWideStr* out) {
    try {
        QString text;
        const int r = WriteNgiText(data(), flag, text);
        // Without out only the writer's code is returned; otherwise the old string is freed and
        // the caller owns the new one.
        if (out) {
            AWideStr fresh = QStringToAWide(text);
            AWideStr_Free(*out);
            *out = fresh;
        }
        return r;
    } catch (...) {
        return -1;
    }
}

// Deleting a null pointer does nothing, so a call without a window or a second call is harmless.
void DestroyOzWindow() {
    delete form().data();
    form() = nullptr;
}
