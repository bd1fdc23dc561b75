#pragma once
// The window of the mechanisation library "Средства механизации": browse and
// edit the library, or choose a row for a face.

#include "VentOzData.h"
#include "VentOzMech.h"

#include <QDialog>

class TAUIStringGrid;
class TAbstractSettings;

class TFsrMex : public QDialog {
    Q_OBJECT
public:
    explicit TFsrMex(QWidget* parent = nullptr);
    ~TFsrMex() override;

    // Headers, path and file (the data folder by default).
    void LoadMechLibrary(const QString& folder = QString());
    void RestoreMechWindow(TAbstractSettings* settings);
    void SaveMechWindow(TAbstractSettings* settings);
    // "Сохранить": writes the grid; a row that is refused (MechLibraryError:
    // a number, an empty range or an inverted one) or a failed write is
    // shown, and nothing is written then.
    bool SaveClick();
    // OK: closes with OK, unless the window is choosing a support and the
    // current row is refused (MechRowError), which is then shown.
    void OkClick();
    // The window chooses a support for a face.
    bool Choosing = false;

    TOzMechLibrary Library;
    TAUIStringGrid* TablSrMex = nullptr;

private:
    // A refusal: its cell made current and its message shown; false when
    // there is none.
    bool refuseCell(const QString& refused, int col, int row);
};

// Browse and edit, modal; the file changes only through "Сохранить".
void ShowMechLibrary(const QString& registryRoot, const QString& folder = QString());
// The library with the row of the name current; on OK the current row's
// name as the library keeps it (MechCellText) and its values into mech and
// name, unless the row is refused (shown). True when a row was copied.
bool ChooseMech(const QString& registryRoot, QString& name, TOzSrMex& mech,
                const QString& folder = QString());
