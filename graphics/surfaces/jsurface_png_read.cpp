// SPDX-License-Identifier: GPL-3.0-or-later
/* The PNG decoder of image surfaces, on libpng's simplified reader. The toolkit's own PNG loader
   cannot be trusted with damaged files when it runs over the system's libpng (a corrupt data
   stream crashes it), and image files are outside data; the simplified reader reports every
   failure as a return value. Opaque pictures become RGB images and the rest ARGB, as the
   toolkit's loader makes them, colours premultiplied for ARGB. */
#include <png.h>

#include <cstring>
#include <memory>

#include "graphics/surfaces/jsurface_internal.h"

namespace {

struct Reading {
    png_image image;
    Reading()
    {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~Reading() { png_image_free(&image); }
};

// The toolkit keeps its pixels as blue, green, red (and alpha) in memory on this platform.
void premultiplied_into(juce::Image &out, const unsigned char *bgra, size_t stride)
{
    juce::Image::BitmapData bits(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < bits.height; ++y) {
        const unsigned char *from = bgra + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bits.width; ++x, from += 4) {
            juce::PixelARGB pixel(from[3], from[2], from[1], from[0]);
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB *>(bits.getPixelPointer(x, y)) = pixel;
        }
    }
}

void rgb_into(juce::Image &out, const unsigned char *bgr, size_t stride)
{
    juce::Image::BitmapData bits(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < bits.height; ++y) {
        const unsigned char *from = bgr + static_cast<size_t>(y) * stride;
        for (int x = 0; x < bits.width; ++x, from += 3)
            reinterpret_cast<juce::PixelRGB *>(bits.getPixelPointer(x, y))
                ->setARGB(255, from[2], from[1], from[0]);
    }
}

}  // namespace

juce::Image jsurface_decode_png(const void *data, size_t size) noexcept
{
    try {
        Reading reading;
        if (!png_image_begin_read_from_memory(&reading.image, data, size)) return {};
        bool alpha = (reading.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        reading.image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
        int width = static_cast<int>(reading.image.width);
        int height = static_cast<int>(reading.image.height);
        if (width < 1 || height < 1 || width > jsurface_max_side || height > jsurface_max_side)
            return {};
        size_t stride = PNG_IMAGE_ROW_STRIDE(reading.image);
        std::unique_ptr<unsigned char[]> pixels(new unsigned char[stride * height]);
        if (!png_image_finish_read(&reading.image, nullptr, pixels.get(),
                                   static_cast<png_int_32>(stride), nullptr))
            return {};
        juce::Image out(alpha ? juce::Image::ARGB : juce::Image::RGB, width, height, false);
        if (alpha)
            premultiplied_into(out, pixels.get(), stride);
        else
            rgb_into(out, pixels.get(), stride);
        return out;
    } catch (...) {
        return {};
    }
}
