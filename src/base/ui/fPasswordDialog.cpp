/*
 * Builds two captioned edits over OK and Cancel at fixed coordinates. The captions start empty and
 * the title is only a default, so the caller sets lblValue1 and lblValue2 before showing and reads
 * edtValue1 and edtValue2 after the dialog closes with UIModal::Ok.
 */
#include "fPasswordDialog.h"

#include "AUIControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TDialogForm1::TDialogForm1(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DialogForm1"));
    setWindowTitle(QStringLiteral("Укажите пароль"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(221, 135);
    // A font set on the dialog passes to its children, so one call makes the labels, edits and
    // buttons bold.
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    lblValue1 = new QLabel(this);
    lblValue1->setObjectName(QStringLiteral("lblValue1"));
    lblValue1->setGeometry(8, 8, 205, 16);
    edtValue1 = new QLineEdit(this);
    edtValue1->setObjectName(QStringLiteral("edtValue1"));
    edtValue1->setGeometry(8, 26, 205, 21);
    lblValue2 = new QLabel(this);
    lblValue2->setObjectName(QStringLiteral("lblValue2"));
    lblValue2->setGeometry(8, 52, 205, 16);
    edtValue2 = new QLineEdit(this);
    edtValue2->setObjectName(QStringLiteral("edtValue2"));
    edtValue2->setGeometry(8, 70, 205, 21);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(38, 102, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(122, 102, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(UIModal::Cancel); });
}
