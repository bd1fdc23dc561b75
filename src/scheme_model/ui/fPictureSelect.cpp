/*
 * Lets the user pick a picture or a sign of a document from a list with a preview, and hands back
 * its number. The radio buttons choose the collection that fills the list; a row number is used
 * directly as an index into it, so rows must stay in the collection's order. Refilling the list
 * always drops the selection and the preview. The three Ask functions share one modal routine and
 * differ in which collections they allow.
 */
#include "fPictureSelect.h"

#include "AUIControls.h"
#include "GCollFigure.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {
constexpr QSize kPreviewSize(68, 65);

// The fill of a primitive: the code taken as a colour value, or no fill for
// a negative code.
QBrush fillBrush(int32_t code) {
    return code < 0 ? QBrush(Qt::NoBrush) : QBrush(AColorToQColor(code));
}

// Display angle (degrees, counter-clockwise on the screen) of p about c.
double screenAngle(QPointF c, QPointF p) {
    // The vertical difference is negated because image rows grow downwards: a point straight above
    // the centre gives 90 degrees.
    return std::atan2(-(p.y() - c.y()), p.x() - c.x()) * 180.0 / std::numbers::pi;
}
} // namespace

// Each primitive has a kind letter, a row of points and a row of parameters, whose meaning depends
// on the kind. The points used start at index 1.
QImage DrawSignPreview(const TGCustomUO& sign, QSize size) {
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    const int cx = size.width() / 2, cy = size.height() / 2;
    // Sign coordinates have their origin in the middle of the image and Y upwards: in a 68 by 65
    // preview (10, 10) lands on pixel (44, 22).
    auto at = [&](const TGPoint& s) { return QPoint(cx + s.X, cy - s.Y); };
    // A negative or too large count must not take the loop outside the primitives a sign can hold.
    const int n = std::clamp(sign.Count, 0, kSignMaxPrimitives);
    for (int i = 0; i < n; ++i) {
        const TGPoint* pt = sign.Points[i];
        const int32_t* par = sign.Params[i];
        switch (sign.Kinds[i]) {
        case u'a': {
            p.setBrush(fillBrush(par[1]));
            // Points 1 and 2 are opposite corners of the ellipse's box, 3 and 4 give the
            // directions of the start and the end. The corners may come in any order, hence
            // normalized().
            const QRect box = QRect(at(pt[1]), at(pt[2])).normalized();
            const QPointF c = QRectF(box).center();
            const double a1 = screenAngle(c, at(pt[3]));
            double span = screenAngle(c, at(pt[4])) - a1;
            // Brings the span above 0 and up to 360, so the pie runs counter-clockwise from start
            // to end: from 90 to -90 is -180 and becomes 180. Equal directions give a full turn.
            while (span <= 0)
                span += 360;
            // drawPie counts in sixteenths of a degree, so 90 degrees are passed as 1440.
            p.drawPie(box, int(std::lround(a1 * 16)), int(std::lround(span * 16)));
            break;
        }
        case u'c': {
            // A circle keeps its radius in parameter 0 and its fill in parameter 2, unlike the pie
            // and the rectangle with their fill in 1. Its centre is point 3.
            p.setBrush(fillBrush(par[2]));
            const int r = par[0];
            p.drawEllipse(at(pt[3]), r, r);
            break;
        }
        case u'l':
            p.setBrush(Qt::NoBrush);
            p.drawLine(at(pt[1]), at(pt[2]));
            break;
        case u'r':
            p.setBrush(fillBrush(par[1]));
            p.drawRect(QRect(at(pt[1]), at(pt[3])).normalized());
            break;
        default: // characters and triangles have no preview
            break;
        }
    }
    return img;
}

