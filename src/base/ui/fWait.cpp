/*
 * Lays out a small tool window with a bold centred message above a progress bar, at fixed
 * positions that do not follow a resize.
 */
#include "fWait.h"

#include <QLabel>
#include <QProgressBar>

TWaitForm::TWaitForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WaitForm"));
    // Flags given here replace the default ones, so no close button is requested.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint);
    resize(386, 76);
    lblText = new QLabel(QStringLiteral("Подождите"), this);
    lblText->setObjectName(QStringLiteral("lblText"));
    lblText->setGeometry(0, 2, 386, 20);
    lblText->setAlignment(Qt::AlignCenter);
    QFont f = lblText->font();
    f.setBold(true);
    f.setPixelSize(15);
    lblText->setFont(f);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setGeometry(16, 24, 353, 17);
    ProgressBar->setTextVisible(false);
}
