// SPDX-License-Identifier: GPL-3.0-or-later
/* Surfaces over memory: the caller's pixels, used in place through a RawImage, and image files
   held in memory, decoded into the toolkit's own images. Caller pixels are checked before the
   toolkit sees them: a stride too short for a row would let drawing run past the caller's
   block. */
#include <cstdint>

#include "graphics/surfaces/jsurface_internal.h"
#include "graphics/surfaces/RawImage.h"

namespace {

namespace jsurface_data_local {
juce::Image::PixelFormat pixel_format(int32_t format)
{
    switch (format) {
    case 0: return juce::Image::ARGB;
    case 1: return juce::Image::RGB;
    default: return juce::Image::SingleChannel;
    }
}
}  // namespace jsurface_data_local

// Alpha in the fourth byte of each pixel; colour bytes scaled by it, rounded.
void premultiply(unsigned char *data, int32_t width, int32_t height, int32_t stride)
{
    for (int32_t y = 0; y < height; ++y) {
        unsigned char *pixel = data + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x, pixel += 4) {
            unsigned alpha = pixel[3];
            if (alpha == 255) continue;
            for (int i = 0; i < 3; ++i)
                pixel[i] = alpha == 0 ? 0
                                      : static_cast<unsigned char>((pixel[i] * alpha + 127) >> 8);
        }
    }
}

bool acceptable(const unsigned char *data, int32_t format, int32_t width, int32_t height,
                int32_t stride)
{
    if (!data || width < 1 || height < 1) return false;
    int64_t row = int64_t{rawimage_pixel_stride(jsurface_data_local::pixel_format(format))} * width;
    return stride >= row;
}

}  // namespace

t_jsurface *jgraphics_image_surface_create_for_data(unsigned char *data, int32_t format,
                                                    int32_t width, int32_t height, int32_t stride,
                                                    t_jsurface_release release,
                                                    void *argument) noexcept
{
    if (!acceptable(data, format, width, height, stride)) return nullptr;
    try {
        auto surface = std::make_unique<t_jsurface>();
        surface->image = juce::Image(
            juce::ImagePixelData::Ptr(new RawImage(jsurface_data_local::pixel_format(format), width,
                                                   height, stride, data, release, argument)));
        return surface.release();
    } catch (...) {
        return nullptr;
    }
}

t_jsurface *jgraphics_image_surface_create_for_data_premult(unsigned char *data, int32_t format,
                                                            int32_t width, int32_t height,
                                                            int32_t stride,
                                                            t_jsurface_release release,
                                                            void *argument) noexcept
{
    if (!acceptable(data, format, width, height, stride)) return nullptr;
    if (format == 0) premultiply(data, width, height, stride);
    return jgraphics_image_surface_create_for_data(data, format, width, height, stride, release,
                                                   argument);
}

t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data,
                                                         uint64_t size) noexcept
{
    if (!data || size == 0 || size > SIZE_MAX) return nullptr;
    juce::Image image = jsurface_decode(data, static_cast<size_t>(size));
    return image.isValid() ? jsurface_create_for_image(image) : nullptr;
}
