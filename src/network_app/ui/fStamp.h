#pragma once
// The title-block editor: the designation, the stage and sheets, the six
// signature rows and the four lists of lines (object, title, drawing name,
// organisation), laid out as the block is printed. Its controls' fonts are
// also the fonts the printed block is drawn with.

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <functional>

class QFontDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
struct TStampDataRec;
struct TStampLists;
class TStampList;

class TStampForm : public QDialog {
    Q_OBJECT
public:
    explicit TStampForm(QWidget* parent = nullptr);
    ~TStampForm() override;

    // Edit1 designation, Edit6 stage, Edit7 sheet, Edit8 sheets, Edit9..14
    // surnames, Edit15..20 roles, in the record's text order.
    QLineEdit* TextEdit(int index) const { return m_texts[index]; }
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr; // "Директор", neither stored nor printed
    QLineEdit* Edit3 = nullptr; // a fixed surname, neither stored nor printed
    QLineEdit* Edit6 = nullptr;
    QLineEdit* Edit15 = nullptr;
    QTextEdit* Memo2 = nullptr; // list X
    QTextEdit* Memo3 = nullptr; // list Y
    QTextEdit* Memo4 = nullptr; // list Z
    QTextEdit* Memo5 = nullptr; // list Q
    QPushButton* BitBtnM2 = nullptr;
    QPushButton* BitBtnM3 = nullptr;
    QPushButton* BitBtnM4 = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel
    // The note that a field's ";" or "#" became "," or "№"; takes no keys.
    QLabel* LNote = nullptr;

    // The record and lists into the controls, and back.
    void LoadFields(TStampDataRec& rec, const TStampLists& lists);
    void StoreFields(TStampDataRec& rec, TStampLists& lists) const;
    // The program's title block.
    void LoadFields();
    void StoreFields() const;

    // The lines of a memo as the lists keep them: a final line break makes
    // no line of its own, an empty memo has none.
    static QStringList MemoLines(const QTextEdit* memo);

    // The font choice of BitBtnM2..4; tests replace it (true: font chosen).
    static std::function<bool(QFont&, QWidget*)>& FontChooser();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseMemoFont(QTextEdit* memo);
    // The message that a field's ";" or "#" became "," or "№" as the file
    // holds them.
    void tellReplaced(const QString& field);
    // The message about the first field whose text will not fit its cell of
    // the printed block (or its list), or none.
    void checkFit();
    // Measures one field (0..15 the texts, 16..19 the memos) again.
    void measure(int field);
    void showNote();
    // The size each field prints at (0: nothing), and each memo's lines.
    double m_points[20] = {};
    int m_memoLines[4] = {};
    QLineEdit* m_texts[16] = {};
    QString m_replacedNote;
    QString m_fitNote;
    bool m_loading = false;
};

// The menu handler of "Штамп...": the editor, modal; 0.
int ShowStampEditor();
