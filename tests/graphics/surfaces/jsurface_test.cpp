// SPDX-License-Identifier: GPL-3.0-or-later
/* Blank image surfaces: the toolkit format each code makes, sizes of 0 or less, images too
   large to hold, every byte cleared, and the reference count that frees a surface at 0 and not
   before (seen through the toolkit's count of the image's pixel data). */
#include <gtest/gtest.h>

#include <string>

#include "graphics/surfaces/jsurface_internal.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_jgraphics.h"

namespace {
namespace jsurface_test {

// Bytes of the image that are not 0, over the whole of every line.
int nonzero_bytes(const juce::Image &image)
{
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < bits.height; ++y)
        for (int i = 0; i < bits.width * bits.pixelStride; ++i)
            if (bits.getLinePointer(y)[i] != 0) ++n;
    return n;
}

TEST(Jsurface, FormatsAndSizes)
{
    struct Case {
        int32_t format, width, height;
        juce::Image::PixelFormat want;
        int want_width, want_height, bytes_per_pixel;
    };
    const Case cases[] = {
        {0, 0, 0, juce::Image::ARGB, 1, 1, 4},
        {0, 5, 3, juce::Image::ARGB, 5, 3, 4},
        {1, 3, 2, juce::Image::RGB, 3, 2, 3},
        {2, 4, 4, juce::Image::SingleChannel, 4, 4, 1},
        {3, 2, 2, juce::Image::SingleChannel, 2, 2, 1},
        {-1, 2, 2, juce::Image::SingleChannel, 2, 2, 1},
        {0, -5, 3, juce::Image::ARGB, 1, 3, 4},
        {1, 7, -2, juce::Image::RGB, 7, 1, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width) + " x " +
                     std::to_string(c.height));
        t_jsurface *s = jgraphics_image_surface_create(c.format, c.width, c.height);
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.want, s->image.getFormat());
        EXPECT_EQ(c.want_width, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(c.want_height, jgraphics_image_surface_get_height(s));
        juce::Image::BitmapData bits(s->image, juce::Image::BitmapData::readOnly);
        EXPECT_EQ(c.bytes_per_pixel, bits.pixelStride);
        EXPECT_EQ(0, nonzero_bytes(s->image));
        EXPECT_EQ(nullptr, s->graphics);  // made by the first context, not before
        jgraphics_surface_destroy(s);
    }
}

TEST(Jsurface, AnImageTooLargeToHoldAnswersNull)
{
    struct Case {
        int32_t format, width, height;
    };
    const Case cases[] = {{0, 1 << 30, 2}, {1, 40000, 40000}, {2, 2147483647, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width));
        EXPECT_EQ(nullptr, jgraphics_image_surface_create(c.format, c.width, c.height));
    }
}

TEST(Jsurface, FreedWithTheLastReferenceAndNotBefore)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 2, 2);
    ASSERT_NE(nullptr, s);
    juce::Image pixels = s->image;  // a second holder of the pixel data, to watch the surface's
    ASSERT_EQ(2, pixels.getReferenceCount());
    EXPECT_EQ(s, jgraphics_surface_reference(s));
    EXPECT_EQ(s, jgraphics_surface_reference(s));
    for (int remaining = 2; remaining > 0; --remaining) {
        jgraphics_surface_destroy(s);
        EXPECT_EQ(2, pixels.getReferenceCount()) << remaining;
    }
    jgraphics_surface_destroy(s);
    EXPECT_EQ(1, pixels.getReferenceCount());
}

// Writes a blank PNG of width by height into fullname.
void write_png(const std::string &fullname, int width, int height)
{
    juce::File file(fullname);
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(juce::Image(juce::Image::ARGB, width, height, true),
                                              out);
}

TEST(Jsurface, AFileSurfaceLeavesTheCacheWithItsLastReference)
{
    TempFolder folder;
    const std::string name = folder.path() + "/picture.png";
    write_png(name, 3, 2);
    int16_t path = id_of(folder.path());
    ASSERT_NE(0, path);
    t_jsurface *first = jgraphics_image_surface_create_referenced("picture.png", path);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, jgraphics_image_surface_create_referenced("picture.png", path));
    EXPECT_EQ(2, first->references);
    jgraphics_surface_destroy(first);
    EXPECT_EQ(first, jgraphics_image_surface_create_referenced("picture.png", path));
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(first);
    write_png(name, 5, 4);  // loaded afresh: the cache no longer knows the old surface
    t_jsurface *again = jgraphics_image_surface_create_referenced("picture.png", path);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(5, jgraphics_image_surface_get_width(again));
    jgraphics_surface_destroy(again);
}

TEST(Jsurface, NullIsIgnored)
{
    EXPECT_EQ(nullptr, jgraphics_surface_reference(nullptr));
    jgraphics_surface_destroy(nullptr);
    EXPECT_EQ(0, jgraphics_image_surface_get_width(nullptr));
}

}  // namespace jsurface_test
}  // namespace
