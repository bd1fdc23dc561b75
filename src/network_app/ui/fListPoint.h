#pragma once
// "Список ветвей": the face and dead-end branches of the branch grid, from
// which the route windows take the branch a route starts from.

#include <QDialog>
#include <QString>

class TAStringGrid;
class TAUIStringGrid;

class TFormListPoint : public QDialog {
    Q_OBJECT
public:
    explicit TFormListPoint(QWidget* parent = nullptr);

    TAUIStringGrid* List = nullptr;
    // The list's own grid: a header row, then one row per face or dead-end
    // branch and an empty last row.
    TAStringGrid& Rows() const;
    // Refills the list from the branch grid.
    void Fill(const TAStringGrid& branches);
};

// The list window of the run (made on first use), filled anew from the
// branch grid: a route may not start from a branch of a scheme closed since.
TFormListPoint* ShowFaceBranchList(const TAStringGrid& branches);
// The list shown modally; on OK text is the chosen row's number, a blank and
// its working's name. True for OK on a branch's row. A list without any
// branch is not shown: a box says why it is empty and where a branch is
// picked instead.
bool PickFaceBranch(QString& text, const TAStringGrid& branches);
// Frees the kept window (the scheme window's end).
void FreeFaceBranchList();
