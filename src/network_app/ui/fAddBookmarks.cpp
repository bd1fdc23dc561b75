/*
 * Asks for the name of a favourite in a small modal dialog and passes the edited text back through
 * the caller's string, which is both the starting value and the result.
 */
#include "fAddBookmarks.h"

#include "fDrawWin.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAddBookForm::TAddBookForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddBookForm"));
    setWindowTitle(QStringLiteral("Добавление в избранное"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    resize(551, 68);
    auto* text = new QLabel(QStringLiteral("Данный файл будет добавлен в папку избранное"), this);
    auto* label = new QLabel(QStringLiteral("Имя"), this);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    BitBtnOk = new QPushButton(QStringLiteral("Добавить"), this);
    BitBtnOk->setObjectName(QStringLiteral("BitBtnOk"));
    BitBtnOk->setDefault(true);
    BitBtnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    // Created without a parent; addLayout below hands it to the dialog's main layout, which then
    // owns it.
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(EditName, 1);
    row->addWidget(BitBtnOk);
    row->addWidget(BitBtnCancel);
    auto* all = new QVBoxLayout(this);
    all->addWidget(text);
    all->addLayout(row);
    connect(BitBtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool AskFavouriteName(QString& name) {
    // Without owner, centred on the scheme window as its owner would place it.
    TAddBookForm form;
    form.EditName->setText(name);
    // With no scheme window, Qt places the form. Otherwise half the form's size is subtracted: at
    // 551 x 68 its centre is (275, 33), so a window centred on (800, 500) puts the corner at (525,
    // 467).
    if (DrawWin)
        form.move(DrawWin->geometry().center() - form.rect().center());
    // Cancel, Esc or closing the form leaves name untouched.
    if (form.exec() != QDialog::Accepted)
        return false;
    // Taken as typed, without trimming, so name can come back empty.
    name = form.EditName->text();
    return true;
}
