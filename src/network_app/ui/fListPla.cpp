/*
 * Finds the file of a plan position and hands it to the desktop, and finds a position on the
 * scheme. Showing starts at the selected branch, takes its position number and used kinds, and
 * passes through FindPlaDocument to OpenPlaDocument; with two or more kinds the dialog comes in
 * between and does those last two steps itself. Searching goes the other way, from a typed number
 * to a branch that is selected and centred.
 */
#include "fListPla.h"

#include "ASystem.h"
#include "AUIConstants.h"
#include "AUtils.h"
#include "CadApp.h"
#include "CadLog.h"
#include "GBranch.h"
#include "GCollFigure.h"
#include "GScene.h"
#include "PropertySheet.h"
#include "ReportFiles.h"
#include "fDrawWin.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Empty by default. SearchPlaPositionCommand tests it before the call, because calling an empty
// std::function throws.
std::function<bool(QString& text)> AskPlaPosition;

namespace {

TGCollFigure* doc() {
    return Scene ? Scene->Document.get() : nullptr;
}

// The selected figure when it is a branch.
TGBranch* selectedBranch() {
    // No document and a selection that is not a branch both end in null, so callers need one test
    // for the two cases.
    TGCollFigure* d = doc();
    return d ? d->BranchAt(d->Selected) : nullptr;
}

QString missingMessage(const QString& folder, const QString& name) {
    return QStringLiteral("Файл ") + QDir(folder).filePath(name) +
           QStringLiteral(" не найден. Проверьте путь и наличие файла. Проверьте соответствие "
                          "имени файла и вида аварии.");
}

void showError(const QString& text) {
    ShowMsgBoxSafe(text, QString(), MB::OK | MB::ICONERROR);
}

} // namespace

QString PlaKindLetter(int kind) {
    // Indexed by the kind itself: entry 0 only holds the place, so kind 2 gives "а" and kind 6
    // gives "д".
    static const char* const letters[7] = {"", " ", "а", "б", "в", "г", "д"};
    return kind >= 1 && kind <= 6 ? QString::fromUtf8(letters[kind]) : QString();
}

QString PlaDocumentName(int position, int kind) {
    // Position 12 gives "12б.doc" for kind 3, "12 .doc" with its blank for kind 1, and "12.doc"
    // for kind 0, the position's own document.
    return QString::number(position) + PlaKindLetter(kind) + QStringLiteral(".doc");
}

QString FindPlaDocument(const QString& folder, int position, int kind, QString& message) {
    message.clear();
    const QString name = PlaDocumentName(position, kind);
    // The order is the preference: for position 12 and kind 3, "12б.doc" is tried before "12.doc".
    // With kind 0 both names are the same.
    for (const QString& n : {name, PlaDocumentName(position, 0)}) {
        const QString path = QDir(folder).filePath(n);
        if (QFileInfo(path).isFile())
            return path;
    }
    // The message names the kind's document, not the fallback tried after it.
    message = missingMessage(folder, name);
    return QString();
}

void OpenPlaDocument(const QString& path, const QString& name) {
    // The document goes to the desktop as a local file: no command line is
    // built from its name.
    if (!OpenExistingDocument(path))
        showError(QStringLiteral("Проверьте наличие WinWord или файла ") + name);
}

QList<int> PlaKindsOfBranch(const TGBranch& branch) {
    QList<int> kinds;
    // Symbols is read by the kind's own number, so index 0 is skipped. The ascending order becomes
    // the order of the list rows.
    for (int k = 1; k <= 6; ++k)
        if (branch.Symbols[k].Used)
            kinds << k;
    return kinds;
}

