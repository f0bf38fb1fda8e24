// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolkit image data over caller memory (RawImage) and the image type that makes it over new
   memory (RawImageType). Writes through a lock or a renderer tell the image's listeners first,
   as the toolkit's own images do, so cached copies of the picture are refreshed. */
#include "graphics/surfaces/RawImage.h"

#include <cstdlib>
#include <cstring>

namespace {

// Each image here is a format, two strides, a pixel pointer and a release callback with its
// argument. Whoever builds one decides through that callback how the pixels are given back:
// clone() and RawImageType::create() pass this function with the block itself as argument, so the
// destructor frees it. Drawing and locking work directly on the shared pointer.
void free_block(void *block)
{
    std::free(block);
}

}  // namespace

int rawimage_pixel_stride(juce::Image::PixelFormat format) noexcept
{
    return format == juce::Image::RGB ? 3 : format == juce::Image::SingleChannel ? 1 : 4;
}

RawImage::RawImage(juce::Image::PixelFormat format, int width, int height, int stride,
                   unsigned char *pixels, t_jsurface_release release_function, void *release_arg)
    : juce::ImagePixelData(format, width, height),
      pixel_stride(rawimage_pixel_stride(format)),
      line_stride(stride),
      data(pixels),
      release(release_function),
      argument(release_arg)
{
}

RawImage::~RawImage()
{
    if (release) release(argument);
}

std::unique_ptr<juce::LowLevelGraphicsContext> RawImage::createLowLevelContext()
{
    // Sent once, as the renderer is made, not for each drawing call made through it.
    sendDataChangeMessage();
    return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
}

juce::ImagePixelData::Ptr RawImage::clone()
{
    // Whole rows are copied, padding included, so the source must be readable for line_stride *
    // height bytes, last row's padding too.
    size_t bytes = static_cast<size_t>(line_stride) * static_cast<size_t>(height);
    // At least one byte is asked for, so null can only mean that memory ran out.
    auto *copy = static_cast<unsigned char *>(std::malloc(bytes ? bytes : 1));
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, data, bytes);
    return new RawImage(pixelFormat, width, height, line_stride, copy, free_block, copy);
}

std::unique_ptr<juce::ImageType> RawImage::createType() const
{
    return std::make_unique<RawImageType>();
}

void RawImage::initialiseBitmapData(juce::Image::BitmapData &bits, int x, int y,
                                    juce::Image::BitmapData::ReadWriteMode mode)
{
    // With 4-byte pixels and a stride of 400, x = 10 and y = 2 give 2 * 400 + 10 * 4 = 840.
    size_t offset = static_cast<size_t>(y) * static_cast<size_t>(line_stride) +
                    static_cast<size_t>(x) * static_cast<size_t>(pixel_stride);
    bits.data = data + offset;
    bits.size = static_cast<size_t>(line_stride) * static_cast<size_t>(height) - offset;
    bits.pixelFormat = pixelFormat;
    bits.lineStride = line_stride;
    bits.pixelStride = pixel_stride;
    if (mode != juce::Image::BitmapData::readOnly) sendDataChangeMessage();
}

juce::ImagePixelData::Ptr RawImageType::create(juce::Image::PixelFormat format, int width,
                                               int height, bool clear) const
{
    // Only the block and stride use the raised sizes; the image keeps the width and height it was
    // given.
    size_t w = static_cast<size_t>(width > 0 ? width : 1);
    size_t h = static_cast<size_t>(height > 0 ? height : 1);
    size_t bytes = (format == juce::Image::RGB ? 3 : 4) * w * h;  // room for any format
    auto *block = static_cast<unsigned char *>(clear ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (!block) throw std::bad_alloc();
    // Rows are packed without padding: 10 by 5 in SingleChannel has stride 10 and uses 50 of its
    // 200 bytes.
    int stride = rawimage_pixel_stride(format) * static_cast<int>(w);
    return new RawImage(format, width, height, stride, block, free_block, block);
}

int RawImageType::getTypeID() const
{
    return 101;
}
