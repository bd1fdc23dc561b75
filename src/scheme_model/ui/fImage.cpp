/*
 * Shows picture files in one window that is made on the first request and reused afterwards. A
 * file ending in jpg is decoded at a reduced scale into one label; any other file is read whole by
 * QImage and stretched in a second label, and loading a picture shows one label and hides the
 * other. FileName, IsJpeg and JpegScale are set once a picture has decoded, and the zoom buttons
 * rely on them to read the file again at the next size. Whatever changes the window's width has to
 * be followed by a move back to the right edge.
 */
#include "fImage.h"

#include "AJpegImage.h"
#include "AUIConstants.h"
#include "AUIShell.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kPanelHeight = 27;
// Becomes null by itself when the window is destroyed, so a later request makes a new window
// instead of using a dead pointer.
QPointer<TFormImage> g_imageForm;

void message(const QString& text) {
    UIMessageBox(text, QString(), MB::OK | MB::ICONINFORMATION);
}

// The picture's full width from its header, without decoding it.
int jpegWidth(const QString& path) {
    QImageReader reader(path, "jpeg");
    const QSize s = reader.size();
    if (s.isValid())
        return s.width();
    // The header gave no size, so the picture is decoded in full just to learn its width. A failed
    // decode gives a null image of width 0, for which StartScale answers 0.
    return LoadJpegFile(path, 1).width();
}
} // namespace

TFormImage::TFormImage(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FormImage"));
    setWindowTitle(QStringLiteral("Картинка"));
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(kPanelHeight);
    BitBtn1 = new QPushButton(QStringLiteral("+"), Panel1);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setToolTip(QStringLiteral("Увеличить"));
    BitBtn2 = new QPushButton(QStringLiteral("−"), Panel1);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setToolTip(QStringLiteral("Уменьшить"));
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setFixedSize(25, 23);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(BitBtn1);
    row->addWidget(BitBtn2);
    row->addStretch(1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    for (QLabel* l : {Image1, Image2}) {
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    }
    Image2->hide();
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Panel1);
    box->addWidget(Image1, 1);
    box->addWidget(Image2, 1);
    resize(400, 300 + kPanelHeight);
    connect(BitBtn1, &QPushButton::clicked, this, &TFormImage::Enlarge);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormImage::Reduce);
}

