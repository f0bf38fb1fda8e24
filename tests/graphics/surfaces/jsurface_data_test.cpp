// SPDX-License-Identifier: GPL-3.0-or-later
/* Surfaces over caller memory and over image files held in memory: the checks on caller pixels,
   premultiplying in place, the release function called once by the last holder, writes through
   the toolkit landing in the caller's bytes, the decoder's own format kept, and the corpus of
   broken and oversized image files that must give null. */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/surfaces/RawImage.h"
#include "support/temp_folder.h"
#include "tests/graphics/surfaces/jsurface_fixture.h"

namespace {
namespace jsurface_data_test {

using namespace jsurface_fixture;

// Makes surfaces over memory the test owns and over image files given as bytes, and checks what is
// accepted, refused and let go. count_release is the release function passed along with caller
// memory; its argument is the test's own counter, so the counter tells whether and how often the
// pixels were released. Caller memory has to stay valid until that moment, so the vectors are
// declared before the surfaces made over them. The file tests look at the outcome: a surface in
// the decoder's format, or null.
void count_release(void *argument)
{
    ++*static_cast<int *>(argument);
}

TEST(JsurfaceData, CallerPixelsAreCheckedBeforeUse)
{
    // When data is false the call gets a null pointer and the other arguments are still good, so
    // the refusal can come from the pointer alone.
    struct Case {
        bool data;
        int32_t format, width, height, stride;
        bool made;
    };
    // The smallest stride accepted is the width times the bytes of a pixel: four in format 0,
    // three in format 1, one in format 2. For a width of 4 that makes 16, 12 and 4, and one byte
    // less is refused. A longer stride, such as 64, is padding and is allowed.
    const Case cases[] = {
        {true, 0, 4, 2, 16, true},   {true, 0, 4, 2, 15, false}, {true, 0, 4, 2, 64, true},
        {true, 1, 4, 2, 12, true},   {true, 1, 4, 2, 11, false}, {true, 2, 4, 2, 4, true},
        {true, 2, 4, 2, 3, false},   {false, 0, 4, 2, 16, false}, {true, 0, 0, 2, 16, false},
        {true, 0, 4, 0, 16, false},  {true, 0, -4, 2, 16, false}, {true, 0, 4, 2, -16, false},
    };
    // Enough for the largest accepted case, two rows of 64 bytes.
    std::vector<unsigned char> memory(256, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.format) + " " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + " stride " + std::to_string(c.stride));
        int released = 0;
        t_jsurface *s = jgraphics_image_surface_create_for_data(
            c.data ? memory.data() : nullptr, c.format, c.width, c.height, c.stride,
            count_release, &released);
        EXPECT_EQ(c.made, s != nullptr);
        if (s) {
            EXPECT_EQ(c.width, jgraphics_image_surface_get_width(s));
            EXPECT_EQ(c.height, jgraphics_image_surface_get_height(s));
            jgraphics_surface_destroy(s);
        }
        // A refused call must not run the release function, since the caller still owns the
        // memory; an accepted one runs it once, when the surface is destroyed.
        EXPECT_EQ(c.made ? 1 : 0, released);
    }
}

TEST(JsurfaceData, PremultiplyingRoundsEachColourByte)
{
    struct Case {
        std::array<unsigned char, 4> in, want;  // blue, green, red, alpha
    };
    // The rule is colour * alpha / 255, rounded: 200 * 128 / 255 = 100.4 gives 100. The last case
    // separates rounding from cutting off, as 1 * 254 / 255 = 0.996 must stay 1.
    const Case cases[] = {
        {{200, 100, 50, 128}, {100, 50, 25, 128}},
        {{200, 100, 50, 255}, {200, 100, 50, 255}},
        {{200, 100, 50, 0}, {0, 0, 0, 0}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},
        {{1, 2, 3, 254}, {1, 2, 3, 254}},
    };
    for (const Case &c : cases) {
        // Two rows with padding between them: only width pixels of each row change.
        std::vector<unsigned char> memory(2 * 12, 7);
        // A row is 12 bytes, one pixel of four and eight of padding, which keep the fill value 7.
        for (int row = 0; row < 2; ++row) std::copy(c.in.begin(), c.in.end(), &memory[row * 12]);
        // The bytes change during this call, before anything is drawn. No release function is
        // passed, as the vector frees itself.
        t_jsurface *s = jgraphics_image_surface_create_for_data_premult(memory.data(), 0, 1, 2, 12,
                                                                        nullptr, nullptr);
        ASSERT_NE(nullptr, s);
        for (int row = 0; row < 2; ++row) {
            std::array<unsigned char, 4> got;
            std::copy_n(&memory[row * 12], 4, got.begin());
            EXPECT_EQ(c.want, got) << "row " << row << " alpha " << int(c.in[3]);
            EXPECT_EQ(7, memory[row * 12 + 4]) << "padding touched";
        }
        jgraphics_surface_destroy(s);
    }
    // RGB data has no alpha to premultiply with: it stays as given.
    std::vector<unsigned char> rgb = {200, 100, 50, 0};
    // The fourth byte is padding here. Taken for an alpha of 0, it would turn the three colour
    // bytes to 0.
    t_jsurface *s = jgraphics_image_surface_create_for_data_premult(rgb.data(), 1, 1, 1, 4,
                                                                    nullptr, nullptr);
    ASSERT_NE(nullptr, s);
    EXPECT_EQ((std::vector<unsigned char>{200, 100, 50, 0}), rgb);
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceData, ReleasedOnceWhenTheLastHolderLetsGo)
{
    std::vector<unsigned char> memory(4 * 4 * 4, 0);
    int released = 0;
    t_jsurface *s = jgraphics_image_surface_create_for_data(memory.data(), 0, 4, 4, 16,
                                                            count_release, &released);
    ASSERT_NE(nullptr, s);
    juce::Image held = s->image;  // another holder of the pixels, as a pattern would be
    // Two references now, so the first destroy just lowers the count and the second ends the
    // surface.
    jgraphics_surface_reference(s);
    jgraphics_surface_destroy(s);
    jgraphics_surface_destroy(s);
    // The surface is gone, but a juce::Image is a counted handle on shared pixels, so held still
    // needs the caller's memory. Freeing that memory when the surface goes, and not when the
    // release function runs, would leave held pointing at nothing.
    EXPECT_EQ(0, released);
    held = juce::Image();
    EXPECT_EQ(1, released);
}

