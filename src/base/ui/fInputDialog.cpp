/*
 * Builds a prompt, a one-line edit and two buttons at fixed coordinates. The caller fills Memo and
 * Edit1 before showing and reads Edit1 after the dialog closes with UIModal::Ok.
 */
#include "fInputDialog.h"

#include "AUIControls.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

TInputForm::TInputForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("InputForm"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(277, 138);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setGeometry(0, 0, 277, 49);
    Memo->setReadOnly(true);
    Memo->setFrameShape(QFrame::NoFrame);
    QPalette pal = Memo->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    Memo->setPalette(pal);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(12, 66, 249, 21);
    QFont f = Edit1->font();
    f.setPixelSize(13);
    Edit1->setFont(f);
    // Letters are upper-cased as they are typed; text set by the program stays.
    connect(Edit1, &QLineEdit::textEdited, this, [this](const QString& text) {
        // setText moves the cursor to the end, so a letter typed in the middle of a word would
        // throw it there; the position is saved and put back. setText emits textChanged but not
        // textEdited, so this handler does not call itself.
        int pos = Edit1->cursorPosition();
        Edit1->setText(text.toUpper());
        Edit1->setCursorPosition(pos);
    });

    auto* bottom = new QFrame(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    // The strip fills the last 33 of the 138 pixels, from y 105.
    bottom->setGeometry(0, 138 - 33, 277, 33);
    btnOk = new QPushButton(QStringLiteral("OK"), bottom);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(110, 4, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), bottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(192, 4, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(UIModal::Cancel); });
}