// The document is only pointed to, so it must outlive the form. It may be null; the list is then
// empty.
TEnterPicForm::TEnterPicForm(const TGCollFigure* doc, QWidget* parent)
    : QDialog(parent), m_doc(doc) {
    setObjectName(QStringLiteral("EnterPicForm"));
    setWindowTitle(QStringLiteral("Выберите картинку"));
    SPic = new QRadioButton(QStringLiteral("Картинка"), this);
    SPic->setObjectName(QStringLiteral("SPic"));
    SUO = new QRadioButton(QStringLiteral("Условное обозначение"), this);
    SUO->setObjectName(QStringLiteral("SUO"));
    SUO->setChecked(true);
    SelList = new QComboBox(this);
    SelList->setObjectName(QStringLiteral("SelList"));
    SelList->setMaxVisibleItems(15);
    SelList->setMinimumWidth(220);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(kPreviewSize);
    Image1->setScaledContents(true);
    Image1->setFrameShape(QFrame::StyledPanel);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto* left = new QVBoxLayout;
    left->addWidget(SPic);
    left->addWidget(SUO);
    left->addWidget(SelList);
    left->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(Image1, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* box = new QVBoxLayout(this);
    box->addLayout(top);
    box->addLayout(buttons);

    // Switching fires toggled on both buttons, once off and once on; acting only on "on" fills the
    // list once, when the new choice is already in force.
    connect(SPic, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            FillList();
    });
    connect(SUO, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            FillList();
    });
    connect(SelList, &QComboBox::currentIndexChanged, this, &TEnterPicForm::SelListChange);
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(1); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FillList();
}

void TEnterPicForm::FillList() {
    QStringList names;
    if (m_doc) {
        if (SPic->isChecked())
            for (const TGCustomImage& im : m_doc->Pictures.Images)
                names << im.Name;
        else
            for (const TGCustomUO& s : m_doc->Signs.Items)
                names << s.Name;
    }
    SelList->clear();
    SelList->addItems(names);
    // Filling an empty combo box selects its first row by itself; this takes that back so that
    // nothing is chosen for the user.
    SelList->setCurrentIndex(-1);
    // With an empty list the row does not change and no signal comes, so the old preview has to be
    // cleared by this call.
    SelListChange();
}

void TEnterPicForm::SelListChange() {
    const int i = SelList->currentIndex();
    // Cleared first, so no selection or a row outside the collection ends in an empty picture.
    m_preview = QImage();
    if (m_doc && i >= 0) {
        if (SPic->isChecked() && i < m_doc->Pictures.Count())
            m_preview = m_doc->Pictures.Images[i].Bitmap;
        else if (!SPic->isChecked() && i < m_doc->Signs.Count())
            m_preview = DrawSignPreview(m_doc->Signs.Items[i], kPreviewSize);
    }
    Image1->setPixmap(m_preview.isNull() ? QPixmap() : QPixmap::fromImage(m_preview));
}

namespace {
// mode 0 either, 1 pictures only, 2 signs only.
bool runChooser(const TGCollFigure* doc, int mode, int& index, QString* name,
                uint8_t* isPicture) {
    TEnterPicForm form(doc, QApplication::activeWindow());
    // The collection is settled before the row is selected, because switching refills the list and
    // drops the selection. Signs are checked from the start, so mode 2 only has to block the other
    // button.
    if (mode == 1) {
        form.SPic->setChecked(true);
        form.SUO->setEnabled(false);
    } else if (mode == 2) {
        form.SPic->setEnabled(false);
    }
    form.SelList->setCurrentIndex(index >= 0 && index < form.SelList->count() ? index : -1);
    if (form.exec() != 1)
        return false;
    // OK can be pressed with no row selected. Mode 0 then returns index 0 with an empty name, the
    // other modes return -1. The name and isPicture pointers are used in mode 0 alone, so the
    // others may pass null.
    const int sel = form.SelList->currentIndex();
    if (mode == 0) {
        index = sel < 0 ? 0 : sel;
        *name = form.SelList->currentText();
        *isPicture = form.SPic->isChecked() ? 1 : 0;
    } else {
        index = sel;
    }
    return true;
}
} // namespace

bool AskPictureOrSign(const TGCollFigure* doc, int& index, QString& name, uint8_t& isPicture) {
    return runChooser(doc, 0, index, &name, &isPicture);
}

bool AskPicture(const TGCollFigure* doc, int& index) {
    return runChooser(doc, 1, index, nullptr, nullptr);
}

bool AskSign(const TGCollFigure* doc, int& index) {
    return runChooser(doc, 2, index, nullptr, nullptr);
}
