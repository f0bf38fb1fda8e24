// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolkit image data over memory the surface does not own: the caller's pixels, laid out with
   the caller's strides, handed back through a release function when the toolkit's last holder
   lets the image go. Copies of the image (the toolkit clones before it changes a shared image)
   own a malloc'd block of their own. Main thread, like every toolkit image. */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include "platform/internal_api.h"
#include "zol_jsurface.h"

/* Pixel data over width by height pixels at data, line_stride bytes a row. release (may be
   null) is called with argument from the destructor. */
class ZOL_INTERNAL RawImage : public juce::ImagePixelData {
public:
    RawImage(juce::Image::PixelFormat format, int width, int height, int line_stride,
             unsigned char *data, t_jsurface_release release, void *argument);
    ~RawImage() override;

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override;
    juce::ImagePixelData::Ptr clone() override;
    std::unique_ptr<juce::ImageType> createType() const override;
    void initialiseBitmapData(juce::Image::BitmapData &bits, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override;

    const int pixel_stride;
    const int line_stride;

private:
    unsigned char *data;
    t_jsurface_release release;
    void *argument;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RawImage)
};

/* Makes RawImages over fresh malloc'd blocks; its type identifier is 101. */
class ZOL_INTERNAL RawImageType : public juce::ImageType {
public:
    juce::ImagePixelData::Ptr create(juce::Image::PixelFormat format, int width, int height,
                                     bool clear) const override;
    int getTypeID() const override;
};

/* Bytes a pixel of format takes in caller memory: 3 for RGB, 1 for alpha only, else 4. */
ZOL_INTERNAL int rawimage_pixel_stride(juce::Image::PixelFormat format) noexcept;
