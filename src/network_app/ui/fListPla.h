#pragma once
// Emergency-plan documents of a branch's plan position: the document names
// by accident kind, the list "Выбор позиции ПЛА" when the position has more
// than one kind, and the search of a position on the scheme.

#include <QDialog>
#include <QString>

#include <functional>

class QListWidget;
class QPushButton;
class TGBranch;

// The document letter of an accident kind 1..6 (a blank for kind 1); empty
// for any other kind.
QString PlaKindLetter(int kind);
// position + letter + ".doc".
QString PlaDocumentName(int position, int kind);
// The file to open in the plan folder: the kind's document, else the
// position's own; empty with the message when neither exists.
QString FindPlaDocument(const QString& folder, int position, int kind, QString& message);
// Opens a found document with the desktop's application; a failure shows
// its message.
void OpenPlaDocument(const QString& path, const QString& name);

// The accident kinds 1..6 whose flags the branch carries, in order.
QList<int> PlaKindsOfBranch(const TGBranch& branch);

class TFormListPLA : public QDialog {
    Q_OBJECT
public:
    explicit TFormListPLA(QWidget* parent = nullptr);

    QListWidget* ListBoxPLA = nullptr;
    QPushButton* BitBtnShow = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void SetFolder(const QString& folder) { m_folder = folder; }
    QString Folder() const { return m_folder; }
    // An item: the position followed by the kind's list text.
    void AddKind(int position, int kind);
    void BitBtnShowClick();

private:
    QString m_folder;
};

// "Просмотр позиции ПЛА" (btnPla): the selected branch's plan document.
void ShowPlaDocumentsCommand();

// "Найти позицию ПЛА": asks the position and selects and centres its
// principal branch.
void SearchPlaPositionCommand();
// The question of the search; false for Cancel. Unset: an input box. Tests
// replace it.
extern std::function<bool(QString& text)> AskPlaPosition;
