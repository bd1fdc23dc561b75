#include "fAngle.h"

#include "AUIConstants.h"
#include "AUIShell.h"
#include "GBranch.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr double kDegPerRad = 180.0 / std::numbers::pi;

// Either decimal separator, blanks around.
bool ParseNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}
} // namespace

TAngleForm::TAngleForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AngleForm"));
    setWindowTitle(QStringLiteral("Введите заданный угол"));
    // No border icons: only the title.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    MaskEditAngle = new QLineEdit(this);
    MaskEditAngle->setObjectName(QStringLiteral("MaskEditAngle"));
    BitBtnOk = new QPushButton(QStringLiteral("Ок"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    STParallel = new QLabel(this);
    STParallel->setObjectName(QStringLiteral("STParallel"));
    auto* row = new QHBoxLayout;
    row->addWidget(MaskEditAngle, 1);
    row->addWidget(BitBtnOk);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addWidget(STParallel);
    setMinimumWidth(260);
    connect(BitBtnOk, &QPushButton::clicked, this, &TAngleForm::OkClick);
}

bool TAngleForm::ReadAngle(double& degrees) const {
    return ParseNumber(MaskEditAngle->text(), degrees);
}

void TAngleForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    MaskEditAngle->setFocus();
    MaskEditAngle->selectAll();
}

void TAngleForm::OkClick() {
    double v = 0;
    if (!ReadAngle(v)) {
        UIMessageBox(QStringLiteral("Недопустимое значение"), QString(), MB::OK | MB::ICONERROR);
        MaskEditAngle->setFocus();
        MaskEditAngle->selectAll();
        return;
    }
    done(1);
}

namespace {

// Shows the angle as the whole degrees `shown`; confirmed without an edit,
// the angle keeps every digit it had (the rounding on the screen is not
// taken back); a typed angle is taken, also one that reads as shown.
bool askShownAngle(double& angle, int shown, int hint) {
    TAngleForm form(QApplication::activeWindow());
    const QString shownText = QString::number(shown);
    form.MaskEditAngle->setText(shownText);
    if (hint >= 0)
        form.STParallel->setText(QStringLiteral("Параллельно: %1").arg(hint));
    if (form.exec() != 1)
        return false;
    if (!form.MaskEditAngle->isModified() && form.MaskEditAngle->text().trimmed() == shownText)
        return true;
    double v = angle;
    if (!form.ReadAngle(v))
        return false;
    angle = v;
    return true;
}

} // namespace

bool AskAngle(double& angle, int hint) {
    return askShownAngle(angle, RoundEven(angle), hint);
}

bool AskFigureAngle(TGCustomFigure& figure) {
    double a = figure.Angle;
    if (!askShownAngle(a, RoundEven(figure.Angle), -1))
        return false;
    figure.Angle = std::clamp(a, -90.0, 90.0);
    return true;
}

int BranchDirectionDegrees(const TGBranch& branch) {
    TGPoint a, b;
    branch.LabelSegment(a, b);
    return RoundEven(DirectionAngle(a, b) * kDegPerRad);
}

bool AskBranchTextAngle(TGBranch& branch, uint8_t& changed) {
    int hint = BranchDirectionDegrees(branch);
    // A label that follows its branch shows the branch's direction, so that
    // an unchanged OK does not pin it at a meaningless -57 degrees.
    const bool follows = branch.LabelAngle == -1.0;
    const int shown = follows ? hint : RoundEven(branch.LabelAngle * kDegPerRad) % 360;
    if (hint < 0)
        hint += 360;
    const double exact = follows ? shown : branch.LabelAngle * kDegPerRad;
    double a = exact;
    if (!askShownAngle(a, shown, hint))
        return false;
    if (a == exact) {
        // Confirmed as shown: a following label keeps following; a placed
        // one keeps its angle.
        if (!follows && !branch.OwnNameLabel) {
            branch.OwnNameLabel = 1;
            changed = 1;
        }
        return true;
    }
    branch.LabelAngle = a / kDegPerRad;
    branch.OwnNameLabel = 1;
    changed = 1;
    return true;
}

bool AskBranchAngle(TGBranch& branch) {
    int shown = RoundEven(branch.ArrowMark.MarkAngle * kDegPerRad) % 360;
    if (shown < 0)
        shown += 360;
    int hint = BranchDirectionDegrees(branch);
    if (hint < 0)
        hint += 360;
    const double exact = branch.ArrowMark.MarkAngle * kDegPerRad;
    double a = exact;
    if (!askShownAngle(a, shown, hint))
        return false;
    if (a == exact)
        branch.ArrowFollowsBranch = 0; // pinned where it stands
    else
        branch.SetArrowAngle(a);
    return true;
}
