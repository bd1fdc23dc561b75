/*
 * Asks the user for a text, font, colour or file name through modal dialogs. The Ask functions
 * share one contract: true means the choice was confirmed, false that it was cancelled. AskText
 * runs the form, whose font button calls AskFont while the form stays open.
 */
#include "fEnterText.h"

#include "AUIDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TEnterTextForm::TEnterTextForm(TGFontRec& font, QWidget* parent) : QDialog(parent), m_font(font) {
    setObjectName(QStringLiteral("EnterTextForm"));
    setWindowTitle(QStringLiteral("Введите текст"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    FontB = new QPushButton(QStringLiteral("Шрифт ..."), this);
    FontB->setObjectName(QStringLiteral("FontB"));
    // Keeps Enter on OK; an auto-default button would take the key while it has the focus.
    FontB->setAutoDefault(false);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FontB);
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(Edit1);
    box->addLayout(buttons);
    setMinimumWidth(360);
    connect(FontB, &QPushButton::clicked, this, [this] { AskFont(m_font); });
    // The code 1 is what AskText tests for; reject, Escape and closing the window give 0.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool AskText(TGFontRec& font, QString& text) {
    TEnterTextForm form(font, QApplication::activeWindow());
    if (form.exec() != 1)
        return false;
    text = form.Edit1->text();
    return true;
}

bool AskFont(TGFontRec& font) {
    // Works on copies, so a cancelled choice leaves the record untouched. Style is neither offered
    // nor changed here, unlike in AskFontRecord.
    QString name = font.FaceName();
    int size = font.Size;
    int32_t colour = font.Color;
    if (!SelectFont(name, size, colour))
        return false;
    font.SetFaceName(name);
    font.Size = size;
    font.Color = colour;
    return true;
}

bool AskFontRecord(TGFontRec& font) {
    QFont initial(font.FaceName());
    // QFont accepts only positive point sizes; otherwise the dialog opens at the default size.
    if (font.Size > 0)
        initial.setPointSize(font.Size);
    initial.setBold(font.Style & fsBold);
    initial.setItalic(font.Style & fsItalic);
    initial.setUnderline(font.Style & fsUnderline);
    initial.setStrikeOut(font.Style & fsStrikeOut);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, QApplication::activeWindow());
    if (!ok)
        return false;
    font.SetFaceName(chosen.family());
    // pointSize is -1 for a font sized in pixels, and the old size is then kept.
    if (chosen.pointSize() > 0)
        font.Size = chosen.pointSize();
    // Rebuilt from these four flags alone, so any other bit is dropped. The colour is not touched.
    font.Style = uint8_t((chosen.bold() ? fsBold : 0) | (chosen.italic() ? fsItalic : 0) |
                         (chosen.underline() ? fsUnderline : 0) |
                         (chosen.strikeOut() ? fsStrikeOut : 0));
    return true;
}

bool AskColor(AColor& colour) {
    return SelectColor(colour);
}

bool AskSaveFileName(QString& fileName) {
    const QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow());
    // Qt returns an empty name on cancel, and the caller's name then stays.
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}
