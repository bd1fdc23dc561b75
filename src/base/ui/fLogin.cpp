/*
 * Builds the login window at fixed coordinates and, on showing, puts the cursor where typing is
 * needed. It checks nothing itself: the buttons only close it with a UIModal code, and the caller
 * reads the name and password from the public edits.
 */
#include "fLogin.h"

#include "AUIControls.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TLoginForm::TLoginForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("LoginForm"));
    setWindowTitle(QStringLiteral("Подключение к базе данных"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(248, 118);
    auto* l1 = new QLabel(QStringLiteral("Имя пользователя:"), this);
    l1->setGeometry(8, 12, 120, 16);
    edtUserName = new QLineEdit(this);
    edtUserName->setObjectName(QStringLiteral("edtUserName"));
    edtUserName->setGeometry(130, 8, 110, 21);
    auto* l2 = new QLabel(QStringLiteral("Пароль пользователя:"), this);
    l2->setGeometry(8, 40, 120, 16);
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setGeometry(130, 36, 110, 21);
    edtPassword->setEchoMode(QLineEdit::Password);
    cbRemember = new QCheckBox(QStringLiteral("Запомнить пароль"), this);
    cbRemember->setObjectName(QStringLiteral("cbRemember"));
    cbRemember->setGeometry(8, 60, 200, 16);
    // Hidden explicitly, so showing the dialog does not bring it up with the other children; its
    // state can still be read and set.
    cbRemember->hide(); // never shown
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setGeometry(84, 86, 75, 25);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(165, 86, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, [this] { done(UIModal::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(UIModal::Cancel); });
}

// A name filled in before the show sends the focus to the password; with an empty name the
// dialog's own choice of focus stands. The test runs at each show, so a reused window is handled
// too.
void TLoginForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!edtUserName->text().isEmpty())
        edtPassword->setFocus();
}
