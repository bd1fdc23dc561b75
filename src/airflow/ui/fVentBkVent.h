#pragma once
// The fan library window "Справочник вентиляторов": shows and edits a fan
// library file in a grid, fits the curve through the three points of a row,
// draws a fan, and lets the network, face and heading modules pick one.

#include "FanRecords.h"
#include "VentFanLibrary.h"

#include <QDialog>

#include <memory>

class QPushButton;
class QFrame;
class TAStringGrid;
class TAUIStringGrid;
class TAbstractSettings;

class TVentBkVentForm : public QDialog {
    Q_OBJECT
public:
    explicit TVentBkVentForm(QWidget* parent = nullptr);
    // Saves the place and the column widths when it has a settings object.
    ~TVentBkVentForm() override;

    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;    // "Добавить"
    QPushButton* Button2 = nullptr;    // "Удалить"
    QPushButton* Grafic = nullptr;     // "График"
    QPushButton* Save = nullptr;       // "Сохранить"
    QPushButton* Raschet = nullptr;    // "Расчет коэф."
    QPushButton* btnOk = nullptr;      // "Выбор": closes with OK
    QPushButton* btnShowAll = nullptr; // "Показать все"
    TAUIStringGrid* TablkVent = nullptr;

    TAStringGrid& Grid() { return *m_grid; }
    const TAStringGrid& Grid() const { return *m_grid; }
    QString FileName() const { return m_fileName; }
    bool HeadingMode() const { return m_heading; }
    // Edits not yet written to the file.
    bool Modified() const { return m_modified; }

    // Place (10, 10) and size 400 x 300, the headings, the place and column
    // widths from the settings when given, then the file with the filter.
    void OpenLibrary(const QString& fileName, int filter, bool headingMode,
                     TAbstractSettings* settings);
    void WriteHeaders();
    // The reader and writer of the library file. A failed write is shown
    // and leaves the window as it was; false then.
    bool LoadFile(const QString& fileName, int filter);
    bool SaveFile(const QString& fileName);

    void GetVentilator(int row, TVentilator& fan) const;
    void GetPumpRecStr(TPumpRecStr& rec) const;
    // The fit of the current row; "Неправильно заданы точки" when the points
    // give no curve.
    bool FitFanCurve();

    void Button1Click();
    void Button2Click();
    void btnShowAllClick();
    // "Выбор": closes with OK unless a number of the current row is refused
    // (FanLibraryCellError), which is then shown.
    void btnOkClick();
    void SaveClick();
    void RaschetClick();
    void GraficClick();

    void done(int r) override;

private:
    // True when nothing unsaved would be lost: no edits, or the user let
    // them go (or saved them, when asked with the save choice).
    bool mayDiscardEdits(bool offerSave);
    // The first number cell of the rows that FanLibraryError refuses made
    // current and its message shown; false when there is none.
    bool refuseBadCell(int firstRow, int lastRow);

    std::unique_ptr<TAStringGrid> m_grid;
    TFanLibraryHidden m_hidden;
    TAbstractSettings* m_settings = nullptr;
    QString m_fileName;
    bool m_heading = false;
    bool m_modified = false;
    bool m_loading = false;
};

// The network module's, the face module's and the heading module's ways into
// the library "Ventilators.bib" of the data folder, each a modal window freed
// when it closes.
// Every line; on "Выбор" the current row into the record; true then.
bool PickFanFromLibrary(TAbstractSettings* settings, TVentilator& fan);
// The same, filling type, blade angle, A, B, C of the record.
bool PickFanRecStr(TAbstractSettings* settings, TPumpRecStr& rec);
// The library with "Выбор" disabled.
void BrowseFanLibrary(TAbstractSettings* settings);
