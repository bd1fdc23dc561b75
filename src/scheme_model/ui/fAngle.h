#pragma once
// The angle dialog: one whole-degree value for a text figure, a branch label
// or a branch arrow, with the branch's own direction as a hint.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class TGBranch;
class TGCustomFigure;

class TAngleForm : public QDialog {
    Q_OBJECT
public:
    explicit TAngleForm(QWidget* parent = nullptr);

    QLineEdit* MaskEditAngle;
    QPushButton* BitBtnOk;
    QLabel* STParallel;

    // The edit's text as degrees; false when it is not a number.
    bool ReadAngle(double& degrees) const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void OkClick();
};

// Asks for an angle in degrees; hint >= 0 is shown as "Параллельно: " hint.
// A text that is no number keeps the dialog open with a message.
bool AskAngle(double& angle, int hint);
// A text figure's Angle, clamped to -90..90 degrees.
bool AskFigureAngle(TGCustomFigure& figure);
// The branch label's angle (LabelAngle, radians). A label that follows its
// branch opens at the branch direction and keeps following it when
// confirmed unchanged (changed stays 0).
bool AskBranchTextAngle(TGBranch& branch, uint8_t& changed);
// The branch arrow's angle, 0..359 degrees.
bool AskBranchAngle(TGBranch& branch);
// The branch's direction in whole degrees: start node to end node, for a
// polyline from its last vertex.
int BranchDirectionDegrees(const TGBranch& branch);