TFormListPLA::TFormListPLA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormListPLA"));
    setWindowTitle(QStringLiteral("Выбор позиции ПЛА"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    // The size has to be fixed before the window is centred below, since the move takes half of
    // rect().
    setFixedSize(288, 146);
    ListBoxPLA = new QListWidget(this);
    ListBoxPLA->setObjectName(QStringLiteral("ListBoxPLA"));
    BitBtnShow = new QPushButton(QStringLiteral("Показать"), this);
    BitBtnShow->setObjectName(QStringLiteral("BitBtnShow"));
    // Enter then opens the current row without a click.
    BitBtnShow->setDefault(true);
    BitBtnShow->setCursor(Qt::PointingHandCursor);
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtnShow);
    buttons->addWidget(BitBtnCancel);
    buttons->addStretch(1);
    auto* all = new QHBoxLayout(this);
    all->addWidget(ListBoxPLA, 1);
    all->addLayout(buttons);
    connect(BitBtnShow, &QPushButton::clicked, this, [this] { BitBtnShowClick(); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Centred on the screen, as the system places it.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormListPLA::AddKind(int position, int kind) {
    // The kinds count from 1 and the name list from 0, so kind 1 takes the first name. Giving
    // ListBoxPLA as parent adds the item to the list, which then owns it.
    auto* item = new QListWidgetItem(QString::number(position) + AccidentKindNames.value(kind - 1),
                                     ListBoxPLA);
    // Kind and position travel with the item, so BitBtnShowClick need not read them back out of
    // the visible text.
    item->setData(Qt::UserRole, kind);
    item->setData(Qt::UserRole + 1, position);
}

void TFormListPLA::BitBtnShowClick() {
    QListWidgetItem* item = ListBoxPLA->currentItem();
    // Without a chosen row or a selected branch the click does nothing and the dialog stays open.
    if (!item || !selectedBranch())
        return;
    const int kind = item->data(Qt::UserRole).toInt();
    const int position = item->data(Qt::UserRole + 1).toInt();
    QString message;
    const QString path = FindPlaDocument(m_folder, position, kind, message);
    if (path.isEmpty()) {
        ShowMsgSafe(message);
        return; // the list stays for another choice
    }
    OpenPlaDocument(path, PlaDocumentName(position, kind));
    // The dialog closes even when the desktop could not open the document; OpenPlaDocument has
    // shown its message by then.
    accept();
}

void ShowPlaDocumentsCommand() {
    // Built before it is known whether a choice is needed: it also carries the folder for the
    // direct way below, where it is never shown.
    TFormListPLA dialog(DrawWin);
    dialog.SetFolder(GetPlaFolder());
    const TGBranch* b = selectedBranch();
    // A negative value means there is no position to show; 0 still passes.
    if (!b || b->PlaMark.Value < 0)
        return;
    const int position = b->PlaMark.Value;
    const QList<int> kinds = PlaKindsOfBranch(*b);
    for (int k : kinds)
        dialog.AddKind(position, k);
    // Only a real choice opens the dialog. The first row is made current so that the default
    // button has an item to work on.
    if (kinds.size() >= 2) {
        dialog.ListBoxPLA->setCurrentRow(0);
        dialog.exec();
        return;
    }
    // A branch without kinds asks for kind 0, the document named by the position alone.
    const int kind = kinds.isEmpty() ? 0 : kinds.first();
    QString message;
    const QString path = FindPlaDocument(dialog.Folder(), position, kind, message);
    if (path.isEmpty()) {
        ShowMsgSafe(message);
        return;
    }
    OpenPlaDocument(path, PlaDocumentName(position, kind));
}

void SearchPlaPositionCommand() {
    QString text = QStringLiteral("0");
    bool ok = false;
    if (AskPlaPosition)
        ok = AskPlaPosition(text);
    else
        text = QInputDialog::getText(DrawWin, QStringLiteral("Поиск позиции ПЛА"),
                                     QStringLiteral("Введите номер позиции ПЛА"), QLineEdit::Normal,
                                     text, &ok);
    // Blanks around the number are dropped first, so " 0 " also counts as the untouched default
    // and ends the command quietly, like an empty text or Cancel.
    text = text.trimmed();
    if (!ok || text.isEmpty() || text == QStringLiteral("0"))
        return;
    int position = 0;
    if (!TryTextToInt(text, position)) {
        showError(QStringLiteral("Номер позиции задан неверно"));
        return;
    }
    TGCollFigure* d = doc();
    int found = -1;
    // The first match by figure index wins, and a branch whose mark is hidden is passed over: if
    // figures 4 and 9 both carry position 12 but only 9 shows its mark, 9 is found.
    if (d)
        for (int i = 0; i < d->Count() && found < 0; ++i)
            if (const TGBranch* b = d->BranchAt(i))
                if (b->PlaMark.Value == position && b->PlaMark.MarkVisible)
                    found = i;
    // An index can only come from a document, so d is not null here. The selection changes before
    // the property grid is refreshed, which is then filled for the new branch.
    if (found >= 0) {
        d->Select(found);
        RefreshPropertyGrid();
        CentreViewOnFigure(*d, found, ShowAllFigures);
    } else {
        ShowMsgSafe(QStringLiteral("Позиция ПЛА не найдена"));
    }
    // Runs after a failed search too, but not after the early returns above.
    RedrawScheme();
}
