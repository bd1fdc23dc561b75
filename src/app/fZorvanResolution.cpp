/*
 * Loads the permit scan from the program's resources and shows it in a dialog, scaled in
 * proportion above a bottom panel with a centred OK button.
 */
#include "fZorvanResolution.h"

#include "AJpegImage.h"
#include "AUIControls.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>

QImage ResolutionPicture() {
    QFile file(QStringLiteral(":/permit/Razreshenie.jpg"));
    // An unreadable resource gives a null image; the window then opens without a picture.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeJpeg(file.readAll());
}

TResolutionForm::TResolutionForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ResolutionForm"));
    setWindowTitle(QStringLiteral("Разрешение"));
    resize(490, 613);
    Panel1 = new TUIPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->resize(490, 41);
    // The panel takes the bottom strip, and the picture, aligned as client, gets the remaining
    // area.
    SetWidgetAlign(Panel1, UIAlign::Bottom);
    OKBtn = new QPushButton(QStringLiteral("OK"), Panel1);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    auto* row = new QHBoxLayout(Panel1);
    row->addStretch();
    row->addWidget(OKBtn);
    row->addStretch();
    // Closes the dialog with the UIModal::Ok result.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    Image1 = new TUIImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStretch(true);
    Image1->setProportional(true);
    Image1->setPicture(QPixmap::fromImage(ResolutionPicture()));
    SetWidgetAlign(Image1, UIAlign::Client);
}
