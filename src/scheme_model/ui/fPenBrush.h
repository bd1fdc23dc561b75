#pragma once
// The pen-and-brush dialog "Цвет, стиль" of a figure, and the colour swatch
// (a label whose background is the colour) that it shares with the scheme
// settings.

#include "GTypes.h"

#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The swatch takes the colour as background; its caption is white on black
// and black on any other colour.
void ShowColorSwatch(QLabel* swatch, AColor colour);
// A framed swatch label, white at first.
QLabel* CreateColorSwatch(QWidget* parent, const QString& name, const QString& caption);
AColor SwatchColor(const QLabel* swatch);
// The colour dialog from the swatch's colour; on OK the swatch shows the
// choice.
bool ChooseSwatchColor(QLabel* swatch);

class TPenBrushDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPenBrushDlg(QWidget* parent = nullptr);

    QComboBox* ComboPenStyle;
    QPushButton* ButtonPenColor;
    QLabel* LPenColor;
    QSpinBox* UpDownPenWidth;
    QGroupBox* GroupBox2;
    QComboBox* ComboBrushStyle;
    QPushButton* ButtonBrushColor;
    QLabel* LBrushColor;
    QLabel* LPlaColor;
    QSpinBox* UpDownLineWidth;
    QComboBox* ComboTypeLine;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // The fill group is for a double line with fill only.
    void ComboTypeLineChange();
};

bool AskPenBrush(uint8_t& useDefault, int32_t& penWidth, int32_t& lineWidth, uint8_t& lineType,
                 AColor& penColor, AColor& brushColor, AColor planColor, uint8_t& penStyle,
                 uint8_t& brushStyle);
