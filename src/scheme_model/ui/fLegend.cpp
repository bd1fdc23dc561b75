/*
 * Edits legend text in a window that is hidden on closing and used again. In the editor lines end
 * with a single newline, while files are Windows-1251 with CR LF, so loading and saving convert
 * both ways. The document's modified flag is the shared state: typing sets it, and loading,
 * saving, starting anew or an agreed close clear it. The menu commands and the close ask QuerySave
 * before they drop text, but LoadFile and SetLegendText replace it unasked, so a direct caller has
 * to ask first.
 */
#include "fLegend.h"

#include "AAtomicFile.h"
#include "ACodePage.h"
#include "ASystem.h"
#include "AUIConstants.h"
#include "AUIShell.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QPlainTextEdit>

namespace {
const QString kFilter = QStringLiteral("Условные обозначения (*.uo)");
const QString kTitle = QStringLiteral("Легенда (условные обозначения)");
} // namespace

TLegendForm::TLegendForm(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("LegendForm"));
    setWindowTitle(kTitle);
    m_editor = new QPlainTextEdit(this);
    m_editor->setObjectName(QStringLiteral("EditorUO"));
    m_editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    setCentralWidget(m_editor);

    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    file->setObjectName(QStringLiteral("FUOFile"));
    // The command is copied into the connection and so outlives this local helper, which is itself
    // used only during construction.
    auto add = [&](const char* name, const QString& text, std::function<void()> fn) {
        QAction* a = file->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [fn] { fn(); });
    };
    add("FUOFileNew", QStringLiteral("Новый"), [this] { FileNew(); });
    add("FUOFileOpen", QStringLiteral("Загрузить"), [this] { FileOpen(); });
    add("FUOFileSave", QStringLiteral("Сохранить"), [this] { FileSave(); });
    add("FUOFileSaveAs", QStringLiteral("Сохранить как"), [this] { FileSaveAs(); });
    resize(520, 420);

    // These defaults may be replaced or emptied, and each is tested before it is called: without
    // AskFileName a file command acts as cancelled, without ShowError a failure is reported only
    // by the return value. The file name is read when the dialog opens, so it starts at the
    // current file.
    AskFileName = [this](bool save) {
        return save ? QFileDialog::getSaveFileName(this, QString(), m_fileName, kFilter)
                    : QFileDialog::getOpenFileName(this, QString(), m_fileName, kFilter);
    };
    ShowError = [](const QString& text) { UIMessageBox(text, QString(), MB::ICONERROR); };
    // The question the main windows ask before their data are dropped.
    AskSave = [] {
        return ShowMsgBoxSafe(QStringLiteral("Сохранить данные?"), GetTitle(),
                              MB::YESNOCANCEL | MB::ICONQUESTION);
    };
}

bool TLegendForm::Modified() const {
    return m_editor->document()->isModified();
}

bool TLegendForm::QuerySave() {
    if (!Modified())
        return true;
    // With no one to ask, the answer is Cancel, so typed text is never dropped silently.
    switch (AskSave ? AskSave() : int(ID::CANCEL)) {
    case ID::YES:
        // A save cancelled or failed keeps the text.
        return FileSave();
    case ID::NO:
        return true;
    // Any answer other than Yes or No counts as Cancel.
    default:
        return false;
    }
}

void TLegendForm::closeEvent(QCloseEvent* event) {
    if (!QuerySave()) {
        event->ignore();
        return;
    }
    // The window is kept for the next use; what it held is dropped.
    m_editor->document()->setModified(false);
    QMainWindow::closeEvent(event);
}

void TLegendForm::SetLegendText(const QString& text) {
    // Sign texts end their lines with carriage returns.
    QString t = text;
    // The pair goes first: "a\r\nb\rc" becomes "a\nb\nc". Replacing single carriage returns first
    // would turn each pair into two line ends.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    m_editor->setPlainText(t);
    // Text put in by the program is not typed text, so QuerySave must not ask about it.
    m_editor->document()->setModified(false);
}

QString TLegendForm::LegendText() const {
    return m_editor->toPlainText();
}

void TLegendForm::FileNew() {
    if (!QuerySave())
        return;
    m_editor->clear();
    m_editor->document()->setModified(false);
    // The name is not an absolute path, so the first FileSave asks where to save instead of
    // writing into the current directory.
    m_fileName = QStringLiteral("Новый.uo");
    setWindowTitle(m_fileName);
}

bool TLegendForm::FileOpen() {
    // Asked before the file dialog. Answering No drops nothing yet: if the dialog is cancelled or
    // the file can't be opened, the text and its modified flag stay.
    if (!QuerySave())
        return false;
    const QString path = AskFileName ? AskFileName(false) : QString();
    return !path.isEmpty() && LoadFile(path);
}

// The result matters to QuerySave: false, after a cancelled dialog or a failed write, stops the
// close, new or open that asked.
bool TLegendForm::FileSave() {
    // Without a chosen file there is nowhere to save: ask for one.
    if (m_fileName.isEmpty() || !QFileInfo(m_fileName).isAbsolute())
        return FileSaveAs();
    return SaveFile(m_fileName);
}

bool TLegendForm::FileSaveAs() {
    const QString path = AskFileName ? AskFileName(true) : QString();
    return !path.isEmpty() && SaveFile(path);
}

bool TLegendForm::LoadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ShowError)
            ShowError(QStringLiteral("Не удалось открыть файл %1").arg(path));
        return false;
    }
    // Reached only with the file open, so a failure to open leaves the text, the name and the
    // title as they were.
    SetLegendText(CodePage1251::decode(f.readAll()));
    m_fileName = path;
    setWindowTitle(path);
    return true;
}

bool TLegendForm::SaveFile(const QString& path) {
    QString text = m_editor->toPlainText();
    // Restores the CR LF ends that SetLegendText took out; the editor's plain text has single
    // newlines only.
    text.replace(u'\n', QStringLiteral("\r\n"));
    QString reason;
    // On failure neither the name nor the modified flag changes, so the text still counts as
    // unsaved and the next close asks again.
    if (!WriteFileAtomically(path, CodePage1251::encode(text), &reason)) {
        if (ShowError)
            ShowError(QStringLiteral("Не удалось сохранить файл %1: %2").arg(path, reason));
        return false;
    }
    m_fileName = path;
    setWindowTitle(path);
    m_editor->document()->setModified(false);
    return true;
}

// The holder is filled on the first call and only then does parent count; later calls reuse that
// window, visible or closed.
TLegendForm* TLegendForm::ShowFor(TLegendForm*& holder, QWidget* parent,
                                  const QString& legendText) {
    if (!holder)
        holder = new TLegendForm(parent);
    // Open with typed text, it keeps that text rather than dropping it.
    if (!holder->isVisible() || !holder->Modified())
        holder->SetLegendText(legendText);
    holder->show();
    holder->raise();
    return holder;
}
