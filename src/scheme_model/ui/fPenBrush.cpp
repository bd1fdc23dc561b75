/*
 * Lets the user set a figure's pen and fill in a modal dialog, and writes the choice into the
 * caller's variables only after OK. Until then a colour lives in its swatch label, as the
 * background for the eye and as an exact number in a property, from which it is read back. The
 * rows of the combo boxes stand for stored codes, so their order must not change: the style rows
 * count from 0, the line types from 1. The line type also decides whether the fill group can be
 * used.
 */
#include "fPenBrush.h"

#include "AUIControls.h"
#include "AUIDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>


namespace {
// ShowColorSwatch writes this property and SwatchColor reads it; both must use the same key.
const char* const kColorProperty = "swatchColor";

QSpinBox* widthBox(QWidget* parent, const char* name) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QString::fromLatin1(name));
    // The box clamps what it is given, so a width of 1500 is shown as 1000 and comes back as 1000
    // after OK.
    s->setRange(0, 1000);
    return s;
}

QLabel* swatch(QWidget* parent, const char* name, const QString& caption) {
    return CreateColorSwatch(parent, QString::fromLatin1(name), caption);
}

QPushButton* dots(QWidget* parent, const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button with the focus would otherwise take the Enter key; this leaves it
    // to OK.
    b->setAutoDefault(false);
    b->setFixedWidth(32);
    return b;
}

// A code without a row selects nothing rather than a wrong row: among the eight fill styles 7
// selects the last one, 8 and above none.
void selectIfIn(QComboBox* combo, int value) {
    combo->setCurrentIndex(value >= 0 && value < combo->count() ? value : -1);
}
} // namespace

void ShowColorSwatch(QLabel* swatch, AColor colour) {
    QPalette p = swatch->palette();
    // The Window colour is painted only because CreateColorSwatch turns on autoFillBackground; a
    // label without it would keep its old look.
    p.setColor(QPalette::Window, AColorToQColor(colour));
    p.setColor(QPalette::WindowText, colour == 0 ? Qt::white : Qt::black);
    swatch->setPalette(p);
    // The number is kept beside the palette so that reading it back needs no conversion from
    // QColor.
    swatch->setProperty(kColorProperty, int(colour));
}

QLabel* CreateColorSwatch(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumSize(110, 22);
    ShowColorSwatch(l, 0xFFFFFF);
    return l;
}

// A label that never went through ShowColorSwatch has no such property and reads as 0.
AColor SwatchColor(const QLabel* swatch) {
    return AColor(swatch->property(kColorProperty).toInt());
}

// Works on a copy of the colour, so a cancelled choice leaves the swatch and its number alone.
bool ChooseSwatchColor(QLabel* swatch) {
    AColor c = SwatchColor(swatch);
    if (!SelectColor(c))
        return false;
    ShowColorSwatch(swatch, c);
    return true;
}

