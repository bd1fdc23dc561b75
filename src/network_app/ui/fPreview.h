#pragma once
// The print preview: the first page of the tiling, shown maximised under an
// empty strip.

#include <QDialog>

class QLabel;
class QWidget;

class TFormPreView : public QDialog {
    Q_OBJECT
public:
    explicit TFormPreView(QWidget* parent = nullptr);

    QWidget* Panel1;
    QLabel* Image1;
};
