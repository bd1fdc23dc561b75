/*
 * Links the rows of a property box to the fields of one coal face, in both directions. A row
 * number is the common key: it selects the caption and hint in kRows, the member through
 * doubleField and the field description by name. Showing goes through OzFacePropertyText into the
 * box; input goes through ReadOzFaceProperty, whose result tells the caller what else to refresh.
 * Numbers left empty are tracked apart from their value, so that a 0 and a missing value stay
 * distinct.
 */
#include "VentOzDataPropertyBox.h"

#include "AUIPropertyBox.h"
#include "AUtils.h"
#include "VentOzData.h"
#include "VentOzFields.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>

namespace {

// The name's edit at its narrowest; FitOzFaceNameRow widens it to the name.
constexpr int kNameWidth = 120;

struct TRowDef {
    const char* caption;
    int width;
    const char* hint; // null: none; "=": the caption
    bool readOnly;
};

// Indexed by the ozr row numbers, so the order here must match them, as must the names in
// OzFacePropertyField. A row moved in one place only would show one field under another's caption.
const TRowDef kRows[ozrCount] = {
    {"Номер", 30, nullptr, false},
    {"Наименование забоя", kNameWidth, nullptr, false},
    {"Номер пласта в свите", 50, nullptr, false},
    {"Глубина разработки, м", 50, nullptr, false},
    {"Длина очистного забоя, м", 50, nullptr, false},
    {"Длина выемочного столба, м", 50, nullptr, false},
    {"Длина ПТК (погрузочного конвеера), м", 50, nullptr, false},
    {"Ширина межлавного целика, м", 50, nullptr, false},
    {"Нагрузка на забой, т/сут", 50, "Нагрузка на забой по горнотехническому фактору", false},
    {"Эксплутационные потери угля, %", 50, nullptr, false},
    {"Коэффициент извлечения угля %", 50, "Коэффициент извлечения угля в забое, % (93..99%)",
     false},
    {"Скорость транспортирования угля по очистному забою, м/с", 50,
     "VТ.ОЧ - скорость транспортирования угля по очистному забою, м/с", false},
    {"Скорость транспорт. угля на участке (по штреку), м/с", 50,
     "Скорость транспорт. угля на участке (по штреку), м/с (Vstl)", false},
    {"Скорость транспортирования угля по перегружателю, м/с", 50,
     "VТ.ПТК - скорость транспортирования угля по перегружателю, м/с", false},
    {"Время обнажения надраб. слоя, сут", 50, "=", false},
    {"Время с остановки проведения выработки до очистных работ, сут", 50,
     "Тост - время, прошедшее с момента остановки работ по проведению выработки до начала "
     "очистных работ, сут",
     false},
    {"Время проведения выработки, сут", 50, "Тпр - время проведения выработки, сут", false},
    {"Время с подготовки до оч.выемки, сут", 50, "=", true},
    {"Скорость проведения подготовительной выработки, м/сут", 50, "=", false},
    {"Площадь поперечного сечения подготовительной выработки в свету, м2", 50, "=", false},
    {"Кол-во метана, выделяющегося в обособленно проветриваемой конвейерной выработке, м3/мин", 50,
     nullptr, false},
};

// The double field of a row; null for the rows that are not doubles.
double TIDz::*doubleField(int row) {
    switch (row) {
    case ozrDepth:
        return &TIDz::Depth;
    case ozrLoz:
        return &TIDz::Loz;
    case ozrLst:
        return &TIDz::Lst;
    case ozrLptk:
        return &TIDz::Lptk;
    case ozrLmlc:
        return &TIDz::Lmlc;
    case ozrAr:
        return &TIDz::ArTech;
    case ozrCoalLoss:
        return &TIDz::CoalLoss;
    case ozrKextr:
        return &TIDz::Kextr;
    case ozrVconv:
        return &TIDz::Vconv;
    case ozrVconvGate:
        return &TIDz::VconvGate;
    case ozrVptk:
        return &TIDz::Vptk;
    case ozrTn:
        return &TIDz::Tn;
    case ozrTost:
        return &TIDz::Tost;
    case ozrTpr:
        return &TIDz::Tpr;
    case ozrVdev:
        return &TIDz::Vdev;
    case ozrSdev:
        return &TIDz::Sdev;
    case ozrIob:
        return &TIDz::Iob;
    default:
        return nullptr;
    }
}

// These rows show at least two decimals; the other double rows go through rounded.
bool fixed2(int row) {
    return row == ozrVconv || row == ozrVconvGate || row == ozrVptk || row == ozrVdev ||
           row == ozrSdev || row == ozrIob;
}

// A whole number as such; a value typed with decimals keeps every digit,
// so that what a file gives back reads as it was typed.
QString rounded(double v) {
    // The limit keeps llrint within the range of its result: 120.0 gives "120", while 0.35 or 1e16
    // goes on to FloatToStrAtLeast. NaN fails the first comparison and goes there as well.
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(std::llrint(v));
    return FloatToStrAtLeast(v, 0);
}

// Fits the name row to the box's new width before the box places its rows.
class TNameRowFitter : public QObject {
public:
    // The box is also the parent, so the filter lives and dies with it.
    explicit TNameRowFitter(TPropertyBox1* box) : QObject(box), m_box(box) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_box && event->type() == QEvent::Resize)
            FitOzFaceNameRow(m_box);
        // False lets the box handle the resize itself afterwards; true would swallow the event.
        return false;
    }