TPenBrushDlg::TPenBrushDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PenBrushDlg"));
    setWindowTitle(QStringLiteral("Цвет, стиль"));

    auto* pen = new QGroupBox(QStringLiteral("Перо"), this);
    pen->setObjectName(QStringLiteral("GroupBox1"));
    ComboPenStyle = new QComboBox(pen);
    ComboPenStyle->setObjectName(QStringLiteral("ComboPenStyle"));
    // The row number is the pen style code, 0 to 4, in both directions.
    ComboPenStyle->addItems({QStringLiteral("Сполошная"), QStringLiteral("Пунктирная 1"),
                             QStringLiteral("Пунктирная 2"), QStringLiteral("Пунктирная 3"),
                             QStringLiteral("Пунктирная 4")});
    LPenColor = swatch(pen, "LPenColor", QStringLiteral("Цвет пера"));
    ButtonPenColor = dots(pen, "ButtonPenColor");
    UpDownPenWidth = widthBox(pen, "UpDownPenWidth");
    auto* penColorRow = new QHBoxLayout;
    penColorRow->addWidget(LPenColor, 1);
    penColorRow->addWidget(ButtonPenColor);
    auto* penForm = new QFormLayout(pen);
    penForm->addRow(QStringLiteral("Тип пера"), ComboPenStyle);
    penForm->addRow(QString(), penColorRow);
    penForm->addRow(QStringLiteral("Толщина пера"), UpDownPenWidth);

    GroupBox2 = new QGroupBox(QStringLiteral("Заливка"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ComboBrushStyle = new QComboBox(GroupBox2);
    ComboBrushStyle->setObjectName(QStringLiteral("ComboBrushStyle"));
    // Here too the row is the stored code, 0 to 7; a new style can only be added at the end.
    ComboBrushStyle->addItems(
        {QStringLiteral("Сплошная"), QStringLiteral("Прозрачная"), QStringLiteral("Горизонтальная"),
         QStringLiteral("Вертикальная"), QStringLiteral("Диагональная лев."),
         QStringLiteral("Диагональная прав."), QStringLiteral("Сетка"),
         QStringLiteral("Сетка диагональная")});
    LBrushColor = swatch(GroupBox2, "LBrushColor", QStringLiteral("Цвет заливки"));
    ButtonBrushColor = dots(GroupBox2, "ButtonBrushColor");
    LPlaColor = swatch(GroupBox2, "LPlaColor", QStringLiteral("Цвет ПЛА"));
    UpDownLineWidth = widthBox(GroupBox2, "UpDownLineWidth");
    auto* brushColorRow = new QHBoxLayout;
    brushColorRow->addWidget(LBrushColor, 1);
    brushColorRow->addWidget(ButtonBrushColor);
    auto* brushForm = new QFormLayout(GroupBox2);
    brushForm->addRow(QStringLiteral("Тип заливки"), ComboBrushStyle);
    brushForm->addRow(QString(), brushColorRow);
    brushForm->addRow(QString(), LPlaColor);
    brushForm->addRow(QStringLiteral("Ширина линии"), UpDownLineWidth);

    ComboTypeLine = new QComboBox(this);
    ComboTypeLine->setObjectName(QStringLiteral("ComboTypeLine"));
    // Rows 0 to 2 stand for line types 1 to 3; AskPenBrush shifts by one each way.
    ComboTypeLine->addItems({QStringLiteral("Одинарная"), QStringLiteral("Двойная"),
                             QStringLiteral("Двойная с заливкой")});
    auto* typeRow = new QFormLayout;
    typeRow->addRow(QStringLiteral("Тип линии"), ComboTypeLine);

    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Отмена"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);

    auto* box = new QVBoxLayout(this);
    box->addLayout(typeRow);
    box->addWidget(pen);
    box->addWidget(GroupBox2);
    box->addLayout(buttons);

    // Connected after the lists are filled, since adding the first item already changes the
    // current row. The call at the end of the constructor therefore sets the fill group's first
    // state.
    connect(ComboTypeLine, &QComboBox::currentIndexChanged, this,
            &TPenBrushDlg::ComboTypeLineChange);
    connect(ButtonPenColor, &QPushButton::clicked, this, [this] { ChooseSwatchColor(LPenColor); });
    connect(ButtonBrushColor, &QPushButton::clicked, this,
            [this] { ChooseSwatchColor(LBrushColor); });
    // AskPenBrush accepts only the result 1; Cancel and closing the dialog give 0.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    ComboTypeLineChange();
}

void TPenBrushDlg::ComboTypeLineChange() {
    // Row 2 is line type 3. Disabled controls keep their values, so the fill colour, style and
    // line width are still read back after OK for the other types.
    GroupBox2->setEnabled(ComboTypeLine->currentIndex() == 2);
}

bool AskPenBrush(uint8_t& useDefault, int32_t& penWidth, int32_t& lineWidth, uint8_t& lineType,
                 AColor& penColor, AColor& brushColor, AColor planColor, uint8_t& penStyle,
                 uint8_t& brushStyle) {
    TPenBrushDlg dlg(QApplication::activeWindow());
    dlg.UpDownPenWidth->setValue(penWidth);
    dlg.UpDownLineWidth->setValue(lineWidth);
    ShowColorSwatch(dlg.LPenColor, penColor);
    ShowColorSwatch(dlg.LBrushColor, brushColor);
    // For show only: this swatch has no button, and the colour comes in by value.
    ShowColorSwatch(dlg.LPlaColor, planColor);
    // Line types 1..3 have a row; "by default" and dashed show none.
    selectIfIn(dlg.ComboTypeLine, lineType >= 1 && lineType <= 3 ? lineType - 1 : -1);
    selectIfIn(dlg.ComboPenStyle, penStyle);
    selectIfIn(dlg.ComboBrushStyle, brushStyle);
    // Needed besides the signal, which comes only when the row changes: line type 1 selects row 0,
    // which is current already.
    dlg.ComboTypeLineChange();
    if (dlg.exec() != 1)
        return false;
    // The incoming value is not read; OK clears it even if nothing else was changed.
    useDefault = 0;
    lineType = uint8_t(dlg.ComboTypeLine->currentIndex() + 1);
    penColor = SwatchColor(dlg.LPenColor);
    brushColor = SwatchColor(dlg.LBrushColor);
    penWidth = dlg.UpDownPenWidth->value();
    lineWidth = dlg.UpDownLineWidth->value();
    // A style code that had no row left the list without a selection; unless the user picks a row,
    // the caller's code stays as it was.
    if (dlg.ComboPenStyle->currentIndex() >= 0)
        penStyle = uint8_t(dlg.ComboPenStyle->currentIndex());
    if (dlg.ComboBrushStyle->currentIndex() >= 0)
        brushStyle = uint8_t(dlg.ComboBrushStyle->currentIndex());
    return true;
}
