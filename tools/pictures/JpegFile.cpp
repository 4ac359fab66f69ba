/*
 * Encodes an image as JPEG by handing libjpeg one row of packed RGB at a time. The error handler
 * must be in place before the compressor is created, and every setting before compression starts.
 */
#include "JpegFile.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <stdexcept>

namespace pechi::pictures {
namespace {

// libjpeg is C: an exception must not unwind through it, so an encoder error (which
// only a broken build could cause) ends the tool here with libjpeg's own message.
[[noreturn]] void Fail(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::exit(1);
}

}  // namespace

void WriteJpeg(const QImage& image, const QString& path, int quality) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(qPrintable(path), "wb"), &std::fclose);
    if (!file)
        throw std::runtime_error("cannot write " + path.toStdString());

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = Fail;
    jpeg_create_compress(&info);
    // Declared after the file, so the compressor is destroyed before the file closes.
    const std::unique_ptr<jpeg_compress_struct, void (*)(jpeg_compress_struct*)> owner(
        &info, [](jpeg_compress_struct* p) { jpeg_destroy_compress(p); });

    jpeg_stdio_dest(&info, file.get());
    info.image_width = static_cast<JDIMENSION>(rgb.width());
    info.image_height = static_cast<JDIMENSION>(rgb.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its defaults from the input colour space, so that is set first; quality, sampling
    // and coding come later or they would be overwritten.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    info.optimize_coding = TRUE;

    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Rows are fetched singly because QImage pads them to four bytes: 5 pixels fill 15 bytes
        // of 16. The write call advances next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
}

}  // namespace pechi::pictures
