// SPDX-License-Identifier: GPL-3.0-or-later
/* What the image surface tests share: pictures made through the toolkit (solid images and
   their PNG and JPEG files), a surface's pixel as 8-bit values, and the physical
   size chunk of a PNG file as libpng reads it. */
#pragma once

#include <png.h>

#include <array>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jsurface.h"

namespace jsurface_fixture {

using Bytes = std::vector<unsigned char>;

inline juce::Image solid(juce::Image::PixelFormat format, int width, int height,
                         juce::Colour colour)
{
    juce::Image image(format, width, height, true);
    image.clear(image.getBounds(), colour);
    return image;
}

inline Bytes encoded(const juce::Image &image, juce::ImageFileFormat &writer)
{
    juce::MemoryOutputStream out;
    writer.writeImageToStream(image, out);
    auto *data = static_cast<const unsigned char *>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

inline Bytes png_of(const juce::Image &image)
{
    juce::PNGImageFormat writer;
    return encoded(image, writer);
}

inline Bytes jpeg_of(const juce::Image &image)
{
    juce::JPEGImageFormat writer;
    writer.setQuality(1.0f);
    return encoded(image, writer);
}

inline std::string text_of(const Bytes &bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

/* Red, green, blue, alpha 0-255 of the surface's pixel, unpremultiplied. */
inline std::array<int, 4> pixel8(t_jsurface *s, int x, int y)
{
    double rgba[4] = {-1, -1, -1, -1};
    jgraphics_image_surface_get_pixel(s, x, y, rgba);
    std::array<int, 4> out{};
    for (int i = 0; i < 4; ++i) out[i] = static_cast<int>(rgba[i] * 255.0 + 0.5);
    return out;
}

struct PngRead {
    bool ok = false;
    bool has_phys = false;
    png_uint_32 x_per_unit = 0, y_per_unit = 0;
    int unit = -1;
    int colour_type = -1;
};

struct PngSource {
    const Bytes *bytes;
    size_t at;
};

inline void png_source_read(png_structp png, png_bytep out, png_size_t n)
{
    auto *source = static_cast<PngSource *>(png_get_io_ptr(png));
    if (source->at + n > source->bytes->size()) png_error(png, "short");
    std::copy_n(source->bytes->data() + source->at, n, out);
    source->at += n;
}

/* The header and physical size chunk of a PNG file, as libpng reads them. */
inline PngRead png_header(const Bytes &bytes)
{
    PngRead result;
    PngSource source{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead{};
    }
    png_set_read_fn(png, &source, png_source_read);
    png_read_info(png, info);
    result.ok = true;
    result.colour_type = png_get_color_type(png, info);
    int unit = 0;
    if (png_get_pHYs(png, info, &result.x_per_unit, &result.y_per_unit, &unit)) {
        result.has_phys = true;
        result.unit = unit;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

}  // namespace jsurface_fixture
