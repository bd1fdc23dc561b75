/*
 * Shows the modal about box over the active window, with an added button that opens the permit
 * window on top of it.
 */
#include "ZorvanAbout.h"

#include "AUIShell.h"
#include "fAbout.h"
#include "fZorvanResolution.h"

#include <QApplication>
#include <QPushButton>

void ShowAboutProc() {
    ShowAboutWithResolution();
}

void ShowAboutWithResolution() {
    TAboutForm about(QApplication::activeWindow());
    about.Setup(UI_AboutBoxWidth(), UI_AboutBoxHeight());
    QPushButton* permit = about.AddButton(
        160, 100,
        [&about] {
            TResolutionForm form(&about);
            form.exec();
        },
        QStringLiteral("Разрешение"));
    permit->setObjectName(QStringLiteral("ResolutionBtn"));
    // Blocks until the box closes, so the button's reference to the local form stays valid.
    about.exec();
}
