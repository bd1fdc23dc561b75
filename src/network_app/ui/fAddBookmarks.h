#pragma once
// "Добавление в избранное": the name under which a file joins the favourites.

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TAddBookForm : public QDialog {
    Q_OBJECT
public:
    explicit TAddBookForm(QWidget* parent = nullptr);

    QLineEdit* EditName = nullptr;
    QPushButton* BitBtnOk = nullptr;
    QPushButton* BitBtnCancel = nullptr;
};

// The form with the name; on OK the edited name. True for OK.
bool AskFavouriteName(QString& name);
