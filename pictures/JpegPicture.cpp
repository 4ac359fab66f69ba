#include "JpegPicture.h"

#include <QByteArray>
#include <QResource>
#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <jpeglib.h>

// The pictures are decoded here rather than by Qt's JPEG reader, which is a plugin: the
// title's first picture would wait while Qt looked through its image plugins and loaded
// that one.

namespace pechi::pictures {
namespace {

// libjpeg reports a broken file to error_exit, which must not return: it jumps back
// into Decode, over libjpeg's own C frames.
struct Errors {
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
};

[[noreturn]] void JumpBack(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Errors*>(info->err)->back, 1);
}

// Straight into the layout of QImage::Format_RGB32, opaque.
constexpr J_COLOR_SPACE kRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

// Nothing made after the setjmp has a destructor for the jump back to skip.
bool Decode(const QByteArray& bytes, QSize most, int eighths, std::vector<JSAMPLE>& row, QImage& image) {
    jpeg_decompress_struct info{};
    Errors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JumpBack;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = kRgb32;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const QSize whole(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    image = QImage(most.isValid() ? whole.boundedTo(most) : whole, QImage::Format_RGB32);
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool narrower = image.width() < whole.width();
    row.resize(narrower ? 4 * static_cast<std::size_t>(whole.width()) : 0);
    while (info.output_scanline < static_cast<JDIMENSION>(image.height())) {
        uchar* line = image.scanLine(static_cast<int>(info.output_scanline));
        JSAMPROW into = narrower ? row.data() : line;
        jpeg_read_scanlines(&info, &into, 1);
        if (narrower)
            std::memcpy(line, row.data(), static_cast<std::size_t>(image.bytesPerLine()));
    }
    // The rows below a part are never decoded.
    if (image.height() == whole.height())
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

QImage JpegPicture(const QString& resourcePath, QSize most, int eighths) {
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return {};
    QImage image;
    std::vector<JSAMPLE> row;
    return Decode(resource.uncompressedData(), most, eighths, row, image) ? image : QImage();
}

}  // namespace pechi::pictures