TEST(JsurfaceData, DrawingLandsInTheCallersBytes)
{
    std::vector<unsigned char> memory(3 * 2 * 3, 0);
    t_jsurface *s = jgraphics_image_surface_create_for_data(memory.data(), 1, 3, 2, 9, nullptr,
                                                            nullptr);
    ASSERT_NE(nullptr, s);
    t_jgraphics *g = jgraphics_create(s);
    jgraphics_set_source_rgba(g, 1.0, 0.0, 0.0, 1.0);
    jgraphics_rectangle_fill_fast(g, 1, 1, 1, 1);
    jgraphics_destroy(g);
    // Rows are 9 bytes with no padding, so the pixel starts at byte 12 and its red is byte 14.
    const size_t red_at = 9 + 3;  // pixel (1, 1); the toolkit keeps RGB as blue, green, red
    EXPECT_EQ(255, memory[red_at + 2]);
    EXPECT_EQ(0, memory[red_at]);
    EXPECT_EQ(0, memory[0]);
    // The same pixel read through the surface: RGB has no alpha byte and reads as opaque.
    EXPECT_EQ((std::array<int, 4>{255, 0, 0, 255}), pixel8(s, 1, 1));
    jgraphics_surface_destroy(s);
}

TEST(JsurfaceData, RawImageTypeMakesItsOwnMemory)
{
    RawImageType type;
    EXPECT_EQ(101, type.getTypeID());
    // The last argument asks for cleared memory, which the check on byte 8 of the second row, the
    // last byte of the image, relies on.
    juce::Image image(type.create(juce::Image::RGB, 3, 2, true));
    ASSERT_TRUE(image.isValid());
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    EXPECT_EQ(3, bits.pixelStride);
    // Three pixels of three bytes: the rows are packed, with no rounding up to a multiple of four.
    EXPECT_EQ(9, bits.lineStride);
    EXPECT_EQ(0, bits.getLinePointer(1)[8]);
    image.setPixelAt(2, 1, juce::Colours::white);
    // createCopy has the pixel data clone itself, so this shows that a clone carries the pixels
    // over as well.
    juce::Image copy = image.createCopy();
    EXPECT_EQ(juce::Colours::white.getARGB(), copy.getPixelAt(2, 1).getARGB());
}

