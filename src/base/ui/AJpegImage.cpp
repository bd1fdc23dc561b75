/*
 * Decodes JPEG data through libjpeg into a QImage of 24-bit RGB, if asked at a half, a quarter or
 * an eighth of its size. LoadJpegFile reads the file and passes its bytes to DecodeJpeg, which
 * checks its arguments and runs decode(). A fatal library error leaves decode() by a long jump;
 * the callers then get a null image and, if they gave a string, a message.
 */
#include "AJpegImage.h"

#include "AAtomicFile.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace {

// pub must stay the first member: errorExit gets a pointer to it and casts it back to the whole
// record.
struct TJpegError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this handler does not return.
void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<TJpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void silentOutput(j_common_ptr) {}

// Only plain data lives in this frame, so the long jump of a decoder error
// skips no destructor; the image belongs to the caller.
bool decode(const unsigned char* bytes, unsigned long size, int denominator, QImage* out,
            TJpegError* err) {
    jpeg_decompress_struct cinfo;
    cinfo.err = jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.output_message = silentOutput;
    err->message[0] = 0;
    // Must be set before the first library call that can fail, since errorExit jumps here.
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes, size);
    jpeg_read_header(&cinfo, TRUE);
    // Scale and colour space go between the header, which sets their defaults, and the start,
    // which computes the output size from them.
    cinfo.scale_num = 1;
    cinfo.scale_denom = static_cast<unsigned int>(denominator);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    *out = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB888);
    if (out->isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        // Rows are asked for one by one because QImage pads them to 4 bytes: 125 pixels take 376
        // bytes, not 375.
        JSAMPROW row = out->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data, int scaleDenominator, QString* error) {
    int denominator = scaleDenominator;
    // Any other value, 0 and negatives included, means full size.
    if (denominator != 2 && denominator != 4 && denominator != 8)
        denominator = 1;
    QImage image;
    TJpegError err{};
    if (data.isEmpty()) {
        if (error)
            *error = QStringLiteral("Пустой файл изображения");
        return {};
    }
    if (!decode(reinterpret_cast<const unsigned char*>(data.constData()),
                static_cast<unsigned long>(data.size()), denominator, &image, &err)) {
        if (error)
            // The decoder's own texts are English.
            *error = QStringLiteral("файл не является изображением JPEG или поврежден");
        return {};
    }
    return image;
}

QImage LoadJpegFile(const QString& path, int scaleDenominator, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = FileDeviceReason(file);
        return {};
    }
    return DecodeJpeg(file.readAll(), scaleDenominator, error);
}
