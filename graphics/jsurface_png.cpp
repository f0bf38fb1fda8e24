// SPDX-License-Identifier: GPL-3.0-or-later
/* The PNG encoder of image surfaces, on libpng directly: the toolkit's writer cannot carry the
   physical size of a pixel, which a picture written at a given resolution must keep. Pixels
   are written unpremultiplied, 8 bits a channel: RGB for an RGB image, RGB with alpha for any
   other. libpng reports failure by a long jump out of its calls, so nothing in this file that
   runs between setjmp and the end of encoding owns a C++ object with a destructor; the rows
   are filled before libpng is called. */
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <vector>

#include "graphics/jsurface_internal.h"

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

// Rows of unpremultiplied pixels, 3 or 4 bytes each.
std::vector<unsigned char> plain_pixels(const juce::Image &image, bool alpha)
{
    int width = image.getWidth(), height = image.getHeight(), channels = alpha ? 4 : 3;
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    unsigned char *to = pixels.data();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            juce::Colour c = bits.getPixelColour(x, y);
            *to++ = c.getRed();
            *to++ = c.getGreen();
            *to++ = c.getBlue();
            if (alpha) *to++ = c.getAlpha();
        }
    return pixels;
}

bool encode(Encoding &e, std::vector<png_bytep> &rows, int width,
            int height, bool alpha, int32_t dpi)
{
    if (setjmp(png_jmpbuf(e.png))) return false;
    png_set_write_fn(e.png, e.out, append, flush);
    png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 8, alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (dpi > 0) {
        auto per_metre = static_cast<png_uint_32>(std::lround(dpi * 39.3700787));
        png_set_pHYs(e.png, e.info, per_metre, per_metre, PNG_RESOLUTION_METER);
    }
    png_set_rows(e.png, e.info, rows.data());
    png_write_png(e.png, e.info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

}  // namespace

bool jsurface_encode_png(const juce::Image &image, int32_t dpi,
                         std::vector<unsigned char> &out) noexcept
{
    if (!image.isValid()) return false;
    try {
        bool alpha = image.getFormat() != juce::Image::RGB;
        std::vector<unsigned char> pixels = plain_pixels(image, alpha);
        int width = image.getWidth(), height = image.getHeight();
        size_t row_bytes = static_cast<size_t>(width) * (alpha ? 4 : 3);
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * row_bytes;
        Encoding e;
        e.out = &out;
        e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (!e.png) return false;
        e.info = png_create_info_struct(e.png);
        if (!e.info) return false;
        return encode(e, rows, width, height, alpha, dpi);
    } catch (...) {
        return false;
    }
}
