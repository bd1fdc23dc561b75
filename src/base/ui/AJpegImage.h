#pragma once
// JPEG pictures decoded with libjpeg, at full size or at 1/2, 1/4 or 1/8 of it
// (the decoder's own scaling, so a large photograph never decodes whole).

#include <QByteArray>
#include <QImage>
#include <QString>

// scaleDenominator 1, 2, 4 or 8 (others give 1). A null image on failure, with
// the decoder's message in *error when given.
QImage DecodeJpeg(const QByteArray& data, int scaleDenominator = 1, QString* error = nullptr);
QImage LoadJpegFile(const QString& path, int scaleDenominator = 1, QString* error = nullptr);
