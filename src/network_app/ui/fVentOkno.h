#pragma once
// The regulator-window dialog "Расчет сопротивления окна": the resistance of
// a window of area s cut in a regulator of a working of section S.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class TAStringGrid;

// R of the window (kmu): for s / S > 0.5 (S / s - 1)^2 / (2.38 S)^2, else
// (S / s - 0.65)^2 / (2.63 S)^2. The caller makes sure 0 < s < S.
double WindowResistance(double S, double s);

// "Расчет" on the two texts (either decimal separator): the resistance as
// "%8.5f" with the user's separator, or false with the message to show
// ("Ошибка в данных" and the field for an empty, mistyped or not positive
// area).
bool WindowResistanceText(const QString& sectionText, const QString& windowText, QString& result,
                          QString& message);

class TCalcWindowDialog : public QDialog {
    Q_OBJECT
public:
    explicit TCalcWindowDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr; // branch number
    QLineEdit* Edit2 = nullptr; // name
    QLineEdit* Edit3 = nullptr; // window area
    QLineEdit* Edit4 = nullptr; // section of the working
    QLineEdit* Edit5 = nullptr; // resistance
    QPushButton* BitBtnRas = nullptr;
    QPushButton* BitBtnVyb = nullptr;
    QPushButton* BitBtnVyx = nullptr;

    void SetValues(const QString& number, const QString& name, const QString& section);
    double GetResistance() const;
    // A refused calculation empties the resistance, as does editing an area.
    void BitBtnRasClick();
    // Closes with OK only on a resistance (a number not below 0) and a
    // section that is either as shown or a number above 0; else says why.
    void BitBtnVybClick();
    // Why the dialog may not close with OK; empty when it may.
    QString AcceptProblem() const;

private:
    QString m_shownSection;
};

// The dialog on a row of the branch grid, named by its caller (the grid's
// current row follows the log and the user); on OK and unless noWrite,
// columns 15, 8 and 6 of that row take the name, the resistance and the
// section. resistance gets the dialog's value whatever the answer. True for
// OK.
bool ShowWindowResistanceDialog(const QString& okCaption, TAStringGrid& grid, int row, bool noWrite,
                                double& resistance);

// "Расчет сопротивления окна" of the menu Задачи, for the selected branch.
void RunWindowResistance();