TEST(JsurfaceData, FileDataKeepsTheDecodersFormat)
{
    struct Case {
        const char *what;
        Bytes bytes;
        juce::Image::PixelFormat want;
    };
    // The JPEG starts from an ARGB picture and still has to come back as RGB, since the format has
    // no alpha.
    const Case cases[] = {
        {"png with alpha", png_of(solid(juce::Image::ARGB, 5, 3, juce::Colours::red)),
         juce::Image::ARGB},
        {"opaque png", png_of(solid(juce::Image::RGB, 5, 3, juce::Colours::red)),
         juce::Image::RGB},
        {"jpeg", jpeg_of(solid(juce::Image::ARGB, 5, 3, juce::Colours::red)), juce::Image::RGB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(c.bytes.data(),
                                                                     c.bytes.size());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.want, s->image.getFormat());
        EXPECT_EQ(5, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(3, jgraphics_image_surface_get_height(s));
        std::array<int, 4> red = pixel8(s, 2, 1);
        // JPEG is lossy, so red is checked as a range; the PNG cases share the same limits.
        EXPECT_GT(red[0], 240);
        EXPECT_LT(red[1], 16);
        EXPECT_EQ(255, red[3]);
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceData, NoBytesGiveNull)
{
    Bytes png = png_of(solid(juce::Image::ARGB, 1, 1, juce::Colours::red));
    // Each call has one bad argument: a null pointer with a count, then a good PNG with a count of
    // zero.
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_filedata(nullptr, 10));
    EXPECT_EQ(nullptr, jgraphics_image_surface_create_from_filedata(png.data(), 0));
}

// Every file of the broken-image corpus is refused, and a good file beside them loads.
TEST(JsurfaceData, BrokenImageFilesGiveNull)
{
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(ZOL_GRAPHICS_BROKEN_IMAGES))
        files.push_back(entry.path());
    // Guards against an empty folder, with which the loop below would check nothing and pass.
    ASSERT_GE(files.size(), 8u);
    for (const std::filesystem::path &file : files) {
        SCOPED_TRACE(file.filename().string());
        std::string bytes = file_contents(file.string());
        // An empty file would be refused for having no bytes and would tell nothing about the
        // decoder.
        ASSERT_FALSE(bytes.empty());
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(bytes.data(), bytes.size());
        EXPECT_EQ(nullptr, s);
        jgraphics_surface_destroy(s);
    }
}

// Damage done to a JPEG the toolkit wrote: cut short, or a table it needs taken out.
TEST(JsurfaceData, DamagedJpegsGiveNull)
{
    const Bytes whole = jpeg_of(solid(juce::Image::RGB, 64, 48, juce::Colours::orange));
    // Returns where the first 0xFF followed by the given byte stands, searching from byte 2, after
    // the start-of-image marker. If there is none it returns the size of the file, which the
    // assertions below rule out before the offsets are used.
    auto find = [&](unsigned char marker) {
        for (size_t i = 2; i + 1 < whole.size(); ++i)
            if (whole[i] == 0xFF && whole[i + 1] == marker) return i;
        return whole.size();
    };
    const size_t scan = find(0xDA), tables = find(0xC4);
    ASSERT_LT(scan, whole.size());
    ASSERT_LT(tables, whole.size());
    // Takes out the first Huffman table segment and joins what stands before and after it.
    auto without_huffman = [&] {
        Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(tables));
        // A segment's length is two bytes, high byte first, and counts itself but not the two
        // marker bytes. So the segment ends at tables + 2 + length: a length of 31 removes 33
        // bytes.
        size_t length = size_t{whole[tables + 2]} << 8 | whole[tables + 3];
        cut.insert(cut.end(), whole.begin() + static_cast<ptrdiff_t>(tables + 2 + length),
                   whole.end());
        return cut;
    };
    struct Case {
        const char *what;
        Bytes bytes;
    };
    // The cuts go from the headers to just short of the end. In the later ones the decoder has a
    // valid size and may already have rows, and the result must still be null and not a
    // half-filled picture.
    const Case cases[] = {
        {"cut in the headers", Bytes(whole.begin(), whole.begin() + 40)},
        {"cut at the scan", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(scan))},
        {"cut in the scan", Bytes(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(scan + 20))},
        {"cut before the end", Bytes(whole.begin(), whole.end() - 40)},
        {"no huffman table", without_huffman()},
    };
    // The undamaged file has to load first, or the nulls below could have another cause than the
    // damage.
    t_jsurface *loaded = jgraphics_image_surface_create_from_filedata(whole.data(), whole.size());
    ASSERT_NE(nullptr, loaded) << "the whole file loads";
    jgraphics_surface_destroy(loaded);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(c.bytes.data(),
                                                                     c.bytes.size());
        EXPECT_EQ(nullptr, s);
        // EXPECT_EQ does not stop the loop, so a surface that was made against expectation is
        // still given back here.
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceData, DeclaredSidesAboveTheLimitAreNotDecoded)
{
    struct Case {
        int width, height;
        bool made;
    };
    // 16384 is the longest side accepted, checked for width and height apart. The other side is 1,
    // so these images hold few pixels and the refusal comes from the side, not from the area.
    const Case cases[] = {{16384, 1, true}, {1, 16384, true}, {16385, 1, false}, {1, 16385, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The file itself is well formed, so its size is the one reason to refuse it.
        Bytes png = png_of(solid(juce::Image::RGB, c.width, c.height, juce::Colours::blue));
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(png.data(), png.size());
        EXPECT_EQ(c.made, s != nullptr);
        jgraphics_surface_destroy(s);
    }
}

}  // namespace jsurface_data_test
}  // namespace
