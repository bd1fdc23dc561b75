#pragma once
// The settings dialog of the face window: the fonts of its input pages,
// result pages and reports, and the large rows of the property box.

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TOzNastr : public QDialog {
    Q_OBJECT
public:
    explicit TOzNastr(QWidget* parent = nullptr);

    void SetBigFont(bool flag);
    bool GetBigFont() const;
    // The widgets whose fonts the dialog changes: input pages, reports
    // (the suite text) and result pages; their names are shown at once.
    void SetFonts(QWidget* initialData, QWidget* reports, QWidget* results);
    // The font dialog for the widget; on OK the widget takes the chosen name
    // and size at once, whatever the settings dialog ends with.
    bool ChooseFont(QWidget* target);

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QCheckBox* cbBigFont = nullptr;

private:
    void showNames();
    QWidget* m_initial = nullptr;
    QWidget* m_reports = nullptr;
    QWidget* m_results = nullptr;
};

// The font dialog the settings use; tests replace it. It gets the font and
// returns true with the chosen one.
using TOzFontProc = std::function<bool(QFont& font)>;
void SetOzFontProc(TOzFontProc proc);
