#pragma once
// The legend editor: a text window over the sign text of the legend (*.uo
// files), with the menu "Файл" to start, load and save a sign file. Editing
// changes neither the sign library nor the scheme's legend text; a saved file
// takes effect when the signs are next loaded.

#include <QMainWindow>
#include <QString>

#include <functional>

class QPlainTextEdit;

class TLegendForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TLegendForm(QWidget* parent = nullptr);

    // Puts a text into the memo.
    void SetLegendText(const QString& text);
    QString LegendText() const;
    QString CurrentFileName() const { return m_fileName; }

    // The menu commands.
    void FileNew();
    bool FileOpen();
    bool FileSave();
    bool FileSaveAs();
    // Loads or saves a named file (Windows-1251); false with a message on
    // failure.
    bool LoadFile(const QString& path);
    bool SaveFile(const QString& path);

    // Asks for a file name (save: for writing); empty on Cancel. Replaceable
    // so that tests answer without a dialog.
    std::function<QString(bool save)> AskFileName;
    // Shows a failure; replaceable likewise.
    std::function<void(const QString&)> ShowError;
    // Asks "Сохранить данные?" with Yes, No and Cancel (ID:: answers);
    // replaceable likewise.
    std::function<int()> AskSave;

    // Text typed and not yet saved.
    bool Modified() const;
    // Before typed text is dropped: true when it may go (nothing typed, No,
    // or Yes and saved); false keeps it (Cancel, or the save failed).
    bool QuerySave();

    // The scheme window's command "Легенда": the editor is made once and
    // kept in holder (owned by parent), gets the scheme's legend text (unless
    // it is open with typed text, which it keeps) and is shown without
    // blocking.
    static TLegendForm* ShowFor(TLegendForm*& holder, QWidget* parent, const QString& legendText);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_editor;
    QString m_fileName;
};
