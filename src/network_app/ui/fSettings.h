#pragma once
// The scheme settings dialog "Настройка": the scheme's display settings and
// views, its layers, working types and seams, the folders, the printed
// columns of the table reports and the calculation settings.
//
// Fonts, colours and the three tables change the document at once (also when
// the dialog is then cancelled); everything else is applied by "Принять".

#include <QByteArray>
#include <QDialog>
#include <QHash>
#include <QString>
#include <QVector>

#include <array>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TAbstractSettings;
class TGCollFigure;
struct TGFontRec;

class TSettingsForm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsForm(TGCollFigure* doc, QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    // "Общие"
    QLabel* LBackColor;
    QPushButton* BBackColor;
    QSpinBox *UDArrowSize, *UDNodeSize, *UDSignSize, *UDDataOffset, *UDGridStep;
    QCheckBox *CBPositive, *CBNegativeNodes, *CBDrawPictures, *CBJunctions;
    QLabel *LNamesFont, *LNodeNumberFont, *LBranchNumberFont, *LDataFont;
    QPushButton *BNamesFont, *BNodeNumberFont, *BBranchNumberFont, *BDataFont;
    QSpinBox *UDArrowScale, *UDArrowShift;
    QCheckBox* CBArrowInside;
    // "Виды схем"
    QComboBox* CBSchemeKind;
    QCheckBox* CBView[8];
    QComboBox* CBViewLineType;
    QSpinBox *UDViewWidth, *UDViewPenWidth;
    QLabel* LViewColor;
    QPushButton* BViewColor;
    QListWidget* CLBLayers;
    // "Расчетные данные"
    QCheckBox *CBFlow, *CBLength, *CBSection, *CBVelocity, *CBConcentration, *CBFrame;
    QLabel* LFrameColor;
    QPushButton* BFrameColor;
    QSpinBox* UDLeaderLength;
    // "Пути"
    QLineEdit *EPhotoFolder, *EPlaFolder;
    QPushButton *BPhotoFolder, *BPlaFolder;
    // "Слои (Коммуникации)"
    QListWidget* LBLayers;
    QPushButton *BAddLayer, *BDeleteLayer, *BSaveLayer;
    QLineEdit* ELayerName;
    QComboBox* CBLayerLineType;
    QSpinBox *UDLayerWidth, *UDLayerPenWidth;
    QLabel* LLayerColor;
    QPushButton* BLayerColor;
    // "Параметры расчета"
    QRadioButton *RBUnits[2], *RBPrecision[3], *RBVertical[3];
    QLineEdit *ERVentOst, *ERRegAv, *EMinUgol, *ETPog;
    // "Таблица"
    QCheckBox* ColumnChecks[23];
    QLineEdit* ColumnWidths[23];
    // "Типы ветвей"
    QListWidget* LBTypes;
    QPushButton *BAddType, *BDeleteType, *BSaveType;
    QLineEdit* ETypeName;
    QComboBox* CBTypeLineType;
    QLabel* LTypeColor;
    QPushButton* BTypeColor;
    QButtonGroup* RGBalance;
    // "Пласты"
    QListWidget* LBSeams;
    QPushButton *BAddSeam, *BDeleteSeam, *BSaveSeam;
    QLineEdit* ESeamName;
    QLabel* LSeamColor;
    QPushButton* BSeamColor;

    QPushButton* OKBtn;     // "Принять"
    QPushButton* CancelBtn; // "Отмена"

    void FillSettingsControls();
    void FillColumnControls();
    // False, with the names of the fields, when a width is not a number.
    bool ReadColumnControls(QStringList* bad = nullptr);
    void LoadSchemeView(int kind);
    void StoreSchemeView(int kind);
    // The applying steps of "Принять"; false (nothing applied) with a
    // message naming the field when a number field holds no number.
    bool Apply();
    // Writes the printed columns and the calculation fields as shown.
    void SaveSchemeSettings(TAbstractSettings* settings);

    // The message naming the first field that is not a number, or whose
    // calculation value lies outside its range; empty when all hold.
    QString InvalidNumberField() const;

    int RememberedKind() const { return m_kind; }

private:
    QWidget* buildGeneralPage();
    QWidget* buildViewsPage();
    QWidget* buildDataPage();
    QWidget* buildPathsPage();
    QWidget* buildLayersPage();
    QWidget* buildCalcPage();
    QWidget* buildColumnsPage();
    QWidget* buildTypesPage();
    QWidget* buildSeamsPage();
    // What the fields of a list page hold; a field the page lacks stays as
    // it starts.
    struct TRecordFields {
        QString Name;
        int LineType = 0, Width = 0, PenWidth = 0, Balance = -1;
        int32_t Color = 0;
        bool operator==(const TRecordFields&) const = default;
    };
    // The record a list page's fields show, and what they showed then.
    struct TRecordPage {
        int Shown = -1;
        TRecordFields Loaded;
    };
    enum { kLayerPage, kTypePage, kSeamPage, kRecordPageCount };

    void chooseFont(TGFontRec& font, QLabel* label);
    void showLayer(int i);
    void showType(int i);
    void showSeam(int i);
    TRecordFields recordFields(int page) const;
    // The page's fields now show record i.
    void recordShown(int page, int i);
    // What was typed on the page for the record it shows goes into that
    // record, field by field: a field left as shown keeps the stored value.
    void storeTyped(int page);
    void storeTypedOnEveryPage();
    void kindChanged(int kind);
    void accepting();

    // What the page "Виды схем" shows of a view.
    struct TViewFields {
        int LineType = 0, Width = 0, PenWidth = 0;
        int32_t Color = 0;
        std::array<bool, 8> Flags{};
        QVector<bool> Layers;
        bool operator==(const TViewFields&) const = default;
    };
    TViewFields viewFields() const;
    // What a number field gives the document: the stored value while the
    // field shows what it was filled with (a value out of its range too).
    int spinValue(const QSpinBox* s, int stored) const;

    TGCollFigure* m_doc;
    int m_kind = 0;
    // The view the page showed when loaded, and what it showed of it.
    int m_viewKind = -1;
    TViewFields m_viewLoaded;
    QHash<const QSpinBox*, int> m_spinsFilled;
    TRecordPage m_pages[kRecordPageCount];
    // What a save would have written when the dialog was filled.
    QByteArray m_savedBefore;
};

// The dialog over the scene's document, applied on "Принять"; 0.
int ShowSettingsDialog();
