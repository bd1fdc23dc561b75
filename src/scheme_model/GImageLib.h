#pragma once
// The picture library: bitmaps by name, filled from the *.bmp files of the
// picture folder. Picture figures refer to it by index and are bound by name
// when a scheme is read.

#include <QImage>
#include <QString>
#include <QVector>

struct TGCustomImage {
    QString Name; // the file name without its extension
    QImage Bitmap;
    // Colour of the lower-left pixel: drawn transparent.
    uint32_t TransparentColor = 0;
};

class TGCollImg {
public:
    // -1 when an entry of that name exists; otherwise the new index.
    int Add(const QString& name, const QImage& bitmap);
    void Clear() { Images.clear(); }
    int Count() const { return int(Images.size()); }
    int IndexOfName(const QString& name) const;
    // Adds every readable *.bmp of the folder; unreadable files are skipped.
    void LoadFolder(const QString& folder);

    QVector<TGCustomImage> Images;
};
