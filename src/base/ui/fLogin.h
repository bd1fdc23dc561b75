/*
 * The public edits are the interface: edtUserName may be filled before the show, and both are read
 * after an OK.
 */
#pragma once
// The login window: user name and password.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TLoginForm : public QDialog {
    Q_OBJECT
public:
    explicit TLoginForm(QWidget* parent = nullptr);

    QLineEdit* edtUserName = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* cbRemember = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
