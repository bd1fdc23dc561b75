#pragma once
// The library of ventilation devices: "Библиотека вент. устройств". Edit
// mode from the menu Справочники; pick mode from the branch table, where
// "Выбор" returns the resistance and coefficient of the current row.

#include <QDialog>
#include <QFont>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QPushButton;
class TAStringGrid;
class TAUIStringGrid;
class TAbstractSettings;

class TBiblVUForm : public QDialog {
    Q_OBJECT
public:
    explicit TBiblVUForm(QWidget* parent = nullptr);
    // Stores the placement when it was given a settings store.
    ~TBiblVUForm() override;

    QPushButton* OKBtn = nullptr;     // "Выбор", pick mode only
    QPushButton* SaveBtn = nullptr;   // "   Сохранить"
    QPushButton* CancelBtn = nullptr; // "Отмена"
    TAUIStringGrid* TablBiblVU = nullptr;

    TAStringGrid& Grid() { return *m_grid; }
    QString FileName() const { return m_fileName; }

    void LoadFile(const QString& fileName);
    // Columns as wide as their texts and the window at 50, 50, as large as
    // shows them, every device and the buttons, within the screen: how it
    // opens until the user places it (RestorePlacement).
    void FitToContents();
    // Writes the grid to the remembered file and closes as Cancel; a failed
    // write is shown and the window stays open (false).
    bool SaveBtnClick();
    // The grid differs from the file as loaded or last saved.
    bool Modified() const;
    // Closing with edits not saved ("Выбор", "Отмена", the window's close
    // box) asks whether to save them first; Cancel keeps the window open.
    void done(int r) override;
    void RestorePlacement(TAbstractSettings* settings);
    void StorePlacement(TAbstractSettings* settings);
    void SetSettings(TAbstractSettings* settings) { m_settings = settings; }

private:
    // Checks and writes the grid to the remembered file; false (shown) when
    // refused or failed.
    bool saveFile();

    std::unique_ptr<TAStringGrid> m_grid;
    QWidget* m_panel = nullptr; // the buttons
    TAbstractSettings* m_settings = nullptr;
    QString m_fileName;
    QList<QStringList> m_saved; // the rows as loaded or last saved
};

// Edit mode: the library on the file, modal.
void ShowVentDeviceLibrary(const QString& fileName, TAbstractSettings* settings, const QFont& font);
// Pick mode: true when the window closed with "Выбор"; the texts of columns
// 1 and 2 of the current row, unchanged.
bool PickVentDevice(const QString& fileName, TAbstractSettings* settings, const QFont& font,
                    QString& resistance, QString& coefficient);

// Tests replace the modal run of the window (it gets the window shaped and
// loaded and returns the dialog result); unset: exec().
extern std::function<int(TBiblVUForm&)> RunVentDeviceLibraryWindow;
