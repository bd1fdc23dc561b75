#pragma once
// The three dialogs of the heading window: the pick list `TFWybor` behind
// the "*" labels, the fonts dialog `TFNastr` and the diesel-locomotive
// library `TFBkDzv` over the file "pvdzv.pvs".

#include <QDialog>
#include <QFont>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TAStringGrid;
class TAUIStringGrid;

// ---- TFWybor -----------------------------------------------------------------

// The edit that a pick kind writes into and how many characters it takes.
struct TPvPickTarget {
    const char* Control; // null: none (kind 6, taken by the caller)
    int Chars;
};
// Kinds 1 to 17; kind 0 and others: none.
TPvPickTarget PvPickTarget(int kind);

class TFWybor : public QDialog {
    Q_OBJECT
public:
    // The edits are looked up in `owner` (the heading window) by name.
    explicit TFWybor(QWidget* owner);

    QLabel* Label1 = nullptr;
    QLabel* Label2_DEL = nullptr;
    QListWidget* sp_wyb = nullptr;
    int Kind = 0;
    QString RegistryRoot;
    static constexpr int DefaultLeft = 380;
    static constexpr int DefaultTop = 130;
    // Runs after a method of drivage was taken (kind 7).
    std::function<void()> MethodChanged;

    void SetList(const QString& title, const QStringList& items);
    void RestorePlace(const QString& root);
    void SavePlace();
    void ShowForKind(int kind);
    int ShowModalForKind(int kind);
    int ShowModalAt(int kind, int x, int y);
    void TakeChoice();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_owner;
};

// ---- TFNastr -----------------------------------------------------------------

// The font dialog; tests replace it. False when cancelled.
std::function<bool(QFont& font)>& PvChooseFontDialog();

class TFNastr : public QDialog {
    Q_OBJECT
public:
    explicit TFNastr(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // input data
    QLineEdit* Edit4 = nullptr; // results
    QLineEdit* Edit3 = nullptr; // reports
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
    QString RegistryRoot;

    // The three fonts of the heading window: read when shown, written at
    // once when one is chosen.
    std::function<QFont()> GetInputFont, GetResultsFont, GetReportsFont;
    std::function<void(const QFont&)> SetInputFont, SetResultsFont, SetReportsFont;

    void RestorePlace(const QString& root);
    void SavePlace();
    void ShowFontNames();
    bool ChooseFont(QFont& font);
};

// ---- TFBkDzv -----------------------------------------------------------------

class TFBkDzv : public QDialog {
    Q_OBJECT
public:
    // "Выбор" writes into the diesel edits of `owner` (the heading window).
    explicit TFBkDzv(QWidget* owner);
    ~TFBkDzv() override;

    QPushButton* BitBtnVybor = nullptr;
    QPushButton* BitBtnSave = nullptr;
    TAUIStringGrid* TablDzv = nullptr;
    TAStringGrid& Grid() { return *m_grid; }
    QString RegistryRoot;
    QString FileName;

    void Open(const QString& root, const QString& fileName);
    void LoadFile(const QString& fileName);
    // True when the file was written; a failure is shown. A cell that is no
    // number where a number belongs is shown and refuses the whole table.
    bool BitBtnSaveClick();
    // Fills the heading window's diesel edits from the current row and hides
    // the window; a row with a cell that is no number, or out of its range,
    // is refused with the cell shown, and nothing is filled (false).
    bool BitBtnVyborClick();
    void SavePlace();

private:
    void writeHeaders();
    // Shows the first cell of rows first to last that is refused, with its
    // message; false when there is none.
    bool refuseRows(int first, int last);
    std::unique_ptr<TAStringGrid> m_grid;
    QWidget* m_owner;
};

// The columns of the library file: the seven shown and eight kept.
inline constexpr int PvDieselColumns = 15;
inline constexpr int PvDieselShown = 7;

// Why the text cannot stand in the cell of grid row `row` (data rows from
// 2) and column `col` of the locomotive library: in a column of numbers
// (power, volume, speed, cylinders, exhaust output, NO2) a text that is no
// number or lies outside what the quantity can have, a fraction of a
// cylinder, or an empty cell or 0 where the heading's field it fills would be
// refused at the run for a heading with this locomotive (the power; the
// engine data or the NO2 its exhaust output asks for); the message names the
// row (its number from 1 and its type) and the column. Empty for a number of
// the range, an empty cell no heading needs, the type, the columns not shown
// and a row holding nothing.
QString PvDieselCellError(const TAStringGrid& grid, int col, int row, const QString& text);
// The message for the first cell of rows first to last that
// PvDieselCellError refuses, its column and row in col and row; empty when
// there is none. Rows before 2 or past the grid are not looked at.
QString PvDieselRowsError(const TAStringGrid& grid, int first, int last, int* col = nullptr,
                          int* row = nullptr);
