// SPDX-License-Identifier: GPL-3.0-or-later
/* GIF files read into surfaces: colours from the global or a local table, a transparent colour
   making the image ARGB, interlaced rows put back in order, and the first image's own size.
   The files are written here with a plain LZW coder that clears its table every two pixels,
   so every code is 3 bits wide. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/surfaces/jsurface_fixture.h"

namespace {
namespace jsurface_gif_test {

using namespace jsurface_fixture;

struct Gif {
    int width = 0, height = 0;
    std::vector<unsigned char> indices;  // stored order
    int transparent = -1;
    bool interlaced = false, local_table = false;
};

// Four colours: red, green, blue, white (or, as a local table, the reverse order).
Bytes gif_file(const Gif &g)
{
    const unsigned char colours[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    auto add16 = [&](int v) {
        out.push_back(static_cast<unsigned char>(v & 255));
        out.push_back(static_cast<unsigned char>(v >> 8));
    };
    add16(g.width);
    add16(g.height);
    out.push_back(0x81);  // a global table of 4 colours
    out.push_back(0);
    out.push_back(0);
    out.insert(out.end(), colours, colours + 12);
    if (g.transparent >= 0) {
        Bytes control = {0x21, 0xF9, 4, 1, 0, 0, static_cast<unsigned char>(g.transparent), 0};
        out.insert(out.end(), control.begin(), control.end());
    }
    out.push_back(0x2C);
    add16(0);
    add16(0);
    add16(g.width);
    add16(g.height);
    out.push_back(static_cast<unsigned char>((g.interlaced ? 0x40 : 0) | (g.local_table ? 0x81 : 0)));
    if (g.local_table)
        for (int i = 3; i >= 0; --i) out.insert(out.end(), colours + 3 * i, colours + 3 * i + 3);
    out.push_back(2);  // minimum code size: codes start 3 bits wide
    std::vector<unsigned> codes;
    for (size_t i = 0; i < g.indices.size(); ++i) {
        if (i % 2 == 0) codes.push_back(4);  // clear
        codes.push_back(g.indices[i]);
    }
    codes.push_back(5);  // end
    Bytes packed((codes.size() * 3 + 7) / 8, 0);
    size_t bit = 0;
    for (unsigned code : codes)
        for (int i = 0; i < 3; ++i, ++bit)
            if (code >> i & 1) packed[bit >> 3] |= static_cast<unsigned char>(1 << (bit & 7));
    for (size_t at = 0; at < packed.size(); at += 255) {
        size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(at),
                   packed.begin() + static_cast<ptrdiff_t>(at + n));
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

const std::array<int, 4> red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255},
    white{255, 255, 255, 255}, clear{0, 0, 0, 0};

TEST(JsurfaceGif, ColoursRowsAndTransparency)
{
    struct Case {
        const char *what;
        Gif gif;
        juce::Image::PixelFormat format;
        std::vector<std::array<int, 4>> column;  // x 0, from the top
    };
    const Case cases[] = {
        {"plain", {2, 3, {0, 1, 2, 3, 3, 0}}, juce::Image::RGB, {red, blue, white}},
        {"transparent white", {2, 3, {0, 1, 2, 3, 3, 0}, 3}, juce::Image::ARGB,
         {red, blue, clear}},
        // Stored rows 0, 4, 2, 6, 1, 3, 5, 7: the stored index is the colour of row n.
        {"interlaced", {1, 8, {0, 1, 2, 3, 0, 1, 2, 3}, -1, true}, juce::Image::RGB,
         {red, red, blue, green, green, blue, white, white}},
        {"local table", {2, 3, {0, 1, 2, 3, 3, 0}, -1, false, true}, juce::Image::RGB,
         {white, green, red}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes file = gif_file(c.gif);
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(file.data(), file.size());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.format, s->image.getFormat());
        EXPECT_EQ(c.gif.width, jgraphics_image_surface_get_width(s));
        EXPECT_EQ(c.gif.height, jgraphics_image_surface_get_height(s));
        for (size_t y = 0; y < c.column.size(); ++y)
            EXPECT_EQ(c.column[y], pixel8(s, 0, static_cast<int>(y))) << "row " << y;
        jgraphics_surface_destroy(s);
    }
}

TEST(JsurfaceGif, DamageAnywhereGivesNull)
{
    const Bytes whole = gif_file({4, 4, {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1, 2, 2, 3, 3}});
    t_jsurface *loaded = jgraphics_image_surface_create_from_filedata(whole.data(), whole.size());
    ASSERT_NE(nullptr, loaded);
    jgraphics_surface_destroy(loaded);
    // Every cut short of the end-of-data code fails; so does an index beyond the table.
    const size_t data_end = whole.size() - 3;
    for (size_t n = 6; n < data_end; ++n) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(n));
        t_jsurface *s = jgraphics_image_surface_create_from_filedata(cut.data(), cut.size());
        EXPECT_EQ(nullptr, s) << "cut at " << n;
        jgraphics_surface_destroy(s);
    }
    Bytes no_table = whole;
    no_table[10] = 0;  // no global table, and the image has none of its own
    t_jsurface *s = jgraphics_image_surface_create_from_filedata(no_table.data(), no_table.size());
    EXPECT_EQ(nullptr, s);
    jgraphics_surface_destroy(s);
}

}  // namespace jsurface_gif_test
}  // namespace
