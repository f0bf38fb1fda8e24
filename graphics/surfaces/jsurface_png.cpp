// SPDX-License-Identifier: GPL-3.0-or-later
/* The PNG encoder of image surfaces, on libpng directly: the toolkit's writer cannot carry the
   physical size of a pixel, which a picture written at a given resolution must keep. Pixels
   are written unpremultiplied, 8 bits a channel: RGB for an RGB image, RGB with alpha for any
   other. libpng reports failure by a long jump out of its calls, so nothing in this file that
   runs between setjmp and the end of encoding owns a C++ object with a destructor: the bitmap
   and the row buffer are made before, and each row is filled in place. */
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <vector>

#include "graphics/surfaces/jsurface_internal.h"

namespace {

struct Encoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> *out = nullptr;

    ~Encoding() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

void append(png_structp png, png_bytep data, png_size_t length)
{
    auto *out = static_cast<std::vector<unsigned char> *>(png_get_io_ptr(png));
    bool stored = true;
    try {
        out->insert(out->end(), data, data + length);
    } catch (...) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void flush(png_structp)
{
}

// One row of unpremultiplied pixels, 3 or 4 bytes each, read in the image's own pixel format.
// Rows are converted one at a time as libpng takes them: a picture of a whole canvas at print
// resolution has tens of millions of pixels, and no second copy of them is made.
[[gnu::noinline]] void plain_row(const juce::Image::BitmapData &bits, int y, bool alpha,
                                 unsigned char *to)
{
    const juce::uint8 *from = bits.getLinePointer(y);
    const int width = bits.width;
    if (bits.pixelFormat == juce::Image::ARGB) {
        for (int x = 0; x < width; ++x, from += bits.pixelStride) {
            juce::PixelARGB p = *reinterpret_cast<const juce::PixelARGB *>(from);
            if (p.getAlpha() != 255) p.unpremultiply();  // opaque pixels, the most, stay
            to[0] = p.getRed(), to[1] = p.getGreen(), to[2] = p.getBlue();
            if (alpha) to[3] = p.getAlpha();
            to += alpha ? 4 : 3;
        }
    } else if (bits.pixelFormat == juce::Image::RGB) {
        for (int x = 0; x < width; ++x, from += bits.pixelStride) {
            const auto &p = *reinterpret_cast<const juce::PixelRGB *>(from);
            to[0] = p.getRed(), to[1] = p.getGreen(), to[2] = p.getBlue();
            if (alpha) to[3] = 255;
            to += alpha ? 4 : 3;
        }
    } else {
        for (int x = 0; x < width; ++x, from += bits.pixelStride) {  // alpha alone: white
            to[0] = to[1] = to[2] = 255;
            if (alpha) to[3] = *from;
            to += alpha ? 4 : 3;
        }
    }
}

// row holds one row of the written format; the bitmap is read, never written.
bool encode(Encoding &e, const juce::Image::BitmapData &bits, unsigned char *row, bool alpha,
            int32_t dpi)
{
    if (setjmp(png_jmpbuf(e.png))) return false;
    png_set_write_fn(e.png, e.out, append, flush);
    png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(bits.width),
                 static_cast<png_uint_32>(bits.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        auto per_metre = static_cast<png_uint_32>(std::lround(dpi * 39.3700787));
        png_set_pHYs(e.png, e.info, per_metre, per_metre, PNG_RESOLUTION_METER);
    }
    // One filter, the difference from the row above, rather than a trial of all five per row:
    // a picture of a canvas is mostly even areas, which it packs as well, in far less time.
    png_set_filter(e.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(e.png, e.info);
    for (int y = 0; y < bits.height; ++y) {
        plain_row(bits, y, alpha, row);
        png_write_row(e.png, row);
    }
    png_write_end(e.png, e.info);
    return true;
}

}  // namespace

bool jsurface_encode_png(const juce::Image &image, int32_t dpi,
                         std::vector<unsigned char> &out) noexcept
{
    if (!image.isValid()) return false;
    try {
        const bool alpha = image.getFormat() != juce::Image::RGB;
        const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
        std::vector<unsigned char> row(static_cast<size_t>(bits.width) * (alpha ? 4 : 3));
        Encoding e;
        e.out = &out;
        e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!e.png) return false;
        e.info = png_create_info_struct(e.png);
        if (!e.info) return false;
        return encode(e, bits, row.data(), alpha, dpi);
    } catch (...) {
        return false;
    }
}
