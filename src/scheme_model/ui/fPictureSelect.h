#pragma once
// The picture chooser "Выберите картинку": a library picture or legend sign
// of the scheme document, with a preview.

#include <QDialog>
#include <QImage>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TGCollFigure;
struct TGCustomUO;

// A sign drawn at its design size (sign units as pixels), origin at the
// centre, Y up, with its own primitives: the chooser's preview.
QImage DrawSignPreview(const TGCustomUO& sign, QSize size);

class TEnterPicForm : public QDialog {
    Q_OBJECT
public:
    explicit TEnterPicForm(const TGCollFigure* doc, QWidget* parent = nullptr);

    QRadioButton* SPic;
    QRadioButton* SUO;
    QComboBox* SelList;
    QLabel* Image1;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // Fills the list from the pictures (SPic checked) or the signs.
    void FillList();
    // Shows the selected picture or sign.
    void SelListChange();
    // What the preview shows now (null when nothing).
    QImage Preview() const { return m_preview; }

private:
    const TGCollFigure* m_doc;
    QImage m_preview;
};

// Index (0 when nothing is selected), name and kind (1 picture, 0 sign).
bool AskPictureOrSign(const TGCollFigure* doc, int& index, QString& name, uint8_t& isPicture);
// A picture's or a sign's index; -1 when nothing is selected.
bool AskPicture(const TGCollFigure* doc, int& index);
bool AskSign(const TGCollFigure* doc, int& index);
