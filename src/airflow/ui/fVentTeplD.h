#pragma once
// The dialog "Расчет тепловой депрессии": the thermal depression of the
// current branch of the data grid for fire times of 10 to 150 minutes, one of
// which the user chooses into the branch's column 18.

#include "AStringGrid.h"
#include "VentTeplD.h"

#include <QDialog>

class QFont;
class QLineEdit;
class QPushButton;
class TAUIStringGrid;

class TTeplDForm : public QDialog {
    Q_OBJECT
public:
    // The edits take the branch's data; flows are in the units of the factor.
    TTeplDForm(const TBranchFireData& data, int unitsFactor, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // branch number
    QLineEdit* Edit2 = nullptr; // name
    QLineEdit* Edit3 = nullptr; // length, m
    QLineEdit* Edit4 = nullptr; // section, m2
    QLineEdit* Edit5 = nullptr; // inclination, degrees
    QLineEdit* Edit6 = nullptr; // flow before the fire
    TAUIStringGrid* TablTeplDepr = nullptr;
    QPushButton* BitBtnRas = nullptr;
    QPushButton* BitBtnVyb = nullptr;
    QPushButton* BitBtnVyx = nullptr;

    TAStringGrid& Grid() { return m_grid; }

    // "Расчет": column 1 over the times; the current cell goes to 90 minutes.
    // A field that is empty, no number or out of range, and a refused
    // calculation, leave column 1 empty. Editing the length, section,
    // inclination or flow empties it too.
    void BitBtnRasClick();
    // "Выбор": closes with OK.
    void BitBtnVybClick();
    void BitBtnVyxClick();
    // The computed depression of the current time row; empty when that row
    // holds none.
    QString ChosenDepression() const;

private:
    void ClearDepressions();

    TAStringGrid m_grid;
    int m_units = 1;
};

// What the user chose in the dialog: the depression of the current time row
// (as shown) and the edits' texts.
struct TThermalChoice {
    QString Depression;
    QString Name, Inclination, Length, Section;
    // The dialog took the inclination from the heights and the user left it
    // as it was: the program's figure, worked out again at every run.
    bool InclinationWorkedOut = false;
};

// Runs the dialog for a row of the branch grid, with the data grid's font,
// and leaves the grid alone. True on "Выбор" with a computed value.
bool ChooseThermalDepression(const TAStringGrid& branches, int row, int unitsFactor,
                             const QFont& gridFont, QWidget* parent, TThermalChoice& choice);

// The dialog of the command "Расчет тепловой депрессии выработки" for a row of
// the branch grid. On "Выбор" with a computed value that value goes into
// column 18 (name, length, inclination and section where those are empty)
// and the answer is true; otherwise the row is left alone.
bool ThermalDepressionDialog(TAStringGrid& branches, int row, int unitsFactor,
                             const QFont& gridFont, QWidget* parent = nullptr);
