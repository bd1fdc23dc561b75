/*
 * Fills the picture library and finds pictures by name: LoadFolder passes each bitmap it can read
 * to Add, which asks IndexOfName first so that names stay unique.
 */
#include "GImageLib.h"

#include <QDir>

int TGCollImg::Add(const QString& name, const QImage& bitmap) {
    if (IndexOfName(name) >= 0)
        return -1;
    TGCustomImage e;
    e.Name = name;
    e.Bitmap = bitmap;
    // A null image has no pixel to read, so its TransparentColor stays 0.
    if (!bitmap.isNull())
        e.TransparentColor = bitmap.pixel(0, bitmap.height() - 1);
    Images.append(e);
    return Count() - 1;
}

int TGCollImg::IndexOfName(const QString& name) const {
    for (int i = 0; i < Count(); ++i)
        if (Images[i].Name == name)
            return i;
    return -1;
}

void TGCollImg::LoadFolder(const QString& folder) {
    QDir dir(folder);
    if (!dir.exists())
        return;
    const QStringList names = dir.entryList({QStringLiteral("*.bmp")},
                                            QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : names) {
        QImage img;
        if (!img.load(dir.filePath(name)))
            continue;
        // Cuts the four characters of the extension.
        Add(name.left(name.size() - 4), img);
    }
}