private:
    TPropertyBox1* m_box;
};

} // namespace

TPropertyBox1* CreateOzFacePropertyBox(QWidget* parent) {
    auto* box = new TPropertyBox1(parent);
    box->setObjectName(QStringLiteral("PropertyBox"));
    box->resize(350, box->height());
    box->SetLargeRows(true);
    box->DotLeaders = true;
    for (const TRowDef& r : kRows) {
        const QString caption = QString::fromUtf8(r.caption);
        // No hint gives an empty string, "=" repeats the caption, and other text is used as it
        // stands.
        const QString hint = !r.hint ? QString()
                             : QString::fromUtf8(r.hint) == QStringLiteral("=")
                                 ? caption
                                 : QString::fromUtf8(r.hint);
        box->AddProperty(caption, QString(), r.readOnly, r.width, hint);
    }
    // The name takes no more characters than the face keeps.
    box->Rows[ozrName].Edit->setMaxLength(kOzWidthFaceName);
    // Installed after the rows were added, since the filter reaches into the name row.
    box->installEventFilter(new TNameRowFitter(box));
    QObject::connect(box->Rows[ozrName].Edit, &QLineEdit::editingFinished, box,
                     [box] { FitOzFaceNameRow(box); });
    return box;
}

// Number and seam are plain integers, the name is text, and the double rows follow their own
// number format. An unknown row gives an empty string.
QString OzFacePropertyText(int row, const TOzCoalface& face) {
    const TIDz& id = face.ID;
    switch (row) {
    case ozrNumber:
        return QString::number(id.Number);
    case ozrName:
        return id.Name;
    case ozrSeamNo:
        return QString::number(id.SeamNo);
    case ozrPreparation:
        // Computed on each call and not stored: a Tost of 30 and a Tpr of 45 show "75".
        return rounded(id.Tost + id.Tpr);
    default:
        break;
    }
    if (auto f = doubleField(row)) {
        // A row left empty shows empty: a 0 would read as a value given.
        if (OzNumberEmpty(face, &(id.*f)))
            return QString();
        return fixed2(row) ? FloatToStrAtLeast(id.*f, 2) : rounded(id.*f);
    }
    return QString();
}

// False for the rows without a double field, so an empty name is not reported here.
bool OzFacePropertyEmpty(int row, const TOzCoalface& face) {
    const auto f = doubleField(row);
    return f && OzNumberEmpty(face, &(face.ID.*f));
}

// Rows without a double field are ignored. Only the mark is handed on; the value is not set here.
void SetOzFacePropertyEmpty(int row, TOzCoalface& face, bool empty) {
    if (const auto f = doubleField(row))
        OzSetNumberEmpty(face, &(face.ID.*f), empty);
}

void FitOzFaceNameRow(TPropertyBox1* box) {
    if (box->RowCount() <= ozrName)
        return;
    QLineEdit* edit = box->Rows[ozrName].Edit;
    QLabel* label = box->Rows[ozrName].Label;
    // A name is shown whole: its edit grows to the name's width, leaving
    // the caption its room; a name longer still shows its beginning.
    const int gap = edit->property("rightGap").toInt();
    // Measured with the label's own font, so the room follows a change to the big font; the 16 is
    // spare space.
    const int captionRoom =
        label->fontMetrics().horizontalAdvance(OzFacePropertyCaption(ozrName)) + 16;
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 12;
    // The lower limit keeps the range valid for std::clamp, which needs its minimum not above its
    // maximum. With no gap and a caption room of 150, a box of 350 leaves 350 - 150 - 4 = 196, so
    // a name needing 102 gets 120 and one needing 262 gets 196. A box of 200 would leave 46 and is
    // raised to 120.
    const int room = std::max(kNameWidth, box->width() - gap - captionRoom - 4);
    const int width = std::clamp(needed, kNameWidth, room);
    if (edit->width() != width) {
        edit->resize(width, edit->height());
        // Moved after the resize to keep the right edge in place, so the edit grows to the left
        // and the label gives way.
        edit->move(box->width() - gap - width, edit->y());
        label->setFixedWidth(std::max(0, box->width() - width - 25));
    }
    // The cursor is left alone while the user types. Otherwise it goes to the start, so that a
    // name too long for the edit shows its beginning; the tooltip holds the whole name.
    if (!edit->hasFocus())
        edit->setCursorPosition(0);
    edit->setToolTip(edit->text());
}

