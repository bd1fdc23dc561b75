#pragma once
// The pick lists of the face window: one dialog with a title and a list, and
// the procedures that fill it for each coded input of the face.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
struct TOzConfig;

class TOzChoiseForm : public QDialog {
    Q_OBJECT
public:
    explicit TOzChoiseForm(QWidget* parent = nullptr);
    ~TOzChoiseForm() override;

    void SetRegistryRoot(const QString& root) { m_root = root; }
    void SetTitle(const QString& title);
    void SetItems(const QStringList& items, int preselect);
    // The selected line; -1 when none.
    int Selected() const;

    QLabel* Label1 = nullptr;
    QListWidget* sp_wyb = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_root;
};

// Shows the list modally; the chosen line, or -1 after Cancel or when no line
// was selected (then nothing changes, as for Cancel).
int RunOzChoice(const QString& title, const QStringList& items, int preselect = -1);
// Tests answer the lists through this procedure instead of the dialog.
using TOzChoiceProc = std::function<int(const QString& title, const QStringList& items, int preselect)>;
void SetOzChoiceProc(TOzChoiceProc proc);

// The lists. A Boolean is true when a line was chosen; the value is changed
// only then.
bool ChooseOzDrainageWorking(int32_t& index);
bool ChooseOzRemovalMethod(int32_t& value);
// The line of a mine preset: the formula (at most 20 characters after the
// first ";") and the mine's name (before it, at most 64); the last line
// gives the mine up (the mine empty, the formula as passed in).
bool ChooseOzGasFormula(QString& formula, QString& mine);
bool ChooseOzInflowPlace(int32_t& value);
bool ChooseOzDriftPlacement(QString& text);
bool ChooseOzChamberPlace(int32_t& value);
bool ChooseOzMiningDirection(int32_t& index);
bool ChooseOzLoadLimit(int32_t& code);
bool ChooseOzUnits(QString& text);
bool ChooseOzRoofRocks(QString& text);
bool ChooseOzGasBasis(int32_t& code);
bool ChooseOzSuiteFlag(int32_t& index);
bool ChooseOzBoreholeLining(int32_t& index);
bool ChooseOzWinningMeans(int32_t& index);
bool ChooseOzMiningSystem(QString& text);
bool ChooseOzShearerScheme(int32_t& index);
bool ChooseOzRoofControl(QString& text);

extern const QStringList OzGasFormulaLines;
// The last line of that list: no mine, the formula and H0 as typed.
extern const QString OzGasFormulaOwnLine;
