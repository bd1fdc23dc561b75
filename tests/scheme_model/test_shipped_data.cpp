// The pictures and legend signs that the program ships in data/Img: they
// load, they are 24-bit with a plain background, and they draw.

#include "GCanvas.h"
#include "SchemeFixtureBuilder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <iterator>

namespace {
// The macro is joined to the path as a string literal, and the trailing slash matters because file
// names are appended directly.
const QString kImg = QStringLiteral(VZ_DATA_DIR "/Img/");

// Takes the depth from the file itself, since a decoded QImage need not keep the stored format.
// Returns -1 if the file can't be opened, is shorter than 30 bytes or lacks the "BM" mark.
int BitsPerPixel(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // 30 bytes reach just past the bit count, a little-endian 16-bit value at offset 28: bytes 24,
    // 0 give 24. The uchar casts below keep a byte above 127 from turning negative.
    const QByteArray h = f.read(30);
    return h.size() == 30 && h.startsWith("BM") ? uchar(h[28]) | (uchar(h[29]) << 8) : -1;
}
} // namespace

TEST(ShippedData, PicturesAre24BitWithAPlainCorner) {
    TGCollImg lib;
    lib.LoadFolder(kImg);
    for (const char* name : {"fire", "otkazvu", "door", "stopping", "fan", "sensor", "barrier"}) {
        const int i = lib.IndexOfName(QString::fromLatin1(name));
        ASSERT_GE(i, 0) << name;
        EXPECT_EQ(BitsPerPixel(kImg + QString::fromLatin1(name) + ".bmp"), 24) << name;
        const QImage& img = lib.Images[i].Bitmap;
        EXPECT_EQ(QColor(lib.Images[i].TransparentColor), QColor(Qt::white)) << name;
        // Something is drawn on the background.
        int ink = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ink += img.pixel(x, y) != lib.Images[i].TransparentColor;
        // More than an eighth of the pixels must differ from the background: over 200 for a 40 by
        // 40 picture. An empty image fails too, as 0 is not greater than 0.
        EXPECT_GT(ink, img.width() * img.height() / 8) << name;
    }
}

TEST(ShippedData, LegendSignsLoadAndDraw) {
    TGCollFigure d;
    d.Signs.LoadFolder(kImg);
    d.Pictures.LoadFolder(kImg);
    const char* names[] = {"Вентиляционная дверь", "Перемычка",        "ВМП",
                           "Регулятор",            "Датчик",           "Сланцевый заслон",
                           "Вентилятор главного проветривания"};
    constexpr int kSigns = int(std::size(names));
    // The count is exact, so a sign added to the folder must also be added to names.
    ASSERT_EQ(d.Signs.Count(), kSigns);
    d.Scale = 2.0;
    d.ViewportWidth = 840;
    d.ViewportHeight = 240;
    d.SignSize = 40;
    d.DrawPictures = 1;
    d.DefaultPenWidth = 1;
    for (TGViewRec& v : d.SchemeViews)
        for (uint8_t& l : v.Layers)
            l = 1;
    // 420 by 120 scheme units fill the 840 by 240 viewport at scale 2 with y pointing up: (x, y)
    // lands on pixel (2x, 2(120 - y)).
    d.SetViewRect({0, 120, 420, 0}, true);
    SchemeFixtureBuilder b(d);
    for (int i = 0; i < kSigns; ++i) {
        const int idx = d.Signs.IndexOfName(QString::fromUtf8(names[i]));
        ASSERT_GE(idx, 0) << names[i];
        EXPECT_GT(d.Signs.Items[idx].Count, 0) << names[i];
        EXPECT_LE(d.Signs.Items[idx].Count, 9) << names[i];
        TGUO* s = b.AddSign(QString::fromUtf8(names[i]), {30 + 60 * i, 90}, 40, 0);
        s->UseLayerStyle = 0;
        s->SetLocalPenColor(0xFFFFFF); // the default fill of the shapes
    }
    const char* pictures[] = {"fire", "otkazvu", "door", "stopping", "fan", "sensor", "barrier"};
    for (int i = 0; i < 7; ++i) {
        // The boxes cover pixel rows 150 to 210, below the rows 20 to 99 where sign ink is
        // counted.
        TGPicture* p =
            b.AddPicture(QString::fromLatin1(pictures[i]), {10 + 50 * i, 45, 40 + 50 * i, 15});
        p->Caption = QString::fromLatin1(pictures[i]);
        p->CaptionPlace = 3;
        p->OwnSize = 30;
        p->UseOwnSize = 1;
    }
    QImage img(840, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TGCanvas c(&p);
    d.UpdateVisibleList(true, 0);
    d.Draw(&c, kImg, 0xFFFFFF, 0, false, false, false);
    // Painting must be finished before the image is saved and its pixels are read.
    p.end();
    // Names an existing folder to keep the drawing in for viewing; unset or empty, nothing is
    // written.
    if (const QByteArray out = qgetenv("VZ_SAVE_PNG"); !out.isEmpty())
        img.save(QString::fromLocal8Bit(out) + QStringLiteral("/shipped.png"));
    // Every sign leaves ink around its anchor (screen (60 + 120 i, 60)).
    for (int i = 0; i < kSigns; ++i) {
        int ink = 0;
        for (int y = 20; y < 100; ++y)
            for (int x = 60 + 120 * i - 40; x < 60 + 120 * i + 40; ++x)
                ink += img.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_GT(ink, 100) << names[i];
    }
    // Pictures keep their background transparent: the corner of the door's
    // box is white, its middle is not.
    EXPECT_EQ(img.pixel(2 * 110 + 1, 2 * (120 - 45) + 1), qRgb(255, 255, 255));
    // The door is picture 2, its box x 110 to 140 and y 45 to 15, so its middle (125, 30) is pixel
    // (250, 180).
    EXPECT_NE(img.pixel(2 * 125, 2 * (120 - 30)), qRgb(255, 255, 255));
}