QRect TFormImage::screenRect() const {
    // Without any screen a 1024 by 768 area stands in, so that the size arithmetic still has
    // something to work with.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

void TFormImage::placeAtRightEdge() {
    // Works from the frame's present width, so it must follow the resize. On a screen 1920 wide a
    // frame of 500 goes to x = 1410; the vertical position stays.
    move(screenRect().width() - frameGeometry().width() - 10, y());
}

// The result is an exponent: the decoder gets 1 << scale as divisor. On a screen 1920 wide a
// picture of 4000 gives 0.48 and scale 3 (500 wide), 3000 gives 0.64 and scale 2 (750), 1600 gives
// 1.2 and scale 1 (800), 900 gives 2.13 and scale 0 (full size).
int TFormImage::StartScale(int screenWidth, int pictureWidth) {
    if (pictureWidth <= 0)
        return 0;
    const double r = double(screenWidth) / pictureWidth;
    if (r < 0.5)
        return 3;
    if (r <= 0.9) // a ratio of exactly one half takes the quarter
        return 2;
    if (r < 2)
        return 1;
    return 0;
}

// Decodes the file anew rather than scaling the pixmap, so enlarging brings back real detail.
// Nothing is changed until the decode has succeeded; moving the window and updating the buttons is
// left to the caller.
bool TFormImage::showJpegAt(int scale) {
    QString error;
    const QImage img = LoadJpegFile(FileName, 1 << scale, &error);
    if (img.isNull())
        return false;
    JpegScale = scale;
    Image1->setPixmap(QPixmap::fromImage(img));
    resize(img.width(), img.height() + kPanelHeight);
    return true;
}

// The window's height is given and the width follows from the picture's proportions. At height 327
// the picture gets 300, so a bitmap of 800 by 600 makes the window 400 wide.
void TFormImage::fitBitmap(const QImage& bitmap) {
    // A window no taller than the panel would otherwise give a zero or negative picture height.
    const int imageHeight = std::max(1, height() - kPanelHeight);
    const int w = bitmap.height() > 0
                      ? int(std::lround(double(bitmap.width()) * imageHeight / bitmap.height()))
                      : width();
    resize(std::max(1, w), height());
    placeAtRightEdge();
    Image2->setPixmap(QPixmap::fromImage(bitmap));
}

bool TFormImage::ShowFile(const QString& fileName) {
    // The suffix alone decides: "JPG" counts as well, but a file ending in "jpeg" takes the QImage
    // branch.
    const bool jpeg = QFileInfo(fileName).suffix().compare(QStringLiteral("jpg"),
                                                           Qt::CaseInsensitive) == 0;
    QString error;
    if (jpeg) {
        const int scale = StartScale(screenRect().width(), jpegWidth(fileName));
        const QImage img = LoadJpegFile(fileName, 1 << scale, &error);
        if (img.isNull()) {
            message(QStringLiteral("Не удалось прочитать картинку %1: %2").arg(fileName, error));
            return false;
        }
        FileName = fileName;
        IsJpeg = true;
        JpegScale = scale;
        Image1->setPixmap(QPixmap::fromImage(img));
        resize(img.width(), img.height() + kPanelHeight);
        // The buttons stop at the ends of the decoder's range: scale 0 is full size, scale 3 one
        // eighth.
        BitBtn1->setEnabled(scale > 0);
        BitBtn2->setEnabled(scale < 3);
        Image2->hide();
        Image1->show();
    } else {
        const QImage bmp(fileName);
        if (bmp.isNull()) {
            message(QStringLiteral("Не удалось прочитать картинку %1").arg(fileName));
            return false;
        }
        FileName = fileName;
        IsJpeg = false;
        JpegScale = 0;
        // Starts from the height the window has now, whatever the previous picture left.
        fitBitmap(bmp);
        Image1->hide();
        Image2->show();
        // Bitmaps have no scale steps; Enlarge and Reduce test the window's height instead.
        BitBtn1->setEnabled(true);
        BitBtn2->setEnabled(true);
    }
    setWindowTitle(QFileInfo(fileName).fileName());
    placeAtRightEdge();
    show();
    raise();
    activateWindow();
    return true;
}

void TFormImage::Enlarge() {
    if (IsJpeg) {
        if (JpegScale > 0 && showJpegAt(JpegScale - 1)) {
            placeAtRightEdge();
            BitBtn1->setEnabled(JpegScale > 0);
            BitBtn2->setEnabled(true);
        }
        return;
    }
    if (height() < screenRect().height()) {
        // Only the height matters here, as fitBitmap works out the width again: 327 becomes 392,
        // and a bitmap of 800 by 600 is then 487 wide. The limit is tested before the step, so the
        // last one may pass the screen's height.
        resize(width(), int(std::lround(height() * 1.2)));
        const QImage bmp(FileName);
        if (!bmp.isNull())
            fitBitmap(bmp);
    }
}

void TFormImage::Reduce() {
    if (IsJpeg) {
        if (JpegScale < 3 && showJpegAt(JpegScale + 1)) {
            placeAtRightEdge();
            BitBtn2->setEnabled(JpegScale < 3);
            BitBtn1->setEnabled(true);
        }
        return;
    }
    // The lower limit is also tested before the step: on a screen 1080 high a window of 181 still
    // shrinks to 151, one of 180 stays.
    if (height() > screenRect().height() / 6) {
        resize(width(), int(std::lround(height() / 1.2)));
        const QImage bmp(FileName);
        if (!bmp.isNull())
            fitBitmap(bmp);
    }
}

void TFormImage::changeEvent(QEvent* e) {
    QWidget::changeEvent(e);
    // A glance at the photograph: it goes away when the user works elsewhere.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        hide();
}

TFormImage* ImageForm() {
    return g_imageForm;
}

void ShowImageFile(const QString& fileName) {
    // Tested before the window is made, so a wrong path creates nothing.
    if (!QFileInfo::exists(fileName)) {
        message(QStringLiteral("Не найден файл ") + fileName);
        return;
    }
    if (!g_imageForm) {
        // No owner: it lives until the program ends, whichever window asked.
        g_imageForm = new TFormImage();
        // A widget without a parent is deleted by nobody else. The routine runs as the application
        // object is destroyed; if the window has gone already, the pointer is null and the delete
        // does nothing.
        qAddPostRoutine([] { delete g_imageForm.data(); });
    }
    g_imageForm->ShowFile(fileName);
}