void ShowOzFaceProperties(TPropertyBox1* box, const TOzCoalface& face) {
    for (int row = 0; row < ozrCount; ++row) {
        const QString shown = OzFacePropertyText(row, face);
        box->SetValue(row, shown);
        // The row keeping the focus now shows this face: leaving it as shown
        // is no input, even where the face before held another value.
        if (box->Rows[size_t(row)].Edit->hasFocus())
            box->EnterText = shown;
    }
    // Runs after the rows are filled, because the width depends on the name now in the edit.
    FitOzFaceNameRow(box);
}

// Updates the one derived row, as needed after ReadOzFaceProperty returned PreparationTime,
// without touching the other edits.
void ShowOzFacePreparationTime(TPropertyBox1* box, const TOzCoalface& face) {
    box->SetValue(ozrPreparation, OzFacePropertyText(ozrPreparation, face));
}

QString OzFacePropertyCaption(int row) {
    return row >= 0 && row < ozrCount ? QString::fromUtf8(kRows[row].caption) : QString();
}

// Null for the name and the preparation time, which have no entry in kNames, and for a row out of
// range. The table follows the same row order as kRows.
const TOzField* OzFacePropertyField(int row) {
    static const char* const kNames[ozrCount] = {
        "row:Number",    nullptr,    "row:SeamNo", "row:Depth",    "row:Loz",   "row:Lst",
        "row:Lptk",      "row:Lmlc", "row:ArTech", "row:CoalLoss", "row:Kextr", "row:Vconv",
        "row:VconvGate", "row:Vptk", "row:Tn",     "row:Tost",     "row:Tpr",   nullptr,
        "row:Vdev",      "row:Sdev", "row:Iob"};
    return row >= 0 && row < ozrCount && kNames[row] ? OzField(QLatin1String(kNames[row]))
                                                     : nullptr;
}

// Gives 0.0 for the name, the preparation time and unknown rows too. A 0 alone does not tell a
// given value from an empty one; OzFacePropertyEmpty does.
double OzFacePropertyValue(int row, const TOzCoalface& face) {
    if (row == ozrNumber)
        return face.ID.Number;
    if (row == ozrSeamNo)
        return face.ID.SeamNo;
    if (auto f = doubleField(row))
        return face.ID.*f;
    return 0.0;
}

// Parses the text of one row into the face. When a number cannot be read, ok is false and the
// field keeps its old value, but the row's effect is returned all the same, so callers must look
// at ok. Rows without a stored field, such as the preparation time, change nothing and leave ok
// true.
TOzPropertyEffect ReadOzFaceProperty(int row, const QString& text, TOzCoalface& face, bool& ok) {
    TIDz& id = face.ID;
    ok = true;
    if (row == ozrNumber || row == ozrSeamNo) {
        int v = 0;
        ok = TryTextToInt(text, v);
        if (ok) {
            // A reference into the face, so that the same address serves both the assignment and
            // OzForgetUnreadNumber.
            int32_t& field = row == ozrNumber ? id.Number : id.SeamNo;
            field = v;
            OzForgetUnreadNumber(face, &field);
        }
        return row == ozrNumber ? TOzPropertyEffect::RefreshList : TOzPropertyEffect::None;
    }
    if (row == ozrName) {
        // Cut to the same length as the edit allows, so text that does not come from the edit
        // keeps the limit too.
        id.Name = text.left(kOzWidthFaceName);
        return TOzPropertyEffect::RefreshList;
    }
    if (auto f = doubleField(row)) {
        double v = 0;
        ok = TryTextToFloat(text, v);
        if (ok) {
            id.*f = v;
            OzForgetUnreadNumber(face, &(id.*f));
        }
        // Both are terms of the preparation time, so its row has to be shown anew after either
        // changes.
        if (row == ozrTost || row == ozrTpr)
            return TOzPropertyEffect::PreparationTime;
    }
    return TOzPropertyEffect::None;
}
