#include "JpegPicture.h"

#include "AreaScale.h"

#include <QByteArray>
#include <QResource>
#include <QSysInfo>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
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

// Where a decoding's rows go: told the size decoded (no larger than `most`), it makes room
// for them or says there is none; then each row is decoded to Row(y) and Took(y) follows.
class Rows {
public:
    virtual ~Rows() = default;
    virtual bool Start(QSize size) = 0;
    virtual uchar* Row(int y) = 0;
    virtual void Took(int) {}
};

// Straight into the layout of QImage::Format_RGB32, opaque.
constexpr J_COLOR_SPACE kRgb32 = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;

class ImageRows : public Rows {
public:
    bool Start(QSize size) override {
        image = QImage(size, QImage::Format_RGB32);
        return !image.isNull();
    }
    uchar* Row(int y) override { return image.scanLine(y); }

    QImage image;
};

class ScaledRows : public Rows {
public:
    explicit ScaledRows(MadeRows& made) : made_(made) {}
    bool Start(QSize size) override {
        const QSize to = made_.Start(size);
        if (to.isEmpty())
            return false;
        scale_.emplace(size, to, [this](int y, const uchar* row) { made_.Row(y, row); });
        return true;
    }
    uchar* Row(int) override { return scale_->NextRow(); }
    void Took(int) override { scale_->TakeRow(); }

private:
    MadeRows& made_;
    std::optional<AreaScale> scale_;
};

// Nothing made after the setjmp has a destructor for the jump back to skip.
bool Decode(const QByteArray& bytes, QSize most, int eighths, J_COLOR_SPACE space, int pixelBytes,
            std::vector<JSAMPLE>& whole, Rows& rows) {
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
    info.out_color_space = space;
    info.scale_num = static_cast<unsigned>(eighths);
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    const QSize decoded(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    const QSize size = most.isValid() ? decoded.boundedTo(most) : decoded;
    if (!rows.Start(size)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A row cut short is decoded whole beside it first.
    const bool narrower = size.width() < decoded.width();
    whole.resize(narrower ? static_cast<std::size_t>(pixelBytes) * decoded.width() : 0);
    while (info.output_scanline < static_cast<JDIMENSION>(size.height())) {
        const int y = static_cast<int>(info.output_scanline);
        uchar* row = rows.Row(y);
        JSAMPROW into = narrower ? whole.data() : row;
        jpeg_read_scanlines(&info, &into, 1);
        if (narrower)
            std::memcpy(row, whole.data(), static_cast<std::size_t>(pixelBytes) * size.width());
        rows.Took(y);
    }
    // The rows below a part are never decoded.
    if (size.height() == decoded.height())
        jpeg_finish_decompress(&info);
    else
        jpeg_abort_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool Decode(const QString& resourcePath, QSize most, int eighths, J_COLOR_SPACE space, int pixelBytes, Rows& rows) {
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return false;
    std::vector<JSAMPLE> whole;
    return Decode(resource.uncompressedData(), most, eighths, space, pixelBytes, whole, rows);
}

}  // namespace

QImage JpegPicture(const QString& resourcePath, QSize most, int eighths) {
    ImageRows rows;
    return Decode(resourcePath, most, eighths, kRgb32, 4, rows) ? rows.image : QImage();
}

bool ScaledJpegPicture(const QString& resourcePath, QSize most, int eighths, MadeRows& rows) {
    ScaledRows scaled(rows);
    return Decode(resourcePath, most, eighths, JCS_RGB, 3, scaled);
}

}  // namespace pechi::pictures
