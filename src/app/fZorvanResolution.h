#pragma once
// The permit window: the stored scan of the permit for the program's use.

#include <QDialog>

class QPushButton;
class TUIImage;

class TResolutionForm : public QDialog {
    Q_OBJECT
public:
    explicit TResolutionForm(QWidget* parent = nullptr);

    TUIImage* Image1 = nullptr;
    QWidget* Panel1 = nullptr;
    QPushButton* OKBtn = nullptr;
};

// The permit picture stored in the program, decoded.
QImage ResolutionPicture();
