#pragma once
// The text dialog of the text tool and the font, colour and file-name
// questions of the scheme editor.

#include "GGeometry.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

class TEnterTextForm : public QDialog {
    Q_OBJECT
public:
    // The form works on the given font: "Шрифт ..." changes it at once.
    explicit TEnterTextForm(TGFontRec& font, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QPushButton* FontB;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    TGFontRec& m_font;
};

// A new text. A font chosen through "Шрифт ..." stays chosen also when the
// text is cancelled.
bool AskText(TGFontRec& font, QString& text);
// Face name, size and colour of a font.
bool AskFont(TGFontRec& font);
// Face name (cut to 31 characters), size and style of a text figure's font;
// character set, colour and pitch pass through.
bool AskFontRecord(TGFontRec& font);
bool AskColor(AColor& colour);
// A plain save dialog; the chosen full name.
bool AskSaveFileName(QString& fileName);
