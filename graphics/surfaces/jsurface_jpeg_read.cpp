// SPDX-License-Identifier: GPL-3.0-or-later
/* The JPEG decoder of image surfaces, on libjpeg. The toolkit's JPEG loader lets libjpeg go on
   after a fatal error, which a damaged file turns into a crash; image files are outside data.
   Here a fatal error jumps back out, and any warning (libjpeg's word for a cut or corrupt data
   stream it would paint grey) refuses the file too. The jumps cross only the two small
   functions that call libjpeg, which own no C++ objects: every buffer is made before them. */
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <memory>

#include "graphics/surfaces/jsurface_internal.h"

namespace {

struct Errors {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

void fail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Errors *>(info->err)->jump, 1);
}

// Level -1 is a warning: counted, and the file refused at the end. Traces are ignored.
void note(j_common_ptr info, int level)
{
    if (level < 0) ++info->err->num_warnings;
}

void silent(j_common_ptr)
{
}

struct Decoder {
    jpeg_decompress_struct info;
    Errors errors;
    bool made = false;

    ~Decoder()
    {
        if (made) jpeg_destroy_decompress(&info);
    }
};

// The header, and the output set to 8-bit RGB; false on a fatal error.
bool read_header(Decoder &d, const unsigned char *data, size_t size)
{
    d.info.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = fail;
    d.errors.manager.emit_message = note;
    d.errors.manager.output_message = silent;
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.info);
    d.made = true;
    jpeg_mem_src(&d.info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    d.info.out_color_space = JCS_RGB;
    return true;
}

// Every line into pixels (width x 3 bytes each); false on an error or any warning.
bool read_lines(Decoder &d, unsigned char *pixels, size_t stride)
{
    if (setjmp(d.errors.jump)) return false;
    jpeg_start_decompress(&d.info);
    if (d.info.output_components != 3) return false;
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW row = pixels + static_cast<size_t>(d.info.output_scanline) * stride;
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&d.info);
    return d.errors.manager.num_warnings == 0;
}

}  // namespace

juce::Image jsurface_decode_jpeg(const void *data, size_t size) noexcept
{
    try {
        auto decoder = std::make_unique<Decoder>();
        if (!read_header(*decoder, static_cast<const unsigned char *>(data), size)) return {};
        jpeg_calc_output_dimensions(&decoder->info);
        auto width = static_cast<int>(decoder->info.output_width);
        auto height = static_cast<int>(decoder->info.output_height);
        if (width < 1 || height < 1 || width > jsurface_max_side || height > jsurface_max_side)
            return {};
        size_t stride = static_cast<size_t>(width) * 3;
        std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * height]);
        if (!read_lines(*decoder, pixels.get(), stride)) return {};
        juce::Image out(juce::Image::RGB, width, height, false);
        juce::Image::BitmapData bits(out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < height; ++y) {
            const unsigned char *from = pixels.get() + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x, from += 3)
                reinterpret_cast<juce::PixelRGB *>(bits.getPixelPointer(x, y))
                    ->setARGB(255, from[0], from[1], from[2]);
        }
        return out;
    } catch (...) {
        return {};
    }
}
