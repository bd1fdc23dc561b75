#pragma once
// The dialog of the ventilation scheme code of an extraction section: six
// lists, one per position of the code.

#include "VentOzData.h"

#include <QDialog>

class QListWidget;
class TAbstractSettings;

extern const QString SchemeLetters2; // "ВМК"
extern const QString SchemeLetters4; // "внг"
extern const QString SchemeLetters5; // "вп"

class TOzVentSchemaForm : public QDialog {
    Q_OBJECT
public:
    explicit TOzVentSchemaForm(QWidget* parent = nullptr);

    // Selects in each list the item of the code (nothing for an unknown letter).
    void ShowCode(const TOzSchemeCode& code);
    // All six positions from the selections, a list without one as item 0.
    void ReadCode(TOzSchemeCode& code) const;

    QListWidget* List[6] = {};
};

// The dialog with the settings store; true and the code rewritten on OK.
bool SchemeCodeDialog(TOzSchemeCode& code, TAbstractSettings* settings);
// The same with a store of the key prefix.
bool EditSchemeCode(TOzSchemeCode& code, const QString& registryRoot);
